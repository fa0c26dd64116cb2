// Pictures of the plan windows for the user guide: the plan-type dialog, the DBC dialog, the
// factor dialog, the lattice dialog, and the field books of a DBC split plot and of a 3 x 3
// lattice. Written to $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh), or a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <cstdlib>

#include "data/graph_form.h"
#include "plans/plans_chain.h"
#include "plans/ui/plans_windows.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "shell/ui/notarich_window.h"
#include "temp_dir.h"
#include "screenshot_dir.h"

namespace tolmex::plans {
namespace {

using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;

QString OutDir() { return testing::ScreenshotDir("tolmex-plans-shots"); }

void Save(QWidget& w, const char* name) {
  w.resize(w.sizeHint().expandedTo(w.size()));
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(OutDir() + "/" + name)) << name;
}

class Seeded : public PlanRandom {
 public:
  std::int32_t Next(std::int32_t m) override { return r.Next(m); }
  double NextDouble() override { return r.NextDouble(); }
  void Randomize() override {}
  shell::Random r{2026};
};

TEST(PlansScreenshots, DialogsAndFieldBooks) {
  tolmex::testing::TempDir dir;
  ScriptedPrompter pr;
  ScriptedWindowHost host;
  data::TGraphForm graph(pr, host);
  shell::Report main;
  Seeded rnd;
  PlanContext ctx{graph, pr, host, &main, rnd, dir.path().string(), false};
  PlanWindows w(ctx);

  w.planExp.Show();
  ui::PlanExpDialog planExp(w.planExp, nullptr);
  planExp.show();
  Save(planExp, "planos_tipo.png");

  w.dic.Show(true);
  ui::DicDialog dic(w.dic, nullptr);
  dic.show();
  Save(dic, "planos_dbc.png");

  w.dicVar.nfp = 1;
  w.dicVar.nfs = 1;
  w.dicVar.nr = 2;
  w.dicVar.dbc = true;
  w.dicVar.Show();
  w.dicVar.Ed_Nome = "Irrigacao";
  w.dicVar.Ed_Nivel = "2";
  ui::DicVarDialog dicVar(w.dicVar, nullptr);
  dicVar.show();
  Save(dicVar, "planos_fatores.png");

  w.lat.Show();
  w.lat.Ed_K = "3";
  w.lat.Ed_V = "3";
  w.lat.Ed_nr = "4";
  ui::LatDialog lat(w.lat, nullptr);
  lat.show();
  Save(lat, "planos_latice.png");

  // A DBC split plot: irrigation on the whole plots, cultivars on the subplots.
  w.dicVar.Bt_OkClick();
  w.dicVar.Ed_Nome = "Cultivar";
  w.dicVar.Ed_Nivel = "3";
  pr.ExpectYesNo(kConfirmaFatores, shell::Answer::Yes);
  pr.ExpectSaveFile(shell::FileDialogResult{dir.File("parcela_subdividida.fdt"), 1});
  w.dicVar.Bt_OkClick();
  ASSERT_TRUE(w.dicVar.Built());
  {
    shell::ui::NotaRichWindow reportWindow(main, pr);
    reportWindow.resize(900, 640);
    reportWindow.show();
    Save(reportWindow, "planos_caderno_dbc_subdividida.png");
  }

  main.ClearText();
  pr.ExpectSaveFile(shell::FileDialogResult{dir.File("latice3x3.fdt"), 1});
  w.lat.Bt_OkClick();
  ASSERT_TRUE(w.lat.Built());
  shell::ui::NotaRichWindow reportWindow(main, pr);
  reportWindow.resize(900, 640);
  reportWindow.show();
  Save(reportWindow, "planos_caderno_latice.png");
  pr.VerifyDone();
}

}  // namespace
}  // namespace tolmex::plans
