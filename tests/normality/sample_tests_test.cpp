// The normality tests and the tests on the mean in the descriptive window, driven by a
// scripted user: TTestMu_Mu0 shown when the box is ticked, m0 taken by "Finalizar", and the
// blocks after each sample's basic statistics in the order normality, t, sign, Wilcoxon, for
// every alternative and for samples too small for the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/data_table.h"
#include "descriptive/descriptive_chain.h"
#include "normality/mean_tests.h"
#include "normality/normality_block.h"
#include "normality/sample_tests.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "memory_table_source.h"

namespace tolmex::normality {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;
using testing::Visible;

using FakeSource = testing::MemoryTableSource;

const std::vector<double> kX{12, 9, 15, 14, 7, 10, 16, 13, 9.5, 13, 15, 12};

// x: twelve values; y: one value, equal to m0; z: three values, all equal to m0 but one.
data::DataTable Table() {
  data::DataTable t;
  t.SetFields({{"x", data::FieldType::ftFloat, 0},
               {"y", data::FieldType::ftFloat, 0},
               {"z", data::FieldType::ftFloat, 0}});
  t.Open();
  for (int r = 0; r < 12; ++r) {
    t.AppendRow();
    t.SetFloat(r, 0, kX[static_cast<std::size_t>(r)]);
    if (r == 0) t.SetFloat(r, 1, 10);
    if (r < 3) t.SetFloat(r, 2, r == 2 ? 11 : 10);
  }
  return t;
}

struct Rig {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  FakeSource source;
  shell::Report main;
  TTestMu_Mu0 form;
  NormalitySampleTests tests{form, host};
  descriptive::DescriptiveWindows w{
      descriptive::ProcDescPorts{prompter, host, source, main, &tests}};
};

// One "Analisar" of x, y and z with 4 decimals; `tick` ticks the boxes.
std::string Analyse(Rig& r, const std::function<void(descriptive::TProcDesc&)>& tick) {
  r.source.file = Table();
  auto& p = r.w.proc;
  p.AbrirArquivo();
  p.selected = {0, 1, 2};
  p.Edit1 = "4";
  tick(p);
  p.Analisar();
  return p.Reports().back()->Text();
}

double Mean(const std::vector<double>& x) {
  double s = 0;
  for (double v : x) s += v;
  return s / x.size();
}
double Var(const std::vector<double>& x) {
  const double m = Mean(x);
  double s = 0;
  for (double v : x) s += (v - m) * (v - m);
  return s / (x.size() - 1);
}

TEST(DescriptiveWindowTests, BlocksAfterEachSampleForEveryAlternative) {
  for (const Alternativa alt :
       {Alternativa::Bilateral, Alternativa::unimaior, Alternativa::unimenor}) {
    SCOPED_TRACE(static_cast<int>(alt));
    Rig plain;
    const std::string base = Analyse(plain, [](descriptive::TProcDesc&) {});

    Rig r;
    EXPECT_TRUE(r.w.proc.NormalityEnabled());
    EXPECT_TRUE(r.w.proc.MeanTestsEnabled());
    r.host.Expect(TTestMu_Mu0::kName, [alt](shell::Form& f) {
      auto& m = static_cast<TTestMu_Mu0&>(f);
      EXPECT_EQ(m.MoEd, "0");
      m.MoEd = "10";
      m.Teste_t = m.Teste_Sinal = m.Teste_W = true;
      m.alternativa = alt;
      m.Finalizar();
    });
    const std::string got = Analyse(r, [](descriptive::TProcDesc& p) {
      p.SetTesteNormal(true);
      p.SetTesteMuHo(true);
    });
    r.host.VerifyDone();
    r.prompter.VerifyDone();
    EXPECT_EQ(r.form.m0, 10);

    // The plain report cut at each sample, with the blocks put after its basic statistics.
    const std::size_t ay = base.find("Variável  analisada y"),
                      az = base.find("Variável  analisada z");
    ASSERT_NE(ay, std::string::npos);
    ASSERT_NE(az, std::string::npos);
    std::vector<double> sx = kX;
    std::sort(sx.begin(), sx.end());
    const SignCounts kx = CountSigns(kX, 10);
    const std::vector<double> z{10, 10, 11};
    std::string want = base.substr(0, ay);
    want += NormalityBlock(sx, Mean(kX), Var(kX), 4) +
            TTestBlock(12, Mean(kX), std::sqrt(Var(kX)), 10, alt, 0.05, 4) +
            SignTestBlock(kx.n_maior, kx.n_dif, 10, alt, 4) + WilcoxonBlock(kX, 10, alt, 4);
    // y: one value equal to m0: empty test lines, headings only.
    want += base.substr(ay, az - ay);
    want += NormalityBlock(std::vector<double>{10}, 10, 0, 4) +
            TTestBlock(1, 10, 0, 10, alt, 0.05, 4) + SignTestBlock(0, 0, 10, alt, 4) +
            WilcoxonBlock(std::vector<double>{10}, 10, alt, 4);
    // z: three values, one effective difference: no Shapiro-Wilk line, sign and Wilcoxon
    // headings only.
    want += base.substr(az);
    want += NormalityBlock(z, Mean(z), Var(z), 4) +
            TTestBlock(3, Mean(z), std::sqrt(Var(z)), 10, alt, 0.05, 4) +
            SignTestBlock(1, 1, 10, alt, 4) + WilcoxonBlock(z, 10, alt, 4);
    EXPECT_EQ(Visible(got), Visible(want));
    // Spot checks that the pieces are what they should be.
    EXPECT_NE(got.find("Shapiro-Wilk:        W ="), std::string::npos);
    EXPECT_NE(got.find("Tamanho efetivo amostral:        ne =                                  11   "),
              std::string::npos);
  }
}

TEST(DescriptiveWindowTests, OnlyTheChosenTestsInOrder) {
  Rig r;
  r.host.Expect(TTestMu_Mu0::kName, [](shell::Form& f) {
    auto& m = static_cast<TTestMu_Mu0&>(f);
    m.MoEd = "abc";  // not a number: m0 = 0
    m.Teste_W = true;
    m.Teste_t = true;
    m.Finalizar();
  });
  const std::string got = Analyse(r, [](descriptive::TProcDesc& p) { p.SetTesteMuHo(true); });
  EXPECT_EQ(r.form.m0, 0);
  EXPECT_EQ(got.find("Teste de normalidade"), std::string::npos);
  EXPECT_EQ(got.find("Teste exato do sinal"), std::string::npos);
  const std::size_t t = got.find("Teste de t de Student"), w = got.find("postos  de Wilcoxon");
  ASSERT_NE(t, std::string::npos);
  ASSERT_NE(w, std::string::npos);
  EXPECT_LT(t, w);
}

TEST(TTestMuForm, M0OnlyThroughFinalizar) {
  struct Case {
    std::string typed;
    bool finalizar;
    double m0;
  };
  const Case cases[] = {{"2.5", true, 2.5},   {" -3 ", true, -3}, {"abc", true, 0},
                        {"1,5", true, 1.5},   {"", true, 0},      {"7", false, 4},
                        {"1.000,5", true, 0},
                        {"1e3", true, 1000}};
  for (const Case& c : cases) {
    TTestMu_Mu0 f;
    f.m0 = 4;
    f.Activate();
    f.MoEd = c.typed;
    if (c.finalizar)
      f.Finalizar();
    else
      f.Fechar();
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(f.m0, c.m0) << "\"" << c.typed << "\"";
  }
}

TEST(TTestMuForm, CountsOnlyForSignAndWilcoxon) {
  TTestMu_Mu0 f;
  ScriptedWindowHost host;
  NormalitySampleTests port(f, host);
  f.m0 = 3;
  f.Teste_t = true;
  EXPECT_FALSE(port.CountingMean());
  f.Teste_Sinal = true;
  EXPECT_EQ(port.CountingMean(), 3.0);
  f.Teste_Sinal = false;
  f.Teste_W = true;
  EXPECT_EQ(port.CountingMean(), 3.0);
}

}  // namespace
}  // namespace tolmex::normality
