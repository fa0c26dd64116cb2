/*
 * Dialogs that read the sizes of factorial (DIC or DBC) and lattice plans, validate the typed text
 * and hand the numbers to the plan builders, with integer and factor-name parsing helpers. A
 * factorial plan passes through two forms: TForm_Dic reads replicates, factor counts and the first
 * plot number, copies them into vars_ and shows it modally; TForm_DIC_Var walks the factors one at
 * a time, keeping each one's raw text and last valid name and levels, then Build creates the
 * table, generates, randomizes and writes the field book in that order. TForm_LAT reads everything
 * on one form and builds directly.
 */
#include "plans/plan_forms.h"

#include <set>

#include "data/data_table.h"
#include "data/graph_form.h"
#include "plans/factorial_plan.h"
#include "shell/prompter.h"
#include "shell/window_host.h"

namespace tolmex::plans {

namespace {

// Decodes one UTF-8 code point at s[i]; 0xFFFFFFFF on a malformed sequence.
char32_t Decode(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The length comes from the lead byte: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; any
  // other lead byte, or a sequence cut off by the end, yields 0xFFFFFFFF.
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    // A bad sequence advances one byte only, so decoding resumes at the next byte.
    return 0xFFFFFFFF;
  }
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((n & 0xC0) != 0x80) {
      ++i;
      return 0xFFFFFFFF;
    }
    // Example: the bytes C3 A7 give (0x03 << 6) | 0x27 = 0xE7.
    c = (c << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(len);
  return c;
}

bool IsLetter(char32_t c) {
  // Latin-1 and Latin Extended letters count, except the multiplication and division signs at D7
  // and F7.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Upper case of ASCII and Latin-1 letters, for comparing names "in any case".
std::u32string Folded(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = Decode(s, i);
    // Lower-case Latin-1 letters E0..FE sit 32 above their capitals; F7 is the division sign and
    // is left alone, as is FF, outside the range.
    if (c >= 'a' && c <= 'z') c -= 32;
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 32;
    out.push_back(c);
  }
  return out;
}

std::string UpperAscii(std::string s) {
  // Only ASCII bytes change; every byte of a multibyte UTF-8 character is 0x80 or above, so
  // accented letters pass unchanged.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The wait cursor while a plan is built, restored whatever happens.
void CloseTableIfOpen(data::TGraphForm& g) {
  if (g.Table1.Active()) g.CloseTable();
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b == e) return std::nullopt;
  bool neg = false;
  if (text[b] == '+' || text[b] == '-') {
    neg = text[b] == '-';
    ++b;
  }
  if (b == e) return std::nullopt;
  std::int64_t v = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
    // The bound INT32_MAX + 1 lets -2147483648 reach the sign step, and stopping here keeps long
    // digit strings from overflowing v.
    if (v > std::int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (neg) v = -v;
  // Example: "2147483648" passes the loop but fails here, while "-2147483648" becomes INT32_MIN.
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

bool NomeFatorValido(std::string_view name) {
  std::size_t i = 0, count = 0;
  while (i < name.size()) {
    const char32_t c = Decode(name, i);
    // A malformed byte decodes to 0xFFFFFFFF, which is no letter or digit, so the name is refused.
    const bool ok = count == 0 ? IsLetter(c) : (IsLetter(c) || (c >= '0' && c <= '9') || c == '_');
    if (!ok) return false;
    ++count;
  }
  // The limit of 30 counts code points, not bytes.
  return count > 0 && count <= 30 && !NomeFatorReservado(name);
}

bool NomeFatorReservado(std::string_view name) {
  // Folding makes "REPETIÇÕES" or "parcelas" match the reserved column names as well.
  const std::u32string f = Folded(name);
  for (const char* taken : {"Parcelas", "Blocos", "Repetições"})
    if (f == Folded(taken)) return true;
  return false;
}

// ------------------------------------------------------------ TForm_Plan_Exp

void TForm_Plan_Exp::Show() {
  ok = false;
  Fechou = false;
  Reopen();
}

void TForm_Plan_Exp::Bt_OkClick() {
  ok = true;
  Fechou = false;
  Close();
}

void TForm_Plan_Exp::ClosedByBox() {
  if (!ok) Fechou = true;
  PlanForm::ClosedByBox();
}

// ------------------------------------------------------------ TForm_Dic

void TForm_Dic::Show(bool blocos) {
  dbc = blocos;
  Caption = blocos ? "Delineamento em Blocos Casualizado - DBC"
                   : "Delineamento Inteiramente Casualizado - DIC";
  Ok = false;
  Abandonou = false;
  Reopen();
}

void TForm_Dic::Bt_OkClick() {
  shell::Prompter& pr = ctx_.prompter;
  Ok = true;
  Abandonou = false;
  bool failed = false;
  // Every field is checked and each error reported before returning, so one click can show several
  // messages.
  if (auto a = ParseInteger(Ed_nr); !a) {
    pr.Error("Número de repetições inválido");
    failed = true;
  } else if (*a < 1) {
    pr.Error("Número de repetições deve ser maior que 0");
    failed = true;
  } else {
    nr = *a;
  }
  const auto p = ParseInteger(Ed_NFP), q = ParseInteger(Ed_NFS);
  if (!p || !q || *q < 0) {
    pr.Error("Número dos fatores (da parcela ou da sub) inválidos");
    failed = true;
  } else {
    // Summed in 64 bits so two large counts cannot overflow; the bound 7 matches the factor slots
    // 1..7 of TForm_DIC_Var.
    const std::int64_t total = std::int64_t(*p) + *q;
    if (total < 1 || total > 7) {
      pr.Error("Número total de fatores deve estar entre 1 e 7");
      failed = true;
    }
    if (*p < 1) {
      pr.Error("Erro: Número de fatores da parcela menor que 1");
      failed = true;
    }
    // The counts are stored only when no check so far failed, the replicate count included.
    if (!failed) {
      nfp = *p;
      nfs = *q;
    }
  }
  if (auto n = ParseInteger(Ed_Pn); !n) {
    pr.Error(kParcelaInvalida);
    failed = true;
  } else {
    // A negative first plot number becomes 1; zero is kept.
    np = *n < 0 ? 1 : *n;
  }
  if (failed) return;
  Close();
  vars_.dbc = dbc;
  vars_.nr = nr;
  vars_.np = np;
  vars_.nfp = nfp;
  vars_.nfs = nfs;
  vars_.Show();
  ctx_.host.ShowModal(vars_);
}

void TForm_Dic::Bt_cancelClick() {
  Abandonou = true;
  Close();
}

void TForm_Dic::ClosedByBox() {
  if (!Ok) Abandonou = true;
  PlanForm::ClosedByBox();
}

// ------------------------------------------------------------ TForm_DIC_Var

void TForm_DIC_Var::Show() {
  for (int i = 1; i <= 7; ++i) {
    Nome_Fat[static_cast<std::size_t>(i)] = "Var1";
    Nivel_Fat[static_cast<std::size_t>(i)] = 1;
    Ok_Fat[static_cast<std::size_t>(i)] = false;
    Texto_Nome[static_cast<std::size_t>(i)].clear();
    Texto_Nivel[static_cast<std::size_t>(i)].clear();
  }
  Conta_Fat = 1;
  Ed_Nome.clear();
  Ed_Nivel.clear();
  NameCurrent();
  built_ = false;
  Reopen();
}

std::string TForm_DIC_Var::FactorLabel(int factor) const {
  // Plot factors keep their number and subplot factors count from 1 again: nfp = 2 makes factor 3
  // "Fator 1 da subparcela".
  return factor <= nfp ? "Fator " + std::to_string(factor) + " da parcela"
                       : "Fator " + std::to_string(factor - nfp) + " da subparcela";
}

void TForm_DIC_Var::NameCurrent() { Lb_Fati = FactorLabel(Conta_Fat); }

void TForm_DIC_Var::ShowStored() {
  const auto c = static_cast<std::size_t>(Conta_Fat);
  Ed_Nome = Nome_Fat[c];
  Ed_Nivel = std::to_string(Nivel_Fat[c]);
}

bool TForm_DIC_Var::KeepTyped() {
  const auto c = static_cast<std::size_t>(Conta_Fat);
  // The raw text is kept before validation, so returning to a factor shows what was typed even
  // when it was refused.
  Texto_Nome[c] = Ed_Nome;
  Texto_Nivel[c] = Ed_Nivel;
  const auto levels = ParseInteger(Ed_Nivel);
  // An invalid entry clears Ok_Fat even for a factor stored earlier, while its last valid name and
  // levels stay in Nome_Fat and Nivel_Fat.
  Ok_Fat[c] = !Ed_Nome.empty() && levels && *levels >= 2 && NomeFatorValido(Ed_Nome);
  if (!Ok_Fat[c]) return false;
  Nome_Fat[c] = Ed_Nome;
  Nivel_Fat[c] = *levels;
  return true;
}

void TForm_DIC_Var::GoTo(int factor) {
  Conta_Fat = factor;
  NameCurrent();
  // A stored factor shows its stored name (upper case after the final check).
  if (Ok_Fat[static_cast<std::size_t>(factor)]) {
    ShowStored();
  } else {
    Ed_Nome = Texto_Nome[static_cast<std::size_t>(factor)];
    Ed_Nivel = Texto_Nivel[static_cast<std::size_t>(factor)];
  }
}

void TForm_DIC_Var::Bt_ProxClick() {
  if (Conta_Fat >= Total()) return;
  // The result is ignored: moving on with an incomplete factor is allowed, and the final OK finds
  // it.
  KeepTyped();
  GoTo(Conta_Fat + 1);
}

void TForm_DIC_Var::Bt_AnterClick() {
  if (Conta_Fat <= 1) return;
  KeepTyped();
  GoTo(Conta_Fat - 1);
}

void TForm_DIC_Var::Bt_OkClick() {
  if (!Ed_Nome.empty() && !NomeFatorValido(Ed_Nome)) {
    ctx_.prompter.Error(NomeFatorReservado(Ed_Nome) ? kNomeReservado : kNomeInvalido);
    return;
  }
  if (!KeepTyped()) {
    ctx_.prompter.Warning(FactorLabel(Conta_Fat) + ":" + kFatorIncompleto);
    return;
  }
  if (Conta_Fat < Total()) {
    GoTo(Conta_Fat + 1);
    return;
  }
  for (int i = 1; i <= Total(); ++i)
    if (!Ok_Fat[static_cast<std::size_t>(i)]) {
      ctx_.prompter.Warning("Falta definir o " + FactorLabel(i) + ":" + kFatorIncompleto);
      GoTo(i);
      return;
    }

  std::set<std::string> seen;
  bool repeated = false;
  std::vector<std::int32_t> lv;
  for (int i = 1; i <= Total(); ++i) {
    auto& n = Nome_Fat[static_cast<std::size_t>(i)];
    // Names are upper-cased in place before the duplicate test, so "dose" and "DOSE" collide; only
    // ASCII letters change, so accented ones compare as typed.
    n = UpperAscii(n);
    if (!seen.insert(n).second) repeated = true;
    lv.push_back(Nivel_Fat[static_cast<std::size_t>(i)]);
  }
  if (repeated) {
    ctx_.prompter.Error("Nomes repetidos dos fatores");
    return;
  }
  const std::int64_t n = PlanRows(nr, lv);
  if (n < 0) {
    ctx_.prompter.Error(kPlanoGrande);
    return;
  }
  // Plots are numbered np .. np + n - 1, which must stay within int32.
  if (std::int64_t(np) + n - 1 > INT32_MAX) {
    ctx_.prompter.Error(kParcelaInvalida);
    return;
  }
  if (ctx_.prompter.AskYesNo(kConfirmaFatores) != shell::Answer::Yes) {
    ShowStored();
    return;
  }
  Build();
}

void TForm_DIC_Var::Build() {
  shell::BusyCursor busy(ctx_.host);
  data::TGraphForm& g = ctx_.graph;
  // Edits of the open table are not dropped without asking.
  if (!g.ConfirmDiscardEdits()) return;
  CloseTableIfOpen(g);
  Close();
  FactorialSpec spec;
  spec.dbc = dbc;
  spec.nr = nr;
  spec.nfp = nfp;
  spec.np = np;
  for (int i = 1; i <= Total(); ++i) {
    spec.names.push_back(Nome_Fat[static_cast<std::size_t>(i)]);
    spec.levels.push_back(Nivel_Fat[static_cast<std::size_t>(i)]);
  }
  if (CriaEstruturaPlano(ctx_, spec)) {
    // Randomization runs only after generation succeeds, DBC or DIC by the flag; built_ is set
    // only when both do, and the table is closed whatever the outcome.
    if (GeraPlano(ctx_, spec) && (dbc ? CasualizaDBC(ctx_, spec) : CasualizaDIC(ctx_, spec))) {
      RelatorioPlano(ctx_, spec);
      built_ = true;
    }
    CloseTableIfOpen(g);
  } else {
    ctx_.prompter.Error("Operação cancelada ou erro na criação da tabela");
  }
}

// ------------------------------------------------------------ TForm_LAT

void TForm_LAT::Show() {
  if (ctx_.reseedOnShow) ctx_.random.Randomize();
  ok = false;
  finalizou = false;
  built_ = false;
  Reopen();
}

void TForm_LAT::ClosedByBox() {
  if (!ok) finalizou = true;
  PlanForm::ClosedByBox();
}

void TForm_LAT::Bt_OkClick() {
  shell::Prompter& pr = ctx_.prompter;
  ok = true;
  finalizou = false;
  bool error = false;
  std::optional<std::int32_t> reps;
  if (auto a = ParseInteger(Ed_nr); !a) {
    pr.Error("Número de repetições inválido");
    error = true;
  } else if (*a < 1) {
    pr.Error("Número de repetições deve ser maior que 0");
    error = true;
  } else {
    reps = *a;
    nr = *a;
  }
  std::int64_t rows = -1;
  // Ed_K gives s and Ed_V gives k.
  const auto sv = ParseInteger(Ed_K), kv = ParseInteger(Ed_V);
  if (!sv || !kv) {
    pr.Error("Número de blocs (s) ou tamanho de blocos (k) inválidos");
    error = true;
  } else {
    s = *sv;
    k = *kv;
    // k != s only warns; the checks below still refuse k > s.
    if (k != s) pr.Warning("Aviso: isso não é látice quadrado - v=k*k");
    if (k < 2) {
      pr.Error("Erro: k deve ser maior igual a 2");
      error = true;
    }
    if (s < 2) {
      pr.Error("Erro: s deve ser maior igual a 2");
      error = true;
    }
    // k > s is reported only when both sizes are at least 2, so one bad size does not bring a
    // second message.
    if (k > s && k >= 2 && s >= 2) {
      pr.Error("Erro: k deve ser menor ou igual a s");
      error = true;
    }
    // Whether arrangements repeat is told from the built plan.
    if (!error && reps) {
      // Rows are nr*k*s, capped at kMaxPlanRows; v is set only when that fits.
      rows = PlanRows(*reps, {k, s});
      if (rows < 0) {
        pr.Error(kPlanoGrande);
        error = true;
      } else {
        v = k * s;
      }
    }
  }
  if (auto n = ParseInteger(Ed_Pn); !n) {
    pr.Error(kParcelaInvalida);
    error = true;
  } else {
    np = *n < 0 ? 1 : *n;
    // The plot range test runs only when the row count is known; rows stays -1 after an earlier
    // failure.
    if (rows > 0 && std::int64_t(np) + rows - 1 > INT32_MAX) {
      pr.Error(kParcelaInvalida);
      error = true;
    }
  }
  if (error) return;

  shell::BusyCursor busy(ctx_.host);
  data::TGraphForm& g = ctx_.graph;
  if (!g.ConfirmDiscardEdits()) return;
  CloseTableIfOpen(g);
  if (CriaEstruturaLatice(ctx_)) {
    Close();
    if (GeraLaticeTabela(ctx_, k, s, nr) && CasualizaTratamentos(ctx_, k, s, nr, np)) {
      RelatorioLatice(ctx_);
      built_ = true;
    }
  }
  Close();
}

}  // namespace tolmex::plans
