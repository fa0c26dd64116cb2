/*
 * Drives the model window, where the person opens a table and builds one source-of-variation line
 * at a time in Edit_FV, from column names and buttons. Adicionar, Remover, Limpar and the plan
 * model keep nfv (the line count) and num_erros (1 plus one per line containing "erro=") in step
 * with LB_Anova. Fim checks structure, then names against the column list, then asks whether to
 * close. When confirmed, it appends "Fim", sets press_fim and writes the file name to the report.
 * CheckModelNames repeats the name check on the state before any table is read; on failure it sets
 * keepModelLines so the next Show restores the lines.
 */
#include "anova/model_form.h"

#include <algorithm>

#include "anova/model_language.h"
#include "anova/scratch_table.h"
#include "data/data_table.h"
#include "data/plan_design.h"
#include "shell/prompter.h"
#include "shell/report.h"

namespace tolmex::anova {

namespace {
// The text "erro=" anywhere in a line marks an error line, and that is what drives num_erros.
bool HasErro(const std::string& s) { return s.find("erro=") != std::string::npos; }
constexpr int kMaxModelLines = kMaxFV - 1;  // "Fim" makes the 200th line

// Letter case folded for the suggestion: ASCII, and the accented letters of Latin-1 written
// in UTF-8 (the second byte of "É" is that of "é" less 0x20).
std::string Folded(std::string_view s) {
  std::string r(s);
  for (std::size_t i = 0; i < r.size(); ++i) {
    const auto c = static_cast<unsigned char>(r[i]);
    if (c >= 'A' && c <= 'Z') {
      // ASCII capitals become lowercase by adding 32.
      r[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < r.size()) {
      const auto d = static_cast<unsigned char>(r[i + 1]);
      // The second byte is shifted down the table by 0x20; for "É" the pair 0xC3 0x89 becomes 0xC3
      // 0xA9.
      if (d >= 0x80 && d <= 0x9E && d != 0x97) r[i + 1] = static_cast<char>(d + 0x20);
      // The continuation byte is skipped so it is not examined again as a lead byte.
      ++i;
    }
  }
  return r;
}
}  // namespace

void TForm_modelo::Show() {
  Reopen();
  // Lines the name check refused come back to be fixed (without the closing "Fim").
  std::vector<std::string> kept;
  if (st_.keepModelLines) {
    // These are the lines CheckModelNames refused on the previous attempt.
    kept = st_.LB_Anova;
    if (!kept.empty() && kept.back() == "Fim") kept.pop_back();
  }
  // The plan lines survive only together with kept lines, so Fim can still recognise a restored
  // plan model.
  if (!st_.keepModelLines) st_.linhasDoPlano.clear();
  st_.keepModelLines = false;
  st_.nfv = 0;
  // Starts at 1 to match Limpar; each restored line with "erro=" adds one.
  st_.num_erros = 1;
  st_.LB_Anova.clear();
  for (const std::string& line : kept) {
    st_.LB_Anova.push_back(line);
    ++st_.nfv;
    if (HasErro(line)) ++st_.num_erros;
  }
  st_.ListBox_Variaveis.clear();
  // Lines kept for fixing come with the table they were written for, while it is open.
  if (!kept.empty()) FillColumns();
  st_.tem_erro = false;
  st_.press_fim = false;
  st_.erro = false;
  Edit_FV.clear();
  hint_ = kHintLeft;
}

void TForm_modelo::ColumnListFocus(bool focused) { hint_ = focused ? kHintFocused : kHintLeft; }

void TForm_modelo::SelectColumn(int index) {
  // An index outside the list is ignored.
  if (index < 0 || index >= static_cast<int>(st_.ListBox_Variaveis.size())) return;
  Edit_FV += st_.ListBox_Variaveis[static_cast<std::size_t>(index)];
}

void TForm_modelo::FillColumns() {
  st_.ListBox_Variaveis.clear();
  const data::DataTable& t = source_.Table();
  // With no active table the column list stays empty, and Design then reads no plan.
  if (!t.Active()) return;
  for (int c = 0; c < t.FieldCount(); ++c) st_.ListBox_Variaveis.push_back(t.FieldName(c));
}

void TForm_modelo::AbrirArquivo() {
  // If the person keeps the unsaved edits, the current table stays open.
  if (!source_.ConfirmDiscardEdits()) return;
  source_.CloseTable();
  source_.LoadTableOfAtMost(kMaxScratchColumns, ScratchTable::kTooManyColumnsMessage);
  if (source_.Table().Active()) FillColumns();
}

void TForm_modelo::FecharArquivo() {
  if (source_.Table().Active()) {
    if (source_.ConfirmDiscardEdits()) source_.CloseTable();
  } else {
    prompter_.Information("O arquivo já está fechado!");
  }
  // The list is emptied whenever the table ends up closed, whichever branch ran.
  if (!source_.Table().Active()) st_.ListBox_Variaveis.clear();
}

void TForm_modelo::BotaoErro() { Edit_FV = "erro="; }
void TForm_modelo::BotaoAsterisco() { Edit_FV += "*"; }
void TForm_modelo::BotaoAbre() { Edit_FV += "("; }
void TForm_modelo::BotaoFecha() { Edit_FV += ")"; }

void TForm_modelo::Adicionar() {
  if (Edit_FV.empty()) return;
  // kMaxModelLines leaves room for the closing "Fim", which Fim appends and counts.
  if (st_.nfv >= kMaxModelLines) {
    prompter_.Warning("O modelo pode ter no máximo 199 fontes de variação!");
    return;
  }
  st_.LB_Anova.push_back(Edit_FV);
  if (HasErro(Edit_FV)) ++st_.num_erros;
  ++st_.nfv;
  Edit_FV.clear();
}

void TForm_modelo::Remover(int index) {
  if (index < 0 || index >= static_cast<int>(st_.LB_Anova.size())) return;
  // The counters are adjusted from the line before it is erased.
  --st_.nfv;
  if (HasErro(st_.LB_Anova[static_cast<std::size_t>(index)])) --st_.num_erros;
  st_.LB_Anova.erase(st_.LB_Anova.begin() + index);
}

void TForm_modelo::Limpar() {
  st_.LB_Anova.clear();
  st_.nfv = 0;
  // Resets to the same state as Show: no lines, and num_erros back to 1.
  st_.num_erros = 1;
}

data::DesignReading TForm_modelo::Design() const {
  // The lines name the columns of this window's list: the table must have been opened here.
  if (!source_.Table().Active() || st_.ListBox_Variaveis.empty()) return {};
  return data::ReadDesign(source_.Table());
}

// True only when the open table yields a readable plan.
bool TForm_modelo::TemPlano() const { return Design().design.has_value(); }

void TForm_modelo::ModeloDoPlano() {
  const data::DesignReading r = Design();
  // Intra-block is the default; only a lattice asks, and Cancel leaves the lines untouched.
  LatticeAnalysis lattice = LatticeAnalysis::IntraBlocos;
  if (r.design && r.design->kind == data::DesignKind::Latice) {
    const shell::Answer a = prompter_.AskYesNoCancel(
        "Recuperar a informação entre blocos (blocos aleatórios, modelo misto)?\r\r"
        "Não: análise intrablocos (blocos fixos).");
    if (a == shell::Answer::Cancel) return;
    if (a == shell::Answer::Yes) lattice = LatticeAnalysis::Recuperacao;
  }
  PreencheModeloDoPlano(lattice);
}

void TForm_modelo::PreencheModeloDoPlano(LatticeAnalysis lattice) {
  const data::DesignReading r = Design();
  if (!r.design) {
    prompter_.Warning(r.fault.empty()
                          ? "A tabela aberta não guarda um plano experimental."
                          : "O plano experimental da tabela não pode ser usado: " + r.fault + ".");
    return;
  }
  // A non-empty reason means the plan cannot give a model.
  if (const std::string why = ModeloDoPlanoImpossivel(*r.design); !why.empty()) {
    prompter_.Warning(why);
    return;
  }
  const std::vector<std::string> lines = LinhasDoPlano(*r.design, lattice);
  // Confirmation is asked only when there are lines and they differ from the plan's; otherwise
  // they are replaced silently.
  if (!st_.LB_Anova.empty() && st_.LB_Anova != lines &&
      prompter_.AskYesNo("Substituir as linhas do modelo pelas do plano?") != shell::Answer::Yes)
    return;
  Limpar();
  for (const std::string& line : lines) {
    st_.LB_Anova.push_back(line);
    if (HasErro(line)) ++st_.num_erros;
    ++st_.nfv;
  }
  // Stored so Fim can tell whether the final lines are exactly the plan's.
  st_.linhasDoPlano = lines;
}

void TForm_modelo::Fim() {
  // After a confirmed Fim, further presses do nothing.
  if (st_.press_fim) return;
  // 1, 2. Structure, then the sources compared by their factors.
  const bool sound = CheckModelLines(st_.LB_Anova, prompter_);
  if (!sound) st_.tem_erro = true;
  // 3. The names are checked against the open table now, while the lines can be fixed; without
  // a table they cannot be, and the run would stop after every dialog.
  if (!source_.Table().Active()) {
    prompter_.Warning(kTableClosed);
    st_.tem_erro = true;
  } else if (sound) {
    const std::vector<std::string> faults = ModelNameFaults(st_.LB_Anova, st_.ListBox_Variaveis);
    for (const std::string& f : faults) prompter_.Warning(f);
    if (!faults.empty()) st_.tem_erro = true;
  }
  // 4. Close?
  if (prompter_.AskYesNo("Quer encerrar o quadro de análise de variância?") != shell::Answer::Yes) {
    // Declining to close clears the fault flag, and the lines stay for editing. Accepting keeps
    // any flag set above.
    st_.tem_erro = false;
    return;
  }
  // "Fim" counts in nfv, which is why CheckModelNames skips the last line when press_fim is set.
  st_.LB_Anova.push_back("Fim");
  ++st_.nfv;
  Edit_FV.clear();
  st_.press_fim = true;
  Close();
  if (report_) {
    report_->AppendText("Arquivo analisado:\r\n\r\n");
    report_->AppendText(source_.FileName());
    report_->AppendText("\r\n\r\n");
    // The appended "Fim" is left out before comparing with the plan lines.
    const std::vector<std::string> typed(st_.LB_Anova.begin(), st_.LB_Anova.end() - 1);
    if (!st_.linhasDoPlano.empty() && typed == st_.linhasDoPlano)
      report_->AppendText(std::string(kModeloDoPlanoHeader) + "\r\n\r\n");
  }
}

void TForm_modelo::Ajuda() {
  if (help_) help_(kModelHelpPage);
}

void TForm_modelo::Escape() {
  if (prompter_.AskYesNo(" Deseja realmente abandonar a ANAVA?") != shell::Answer::Yes) return;
  st_.tem_erro = true;
  CloseQuery();  // the close question is still asked; the window closes whatever the answer
  Close();
}

bool TForm_modelo::CloseQuery() {
  // After Fim, closing is always allowed. Otherwise it is allowed when the person answers Ok or
  // tem_erro was already set.
  if (st_.press_fim) return true;
  const char* q = st_.nfv > 0 ? "Abandonar a análise?" : "Abandonar?";
  if (prompter_.AskOkCancel(q) == shell::Answer::Ok) st_.tem_erro = true;
  return st_.tem_erro;
}

std::vector<std::string> ModelLineFaults(const std::vector<std::string>& lines) {
  std::vector<std::string> faults;
  // 1. Structure.
  if (lines.empty()) faults.push_back("Erro: Arquivo não tem FV's' definidas!");
  for (const std::string& line : lines) {
    const bool open = line.find('(') != std::string::npos;
    const bool close = line.find(')') != std::string::npos;
    // Only whether each sign appears is compared, not how many times; "((A)" passes.
    if (open != close) faults.push_back("Erro: Faltando parênteses em, \r" + line + "!");
    if (line.find("**") != std::string::npos) faults.push_back("Erro: duplo * em, \r" + line + "!");
  }
  // 2. Sources compared by their factors, only when the structure is sound: a factor twice
  // in one line, then two lines that would count the same sums of squares.
  if (faults.empty())
    for (const std::string& line : lines)
      if (HasRepeatedFactor(line)) faults.push_back("Erro: fator repetido na fonte de variação " + line);
  // Runs only if no factor repeats; it reports the one pair of line indices OverlappingSources
  // returns.
  if (faults.empty())
    if (const auto pair = OverlappingSources(lines))
      faults.push_back("Erro: Fontes de variação duplicadas em, \r" +
                       lines[static_cast<std::size_t>(pair->first)] + "\r" +
                       lines[static_cast<std::size_t>(pair->second)] + "!");
  return faults;
}

std::vector<std::string> ModelNameFaults(const std::vector<std::string>& lines,
                                         const std::vector<std::string>& columns) {
  std::vector<std::string> faults;
  for (const std::string& line : lines) {
    for (const std::string& name : LineNames(line)) {
      // The exact, case-sensitive match comes first; only a name without one is reported.
      if (std::find(columns.begin(), columns.end(), name) != columns.end()) continue;
      std::string f = "Erro: nome desconhecido em, \r" + line + "\r\"" + name +
                      "\" não é uma coluna da tabela.";
      const auto same = std::find_if(columns.begin(), columns.end(), [&](const std::string& c) {
        // The first column equal to the name after case folding is offered as the suggestion.
        return Folded(c) == Folded(name);
      });
      if (same != columns.end()) f += "\rVocê quis dizer " + *same + "?";
      faults.push_back(f);
      break;  // one message a line
    }
  }
  return faults;
}

bool CheckModelLines(const std::vector<std::string>& lines, shell::Prompter& prompter) {
  const std::vector<std::string> faults = ModelLineFaults(lines);
  for (const std::string& f : faults) prompter.Warning(f);
  return faults.empty();
}

bool CheckModelNames(AnovaState& st, shell::Prompter& prompter) {
  const int lines = static_cast<int>(st.LB_Anova.size());
  // The limit includes the closing "Fim".
  if (lines > kMaxFV) {
    st.tem_erro = true;
    prompter.Error("O modelo tem mais de 200 linhas!");
    return false;
  }
  // The message names every line that does not match, one a line.
  std::string bad;
  for (int i = 0; i < lines; ++i) {
    const std::string& line = st.LB_Anova[static_cast<std::size_t>(i)];
    if (st.press_fim && i == lines - 1) break;  // the closing "Fim"
    for (const auto& name : LineNames(line))
      if (ColumnOf(st, name) < 0) {
        bad += "\r" + line;
        break;
      }
  }
  if (!bad.empty()) {
    st.tem_erro = true;
    // keepModelLines makes the next Show bring these lines back for fixing.
    st.keepModelLines = true;
    prompter.Warning("Fontes de variação com digitação errada, \rou faltando * ou parenteses!" +
                     bad);
    return false;
  }
  // The factor count is checked only after every name has matched, and the closing "Fim" is
  // skipped here as well.
  for (int i = 0; i < lines - (st.press_fim ? 1 : 0); ++i) {
    const std::string& line = st.LB_Anova[static_cast<std::size_t>(i)];
    if (TermFactors(line).size() > static_cast<std::size_t>(kMaxFactors)) {
      st.tem_erro = true;
      prompter.Error("A fonte de variação tem mais de 12 fatores:\r" + line);
      return false;
    }
  }
  return true;
}

}  // namespace tolmex::anova
