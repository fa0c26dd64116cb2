/*
 * Runs the three Shapiro-Wilk commands on a TSW01 form through a set of ports. ShapiroAplicar
 * tests each selected numeric column of the form's table, ShapiroCalcularAi lists the coefficients
 * a(i) for a typed n, and ShapiroProbabilidade gives Pr<W for a typed n and W. Each command first
 * replaces the main report's text with its heading. It then fills the form's n, n1, n2, w, pw, A
 * and init and calls SWASR94 in the matching mode. The report is shown modally only when the
 * command gets that far.
 */
#include "normality/normality_chain.h"

#include <algorithm>
#include <vector>

#include "data/data_table.h"
#include "shell/plain_number.h"
#include "normality/shapiro_wilk.h"
#include "shell/finite_values.h"
#include "shell/format.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/text_utils.h"
#include "shell/window_host.h"

namespace tolmex::normality {

using shell::FormatFixed;
using shell::FormatInt;

namespace {

constexpr const char* kCrLf = "\r\n";

std::string Lines(std::initializer_list<const char*> lines) {
  std::string t;
  for (const char* l : lines) {
    t += l;
    t += kCrLf;
  }
  return t;
}

// The printed probability: a negative value (n = 3 below W = 0.75 by the rounded
// constants) is shown as the floor of the algorithm.
double Printable(double pw) { return pw < 0.0 ? kSwSmall : pw; }

}  // namespace

std::string ShapiroAplicarLine(const std::string& name, int n, double w, double pw) {
  // Utf8Left cuts the name to 31 characters before padding, so long names do not shift the numeric
  // columns; W gets 13 decimals in 15 places and Pr<W gets 7 in 9.
  return shell::PadRight(shell::Utf8Left(name, 31), 31) + " " + FormatInt(n, 8) + " " +
         FormatFixed(w, 15, 13) + " " + FormatFixed(pw, 9, 7) + kCrLf;
}

void ShapiroAplicar(TSW01& f, ShapiroPorts& p) {
  f.Activate();
  p.host.ShowModal(f);
  // A cancelled form leaves the report untouched and the table open.
  if (!f.Accepted()) return;
  f.n1 = f.n;
  f.n2 = f.n / 2;
  p.mainReport.SetText(
      Lines({kSwAplicarTitle, kSwAlgorithmLine, "", "", "", kSwAplicarColumns}));
  data::DataTable& t = f.Source().Table();
  if (t.Active()) {
    // A value that is not a finite number, or values whose range or squares overflow, would
    // give W = Nan: no table at all.
    for (int c = 0; c < t.FieldCount() && c < static_cast<int>(f.Selected.size()); ++c) {
      if (!f.Selected[static_cast<std::size_t>(c)] || !data::IsNumeric(t.DataType(c))) continue;
      shell::FiniteSums sums;
      // Every selected numeric column is checked before any is computed, so one bad value stops
      // the whole command; its record is reported 1-based.
      for (int r = 0; r < t.RecordCount(); ++r)
        if (!t.IsNull(r, c) && !sums.Add(t.GetFloat(r, c))) {
          // The heading already written is cleared, and the report is not shown on this path.
          p.mainReport.ClearText();
          p.prompter.Warning(shell::UnusableValueMessage(t.FieldName(c), r + 1, t.GetFloat(r, c)));
          f.Source().CloseAsking();
          return;
        }
    }
    shell::BusyCursor busy(p.host);
    std::string lines;
    for (int c = 0; c < t.FieldCount() && c < static_cast<int>(f.Selected.size()); ++c) {
      if (!f.Selected[static_cast<std::size_t>(c)] || !data::IsNumeric(t.DataType(c))) continue;
      // Empty cells are left out: n is the number of values of the column.
      f.X.clear();
      f.X.reserve(static_cast<std::size_t>(t.RecordCount()));
      for (int r = 0; r < t.RecordCount(); ++r)
        if (!t.IsNull(r, c)) f.X.push_back(t.GetFloat(r, c));
      f.n = static_cast<int>(f.X.size());
      // n1 = n means no value is censored, and n2 = n div 2 avoids ifault 3.
      f.n1 = f.n;
      f.n2 = f.n / 2;
      // A is rebuilt for each column because n changes; n2 + 1 entries leaves room for at least
      // one even in an empty column.
      f.A.assign(static_cast<std::size_t>(f.n2) + 1, 0.0);
      // SWASR94 expects ascending values; an unsorted pair would give ifault 7.
      std::sort(f.X.begin(), f.X.end());
      // Setting init to false forces coefficients for this column's n instead of reusing those of
      // the previous column.
      f.init = false;
      f.ifault = 0;
      f.w = f.pw = 0;
      SWASR94(f.init, f.n, f.n1, f.n2, f.w, f.pw, f.ifault, kSwFull, f.X, f.A, &p.prompter);
      // A column with fewer than 3 values gets ifault 1 and is printed with W = 1 and Pr<W = 1,
      // the values SWASR94 sets before it returns.
      lines += ShapiroAplicarLine(t.FieldName(c), f.n, f.w, Printable(f.pw));
    }
    p.mainReport.AppendText(lines);
  }
  // When the table is not active the heading is shown alone, and the table is still closed.
  p.mainReport.AppendText("\r\n\r\n\r\n\r\n");
  p.host.ShowReportModal(p.mainReport);
  f.Source().CloseAsking();
}

void ShapiroCalcularAi(TSW01& f, ShapiroPorts& p) {
  p.mainReport.SetText(Lines({"Valores de ai da distribuição normal, que",
                              "são assintoticamente  proporcionais   as",
                              "correspondentes estatísticas de    ordem",
                              "esperadas da distribuição normal", kSwAlgorithmLine, "", "", "",
                              kSwAiColumns}));
  const auto typed = p.prompter.InputBox(kSwSizeTitle, kSwSizePrompt, "");
  // A cancelled box, or a text that is not an integer, returns silently and leaves the heading in
  // the report unshown.
  if (!typed) return;
  const auto n = shell::PlainInteger(*typed);
  if (!n) return;
  if (*n < 1) {
    p.prompter.Warning(kSwSizeAboveZero);
    return;
  }
  if (*n > kSwMaxCoefficientsN) {
    p.prompter.Warning(kSwSizeTooLarge);
    return;
  }
  f.n = *n;
  f.n1 = f.n;
  f.n2 = f.n / 2;
  // A holds n entries although at most n div 2 are filled, so for an odd n the middle row prints
  // its initial 0.
  f.A.assign(static_cast<std::size_t>(f.n), 0.0);
  SWASR94(f.init, f.n, f.n1, f.n2, f.w, f.pw, f.ifault, kSwCoefficients, {}, f.A, &p.prompter);
  // last is n/2 rounded up: n = 5 gives 2 + 1 = 3 rows, the third being the zero middle entry. For
  // n < 3, SWASR94 stops with ifault 1 and the zeros are listed.
  const int last = f.n / 2 + f.n % 2;
  std::string lines;
  for (int i = 1; i <= last; ++i)
    lines += FormatInt(i, 12) + " " + FormatFixed(f.A[static_cast<std::size_t>(i - 1)], 18, 9) +
             kCrLf;
  lines += "\r\n\r\n\r\n\r\n";
  p.mainReport.AppendText(lines);
  p.host.ShowReportModal(p.mainReport);
}

void ShapiroProbabilidade(TSW01& f, ShapiroPorts& p) {
  p.mainReport.SetText(Lines({kSwProbTitle, kSwAlgorithmLine, "", "", "", kSwProbColumns}));
  const auto typedN = p.prompter.InputBox(kSwSizeTitle, kSwSizePrompt, "");
  if (!typedN) return;
  const auto n = shell::PlainInteger(*typedN);
  if (!n) return;
  if (*n < 3) {
    p.prompter.Warning(kSwSizeAboveTwo);
    return;
  }
  const auto typedW = p.prompter.InputBox(kSwWTitle, kSwWPrompt, "");
  if (!typedW) return;
  const auto w = shell::PlainReal(*typedW);
  if (!w) return;
  // W must lie in (0, 1]; for n >= 4, W = 1 gives Pr<W = 1.
  if (*w <= 0.0 || *w > 1.0) {
    p.prompter.Warning(kSwWOutOfRange);
    return;
  }
  f.n = *n;
  f.w = *w;
  f.n1 = f.n;
  f.n2 = f.n / 2;
  // Significance mode keeps the typed w, because SWASR94 resets w only in the other modes. It
  // needs no sample or coefficients, hence the empty spans.
  SWASR94(f.init, f.n, f.n1, f.n2, f.w, f.pw, f.ifault, kSwSignificance, {}, {}, &p.prompter);
  p.mainReport.AppendText(FormatInt(f.n, 9) + " " + FormatFixed(f.w, 15, 13) + " " +
                          FormatFixed(Printable(f.pw), 7, 7) + kCrLf);
  p.host.ShowReportModal(p.mainReport);
}

}  // namespace tolmex::normality
