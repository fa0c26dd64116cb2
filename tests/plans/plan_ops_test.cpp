// The plan operations called without the table they need: each names the problem and
// changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "data/graph_form.h"
#include "plan_test_support.h"
#include "plans/plan_ops.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "temp_dir.h"

namespace tolmex::plans {
namespace {

using shell::BoxKind;

// Each case calls one plan operation on a context whose Table1 was never opened. The operation
// must show exactly its queued error boxes, in order, leave the main report empty and create no
// file under ExeDir.
TEST(PlanOps, WithoutAnOpenTableNothingChanges) {
  struct Case {
    const char* what;
    // Wrapping the call in a lambda lets operations with different signatures share one case
    // table; the operations that return a result assert inside the lambda that it is false.
    std::function<void(PlanContext&, const FactorialSpec&)> call;
    // Expected error texts, in the order the prompter must see them.
    std::vector<std::string> messages;
    bool withReport = true;
  };
  const std::vector<Case> cases = {
      {"GeraPlano", [](PlanContext& c, const FactorialSpec& s) { EXPECT_FALSE(GeraPlano(c, s)); },
       {"Erro: Tabela não está disponível ou não foi criada", "Erro: Tabela não foi criada corretamente"}},
      {"CasualizaDIC", [](PlanContext& c, const FactorialSpec& s) { EXPECT_FALSE(CasualizaDIC(c, s)); },
       {"Erro: Tabela não está disponível ou não foi criada",
        "Erro: Tabela não está disponível para casualização"}},
      {"CasualizaDBC", [](PlanContext& c, const FactorialSpec& s) { EXPECT_FALSE(CasualizaDBC(c, s)); },
       {"Erro: Tabela não está disponível ou não foi criada",
        "Erro: Tabela não está disponível para casualização"}},
      {"RelatorioPlano", [](PlanContext& c, const FactorialSpec& s) { RelatorioPlano(c, s); },
       {"Não há dados para gerar relatório"}},
      {"GeraLatice", [](PlanContext& c, const FactorialSpec&) { EXPECT_FALSE(GeraLaticeTabela(c, 3, 3, 2)); },
       {"Erro: Tabela não está ativa para ordenação"}},
      {"CasualizaTratamentos",
       [](PlanContext& c, const FactorialSpec&) { EXPECT_FALSE(CasualizaTratamentos(c, 3, 3, 2, 1)); },
       {"Erro: Tabela não está ativa para gerar relatório"}},
      {"RelatorioLatice", [](PlanContext& c, const FactorialSpec&) { RelatorioLatice(c); },
       {"Erro: Tabela não está ativa para gerar relatório"}},
  };
  for (const Case& c : cases) {
    // A fresh directory, prompter, host and form per case, so a message or file left by one case
    // cannot satisfy or fail another.
    tolmex::testing::TempDir dir;
    tolmex::testing::ScriptedPrompter pr;
    tolmex::testing::ScriptedWindowHost host;
    data::TGraphForm graph(pr, host);
    // ExeDir points at the temporary directory, so a file written by a failing operation would
    // break the emptiness check below.
    graph.ExeDir = dir.path().string();
    shell::Report main;
    testing::IdentityRandom rnd;
    PlanContext ctx{graph, pr, host, &main, rnd, {}, false};
    FactorialSpec spec;
    spec.names = {"A"};
    spec.levels = {2};
    // These are queued before the call; VerifyDone then fails if any of them was not shown.
    for (const auto& m : c.messages) pr.ExpectMessage(m, BoxKind::Error);
    c.call(ctx, spec);
    pr.VerifyDone();
    EXPECT_EQ(main.Text(), "") << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.what;
  }
}

// RelatorioPlano checks its report form first: with mainReport null it stops there. Once a report
// is given, it still refuses a table holding only Parcelas and Blocos, with no column for factor
// A.
TEST(PlanOps, FieldBookNeedsTheMainReportAndTheFactorColumns) {
  tolmex::testing::ScriptedPrompter pr;
  tolmex::testing::ScriptedWindowHost host;
  data::TGraphForm graph(pr, host);
  testing::IdentityRandom rnd;
  PlanContext ctx{graph, pr, host, nullptr, rnd, {}, false};
  graph.Table1.AddField({"Parcelas", data::FieldType::ftFloat, 0});
  graph.Table1.AddField({"Blocos", data::FieldType::ftFloat, 0});
  graph.Table1.Open();
  FactorialSpec spec;
  spec.names = {"A"};
  spec.levels = {2};
  pr.ExpectMessage("Erro: Formulário de relatório não disponível", BoxKind::Error);
  RelatorioPlano(ctx, spec);
  // The report is supplied only after the first call, so that call could not have written into it.
  shell::Report main;
  ctx.mainReport = &main;
  pr.ExpectMessage("Erro: Tabela não está disponível para gerar relatório", BoxKind::Error);
  RelatorioPlano(ctx, spec);
  EXPECT_EQ(main.Text(), "");
  pr.VerifyDone();
}

}  // namespace
}  // namespace tolmex::plans
