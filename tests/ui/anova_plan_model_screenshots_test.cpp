// The model window of a table that keeps its plan (a split plot in blocks, as "Planos
// experimentais" writes it, with the yields typed in): "Modelo do plano" appears once the table
// is opened in the window and writes the lines. Pictures for the user guide go to
// $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh), or to a temporary folder.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QPushButton>

#include "anova/ui/anova_windows.h"
#include "data/plan_design.h"
#include "memory_table_source.h"
#include "scripted_prompter.h"
#include "screenshot_dir.h"

namespace tolmex::anova {
namespace {

TEST(AnovaPlanModelScreenshots, ModelWindowWithThePlanButton) {
  data::DataTable t;
  for (const char* n : {"Parcelas", "Blocos", "IRRIGACAO", "CULTIVAR", "Prod"})
    t.AddField({n, data::FieldType::ftFloat});
  data::PlanDesign d;
  d.kind = data::DesignKind::DBC;
  d.parcelas = "Parcelas";
  d.blocos = "Blocos";
  d.fatoresParcela = {"IRRIGACAO"};
  d.fatoresSubparcela = {"CULTIVAR"};
  d.semente = 2026;
  data::WriteDesign(t, d);
  t.Open();
  for (int r = 0; r < 24; ++r) {
    t.AppendRow();
    t.SetFloat(r, 0, r + 1);
    t.SetFloat(r, 1, r / 6 + 1);
    t.SetFloat(r, 2, (r / 3) % 2 + 1);
    t.SetFloat(r, 3, r % 3 + 1);
    t.SetFloat(r, 4, 3000 + 97 * (r % 7));
  }
  AnovaState st;
  testing::MemoryTableSource source(t, "/home/ana/ensaio_irrigacao.fdt");
  testing::ScriptedPrompter prompter;
  TForm_modelo model(st, source, prompter);
  model.Show();
  ui::ModelDialog window(model, nullptr);
  window.show();
  const QString dir = testing::ScreenshotDir("tolmex-anova-shots");
  auto save = [&](const char* name) {
    const QPixmap p = window.grab();
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(p.save(dir + "/" + name)) << name;
  };
  auto* button = window.findChild<QPushButton*>(QStringLiteral("ModeloDoPlano"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible());  // no table opened in the window yet
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Abrir arquivo")) b->click();
  EXPECT_TRUE(button->isVisible());
  save("anava_modelo_do_plano_botao.png");
  button->click();
  EXPECT_EQ(model.Lines(), (std::vector<std::string>{"Blocos", "IRRIGACAO", "erro=Blocos*IRRIGACAO",
                                                     "CULTIVAR", "IRRIGACAO*CULTIVAR"}));
  save("anava_modelo_do_plano.png");
  EXPECT_GE(window.width(), window.fontMetrics().horizontalAdvance(window.windowTitle()) + 120);
}

}  // namespace
}  // namespace tolmex::anova
