// The writer of "--graficos": draws the charts offscreen with the report window's own
// drawing code, in an application object created on first use.
#include <QApplication>
#include <QByteArray>

#include "batch/chart_files.h"
#include "shell/ui/publication_charts.h"

namespace tolmex::batch {

void RegisterChartWriter() {
  SetChartFileWriter([](const shell::PublicationChart& chart, const std::string& base) {
    if (!QApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "tolmex-batch";
      static char* argv[] = {name, nullptr};
      // Kept to the end of the process: destroying it among the static objects at exit
      // would run after Qt's own.
      new QApplication(argc, argv);
    }
    const QString b = QString::fromStdString(base);
    using shell::ui::PictureKind;
    return shell::ui::SavePublicationChart(chart, b + ".png", PictureKind::Png, 300) &&
           shell::ui::SavePublicationChart(chart, b + ".svg", PictureKind::Svg) &&
           shell::ui::SavePublicationChart(chart, b + ".pdf", PictureKind::Pdf);
  });
}

}  // namespace tolmex::batch
