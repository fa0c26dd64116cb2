/*
 * Qt dialog that mirrors TMCPMain's controls, with the form holding all state and the widgets only
 * showing it. Each user action goes through Do, which runs Pull to copy the widgets into the form
 * and then calls the form's handler. Do then either accepts the dialog, if the form reports itself
 * closed, or runs Refresh to copy the form back into the widgets. Whatever a handler changes, such
 * as refilled lists or reset choices, appears only after that Refresh. A window activation
 * re-seeds the form's generator, and Escape or the close box mark the form closed before the
 * dialog rejects.
 */
#include "bootstrap/ui/mcp_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolmex::bootstrap::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

MCPWindow::MCPWindow(TMCPMain& form, QWidget* parent) : QDialog(parent), f_(form) {
  setModal(true);
  setWindowTitle(QString::fromUtf8(TMCPMain::kCaption));

  auto* menu = new QMenuBar(this);
  QMenu* arquivo = menu->addMenu(QStringLiteral("&Arquivo"));
  QAction* alterar = arquivo->addAction(QStringLiteral("&Alterar"));
  QAction* sair = arquivo->addAction(QStringLiteral("&Sair"));
  QAction* analisar = menu->addAction(QStringLiteral("A&nalisar"));

  auto* root = new QHBoxLayout(this);
  // Set on the layout so the menu bar spans the top of both columns instead of sitting inside one
  // of them.
  root->setMenuBar(menu);

  // Left: the file and the columns.
  auto* left = new QVBoxLayout;
  auto* abrir = new QPushButton(QStringLiteral("Arquivo"));
  // Not auto-default, so pressing Enter in a box does not trigger this button.
  abrir->setAutoDefault(false);
  left->addWidget(abrir);
  auto* dica = new QLabel(QStringLiteral("Abra o arquivo e selecione as variáveis classificatória e dependentes"));
  dica->setWordWrap(true);
  left->addWidget(dica);
  left->addWidget(new QLabel(QStringLiteral("Variável classificatória:")));
  varClass_ = new QComboBox;
  left->addWidget(varClass_);
  left->addWidget(new QLabel(QStringLiteral("Variável resposta:")));
  variaveis_ = new QListWidget;
  // Single selection, matching the form's single VariaveisIndex.
  variaveis_->setSelectionMode(QAbstractItemView::SingleSelection);
  left->addWidget(variaveis_, 1);
  root->addLayout(left, 1);

  // Right: the settings, the kind of comparison and the run.
  auto* right = new QVBoxLayout;
  auto* boxes = new QGridLayout;
  cd_ = new QLineEdit;
  nsimboot_ = new QLineEdit;
  ealpha_ = new QLineEdit;
  boxes->addWidget(new QLabel(QStringLiteral("Casas decimais: ")), 0, 0);
  boxes->addWidget(cd_, 0, 1);
  boxes->addWidget(new QLabel(QStringLiteral("Número de reamostragem de bootstrap:")), 1, 0);
  boxes->addWidget(nsimboot_, 1, 1);
  boxes->addWidget(new QLabel(QStringLiteral("Nível nominal de significância: ")), 2, 0);
  boxes->addWidget(ealpha_, 2, 1);
  right->addLayout(boxes);

  auto* opcoes = new QGroupBox(QStringLiteral("Opções"));
  auto* ov = new QVBoxLayout(opcoes);
  mcpCont_ = new QRadioButton(QStringLiteral("Comparações com o controle"));
  mcp_ = new QRadioButton(QStringLiteral("Comparações múltiplas"));
  ov->addWidget(mcpCont_);
  ov->addWidget(mcp_);
  right->addWidget(opcoes);

  mcpOpt_ = new QGroupBox(QStringLiteral("Opções das comparações múltiplas"));
  auto* mv = new QVBoxLayout(mcpOpt_);
  // Ids 0, 1 and 2 are Tukey, SNK and Scott-Knott; Pull and Refresh map the enum through these
  // same ids.
  procs_ = new QButtonGroup(this);
  const char* nomes[] = {"Tukey", "SNK", "Scott - knott"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(nomes[i]));
    procs_->addButton(r, i);
    mv->addWidget(r);
  }
  right->addWidget(mcpOpt_);

  controle_ = new QWidget;
  auto* cv = new QVBoxLayout(controle_);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->addWidget(new QLabel(QStringLiteral("Indique o nome/número\nou testemunha:\ndo tratamento controle")));
  edNoCo_ = new QLineEdit;
  cv->addWidget(edNoCo_);
  right->addWidget(controle_);

  right->addStretch(1);
  right->addWidget(new QLabel(QStringLiteral("Então, escolha a opção analisar do menu ou no botão:")));
  auto* panel = new QPushButton(QStringLiteral("Analisar"));
  panel->setAutoDefault(false);
  panel->setMinimumHeight(36);
  right->addWidget(panel);
  root->addLayout(right, 1);

  // Every action goes through Do, so the handler sees the boxes' current texts and selections
  // first.
  connect(abrir, &QPushButton::clicked, this, [this] { Do([this] { f_.AbrirArq(); }); });
  connect(alterar, &QAction::triggered, this, [this] { Do([this] { f_.Alterar(); }); });
  connect(sair, &QAction::triggered, this, [this] { Do([this] { f_.Sair(); }); });
  connect(analisar, &QAction::triggered, this, [this] { Do([this] { f_.Analisar(); }); });
  connect(panel, &QPushButton::clicked, this, [this] { Do([this] { f_.Analisar(); }); });
  // Only the Pull and Refresh round trip is needed: it updates opcao and shows or hides the two
  // option panels. Only mcpCont_ is connected because both radios share the group box and are
  // auto-exclusive, so checking either one toggles mcpCont_.
  connect(mcpCont_, &QRadioButton::toggled, this, [this] { Do([] {}); });
  resize(760, 460);
}

template <typename F>
void MCPWindow::Do(F&& handler) {
  Pull();
  handler();
  // Sair and similar handlers set closed; the dialog then ends with accept and skips Refresh.
  if (f_.Closed()) {
    accept();
    return;
  }
  Refresh();
}

void MCPWindow::Pull() {
  // Both read -1 when nothing is selected, which is the form's own value for no selection.
  f_.VarClassIndex = varClass_->currentIndex();
  f_.VariaveisIndex = variaveis_->currentRow();
  f_.CD = S(cd_->text());
  f_.nsimboot = S(nsimboot_->text());
  f_.Ealpha = S(ealpha_->text());
  f_.Ed_no_co = S(edNoCo_->text());
  // With neither radio checked, the option is read as Controle.
  f_.opcao = mcp_->isChecked() ? Opcao::Multiplas : Opcao::Controle;
  const int id = procs_->checkedId();
  // No procedure checked (checkedId is -1) is read as Tukey.
  f_.procedimento = id == 1 ? Procedimento::SNK : id == 2 ? Procedimento::ScottKnott : Procedimento::Tukey;
}

void MCPWindow::Refresh() {
  // Signals are blocked so that re-checking the radios does not emit toggled and re-enter Do in
  // the middle of a refresh.
  const QSignalBlocker b1(varClass_), b2(variaveis_), b3(mcpCont_), b4(mcp_);
  varClass_->clear();
  for (const auto& n : f_.VarClass) varClass_->addItem(Q(n));
  // An index of -1 leaves the combo with no current item.
  varClass_->setCurrentIndex(f_.VarClassIndex);
  variaveis_->clear();
  for (const auto& n : f_.Variaveis) variaveis_->addItem(Q(n));
  variaveis_->setCurrentRow(f_.VariaveisIndex);
  cd_->setText(Q(f_.CD));
  nsimboot_->setText(Q(f_.nsimboot));
  ealpha_->setText(Q(f_.Ealpha));
  edNoCo_->setText(Q(f_.Ed_no_co));
  mcpCont_->setChecked(f_.opcao == Opcao::Controle);
  mcp_->setChecked(f_.opcao == Opcao::Multiplas);
  const int id = f_.procedimento == Procedimento::SNK ? 1 : f_.procedimento == Procedimento::ScottKnott ? 2 : 0;
  // The mapping above yields only 0 to 2, so button(id) finds one of the three radios.
  if (auto* b = procs_->button(id)) b->setChecked(true);
  mcpOpt_->setVisible(f_.MCPOptVisible());
  controle_->setVisible(f_.ControleVisible());
}

void MCPWindow::showEvent(QShowEvent* e) {
  // The widgets take the form's state before the dialog appears; RunBootstrapChain calls the
  // form's Show just before the modal show.
  Refresh();
  QDialog::showEvent(e);
}

bool MCPWindow::event(QEvent* e) {
  // Each WindowActivate event re-seeds the form's generator, before the base class handles the
  // event.
  if (e->type() == QEvent::WindowActivate) f_.Activate();
  return QDialog::event(e);
}

// A click on the window's own background runs the analysis.
void MCPWindow::mousePressEvent(QMouseEvent* e) {
  // A null childAt means the press hit the dialog itself, including the layouts' empty margins,
  // and not any widget.
  if (e->button() == Qt::LeftButton && childAt(e->position().toPoint()) == nullptr) {
    Do([this] { f_.Analisar(); });
    return;
  }
  QDialog::mousePressEvent(e);
}

void MCPWindow::reject() {
  // Marks the form closed so that Closed() reports it, then rejects; Do's accept path is not taken
  // here.
  f_.ClosedByBox();
  QDialog::reject();
}

}  // namespace tolmex::bootstrap::ui
