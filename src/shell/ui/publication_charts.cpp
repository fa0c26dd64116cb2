#include "shell/ui/publication_charts.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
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
  const int d = span >= 100 ? 0 : span >= 10 ? 1 : span >= 1 ? 2 : 3;
  return QStringLiteral("%.") + QString::number(d) + QStringLiteral("f");
}

void NiceRange(QValueAxis* axis, double lo, double hi) {
  if (!(hi > lo)) hi = lo + 1;
  axis->setRange(lo, hi);
  axis->applyNiceNumbers();
  axis->setLabelFormat(AxisFormat(axis->max() - axis->min()));
}

// Places the error bars and the letters over the bars, and the equation over the curve.
// Called after every change of the plot area.
class Overlay {
 public:
  Overlay(QChart* chart, const PublicationChart& data, QAbstractSeries* series)
      : chart_(chart), data_(data), series_(series) {}

  void Place() {
    for (auto* item : items_) delete item;
    items_.clear();
    const QFont font = chart_->font();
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
    const int sets = static_cast<int>(data_.values.size());
    const double width = 0.7;  // the bar series' bar width, in categories
    for (int s = 0; s < sets; ++s)
      for (std::size_t c = 0; c < data_.values[static_cast<std::size_t>(s)].size(); ++c) {
        const double v = data_.values[static_cast<std::size_t>(s)][c];
        if (!std::isfinite(v)) continue;
        const double e = data_.errors[static_cast<std::size_t>(s)][c];
        const double x = static_cast<double>(c) - width / 2 + width * (s + 0.5) / sets;
        const QPointF top = chart_->mapToPosition(QPointF(x, v + e), series_);
        const QPointF bottom = chart_->mapToPosition(QPointF(x, v - e), series_);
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
        f.setPointSizeF(sets > 3 ? 8 : 10);
        text->setFont(f);
        const QRectF r = text->boundingRect();
        text->setPos(top.x() - r.width() / 2, top.y() - r.height() - 2);
        items_.push_back(text);
      }
  }

 private:
  QChart* chart_;
  PublicationChart data_;
  QAbstractSeries* series_;
  std::vector<QGraphicsItem*> items_;
};

QChart* BuildChart(const PublicationChart& d) {
  auto* chart = new QChart;
  chart->setTitle(Q(d.title));
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  QFont tf = chart->titleFont();
  tf.setPointSizeF(11);
  tf.setBold(true);
  chart->setTitleFont(tf);
  const QLocale locale(CurrentNumberLocale().decimalSeparator == ',' ? QLocale::Portuguese : QLocale::C);
  chart->setLocalizeNumbers(true);
  chart->setLocale(locale);

  auto* axisY = new QValueAxis;
  axisY->setTitleText(Q(d.yTitle));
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
  NiceRange(axisY, lo, hi * 1.15);
  chart->legend()->setVisible(d.kind == PublicationChart::Kind::GroupedMeans);
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

}  // namespace

std::unique_ptr<QChartView> MakePublicationChartView(const PublicationChart& data, QSize size) {
  QChart* chart = BuildChart(data);
  auto view = std::make_unique<QChartView>(chart);
  view->setRenderHint(QPainter::Antialiasing);
  view->resize(size);
  chart->resize(size);
  QAbstractSeries* first = chart->series().isEmpty() ? nullptr : chart->series().front();
  auto overlay = std::make_shared<Overlay>(chart, data, first);
  QObject::connect(chart, &QChart::plotAreaChanged, chart, [overlay](const QRectF&) { overlay->Place(); });
  QApplication::processEvents();
  overlay->Place();
  return view;
}

bool SavePublicationChart(const PublicationChart& data, const QString& path, PictureKind kind,
                          int dpi, QSize size) {
  auto view = MakePublicationChartView(data, size);
  QPainter p;
  switch (kind) {
    case PictureKind::Png: {
      const double scale = std::max(dpi, 10) / 96.0;
      QImage image(QSize(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale)),
                   QImage::Format_ARGB32);
      image.fill(Qt::white);
      image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
      image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
      if (!p.begin(&image)) return false;
      p.setRenderHint(QPainter::Antialiasing);
      view->render(&p, QRectF(QPointF(0, 0), image.size()), view->rect());
      p.end();
      return image.save(path, "PNG");
    }
    case PictureKind::Svg: {
      QSvgGenerator gen;
      gen.setFileName(path);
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
      pdf.setPageSize(QPageSize(QSizeF(size.width() / 96.0 * 25.4, size.height() / 96.0 * 25.4),
                                QPageSize::Millimeter));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      if (!p.begin(&pdf)) return false;
      view->render(&p);
      return p.end();
    }
  }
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
  for (const auto& c : content_.charts) list_->addItem(Q(c.title));
  list_->setMaximumWidth(330);
  left->addWidget(list_, 1);
  auto* dpiRow = new QHBoxLayout;
  auto* dpiLabel = new QLabel(QStringLiteral("Resolução do PNG (DPI):"));
  dpi_ = new QSpinBox;
  dpi_->setRange(72, 1200);
  dpi_->setValue(300);
  dpiLabel->setBuddy(dpi_);
  dpiRow->addWidget(dpiLabel);
  dpiRow->addWidget(dpi_);
  left->addLayout(dpiRow);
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
  new QVBoxLayout(previewHolder_);
  h->addWidget(previewHolder_, 1);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { Select(row); });
  if (!content_.charts.empty()) list_->setCurrentRow(0);
}

PublicationChartsDialog::~PublicationChartsDialog() = default;

void PublicationChartsDialog::Select(int index) {
  if (index < 0 || index >= static_cast<int>(content_.charts.size())) return;
  current_ = index;
  if (list_->currentRow() != index) {
    const QSignalBlocker block(list_);
    list_->setCurrentRow(index);
  }
  preview_ = MakePublicationChartView(content_.charts[static_cast<std::size_t>(index)], QSize(800, 500));
  preview_->setParent(previewHolder_);
  previewHolder_->layout()->addWidget(preview_.get());
  preview_->show();
}

void PublicationChartsDialog::SaveAs(PictureKind kind) {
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
  if (!SavePublicationChart(content_.charts[static_cast<std::size_t>(current_)], Q(f->path), kind,
                            dpi_->value()))
    prompter_.Error("Não foi possível gravar o arquivo " + f->path);
}

void PublicationChartsDialog::CopyToClipboard() {
  if (preview_) QApplication::clipboard()->setPixmap(preview_->grab());
}

}  // namespace tolmex::shell::ui
