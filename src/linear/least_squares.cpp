#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "linear/linear_model.h"

namespace tolmex::linear {

namespace {
std::size_t U(int i) { return static_cast<std::size_t>(i); }
using Mat = Eigen::MatrixXd;
using Vec = Eigen::VectorXd;
using RowMat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
}  // namespace

struct LeastSquaresFit::Impl {
  Impl(const Model& m, const CellStats& c) : coding(m, c), cells(c) {}
  Coding coding;
  CellStats cells;
  FitOptions options;
  int p = 0;
  double N = 0, grand = 0, total = 0, residual = 0;
  Vec scale;              // 1 / sqrt(diagonal of X'X) (1 for a zero column)
  Mat A;                  // scaled X'X
  Vec r;                  // scaled X'y (y centred)
  std::vector<int> kept;  // columns not aliased, ascending
  std::vector<std::uint8_t> aliased;
  Vec bKept;              // unscaled coefficients of the kept columns
  Mat VKept;              // unscaled (X_K'X_K)^-1
  Mat nullBasis;          // unscaled null directions of X (one column per aliased column)
  std::vector<TermFit> terms;

  // Position of each column in `kept` (-1 when aliased).
  std::vector<int> keptPos;

  void Build();
  void Factor();
  void SumsOfSquares();
  bool IsEstimable(const Vec& l) const;
};

void LeastSquaresFit::Impl::Build() {
  p = coding.Columns();
  N = cells.TotalN();
  grand = cells.GrandMean();
  total = cells.TotalSS();
  // X'WX and X'Wy over the non-zero entries of each cell's row: sum-to-zero rows are
  // sparse except for the last level of a factor, so this costs far less than p^2 per cell.
  Mat XtX = Mat::Zero(p, p);
  Vec Xty = Vec::Zero(p);
  std::vector<double> x(U(p));
  std::vector<int> nz;
  for (int c = 0; c < cells.Count(); ++c) {
    coding.Row(cells.Levels(c), x);
    nz.clear();
    for (int j = 0; j < p; ++j)
      if (x[U(j)] != 0.0) nz.push_back(j);
    const double w = cells.N(c);
    const double yc = cells.Mean(c) - grand;
    for (int a : nz) {
      const double wa = w * x[U(a)];
      Xty(a) += wa * yc;
      for (int b : nz) XtX(b, a) += wa * x[U(b)];
    }
  }
  scale.resize(p);
  for (int j = 0; j < p; ++j) scale(j) = XtX(j, j) > 0 ? 1.0 / std::sqrt(XtX(j, j)) : 1.0;
  A = scale.asDiagonal() * XtX * scale.asDiagonal();
  r = scale.cwiseProduct(Xty);
}

// Cholesky of the scaled matrix with the columns taken in model order; a column whose
// remaining diagonal falls below the tolerance (the matrix has a unit diagonal) is aliased.
void LeastSquaresFit::Impl::Factor() {
  RowMat L = RowMat::Zero(p, p);
  aliased.assign(U(p), 0);
  kept.clear();
  for (int j = 0; j < p; ++j) {
    for (int k : kept) {
      const double s = A(j, k) - L.row(j).head(k).dot(L.row(k).head(k));
      L(j, k) = s / L(k, k);
    }
    const double d = A(j, j) - L.row(j).head(j).squaredNorm();
    if (!(A(j, j) > 0) || !(d > options.rankTolerance * A(j, j))) {
      aliased[U(j)] = 1;
      L.row(j).setZero();
      continue;
    }
    L(j, j) = std::sqrt(d);
    kept.push_back(j);
  }
  const int q = static_cast<int>(kept.size());
  keptPos.assign(U(p), -1);
  for (int i = 0; i < q; ++i) keptPos[U(kept[U(i)])] = i;
  // Sequential reductions: z = L^-1 r over the kept columns.
  Vec z = Vec::Zero(p);
  for (int j : kept) z(j) = (r(j) - L.row(j).head(j).dot(z.head(j))) / L(j, j);
  terms.assign(coding.Terms(), TermFit{});
  for (int t = 0; t < coding.Terms(); ++t) {
    TermFit& tf = terms[U(t)];
    tf.structuralDf = coding.TermEnd(t) - coding.TermBegin(t);
    for (int j = coding.TermBegin(t); j < coding.TermEnd(t); ++j)
      if (!aliased[U(j)]) {
        ++tf.df;
        tf.ss[kTypeI] += z(j) * z(j);
      }
  }
  // The reduced model: L restricted to the kept columns is the Cholesky factor of A_KK.
  Mat LK(q, q);
  Vec zK(q), sK(q);
  for (int a = 0; a < q; ++a) {
    zK(a) = z(kept[U(a)]);
    sK(a) = scale(kept[U(a)]);
    for (int b = 0; b < q; ++b) LK(a, b) = b <= a ? L(kept[U(a)], kept[U(b)]) : 0.0;
  }
  const Vec bs = LK.triangularView<Eigen::Lower>().transpose().solve(zK);
  Mat Linv = Mat::Identity(q, q);
  LK.triangularView<Eigen::Lower>().solveInPlace(Linv);
  const Mat Vs = Linv.transpose() * Linv;
  bKept = sK.cwiseProduct(bs);
  VKept = sK.asDiagonal() * Vs * sK.asDiagonal();
  // Null directions: each aliased column j is a combination of the kept ones.
  std::vector<int> al;
  for (int j = 0; j < p; ++j)
    if (aliased[U(j)]) al.push_back(j);
  nullBasis = Mat::Zero(p, static_cast<int>(al.size()));
  for (std::size_t i = 0; i < al.size(); ++i) {
    const int j = al[i];
    Vec aKj(q);
    for (int a = 0; a < q; ++a) aKj(a) = A(kept[U(a)], j);
    const Vec c = Vs * aKj;  // scaled coefficients
    Vec n = Vec::Zero(p);
    n(j) = scale(j);
    for (int a = 0; a < q; ++a) n(kept[U(a)]) = -c(a) * sK(a);
    nullBasis.col(static_cast<int>(i)) = n / n.norm();
  }
}

void LeastSquaresFit::Impl::SumsOfSquares() {
  const int nt = coding.Terms();
  const Model& model = coding.GetModel();
  auto keptOf = [&](int t) {
    std::vector<int> out;
    for (int j = coding.TermBegin(t); j < coding.TermEnd(t); ++j)
      if (keptPos[U(j)] >= 0) out.push_back(keptPos[U(j)]);
    return out;
  };
  for (int t = 0; t < nt; ++t) {
    TermFit& tf = terms[U(t)];
    const std::vector<int> T = keptOf(t);
    if (T.empty()) continue;
    // Type III: the Wald form of the term's coefficients in the reduced model.
    const int m = static_cast<int>(T.size());
    Mat V(m, m);
    Vec b(m);
    for (int a = 0; a < m; ++a) {
      b(a) = bKept(T[U(a)]);
      for (int c = 0; c < m; ++c) V(a, c) = VKept(T[U(a)], T[U(c)]);
    }
    tf.ss[kTypeIII] = b.dot(V.ldlt().solve(b));
    // Type II: adjusted for the terms that do not contain it.
    bool contained = false;
    for (int u = 0; u < nt; ++u)
      if (u != t && Contains(model.terms[U(u)], model.terms[U(t)])) contained = true;
    if (!contained) {
      tf.ss[kTypeII] = tf.ss[kTypeIII];
      continue;
    }
    std::vector<int> S;
    if (keptPos[0] >= 0) S.push_back(0);
    for (int u = 0; u < nt; ++u)
      if (u != t && !Contains(model.terms[U(u)], model.terms[U(t)]))
        for (int a : keptOf(u)) S.push_back(a);
    const int c0 = static_cast<int>(S.size());
    S.insert(S.end(), T.begin(), T.end());
    const int s = static_cast<int>(S.size());
    Mat As(s, s);
    Vec rs(s);
    for (int a = 0; a < s; ++a) {
      rs(a) = r(kept[U(S[U(a)])]);
      for (int c = 0; c < s; ++c) As(a, c) = A(kept[U(S[U(a)])], kept[U(S[U(c)])]);
    }
    Eigen::LLT<Mat> llt(As);
    const Vec zz = llt.matrixL().solve(rs);
    tf.ss[kTypeII] = zz.tail(s - c0).squaredNorm();
  }
  // Residual: within-cell spread plus each cell's distance to its fitted value.
  residual = 0;
  std::vector<double> x(U(p));
  for (int c = 0; c < cells.Count(); ++c) {
    coding.Row(cells.Levels(c), x);
    double fit = grand;
    for (std::size_t a = 0; a < kept.size(); ++a) fit += x[U(kept[a])] * bKept(static_cast<int>(a));
    const double d = cells.Mean(c) - fit;
    residual += cells.M2(c) + cells.N(c) * d * d;
  }
}

bool LeastSquaresFit::Impl::IsEstimable(const Vec& l) const {
  if (nullBasis.cols() == 0) return true;
  const double norm = l.norm();
  if (norm == 0) return true;
  return (nullBasis.transpose() * l).cwiseAbs().maxCoeff() <= 1e-7 * norm;
}

LeastSquaresFit LeastSquaresFit::Compute(const Model& model, const CellStats& cells, FitOptions options) {
  auto impl = std::make_shared<Impl>(model, cells);
  impl->options = options;
  if (impl->coding.Columns() > options.maxParameters)
    throw ModelTooLarge(impl->coding.Columns(), options.maxParameters);
  impl->Build();
  impl->Factor();
  impl->SumsOfSquares();
  LeastSquaresFit fit;
  fit.impl_ = std::move(impl);
  return fit;
}

const Coding& LeastSquaresFit::GetCoding() const { return impl_->coding; }
int LeastSquaresFit::Parameters() const { return impl_->p; }
int LeastSquaresFit::Rank() const { return static_cast<int>(impl_->kept.size()); }
const std::vector<TermFit>& LeastSquaresFit::Terms() const { return impl_->terms; }
double LeastSquaresFit::TotalSS() const { return impl_->total; }
double LeastSquaresFit::N() const { return impl_->N; }
double LeastSquaresFit::GrandMean() const { return impl_->grand; }
double LeastSquaresFit::ResidualSS() const { return impl_->residual; }
int LeastSquaresFit::ResidualDf() const {
  return static_cast<int>(std::llround(impl_->N)) - Rank();
}

std::vector<int> LeastSquaresFit::AliasedColumns() const {
  std::vector<int> out;
  for (int j = 0; j < impl_->p; ++j)
    if (impl_->aliased[U(j)]) out.push_back(j);
  return out;
}

std::vector<double> LeastSquaresFit::Coefficients() const {
  std::vector<double> b(U(impl_->p), 0.0);
  for (std::size_t a = 0; a < impl_->kept.size(); ++a) b[U(impl_->kept[a])] = impl_->bKept(static_cast<int>(a));
  b[0] += impl_->grand;  // the intercept of the uncentred response
  return b;
}

Estimates LeastSquaresFit::Estimate(const std::vector<std::vector<double>>& rows) const {
  const Impl& m = *impl_;
  const int count = static_cast<int>(rows.size());
  const int q = static_cast<int>(m.kept.size());
  Estimates e;
  e.value.assign(U(count), 0.0);
  e.estimable.assign(U(count), 0);
  e.cov.assign(U(count) * U(count), 0.0);
  Mat LK = Mat::Zero(count, q);
  for (int i = 0; i < count; ++i) {
    const Vec l = Eigen::Map<const Vec>(rows[U(i)].data(), m.p);
    if (!m.IsEstimable(l)) continue;
    e.estimable[U(i)] = 1;
    for (int a = 0; a < q; ++a) LK(i, a) = l(m.kept[U(a)]);
    e.value[U(i)] = LK.row(i).dot(m.bKept) + l(0) * m.grand;
  }
  const Mat C = LK * m.VKept * LK.transpose();
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j) e.cov[U(i) * U(count) + U(j)] = C(i, j);
  return e;
}

LeastSquaresFit::Prediction LeastSquaresFit::Predict(std::span<const std::int32_t> levels) const {
  Prediction out;
  std::vector<double> x(U(impl_->p));
  if (!impl_->coding.Row(levels, x)) return out;
  const Estimates e = Estimate({x});
  out.estimable = e.estimable[0] != 0;
  if (out.estimable) {
    out.value = e.value[0];
    out.variance = e.cov[0];
  }
  return out;
}

std::vector<double> LeastSquaresFit::FittedCells() const {
  const Impl& m = *impl_;
  std::vector<double> out;
  std::vector<double> x(U(m.p));
  for (int c = 0; c < m.cells.Count(); ++c) {
    m.coding.Row(m.cells.Levels(c), x);
    double fit = m.grand;
    for (std::size_t a = 0; a < m.kept.size(); ++a) fit += x[U(m.kept[a])] * m.bKept(static_cast<int>(a));
    out.push_back(fit);
  }
  return out;
}

AdjustedMeans LeastSquaresFit::AdjustedMeansOf(int t) const {
  const Impl& m = *impl_;
  const Coding& coding = m.coding;
  const Model& model = coding.GetModel();
  const int F = static_cast<int>(model.levels.size());
  AdjustedMeans out;
  out.factors = FactorsOf(model.terms[U(t)]);
  // Factors used by some term; the others do not enter the predictions.
  std::vector<std::uint8_t> used(U(F), 0);
  for (const Term& term : model.terms)
    for (int f : FactorsOf(term)) used[U(f)] = 1;
  // The reference grid: every combination of the present levels of the used factors in
  // which each nested term's container holds the level of each of its outer factors.
  std::map<std::vector<std::int32_t>, int> index;
  std::vector<Vec> sums;
  std::vector<double> weights;
  std::vector<std::int32_t> levels(U(F), 0);
  std::vector<double> x(U(m.p));
  std::size_t gridRows = 0;
  auto valid = [&](int upTo) {
    // Nested terms whose factors are all set (indices < upTo) must be codable.
    for (int tt = 0; tt < coding.Terms(); ++tt) {
      const Term& term = model.terms[U(tt)];
      if (term.nesting.empty()) continue;
      bool set = true;
      for (int f : FactorsOf(term))
        if (f >= upTo) set = false;
      if (!set) continue;
      for (int o : term.outer)
        if (!coding.PresentWithin(tt, o, levels, levels[U(o)])) return false;
    }
    return true;
  };
  auto visit = [&](auto&& self, int f) -> void {
    if (f == F) {
      if (++gridRows > m.options.maxGridRows) throw std::length_error("reference grid too large");
      coding.Row(levels, x);
      std::vector<std::int32_t> key;
      for (int g : out.factors) key.push_back(levels[U(g)]);
      auto [it, inserted] = index.try_emplace(key, static_cast<int>(sums.size()));
      if (inserted) {
        sums.push_back(Vec::Zero(m.p));
        weights.push_back(0);
      }
      sums[U(it->second)] += Eigen::Map<const Vec>(x.data(), m.p);
      weights[U(it->second)] += 1;
      return;
    }
    if (!used[U(f)]) {
      levels[U(f)] = 0;
      self(self, f + 1);
      return;
    }
    for (std::int32_t code : coding.Present(f)) {
      levels[U(f)] = code;
      if (valid(f + 1)) self(self, f + 1);
    }
  };
  visit(visit, 0);
  std::vector<std::vector<double>> rows;
  int position = 0;
  for (auto& [key, i] : index) {
    out.combos.push_back(key);
    Vec l = sums[U(i)] / weights[U(i)];
    rows.emplace_back(l.data(), l.data() + m.p);
    i = position++;  // from here on: the combination's position in `combos`
  }
  // Observations in each combination.
  out.n.assign(out.combos.size(), 0.0);
  for (int c = 0; c < m.cells.Count(); ++c) {
    std::vector<std::int32_t> key;
    for (int g : out.factors) key.push_back(m.cells.Levels(c)[U(g)]);
    const auto it = index.find(key);
    if (it != index.end()) out.n[U(it->second)] += m.cells.N(c);
  }
  out.est = Estimate(rows);
  return out;
}

}  // namespace tolmex::linear
