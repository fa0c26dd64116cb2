#pragma once
// The report of a typed sample: the values, a frequency table by Scott's rule (at most 100
// classes), and a short list of statistics with the grouped median and mode.
#include <cstdint>
#include <string>
#include <vector>

namespace tolmex::descriptive {

inline constexpr int kMaxClassesTeclado = 100;

// The class table of the typed sample; classes 1..k are tab[0..k-1].
struct ClasseTeclado {
  double LI = 0, LS = 0, PM = 0, FOi = 0, Fri = 0;
};
struct Tabela_Classes {
  std::vector<ClasseTeclado> tab;
  std::int32_t k = 0;
  double h = 0;
};

struct KeyboardStats {
  std::int32_t n = 0;
  double media = 0, variancia = 0, dp = 0, cv = 0, ep = 0, assimetria = 0, curtose = 0;
  double min = 0, max = 0, range = 0, mediana = 0, moda = 0;
};

// Statistics and classes of the typed values (n >= 2), in list order.
KeyboardStats AnalisaTeclado(const std::vector<double>& x, Tabela_Classes& classes);

// The report text of the typed sample.
std::string KeyboardReport(const std::vector<double>& x, const KeyboardStats& s,
                           const Tabela_Classes& classes);

// The warning when "Finalizar" is pressed with fewer than two values typed.
inline constexpr const char* kPoucosValores =
    "Digite pelo menos dois valores (um de cada vez, teclando Enter) antes de \"Finalizar\".";

}  // namespace tolmex::descriptive
