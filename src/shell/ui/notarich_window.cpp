/*
 * Shows one Report in a QTextEdit and keeps the two in step. As the Report's observer, the window
 * records replacements and appends as pending and copies them into the editor in Flush. Flush runs
 * from a zero-delay timer, on show, before close, and before any key, mouse, focus, drop or
 * input-method event reaches the editor. Text the person types marks the report edited, and
 * programmatic_ keeps Flush's own insertions from doing so. Menu and toolbar commands go through
 * Guarded, which flushes and then runs them inside RunCommand. SelectionChanged keeps the font,
 * size, style and alignment items checked to match the text at the cursor.
 */
#include "shell/ui/notarich_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QActionGroup>
#include <functional>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolBar>

#include "shell/app_state.h"
#include "shell/ui/publication_charts.h"
#include "shell/ui/rich_text_qt.h"

namespace tolmex::shell::ui {

namespace {
// Shared by every NotaRichWindow; while it is set, closeEvent accepts without asking
// form_.CanClose.
bool g_shuttingDown = false;
// Value of pendingFrom_ when no append is waiting; being the largest size_t, it differs from any
// real offset into the text.
constexpr std::size_t kNoPending = static_cast<std::size_t>(-1);
}  // namespace

void NotaRichWindow::SetShuttingDown(bool on) { g_shuttingDown = on; }

// The three items start disabled; this runs when the Arquivo or Editar menu opens, on show and
// after each Flush, so they follow what the report's publication holds.
void NotaRichWindow::UpdatePublicationActions() {
  actCopyTables_->setEnabled(!report_.publication.tables.empty());
  actCharts_->setEnabled(!report_.publication.charts.empty());
  actResiduals_->setEnabled(!report_.publication.residuals.empty());
}

void NotaRichWindow::CopyPublicationTables() {
  const auto& tables = report_.publication.tables;
  if (tables.empty()) return;
  // The clipboard takes ownership of the mime data; it carries HTML for a word processor's tables
  // and tab-separated text for a spreadsheet's cells.
  auto* mime = new QMimeData;
  mime->setHtml(QString::fromStdString(PublicationTablesHtml(tables)));
  mime->setText(QString::fromStdString(PublicationTablesTsv(tables)));
  QApplication::clipboard()->setMimeData(mime);
}

NotaRichWindow::NotaRichWindow(Report& report, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), report_(report), prompter_(prompter), form_(report, prompter) {
  // With a parent, the Qt::Window flag makes it a separate top-level window rather than a widget
  // drawn inside the parent.
  if (parent) setWindowFlag(Qt::Window, true);
  setObjectName(QStringLiteral("TFormNotaRich"));
  resize(900, 640);
  edit_ = new QTextEdit(this);
  edit_->setObjectName(QStringLiteral("RichEdit1"));
  edit_->setLineWrapMode(QTextEdit::NoWrap);
  edit_->setAcceptRichText(true);
  setCentralWidget(edit_);
  ApplyReportFont();
  // Both are filtered because key events reach the editor and mouse events reach its viewport;
  // eventFilter flushes before either acts.
  edit_->installEventFilter(this);
  edit_->viewport()->installEventFilter(this);
  // contentsChanged also fires for Flush and LoadDocument, which set programmatic_ so only the
  // person's edits mark the report.
  connect(edit_->document(), &QTextDocument::contentsChanged, this, [this] {
    if (!programmatic_) report_.MarkEdited(true);
  });
  connect(edit_, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChanged(); });
  connect(edit_, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChanged(); });
  BuildMenus();
  // The observer is attached last, so report callbacks only arrive once the menus, actions and
  // form exist.
  form_.SetEditor(this);
  report_.SetObserver(this);
  // Text already in the report is loaded as a whole replace; no timer is scheduled because the
  // window is not visible yet, and showEvent flushes it.
  if (!report_.Text().empty()) pendingReplace_ = true;
  setWindowTitle(QString::fromStdString(report_.caption));
}

NotaRichWindow::~NotaRichWindow() {
  // Let the report take the editor's text before the editor goes away.
  if (report_.observer() == this) {
    Flush();
    (void)report_.Text();
    // Detaching stops further TextReplaced or TextAppended calls from reaching a destroyed window.
    report_.SetObserver(nullptr);
  }
}

void NotaRichWindow::ApplyReportFont() {
  // Remembered so StateChanged reapplies the font only when report_.fontSize has changed.
  appliedFontSize_ = report_.fontSize;
  edit_->document()->setDefaultFont(ReportFont(report_.fontSize));
}

// Captions are searched before tooltips, and the first match in findChildren order wins: "&Novo"
// matches a caption, "Salvar como" the tooltip of "Salvar &Como...". Returns nullptr when nothing
// matches.
QAction* NotaRichWindow::FindAction(const QString& captionOrHint) const {
  const auto actions = findChildren<QAction*>();
  for (QAction* a : actions)
    if (a->text() == captionOrHint) return a;
  for (QAction* a : actions)
    if (a->toolTip() == captionOrHint) return a;
  return nullptr;
}

// Flushing first lets the command work on the editor with all buffered report text in it.
void NotaRichWindow::Guarded(const std::function<void()>& command) {
  RunCommand(prompter_, [&] {
    Flush();
    command();
  });
}

void NotaRichWindow::BuildMenus() {
  toolbar_ = addToolBar(QStringLiteral("Ferramentas"));
  toolbar_->setObjectName(QStringLiteral("ToolBar1"));
  toolbar_->setMovable(false);
  // Sets the tooltip and status tip to the same hint and, unless onToolbar is false, puts the
  // action on the toolbar too.
  auto tip = [this](QAction* a, const char* hint, bool onToolbar = true) {
    a->setToolTip(QString::fromUtf8(hint));
    a->setStatusTip(QString::fromUtf8(hint));
    if (onToolbar) toolbar_->addAction(a);
  };
  // Wraps a command into a slot that runs it through Guarded; f is copied into the slot.
  auto cmd = [this](std::function<void()> f) { return [this, f] { Guarded(f); }; };
  QStyle* st = style();

  QMenu* arq = menuBar()->addMenu(QStringLiteral("&Arquivo"));
  arq->addAction(QStringLiteral("&Novo"), this, cmd([this] { form_.Novo(); }));
  QAction* abrir = arq->addAction(QStringLiteral("&Abrir..."), this, cmd([this] { form_.Abrir(); }));
  abrir->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
  tip(abrir, "Abrir novo arquivo");
  arq->addAction(QStringLiteral("&Salvar"), this, cmd([this] { form_.CmdSalvar(); }));
  QAction* como =
      arq->addAction(QStringLiteral("Salvar &Como..."), this, cmd([this] { form_.SalvarComo(); }));
  como->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
  tip(como, "Salvar como");
  actResiduals_ = arq->addAction(QString::fromUtf8("Salvar &resíduos..."), this,
                                 cmd([this] { form_.SalvarResiduos(); }));
  actResiduals_->setIconText(QString::fromUtf8("Salvar resíduos"));
  tip(actResiduals_, "Salvar os resíduos da análise em planilha (XLSX, ODS ou CSV)");
  actResiduals_->setEnabled(false);
  connect(arq, &QMenu::aboutToShow, this, [this] { UpdatePublicationActions(); });
  QAction* imprimir = arq->addAction(QStringLiteral("&Imprimir"), this, cmd([this] { Print(); }));
  imprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
  // Falls back to a text label when the theme has no print icon.
  if (imprimir->icon().isNull()) imprimir->setIconText(QStringLiteral("Imprimir"));
  tip(imprimir, "Imprimir o documento");
  arq->addSeparator();
  // The item closes the window (with the question about unsaved changes).
  arq->addAction(QStringLiteral("Sai&r"), this, [this] { close(); });
  toolbar_->addSeparator();

  QMenu* ed = menuBar()->addMenu(QStringLiteral("&Editar"));
  QAction* undo = ed->addAction(QStringLiteral("&Desfazer"), this, cmd([this] {
    if (edit_->document()->isUndoAvailable()) edit_->undo();
  }));
  undo->setIcon(st->standardIcon(QStyle::SP_ArrowBack));
  tip(undo, "Desfazer");
  ed->addSeparator();
  QAction* cut = ed->addAction(QStringLiteral("&Recortar"), this, cmd([this] { edit_->cut(); }));
  cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
  cut->setIconText(QStringLiteral("Recortar"));
  tip(cut, "Cortar texto selecionado");
  QAction* copy = ed->addAction(QStringLiteral("&Copiar"), this, cmd([this] { edit_->copy(); }));
  copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
  copy->setIconText(QStringLiteral("Copiar"));
  tip(copy, "Copiar texto selecionado");
  QAction* paste = ed->addAction(QStringLiteral("Co&lar"), this, cmd([this] { edit_->paste(); }));
  paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
  paste->setIconText(QStringLiteral("Colar"));
  tip(paste, "Colar");
  // The shortcuts work anywhere in this window, not only when the menu or editor has focus.
  for (QAction* a : {cut, copy, paste}) a->setShortcutContext(Qt::WindowShortcut);
  ed->addSeparator();
  actCopyTables_ = ed->addAction(QString::fromUtf8("Copiar &tabelas para publicação"), this,
                                 cmd([this] { CopyPublicationTables(); }));
  actCopyTables_->setStatusTip(QString::fromUtf8(
      "Copia as tabelas para publicação como tabelas (editor de textos) e células (planilha)"));
  actCopyTables_->setEnabled(false);
  actCharts_ = ed->addAction(QString::fromUtf8("&Gráficos..."), this, cmd([this] {
    // A modal dialog on the stack, over the report's publication data.
    PublicationChartsDialog dialog(report_.publication, prompter_, this);
    dialog.exec();
  }));
  actCharts_->setStatusTip(QString::fromUtf8(
      "Gráficos das médias com letras, curvas de regressão e gráficos dos resíduos, para salvar em PNG, "
      "SVG ou PDF"));
  actCharts_->setEnabled(false);
  connect(ed, &QMenu::aboutToShow, this, [this] { UpdatePublicationActions(); });
  toolbar_->addSeparator();

  QMenu* fonte = menuBar()->addMenu(QStringLiteral("&Fonte"));
  fontNames_ = new QActionGroup(this);
  for (const char* name : {"&Times New Roman", "&Courier New", "&Arial"}) {
    QAction* a = fonte->addAction(QString::fromUtf8(name));
    a->setCheckable(true);
    fontNames_->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] {
      // mid(1) drops the mnemonic: "&Times New Roman" becomes "Times New Roman"; SelectionChanged
      // adds the '&' back to compare.
      Guarded([this, a] { SetFontName(a->text().mid(1), a); });
    });
  }
  // Times New Roman is checked at first.
  fontNames_->actions().front()->setChecked(true);
  fonte->addSeparator();
  actBold_ = fonte->addAction(QStringLiteral("&Negrito"));
  actItalic_ = fonte->addAction(QString::fromUtf8("&Itálico"));
  for (QAction* a : {actBold_, actItalic_}) {
    a->setCheckable(true);
    const bool bold = a == actBold_;
    connect(a, &QAction::triggered, this, [this, bold](bool checked) {
      Guarded([this, bold, checked] {
        // Without a selection the menu's bold and italic do nothing, unlike the toolbar buttons,
        // which then restyle the whole document.
        if (!edit_->textCursor().hasSelection()) return;
        ApplyToSelection([bold, checked](QTextCharFormat& f) {
          if (bold)
            f.setFontWeight(checked ? QFont::Bold : QFont::Normal);
          else
            f.setFontItalic(checked);
        });
      });
    });
  }
  fonte->addSeparator();
  fontSizes_ = new QActionGroup(this);
  const std::pair<const char*, double> sizes[] = {
      {"&Pequena (10)", 10}, {"&Média (14)", 14}, {"&Grande (18)", 18}};
  for (const auto& [caption, size] : sizes) {
    QAction* a = fonte->addAction(QString::fromUtf8(caption));
    a->setCheckable(true);
    // The point size is stored as data so SelectionChanged can match items by number.
    a->setData(size);
    fontSizes_->addAction(a);
    // Copied out of the structured binding so the lambda can capture it; the same is done for the
    // alignment, toolbar and style loops.
    const double sz = size;
    connect(a, &QAction::triggered, this, [this, a, sz] { Guarded([this, a, sz] { SetFontSize(sz, a); }); });
  }
  // Index 1 is "Média (14)", checked at first.
  fontSizes_->actions()[1]->setChecked(true);
  fonte->addSeparator();
  fonte->addAction(QStringLiteral("Mais &Fontes..."), this, cmd([this] { MoreFonts(); }));

  QMenu* par = menuBar()->addMenu(QString::fromUtf8("&Parágrafo"));
  actBullets_ = par->addAction(QStringLiteral("&Inserir marcas"), this, cmd([this] { ToggleBullets(); }));
  actBullets_->setIconText(QStringLiteral("Marcas"));
  tip(actBullets_, "Inserir/retirar marcas do parágrafo");
  par->addSeparator();
  alignments_ = new QActionGroup(this);
  actLeft_ = par->addAction(QString::fromUtf8("Alinhado à &Esquerda"));
  actRight_ = par->addAction(QString::fromUtf8("Alinhado à &Direita"));
  actCenter_ = par->addAction(QStringLiteral("&Centralizado"));
  // AlignAbsolute keeps left and right fixed rather than swapping in a right-to-left layout.
  const std::pair<QAction*, Qt::Alignment> aligns[] = {
      {actLeft_, Qt::AlignLeft | Qt::AlignAbsolute},
      {actRight_, Qt::AlignRight | Qt::AlignAbsolute},
      {actCenter_, Qt::AlignHCenter}};
  for (const auto& [a, al] : aligns) {
    a->setCheckable(true);
    alignments_->addAction(a);
    QAction* item = a;
    const Qt::Alignment alignment = al;
    connect(a, &QAction::triggered, this,
            [this, item, alignment] { Guarded([=, this] { SetAlignment(alignment, item); }); });
  }
  actLeft_->setChecked(true);
  // Toolbar alignment buttons: set the alignment without touching the menu.
  const std::tuple<const char*, const char*, Qt::Alignment> toolAligns[] = {
      {"Esquerda", "Alinhar parágrafo à esquerda", Qt::AlignLeft | Qt::AlignAbsolute},
      {"Centro", "Centralizar parágrafo", Qt::AlignHCenter},
      {"Direita", "Alinhar à direita", Qt::AlignRight | Qt::AlignAbsolute}};
  for (const auto& [text, hint, al] : toolAligns) {
    // These buttons pass a null item, so SetAlignment leaves the menu's checked item alone.
    QAction* a = new QAction(QString::fromUtf8(text), this);
    const Qt::Alignment alignment = al;
    connect(a, &QAction::triggered, this,
            [this, alignment] { Guarded([=, this] { SetAlignment(alignment, nullptr); }); });
    tip(a, hint);
  }
  toolbar_->addSeparator();

  // Toolbar bold, italic and underline toggles.
  const std::tuple<const char*, const char*, int> styles[] = {
      {"N", "Negrito no texto selecionado ou no texto todo", 0},
      {"I", "Itálico no texto selecionado ou no texto todo", 1},
      {"S", "Sublinhar o texto selecionado ou no texto todo", 2}};
  // which selects the property: 0 bold, 1 italic, 2 underline; each button's letter is drawn in
  // its own style.
  for (const auto& [text, hint, which] : styles) {
    QAction* a = new QAction(QString::fromUtf8(text), this);
    QFont f = a->font();
    if (which == 0) f.setBold(true);
    if (which == 1) f.setItalic(true);
    if (which == 2) f.setUnderline(true);
    a->setFont(f);
    const int w = which;
    connect(a, &QAction::triggered, this, [this, w] {
      Guarded([this, w] {
        // Each button passes its own public toggle field (tbol, tit, tsub), which ToolbarStyle
        // flips after every click.
        if (w == 0)
          ToolbarStyle(tbol, [](QTextCharFormat& f, bool on) {
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
          });
        else if (w == 1)
          ToolbarStyle(tit, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
        else
          ToolbarStyle(tsub, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
      });
    });
    tip(a, hint);
  }

  QMenu* op = menuBar()->addMenu(QString::fromUtf8("&Opções"));
  op->addAction(QStringLiteral("Cor de &Fundo..."), this, cmd([this] { BackgroundColor(); }));
  actReadOnly_ = op->addAction(QStringLiteral("Somente &Leitura"));
  actReadOnly_->setCheckable(true);
  // Not Guarded: it flips read-only directly, then sets the check from the editor's real state.
  connect(actReadOnly_, &QAction::triggered, this, [this] {
    edit_->setReadOnly(!edit_->isReadOnly());
    actReadOnly_->setChecked(edit_->isReadOnly());
  });
  op->addAction(QStringLiteral("&Conta caracteres..."), this, cmd([this] { form_.ContaCaracteres(); }));

  QMenu* aj = menuBar()->addMenu(QStringLiteral("Aj&uda"));
  aj->addAction(QString::fromUtf8("&Sobre o relatório..."), this, cmd([this] { form_.SobreRelatorio(); }));
}

// ------------------------------------------------------------------ buffered text

void NotaRichWindow::TextReplaced() {
  // A replace loads the whole text, so any waiting append offset is dropped.
  pendingReplace_ = true;
  pendingFrom_ = kNoPending;
  ScheduleFlush();
}

void NotaRichWindow::TextAppended(std::size_t from) {
  // Only the first offset is kept, and none while a replace is pending. Appends at 100 then 150
  // leave pendingFrom_ at 100, and Flush inserts text from 100 to the end.
  if (!pendingReplace_ && pendingFrom_ == kNoPending) pendingFrom_ = from;
  ScheduleFlush();
}

std::string NotaRichWindow::EditedText() {
  return FromQtPlain(edit_->document()->toPlainText());
}

void NotaRichWindow::StateChanged() {
  setWindowTitle(QString::fromStdString(report_.caption));
  // A new font size for the report's text (a file opened keeps its own fonts).
  if (appliedFontSize_ != report_.fontSize) ApplyReportFont();
}

void NotaRichWindow::ScheduleFlush() {
  // No timer while hidden or already scheduled; showEvent flushes what piles up meanwhile.
  if (flushScheduled_ || !isVisible()) return;
  flushScheduled_ = true;
  // Runs once control returns to the event loop; with this as context, the call is dropped if the
  // window is destroyed first.
  QTimer::singleShot(0, this, [this] {
    flushScheduled_ = false;
    Flush();
  });
}

void NotaRichWindow::Flush() {
  // Returns at once when nothing is pending, which keeps the many eventFilter calls cheap.
  if (!pendingReplace_ && pendingFrom_ == kNoPending) return;
  QTextDocument* doc = edit_->document();
  programmatic_ = true;
  const std::string& text = report_.Text();
  if (pendingReplace_) {
    // A new text as a whole: nothing before it is left to undo.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->setPlainText(ToQtPlain(text));
    doc->setUndoRedoEnabled(undo);
  } else if (pendingFrom_ < text.size()) {
    // An append is one step of the undo history; the person's earlier steps are kept
    // (turning undo off for it would clear them).
    QTextCursor c(doc);
    // Appends always go at the document's end, whatever the person's cursor position.
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    // The empty format keeps appended text from taking on the format at the document's end, such
    // as bold set by the person.
    c.insertText(ToQtPlain(std::string_view(text).substr(pendingFrom_)), QTextCharFormat());
    c.endEditBlock();
  }
  // Reset after either branch, including an offset at or past the text's end, where nothing is
  // inserted.
  pendingReplace_ = false;
  pendingFrom_ = kNoPending;
  programmatic_ = false;
  // New text may come with new publication tables, charts or residuals.
  UpdatePublicationActions();
}

RichDocument NotaRichWindow::Document() {
  // Flushed first so the returned document includes buffered report text.
  Flush();
  return ToRichDocument(*edit_->document());
}

void NotaRichWindow::LoadDocument(const RichDocument& doc) {
  programmatic_ = true;
  // The loaded document supersedes anything buffered, so pending text is discarded.
  pendingReplace_ = false;
  pendingFrom_ = kNoPending;
  LoadRichDocument(*edit_->document(), doc);
  programmatic_ = false;
}

// ------------------------------------------------------------------ events

void NotaRichWindow::closeEvent(QCloseEvent* event) {
  // Flushed before asking, so the form judges the full text.
  Flush();
  if (g_shuttingDown) {
    event->accept();
    return;
  }
  bool mayClose = false;
  // mayClose stays false if CanClose throws, so the window then stays open.
  RunCommand(prompter_, [&] { mayClose = form_.CanClose(); });
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

void NotaRichWindow::showEvent(QShowEvent* event) {
  // Catches up on text buffered while the window was hidden, when ScheduleFlush did nothing.
  Flush();
  UpdatePublicationActions();
  QMainWindow::showEvent(event);
}

void NotaRichWindow::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  // Emitted after the base class has handled the hide.
  emit hidden();
}

// These events come before the person's input takes effect, so flushing first makes edits apply to
// the current text. The base result is returned, so no event is swallowed.
bool NotaRichWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::InputMethod:
      Flush();
      break;
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ formatting

void NotaRichWindow::ApplyToSelection(const std::function<void(QTextCharFormat&)>& change) {
  // f starts empty, so the merge changes only the properties that change sets.
  QTextCharFormat f;
  change(f);
  QTextCursor c = edit_->textCursor();
  if (c.hasSelection()) c.mergeCharFormat(f);
}

// Applies the field's current value, then inverts it, so clicks alternate: with tbol false the
// first click sets normal weight, the second bold.
void NotaRichWindow::ToolbarStyle(bool& field, const std::function<void(QTextCharFormat&, bool)>& set) {
  QTextCharFormat f;
  set(f, field);
  QTextCursor c = edit_->textCursor();
  if (c.hasSelection()) {
    c.mergeCharFormat(f);
  } else {
    // Without a selection the whole document gets the format, and so does the current format, so
    // typing continues in it.
    QTextCursor all(edit_->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(f);
    edit_->mergeCurrentCharFormat(f);
  }
  field = !field;
}

void NotaRichWindow::SetFontName(const QString& name, QAction* item) {
  ApplyToSelection([&](QTextCharFormat& f) { f.setFontFamilies(QStringList{name}); });
  // Checking the item unchecks the rest of its exclusive group.
  item->setChecked(true);
}

void NotaRichWindow::SetFontSize(double size, QAction* item) {
  ApplyToSelection([&](QTextCharFormat& f) { f.setFontPointSize(size); });
  item->setChecked(true);
}

void NotaRichWindow::SetAlignment(Qt::Alignment a, QAction* item) {
  // QTextEdit applies this to the paragraphs of the selection, or the cursor's paragraph.
  edit_->setAlignment(a);
  if (item) item->setChecked(true);
}

void NotaRichWindow::ToggleBullets() {
  QTextCursor c = edit_->textCursor();
  QTextList* list = c.currentList();
  if (list) {
    list->remove(c.block());
    QTextBlockFormat bf = c.blockFormat();
    // Indent is reset so the paragraph taken out of the list goes back to the margin.
    bf.setIndent(0);
    c.setBlockFormat(bf);
    actBullets_->setText(QStringLiteral("&Inserir marcas"));
  } else {
    // Only the caption shows which way the item works next; it flips with each toggle.
    c.createList(QTextListFormat::ListDisc);
    actBullets_->setText(QStringLiteral("&Retirar marcas"));
  }
}

void NotaRichWindow::MoreFonts() {
  const QTextCharFormat cur = edit_->currentCharFormat();
  // resolve fills properties the format leaves unset from the document's default font.
  const QFont f = cur.font().resolve(edit_->document()->defaultFont());
  FontChoice initial;
  const QStringList fams = cur.fontFamilies().toStringList();
  // A family set in the format wins over the resolved font's family.
  initial.family = (fams.isEmpty() ? f.family() : fams.front()).toStdString();
  initial.pointSize = f.pointSizeF();
  initial.bold = f.bold();
  initial.italic = f.italic();
  initial.underline = f.underline();
  // A colour is passed only when the format sets a foreground brush; otherwise initial keeps its
  // default.
  if (cur.foreground().style() != Qt::NoBrush) {
    const QColor c = cur.foreground().color();
    initial.color = {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                     static_cast<std::uint8_t>(c.blue())};
  }
  const auto chosen = prompter_.ChooseFont(initial);
  if (chosen) {
    CharFormat cf;
    cf.font = chosen->family;
    cf.size = chosen->pointSize;
    cf.bold = chosen->bold;
    cf.italic = chosen->italic;
    cf.underline = chosen->underline;
    cf.color = chosen->color;
    QTextCharFormat q = ToQtFormat(cf);
    q.setForeground(QColor(cf.color.r, cf.color.g, cf.color.b));
    // Merged into the selection if there is one and into the format for new typing.
    edit_->mergeCurrentCharFormat(q);
  }
  // Resyncs the checked items with the format now at the cursor.
  SelectionChanged();
}

void NotaRichWindow::BackgroundColor() {
  // The Base role is the editor's background; the chosen colour goes back in through a changed
  // palette.
  const QColor cur = edit_->palette().color(QPalette::Base);
  const auto chosen = prompter_.ChooseColor(
      {static_cast<std::uint8_t>(cur.red()), static_cast<std::uint8_t>(cur.green()),
       static_cast<std::uint8_t>(cur.blue())});
  if (!chosen) return;
  QPalette p = edit_->palette();
  p.setColor(QPalette::Base, QColor(chosen->r, chosen->g, chosen->b));
  edit_->setPalette(p);
}

void NotaRichWindow::SelectionChanged() {
  if (!edit_) return;
  const QTextCharFormat cur = edit_->currentCharFormat();
  const QFont def = edit_->document()->defaultFont();
  const QFont f = cur.font().resolve(def);
  const QStringList fams = cur.fontFamilies().toStringList();
  const QString family = fams.isEmpty() ? def.family() : fams.front();
  // Only the item that matches is checked: a font or size none of the items names (a run
  // report's 8 points) leaves its group unchecked.
  auto mark = [](QActionGroup* group, const std::function<bool(QAction*)>& matches) {
    // Exclusivity is turned off so every item can end unchecked, then restored.
    group->setExclusive(false);
    for (QAction* a : group->actions()) a->setChecked(matches(a));
    group->setExclusive(true);
  };
  mark(fontNames_, [&](QAction* a) { return a->text() == QLatin1Char('&') + family; });
  actItalic_->setChecked(f.italic());
  // DemiBold or heavier counts as bold.
  actBold_->setChecked(f.weight() >= QFont::DemiBold);
  // Exact comparison: 14.0 checks "Média (14)", while 8 points checks nothing.
  mark(fontSizes_, [&](QAction* a) { return a->data().toDouble() == f.pointSizeF(); });
  const Qt::Alignment al = edit_->alignment();
  // Right is tested before centre; any other alignment, justified included, checks left.
  if (al & Qt::AlignRight)
    actRight_->setChecked(true);
  else if (al & Qt::AlignHCenter)
    actCenter_->setChecked(true);
  else
    actLeft_->setChecked(true);
}

// ------------------------------------------------------------------ printing

void NotaRichWindow::PrintTo(QPrinter& printer) {
  Flush();
  printer.setDocName(QString::fromStdString(report_.NomeArq));
  edit_->document()->print(&printer);
}

void NotaRichWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  bool go = false;
  // A dialog set with SetPrintDialog replaces the standard one; either decides whether to print.
  if (printDialog_) {
    go = printDialog_(printer);
  } else {
    QPrintDialog dlg(&printer, this);
    go = dlg.exec() == QDialog::Accepted;
  }
  if (go) PrintTo(printer);
}

}  // namespace tolmex::shell::ui
