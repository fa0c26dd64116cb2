#pragma once
// A chart window with the appearance controls that the program's chart windows share:
// titles and their fonts, axis label fonts and angles, axis and legend toggles, legend
// position, background colour and gradient, size of the x labels, printing in an
// orientation, the clipboard, saving as a bitmap or an SVG picture, and "Sair". A window
// adds its own series and the buttons that act on them into SeriesControls().
//
// The x axis labels the points of the chart with the texts given to SetPointLabels, so that
// each point is labelled with its own formatted x.
#include <QDialog>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "shell/chart_look.h"
#include "shell/prompter.h"

class QChart;
class QChartView;
class QCategoryAxis;
class QValueAxis;
class QLineEdit;
class QSpinBox;
class QRadioButton;
class QVBoxLayout;
class QGridLayout;
class QAbstractSeries;
class QGraphicsSimpleTextItem;

namespace tolmex::shell::ui {

class ChartWindow : public QDialog {
  Q_OBJECT
 public:
  struct Captions {
    QString clipboard = QStringLiteral("Área de transferência");
    QString portrait = QStringLiteral("Retrato");
    QString landscape = QStringLiteral("Paisagem");
  };
  ChartWindow(Prompter& prompter, const Captions& captions, QWidget* parent = nullptr);

  QChart* Chart() const { return chart_; }
  QChartView* View() const { return view_; }
  QCategoryAxis* AxisX() const { return axisX_; }
  QValueAxis* AxisY() const { return axisY_; }
  // Buttons of the window's own series go here.
  QGridLayout* SeriesControls() const { return seriesControls_; }

  // Attaches a series to both axes.
  void Attach(QAbstractSeries* s);
  // Labels of the x axis at the points' positions. With a separation above 0, labels closer
  // than that many label widths are skipped; with 0 every label shows.
  void SetPointLabels(const std::vector<std::pair<double, QString>>& labels, int separation);
  // The x range and y range shown.
  void SetRanges(double xmin, double xmax, double ymax);

  // The appearance back to its start: label size 12, legend cycle at the top.
  void ResetLook();
  const ChartLook& Look() const { return look_; }
  QString YTitle() const { return yTitleText_; }
  bool Gradient() const { return gradient_; }

  // ---- actions of the shared buttons (public for tests) ----
  void SetTitle(const QString& t);
  void SetXTitle(const QString& t);
  void SetYTitle(const QString& t);
  void ChooseBackground();
  void ToggleGradient();
  void ChooseTitleFont();
  void ChooseXLabelFont();
  void ChooseYLabelFont();
  void ChooseXTitleFont();
  void ChooseYTitleFont();
  void RotateYTitle();
  void RotateXLabels();
  void ToggleYAxis();
  void ToggleLegend();
  void NextLegendPosition();
  void LabelSizeEntered();
  void Print();
  void CopyToClipboard();
  void Save();
  // Writes the picture: a bitmap or an SVG file of the chart's size.
  bool WritePicture(const QString& path, bool bitmap);

 protected:
  Prompter& prompter_;
  void ApplyLook();

 private:
  void PlaceYTitle();
  std::optional<FontChoice> AskFont(const QFont& current);
  QChart* chart_;
  QChartView* view_;
  QCategoryAxis* axisX_;
  QValueAxis* axisY_;
  QGraphicsSimpleTextItem* yTitle_;
  QString yTitleText_;
  QLineEdit* titleEdit_;
  QLineEdit* sizeEdit_;
  QSpinBox* sizeSpin_;
  QRadioButton* landscape_;
  QGridLayout* seriesControls_;
  ChartLook look_;
  bool gradient_ = false;
  std::vector<std::pair<double, QString>> labels_;
  int separation_ = 0;
};

}  // namespace tolmex::shell::ui
