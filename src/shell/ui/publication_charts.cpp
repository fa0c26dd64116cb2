/*
 * Builds Qt Charts views of report charts described by PublicationChart, saves them as PNG, SVG or
 * PDF, and offers a dialog to browse, save and copy them. BuildChart picks the series and axes for
 * each chart kind (residual plots, several fitted curves, one fitted curve, or bars of means) and
 * sets rounded axis ranges. What Qt Charts does not draw itself (error bars, letters over bars,
 * the curve's equation, the legend of several curves, box-plot outliers and the caption) is added
 * as graphics items by an Overlay, which is placed again whenever the plot area changes.
 * MakePublicationChartView ties the chart, the view and the overlay together. SavePublicationChart
 * renders such a view onto an image, an SVG generator or a PDF writer, and the dialog builds a new
 * preview view each time the selected chart changes.
 */
#include "shell/ui/publication_charts.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QGraphicsEllipseItem>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "shell/number_locale.h"

namespace tolmex::shell::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "%.Nf" with the user's decimal separator, for the axis labels.
QString AxisFormat(double span) {
  // Decimals shrink as the span grows: a span of 250 gives "%.0f", 5 gives "%.2f" and 0.4 gives
  // "%.3f".
  const int d = span >= 100 ? 0 : span >= 10 ? 1 : span >= 1 ? 2 : 3;
  return QStringLiteral("%.") + QString::number(d) + QStringLiteral("f");
}

void NiceRange(QValueAxis* axis, double lo, double hi) {
  // !(hi > lo) also catches NaN bounds; an empty range such as lo = hi = 3 becomes 3 to 4.
  if (!(hi > lo)) hi = lo + 1;
  axis->setRange(lo, hi);
  // applyNiceNumbers can widen the range to round ticks, so the label format is taken from the
  // final minimum and maximum.
  axis->applyNiceNumbers();
  axis->setLabelFormat(AxisFormat(axis->max() - axis->min()));
}

// The look of the k-th curve of a chart of several: colour, line style and marker shape,
// all three cycling so that curves stay apart also when printed in grey.
QColor CurveColor(std::size_t k) {
  static const QColor kColors[] = {QColor(30, 80, 160), QColor(190, 60, 40), QColor(40, 130, 60),
                                   QColor(120, 60, 150), QColor(200, 130, 0), QColor(60, 60, 60)};
  return kColors[k % 6];
}
Qt::PenStyle CurveStyle(std::size_t k) {
  static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                         Qt::DashDotDotLine};
  // Five styles against six colours: a colour and style pair repeats only after 30 curves.
  return kStyles[k % 5];
}
constexpr QScatterSeries::MarkerShape kShapes[] = {
    QScatterSeries::MarkerShapeCircle,   QScatterSeries::MarkerShapeRectangle,
    QScatterSeries::MarkerShapeTriangle, QScatterSeries::MarkerShapeRotatedRectangle,
    QScatterSeries::MarkerShapePentagon, QScatterSeries::MarkerShapeStar};
// Six shapes, like the six colours, so each shape always goes with the same colour.
QScatterSeries::MarkerShape CurveShape(std::size_t k) { return kShapes[k % 6]; }

// The marker of a scatter series as a path centred on the origin, for the legend.
QPainterPath MarkerPath(QScatterSeries::MarkerShape shape, double size) {
  QPainterPath path;
  const double r = size / 2;
  // Places the corners on a circle of radius r starting at angle start; with inner > 0 it
  // alternates the outer radius with r * inner, giving a star of 2 * corners points.
  auto polygon = [&](int corners, double start, double inner) {
    QPolygonF poly;
    const int points = inner > 0 ? 2 * corners : corners;
    for (int i = 0; i < points; ++i) {
      const double radius = inner > 0 && i % 2 == 1 ? r * inner : r;
      // With start = -pi/2 the first vertex has y = -r, which is straight up on the screen,
      // because screen y grows downwards.
      const double a = start + 2 * M_PI * i / points;
      poly << QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    // Repeating the first point closes the outline.
    poly << poly.front();
    path.addPolygon(poly);
  };
  switch (shape) {
    // The square's side is 1.7 r, that is 0.85 of the marker size.
    case QScatterSeries::MarkerShapeRectangle: path.addRect(-r * 0.85, -r * 0.85, r * 1.7, r * 1.7); break;
    case QScatterSeries::MarkerShapeTriangle: polygon(3, -M_PI / 2, 0); break;
    // Four corners starting at angle 0 give a diamond with its vertices on the axes.
    case QScatterSeries::MarkerShapeRotatedRectangle: polygon(4, 0, 0); break;
    case QScatterSeries::MarkerShapePentagon: polygon(5, -M_PI / 2, 0); break;
    case QScatterSeries::MarkerShapeStar: polygon(5, -M_PI / 2, 0.45); break;
    // Covers the circle and any other shape.
    default: path.addEllipse(QPointF(0, 0), r, r);
  }
  return path;
}

constexpr double kCurveMarker = 10;  // marker size of the observed means, pixels
constexpr double kLegendSample = 44;  // line sample and marker before each legend text, pixels

std::string LegendText(const PublicationCurve& c) { return c.name + ":  " + c.equation; }

// The legend of a chart of several curves: up to five entries in one column at 9 points;
// more at 8 points, in two columns when the widest entry fits half the chart's width.
struct LegendLayout {
  QFont font;
  int columns = 1, rows = 0;
  double rowHeight = 18;
};

LegendLayout LayoutLegend(const PublicationChart& d, const QFont& base, double chartWidth) {
  LegendLayout l;
  const int n = static_cast<int>(d.curves.size());
  l.font = base;
  l.font.setPointSizeF(n > 5 ? 8 : 9);
  const QFontMetricsF fm(l.font);
  // The row height is at least the marker height, plus 4, rounded up: a font height of 13.6 gives
  // 18.
  l.rowHeight = std::ceil(std::max(fm.height(), kCurveMarker) + 4);
  double widest = 0;
  for (const auto& c : d.curves) widest = std::max(widest, fm.horizontalAdvance(Q(LegendText(c))));
  // Two columns need twice the sample, the widest text and a 16-pixel gap, plus 24 for the
  // margins: a widest text of 200 needs 544, which fits a width of 800.
  if (n > 5 && 2 * (kLegendSample + widest + 16) + 24 <= chartWidth) l.columns = 2;
  // Ceiling division: 7 curves in 2 columns give 4 rows.
  l.rows = (n + l.columns - 1) / l.columns;
  return l;
}

// Places the error bars and the letters over the bars, the equation over the curve, and
// the legend of a chart of several curves under its axis. Called after every change of
// the plot area.
class Overlay {
 public:
  Overlay(QChart* chart, const PublicationChart& data, QAbstractSeries* series)
      : chart_(chart), data_(data), series_(series) {}

  void Place() {
    // Place runs on every change of the plot area, so the items of the previous placement are
    // deleted before new ones are made.
    for (auto* item : items_) delete item;
    items_.clear();
    const QFont font = chart_->font();
    PlaceCaption(font);
    // Box plots get their outliers, the other residual charts only the caption, several curves the
    // legend, one curve its equation; any other kind is drawn as bars with error bars.
    if (data_.kind == PublicationChart::Kind::BoxPlots) {
      PlaceBoxPoints();
      return;
    }
    if (data_.kind == PublicationChart::Kind::ResidualsFitted || data_.kind == PublicationChart::Kind::NormalPlot ||
        data_.kind == PublicationChart::Kind::Histogram)
      return;
    if (data_.kind == PublicationChart::Kind::Curves) {
      PlaceLegend(font);
      return;
    }
    if (data_.kind == PublicationChart::Kind::Curve) {
      auto* eq = new QGraphicsSimpleTextItem(Q(data_.equation), chart_);
      QFont f = font;
      f.setPointSizeF(10);
      eq->setFont(f);
      const QRectF area = chart_->plotArea();
      eq->setPos(area.left() + 8, area.top() + 4);
      items_.push_back(eq);
      return;
    }
    // errors and letters are indexed like values, so each must have at least as many sets and
    // entries.
    const int sets = static_cast<int>(data_.values.size());
    const double width = 0.7;  // the bar series' bar width, in categories
    for (int s = 0; s < sets; ++s)
      for (std::size_t c = 0; c < data_.values[static_cast<std::size_t>(s)].size(); ++c) {
        const double v = data_.values[static_cast<std::size_t>(s)][c];
        if (!std::isfinite(v)) continue;
        const double e = data_.errors[static_cast<std::size_t>(s)][c];
        // The centre of set s's bar within category c: with 2 sets and c = 1, set 0 lies at 1 -
        // 0.35 + 0.175 = 0.825 and set 1 at 1.175.
        const double x = static_cast<double>(c) - width / 2 + width * (s + 0.5) / sets;
        const QPointF top = chart_->mapToPosition(QPointF(x, v + e), series_);
        const QPointF bottom = chart_->mapToPosition(QPointF(x, v - e), series_);
        // Each cap extends a quarter of one bar's width to either side of the bar, converted to
        // pixels, and is at least 3 pixels.
        const double half = std::max(3.0, (chart_->mapToPosition(QPointF(x + width / sets / 4, v), series_).x() -
                                           chart_->mapToPosition(QPointF(x, v), series_).x()));
        QPen pen(Qt::black);
        pen.setWidthF(1.2);
        for (const QLineF& l : {QLineF(top, bottom), QLineF(top.x() - half, top.y(), top.x() + half, top.y()),
                                QLineF(bottom.x() - half, bottom.y(), bottom.x() + half, bottom.y())}) {
          auto* line = new QGraphicsLineItem(l, chart_);
          line->setPen(pen);
          items_.push_back(line);
        }
        const std::string& letters = data_.letters[static_cast<std::size_t>(s)][c];
        if (letters.empty()) continue;
        auto* text = new QGraphicsSimpleTextItem(Q(letters), chart_);
        QFont f = font;
        // With more than 3 sets the bars are narrow, so the letters drop to 8 points.
        f.setPointSizeF(sets > 3 ? 8 : 10);
        text->setFont(f);
        const QRectF r = text->boundingRect();
        // The letters are centred over the top of the error bar, 2 pixels above it.
        text->setPos(top.x() - r.width() / 2, top.y() - r.height() - 2);
        items_.push_back(text);
      }
  }

 private:
  // The note under the chart (points drawn, the band, the curve), in its bottom margin.
  void PlaceCaption(const QFont& font) {
    if (data_.caption.empty()) return;
    auto* text = new QGraphicsSimpleTextItem(Q(data_.caption), chart_);
    QFont f = font;
    f.setPointSizeF(8);
    text->setFont(f);
    // BuildChart adds 16 pixels to the bottom margin when there is a caption; the text sits 12
    // pixels from the left and 4 above the bottom edge.
    text->setPos(12, chart_->size().height() - text->boundingRect().height() - 4);
    items_.push_back(text);
  }

  // The box plots' values beyond the whiskers as small circles, and the line at zero.
  void PlaceBoxPoints() {
    // series_ is null when the chart has no series.
    if (!series_) return;
    const QRectF area = chart_->plotArea();
    const double y0 = chart_->mapToPosition(QPointF(0, 0), series_).y();
    // The zero line is drawn only when y = 0 falls inside the plot area; z -1 puts it behind the
    // boxes.
    if (y0 >= area.top() && y0 <= area.bottom()) {
      auto* zero = new QGraphicsLineItem(QLineF(area.left(), y0, area.right(), y0), chart_);
      zero->setPen(QPen(QColor(190, 60, 40), 1, Qt::DashLine));
      zero->setZValue(-1);
      items_.push_back(zero);
    }
    for (std::size_t g = 0; g < data_.boxes.size(); ++g)
      for (double v : data_.boxes[g].out) {
        // Box g stands at category position g on the x axis.
        const QPointF c = chart_->mapToPosition(QPointF(static_cast<double>(g), v), series_);
        auto* dot = new QGraphicsEllipseItem(c.x() - 3, c.y() - 3, 6, 6, chart_);
        dot->setPen(QPen(Qt::black, 1));
        items_.push_back(dot);
      }
  }

  // One row per curve, in the bottom margin of the chart: a line sample with the curve's
  // marker, the level's name and its equation. Kept out of the plot area so that it never
  // covers a curve.
  void PlaceLegend(const QFont& font) {
    const LegendLayout layout = LayoutLegend(data_, font, chart_->size().width());
    const QRectF area = chart_->plotArea();
    // The legend starts 4 pixels below the top of the bottom margin, which BuildChart enlarged by
    // rows * rowHeight + 6.
    const double top = chart_->size().height() - chart_->margins().bottom() + 4;
    const int cols = layout.columns;
    // std::max keeps the divisor and modulus below from being zero.
    const int rows = std::max(layout.rows, 1);
    const double colWidth = (chart_->size().width() - 2 * 12) / cols;
    for (std::size_t k = 0; k < data_.curves.size(); ++k) {
      // Curves fill column by column: with 7 curves in 4 rows, curve 4 starts column 1 at row 0.
      const int row = static_cast<int>(k) % rows;
      const int col = static_cast<int>(k) / rows;
      // A single column starts 40 pixels left of the plot area, but never less than 12 pixels from
      // the edge.
      const double left = (cols == 1 ? std::max(12.0, area.left() - 40) : 12 + col * colWidth);
      const double y = top + row * layout.rowHeight + layout.rowHeight / 2;
      QPen pen(CurveColor(k));
      pen.setWidthF(2);
      pen.setStyle(CurveStyle(k));
      auto* line = new QGraphicsLineItem(QLineF(left, y, left + 36, y), chart_);
      line->setPen(pen);
      items_.push_back(line);
      auto* marker = new QGraphicsPathItem(MarkerPath(CurveShape(k), kCurveMarker), chart_);
      marker->setBrush(CurveColor(k));
      marker->setPen(QPen(Qt::black, 0.8));
      // The marker sits at the middle of the 36-pixel line sample.
      marker->setPos(left + 18, y);
      items_.push_back(marker);
      const auto& c = data_.curves[k];
      auto* text = new QGraphicsSimpleTextItem(Q(LegendText(c)), chart_);
      text->setFont(layout.font);
      text->setPos(left + kLegendSample, y - text->boundingRect().height() / 2);
      items_.push_back(text);
    }
  }

  QChart* chart_;
  // A copy of the chart's data, so the overlay does not depend on the caller keeping its object.
  PublicationChart data_;
  QAbstractSeries* series_;
  // Items parented to the chart, deleted at the start of each Place.
  std::vector<QGraphicsItem*> items_;
};

void Attach(QChart* chart, QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y) {
  chart->addSeries(s);
  s->attachAxis(x);
  s->attachAxis(y);
}

QScatterSeries* Points(const std::vector<double>& x, const std::vector<double>& y, double size) {
  auto* points = new QScatterSeries;
  points->setMarkerSize(size);
  points->setColor(QColor(30, 80, 160, 170));
  points->setBorderColor(QColor(20, 40, 90));
  QList<QPointF> list;
  // Only as many points as the shorter of x and y are used.
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) list.append(QPointF(x[i], y[i]));
  points->replace(list);
  return points;
}

QLineSeries* Line(const std::vector<QPointF>& points, const QPen& pen) {
  auto* line = new QLineSeries;
  line->setPen(pen);
  for (const QPointF& p : points) line->append(p);
  return line;
}

std::pair<double, double> Range(std::initializer_list<const std::vector<double>*> vs) {
  // Non-finite values are skipped; when no value is finite the range is 0 to 1.
  double lo = INFINITY, hi = -INFINITY;
  for (const auto* v : vs)
    for (double x : *v)
      if (std::isfinite(x)) lo = std::min(lo, x), hi = std::max(hi, x);
  // Still true when nothing was found, because lo = +inf and hi = -inf.
  if (!(lo <= hi)) return {0, 1};
  return {lo, hi};
}

// The charts of the residuals: points against fitted values with the zero line, the normal
// plot with its band and the line y = x, the histogram with the normal curve, box plots.
void BuildResidualChart(const PublicationChart& d, QChart* chart, QValueAxis* axisY) {
  chart->legend()->setVisible(false);
  const QPen zeroPen(QColor(190, 60, 40), 1.5, Qt::DashLine);
  if (d.kind == PublicationChart::Kind::BoxPlots) {
    auto* boxes = new QBoxPlotSeries;
    auto* axisX = new QBarCategoryAxis;
    // lo and hi start at 0, so the y range always includes the zero line.
    double lo = 0, hi = 0;
    for (const BoxStats& b : d.boxes) {
      // QBoxSet takes the lower extreme, lower quartile, median, upper quartile and upper extreme
      // in that order.
      auto* set = new QBoxSet(b.lowerWhisker, b.lowerHinge, b.median, b.upperHinge, b.upperWhisker, Q(b.name));
      set->setBrush(QColor(200, 200, 200));
      set->setPen(QPen(Qt::black, 1));
      boxes->append(set);
      axisX->append(Q(b.name));
      lo = std::min({lo, b.lowerWhisker}), hi = std::max({hi, b.upperWhisker});
      for (double v : b.out) lo = std::min(lo, v), hi = std::max(hi, v);
    }
    boxes->setBoxWidth(d.boxes.size() > 20 ? 0.8 : 0.5);
    axisX->setTitleText(Q(d.xTitle));
    // Labels that would not fit side by side are turned (else the axis cuts them short).
    std::size_t longest = 0;
    for (const BoxStats& b : d.boxes) longest = std::max(longest, b.name.size());
    // Eight names of 9 characters give 72 > 60 and are turned 45 degrees; more than 10 boxes are
    // always turned 90.
    if (d.boxes.size() > 10 || longest * d.boxes.size() > 60) axisX->setLabelsAngle(d.boxes.size() > 10 ? -90 : -45);
    chart->addSeries(boxes);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    boxes->attachAxis(axisX);
    boxes->attachAxis(axisY);
    // A 5 % pad on both ends; the 1e-12 keeps it above zero when all values are equal.
    const double pad = (hi - lo) * 0.05 + 1e-12;
    NiceRange(axisY, lo - pad, hi + pad);
    return;
  }
  auto* axisX = new QValueAxis;
  axisX->setTitleText(Q(d.xTitle));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  if (d.kind == PublicationChart::Kind::ResidualsFitted) {
    auto [xlo, xhi] = Range({&d.x});
    auto [ylo, yhi] = Range({&d.y});
    const double xpad = (xhi - xlo) * 0.03 + 1e-12, ypad = (yhi - ylo) * 0.05 + 1e-12;
    NiceRange(axisX, xlo - xpad, xhi + xpad);
    // The y range is stretched to include 0 so that the zero line is inside it.
    NiceRange(axisY, std::min(ylo - ypad, 0.0), std::max(yhi + ypad, 0.0));
    // The zero line spans the final, rounded x range, so it is built after NiceRange.
    Attach(chart, Line({{axisX->min(), 0}, {axisX->max(), 0}}, zeroPen), axisX, axisY);
    Attach(chart, Points(d.x, d.y, d.x.size() > 1000 ? 5 : 8), axisX, axisY);
    return;
  }
  if (d.kind == PublicationChart::Kind::NormalPlot) {
    auto [xlo, xhi] = Range({&d.x});
    auto [ylo, yhi] = Range({&d.y, &d.bandLow, &d.bandHigh});
    // x is padded by a fixed 0.1 on both sides.
    NiceRange(axisX, xlo - 0.1, xhi + 0.1);
    NiceRange(axisY, ylo, yhi);
    std::vector<QPointF> low, high;
    for (std::size_t i = 0; i < d.x.size() && i < d.bandLow.size() && i < d.bandHigh.size(); ++i) {
      low.emplace_back(d.x[i], d.bandLow[i]);
      high.emplace_back(d.x[i], d.bandHigh[i]);
    }
    const QPen edge(QColor(120, 120, 120), 1);
    auto* upper = Line(high, edge);
    auto* lower = Line(low, edge);
    auto* band = new QAreaSeries(upper, lower);
    band->setBrush(QColor(215, 215, 215, 160));
    band->setPen(edge);
    Attach(chart, band, axisX, axisY);
    // The line y = x is drawn over the part that both axis ranges share.
    const double a = std::max(axisX->min(), axisY->min()), b = std::min(axisX->max(), axisY->max());
    Attach(chart, Line({{a, a}, {b, b}}, QPen(QColor(190, 60, 40), 1.5)), axisX, axisY);
    Attach(chart, Points(d.x, d.y, d.x.size() > 1000 ? 5 : 8), axisX, axisY);
    return;
  }
  // Histogram: the bars as one area, down to zero at every class limit.
  std::vector<QPointF> outline;
  // Edges {0, 1, 2} with counts {3, 5} give (0,0) (0,3) (1,3) (1,0) (1,0) (1,5) (2,5) (2,0).
  for (std::size_t k = 0; k + 1 < d.edges.size() && k < d.counts.size(); ++k) {
    outline.emplace_back(d.edges[k], 0);
    outline.emplace_back(d.edges[k], d.counts[k]);
    outline.emplace_back(d.edges[k + 1], d.counts[k]);
    outline.emplace_back(d.edges[k + 1], 0);
  }
  auto* upper = Line(outline, QPen(Qt::black, 1));
  // With no lower series the area is filled down to y = 0.
  auto* bars = new QAreaSeries(upper, nullptr);
  bars->setBrush(QColor(190, 190, 190));
  bars->setPen(QPen(Qt::black, 1));
  Attach(chart, bars, axisX, axisY);
  std::vector<QPointF> curve;
  for (std::size_t i = 0; i < d.curveX.size() && i < d.curveY.size(); ++i) curve.emplace_back(d.curveX[i], d.curveY[i]);
  Attach(chart, Line(curve, QPen(QColor(30, 80, 160), 2)), axisX, axisY);
  auto [xlo, xhi] = Range({&d.edges});
  auto [ylo, yhi] = Range({&d.counts, &d.curveY});
  NiceRange(axisX, xlo, xhi);
  // 8 % headroom above the tallest count or curve point.
  NiceRange(axisY, 0, yhi * 1.08);
}

bool IsResidualChart(const PublicationChart& d) {
  using K = PublicationChart::Kind;
  return d.kind == K::ResidualsFitted || d.kind == K::NormalPlot || d.kind == K::Histogram || d.kind == K::BoxPlots;
}

// `width`: the chart's width in pixels, for the layout of a legend of several curves.
QChart* BuildChart(const PublicationChart& d, double width) {
  auto* chart = new QChart;
  chart->setTitle(Q(d.title));
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  QFont tf = chart->titleFont();
  tf.setPointSizeF(11);
  tf.setBold(true);
  chart->setTitleFont(tf);
  // A comma separator selects the Portuguese locale, otherwise the C locale with a dot; with
  // localizeNumbers on, the axis labels follow it.
  const QLocale locale(CurrentNumberLocale().decimalSeparator == ',' ? QLocale::Portuguese : QLocale::C);
  chart->setLocalizeNumbers(true);
  chart->setLocale(locale);

  auto* axisY = new QValueAxis;
  axisY->setTitleText(Q(d.yTitle));
  // Room for the caption that Overlay::PlaceCaption draws in the bottom margin.
  if (!d.caption.empty()) {
    QMargins m = chart->margins();
    m.setBottom(m.bottom() + 16);
    chart->setMargins(m);
  }
  if (IsResidualChart(d)) {
    BuildResidualChart(d, chart, axisY);
    return chart;
  }
  if (d.kind == PublicationChart::Kind::Curves) {
    auto* axisX = new QValueAxis;
    axisX->setTitleText(Q(d.xTitle));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    std::vector<double> xs, ys;
    for (std::size_t k = 0; k < d.curves.size(); ++k) {
      const PublicationCurve& c = d.curves[k];
      auto* curve = new QLineSeries;
      curve->setName(Q(c.name));
      QPen pen(CurveColor(k));
      pen.setWidthF(2);
      pen.setStyle(CurveStyle(k));
      curve->setPen(pen);
      for (std::size_t i = 0; i < c.curveX.size() && i < c.curveY.size(); ++i) curve->append(c.curveX[i], c.curveY[i]);
      auto* points = new QScatterSeries;
      points->setName(Q(c.name));
      points->setMarkerShape(CurveShape(k));
      points->setMarkerSize(kCurveMarker);
      points->setColor(CurveColor(k));
      points->setBorderColor(Qt::black);
      for (std::size_t i = 0; i < c.x.size() && i < c.y.size(); ++i) points->append(c.x[i], c.y[i]);
      for (auto* s : {static_cast<QAbstractSeries*>(curve), static_cast<QAbstractSeries*>(points)}) {
        chart->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY);
      }
      xs.insert(xs.end(), c.x.begin(), c.x.end());
      ys.insert(ys.end(), c.y.begin(), c.y.end());
      // The y range covers the observed means and the fitted curves, the x range only the observed
      // means.
      ys.insert(ys.end(), c.curveY.begin(), c.curveY.end());
    }
    double xlo = 0, xhi = 1, ylo = 0, yhi = 1;
    // With no points both axes fall back to 0 to 1.
    if (!xs.empty() && !ys.empty()) {
      const auto [xa, xb] = std::minmax_element(xs.begin(), xs.end());
      const auto [ya, yb] = std::minmax_element(ys.begin(), ys.end());
      xlo = *xa, xhi = *xb, ylo = *ya, yhi = *yb;
    }
    const double pad = (yhi - ylo) * 0.05 + 1e-9;
    NiceRange(axisX, xlo, xhi);
    NiceRange(axisY, ylo - pad, yhi + pad);
    // The legend, with the equations, is drawn under the axis (Overlay) instead.
    chart->legend()->setVisible(false);
    const LegendLayout layout = LayoutLegend(d, chart->font(), width);
    QMargins m = chart->margins();
    // Four legend rows of 18 pixels add 72 + 6 = 78 pixels to the bottom margin.
    m.setBottom(m.bottom() + static_cast<int>(std::ceil(layout.rows * layout.rowHeight)) + 6);
    chart->setMargins(m);
    return chart;
  }
  if (d.kind == PublicationChart::Kind::Curve) {
    auto* points = new QScatterSeries;
    points->setName(QStringLiteral("Médias observadas"));
    points->setMarkerSize(9);
    points->setColor(Qt::black);
    for (std::size_t i = 0; i < d.x.size() && i < d.y.size(); ++i) points->append(d.x[i], d.y[i]);
    auto* curve = new QLineSeries;
    curve->setName(QStringLiteral("Curva ajustada"));
    QPen pen(QColor(30, 80, 160));
    pen.setWidthF(2);
    curve->setPen(pen);
    // curveY is indexed by curveX's size, so it must be at least as long.
    for (std::size_t i = 0; i < d.curveX.size(); ++i) curve->append(d.curveX[i], d.curveY[i]);
    chart->addSeries(curve);
    chart->addSeries(points);
    auto* axisX = new QValueAxis;
    axisX->setTitleText(Q(d.xTitle));
    double xlo = 0, xhi = 1, ylo = 0, yhi = 1;
    if (!d.x.empty()) {
      xlo = *std::min_element(d.x.begin(), d.x.end());
      xhi = *std::max_element(d.x.begin(), d.x.end());
      std::vector<double> ys = d.y;
      ys.insert(ys.end(), d.curveY.begin(), d.curveY.end());
      ylo = *std::min_element(ys.begin(), ys.end());
      yhi = *std::max_element(ys.begin(), ys.end());
    }
    // Only a fifth of the pad goes below the data, so the headroom sits at the top, where Overlay
    // writes the equation: y from 10 to 20 gives pad 2.5 and a range of 9.5 to 22.5 before
    // rounding.
    const double pad = (yhi - ylo) * 0.25 + 1e-9;
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (auto* s : {static_cast<QAbstractSeries*>(curve), static_cast<QAbstractSeries*>(points)}) {
      s->attachAxis(axisX);
      s->attachAxis(axisY);
    }
    NiceRange(axisX, xlo, xhi);
    NiceRange(axisY, ylo - pad * 0.2, yhi + pad);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
  }
  auto* bars = new QBarSeries;
  bars->setBarWidth(0.7);
  double hi = 0, lo = 0;
  static const QColor kShades[] = {QColor(90, 90, 90), QColor(170, 170, 170), QColor(230, 230, 230),
                                   QColor(40, 40, 40), QColor(130, 130, 130), QColor(200, 200, 200)};
  for (std::size_t s = 0; s < d.values.size(); ++s) {
    auto* set = new QBarSet(s < d.seriesNames.size() ? Q(d.seriesNames[s]) : QString());
    set->setColor(kShades[s % 6]);
    set->setBorderColor(Qt::black);
    for (std::size_t c = 0; c < d.values[s].size(); ++c) {
      const double v = d.values[s][c];
      *set << (std::isfinite(v) ? v : 0.0);
      if (std::isfinite(v)) {
        // hi and lo start at 0, so the axis always includes 0; errors is indexed like values.
        hi = std::max(hi, v + d.errors[s][c]);
        lo = std::min(lo, v - d.errors[s][c]);
      }
    }
    bars->append(set);
  }
  chart->addSeries(bars);
  auto* axisX = new QBarCategoryAxis;
  for (const auto& c : d.categories) axisX->append(Q(c));
  axisX->setTitleText(Q(d.xTitle));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  bars->attachAxis(axisX);
  bars->attachAxis(axisY);
  // 15 % above the highest bar plus its error leaves room for the letters.
  NiceRange(axisY, lo, hi * 1.15);
  chart->legend()->setVisible(d.kind == PublicationChart::Kind::GroupedMeans);
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

}  // namespace

std::unique_ptr<QChartView> MakePublicationChartView(const PublicationChart& data, QSize size) {
  // The view takes ownership of the chart.
  QChart* chart = BuildChart(data, size.width());
  auto view = std::make_unique<QChartView>(chart);
  view->setRenderHint(QPainter::Antialiasing);
  view->resize(size);
  // The chart is sized too so that its plot area is laid out even though the view is not shown.
  chart->resize(size);
  QAbstractSeries* first = chart->series().isEmpty() ? nullptr : chart->series().front();
  // The lambda holds the shared_ptr, so the overlay lives as long as the connection, which ends
  // with the chart.
  auto overlay = std::make_shared<Overlay>(chart, data, first);
  QObject::connect(chart, &QChart::plotAreaChanged, chart, [overlay](const QRectF&) { overlay->Place(); });
  // Lets queued events be handled before the first placement.
  QApplication::processEvents();
  // Placed once directly as well, in case no plotAreaChanged arrived.
  overlay->Place();
  return view;
}

bool SavePublicationChart(const PublicationChart& data, const QString& path, PictureKind kind,
                          int dpi, QSize size) {
  auto view = MakePublicationChartView(data, size);
  QPainter p;
  switch (kind) {
    case PictureKind::Png: {
      // DPI is measured against 96, with 10 as the lowest value: 300 DPI scales 800 x 500 by 3.125
      // to 2500 x 1562 pixels.
      const double scale = std::max(dpi, 10) / 96.0;
      QImage image(QSize(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale)),
                   QImage::Format_ARGB32);
      image.fill(Qt::white);
      // Dots per metre: 300 / 0.0254 rounds to 11811.
      image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
      image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
      if (!p.begin(&image)) return false;
      p.setRenderHint(QPainter::Antialiasing);
      // The whole view is scaled into the full image, so the larger image gets a sharper copy of
      // the same layout.
      view->render(&p, QRectF(QPointF(0, 0), image.size()), view->rect());
      p.end();
      return image.save(path, "PNG");
    }
    case PictureKind::Svg: {
      QSvgGenerator gen;
      gen.setFileName(path);
      // SVG and PDF use the view's pixel size; the dpi argument only affects PNG.
      gen.setSize(size);
      gen.setViewBox(QRect(QPoint(0, 0), size));
      gen.setTitle(Q(data.title));
      if (!p.begin(&gen)) return false;
      view->render(&p);
      return p.end();
    }
    case PictureKind::Pdf: {
      QPdfWriter pdf(path);
      pdf.setTitle(Q(data.title));
      pdf.setResolution(96);
      // 800 pixels at 96 DPI give a page 800 / 96 * 25.4 = 211.7 mm wide.
      pdf.setPageSize(QPageSize(QSizeF(size.width() / 96.0 * 25.4, size.height() / 96.0 * 25.4),
                                QPageSize::Millimeter));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      if (!p.begin(&pdf)) return false;
      view->render(&p);
      return p.end();
    }
  }
  // Reached only for a kind outside the three handled cases.
  return false;
}

PublicationChartsDialog::PublicationChartsDialog(const PublicationContent& content, Prompter& prompter,
                                                 QWidget* parent)
    : QDialog(parent), content_(content), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Gráficos para publicação"));
  auto* h = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Gráficos do relatório:")));
  list_ = new QListWidget;
  // Rows follow content_.charts in order, so a row number is a chart index.
  for (const auto& c : content_.charts) list_->addItem(Q(c.title));
  list_->setMaximumWidth(330);
  list_->setWordWrap(true);  // long titles (regressions within a split) wrap instead of being cut
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setResizeMode(QListView::Adjust);
  left->addWidget(list_, 1);
  auto* dpiRow = new QHBoxLayout;
  auto* dpiLabel = new QLabel(QStringLiteral("Resolução do PNG (DPI):"));
  dpi_ = new QSpinBox;
  // Used only when saving PNG.
  dpi_->setRange(72, 1200);
  dpi_->setValue(300);
  dpiLabel->setBuddy(dpi_);
  dpiRow->addWidget(dpiLabel);
  dpiRow->addWidget(dpi_);
  left->addLayout(dpiRow);
  // Captures left by reference, which is valid because it runs only inside this constructor.
  auto add = [&](const QString& caption, auto f) {
    auto* b = new QPushButton(caption);
    QObject::connect(b, &QPushButton::clicked, this, f);
    left->addWidget(b);
  };
  add(QStringLiteral("Salvar PNG..."), [this] { SaveAs(PictureKind::Png); });
  add(QStringLiteral("Salvar SVG..."), [this] { SaveAs(PictureKind::Svg); });
  add(QStringLiteral("Salvar PDF..."), [this] { SaveAs(PictureKind::Pdf); });
  add(QStringLiteral("Copiar"), [this] { CopyToClipboard(); });
  add(QStringLiteral("Fechar"), [this] { accept(); });
  h->addLayout(left);
  previewHolder_ = new QWidget;
  previewHolder_->setMinimumSize(800, 500);
  // Created as the holder's layout, so Select can reach it through layout().
  new QVBoxLayout(previewHolder_);
  h->addWidget(previewHolder_, 1);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { Select(row); });
  // Setting row 0 emits currentRowChanged, which builds the first preview through Select.
  if (!content_.charts.empty()) list_->setCurrentRow(0);
}

PublicationChartsDialog::~PublicationChartsDialog() = default;

void PublicationChartsDialog::Select(int index) {
  // Rows out of range, such as -1 when the list has no current row, are ignored.
  if (index < 0 || index >= static_cast<int>(content_.charts.size())) return;
  current_ = index;
  if (list_->currentRow() != index) {
    // Blocked so that changing the list's row here does not call Select a second time.
    const QSignalBlocker block(list_);
    list_->setCurrentRow(index);
  }
  // Replacing the pointer destroys the previous preview, which also removes it from the holder's
  // layout.
  preview_ = MakePublicationChartView(content_.charts[static_cast<std::size_t>(index)], QSize(800, 500));
  preview_->setParent(previewHolder_);
  previewHolder_->layout()->addWidget(preview_.get());
  preview_->show();
}

void PublicationChartsDialog::SaveAs(PictureKind kind) {
  // Nothing happens until a chart has been selected.
  if (current_ < 0) return;
  FileDialogRequest r;
  r.title = "Salvar gráfico";
  r.filter = kind == PictureKind::Png ? "PNG (*.png)|*.png"
             : kind == PictureKind::Svg ? "SVG (*.svg)|*.svg"
                                        : "PDF (*.pdf)|*.pdf";
  r.defaultExt = kind == PictureKind::Png ? "png" : kind == PictureKind::Svg ? "svg" : "pdf";
  r.overwritePrompt = true;
  const auto f = prompter_.SaveFile(r);
  if (!f) return;
  // The file is rendered again from the chart's data at the chosen DPI, not copied from the
  // preview.
  if (!SavePublicationChart(content_.charts[static_cast<std::size_t>(current_)], Q(f->path), kind,
                            dpi_->value()))
    prompter_.Error("Não foi possível gravar o arquivo " + f->path);
}

void PublicationChartsDialog::CopyToClipboard() {
  // Copies the preview at its on-screen size; without a preview nothing is copied.
  if (preview_) QApplication::clipboard()->setPixmap(preview_->grab());
}

}  // namespace tolmex::shell::ui
