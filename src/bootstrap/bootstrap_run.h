#pragma once
// The run of the bootstrap comparisons: the window's settings read with their fallbacks,
// the treatments and values read from the table, the chosen procedure, and the report
// written into the main report (its text replaced).
#include <cstdint>
#include <optional>
#include <string>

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

enum class Opcao { Controle, Multiplas };
enum class Procedimento { Tukey, SNK, ScottKnott };

// Messages of the run.
inline constexpr const char* kSemArquivo = "Você precisa associar um arquivo e uma variável antes.";
inline constexpr const char* kFaixaB = "Número de reamostragens deve estar entre 1 e 1000000";
inline constexpr const char* kReamostragensDemais =
    "Reamostragens demais para o número de tratamentos";
inline constexpr const char* kProgresso = "Calculando as reamostragens de bootstrap...";
inline constexpr const char* kCancelado = "Operação cancelada pelo usuário.";
inline constexpr const char* kRespostaTexto = "A variável resposta deve ser numérica";
inline constexpr const char* kRespostaEClasse =
    "A variável resposta é a própria coluna de classes: escolha outra coluna como resposta.";
inline constexpr const char* kDoisTratamentos = "São necessários pelo menos dois tratamentos";
inline constexpr const char* kSemGlErro =
    "Não há graus de liberdade para o erro: cada tratamento tem um só valor";
inline constexpr const char* kQmeZero = "Não há variação dentro dos tratamentos (QME = 0)";
// All-pairs comparisons cost k² statistics per resample: k²·B above this is refused.
inline constexpr double kParesMax = 1e9;
// "Comparações demais: k = <k> tratamentos e B = <B> reamostragens (k²·B passa de 10^9); ..."
std::string ComparacoesDemais(int k, int B);
// "A coluna <nome> não existe mais".
std::string ColunaSumiu(const std::string& nome);

// The texts of the window's boxes and choices, as the person left them.
struct Configuracao {
  std::string classe;    // the class column's name; empty: the first column
  std::string resposta;  // the response column's name; empty: none chosen
  std::string CD = "6";
  std::string nsimboot = "2000";
  std::string Ealpha = "0.05";
  std::string Ed_no_co;
  Opcao opcao = Opcao::Controle;
  Procedimento procedimento = Procedimento::Tukey;
};

// Readings of the boxes with their fallbacks.
int LeDecimais(const std::string& text);                 // 6 unless an integer 0..15
std::optional<int> LeReamostras(const std::string& text);  // 2000 for a non-number; nullopt out of 1..10^6
double LeAlfa(const std::string& text);                  // 0.05 for a non-number; limited to 0.0001..0.9999

enum class Desfecho {
  Analisado,   // the report holds an analysis
  Nada,        // nothing to analyse (the class column chosen as response)
  Recusado,    // a message (box or report line) said why nothing was computed
};
struct ResultadoRun {
  Desfecho desfecho = Desfecho::Nada;
  std::string mensagem;  // the refusal's text
  // The comparisons with a control: the name of the treatment taken as the control, and
  // whether the typed name or number matched a treatment (when not, treatment 1 is taken).
  std::string controle;
  bool controleAchado = false;
};

// The run (without showing the report). `table` is null or closed when no table is open.
// `host`, when given, shows the wait cursor while the resamples are computed.
ResultadoRun ComparaBootstrap(const Configuracao& c, const data::DataTable* table,
                              const std::string& arquivo, shell::Report& report,
                              shell::Prompter& prompter, shell::Random& rnd,
                              shell::WindowHost* host = nullptr);

}  // namespace tolmex::bootstrap
