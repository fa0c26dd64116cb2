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
#include "normality/normality_chain.h"
#include "normality/ui/tsw01_dialog.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "shell/ui/notarich_window.h"

namespace tolmex::normality {
namespace {

QString OutDir() {
  const char* d = std::getenv("TOLMEX_SCREENSHOT_DIR");
  QString dir = d ? QString::fromLocal8Bit(d) : QDir::tempPath() + "/tolmex-normality-shots";
  QDir().mkpath(dir);
  return dir;
}

std::string Example() {
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/examples/fatorial_dbc_arroz.fdt";
}

class FileSource : public TableSource {
 public:
  data::DataTable& Table() override { return t; }
  void LoadTable() override { data::LoadTableFile(Example(), t); }
  void CloseTable() override { t.Close(); }
  data::DataTable t;
};

void Save(QWidget& w, const char* name) {
  w.resize(w.sizeHint().expandedTo(w.size()));
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(OutDir() + "/" + name)) << name;
}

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
  host.Expect(TSW01::kName, [&](shell::Form& f) {
    auto& tsw = static_cast<TSW01&>(f);
    ui::Tsw01Dialog dialog(tsw, nullptr);
    dialog.show();
    const data::DataTable& t = source.t;
    for (int c = 0; c < t.FieldCount(); ++c)
      if (data::IsNumeric(t.DataType(c))) {
        dialog.List()->item(c)->setSelected(true);
        tsw.Select(c, true);
      }
    Save(dialog, "shapiro_tsw01.png");
    tsw.Finalizar();
  });
  ShapiroAplicar(form, ports);
  host.VerifyDone();
  SaveReport(main, prompter, "shapiro_aplicar.png");

  prompter.ExpectInput(kSwSizeTitle, kSwSizePrompt, "15");
  ShapiroCalcularAi(form, ports);
  SaveReport(main, prompter, "shapiro_coeficientes.png");

  prompter.ExpectInput(kSwSizeTitle, kSwSizePrompt, "30");
  prompter.ExpectInput(kSwWTitle, kSwWPrompt, "0.93");
  ShapiroProbabilidade(form, ports);
  SaveReport(main, prompter, "shapiro_probabilidade.png");
  prompter.VerifyDone();
}

}  // namespace
}  // namespace tolmex::normality
