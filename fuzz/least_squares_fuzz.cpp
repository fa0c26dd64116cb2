// The least-squares engine on random unbalanced tables: the input bytes give the cell counts
// (0 to 3 observations, so cells go missing), the responses and one of the models the
// language accepts. Type I adds up to the total with the residual, no sum of squares is
// negative, and each type I and type III sum of squares equals the drop in residual sum of
// squares between two models fitted separately (a projection computed another way).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "linear/linear_model.h"

namespace {

using tolmex::linear::CellStats;
using tolmex::linear::LeastSquaresFit;
using tolmex::linear::Model;
using tolmex::linear::Term;
using tolmex::linear::kTypeI;
using tolmex::linear::kTypeIII;

struct Bytes {
  const std::uint8_t* p;
  std::size_t n, i = 0;
  unsigned Next() { return i < n ? p[i++] : 0u; }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

// Models over factors A=0, B=1, C=2 as the model language writes them.
std::vector<Term> ModelNumber(unsigned k) {
  switch (k % 7) {
    case 0: return {{{0}, {}}, {{1}, {}}, {{0, 1}, {}}};                       // A B A*B
    case 1: return {{{0}, {}}, {{1}, {0}}};                                    // A B(A)
    case 2: return {{{0}, {}}, {{1}, {}}};                                     // A B
    case 3: return {{{2}, {}}, {{0}, {}}, {{1}, {}}, {{0, 1}, {}}};            // C A B A*B
    case 4: return {{{0}, {}}, {{1}, {}}, {{2}, {}}, {{0, 1}, {}}, {{0, 2}, {}}, {{1, 2}, {}}};
    case 5: return {{{0, 1}, {}}};                                             // A*B alone
    default: return {{{2}, {}}, {{0}, {2}}, {{1}, {}}};                        // C A(C) B
  }
}

double Residual(const Model& m, const CellStats& cells) {
  return LeastSquaresFit::Compute(m, cells).ResidualSS();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  Model m;
  m.levels = {static_cast<std::int32_t>(2 + in.Next() % 3), static_cast<std::int32_t>(2 + in.Next() % 3),
              static_cast<std::int32_t>(2 + in.Next() % 2)};
  m.terms = ModelNumber(in.Next());
  CellStats cells(3);
  for (std::int32_t a = 0; a < m.levels[0]; ++a)
    for (std::int32_t b = 0; b < m.levels[1]; ++b)
      for (std::int32_t c = 0; c < m.levels[2]; ++c) {
        const unsigned n = in.Next() % 4;
        if (n == 0) continue;
        tolmex::linear::Welford w;
        for (unsigned r = 0; r < n; ++r) w.Add(static_cast<double>(in.Next()) / 16.0);
        cells.AddCell(std::vector<std::int32_t>{a, b, c}, w.n, w.mean, w.m2);
      }
  if (cells.TotalN() < 2) return 0;
  const LeastSquaresFit fit = LeastSquaresFit::Compute(m, cells);
  const double total = fit.TotalSS();
  const double tol = 1e-8 * (total + 1.0);
  double sum = fit.ResidualSS();
  Check(fit.ResidualSS() >= -tol);
  bool aliased = false;
  for (const auto& t : fit.Terms()) {
    for (int type = 1; type <= 3; ++type) Check(t.ss[type] >= -tol);
    sum += t.ss[kTypeI];
    aliased = aliased || t.df < t.structuralDf;
  }
  Check(std::fabs(sum - total) <= tol);
  // Type I: the residual of the first i lines minus that of the first i + 1.
  Model part = m;
  part.terms.clear();
  double before = total;
  for (std::size_t i = 0; i < m.terms.size(); ++i) {
    part.terms.push_back(m.terms[i]);
    const double after = Residual(part, cells);
    Check(std::fabs((before - after) - fit.Terms()[i].ss[kTypeI]) <= tol);
    before = after;
  }
  // Type III with nothing aliased: the residual without the line minus the full residual.
  if (!aliased)
    for (std::size_t i = 0; i < m.terms.size(); ++i) {
      Model without = m;
      without.terms.erase(without.terms.begin() + static_cast<std::ptrdiff_t>(i));
      Check(std::fabs((Residual(without, cells) - fit.ResidualSS()) - fit.Terms()[i].ss[kTypeIII]) <= tol);
    }
  return 0;
}
