/*
 * Shows each set-up form in a modal Qt dialog in which the form object holds the state and the
 * rules and the dialog only mirrors it. Control values are copied into the form's fields, either
 * by Pull or by the Ok lambdas, before the form's handler runs inside Do. AfterHandler ends the
 * dialog once the form has closed itself; otherwise it redraws every control from the form through
 * Refresh. Refresh also runs on every showing, so the form must be prepared by its own Show before
 * the dialog appears. Closing by Escape or by the close box goes through reject, which asks the
 * form's CloseQuery.
 */
#include "anova/ui/anova_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "anova/ui/anova_windows.h"

#include <algorithm>

namespace tolmex::anova::ui {

namespace {
// std::string is taken as UTF-8 in both directions.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Replaces a list's items while keeping the selected row when it still exists; with row 3 selected
// and only 2 new items, no row stays selected. Signals are blocked, so no selection-change signal
// reaches connected slots during the rebuild.
void Fill(QListWidget* list, const std::vector<std::string>& items) {
  const int keep = list->currentRow();
  list->blockSignals(true);
  list->clear();
  for (const auto& i : items) list->addItem(Q(i));
  if (keep >= 0 && keep < list->count()) list->setCurrentRow(keep);
  list->blockSignals(false);
}
}  // namespace

AnovaDialog::AnovaDialog(ClosableForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setModal(true);
}

// Accepts the dialog once the form has closed itself; otherwise redraws the controls from the
// form.
void AnovaDialog::AfterHandler() {
  if (form_.Closed()) {
    accept();
    return;
  }
  Refresh();
}

void AnovaDialog::showEvent(QShowEvent* e) {
  // The controls are drawn from the form before the first paint, so a reopened dialog shows the
  // state the form's Show has just set.
  Refresh();
  // Wide enough for the whole title: a title bar adds its buttons and margins.
  const int titleWidth = fontMetrics().horizontalAdvance(windowTitle()) + 180;
  if (width() < titleWidth) resize(titleWidth, height());
  // The width is also set as the minimum, so the window cannot be shrunk below the title.
  setMinimumWidth(std::max(minimumWidth(), titleWidth));
  QDialog::showEvent(e);
}

void AnovaDialog::reject() {
  // A form that a handler has already closed goes without asking; otherwise CloseQuery may refuse,
  // and the dialog stays. ClosedByBox is reported to the form before the dialog rejects.
  if (form_.Closed() || form_.CloseQuery()) {
    form_.ClosedByBox();
    QDialog::reject();
  }
}

// ------------------------------------------------------------------ model window

ModelDialog::ModelDialog(TForm_modelo& form, QWidget* parent) : AnovaDialog(form, parent), f_(form) {
  setWindowTitle(TForm_modelo::kCaption);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Digite as Fontes de  Variação")), 0, 0);
  edit_ = new QLineEdit;
  grid->addWidget(edit_, 1, 0);
  auto* ops = new QHBoxLayout;
  for (const char* c : {"erro=", "*", "(", ")"}) {
    auto* b = new QPushButton(QString::fromUtf8(c));
    // No operator button becomes the default, so Enter in the edit reaches returnPressed and adds
    // the line instead of pressing a button.
    b->setAutoDefault(false);
    ops->addWidget(b);
    const std::string cap = c;
    connect(b, &QPushButton::clicked, this, [this, cap] {
      // Pull first: the form changes Edit_FV, so that field must hold what was typed, and Refresh
      // then writes the form's text back.
      Pull();
      Do([&] {
        if (cap == "erro=") f_.BotaoErro();
        else if (cap == "*") f_.BotaoAsterisco();
        else if (cap == "(") f_.BotaoAbre();
        else f_.BotaoFecha();
      });
      edit_->setFocus();
    });
  }
  plano_ = new QPushButton(QStringLiteral("Modelo do plano"));
  plano_->setAutoDefault(false);
  plano_->setObjectName(QStringLiteral("ModeloDoPlano"));
  plano_->setToolTip(QStringLiteral(
      "Escreve as linhas do modelo a partir do plano experimental que a tabela guarda"));
  grid->addWidget(plano_, 2, 1);
  connect(plano_, &QPushButton::clicked, this, [this] {
    Pull();
    Do([&] { f_.ModeloDoPlano(); });
  });
  grid->addLayout(ops, 2, 0);
  grid->addWidget(new QLabel(QStringLiteral("TABELA DE ANÁLISE DE VARIÂNCIA")), 3, 0);
  lines_ = new QListWidget;
  grid->addWidget(lines_, 4, 0);
  grid->addWidget(new QLabel(QStringLiteral("Variáveis do arquivo")), 3, 1);
  columns_ = new QListWidget;
  // Focus moving in and out of the column list changes the hint; see eventFilter.
  columns_->installEventFilter(this);
  grid->addWidget(columns_, 4, 1);
  hint_ = new QLabel;
  grid->addWidget(hint_, 5, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  // Each bottom button pulls the edit text and then runs its form handler; like the operators,
  // none is auto-default.
  auto add = [&](const char* caption, auto handler) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, handler] {
      Pull();
      Do([&] { handler(); });
    });
  };
  add("Abrir arquivo", [this] { f_.AbrirArquivo(); });
  add("Fechar arquivo", [this] { f_.FecharArquivo(); });
  add("Adicionar", [this] {
    f_.Adicionar();
    edit_->setFocus();
  });
  add("Remover", [this] { f_.Remover(lines_->currentRow()); });
  add("Limpar", [this] { f_.Limpar(); });
  add("Fim", [this] { f_.Fim(); });
  add("Ajuda", [this] { f_.Ajuda(); });
  grid->addLayout(buttons, 6, 0, 1, 2);
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    Pull();
    Do([&] { f_.Adicionar(); });
  });
  connect(columns_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    Pull();
    // The row of the double-clicked item is passed to the form, and focus then returns to the edit
    // for further typing.
    Do([&] { f_.SelectColumn(columns_->row(item)); });
    edit_->setFocus();
  });
  resize(640, 420);
}

bool ModelDialog::eventFilter(QObject* o, QEvent* e) {
  // Only focus changes of the column list are used; the event then goes on to the base filter.
  if (o == columns_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    f_.ColumnListFocus(e->type() == QEvent::FocusIn);
    hint_->setText(Q(f_.Hint()));
  }
  return AnovaDialog::eventFilter(o, e);
}

void ModelDialog::keyPressEvent(QKeyEvent* e) {
  // Escape is handed to the form's Escape handler and never reaches QDialog's own Escape handling,
  // which would call reject.
  if (e->key() == Qt::Key_Escape) {
    Pull();
    Do([&] { f_.Escape(); });
    return;
  }
  AnovaDialog::keyPressEvent(e);
}

void ModelDialog::Pull() { f_.Edit_FV = S(edit_->text()); }

void ModelDialog::Refresh() {
  // The edit is rewritten only when the form changed its text, because setText moves the cursor to
  // the end and clears the undo history, which would disturb typing.
  if (edit_->text() != Q(f_.Edit_FV)) edit_->setText(Q(f_.Edit_FV));
  Fill(lines_, f_.Lines());
  Fill(columns_, f_.Columns());
  hint_->setText(Q(f_.Hint()));
  // The plan button is visible only when the form reports a stored plan.
  plano_->setVisible(f_.TemPlano());
}

// ------------------------------------------------------------------ options dialog

OptionsDialog::OptionsDialog(TForm_Opcoes_ANAVA& form, QWidget* parent)
    : AnovaDialog(form, parent), f_(form) {
  setWindowTitle(QStringLiteral("Opções do quadro da análise de variância"));
  // No close box: the dialog is left through Ok, or through Escape and reject, where CloseQuery
  // asks whether to abandon the run.
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral(
      "Dê um clique na FV para escolher os testes a serem realizados (máximo de 7 por FV):")));
  list_ = new QListWidget;
  v->addWidget(list_, 2);
  v->addWidget(new QLabel(QStringLiteral("Escolhidos até agora:")));
  summary_ = new QListWidget;
  summary_->setObjectName(QStringLiteral("ResumoOpcoes"));
  summary_->setSelectionMode(QAbstractItemView::NoSelection);
  summary_->setFocusPolicy(Qt::NoFocus);
  v->addWidget(summary_, 1);
  auto* pub = new QHBoxLayout;
  publicacao_ = new QCheckBox(QStringLiteral("Tabela para publicação"));
  publicacao_->setToolTip(QStringLiteral(
      "Acrescenta ao relatório as médias com erro padrão e letras, prontas para um artigo"));
  casas_ = new QSpinBox;
  // -1 is the minimum and shows as "automático", meaning two decimals more than the data.
  casas_->setRange(-1, 10);
  casas_->setSpecialValueText(QStringLiteral("automático"));
  casas_->setToolTip(QStringLiteral("Automático: duas casas a mais que os dados"));
  auto* casasLabel = new QLabel(QStringLiteral("Casas decimais:"));
  casasLabel->setBuddy(casas_);
  // Disabled until "Tabela para publicação" is checked. Refresh re-syncs only the spin box, while
  // the label follows the toggled signal alone.
  casas_->setEnabled(false);
  casasLabel->setEnabled(false);
  pub->addWidget(publicacao_);
  pub->addStretch();
  pub->addWidget(casasLabel);
  pub->addWidget(casas_);
  v->addLayout(pub);
  connect(publicacao_, &QCheckBox::toggled, casas_, &QWidget::setEnabled);
  connect(publicacao_, &QCheckBox::toggled, casasLabel, &QWidget::setEnabled);
  auto* tipos = new QHBoxLayout;
  auto* tiposLabel = new QLabel(QStringLiteral("Somas de quadrados:"));
  tiposLabel->setToolTip(QStringLiteral(
      "Usado só em dados não ortogonais (parcelas perdidas, caselas desiguais, blocos "
      "incompletos), analisados por mínimos quadrados"));
  tipos->addWidget(tiposLabel);
  tipoSQ_ = new QButtonGroup(this);
  for (int t = 1; t <= 3; ++t) {
    auto* r = new QRadioButton(QString::fromUtf8(t == 1 ? "tipo I" : t == 2 ? "tipo II" : "tipo III"));
    r->setObjectName(QStringLiteral("TipoSQ%1").arg(t));
    // Button ids are the type numbers 1 .. 3, the same values TipoSQ holds.
    tipoSQ_->addButton(r, t);
    tipos->addWidget(r);
  }
  tipos->addStretch();
  v->addLayout(tipos);
  // Kept in the form at once, like the other options: a click on a line refreshes the dialog.
  connect(tipoSQ_, &QButtonGroup::idClicked, this, [this](int id) { f_.TipoSQ = id; });
  // Checks of the assumptions after each table.
  auto* press = new QGridLayout;
  pressupostos_ = new QCheckBox(QStringLiteral("Verificar pressupostos"));
  pressupostos_->setToolTip(QStringLiteral(
      "Depois de cada quadro: normalidade dos resíduos, homogeneidade das variâncias, "
      "não-aditividade, observações discrepantes e Box-Cox"));
  nivel_ = new QLineEdit;
  nivel_->setMaximumWidth(80);
  nivel_->setToolTip(QStringLiteral("Nível de significância das leituras (0,05 ou 0.05)"));
  auto* nivelLabel = new QLabel(QStringLiteral("Nível:"));
  nivelLabel->setBuddy(nivel_);
  grupos_ = new QComboBox;
  grupos_->setToolTip(QStringLiteral("Linha do modelo cujos níveis formam os grupos de Bartlett e Levene"));
  auto* gruposLabel = new QLabel(QStringLiteral("Grupos para homogeneidade:"));
  gruposLabel->setBuddy(grupos_);
  press->addWidget(pressupostos_, 0, 0);
  press->addWidget(nivelLabel, 0, 1, Qt::AlignRight);
  press->addWidget(nivel_, 0, 2);
  press->addWidget(gruposLabel, 1, 0, 1, 2);
  press->addWidget(grupos_, 1, 2, 1, 2);
  press->setColumnStretch(3, 1);
  v->addLayout(press);
  // Level and groups are enabled only while the assumptions box is checked.
  for (QWidget* w : {static_cast<QWidget*>(nivel_), static_cast<QWidget*>(nivelLabel),
                     static_cast<QWidget*>(grupos_), static_cast<QWidget*>(gruposLabel)}) {
    w->setEnabled(false);
    connect(pressupostos_, &QCheckBox::toggled, w, &QWidget::setEnabled);
  }
  // The form follows the controls at once: a click on a line refreshes the dialog from it.
  connect(publicacao_, &QCheckBox::toggled, this, [this](bool on) { f_.Publicacao = on; });
  connect(casas_, &QSpinBox::valueChanged, this, [this](int n) { f_.CasasDecimais = n; });
  connect(pressupostos_, &QCheckBox::toggled, this, [this](bool on) { f_.Pressupostos = on; });
  // textEdited, not textChanged: the setText in Refresh does not fire it, so only typing reaches
  // the form.
  connect(nivel_, &QLineEdit::textEdited, this, [this](const QString& t) { f_.NivelPressupostos = S(t); });
  // activated fires only on a user's choice, so the clearing and refilling in Refresh keeps
  // GruposPressupostos. Index 0 is the placeholder for the last non-error line and stores an empty
  // name.
  connect(grupos_, &QComboBox::activated, this, [this](int i) {
    f_.GruposPressupostos = i > 0 ? S(grupos_->itemText(i)) : std::string();
  });
  auto* h = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  auto* help = new QPushButton(QStringLiteral("Ajuda"));
  h->addWidget(ok);
  h->addWidget(help);
  v->addLayout(h);
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Do([&] { f_.ClickLine(list_->row(item)); }); });
  connect(ok, &QPushButton::clicked, this, [this] {
    Do([&] {
      // Ok copies every control once more before the form checks and closes; if no type is
      // checked, type III is used.
      f_.Publicacao = publicacao_->isChecked();
      f_.CasasDecimais = casas_->value();
      f_.TipoSQ = tipoSQ_->checkedId() >= 1 ? tipoSQ_->checkedId() : 3;
      f_.Pressupostos = pressupostos_->isChecked();
      f_.NivelPressupostos = S(nivel_->text());
      f_.GruposPressupostos = grupos_->currentIndex() > 0 ? S(grupos_->currentText()) : std::string();
      f_.Ok();
    });
  });
  connect(help, &QPushButton::clicked, this, [this] { Do([&] { f_.Ajuda(); }); });
  resize(560, 500);
}

void OptionsDialog::Refresh() {
  Fill(list_, f_.Lines());
  publicacao_->setChecked(f_.Publicacao);
  // Setting these controls may emit toggled or valueChanged, which only write the same values back
  // into the form.
  casas_->setValue(f_.CasasDecimais);
  casas_->setEnabled(f_.Publicacao);
  if (auto* b = tipoSQ_->button(f_.TipoSQ)) b->setChecked(true);
  pressupostos_->setChecked(f_.Pressupostos);
  nivel_->setEnabled(f_.Pressupostos);
  grupos_->setEnabled(f_.Pressupostos);
  nivel_->setText(Q(f_.NivelPressupostos));
  // Rebuilt on every refresh: the placeholder first, then the listed lines without "erro=".
  grupos_->clear();
  grupos_->addItem(QStringLiteral("(a última linha que não é erro=)"));
  for (const auto& line : f_.Lines())
    if (line.find("erro=") == std::string::npos) grupos_->addItem(Q(line));
  // A stored line that is no longer listed (findText gives -1) falls back to the placeholder.
  const int at = f_.GruposPressupostos.empty() ? 0 : grupos_->findText(Q(f_.GruposPressupostos));
  grupos_->setCurrentIndex(at < 0 ? 0 : at);
  std::vector<std::string> summary = f_.Summary();
  // A placeholder line keeps the summary list from looking blank.
  if (summary.empty()) summary.push_back("(nenhum procedimento escolhido)");
  Fill(summary_, summary);
}

// ------------------------------------------------------------------ option window

OptionDialog::OptionDialog(TForm_Opcao_FV& form, QWidget* parent) : AnovaDialog(form, parent), f_(form) {
  setWindowTitle(QStringLiteral("Escolha a opção da fonte de variação selecionada"));
  auto* v = new QVBoxLayout(this);
  label_ = new QLabel;
  v->addWidget(label_);
  auto* box = new QGroupBox(QStringLiteral("Teste escolhido"));
  auto* bv = new QVBoxLayout(box);
  group_ = new QButtonGroup(this);
  // Button id i is option code i, 0 .. 8, matching kOptionCaptions and the form's clamp.
  for (int i = 0; i < 9; ++i) {
    // "&" would be read as a mnemonic ("Scott & Knott"): double it to show it.
    auto* r = new QRadioButton(
        QString::fromUtf8(kOptionCaptions[static_cast<std::size_t>(i)]).replace('&', QStringLiteral("&&")));
    group_->addButton(r, i);
    bv->addWidget(r);
  }
  v->addWidget(box);
  v->addWidget(new QLabel(QStringLiteral("Nível de significância:")));
  alpha_ = new QLineEdit;
  v->addWidget(alpha_);
  factorLabel_ = new QLabel(QStringLiteral("Escolha a variável a ser desdobrada: "));
  v->addWidget(factorLabel_);
  factors_ = new QListWidget;
  // About five rows high.
  factors_->setFixedHeight(factors_->fontMetrics().height() * 5 + 12);
  v->addWidget(factors_);
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  v->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, [this] {
    // No checked button counts as option 0. The selected factor row, -1 if none, goes to the form,
    // which refuses -1 on a split line.
    f_.Opcao = group_->checkedId() < 0 ? 0 : group_->checkedId();
    f_.Ed_alpha = S(alpha_->text());
    f_.FatorSelecionado = factors_->currentRow();
    Do([&] { f_.Ok(); });
  });
}

void OptionDialog::Refresh() {
  label_->setText(Q(f_.Label()));
  if (auto* b = group_->button(f_.Opcao)) b->setChecked(true);
  alpha_->setText(Q(f_.Ed_alpha));
  // The factor list stays in place (disabled for a main effect), so the window keeps one
  // size for every source.
  factorLabel_->setEnabled(f_.ShowsFactors());
  factors_->setEnabled(f_.ShowsFactors());
  Fill(factors_, f_.Factors());
  // Set after Fill so the form's choice overrides the row Fill kept. The form's Show resets it to
  // -1, so each opening starts without a factor.
  factors_->setCurrentRow(f_.FatorSelecionado);
}

// ------------------------------------------------------------------ complex variances

VarCompDialog::VarCompDialog(TForm_VarComp& form, QWidget* parent) : AnovaDialog(form, parent), f_(form) {
  setWindowTitle(QStringLiteral("Variâncias complexas"));
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Digite os valores correspondentes da variância complexa")), 0, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("VC = [QMEa + b*QMEb] / k")), 1, 0, 1, 2);
  erros_ = new QLabel;
  g->addWidget(erros_, 2, 0, 1, 2);
  // Edit boxes in the order b, k, QMEa, QMEb, read back into Ed_b .. Ed_QMEb on Ok.
  const char* names[] = {"b", "k", "Digite a ordem do QMEa na ANAVA", "Digite a ordem do QMEb na ANAVA"};
  for (int i = 0; i < 4; ++i) {
    edits_[i] = new QLineEdit;
    g->addWidget(new QLabel(QString::fromUtf8(names[i])), 3 + i, 0);
    g->addWidget(edits_[i], 3 + i, 1);
  }
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  g->addWidget(ok, 7, 1);
  connect(ok, &QPushButton::clicked, this, [this] {
    f_.Ed_b = S(edits_[0]->text());
    f_.Ed_k = S(edits_[1]->text());
    f_.Ed_QMEa = S(edits_[2]->text());
    f_.Ed_QMEb = S(edits_[3]->text());
    Do([&] { f_.Ok(); });
  });
}

// Only the label is redrawn, so the edit boxes keep their text from the previous opening.
void VarCompDialog::Refresh() { erros_->setText(Q(f_.ErrosLabel())); }

// ------------------------------------------------------------------ regression models

RegModelDialog::RegModelDialog(TForm_Reg_OP_Fv& form, QWidget* parent) : AnovaDialog(form, parent), f_(form) {
  setWindowTitle(QStringLiteral("Modelos de Regressão"));
  // The close box is kept and minimise/maximise are removed. Closing by the box leaves Accepted
  // false, so AskRegressionModels turns the slot into "Nenhum teste".
  setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowMinMaxButtonsHint);
  auto* v = new QVBoxLayout(this);
  lb1_ = new QLabel;
  lb2_ = new QLabel;
  v->addWidget(lb1_);
  v->addWidget(lb2_);
  auto* box = new QGroupBox(QStringLiteral("Monte seu modelo"));
  auto* g = new QGridLayout(box);
  for (int i = 0; i < 24; ++i) {
    boxes_[i] = new QCheckBox(QString::fromUtf8(TForm_Reg_OP_Fv::kCaptions[static_cast<std::size_t>(i)]));
    // Two columns of twelve: box i sits at row i % 12, column i / 12, so box 12, "Cos (X)", heads
    // the second column.
    g->addWidget(boxes_[i], i % 12, i / 12);
  }
  v->addWidget(box);
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  v->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, [this] {
    // All 24 boxes are copied into cb before the form counts them.
    for (int i = 0; i < 24; ++i) f_.cb[static_cast<std::size_t>(i)] = boxes_[i]->isChecked();
    Do([&] { f_.Ok(); });
  });
}

void RegModelDialog::Refresh() {
  lb1_->setText(Q(f_.Lb1));
  lb2_->setText(Q(f_.Lb2));
  // The boxes follow cb, which the form's Show clears, so each model starts empty.
  for (int i = 0; i < 24; ++i) boxes_[i]->setChecked(f_.cb[static_cast<std::size_t>(i)]);
}

// ------------------------------------------------------------------ responses

ResponsesDialog::ResponsesDialog(TForm_Variaveis& form, QWidget* parent) : AnovaDialog(form, parent), f_(form) {
  setWindowTitle(QStringLiteral("Variáveis a serem analisadas"));
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Variáveis do arquivo:")), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Variáveis escolhidas para analisar:")), 0, 1);
  columns_ = new QListWidget;
  chosen_ = new QListWidget;
  g->addWidget(columns_, 1, 0);
  g->addWidget(chosen_, 1, 1);
  counter_ = new QLabel;
  g->addWidget(counter_, 2, 0);
  auto* remove = new QPushButton(QStringLiteral("Remover"));
  auto* finish = new QPushButton(QStringLiteral("Finalizar"));
  g->addWidget(remove, 2, 1);
  g->addWidget(finish, 3, 1);
  connect(columns_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Do([&] { f_.ClickColumn(columns_->row(item)); }); });
  // currentRow is -1 when nothing is selected, which the form ignores.
  connect(remove, &QPushButton::clicked, this, [this] { Do([&] { f_.Remover(chosen_->currentRow()); }); });
  connect(finish, &QPushButton::clicked, this, [this] { Do([&] { f_.Finalizar(); }); });
}

void ResponsesDialog::Refresh() {
  Fill(columns_, f_.Columns());
  Fill(chosen_, f_.Chosen());
  counter_->setText(Q(f_.Counter()));
}

// ------------------------------------------------------------------ transformations

TransfDialog::TransfDialog(TForm_Transf& form, QWidget* parent) : AnovaDialog(form, parent), f_(form) {
  setWindowTitle(QStringLiteral("Se desejar, escolha a transformação que lhe convier"));
  // Mouse tracking here and on the list's viewport delivers moves made without a pressed button,
  // and these moves drive the status text.
  setMouseTracking(true);
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("Escolha as opções de transformações:")));
  list_ = new QListWidget;
  list_->setMouseTracking(true);
  // The filter sits on the viewport because that is the widget receiving the list's mouse events.
  list_->viewport()->installEventFilter(this);
  v->addWidget(list_);
  status_ = new QLabel;
  v->addWidget(status_);
  auto* finish = new QPushButton(QStringLiteral("Finalizar"));
  v->addWidget(finish);
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Do([&] { f_.ClickResponse(list_->row(item)); }); });
  connect(finish, &QPushButton::clicked, this, [this] { Do([&] { f_.Finalizar(); }); });
}

bool TransfDialog::eventFilter(QObject* o, QEvent* e) {
  // Moves over the list's viewport show the click hint, while moves over the dialog itself, in
  // mouseMoveEvent, show the finish hint.
  if (o == list_->viewport() && e->type() == QEvent::MouseMove) {
    f_.MouseOverList(true);
    status_->setText(Q(f_.Status()));
  }
  return AnovaDialog::eventFilter(o, e);
}

void TransfDialog::mouseMoveEvent(QMouseEvent* e) {
  f_.MouseOverList(false);
  status_->setText(Q(f_.Status()));
  AnovaDialog::mouseMoveEvent(e);
}

void TransfDialog::Refresh() {
  Fill(list_, f_.Responses());
  status_->setText(Q(f_.Status()));
}

TransfOptionDialog::TransfOptionDialog(TForm_Opcao_Transf& form, QWidget* parent)
    : AnovaDialog(form, parent), f_(form) {
  setWindowTitle(QStringLiteral("Opções de transformação"));
  auto* v = new QVBoxLayout(this);
  label_ = new QLabel;
  v->addWidget(label_);
  auto* box = new QGroupBox(QStringLiteral("Transformação:"));
  auto* bv = new QVBoxLayout(box);
  group_ = new QButtonGroup(this);
  for (std::size_t i = 0; i < TForm_Opcao_Transf::kCaptions.size(); ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(TForm_Opcao_Transf::kCaptions[i]));
    // Button ids are the transformation codes, with "Nenhuma" as 0, so checkedId is the code
    // itself.
    group_->addButton(r, TForm_Opcao_Transf::kCodes[i]);
    bv->addWidget(r);
  }
  v->addWidget(box);
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  v->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, [this] {
    // No checked button counts as "Nenhuma" (0), which the form's Ok treats as dropping the slot.
    f_.Codigo = group_->checkedId() < 0 ? 0 : group_->checkedId();
    Do([&] { f_.Ok(); });
  });
}

void TransfOptionDialog::Refresh() {
  label_->setText(Q(f_.Label()));
  // Codigo is not reset between openings, so the previous choice is checked again.
  if (auto* b = group_->button(f_.Codigo)) b->setChecked(true);
}

}  // namespace tolmex::anova::ui
