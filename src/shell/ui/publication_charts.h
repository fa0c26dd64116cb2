#pragma once
// The charts for publication a run attached to its report (shell/publication.h) drawn with
// Qt Charts: bars of means with standard-error bars and letters, grouped bars for an
// interaction, and the dose-response curve with its equation; saved as PNG (at a chosen
// DPI), SVG or PDF, or copied to the clipboard, from the "Gráficos" dialog of the report
// window.
#include <QDialog>
#include <QString>
#include <memory>

#include "shell/prompter.h"
#include "shell/publication.h"

class QChartView;
class QListWidget;
class QSpinBox;

namespace tolmex::shell::ui {

enum class PictureKind { Png, Svg, Pdf };

// A chart view of the given logical size (pixels at 96 DPI) holding the chart, laid out and
// with its letters, error bars and equation placed.
std::unique_ptr<QChartView> MakePublicationChartView(const PublicationChart& chart, QSize size);

// Writes the chart: PNG at `dpi`, SVG or PDF of the logical size. False when the file could
// not be written.
bool SavePublicationChart(const PublicationChart& chart, const QString& path, PictureKind kind,
                          int dpi = 300, QSize size = QSize(800, 500));

// "Gráficos": the list of the report's charts, a preview, and the buttons that save or copy
// the chosen one.
class PublicationChartsDialog : public QDialog {
 public:
  PublicationChartsDialog(const PublicationContent& content, Prompter& prompter, QWidget* parent = nullptr);
  ~PublicationChartsDialog() override;
  void Select(int index);
  void SaveAs(PictureKind kind);
  void CopyToClipboard();
  QSpinBox* Dpi() const { return dpi_; }

 private:
  const PublicationContent& content_;
  Prompter& prompter_;
  QListWidget* list_;
  QSpinBox* dpi_;
  QWidget* previewHolder_;
  std::unique_ptr<QChartView> preview_;
  int current_ = -1;
};

}  // namespace tolmex::shell::ui
