#pragma once
// TMCPMain: the logic of the window "Comparações múltiplas via bootstrap". It holds the
// window's controls (column lists, boxes, choices), opens the table, lets the person edit
// it in the data-table window, re-seeds the generator when the window becomes active and
// runs the comparisons into the main report, shown modally.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bootstrap/bootstrap_run.h"
#include "data/table_source.h"
#include "shell/form.h"

namespace tolmex::shell {
class Prompter;
class Random;
class Report;
class WindowHost;
}  // namespace tolmex::shell
namespace tolmex::data {
class DataTable;
}

namespace tolmex::bootstrap {

// The program's one data table as the window sees it, with "&Alterar" on top.
class FonteTabela : public data::TableSource {
 public:
  // Shows the data-table window modally so that the person edits the data.
  virtual void EditTable() = 0;
};

class TMCPMain : public shell::Form {
 public:
  static constexpr const char* kName = "TMCPMain";
  static constexpr const char* kCaption = "Comparações múltiplas via bootstrap";

  TMCPMain(FonteTabela& fonte, shell::Prompter& prompter, shell::WindowHost& host,
           shell::Report& mainReport, shell::Random& rnd);
  std::string_view FormName() const override { return kName; }

  // ---- controls ----
  std::vector<std::string> VarClass;   // the class column
  int VarClassIndex = -1;
  std::vector<std::string> Variaveis;  // the response column (single selection)
  int VariaveisIndex = -1;
  std::string CD = "6";
  std::string nsimboot = "2000";
  std::string Ealpha = "0.05";
  std::string Ed_no_co;
  Opcao opcao = Opcao::Controle;
  Procedimento procedimento = Procedimento::Tukey;
  // "Opções das comparações múltiplas" is shown only for "Comparações múltiplas", the
  // control's box only for "Comparações com o controle".
  bool MCPOptVisible() const { return opcao == Opcao::Multiplas; }
  bool ControleVisible() const { return opcao == Opcao::Controle; }

  // ---- handlers ----
  // Before the window is shown: the lists follow the table (emptied when none is open).
  void Show();
  // The window became active: the generator is re-seeded (from the clock, or from the seed
  // a test or the batch runner fixed).
  void Activate();
  // "Arquivo".
  void AbrirArq();
  // "&Alterar": the data-table window; the chosen columns are found again by name.
  void Alterar();
  // "Analisar" (the panel, the menu and a click on the window's background).
  void Analisar();
  // "&Sair".
  void Sair() { closed_ = true; }
  bool Closed() const { return closed_; }
  void ClosedByBox() { closed_ = true; }

  void FixSeed(std::optional<std::uint64_t> seed) { seed_ = seed; }
  // The outcome of the last "Analisar".
  const ResultadoRun& UltimoResultado() const { return ultimo_; }
  // The settings as the controls hold them now.
  Configuracao Config() const;

 private:
  void Lista(const std::string& classe, const std::string& resposta, bool avisar);

  FonteTabela& fonte_;
  shell::Prompter& prompter_;
  shell::WindowHost& host_;
  shell::Report& report_;
  shell::Random& rnd_;
  std::optional<std::uint64_t> seed_;
  bool closed_ = false;
  ResultadoRun ultimo_;
};

// The main menu's command: the window modally, then the data table closed.
void RunBootstrapChain(TMCPMain& form, shell::WindowHost& host, FonteTabela& fonte);

}  // namespace tolmex::bootstrap
