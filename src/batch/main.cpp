// tolmex-batch: analyses of variance from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/chart_files.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tolmex::batch::RegisterChartWriter();
  return tolmex::batch::Main(args, std::cout, std::cerr);
}
