// The calculators driven as a person drives them: chooser, edits, option buttons, "Calcular",
// the report button; messages and the run report compared as text.
#include "calculators/calculator_forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/number_locale.h"

namespace tolmex::calculators {
namespace {

using shell::PanelForm;
using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;
using testing::Visible;
using shell::Answer;

// R is an 80-dash rule ending in CR LF that frames every result block. L ends a line with CR LF.
const std::string R = std::string(80, '-') + "\r\n";
std::string L(const std::string& s) { return s + "\r\n"; }

// One scripted run of a calculator. option -1 leaves the option group untouched. texts are typed
// in the order given, and messages are the boxes expected, in order.
struct Case {
  const char* what;
  int dist;                 // chooser option
  const char* form;         // calculator's form name
  int option;               // option group value, -1 none
  std::vector<std::pair<std::string, std::string>> texts;
  const char* button;       // the button pressed
  std::vector<std::string> messages;
  std::string block;        // what the run report gets after the title ("" : nothing)
};

// One program run: the ports, the state and the windows.
struct Session {
  // The dot number locale is set in the constructor body, after the members are built but before
  // any test types a number. Under it "0.5" is read, and results print with a dot.
  Session() { shell::SetCurrentNumberLocale(shell::NumberLocale::Dot()); }
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  // app takes the prompter and the host, and the windows take app, so the declaration order is
  // also the construction order these need.
  shell::AppState app{prompter, host};
  CalculatorWindows w{app};

  // Runs the chain: the chooser's "Ok", the calculator's edits and button, its report button.
  std::string Run(const Case& c) {
    // The chooser script picks distribution c.dist and presses "Ok", which opens the calculator
    // scripted next.
    host.Expect(TForm_Calc_Prb::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      p.Choose("Distribuicao", c.dist);
      p.Press("BitBtn_OK");
    });
    host.Expect(c.form, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      // Binomial and Poisson (choices 0 and 1) name their option group "Evento" and their report
      // button "Btn_Sair"; the other calculators use "Opcao" and "Bt_sair".
      const char* group = c.dist <= 1 ? "Evento" : "Opcao";
      if (c.option >= 0) p.Choose(group, c.option);
      for (const auto& [id, text] : c.texts) p.SetText(id, text);
      p.Press(c.button);
      p.Press(c.dist <= 1 ? "Btn_Sair" : "Bt_sair");
    });
    // Boxes are queued before the chain runs, and the prompter checks that they come in this
    // order.
    for (const auto& m : c.messages) prompter.ExpectMessage(m);
    RunCalculatorsChain(w, app);
    prompter.VerifyDone();
    host.VerifyDone();
    // The report button is pressed once, so exactly one report is shown.
    EXPECT_EQ(host.shownReports.size(), 1u);
    // Returns an empty string when the run left no current report.
    return app.CurrentReport ? app.CurrentReport->Text() : std::string();
  }
};

const char* kBin = TForm_Dist_Bin::kName;
const char* kPoi = TForm_Dist_Poi::kName;
const char* kNor = TForm_Calc_Prob4::kName;
const char* kT = TForm_Calc_t::kName;
const char* kQui = TForm_Calc_Qui::kName;
const char* kF = TForm_Calc_F::kName;

TEST(Calculators, ReportsAndMessages) {
  const std::string badY = "Valores incorretos de n e/ou y!";
  const std::string nY = "n deve ser maior que y!";
  const std::string resp = "Respeite as condições: n >= 0 e y > 0 ";
  const std::string condP = "Condições: P > 0 e P < 1 ";
  // The "Importante" boxes break their line with a bare CR, not CR LF.
  const std::string importanteP =
      "Importante: devido ao alto valor dos graus de liberdade\rapenas a probabilidade do t central foi obtida!";
  const std::string importanteQ =
      "Importante: devido ao alto valor dos graus de liberdade\rapenas o quantil do t central foi obtido!";
  // Results are worked values. Poisson with K = 2 gives P(Y ≤ 0) = e^-2 ≈ 0.1353, and with K = 0.5
  // gives P(Y = 0) = e^-0.5 ≈ 0.6065. The normal quantile is 10 + 2·1.95996 ≈ 13.9199. The
  // chi-square with 2 df gives P(X2 ≥ 2) = e^-1 ≈ 0.3679. For huge df the t falls back to the
  // central t, so it matches the normal's 0.02499. Several faults in one entry, as in "bin all
  // three", raise every matching box in turn.
  const Case cases[] = {
      // binomial
      {"bin P(Y > n)", 0, kBin, 1, {{"Edt_n", "5"}, {"Edt_y", "5"}, {"Edt_P", "0.5"}}, "Btn_calc", {},
       R + L("Tamanho da amostra (n) : 5") + L("Probabilidade de sucesso (P): 0.50000000000000") +
           L("P ( Y > 5 ) = 0") + R},
      {"bin P(Y <= n)", 0, kBin, 2, {{"Edt_n", "4"}, {"Edt_y", "4"}, {"Edt_P", "0.25"}}, "Btn_calc", {},
       R + L("Tamanho da amostra (n) : 4") + L("Probabilidade de sucesso (P): 0.25000000000000") +
           L("P ( Y <= 4 ) = 1") + R},
      {"bin y > n", 0, kBin, 0, {{"Edt_n", "5"}, {"Edt_y", "6"}, {"Edt_P", "0.5"}}, "Btn_calc", {nY}, ""},
      {"bin n = 0", 0, kBin, 0, {{"Edt_n", "0"}, {"Edt_y", "0"}, {"Edt_P", "0.5"}}, "Btn_calc", {resp}, ""},
      {"bin all three", 0, kBin, 0, {{"Edt_n", "0"}, {"Edt_y", "1"}, {"Edt_P", "1"}}, "Btn_calc",
       {nY, resp, condP}, ""},
      {"bin y < 0, P = 0", 0, kBin, 0, {{"Edt_n", "3"}, {"Edt_y", "-1"}, {"Edt_P", "0"}}, "Btn_calc",
       {resp, condP}, ""},
      {"bin n text", 0, kBin, 0, {{"Edt_n", "1,5"}, {"Edt_y", "1"}, {"Edt_P", "0.5"}}, "Btn_calc", {badY}, ""},
      {"bin n real", 0, kBin, 0, {{"Edt_n", "5.0"}, {"Edt_y", "1"}, {"Edt_P", "0.5"}}, "Btn_calc", {badY}, ""},
      {"bin P nan", 0, kBin, 0, {{"Edt_n", "5"}, {"Edt_y", "1"}, {"Edt_P", "nan"}}, "Btn_calc", {badY}, ""},
      {"bin P inf", 0, kBin, 0, {{"Edt_n", "5"}, {"Edt_y", "1"}, {"Edt_P", "inf"}}, "Btn_calc", {badY}, ""},
      {"bin P 1e400", 0, kBin, 0, {{"Edt_n", "5"}, {"Edt_y", "1"}, {"Edt_P", "1e400"}}, "Btn_calc", {badY}, ""},
      {"bin y empty", 0, kBin, 0, {{"Edt_n", "5"}, {"Edt_y", ""}, {"Edt_P", "0.5"}}, "Btn_calc", {badY}, ""},
      {"bin table n text", 0, kBin, 0, {{"Edt_n", "x"}, {"Edt_P", "0.5"}}, "Button1",
       {"Valores incorretos de n e/ou p!"}, ""},
      {"bin table n = 0, P = 1", 0, kBin, 0, {{"Edt_n", "0"}, {"Edt_P", "1"}}, "Button1", {resp, condP}, ""},
      // Poisson
      {"poi P(Y <= y)", 1, kPoi, 2, {{"Edit_k", "2"}, {"Edit_y", "0"}}, "Btn_Calc", {},
       R + L("Número de sucessos:       0") + L("Parâmetro da Poisson (K): 2.00000000000000") +
           L("P (Y <=       0) = 0.13533528323661") + R},
      {"poi P(Y = 0) = exp(-K)", 1, kPoi, 0, {{"Edit_k", "0.5"}, {"Edit_y", "0"}}, "Btn_Calc", {},
       R + L("Número de sucessos:       0") + L("Parâmetro da Poisson (K): 0.50000000000000") +
           L("P (Y =       0) = 0.60653065971263") + R},
      {"poi both", 1, kPoi, 0, {{"Edit_k", "-1"}, {"Edit_y", "-2"}}, "Btn_Calc",
       {"Respeite a condição: y > 0 ", "Condição: K > 0"}, ""},
      {"poi k inf", 1, kPoi, 0, {{"Edit_k", "inf"}, {"Edit_y", "2"}}, "Btn_Calc",
       {"Valores incorretos de k e/ou y!"}, ""},
      {"poi table k text", 1, kPoi, 0, {{"Edit_k", "1.000,5"}}, "Button1", {"Valor incorreto de k!"}, ""},
      {"poi table k = 0", 1, kPoi, 0, {{"Edit_k", "0"}}, "Button1", {"Condição: K > 0"}, ""},
      {"poi table k too large", 1, kPoi, 0, {{"Edit_k", "2147000000"}}, "Button1",
       {"Média de Poisson muito grande"}, ""},
      // normal
      {"normal probability", 2, kNor, 0, {{"Ed_med", "0"}, {"Ed_var", "1"}, {"Ed_xc", "1.96"}}, "Bt_calcular", {},
       R + L("Média:     0.00000000000000") + L("Variância: 1.00000000000000") +
           L("P ( X >= 1.96000000000000 ) = 0.02499789514822") + R},
      {"normal quantile", 2, kNor, 1, {{"Ed_med", "10"}, {"Ed_var", "4"}, {"Ed_p", "0.025"}}, "Bt_calcular", {},
       R + L("Média:     10.00000000000000") + L("Variância: 4.00000000000000") +
           L("P ( X >= 13.91992796908010 ) = 0.02500000000000") + R},
      {"normal variance 0", 2, kNor, 0, {{"Ed_var", "0"}, {"Ed_xc", "1"}}, "Bt_calcular",
       {"Valores inválidos de média e variância!"}, ""},
      {"normal mean nan", 2, kNor, 0, {{"Ed_med", "nan"}, {"Ed_var", "1"}, {"Ed_xc", "1"}}, "Bt_calcular",
       {"Valores inválidos de média e variância!"}, ""},
      {"normal xc empty", 2, kNor, 0, {{"Ed_var", "1"}, {"Ed_xc", ""}}, "Bt_calcular", {"Valor inválido de xc!"}, ""},
      {"normal p = 1", 2, kNor, 1, {{"Ed_var", "1"}, {"Ed_p", "1"}}, "Bt_calcular", {"Valor inválido de p!"}, ""},
      {"normal p tiny", 2, kNor, 1, {{"Ed_var", "1"}, {"Ed_p", "1e-16"}}, "Bt_calcular", {"Valor inválido de p!"}, ""},
      {"normal p near 1", 2, kNor, 1, {{"Ed_var", "1"}, {"Ed_p", "0.9999999999999999"}}, "Bt_calcular",
       {"Valor inválido de p!"}, ""},
      // t
      {"t probability at 0", 3, kT, 0, {{"Ed_GL", "7"}, {"lambda", "0"}, {"Ed_tc", "0"}}, "Bt_calcular", {},
       R + L("Graus de Liberdade (GL = v ):  7.00000000000000") +
           L("P( T >= 0.00000000000000) = 0.50000000000000") + R},
      {"t huge df probability", 3, kT, 0, {{"Ed_GL", "1e16"}, {"lambda", "3"}, {"Ed_tc", "1.96"}}, "Bt_calcular",
       {importanteP},
       R + L("Graus de Liberdade (GL = v ):  10000000000000000.00000000000000") +
           L("P( T >= 1.96000000000000) = 0.02499789514822") + R},
      {"t huge df quantile", 3, kT, 1, {{"Ed_GL", "1e16"}, {"lambda", "3"}, {"Ed_pr", "0.025"}}, "Bt_calcular",
       {importanteQ},
       R + L("Graus de Liberdade (GL = v ):  10000000000000000.00000000000000") +
           L("P( T >= 1.95996398454005) = 0.02500000000000") + R},
      {"t df 0", 3, kT, 0, {{"Ed_GL", "0"}, {"Ed_tc", "1"}}, "Bt_calcular",
       {"Valor inválido dos graus de liberdade (v)!"}, ""},
      {"t lambda text", 3, kT, 0, {{"Ed_GL", "5"}, {"lambda", "a"}, {"Ed_tc", "1"}}, "Bt_calcular",
       {"Valor inválido de tc ou do pârametro de não-centralidade!"}, ""},
      {"t p = 0", 3, kT, 1, {{"Ed_GL", "5"}, {"lambda", "0"}, {"Ed_pr", "0"}}, "Bt_calcular",
       {"Valor inválido de p ou do parâmetro de centralidade!"}, ""},
      // chi-square
      {"qui probability", 4, kQui, 0, {{"Ed_GL", "2"}, {"lambda", "0"}, {"Ed_x2c", "2"}}, "Bt_calcular", {},
       R + L("Graus de Liberdade (GL = v ):  2.00000000000000") + L("Parâmetro de não centralidade = 0") +
           L("P (X2 >= 2.00000000000000) = 0.36787944117144") + R},
      {"qui lambda negative", 4, kQui, 0, {{"Ed_GL", "2"}, {"lambda", "-1"}, {"Ed_x2c", "2"}}, "Bt_calcular",
       {"Valor inválido de Graus de Liberdade (v) ou do parâmetro de não-centralidade!"}, ""},
      {"qui x2c 0", 4, kQui, 0, {{"Ed_GL", "2"}, {"lambda", "0"}, {"Ed_x2c", "0"}}, "Bt_calcular",
       {"Valor inválido de x2c!"}, ""},
      // Beyond the noncentral series' reach: refused, never a NaN in the report.
      {"qui series out of reach", 4, kQui, 0, {{"Ed_GL", "1e9"}, {"lambda", "1e12"}, {"Ed_x2c", "1e12"}},
       "Bt_calcular", {"Valor inválido de Graus de Liberdade (v) ou do parâmetro de não-centralidade!"}, ""},
      {"qui p 1e400", 4, kQui, 1, {{"Ed_GL", "2"}, {"lambda", "0"}, {"Ed_pr", "1e400"}}, "Bt_calcular",
       {"Valor inválido de p!"}, ""},
      // F
      // v1 = 1: P(F > f) = P(|T| > sqrt f), R: 2 * pt(-1, 4).
      {"F probability, v1 = 1", 5, kF, 0, {{"Ed_v1", "1"}, {"Ed_v2", "4"}, {"Ed_fc", "1"}}, "Bt_calcular", {},
       R + L("Graus de Liberdade numerador   (v1):          1") +
           L("Graus de Liberdade denominador (v2):          4") +
           L("P ( F >= 1.00000000000000 ) = 0.37390096630006") + R},
      {"F v1 = 0", 5, kF, 0, {{"Ed_v1", "0"}, {"Ed_v2", "5"}, {"Ed_fc", "1"}}, "Bt_calcular",
       {"Valores inválidos dos Graus de Liberdade! Somente inteiros são aceitos"}, ""},
      {"F v2 too large", 5, kF, 0, {{"Ed_v1", "3"}, {"Ed_v2", "3500001"}, {"Ed_fc", "1"}}, "Bt_calcular",
       {"Valores inválidos dos Graus de Liberdade! Somente inteiros são aceitos"}, ""},
      {"F fc negative", 5, kF, 0, {{"Ed_v1", "3"}, {"Ed_v2", "3"}, {"Ed_fc", "-2"}}, "Bt_calcular",
       {"Valor inválido de fc!"}, ""},
      {"F p empty", 5, kF, 1, {{"Ed_v1", "3"}, {"Ed_v2", "3"}, {"Ed_p", ""}}, "Bt_calcular",
       {"Valor inválido de p!"}, ""},
  };
  // Each case gets a fresh session. The expected report is the chosen distribution's title and CR
  // LF, then the case's block, so a refused run leaves the title alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    const std::string expected = std::string(TForm_Calc_Prb::kTitles[static_cast<std::size_t>(c.dist)]) +
                                 "\r\n" + c.block;
    EXPECT_EQ(Visible(s.Run(c)), Visible(expected));
  }
}

// The option buttons: the probability option shows the critical-value edit (emptied) and
// hides p; the quantile option the reverse. Chi-square hides its noncentrality with the
// quantile option; t keeps it.
TEST(Calculators, OptionButtons) {
  // One session serves every form, so each calculator is checked from the state it was built in.
  Session s;
  struct Case { PanelForm* form; const char* critical; const char* p; bool lambdaFollows; };
  const Case cases[] = {
      {&s.w.normal, "Ed_xc", "Ed_p", false},
      {&s.w.t, "Ed_tc", "Ed_pr", false},
      {&s.w.qui, "Ed_x2c", "Ed_pr", true},
      {&s.w.f, "Ed_fc", "Ed_p", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form->FormName()));
    PanelForm& f = *c.form;
    EXPECT_TRUE(f.Item(c.critical).visible);
    EXPECT_FALSE(f.Item(c.p).visible);
    // Both edits are filled before switching, to show which one the switch empties.
    f.SetText(c.critical, "1.5");
    f.SetText(c.p, "0.3");
    f.Choose("Opcao", 1);
    EXPECT_FALSE(f.Item(c.critical).visible);
    EXPECT_TRUE(f.Item(c.p).visible);
    EXPECT_EQ(f.Text(c.p), "");
    EXPECT_EQ(f.Text(c.critical), "1.5");
    // Only t and chi-square have a noncentrality edit. Chi-square hides it under the quantile
    // option, while t keeps it visible.
    bool hasLambda = c.form == &s.w.t || c.form == &s.w.qui;
    if (hasLambda) {
      EXPECT_EQ(f.Item("lambda").visible, !c.lambdaFollows);
    }
    f.SetText(c.p, "0.3");
    f.Choose("Opcao", 0);
    EXPECT_TRUE(f.Item(c.critical).visible);
    EXPECT_FALSE(f.Item(c.p).visible);
    EXPECT_EQ(f.Text(c.critical), "");
    EXPECT_EQ(f.Text(c.p), "0.3");
    if (hasLambda) {
      EXPECT_TRUE(f.Item("lambda").visible);
    }
  }
  // The F degrees of freedom take digits only.
  s.w.f.SetText("Ed_v1", "1.5a-");
  // Every character but the digits is dropped: "1.5a-" keeps only "15".
  EXPECT_EQ(s.w.f.Text("Ed_v1"), "15");
}

// The chain leaves the main report alone; the chooser's "Ok" empties it. The report button
// transfers and the calculator stays open; "Calcular" again appends one more block.
TEST(Calculators, ChooserReportButtonAndRepeatedCalcular) {
  Session s;
  // The main report holds text before the chain, to see when it gets emptied.
  s.app.FormNotaRich.SetText("antes\r\n");
  std::string atChooser;
  s.host.Expect(TForm_Calc_Prb::kName, [&](shell::Form& f) {
    atChooser = s.app.FormNotaRich.Text();
    auto& p = static_cast<PanelForm&>(f);
    p.Choose("Distribuicao", 2);
    p.Press("BitBtn_OK");
    // "Ok" leaves the chooser open.
    EXPECT_FALSE(p.Closed());
  });
  s.host.Expect(TForm_Calc_Prob4::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.SetText("Ed_xc", "0");
    p.Press("Bt_calcular");
    EXPECT_EQ(p.Text("Ed_res"), "0.50000000000000");
    // The first press of the report button moves the block out, empties the main report and leaves
    // the calculator open. Two more results then follow before a second press.
    p.Press("Bt_sair");
    EXPECT_FALSE(p.Closed());
    EXPECT_EQ(s.app.FormNotaRich.Text(), "");
    p.Press("Bt_calcular");
    p.Press("Bt_calcular");
    p.Press("Bt_sair");
  });
  RunCalculatorsChain(s.w, s.app);
  EXPECT_EQ(atChooser, "antes\r\n");
  const std::string block = R + L("Média:     0.00000000000000") + L("Variância: 1.00000000000000") +
                            L("P ( X >= 0.00000000000000 ) = 0.50000000000000") + R;
  // All three blocks end up under one title in one run report, shown once for each press of the
  // report button.
  EXPECT_EQ(Visible(s.app.CurrentReport->Text()),
            Visible(L("Cálculo de probabilidade para a Normal") + block + block + block));
  EXPECT_EQ(s.host.shownReports.size(), 2u);
  EXPECT_EQ(s.app.RunReports().size(), 1u);
}

// Results of calculators closed without their report button are kept when another
// distribution is chosen: the report button then moves all of them.
TEST(Calculators, EveryResultIsKeptUntilTheReportButton) {
  Session s;
  s.app.FormNotaRich.SetText("antes\r\n");
  s.host.Expect(TForm_Calc_Prb::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    // Each "Ok" opens a calculator in turn, t then chi-square then F, matching the scripts below.
    for (int dist : {3, 4, 5}) {
      p.Choose("Distribuicao", dist);
      p.Press("BitBtn_OK");
    }
  });
  s.host.Expect(TForm_Calc_t::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.SetText("Ed_GL", "10");
    p.SetText("Ed_tc", "2");
    p.Press("Bt_calcular");
    // Closed with the window's close box and not the report button, so its result waits to be
    // moved later.
    p.CloseBox();
  });
  s.host.Expect(TForm_Calc_Qui::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.SetText("Ed_GL", "3");
    p.SetText("Ed_x2c", "7,8");
    p.Press("Bt_calcular");
    p.CloseBox();
  });
  s.host.Expect(TForm_Calc_F::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.SetText("Ed_v1", "2");
    p.SetText("Ed_v2", "10");
    p.SetText("Ed_fc", "4,1");
    p.Press("Bt_calcular");
    p.Press("Bt_sair");
  });
  RunCalculatorsChain(s.w, s.app);
  const std::string text = s.app.CurrentReport->Text();
  EXPECT_EQ(text.find("antes"), std::string::npos);
  // The search resumes from the previous title's position, so the titles must appear in the order
  // t, chi-square, F.
  std::size_t at = 0;
  for (int dist : {3, 4, 5}) {
    at = text.find(TForm_Calc_Prb::kTitles[static_cast<std::size_t>(dist)], at);
    EXPECT_NE(at, std::string::npos) << dist;
  }
  // Values typed with a decimal comma, "7,8" and "4,1", are printed with a dot.
  EXPECT_NE(text.find("7.8"), std::string::npos);
  EXPECT_NE(text.find("4.1"), std::string::npos);
}

// The complete binomial distribution asks above n = 1000: No writes nothing.
TEST(Calculators, LargeTablesAsk) {
  // Binomial n = 2000 (above 1000) and a Poisson mean of 2000000 both ask before writing the whole
  // table; each case is tried with both answers.
  struct Case { int dist; const char* form; const char* edit; const char* value; const char* question; };
  const Case cases[] = {
      {0, kBin, "Edt_n", "2000", "Tamanho de amostra muito grande. Continua assim mesmo?"},
      {1, kPoi, "Edit_k", "2000000", "Média de Poisson muito grande. Continua assim mesmo?"},
  };
  for (const Case& c : cases) {
    for (Answer answer : {Answer::No, Answer::Yes}) {
      SCOPED_TRACE(std::string(c.form) + (answer == Answer::Yes ? " Yes" : " No"));
      Session s;
      s.host.Expect(TForm_Calc_Prb::kName, [&](shell::Form& f) {
        auto& p = static_cast<PanelForm&>(f);
        p.Choose("Distribuicao", c.dist);
        p.Press("BitBtn_OK");
      });
      s.host.Expect(c.form, [&](shell::Form& f) {
        auto& p = static_cast<PanelForm&>(f);
        p.SetText(c.edit, c.value);
        if (c.dist == 0) p.SetText("Edt_P", "0.5");
        p.Press("Button1");
      });
      s.prompter.ExpectYesNo(c.question, answer);
      RunCalculatorsChain(s.w, s.app);
      s.prompter.VerifyDone();
      const std::string title = std::string(TForm_Calc_Prb::kTitles[static_cast<std::size_t>(c.dist)]) + "\r\n";
      // With No, only the title is written. With Yes, the table adds more than 1000 characters,
      // and at least one calculator holds a focus entry.
      if (answer == Answer::No) {
        EXPECT_EQ(s.app.FormNotaRich.Text(), title);
      } else {
        EXPECT_GT(s.app.FormNotaRich.Text().size(), title.size() + 1000);
        EXPECT_EQ(s.w.bin.focus.empty() && s.w.poi.focus.empty(), false);
      }
    }
  }
}

}  // namespace
}  // namespace tolmex::calculators
