/*
 * Drives the ANOVA set-up dialogs (the options list over the model lines, the per-source option
 * window, the complex-variance window, the regression-model boxes, the response list and the
 * transformation list) and checks what they write into the shared AnovaState. A scripted prompter
 * and window host play the user's part. Every message, question and window a call will show must
 * be queued before that call, in order, and VerifyDone checks that the queue was used up. The
 * state's arrays are read 1-based by model line or by response, with slot 0 holding a count where
 * the tests use one.
 */
#include "anova/setup_forms.h"

#include <gtest/gtest.h>

#include <tuple>

#include "anova/model_language.h"
#include "anova_test_support.h"
#include "scripted_prompter.h"
#include "shell/number_locale.h"

namespace tolmex::anova {
namespace {

using shell::Answer;
using testdata::Col;
using testdata::MakeTable;

// Members are built in declaration order, and each dialog takes the one declared before it by
// reference, so this order must stay as it is.
class SetUpDialogs : public ::testing::Test {
 protected:
  AnovaState st;
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  TForm_VarComp varComp{st, prompter};
  TForm_Opcao_FV option{st, prompter, host, varComp};
  TForm_Opcoes_ANAVA options{st, prompter, host, option};

  // Mirrors what the model window leaves behind: the lines plus a closing "Fim", nfv counting that
  // line too, and num_erros starting at 1 with one more per "erro=" line. For example,
  // {"Trat","erro=Bloco"} gives nfv 3 and num_erros 2. Show then reads this state.
  void Model(std::vector<std::string> lines) {
    st.LB_Anova = std::move(lines);
    st.LB_Anova.push_back("Fim");
    st.nfv = static_cast<int>(st.LB_Anova.size());
    st.num_erros = 1;
    for (const auto& l : st.LB_Anova)
      if (l.find("erro=") != std::string::npos) ++st.num_erros;
    st.press_fim = true;
    options.Show();
  }
  // The user picks `code` with level text `alpha` and presses Ok.
  void Pick(int code, std::string alpha, int factor = -1) {
    // The host runs the handler when it opens the named window, inside the later ClickLine, so the
    // values are captured by copy.
    host.Expect(TForm_Opcao_FV::kName, [=](shell::Form& f) {
      auto& w = static_cast<TForm_Opcao_FV&>(f);
      w.Opcao = code;
      w.Ed_alpha = alpha;
      w.FatorSelecionado = factor;
      w.Ok();
    });
  }
};

TEST_F(SetUpDialogs, OptionsDialogClassifiesAndResets) {
  st.Op_FV[2][0] = 5;  // from an earlier run
  Model({"Bloco", "A", "erro=Bloco*A", "B(A)", "A*B"});
  // The dialog lists the five model lines without the closing Fim.
  EXPECT_EQ(options.Lines().size(), 5u);
  const std::vector<int> kinds = {1, 1, 4, 3, 2, 4};
  // Kinds observed per 1-based line: Bloco and A get 1, "erro=Bloco*A" and the closing "Fim" get
  // 4, the nested B(A) gets 3 and the interaction A*B gets 2.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(st.identifica_FV[i], kinds[i - 1]) << i;
  EXPECT_EQ(st.Op_FV[2][0], 0);
}

TEST_F(SetUpDialogs, SlotsLevelsAndLimits) {
  Model({"Trat", "erro=Bloco"});
  // A decimal comma reads as a point; a thousands separator is not a number.
  const std::vector<std::pair<std::string, double>> levels = {
      {"0.05", 0.05}, {"0.10", 0.1}, {"0,01", 0.01}, {"abc", 0.05}, {"", 0.05}, {"0.000,1", 0.05}, {"1e-2", 0.01}};
  for (std::size_t i = 0; i < levels.size() && i < 7; ++i) {
    Pick(kTukey, levels[i].first);
    // Unparsable text, an empty field and a number with a group separator each bring this message
    // and fall back to 0.05.
    if (levels[i].first == "abc" || levels[i].first.empty() || levels[i].first == "0.000,1")
      prompter.ExpectMessage("nível de significância errado!\rCorrigido para alpha:=0.05");
    options.ClickLine(0);
    EXPECT_DOUBLE_EQ(st.Op_Alpha[1][i + 1], levels[i].second) << levels[i].first;
    EXPECT_EQ(st.Op_FV[1][i + 1], kTukey);
  }
  EXPECT_EQ(st.Op_FV[1][0], 7);
  prompter.ExpectMessage("Limite de opções para essa FV foi ultrapassado!");
  options.ClickLine(0);
  prompter.ExpectMessage("Essa fonte de variação é erro e não se pode fazer teste!");
  options.ClickLine(1);
  prompter.VerifyDone();
  host.VerifyDone();
  EXPECT_EQ(st.Op_FV[1][0], 7);
  EXPECT_EQ(st.Op_FV[2][0], 0);
}

// The dialog shows what was chosen so far for every source, updated after each choice.
// "Verificar pressupostos": the level read with either decimal separator, 0 < level < 1.
TEST_F(SetUpDialogs, AssumptionLevelAcceptsADecimalComma) {
  Model({"Bloco", "Trat"});
  for (const auto& [text, level, ok] : std::vector<std::tuple<std::string, double, bool>>{
           {"0,01", 0.01, true}, {"0.1", 0.1, true}, {" 0,2 ", 0.2, true}, {"abc", 0.05, false},
           {"1", 0.05, false}, {"0", 0.05, false}, {"", 0.05, false}, {"0,0,1", 0.05, false}}) {
    // Every pass reopens the dialog and presses Ok. A level is kept only when it parses and lies
    // strictly between 0 and 1, so 1 and 0 fall back just as text does; surrounding spaces are
    // dropped.
    options.Show();
    options.Pressupostos = true;
    options.NivelPressupostos = text;
    if (!ok) prompter.ExpectMessage("nível de significância errado!\rCorrigido para alpha:=0.05");
    options.Ok();
    EXPECT_TRUE(st.pressupostos);
    EXPECT_DOUBLE_EQ(st.nivelPressupostos, level) << text;
    if (!ok) {
      // A refused level is also written back into the field as "0.05".
      EXPECT_EQ(options.NivelPressupostos, "0.05");
    }
  }
  prompter.VerifyDone();
}

TEST_F(SetUpDialogs, OptionsSummaryFollowsTheChoices) {
  // The number locale is global. It is set to comma so the summary prints 0,05, and it is set back
  // to dot at the end; only EXPECTs come before that, so the reset always runs.
  shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
  Model({"Bloco", "Cultivar", "Adubo", "Cultivar*Adubo"});
  EXPECT_TRUE(options.Summary().empty());
  Pick(kTukey, "0.05");
  options.ClickLine(1);
  // Only sources with a choice appear; Bloco has none.
  EXPECT_EQ(options.Summary(), (std::vector<std::string>{"Cultivar — Tukey 0,05"}));
  Pick(kScottKnott, "0.1");
  options.ClickLine(1);
  host.Expect(TForm_Opcao_FV::kName, [](shell::Form&) {});  // closed without Ok: no test
  options.ClickLine(2);
  Pick(kContrastes, "0.05");
  options.ClickLine(2);
  // Factor 1 of Cultivar*Adubo, counted from 0, is Adubo, which the summary shows in parentheses.
  Pick(kTukey, "0.01", 1);
  options.ClickLine(3);
  EXPECT_EQ(options.Summary(),
            (std::vector<std::string>{"Cultivar — Tukey 0,05; Scott-Knott 0,1",
                                      "Adubo — Contrastes", "Cultivar*Adubo — Tukey 0,01 (Adubo)"}));
  prompter.VerifyDone();
  host.VerifyDone();
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
}

TEST_F(SetUpDialogs, WindowClosedWithoutOkIsNoTest) {
  Model({"Trat"});
  st.Op_FV[1][1] = kScottKnott;  // from an earlier run
  host.Expect(TForm_Opcao_FV::kName, [](shell::Form&) {});
  options.ClickLine(0);
  // Closing without Ok still takes slot 1, makes the count 1 and overwrites the stale Scott-Knott
  // with kNenhumTeste.
  EXPECT_EQ(st.Op_FV[1][0], 1);
  EXPECT_EQ(st.Op_FV[1][1], kNenhumTeste);
}

TEST_F(SetUpDialogs, WallerDuncanKIsAskedUntilValid) {
  shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
  Model({"Trat"});
  // Show sets K to 100 before any choice is made.
  EXPECT_EQ(st.k_waller, 100.0);
  Pick(kWallerDuncan, "0.05");
  const std::string title = "Entre com K: ", prompt = "(K: 50: 10%, 100: 5% e 500:1%, > 1):";
  // K is asked until it is valid. 1 is not greater than 1, and "1.000,5" has a group separator;
  // "2.5" is accepted with a point even though the locale uses a comma.
  prompter.ExpectInput(title, prompt, "1");
  prompter.ExpectMessage("O valor deve ser um número maior que 1.");
  prompter.ExpectInput(title, prompt, "1.000,5");  // no thousands separator
  prompter.ExpectMessage("O valor deve ser um número maior que 1.");
  prompter.ExpectInput(title, prompt, "2.5");  // a point as well as a comma
  options.ClickLine(0);
  EXPECT_EQ(st.k_waller, 2.5);
  Pick(kWallerDuncan, "0.05");
  // A cancelled input keeps the earlier K, yet Waller-Duncan is still recorded in slot 2.
  prompter.ExpectInput(title, prompt, std::nullopt);
  options.ClickLine(0);
  EXPECT_EQ(st.k_waller, 2.5);
  EXPECT_EQ(st.Op_FV[1][2], kWallerDuncan);
  prompter.VerifyDone();
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
}

TEST_F(SetUpDialogs, InteractionNeedsTheFactorToSplit) {
  Model({"A", "B", "A*B(C)"});
  host.Expect(TForm_Opcao_FV::kName, [&](shell::Form& f) {
    auto& w = static_cast<TForm_Opcao_FV&>(f);
    // A source with an interaction lists its factors, here A, B and C from A*B(C). Ok without a
    // chosen factor brings the message queued below and keeps the window open.
    EXPECT_TRUE(w.ShowsFactors());
    EXPECT_EQ(w.Factors(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(w.Label(), "FV: A*B(C)");
    w.Opcao = kTukey;
    w.Ok();
    EXPECT_FALSE(w.Closed());
    w.FatorSelecionado = 1;
    w.Ok();
    EXPECT_TRUE(w.Closed());
  });
  prompter.ExpectMessage(
      "Você não escolheu nenhuma variável na listagem apresentada!\r"
      "Escolha uma para ser desdobrada em relação a todos os níveis das demais");
  options.ClickLine(2);  // one error term: no complex-variance question
  prompter.VerifyDone();
  // The chosen factor is stored one above the window's index, so 1 becomes 2; line A*B(C) sits at
  // index 3.
  EXPECT_EQ(st.Op_FVC[3][1], 2);
  EXPECT_EQ(st.Op_FV[3][1], kTukey);
  EXPECT_EQ(st.OP_VarComp[3][1].usa, 0);
}

TEST_F(SetUpDialogs, ComplexVariances) {
  struct Case {
    // The texts for the four fields, whether Ok closes the window, and b as it is stored.
    std::string b, k, a, bb;
    bool ok;
    double storedB;
  };
  // 2.5 is stored as 2 and 3.5 as 4, which is consistent with rounding halves to even. Each
  // refused case must bring the error message once and leaves the window open.
  const std::vector<Case> cases = {
      {"2.5", "3", "1", "2", true, 2}, {"3.5", "3", "1", "2", true, 4},
      {"1", "3", "3", "1", false, 0},  {"1", "3", "2", "2", false, 0},
      {"1", "3", "0", "2", false, 0},  {"1", "0.4", "1", "2", false, 0},
      {"1", "x", "1", "2", false, 0},  {"1", "2", "2", "1", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.b + " " + c.k + " " + c.a + " " + c.bb);
    // Model is applied again on every pass, so each case starts from a fresh options dialog over
    // the same split-plot lines; the error label reads num_erros, which is 2 here.
    Model({"Bloco", "A", "erro=Bloco*A", "B", "A*B"});
    host.Expect(TForm_VarComp::kName, [&](shell::Form& f) {
      auto& w = static_cast<TForm_VarComp&>(f);
      EXPECT_EQ(w.ErrosLabel(), "Número de erros da TABELA de ANAVA é: 2");
      w.Ed_b = c.b, w.Ed_k = c.k, w.Ed_QMEa = c.a, w.Ed_QMEb = c.bb;
      w.Ok();
      EXPECT_EQ(w.Closed(), c.ok);
    });
    host.Expect(TForm_Opcao_FV::kName, [&](shell::Form& f) {
      auto& w = static_cast<TForm_Opcao_FV&>(f);
      w.Opcao = kTukey;
      w.FatorSelecionado = 0;
      w.Ok();
    });
    // The complex-variance window opens before the option window.
    prompter.ExpectYesNo("Você vai usar variância complexa?", Answer::Yes);
    if (!c.ok) prompter.ExpectMessage("Favor alterar valores pois esses possuem erros");
    options.ClickLine(4);
    prompter.VerifyDone();
    // A window left with wrong values uses no complex variance.
    EXPECT_EQ(st.OP_VarComp[5][1].usa, c.ok ? 1 : 0);
    if (c.ok) { EXPECT_EQ(st.OP_VarComp[5][1].b, c.storedB); }
  }
}

TEST(RegressionModels, OneToTenBoxesStoredInBoxOrder) {
  AnovaState st;
  st.LB_Anova = {"Dose", "Fim"};
  st.nfv = 2;
  st.identifica_FV[1] = kMainEffect;
  st.identifica_FV[2] = kErrorTerm;
  // Slot 0 holds 3 choices. Slots 1 and 3 are regressions and slot 2 is not, so the dialog opens
  // twice and Lb2 shows which slot it is for.
  st.Op_FV[1] = {3, kRegressao, kTukey, kRegressao};
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  TForm_Reg_OP_Fv dialog(prompter);
  host.Expect(TForm_Reg_OP_Fv::kName, [&](shell::Form& f) {
    auto& d = static_cast<TForm_Reg_OP_Fv&>(f);
    EXPECT_EQ(d.Lb1, "Dose");
    EXPECT_EQ(d.Lb2, "1");
    d.Ok();  // no box
    for (int c = 0; c < 11; ++c) d.cb[c] = true;
    d.Ok();  // eleven boxes
    EXPECT_FALSE(d.Closed());
    d.cb.fill(false);
    d.cb[10] = d.cb[1] = d.cb[0] = true;  // Ln (X), X^2, X
    d.Ok();
    EXPECT_TRUE(d.Closed());
  });
  host.Expect(TForm_Reg_OP_Fv::kName, [&](shell::Form& f) {
    auto& d = static_cast<TForm_Reg_OP_Fv&>(f);
    EXPECT_EQ(d.Lb2, "3");
    EXPECT_EQ(std::count(d.cb.begin(), d.cb.end(), true), 0);  // cleared on activation
    d.cb[3] = true;
    // closed by its close box, without "Ok"
  });
  // Both refusals come from the first dialog, one for no box and one for eleven boxes.
  prompter.ExpectMessage("Modelo com mais de 10 parâmetros, ou sem parâmetro!");
  prompter.ExpectMessage("Modelo com mais de 10 parâmetros, ou sem parâmetro!");
  AskRegressionModels(st, host, dialog);
  prompter.VerifyDone();
  host.VerifyDone();
  // Op_Reg[1][1] holds the count, 3, then the box numbers 1-based in box order: boxes 0, 1 and 10
  // become 1, 2 and 11, whatever order they were ticked in.
  EXPECT_EQ(st.Op_Reg[1][1][0], 3);
  EXPECT_EQ(st.Op_Reg[1][1][1], 1);
  EXPECT_EQ(st.Op_Reg[1][1][2], 2);
  EXPECT_EQ(st.Op_Reg[1][1][3], 11);
  // The second dialog, closed without Ok, turns its slot into kNenhumTeste with a zero regression
  // count.
  EXPECT_EQ(st.Op_FV[1][3], kNenhumTeste);
  EXPECT_EQ(st.Op_Reg[1][3][0], 0);
}

TEST(ResponsesDialog, RefusesFactorsRepeatsAndTexts) {
  // Columns by index: 0 Bloco, 1 A (text), 2 Nome (text), 3 y, 4 z, 5 Bloco2.
  const auto table = MakeTable({Col("Bloco", {1.0}), Col("A", {"a"}), Col("Nome", {"x"}),
                                Col("y", {1.0}), Col("z", {2.0}), Col("Bloco2", {1.0})});
  AnovaState st;
  st.LB_Anova = {"erro=Bloco2", "A*Bloco", "Fim"};
  st.nfv = 3;
  st.press_fim = true;
  testing::ScriptedPrompter p2;
  TForm_Variaveis f2(st, table, p2);
  f2.Show();
  EXPECT_EQ(f2.Counter(), "N. variáveis: 0");
  p2.ExpectMessage("Esta variável já foi usada como fonte de variação");
  f2.ClickColumn(0);
  p2.ExpectMessage("Esta variável já foi usada como fonte de variação");
  // A is text as well, yet it gets the used-in-model message, so that check comes before the
  // numeric one.
  f2.ClickColumn(1);
  p2.ExpectMessage("Esta variável não é numérica, e \rnão pode ser analisada!");
  f2.ClickColumn(2);
  f2.ClickColumn(3);
  p2.ExpectMessage("Esta variável já foi selecionada");
  f2.ClickColumn(3);
  f2.ClickColumn(5);  // "erro=Bloco2" keeps its prefix: Bloco2 is not a factor here
  f2.ClickColumn(4);
  // Chosen keeps the click order.
  EXPECT_EQ(f2.Chosen(), (std::vector<std::string>{"y", "Bloco2", "z"}));
  f2.Remover(1);
  EXPECT_EQ(f2.Counter(), "N. variáveis: 2");
  f2.Finalizar();
  EXPECT_TRUE(f2.Closed());
  p2.VerifyDone();
}

// The options dialog's close box gives up the run after asking; Cancel keeps it open.
TEST_F(SetUpDialogs, OptionsCloseBoxAsksAndGivesUp) {
  Model({"Trat"});
  prompter.ExpectOkCancel(TForm_Opcoes_ANAVA::kAbandonar, Answer::Cancel);
  // Cancel keeps the dialog open and leaves tem_erro clear; Ok lets it close and sets tem_erro.
  EXPECT_FALSE(options.CloseQuery());
  EXPECT_FALSE(st.tem_erro);
  prompter.ExpectOkCancel(TForm_Opcoes_ANAVA::kAbandonar, Answer::Ok);
  EXPECT_TRUE(options.CloseQuery());
  EXPECT_TRUE(st.tem_erro);
  prompter.VerifyDone();
}

TEST(ResponsesDialog, FinishingWithoutResponses) {
  const auto table = MakeTable({Col("y", {1.0})});
  for (Answer a : {Answer::No, Answer::Yes}) {
    AnovaState st;
    testing::ScriptedPrompter prompter;
    TForm_Variaveis form(st, table, prompter);
    form.Show();
    prompter.ExpectYesNo("Nenhuma variável foi selecionada! Vai finalizar assim mesmo?", a);
    form.Finalizar();
    // Yes closes the dialog and sets tem_erro; No keeps it open with the error clear.
    EXPECT_EQ(form.Closed(), a == Answer::Yes);
    EXPECT_EQ(st.tem_erro, a == Answer::Yes);
    // The close box asks again unless the dialog was finished.
    if (a == Answer::No)
      prompter.ExpectYesNo("Nenhuma variável foi selecionada! Vai finalizar assim mesmo?", Answer::No);
    // After a Yes, the close box asks nothing and returns true.
    EXPECT_EQ(form.CloseQuery(), a == Answer::Yes);
    prompter.VerifyDone();
  }
}

TEST(TransformationsDialog, CodesInOrderNoneAndLimit) {
  AnovaState st;
  st.responses = {"y", "z"};
  st.nva = 2;
  st.Op_VarToAna[1][0] = 4;  // earlier run
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  TForm_Opcao_Transf window(st);
  TForm_Transf form(st, prompter, host, window);
  form.Show();
  // Show cleared the stale count of response 1, from 4 to 0.
  EXPECT_EQ(st.Op_VarToAna[1][0], 0);
  form.MouseOverList(true);
  EXPECT_EQ(form.Status(), "Clique na variável para escolher a transformação!");
  form.MouseOverList(false);
  EXPECT_EQ(form.Status(), "Clique em finalizar quando terminar de escolher as opções");
  auto choose = [&](int code) {
    host.Expect(TForm_Opcao_Transf::kName, [code](shell::Form& f) {
      auto& w = static_cast<TForm_Opcao_Transf&>(f);
      EXPECT_EQ(w.Label(), "y");
      w.Codigo = code;
      w.Ok();
    });
    form.ClickResponse(0);
  };
  choose(4);
  choose(0);  // "Nenhuma" adds nothing
  choose(1);
  choose(4);  // the same twice is analysed twice
  host.Expect(TForm_Opcao_Transf::kName, [](shell::Form&) {});  // closed by its close box
  form.ClickResponse(0);
  choose(5);
  prompter.ExpectMessage("Limite de opções para essa FV foi ultrapassado!");
  form.ClickResponse(0);
  prompter.VerifyDone();
  host.VerifyDone();
  // Slot 0 counts five entries: 4, 1, 4, then 0 from the window shut by its close box, then 5.
  // Choosing code 0 with Ok adds nothing, while a close box adds a 0. Five entries fill the list,
  // so the last click is refused.
  const std::array<std::uint8_t, 6> want = {5, 4, 1, 4, 0, 5};
  EXPECT_EQ(st.Op_VarToAna[1], want);
  // Response 2 was never clicked and keeps a zero count.
  EXPECT_EQ(st.Op_VarToAna[2][0], 0);
}

}  // namespace
}  // namespace tolmex::anova
