#pragma once
// Matrizes: the matrix record of the descriptive procedures (and of the normality tests and
// the kernel estimate, which take a sample in the same shape), and Ordena_Matriz, which sorts
// one of its columns in place.
#include <cstddef>
#include <type_traits>
#include <vector>

namespace tolmex::descriptive {

struct Matrizes {
  Matrizes() = default;
  Matrizes(int rows, int cols) { Resize(rows, cols); }

  // Row-major storage, 0-based: element (i, j) is mat[i * nc + j]. One block of memory, so
  // that a sample of a million rows is one allocation.
  std::vector<double> mat;
  int nl = 0;  // rows
  int nc = 0;  // columns
  bool erro = false;  // set when an operation on the matrix failed

  void Resize(int rows, int cols) {
    nl = rows < 0 ? 0 : rows;
    nc = cols < 0 ? 0 : cols;
    mat.assign(static_cast<std::size_t>(nl) * static_cast<std::size_t>(nc), 0.0);
  }
  double& operator()(int i, int j) { return mat[Index(i, j)]; }
  double operator()(int i, int j) const { return mat[Index(i, j)]; }

 private:
  std::size_t Index(int i, int j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(nc) + static_cast<std::size_t>(j);
  }
};

// Sorts column `col` of `m` ascending in place by heap sort (build a max-heap from position
// n/2 + 1 down, then move the root to the end, one by one); the other columns stay where they
// are. Does nothing when m has fewer than 2 rows or col is outside 0..nc-1. Returns m.
Matrizes& Ordena_Matriz(Matrizes& m, int col);

// The same heap sort over any random-access sequence with a strict "less" (1-based positions
// are mapped to 0-based ones); the by-level analysis sorts its rows with it.
template <typename Get, typename Set, typename Less>
void HeapSort(std::size_t n, Get get, Set set, Less less) {
  if (n < 2) return;
  std::size_t l = (n >> 1) + 1, ir = n;
  for (;;) {
    std::decay_t<decltype(get(0))> rra;
    if (l > 1) {
      --l;
      rra = get(l - 1);
    } else {
      rra = get(ir - 1);
      set(ir - 1, get(0));
      if (--ir == 1) {
        set(0, rra);
        return;
      }
    }
    std::size_t i = l, j = l + l;
    while (j <= ir) {
      if (j < ir && less(get(j - 1), get(j))) ++j;
      if (less(rra, get(j - 1))) {
        set(i - 1, get(j - 1));
        i = j;
        j <<= 1;
      } else {
        break;
      }
    }
    set(i - 1, rra);
  }
}

}  // namespace tolmex::descriptive
