// The series of the residual charts against R (qqnorm positions, the order-statistic band,
// rstandard, hist() classes and counts, boxplot.stats): the cases and R's numbers come from
// scripts/crosscheck/graficos_residuos.R.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "diagnostics/residual_charts.h"

namespace tolmex::diagnostics {
namespace {

using shell::PublicationChart;

// Checks the series that GraficosResiduos builds for the residual charts against reference numbers
// read from two semicolon files under tests/diagnostics/data, found through TOLMEX_SOURCE_DIR or
// else the current folder. ReadRows splits those files. R caches the reference table keyed by
// case, quantity and index. Caso turns one case's input rows into a Pressupostos whose residuals
// and groups are set directly, and Of picks a chart by kind. Further tests cover the even
// subsample, the inputs that give no charts or no box plots, and the columns AcrescentaResiduos
// appends to a saved table.
std::string DataDir() {
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/diagnostics/data/";
}

std::vector<std::vector<std::string>> ReadRows(const std::string& path) {
  std::ifstream in(path);
  // A missing file records a failure, but the loop below then reads nothing, so callers get an
  // empty vector rather than an exception.
  EXPECT_TRUE(in) << path;
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    // The split knows no quoting: every ';' starts a new field and carriage returns are dropped,
    // so an empty line still yields one empty field.
    std::vector<std::string> f(1);
    for (char c : line)
      if (c == ';') f.emplace_back();
      else if (c != '\r') f.back() += c;
    rows.push_back(f);
  }
  return rows;
}

// case -> quantity -> index -> value
using Ref = std::map<std::string, std::map<std::string, std::map<int, double>>>;

const Ref& R() {
  // Built once on the first call and shared by all tests. The first row is a header and is
  // skipped. Each later row is case;quantity;index;value, and a repeated key keeps the last value
  // read.
  static const Ref ref = [] {
    Ref m;
    const auto rows = ReadRows(DataDir() + "graficos_r.csv");
    for (std::size_t i = 1; i < rows.size(); ++i) m[rows[i][0]][rows[i][1]][std::stoi(rows[i][2])] = std::stod(rows[i][3]);
    return m;
  }();
  return ref;
}

// The residuals of a case as an analysis whose tests were computed.
Pressupostos Caso(const std::string& name) {
  Pressupostos p;
  // These flags mark the tests as computed and the layout as grouped, which the tests below show
  // is what makes GraficosResiduos return its charts, box plots included.
  p.calculavel = true;
  p.temHomogeneidade = true;
  p.linhaGrupos = "Trat";
  std::map<std::string, int> groups;
  // Input rows are case;residual;leverage;residual df;group label, and only the rows of the named
  // case are used.
  for (const auto& row : ReadRows(DataDir() + "graficos_entrada.csv")) {
    if (row[0] != name) continue;
    const double e = std::stod(row[1]);
    p.res.residuo.push_back(e);
    // Observed is 10 plus the residual and fitted is 10, so observed minus fitted gives the
    // residual back.
    p.res.observado.push_back(10 + e);
    p.res.ajustado.push_back(10);
    p.res.alavanca.push_back(std::stod(row[2]));
    // Every row carries the residual df, so the value on the case's last row is the one kept.
    p.res.glResiduo = std::stoi(row[3]);
    // Groups are numbered in order of first appearance. With labels 2,1,2 the codes are 0,1,0 and
    // the names are T2,T1.
    const auto [it, added] = groups.emplace(row[4], static_cast<int>(groups.size()));
    if (added) p.nomesGrupos.push_back("T" + row[4]);
    p.grupoDe.push_back(it->second);
  }
  p.nGrupos = static_cast<int>(groups.size());
  return p;
}

// Linear search. When no chart of the kind exists, it records a failure and returns the first
// chart so the caller still has something to read.
const PublicationChart& Of(const std::vector<PublicationChart>& charts, PublicationChart::Kind kind) {
  for (const auto& c : charts)
    if (c.kind == kind) return c;
  ADD_FAILURE() << "chart missing";
  return charts.front();
}

TEST(ResidualCharts, SeriesMatchR) {
  for (const std::string name : {"dbc", "oito", "grande"}) {
    SCOPED_TRACE(name);
    const auto& ref = R().at(name);
    const Pressupostos p = Caso(name);
    const std::size_t n = p.res.residuo.size();
    // The 3 passed here is what shows up, zero-padded as 03, in the file name checked below.
    const auto charts = GraficosResiduos(p, "y", 3);
    ASSERT_EQ(charts.size(), 4u);

    // Residuals against fitted values: every point, or an even subsample of 5000.
    const auto& f = Of(charts, PublicationChart::Kind::ResidualsFitted);
    EXPECT_EQ(f.x.size(), std::min<std::size_t>(n, kMaxPontos));
    EXPECT_EQ(f.file, "residuos_03_ajustados");
    // The first and last residuals are kept whether or not points are dropped, matching the
    // endpoints AmostraRegular keeps.
    EXPECT_EQ(f.y.front(), p.res.residuo.front());
    EXPECT_EQ(f.y.back(), p.res.residuo.back());
    // A caption is present exactly when the points were subsampled.
    EXPECT_EQ(f.caption.empty(), n <= kMaxPontos) << f.caption;

    // Normal plot: positions, ordered standardized residuals and the band.
    const auto& q = Of(charts, PublicationChart::Kind::NormalPlot);
    // R stores the point count at index 0 of qq_pontos. Only the indices R listed are compared,
    // and the tolerance on y grows with its size.
    EXPECT_EQ(static_cast<double>(q.x.size()), ref.at("qq_pontos").at(0));
    for (const auto& [j, v] : ref.at("qq_x")) {
      const auto k = static_cast<std::size_t>(j);
      EXPECT_NEAR(q.x[k], v, 1e-9) << j;
      EXPECT_NEAR(q.y[k], ref.at("qq_y").at(j), 1e-9 * (1 + std::fabs(q.y[k]))) << j;
      EXPECT_NEAR(q.bandLow[k], ref.at("faixa_inf").at(j), 1e-8) << j;
      EXPECT_NEAR(q.bandHigh[k], ref.at("faixa_sup").at(j), 1e-8) << j;
    }

    // Histogram: R's classes and counts; the curve is the normal of the residuals' mean and
    // standard deviation scaled to the counts.
    const auto& h = Of(charts, PublicationChart::Kind::Histogram);
    ASSERT_EQ(h.edges.size(), ref.at("limite").size());
    for (const auto& [k, v] : ref.at("limite")) EXPECT_NEAR(h.edges[static_cast<std::size_t>(k)], v, 1e-12);
    ASSERT_EQ(h.counts.size(), ref.at("contagem").size());
    for (const auto& [k, v] : ref.at("contagem")) EXPECT_EQ(h.counts[static_cast<std::size_t>(k)], v) << k;
    // Only the middle curve point is checked, against n times the class width times the normal
    // density. For example, with n 100, width 0.5, sd 1 and the point at the mean, u is 0 and the
    // value is 100*0.5/2.5066, about 19.95.
    const double width = h.edges[1] - h.edges[0], mean = ref.at("media").at(0), sd = ref.at("dp").at(0);
    const std::size_t mid = h.curveX.size() / 2;
    const double u = (h.curveX[mid] - mean) / sd;
    // The tolerance scales with n because the curve heights do.
    EXPECT_NEAR(h.curveY[mid], n * width * std::exp(-u * u / 2) / (sd * std::sqrt(2 * M_PI)), 1e-9 * n);

    // Box plots: boxplot.stats of each group; the values beyond the whiskers.
    const auto& b = Of(charts, PublicationChart::Kind::BoxPlots);
    ASSERT_EQ(static_cast<int>(b.boxes.size()), p.nGrupos);
    for (std::size_t g = 0; g < b.boxes.size(); ++g) {
      const auto& box = b.boxes[g];
      const int k = static_cast<int>(g);
      // caixa1 to caixa5 hold R's five boxplot.stats values for group k, from the lower whisker to
      // the upper whisker.
      EXPECT_NEAR(box.lowerWhisker, ref.at("caixa1").at(k), 1e-12);
      EXPECT_NEAR(box.lowerHinge, ref.at("caixa2").at(k), 1e-12);
      EXPECT_NEAR(box.median, ref.at("caixa3").at(k), 1e-12);
      EXPECT_NEAR(box.upperHinge, ref.at("caixa4").at(k), 1e-12);
      EXPECT_NEAR(box.upperWhisker, ref.at("caixa5").at(k), 1e-12);
      EXPECT_EQ(static_cast<double>(box.out.size()), ref.at("fora_n").at(k));
      // R writes fora_k only for a group with values beyond the whiskers, hence find rather than
      // at.
      const auto outs = ref.find("fora_" + std::to_string(k));
      if (outs != ref.end()) {
        for (const auto& [o, v] : outs->second) EXPECT_EQ(box.out[static_cast<std::size_t>(o)], v);
      }
    }
  }
}

TEST(ResidualCharts, EvenSubsample) {
  // With no more points than the limit, every index is returned. For 10 points into 4 the step is
  // 3, so 0,3,6,9 keeps both ends.
  EXPECT_EQ(AmostraRegular(3, 5), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(AmostraRegular(10, 4), (std::vector<std::size_t>{0, 3, 6, 9}));
  // Called without a limit it returns kMaxPontos indices, still starting at 0, ending at the last
  // index and strictly increasing.
  const auto idx = AmostraRegular(1000000);
  ASSERT_EQ(idx.size(), kMaxPontos);
  EXPECT_EQ(idx.front(), 0u);
  EXPECT_EQ(idx.back(), 999999u);
  for (std::size_t i = 1; i < idx.size(); ++i) ASSERT_LT(idx[i - 1], idx[i]);
}

TEST(ResidualCharts, NoChartsWhenTheTestsCannotBeComputed) {
  Pressupostos p;
  // Left default-constructed, p lacks the flags Caso sets, so with only residuals filled in no
  // chart comes back.
  p.res.residuo = {0, 0, 0};
  EXPECT_TRUE(GraficosResiduos(p, "y", 1).empty());
}

TEST(ResidualCharts, RegressionHasNoBoxPlots) {
  Pressupostos p = Caso("dbc");
  // Without temHomogeneidade the same residuals give three charts, and none of them is the box
  // plot chart.
  p.temHomogeneidade = false;
  const auto charts = GraficosResiduos(p, "y", 1);
  ASSERT_EQ(charts.size(), 3u);
  for (const auto& c : charts) EXPECT_NE(c.kind, PublicationChart::Kind::BoxPlots);
}

TEST(ResidualCharts, SavedTableHasTheResidualsFileColumns) {
  Pressupostos p = Caso("oito");
  // Line numbers jump from 7 to 9, and the saved Linha column must keep the 9 rather than
  // renumber.
  p.res.linha = {1, 2, 3, 4, 5, 6, 7, 9};
  p.res.estudentizado = Padronizados(p.res.residuo, p.res.alavanca, 4);
  Fator trat{"Trat", {0, 0, 0, 0, 1, 1, 1, 1}, {"T1", "T2"}};
  shell::PlainTable t;
  // Each call appends one row per residual below the earlier ones. Two calls give 16 rows, and row
  // 15 carries the second call's analysis label.
  AcrescentaResiduos(t, p, {trat}, "Prod", "Sem transformação");
  AcrescentaResiduos(t, p, {trat}, "Prod", "Raiz quadrada");
  std::vector<std::string> names;
  for (const auto& c : t.columns) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Linha", "Trat", "Observado", "Ajustado", "Residuo",
                                             "Residuo_estudentizado_externamente", "Variavel", "Analise"}));
  ASSERT_EQ(t.rows(), 16u);
  EXPECT_EQ(t.columns[0].numbers[7], 9);
  // Row 5 is the sixth residual, whose factor code is 1, so its level reads T2.
  EXPECT_EQ(t.columns[1].levels[static_cast<std::size_t>(t.columns[1].codes[5])], "T2");
  EXPECT_EQ(t.columns[4].numbers[6], -3.25);
  EXPECT_TRUE(std::isnan(t.columns[5].numbers[7]));  // leverage 1: no studentized residual
  EXPECT_EQ(t.columns[7].levels[static_cast<std::size_t>(t.columns[7].codes[15])], "Raiz quadrada");
}

}  // namespace
}  // namespace tolmex::diagnostics
