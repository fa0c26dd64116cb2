// tolmex-batch: every procedure of the program from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/chart_files.h"
#include "shell/file_io.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Ctrl-C stops the run; a report or chart being saved is not left half written.
  tolmex::shell::RemoveTemporariesOnInterrupt();
#ifndef TOLMEX_NO_CHART_WRITER
  tolmex::batch::RegisterChartWriter();
#endif
  return tolmex::batch::Main(args, std::cout, std::cerr);
}
