#include "regression/fit.h"

namespace tolmex::regression {

void Sweep(Ajuste& fit, int k) {
  Matriz& M = fit.M;
  const int N = fit.N;
  auto& sinal = fit.sinal;
  const double a = M(k, k);
  if (a < kTolSweep && sinal[static_cast<std::size_t>(k)] == 1) fit.singular[static_cast<std::size_t>(k)] = true;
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

Ajuste AjustaModelo(const CrossProducts& xx) {
  Ajuste fit;
  fit.N = xx.A.N();
  fit.p0 = fit.N - 2;
  fit.M = xx.A;
  fit.n = xx.n;
  const auto size = static_cast<std::size_t>(fit.N) + 1;
  fit.sinal.assign(size, 1);
  fit.singular.assign(size, false);
  fit.SQ_Res.assign(static_cast<std::size_t>(fit.p0) + 2, 0.0);
  Sweep(fit, 1);
  // The intercept's sweep leaves the centred sums in the lower-right block: take them as
  // accumulated about the means rather than as the difference of two large sums.
  if (xx.C.N() == fit.N && !fit.singular[1])
    for (int r = 2; r <= fit.N; ++r)
      for (int c = r; c <= fit.N; ++c) fit.M(r, c) = xx.C(r, c);
  fit.SQ_Res[1] = fit.M(fit.N, fit.N);
  fit.p = 0;
  for (int k = 2; k <= fit.p0 + 1; ++k) {
    Sweep(fit, k);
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
