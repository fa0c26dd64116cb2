// Pictures of the estimation and test windows: the parameter choice, the typed dialog for a
// proportion and for a difference, the table path's dialogs, the tests' second dialog for a
// difference, and a run report of each chain. Written to $TOLMEX_SCREENSHOT_DIR
// (scripts/screenshots.sh), or to a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdlib>
#include <string>

#include "data/data_table.h"
#include "inference/inference_chain.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/ui/notarich_window.h"
#include "shell/ui/panel_dialog.h"
#include "memory_table_source.h"
#include "screenshot_dir.h"

namespace tolmex::inference {
namespace {

QString OutDir() { return testing::ScreenshotDir("tolmex-inference-shots"); }

// Grabs w after pending events are processed and saves it under OutDir, and each picture must fit
// a 1366 by 768 screen.
void Save(QWidget& w, const std::string& name) {
  QApplication::processEvents();
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_LE(p.width(), 1366);
  EXPECT_LE(p.height(), 768);
  EXPECT_TRUE(p.save(OutDir() + "/" + QString::fromStdString(name))) << name;
}

void Shoot(shell::PanelForm& form, const std::string& name) {
  shell::ui::PanelDialog window(form, nullptr);
  window.show();
  // adjustSize runs after show, so the dialog takes the size its panel's contents ask for before
  // the grab.
  window.adjustSize();
  Save(window, name);
}


TEST(InferenceScreenshots, Windows) {
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::AppState app(prompter, host);
  testing::MemoryTableSource table;  // its table is open already
  table.cancel = true;
  table.table.AddField({"Tratamento", data::FieldType::ftString, 10});
  table.table.AddField({"Produção", data::FieldType::ftFloat, 0});
  table.table.AddField({"Altura", data::FieldType::ftFloat, 0});
  table.table.Open();
  // Twelve rows: Tratamento is A on even rows and B on odd ones, Produção cycles from 18 to 22,
  // and Altura rises by 0.05 from 1.2 to 1.75.
  for (int r = 0; r < 12; ++r) {
    table.table.AppendRow();
    table.table.SetString(r, 0, r % 2 ? "B" : "A");
    table.table.SetFloat(r, 1, 18 + r % 5);
    table.table.SetFloat(r, 2, 1.2 + 0.05 * r);
  }
  InferenceWindows w(app, table);
  Shoot(w.estPar1, "estimacao_parametros.png");

  w.estPar2.Activate(TForm_est_par2::Proporcao);
  w.estPar2.SetText("Ed_p_y", "12");
  w.estPar2.SetText("Ed_p_n", "40");
  // Calcular writes its result into the application's notes window. That text is copied into
  // estimation before the tests add theirs.
  w.estPar2.Press("Calcular");
  Shoot(w.estPar2, "estimacao_proporcao.png");
  shell::Report estimation;
  estimation.SetText(app.FormNotaRich.Text());

  // The difference values are only typed and never calculated, so this picture shows a filled form
  // with no result.
  w.estPar2.Activate(TForm_est_par2::Diferenca);
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"Ed_d_media1", "20.1"}, {"Ed_d_n1", "12"}, {"Ed_d_media2", "18.4"}, {"Ed_d_n2", "15"},
           {"Ed_d_var1", "3.2"}, {"Ed_d_var2", "6.1"}})
    w.estPar2.SetText(id, text);
  Shoot(w.estPar2, "estimacao_diferenca.png");

  Shoot(w.estPar4, "estimacao_tabela.png");
  // Prepare fills the list from the table's fields. Indexes 1 and 2 pick Produção and Altura, and
  // index 0 below picks Tratamento.
  w.estDesc1.Prepare(table.table);
  w.estDesc1.Pick("Lista", {1, 2});
  Shoot(w.estDesc1, "estimacao_variaveis.png");
  w.selVarClass.Prepare(table.table);
  w.selVarClass.Pick("Lista", {0});
  Shoot(w.selVarClass, "estimacao_classificatoria.png");

  Shoot(w.hipo1, "testes_parametro.png");
  w.hipo2.Activate(TForm_Teste_Hipo2::Diferenca);
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"Ed_d_media1", "20.1"}, {"Ed_d_n1", "12"}, {"Ed_d_media2", "18.4"}, {"Ed_d_n2", "15"},
           {"Ed_d_var1", "3.2"}, {"Ed_d_var2", "6.1"}, {"Ed_Hip", "0"}})
    w.hipo2.SetText(id, text);
  // Calcular's result for the difference goes into the notes window, whose text is copied into
  // tests after it.
  w.hipo2.Press("Calcular");
  Shoot(w.hipo2, "testes_diferenca.png");

  shell::Report tests;
  tests.SetText(app.FormNotaRich.Text());
  for (const auto& [report, name] : std::vector<std::pair<shell::Report*, const char*>>{
           {&estimation, "estimacao_relatorio.png"}, {&tests, "testes_relatorio.png"}}) {
    // Each report gets its own window, which is built, grabbed and destroyed within one pass of
    // the loop.
    shell::ui::NotaRichWindow window(*report, prompter);
    window.resize(900, 640);
    window.show();
    Save(window, name);
  }
}

}  // namespace
}  // namespace tolmex::inference
