#pragma once
// The windows of the descriptive procedure as forms: the choice of the data source
// (TDialogodeanal), the typed sample (TForm_Est_Desc), the table window (TProcDesc) with its
// option dialogs (TEscolhaVar, TObsSel, TPct_opt, TDist_Freq), and the two frequency charts
// (THistogramaPol, TForm_est_Desc_graf), whose drawing is left to the Qt windows.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "descriptive/descriptive_analysis.h"
#include "data/table_source.h"
#include "descriptive/keyboard_report.h"
#include "shell/form.h"
#include "shell/report.h"

namespace tolmex::shell {
class Prompter;
class WindowHost;
}  // namespace tolmex::shell

namespace tolmex::descriptive {


// A form that knows whether a handler closed it.
class DescForm : public shell::Form {
 public:
  bool Closed() const { return closed_; }
  // The window's close box: true when the window may close.
  virtual bool CloseQuery() { return true; }
  void ClosedByBox() { closed_ = true; }
  // Called when the window is shown (the host clears the closed flag).
  void Opened() { closed_ = false; }

 protected:
  void Close() { closed_ = true; }

 private:
  bool closed_ = false;
};

// "Alpha:": a number (shell::PlainReal) from 0 to 0.5; anything else is 0.05.
double ReadAlpha(std::string_view text);
// "Número de casas decimais do resultado:": an integer 0..19, anything else 12.
int ReadDecimals(std::string_view text);

class TDialogodeanal : public DescForm {
 public:
  static constexpr const char* kName = "TDialogodeanal";
  static constexpr const char* kCaption = "Escolha a forma que vai utilizar";
  std::string_view FormName() const override { return kName; }
  bool digitar = false;  // "Digitar os dados"; false: "Arquivo pronto"
  void Ok() { Close(); }
};

class TForm_Est_Desc : public DescForm {
 public:
  static constexpr const char* kName = "TForm_Est_Desc";
  static constexpr const char* kCaption = "Estatísticas Descritivas";
  static constexpr const char* kAvisoEnter =
      "O valor deve ser um número real\r(vírgula ou ponto para os decimais, sem separador de milhares)!";
  static constexpr const char* kAvisoAcrescentar = "O valor deve ser um número real!";
  explicit TForm_Est_Desc(shell::Prompter& p) : prompter_(p) {}
  std::string_view FormName() const override { return kName; }

  std::string Edit_elmtos;                 // the edit box
  std::vector<std::string> ListBox_Amost;  // the values as typed
  int selected = -1;                       // selected item, -1 none
  int count = 0;
  std::string Label_n() const { return std::to_string(count); }
  // Set when a handler wants the edit box focused (the window takes it and clears it).
  bool focusEdit = false;

  void Reset();        // count 0, list and edit box emptied
  void Enter();        // Enter in the edit box
  void Acrescentar();
  void Remover();
  void Finalizar() {
    finalizado = true;
    Close();
  }
  // "Finalizar" closed the window (not its close box).
  bool finalizado = false;
  // The typed values, each list text read again as a number.
  std::vector<double> Values() const;

 private:
  bool Add(const char* warning, bool clearOnBad);
  shell::Prompter& prompter_;
};

class TEscolhaVar : public DescForm {
 public:
  static constexpr const char* kName = "TEscolhaVar";
  static constexpr const char* kCaption = "Escolha a variável para fazer análise pelos seus níveis";
  std::string_view FormName() const override { return kName; }
  std::vector<std::string> items;
  int ByVar = -1;
  void Activate(const std::vector<std::string>& columns);
  void Finalizar() { Close(); }
  bool CloseQuery() override { return false; }  // only "Finalizar" closes it
  std::string Chosen() const;
};

class TObsSel : public DescForm {
 public:
  static constexpr const char* kName = "TObsSel";
  static constexpr const char* kCaption = "Selecione as observações inicial e final";
  std::string_view FormName() const override { return kName; }
  std::string ObsI = "1", ObsF = "1";
  double first = 1, last = 1;
  // The table the range is for (null: no table open).
  void Activate(const data::DataTable* table);
  void Finalizar();

 private:
  const data::DataTable* table_ = nullptr;
};

// The row range clamped to a table of `rows` rows: first outside 1..N becomes 1, last
// outside 1..N becomes N, first > last gives 1..N.
void ClampRows(double& first, double& last, int rows);

class TPct_opt : public DescForm {
 public:
  static constexpr const char* kName = "TPct_opt";
  static constexpr const char* kCaption = "Opções do método de percentis";
  static constexpr const char* kMetodos[5] = {
      "Método 1 - média ponderada X(np)", "Método 2 - Observação mais próxima de X(np)",
      "Método 3 - distribuição empírica", "Método 4 - média ponderada de X((n+1)p)",
      "Método 5 - distribuição empírica com ponderamento"};
  static constexpr const char* kPassos[3] = {"De 5 em 5%", "De 2,5 em 2,5%", "De 1 em 1%"};
  std::string_view FormName() const override { return kName; }
  int metodo = 1;  // 1..5
  int passo = 0;   // 0: 5 %, 1: 2.5 %, 2: 1 %
  PassoPercentil Passo() const;
  void Finalizar() { Close(); }
};

class TDist_Freq : public DescForm {
 public:
  static constexpr const char* kName = "TDist_Freq";
  static constexpr const char* kCaption = "Distribuição de freqüências";
  explicit TDist_Freq(shell::Prompter& p) : prompter_(p) {}
  std::string_view FormName() const override { return kName; }
  RegraClasses regra = RegraClasses::MEMP;
  double kDigitado = 0;  // the typed number of classes, kept until typed again
  bool Normal = false;   // "Distribuição Normal"
  void Activate() { regra = RegraClasses::MEMP; }
  void SelectMEMP() { regra = RegraClasses::MEMP; }
  void SelectScott() { regra = RegraClasses::Scott; }
  // "Determinar o número de classes manualmente": asks for k.
  void SelectKManual();
  void Finalizar() { Close(); }

 private:
  shell::Prompter& prompter_;
};

// The frequency chart of one sample of the table path.
class THistogramaPol : public DescForm {
 public:
  static constexpr const char* kName = "THistogramaPol";
  static constexpr const char* kCaption = "Histograma e Polígono de freqüências";
  std::string_view FormName() const override { return kName; }
  HistogramaDados dados;
  void Sair() { Close(); }
};

// The frequency chart of the typed sample.
class TForm_est_Desc_graf : public DescForm {
 public:
  static constexpr const char* kName = "TForm_est_Desc_graf";
  static constexpr const char* kCaption = "Estatística descritiva";
  std::string_view FormName() const override { return kName; }
  Tabela_Classes classes;
  void Sair() { Close(); }
};

// The chart points of the typed sample: k + 2 points of absolute frequencies, labels x:6:0
// above 100, else x:6:2.
std::vector<ChartPoint> KeyboardChartPoints(const Tabela_Classes& t);

// What the table window reaches beyond its own dialogs.
struct ProcDescPorts {
  shell::Prompter& prompter;
  shell::WindowHost& host;
  data::TableSource& source;
  shell::Report& mainReport;
  SampleTestsPort* tests = nullptr;
};

class TProcDesc : public DescForm {
 public:
  static constexpr const char* kName = "TProcDesc";
  static constexpr const char* kCaption = "Estatísticas descritivas";
  static constexpr const char* kIndisponivel = "ainda não disponível";

  TProcDesc(ProcDescPorts ports, TEscolhaVar& escolha, TObsSel& obs, TPct_opt& pct,
            TDist_Freq& dist, THistogramaPol& hist)
      : p_(ports), escolha_(escolha), obs_(obs), pct_(pct), dist_(dist), hist_(hist) {}
  std::string_view FormName() const override { return kName; }

  void SetTestsPort(SampleTestsPort* tests) { p_.tests = tests; }
  bool NormalityEnabled() const { return p_.tests && p_.tests->NormalityAvailable(); }
  bool MeanTestsEnabled() const { return p_.tests && p_.tests->MeanTestsAvailable(); }

  // ---- controls ----
  std::vector<std::string> LstVarArq;  // column names
  std::set<int> selected;              // selected rows of the list
  std::string EdAlpha = "0.05";
  std::string Edit1 = "12";
  bool HistPolig = false, TesteNormal = false, Percentis = false, TesteMuHo = false,
       DistFreq = false;
  bool ByVariavel = false, ObsSelecionadas = false;

  // ---- handlers ----
  void Activate() { runNumber_ = 0; }
  void AbrirArquivo();
  void SetHistPolig(bool on);
  void SetTesteNormal(bool on);
  void SetPercentis(bool on);
  void SetTesteMuHo(bool on);
  void SetDistFreq(bool on);
  void ClickByVariavel();
  void ClickObsSelecionadas();
  void Analisar();

  int RunNumber() const { return runNumber_; }
  // The report windows of the runs, oldest first; they live as long as the form.
  const std::deque<std::unique_ptr<shell::Report>>& Reports() const { return reports_; }

 private:
  ProcDescPorts p_;
  TEscolhaVar& escolha_;
  TObsSel& obs_;
  TPct_opt& pct_;
  TDist_Freq& dist_;
  THistogramaPol& hist_;
  int runNumber_ = 0;
  std::deque<std::unique_ptr<shell::Report>> reports_;
};

}  // namespace tolmex::descriptive
