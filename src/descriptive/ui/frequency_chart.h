#pragma once
// The frequency charts of the descriptive procedure: bars and polygon over the classes, the
// optional normal curve, with the buttons that act on those series. Built on the program's
// chart window (shell/ui/chart_window.h), which brings the shared appearance controls.
#include <QString>
#include <vector>

#include "descriptive/descriptive_forms.h"
#include "shell/ui/chart_window.h"

class QAreaSeries;
class QCheckBox;
class QLineSeries;

namespace tolmex::descriptive::ui {

class FrequencyChartWindow : public shell::ui::ChartWindow {
  Q_OBJECT
 public:
  struct Setup {
    QString caption;
    QString barsName;     // "Histograma"
    QString polygonName;  // "Polígono de frequência" / "Polígono de Frequências"
    QString marksCaption;  // the check box of the bars' value marks
    Captions captions;
  };
  FrequencyChartWindow(shell::Prompter& prompter, const Setup& setup, QWidget* parent);

  // Fills the chart from the k + 2 points (a zero point half a width beyond each end): bars
  // `width` wide centred on the inner points, the polygon through all of them, the x labels
  // of the points (separated when there are more than 30 classes), and the curve when given.
  void Fill(const std::vector<ChartPoint>& points, double width, const QString& title,
            const std::vector<ChartPoint>* curve);

  // ---- the window's own buttons (public for tests) ----
  void ShowHistogram();
  void ShowPolygon();
  void ShowBoth();
  void SetMarks(bool on);
  void ChooseBarsColor();
  void ChoosePolygonColor();

  int BarsPointCount() const;
  int PolygonPointCount() const;
  int CurvePointCount() const;
  bool InLegend(const QString& seriesName) const;

 private:
  void BuildBars();
  void BuildPolygon();
  Setup setup_;
  std::vector<ChartPoint> points_;
  double width_ = 0;
  QLineSeries* upper_;
  QAreaSeries* bars_;
  QLineSeries* polygon_;
  QLineSeries* marks_;
  QLineSeries* curve_;
  QCheckBox* marksBox_;
  QColor barsColor_, polygonColor_;
};

class HistogramaPolWindow : public FrequencyChartWindow {
  Q_OBJECT
 public:
  HistogramaPolWindow(THistogramaPol& f, shell::Prompter& prompter, QWidget* parent);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  THistogramaPol& f_;
};

class EstDescGrafWindow : public FrequencyChartWindow {
  Q_OBJECT
 public:
  EstDescGrafWindow(TForm_est_Desc_graf& f, shell::Prompter& prompter, QWidget* parent);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TForm_est_Desc_graf& f_;
};

}  // namespace tolmex::descriptive::ui
