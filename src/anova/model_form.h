#pragma once
// The model window "TABELA DE ANÁLISE DE VARIÂNCIA" (TForm_modelo): the user opens the data
// table and writes the model, one source of variation per line, closing with "Fim".
#include <string>
#include <vector>

#include "anova/anova_state.h"
#include "anova/form_base.h"
#include "anova/plan_model.h"
#include "data/table_source.h"

namespace tolmex::shell {
class Prompter;
class Report;
}  // namespace tolmex::shell

namespace tolmex::anova {

using data::TableSource;

class TForm_modelo : public ClosableForm {
 public:
  static constexpr const char* kName = "TForm_modelo";
  static constexpr const char* kCaption = "TABELA DE ANÁLISE DE VARIÂNCIA";
  static constexpr const char* kHintFocused = "Dê um duplo clique para adicionar FV";
  static constexpr const char* kTableClosed =
      "Cuidado arquivo esta desativado!!\rAbra o arquivo (\"Abrir arquivo\") para conferir os nomes "
      "das fontes de variação.";
  static constexpr const char* kHintLeft =
      "Dê preferência aos duplos cliques nas variáveis ao invés de digitá-las";

  TForm_modelo(AnovaState& state, TableSource& source, shell::Prompter& prompter)
      : st_(state), source_(source), prompter_(prompter) {}
  std::string_view FormName() const override { return kName; }

  // The run report that receives "Arquivo analisado:".
  void SetReport(shell::Report* report) { report_ = report; }
  void SetHelpOpener(HelpOpener opener) { help_ = std::move(opener); }

  // Showing the window: empty lists, counters and flags.
  void Show();

  // ---- controls ----
  std::string Edit_FV;  // the input box
  const std::vector<std::string>& Lines() const { return st_.LB_Anova; }
  const std::vector<std::string>& Columns() const { return st_.ListBox_Variaveis; }
  const std::string& Hint() const { return hint_; }

  // ---- handlers ----
  void ColumnListFocus(bool focused);
  void SelectColumn(int index);  // appends the name to the input box
  void AbrirArquivo();
  void FecharArquivo();
  void BotaoErro();       // "erro="
  void BotaoAsterisco();  // "*"
  void BotaoAbre();       // "("
  void BotaoFecha();      // ")"
  void Adicionar();
  void Remover(int index);  // 0-based selected line, -1 for none
  void Limpar();
  // "Modelo do plano", offered while the table opened here keeps its experimental plan: the
  // lines the plan implies replace those typed (after asking, when there are some). For a
  // lattice the person chooses between the intra-block analysis and the recovery of the
  // information between blocks.
  bool TemPlano() const;
  void ModeloDoPlano();
  void PreencheModeloDoPlano(LatticeAnalysis lattice);
  void Fim();
  void Ajuda();
  void Escape();
  bool CloseQuery() override;

 private:
  void FillColumns();
  data::DesignReading Design() const;
  AnovaState& st_;
  TableSource& source_;
  shell::Prompter& prompter_;
  shell::Report* report_ = nullptr;
  HelpOpener help_;
  std::string hint_ = kHintLeft;
};

// The checks of "Fim" on the model lines: structure (no line, unbalanced parentheses, "**"),
// then the sources compared by their factors (a factor twice in a line, two lines sharing
// sums of squares). ModelLineFaults gives the warnings; CheckModelLines shows them and is false
// when there was one.
std::vector<std::string> ModelLineFaults(const std::vector<std::string>& lines);
bool CheckModelLines(const std::vector<std::string>& lines, shell::Prompter& prompter);

// The name check of "Fim": one warning per line with a name that is not among `columns`,
// naming the line and the name, and the column that differs from it only in letter case.
std::vector<std::string> ModelNameFaults(const std::vector<std::string>& lines,
                                         const std::vector<std::string>& columns);

// The name check run before any table is read: every name of every line but the closing
// one must be a column of the model window's list. Shows the message and sets tem_erro
// when it fails; also refuses terms of more than 12 factors.
bool CheckModelNames(AnovaState& st, shell::Prompter& prompter);

}  // namespace tolmex::anova
