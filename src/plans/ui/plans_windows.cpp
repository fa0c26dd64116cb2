/*
 * Qt dialogs that mirror the plan forms. Each dialog builds its widgets once, and Refresh copies
 * the form's fields into them. Every button goes through Do: Pull copies the widgets back into the
 * form, the form's handler runs, and then the dialog either accepts (if the handler closed the
 * form) or refreshes. The base dialog also hides itself when the form calls onClose, and tells the
 * form when the close box or Escape closes it.
 */
#include "plans/ui/plans_windows.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/ui/window_fit.h"

namespace tolmex::plans::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Only the Ok buttons pass true. Buttons in a dialog otherwise become auto-default when focused,
// so the others are set non-auto-default to keep Enter on Ok.
QPushButton* Button(const char* caption, bool isDefault = false) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  b->setAutoDefault(isDefault);
  b->setDefault(isDefault);
  return b;
}
}  // namespace

PlanDialog::PlanDialog(PlanForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setModal(true);
  // The hook captures this, so the form must not call onClose after the dialog is gone.
  form_.onClose = [this] { hide(); };
}

// A handler that closed the form ends the dialog with accept() and skips the refresh. Otherwise
// the widgets show whatever the handler changed in the form.
void PlanDialog::AfterHandler() {
  if (form_.Closed()) {
    accept();
    return;
  }
  Refresh();
}

void PlanDialog::showEvent(QShowEvent* e) {
  Refresh();
  // The caption may have changed (DIC or DBC): the whole of it shows in the title bar.
  shell::ui::FitTitle(*this);
  QDialog::showEvent(e);
}

// The close box and Escape end here. The form is told only if no handler has closed it already, so
// a closed form is never closed a second time.
void PlanDialog::reject() {
  if (!form_.Closed()) form_.ClosedByBox();
  QDialog::reject();
}

QLineEdit* PlanDialog::AddEdit(QFormLayout* form, const char* label) {
  auto* e = new QLineEdit;
  e->setMinimumWidth(90);
  form->addRow(QString::fromUtf8(label), e);
  return e;
}

// ------------------------------------------------------------ plan type

PlanExpDialog::PlanExpDialog(TForm_Plan_Exp& form, QWidget* parent)
    : PlanDialog(form, parent), f_(form) {
  setWindowTitle(QString::fromUtf8(TForm_Plan_Exp::kCaption));
  auto* v = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Delineamentos"));
  auto* bv = new QVBoxLayout(box);
  dic_ = new QRadioButton(QStringLiteral("Delineamento inteiramente casualizado (DIC)"));
  dbc_ = new QRadioButton(QStringLiteral("Delineamento em blocos casualizados (DBC)"));
  lat_ = new QRadioButton(QStringLiteral("Delineamentos em látices (PBIB)"));
  for (auto* r : {dic_, dbc_, lat_}) bv->addWidget(r);
  v->addWidget(box);
  auto* ok = Button("Ok", true);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  v->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { Do([&] { f_.Bt_OkClick(); }); });
}

// DIC and Latice map to their own buttons. Any other state, including no button checked, becomes
// DBC.
void PlanExpDialog::Pull() {
  f_.escolha = dic_->isChecked() ? Delineamento::DIC
               : lat_->isChecked() ? Delineamento::Latice
                                   : Delineamento::DBC;
}

// The same mapping as Pull in reverse: any escolha other than DIC or Latice checks the DBC button.
void PlanExpDialog::Refresh() {
  (f_.escolha == Delineamento::DIC ? dic_ : f_.escolha == Delineamento::Latice ? lat_ : dbc_)
      ->setChecked(true);
}

// ------------------------------------------------------------ DIC / DBC

DicDialog::DicDialog(TForm_Dic& form, QWidget* parent) : PlanDialog(form, parent), f_(form) {
  auto* v = new QVBoxLayout(this);
  auto* fl = new QFormLayout;
  nr_ = AddEdit(fl, "Número de Repetições:");
  nfp_ = AddEdit(fl, "Número de Fatores das Parcelas:");
  nfs_ = AddEdit(fl, "Número de Fatores das Subparcelas:");
  pn_ = AddEdit(fl, "Número da parcela  inicial:");
  v->addLayout(fl);
  auto* ok = Button("Ok", true);
  auto* cancel = Button("Cancelar");
  cancel->setToolTip(QStringLiteral("Abandonar sorteio"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  v->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { Do([&] { f_.Bt_OkClick(); }); });
  connect(cancel, &QPushButton::clicked, this, [this] { Do([&] { f_.Bt_cancelClick(); }); });
}

void DicDialog::Pull() {
  f_.Ed_nr = S(nr_->text());
  f_.Ed_NFP = S(nfp_->text());
  f_.Ed_NFS = S(nfs_->text());
  f_.Ed_Pn = S(pn_->text());
}

void DicDialog::Refresh() {
  // Unlike the other dialogs, the title is taken from the form's Caption on every refresh, because
  // the caption can differ between DIC and DBC.
  setWindowTitle(Q(f_.Caption));
  nr_->setText(Q(f_.Ed_nr));
  nfp_->setText(Q(f_.Ed_NFP));
  nfs_->setText(Q(f_.Ed_NFS));
  pn_->setText(Q(f_.Ed_Pn));
}

// ------------------------------------------------------------ factors

DicVarDialog::DicVarDialog(TForm_DIC_Var& form, QWidget* parent)
    : PlanDialog(form, parent), f_(form) {
  setWindowTitle(QString::fromUtf8(TForm_DIC_Var::kCaption));
  auto* v = new QVBoxLayout(this);
  fator_ = new QLabel;
  QFont bold = fator_->font();
  bold.setBold(true);
  fator_->setFont(bold);
  v->addWidget(fator_);
  auto* fl = new QFormLayout;
  nome_ = AddEdit(fl, "Nome do Fator:");
  nivel_ = AddEdit(fl, "Número de níveis do fator:");
  v->addLayout(fl);
  auto* anterior = Button("Anterior");
  auto* proximo = Button("Próximo");
  auto* ok = Button("Ok", true);
  auto* row = new QHBoxLayout;
  row->addWidget(anterior);
  row->addWidget(proximo);
  row->addStretch();
  row->addWidget(ok);
  v->addLayout(row);
  auto* panel = new QLabel(QStringLiteral("  O nome do Fator em questão deve iniciar por uma letra"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  v->addWidget(panel);
  connect(anterior, &QPushButton::clicked, this, [this] { Do([&] { f_.Bt_AnterClick(); }); });
  connect(proximo, &QPushButton::clicked, this, [this] { Do([&] { f_.Bt_ProxClick(); }); });
  connect(ok, &QPushButton::clicked, this, [this] { Do([&] { f_.Bt_OkClick(); }); });
}

void DicVarDialog::Pull() {
  f_.Ed_Nome = S(nome_->text());
  f_.Ed_Nivel = S(nivel_->text());
}

void DicVarDialog::Refresh() {
  fator_->setText(Q(f_.Lb_Fati));
  nome_->setText(Q(f_.Ed_Nome));
  nivel_->setText(Q(f_.Ed_Nivel));
  // Focus goes back to the name edit after every refresh, including those that follow Anterior and
  // Próximo.
  nome_->setFocus();
}

// ------------------------------------------------------------ lattices

LatDialog::LatDialog(TForm_LAT& form, QWidget* parent) : PlanDialog(form, parent), f_(form) {
  setWindowTitle(QString::fromUtf8(TForm_LAT::kCaption));
  auto* v = new QVBoxLayout(this);
  auto* fl = new QFormLayout;
  nr_ = AddEdit(fl, "Número de Repetições (r):");
  s_ = AddEdit(fl, "Número de blocos (s):");
  k_ = AddEdit(fl, "Tamanho dos blocos k (k=s para os látices):");
  pn_ = AddEdit(fl, "Número da parcela  inicial:");
  v->addLayout(fl);
  auto* ok = Button("Ok", true);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  v->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { Do([&] { f_.Bt_OkClick(); }); });
}

void LatDialog::Pull() {
  f_.Ed_nr = S(nr_->text());
  // The s_ edit (blocks) goes to Ed_K and the k_ edit (block size) to Ed_V. Refresh reads them
  // back with the same pairing, and the two must stay matched.
  f_.Ed_K = S(s_->text());
  f_.Ed_V = S(k_->text());
  f_.Ed_Pn = S(pn_->text());
}

void LatDialog::Refresh() {
  nr_->setText(Q(f_.Ed_nr));
  s_->setText(Q(f_.Ed_K));
  k_->setText(Q(f_.Ed_V));
  pn_->setText(Q(f_.Ed_Pn));
}

}  // namespace tolmex::plans::ui
