#pragma once
// The analyses of the table path: the blocks of one sample (Analisa_Amostra), the range
// analysis (each selected column over a range of rows) and the by-level analysis (each
// selected column within each level of a grouping column, rows held in memory).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "descriptive/estat_amostra.h"
#include "descriptive/frequency.h"
#include "descriptive/matrizes.h"
#include "descriptive/sample_tests.h"

namespace tolmex::data {
class DataTable;
}
namespace tolmex::shell {
class Prompter;
class Report;
}  // namespace tolmex::shell

namespace tolmex::descriptive {

// The options of one "Analisar".
struct OpcoesAnalise {
  int D = 12;
  double alpha = 0.05;
  bool histPolig = false;    // "Histograma e polígono de freqüências"
  bool testeNormal = false;  // "Teste de normalidade"
  bool percentis = false;    // "Percentis"
  bool testeMuHo = false;    // "Teste de hipótese para média"
  bool distFreq = false;     // "Distribuição de frequências"
  int metodoPercentil = 1;
  PassoPercentil passo = PassoPercentil::Cinco;
  RegraClasses regra = RegraClasses::MEMP;
  double kDigitado = 0;      // the typed number of classes (K_manual)
  bool curvaNormal = false;  // "Distribuição Normal" of the chart
};

// What the frequency chart of one sample shows.
struct HistogramaDados {
  tipo_Dist_Freq dist;
  double media = 0, dp = 0;
  std::int32_t n = 0;
  std::string titulo;  // column name + " - Nível: " + level
  bool curvaNormal = false;
};

struct AnalysisPorts {
  shell::Report& report;
  shell::Prompter& prompter;
  SampleTestsPort* tests = nullptr;
  // Shows the frequency chart of a sample modally and returns when it closes.
  std::function<void(const HistogramaDados&)> histograma;
  // Progress of a long analysis, `done` of `total` samples; false once the person asked to
  // stop. A call with done >= total closes it. May be empty.
  std::function<bool(long long done, long long total)> progresso = {};
};

// The blocks of one sorted sample: basic statistics, percentiles, the tests of the port,
// the frequency distribution and its chart. `nivel` is the level text of a by-level
// analysis (empty otherwise).
void Analisa_Amostra(Matrizes& amostra, const std::string& variavel, const std::string& nivel,
                     const OpcoesAnalise& o, AnalysisPorts& ports);

// Rows first..last (1-based, first rounded to the nearest integer) of each selected
// numeric column; text columns are skipped.
void AnaliseIntervalo(const data::DataTable& t, const std::vector<int>& cols, double first,
                      double last, const OpcoesAnalise& o, AnalysisPorts& ports);

// The warning that refuses the data of an analysis before any table: the first cell, in
// table order, of a selected numeric column that is not a finite number or at which the
// column's sums overflow; over rows first..last as AnaliseIntervalo reads them, or, with
// `by` >= 0, over the rows that have a value in column `by`. Empty when the data can be
// analysed.
std::string DadosNaoFinitos(const data::DataTable& t, const std::vector<int>& cols, int by,
                            double first, double last);

// Each selected numeric column (but the grouping one) within each level of column `by`.
void AnalisePorNivel(const data::DataTable& t, const std::vector<int>& cols, int by,
                     const OpcoesAnalise& o, AnalysisPorts& ports);

// Messages and lines of the analyses.
inline constexpr const char* kMais60 =
    "Tolmex não suporta análises com mais de 60 variáveis\rSelecione menos de 60 variáveis  do seu arquivo!";
inline constexpr const char* kSemValores = "Nenhum valor numérico nas observações escolhidas";
inline constexpr const char* kSemNivel = "Nenhuma observação com valor na variável ";
inline constexpr int kMaxColunasPorNivel = 60;
inline constexpr const char* kProgressoNiveis = "Calculando as estatísticas de cada nível...";
inline constexpr const char* kCancelado = "Operação cancelada pelo usuário.";

}  // namespace tolmex::descriptive
