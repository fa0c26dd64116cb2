/*
 * Runs the descriptive analysis of numeric table columns either over a span of rows or in groups
 * given by the values of another column, writing each sample's blocks to a report. Every path
 * builds a sorted Matrizes of a column's non-null cells over a set of rows, a RowRange or an
 * IndexSpan into a row list, and hands it to Analisa_Amostra. That function writes the basic
 * statistics and, as the options ask, percentiles, tests through the optional tests port, a
 * frequency table, and a histogram through its callback. DadosNaoFinitos checks the same rows
 * separately, returning a message for the first value the finite sums reject, or an empty string.
 */
#include "descriptive/descriptive_analysis.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "data/data_table.h"
#include "shell/finite_values.h"
#include "shell/format.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/text_utils.h"

namespace tolmex::descriptive {

namespace {

// Each line of the report ends in kCrLf.
void Line(shell::Report& r, std::string_view s) {
  std::string l(s);
  l += kCrLf;
  r.AppendText(l);
}

// Non-empty cells of numeric column `col` over the given rows, sorted.
template <typename Rows>
Matrizes Amostra(const data::DataTable& t, int col, const Rows& rows) {
  // The rows are walked twice, once to count and once to fill, so the matrix has exactly one row
  // per non-null cell; Rows must therefore be re-iterable. Values go to column 0 and the sort is
  // on that column.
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
  // An inverted range ends where it starts, so it is empty rather than running on.
  It end() const { return {to < from ? from : to}; }
};

// Rows first..last (1-based, first rounded to the nearest integer) within the table.
RowRange Intervalo(const data::DataTable& t, double first, double last) {
  // Rounds to the nearest integer; the last row is truncated. First 2.6 and last 5.9 give from 2
  // and to 5, 0-based rows 2 to 4, that is 1-based rows 3 to 5. Both ends are clamped to 0..N.
  const double start = std::nearbyint(first);
  const int N = t.RecordCount();
  const int from = start < 1 ? 0 : (start > N ? N : static_cast<int>(start) - 1);
  const int to = last < 0 ? 0 : (last > N ? N : static_cast<int>(std::floor(last)));
  return {from, to};
}

// A range over a block of row indices held in a vector elsewhere.
struct IndexSpan {
  const int* b;
  const int* e;
  const int* begin() const { return b; }
  const int* end() const { return e; }
};

}  // namespace

void Analisa_Amostra(Matrizes& amostra, const std::string& variavel, const std::string& nivel,
                     const OpcoesAnalise& o, AnalysisPorts& ports) {
  // An empty sample gets only the no-values line.
  if (amostra.nl < 1) {
    Line(ports.report, kSemValores);
    return;
  }
  const SortedSample x(amostra, 0);
  std::optional<double> m0;
  // The mean under the null hypothesis is asked for only when the mean tests will run.
  if (o.testeMuHo && ports.tests) m0 = ports.tests->CountingMean();
  const Estat_Amostra e = Analisa_Estatisticas(x, m0);
  ports.report.AppendText(BasicStatisticsBlock(e, o.D));
  if (o.percentis) ports.report.AppendText(PercentilesBlock(x, o.metodoPercentil, o.passo, o.D));
  AmostraAnalisada a{amostra, e, o.alpha, o.D, ports.report};
  if (o.testeNormal && ports.tests) ports.tests->Normality(a);
  if (o.testeMuHo && ports.tests) ports.tests->MeanTests(a);
  // One frequency distribution serves both the table and the histogram.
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
  const RowRange rows = Intervalo(t, first, last);
  for (int c : cols) {
    // Invalid and non-numeric columns are skipped without a message.
    if (c < 0 || c >= t.FieldCount() || !data::IsNumeric(t.DataType(c))) continue;
    Matrizes m = Amostra(t, c, rows);
    Line(ports.report, "Variável  analisada " + t.FieldName(c));
    Analisa_Amostra(m, t.FieldName(c), "", o, ports);
  }
}

std::string DadosNaoFinitos(const data::DataTable& t, const std::vector<int>& cols, int by,
                            double first, double last) {
  const bool byLevel = by >= 0 && by < t.FieldCount();
  // Grouped analysis uses every row, so the check covers all of them and ignores first and last.
  const RowRange rows = byLevel ? RowRange{0, t.RecordCount()} : Intervalo(t, first, last);
  for (int c : cols) {
    if (c < 0 || c >= t.FieldCount() || (byLevel && c == by) || !data::IsNumeric(t.DataType(c)))
      continue;
    // Skewness and kurtosis take fourth powers of the deviations.
    shell::FiniteSums sums(4);
    for (int r : rows) {
      // Rows with no value, or with no grouping value, are not analysed and so not checked.
      if (t.IsNull(r, c) || (byLevel && t.IsNull(r, by))) continue;
      // Stops at the first value the sums reject, reporting the column and the 1-based row.
      if (const double x = t.GetFloat(r, c); !sums.Add(x))
        return shell::UnusableValueMessage(t.FieldName(c), r + 1, x);
    }
  }
  return {};
}

void AnalisePorNivel(const data::DataTable& t, const std::vector<int>& cols, int by,
                     const OpcoesAnalise& o, AnalysisPorts& ports) {
  // Too many columns: a message and no analysis at all.
  if (t.FieldCount() > kMaxColunasPorNivel) {
    ports.prompter.Message(shell::BoxKind::Information, kMais60);
    return;
  }
  // An invalid grouping column ends the analysis silently.
  if (by < 0 || by >= t.FieldCount()) return;
  const bool numeric = data::IsNumeric(t.DataType(by));
  // Rows with a grouping value, ordered by it (numbers by value, texts byte by byte with
  // the shorter first when one is a prefix of the other), in groups of equal values (whole
  // texts compared). The distinct values are ranked once and the rows bucketed by rank, in
  // table order within a group: the groups are those of sorting the rows themselves, and the
  // order inside a group does not reach the report, since every sample is sorted.
  const int N = t.RecordCount();
  std::vector<int> rank(static_cast<std::size_t>(N), -1);
  std::vector<int> firstRow;  // a row of each distinct value, by rank after the sort
  if (numeric) {
    std::unordered_map<double, int> ids;
    for (int r = 0; r < N; ++r)
      if (!t.IsNull(r, by)) {
        // Each distinct value gets an id in first-seen order, and firstRow keeps the row where it
        // first appears; rank maps each row to its value's id, -1 for a null.
        auto [it, fresh] = ids.try_emplace(t.GetFloat(r, by), static_cast<int>(firstRow.size()));
        if (fresh) firstRow.push_back(r);
        rank[static_cast<std::size_t>(r)] = it->second;
      }
  } else {
    std::unordered_map<std::string_view, int> ids;
    for (int r = 0; r < N; ++r)
      if (!t.IsNull(r, by)) {
        auto [it, fresh] = ids.try_emplace(t.GetString(r, by), static_cast<int>(firstRow.size()));
        if (fresh) firstRow.push_back(r);
        rank[static_cast<std::size_t>(r)] = it->second;
      }
  }
  // No row has a grouping value: one message line and nothing else.
  if (firstRow.empty()) {
    Line(ports.report, kSemNivel + t.FieldName(by));
    return;
  }
  std::vector<int> order(firstRow.size());
  std::iota(order.begin(), order.end(), 0);
  // Ids are sorted by their value, read from each one's first row.
  if (numeric)
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return t.GetFloat(firstRow[static_cast<std::size_t>(a)], by) < t.GetFloat(firstRow[static_cast<std::size_t>(b)], by);
    });
  else
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return t.GetString(firstRow[static_cast<std::size_t>(a)], by) < t.GetString(firstRow[static_cast<std::size_t>(b)], by);
    });
  std::vector<int> position(order.size());
  // position inverts the sort: values first seen as 5, 2, 9 get ids 0, 1, 2, order [1, 0, 2] and
  // position [1, 0, 2].
  for (std::size_t i = 0; i < order.size(); ++i) position[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  // Counting sort of the rows by the position of their value.
  std::vector<std::size_t> start(order.size() + 1, 0);
  // start[p + 1] counts the rows of the value at position p; the prefix sums then turn counts 2,
  // 3, 1 into starts 0, 2, 5, 6.
  for (int r = 0; r < N; ++r)
    if (rank[static_cast<std::size_t>(r)] >= 0) ++start[static_cast<std::size_t>(position[static_cast<std::size_t>(rank[static_cast<std::size_t>(r)])]) + 1];
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<int> rows(start.back());
  {
    // next begins at each group's start and rows are placed in table order, so each group keeps
    // its rows in that order.
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (int r = 0; r < N; ++r)
      if (rank[static_cast<std::size_t>(r)] >= 0)
        rows[next[static_cast<std::size_t>(position[static_cast<std::size_t>(rank[static_cast<std::size_t>(r)])])]++] = r;
  }
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  // Each group is the half-open span [start, end) of rows.
  for (std::size_t g = 0; g + 1 < start.size(); ++g) groups.emplace_back(start[g], start[g + 1]);
  auto analysed = [&](int c) {
    return c >= 0 && c < t.FieldCount() && c != by && data::IsNumeric(t.DataType(c));
  };
  // Progress with "Cancelar" over the samples (many levels make a long run); closed however
  // the analysis ends.
  long long total = 0, done = 0;
  for (int c : cols)
    if (analysed(c)) total += static_cast<long long>(groups.size());
  // Fecha's destructor reports total of total on every exit, the cancel return included, so the
  // progress display is always closed.
  struct Fecha {
    AnalysisPorts& p;
    long long total;
    ~Fecha() {
      if (p.progresso) p.progresso(total, total);
    }
  } fecha{ports, total};
  for (int c : cols) {
    if (!analysed(c)) continue;
    for (const auto& [b, e] : groups) {
      // A false return from the progress callback cancels; done counts one per sample started.
      if (ports.progresso && !ports.progresso(done++, total)) {
        Line(ports.report, kCancelado);
        return;
      }
      const int first = rows[b];
      // Numeric levels are printed in general format; text levels are cut by shell::Utf8Left to
      // 30.
      const std::string nivel = numeric ? shell::FormatGeneral(t.GetFloat(first, by))
                                        : shell::Utf8Left(t.GetString(first, by), 30);
      // The sample is drawn only from this group's rows.
      Matrizes m = Amostra(t, c, IndexSpan{rows.data() + b, rows.data() + e});
      Line(ports.report, "Variável  analisada " + t.FieldName(c));
      Line(ports.report, "by variável: " + t.FieldName(by));
      Line(ports.report, "Nível: " + nivel);
      Analisa_Amostra(m, t.FieldName(c), nivel, o, ports);
    }
  }
}

}  // namespace tolmex::descriptive
