/*
 * Runs the handlers of the descriptive procedure's windows: it reads the alpha and decimals boxes,
 * builds the typed sample list, picks the grouping column, the row range, the percentile step and
 * the class rule, and runs TProcDesc::Analisar. The option dialogs only hold state. TProcDesc
 * reads them through its references (escolha_, obs_, pct_, dist_) when Analisar runs and folds
 * them into one OpcoesAnalise. Ticking a box can open its dialog modally at once, so the choices
 * are made before Analisar. Each Analisar writes into the main report and then moves that text
 * into a new numbered report window that the form keeps.
 */
#include "descriptive/descriptive_forms.h"

#include <charconv>
#include <cmath>

#include "data/data_table.h"
#include "shell/format.h"
#include "shell/plain_number.h"
#include "shell/prompter.h"
#include "shell/text_utils.h"
#include "shell/window_host.h"

namespace tolmex::descriptive {

double ReadAlpha(std::string_view text) {
  const auto v = shell::PlainReal(text);
  // Unreadable or out-of-range text falls back to 0.05: "0.7" gives 0.05, while "0" and "0.5" are
  // kept.
  return v && *v >= 0 && *v <= 0.5 ? *v : 0.05;
}

int ReadDecimals(std::string_view text) {
  std::string_view s = shell::Trim(text);
  // from_chars does not accept a leading '+', so it is dropped here, and "+3" reads as 3.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Trailing text, overflow or a value outside 0..19 gives 12; for "3.5" parsing stops at '.', p
  // is not at the end, and the result is 12.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < 0 || v > 19) return 12;
  return v;
}

// ---- TForm_Est_Desc ----

void TForm_Est_Desc::Reset() {
  count = 0;
  ListBox_Amost.clear();
  Edit_elmtos.clear();
  selected = -1;
}

// A bad entry warns and keeps focus on the edit box. Enter leaves the bad text so it can be
// corrected, while Acrescentar clears it. A good entry is stored and becomes the selected item.
bool TForm_Est_Desc::Add(const char* warning, bool clearOnBad) {
  if (!shell::PlainReal(Edit_elmtos)) {
    prompter_.Warning(warning);
    if (clearOnBad) Edit_elmtos.clear();
    focusEdit = true;
    return false;
  }
  // The text is stored exactly as typed; Values parses it again.
  ListBox_Amost.push_back(Edit_elmtos);
  selected = static_cast<int>(ListBox_Amost.size()) - 1;
  Edit_elmtos.clear();
  focusEdit = true;
  ++count;
  return true;
}

void TForm_Est_Desc::Enter() { Add(kAvisoEnter, false); }
void TForm_Est_Desc::Acrescentar() { Add(kAvisoAcrescentar, true); }

void TForm_Est_Desc::Remover() {
  // Without a valid selection this does nothing. Since the selection is cleared after the erase, a
  // second Remover removes nothing.
  if (selected < 0 || selected >= static_cast<int>(ListBox_Amost.size())) return;
  ListBox_Amost.erase(ListBox_Amost.begin() + selected);
  selected = -1;
  --count;
  focusEdit = true;
}

std::vector<double> TForm_Est_Desc::Values() const {
  std::vector<double> v;
  v.reserve(ListBox_Amost.size());
  // Texts added through Add passed PlainReal when they were added; any other text in the list
  // reads as 0.
  for (const std::string& s : ListBox_Amost) v.push_back(shell::PlainReal(s).value_or(0));
  return v;
}

// ---- TEscolhaVar, TObsSel, TPct_opt, TDist_Freq ----

void TEscolhaVar::Activate(const std::vector<std::string>& columns) {
  items = columns;
  // The first column is preselected. With no columns ByVar is -1, and Chosen then returns an empty
  // name.
  ByVar = items.empty() ? -1 : 0;
}

std::string TEscolhaVar::Chosen() const {
  return ByVar >= 0 && ByVar < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(ByVar)]
                                                              : std::string();
}

void ClampRows(double& first, double& last, int rows) {
  const double N = rows;
  // For example, with 100 rows, 0..150 becomes 1..100 and 80..20 becomes 1..100. With 0 rows the
  // result is 1..0.
  if (first < 1 || first > N) first = 1;
  if (last < 1 || last > N) last = N;
  if (first > last) {
    first = 1;
    last = N;
  }
}

void TObsSel::Activate(const data::DataTable* table) {
  table_ = table && table->Active() ? table : nullptr;
  ObsI = "1";
  // The last row defaults to the record count, so pressing OK without edits covers the whole
  // table.
  ObsF = table_ ? shell::FormatGeneral(table_->RecordCount()) : "1";
}

void TObsSel::Finalizar() {
  // Unreadable texts become 1. The range is clamped only while the table is still active.
  first = shell::PlainReal(ObsI).value_or(1);
  last = shell::PlainReal(ObsF).value_or(1);
  if (table_ && table_->Active()) ClampRows(first, last, table_->RecordCount());
  Close();
}

PassoPercentil TPct_opt::Passo() const {
  // passo 1 gives 2.5 %, 2 gives 1 %, and any other value gives 5 %.
  return passo == 1 ? PassoPercentil::DoisEMeio
                    : (passo == 2 ? PassoPercentil::Um : PassoPercentil::Cinco);
}

void TDist_Freq::SelectKManual() {
  regra = RegraClasses::K_manual;
  const auto answer = prompter_.InputBox("Número de classes", "k : número de classes", "");
  const auto k = answer ? shell::PlainReal(*answer) : std::nullopt;
  // Values of 1 or less, and more classes than any table needs, are refused.
  if (!k || *k <= 1 || *k > kMaxClassesDigitadas) {
    // A cancelled, unreadable or refused k returns the rule to MEMP and leaves kDigitado at its
    // earlier value.
    regra = RegraClasses::MEMP;
    return;
  }
  kDigitado = *k;
}

std::vector<ChartPoint> KeyboardChartPoints(const Tabela_Classes& t) {
  std::vector<ChartPoint> pts;
  // An empty class table gives no points.
  if (t.tab.empty()) return pts;
  auto add = [&](double x, double y) { pts.push_back({x, y, ChartLabel(x, 6)}); };
  // A zero point half a class outside each end closes the polygon on the axis. With k classes this
  // makes k + 2 points.
  add(t.tab.front().PM - t.h, 0);
  for (const ClasseTeclado& c : t.tab) add(c.PM, c.FOi);
  add(t.tab.back().PM + t.h, 0);
  return pts;
}

// ---- TProcDesc ----

void TProcDesc::AbrirArquivo() {
  // The report, column list and selection are cleared before the reload, so indices chosen for an
  // earlier table are not kept.
  p_.mainReport.ClearText();
  LstVarArq.clear();
  selected.clear();
  data::DataTable& t = p_.source.Table();
  // Cancelled when asked about unsaved edits: the edited table is the one analysed.
  if (p_.source.CloseAsking()) p_.source.LoadTable();
  if (t.Active()) {
    for (int c = 0; c < t.FieldCount(); ++c) LstVarArq.push_back(t.FieldName(c));
    t.Last();
  }
}

void TProcDesc::SetHistPolig(bool on) {
  HistPolig = on;
  // Histogram and distribution share dist_. Its dialog opens only when the other of the two is not
  // already ticked, and Activate resets the rule to MEMP.
  if (on && !DistFreq) {
    dist_.Activate();
    p_.host.ShowModal(dist_);
  }
}

void TProcDesc::SetDistFreq(bool on) {
  DistFreq = on;
  if (on && !HistPolig) {
    dist_.Activate();
    p_.host.ShowModal(dist_);
  }
}

void TProcDesc::SetPercentis(bool on) {
  Percentis = on;
  if (on) p_.host.ShowModal(pct_);
}

void TProcDesc::SetTesteNormal(bool on) {
  if (!NormalityEnabled()) return;  // the box is disabled
  TesteNormal = on;
}

void TProcDesc::SetTesteMuHo(bool on) {
  if (!MeanTestsEnabled()) return;  // the box is disabled
  TesteMuHo = on;
  // The tests port is told about each tick of the mean test.
  if (on) p_.tests->MeanTestsTicked();
}

void TProcDesc::ClickByVariavel() {
  // The by-level and row-range choices exclude each other, and the column list is read again from
  // the table.
  ByVariavel = true;
  ObsSelecionadas = false;
  const data::DataTable& t = p_.source.Table();
  std::vector<std::string> cols;
  if (t.Active())
    for (int c = 0; c < t.FieldCount(); ++c) cols.push_back(t.FieldName(c));
  escolha_.Activate(cols);
  p_.host.ShowModal(escolha_);
}

void TProcDesc::ClickObsSelecionadas() {
  ObsSelecionadas = true;
  ByVariavel = false;
  obs_.Activate(&p_.source.Table());
  p_.host.ShowModal(obs_);
}

void TProcDesc::Analisar() {
  OpcoesAnalise o;
  o.D = ReadDecimals(Edit1);
  o.alpha = ReadAlpha(EdAlpha);
  shell::Report& main = p_.mainReport;
  main.ClearText();
  data::DataTable& t = p_.source.Table();
  o.histPolig = HistPolig;
  // Availability is checked again here because SetTestsPort can change the port after a box was
  // ticked.
  o.testeNormal = TesteNormal && NormalityEnabled();
  o.percentis = Percentis;
  o.testeMuHo = TesteMuHo && MeanTestsEnabled();
  o.distFreq = DistFreq;
  o.metodoPercentil = pct_.metodo;
  o.passo = pct_.Passo();
  o.regra = dist_.regra;
  o.kDigitado = dist_.kDigitado;
  o.curvaNormal = dist_.Normal;

  // std::set gives the selected columns in ascending order.
  std::vector<int> cols(selected.begin(), selected.end());
  // With no active table or no selection no analysis runs, but an empty report window is still
  // made and numbered.
  if (t.Active() && !cols.empty()) {
    const int N = t.RecordCount();
    double first = 1, last = N;
    if (ObsSelecionadas) {
      // The table may have changed since the range was chosen: clamp it again.
      first = obs_.first;
      last = obs_.last;
      ClampRows(first, last, N);
    }
    // A value that is not a finite number, or sums that overflow, would fill the report with
    // "Nan" and "+Inf": no table at all.
    const int by = ByVariavel ? t.FieldIndex(escolha_.Chosen()) : -1;
    // If the chosen grouping column is no longer found, by is -1, the finiteness check is skipped,
    // and AnalisePorNivel receives -1.
    if (!ByVariavel || by >= 0) {
      const std::string recusa = DadosNaoFinitos(t, cols, by, first, last);
      if (!recusa.empty()) {
        p_.prompter.Warning(recusa);
        return;
      }
    }
    AnalysisPorts ports{main, p_.prompter, p_.tests,
                        [this](const HistogramaDados& h) {
                          hist_.dados = h;
                          p_.host.ShowModal(hist_);
                        },
                        [this](long long done, long long total) {
                          return p_.host.Progress(kProgressoNiveis, done, total);
                        }};
    data::ControlsDisabled frozen(t);
    shell::BusyCursor busy(p_.host);
    if (ByVariavel)
      AnalisePorNivel(t, cols, t.FieldIndex(escolha_.Chosen()), o, ports);
    else
      AnaliseIntervalo(t, cols, first, last, o, ports);
  }
  // Activate resets the counter, so the first report after it is captioned kReportCaption followed
  // by "1".
  ++runNumber_;
  auto r = std::make_unique<shell::Report>();
  r->caption = std::string(shell::kReportCaption) + std::to_string(runNumber_);
  r->AppendText(main.Text());
  main.ClearText();
  shell::Report& shown = *r;
  // Moving the unique_ptr leaves the Report object where it is, so the reference shown below stays
  // valid.
  reports_.push_back(std::move(r));
  p_.host.ShowReport(shown);
}

}  // namespace tolmex::descriptive
