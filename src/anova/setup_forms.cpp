/*
 * Holds the set-up steps of an analysis-of-variance run as form objects that read and write one
 * shared AnovaState. The options dialog lists the model lines and opens the option window for a
 * new slot on each click; that window may in turn open the complex-variance window. After the
 * options, AskRegressionModels fills in the regression terms of every slot set to regression. The
 * responses dialog collects the columns to analyse, and the transformations dialog adds
 * transformation slots per response. Each per-line or per-response table keeps its count of used
 * slots at index 0 and the slots at 1 .. count. A slot is counted before its window opens, so a
 * window closed without Ok still leaves a counted slot holding a neutral value.
 */
#include "anova/setup_forms.h"

#include <algorithm>

#include "anova/model_language.h"
#include "data/data_table.h"
#include "diagnostics/assumptions.h"
#include "shell/convert.h"
#include "shell/format.h"
#include "shell/plain_number.h"
#include "shell/prompter.h"
#include "shell/window_host.h"

namespace tolmex::anova {

namespace {
// Converts the int indices the forms work with into the size_t their vectors and arrays are
// indexed by.
std::size_t U(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// ---------------------------------------------------------------- complex variances

void TForm_VarComp::Show(int fv, int slot) {
  Reopen();
  fv_ = fv;
  slot_ = slot;
  // Cleared on every opening, so Accepted reports only an Ok given in this opening;
  // TForm_Opcao_FV::Show reads it after the modal window returns.
  accepted_ = false;
}

std::string TForm_VarComp::ErrosLabel() const {
  return "Número de erros da TABELA de ANAVA é: " + std::to_string(st_.num_erros);
}

void TForm_VarComp::Ok() {
  VarComplexa& rec = st_.OP_VarComp[U(fv_)][U(slot_)];
  bool wrong = false;
  // Parses a box as a real number, then rounds it to an integer; either failure marks the entry
  // wrong and yields nothing. A value that passes is written to its field at once, before the
  // range checks below, and is also returned for them.
  auto take = [&](const std::string& text, double& field) -> std::optional<std::int32_t> {
    const auto v = shell::PlainReal(text);
    if (!v) {
      wrong = true;
      return std::nullopt;
    }
    const auto r = shell::TryRoundToInt(*v);
    if (!r) {
      wrong = true;
      return std::nullopt;
    }
    field = *r;
    return r;
  };
  take(Ed_b, rec.b);
  const auto k = take(Ed_k, rec.k);
  const auto a = take(Ed_QMEa, rec.QMEa);
  const auto b = take(Ed_QMEb, rec.QMEb);
  // Both error orders must name lines of the error table, 1 .. num_erros, and must differ. With
  // num_erros 2, QMEa 1 and QMEb 2 pass, but 2 and 2, or 3 and 1, are refused. k divides the sum
  // in VC = [QMEa + b*QMEb] / k, so zero is refused.
  if (a && (*a > st_.num_erros || *a < 1)) wrong = true;
  if (b && (*b > st_.num_erros || *b < 1)) wrong = true;
  if (a && b && *a == *b) wrong = true;
  if (k && *k == 0) wrong = true;
  // On any error the window stays open with the accepted flag still false, so the boxes can be
  // corrected.
  if (wrong) {
    prompter_.Warning("Favor alterar valores pois esses possuem erros");
    return;
  }
  accepted_ = true;
  Close();
}

// ---------------------------------------------------------------- options dialog

void TForm_Opcoes_ANAVA::Ok() {
  // Every option is copied to the run state, but the level is read only when the assumptions are
  // to be checked.
  st_.publicacao = Publicacao;
  st_.casasPublicacao = CasasDecimais;
  st_.tipoSQ = TipoSQ;
  st_.pressupostos = Pressupostos;
  st_.gruposPressupostos = GruposPressupostos;
  if (Pressupostos) {
    // Read like the level box, a decimal comma accepted.
    const auto level = diagnostics::LeNivel(NivelPressupostos);
    st_.nivelPressupostos = level.value_or(diagnostics::kNivelPadrao);
    // An unreadable level gives the run the default level and resets the box text, so the next
    // opening shows a readable level; the dialog still closes.
    if (!level) {
      NivelPressupostos = "0.05";
      prompter_.Warning(diagnostics::kNivelErrado);
    }
  }
  Close();
}

// ---------------------------------------------------------------- option window

void TForm_Opcao_FV::Show(int fv, int slot) {
  Reopen();
  fv_ = fv;
  slot_ = slot;
  const std::string& line = Linha(st_, fv);
  label_ = "FV: " + line;
  const auto kind = st_.identifica_FV[U(fv)];
  // Closed without "Ok", the slot is "Nenhum teste".
  st_.Op_FV[U(fv)][U(slot)] = kNenhumTeste;
  FatorSelecionado = -1;
  factors_.clear();
  // Only interaction and nested lines have several factors to split, so only they show the factor
  // list and may use a complex variance.
  showFactors_ = kind == kInteraction || kind == kNested;
  VarComplexa& vc = st_.OP_VarComp[U(fv)][U(slot)];
  if (showFactors_) {
    factors_ = TermFactors(line);
    // A complex variance needs two different error lines, because TForm_VarComp::Ok requires
    // distinct orders within 1 .. num_erros; with fewer than two errors the question is not asked.
    if (st_.num_erros < 2) {
      vc.usa = 0;
    } else if (prompter_.AskYesNo("Você vai usar variância complexa?") == shell::Answer::Yes) {
      vc.usa = 1;
      varComp_.Show(fv, slot);
      host_.ShowModal(varComp_);
      // A window closed without valid values uses no complex variance.
      if (!varComp_.Accepted()) vc.usa = 0;
    } else {
      vc.usa = 0;
    }
  } else {
    vc.usa = 0;
  }
}

void TForm_Opcao_FV::Ok() {
  // An unreadable alpha becomes 0.05 but is still stored. st_.alpha keeps the last level given,
  // and Op_Alpha keeps the level of this slot.
  const auto parsed = shell::PlainReal(Ed_alpha);
  const double level = parsed ? *parsed : 0.05;
  st_.alpha = level;
  st_.Op_Alpha[U(fv_)][U(slot_)] = level;
  if (!parsed) prompter_.Warning("nível de significância errado!\rCorrigido para alpha:=0.05");
  // Clamped to the nine option codes 0 .. 8 that the caption tables hold.
  const int code = std::clamp(Opcao, 0, 8);
  if (code == kWallerDuncan) {
    // Asks for K until a number above 1 is given or the box is cancelled; a cancel leaves k_waller
    // as it was, and the option is still stored.
    for (;;) {
      const auto text =
          prompter_.InputBox("Entre com K: ", "(K: 50: 10%, 100: 5% e 500:1%, > 1):", "100");
      if (!text) break;
      const auto k = shell::PlainReal(*text);
      if (k && *k > 1) {
        st_.k_waller = *k;
        break;
      }
      prompter_.Error("O valor deve ser um número maior que 1.");
    }
  }
  // A split line needs a chosen factor. Without one the window stays open, although alpha and K
  // are already stored, and the slot keeps the "Nenhum teste" that Show wrote.
  if (showFactors_) {
    if (FatorSelecionado < 0 || FatorSelecionado >= static_cast<int>(factors_.size())) {
      prompter_.Warning(
          "Você não escolheu nenhuma variável na listagem apresentada!\r"
          "Escolha uma para ser desdobrada em relação a todos os níveis das demais");
      return;
    }
    // Stored 1-based: factor i of TermFactors is kept as i + 1.
    st_.Op_FVC[U(fv_)][U(slot_)] = static_cast<std::uint8_t>(FatorSelecionado + 1);
  }
  st_.Op_FV[U(fv_)][U(slot_)] = static_cast<std::uint8_t>(code);
  Close();
}

// ---------------------------------------------------------------- options dialog

void TForm_Opcoes_ANAVA::Show() {
  Reopen();
  lines_.clear();
  for (int i = 1; i <= st_.nfv - 1 && i <= kMaxFV; ++i) {
    lines_.push_back(Linha(st_, i));
    st_.identifica_FV[U(i)] = ClassifyLine(Linha(st_, i));
    st_.Op_FV[U(i)][0] = 0;
  }
  if (st_.nfv >= 1 && st_.nfv <= kMaxFV) st_.identifica_FV[U(st_.nfv)] = kErrorTerm;
}

std::vector<std::string> TForm_Opcoes_ANAVA::Summary() const {
  // Short names indexed by option code, in the same order as kOptionCaptions.
  static constexpr std::array<const char*, 9> kShort = {
      "Nenhum teste", "Tukey",       "SNK",       "t de Bonferroni", "t (LSD)",
      "Scott-Knott",  "Contrastes",  "Regressão", "Waller-Duncan"};
  std::vector<std::string> out;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    const int fv = i + 1;
    const auto& ops = st_.Op_FV[U(fv)];
    std::string chosen;
    // Walks only the used slots 1 .. ops[0], skipping code 0 and codes outside the table;
    // contrasts and regression carry no alpha. For a line "A*B" whose factor 2 is B, a Tukey slot
    // split on factor 2 plus a regression slot gives "A*B — Tukey", the formatted alpha, " (B);
    // Regressão".
    for (int slot = 1; slot <= ops[0] && slot <= kMaxSlots; ++slot) {
      const int code = ops[U(slot)];
      if (code <= 0 || code >= static_cast<int>(kShort.size())) continue;
      if (!chosen.empty()) chosen += "; ";
      chosen += kShort[U(code)];
      if (code != kContrastes && code != kRegressao)
        chosen += " " + shell::FormatGeneral(st_.Op_Alpha[U(fv)][U(slot)]);
      const int split = st_.Op_FVC[U(fv)][U(slot)];
      const auto factors = TermFactors(lines_[U(i)]);
      const FvKind kind = ClassifyLine(lines_[U(i)]);
      if ((kind == kInteraction || kind == kNested) && split >= 1 &&
          split <= static_cast<int>(factors.size()))
        chosen += " (" + factors[U(split - 1)] + ")";
    }
    // Lines with nothing chosen are left out, so the summary can be empty.
    if (!chosen.empty()) out.push_back(lines_[U(i)] + " — " + chosen);
  }
  return out;
}

void TForm_Opcoes_ANAVA::ClickLine(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  const int fv = index + 1;
  auto& ops = st_.Op_FV[U(fv)];
  // A new slot is refused once the line holds kMaxSlots, and lines containing "erro=" take no
  // tests.
  if (ops[0] >= kMaxSlots) {
    prompter_.Warning("Limite de opções para essa FV foi ultrapassado!");
    return;
  }
  if (lines_[U(index)].find("erro=") != std::string::npos) {
    prompter_.Warning("Essa fonte de variação é erro e não se pode fazer teste!");
    return;
  }
  // The count is raised before the window opens, and the new slot number is passed to it. Because
  // Show marks that slot "Nenhum teste", a window closed without Ok still uses up one of the
  // line's slots.
  ++ops[0];
  option_.Show(fv, ops[0]);
  host_.ShowModal(option_);
}

// ---------------------------------------------------------------- regression models

const std::array<const char*, 24> TForm_Reg_OP_Fv::kCaptions = {
    "X",         "X^2",         "X^3",         "X^4",
    "X^5",       "X^6",         "SQRT(X)",     "X^(1/3)",
    "1/X",       "Log (X)",     "Ln (X)",      "Sen (X)",
    "Cos (X)",   "Tg (X)",      "1 / ( X + 0.5 )", "Exp ( X)",
    "Exp [ - (X^2) / 2 ]", "Log2 ( X )", "SenH ( X )", "CosH ( X )",
    "TangH ( X )", "Cotg ( X )", "Ln(X)*Tg(X)", "Exp (X) * SenH (X)"};

void TForm_Reg_OP_Fv::Show() {
  Reopen();
  // Every opening starts with all 24 boxes clear.
  cb.fill(false);
  accepted_ = false;
}

void TForm_Reg_OP_Fv::Ok() {
  // Between 1 and kMaxRegTerms checked boxes close the dialog; any other count keeps it open with
  // a warning.
  conta = static_cast<int>(std::count(cb.begin(), cb.end(), true));
  if (conta >= 1 && conta <= kMaxRegTerms) {
    accepted_ = true;
    Close();
  } else {
    prompter_.Warning("Modelo com mais de 10 parâmetros, ou sem parâmetro!");
  }
}

void AskRegressionModels(AnovaState& st, shell::WindowHost& host, TForm_Reg_OP_Fv& dialog) {
  for (int i = 1; i <= st.nfv - 1 && i <= kMaxFV; ++i) {
    // Error lines and non-regression slots are skipped, and the slot count is capped at kMaxSlots.
    if (st.identifica_FV[U(i)] == kErrorTerm) continue;
    const int slots = std::min<int>(st.Op_FV[U(i)][0], kMaxSlots);
    for (int s = 1; s <= slots; ++s) {
      if (st.Op_FV[U(i)][U(s)] != kRegressao) continue;
      dialog.Lb1 = Linha(st, i);
      dialog.Lb2 = std::to_string(s);
      dialog.Show();
      host.ShowModal(dialog);
      auto& reg = st.Op_Reg[U(i)][U(s)];
      // Zeroed first, so no term of an earlier model survives.
      reg.fill(0);
      if (!dialog.Accepted()) {
        st.Op_FV[U(i)][U(s)] = kNenhumTeste;
        continue;
      }
      // reg[0] holds the number of terms and reg[1 .. n] the codes of the checked boxes in caption
      // order, where code = box index + 1. For example, boxes "X" and "1/X" give reg[0] = 2,
      // reg[1] = 1 and reg[2] = 9.
      int n = 0;
      for (int c = 0; c < 24 && n < kMaxRegTerms; ++c)
        if (dialog.cb[U(c)]) reg[U(++n)] = static_cast<std::uint8_t>(c + 1);
      reg[0] = static_cast<std::uint8_t>(n);
    }
  }
}

// ---------------------------------------------------------------- responses

void TForm_Variaveis::Show() {
  Reopen();
  columns_.clear();
  // Listed in field order, so a list index is the column index that ClickColumn passes to the
  // table.
  if (table_.Active() || table_.FieldCount() > 0)
    for (int c = 0; c < table_.FieldCount(); ++c) columns_.push_back(table_.FieldName(c));
  // Each opening restarts the choice; ClickColumn and Remover keep nva equal to the size of
  // responses.
  st_.responses.clear();
  st_.nva = 0;
  finished_ = false;
}

std::string TForm_Variaveis::Counter() const { return "N. variáveis: " + std::to_string(st_.nva); }

void TForm_Variaveis::ClickColumn(int index) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return;
  const std::string& name = columns_[U(index)];
  // With press_fim set, the last model line is not searched.
  const int lastModelLine = st_.press_fim ? st_.nfv - 1 : st_.nfv;
  for (int i = 1; i <= lastModelLine && i <= static_cast<int>(st_.LB_Anova.size()); ++i) {
    const std::string& line = Linha(st_, i);
    // Split at "*", "(" and ")"; the "erro=" prefix stays on the first name.
    std::size_t start = 0;
    // Each piece between separators is compared whole, so a column "A" does not match "AB". For
    // example, "A*B(C)" gives the pieces A, B, C and an empty piece after ")".
    for (std::size_t p = 0; p <= line.size(); ++p) {
      if (p == line.size() || line[p] == '*' || line[p] == '(' || line[p] == ')') {
        if (line.compare(start, p - start, name) == 0 && p - start == name.size()) {
          prompter_.Warning("Esta variável já foi usada como fonte de variação");
          return;
        }
        start = p + 1;
      }
    }
  }
  if (std::find(st_.responses.begin(), st_.responses.end(), name) != st_.responses.end()) {
    prompter_.Warning("Esta variável já foi selecionada");
    return;
  }
  if (!data::IsNumeric(table_.DataType(index))) {
    // An imported column empty in every row is typed as text: what it lacks is values.
    bool empty = table_.Active();
    // An inactive table gives the "not numeric" message, while an active table with no rows counts
    // as empty.
    for (int r = 0; empty && r < table_.RecordCount(); ++r) empty = table_.IsNull(r, index);
    prompter_.Warning(empty ? "Esta variável não tem valores"
                            : "Esta variável não é numérica, e \rnão pode ser analisada!");
    return;
  }
  ++st_.nva;
  st_.responses.push_back(name);
}

void TForm_Variaveis::Remover(int index) {
  if (index < 0 || index >= static_cast<int>(st_.responses.size())) return;
  st_.responses.erase(st_.responses.begin() + index);
  --st_.nva;
}

void TForm_Variaveis::Finalizar() {
  if (st_.nva > 0) {
    finished_ = true;
    Close();
    return;
  }
  if (prompter_.AskYesNo("Nenhuma variável foi selecionada! Vai finalizar assim mesmo?") ==
      shell::Answer::Yes) {
    // Finishing with no responses is allowed but marks the run with tem_erro, just as closing the
    // window that way does.
    st_.tem_erro = true;
    finished_ = true;
    Close();
  }
}

bool TForm_Opcoes_ANAVA::CloseQuery() {
  // Only an explicit OK abandons the run, flagging it through tem_erro; any other answer keeps the
  // dialog open.
  if (prompter_.AskOkCancel(kAbandonar) != shell::Answer::Ok) return false;
  st_.tem_erro = true;
  return true;
}

bool TForm_Variaveis::CloseQuery() {
  // Closing after Finalizar, or with responses chosen, needs no question.
  if (finished_ || st_.nva > 0) return true;
  if (prompter_.AskYesNo("Nenhuma variável foi selecionada! Vai finalizar assim mesmo?") ==
      shell::Answer::Yes) {
    st_.tem_erro = true;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- transformations

void TForm_Opcao_Transf::Show(int v) {
  Reopen();
  v_ = v;
  // v is 1-based, while responses is 0-based.
  label_ = st_.responses.at(U(v - 1));
  auto& ops = st_.Op_VarToAna[U(v)];
  ops[ops[0]] = 0;  // closed by its close box: analysed once more without transformation
}

void TForm_Opcao_Transf::Ok() {
  auto& ops = st_.Op_VarToAna[U(v_)];
  // Codes 1 .. 5 fill the slot that ClickResponse opened. "Nenhuma" (0) given through Ok drops the
  // slot again, unlike the close box, which keeps the slot at 0.
  if (Codigo >= 1 && Codigo <= 5)
    ops[ops[0]] = static_cast<std::uint8_t>(Codigo);
  else if (ops[0] > 0)
    --ops[0];
  Close();
}

void TForm_Transf::Show() {
  Reopen();
  // Every response's transformation count is reset, up to kMaxFV, the same cap the click handler
  // uses.
  for (int v = 1; v <= static_cast<int>(st_.responses.size()) && v <= kMaxFV; ++v)
    st_.Op_VarToAna[U(v)][0] = 0;
  status_.clear();
}

void TForm_Transf::MouseOverList(bool overList) {
  status_ = overList ? "Clique na variável para escolher a transformação!"
                     : "Clique em finalizar quando terminar de escolher as opções";
}

void TForm_Transf::ClickResponse(int index) {
  // Responses beyond kMaxFV have no row in Op_VarToAna and are ignored.
  if (index < 0 || index >= static_cast<int>(st_.responses.size()) || index + 1 > kMaxFV) return;
  auto& ops = st_.Op_VarToAna[U(index + 1)];
  if (ops[0] >= kMaxTransforms) {
    prompter_.Warning("Limite de opções para essa FV foi ultrapassado!");
    return;
  }
  // Raised before the window opens, because the window writes to slot ops[0].
  ++ops[0];
  window_.Show(index + 1);
  host_.ShowModal(window_);
}

}  // namespace tolmex::anova
