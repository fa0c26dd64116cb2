#pragma once
// The windows of the regression commands: the model window "Modelo" (TRL1), the report
// options "Opções" (TRL3) and the selection options "Opção de seleção" (TRL5).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/table_source.h"
#include "regression/report.h"
#include "shell/form.h"

namespace tolmex::shell {
class Prompter;
}

namespace tolmex::regression {

using data::TableSource;

// A form that closes only through its own buttons (the windows have no close box).
class RegressionForm : public shell::Form {
 public:
  bool Closed() const { return closed_; }

 protected:
  void Close() { closed_ = true; }
  void Reopen() { closed_ = false; }

 private:
  bool closed_ = false;
};

// The model window's state, read by the fit and the selection.
struct RegressionState {
  std::vector<std::string> LsB_V_A;     // column names: the source for writing terms
  std::vector<std::string> LB_V_A;      // the same names: the responses
  std::vector<bool> LB_V_A_Selected;    // selection of LB_V_A
  std::vector<std::string> LB_modelo;   // the terms as typed
  int nterm = 0;
  bool tem_erro = false;
  std::vector<std::string> Lb_transf;   // the current model's terms, translated
  std::vector<std::string> LB_mod1;     // selection: the full model
  std::vector<std::string> lb_aux;      // selection: slot forms, "DFF%" once entered
  bool guardaResiduos = false;          // collect each response's residuals in `residuos`
  std::string residuos;                 // the residuals file (";" separated, CR LF lines)

  // 1-based column positions of the selected responses, in column order.
  std::vector<int> Responses() const;
};

inline constexpr int kMaxTerms = 100;
inline constexpr const char* kArquivoNaoAtivado = "Arquivo não foi ativado!";
inline constexpr const char* kSemTermos =
    "Escreva ao menos um termo do modelo (por exemplo, o nome de uma coluna) e tecle Enter.";
inline constexpr const char* kTermosDemais = "O modelo pode ter no máximo 100 termos.";
inline constexpr const char* kSemResposta = "Escolha ao menos uma variável resposta.";
inline constexpr const char* kMarcaEntrou = "DFF%";

class TRL1 : public RegressionForm {
 public:
  static constexpr const char* kName = "TRL1";
  static constexpr const char* kCaption = "Modelo";

  TRL1(RegressionState& state, TableSource& source, shell::Prompter& prompter)
      : st_(state), source_(source), prompter_(prompter) {}
  std::string_view FormName() const override { return kName; }

  // Showing the window: empty lists, no terms.
  void Show();

  std::string Ed_Termo;  // the entry box
  int SelectedTerm = -1; // the selected line of LB_modelo, -1 none
  // True after "Ajustar", false after "Cancelar".
  bool Confirmed() const { return confirmed_; }
  const RegressionState& State() const { return st_; }

  // ---- handlers ----
  void Arquivo();
  void ClickColumn(int index);     // LsB_V_A: appends the name to the entry box
  void Enter();                    // Ed_Termo: stores the term
  void SelectTerm(int index);
  void Remover();
  void Limpar();
  void SelectResponse(int index, bool selected);
  // Closes when the table, the terms and the responses make a model; otherwise a warning says
  // what is missing and the window stays open.
  void Ajustar();
  void Cancelar();

 private:
  RegressionState& st_;
  TableSource& source_;
  shell::Prompter& prompter_;
  bool confirmed_ = false;
};

class TRL3 : public RegressionForm {
 public:
  static constexpr const char* kName = "TRL3";
  static constexpr const char* kCaption = "Opções";
  std::string_view FormName() const override { return kName; }
  void Show() { Reopen(); }
  OpcoesRelatorio op;  // the seven boxes, kept between runs
  void Continuar() { Close(); }
};

enum class Metodo { Backward, Forward, Stepwise };

class TRL5 : public RegressionForm {
 public:
  static constexpr const char* kName = "TRL5";
  static constexpr const char* kCaption = "Opção de seleção";
  static constexpr const char* kAlfaInvalido = "Nível de significância inválido";

  explicit TRL5(shell::Prompter& prompter) : prompter_(prompter) {}
  std::string_view FormName() const override { return kName; }

  // Showing the dialog selects "Backward".
  void Show();
  Metodo metodo = Metodo::Backward;
  std::string Ed_alfa_p = "0.05";  // α to stay
  std::string Ed_alfa_e = "0.05";  // α to enter
  bool AlfaPermanenciaVisible() const { return metodo != Metodo::Forward; }
  bool AlfaEntradaVisible() const { return metodo != Metodo::Backward; }

  void SelectMetodo(Metodo m) { metodo = m; }
  // Closes unless a level the chosen method uses is not a number between 0 and 1.
  void Ok();

 private:
  shell::Prompter& prompter_;
};

// A significance level (shell::PlainReal), 0 < α < 1.
std::optional<double> ParseAlfa(std::string_view text);

}  // namespace tolmex::regression
