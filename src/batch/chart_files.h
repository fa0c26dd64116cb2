#pragma once
// "--graficos PASTA": the charts for publication of a run written as files. The drawing
// needs the windowing library, which the batch library does not link: the tolmex-batch
// executable registers the writer (src/batch/ui/chart_writer.cpp) before it runs.
#include <functional>
#include <ostream>
#include <string>

#include "shell/publication.h"

namespace tolmex::batch {

// Writes one chart to `base` + ".png" (300 DPI), ".svg" and ".pdf"; false on failure.
using ChartFileWriter = std::function<bool(const shell::PublicationChart& chart, const std::string& base)>;

void SetChartFileWriter(ChartFileWriter writer);

// Writes every chart of the run into `folder` (created when missing) as grafico_01.png,
// .svg, .pdf, grafico_02... (a chart with its own file name under that name), and lists the
// files on `err`. Throws std::runtime_error when no
// writer is registered or a file cannot be written.
void WriteChartFiles(const std::string& folder, const shell::PublicationContent& content,
                     std::ostream& err);

// Refuses (BatchRefusal) a --graficos folder that cannot be used: a file that is not a folder,
// or a folder that cannot be created or takes no new files. Called before the run.
void CheckChartFolder(const std::string& folder);

// Registers the Qt writer (defined in the executable's ui code).
void RegisterChartWriter();

}  // namespace tolmex::batch
