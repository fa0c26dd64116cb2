/*
 * Draws the descriptive procedure's frequency chart: bars as an area series filled under a step
 * outline, a polygon line, value labels carried by an invisible series, and an optional normal
 * curve, all attached to the shared chart window. Fill stores the points and bar width, then
 * builds every series, the ranges and the x labels. The buttons redraw from those stored points,
 * so they depend on an earlier Fill. Each of the two subclasses calls Fill from showEvent, reading
 * its form again every time it is shown, and only then calls the base showEvent.
 */
#include "descriptive/ui/frequency_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QGridLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace tolmex::descriptive::ui {

namespace {
// ToQ and FromQ convert between the prompter's Rgb and QColor. FromQ narrows Qt's 0–255 components
// to uint8.
QColor ToQ(const shell::Rgb& c) { return QColor(c.r, c.g, c.b); }
shell::Rgb FromQ(const QColor& c) {
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue())};
}
}  // namespace

FrequencyChartWindow::FrequencyChartWindow(shell::Prompter& prompter, const Setup& setup, QWidget* parent)
    : ChartWindow(prompter, setup.captions, parent), setup_(setup) {
  setWindowTitle(setup.caption);
  upper_ = new QLineSeries(this);
  // The area series has no lower series, so it fills from the outline down to y = 0, which turns
  // the outline built in BuildBars into solid bars.
  bars_ = new QAreaSeries(upper_);
  bars_->setName(setup.barsName);
  barsColor_ = QColor(70, 130, 180);
  polygonColor_ = QColor(200, 30, 30);
  polygon_ = new QLineSeries;
  polygon_->setName(setup.polygonName);
  marks_ = new QLineSeries;
  // The pen is transparent so only the point labels show, one value above each bar. Labels are
  // left unclipped so the label of the tallest bar can extend past the plot area.
  marks_->setPen(QPen(Qt::transparent));
  marks_->setPointLabelsFormat(QStringLiteral("@yPoint"));
  marks_->setPointLabelsClipping(false);
  curve_ = new QLineSeries;
  curve_->setName(QStringLiteral("Dist. Normal"));
  curve_->setPen(QPen(QColor(20, 120, 20), 2));
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(bars_), static_cast<QAbstractSeries*>(polygon_),
                             static_cast<QAbstractSeries*>(marks_), static_cast<QAbstractSeries*>(curve_)})
    Attach(s);
  // Hides the marks series' legend entry, so the legend lists only the bars, the polygon and the
  // curve.
  for (QLegendMarker* m : Chart()->legend()->markers(marks_)) m->setVisible(false);

  QGridLayout* g = SeriesControls();
  auto button = [this](const QString& t, auto slot) {
    auto* b = new QPushButton(t);
    // With auto-default off, pressing Enter in the window does not fire one of these buttons.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  g->addWidget(button(QStringLiteral("Histograma"), [this] { ShowHistogram(); }), 0, 0);
  g->addWidget(button(QStringLiteral("Polígono"), [this] { ShowPolygon(); }), 0, 1);
  g->addWidget(button(QStringLiteral("Polígono e Histograma"), [this] { ShowBoth(); }), 1, 0);
  marksBox_ = new QCheckBox(setup.marksCaption);
  marksBox_->setChecked(true);
  connect(marksBox_, &QCheckBox::toggled, this, [this](bool on) { SetMarks(on); });
  g->addWidget(marksBox_, 1, 1);
  g->addWidget(button(QStringLiteral("Cor do histograma"), [this] { ChooseBarsColor(); }), 2, 0);
  g->addWidget(button(QStringLiteral("Cor do polígono"), [this] { ChoosePolygonColor(); }), 2, 1);
  resize(1180, 700);
}

// Skips the first and last points, which are the zero end points, and draws each inner point as
// four outline vertices. For example, x = 10, y = 4 and width 2 give (9,0), (9,4), (11,4), (11,0).
// Because the outline returns to zero between bars, adjacent bars do not merge.
void FrequencyChartWindow::BuildBars() {
  upper_->clear();
  marks_->clear();
  const double h = width_ / 2;
  QList<QPointF> outline, marks;
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    const ChartPoint& p = points_[i];
    outline << QPointF(p.x - h, 0) << QPointF(p.x - h, p.y) << QPointF(p.x + h, p.y) << QPointF(p.x + h, 0);
    marks << QPointF(p.x, p.y);
  }
  upper_->replace(outline);
  marks_->replace(marks);
  bars_->setBrush(barsColor_);
  bars_->setPen(QPen(barsColor_.darker(160), 1));
  // Label visibility is set again here because the buttons rebuild the bars after the check box
  // may have changed.
  marks_->setPointLabelsVisible(marksBox_->isChecked());
}

void FrequencyChartWindow::BuildPolygon() {
  QList<QPointF> pts;
  // Unlike the bars, the polygon uses every point, including both zero end points, so it meets the
  // axis on each side.
  for (const ChartPoint& p : points_) pts << QPointF(p.x, p.y);
  polygon_->replace(pts);
  polygon_->setPen(QPen(polygonColor_, 2));
}

// Returns the visibility of the first legend marker whose series has this name. An unknown name
// also returns false, the same as a hidden marker.
bool FrequencyChartWindow::InLegend(const QString& name) const {
  for (QLegendMarker* m : Chart()->legend()->markers())
    if (m->series()->name() == name) return m->isVisible();
  return false;
}

void FrequencyChartWindow::Fill(const std::vector<ChartPoint>& points, double width, const QString& title,
                                const std::vector<ChartPoint>* curve) {
  points_ = points;
  width_ = width;
  Chart()->setTitle(title);
  SetXTitle(QStringLiteral("Classes"));
  SetYTitle(QString());
  BuildBars();
  BuildPolygon();
  curve_->clear();
  // With no points, the x range is 0 to 1. ymax starts at 0, so the top of the y range is never
  // below zero.
  double xmin = points.empty() ? 0 : points.front().x, xmax = points.empty() ? 1 : points.back().x, ymax = 0;
  for (const ChartPoint& p : points) ymax = std::max(ymax, p.y);
  // The curve can widen the x range beyond the classes as well as raise ymax.
  if (curve) {
    QList<QPointF> c;
    for (const ChartPoint& p : *curve) {
      c << QPointF(p.x, p.y);
      ymax = std::max(ymax, p.y);
      xmin = std::min(xmin, p.x);
      xmax = std::max(xmax, p.x);
    }
    curve_->replace(c);
  }
  // Bars and polygon markers are shown again because a button may have hidden one of them before
  // this Fill.
  for (QLegendMarker* m : Chart()->legend()->markers(curve_)) m->setVisible(curve != nullptr);
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(bars_), static_cast<QAbstractSeries*>(polygon_)})
    for (QLegendMarker* m : Chart()->legend()->markers(s)) m->setVisible(true);
  SetRanges(xmin, xmax, ymax);
  // k is the number of classes: the points minus the two end points. For example, 32 points give k
  // = 30 and pass 0, while 33 points give k = 31 and pass 10 to SetPointLabels.
  const int k = static_cast<int>(points.size()) - 2;
  std::vector<std::pair<double, QString>> labels;
  for (const ChartPoint& p : points) labels.emplace_back(p.x, QString::fromStdString(p.label));
  ResetLook();
  SetPointLabels(labels, k > 30 ? 10 : 0);
}

void FrequencyChartWindow::ShowHistogram() {
  // Only the series is cleared. points_ stays, so ShowBoth or ShowPolygon can rebuild the polygon
  // later.
  polygon_->clear();
  for (QLegendMarker* m : Chart()->legend()->markers(polygon_)) m->setVisible(false);
  BuildBars();
  for (QLegendMarker* m : Chart()->legend()->markers(bars_)) m->setVisible(true);
}

void FrequencyChartWindow::ShowPolygon() {
  upper_->clear();
  marks_->clear();
  for (QLegendMarker* m : Chart()->legend()->markers(bars_)) m->setVisible(false);
  BuildPolygon();
  for (QLegendMarker* m : Chart()->legend()->markers(polygon_)) m->setVisible(true);
}

void FrequencyChartWindow::ShowBoth() {
  BuildBars();
  BuildPolygon();
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(bars_), static_cast<QAbstractSeries*>(polygon_)})
    for (QLegendMarker* m : Chart()->legend()->markers(s)) m->setVisible(true);
}

void FrequencyChartWindow::SetMarks(bool on) {
  // Setting the box keeps it in step when tests call this directly. Qt emits toggled only when the
  // state actually changes, so the toggled handler calling back here does not loop.
  marksBox_->setChecked(on);
  marks_->setPointLabelsVisible(on);
}

void FrequencyChartWindow::ChooseBarsColor() {
  if (auto c = prompter_.ChooseColor(FromQ(barsColor_))) {
    barsColor_ = ToQ(*c);
    // A colour is applied only if the prompter returns one. The bars are rebuilt only while shown;
    // otherwise the new colour waits for the next BuildBars.
    if (upper_->count() > 0) BuildBars();
  }
}

void FrequencyChartWindow::ChoosePolygonColor() {
  if (auto c = prompter_.ChooseColor(FromQ(polygonColor_))) {
    polygonColor_ = ToQ(*c);
    if (polygon_->count() > 0) BuildPolygon();
  }
}

// Counts the label points, one per bar, rather than upper_, which holds four vertices per bar.
int FrequencyChartWindow::BarsPointCount() const { return marks_->count(); }
int FrequencyChartWindow::PolygonPointCount() const { return polygon_->count(); }
int FrequencyChartWindow::CurvePointCount() const { return curve_->count(); }

// ---------------------------------------------------------------- the two windows

HistogramaPolWindow::HistogramaPolWindow(THistogramaPol& f, shell::Prompter& prompter, QWidget* parent)
    : FrequencyChartWindow(prompter,
                           Setup{QString::fromUtf8(THistogramaPol::kCaption), QStringLiteral("Histograma"),
                                QStringLiteral("Polígono de frequência"), QStringLiteral("Fr(i) "), {}},
                           parent),
      f_(f) {}

// The normal curve is computed on every show but passed to Fill only when curvaNormal is set. The
// bar width is the first table row's c, or 1 when the table is empty.
void HistogramaPolWindow::showEvent(QShowEvent* e) {
  const HistogramaDados& d = f_.dados;
  const auto pts = HistogramPoints(d.dist);
  const auto curve = NormalCurvePoints(d.dist, d.media, d.dp, d.n);
  Fill(pts, d.dist.tab.empty() ? 1 : d.dist.tab[0].c, QString::fromStdString(d.titulo),
       d.curvaNormal ? &curve : nullptr);
  FrequencyChartWindow::showEvent(e);
}

EstDescGrafWindow::EstDescGrafWindow(TForm_est_Desc_graf& f, shell::Prompter& prompter, QWidget* parent)
    : FrequencyChartWindow(prompter,
                           Setup{QString::fromUtf8(TForm_est_Desc_graf::kCaption), QStringLiteral("Histograma"),
                                QStringLiteral("Polígono de Frequências"), QStringLiteral("Frequências"),
                                Captions{QStringLiteral("Copiar para a área de transferência"), QStringLiteral("Retrato"),
                                         QStringLiteral("Paisagem")}},
                           parent),
      f_(f) {}

void EstDescGrafWindow::showEvent(QShowEvent* e) {
  // The keyboard-entered classes supply their own width h, and no curve is drawn.
  Fill(KeyboardChartPoints(f_.classes), f_.classes.h, QString(), nullptr);
  FrequencyChartWindow::showEvent(e);
}

}  // namespace tolmex::descriptive::ui
