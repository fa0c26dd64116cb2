#include "descriptive/descriptive_analysis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/data_table.h"
#include "shell/format.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/text_utils.h"

namespace tolmex::descriptive {

namespace {

void Line(shell::Report& r, std::string_view s) {
  std::string l(s);
  l += kCrLf;
  r.AppendText(l);
}

// Non-empty cells of numeric column `col` over the given rows, sorted.
template <typename Rows>
Matrizes Amostra(const data::DataTable& t, int col, const Rows& rows) {
  Matrizes m;
  std::int64_t n = 0;
  for (int r : rows)
    if (!t.IsNull(r, col)) ++n;
  m.Resize(static_cast<int>(n), 2);
  int i = 0;
  for (int r : rows)
    if (!t.IsNull(r, col)) m(i++, 0) = t.GetFloat(r, col);
  m.erro = false;
  Ordena_Matriz(m, 0);
  return m;
}

struct RowRange {
  int from, to;  // 0-based, to excluded
  struct It {
    int r;
    int operator*() const { return r; }
    It& operator++() {
      ++r;
      return *this;
    }
    bool operator!=(const It& o) const { return r != o.r; }
  };
  It begin() const { return {from}; }
  It end() const { return {to < from ? from : to}; }
};

struct IndexSpan {
  const int* b;
  const int* e;
  const int* begin() const { return b; }
  const int* end() const { return e; }
};

}  // namespace

void Analisa_Amostra(Matrizes& amostra, const std::string& variavel, const std::string& nivel,
                     const OpcoesAnalise& o, AnalysisPorts& ports) {
  if (amostra.nl < 1) {
    Line(ports.report, kSemValores);
    return;
  }
  const SortedSample x(amostra, 0);
  std::optional<double> m0;
  if (o.testeMuHo && ports.tests) m0 = ports.tests->CountingMean();
  const Estat_Amostra e = Analisa_Estatisticas(x, m0);
  ports.report.AppendText(BasicStatisticsBlock(e, o.D));
  if (o.percentis) ports.report.AppendText(PercentilesBlock(x, o.metodoPercentil, o.passo, o.D));
  AmostraAnalisada a{amostra, e, o.alpha, o.D, ports.report};
  if (o.testeNormal && ports.tests) ports.tests->Normality(a);
  if (o.testeMuHo && ports.tests) ports.tests->MeanTests(a);
  if (o.distFreq || o.histPolig) {
    HistogramaDados h;
    h.dist = DistribuicaoFrequencias(x, e, o.regra, o.kDigitado);
    if (o.distFreq) ports.report.AppendText(FrequencyBlock(h.dist, o.regra, o.D));
    if (o.histPolig && ports.histograma) {
      h.media = e.media;
      h.dp = e.dp;
      h.n = e.n;
      h.titulo = variavel + " - Nível: " + nivel;
      h.curvaNormal = o.curvaNormal;
      ports.histograma(h);
    }
  }
}

void AnaliseIntervalo(const data::DataTable& t, const std::vector<int>& cols, double first,
                      double last, const OpcoesAnalise& o, AnalysisPorts& ports) {
  // Row numbers are 1-based: from the integer nearest to `first` while not above `last`.
  const double start = std::nearbyint(first);
  const int N = t.RecordCount();
  const int from = start < 1 ? 0 : (start > N ? N : static_cast<int>(start) - 1);
  const int to = last < 0 ? 0 : (last > N ? N : static_cast<int>(std::floor(last)));
  for (int c : cols) {
    if (c < 0 || c >= t.FieldCount() || !data::IsNumeric(t.DataType(c))) continue;
    Matrizes m = Amostra(t, c, RowRange{from, to});
    Line(ports.report, "Variável  analisada " + t.FieldName(c));
    Analisa_Amostra(m, t.FieldName(c), "", o, ports);
  }
}

void AnalisePorNivel(const data::DataTable& t, const std::vector<int>& cols, int by,
                     const OpcoesAnalise& o, AnalysisPorts& ports) {
  if (t.FieldCount() > kMaxColunasPorNivel) {
    ports.prompter.Message(shell::BoxKind::Information, kMais60);
    return;
  }
  if (by < 0 || by >= t.FieldCount()) return;
  const bool numeric = data::IsNumeric(t.DataType(by));
  // Rows with a grouping value, ordered by it (numbers by value, texts byte by byte with
  // the shorter first when one is a prefix of the other). A stable sort gives the groups
  // the heap sort of the rows gives; the order inside a group does not reach the report,
  // since every sample is sorted.
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(t.RecordCount()));
  for (int r = 0; r < t.RecordCount(); ++r)
    if (!t.IsNull(r, by)) rows.push_back(r);
  if (rows.empty()) {
    Line(ports.report, kSemNivel + t.FieldName(by));
    return;
  }
  if (numeric) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return t.GetFloat(a, by) < t.GetFloat(b, by); });
  } else {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return t.GetString(a, by) < t.GetString(b, by); });
  }
  // Groups: runs of equal grouping values (whole texts compared).
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= rows.size(); ++i) {
    const bool same = i < rows.size() &&
                      (numeric ? t.GetFloat(rows[i - 1], by) == t.GetFloat(rows[i], by)
                               : t.GetString(rows[i - 1], by) == t.GetString(rows[i], by));
    if (!same) {
      groups.emplace_back(start, i);
      start = i;
    }
  }
  for (int c : cols) {
    if (c < 0 || c >= t.FieldCount() || c == by || !data::IsNumeric(t.DataType(c))) continue;
    for (const auto& [b, e] : groups) {
      const int first = rows[b];
      const std::string nivel = numeric ? shell::FormatGeneral(t.GetFloat(first, by))
                                        : shell::Utf8Left(t.GetString(first, by), 30);
      Matrizes m = Amostra(t, c, IndexSpan{rows.data() + b, rows.data() + e});
      Line(ports.report, "Variável  analisada " + t.FieldName(c));
      Line(ports.report, "by variável: " + t.FieldName(by));
      Line(ports.report, "Nível: " + nivel);
      Analisa_Amostra(m, t.FieldName(c), nivel, o, ports);
    }
  }
}

}  // namespace tolmex::descriptive
