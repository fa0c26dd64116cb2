#pragma once
// The commands of the "Shapiro &Wilk" submenu: the test on chosen columns of a table, the
// coefficients a(i) for a typed n, and the significance of a typed W. Each replaces the
// main report's text and shows it modally.
#include <string>

#include "normality/tsw01_form.h"

namespace tolmex::shell {
class Prompter;
class Report;
class WindowHost;
}  // namespace tolmex::shell

namespace tolmex::normality {

inline constexpr const char* kSwAlgorithmLine =
    "Algoritmo usado: AS R94. T. Applied Statistic - Serie C (1995) vol.44, n4.";
inline constexpr const char* kSwAplicarTitle =
    "Teste de normalidade W de Shapiro-Wilk e seu valor de significância. ";
inline constexpr const char* kSwAplicarColumns =
    "Variável                               n               W      Pr<W";
inline constexpr const char* kSwProbTitle =
    "Probabilidades do teste Wde Shapiro-Wilk e seu valor de significância. ";
inline constexpr const char* kSwProbColumns = "        n               W      Pr<W";
inline constexpr const char* kSwAiColumns = "Observação (i)              a(i) ";
inline constexpr const char* kSwSizeTitle = "Tamanho da amostra";
inline constexpr const char* kSwSizePrompt = "entre com n";
inline constexpr const char* kSwWTitle = "Valor de W";
inline constexpr const char* kSwWPrompt = "entre com Wc";
inline constexpr const char* kSwWOutOfRange = "Limite de W fora de faixa (0..1])";
inline constexpr const char* kSwSizeAboveZero = "O tamanho da amostra deve ser maior que 0";
inline constexpr const char* kSwSizeAboveTwo = "O tamanho da amostra deve ser maior que 2";
inline constexpr const char* kSwSizeTooLarge =
    "O tamanho da amostra deve ser no máximo 100000 para o cálculo de a(i)";
// Largest n of "&Calcular a(i)": beyond it the list is too long to be of use and the
// coefficients would need gigabytes.
inline constexpr int kSwMaxCoefficientsN = 100000;

struct ShapiroPorts {
  shell::Prompter& prompter;
  shell::WindowHost& host;
  shell::Report& mainReport;  // FormNotaRich
};

// "&Aplicar a uma amostra": TSW01 is shown; for each selected numeric column, W and Pr<W
// of its values (empty cells left out); the table is closed at the end.
void ShapiroAplicar(TSW01& form, ShapiroPorts& ports);
// "&Calcular a(i)".
void ShapiroCalcularAi(TSW01& form, ShapiroPorts& ports);
// "Calcular &probabilidade".
void ShapiroProbabilidade(TSW01& form, ShapiroPorts& ports);

// One line of "&Aplicar a uma amostra": the name cut or padded to 31 characters, n, W, Pr<W.
std::string ShapiroAplicarLine(const std::string& name, int n, double w, double pw);

}  // namespace tolmex::normality
