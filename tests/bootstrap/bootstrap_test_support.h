#pragma once
// Small tables and samples for the bootstrap tests.
#include <cmath>
#include <string>
#include <vector>

#include "bootstrap/bootstrap_compute.h"
#include "data/data_table.h"
#include "shell/random.h"

namespace tolmex::bootstrap::testing {

// A table of one class column (text when `texto`) and one numeric response; an empty class
// text or a NaN makes an empty cell.
inline data::DataTable Tabela(const std::vector<std::string>& classes, const std::vector<double>& y,
                              bool texto = true, const std::string& nomeClasse = "Trat",
                              const std::string& nomeResposta = "Prod") {
  data::DataTable t;
  t.SetFields({{nomeClasse, texto ? data::FieldType::ftString : data::FieldType::ftFloat, 30},
               {nomeResposta, data::FieldType::ftFloat, 0}});
  t.Open();
  for (std::size_t i = 0; i < y.size(); ++i) {
    const int r = t.AppendRow();
    if (classes[i].empty()) t.SetNull(r, 0);
    else if (texto) t.SetString(r, 0, classes[i]);
    else t.SetFloat(r, 0, std::stod(classes[i]));
    if (std::isnan(y[i])) t.SetNull(r, 1);
    else t.SetFloat(r, 1, y[i]);
  }
  return t;
}

inline Matt Grupos(const std::vector<std::vector<double>>& g) {
  Matt x;
  x.k = static_cast<int>(g.size());
  x.mat = g;
  for (const auto& v : g) x.n += static_cast<int>(v.size());
  return x;
}

// k groups of n standard normal values shifted by `desvio[i]` (Box-Muller on the program's
// generator, so the sample repeats).
inline Matt Normais(int k, int n, std::uint64_t seed, const std::vector<double>& desvio = {}) {
  shell::Random r(seed);
  std::vector<std::vector<double>> g(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < n; ++j) {
      const double u1 = 1.0 - r.NextDouble(), u2 = r.NextDouble();
      const double z = std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
      g[static_cast<std::size_t>(i)].push_back(
          z + (desvio.empty() ? 0.0 : desvio[static_cast<std::size_t>(i)]));
    }
  return Grupos(g);
}

}  // namespace tolmex::bootstrap::testing
