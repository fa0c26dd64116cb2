// Pictures of the bootstrap comparisons for the user guide: the window in both modes with a
// table open, a Tukey report and a Scott-Knott report. The pictures are written to
// $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh), or to a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <cstdlib>

#include "bootstrap/mcp_form.h"
#include "bootstrap/ui/mcp_window.h"
#include "data/data_table.h"
#include "data/table_file.h"
#include "scripted_prompter.h"
#include "shell/random.h"
#include "shell/report.h"
#include "shell/ui/notarich_window.h"
#include "example_files.h"
#include "screenshot_dir.h"

namespace tolmex::bootstrap {
namespace {

// Each call asks ScreenshotDir again, using this name for the temporary folder when no directory
// is set.
QString OutDir() { return testing::ScreenshotDir("tolmex-bootstrap-shots"); }

using testing::Example;

// This table source reads a real table file: LoadTable fills t from path, and EditTable does
// nothing.
class FileFonte : public FonteTabela {
 public:
  explicit FileFonte(std::string p) : path(std::move(p)) {}
  data::DataTable& Table() override { return t; }
  void LoadTable() override { data::LoadTableFile(path, t); }
  void CloseTable() override { t.Close(); }
  std::string FileName() const override { return path; }
  void EditTable() override {}
  std::string path;
  data::DataTable t;
};

// processEvents runs pending layout and paint work before grab. A null picture stops the test,
// while a failed save only marks it failed and names the file.
void Save(QWidget& w, const char* name) {
  QApplication::processEvents();
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(OutDir() + "/" + name)) << name;
}

TEST(BootstrapScreenshots, WindowInBothModesAndReports) {
  FileFonte fonte(Example("dic_feijao.fdt"));
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::Report report;
  shell::Random rnd;
  TMCPMain form(fonte, prompter, host, report, rnd);
  // A fixed seed makes the bootstrap resamples, and therefore the pictured reports, come out the
  // same on every run.
  form.FixSeed(2026);
  form.AbrirArq();
  form.VariaveisIndex = 2;  // Prod
  form.Ed_no_co = "Jalo";
  ui::MCPWindow w(form, nullptr);
  w.resize(760, 460);
  w.show();
  Save(w, "bootstrap_controle.png");
  // The radio is found by its visible text. Clicking it switches form.opcao to Multiplas.
  QRadioButton* mcp = nullptr;
  for (QRadioButton* r : w.findChildren<QRadioButton*>())
    if (r->text() == QStringLiteral("Comparações múltiplas")) mcp = r;
  ASSERT_NE(mcp, nullptr);
  mcp->click();
  EXPECT_EQ(form.opcao, Opcao::Multiplas);
  Save(w, "bootstrap_multiplas.png");
  w.hide();

  // Each tuple holds a procedure, the index of the response column and the picture's file name.
  for (auto [proc, resposta, arquivo] :
       {std::tuple{Procedimento::Tukey, 2, "bootstrap_relatorio_tukey.png"},
        std::tuple{Procedimento::ScottKnott, 3, "bootstrap_relatorio_scott_knott.png"}}) {
    form.procedimento = proc;
    form.VariaveisIndex = resposta;
    // Activate runs before each Analisar. The report window then shows the shared report object
    // that Analisar filled.
    form.Activate();
    form.Analisar();
    // Stops before taking a picture if the analysis did not reach Analisado.
    ASSERT_EQ(form.UltimoResultado().desfecho, Desfecho::Analisado);
    // A new report window is made on each pass and destroyed at the end of that pass.
    shell::ui::NotaRichWindow reportWindow(report, prompter);
    reportWindow.resize(900, 700);
    reportWindow.show();
    Save(reportWindow, arquivo);
  }
}

}  // namespace
}  // namespace tolmex::bootstrap
