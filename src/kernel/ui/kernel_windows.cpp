/*
 * Builds the Qt dialogs for the three kernel forms and keeps them in step with the forms. Each
 * window writes user actions into its form, either directly or through Pull for the edit boxes.
 * Each window also installs itself as the form's onChanged, so every recomputation or list change
 * calls back into Refresh, or into RefreshList and Redraw. Redraw turns the form's series into the
 * line, its grey shifted copy and the per-point axis labels, and chooses the y tick mode. Closing
 * the plot window empties the series through the form's Fechar.
 */
#include "kernel/ui/kernel_windows.h"

#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tolmex::kernel::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Captions with accented letters are decoded as UTF-8.
QString Q(const char* s) { return QString::fromUtf8(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// ---------------------------------------------------------------- TKern_form1

KernForm1Dialog::KernForm1Dialog(TKern_form1& f, QWidget* parent) : QDialog(parent), f_(f) {
  setWindowTitle(Q(TKern_form1::kCaption));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(Q(TKern_form1::kLabel)));
  varArq_ = new QComboBox;
  varArq_->setMinimumWidth(260);
  v->addWidget(varArq_);
  auto* tipoRow = new QHBoxLayout;
  tipoRow->addWidget(new QLabel(QStringLiteral("Variável do tipo:")));
  tipo_ = new QLabel;
  tipoRow->addWidget(tipo_);
  tipoRow->addStretch(1);
  v->addLayout(tipoRow);
  auto* buttons = new QHBoxLayout;
  auto* abrir = new QPushButton(QStringLiteral("Abrir arquivo"));
  auto* analisar = new QPushButton(QStringLiteral("Analisar"));
  auto* finalizar = new QPushButton(QStringLiteral("Finalizar"));
  buttons->addWidget(abrir);
  buttons->addWidget(analisar);
  buttons->addStretch(1);
  buttons->addWidget(finalizar);
  v->addLayout(buttons);
  connect(abrir, &QPushButton::clicked, this, [this] { f_.AbrirArquivo(); });
  connect(analisar, &QPushButton::clicked, this, [this] { f_.Analisar(); });
  connect(finalizar, &QPushButton::clicked, this, &QDialog::accept);
  // activated fires only on a user choice, so the list rebuilt in Refresh never writes a column
  // back.
  connect(varArq_, qOverload<int>(&QComboBox::activated), this, [this](int i) { f_.SelectColumn(i); });
  // The form calls this after opening a file or selecting a column.
  f_.onChanged = [this] { Refresh(); };
}

void KernForm1Dialog::showEvent(QShowEvent* e) {
  Refresh();
  QDialog::showEvent(e);
}

void KernForm1Dialog::Refresh() {
  // Signals stay blocked while the list is rebuilt and its current index set.
  QSignalBlocker block(varArq_);
  varArq_->clear();
  for (const auto& c : f_.Columns()) varArq_->addItem(Q(c));
  if (!f_.Columns().empty()) varArq_->setCurrentIndex(f_.SelectedColumn());
  tipo_->setText(Q(f_.TipoLabel()));
}

// ---------------------------------------------------------------- TH_K_F

HKFDialog::HKFDialog(TH_K_F& f, QWidget* parent) : QDialog(parent), f_(f) {
  setWindowTitle(Q(TH_K_F::kCaption));
  auto* v = new QVBoxLayout(this);
  auto* kbox = new QGroupBox(Q(TH_K_F::kKernelFrame));
  auto* kv = new QVBoxLayout(kbox);
  kernels_ = new QButtonGroup(this);
  for (int i = 0; i < 5; ++i) {
    auto* r = new QRadioButton(Q(TH_K_F::kKernelCaptions[i]));
    kernels_->addButton(r, i);
    kv->addWidget(r);
  }
  auto* hbox = new QGroupBox(Q(TH_K_F::kRuleFrame));
  auto* hv = new QVBoxLayout(hbox);
  rules_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(Q(TH_K_F::kRuleCaptions[i]));
    rules_->addButton(r, i);
    hv->addWidget(r);
  }
  v->addWidget(kbox);
  v->addWidget(hbox);
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  ok->setDefault(true);
  v->addWidget(ok, 0, Qt::AlignRight);
  // Wide enough for the caption in the title bar.
  setMinimumWidth(480);
  // A click changes only the form's index; the kernel and rule codes change only through Ok.
  connect(kernels_, &QButtonGroup::idClicked, this, [this](int id) { f_.kernelIndex = id; });
  connect(rules_, &QButtonGroup::idClicked, this, [this](int id) { f_.ruleIndex = id; });
  connect(ok, &QPushButton::clicked, this, [this] {
    f_.Ok();
    accept();
  });
}

void HKFDialog::showEvent(QShowEvent* e) {
  // Each show checks the buttons from the indices kept in the form, so the last choice reappears.
  if (auto* b = kernels_->button(f_.kernelIndex)) b->setChecked(true);
  if (auto* b = rules_->button(f_.ruleIndex)) b->setChecked(true);
  QDialog::showEvent(e);
}

// ---------------------------------------------------------------- TKern_densit

KernDensitWindow::KernDensitWindow(TKern_densit& f, KernelState& s, shell::Prompter& prompter,
                                   QWidget* parent)
    : ChartWindow(prompter, Captions{}, parent), f_(f), s_(s) {
  setWindowTitle(Q(TKern_densit::kCaption));
  Chart()->setTitle(Q(TKern_densit::kChartTitle));
  // The drawn depth of "Ver 3 D": the same curve, shifted and grey, behind the estimate.
  shadow_ = new QLineSeries;
  shadow_->setName(QStringLiteral("3D"));
  QPen sp(QColor(150, 150, 150));
  sp.setWidth(6);
  shadow_->setPen(sp);
  shadow_->setVisible(false);
  Attach(shadow_);
  series_ = new QLineSeries;
  series_->setName(Q(TKern_densit::kSeriesName));
  QPen pen(QColor(0, 0, 160));
  pen.setWidth(2);
  series_->setPen(pen);
  Attach(series_);
  // The grey copy gets no legend entry, so the legend names only the estimate.
  for (auto* m : Chart()->legend()->markers(shadow_)) m->setVisible(false);
  // Each label under its own grid point, so that a whole x:12:4 fits.
  AxisX()->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);

  QGridLayout* g = SeriesControls();
  auto button = [this](const QString& text, auto fn) {
    auto* b = new QPushButton(text);
    connect(b, &QPushButton::clicked, this, fn);
    return b;
  };
  int r = 0;
  hesc_ = new QLineEdit(Q(f_.hesc));
  g->addWidget(button(QStringLiteral("h:"), [this] {
                 // Each form action is preceded by Pull, so the form reads the edit boxes' current
                 // text.
                 Pull();
                 f_.BotaoH();
               }),
               r, 0);
  g->addWidget(hesc_, r, 1);
  nPont_ = new QLineEdit(Q(f_.n_pont));
  g->addWidget(button(QStringLiteral("Numero pontos:"), [this] {
                 Pull();
                 f_.BotaoPontos();
               }),
               ++r, 0);
  g->addWidget(nPont_, r, 1);
  g->addWidget(button(QStringLiteral("Escolha de h e do Kernel"), [this] {
                 Pull();
                 f_.EscolhaHKernel();
               }),
               ++r, 0, 1, 2);
  variaveis_ = new QListWidget;
  variaveis_->setMaximumHeight(110);
  g->addWidget(variaveis_, ++r, 0, 1, 2);
  g->addWidget(button(QStringLiteral("Clique aqui após escolher a variável"), [this] {
                 Pull();
                 f_.CliqueVariavel();
               }),
               ++r, 0, 1, 2);
  // This action reads neither edit box, so no Pull is needed.
  g->addWidget(button(QStringLiteral("Incremento em y"), [this] { f_.IncrementoY(); }), ++r, 0);
  ver3d_ = new QCheckBox(QStringLiteral("Ver 3 D"));
  g->addWidget(ver3d_, r, 1);
  g->addWidget(button(QStringLiteral("Finalizar"), [this] { accept(); }), ++r, 0, 1, 2);
  connect(ver3d_, &QCheckBox::toggled, this, [this](bool on) { shadow_->setVisible(on); });
  // Row -1 (no current row) selects nothing; changes made inside RefreshList are blocked.
  connect(variaveis_, &QListWidget::currentRowChanged, this, [this](int i) {
    if (i >= 0) f_.SelectColumn(i);
  });
  // This replaces any earlier callback, so the form drives only the most recent window.
  f_.onChanged = [this] {
    RefreshList();
    Redraw();
  };
  resize(1180, 700);
}

int KernDensitWindow::PointCount() const { return series_->count(); }

void KernDensitWindow::Pull() {
  f_.hesc = S(hesc_->text());
  f_.n_pont = S(nPont_->text());
}

void KernDensitWindow::RefreshList() {
  QSignalBlocker block(variaveis_);
  // The list is rebuilt only when the number of columns changes; otherwise only the current row is
  // set.
  if (variaveis_->count() != static_cast<int>(s_.columns.size())) {
    variaveis_->clear();
    for (const auto& c : s_.columns) variaveis_->addItem(Q(c));
  }
  if (!s_.columns.empty()) variaveis_->setCurrentRow(f_.SelectedColumn());
}

void KernDensitWindow::Redraw() {
  // Writing the form's texts back overwrites any untried typing, e.g. with the computed h after
  // Recompute or with 250 after a refused point count.
  hesc_->setText(Q(f_.hesc));
  nPont_->setText(Q(f_.n_pont));
  QList<QPointF> pts, shade;
  pts.reserve(static_cast<int>(f_.series.size()));
  double ymax = 0;
  for (const PlotPoint& p : f_.series) {
    pts.append(QPointF(p.x, p.y));
    ymax = std::max(ymax, p.y);
  }
  series_->replace(pts);
  if (!f_.series.empty()) {
    const double xmin = f_.series.front().x, xmax = f_.series.back().x;
    // The copy is shifted right by 0.6% of the x span and up by 1.2% of the peak: x from 0 to 10
    // with peak 0.4 moves each point by 0.06 and 0.0048.
    const double dx = (xmax - xmin) * 0.006, dy = ymax * 0.012;
    for (const PlotPoint& p : f_.series) shade.append(QPointF(p.x + dx, p.y + dy));
    shadow_->replace(shade);
    SetRanges(xmin, xmax, ymax);
    std::vector<std::pair<double, QString>> labels;
    labels.reserve(f_.series.size());
    for (const PlotPoint& p : f_.series) labels.emplace_back(p.x, Q(p.label));
    SetPointLabels(labels, 8);
  } else {
    // With no series the grey copy is emptied too; replace with no points has already cleared the
    // estimate line.
    shadow_->clear();
  }
  QValueAxis* y = AxisY();
  const double range = y->max() - y->min();
  // The user's increment is used only if it gives at most 400 intervals: a range of 0.4 with 0.005
  // gives 80, while 0.0005 gives 800 and falls back to fixed ticks.
  if (f_.yIncrement > 0 && range / f_.yIncrement <= 400) {
    y->setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 puts the ticks on multiples of the increment.
    y->setTickAnchor(0);
    y->setTickInterval(f_.yIncrement);
  } else {
    y->setTickType(QValueAxis::TicksFixed);
  }
}

// The form may have changed while the window was hidden, so both views are brought up to date
// before it appears.
void KernDensitWindow::showEvent(QShowEvent* e) {
  RefreshList();
  Redraw();
  ChartWindow::showEvent(e);
}

void KernDensitWindow::done(int r) {
  // Every way of closing passes through done, so the series is emptied whatever button or key
  // closes the window.
  f_.Fechar();
  ChartWindow::done(r);
}

}  // namespace tolmex::kernel::ui
