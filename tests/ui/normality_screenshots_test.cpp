// Pictures of the Shapiro-Wilk windows for the user guide: TSW01 with the columns of an
// example table and the reports of the three commands. The pictures are written to
// $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh), or to a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <cstdlib>

#include "data/data_table.h"
#include "data/table_file.h"
#include "descriptive/descriptive_chain.h"
#include "descriptive/ui/descriptive_dialogs.h"
#include "normality/normality_chain.h"
#include "normality/sample_tests.h"
#include "normality/ui/tsw01_dialog.h"
#include "normality/ui/ttest_mu_dialog.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "shell/ui/notarich_window.h"
#include "memory_table_source.h"
#include "example_files.h"
#include "screenshot_dir.h"

namespace tolmex::normality {
namespace {

QString OutDir() { return testing::ScreenshotDir("tolmex-normality-shots"); }

std::string Example() { return testing::Example("fatorial_dbc_arroz.fdt"); }

struct FileSource : testing::MemoryTableSource {
  FileSource() {
    path = Example();
  }
};

// The widget only grows, because expandedTo keeps the larger value of each dimension. For example,
// a 400 x 300 widget with a 500 x 200 size hint is grabbed at 500 x 300. A null pixmap ends the
// helper at the assertion, before any file is written.
void Save(QWidget& w, const char* name) {
  w.resize(w.sizeHint().expandedTo(w.size()));
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(OutDir() + "/" + name)) << name;
}

// The report is shown in its own window at 900 x 640 before the picture is taken, and Save may
// still enlarge that window to its size hint.
void SaveReport(shell::Report& report, testing::ScriptedPrompter& prompter, const char* name) {
  shell::ui::NotaRichWindow window(report, prompter);
  window.resize(900, 640);
  window.show();
  Save(window, name);
}

TEST(NormalityScreenshots, ColumnWindowAndReports) {
  FileSource source;
  TSW01 form(source);
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::Report main;
  ShapiroPorts ports{prompter, host, main};

  // TSW01 with the table's columns, the numeric ones selected.
  std::vector<int> numeric;
  // This is registered before ShapiroAplicar, and the host runs it when the command shows TSW01.
  // The list rows are selected for the picture, tsw.Select sets the same columns on the form
  // itself, and Finalizar closes the form so the command can go on.
  host.Expect(TSW01::kName, [&](shell::Form& f) {
    auto& tsw = static_cast<TSW01&>(f);
    ui::Tsw01Dialog dialog(tsw, nullptr);
    dialog.show();
    const data::DataTable& t = source.table;
    for (int c = 0; c < t.FieldCount(); ++c)
      if (data::IsNumeric(t.DataType(c))) {
        // List row c is taken to be column c of the table.
        dialog.List()->item(c)->setSelected(true);
        tsw.Select(c, true);
      }
    Save(dialog, "shapiro_tsw01.png");
    tsw.Finalizar();
  });
  ShapiroAplicar(form, ports);
  // This fails unless TSW01 was shown, as registered above.
  host.VerifyDone();
  SaveReport(main, prompter, "shapiro_aplicar.png");

  // The scripted answer to the size question is a sample size of 15.
  prompter.ExpectInput(kSwSizeTitle, kSwSizePrompt, "15");
  ShapiroCalcularAi(form, ports);
  SaveReport(main, prompter, "shapiro_coeficientes.png");

  // The probability command asks two things in order: first the size, then the W value.
  prompter.ExpectInput(kSwSizeTitle, kSwSizePrompt, "30");
  prompter.ExpectInput(kSwWTitle, kSwWPrompt, "0.93");
  ShapiroProbabilidade(form, ports);
  SaveReport(main, prompter, "shapiro_probabilidade.png");
  prompter.VerifyDone();
}

struct DescSource : testing::MemoryTableSource {
  DescSource() {
    path = Example();
  }
};

TEST(NormalityScreenshots, DescriptiveWindowWithTheTests) {
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  DescSource source;
  shell::Report main;
  TTestMu_Mu0 form;
  NormalitySampleTests tests(form, host);
  descriptive::DescriptiveWindows w(
      descriptive::ProcDescPorts{prompter, host, source, main, &tests});

  // TTestMu_Mu0 as the person fills it when the box is ticked.
  host.Expect(TTestMu_Mu0::kName, [&](shell::Form& f) {
    auto& m = static_cast<TTestMu_Mu0&>(f);
    m.MoEd = "6000";
    m.Teste_t = m.Teste_Sinal = m.Teste_W = true;
    m.alternativa = Alternativa::unimaior;
    ui::TTestMuDialog dialog(m, nullptr);
    dialog.show();
    Save(dialog, "descritivas_teste_media.png");
    m.Finalizar();
  });
  w.proc.AbrirArquivo();
  // Column index 3 of the example table is the one analysed.
  w.proc.selected = {3};
  w.proc.SetTesteNormal(true);
  w.proc.SetTesteMuHo(true);
  descriptive::ui::ProcDescDialog proc(w.proc, nullptr);
  proc.show();
  Save(proc, "descritivas_tabela_testes.png");
  // Edit1 is set before Analisar runs the analysis with both tests ticked.
  w.proc.Edit1 = "4";
  w.proc.Analisar();
  host.VerifyDone();
  // This is checked first because back() on an empty list would be undefined.
  ASSERT_FALSE(w.proc.Reports().empty());
  shell::Report& run = *w.proc.Reports().back();
  ASSERT_NE(run.Text().find("Teste de normalidade"), std::string::npos);
  // The picture starts at the normality block.
  shell::Report tail;
  // The cut starts 84 characters before the indented heading, so that much text above the
  // normality block also appears in the picture.
  tail.SetText(run.Text().substr(run.Text().find("      Teste de normalidade") - 84));
  shell::ui::NotaRichWindow window(tail, prompter);
  window.resize(900, 700);
  window.show();
  Save(window, "descritivas_relatorio_testes.png");
}

}  // namespace
}  // namespace tolmex::normality
