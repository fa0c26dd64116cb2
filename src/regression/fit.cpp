#include "regression/fit.h"

#include <cmath>

namespace tolmex::regression {

void Sweep(Ajuste& fit, int k, double tol) {
  Matriz& M = fit.M;
  const int N = fit.N;
  auto& sinal = fit.sinal;
  const double a = M(k, k);
  if (a < tol && sinal[static_cast<std::size_t>(k)] == 1) fit.singular[static_cast<std::size_t>(k)] = true;
  if (fit.singular[static_cast<std::size_t>(k)]) return;
  const int sk = sinal[static_cast<std::size_t>(k)];
  for (int i = 1; i <= N; ++i) {
    if (i == k) continue;
    const double f = k < i ? M(k, i) * sinal[static_cast<std::size_t>(i)] * sk / a : M(i, k) / a;
    for (int j = i; j <= N; ++j) {
      if (j == k) continue;
      const double g = j < k ? M(j, k) * sinal[static_cast<std::size_t>(j)] * sk : M(k, j);
      M(i, j) = M(i, j) - f * g;
    }
  }
  for (int i = 1; i < k; ++i) M(i, k) = -M(i, k) / a;
  for (int j = k + 1; j <= N; ++j) M(k, j) = M(k, j) / a;
  M(k, k) = 1 / a;
  sinal[static_cast<std::size_t>(k)] = -sk;
}

namespace {

// A residual sum of squares is never negative: rounding can leave the swept response's
// diagonal a few units below 0 when the model fits exactly.
double NaoNegativa(double x) { return x < 0 ? 0.0 : x; }

// The terms' sweeps on the centred matrix (the intercept already swept), scaled so that
// every term and the response have unit diagonal: sweeping D·W·D gives D'·sweep(W)·D' with
// D'_k = 1/D_k for the pivots swept, so the matrix is scaled, swept with the relative
// tolerance and scaled back. A constant column keeps its zero diagonal and is singular; so
// does a term whose variation about its mean is at the level of the rounding of its values
// (a constant computed as (x + 1) − x): `raw` holds the uncentred sums.
void SweepEscalado(Ajuste& fit, const Matriz& raw) {
  Matriz& M = fit.M;
  const int N = fit.N;
  constexpr double kRuido = 1e-28;  // about (64 units in the last place)^2
  std::vector<double> D(static_cast<std::size_t>(N) + 1, 1.0);
  for (int r = 2; r <= N; ++r) {
    if (r < N && M(r, r) <= kRuido * raw(r, r)) M(r, r) = 0;
    const double d = M(r, r);
    if (d > 0) D[static_cast<std::size_t>(r)] = 1 / std::sqrt(d);
  }
  for (int r = 1; r <= N; ++r)
    for (int c = r; c <= N; ++c) M(r, c) *= D[static_cast<std::size_t>(r)] * D[static_cast<std::size_t>(c)];
  const double dN = D[static_cast<std::size_t>(N)];
  fit.p = 0;
  for (int k = 2; k <= fit.p0 + 1; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    Sweep(fit, k, kTolRelativa);
    if (!fit.singular[kk]) {
      ++fit.p;
      D[kk] = 1 / D[kk];
    }
    M(N, N) = NaoNegativa(M(N, N));
    fit.SQ_Res[kk] = M(N, N) / (dN * dN);
  }
  for (int r = 1; r <= N; ++r)
    for (int c = r; c <= N; ++c) M(r, c) /= D[static_cast<std::size_t>(r)] * D[static_cast<std::size_t>(c)];
  // The response's diagonal was scaled back too; keep it identical to the last residual.
  M(N, N) = fit.SQ_Res[static_cast<std::size_t>(fit.p0) + 1];
}

}  // namespace

Ajuste AjustaModelo(const CrossProducts& xx) {
  Ajuste fit;
  fit.N = xx.A.N();
  fit.p0 = fit.N - 2;
  fit.M = xx.A;
  fit.n = xx.n;
  fit.escala = xx.escala;
  const auto size = static_cast<std::size_t>(fit.N) + 1;
  fit.sinal.assign(size, 1);
  fit.singular.assign(size, false);
  fit.SQ_Res.assign(static_cast<std::size_t>(fit.p0) + 2, 0.0);
  Sweep(fit, 1);
  // The intercept's sweep leaves the centred sums in the lower-right block: take them as
  // accumulated about the means rather than as the difference of two large sums.
  const bool centred = xx.C.N() == fit.N && !fit.singular[1];
  if (centred)
    for (int r = 2; r <= fit.N; ++r)
      for (int c = r; c <= fit.N; ++c) fit.M(r, c) = xx.C(r, c);
  fit.M(fit.N, fit.N) = NaoNegativa(fit.M(fit.N, fit.N));
  fit.SQ_Res[1] = fit.M(fit.N, fit.N);
  if (centred) {
    SweepEscalado(fit, xx.A);
    return fit;
  }
  fit.p = 0;
  for (int k = 2; k <= fit.p0 + 1; ++k) {
    Sweep(fit, k);
    fit.M(fit.N, fit.N) = NaoNegativa(fit.M(fit.N, fit.N));
    fit.SQ_Res[static_cast<std::size_t>(k)] = fit.M(fit.N, fit.N);
    if (!fit.singular[static_cast<std::size_t>(k)]) ++fit.p;
  }
  return fit;
}

CrossProducts SubMatrix(const CrossProducts& full, const std::vector<int>& keep) {
  const int N = static_cast<int>(keep.size()) + 1;
  const int fullN = full.A.N();
  CrossProducts out{Matriz(N), full.n};
  auto at = [&](int i) { return i <= N - 1 ? keep[static_cast<std::size_t>(i) - 1] : fullN; };
  if (!full.escala.empty()) {
    out.escala.assign(static_cast<std::size_t>(N) + 1, 1.0);
    for (int r = 1; r <= N; ++r) out.escala[static_cast<std::size_t>(r)] = full.Escala(at(r));
  }
  for (int r = 1; r <= N; ++r)
    for (int c = 1; c <= N; ++c) out.A(r, c) = full.A(at(r), at(c));
  if (full.C.N() == fullN) {
    out.C = Matriz(N);
    for (int r = 2; r <= N; ++r)
      for (int c = 2; c <= N; ++c) out.C(r, c) = full.C(at(r), at(c));
  }
  return out;
}

}  // namespace tolmex::regression
