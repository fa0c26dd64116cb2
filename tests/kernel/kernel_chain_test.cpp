// The kernel command driven by a scripted user: the kernel choice, three recomputations in
// the plot window (typed h, new point count, new kernel), the report question and the
// report; then the refusals of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "data/data_table.h"
#include "data/table_source.h"
#include "kernel/kernel_chain.h"
#include "scripted_prompter.h"
#include "shell/number_locale.h"
#include "shell/report.h"
#include "memory_table_source.h"

namespace tolmex::kernel {
namespace {

using shell::Answer;
using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

using FakeSource = testing::MemoryTableSource;

data::DataTable MakeTable() {
  data::DataTable t;
  t.SetFields({{"Var", data::FieldType::ftString, 10},
               {"Peso", data::FieldType::ftFloat, 0},
               {"Vazia", data::FieldType::ftFloat, 0},
               {"Const", data::FieldType::ftFloat, 0}});
  t.Open();
  const double peso[] = {4.1, 3.7, 5.2, 4.4, 3.9, 4.8, 5.0, 4.2, 3.6, 4.6};
  for (int i = 0; i < 10; ++i) {
    const int r = t.AppendRow();
    t.SetString(r, 0, "A");
    if (i != 3) t.SetFloat(r, 1, peso[i]);  // one empty cell: left out
    t.SetFloat(r, 3, 2.5);
  }
  return t;
}

// Independent reference: the plain formula with the kernel written out again.
double Density(const std::vector<double>& xs, int kernel, double h, double x) {
  double s = 0;
  for (double v : xs) {
    const double u = (x - v) / h;
    if (kernel == 1) s += std::fabs(u) <= 1 ? 0.5 : 0;
    if (kernel == 3) s += std::fabs(u) <= 1 ? 0.75 * (1 - u * u) : 0;
    if (kernel == 5) s += std::exp(-u * u / 2) / std::sqrt(2 * std::numbers::pi);
  }
  return s / (xs.size() * h);
}

std::string F(double x, int w, int d) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", w, d, x);
  return b;
}

struct Rig {
  Rig() {
    shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
    source.file = MakeTable();
    source.name = "t.fdt";
  }
  ~Rig() { shell::SetCurrentNumberLocale(shell::NumberLocale::Dot()); }
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  FakeSource source;
  shell::Report main;
  KernelWindows w{source, prompter, host, main};
};

TEST(KernelChain, ThreeRecomputationsThenTheReport) {
  Rig rig;
  auto& w = rig.w;
  const std::vector<double> sorted = {3.6, 3.7, 3.9, 4.1, 4.2, 4.6, 4.8, 5.0, 5.2};
  int plotShows = 0;
  rig.host.Expect(TKern_form1::kName, [&](shell::Form&) {
    w.form1.AbrirArquivo();
    EXPECT_EQ(w.form1.Columns().size(), 4u);
    EXPECT_EQ(w.form1.TipoLabel(), "String");
    EXPECT_EQ(w.state.c, 200);
    EXPECT_EQ(w.plot.n_pont, "300");
    w.plot.SelectColumn(1);  // the plot's list moves the main window's too
    EXPECT_EQ(w.form1.SelectedColumn(), 1);
    EXPECT_EQ(w.form1.TipoLabel(), "Numérica");
    w.form1.Analisar();
  });
  rig.host.Expect(TH_K_F::kName, [&](shell::Form&) {
    EXPECT_EQ(w.state.kernel, 5);
    EXPECT_EQ(w.state.rule, 2);
    w.hkf.kernelIndex = 2;  // Epanechnikov
    w.hkf.ruleIndex = 2;    // h3
    w.hkf.Ok();
  });
  rig.host.Expect(TKern_densit::kName, [&](shell::Form&) {
    ++plotShows;
    // First estimate: Epanechnikov, h3, 200 points.
    ASSERT_EQ(w.plot.series.size(), 200u);
    double m = 0, ss = 0;
    for (double v : sorted) m += v;
    m /= 9;
    for (double v : sorted) ss += (v - m) * (v - m);
    const double h3 = 2.7772 * std::sqrt(ss / 9) * std::pow(9.0, -0.2);
    EXPECT_NEAR(w.state.h, h3, 1e-14);
    EXPECT_EQ(w.plot.series[0].x, sorted.front() - 2 * h3);
    EXPECT_EQ(w.plot.series[0].label, F(sorted.front() - 2 * h3, 12, 4));
    EXPECT_NEAR(w.plot.series[57].y, Density(sorted, 3, h3, w.plot.series[57].x), 1e-14);
    // 1. A typed h in the user's locale.
    w.plot.hesc = "0,4";
    w.plot.BotaoH();
    EXPECT_EQ(w.state.rule, 5);
    EXPECT_EQ(w.state.h, 0.4);
    EXPECT_EQ(w.plot.hesc, "0,4");
    // 2. A new point count, keeping the typed h.
    w.plot.n_pont = "40";
    w.plot.BotaoPontos();
    ASSERT_EQ(w.plot.series.size(), 40u);
    // 3. A new kernel through the choice window: "Ok" stores both of its codes.
    w.plot.EscolhaHKernel();
    EXPECT_EQ(w.state.kernel, 1);
    EXPECT_EQ(w.state.rule, 3);
    // 4. Another point count, the choice window closed without "Ok": codes unchanged.
    w.plot.n_pont = "50";
    w.plot.BotaoPontos();
    ASSERT_EQ(w.plot.series.size(), 50u);
    EXPECT_EQ(w.state.kernel, 1);
    EXPECT_EQ(w.state.rule, 3);
  });
  rig.prompter.ExpectYesNo(TKern_densit::kUsarH, Answer::Yes);
  rig.host.Expect(TH_K_F::kName, [&](shell::Form&) {
    EXPECT_EQ(w.hkf.kernelIndex, 2);  // the last choice is kept between shows
    w.hkf.kernelIndex = 0;
    w.hkf.Ok();
  });
  rig.prompter.ExpectYesNo(TKern_densit::kUsarH, Answer::No);
  rig.host.Expect(TH_K_F::kName, [&](shell::Form&) { w.hkf.kernelIndex = 4; });
  rig.prompter.ExpectYesNo(TKern_form1::kPergunta, Answer::Yes);
  RunKernelChain(w, rig.host);
  rig.prompter.VerifyDone();
  rig.host.VerifyDone();
  EXPECT_EQ(plotShows, 1);

  double m = 0, ss = 0;
  for (double v : sorted) m += v;
  m /= 9;
  for (double v : sorted) ss += (v - m) * (v - m);
  const double h = 2.7772 * std::sqrt(ss / 9) * std::pow(9.0, -0.2);
  std::string expected = "   Kernel estimator  \r\n\r\n\r\n\r\nDados originais\r\n";
  for (double v : sorted) expected += F(v, 15, 12) + " \r\n\r\n";
  expected += "\r\nDensity kernel estimator\r\n";
  const double a = sorted.front() - 2 * h, b = sorted.back() + 2 * h;
  for (int p = 0; p < 50; ++p) {
    const double x = a + p * (b - a) / 50;
    expected += F(x, 15, 12) + " " + F(Density(sorted, 1, h, x), 15, 12) + " \r\n\r\n";
  }
  EXPECT_EQ(testing::Visible(rig.main.Text()), testing::Visible(expected));
  ASSERT_EQ(rig.host.shownReports.size(), 1u);
  EXPECT_EQ(rig.host.shownReports[0], &rig.main);
  EXPECT_EQ(w.state.sample.nl, 0);  // released at the end
}

TEST(KernelChain, BadInputGetsItsMessageAndNoEstimate) {
  {  // "Analisar" without a table.
    Rig rig;
    rig.prompter.ExpectMessage(TKern_form1::kSemArquivo);
    rig.w.form1.Analisar();
    rig.prompter.VerifyDone();
  }
  {  // A text column: nothing is estimated, no window, no question.
    Rig rig;
    rig.w.form1.AbrirArquivo();
    rig.prompter.ExpectMessage("Erro: variável alfanumérica");
    rig.w.form1.Analisar();
    rig.prompter.VerifyDone();
    EXPECT_TRUE(rig.host.formsShown.empty());
  }
  {  // A column with no values.
    Rig rig;
    rig.w.form1.AbrirArquivo();
    rig.w.form1.SelectColumn(2);
    rig.prompter.ExpectMessage("A variável escolhida não tem valores");
    rig.w.form1.Analisar();
    rig.prompter.VerifyDone();
  }
  {  // A constant column under h2: h = 0, the plot window opens empty.
    Rig rig;
    auto& w = rig.w;
    w.form1.AbrirArquivo();
    w.form1.SelectColumn(3);
    rig.host.Expect(TH_K_F::kName, [&](shell::Form&) { w.hkf.Ok(); });
    rig.prompter.ExpectMessage(TKern_densit::kErroH);
    rig.host.Expect(TKern_densit::kName, [&](shell::Form&) {
      EXPECT_TRUE(w.plot.series.empty());
      // Typed bandwidths that are not positive numbers, and point counts out of range.
      for (const char* h : {"abc", "0", "-1", "", "1.000,5"}) {
        w.plot.hesc = h;
        rig.prompter.ExpectMessage(TKern_densit::kErroH);
        w.plot.BotaoH();
      }
      for (const char* c : {"abc", "5", "10", "1e9"}) {
        w.plot.n_pont = c;
        rig.prompter.ExpectMessage(TKern_densit::kPoucosPontos);
        w.plot.BotaoPontos();
        EXPECT_EQ(w.plot.n_pont, "250");
      }
      w.plot.n_pont = "2000000000";
      rig.prompter.ExpectMessage(TKern_densit::kMuitosPontos);
      w.plot.BotaoPontos();
      EXPECT_EQ(w.state.c, 200);
      // A typed h makes the constant column drawable.
      w.plot.hesc = "1,5";
      w.plot.BotaoH();
      EXPECT_EQ(w.plot.series.size(), 200u);
      EXPECT_EQ(w.plot.yIncrement, 0);
      w.plot.IncrementoY();
      EXPECT_EQ(w.plot.yIncrement, 0.0005);
      w.plot.IncrementoY();
      EXPECT_DOUBLE_EQ(w.plot.yIncrement, 0.00005);
      rig.prompter.ExpectYesNo(TKern_form1::kPergunta, Answer::No);
    });
    w.form1.Analisar();
    rig.prompter.VerifyDone();
    rig.host.VerifyDone();
    EXPECT_EQ(rig.main.Text(), "   Kernel estimator  \r\n\r\n\r\n");
  }
}

}  // namespace
}  // namespace tolmex::kernel
