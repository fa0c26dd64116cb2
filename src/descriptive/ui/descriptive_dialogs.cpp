/*
 * Qt windows for the descriptive procedure's forms. Each dialog builds its widgets once, copies
 * what the person typed or chose into its form object's fields, and runs the form's handler inside
 * Do; Refresh then copies the form's fields back into the widgets. DescDialog ties the window's
 * life to the form: showing it calls Opened and Refresh. AfterHandler accepts the dialog once the
 * form reports Closed and otherwise refreshes. Closing by the box or Esc goes through the form's
 * CloseQuery.
 */
#include "descriptive/ui/descriptive_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolmex::descriptive::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// Buttons never become default on focus, so Enter presses only a button marked default. Where
// there is none, as in the window for typed values, Enter reaches only the edit box's
// returnPressed.
QPushButton* Button(const QString& text) {
  auto* b = new QPushButton(text);
  b->setAutoDefault(false);
  return b;
}
// The button Enter presses: "Finalizar" of the option windows.
QPushButton* DefaultButton(const QString& text) {
  QPushButton* b = Button(text);
  b->setDefault(true);
  return b;
}
}  // namespace

// Every window is modal; the procedure window narrows that to its parent.
DescDialog::DescDialog(DescForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setModal(true);
}

// Called after a handler. A handler that closed the form ends the modal dialog as accepted;
// otherwise the widgets show the form's new state.
void DescDialog::AfterHandler() {
  if (form_.Closed()) {
    accept();
    return;
  }
  Refresh();
}

void DescDialog::showEvent(QShowEvent* e) {
  // The form is told of the opening before the widgets are filled from it.
  form_.Opened();
  Refresh();
  QDialog::showEvent(e);
}

void DescDialog::reject() {
  // A form already closed by a handler closes at once. Otherwise CloseQuery may keep the window
  // open, and ClosedByBox is called only when it does close.
  if (form_.Closed() || form_.CloseQuery()) {
    form_.ClosedByBox();
    QDialog::reject();
  }
}

// ---------------------------------------------------------------- TDialogodeanal

DialogodeanalDialog::DialogodeanalDialog(TDialogodeanal& f, QWidget* parent)
    : DescDialog(f, parent), f_(f) {
  setWindowTitle(TDialogodeanal::kCaption);
  auto* v = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Opção"));
  auto* bv = new QVBoxLayout(box);
  arquivo_ = new QRadioButton(QStringLiteral("Arquivo pronto"));
  digitar_ = new QRadioButton(QStringLiteral("Digitar os dados"));
  bv->addWidget(arquivo_);
  bv->addWidget(digitar_);
  v->addWidget(box);
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  // Ok is the default button, so Enter in this window runs Ok.
  ok->setDefault(true);
  v->addWidget(ok, 0, Qt::AlignRight);
  // Only the first button is connected: the two are exclusive, so its state alone decides digitar.
  connect(arquivo_, &QRadioButton::toggled, this, [this](bool on) { f_.digitar = !on; });
  connect(ok, &QPushButton::clicked, this, [this] { Do([this] { f_.Ok(); }); });
  setMinimumWidth(340);
}

void DialogodeanalDialog::Refresh() {
  arquivo_->setChecked(!f_.digitar);
  digitar_->setChecked(f_.digitar);
}

// ---------------------------------------------------------------- TForm_Est_Desc

EstDescDialog::EstDescDialog(TForm_Est_Desc& f, QWidget* parent) : DescDialog(f, parent), f_(f) {
  setWindowTitle(TForm_Est_Desc::kCaption);
  auto* g = new QGridLayout(this);
  auto* n = new QHBoxLayout;
  n->addWidget(new QLabel(QStringLiteral("Tamanho da amostra: ")));
  count_ = new QLabel(QStringLiteral("0"));
  n->addWidget(count_);
  n->addStretch(1);
  g->addLayout(n, 0, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Digite o próximo elemento amostral: ")), 1, 0, 1, 2);
  edit_ = new QLineEdit;
  g->addWidget(edit_, 2, 0);
  list_ = new QListWidget;
  g->addWidget(list_, 3, 0, 3, 1);
  auto* add = Button(QStringLiteral("Acrescentar"));
  auto* del = Button(QStringLiteral("Remover"));
  auto* fin = Button(QStringLiteral("Finalizar"));
  g->addWidget(add, 2, 1);
  g->addWidget(del, 3, 1);
  g->addWidget(fin, 4, 1);
  g->setRowStretch(5, 1);
  // The edit text and the chosen row are copied before Enter, Acrescentar and Remover; Finalizar
  // works from the form's list as it stands.
  auto pull = [this] {
    f_.Edit_elmtos = S(edit_->text());
    f_.selected = list_->currentRow();
  };
  connect(edit_, &QLineEdit::returnPressed, this, [this, pull] {
    pull();
    Do([this] { f_.Enter(); });
  });
  connect(add, &QPushButton::clicked, this, [this, pull] {
    pull();
    Do([this] { f_.Acrescentar(); });
  });
  connect(del, &QPushButton::clicked, this, [this, pull] {
    pull();
    Do([this] { f_.Remover(); });
  });
  connect(fin, &QPushButton::clicked, this, [this] { Do([this] { f_.Finalizar(); }); });
  resize(420, 420);
}

void EstDescDialog::Refresh() {
  edit_->setText(Q(f_.Edit_elmtos));
  // The list is rebuilt from the form's values each time, and the old selection is restored only
  // if it is still a row.
  list_->clear();
  for (const auto& v : f_.ListBox_Amost) list_->addItem(Q(v));
  if (f_.selected >= 0 && f_.selected < list_->count()) list_->setCurrentRow(f_.selected);
  count_->setText(Q(f_.Label_n()));
  // On activation and after each value the edit box takes the focus.
  edit_->setFocus();
  // Focus goes to the edit box on every refresh, whatever focusEdit held, and the flag is then
  // cleared.
  f_.focusEdit = false;
}

// ---------------------------------------------------------------- TProcDesc

ProcDescDialog::ProcDescDialog(TProcDesc& f, QWidget* parent) : DescDialog(f, parent), f_(f) {
  setWindowTitle(TProcDesc::kCaption);
  // Modal to the main window only: the report windows each "Analisar" opens stay usable
  // while this window waits for the next run.
  setWindowModality(Qt::WindowModal);
  auto* g = new QGridLayout(this);
  auto* open = Button(QStringLiteral("Abrir arquivo"));
  g->addWidget(open, 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Utilize o CTRL ou Shift para selecionar as variáveis")), 1, 0);
  list_ = new QListWidget;
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMinimumWidth(260);
  g->addWidget(list_, 2, 0, 3, 1);

  auto* edits = new QGridLayout;
  edits->addWidget(new QLabel(QStringLiteral("Alpha:")), 0, 0);
  alpha_ = new QLineEdit;
  alpha_->setMaximumWidth(80);
  edits->addWidget(alpha_, 0, 1);
  edits->addWidget(new QLabel(QStringLiteral("Número de casas decimais do resultado:")), 1, 0);
  decimals_ = new QLineEdit;
  decimals_->setMaximumWidth(80);
  edits->addWidget(decimals_, 1, 1);
  g->addLayout(edits, 0, 1, 2, 1);

  auto* boxes = new QGroupBox(QStringLiteral("Opções"));
  auto* bv = new QVBoxLayout(boxes);
  hist_ = new QCheckBox(QStringLiteral("Histograma e polígono de freqüências"));
  normal_ = new QCheckBox(QStringLiteral("Teste de normalidade"));
  pct_ = new QCheckBox(QStringLiteral("Percentis"));
  mu_ = new QCheckBox(QStringLiteral("Teste de hipótese para média"));
  freq_ = new QCheckBox(QStringLiteral("Distribuição de frequências"));
  for (QCheckBox* c : {hist_, normal_, pct_, mu_, freq_}) bv->addWidget(c);
  g->addWidget(boxes, 2, 1);

  auto* rows = new QGroupBox(QStringLiteral("Escolha a opção apropriada (não necessário)"));
  auto* rv = new QVBoxLayout(rows);
  byVar_ = new QRadioButton(QStringLiteral("Marque aqui para escolher variável (por variável)"));
  obsSel_ = new QRadioButton(QStringLiteral("Observações selecionadas"));
  rv->addWidget(byVar_);
  rv->addWidget(obsSel_);
  g->addWidget(rows, 3, 1);
  auto* run = Button(QStringLiteral("Analisar"));
  g->addWidget(run, 4, 1, Qt::AlignRight | Qt::AlignBottom);
  g->setRowStretch(2, 1);

  // Opening a file first pulls the current alpha, decimals and selection into the form.
  connect(open, &QPushButton::clicked, this, [this] {
    Pull();
    Do([this] { f_.AbrirArquivo(); });
  });
  // Every check box copies all the widgets into the form before its setter runs. refreshing_ keeps
  // Refresh's own setChecked calls from running the setters again.
  auto box = [this](QCheckBox* c, void (TProcDesc::*h)(bool)) {
    connect(c, &QCheckBox::toggled, this, [this, h](bool on) {
      if (refreshing_) return;
      Pull();
      Do([this, h, on] { (f_.*h)(on); });
    });
  };
  box(hist_, &TProcDesc::SetHistPolig);
  box(normal_, &TProcDesc::SetTesteNormal);
  box(pct_, &TProcDesc::SetPercentis);
  box(mu_, &TProcDesc::SetTesteMuHo);
  box(freq_, &TProcDesc::SetDistFreq);
  // The row options use clicked, so Refresh setting them does not call ClickByVariavel or
  // ClickObsSelecionadas.
  connect(byVar_, &QRadioButton::clicked, this, [this] {
    Pull();
    Do([this] { f_.ClickByVariavel(); });
  });
  connect(obsSel_, &QRadioButton::clicked, this, [this] {
    Pull();
    Do([this] { f_.ClickObsSelecionadas(); });
  });
  // Pull copies the alpha and decimals text as typed, unparsed; Analisar receives those strings.
  connect(run, &QPushButton::clicked, this, [this] {
    Pull();
    Do([this] { f_.Analisar(); });
  });
  resize(760, 460);
}

void ProcDescDialog::changeEvent(QEvent* e) {
  // The run number starts again whenever the window becomes the active one.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) f_.Activate();
  DescDialog::changeEvent(e);
}

void ProcDescDialog::Pull() {
  f_.EdAlpha = S(alpha_->text());
  f_.Edit1 = S(decimals_->text());
  // selected holds the indices of the highlighted rows and is rebuilt from scratch each time.
  f_.selected.clear();
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) f_.selected.insert(i);
}

void ProcDescDialog::Refresh() {
  refreshing_ = true;
  alpha_->setText(Q(f_.EdAlpha));
  decimals_->setText(Q(f_.Edit1));
  // The list is rebuilt only when its count or any name differs from LstVarArq, so an unchanged
  // list keeps its place. The highlighted rows are then set from the form's indices.
  if (list_->count() != static_cast<int>(f_.LstVarArq.size()) ||
      [&] {
        for (int i = 0; i < list_->count(); ++i)
          if (S(list_->item(i)->text()) != f_.LstVarArq[static_cast<std::size_t>(i)]) return true;
        return false;
      }()) {
    list_->clear();
    for (const auto& c : f_.LstVarArq) list_->addItem(Q(c));
  }
  for (int i = 0; i < list_->count(); ++i) list_->item(i)->setSelected(f_.selected.count(i) > 0);
  hist_->setChecked(f_.HistPolig);
  normal_->setChecked(f_.TesteNormal);
  pct_->setChecked(f_.Percentis);
  mu_->setChecked(f_.TesteMuHo);
  freq_->setChecked(f_.DistFreq);
  // The form decides whether the test boxes are enabled; a disabled one gets the tooltip saying it
  // is not yet available.
  normal_->setEnabled(f_.NormalityEnabled());
  mu_->setEnabled(f_.MeanTestsEnabled());
  if (!f_.NormalityEnabled()) normal_->setToolTip(QStringLiteral("Ainda não disponível"));
  if (!f_.MeanTestsEnabled()) mu_->setToolTip(QStringLiteral("Ainda não disponível"));
  byVar_->setChecked(f_.ByVariavel);
  obsSel_->setChecked(f_.ObsSelecionadas);
  refreshing_ = false;
}

// ---------------------------------------------------------------- TEscolhaVar

EscolhaVarDialog::EscolhaVarDialog(TEscolhaVar& f, QWidget* parent) : DescDialog(f, parent), f_(f) {
  setWindowTitle(TEscolhaVar::kCaption);
  auto* v = new QVBoxLayout(this);
  combo_ = new QComboBox;
  v->addWidget(combo_);
  auto* fin = DefaultButton(QStringLiteral("Finalizar"));
  v->addWidget(fin, 0, Qt::AlignRight);
  // The combo writes its index straight into ByVar, without going through a form handler.
  connect(combo_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) { f_.ByVar = i; });
  connect(fin, &QPushButton::clicked, this, [this] { Do([this] { f_.Finalizar(); }); });
  setMinimumWidth(460);
}

void EscolhaVarDialog::Refresh() {
  // Signals are blocked while the items are reloaded. Otherwise clearing the combo, which moves
  // its index, would overwrite ByVar before the stored index is set back.
  combo_->blockSignals(true);
  combo_->clear();
  for (const auto& i : f_.items) combo_->addItem(Q(i));
  combo_->setCurrentIndex(f_.ByVar);
  combo_->blockSignals(false);
}

// ---------------------------------------------------------------- TObsSel

ObsSelDialog::ObsSelDialog(TObsSel& f, QWidget* parent) : DescDialog(f, parent), f_(f) {
  setWindowTitle(TObsSel::kCaption);
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Observação inicial:")), 0, 0);
  first_ = new QLineEdit;
  g->addWidget(first_, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Observação final:")), 1, 0);
  last_ = new QLineEdit;
  g->addWidget(last_, 1, 1);
  auto* fin = DefaultButton(QStringLiteral("Finalizar"));
  g->addWidget(fin, 2, 1, Qt::AlignRight);
  connect(fin, &QPushButton::clicked, this, [this] {
    // The two fields reach the form only when Finalizar is pressed.
    f_.ObsI = S(first_->text());
    f_.ObsF = S(last_->text());
    Do([this] { f_.Finalizar(); });
  });
  setMinimumWidth(380);
}

void ObsSelDialog::Refresh() {
  first_->setText(Q(f_.ObsI));
  last_->setText(Q(f_.ObsF));
}

// ---------------------------------------------------------------- TPct_opt

PctOptDialog::PctOptDialog(TPct_opt& f, QWidget* parent) : DescDialog(f, parent), f_(f) {
  setWindowTitle(TPct_opt::kCaption);
  auto* v = new QVBoxLayout(this);
  auto* opts = new QGroupBox(QStringLiteral("Opções"));
  auto* ov = new QVBoxLayout(opts);
  for (int i = 0; i < 5; ++i) {
    metodos_[i] = new QRadioButton(QString::fromUtf8(TPct_opt::kMetodos[i]));
    ov->addWidget(metodos_[i]);
    // toggled fires for the button turning off as well, so only the one turning on writes. metodo
    // is stored from 1, passo from 0.
    connect(metodos_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) f_.metodo = i + 1;
    });
  }
  v->addWidget(opts);
  auto* steps = new QGroupBox(QStringLiteral("Escolha o número de percentis"));
  auto* sv = new QVBoxLayout(steps);
  for (int i = 0; i < 3; ++i) {
    passos_[i] = new QRadioButton(QString::fromUtf8(TPct_opt::kPassos[i]));
    sv->addWidget(passos_[i]);
    connect(passos_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) f_.passo = i;
    });
  }
  v->addWidget(steps);
  auto* fin = DefaultButton(QStringLiteral("Finalizar"));
  v->addWidget(fin, 0, Qt::AlignRight);
  connect(fin, &QPushButton::clicked, this, [this] { Do([this] { f_.Finalizar(); }); });
}

void PctOptDialog::Refresh() {
  // Out-of-range values are clamped before they index the button arrays, so one button of each
  // group is always checked.
  metodos_[std::clamp(f_.metodo, 1, 5) - 1]->setChecked(true);
  passos_[std::clamp(f_.passo, 0, 2)]->setChecked(true);
}

// ---------------------------------------------------------------- TDist_Freq

DistFreqDialog::DistFreqDialog(TDist_Freq& f, QWidget* parent) : DescDialog(f, parent), f_(f) {
  setWindowTitle(TDist_Freq::kCaption);
  auto* v = new QVBoxLayout(this);
  auto* method = new QGroupBox(QStringLiteral("Escolha o método"));
  auto* mv = new QVBoxLayout(method);
  memp_ = new QRadioButton(QStringLiteral("Método empírico"));
  scott_ = new QRadioButton(QStringLiteral("Método de Scott (1979) - Biometrics"));
  manual_ = new QRadioButton(QStringLiteral("Determinar o número de classes manualmente"));
  for (QRadioButton* r : {memp_, scott_, manual_}) mv->addWidget(r);
  v->addWidget(method);
  auto* plot = new QGroupBox(QStringLiteral("Plotar a normal"));
  auto* pv = new QVBoxLayout(plot);
  normal_ = new QCheckBox(QStringLiteral("Distribuição Normal"));
  pv->addWidget(normal_);
  v->addWidget(plot);
  auto* fin = DefaultButton(QStringLiteral("Finalizar"));
  v->addWidget(fin, 0, Qt::AlignRight);
  // The rule buttons use clicked rather than toggled, so Refresh's setChecked calls do not run the
  // form's Select handlers. The normal check box writes Normal directly, and when Refresh sets it
  // back the same value is written.
  connect(memp_, &QRadioButton::clicked, this, [this] { Do([this] { f_.SelectMEMP(); }); });
  connect(scott_, &QRadioButton::clicked, this, [this] { Do([this] { f_.SelectScott(); }); });
  connect(manual_, &QRadioButton::clicked, this, [this] { Do([this] { f_.SelectKManual(); }); });
  connect(normal_, &QCheckBox::toggled, this, [this](bool on) { f_.Normal = on; });
  connect(fin, &QPushButton::clicked, this, [this] { Do([this] { f_.Finalizar(); }); });
}

void DistFreqDialog::Refresh() {
  memp_->setChecked(f_.regra == RegraClasses::MEMP);
  scott_->setChecked(f_.regra == RegraClasses::Scott);
  manual_->setChecked(f_.regra == RegraClasses::K_manual);
  normal_->setChecked(f_.Normal);
}

}  // namespace tolmex::descriptive::ui
