#pragma once
// The charts of the residuals as plain series (drawn by the report window, written by the
// batch runner): residuals against fitted values, the normal probability plot with the 95 %
// band of the order statistics, the histogram with the fitted normal curve, and box plots
// by group. At most kMaxPontos points are drawn (an even subsample, said in the caption);
// the band, the classes and the box statistics come from every residual.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "diagnostics/assumptions.h"
#include "shell/publication.h"

namespace tolmex::diagnostics {

inline constexpr std::size_t kMaxPontos = 5000;

// m evenly spaced indices of 0 .. n-1, the first and the last included (all when n <= m).
std::vector<std::size_t> AmostraRegular(std::size_t n, std::size_t m = kMaxPontos);

// Standardized residuals (R's rstandard): e / (s sqrt(1 - h)), s^2 = sum e^2 / df. NaN where
// 1 - h is not positive or df < 1.
std::vector<double> Padronizados(std::span<const double> residuals, std::span<const double> leverage, int df);

// R's ppoints(n): (i - a) / (n + 1 - 2a), a = 3/8 for n <= 10, 1/2 above.
double PosicaoDeGrafico(std::size_t i, std::size_t n);  // i 1-based

// The 95 % band of the i-th of n ordered standard normal values (i 1-based):
// qnorm(qbeta(0.025 and 0.975, i, n - i + 1)).
void FaixaEstatisticaDeOrdem(std::size_t i, std::size_t n, double& low, double& high);

// R's boxplot.stats(x) (coef 1.5); `x` is sorted in place. Every value beyond the whiskers
// is returned in `out`, ascending.
shell::BoxStats EstatisticasCaixa(std::vector<double>& x);

// R's hist(x) classes: Sturges' number of classes, pretty() limits, intervals closed on the
// right (the first also on the left).
struct Classes {
  std::vector<double> limites;
  std::vector<double> contagens;
};
Classes Histograma(std::span<const double> x);
// R's pretty(c(lo, hi), n, min.n = 1).
std::vector<double> Pretty(double lo, double hi, int n);

// The charts of one analysis: `titulo` names the response (and its transformation); `numero`
// numbers the analysis among the run's (the files residuos_NN_*). Box plots only when the
// homogeneity groups are known (analysis of variance). Empty when the tests could not be
// computed.
std::vector<shell::PublicationChart> GraficosResiduos(const Pressupostos& p, const std::string& titulo, int numero);

// Appends the residuals of one analysis to the table "Salvar resíduos..." writes (the columns
// of the residuals file).
void AcrescentaResiduos(shell::PlainTable& tabela, const Pressupostos& p, const std::vector<Fator>& fatores,
                        const std::string& variavel, const std::string& analise);

}  // namespace tolmex::diagnostics
