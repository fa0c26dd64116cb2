// The report window driven as a person would: typing, menu items, toolbar buttons, closing.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QFile>
#include <QPrinter>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QScrollBar>
#include <QTextList>
#include <filesystem>
#include <random>

#include "scripted_prompter.h"
#include "shell/ui/qt_prompter.h"
#include "shell/app_state.h"
#include "shell/file_io.h"
#include "shell/rtf.h"
#include "shell/ui/notarich_window.h"
#include "shell/ui/rich_text_qt.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::shell::ui {
namespace {

using testing::ScriptedPrompter;

// Creates a folder under the system temp directory for one test and deletes it, with its contents,
// when the object goes out of scope.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    // The random number keeps folders from different runs, or from tests running at once, from
    // sharing a name.
    path_ = std::filesystem::temp_directory_path() / ("tolmex-ui-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, which a
    // destructor must not do.
    std::filesystem::remove_all(path_, ec);
  }
  // Full path of a file named n inside the folder. Nothing is created until the caller writes it.
  std::string File(const std::string& n) const { return (path_ / n).string(); }

 private:
  std::filesystem::path path_;
};

// Types text as key presses (any characters, accents included).
void Type(QWidget* w, const QString& text) {
  // Each character goes in as a press and release with Key_unknown, carrying the character as the
  // event text. The editor inserts the text itself, so accented letters need no key code.
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

// The editor's plain text, where each paragraph break is a single "\n", whatever line ends the
// report stores.
QString EditorText(NotaRichWindow& w) { return w.editor()->toPlainText(); }

// FindAction matches a menu caption or a toolbar hint. The ASSERT returns from this helper on
// failure, and the failure is recorded in the calling test.
void Trigger(NotaRichWindow& w, const char* captionOrHint) {
  QAction* a = w.FindAction(QString::fromUtf8(captionOrHint));
  ASSERT_NE(a, nullptr) << captionOrHint;
  a->trigger();
}

TEST(ReportWindow, EditSaveCloseWithQuestionReopenGivesTheSameText) {
  TempFolder dir;
  const std::string path = dir.File("relatorio.rtf");
  ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  AppState app(prompter, host);

  // A run report starts untitled, which is why closing it after a change leads to the save dialog
  // and not a plain save.
  Report& run = app.NewRunReport();
  run.AppendText("Análise de variância\r\n");
  run.AppendText("FV        GL\r\nBlocos     3\r\n");
  app.ShowReport(run);
  NotaRichWindow& w = host.ReportWindow(run);
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Relatórios em RTF1"));
  // The report's "\r\n" pairs show in the editor as single paragraph breaks.
  EXPECT_EQ(EditorText(w), QString::fromUtf8("Análise de variância\nFV        GL\nBlocos     3\n"));
  EXPECT_EQ(w.editor()->document()->defaultFont().pointSizeF(), 8);

  // The person types a line at the end.
  w.editor()->setFocus();
  w.editor()->moveCursor(QTextCursor::End);
  Type(w.editor(), QString::fromUtf8("Observação: ok"));
  // What was typed flows back into the report text, which keeps its "\r\n" line ends.
  const std::string expected = "Análise de variância\r\nFV        GL\r\nBlocos     3\r\nObservação: ok";
  EXPECT_EQ(run.Text(), expected);
  EXPECT_TRUE(run.Alterado);

  // Closing asks; Yes leads to the save dialog of the untitled report.
  prompter.ExpectYesNoCancel("O documento  foi alterado.\r\rVocê quer salvar as alterações?",
                             Answer::Yes);
  // The scripted answers are used in order: Yes to the question first, then this path from the
  // save dialog.
  prompter.ExpectSaveFile(FileDialogResult{path, 1});
  // close returns true only because the save went through; the title then shows the file path.
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(run.Alterado);
  EXPECT_EQ(w.windowTitle(), QString::fromStdString("Relatório - " + path));
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(LooksLikeRtf(ReadWholeFile(path)));

  // Reopen in another report window.
  Report& other = app.NewRunReport();
  app.ShowReport(other);
  NotaRichWindow& w2 = host.ReportWindow(other);
  // "&Abrir..." in the second window loads the saved RTF into its own report. The text comes back
  // identical and unchanged.
  prompter.ExpectOpenFile(FileDialogResult{path, 1});
  Trigger(w2, "&Abrir...");
  EXPECT_EQ(other.Text(), expected);
  EXPECT_FALSE(other.Alterado);
  EXPECT_EQ(EditorText(w2), EditorText(w));
  // Unchanged after opening: closing asks nothing.
  EXPECT_TRUE(w2.close());
  prompter.VerifyDone();
}

TEST(ReportWindow, CancelInTheSaveDialogKeepsTheWindowOpen) {
  ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  Report report;
  report.AppendText("x\r\n");
  host.ShowReport(report);
  NotaRichWindow& w = host.ReportWindow(report);
  prompter.ExpectYesNoCancel("O documento  foi alterado.\r\rVocê quer salvar as alterações?",
                             Answer::Yes);
  // A nullopt result is a cancelled save dialog. The window refuses to close and the report stays
  // changed, so the next close asks again.
  prompter.ExpectSaveFile(std::nullopt);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  prompter.ExpectYesNoCancel("O documento  foi alterado.\r\rVocê quer salvar as alterações?",
                             Answer::Cancel);
  EXPECT_FALSE(w.close());
  prompter.ExpectYesNoCancel("O documento  foi alterado.\r\rVocê quer salvar as alterações?",
                             Answer::No);
  // No closes without saving; the report keeps its text.
  EXPECT_TRUE(w.close());
  // A closed report window is hidden and comes back with its text.
  host.ShowReport(report);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(EditorText(w), QStringLiteral("x\n"));
  prompter.VerifyDone();
}

TEST(ReportWindow, AppendedTextReachesTheEditorWhenTheEventLoopRuns) {
  ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  Report report;
  host.ShowReport(report);
  NotaRichWindow& w = host.ReportWindow(report);
  std::string all;
  // 20000 appends made before the event loop runs.
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "linha " + std::to_string(i) + " média\r\n";
    report.AppendText(line);
    all += line;
  }
  // The report's own text is complete at once, even though the editor has not been updated yet.
  EXPECT_EQ(report.Text(), all);
  QApplication::processEvents();
  // 20000 lines, each ending in a break, give 20000 filled paragraphs plus the empty one after the
  // last break.
  EXPECT_EQ(w.editor()->document()->blockCount(), 20001);
  // FromQtPlain turns the editor's "\n" breaks back into "\r\n", so the result can be compared
  // with the report text.
  EXPECT_EQ(FromQtPlain(EditorText(w)), all);
  // Replacing the text (a chain empties the report) and appending again.
  report.ClearText();
  report.AppendText("novo");
  QApplication::processEvents();
  EXPECT_EQ(EditorText(w), QStringLiteral("novo"));
  // Cleared so that close asks nothing; no answer is scripted here.
  report.Alterado = false;
  w.close();
}

// Text appended to a visible report keeps what the person typed undoable: the append is one
// undo step, the typing the steps before it.
TEST(ReportWindow, AppendingKeepsThePersonsUndoHistory) {
  ScriptedPrompter prompter;
  Report report;  // outlives the host's window, which reads the report when it goes
  QtWindowHost host(prompter);
  report.AppendText("F = 3,2\r\n");
  host.ShowReport(report);
  NotaRichWindow& w = host.ReportWindow(report);
  QApplication::processEvents();
  w.editor()->moveCursor(QTextCursor::End);
  Type(w.editor(), QStringLiteral("nota"));
  ASSERT_EQ(EditorText(w), QStringLiteral("F = 3,2\nnota"));
  report.AppendText("\r\nCV = 12%");
  QApplication::processEvents();
  // The editor shows the appended "\r\n" as a paragraph break, so the expected text is rewritten
  // with "\n".
  ASSERT_EQ(EditorText(w), QStringLiteral("F = 3,2\nnota\r\nCV = 12%").replace("\r\n", "\n"));
  ASSERT_TRUE(w.editor()->document()->isUndoAvailable());
  // The whole append is taken out by one undo.
  w.editor()->undo();  // the append
  EXPECT_EQ(EditorText(w), QStringLiteral("F = 3,2\nnota"));
  ASSERT_TRUE(w.editor()->document()->isUndoAvailable());
  // One further undo takes out all four typed letters.
  w.editor()->undo();  // the typing
  EXPECT_EQ(EditorText(w), QStringLiteral("F = 3,2\n"));
  report.Alterado = false;
  w.close();
}

TEST(ReportWindow, LongReportOpensScrollsSavesAndReopens) {
  TempFolder dir;
  const std::string path = dir.File("longo.rtf");
  ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  AppState app(prompter, host);
  Report& run = app.NewRunReport();
  // 200000 lines test that a very long report still loads, scrolls, saves and reopens.
  constexpr int kLines = 200000;
  for (int i = 0; i < kLines; ++i)
    run.AppendText("   " + std::to_string(i) + "   12.3456   0.0001   previsão\r\n");
  app.ShowReport(run);
  NotaRichWindow& w = host.ReportWindow(run);
  QApplication::processEvents();
  EXPECT_EQ(w.editor()->document()->blockCount(), kLines + 1);
  QScrollBar* bar = w.editor()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  (void)w.grab();
  EXPECT_GT(bar->value(), 0);

  prompter.ExpectSaveFile(FileDialogResult{path, 1});
  Trigger(w, "Salvar como");
  EXPECT_FALSE(run.Alterado);
  const RichDocument saved = ReadRtf(ReadWholeFile(path));
  // The saved RTF has one paragraph per line plus the empty one after the last break, so index
  // kLines − 1 is the last numbered line, 199999.
  ASSERT_EQ(saved.paragraphs.size(), static_cast<std::size_t>(kLines + 1));
  EXPECT_EQ(saved.paragraphs[kLines - 1].PlainText(), "   199999   12.3456   0.0001   previsão");

  Report& other = app.NewRunReport();
  app.ShowReport(other);
  NotaRichWindow& w2 = host.ReportWindow(other);
  prompter.ExpectOpenFile(FileDialogResult{path, 1});
  Trigger(w2, "&Abrir...");
  QApplication::processEvents();
  EXPECT_EQ(w2.editor()->document()->blockCount(), kLines + 1);
  EXPECT_EQ(other.Text(), run.Text());
  prompter.VerifyDone();
}

TEST(ReportWindow, MenuStateRadioGroupsAndToggles) {
  ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  Report report;
  // SetText marks the report as changed; the flag is cleared so that only the later formatting
  // counts as a change.
  report.SetText("um dois\r\ntrês");
  report.Alterado = false;
  NotaRichWindow& w = host.ReportWindow(report);
  // Initial check marks.
  for (const char* checked : {"&Times New Roman", "&Média (14)", "Alinhado à &Esquerda"})
    EXPECT_TRUE(w.FindAction(QString::fromUtf8(checked))->isChecked()) << checked;
  for (const char* unchecked : {"&Courier New", "&Arial", "&Pequena (10)", "&Grande (18)",
                                "&Negrito", "&Itálico", "Somente &Leitura"})
    EXPECT_FALSE(w.FindAction(QString::fromUtf8(unchecked))->isChecked()) << unchecked;
  host.ShowReport(report);

  // Select "um" and make it Arial 18 bold.
  QTextCursor c(w.editor()->document());
  c.movePosition(QTextCursor::Start);
  // The selection is only the first word, "um".
  c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  w.editor()->setTextCursor(c);
  Trigger(w, "&Arial");
  Trigger(w, "&Grande (18)");
  Trigger(w, "&Negrito");
  EXPECT_TRUE(w.FindAction(QStringLiteral("&Arial"))->isChecked());
  EXPECT_FALSE(w.FindAction(QStringLiteral("&Times New Roman"))->isChecked());
  EXPECT_TRUE(w.FindAction(QStringLiteral("&Grande (18)"))->isChecked());
  // Reading the editor back as a RichDocument splits paragraph 0 at the end of the selection. Run
  // 0 carries the new format and run 1 keeps the old one.
  RichDocument doc = w.form().Document();
  ASSERT_GE(doc.paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(doc.paragraphs[0].runs[0].text, "um");
  EXPECT_EQ(doc.paragraphs[0].runs[0].format.font, "Arial");
  EXPECT_EQ(doc.paragraphs[0].runs[0].format.size, 18);
  EXPECT_TRUE(doc.paragraphs[0].runs[0].format.bold);
  EXPECT_FALSE(doc.paragraphs[0].runs[1].format.bold);
  EXPECT_TRUE(report.Alterado);

  // Moving into plain text updates the check marks from the selection.
  c.movePosition(QTextCursor::End);
  w.editor()->setTextCursor(c);
  EXPECT_TRUE(w.FindAction(QStringLiteral("&Courier New"))->isChecked());
  EXPECT_FALSE(w.FindAction(QStringLiteral("&Negrito"))->isChecked());

  // Paragraph: centre, bullets on and off.
  Trigger(w, "&Centralizado");
  EXPECT_EQ(w.form().Document().paragraphs[1].alignment, Alignment::Center);
  // The toolbar button toggles bullets on the current paragraph. The menu caption swaps between
  // "&Inserir marcas" and "&Retirar marcas" to match.
  Trigger(w, "Inserir/retirar marcas do parágrafo");
  EXPECT_TRUE(w.form().Document().paragraphs[1].bullet);
  EXPECT_NE(w.FindAction(QStringLiteral("&Retirar marcas")), nullptr);
  Trigger(w, "&Retirar marcas");
  EXPECT_FALSE(w.form().Document().paragraphs[1].bullet);
  EXPECT_NE(w.FindAction(QStringLiteral("&Inserir marcas")), nullptr);
  // Toolbar alignment leaves the menu alone.
  Trigger(w, "Alinhar à direita");
  EXPECT_EQ(w.form().Document().paragraphs[1].alignment, Alignment::Right);
  EXPECT_TRUE(w.FindAction(QStringLiteral("&Centralizado"))->isChecked());

  // Toolbar underline without selection: the first press removes, the second adds, on the
  // whole text.
  c.clearSelection();
  w.editor()->setTextCursor(c);
  EXPECT_FALSE(w.tsub);
  Trigger(w, "Sublinhar o texto selecionado ou no texto todo");
  EXPECT_TRUE(w.tsub);
  for (const auto& p : w.form().Document().paragraphs)
    for (const auto& r : p.runs) EXPECT_FALSE(r.format.underline);
  Trigger(w, "Sublinhar o texto selecionado ou no texto todo");
  EXPECT_FALSE(w.tsub);
  for (const auto& p : w.form().Document().paragraphs)
    for (const auto& r : p.runs) EXPECT_TRUE(r.format.underline) << r.text;

  // Read-only toggles the editor and the check mark.
  Trigger(w, "Somente &Leitura");
  EXPECT_TRUE(w.editor()->isReadOnly());
  EXPECT_TRUE(w.FindAction(QStringLiteral("Somente &Leitura"))->isChecked());
  Trigger(w, "Somente &Leitura");
  EXPECT_FALSE(w.editor()->isReadOnly());

  // Background colour and character count.
  prompter.ExpectColor(Rgb{255, 255, 200});
  Trigger(w, "Cor de &Fundo...");
  EXPECT_EQ(w.editor()->palette().color(QPalette::Base), QColor(255, 255, 200));
  // The count matches the report text with its "\r\n": "um dois" (7) + 2 + "três" (4) = 13.
  prompter.ExpectMessage("O texto possui 13 caracteres.", BoxKind::Information);
  Trigger(w, "&Conta caracteres...");
  prompter.ExpectMessage("Relatório de saída em Rich Text", BoxKind::Information);
  Trigger(w, "&Sobre o relatório...");

  // "Mais Fontes..." applies the chosen font to the selection.
  c.movePosition(QTextCursor::End);
  // Anchor at the end, moving back to the start of the last paragraph, so the whole of "três" is
  // selected.
  c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  w.editor()->setTextCursor(c);
  FontChoice chosen;
  chosen.family = "Times New Roman";
  chosen.pointSize = 14;
  chosen.italic = true;
  chosen.color = {0, 0, 255};
  prompter.ExpectFont(chosen);
  Trigger(w, "Mais &Fontes...");
  doc = w.form().Document();
  EXPECT_EQ(doc.paragraphs[1].runs[0].format.font, "Times New Roman");
  EXPECT_TRUE(doc.paragraphs[1].runs[0].format.italic);
  EXPECT_EQ(doc.paragraphs[1].runs[0].format.color, (Rgb{0, 0, 255}));
  EXPECT_TRUE(w.FindAction(QStringLiteral("&Times New Roman"))->isChecked());
  EXPECT_TRUE(w.FindAction(QString::fromUtf8("&Itálico"))->isChecked());
  // The dialog opens with the selection's font, and a size none of the items names leaves
  // the sizes unchecked (no item claims a size the text does not have).
  chosen.family = "Courier New";
  chosen.pointSize = 12;
  // The callback receives the FontChoice the dialog is opened with, which must be the selection's
  // current family, size and italic setting.
  prompter.ExpectFont(chosen, [](const FontChoice& initial) {
    EXPECT_EQ(initial.family, "Times New Roman");
    EXPECT_EQ(initial.pointSize, 14);
    EXPECT_TRUE(initial.italic);
  });
  Trigger(w, "Mais &Fontes...");
  // Size 12 matches none of the 10, 14 and 18 items, so none of them is checked.
  EXPECT_TRUE(w.FindAction(QStringLiteral("&Courier New"))->isChecked());
  for (const char* size : {"&Pequena (10)", "&Média (14)", "&Grande (18)"})
    EXPECT_FALSE(w.FindAction(QString::fromUtf8(size))->isChecked()) << size;
  prompter.VerifyDone();
  // Cleared so that the report no longer counts as changed when the test ends.
  report.Alterado = false;
}

// The font dialog lists installed families: "Courier New", drawn by another family here, opens
// on that family, and OK without changing it keeps "Courier New" (the columns stay aligned).
TEST(ReportWindow, FontDialogOpensOnTheFamilyThatDrawsTheSelection) {
  FontChoice courier;
  courier.family = "Courier New";
  courier.pointSize = 10;
  // FontDialogPreset gives the font the dialog opens on. For "Courier New" it must be an
  // installed, fixed-pitch family.
  const QFont preset = tolmex::shell::ui::FontDialogPreset(courier);
  EXPECT_TRUE(QFontDatabase::families().contains(preset.family())) << preset.family().toStdString();
  EXPECT_TRUE(QFontInfo(preset).fixedPitch());
  // OK with the preset family unchanged keeps the requested name "Courier New", not the family
  // that draws it.
  EXPECT_EQ(tolmex::shell::ui::ChosenFamily(courier, preset, preset), "Courier New");
  QFont other = preset;
  other.setFamily(QStringLiteral("DejaVu Serif"));
  // A family actually changed in the dialog is returned as chosen.
  EXPECT_EQ(tolmex::shell::ui::ChosenFamily(courier, preset, other), "DejaVu Serif");
}

TEST(ReportWindow, EveryMenuItemAndToolbarHintExists) {
  ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  Report report;
  NotaRichWindow& w = host.ReportWindow(report);
  // FindAction matches captions and toolbar hints alike, so one list covers the menus and the
  // toolbar.
  for (const char* caption :
       {"&Novo", "&Abrir...", "&Salvar", "Salvar &Como...", "&Imprimir", "Sai&r", "&Desfazer",
        "&Recortar", "&Copiar", "Co&lar", "&Times New Roman", "&Courier New", "&Arial",
        "&Negrito", "&Itálico", "&Pequena (10)", "&Média (14)", "&Grande (18)", "Mais &Fontes...",
        "&Inserir marcas", "Alinhado à &Esquerda", "Alinhado à &Direita", "&Centralizado",
        "Cor de &Fundo...", "Somente &Leitura", "&Conta caracteres...", "&Sobre o relatório...",
        "Abrir novo arquivo", "Salvar como", "Imprimir o documento", "Desfazer",
        "Cortar texto selecionado", "Copiar texto selecionado", "Colar",
        "Inserir/retirar marcas do parágrafo", "Alinhar parágrafo à esquerda", "Alinhar à direita",
        "Centralizar parágrafo", "Negrito no texto selecionado ou no texto todo",
        "Itálico no texto selecionado ou no texto todo",
        "Sublinhar o texto selecionado ou no texto todo"})
    EXPECT_NE(w.FindAction(QString::fromUtf8(caption)), nullptr) << caption;
  EXPECT_EQ(w.FindAction(QStringLiteral("&Recortar"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
  EXPECT_EQ(w.FindAction(QStringLiteral("&Copiar"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  EXPECT_EQ(w.FindAction(QStringLiteral("Co&lar"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
}

TEST(ReportWindow, PrintsToPdf) {
  TempFolder dir;
  ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  Report report;
  report.NomeArq = "relatorio.rtf";
  report.AppendText("Quadro da análise de variância\r\nTotal   11\r\n");
  NotaRichWindow& w = host.ReportWindow(report);
  const std::string pdf = dir.File("saida.pdf");
  // The callback replaces the print dialog. It points the printer at a PDF file and returns true
  // as if the person had confirmed.
  w.SetPrintDialog([&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
    return true;
  });
  Trigger(w, "Imprimir o documento");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(ReadWholeFile(pdf).substr(0, 5), "%PDF-");
  const std::string txt = dir.File("saida.txt");
  // The text check runs only where the pdftotext tool is installed. Without it, only the PDF
  // header is checked.
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + pdf + "' '" + txt + "'").c_str()), 0);
    EXPECT_NE(ReadWholeFile(txt).find("Quadro da análise de variância"), std::string::npos);
  }
  report.Alterado = false;
}

TEST(ReportWindow, CopiesThePublicationTablesAsHtmlAndCells) {
  ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  Report report;
  report.AppendText("Relatório\r\n");
  NotaRichWindow& w = host.ReportWindow(report);
  w.show();
  QAction* copy = w.FindAction(QString::fromUtf8("Copiar &tabelas para publicação"));
  ASSERT_NE(copy, nullptr);
  // The action is enabled only when report.publication.tables has entries.
  EXPECT_FALSE(copy->isEnabled());  // nothing to copy yet

  PublicationTable t;
  t.title = "Médias de Y por A";
  t.rows = {{"A", "Média", "Erro padrão"}, {"A1", "41,52 c", "0,32"}, {"A2", "45,34 b", "0,32"}};
  t.footnote = "Médias seguidas pela mesma letra não diferem entre si.";
  report.publication.tables.push_back(t);
  // The enabled state is refreshed when the window is shown, so hiding and showing it picks up the
  // added table.
  w.hide();
  w.show();
  ASSERT_TRUE(copy->isEnabled());
  QApplication::clipboard()->clear();
  copy->trigger();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasHtml());
  // One <tr> for each of the three rows: the header and two data rows.
  EXPECT_EQ(mime->html().count(QStringLiteral("<tr>")), 3);
  // The numeric cell is right-aligned in the HTML copy.
  EXPECT_TRUE(mime->html().contains(QString::fromUtf8("<td align=\"right\">41,52 c</td>")));
  // The plain-text copy separates cells with tabs and ends each row with "\n", so it pastes cell
  // by cell.
  EXPECT_TRUE(mime->text().contains(QString::fromUtf8("A1\t41,52 c\t0,32\n"))) << mime->text().toStdString();
  report.Alterado = false;
}

}  // namespace
}  // namespace tolmex::shell::ui
