/*
 * Builds a modal dialog holding a Qt chart with a category x axis, a value y axis and a side panel
 * of appearance, print and save buttons. Each button calls a public method on this class, and the
 * methods that change sizes, angles or legend place go through the ChartLook in look_ and then
 * ApplyLook, which pushes look_ into the axes and legend. The y title is a separate text item, not
 * the axis title. PlaceYTitle therefore reruns whenever the plot area, title text, its font, its
 * angle or the y axis visibility changes. Colour and font choices go through the Prompter, and a
 * cancelled choice leaves the chart as it was.
 */
#include "shell/ui/chart_window.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>
#include <set>

namespace tolmex::shell::ui {

namespace {
QColor ToQ(const Rgb& c) { return QColor(c.r, c.g, c.b); }
Rgb FromQ(const QColor& c) {
  return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue())};
}
// A point size of 0 or less keeps the family's default size.
QFont ToFont(const FontChoice& f) {
  QFont q(QString::fromStdString(f.family));
  if (f.pointSize > 0) q.setPointSizeF(f.pointSize);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  return q;
}
}  // namespace

ChartWindow::ChartWindow(Prompter& prompter, const Captions& captions, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  setModal(true);
  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignTop);
  view_ = new QChartView(chart_);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumSize(640, 480);
  axisX_ = new QCategoryAxis;
  axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisY_ = new QValueAxis;
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  // The wide left margin leaves room for the y title item, which PlaceYTitle sets 60 pixels left
  // of the plot area.
  chart_->setMargins(QMargins(40, 10, 30, 10));  // room for the y title and the last label
  yTitle_ = new QGraphicsSimpleTextItem(chart_);
  QFont tf = yTitle_->font();
  tf.setPointSize(10);
  yTitle_->setFont(tf);
  // Keeps the y title beside the axis whenever resizing or a font change moves the plot area.
  connect(chart_, &QChart::plotAreaChanged, this, [this] { PlaceYTitle(); });

  auto* root = new QHBoxLayout(this);
  root->addWidget(view_, 1);
  auto* side = new QVBoxLayout;
  root->addLayout(side);

  auto button = [this](const QString& text, auto slot) {
    auto* b = new QPushButton(text);
    // Without this a focused dialog button would become the default, and Enter in the size field
    // would also click it.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };

  // The window's own series.
  seriesControls_ = new QGridLayout;
  side->addLayout(seriesControls_);

  auto* titles = new QGroupBox(QStringLiteral("Títulos"));
  auto* tg = new QGridLayout(titles);
  titleEdit_ = new QLineEdit;
  tg->addWidget(titleEdit_, 0, 0, 1, 3);
  tg->addWidget(button(QStringLiteral("Alterar título"), [this] { SetTitle(titleEdit_->text()); }), 1, 0);
  tg->addWidget(button(QStringLiteral("Título abcissa"), [this] { SetXTitle(titleEdit_->text()); }), 1, 1);
  tg->addWidget(button(QStringLiteral("Título ordenada"), [this] { SetYTitle(titleEdit_->text()); }), 1, 2);
  side->addWidget(titles);

  auto* look = new QGroupBox(QStringLiteral("Aparência"));
  auto* lg = new QGridLayout(look);
  int r = 0;
  lg->addWidget(button(QStringLiteral("Alterar fonte título"), [this] { ChooseTitleFont(); }), r, 0);
  lg->addWidget(button(QStringLiteral("Alterar fonte eixo X"), [this] { ChooseXLabelFont(); }), r, 1);
  lg->addWidget(button(QStringLiteral("Alterar fonte eixo Y"), [this] { ChooseYLabelFont(); }), ++r, 0);
  lg->addWidget(button(QStringLiteral("Fonte do título X"), [this] { ChooseXTitleFont(); }), r, 1);
  lg->addWidget(button(QStringLiteral("Fonte do título Y"), [this] { ChooseYTitleFont(); }), ++r, 0);
  lg->addWidget(button(QStringLiteral("Cor de fundo"), [this] { ChooseBackground(); }), r, 1);
  lg->addWidget(button(QStringLiteral("Rotaciona Y"), [this] { RotateYTitle(); }), ++r, 0);
  lg->addWidget(button(QStringLiteral("Rotaciona X labels"), [this] { RotateXLabels(); }), r, 1);
  lg->addWidget(button(QStringLiteral("Alterna Y"), [this] { ToggleYAxis(); }), ++r, 0);
  lg->addWidget(button(QStringLiteral("Alternar legenda"), [this] { ToggleLegend(); }), r, 1);
  lg->addWidget(button(QStringLiteral("Posição da legenda"), [this] { NextLegendPosition(); }), ++r, 0);
  lg->addWidget(button(QStringLiteral("Gradiente"), [this] { ToggleGradient(); }), r, 1);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(QStringLiteral("Posiciona valores de X:")));
  sizeEdit_ = new QLineEdit(QStringLiteral("12"));
  sizeEdit_->setMaximumWidth(50);
  sizeSpin_ = new QSpinBox;
  sizeSpin_->setRange(1, 100);
  sizeSpin_->setValue(12);
  sizeSpin_->setMaximumWidth(60);
  sizeRow->addWidget(sizeEdit_);
  sizeRow->addWidget(sizeSpin_);
  lg->addLayout(sizeRow, ++r, 0, 1, 2);
  connect(sizeEdit_, &QLineEdit::returnPressed, this, [this] { LabelSizeEntered(); });
  // The spin box moves the label size by the difference from the current size, then shows the size
  // ChartLook actually keeps, which can differ from v.
  connect(sizeSpin_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
    look_.StepLabelSize(v - look_.labelSize);
    sizeEdit_->setText(QString::number(look_.labelSize));
    ApplyLook();
  });
  side->addWidget(look);

  auto* out = new QGroupBox(QStringLiteral("Orientação"));
  auto* og = new QGridLayout(out);
  auto* portrait = new QRadioButton(captions.portrait);
  landscape_ = new QRadioButton(captions.landscape);
  // Both radio buttons share one group box, so they exclude each other; Print reads only this one.
  landscape_->setChecked(true);
  og->addWidget(portrait, 0, 0);
  og->addWidget(landscape_, 0, 1);
  og->addWidget(button(QStringLiteral("Imprimir"), [this] { Print(); }), 1, 0);
  og->addWidget(button(captions.clipboard, [this] { CopyToClipboard(); }), 1, 1);
  og->addWidget(button(QStringLiteral("Salvar"), [this] { Save(); }), 2, 0);
  og->addWidget(button(QStringLiteral("Sair"), [this] { accept(); }), 2, 1);
  side->addWidget(out);
  side->addStretch(1);
}

void ChartWindow::Attach(QAbstractSeries* s) {
  chart_->addSeries(s);
  s->attachAxis(axisX_);
  s->attachAxis(axisY_);
}

// Existing categories are removed first, so each call replaces every label. The spacing uses the
// axis's current range, so SetRanges should come first.
void ChartWindow::SetPointLabels(const std::vector<std::pair<double, QString>>& labels,
                                 int separation) {
  labels_ = labels;
  separation_ = separation;
  for (const QString& l : axisX_->categoriesLabels()) axisX_->remove(l);
  const double lo = axisX_->min(), hi = axisX_->max();
  // With a separation, keep labels at least `separation` label slots apart along the axis.
  double minGap = 0;
  if (separation > 0 && !labels.empty()) {
    const double plotWidth = std::max(100.0, chart_->plotArea().width());
    // Example: a 600-pixel plot, separation 2 and label size 12 give room = 600/24 = 25 slots; on
    // a 0 to 50 axis minGap is 2, and a label less than 2 units after the last kept one is
    // dropped. Label sizes below 6 count as 6, and plot widths below 100 count as 100.
    const double room = plotWidth / (separation * std::max(6, look_.labelSize));
    minGap = (hi - lo) / std::max(1.0, room);
  }
  std::set<QString> used;
  // Starting at minus infinity keeps the first label whatever minGap is.
  double last = -INFINITY;
  for (const auto& [x, text] : labels) {
    if (x - last < minGap) continue;
    QString t = text.trimmed();
    while (used.count(t)) t += QChar(0x200B);  // the axis needs distinct texts
    used.insert(t);
    axisX_->append(t, x);
    last = x;
  }
}

void ChartWindow::SetRanges(double xmin, double xmax, double ymax) {
  // An empty range, or a NaN end, is widened by 1 on each side, so a single point at x=5 shows on
  // 4 to 6.
  if (!(xmax > xmin)) {
    xmin -= 1;
    xmax += 1;
  }
  axisX_->setRange(xmin, xmax);
  axisX_->setStartValue(xmin);
  // Gives 5% headroom above the highest value: a ymax of 40 asks for 0 to 42 before nice numbers
  // round it. A ymax of 0 or less shows 0 to 1.
  axisY_->setRange(0, ymax > 0 ? ymax * 1.05 : 1);
  axisY_->applyNiceNumbers();
  axisY_->setLabelFormat(QStringLiteral("%g"));
}

void ChartWindow::ResetLook() {
  look_.Reset();
  // Blocking signals stops the spin box handler from stepping the size a second time.
  sizeSpin_->blockSignals(true);
  sizeSpin_->setValue(look_.labelSize);
  sizeSpin_->blockSignals(false);
  sizeEdit_->setText(QString::number(look_.labelSize));
  ApplyLook();
}

void ChartWindow::ApplyLook() {
  QFont f = axisX_->labelsFont();
  f.setPointSize(look_.labelSize);
  axisX_->setLabelsFont(f);
  axisX_->setLabelsAngle(look_.xLabelAngle);
  // The legend value is used as an index in the order top, right, bottom, left.
  static const Qt::Alignment where[4] = {Qt::AlignTop, Qt::AlignRight, Qt::AlignBottom, Qt::AlignLeft};
  chart_->legend()->setAlignment(where[static_cast<int>(look_.legend)]);
  PlaceYTitle();
}

void ChartWindow::PlaceYTitle() {
  // The y title is an item of its own, so that it can turn: upright text at angle 0 reads
  // from bottom to top beside the axis.
  yTitle_->setText(yTitleText_);
  // The title hides when it is empty or the y axis is hidden, so ToggleYAxis must call this.
  yTitle_->setVisible(!yTitleText_.isEmpty() && axisY_->isVisible());
  const QRectF plot = chart_->plotArea();
  const QRectF box = yTitle_->boundingRect();
  // Turning about the box centre keeps that centre where setPos puts it. The -90 base makes angle
  // 0 read upward.
  yTitle_->setTransformOriginPoint(box.center());
  yTitle_->setRotation(-90 + look_.yTitleAngle);
  // Puts the box centre 60 pixels left of the plot and level with its middle. Example: plot left
  // 100 and box width 80 give 100-60-40 = 0, clamped to 2.
  yTitle_->setPos(std::max(2.0, plot.left() - 60 - box.width() / 2), plot.center().y() - box.height() / 2);
}

void ChartWindow::SetTitle(const QString& t) { chart_->setTitle(t); }
void ChartWindow::SetXTitle(const QString& t) { axisX_->setTitleText(t); }
void ChartWindow::SetYTitle(const QString& t) {
  yTitleText_ = t;
  PlaceYTitle();
}

void ChartWindow::ChooseBackground() {
  if (auto c = prompter_.ChooseColor(FromQ(chart_->backgroundBrush().color()))) {
    // A plain colour replaces any gradient, so the next gradient toggle starts a new gradient.
    gradient_ = false;
    chart_->setBackgroundBrush(ToQ(*c));
  }
}

void ChartWindow::ToggleGradient() {
  gradient_ = !gradient_;
  if (!gradient_) {
    chart_->setBackgroundBrush(Qt::white);
    return;
  }
  prompter_.Information(kGradienteInicial);
  // Each colour is asked for after a message. A cancelled choice falls back to white at the top or
  // light grey at the bottom.
  const auto a = prompter_.ChooseColor(Rgb{255, 255, 255});
  prompter_.Information(kGradienteFinal);
  const auto b = prompter_.ChooseColor(Rgb{192, 192, 192});
  QLinearGradient g(0, 0, 0, 1);
  // In bounding-box mode (0,0) to (0,1) runs top to bottom across the whole background, whatever
  // its size.
  g.setCoordinateMode(QGradient::ObjectBoundingMode);
  g.setColorAt(0, a ? ToQ(*a) : QColor(Qt::white));
  g.setColorAt(1, b ? ToQ(*b) : QColor(Qt::lightGray));
  chart_->setBackgroundBrush(g);
}

// Seeds the font prompt with the family, size and styles of the font being replaced.
std::optional<FontChoice> ChartWindow::AskFont(const QFont& current) {
  FontChoice f;
  f.family = current.family().toStdString();
  f.pointSize = current.pointSizeF();
  f.bold = current.bold();
  f.italic = current.italic();
  f.underline = current.underline();
  return prompter_.ChooseFont(f);
}

void ChartWindow::ChooseTitleFont() {
  if (auto f = AskFont(chart_->titleFont())) {
    chart_->setTitleFont(ToFont(*f));
    chart_->setTitleBrush(ToQ(f->color));
  }
}
void ChartWindow::ChooseXLabelFont() {
  if (auto f = AskFont(axisX_->labelsFont())) {
    axisX_->setLabelsFont(ToFont(*f));
    axisX_->setLabelsColor(ToQ(f->color));
  }
}
void ChartWindow::ChooseYLabelFont() {
  if (auto f = AskFont(axisY_->labelsFont())) {
    axisY_->setLabelsFont(ToFont(*f));
    axisY_->setLabelsColor(ToQ(f->color));
  }
}
void ChartWindow::ChooseXTitleFont() {
  if (auto f = AskFont(axisX_->titleFont())) {
    axisX_->setTitleFont(ToFont(*f));
    axisX_->setTitleBrush(ToQ(f->color));
  }
}
void ChartWindow::ChooseYTitleFont() {
  if (auto f = AskFont(yTitle_->font())) {
    yTitle_->setFont(ToFont(*f));
    yTitle_->setBrush(ToQ(f->color));
    // A new font changes the box size, so the title is placed again.
    PlaceYTitle();
  }
}

void ChartWindow::RotateYTitle() {
  look_.RotateYTitle();
  PlaceYTitle();
}

void ChartWindow::RotateXLabels() {
  look_.RotateXLabels();
  ApplyLook();
}

void ChartWindow::ToggleYAxis() {
  axisY_->setVisible(!axisY_->isVisible());
  PlaceYTitle();
}
void ChartWindow::ToggleLegend() { chart_->legend()->setVisible(!chart_->legend()->isVisible()); }

void ChartWindow::NextLegendPosition() {
  look_.NextLegend();
  ApplyLook();
}

void ChartWindow::LabelSizeEntered() {
  // ChartLook parses the typed text and returns what the field should show. The spin box is then
  // synced with its signals blocked, so the size is not stepped twice.
  sizeEdit_->setText(QString::fromStdString(look_.EnterLabelSize(sizeEdit_->text().toStdString())));
  sizeSpin_->blockSignals(true);
  sizeSpin_->setValue(look_.labelSize);
  sizeSpin_->blockSignals(false);
  ApplyLook();
}

void ChartWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, this);
  // A cancelled print dialog prints nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter(&printer);
  // Renders the chart view onto the page in the orientation chosen by the radio buttons.
  view_->render(&painter);
}

void ChartWindow::CopyToClipboard() { QApplication::clipboard()->setPixmap(view_->grab()); }

void ChartWindow::Save() {
  // Yes picks a BMP bitmap; any other answer picks SVG.
  const bool bitmap = prompter_.AskYesNo(kSalvarGrafico) == Answer::Yes;
  FileDialogRequest r;
  r.title = "Salvar";
  r.filter = bitmap ? "Bitmap (*.bmp)|*.bmp" : "SVG (*.svg)|*.svg";
  r.defaultExt = bitmap ? "bmp" : "svg";
  r.overwritePrompt = true;
  const auto f = prompter_.SaveFile(r);
  if (!f) return;
  if (!WritePicture(QString::fromStdString(f->path), bitmap))
    prompter_.Error("Não foi possível gravar o arquivo " + f->path);
}

bool ChartWindow::WritePicture(const QString& path, bool bitmap) {
  // A bitmap is a screen grab of the view at its current size.
  if (bitmap) return view_->grab().save(path, "BMP");
  QSvgGenerator gen;
  gen.setFileName(path);
  gen.setSize(view_->size());
  // The SVG size and view box both match the view, so one SVG unit is one widget pixel.
  gen.setViewBox(QRect(QPoint(0, 0), view_->size()));
  gen.setTitle(chart_->title());
  QPainter p;
  if (!p.begin(&gen)) return false;
  view_->render(&p);
  // The result of end() is returned, so a failed write of the SVG file reports false.
  return p.end();
}

}  // namespace tolmex::shell::ui
