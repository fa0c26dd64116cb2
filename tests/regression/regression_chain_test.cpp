// The two menu commands with a scripted user: the model window, the options, and the report
// in the main report; the windows' own rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/table_file.h"
#include "regression/regression_chain.h"
#include "regression/regression_run.h"
#include "regression_test_support.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "memory_table_source.h"
#include "example_files.h"

namespace tolmex::regression {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

using testing::Example;

// The table "opened" by Arquivo; counts the opens and closes.
struct FakeSource : testing::MemoryTableSource {
  // The table is moved into the memory source under the example's file name; the chain tests pass
  // a copy of one loaded table here, so each loop pass opens and closes its own copy.
  explicit FakeSource(data::DataTable t) : MemoryTableSource(std::move(t), "dose_resposta_trigo.fdt") {}
};

// Loads the example table anew on each call. The tests below rely on its columns being Bloco, Dose
// and Prod in that order, so response index 2 is Prod.
data::DataTable DoseResposta() {
  data::DataTable t;
  data::LoadTableFile(Example("dose_resposta_trigo.fdt"), t);
  return t;
}

// The person: opens the table, types the terms, picks the responses, presses Ajustar.
ScriptedWindowHost::Handler Modelo(std::vector<std::string> terms, std::vector<int> responses) {
  // Terms and responses are captured by value because the host runs this handler later, after
  // Modelo has returned.
  return [terms, responses](shell::Form& f) {
    // The cast holds only because the handler is registered under "TRL1", so the host hands it the
    // model window.
    auto& m = static_cast<TRL1&>(f);
    m.Arquivo();
    for (const auto& t : terms) {
      m.Ed_Termo = t;
      m.Enter();
    }
    // Responses are marked after the terms are typed, and SelectResponse(r, true) marks column r
    // by its position in the table.
    for (int r : responses) m.SelectResponse(r, true);
    m.Ajustar();
  };
}

TEST(ModelWindow, BuildsTheModelAndChecksItSilently) {
  FakeSource source(DoseResposta());
  RegressionState st;
  ScriptedPrompter p;
  TRL1 w(st, source, p);
  // Stale state is planted so the next checks show that Show clears the model list and the term
  // count.
  st.LB_modelo = {"old"};
  st.nterm = 1;
  w.Show();
  EXPECT_TRUE(st.LB_modelo.empty());
  EXPECT_EQ(st.nterm, 0);
  // Opening the table fills both column lists with the same names in table order.
  w.Arquivo();
  EXPECT_EQ(st.LsB_V_A, (std::vector<std::string>{"Bloco", "Dose", "Prod"}));
  EXPECT_EQ(st.LB_V_A, st.LsB_V_A);
  // A click appends the name to the entry box; Enter stores the text as typed.
  w.ClickColumn(1);
  // The click on column 1 put "Dose" in the box; "^2" is typed after it, and the click on column 0
  // appends "Bloco" with no separator.
  w.Ed_Termo += "^2";
  w.ClickColumn(0);
  EXPECT_EQ(w.Ed_Termo, "Dose^2Bloco");
  // Enter empties the box after storing its text, which is why the next Enter finds nothing to
  // add.
  w.Enter();
  w.Enter();  // empty: nothing
  w.Ed_Termo = "Dose";
  w.Enter();
  EXPECT_EQ(st.LB_modelo, (std::vector<std::string>{"Dose^2Bloco", "Dose"}));
  EXPECT_EQ(st.nterm, 2);
  // The selection follows the last stored term, at index 1.
  EXPECT_EQ(w.SelectedTerm, 1);
  w.SelectTerm(0);
  // Index 0 was selected, so "Dose^2Bloco" goes and "Dose" moves to index 0.
  w.Remover();
  EXPECT_EQ(st.LB_modelo, (std::vector<std::string>{"Dose"}));
  w.Remover();  // nothing selected
  EXPECT_EQ(st.nterm, 1);
  // What is missing is said, and the window keeps its table and terms to be completed.
  p.ExpectMessage(kSemResposta, shell::BoxKind::Warning);
  // No response column is chosen yet. Ajustar flags the error but leaves the window, the terms and
  // the open table as they were, so the user can complete them.
  w.Ajustar();
  EXPECT_TRUE(st.tem_erro);
  EXPECT_FALSE(w.Closed());
  EXPECT_EQ(st.LB_modelo, (std::vector<std::string>{"Dose"}));
  EXPECT_TRUE(source.Table().Active());
  w.SelectResponse(2, true);
  // A response is now chosen, but Limpar empties the terms, so the next Ajustar fails on the
  // missing terms instead.
  w.Limpar();
  p.ExpectMessage(kSemTermos, shell::BoxKind::Warning);
  w.Ajustar();  // no term
  EXPECT_FALSE(w.Closed());
  // Enter accepts the same text again and again, so 101 copies of "Dose" get past Enter and are
  // refused only by Ajustar.
  for (int i = 0; i < 101; ++i) {
    w.Ed_Termo = "Dose";
    w.Enter();
  }
  p.ExpectMessage(kTermosDemais, shell::BoxKind::Warning);
  w.Ajustar();  // a 101st term
  EXPECT_FALSE(w.Closed());
  w.Limpar();
  EXPECT_EQ(st.nterm, 0);
  // A term the evaluator cannot read is named; the file and the other terms stay.
  w.Ed_Termo = "Dose";
  w.Enter();
  // Enter stores the text without checking it; the unknown name is reported only by Ajustar, which
  // quotes the term in the message.
  w.Ed_Termo = "Dose *2";
  w.Enter();
  p.ExpectMessage("Erro no termo Dose *2: nome sem coluna correspondente", shell::BoxKind::Warning);
  w.Ajustar();
  EXPECT_FALSE(w.Closed());
  EXPECT_EQ(st.LsB_V_A, (std::vector<std::string>{"Bloco", "Dose", "Prod"}));
  EXPECT_EQ(st.LB_modelo, (std::vector<std::string>{"Dose", "Dose *2"}));
  w.SelectTerm(1);
  w.Remover();
  // A doubled operator gives a syntax message, worded differently from the unknown-column one.
  w.Ed_Termo = "Dose^^2";
  w.Enter();
  p.ExpectMessage("Erro de sintaxe no termo: Dose^^2", shell::BoxKind::Warning);
  w.Ajustar();
  EXPECT_FALSE(w.Closed());
  // After the earlier removal, "Dose^^2" sits at index 1 again; removing it leaves only "Dose", so
  // Ajustar succeeds with no message.
  w.SelectTerm(1);
  w.Remover();
  w.Ajustar();
  EXPECT_FALSE(st.tem_erro);
  EXPECT_TRUE(w.Confirmed());
  // Checks that every expected message was actually shown.
  p.VerifyDone();
}

TEST(ModelWindow, AdjustingWithoutATableWarns) {
  FakeSource source(DoseResposta());
  // With cancel set, opening the table fails, so no columns can be read and the window stays open
  // with tem_erro set.
  source.cancel = true;
  RegressionState st;
  ScriptedPrompter p;
  p.ExpectMessage("Arquivo não foi ativado!", shell::BoxKind::Warning);
  TRL1 w(st, source, p);
  w.Show();
  w.Arquivo();
  w.Ed_Termo = "x";
  w.Enter();
  w.Ajustar();
  EXPECT_TRUE(st.tem_erro);
  EXPECT_FALSE(w.Closed());
  p.VerifyDone();
}

TEST(ModelWindow, TablesOfMoreThan102ColumnsAreRefused) {
  std::vector<testdata::Col> cols;
  // 103 columns is one more than the limit; the refusal is followed by the not-activated warning,
  // in that order.
  for (int c = 1; c <= 103; ++c) cols.emplace_back("c" + std::to_string(c), std::vector<double>{1, 2, 3});
  FakeSource source(testdata::MakeTable(cols));
  RegressionState st;
  ScriptedPrompter p;
  p.ExpectMessage("A tabela tem mais de 102 colunas", shell::BoxKind::Warning);
  p.ExpectMessage("Arquivo não foi ativado!", shell::BoxKind::Warning);
  TRL1 w(st, source, p);
  w.Show();
  w.Arquivo();
  EXPECT_FALSE(source.Table().Active());
  EXPECT_TRUE(st.LsB_V_A.empty());
  w.Ed_Termo = "c1";
  w.Enter();
  w.Ajustar();
  p.VerifyDone();
}

// Backward shows only the stay level, Forward only the entry level, Stepwise both.
TEST(SelectionOptions, BackwardOnEveryShowAndLevelsChecked) {
  ScriptedPrompter p;
  TRL5 w(p);
  struct Vis {
    Metodo m;
    bool stay, enter;
  };
  for (const Vis& v : {Vis{Metodo::Backward, true, false}, Vis{Metodo::Forward, false, true},
                       Vis{Metodo::Stepwise, true, true}}) {
    w.SelectMetodo(v.m);
    EXPECT_EQ(w.AlfaPermanenciaVisible(), v.stay);
    EXPECT_EQ(w.AlfaEntradaVisible(), v.enter);
  }
  // Show resets the method to Backward even though Stepwise was chosen last.
  w.Show();
  EXPECT_EQ(w.metodo, Metodo::Backward);
  // Only the levels the method uses are read; a bad one keeps the dialog open.
  w.Ed_alfa_e = "abc";
  w.Ok();
  EXPECT_TRUE(w.Closed());
  // The rejected values include both ends, 0 and 1, a value above 1, a negative, digit grouping
  // and an empty box.
  for (const char* bad : {"abc", "0", "1", "1.5", "-0.1", "0,000,5", "1.000,5", ""}) {
    w.Show();
    w.SelectMetodo(Metodo::Stepwise);
    w.Ed_alfa_p = "0.05";
    w.Ed_alfa_e = bad;
    p.ExpectMessage("Nível de significância inválido", shell::BoxKind::Warning);
    w.Ok();
    EXPECT_FALSE(w.Closed()) << bad;
  }
  w.Ed_alfa_e = "0,10";  // a decimal comma is as good as a point
  w.Ok();
  EXPECT_TRUE(w.Closed());
  w.Show();
  EXPECT_EQ(w.metodo, Metodo::Backward);
  // The method resets on Show, but the typed text stays.
  EXPECT_EQ(w.Ed_alfa_e, "0,10");  // kept between runs
  p.VerifyDone();
}

TEST(RegressaoChain, EveryOptionBoxAddsItsBlockAndTheTableIsClosed) {
  const auto table = DoseResposta();
  const char* titles[7] = {"Análise de variância seqüencial (Tipo I)",
                           "Análise de variância parcial (Tipo II)",
                           "           R^2 paciais e semi parciais tipo I e tipo II",
                           "  Matriz X'X  ",
                           "  Matriz X'X inversa  ",
                           "              LI 95% para          LS 95% para     Erro  padrão        Resíduos",
                           "                     Estimativas dos parâmetros padronizados"};
  // Box -1 checks no option, so none of the seven titles may appear.
  for (int box = -1; box < 7; ++box) {
    FakeSource source(table);
    ScriptedPrompter p;
    ScriptedWindowHost host;
    shell::Report main;
    main.SetText("old text");
    RegressionWindows w(source, p);
    host.Expect("TRL1", Modelo({"Dose", "Dose^2"}, {2}));
    host.Expect("TRL3", [box](shell::Form& f) {
      auto& o = static_cast<TRL3&>(f);
      // Pointers follow the same order as titles, so index i sets the flag for title i.
      bool* b[7] = {&o.op.SqpI, &o.op.sqpII, &o.op.R2par, &o.op.xx, &o.op.xxi, &o.op.PR, &o.op.best};
      for (int i = 0; i < 7; ++i) *b[i] = i == box;
      o.Continuar();
    });
    RegressionChainPorts ports{p, host, source, main};
    EXPECT_TRUE(RunRegressaoChain(w, ports));
    host.VerifyDone();
    ASSERT_EQ(host.shownReports.size(), 1u);
    EXPECT_EQ(host.shownReports[0], &main);
    const std::string& text = main.Text();
    // rfind with position 0 finds only a match at the start, so this checks that the report no
    // longer begins with the old text.
    EXPECT_EQ(text.rfind("old text", 0), std::string::npos);
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(text.find(std::string(titles[i]) + "\r\n") != std::string::npos, i == box) << box << " " << i;
    EXPECT_FALSE(source.Table().Active());
    // The busy state is switched on once and off once around the run.
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
  }
}

TEST(RegressaoChain, CancelShowsNothingAndClosesTheTable) {
  FakeSource source(DoseResposta());
  ScriptedPrompter p;
  ScriptedWindowHost host;
  shell::Report main;
  main.SetText("kept");
  RegressionWindows w(source, p);
  host.Expect("TRL1", [](shell::Form& f) {
    auto& m = static_cast<TRL1&>(f);
    m.Arquivo();
    m.Cancelar();
  });
  RegressionChainPorts ports{p, host, source, main};
  // Cancelling returns false; the main report keeps its text and is never shown, and the table is
  // still closed.
  EXPECT_FALSE(RunRegressaoChain(w, ports));
  host.VerifyDone();
  EXPECT_TRUE(host.shownReports.empty());
  EXPECT_EQ(main.Text(), "kept");
  EXPECT_FALSE(source.Table().Active());
}

// A stop before anything was written shows no empty report: the message said why.
TEST(RegressaoChain, AStopBeforeAnyLineShowsNoEmptyReport) {
  FakeSource source(DoseResposta());
  ScriptedPrompter p;
  // Evaluating 1/Dose on the first row divides by zero, which stops the chain before any report
  // line is written.
  p.ExpectMessage("Erro no termo 1/Dose, linha 1: divisão por zero", shell::BoxKind::Warning);
  ScriptedWindowHost host;
  shell::Report main;
  RegressionWindows w(source, p);
  host.Expect("TRL1", Modelo({"Dose", "1/Dose"}, {2}));
  host.Expect("TRL3", [](shell::Form& f) { static_cast<TRL3&>(f).Continuar(); });
  RegressionChainPorts ports{p, host, source, main};
  EXPECT_FALSE(RunRegressaoChain(w, ports));
  p.VerifyDone();
  EXPECT_TRUE(host.shownReports.empty());
  EXPECT_EQ(main.Text(), "");
  EXPECT_FALSE(source.Table().Active());
}

TEST(SelecaoChain, TheChosenMethodRunsWithTheTypedLevels) {
  const auto table = DoseResposta();
  struct Case {
    Metodo m;
    const char* title;
  };
  // Stepwise's report begins with the same forward title as Forward.
  for (const Case& c : {Case{Metodo::Backward, "Backward selection procedure - Passo 0"},
                        Case{Metodo::Forward, "Forward selection procedure - Passo 0"},
                        Case{Metodo::Stepwise, "Forward selection procedure - Passo 0"}}) {
    FakeSource source(table);
    ScriptedPrompter p;
    ScriptedWindowHost host;
    shell::Report main;
    RegressionWindows w(source, p);
    host.Expect("TRL1", Modelo({"Dose", "Dose^2", "Dose^3", "Bloco"}, {2}));
    host.Expect("TRL5", [&c](shell::Form& f) {
      auto& o = static_cast<TRL5&>(f);
      // The options window opens on Backward on every run of the chain.
      EXPECT_EQ(o.metodo, Metodo::Backward);
      o.SelectMetodo(c.m);
      o.Ed_alfa_p = "0.10";
      o.Ed_alfa_e = "0.10";
      o.Ok();
    });
    RegressionChainPorts ports{p, host, source, main};
    EXPECT_TRUE(RunSelecaoChain(w, ports));
    host.VerifyDone();
    // The same text as the selection run on its own.
    RegressionState st;
    st.LB_modelo = {"Dose", "Dose^2", "Dose^3", "Bloco"};
    st.nterm = 4;
    // The flags mark column 2, matching the response Modelo selects.
    st.LB_V_A_Selected = {false, false, true};
    shell::Report direct;
    ScriptedPrompter q;
    // A direct run with the same method and levels must give exactly the chain's text.
    ASSERT_TRUE(SelecionaModelo(st, table, {c.m, "0.10", "0.10"}, direct, q));
    EXPECT_EQ(main.Text(), direct.Text());
    // Position 0 in rfind checks that the report begins with the method's title.
    EXPECT_EQ(main.Text().rfind(c.title, 0), 0u);
    EXPECT_FALSE(source.Table().Active());
  }
}

}  // namespace
}  // namespace tolmex::regression
