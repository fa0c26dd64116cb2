#pragma once
// The kernel density windows: "Kernel estimator" (TKern_form1, the column of a data table),
// the choice of kernel and bandwidth rule (TH_K_F) and the plot window (TKern_densit), with
// the state they share while TKern_form1 is open.
#include <functional>
#include <string>
#include <vector>

#include "descriptive/matrizes.h"
#include "shell/form.h"

namespace tolmex::data {
class TableSource;
}
namespace tolmex::shell {
class Prompter;
class Report;
class WindowHost;
}  // namespace tolmex::shell

namespace tolmex::kernel {

inline constexpr int kMaxPontos = 100000;  // grid points the plot window accepts

struct KernelState {
  descriptive::Matrizes sample;    // n x 1, sorted by the first estimate
  descriptive::Matrizes estimate;  // c x 2: grid point and density
  int n = 0;                       // rows of the table
  int c = 200;                     // grid points
  int kernel = 5;                  // 1..5
  int rule = 2;                    // 1..4, 5 = the typed h
  double h = 0;
  double R = 0;                    // interquartile range of the last estimate
  double typedH = 0;
  std::vector<std::string> columns;  // column names of the open table
  std::vector<bool> textColumn;
  int column = 0;  // the column selected in both lists
};

// Appends a matrix to the report: the title, then every row, each element as x:15:d and a
// blank, the row followed by a blank line; a matrix marked `erro` gets a notice instead.
void Imprime_Matriz(shell::Report& report, const descriptive::Matrizes& m, const std::string& title,
                    int d);

class TH_K_F : public shell::Form {
 public:
  static constexpr const char* kName = "TH_K_F";
  static constexpr const char* kCaption = "Escolha o Kernel e o opção de h (smooth parameter)";
  static constexpr const char* kKernelFrame = "Kernel";
  static constexpr const char* kRuleFrame = "Smooth parameter (h)";
  static const char* const kKernelCaptions[5];
  static const char* const kRuleCaptions[4];

  explicit TH_K_F(KernelState& s) : s_(s) {}
  std::string_view FormName() const override { return kName; }

  // The radio buttons, kept between shows (0-based: kernel 4 is the Gaussian, rule 1 is h2).
  int kernelIndex = 4;
  int ruleIndex = 1;
  // "Ok": stores the chosen codes (the window then closes).
  void Ok();

 private:
  KernelState& s_;
};

// One point of the plot's series and its label (x:12:4).
struct PlotPoint {
  double x, y;
  std::string label;
};

class TKern_densit : public shell::Form {
 public:
  static constexpr const char* kName = "TKern_densit";
  static constexpr const char* kCaption = "Kernel estimator";
  static constexpr const char* kChartTitle = "densidade kernel";
  static constexpr const char* kSeriesName = "Kernel estimator";
  static constexpr const char* kErroH = "Erro na especificação de h";
  static constexpr const char* kPoucosPontos = "Número de pontos do gráfico deve ser superior a 10";
  static constexpr const char* kMuitosPontos = "Número de pontos do gráfico deve ser no máximo 100000";
  static constexpr const char* kUsarH = "Vai utilizar h da janela de edição?";

  TKern_densit(KernelState& s, data::TableSource& source, shell::Prompter& prompter,
               shell::WindowHost& host, TH_K_F& hkf);
  std::string_view FormName() const override { return kName; }

  std::string hesc = "1";
  std::string n_pont = "300";
  // Vertical axis increment; 0 until "Incremento em y" is first used (the axis is automatic).
  double yIncrement = 0;
  std::vector<PlotPoint> series;

  // The column list: selecting here selects the same column in TKern_form1.
  void SelectColumn(int i);
  int SelectedColumn() const;

  void BotaoH();                 // "h:"
  void BotaoPontos();            // "Numero pontos:"
  void EscolhaHKernel();         // "Escolha de h e do Kernel"
  void CliqueVariavel();         // "Clique aqui após escolher a variável"
  void IncrementoY();            // "Incremento em y"
  // Closing the window empties the series.
  void Fechar();

  // Computes the estimate of the current sample with the current codes and c, and fills the
  // series; a bandwidth that is not a positive number gives the h message and no estimate.
  void Recompute();
  // Reads the chosen column into the sample: false (with the message) for a text column or a
  // column with no values. Empty cells are left out.
  bool LerAmostra(int column);

  // Called after each recomputation, so the window repaints.
  std::function<void()> onChanged;

 private:
  KernelState& s_;
  data::TableSource& source_;
  shell::Prompter& prompter_;
  shell::WindowHost& host_;
  TH_K_F& hkf_;
};

class TKern_form1 : public shell::Form {
 public:
  static constexpr const char* kName = "TKern_form1";
  static constexpr const char* kCaption = "Kernel estimator";
  static constexpr const char* kLabel = "Escolha uma variável no arquivo, e tecle em analisar:";
  static constexpr const char* kSemArquivo = "Você precisa associar um arquivo e uma variável antes.";
  static constexpr const char* kPergunta =
      "Deseja obter o relatório com os dados originais e as estimativas de Kernel?";

  TKern_form1(KernelState& s, data::TableSource& source, shell::Prompter& prompter,
              shell::WindowHost& host, shell::Report& mainReport, TH_K_F& hkf,
              TKern_densit& plot);
  std::string_view FormName() const override { return kName; }

  void Activate();      // seeds the random generator
  void AbrirArquivo();  // "Abrir arquivo"
  void SelectColumn(int i);
  int SelectedColumn() const { return s_.column; }
  const std::vector<std::string>& Columns() const { return s_.columns; }
  // "Numérica" or "String" for the selected column; empty without a table.
  std::string TipoLabel() const;
  void Analisar();  // "Analisar"
  void Fechar();    // closing releases the sample and the estimate

  // Called when the lists or the type label change, so the window refreshes.
  std::function<void()> onChanged;

 private:
  KernelState& s_;
  data::TableSource& source_;
  shell::Prompter& prompter_;
  shell::WindowHost& host_;
  shell::Report& mainReport_;
  TH_K_F& hkf_;
  TKern_densit& plot_;
};

}  // namespace tolmex::kernel
