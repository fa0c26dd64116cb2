/*
 * Runs the estimation dialogs for typed statistics and for table columns, and writes interval
 * reports into the main report. TForm_Est_Par1 picks a parameter. For keyboard entry it activates
 * TForm_est_par2, whose Calcular reads its edits, checks them and appends the blocks from
 * estimation.h. TForm_Est_Par4 handles tables: it asks TForm_Est_Desc1 for columns, and for
 * differences it first asks TForm_Sel_VarClass for a two-level class column. It then splits each
 * column into two samples and passes their means and variances to
 * TForm_est_par2::CalcularDiferenca. Reported columns end with TransferMainReport.
 */
#include "inference/estimation_forms.h"

#include <cmath>
#include <limits>
#include <optional>

#include "inference/estimation.h"
#include "shell/app_state.h"
#include "shell/finite_values.h"
#include "shell/format.h"
#include "shell/plain_number.h"

namespace tolmex::inference {

using shell::PlainInteger;
using shell::PlainReal;

namespace {
constexpr const char* kBadDifference = "Valores inválidos de médias, variâncias, n1, n2...";

// True when every value is finite, and true for an empty list. It is used after the interval
// functions, because overflow there gives infinite or NaN limits rather than an error.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// A level must be a parsed number strictly between 0 and 1. NaN fails both comparisons and is
// refused.
bool Level(const std::optional<double>& a) { return a && *a > 0 && *a < 1; }

// Sizes whose pooled degrees of freedom n1 + n2 - 2 fit 32 bits.
bool SizesFit(std::int32_t n1, std::int32_t n2) {
  // The sum is taken in 64 bits so that large sizes cannot wrap. For example, n1 = n2 = 1073741825
  // gives 2147483648, one past the 32-bit maximum, and is refused.
  return static_cast<std::int64_t>(n1) + n2 - 2 <= std::numeric_limits<std::int32_t>::max();
}

// The edits of the single-statistic parameters: statistic, size, level.
struct SingleIds {
  const char* stat;
  const char* n;
  const char* alfa;
};
// Indexed by the Parametro value: Media 0, Variancia 2, Desvio 3, Cv 4. The Proporcao row is empty
// because Calcular handles proportions and differences before it calls Single.
constexpr SingleIds kSingle[] = {
    {"Ed_m_media", "Ed_m_n", "Ed_m_alfa"}, {"", "", ""},
    {"Ed_v_var", "Ed_v_n", "Ed_v_alfa"},   {"Ed_s_desvio", "Ed_s_n", "Ed_s_alfa"},
    {"Ed_c_cv", "Ed_c_n", "Ed_c_alfa"},
};
}  // namespace

// ------------------------------------------------------------------ TForm_est_par2

TForm_est_par2::TForm_est_par2(shell::AppState& app) : InferenceForm(app, kName, "Estimação") {
  // The edits of all six parameters are created once. ShowParameter chooses which group is
  // visible.
  AddParameterFields({fields::kMedia, fields::kProporcao, fields::kVariancia, fields::kDesvio,
                      fields::kCv, fields::kDiferenca});
  AddButton("Calcular", "Calcular");
  AddButton("Relatorio", "Relatório");
}

void TForm_est_par2::Activate(int parametro) {
  parametro_ = parametro;
  Reopen();
  app_.FormNotaRich.ClearText();
  // The title is written after the clear, so it heads the report.
  Append(std::string(kTitles[static_cast<std::size_t>(parametro)]) + "\r\n");
  ShowParameter(parametro);
}

void TForm_est_par2::OnButton(std::string_view id) {
  // Any button other than Calcular acts as Relatório.
  if (id == "Calcular") Calcular();
  else Relatorio();
}

void TForm_est_par2::Relatorio() {
  app_.TransferMainReport();
  // -1 hides every parameter group, as OnClose does, so the form starts blank at its next
  // activation.
  ShowParameter(-1);
  Close();
}

void TForm_est_par2::Calcular() {
  if (parametro_ == Proporcao) {
    const auto y = PlainInteger(Text("Ed_p_y"));
    const auto n = PlainInteger(Text("Ed_p_n"));
    const auto alpha = PlainReal(Text("Ed_p_alfa"));
    // y counts successes out of n, so it must lie in 0..n, and n needs at least two trials.
    if (!y || !n || *y < 0 || *n < 2 || *y > *n || !Level(alpha))
      return Warn("Valores inválidos de y e/ou n e/ou nível de significância!");
    return Append(ProportionReport(*y, *n, *alpha));
  }
  if (parametro_ == Diferenca) {
    const auto m1 = PlainReal(Text("Ed_d_media1"));
    const auto n1 = PlainInteger(Text("Ed_d_n1"));
    const auto m2 = PlainReal(Text("Ed_d_media2"));
    const auto n2 = PlainInteger(Text("Ed_d_n2"));
    const auto v1 = PlainReal(Text("Ed_d_var1"));
    const auto v2 = PlainReal(Text("Ed_d_var2"));
    const auto alpha = PlainReal(Text("Ed_d_alfa"));
    // Only parsing is checked here. Sizes, positivity and finiteness are checked by
    // CalcularDiferenca, which the table path also calls directly.
    if (!m1 || !m2 || !n1 || !n2 || !v1 || !v2 || !alpha) return Warn(kBadDifference);
    return CalcularDiferenca({*m1, *m2, *v1, *v2, *n1, *n2}, *alpha);
  }
  Single(parametro_);
}

void TForm_est_par2::Single(int parametro) {
  // Calcular calls this only after handling Proporcao and Diferenca, so the index is 0, 2, 3 or 4.
  const SingleIds& ids = kSingle[parametro];
  const auto stat = PlainReal(Text(ids.stat));
  const auto n = PlainInteger(Text(ids.n));
  const auto alpha = PlainReal(Text(ids.alfa));
  // All three checks run before returning, so each wrong field gets its own warning.
  bool bad = false;
  if (!stat) bad = true, Warn("Valor inválido para a estatística amostral");
  if (!n || *n < 2) bad = true, Warn("Valor inválido para o tamanho da amostra");
  if (!Level(alpha)) bad = true, Warn("Valor inválido para o nível de significância");
  if (bad) return;
  const double a = *alpha;
  // The chi-square pair is computed once, at the entered level, for the variance, deviation and CV
  // intervals. The mean interval does not use it.
  const ChiPair chi = ChiQuantiles(*n, a, false);
  // Limits that overflow would be printed as "+Inf": the value to blame is the level when
  // the usual level gives finite limits, else the statistic.
  const auto block = [&](const char* label, const Interval& i, auto&& at005) {
    // at005 runs only when the limits at the entered level are not finite, so the extra interval
    // is computed only on failure.
    if (Finite({i.li, i.ls})) return Append(IntervalBlock(label, *stat, *n, a, i));
    const Interval usual = at005();
    if (Finite({usual.li, usual.ls})) return Warn("Valor inválido para o nível de significância");
    return Warn(parametro == Media ? "Valor inválido para a variância amostral"
                                   : "Valor inválido para a estatística amostral");
  };
  switch (parametro) {
    case Media: {
      const auto var = PlainReal(Text("Ed_m_var"));
      // The variance edit belongs only to the mean. Zero is accepted here; only negatives are
      // refused.
      if (!var || *var < 0) return Warn("Valor inválido para a variância amostral");
      return block(kLabelMedia, MeanInterval(*stat, *n, a, *var),
                   [&] { return MeanInterval(*stat, *n, 0.05, *var); });
    }
    case Variancia:
      // A negative variance or deviation is refused with the shared message for invalid values.
      if (*stat < 0) return Warn(kBadDifference);
      return block(kLabelVariancia, VarianceInterval(*stat, *n, chi),
                   [&] { return VarianceInterval(*stat, *n, ChiQuantiles(*n, 0.05, false)); });
    case Desvio:
      if (*stat < 0) return Warn(kBadDifference);
      return block(kLabelDesvio, SdInterval(*stat, *n, chi),
                   [&] { return SdInterval(*stat, *n, ChiQuantiles(*n, 0.05, false)); });
    default:
      // The CV must lie strictly between 0 and 1. Its interval gets no finiteness fallback,
      // because CvInterval may return an infinite limit when a root is not positive.
      if (*stat <= 0 || *stat >= 1) return Warn("Valor do CV deve estar entre 0 e 1");
      return Append(IntervalBlock(kLabelCv, *stat, *n, a, CvInterval(*stat, *n, chi)));
  }
}

void TForm_est_par2::CalcularDiferenca(const TwoSamples& s, double alpha) {
  // !(x > 0) also refuses NaN variances. Each size needs two values for a sample variance. Alpha
  // is checked here too, since both the typed path and the table path enter through this method.
  if (s.n1 < 2 || s.n2 < 2 || !SizesFit(s.n1, s.n2) || !(s.var1 > 0) || !(s.var2 > 0) ||
      !std::isfinite(s.var1) || !std::isfinite(s.var2) || !std::isfinite(s.mean1) ||
      !std::isfinite(s.mean2) || !(alpha > 0 && alpha < 1))
    return Warn(kBadDifference);
  // Means and variances whose sums or squares overflow would give limits of "Nan".
  const DifferenceInterval d = EstimateDifference(s, alpha);
  // d is used only for this check. It is not passed to DifferenceReport, which receives s and
  // alpha.
  if (!Finite({s.mean1 - s.mean2, d.pooled, d.nuWelch, d.ratio.Fc, d.equal.li, d.equal.ls,
               d.unequal.li, d.unequal.ls}))
    return Warn(kBadDifference);
  Append(DifferenceReport(s, alpha));
}

// ------------------------------------------------------------------ column lists

TForm_Est_Desc1::TForm_Est_Desc1(shell::AppState& app)
    : InferenceForm(app, kName, "Estatísticas descritivas") {
  // true lets several columns be picked.
  AddList("Lista", "Selecione  as variáveis a serem analisadas: ", true);
  AddLabel("Tamanho", "Tamanho da amostra: ");
  AddButton("Ok", "Ok");
}

void TForm_Est_Desc1::Prepare(const data::DataTable& table) {
  Reopen();
  // Cleared first, so closing the window without Ok leaves no columns chosen.
  chosen_.clear();
  shell::PanelItem& list = Item("Lista");
  list.options.clear();
  list.picked.clear();
  // Options follow column order, so a picked index is the column number used by the table calls.
  for (int c = 0; c < table.FieldCount(); ++c) list.options.push_back(table.FieldName(c));
  Item("Tamanho").caption = "Tamanho da amostra: " + std::to_string(table.RecordCount());
}

void TForm_Est_Desc1::OnButton(std::string_view) {
  // Ok with nothing picked gives an empty list, and MainParameters then reports nothing.
  chosen_ = Item("Lista").picked;
  Close();
}

TForm_Sel_VarClass::TForm_Sel_VarClass(shell::AppState& app)
    : InferenceForm(app, kName, "Estimação de diferenças de médias") {
  // false allows one column only.
  AddList("Lista", "Selecione  a variável classificatória (2 níveis): ", false);
  AddButton("OK", "OK");
}

void TForm_Sel_VarClass::Prepare(const data::DataTable& table) {
  Reopen();
  chosen_ = -1;
  shell::PanelItem& list = Item("Lista");
  list.options.clear();
  list.picked.clear();
  for (int c = 0; c < table.FieldCount(); ++c) list.options.push_back(table.FieldName(c));
}

void TForm_Sel_VarClass::OnButton(std::string_view) {
  const auto& picked = Item("Lista").picked;
  // Only the first pick counts. No pick gives -1, which makes OnButton stop before the column
  // list.
  chosen_ = picked.empty() ? -1 : picked.front();
  Close();
}

// ------------------------------------------------------------------ TForm_Est_Par4

TForm_Est_Par4::TForm_Est_Par4(shell::AppState& app, data::TableSource& source, TForm_Est_Desc1& desc,
                               TForm_Sel_VarClass& varClass, TForm_est_par2& typed,
                               TForm_Est_Par1& first)
    : InferenceForm(app, kName, "Estimação de parâmetros"),
      source_(source), desc_(desc), varClass_(varClass), typed_(typed), first_(first) {
  // Index 0 of Opcao estimates the main parameters of each column. Index 1 estimates the
  // difference of two means split by a class column.
  AddChoice("Opcao", "Escolha a opção",
            {"Médias, variâncias, desvio padrão, coeficiente de variação, etc.",
             "Diferênça de 2 médias populacionais"});
  AddEdit("Ed_alfa", "Nível de significância:", "0.05");
  AddButton("OK", "OK");
}

double TForm_Est_Par4::Alpha() const {
  const auto a = PlainReal(Text("Ed_alfa"));
  return a && *a > 0 && *a < 1 ? *a : 0.05;
}

void TForm_Est_Par4::OnButton(std::string_view) {
  Close();
  data::DataTable& t = source_.Table();
  // Cancelled when asked about unsaved edits: the edited table is the one analysed.
  if (source_.CloseAsking()) source_.LoadTable();
  // An inactive table ends the run without a message.
  if (!t.Active()) return;
  if (Selected("Opcao") == 0) {
    desc_.Prepare(t);
    app_.host().ShowModal(desc_);
    // An empty choice, from closing the list without Ok, makes MainParameters do nothing.
    MainParameters(t, desc_.Chosen());
    return;
  }
  varClass_.Prepare(t);
  app_.host().ShowModal(varClass_);
  const int cls = varClass_.Chosen();
  // With no class column picked, nothing is analysed and the column list is not shown.
  if (cls < 0) return;
  Append("Variável classificatória " + t.FieldName(cls) + "\r\n");
  // The same list dialog serves both options. It is prepared again so that an earlier pick does
  // not carry over.
  desc_.Prepare(t);
  app_.host().ShowModal(desc_);
  Differences(t, cls, desc_.Chosen());
}

namespace {
// The numbers of a numeric column, empty cells skipped.
std::vector<double> Values(const data::DataTable& t, int col) {
  std::vector<double> x;
  // Space is reserved for every row. Null cells make the vector shorter, so its size is the sample
  // size.
  x.reserve(static_cast<std::size_t>(t.RecordCount()));
  for (int r = 0; r < t.RecordCount(); ++r)
    if (!t.IsNull(r, col)) x.push_back(t.GetFloat(r, col));
  return x;
}
// Only string columns count as text. Every other field type is read with GetFloat.
bool IsText(const data::DataTable& t, int col) { return t.DataType(col) == data::FieldType::ftString; }
// The refusal of column `col` when a value (in a row with a class, when `cls` >= 0) is not a
// finite number or its sums of powers up to `power` overflow; empty when none.
std::string NotFinite(const data::DataTable& t, int col, int cls, int power) {
  shell::FiniteSums sums(power);
  for (int r = 0; r < t.RecordCount(); ++r) {
    // With a class column, rows without a class are skipped here, just as Differences skips them
    // when splitting. So only values that will be summed are checked.
    if (t.IsNull(r, col) || (cls >= 0 && t.IsNull(r, cls))) continue;
    // Row numbers in the message are 1-based.
    if (const double x = t.GetFloat(r, col); !sums.Add(x))
      return shell::UnusableValueMessage(t.FieldName(col), r + 1, x);
  }
  return {};
}
}  // namespace

void TForm_Est_Par4::MainParameters(data::DataTable& t, const std::vector<int>& columns) {
  const double alpha = Alpha();
  for (int col : columns) {
    if (IsText(t, col)) continue;  // text columns are not analysed
    Append("Variável  " + t.FieldName(col) + "\r\n");
    // Skewness and kurtosis take fourth powers of the deviations.
    if (const std::string bad = NotFinite(t, col, -1, 4); !bad.empty()) {
      Warn(bad);
      // The report is transferred for each column, refused or not, so each column's output is
      // moved on before the next begins.
      app_.TransferMainReport();
      continue;
    }
    const std::vector<double> x = Values(t, col);
    // Fewer than two non-empty values give no variance, so the column is refused after its name
    // has been written.
    if (x.size() < 2) {
      Warn("O valor deve n ser > 1");
    } else {
      Append(MainParametersReport(ComputeColumnStats(x), alpha));
    }
    app_.TransferMainReport();
  }
}

void TForm_Est_Par4::Differences(data::DataTable& t, int cls, const std::vector<int>& columns) {
  const double alpha = Alpha();
  // The class column may be text or numeric, and levels are compared as strings or as doubles to
  // match.
  const bool text = IsText(t, cls);
  // The two levels: the first non-empty class value, then the first one that differs from it.
  struct Level {
    bool set = false;
    std::string s;
    double v = 0;
  };
  const auto same = [&](const Level& l, int r) {
    return text ? t.GetString(r, cls) == l.s : t.GetFloat(r, cls) == l.v;
  };
  const auto take = [&](Level& l, int r) {
    l.set = true;
    if (text) l.s = t.GetString(r, cls);
    else l.v = t.GetFloat(r, cls);
  };
  for (int col : columns) {
    if (IsText(t, col)) continue;
    Append("Variável  " + t.FieldName(col) + "\r\n");
    Level one, two;
    bool more = false;
    // The scan stops at the first third distinct value. Rows with an empty class are ignored, but
    // rows whose col cell is empty still count for the levels. For example, classes A, A, B, C set
    // one = A and two = B, and C sets more.
    for (int r = 0; r < t.RecordCount() && !more; ++r) {
      if (t.IsNull(r, cls)) continue;
      if (!one.set) take(one, r);
      else if (same(one, r)) continue;
      else if (!two.set) take(two, r);
      else if (!same(two, r)) more = true;
    }
    if (more) {
      Warn("Variável classificatória com mais de dois níveis");
      continue;
    }
    // Means and variances need only squares, hence power 2.
    if (const std::string bad = NotFinite(t, col, cls, 2); !bad.empty()) {
      Warn(bad);
      continue;
    }
    std::vector<double> y1, y2;
    for (int r = 0; r < t.RecordCount(); ++r) {
      if (t.IsNull(r, cls) || t.IsNull(r, col)) continue;
      (same(one, r) ? y1 : y2).push_back(t.GetFloat(r, col));
    }
    // One value gives no variance: a population needs two.
    if (y1.size() < 2 || y2.size() < 2) {
      Warn("Amostras insuficientes");
      continue;
    }
    const auto name = [&](const Level& l) { return text ? l.s : shell::FormatGeneral(l.v); };
    // The population names go straight to CurrentReport, and only when one exists.
    if (app_.CurrentReport)
      app_.CurrentReport->AppendText("População 1 :" + name(one) + "\r\nPopulação 2 :" + name(two) + "\r\n");
    const MeanVar p1 = RunningMeanVar(y1), p2 = RunningMeanVar(y2);
    // TwoSamples takes the means, then the variances, then the sizes.
    const TwoSamples s{p1.mean, p2.mean, p1.var, p2.var, p1.n, p2.n};
    typed_.SetText("Ed_d_media1", shell::FormatSci(s.mean1, 20));
    typed_.SetText("Ed_d_n1", std::to_string(s.n1));
    typed_.SetText("Ed_d_media2", shell::FormatSci(s.mean2, 20));
    typed_.SetText("Ed_d_n2", std::to_string(s.n2));
    typed_.SetText("Ed_d_var1", shell::FormatSci(s.var1, 20));
    typed_.SetText("Ed_d_var2", shell::FormatSci(s.var2, 20));
    typed_.SetText("Ed_d_alfa", shell::FormatSci(alpha, 20));
    // The first dialog's Parametro choice is set to Diferenca so that it matches what is computed.
    first_.Choose("Parametro", TForm_est_par2::Diferenca);
    Append(std::string(TForm_est_par2::kTitles[TForm_est_par2::Diferenca]) + "\r\n");
    // CalcularDiferenca does the checks and the report. A sample it refuses only warns, and the
    // report is still transferred.
    typed_.CalcularDiferenca(s, alpha);
    app_.TransferMainReport();
  }
}

// ------------------------------------------------------------------ TForm_Est_Par1

TForm_Est_Par1::TForm_Est_Par1(shell::AppState& app, TForm_est_par2& typed)
    : InferenceForm(app, kName, "Estimação de parâmetros"), typed_(typed) {
  AddChoice("Parametro", "Parâmetro",
            {"Média", "Proporções (p)", "Variância", "Desvio padrão", "Coeficiente de variação",
             "Diferença de médias"});
  AddChoice("Entrada", "Entrada de dados", {"Teclado", "Arquivo"});
  AddButton("Ok", "Ok");
}

void TForm_Est_Par1::OnChoice(std::string_view id) {
  // The parameter list is hidden for file input, because OnButton does not read it in that case.
  if (id == "Entrada") Item("Parametro").visible = !Arquivo();
}

void TForm_Est_Par1::OnButton(std::string_view) {
  // With Arquivo selected, this form only closes. Keyboard entry opens TForm_est_par2 modally and
  // closes this form after it returns.
  if (!Arquivo()) {
    typed_.Activate(Selected("Parametro"));
    app_.host().ShowModal(typed_);
  }
  Close();
}

}  // namespace tolmex::inference
