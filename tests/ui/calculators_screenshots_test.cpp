// Pictures of the probability calculators: the chooser, each calculator with a result in
// both of its options, and a run report. Written to $TOLMEX_SCREENSHOT_DIR
// (scripts/screenshots.sh), or to a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdlib>
#include <string>

#include "calculators/calculator_forms.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/ui/notarich_window.h"
#include "shell/ui/panel_dialog.h"
#include "screenshot_dir.h"

namespace tolmex::calculators {
namespace {

QString OutDir() { return testing::ScreenshotDir("tolmex-calculators-shots"); }

// Besides saving, checks that each picture fits within 1366 by 768 pixels.
void Save(QWidget& w, const std::string& name) {
  QApplication::processEvents();
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_LE(p.width(), 1366);
  EXPECT_LE(p.height(), 768);
  EXPECT_TRUE(p.save(OutDir() + "/" + QString::fromStdString(name))) << name;
}

// Fills the form, calculates, and pictures its window.
void Shoot(shell::PanelForm& form, int option, const std::vector<std::pair<std::string, std::string>>& texts,
           const char* button, const std::string& name) {
  // Forms whose name contains "Dist_" take their choice from the group "Evento", and all other
  // forms from "Opcao". The option is the index within that group.
  const char* group = std::string(form.FormName()).find("Dist_") != std::string::npos ? "Evento" : "Opcao";
  // The choice, the texts and the button press are applied to the form before its window exists.
  // The window is then built already showing the computed result, and adjustSize fits it to its
  // contents before the picture is taken.
  form.Choose(group, option);
  for (const auto& [id, text] : texts) form.SetText(id, text);
  form.Press(button);
  shell::ui::PanelDialog window(form, nullptr);
  window.show();
  window.adjustSize();
  Save(window, name);
}

TEST(CalculatorsScreenshots, Windows) {
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::AppState app(prompter, host);
  // CalculatorWindows owns the chooser and the calculator forms bin, poi, normal, t, qui and f.
  CalculatorWindows w(app);
  {
    // The scope block destroys the chooser's dialog before any calculator window is made.
    shell::ui::PanelDialog chooser(w.chooser, nullptr);
    chooser.show();
    chooser.adjustSize();
    Save(chooser, "calculadoras_escolha.png");
  }
  // A title line is added to the app's shared report text before the runs, so the report picture
  // starts with a heading.
  app.FormNotaRich.AppendText(std::string(TForm_Calc_Prb::kTitles[0]) + "\r\n");
  // The binomial runs twice: option 2 with n, y and P through Btn_calc, then option 0 with only n
  // and P through Button1.
  Shoot(w.bin, 2, {{"Edt_n", "10"}, {"Edt_y", "2"}, {"Edt_P", "0.3"}}, "Btn_calc", "calculadora_binomial.png");
  Shoot(w.bin, 0, {{"Edt_n", "10"}, {"Edt_P", "0.3"}}, "Button1", "calculadora_binomial_completa.png");
  Shoot(w.poi, 0, {{"Edit_k", "4.2"}, {"Edit_y", "3"}}, "Btn_Calc", "calculadora_poisson.png");
  Shoot(w.poi, 1, {{"Edit_k", "4.2"}, {"Edit_y", "3"}}, "Btn_Calc", "calculadora_poisson_maior.png");
  Shoot(w.normal, 0, {{"Ed_xc", "1.96"}}, "Bt_calcular", "calculadora_normal_probabilidade.png");
  Shoot(w.normal, 1, {{"Ed_p", "0.025"}}, "Bt_calcular", "calculadora_normal_quantil.png");
  Shoot(w.t, 0, {{"Ed_GL", "12"}, {"lambda", "1"}, {"Ed_tc", "2"}}, "Bt_calcular", "calculadora_t_probabilidade.png");
  Shoot(w.t, 1, {{"Ed_GL", "12"}, {"Ed_pr", "0.025"}}, "Bt_calcular", "calculadora_t_quantil.png");
  Shoot(w.qui, 0, {{"Ed_GL", "5"}, {"Ed_x2c", "11.07"}}, "Bt_calcular", "calculadora_qui2_probabilidade.png");
  Shoot(w.qui, 1, {{"Ed_GL", "5"}, {"Ed_pr", "0.05"}}, "Bt_calcular", "calculadora_qui2_quantil.png");
  Shoot(w.f, 0, {{"Ed_v1", "3"}, {"Ed_v2", "20"}, {"Ed_fc", "3.1"}}, "Bt_calcular", "calculadora_f_probabilidade.png");
  Shoot(w.f, 1, {{"Ed_v1", "3"}, {"Ed_v2", "20"}, {"Ed_p", "0.05"}}, "Bt_calcular", "calculadora_f_quantil.png");

  shell::Report report;
  // NotaRichWindow takes a Report, so the text collected in FormNotaRich is copied into a separate
  // Report object.
  report.SetText(app.FormNotaRich.Text());
  shell::ui::NotaRichWindow reportWindow(report, prompter);
  reportWindow.resize(900, 640);
  reportWindow.show();
  Save(reportWindow, "calculadoras_relatorio.png");
}

}  // namespace
}  // namespace tolmex::calculators
