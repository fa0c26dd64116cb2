/*
 * Sorts one column in place by giving HeapSort accessors that step nc elements per row, leaving
 * the other columns unmoved.
 */
#include "descriptive/matrizes.h"

namespace tolmex::descriptive {

Matrizes& Ordena_Matriz(Matrizes& m, int col) {
  if (m.nl < 2 || col < 0 || col >= m.nc) return m;
  const std::size_t nc = static_cast<std::size_t>(m.nc);
  double* base = m.mat.data() + col;
  HeapSort(
      static_cast<std::size_t>(m.nl), [&](std::size_t i) { return base[i * nc]; },
      [&](std::size_t i, double v) { base[i * nc] = v; }, [](double a, double b) { return a < b; });
  return m;
}

}  // namespace tolmex::descriptive
