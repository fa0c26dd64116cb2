/*
 * Implements the kernel-density forms over one shared KernelState. Analisar reads the chosen
 * column through TKern_densit::LerAmostra, resets the codes to Gaussian and h2, shows the TH_K_F
 * chooser (whose Ok stores the codes) and calls Recompute. Recompute sorts the sample, derives h,
 * and fills both the c x 2 estimate and the plot series before the plot window opens. The plot
 * window's buttons change typedH, rule, c or the column and call Recompute again, which ends by
 * calling onChanged so the bound window redraws. Fechar then releases the sample and the estimate.
 */
#include "kernel/kernel_forms.h"

#include <charconv>
#include <cmath>
#include <span>

#include "data/table_source.h"
#include "kernel/kernel_estimate.h"
#include "shell/format.h"
#include "shell/plain_number.h"
#include "shell/prompter.h"
#include "shell/random.h"
#include "shell/report.h"
#include "shell/text_utils.h"
#include "shell/window_host.h"

namespace tolmex::kernel {

namespace {
// The wait cursor while a large sample is estimated or written out.
constexpr const char* kTextColumn = "Erro: variável alfanumérica";
constexpr const char* kNoValues = "A variável escolhida não tem valores";
constexpr const char* kNotFinite = "A variável escolhida contém valores não finitos";

// Valid only for one-column matrices; Recompute rejects samples with more than one column before
// calling it.
std::span<const double> Column0(const descriptive::Matrizes& m) {
  // An n x 1 matrix stores its one column contiguously.
  return {m.mat.data(), static_cast<std::size_t>(m.nl)};
}

// A whole integer, blanks around allowed.
std::optional<long long> ParseInteger(std::string_view text) {
  const std::string_view s = shell::Trim(text);
  long long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars accepts no leading '+' and stops at the first non-digit, so "12a" fails the end
  // check; a value beyond long long gives an error code and nullopt.
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// A positive bandwidth (shell::PlainReal).
std::optional<double> ParseBandwidth(const std::string& text) {
  const auto v = shell::PlainReal(text);
  // Zero and negative values are refused here, so a typed bandwidth stored in typedH is always
  // positive.
  if (!v || *v <= 0) return std::nullopt;
  return v;
}
}  // namespace

void Imprime_Matriz(shell::Report& report, const descriptive::Matrizes& m,
                    const std::string& title, int d) {
  std::string out;
  if (m.erro) {
    out = "\r\nMatriz  " + title + " não foi impressa devido a ocorrência de um erro \r\n";
    report.AppendText(out);
    return;
  }
  // About 17 characters per element (the 15-wide field and its blank, with slack) plus 64 for the
  // title, so the string rarely regrows before the single AppendText.
  out.reserve(static_cast<std::size_t>(m.nl) * static_cast<std::size_t>(m.nc) * 17 + 64);
  out += "\r\n";
  out += title;
  out += "\r\n";
  for (int i = 0; i < m.nl; ++i) {
    for (int j = 0; j < m.nc; ++j) {
      out += shell::FormatFixed(m(i, j), 15, d);
      out += ' ';
    }
    out += "\r\n\r\n";
  }
  report.AppendText(out);
}

const char* const TH_K_F::kKernelCaptions[5] = {
    "K(u)=0.5* I ( |u| <= 1)  - Uniforme",
    "K(u)=( 1 - |u| ) * I ( |u| <= 1)  - Triangular",
    "K(u)=3*( 1 - u*u )/4 * I ( |u| <= 1)  - Epanechnikov",
    "K(u)=15*[( 1 - u^2 )^2]/16 * I ( |u| <= 1)  - Quártica",
    "K(u)=1/sqrt(2*Pi)*exp( - u^2 /2) - Gaussiana"};
const char* const TH_K_F::kRuleCaptions[4] = {
    "h1=(24*sqrt(Pi)/n)^(1/3)", "h2=1,06*S*n^(-1/5)", "h3=2,62*1,06*S*n^(-1/5)",
    "h4=0.79*R*n*(-1/5)"};

void TH_K_F::Ok() {
  // The buttons are 0-based and the codes 1-based: kernelIndex 4 becomes kernel 5, the Gaussian.
  s_.kernel = kernelIndex + 1;
  s_.rule = ruleIndex + 1;
}

// ---- plot window ----

TKern_densit::TKern_densit(KernelState& s, data::TableSource& source, shell::Prompter& prompter,
                           shell::WindowHost& host, TH_K_F& hkf)
    : s_(s), source_(source), prompter_(prompter), host_(host), hkf_(hkf) {}

void TKern_densit::SelectColumn(int i) {
  if (i >= 0 && i < static_cast<int>(s_.columns.size())) s_.column = i;
}
int TKern_densit::SelectedColumn() const { return s_.column; }

bool TKern_densit::LerAmostra(int column) {
  data::DataTable& t = source_.Table();
  if (!t.Active() || column < 0 || column >= t.FieldCount()) return false;
  if (!data::IsNumeric(t.DataType(column))) {
    prompter_.Error(kTextColumn);
    return false;
  }
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(t.RecordCount()));
  for (int r = 0; r < t.RecordCount(); ++r) {
    // Empty cells are skipped, so n can be smaller than the table's record count.
    if (t.IsNull(r, column)) continue;
    const double v = t.GetFloat(r, column);
    // One infinite or NaN cell rejects the whole column before the sample is touched.
    if (!std::isfinite(v)) {
      prompter_.Error(kNotFinite);
      return false;
    }
    values.push_back(v);
  }
  if (values.empty()) {
    prompter_.Error(kNoValues);
    return false;
  }
  // The sample is replaced only after every check has passed, so a failed read keeps the previous
  // sample.
  s_.sample.Resize(static_cast<int>(values.size()), 1);
  s_.sample.mat = std::move(values);
  s_.sample.erro = false;
  return true;
}

void TKern_densit::Recompute() {
  // Clearing first means that every early return below leaves an empty plot and a 0 x 2 estimate.
  series.clear();
  s_.estimate.Resize(0, 2);
  if (s_.sample.nl == 0) {
    if (onChanged) onChanged();
    return;
  }
  if (s_.sample.nc > 1) {
    s_.estimate.erro = true;
    if (onChanged) onChanged();
    return;
  }
  // Sorting in place is required: Quartile, Bandwidth and EstimateDensity all take a sorted
  // sample.
  descriptive::Ordena_Matriz(s_.sample, 0);
  const auto xs = Column0(s_.sample);
  s_.R = Quartile(xs, 0.75) - Quartile(xs, 0.25);
  const double h = Bandwidth(s_.rule, xs, s_.typedH);
  s_.h = h;
  // The grid reaches 2h beyond the data and the density peaks near 1/(n h): an h that
  // makes either overflow would give a table of "Nan".
  const double n = static_cast<double>(xs.size());
  // For example, h = 1e308 makes x(n) + 2h infinite, and h = 1e-320 with n = 1 makes 1/(n h)
  // infinite; both stop here with the h message.
  if (!std::isfinite(h) || h <= 0 || !std::isfinite((xs.back() + 2 * h) - (xs.front() - 2 * h)) ||
      !std::isfinite(1.0 / (n * h))) {
    prompter_.Error(kErroH);
    if (onChanged) onChanged();
    return;
  }
  shell::BusyCursor busy(host_);
  const Estimate e = EstimateDensity(xs, s_.kernel, h, s_.c);
  s_.estimate.Resize(s_.c, 2);
  series.reserve(e.x.size());
  for (std::size_t p = 0; p < e.x.size(); ++p) {
    s_.estimate(static_cast<int>(p), 0) = e.x[p];
    s_.estimate(static_cast<int>(p), 1) = e.f[p];
    series.push_back({e.x[p], e.f[p], shell::FormatFixed(e.x[p], 12, 4)});
  }
  // The edit box then shows the bandwidth actually used, including one derived by a rule.
  hesc = shell::FormatGeneral(h);
  if (onChanged) onChanged();
}

void TKern_densit::BotaoH() {
  const auto h = ParseBandwidth(hesc);
  if (!h) {
    prompter_.Error(kErroH);
    return;
  }
  s_.typedH = *h;
  // Rule 5 makes Bandwidth use typedH, so later recomputations keep this value until a rule is
  // chosen again.
  s_.rule = 5;
  Recompute();
}

void TKern_densit::BotaoPontos() {
  const auto c = ParseInteger(n_pont);
  // Counts of 10 or less, and text that is not a whole number, reset the field to 250 and warn
  // without recomputing; the reset is shown before the warning.
  if (!c || *c <= 10) {
    n_pont = "250";
    if (onChanged) onChanged();
    prompter_.Warning(kPoucosPontos);
    return;
  }
  if (*c > kMaxPontos) {
    prompter_.Warning(kMuitosPontos);
    return;
  }
  // Yes uses the typed h when it parses, else falls back to rule h2; No opens the kernel and rule
  // chooser instead.
  if (prompter_.AskYesNo(kUsarH) == shell::Answer::Yes) {
    if (const auto h = ParseBandwidth(hesc)) {
      s_.typedH = *h;
      s_.rule = 5;
    } else {
      s_.rule = 2;
    }
  } else {
    host_.ShowModal(hkf_);
  }
  s_.c = static_cast<int>(*c);
  Recompute();
}

void TKern_densit::EscolhaHKernel() {
  host_.ShowModal(hkf_);
  Recompute();
}

void TKern_densit::CliqueVariavel() {
  if (!LerAmostra(s_.column)) return;  // the previous sample's series stays
  host_.ShowModal(hkf_);
  Recompute();
}

void TKern_densit::IncrementoY() {
  // Each click divides the increment by 10; from 0, or once it is below 1e-10, it restarts at
  // 0.0005, e.g. 0 → 0.0005 → 0.00005.
  yIncrement = yIncrement < 1e-10 ? 0.0005 : yIncrement / 10;
  if (onChanged) onChanged();
}

void TKern_densit::Fechar() {
  series.clear();
  if (onChanged) onChanged();
}

// ---- "Kernel estimator" ----

TKern_form1::TKern_form1(KernelState& s, data::TableSource& source, shell::Prompter& prompter,
                         shell::WindowHost& host, shell::Report& mainReport, TH_K_F& hkf,
                         TKern_densit& plot)
    : s_(s),
      source_(source),
      prompter_(prompter),
      host_(host),
      mainReport_(mainReport),
      hkf_(hkf),
      plot_(plot) {}

void TKern_form1::Activate() { shell::GlobalRandom().Randomize(); }

void TKern_form1::AbrirArquivo() {
  // The lists are emptied first, so a table that fails to open leaves no columns to choose.
  s_.columns.clear();
  s_.textColumn.clear();
  s_.column = 0;
  // Cancelled when asked about unsaved edits: the edited table is the one analysed.
  if (source_.CloseAsking()) source_.LoadTable();
  data::DataTable& t = source_.Table();
  if (t.Active()) {
    for (int i = 0; i < t.FieldCount(); ++i) {
      s_.columns.push_back(t.FieldName(i));
      s_.textColumn.push_back(!data::IsNumeric(t.DataType(i)));
    }
    s_.n = t.RecordCount();
    s_.c = 200;
  }
  if (onChanged) onChanged();
  if (plot_.onChanged) plot_.onChanged();
}

void TKern_form1::SelectColumn(int i) {
  if (i < 0 || i >= static_cast<int>(s_.columns.size())) return;
  s_.column = i;
  if (onChanged) onChanged();
  if (plot_.onChanged) plot_.onChanged();
}

std::string TKern_form1::TipoLabel() const {
  if (s_.column < 0 || s_.column >= static_cast<int>(s_.textColumn.size())) return {};
  return s_.textColumn[static_cast<std::size_t>(s_.column)] ? "String" : "Numérica";
}

void TKern_form1::Analisar() {
  if (!source_.Table().Active() || s_.columns.empty()) {
    prompter_.Warning(kSemArquivo);
    return;
  }
  mainReport_.SetText("   Kernel estimator  \r\n\r\n\r\n");
  if (!plot_.LerAmostra(s_.column)) return;
  // Gaussian and rule h2 stay in force if the chooser is closed without Ok.
  s_.rule = 2;
  s_.kernel = 5;
  host_.ShowModal(hkf_);
  plot_.Recompute();
  host_.ShowModal(plot_);
  if (prompter_.AskYesNo(kPergunta) == shell::Answer::Yes) {
    shell::BusyCursor busy(host_);
    Imprime_Matriz(mainReport_, s_.sample, "Dados originais", 12);
    Imprime_Matriz(mainReport_, s_.estimate, "Density kernel estimator", 12);
    host_.ShowReport(mainReport_);
  }
  Fechar();
}

void TKern_form1::Fechar() {
  s_.sample.Resize(0, 1);
  s_.estimate.Resize(0, 2);
}

}  // namespace tolmex::kernel
