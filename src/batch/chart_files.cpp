/*
 * A single chart-writing function is kept in a function-local static: SetChartFileWriter sets it
 * and WriteChartFiles uses it, throwing when none was set. CheckChartFolder tests a --graficos
 * folder before the run. WriteChartFiles later creates that folder and writes each chart under its
 * own name or a numbered one.
 */
#include "batch/chart_files.h"

#include <filesystem>
#include <stdexcept>

#include "batch/batch_options.h"
#include "shell/file_io.h"

namespace tolmex::batch {

namespace {
// The writer stays empty until SetChartFileWriter assigns one, and it lasts for the whole program.
ChartFileWriter& Writer() {
  static ChartFileWriter writer;
  return writer;
}
}  // namespace

void SetChartFileWriter(ChartFileWriter writer) { Writer() = std::move(writer); }

void CheckChartFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  // The folder itself, or the nearest folder above it that exists, where it will be created.
  fs::path p = fs::absolute(fs::path(folder));
  std::error_code ec;
  while (!fs::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
  if (!fs::is_directory(p, ec))
    throw BatchRefusal("--graficos \"" + folder + "\": " + p.string() + " não é uma pasta");
  try {
    // Tests whether a sample file could be saved in the existing folder, as the first chart would
    // be.
    shell::CheckSavable((p / "grafico_01.png").string());
  } catch (const std::runtime_error& e) {
    throw BatchRefusal("--graficos \"" + folder + "\": " + e.what());
  }
}

void WriteChartFiles(const std::string& folder, const shell::PublicationContent& content,
                     std::ostream& err) {
  if (!Writer()) throw std::runtime_error("gráficos indisponíveis neste programa");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder))
    throw std::runtime_error("não foi possível criar a pasta " + folder);
  int n = 0;
  for (const auto& chart : content.charts) {
    std::string name = chart.file;
    if (name.empty()) {
      ++n;
      // Only unnamed charts advance n, so the third unnamed chart is grafico_03 even after named
      // ones; from 10 on there is no leading zero.
      name = std::string("grafico_") + (n < 10 ? "0" : "") + std::to_string(n);
    }
    const std::string base = (std::filesystem::path(folder) / name).string();
    if (!Writer()(chart, base)) throw std::runtime_error("não foi possível gravar " + base);
    err << "tolmex-batch: " << base << ".png, .svg, .pdf: " << chart.title << "\n";
  }
}

}  // namespace tolmex::batch
