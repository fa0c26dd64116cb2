/*
 * Answers the analysis windows in place of a person. ShowModal picks a handler by each form's
 * dynamic type, and the handler fills the form from BatchOptions and presses its buttons. The
 * handlers depend on state left by earlier ones. Modelo validates every --opcao through
 * CheckAgainstModel and records its model line in optionLine_. Opcoes clicks those lines, sets
 * current_ for OpcaoFV, VarComp and the variance question, and maps each (line text, slot) to its
 * spec in bySlot_. Regressao and ContrastSlots later look that map up. Transf sets setupDone_, and
 * from then on unexpected windows and contrast problems are recorded by Fail instead of thrown.
 */
#include "batch/batch_host.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>

#include "anova/levels/contrast_form.h"
#include "anova/model_form.h"
#include "anova/model_language.h"
#include "anova/scratch_table.h"
#include "anova/setup_forms.h"
#include "shell/number_locale.h"
#include "shell/text_utils.h"

namespace tolmex::batch {

using shell::Answer;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// At most 20 names, each cut at 60 characters: a table of any header gives a short message.
std::string JoinNames(const std::vector<std::string>& names) {
  // With 25 names, the first 20 are joined and followed by ", …". A name of 70 characters keeps
  // its first 60, followed by "…".
  constexpr std::size_t kMaxNames = 20, kMaxName = 60;
  std::string r;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // This returns when index 20 is reached, so the ellipsis appears only when there are 21 or
    // more names.
    if (i == kMaxNames) return r + ", …";
    if (i) r += ", ";
    const std::string& n = names[i];
    r += shell::Utf8Length(n) > kMaxName ? shell::Utf8Left(n, kMaxName) + "…" : n;
  }
  return r;
}

// This matches "erro=" anywhere in the line, not only at its start.
bool HasErro(const std::string& line) { return line.find("erro=") != std::string::npos; }

// Number of levels of a column as the analysis counts them: over the table copied for the
// analysis (empty numeric cells are level 0, texts cut to 30 characters).
int LevelCount(const anova::ScratchTable& copy, int col) {
  // A column missing from the table arrives as -1 from FieldIndex and gives 0 levels, so any
  // contrast on it is then refused for having too many coefficients.
  if (col < 0 || col >= copy.ColumnCount()) return 0;
  return copy.LevelCount(col);
}

// K as the person would type it in the input box, which reads the user's decimal separator.
std::string KForInputBox(double k) {
  char buf[64];
  // to_chars gives the shortest text that reads back to the same double: 0.5 becomes "0.5", which
  // is "0,5" with a comma separator, and 100 stays "100".
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, k);
  std::string s(buf, ptr);
  const char sep = shell::CurrentNumberLocale().decimalSeparator;
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- table source

// ---------------------------------------------------------------- contrasts

// The contrasts of each slot come one after the other from its coef= list; a new request
// after the last one of the list starts the list again (the next combination, response or
// transformation).
class BatchWindowHost::ContrastSlots : public anova::ContrastPort {
 public:
  ContrastSlots(BatchWindowHost& host, BatchPrompter& prompter)
      : host_(host), form_(prompter), port_(form_, host) {}

  // Looks up the slot's spec by FV name and slot number. A missing or empty coef= list is recorded
  // as a failure, and no answer is returned. Otherwise the current coefficient list and whether it
  // is the last one are exposed on the host for Contraste, and the dialog runs through port_.
  std::optional<anova::ContrastAnswer> AskContrast(const anova::ContrastRequest& r) override {
    const auto it = host_.bySlot_.find({r.fvName, r.slot});
    if (it == host_.bySlot_.end() || it->second->contrasts.empty()) {
      host_.Fail("contraste pedido para a FV " + Quoted(r.fvName) + ", opção " +
                 std::to_string(r.slot) + ", sem coef= correspondente");
      return std::nullopt;
    }
    const auto& list = it->second->contrasts;
    // next_ is one counter for all slots and wraps to the start of whichever list is asked. With
    // three contrasts, the requests take entries 0, 1 and 2, and after that the list starts again.
    if (next_ >= list.size()) next_ = 0;
    host_.contrast_ = &list[next_];
    host_.lastContrast_ = next_ + 1 == list.size();
    auto answer = port_.AskContrast(r);
    // Cleared so that a contrast dialog opened outside a request finds no list and fails in
    // Contraste.
    host_.contrast_ = nullptr;
    if (answer && answer->finalizou)
      next_ = 0;
    else
      ++next_;
    return answer;
  }

 private:
  BatchWindowHost& host_;
  anova::levels::TCont form_;
  anova::levels::TContPort port_;
  std::size_t next_ = 0;
};

// ---------------------------------------------------------------- host

BatchWindowHost::BatchWindowHost(const BatchOptions& options, BatchPrompter& prompter,
                                 const data::DataTable& table)
    : o_(options), prompter_(prompter), table_(table) {
  contrasts_ = std::make_unique<ContrastSlots>(*this, prompter);
  // Only these three questions have fixed answers. The variance question is answered from the
  // --opcao being clicked, and any other question returns no answer.
  prompter_.SetQuestionHandler([this](const std::string& text) -> std::optional<Answer> {
    if (text == "Quer encerrar o quadro de análise de variância?") return Answer::Yes;
    if (text == "Você vai usar variância complexa?" && current_)
      return current_->vc ? Answer::Yes : Answer::No;
    if (text == "Nenhuma variável foi selecionada! Vai finalizar assim mesmo?") return Answer::Yes;
    return std::nullopt;
  });
  prompter_.SetInputHandler([this](const std::string& title, const std::string&,
                                   const std::string&) -> std::optional<std::string> {
    // The box asks again when it refused the value: the options have no other answer.
    if (title == "Entre com K: " && kAsked_++ == 0) return KForInputBox(o_.kWallerValue);
    return std::nullopt;
  });
}

BatchWindowHost::~BatchWindowHost() = default;

anova::ContrastPort& BatchWindowHost::Contrasts() { return *contrasts_; }

// This does not throw: the failure is shown and kept in failures_, and the computation goes on.
void BatchWindowHost::Fail(std::string why) {
  prompter_.Error("tolmex-batch: " + why);
  failures_.push_back(std::move(why));
}

void BatchWindowHost::ShowModal(shell::Form& form) {
  const std::string_view name = form.FormName();
  if (auto* f = dynamic_cast<anova::TForm_modelo*>(&form)) return Modelo(*f);
  if (auto* f = dynamic_cast<anova::TForm_Opcoes_ANAVA*>(&form)) return Opcoes(*f);
  if (auto* f = dynamic_cast<anova::TForm_Opcao_FV*>(&form)) return OpcaoFV(*f);
  if (auto* f = dynamic_cast<anova::TForm_VarComp*>(&form)) return VarComp(*f);
  if (auto* f = dynamic_cast<anova::TForm_Reg_OP_Fv*>(&form)) return Regressao(*f);
  if (auto* f = dynamic_cast<anova::TForm_Variaveis*>(&form)) return Variaveis(*f);
  if (auto* f = dynamic_cast<anova::TForm_Transf*>(&form)) return Transf(*f);
  if (auto* f = dynamic_cast<anova::TForm_Opcao_Transf*>(&form)) return OpcaoTransf(*f);
  if (auto* f = dynamic_cast<anova::levels::TCont*>(&form)) return Contraste(*f);
  // A window the options know nothing about: it stays unanswered and the run fails.
  if (setupDone_) {
    Fail("janela sem resposta nas opções: " + std::string(name));
    return;
  }
  throw BatchRefusal("janela sem resposta nas opções: " + std::string(name));
}

// ---- model window

void BatchWindowHost::Modelo(anova::TForm_modelo& f) {
  // The model lines are checked against the table in CheckAgainstModel, which AbrirArquivo makes
  // available here.
  f.AbrirArquivo();
  if (o_.modeloDoPlano) {
    f.PreencheModeloDoPlano(o_.recuperacao ? anova::LatticeAnalysis::Recuperacao
                                           : anova::LatticeAnalysis::IntraBlocos);
    if (f.Lines().empty()) throw BatchRefusal("--modelo-do-plano: o modelo não foi gerado");
  }
  for (const std::string& line : o_.modelo) {
    const std::size_t before = f.Lines().size();
    f.Edit_FV = line;
    f.Adicionar();
    // A line the window rejects leaves the line count unchanged, and that is how rejection is
    // detected.
    if (f.Lines().size() == before)
      throw BatchRefusal("--modelo " + Quoted(line) + ": a linha não foi aceita");
  }
  f.Fim();
  if (!f.Closed()) throw BatchRefusal("o modelo não foi encerrado");
  std::vector<std::string> lines = f.Lines();
  // The closing "Fim" is removed, so that indexes and line numbers in --opcao count only the real
  // lines.
  if (!lines.empty() && lines.back() == "Fim") lines.pop_back();
  CheckAgainstModel(lines);
}

// What needs the finished model and the table, checked before anything runs: the names of
// the model (the computation's own check), and every option against its source.
void BatchWindowHost::CheckAgainstModel(const std::vector<std::string>& lines) {
  // The model window refused the structure: its messages are out, the chain stops.
  if (!anova::ModelLineFaults(lines).empty()) return;
  // So did its name check ("Fim" names each mistyped line on standard error).
  std::vector<std::string> columns;
  for (int c = 0; c < table_.FieldCount(); ++c) columns.push_back(table_.FieldName(c));
  if (!anova::ModelNameFaults(lines, columns).empty()) return;

  // The copy into the scratch table refuses wide tables; said before anything runs.
  if (table_.FieldCount() > anova::kMaxScratchColumns) {
    prompter_.Warning(anova::ScratchTable::kTooManyColumnsMessage);
    throw BatchRefusal(Quoted(o_.tabela) + " tem " + std::to_string(table_.FieldCount()) +
                       " colunas");
  }
  // Rebuilds the state the model window leaves after Fim: the lines with "Fim" appended, nfv
  // counting it, and press_fim set. CheckModelNames can then run on it as on the window's own
  // state.
  auto scratch = std::make_unique<anova::AnovaState>();
  scratch->LB_Anova = lines;
  scratch->LB_Anova.push_back("Fim");
  scratch->nfv = static_cast<int>(scratch->LB_Anova.size());
  scratch->press_fim = true;
  for (int c = 0; c < table_.FieldCount(); ++c)
    scratch->ListBox_Variaveis.push_back(table_.FieldName(c));
  if (!anova::CheckModelNames(*scratch, prompter_))
    throw BatchRefusal("o modelo não confere com as colunas de " + Quoted(o_.tabela) + " (" +
                       JoinNames(scratch->ListBox_Variaveis) + ")");

  // This is one more than the number of lines carrying erro=. A model with one erro= line gives 2,
  // which is enough for vc=.
  const int errors = 1 + static_cast<int>(std::count_if(lines.begin(), lines.end(), HasErro));
  optionLine_.clear();
  std::unique_ptr<anova::ScratchTable> copy;  // made when a contrast needs level counts
  for (const OptionSpec& s : o_.opcoes) {
    const std::string where = "--opcao " + Quoted(s.text) + ": ";
    int index = -1;
    // There is no break, so with duplicate lines the last match wins. A line whose text equals the
    // --opcao FV is preferred over reading the FV as a 1-based number.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s.fv) index = static_cast<int>(i);
    if (index < 0) {
      int n = 0;
      auto [ptr, ec] = std::from_chars(s.fv.data(), s.fv.data() + s.fv.size(), n);
      if (ec == std::errc() && ptr == s.fv.data() + s.fv.size() && n >= 1 &&
          n <= static_cast<int>(lines.size()))
        index = n - 1;
    }
    if (index < 0)
      throw BatchRefusal(where + "a FV não é uma linha do modelo nem o seu número (1 a " +
                         std::to_string(lines.size()) + ")");
    const std::string& line = lines[static_cast<std::size_t>(index)];
    const anova::FvKind kind = anova::ClassifyLine(line);
    const bool split = kind == anova::kInteraction || kind == anova::kNested;
    std::string factor = line;
    // Error lines skip the desdobrar= and vc= checks, and the line itself is kept as the factor.
    if (kind != anova::kErrorTerm) {
      if (!split && s.desdobrar)
        throw BatchRefusal(where + "desdobrar= só vale em interações e FV aninhadas; " +
                           Quoted(line) + " é um efeito principal");
      if (!split && s.vc)
        throw BatchRefusal(where + "vc= só vale em interações e FV aninhadas");
      if (split) {
        const auto factors = anova::TermFactors(line);
        if (!s.desdobrar)
          throw BatchRefusal(where + "falta desdobrar=FATOR (" + JoinNames(factors) + ")");
        if (std::find(factors.begin(), factors.end(), *s.desdobrar) == factors.end())
          throw BatchRefusal(where + Quoted(*s.desdobrar) + " não é fator de " + Quoted(line) +
                             " (" + JoinNames(factors) + ")");
        factor = *s.desdobrar;
        if (s.vc && errors < 2)
          throw BatchRefusal(where + "vc= pede um modelo com mais de um erro (use erro=)");
      }
    }
    if (!s.contrasts.empty()) {
      // The scratch copy is made once, and only when the first option with contrasts needs it.
      if (!copy) {
        copy = std::make_unique<anova::ScratchTable>();
        copy->CopyFrom(table_);  // at most 60 columns: checked above
      }
      const int levels = LevelCount(*copy, table_.FieldIndex(factor));
      anova::levels::TCont check(prompter_);
      check.Numniv = levels;
      for (std::size_t c = 0; c < s.contrasts.size(); ++c) {
        const auto& coefs = s.contrasts[c];
        // Only having more coefficients than levels is refused here. Fewer coefficients are left
        // to the dialog's own check.
        if (static_cast<int>(coefs.size()) > levels)
          throw BatchRefusal(where + "o contraste " + std::to_string(c + 1) + " tem " +
                             std::to_string(coefs.size()) + " coeficientes, mas " +
                             Quoted(factor) + " tem " + std::to_string(levels) + " níveis");
        // The dialog's own check of the coefficients (numbers adding up to zero).
        check.Activate();
        check.LB_Coef = coefs;
        check.NovoContraste();
        if (!check.Closed())
          throw BatchRefusal(where + "o contraste " + std::to_string(c + 1) + " foi recusado");
      }
    }
    // Only for validation: a bad term throws here, and the codes are resolved again in Regressao.
    if (!s.terms.empty())
      ResolveRegressionTerms(s.terms, anova::TForm_Reg_OP_Fv::kCaptions);  // throws
    // optionLine_ holds one entry per o_.opcoes, in the same order, and Opcoes relies on that.
    optionLine_.push_back(index);
  }
}

// ---- options dialog and its windows

void BatchWindowHost::Opcoes(anova::TForm_Opcoes_ANAVA& f) {
  // slots counts the clicks on each line, so two --opcao on the same line get slots 1 and 2.
  // bySlot_ is keyed by the line text and that slot, which are the keys AskContrast and Regressao
  // look up.
  std::map<int, int> slots;
  for (std::size_t i = 0; i < o_.opcoes.size() && i < optionLine_.size(); ++i) {
    const OptionSpec& s = o_.opcoes[i];
    current_ = &s;
    // Only OpcaoFV sets this back to true, so it shows whether the click opened the option window.
    optionShown_ = false;
    f.ClickLine(optionLine_[i]);
    current_ = nullptr;
    // The dialog refused the click (its message is out): an error line, or an eighth slot.
    if (!optionShown_) throw BatchRefusal("--opcao " + Quoted(s.text) + ": recusada");
    const int slot = ++slots[optionLine_[i]];
    bySlot_[{f.Lines()[static_cast<std::size_t>(optionLine_[i])], slot}] = &s;
  }
  f.Publicacao = o_.publicacao;
  f.CasasDecimais = o_.casas;
  f.TipoSQ = o_.somasQuadrados;
  f.Pressupostos = o_.pressupostos;
  f.NivelPressupostos = o_.nivelPressupostos;
  f.GruposPressupostos.clear();
  if (!o_.gruposPressupostos.empty()) {
    // The line by its text or its number; an error line groups nothing.
    const auto& lines = f.Lines();
    // This resolves the same way as --opcao: a matching text first (the last one, if repeated),
    // then a 1-based number.
    int index = -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == o_.gruposPressupostos) index = static_cast<int>(i);
    int n = 0;
    const auto& g = o_.gruposPressupostos;
    const auto [ptr, ec] = std::from_chars(g.data(), g.data() + g.size(), n);
    if (index < 0 && ec == std::errc() && ptr == g.data() + g.size() && n >= 1 &&
        n <= static_cast<int>(lines.size()))
      index = n - 1;
    if (index < 0 || anova::ClassifyLine(lines[static_cast<std::size_t>(index)]) == anova::kErrorTerm)
      throw BatchRefusal("--pressupostos-grupos " + Quoted(g) +
                         ": não é uma linha do modelo (que não seja erro=) nem o seu número");
    f.GruposPressupostos = lines[static_cast<std::size_t>(index)];
  }
  f.Ok();
}

void BatchWindowHost::VarComp(anova::TForm_VarComp& f) {
  if (!current_ || !current_->vc) throw BatchRefusal("variância complexa sem vc=");
  f.Ed_QMEa = current_->vc->qmeA;
  f.Ed_QMEb = current_->vc->qmeB;
  f.Ed_b = current_->vc->b;
  f.Ed_k = current_->vc->k;
  f.Ok();
  if (!f.Accepted())
    throw BatchRefusal("--opcao " + Quoted(current_->text) + ": vc= recusado (" +
                       f.ErrosLabel() + ")");
}

void BatchWindowHost::OpcaoFV(anova::TForm_Opcao_FV& f) {
  if (!current_) throw BatchRefusal("janela de opção sem --opcao");
  optionShown_ = true;
  const OptionSpec& s = *current_;
  // An option given without alpha= sends "0.05" as text.
  f.Opcao = s.code;
  f.Ed_alpha = s.alpha.value_or("0.05");
  // This stays -1 unless the window lists factors and the desdobrar= factor is among them.
  f.FatorSelecionado = -1;
  if (f.ShowsFactors() && s.desdobrar) {
    const auto& factors = f.Factors();
    const auto it = std::find(factors.begin(), factors.end(), *s.desdobrar);
    if (it != factors.end()) f.FatorSelecionado = static_cast<int>(it - factors.begin());
  }
  kAsked_ = 0;
  f.Ok();
  // A count above 1 means the input box asked again after refusing the K it was given.
  if (kAsked_ > 1) throw BatchRefusal("--k-waller: K recusado");
  if (!f.Closed()) throw BatchRefusal("--opcao " + Quoted(s.text) + ": recusada");
}

void BatchWindowHost::Regressao(anova::TForm_Reg_OP_Fv& f) {
  int slot = 0;
  // The slot is read from the Lb2 caption. If that text is not a number, slot stays 0, no entry is
  // found, and the run is refused.
  std::from_chars(f.Lb2.data(), f.Lb2.data() + f.Lb2.size(), slot);
  const auto it = bySlot_.find({f.Lb1, slot});
  if (it == bySlot_.end() || it->second->terms.empty())
    throw BatchRefusal("modelo de regressão sem termos=: " + f.Lb1);
  const std::vector<int> codes =
      ResolveRegressionTerms(it->second->terms, anova::TForm_Reg_OP_Fv::kCaptions);
  // Codes are 1-based positions in cb, and codes outside 1 to cb.size() are skipped.
  for (int c : codes)
    if (c >= 1 && c <= static_cast<int>(f.cb.size())) f.cb[static_cast<std::size_t>(c - 1)] = true;
  f.Ok();
  if (!f.Accepted())
    throw BatchRefusal("--opcao " + Quoted(it->second->text) + ": termos= recusado");
}

// ---- responses and transformations

void BatchWindowHost::Variaveis(anova::TForm_Variaveis& f) {
  for (const std::string& name : o_.respostas) {
    const auto& cols = f.Columns();
    const auto it = std::find(cols.begin(), cols.end(), name);
    if (it == cols.end())
      throw BatchRefusal("--resposta " + Quoted(name) + ": não há essa coluna em " +
                         Quoted(o_.tabela) + " (" + JoinNames(cols) + ")");
    const std::size_t before = f.Chosen().size();
    f.ClickColumn(static_cast<int>(it - cols.begin()));
    // A column the window does not add leaves Chosen the same size, which is how rejection is
    // detected.
    if (f.Chosen().size() == before)
      throw BatchRefusal("--resposta " + Quoted(name) + ": recusada");
  }
  f.Finalizar();
}

void BatchWindowHost::Transf(anova::TForm_Transf& f) {
  for (const TransformSpec& t : o_.transformacoes) {
    const auto& rs = f.Responses();
    const auto it = std::find(rs.begin(), rs.end(), t.response);
    if (it == rs.end()) throw BatchRefusal("--transformacao: " + Quoted(t.response));
    for (int code : t.codes) {
      // OpcaoTransf consumes the code and sets it back to 0. A nonzero value after the click means
      // the transformation window never opened.
      pendingTransform_ = code;
      f.ClickResponse(static_cast<int>(it - rs.begin()));
      if (pendingTransform_ != 0)
        throw BatchRefusal("--transformacao " + Quoted(t.response) + ": recusada");
    }
  }
  f.Finalizar();
  // This marks the end of setup: from here, ShowModal records unknown windows with Fail instead of
  // throwing.
  setupDone_ = true;
  if (onSetupDone_) onSetupDone_();
}

void BatchWindowHost::OpcaoTransf(anova::TForm_Opcao_Transf& f) {
  f.Codigo = pendingTransform_;
  pendingTransform_ = 0;
  f.Ok();
}

// ---- contrasts (during the computation)

void BatchWindowHost::Contraste(anova::levels::TCont& f) {
  // Returning without Finalizar or NovoContraste leaves the dialog unclosed, so that contrast is
  // not computed.
  if (!contrast_) {
    Fail("diálogo de contrastes sem coef= correspondente: " + f.Lb1);
    return;  // the window goes away without a closing path: nothing is computed
  }
  for (const std::string& c : *contrast_) {
    f.Ed_coef = c;
    f.Acrescentar();
  }
  // When the dialog keeps fewer coefficients than were typed, as when the factor has fewer levels
  // in this part of the analysis, the mismatch is recorded.
  if (f.LB_Coef.size() != contrast_->size()) {
    Fail("o contraste tem " + std::to_string(contrast_->size()) + " coeficientes, mas " +
         f.Lb1 + " tem " + std::to_string(f.Numniv) + " níveis aqui");
    return;
  }
  // Only the last contrast of the list finishes the dialog. Earlier ones start a new contrast and
  // must close it.
  if (lastContrast_) {
    f.Finalizar();
    if (f.Ach_erro) Fail("contraste recusado em " + f.Lb1);
  } else {
    f.NovoContraste();
    if (!f.Closed()) Fail("contraste recusado em " + f.Lb1);
  }
}

}  // namespace tolmex::batch
