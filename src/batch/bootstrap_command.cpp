/*
 * Runs the bootstrap multiple-comparisons window with no person at the keyboard. LeOpcoes parses
 * and checks the options into Opcoes, and the table file is read into FonteBatch. When the window
 * is shown modally, HostBatch fills its boxes from the options, picks the columns by name, presses
 * Analisar and closes it. RunBootstrapCommand builds the form from the prompter, host, report and
 * random generator, fixes the seed before running the chain, and sets the exit status from the
 * form's last result. HostBatch keeps a reference to the options, so they must outlive it.
 */
#include "batch/bootstrap_command.h"

#include <chrono>
#include <optional>
#include <random>

#include "batch/batch_common.h"
#include "batch/batch_prompter.h"
#include "bootstrap/bootstrap_run.h"
#include "bootstrap/mcp_form.h"
#include "shell/format.h"
#include "shell/plain_number.h"
#include "shell/number_locale.h"
#include "shell/random.h"
#include "shell/report.h"
#include "shell/text_utils.h"
#include "shell/window_host.h"

namespace tolmex::batch {

namespace {

// Every option is kept as the text typed, so the window reads each number as its own box would;
// only the seed is parsed here. An absent option leaves its optional field empty, and an empty
// saida means standard output.
struct Opcoes {
  std::string tabela, classe, resposta, procedimento, saida;
  std::optional<std::string> controle, reamostras, alfa, decimais;
  std::optional<std::uint64_t> semente;
};

// With --help present, this sets ajuda and returns before any required option is fetched, so a
// help request needs none of them.
Opcoes LeOpcoes(const std::vector<std::string>& args, bool& ajuda) {
  const SubcommandOptions a(args,
                            {"--tabela", "--classe", "--resposta", "--procedimento", "--saida",
                             "--controle", "--reamostras", "--alfa", "--decimais", "--semente"},
                            {}, "bootstrap");
  ajuda = a.Help();
  Opcoes o;
  if (ajuda) return o;
  o.tabela = a.Required("--tabela");
  o.classe = a.Required("--classe");
  o.resposta = a.Required("--resposta");
  o.procedimento = a.Required("--procedimento");
  o.saida = a.One("--saida").value_or("");
  o.controle = a.One("--controle");
  o.reamostras = a.One("--reamostras");
  o.alfa = a.One("--alfa");
  o.decimais = a.One("--decimais");
  if (const auto semente = a.One("--semente")) o.semente = ParseSeed(*semente);
  // Only these four names are accepted, compared exactly, so "Tukey" with a capital letter is
  // refused.
  if (o.procedimento != "tukey" && o.procedimento != "snk" && o.procedimento != "scott-knott" &&
      o.procedimento != "controle")
    throw BatchRefusal("--procedimento \"" + o.procedimento +
                       "\": use tukey, snk, scott-knott ou controle");
  // A control name with any other procedure is refused rather than ignored.
  if (o.controle && o.procedimento != "controle")
    throw BatchRefusal("--controle vale só com --procedimento controle");
  // Options that hold one number: a text that is not one is refused, naming the option.
  if (o.alfa) NumberOption("--alfa", *o.alfa);
  // Only integer form is checked here, so "2000" passes while "2000.5" and "abc" are refused; the
  // range is left to the window's own reading.
  for (const auto& [name, value] : {std::pair{"--reamostras", o.reamostras}, std::pair{"--decimais", o.decimais}})
    if (value && !shell::PlainInteger(*value))
      throw BatchRefusal(std::string(name) + " \"" + *value + "\": use um número inteiro");
  return o;
}

// A number out of its box's range is replaced as the window replaces it: one line each.
void NotasDeIntervalo(const Opcoes& o, std::ostream& err) {
  // The dereference is safe to reach only because LeOpcoes already passed --alfa through
  // NumberOption. LeAlfa gives the value the window would use, and a note is written only when
  // that value differs from the number as typed.
  if (o.alfa && bootstrap::LeAlfa(*o.alfa) != *shell::PlainReal(*o.alfa))
    err << "tolmex-batch: --alfa \"" << *o.alfa << "\" fora de 0.0001 a 0.9999; usado "
        << shell::FormatGeneral(bootstrap::LeAlfa(*o.alfa), shell::NumberLocale::Dot()) << '\n';
  // The same check for --decimais relies on LeOpcoes having required an integer; the note gives 6
  // as the value used.
  if (o.decimais && bootstrap::LeDecimais(*o.decimais) != *shell::PlainInteger(*o.decimais))
    err << "tolmex-batch: --decimais \"" << *o.decimais << "\" fora de 0 a 15; usado 6\n";
}

// The table read from --tabela, opened by "Arquivo"; its file name is the path as given.
class FonteBatch : public bootstrap::FonteTabela {
 public:
  // lida_ keeps the table as read. LoadTable copies it into aberta_, so each opening starts from
  // the file's contents and closing never loses them.
  FonteBatch(data::DataTable t, std::string path) : lida_(std::move(t)), path_(std::move(path)) {}
  data::DataTable& Table() override { return aberta_; }
  void LoadTable() override { aberta_ = lida_; }
  void CloseTable() override { aberta_.Close(); }
  // The file name is empty while the table is closed, so the window sees a file only after it has
  // opened one.
  std::string FileName() const override { return aberta_.Active() ? path_ : std::string(); }
  // No editor is available in batch, so this call does nothing.
  void EditTable() override {}

 private:
  data::DataTable lida_, aberta_;
  std::string path_;
};

// Finds the column by exact name in the window's list; for example, Indice({"A","B"}, "B", ...)
// gives 1. A missing name is refused with the option that named it.
int Indice(const std::vector<std::string>& itens, const std::string& nome, const char* opcao) {
  for (std::size_t i = 0; i < itens.size(); ++i)
    if (itens[i] == nome) return static_cast<int>(i);
  throw BatchRefusal(std::string(opcao) + " \"" + nome + "\": a tabela não tem essa coluna");
}

// Fills the window from the options the way the person would, and runs it once.
class HostBatch : public shell::WindowHost {
 public:
  explicit HostBatch(const Opcoes& o) : o_(o) {}
  // The cast assumes the bootstrap main window is the only modal form ever given to this host.
  // Activate and AbrirArq run before the column lists are searched.
  void ShowModal(shell::Form& form) override {
    auto& f = static_cast<bootstrap::TMCPMain&>(form);
    f.Activate();
    f.AbrirArq();
    f.VarClassIndex = Indice(f.VarClass, o_.classe, "--classe");
    f.VariaveisIndex = Indice(f.Variaveis, o_.resposta, "--resposta");
    if (o_.decimais) f.CD = *o_.decimais;
    if (o_.reamostras) f.nsimboot = *o_.reamostras;
    if (o_.alfa) f.Ealpha = *o_.alfa;
    if (o_.procedimento == "controle") {
      f.opcao = bootstrap::Opcao::Controle;
      // Without --controle the box is left empty, and the window then takes treatment 1.
      f.Ed_no_co = o_.controle.value_or("");
    } else {
      f.opcao = bootstrap::Opcao::Multiplas;
      // Any name other than tukey or snk maps to Scott-Knott. This holds because LeOpcoes accepted
      // only four names and "controle" took the other branch.
      f.procedimento = o_.procedimento == "tukey" ? bootstrap::Procedimento::Tukey
                       : o_.procedimento == "snk" ? bootstrap::Procedimento::SNK
                                                  : bootstrap::Procedimento::ScottKnott;
    }
    // Analisar runs the computation, and Sair then closes the window.
    f.Analisar();
    f.Sair();
  }
  // Both ways of showing only record the report. RunBootstrapCommand reads this pointer after the
  // chain and fails when it is still null.
  void ShowReport(shell::Report& r) override { report = &r; }
  void ShowReportModal(shell::Report& r) override { report = &r; }
  shell::Report* report = nullptr;

 private:
  const Opcoes& o_;
};

// The window replaces a box it cannot use without a word (a text that is not a number, a
// level out of range, a control that matches no treatment): here one line on standard error
// says what was used instead.
void DizSubstituicoes(const Opcoes& o, const bootstrap::ResultadoRun& r, std::ostream& err) {
  auto nota = [&](const char* opcao, const std::string& texto, const std::string& porque,
                  const std::string& usado) { NoteReplaced(err, opcao, texto, porque, usado); };
  // --alfa and --decimais out of range are said before the run (NotasDeIntervalo).
  if (o.reamostras) {
    // LeReamostras gives the count the window would use. A note is written only when that count
    // differs from the number as typed.
    const auto b = bootstrap::LeReamostras(*o.reamostras);
    if (b && shell::PlainReal(*o.reamostras) != static_cast<double>(*b))
      nota("--reamostras", *o.reamostras, "não é um inteiro", std::to_string(*b));
  }
  // Without --controle the first treatment is the control, as the report says.
  if (o.controle && !r.controleAchado)
    nota("--controle", *o.controle, "não é o nome nem o número de um tratamento",
         "o tratamento 1 (" + std::string(shell::Trim(r.controle)) + ") como controle");
}

}  // namespace

const std::string& BootstrapHelpText() {
  static const std::string text =
      "tolmex-batch bootstrap: comparações múltiplas via bootstrap, com o relatório na saída padrão.\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch bootstrap --tabela ARQ --classe COLUNA --resposta COLUNA\n"
      "        --procedimento tukey|snk|scott-knott|controle [--controle NOME]\n"
      "        [--reamostras B] [--alfa A] [--decimais D] [--semente N] [--saida ARQ.txt|ARQ.rtf]\n"
      "\n"
      "  --tabela ARQ        tabela .fdt, .csv, .ods ou .xlsx\n"
      "  --classe COLUNA     coluna dos tratamentos\n"
      "  --resposta COLUNA   variável resposta (numérica)\n"
      "  --procedimento      tukey, snk ou scott-knott (comparações múltiplas) ou controle\n"
      "  --controle NOME     nome ou número do tratamento controle (sem ele, o tratamento 1)\n"
      "  --reamostras B      número de reamostragens, 1 a 1000000 (padrão 2000)\n"
      "  --alfa A            nível nominal de significância (padrão 0.05)\n"
      "  --decimais D        casas decimais dos nomes de classes numéricas (padrão 6)\n"
      "  --semente N         semente do gerador; sem ela, o relógio, e \"semente: N\" vai para\n"
      "                      a saída de erros para repetir a análise\n"
      "  --saida ARQ         grava o relatório em .txt ou .rtf em vez da saída padrão\n"
      "\n"
      "--alfa aceita vírgula ou ponto decimal; um valor fora do intervalo da janela é trocado\n"
      "como a janela o troca, com um aviso na saída de erros.\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch bootstrap --tabela examples/dic_feijao.fdt --classe Cultivar --resposta Prod \\\n"
      "        --procedimento tukey --reamostras 5000 --semente 42\n";
  return text;
}

// All the work runs inside Guarded on the error stream, and every BatchRefusal thrown by the
// helpers is raised inside it.
int RunBootstrapCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return Guarded(err, [&]() -> int {
    bool ajuda = false;
    const Opcoes o = LeOpcoes(args, ajuda);
    if (ajuda) {
      out << BootstrapHelpText();
      return kExitOk;
    }
    // Range notes are written before the table is read, so they appear even when the run is later
    // refused.
    NotasDeIntervalo(o, err);
    FonteBatch fonte(ReadInputTable(o.tabela, 0, {}, &err), o.tabela);
    std::uint64_t semente = 0;
    if (o.semente) {
      semente = *o.semente;
    } else {
      // Without --semente, the clock count supplies the low bits and a random_device value is
      // shifted into the high half. The seed is then printed so the same analysis can be repeated
      // with --semente.
      semente = static_cast<std::uint64_t>(
                    std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(std::random_device{}()) << 32);
      err << "semente: " << semente << '\n';
    }
    BatchPrompter prompter(err);
    HostBatch host(o);
    shell::Report report;
    shell::Random rnd;
    bootstrap::TMCPMain form(fonte, prompter, host, report, rnd);
    // The seed is fixed before the chain starts, so every resampling of this run uses it.
    form.FixSeed(semente);
    bootstrap::RunBootstrapChain(form, host, fonte);
    const bootstrap::ResultadoRun& r = form.UltimoResultado();
    // Both outcomes count as a refusal. The result's message is written only when it is not
    // already the last box shown, so it never appears twice in a row.
    if (r.desfecho == bootstrap::Desfecho::Recusado || r.desfecho == bootstrap::Desfecho::Nada) {
      // Boxes were already written to standard error; report lines are written here.
      if (prompter.Shown().empty() || prompter.Shown().back() != r.mensagem)
        err << r.mensagem << '\n';
      err << "tolmex-batch: análise não executada (entrada recusada)\n";
      return kExitRefused;
    }
    // The run can end without any report reaching the host, and that case is a failure, not a
    // refusal.
    if (!host.report) {
      err << "tolmex-batch: o relatório não foi produzido\n";
      return kExitFailure;
    }
    // Replacement notes come after the run because controleAchado is known only from the result.
    DizSubstituicoes(o, r, err);
    WriteReport(o.saida, *host.report, prompter, out);
    return kExitOk;
  });
}

}  // namespace tolmex::batch
