// The diagnostics of the residuals against R (lm with every model line as a fixed term,
// shapiro.test, bartlett.test, car::leveneTest with center = median, Tukey's test as the
// anova of the fit plus fitted^2, rstudent, MASS::boxcox on a 0.001 grid): the cases and
// R's numbers come from scripts/crosscheck/pressupostos.R.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/assumptions.h"

namespace tolmex::diagnostics {
namespace {

std::string DataDir() {
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/diagnostics/data/";
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) rows.push_back(Split(line, ';'));
  return rows;
}

// R's numbers: case -> quantity -> value.
const std::map<std::string, std::map<std::string, double>>& Reference() {
  static const auto ref = [] {
    std::map<std::string, std::map<std::string, double>> m;
    const auto rows = ReadCsv(DataDir() + "pressupostos_r.csv");
    for (std::size_t i = 1; i < rows.size(); ++i) m[rows[i][0]][rows[i][1]] = std::stod(rows[i][2]);
    return m;
  }();
  return ref;
}

// The names of a model line (after "erro="), split at "*", "(" and ")".
std::vector<std::string> Names(std::string line) {
  if (line.rfind("erro=", 0) == 0) line = line.substr(5);
  std::vector<std::string> out;
  std::string cur;
  for (char c : line + "*") {
    if (c == '*' || c == '(' || c == ')') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

// A case's table as the analysis of variance hands it over (levels coded in sorted order).
EntradaAnova Input(const std::string& name, const std::vector<std::string>& lines) {
  const auto rows = ReadCsv(DataDir() + name + ".csv");
  const auto& header = rows.front();
  auto column = [&](const std::string& c) {
    for (std::size_t j = 0; j < header.size(); ++j)
      if (header[j] == c) return j;
    ADD_FAILURE() << "no column " << c;
    return std::size_t{0};
  };
  EntradaAnova in;
  const std::size_t n = rows.size() - 1;
  // A row with an empty response takes no part; the others keep their row numbers.
  std::vector<std::size_t> used;
  for (std::size_t r = 1; r <= n; ++r) {
    if (rows[r][column("y")].empty()) continue;
    used.push_back(r);
    in.y.push_back(std::stod(rows[r][column("y")]));
    in.linha.push_back(static_cast<int>(r));
  }
  in.original = in.y;
  std::map<std::string, int> factorIndex;
  for (const std::string& text : lines) {
    LinhaModelo l;
    l.text = text;
    l.erro = text.rfind("erro=", 0) == 0;
    for (const std::string& f : Names(text)) {
      auto [it, added] = factorIndex.try_emplace(f, static_cast<int>(in.fatores.size()));
      if (added) {
        Fator fa;
        fa.name = f;
        std::map<std::string, int> codes;
        const std::size_t j = column(f);
        for (std::size_t r : used) codes[rows[r][j]] = 0;
        for (auto& [level, code] : codes) {
          code = static_cast<int>(fa.levels.size());
          fa.levels.push_back(level);
        }
        for (std::size_t r : used) fa.code.push_back(codes[rows[r][j]]);
        in.fatores.push_back(fa);
      }
      l.factors.push_back(it->second);
    }
    in.linhas.push_back(l);
  }
  return in;
}

struct Case {
  const char* name;
  std::vector<std::string> lines;
};

const std::vector<Case> kCases = {
    {"dic_discrepante", {"Trat"}},
    {"dbc", {"Bloco", "Trat"}},
    {"fatorial_blocos", {"Bloco", "A", "B", "A*B"}},
    {"parcela_subdividida", {"Bloco", "A", "erro=Bloco*A", "B", "A*B"}},
    {"desbalanceado", {"A", "B"}},
    {"zeros", {"Trat"}},
    {"aninhado", {"Trat", "Rep(Trat)"}},
    {"dbc_parcela_perdida", {"Bloco", "Trat"}},
    {"constante", {"Bloco", "Trat"}},
};

TEST(Pressupostos, AgreeWithR) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto& ref = Reference().at(c.name);
    auto has = [&](const char* k) { return ref.count(k) > 0; };
    const Pressupostos p = AnalisaAnova(Input(c.name, c.lines));
    EXPECT_EQ(p.res.parametros, ref.at("rank"));
    if (has("constant")) {
      EXPECT_FALSE(p.calculavel);
      EXPECT_EQ(p.porqueNao, "a resposta é constante");
      continue;
    }
    ASSERT_TRUE(p.calculavel) << p.porqueNao;
    ASSERT_TRUE(p.normalidade.ok);
    // R's shapiro.test is the same AS R94.
    EXPECT_NEAR(p.normalidade.W, ref.at("W"), 1e-9);
    EXPECT_NEAR(p.normalidade.P, ref.at("pW"), 1e-6);
    ASSERT_TRUE(p.bartlett.ok);
    EXPECT_NEAR(p.bartlett.K2, ref.at("K2"), 1e-9 * ref.at("K2"));
    EXPECT_EQ(p.bartlett.df, ref.at("bdf"));
    EXPECT_NEAR(p.bartlett.P, ref.at("pK2"), 1e-9);
    if (ref.at("FL") > 1e15) {
      // Groups of two: both deviations from the median are equal, R's F is rounding noise.
      EXPECT_FALSE(p.levene.ok);
      EXPECT_EQ(p.levene.why, "os desvios das medianas não variam dentro dos grupos");
    } else {
      ASSERT_TRUE(p.levene.ok);
      EXPECT_NEAR(p.levene.F, ref.at("FL"), 1e-9 * ref.at("FL"));
      EXPECT_EQ(p.levene.df1, ref.at("df1L"));
      EXPECT_EQ(p.levene.df2, ref.at("df2L"));
      EXPECT_NEAR(p.levene.P, ref.at("pL"), 1e-9);
    }
    // Tukey's test only where q adds a degree of freedom, never with erro= lines.
    EXPECT_EQ(p.naoAditividade.ok, has("FN"));
    if (has("FN")) {
      EXPECT_NEAR(p.naoAditividade.F, ref.at("FN"), 1e-9 * ref.at("FN"));
      EXPECT_NEAR(p.naoAditividade.P, ref.at("pN"), 1e-9);
    }
    for (std::size_t i = 0; i < p.res.estudentizado.size(); ++i)
      EXPECT_NEAR(p.res.estudentizado[i], ref.at("rstudent." + std::to_string(i + 1)), 1e-9) << "row " << i + 1;
    if (has("lambda")) {
      ASSERT_TRUE(p.boxCox.ok) << p.boxCox.why;
      // R's grid has steps of 0.001: its maximum and ends lie within half a step of ours.
      EXPECT_NEAR(p.boxCox.lambda, ref.at("lambda"), 1e-3);
      EXPECT_NEAR(p.boxCox.lower, ref.at("lower"), 1e-3);
      EXPECT_NEAR(p.boxCox.upper, ref.at("upper"), 1e-3);
    } else {
      EXPECT_FALSE(p.boxCox.ok);
      EXPECT_EQ(p.boxCox.why, "a resposta tem valores nulos ou negativos");
    }
  }
}

// The order of the rows changes nothing but the order of the residuals.
TEST(Pressupostos, RowOrderDoesNotMatter) {
  const EntradaAnova in = Input("desbalanceado", {"A", "B"});
  EntradaAnova rev = in;
  std::reverse(rev.y.begin(), rev.y.end());
  std::reverse(rev.original.begin(), rev.original.end());
  std::reverse(rev.linha.begin(), rev.linha.end());
  for (Fator& f : rev.fatores) std::reverse(f.code.begin(), f.code.end());
  const Pressupostos a = AnalisaAnova(in), b = AnalisaAnova(rev);
  const std::size_t n = in.y.size();
  for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(a.res.ajustado[i], b.res.ajustado[n - 1 - i], 1e-12);
  EXPECT_NEAR(a.levene.F, b.levene.F, 1e-12);
  EXPECT_NEAR(a.boxCox.lambda, b.boxCox.lambda, 1e-6);
}

TEST(Pressupostos, WholeBlockOfTheBlockDesign) {
  Pressupostos p = AnalisaAnova(Input("dbc", {"Bloco", "Trat"}));
  const std::string expected =
      "--------------------------------------------------------------------------------\r\n"
      "\r\n"
      "                          PRESSUPOSTOS DA ANÁLISE\r\n"
      "\r\n"
      "--------------------------------------------------------------------------------\r\n"
      "Resíduos do modelo com todas as linhas como efeitos fixos\r\n"
      "Observações: 24   Parâmetros: 9   GL do resíduo: 15\r\n"
      "\r\n"
      "Normalidade dos resíduos (Shapiro-Wilk)\r\n"
      "  W = 0.96918   P = 0.6468\r\n"
      "  Ao nível de 5%, os resíduos podem ser considerados normais.\r\n"
      "\r\n"
      "Homogeneidade das variâncias dos resíduos: grupos de Trat (6 grupos)\r\n"
      "  Bartlett: K² = 5.7071   GL = 5   P = 0.3358\r\n"
      "  Ao nível de 5%, pelo teste de Bartlett, as variâncias podem ser consideradas homogêneas.\r\n"
      "  Levene (mediana): F = 1.4368   GL = 5 e 18   P = 0.2589\r\n"
      "  Ao nível de 5%, pelo teste de Levene, as variâncias podem ser consideradas homogêneas.\r\n"
      "\r\n"
      "Não-aditividade de Tukey (1 GL)\r\n"
      "  F = 77.1673   GL = 1 e 14   P = 0.0000\r\n"
      "  Ao nível de 5%, há indício de não-aditividade (efeitos multiplicativos).\r\n"
      "\r\n"
      "Observações discrepantes (|resíduo estudentizado externamente| > 3)\r\n"
      "  Nenhuma.\r\n"
      "\r\n"
      "Transformação de Box-Cox (variável sem transformação)\r\n"
      "  lambda = 0.0641   IC 95%: [-0.0869; 0.2159]\r\n"
      "  Sugestão: logaritmo, Log( X) ou Ln (X) (lambda = 0 está no intervalo).\r\n"
      "--------------------------------------------------------------------------------\r\n"
      "\r\n"
      "\r\n";
  EXPECT_EQ(BlocoPressupostos(p), expected);
}

// Many outliers: the 20 largest listed, the rest counted; n > 5000 says so on the W line.
TEST(Pressupostos, OutlierListAndLargeSample) {
  EntradaRegressao in;
  const int n = 6000;
  double mean = 0;
  for (int i = 0; i < n; ++i) {
    // A smooth, nearly normal bulk and 22 rows far above it.
    const double u = (i + 0.5) / n;
    double y = 100 + 0.1 * std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * i * 0.618034);
    if (i % 250 == 7 && i < 22 * 250) y = 130 + i / 1000.0;
    in.y.push_back(y);
    in.linha.push_back(i + 1);
    mean += y;
  }
  mean /= n;
  in.ajustado.assign(n, mean);
  in.alavanca.assign(n, 1.0 / n);
  in.parametros = 1;
  in.X.assign(n, 1.0);
  in.colunas = 1;
  const Pressupostos p = AnalisaRegressao(in);
  ASSERT_TRUE(p.calculavel);
  ASSERT_EQ(p.discrepantes.size(), 22u);
  // Largest first: the last of the far rows has the largest value.
  EXPECT_EQ(in.linha[static_cast<std::size_t>(p.discrepantes.front().index)], 21 * 250 + 7 + 1);
  const std::string block = BlocoPressupostos(p);
  EXPECT_NE(block.find("(n > 5000: aproximação não recomendada)"), std::string::npos);
  EXPECT_NE(block.find("\r\n  e mais 2\r\n"), std::string::npos);
  EXPECT_EQ(block.find("Homogeneidade"), std::string::npos);
  EXPECT_EQ(block.find("Não-aditividade"), std::string::npos);
  EXPECT_NE(block.find("Resíduos do ajuste da regressão"), std::string::npos);
}

TEST(Pressupostos, GroupsWithOneResidualSkipTheTests) {
  // The unbalanced case grouped by A*B cells: two cells have a single observation; the first
  // met in the rows is named.
  EntradaAnova in = Input("desbalanceado", {"A", "B"});
  LinhaModelo ab;
  ab.text = "A*B";
  ab.factors = {0, 1};
  in.linhas.push_back(ab);
  in.grupos = 2;
  const Pressupostos p = AnalisaAnova(in);
  EXPECT_FALSE(p.bartlett.ok);
  EXPECT_FALSE(p.levene.ok);
  EXPECT_EQ(p.bartlett.why, "o grupo a2 b2 tem menos de 2 resíduos");
  EXPECT_NE(BlocoPressupostos(p).find("  Bartlett: não calculado: o grupo a2 b2 tem menos de 2 resíduos.\r\n"),
            std::string::npos);
}

// A model beyond the dense fit's size is refused in the block, without a count of parameters.
TEST(Pressupostos, ModelTooLargeIsSaid) {
  EntradaAnova in;
  Fator f;
  f.name = "Lote";
  for (int i = 0; i < 3200; ++i) {
    in.y.push_back(i % 7 + 0.5 * (i % 3));
    in.linha.push_back(i + 1);
    f.code.push_back(i % 1600);
  }
  for (int l = 0; l < 1600; ++l) f.levels.push_back("L" + std::to_string(l));
  in.original = in.y;
  in.fatores = {f};
  LinhaModelo l;
  l.text = "Lote";
  l.factors = {0};
  in.linhas = {l};
  const Pressupostos p = AnalisaAnova(in);
  EXPECT_FALSE(p.calculavel);
  EXPECT_NE(BlocoPressupostos(p).find("Observações: 3200\r\n\r\nOs testes não podem ser calculados: o modelo tem "
                                      "mais de 1500 parâmetros.\r\n"),
            std::string::npos);
}

TEST(Pressupostos, GroupLineByTextOrNumber) {
  std::vector<LinhaModelo> lines(3);
  lines[0].text = "Bloco";
  lines[1].text = "erro=Bloco*A";
  lines[1].erro = true;
  lines[2].text = "B";
  EXPECT_EQ(LinhaDeGrupos(lines, "B"), 2);
  EXPECT_EQ(LinhaDeGrupos(lines, "1"), 0);
  EXPECT_EQ(LinhaDeGrupos(lines, "erro=Bloco*A"), std::nullopt);
  EXPECT_EQ(LinhaDeGrupos(lines, "2"), std::nullopt);
  EXPECT_EQ(LinhaDeGrupos(lines, "C"), std::nullopt);
}

}  // namespace
}  // namespace tolmex::diagnostics
