// The computations of the bootstrap comparisons: reading treatments, the one-way analysis
// of variance against R, the quantile, the groups, the invariants of the probabilities and
// the bootstrap distributions against the studentized range and the F distribution.
#include "bootstrap/bootstrap_compute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bootstrap_test_support.h"
#include "numeric/studentized_range.h"
#include "shell/random.h"

namespace tolmex::bootstrap {
namespace {

using testing::Grupos;
using testing::Normais;
using testing::Tabela;

// Unit tests of the bootstrap comparison computations, built on the Tabela, Grupos and Normais
// helpers. They cover reading treatments and responses from a table, the observed one-way analysis
// of variance checked against R, the bootstrap quantile, studentization, the order of resampling
// draws, grouping by Tukey and SNK ranges, Scott-Knott partitions and labels, and properties of
// the bootstrap probabilities. Several tests replay a second generator with the same seed to
// rebuild the draws independently. They rely on the procedures drawing only in a fixed order. The
// last test compares the bootstrap with the studentized range quantile and the parametric F
// probability on normal samples.
TEST(LeTratamentos, NumericNamesOrderAndEmptyCells) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<std::string> classes;
    std::vector<double> y;
    bool texto;
    int decimais;
    std::vector<std::string> nomes;
    std::vector<std::vector<double>> valores;
  };
  // Numeric class names are formatted with the given number of decimals and right-aligned in 16
  // characters. At six decimals 1.0000004 prints as 1.000000 and merges with 1, while at seven it
  // stays apart. Text names keep their text.
  const std::vector<Case> cases = {
      {"1 and 1.0000004 merge at six decimals",
       {"1", "1.0000004", "2"}, {5, 6, 7}, false, 6,
       {"        1.000000", "        2.000000"}, {{5, 6}, {7}}},
      {"seven decimals keep them apart",
       {"1", "1.0000004", "2"}, {5, 6, 7}, false, 7,
       {"       1.0000000", "       1.0000004", "       2.0000000"}, {{5}, {6}, {7}}},
      {"order of first appearance",
       {"B", "A", "B", "C", "A"}, {1, 2, 3, 4, 5}, true, 6,
       {"B", "A", "C"}, {{1, 3}, {2, 5}, {4}}},
      {"empty text class and empty responses are left out",
       {"A", "", "B", "A", "B"}, {1, 2, nan, 4, 5}, true, 6,
       {"A", "B"}, {{1, 4}, {5}}},
      {"empty numeric class is left out",
       {"3", "", "3"}, {1, 2, 3}, false, 0,
       {"               3"}, {{1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const data::DataTable t = Tabela(c.classes, c.y, c.texto);
    std::vector<Tr> tr = LeTratamentos(t, 0, 1, c.decimais);
    const Matt x = LeResposta(t, 0, 1, c.decimais, tr);
    ASSERT_EQ(tr.size(), c.nomes.size());
    for (std::size_t i = 0; i < tr.size(); ++i) {
      EXPECT_EQ(tr[i].nome, c.nomes[i]);
      // posi numbers the treatments 1, 2, 3 in order of first appearance.
      EXPECT_EQ(tr[i].posi, static_cast<int>(i) + 1);
      EXPECT_EQ(tr[i].ni, tr[i].li);
    }
    // The responses are grouped by treatment in table order. Rows with an empty class or a NaN
    // response are left out, so in the fourth case B holds only 5.
    EXPECT_EQ(x.mat, c.valores);
  }
}

// Reference: R 4.2, anova(lm(y ~ factor(g))).
TEST(AnavaObservada, EqualsROnUnbalancedData) {
  // The reference values come from R. The p-value tolerance of 2e-5 is much looser than that of
  // the sums of squares.
  struct Case {
    std::vector<std::vector<double>> g;
    double sqtr, sqe, qmtr, qme, f, p;
  };
  const std::vector<Case> cases = {
      {{{12.1, 13.4, 11.8, 12.9}, {15.2, 14.8, 16.1}, {10.2, 11.1, 9.8, 10.9, 11.5}},
       40.86000000000001, 4.39666666666665, 20.430000000000003, 0.488518518518516,
       41.820318423048, 2.77641510785937e-05},
      {{{5.1, 6.3, 4.8, 5.9, 6.1, 5.5}, {6.0, 5.2, 6.6}, {5.4, 4.9}, {6.2, 5.8, 5.0, 6.4}},
       0.894000000000001, 3.990000000000005, 0.298, 0.362727272727273, 0.821553884711779,
       0.508769186613188},
  };
  for (const Case& c : cases) {
    const Matt x = Grupos(c.g);
    const Anava a = AnavaObservada(x);
    const int k = x.k;
    // In the first case k = 3 and n = 4 + 3 + 5 = 12, giving 2, 9 and 11 degrees of freedom, and F
    // = 20.43 / 0.4885 is about 41.82.
    EXPECT_EQ(a.glTr, k - 1);
    EXPECT_EQ(a.glE, x.n - k);
    EXPECT_EQ(a.glT, x.n - 1);
    EXPECT_NEAR(a.SQTr, c.sqtr, 1e-10);
    EXPECT_NEAR(a.SQE, c.sqe, 1e-10);
    EXPECT_NEAR(a.QMTr, c.qmtr, 1e-10);
    EXPECT_NEAR(a.QME, c.qme, 1e-10);
    EXPECT_NEAR(a.F, c.f, 1e-9);
    EXPECT_NEAR(a.probParametrica, c.p, 2e-5);  // AS 63
    // The grand mean is taken over all n values, and nh is the harmonic mean of the group sizes.
    // In the first case nh = 3 / (1/4 + 1/3 + 1/5), about 3.83.
    double soma = 0, inv = 0;
    for (const auto& v : c.g) {
      for (double y : v) soma += y;
      inv += 1.0 / static_cast<double>(v.size());
    }
    EXPECT_NEAR(a.media, soma / x.n, 1e-12);
    EXPECT_NEAR(a.nh, k / inv, 1e-12);
    EXPECT_NEAR(a.s2m, a.QME / a.nh, 1e-12);
  }
}

// X holds B + 1 values with X[i] = i, so each expected value is the position picked. B = 2000 with
// alpha 0.05 picks 1900, and with 0.01 it picks 1980. B = 3 with alpha 0.5 gives 1.5, halfway
// between X[1] and X[2]. B = 1 with alpha 0.0001 still gives X[0].
TEST(QuantilBootstrap, PicksTheOrderStatistic) {
  struct Case {
    int B;
    double alpha;
    double esperado;  // X[i] = i
  };
  const std::vector<Case> cases = {
      {2000, 0.05, 1900}, {2000, 0.01, 1980}, {10, 0.95, 0}, {3, 0.5, 1.5}, {1, 0.0001, 0},
  };
  for (const Case& c : cases) {
    std::vector<double> X(static_cast<std::size_t>(c.B) + 1);
    for (std::size_t i = 0; i < X.size(); ++i) X[i] = static_cast<double>(i);
    EXPECT_EQ(QuantilBootstrap(X, c.alpha), c.esperado) << c.B << " " << c.alpha;
  }
}

TEST(Studentiza, ZeroVarianceGivesInfinityOrZero) {
  // 2 / sqrt(4) = 1. With a zero second argument, a positive difference gives infinity and 0 over
  // 0 gives 0 instead of NaN.
  EXPECT_EQ(Studentiza(2, 4), 1);
  EXPECT_EQ(Studentiza(1, 0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(Studentiza(0, 0), 0);
}

// Each resampled value costs two draws: a treatment index from Next(3), then a position in that
// treatment from Next(its size). The resampled treatments keep the original sizes.
TEST(Reamostra, DrawsTreatmentThenValueFromTheGenerator) {
  const Matt x = Grupos({{1, 2, 3}, {10, 20}, {100}});
  shell::Random a(7), b(7);
  Matt s;
  Reamostra(x, s, a);
  ASSERT_EQ(s.mat.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(s.mat[i].size(), x.mat[i].size());
    for (double v : s.mat[i]) {
      const auto& fonte = x.mat[static_cast<std::size_t>(b.Next(3))];
      EXPECT_EQ(v, fonte[static_cast<std::size_t>(b.Next(static_cast<std::int32_t>(fonte.size())))]);
    }
  }
  // After the replay both generators are at the same point, so Reamostra made no draws beyond
  // those replayed.
  EXPECT_EQ(a.NextU64(), b.NextU64());  // the same number of draws
}

TEST(Grupos, TukeyAndSnkRanges) {
  // Means 1, 2, 3.5, 5, 9.
  const std::vector<double> m = {1, 2, 3.5, 5, 9};
  struct Case {
    double dms;
    std::vector<std::pair<int, int>> grupos;
  };
  // With a limit of 2.6 the means 1 to 3.5 span 2.5 and form one group, and 3.5 to 5 form another.
  // 9 stands alone, since 5 to 9 spans 4. A limit of 10 gives a single group, and 0.5 gives five
  // singletons.
  for (const Case& c : std::vector<Case>{{2.6, {{0, 2}, {2, 3}, {4, 4}}},
                                          {10, {{0, 4}}},
                                          {0.5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}}}) {
    std::vector<std::pair<int, int>> got;
    for (const Grupo& g : GruposTukey(m, c.dms)) got.push_back({g.ini, g.fim});
    EXPECT_EQ(got, c.grupos) << c.dms;
  }
  // SNK: two means need 1.6, three 2.6, four 3.5, five 7.9.
  std::vector<std::pair<int, int>> got;
  // One limit is given for each span of 2 to 5 means. 1 to 3.5 spans 2.5, within the three-mean
  // 2.6, and 3.5 to 5 spans 1.5, within 1.6, while 5 to 9 spans 4 and is split. That gives the
  // same groups as Tukey with 2.6.
  for (const Grupo& g : GruposSNK(m, {1.6, 2.6, 3.5, 7.9})) got.push_back({g.ini, g.fim});
  const std::vector<std::pair<int, int>> snk = {{0, 2}, {2, 3}, {4, 4}};
  EXPECT_EQ(got, snk);
}

TEST(ScottKnott, SplitsTiesAndLabels) {
  // B0 ties for 1, 2, 3: the later split (1 2 | 3) is taken.
  const auto p3 = ParticoesScottKnott({1, 2, 3});
  ASSERT_EQ(p3.size(), 2u);
  // Positions are 1-based, EI..EF on the left and DI..DF on the right. The first partition splits
  // {1, 2} from {3}, and the second then splits 1 from 2.
  EXPECT_EQ(std::vector<int>({p3[0].EI, p3[0].EF, p3[0].DI, p3[0].DF}), std::vector<int>({1, 2, 3, 3}));
  EXPECT_EQ(std::vector<int>({p3[1].EI, p3[1].EF, p3[1].DI, p3[1].DF}), std::vector<int>({1, 1, 2, 2}));
  EXPECT_DOUBLE_EQ(p3[0].lamb0, 2);
  EXPECT_DOUBLE_EQ(p3[1].lamb0, 1);

  // Means 1, 2, 10, 11 first split into {1, 2} and {10, 11}, and then each half splits.
  auto p = ParticoesScottKnott({1, 2, 10, 11});
  ASSERT_EQ(p.size(), 3u);  // whole set, then the left group, then the right one
  EXPECT_EQ(std::vector<int>({p[0].EF, p[1].EF, p[2].EI}), std::vector<int>({2, 1, 3}));
  struct Case {
    std::vector<double> pval;
    std::vector<int> grupos;
  };
  // Each partition splits when its p-value is at most 0.05, and 0.05 itself splits in the last
  // case. When the whole set does not split, as in the second case, the later p-values are ignored
  // and every label is 1.
  for (const Case& c : std::vector<Case>{{{0.01, 0.5, 0.01}, {1, 1, 2, 3}},
                                          {{0.2, 0.01, 0.01}, {1, 1, 1, 1}},
                                          {{0.01, 0.01, 0.01}, {1, 2, 3, 4}},
                                          {{0.05, 0.5, 0.5}, {1, 1, 2, 2}}}) {
    for (std::size_t j = 0; j < 3; ++j) p[j].pval = c.pval[j];
    EXPECT_EQ(GruposScottKnott(p, 4, 0.05), c.grupos);
  }
}

TEST(Bootstrap, ProbabilityInvariants) {
  const Matt x = Normais(6, 7, 11, {0, 0.3, 1.5, 0.2, 2.5, 1.0});
  shell::Random rnd(3);
  // One generator serves every procedure in turn, so each run continues the sequence where the
  // previous one stopped.
  for (Tipo tipo : {Tipo::Tukey, Tipo::SNK}) {
    const ResultadoTukey r = TukeySNK(x, tipo, 400, 0.05, rnd);
    // For SNK there are k - 1 = 5 values in qs, and for Tukey the list is empty.
    ASSERT_EQ(r.qs.size(), tipo == Tipo::SNK ? 5u : 0u);
    for (int u = 0; u < 6; ++u)
      for (int w = u + 1; w < 6; ++w) {
        EXPECT_GE(r.Pa[u][w], r.Pc[u][w]);
        EXPECT_GE(r.Pc[u][w], 0);
        EXPECT_LE(r.Pa[u][w], 1);
      }
    EXPECT_GE(r.probF, 0);
    EXPECT_LE(r.probF, 1);
    // qs must not decrease, allowing 1e-12 for rounding.
    for (std::size_t s = 1; s < r.qs.size(); ++s) EXPECT_LE(r.qs[s - 1], r.qs[s] + 1e-12);
    if (!r.qs.empty()) {
      EXPECT_NEAR(r.qs.back(), r.q, 1e-12);  // the widest span is the range
    }
  }
  // Controls 0 and 3 are both tried, and the control itself is skipped in the check.
  for (int c : {0, 3}) {
    const ResultadoControle r = ControleBootstrap(x, c, 400, 0.05, rnd);
    for (int l = 0; l < 6; ++l) {
      if (l == c) continue;
      EXPECT_GE(r.Pa[l], r.Pc[l]);
      EXPECT_GE(r.Pc[l], 0);
      EXPECT_LE(r.Pa[l], 1);
    }
  }
  const ResultadoScottKnott sk = ScottKnottBootstrap(x, 400, 0.05, rnd);
  // Six treatments give five partitions, k - 1, just as three and four means gave two and three
  // above.
  ASSERT_EQ(sk.part.size(), 5u);
  for (const Particao& p : sk.part) {
    EXPECT_GE(p.pval, 0);
    EXPECT_LE(p.pval, 1);
  }
  // Labels start at 1 and rise by at most one between neighbouring treatments.
  EXPECT_EQ(sk.grupo.front(), 1);
  for (std::size_t i = 1; i < sk.grupo.size(); ++i) EXPECT_LE(sk.grupo[i] - sk.grupo[i - 1], 1);
}

// The fast count (each resample's differences sorted and merged with the sorted observed
// ones) equals comparing every pair with every pair, ties included.
TEST(Bootstrap, CorrectedProbabilityEqualsPairByPairCount) {
  // Equal differences among the observed means (1, 2, 3, 3, 5), so ties are exercised.
  const Matt x = Grupos({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 2, 4}, {4, 5, 6}});
  const int B = 300, k = 5;
  // ref has the same seed as rnd, so the loop below can replay the resamples TukeySNK drew.
  shell::Random rnd(17), ref(17);
  const ResultadoTukey r = TukeySNK(x, Tipo::Tukey, B, 0.05, rnd);
  const Anava a = AnavaObservada(x);
  std::vector<double> m;
  for (const auto& t : r.ordenadas) m.push_back(t.med);
  std::vector<std::vector<long>> conta(k, std::vector<long>(k, 0)), contaMax = conta;
  Matt s;
  std::vector<double> mb;
  for (int b = 0; b < B; ++b) {
    Reamostra(x, s, ref);
    const AnavaAmostra ab = AnavaBootstrap(s, a, mb);
    // Sorting the resampled means makes every mb[w] - mb[u] with w > u nonnegative, as the
    // observed differences of the sorted means are.
    std::sort(mb.begin(), mb.end());
    std::vector<double> ds;
    for (int u = 0; u < k; ++u)
      for (int w = u + 1; w < k; ++w) ds.push_back(Studentiza(mb[w] - mb[u], ab.s2m));
    const double mx = *std::max_element(ds.begin(), ds.end());
    for (int u = 0; u < k; ++u)
      for (int w = u + 1; w < k; ++w) {
        const double d = (m[w] - m[u]) / std::sqrt(a.s2m);
        // Each observed difference is counted against all 10 resampled pair differences (k = 5
        // gives 10 pairs), hence the division by 10 * B at the check. contaMax counts only against
        // the largest difference and is divided by B.
        for (double v : ds) conta[u][w] += v >= d;
        contaMax[u][w] += mx >= d;
      }
  }
  for (int u = 0; u < k; ++u)
    for (int w = u + 1; w < k; ++w) {
      EXPECT_EQ(r.Pc[u][w], static_cast<double>(conta[u][w]) / (10.0 * B)) << u << " " << w;
      EXPECT_EQ(r.Pa[u][w], static_cast<double>(contaMax[u][w]) / B) << u << " " << w;
    }
}

TEST(Bootstrap, EqualMeansGiveProbabilityOneAndOneGroup) {
  // Every group has mean 2, so every observed difference is 0, and any resampled difference
  // reaches it, making each probability exactly 1.
  const Matt x = Grupos({{1, 2, 3}, {3, 2, 1}, {2, 1, 3}, {0, 4, 2}});
  shell::Random rnd(5);
  const ResultadoTukey t = TukeySNK(x, Tipo::Tukey, 300, 0.05, rnd);
  for (int u = 0; u < 4; ++u)
    for (int w = u + 1; w < 4; ++w) {
      EXPECT_EQ(t.Pc[u][w], 1.0);
      EXPECT_EQ(t.Pa[u][w], 1.0);
    }
  std::vector<double> m;
  for (const auto& o : t.ordenadas) m.push_back(o.med);
  // The least significant difference is q times the square root of s2m. With all means equal, one
  // group covers positions 0 to 3.
  const auto g = GruposTukey(m, t.q * std::sqrt(t.anava.s2m));
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].fim, 3);
  // Treatment 1 is the control here, so only 0, 2 and 3 are compared.
  const ResultadoControle c = ControleBootstrap(x, 1, 300, 0.05, rnd);
  for (int l : {0, 2, 3}) {
    EXPECT_EQ(c.Pc[l], 1.0);
    EXPECT_EQ(c.Pa[l], 1.0);
  }
  const ResultadoScottKnott sk = ScottKnottBootstrap(x, 300, 0.05, rnd);
  EXPECT_EQ(sk.grupo, std::vector<int>(4, 1));
}

// Under equal normal means the largest studentized difference is the studentized range and
// the resampled F follows the F distribution: the bootstrap must come close to both.
TEST(Bootstrap, AgreesWithStudentizedRangeAndF) {
  for (std::uint64_t amostra : {101u, 202u, 303u}) {
    const Matt x = Normais(5, 10, amostra);
    shell::Random rnd(amostra + 1);
    // With 20000 resamples on each of three samples, the bootstrap quantile must be within 3% of
    // the studentized range quantile. The resampled F probability must be within 0.02 of the
    // parametric p-value.
    const ResultadoTukey r = TukeySNK(x, Tipo::Tukey, 20000, 0.05, rnd);
    std::int32_t erro = 0;
    const double q = numeric::QuantilAmplitude(0.95, 45, 5, erro);
    ASSERT_EQ(erro, 0);
    EXPECT_NEAR(r.q / q, 1.0, 0.03) << amostra;
    EXPECT_NEAR(r.probF, r.anava.probParametrica, 0.02) << amostra;
  }
}

}  // namespace
}  // namespace tolmex::bootstrap
