#pragma once
// The least-squares fit: the augmented cross-product matrix of the model (intercept, terms,
// response), swept pivot by pivot in model order. With the sums about the means at hand the
// terms are swept on the centred matrix scaled to unit diagonal, with a tolerance relative to
// it, so that the fit does not depend on the units of the data; without them (a matrix given
// by hand) the whole matrix is swept with the absolute tolerance.
#include <cstddef>
#include <vector>

namespace tolmex::regression {

// Square matrix of doubles, 1-based access (row and column 1 to N).
class Matriz {
 public:
  Matriz() = default;
  explicit Matriz(int n) : n_(n), v_(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0) {}
  int N() const { return n_; }
  double& operator()(int r, int c) { return v_[Index(r, c)]; }
  double operator()(int r, int c) const { return v_[Index(r, c)]; }

 private:
  std::size_t Index(int r, int c) const {
    return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(c - 1);
  }
  int n_ = 0;
  std::vector<double> v_;
};

inline constexpr double kTolSweep = 1e-13;
// A term is numerically dependent on the earlier ones (and is left unswept) when the part of
// it they do not explain is below this fraction of its variation, i.e. 1 − R² of the term on
// the earlier terms < 1e-10: beyond that the normal equations keep fewer than about six
// correct digits of the coefficients.
inline constexpr double kTolRelativa = 1e-10;

// The matrix A of a model with p0 terms: N = p0 + 2; row and column 1 the intercept, 2 to
// p0 + 1 the terms in model order, N the response; `n` rows went into its sums.
struct CrossProducts {
  Matriz A;
  int n = 0;
  // The same sums about the means (rows and columns 2 to N; row 1 unused), accumulated so
  // that no large sum is subtracted from another: sweeping the intercept out of A forms
  // A[r][c] − A[1][r]·A[1][c]/n, which keeps few digits of data far from zero (years,
  // coordinates, 1e6 + small variations). Empty when the caller has no data rows at hand.
  Matriz C;
  // Powers of two by which columns 1 to N were divided before their sums were taken (index
  // 0 unused), for data so small or large that products of two values leave the range of a
  // double; empty when no column needed it (the sums are then in the user's units).
  std::vector<double> escala;
  double Escala(int r) const { return escala.empty() ? 1.0 : escala[static_cast<std::size_t>(r)]; }
};

// The fit of one model: the swept matrix and what the report reads.
struct Ajuste {
  int p0 = 0;  // terms
  int N = 0;   // p0 + 2
  Matriz M;    // upper triangle swept
  std::vector<int> sinal;       // 1..N (index 0 unused)
  std::vector<bool> singular;   // 1..N
  std::vector<double> SQ_Res;   // 1..p0 + 1
  int n = 0;
  int p = 0;  // terms whose pivot is not singular
  // Column scales of the matrix the fit was made from (see CrossProducts::escala): M, SQ_Res
  // and b are in those units; the report converts them to the user's.
  std::vector<double> escala;
  double Escala(int r) const { return escala.empty() ? 1.0 : escala[static_cast<std::size_t>(r)]; }

  bool SingularTerm(int i) const { return singular[static_cast<std::size_t>(i) + 1]; }
  int gle() const { return n - p - 1; }
  double SQE() const { return SQ_Res[static_cast<std::size_t>(p0) + 1]; }
  double b(int i) const { return M(i + 1, N); }
};

// Sweeps pivot k of `fit.M` (upper triangle, signs in `fit.sinal`); a pivot below the
// tolerance that was not swept before is marked singular and left alone.
void Sweep(Ajuste& fit, int k, double tol = kTolSweep);

// Copies A, sweeps the pivots of the intercept and of every term, and fills SQ_Res, n, p.
// Residual sums of squares are never negative.
Ajuste AjustaModelo(const CrossProducts& xx);

// The cross products of a sub-model taken from a larger matrix: `keep` lists the 1-based
// rows of `full` (intercept and the chosen terms, in model order); the response is full's
// last row. The sums are the same numbers, so the fit has the same digits as one built
// from the table.
CrossProducts SubMatrix(const CrossProducts& full, const std::vector<int>& keep);

}  // namespace tolmex::regression
