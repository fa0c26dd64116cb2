#pragma once
// "PRESSUPOSTOS DA ANÁLISE": the residuals of an analysis of variance (every model line a
// fixed term) or of a multiple regression, the tests on them, and the report block.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/box_cox.h"
#include "diagnostics/residual_tests.h"

namespace tolmex::diagnostics {

// A factor of the model: the level code of every row taking part and the levels' texts.
struct Fator {
  std::string name;
  std::vector<std::int32_t> code;
  std::vector<std::string> levels;  // by code
};

// A model line: its text and the factors it names (indices into the factors).
struct LinhaModelo {
  std::string text;
  std::vector<int> factors;
  bool erro = false;  // an "erro=" line
};

struct EntradaAnova {
  std::vector<double> y;         // the response analysed (transformed when it is), by row
  std::vector<double> original;  // the untransformed response of the same rows (Box-Cox)
  std::vector<int> linha;        // 1-based row of the data table, by row
  std::vector<Fator> fatores;
  std::vector<LinhaModelo> linhas;  // the model lines, "Fim" excluded
  int grupos = -1;  // line whose cells are the groups of the homogeneity tests; -1: the last
                    // line that is not an "erro=" line
  double alfa = 0.05;
};

struct EntradaRegressao {
  std::vector<double> y, ajustado, alavanca;  // by row
  std::vector<int> linha;                     // 1-based row of the data table
  int parametros = 0;                         // the fit's rank, intercept included
  std::vector<double> X;  // the design matrix by rows (intercept first), for Box-Cox
  int colunas = 0;
  double alfa = 0.05;
};

// Residuals of one observation, as written to the residuals file.
struct Residuos {
  std::vector<int> linha;
  std::vector<double> observado, ajustado, residuo, alavanca, estudentizado;
  int parametros = 0;
  int glResiduo = 0;
};

struct Discrepante {
  int index = 0;  // position in the rows
  double t = 0;
  std::string niveis;  // the row's levels (listed rows of an analysis of variance only)
};

struct Pressupostos {
  Residuos res;
  bool calculavel = false;
  std::string porqueNao;  // when the tests cannot be computed
  Normalidade normalidade;
  bool temHomogeneidade = false;  // analysis of variance only
  std::string linhaGrupos;
  int nGrupos = 0;
  std::vector<std::int32_t> grupoDe;     // the homogeneity group of each row
  std::vector<std::string> nomesGrupos;  // by group
  Bartlett bartlett;
  Levene levene;
  NaoAditividade naoAditividade;  // ok only when it is printed
  std::vector<Discrepante> discrepantes;  // |t| > 3, largest first (all of them)
  BoxCoxResult boxCox;
  double alfa = 0.05;
  bool regressao = false;
  std::string nomesFatores;  // the factors' names, in the order of the outliers' levels
};

// Outliers listed in the block; the rest are counted ("e mais N").
inline constexpr int kMaxDiscrepantes = 20;
inline constexpr double kLimiteDiscrepante = 3.0;

// The level of the readings as typed: "." or "," as the decimal separator, the whole text,
// 0 < level < 1; nullopt otherwise.
std::optional<double> LeNivel(std::string text);
inline constexpr double kNivelPadrao = 0.05;
inline constexpr const char* kNivelErrado = "nível de significância errado!\rCorrigido para alpha:=0.05";

// The index of the homogeneity line by its text (or 1-based number); nullopt when none.
std::optional<int> LinhaDeGrupos(const std::vector<LinhaModelo>& linhas, const std::string& texto);

Pressupostos AnalisaAnova(const EntradaAnova& in);
Pressupostos AnalisaRegressao(const EntradaRegressao& in);

// The report block (lines ending in CR LF).
std::string BlocoPressupostos(const Pressupostos& p);

// The residuals file: one line per observation, ";" between fields, "." decimals.
// `fatores` gives the names and the level texts of the rows (may be empty); `analise` is
// written in the last column.
std::string LinhasResiduos(const Pressupostos& p, const std::vector<Fator>& fatores, const std::string& variavel,
                           const std::string& analise);
std::string CabecalhoResiduos(const std::vector<Fator>& fatores);

}  // namespace tolmex::diagnostics
