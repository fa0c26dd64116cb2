#pragma once
// The regression report of one response, and the reduced report of a selection step.
#include <functional>
#include <string>
#include <vector>

#include "regression/fit.h"

namespace tolmex::regression {

// The options dialog's seven boxes.
struct OpcoesRelatorio {
  bool SqpI = false;   // "Soma de quadrados tipo I"
  bool sqpII = false;  // "Soma de quadrados tipo II"
  bool R2par = false;  // "R^2 parciais e semi-parciais"
  bool xx = false;     // "X'X"
  bool xxi = false;    // "X'X inversa"
  bool PR = false;     // "Valores preditos e residuais"
  bool best = false;   // "Coeficientes padronizados"
  // "Verificar pressupostos" and its "Nível" as typed ("." or "," decimals).
  bool pressupostos = false;
  std::string nivelPressupostos = "0.05";
};

// The values of one row for the predicted values: `x` gets N values (1, the terms, the
// response). Throws what the evaluation throws.
using RowValues = std::function<void(std::size_t index, double* x)>;

// Rows of the predicted values: table row numbers (1-based) and their values.
struct LinhasPreditas {
  std::vector<int> obs;
  RowValues values;
};

// The mean square of error and the constants around it: the regression report divides by
// gle when it is at least 1, else uses `semGle`, and uses `piso` when the result is 0 or less.
struct ConstantesQME {
  double semGle = 1e-19;
  double piso = 1e-29;
  double epSingular = 1e-19;  // standard error printed for a singular pivot
};
inline constexpr ConstantesQME kConstantesRegressao{};
inline constexpr ConstantesQME kConstantesSelecao{1e-13, 1e-9, 1e-29};

double QME(const Ajuste& fit, const ConstantesQME& k);

// Fitted value and leverage of one row of the fit (x: the N values RowValues gives); the
// singular pivots are left out, as in the predicted values.
struct Predicao {
  double yhat = 0;
  double h = 0;
};
Predicao PredizLinha(const Ajuste& fit, const double* x);

// The whole report of one response (lines ending in CR LF).
std::string RelatorioRegressao(const std::string& response, const std::vector<std::string>& termos,
                               const CrossProducts& xx, const Ajuste& fit,
                               const OpcoesRelatorio& op, const LinhasPreditas* preditas);

// The reduced report of a selection step.
std::string RelatorioPasso(const std::string& response, const std::vector<std::string>& termos,
                           const CrossProducts& xx, const Ajuste& fit);

// The partial test of term i (1-based) of a selection step's fit.
struct TesteF {
  double F = 0;
  double prob = 1;
};
TesteF TesteParcial(const Ajuste& fit, int i);

}  // namespace tolmex::regression
