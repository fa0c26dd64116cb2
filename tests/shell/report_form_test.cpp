/*
 * Drives the report window TFormNotaRich over a Report, with a ScriptedPrompter that answers each
 * dialog in the order queued. It then checks the report's fields and what lands on disk. Closing
 * and New ask to save only when the report is changed and not empty. An untitled report saves
 * through a dialog, and a failed write keeps the old file, the name and the changed flag. Opening
 * reads RTF with its formatting or other files as text, and residual tables go to the writer set
 * by SetPlainTableWriter.
 */
#include "shell/report_form.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "scripted_prompter.h"
#include "shell/file_io.h"
#include "shell/rtf.h"
#include "temp_dir.h"

namespace tolmex::shell {
namespace {

using testing::ScriptedPrompter;
using testing::TempDir;

// With no name the title slot is empty, which leaves two spaces, and the message breaks its lines
// with two CRs.
const std::string kQuestionUntitled =
    "O documento  foi alterado.\r\rVocê quer salvar as alterações?";

std::string Question(const std::string& name) {
  return "O documento " + name + " foi alterado.\r\rVocê quer salvar as alterações?";
}

std::string Slurp(const std::string& path) { return ReadWholeFile(path); }

TEST(ReportForm, CloseAsksOnlyWhenChangedAndFollowsTheAnswer) {
  TempDir dir;
  const struct {
    const char* name;
    Answer answer;
    bool saveDialog;     // Yes leads to the save dialog (untitled)
    // Whether the save dialog returns a path; only then must the file exist afterwards.
    bool saveConfirmed;
    // The expected CanClose result: the window closes unless either dialog is cancelled.
    bool mayClose;
  } cases[] = {
      {"cancel_keeps_open", Answer::Cancel, false, false, false},
      {"no_discards", Answer::No, false, false, true},
      {"yes_then_cancel_save_dialog_keeps_open", Answer::Yes, true, false, false},
      {"yes_then_save", Answer::Yes, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Report report;
    report.AppendText("FV   GL\r\n");
    ScriptedPrompter prompter;
    // Each case starts changed and untitled, so the question comes once, before any save dialog.
    prompter.ExpectYesNoCancel(kQuestionUntitled, c.answer);
    const std::string target = dir.File(std::string(c.name) + ".rtf");
    if (c.saveDialog)
      prompter.ExpectSaveFile(c.saveConfirmed ? std::optional<FileDialogResult>({target, 1})
                                              : std::nullopt);
    TFormNotaRich form(report, prompter);
    EXPECT_EQ(form.CanClose(), c.mayClose);
    EXPECT_EQ(std::filesystem::exists(target), c.saveConfirmed);
    // Closed with "Não", the report no longer counts as unsaved when the program ends.
    EXPECT_EQ(report.Alterado, !c.mayClose);
    // Fails the case if a queued dialog was never shown.
    prompter.VerifyDone();
  }
  // `silent` has nothing queued, so any question from these two forms fails the check.
  Report unchanged;
  ScriptedPrompter silent;
  TFormNotaRich form(unchanged, silent);
  EXPECT_TRUE(form.CanClose());
  // An emptied report has nothing to save: no question.
  Report emptied;
  emptied.AppendText("x");
  emptied.ClearText();
  // Emptying sets the changed flag, yet CanClose must still skip the question.
  ASSERT_TRUE(emptied.Alterado);
  TFormNotaRich empty(emptied, silent);
  EXPECT_TRUE(empty.CanClose());
  silent.VerifyDone();
}

TEST(ReportForm, SaveOnAnUnchangedReportDoesNothing) {
  Report report;
  ScriptedPrompter prompter;  // no dialog expected
  TFormNotaRich form(report, prompter);
  // An unchanged, untitled report returns before any dialog, so the name stays empty.
  form.CmdSalvar();
  EXPECT_TRUE(report.NomeArq.empty());
}

TEST(ReportForm, SaveAsWritesRtfAndRenamesTheWindow) {
  TempDir dir;
  Report report;
  // The font size of 8 must reach the saved runs, which are set in Courier New.
  report.fontSize = 8;
  report.AppendText("Análise de variância\r\nFV  GL\r\n");
  ScriptedPrompter prompter;
  // The dialog returns a name without an extension, and the saved path gains .rtf from it.
  prompter.ExpectSaveFile(FileDialogResult{dir.File("relatorio"), 1},
                          [](const FileDialogRequest& r) {
                            EXPECT_EQ(r.filter, "Arquivo Rich Text (*.rtf)|*.rtf|Todos os arquivos (*.*)|*.*");
                            EXPECT_EQ(r.defaultExt, "rtf");
                            EXPECT_TRUE(r.overwritePrompt);
                            EXPECT_EQ(r.fileName, "");
                          });
  TFormNotaRich form(report, prompter);
  form.CmdSalvar();
  const std::string path = dir.File("relatorio.rtf");
  EXPECT_EQ(report.NomeArq, path);
  EXPECT_EQ(report.caption, "Relatório - " + path);
  EXPECT_FALSE(report.Alterado);
  const RichDocument saved = ReadRtf(Slurp(path));
  EXPECT_EQ(saved.PlainText(), "Análise de variância\r\nFV  GL\r\n");
  EXPECT_EQ(saved.paragraphs[0].runs[0].format.font, "Courier New");
  EXPECT_EQ(saved.paragraphs[0].runs[0].format.size, 8);

  // A titled, changed report is saved to its file without a dialog; the question names it.
  report.AppendText("Blocos 3\r\n");
  form.CmdSalvar();
  EXPECT_EQ(ReadRtf(Slurp(path)).PlainText(), "Análise de variância\r\nFV  GL\r\nBlocos 3\r\n");
  // A further change must make the next close ask again, this time with the file's path in the
  // question.
  report.AppendText("x");
  prompter.ExpectYesNoCancel(Question(path), Answer::Cancel);
  EXPECT_FALSE(form.CanClose());
}

TEST(ReportForm, FailedSaveKeepsTheOldFileAndTheChangedFlag) {
  TempDir dir;
  const std::string path = dir.File("antigo.rtf");
  WriteFileAtomic(path, "conteúdo antigo");
  Report report;
  report.NomeArq = path;
  // 100000 characters exceed the 4096-byte file-size limit set below, so the write fails partway
  // through.
  report.AppendText(std::string(100000, 'x'));
  ScriptedPrompter prompter;
  TFormNotaRich form(report, prompter);

  // A file-size limit makes the write fail half-way (works for every user, root included).
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ would by default end the process once the limit is passed. Ignored, it lets the write
  // fail and the save throw instead.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(form.CmdSalvar(), std::runtime_error);
  // The limit and the handler are restored before the checks, so later writes behave normally.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(report.Alterado);
  EXPECT_EQ(Slurp(path), "conteúdo antigo");
  // Counting the folder's entries shows that nothing but antigo.rtf is left after the failed save.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1) << "the temporary file is removed";

  // Save as into a folder that does not exist: the report keeps its name.
  prompter.ExpectSaveFile(FileDialogResult{dir.File("nada/novo.rtf"), 1});
  // The missing folder makes the write throw before the name or the flag change.
  EXPECT_THROW(form.SalvarComo(), std::runtime_error);
  EXPECT_EQ(report.NomeArq, path);
  EXPECT_TRUE(report.Alterado);
}

TEST(ReportForm, NewAsksThenEmptiesTheUntitledReport) {
  Report report;
  report.NomeArq = "/tmp/x.rtf";
  report.AppendText("texto");
  ScriptedPrompter prompter;
  // The first Novo is cancelled and keeps the text. The second, answered No, empties it and resets
  // the name, flag and caption.
  prompter.ExpectYesNoCancel(Question("/tmp/x.rtf"), Answer::Cancel);
  prompter.ExpectYesNoCancel(Question("/tmp/x.rtf"), Answer::No);
  TFormNotaRich form(report, prompter);
  form.Novo();
  EXPECT_EQ(report.Text(), "texto");
  form.Novo();
  EXPECT_EQ(report.Text(), "");
  EXPECT_EQ(report.NomeArq, "");
  EXPECT_FALSE(report.Alterado);
  EXPECT_EQ(report.caption, "Relatório - [Sem Título]");
}

TEST(ReportForm, OpenLoadsRtfWithFormattingAndOtherFilesAsText) {
  TempDir dir;
  RichDocument doc;
  Paragraph p;
  p.alignment = Alignment::Center;
  CharFormat bold;
  bold.bold = true;
  p.runs.push_back({"Título", bold});
  doc.paragraphs.push_back(p);
  doc.paragraphs.push_back(Paragraph{});
  const std::string rtf = dir.File("a.rtf");
  WriteFileAtomic(rtf, WriteRtf(doc));
  const std::string txt = dir.File("b.txt");
  WriteFileAtomic(txt, "linha {1}\nlinha 2");

  // LoadDocument keeps the document it is given, so the check sees what Abrir hands to an attached
  // editor instead of the report's own text.
  struct FakeEditor : ReportEditor {
    RichDocument loaded;
    RichDocument Document() override { return loaded; }
    void LoadDocument(const RichDocument& d) override { loaded = d; }
  };

  Report report;
  ScriptedPrompter prompter;
  // The dialog must require an existing file and show the RTF filter.
  prompter.ExpectOpenFile(FileDialogResult{rtf, 1}, [](const FileDialogRequest& r) {
    EXPECT_TRUE(r.mustExist);
    EXPECT_EQ(r.filter, kRtfFilter);
  });
  TFormNotaRich form(report, prompter);
  form.Abrir();
  // The bold, centred paragraph and the empty second one read back as 'Título' with one CR LF; the
  // formatting itself does not show in Text().
  EXPECT_EQ(report.Text(), "Título\r\n");
  EXPECT_EQ(report.NomeArq, rtf);
  EXPECT_EQ(report.caption, "Relatório - " + rtf);
  EXPECT_FALSE(report.Alterado);

  FakeEditor editor;
  form.SetEditor(&editor);
  // The .txt file, chosen with filter 2, loads as plain text: its LF becomes CR LF, braces stay
  // literal and the run is set in Courier New.
  prompter.ExpectOpenFile(FileDialogResult{txt, 2});
  form.Abrir();
  EXPECT_EQ(editor.loaded.PlainText(), "linha {1}\r\nlinha 2");
  EXPECT_EQ(editor.loaded.paragraphs[0].runs[0].format.font, "Courier New");
  EXPECT_EQ(report.NomeArq, txt);
  EXPECT_FALSE(report.Alterado);
  EXPECT_TRUE(report.HasEditorText());
}

TEST(ReportForm, FailedOrCancelledOpenChangesNothing) {
  TempDir dir;
  Report report;
  report.NomeArq = dir.File("meu.rtf");
  report.SetText("meu texto");
  report.Alterado = false;
  ScriptedPrompter prompter;
  // The first Abrir is cancelled and must change nothing. The second names a file that does not
  // exist and throws, also leaving the report as it was.
  prompter.ExpectOpenFile(std::nullopt);
  prompter.ExpectOpenFile(FileDialogResult{dir.File("sumiu.rtf"), 1});
  TFormNotaRich form(report, prompter);
  form.Abrir();
  EXPECT_THROW(form.Abrir(), std::runtime_error);
  EXPECT_EQ(report.Text(), "meu texto");
  EXPECT_EQ(report.NomeArq, dir.File("meu.rtf"));
  EXPECT_FALSE(report.Alterado);
}

TEST(ReportForm, CountsCharactersWithLineBreaks) {
  Report report;
  report.SetText("ação\r\nb");
  ScriptedPrompter prompter;
  // 'ação\r\nb' counts as 7 characters (4 letters, CR, LF and b), not as its 9 UTF-8 bytes.
  prompter.ExpectMessage("O texto possui 7 caracteres.", BoxKind::Information);
  prompter.ExpectMessage("Relatório de saída em Rich Text", BoxKind::Information);
  TFormNotaRich form(report, prompter);
  form.ContaCaracteres();
  form.SobreRelatorio();
}

// "Salvar resíduos...": the format follows a known extension, else the filter (its extension
// added); without residuals the person is told how to get them; a cancelled dialog writes
// nothing.
TEST(ReportForm, SalvarResiduosWritesThroughTheRegisteredWriter) {
  Report report;
  ScriptedPrompter prompter;
  TFormNotaRich form(report, prompter);
  std::vector<std::pair<std::string, PlainTableFormat>> written;
  // The registered writer records each call instead of writing a file, and checks that the
  // residual table has its two rows.
  SetPlainTableWriter([&](const PlainTable& t, const std::string& path, PlainTableFormat f) {
    EXPECT_EQ(t.rows(), 2u);
    written.emplace_back(path, f);
  });
  // With no residual columns, SalvarResiduos shows kSemResiduos and returns false without opening
  // a dialog.
  prompter.ExpectMessage(kSemResiduos, BoxKind::Information);
  EXPECT_FALSE(form.SalvarResiduos());
  prompter.VerifyDone();

  PlainColumn linha;
  linha.name = "Linha";
  linha.numbers = {1, 2};
  report.publication.residuals.columns.push_back(linha);
  const struct {
    std::string chosen;
    int filter;
    std::string path;
    PlainTableFormat format;
  } cases[] = {
      {"res", 1, "res.xlsx", PlainTableFormat::Xlsx},
      {"res", 3, "res.csv", PlainTableFormat::Csv},
      {"res.ODS", 1, "res.ODS", PlainTableFormat::Ods},
      {"res.v2", 2, "res.v2.ods", PlainTableFormat::Ods},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    written.clear();
    prompter.ExpectSaveFile(FileDialogResult{c.chosen, c.filter}, [](const FileDialogRequest& r) {
      EXPECT_EQ(r.filter, kPlainTableFilter);
      EXPECT_TRUE(r.overwritePrompt);
    });
    EXPECT_TRUE(form.SalvarResiduos());
    prompter.VerifyDone();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, c.path);
    EXPECT_EQ(written[0].second, c.format);
  }
  written.clear();
  prompter.ExpectSaveFile(std::nullopt);
  EXPECT_FALSE(form.SalvarResiduos());
  EXPECT_TRUE(written.empty());
  EXPECT_FALSE(report.Alterado);  // the report itself is not touched
  // Clearing the writer stops the lambda, which refers to the local `written`, from being called
  // after this function ends.
  SetPlainTableWriter({});
}

}  // namespace
}  // namespace tolmex::shell
