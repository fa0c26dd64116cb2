/*
 * Qt dialogs that show and edit the state of the regression forms: the model window, the report
 * options and the selection method. Each dialog keeps a reference to its form. Refresh copies the
 * form's state into the widgets and runs on every show. Pull copies the widgets' text, checks and
 * selections into the form's fields. Buttons and clicks call the form's actions inside Do, while a
 * few direct callbacks are wired as plain calls.
 */
#include "regression/ui/regression_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolmex::regression::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Signals are blocked so that refilling a list does not fire currentRowChanged back into the form.
// The list is rebuilt only when its texts differ, so an unchanged list keeps its selection.
void Fill(QListWidget* list, const std::vector<std::string>& items) {
  list->blockSignals(true);
  bool same = list->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < list->count(); ++i) same = list->item(i)->text() == Q(items[static_cast<std::size_t>(i)]);
  if (!same) {
    list->clear();
    for (const auto& i : items) list->addItem(Q(i));
  }
  list->blockSignals(false);
}

QPushButton* Button(const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  // Without auto-default, Enter in a line edit does not press a button, so returnPressed in the
  // model window reaches only Enter.
  b->setAutoDefault(false);
  return b;
}
}  // namespace

RegressionDialog::RegressionDialog(RegressionForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setModal(true);
  // Keeps the title bar but removes the close and help buttons.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint &
                 ~Qt::WindowContextHelpButtonHint);
}

void RegressionDialog::reject() {
  // Escape and window closing come through reject. The dialog closes only when the form's Closed()
  // allows it.
  if (form_.Closed()) QDialog::reject();
}

void RegressionDialog::showEvent(QShowEvent* e) {
  // The widgets are filled from the form before the dialog appears.
  Refresh();
  QDialog::showEvent(e);
}

// ------------------------------------------------------------------ model window

ModelDialog::ModelDialog(TRL1& form, QWidget* parent) : RegressionDialog(form, parent), f_(form) {
  setWindowTitle(QString::fromUtf8(TRL1::kCaption));
  auto* grid = new QGridLayout(this);
  auto* arquivo = Button("Arquivo");
  grid->addWidget(arquivo, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Variáveis do arquivo:")), 1, 0);
  columns_ = new QListWidget;
  grid->addWidget(columns_, 2, 0, 3, 1);

  auto* build = new QLabel(QStringLiteral("Construa seu modelo a partir das variáveis ao lado:"));
  build->setWordWrap(true);
  grid->addWidget(build, 1, 1);
  terms_ = new QListWidget;
  grid->addWidget(terms_, 2, 1);
  auto* enter = new QLabel(QStringLiteral("Escolha as variáveis à esquerda e ajuste aqui (ex. x^2) e dê enter:"));
  enter->setWordWrap(true);
  grid->addWidget(enter, 3, 1);
  edit_ = new QLineEdit;
  grid->addWidget(edit_, 4, 1);
  auto* termButtons = new QHBoxLayout;
  auto* remover = Button("Remover");
  auto* limpar = Button("Limpar");
  termButtons->addWidget(remover);
  termButtons->addWidget(limpar);
  termButtons->addStretch();
  grid->addLayout(termButtons, 5, 1);

  auto* resp = new QLabel(QStringLiteral("Escolha as variáveis respostas para analisar:"));
  resp->setWordWrap(true);
  grid->addWidget(resp, 1, 2);
  responses_ = new QListWidget;
  // Each click toggles an item without Ctrl, so several responses can be chosen.
  responses_->setSelectionMode(QAbstractItemView::MultiSelection);
  grid->addWidget(responses_, 2, 2, 3, 1);

  auto* bottom = new QHBoxLayout;
  auto* ajustar = Button("Ajustar");
  auto* cancelar = Button("Cancelar");
  bottom->addStretch();
  bottom->addWidget(ajustar);
  bottom->addWidget(cancelar);
  grid->addLayout(bottom, 6, 0, 1, 3);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);

  connect(arquivo, &QPushButton::clicked, this, [this] { Do([&] { f_.Arquivo(); }); });
  connect(columns_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = columns_->row(item);
    // The row is read before Do runs the form's ClickColumn. Focus then returns to the edit with
    // the cursor at the end, so typing continues after the inserted name.
    Do([&] { f_.ClickColumn(row); });
    edit_->setFocus();
    edit_->setCursorPosition(edit_->text().size());
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    Do([&] { f_.Enter(); });
    edit_->setFocus();
  });
  // Plain call, not wrapped in Do.
  connect(terms_, &QListWidget::currentRowChanged, this, [this](int row) { f_.SelectTerm(row); });
  connect(remover, &QPushButton::clicked, this, [this] {
    Do([&] { f_.Remover(); });
    edit_->setFocus();
  });
  connect(limpar, &QPushButton::clicked, this, [this] { Do([&] { f_.Limpar(); }); });
  connect(ajustar, &QPushButton::clicked, this, [this] { Do([&] { f_.Ajustar(); }); });
  connect(cancelar, &QPushButton::clicked, this, [this] { Do([&] { f_.Cancelar(); }); });
  resize(760, 420);
}

void ModelDialog::Pull() {
  f_.Ed_Termo = edit_->text().toStdString();
  // Every response row sends its selected state, selected or not.
  for (int i = 0; i < responses_->count(); ++i) f_.SelectResponse(i, responses_->item(i)->isSelected());
}

void ModelDialog::Refresh() {
  const RegressionState& st = f_.State();
  Fill(columns_, st.LsB_V_A);
  Fill(terms_, st.LB_modelo);
  Fill(responses_, st.LB_V_A);
  responses_->blockSignals(true);
  // Rows beyond LB_V_A_Selected end up unselected.
  for (int i = 0; i < responses_->count(); ++i)
    responses_->item(i)->setSelected(i < static_cast<int>(st.LB_V_A_Selected.size()) &&
                                     st.LB_V_A_Selected[static_cast<std::size_t>(i)]);
  responses_->blockSignals(false);
  // Blocked so setting the current row does not call SelectTerm back.
  terms_->blockSignals(true);
  terms_->setCurrentRow(f_.SelectedTerm);
  terms_->blockSignals(false);
  // The text is set only when it differs, so an unchanged edit keeps its cursor position.
  if (edit_->text().toStdString() != f_.Ed_Termo) edit_->setText(Q(f_.Ed_Termo));
}

// ------------------------------------------------------------------ options

OptionsDialog::OptionsDialog(TRL3& form, QWidget* parent) : RegressionDialog(form, parent), f_(form) {
  setWindowTitle(QString::fromUtf8(TRL3::kCaption));
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Opções"));
  auto* gv = new QVBoxLayout(group);
  // The caption order matches the field order used by Pull and Refresh through the same index.
  const char* captions[7] = {"Soma de quadrados tipo I", "Soma de quadrados tipo II", "R^2 parciais e semi-parciais",
                             "X'X", "X'X inversa", "Valores preditos e residuais", "Coeficientes padronizados"};
  for (int i = 0; i < 7; ++i) {
    boxes_[i] = new QCheckBox(QString::fromUtf8(captions[i]));
    gv->addWidget(boxes_[i]);
  }
  v->addWidget(group);
  auto* press = new QHBoxLayout;
  pressupostos_ = new QCheckBox(QStringLiteral("Verificar pressupostos"));
  pressupostos_->setToolTip(QStringLiteral(
      "Depois de cada resposta: normalidade dos resíduos, observações discrepantes e Box-Cox"));
  nivel_ = new QLineEdit;
  nivel_->setMaximumWidth(80);
  nivel_->setToolTip(QStringLiteral("Nível de significância das leituras (0,05 ou 0.05)"));
  auto* nivelLabel = new QLabel(QStringLiteral("Nível:"));
  nivelLabel->setBuddy(nivel_);
  press->addWidget(pressupostos_);
  press->addStretch();
  press->addWidget(nivelLabel);
  press->addWidget(nivel_);
  v->addLayout(press);
  // The level and its label are enabled only while the box is checked. They start disabled, and
  // Refresh's setChecked fires toggled when it turns the box on.
  connect(pressupostos_, &QCheckBox::toggled, nivel_, &QWidget::setEnabled);
  connect(pressupostos_, &QCheckBox::toggled, nivelLabel, &QWidget::setEnabled);
  nivel_->setEnabled(false);
  nivelLabel->setEnabled(false);
  auto* h = new QHBoxLayout;
  auto* continuar = Button("Continuar");
  continuar->setDefault(true);
  h->addStretch();
  h->addWidget(continuar);
  v->addLayout(h);
  connect(continuar, &QPushButton::clicked, this, [this] { Do([&] { f_.Continuar(); }); });
}

void OptionsDialog::Pull() {
  bool* b[7] = {&f_.op.SqpI, &f_.op.sqpII, &f_.op.R2par, &f_.op.xx, &f_.op.xxi, &f_.op.PR, &f_.op.best};
  for (int i = 0; i < 7; ++i) *b[i] = boxes_[i]->isChecked();
  f_.op.pressupostos = pressupostos_->isChecked();
  // Stored as typed, with either decimal mark.
  f_.op.nivelPressupostos = nivel_->text().toStdString();
}

void OptionsDialog::Refresh() {
  const bool b[7] = {f_.op.SqpI, f_.op.sqpII, f_.op.R2par, f_.op.xx, f_.op.xxi, f_.op.PR, f_.op.best};
  for (int i = 0; i < 7; ++i) boxes_[i]->setChecked(b[i]);
  pressupostos_->setChecked(f_.op.pressupostos);
  nivel_->setText(QString::fromStdString(f_.op.nivelPressupostos));
}

// ------------------------------------------------------------------ selection options

SelectionDialog::SelectionDialog(TRL5& form, QWidget* parent) : RegressionDialog(form, parent), f_(form) {
  setWindowTitle(QString::fromUtf8(TRL5::kCaption));
  auto* v = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Opção de seleção de modelo"));
  auto* bv = new QVBoxLayout(box);
  // The button ids 0, 1 and 2 are cast to Metodo, so this order is taken as the enum's order.
  group_ = new QButtonGroup(this);
  const char* names[3] = {"Backward", "Forward", "Stepwise"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(names[i]));
    group_->addButton(r, i);
    bv->addWidget(r);
  }
  v->addWidget(box);
  auto* grid = new QGridLayout;
  labelP_ = new QLabel(QStringLiteral("Nível de significância de permanência:"));
  alfaP_ = new QLineEdit;
  labelE_ = new QLabel(QStringLiteral("Nível de significância de entrada:"));
  alfaE_ = new QLineEdit;
  grid->addWidget(labelP_, 0, 0);
  grid->addWidget(alfaP_, 0, 1);
  grid->addWidget(labelE_, 1, 0);
  grid->addWidget(alfaE_, 1, 1);
  v->addLayout(grid);
  auto* h = new QHBoxLayout;
  auto* ok = Button("Ok");
  ok->setDefault(true);
  h->addStretch();
  h->addWidget(ok);
  v->addLayout(h);
  connect(group_, &QButtonGroup::idClicked, this,
          [this](int id) { Do([&] { f_.SelectMetodo(static_cast<Metodo>(id)); }); });
  connect(ok, &QPushButton::clicked, this, [this] { Do([&] { f_.Ok(); }); });
  setMinimumWidth(380);
}

void SelectionDialog::Pull() {
  f_.Ed_alfa_p = alfaP_->text().toStdString();
  f_.Ed_alfa_e = alfaE_->text().toStdString();
}

void SelectionDialog::Refresh() {
  // The button whose id equals the form's method is checked.
  group_->button(static_cast<int>(f_.metodo))->setChecked(true);
  alfaP_->setText(Q(f_.Ed_alfa_p));
  alfaE_->setText(Q(f_.Ed_alfa_e));
  // The form decides which level rows apply to the chosen method.
  labelP_->setVisible(f_.AlfaPermanenciaVisible());
  alfaP_->setVisible(f_.AlfaPermanenciaVisible());
  labelE_->setVisible(f_.AlfaEntradaVisible());
  alfaE_->setVisible(f_.AlfaEntradaVisible());
  // Resizes the dialog to fit after rows are hidden or shown.
  adjustSize();
}

}  // namespace tolmex::regression::ui
