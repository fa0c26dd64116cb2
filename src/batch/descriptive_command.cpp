/*
 * Runs the descriptive statistics procedure from the command line. ParseDescritivasOptions turns
 * the arguments into DescritivasOptions, refusing malformed or conflicting ones.
 * RunDescriptiveCommand then reads the table, builds the windows of the descriptive chain and runs
 * it. Host answers each modal window by its FormName, filling it from the options and pressing the
 * button a person would, and records the report; Source hands over the read table when the chain
 * opens it. After the run, any problem counted by the prompter makes the run a refusal, and a
 * missing report makes it a failure.
 */
#include "batch/descriptive_command.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "batch/batch_common.h"
#include "batch/batch_prompter.h"
#include "data/data_table.h"
#include "descriptive/descriptive_chain.h"
#include "normality/sample_tests.h"
#include "shell/app_state.h"
#include "shell/format.h"
#include "shell/plain_number.h"
#include "shell/window_host.h"

namespace tolmex::batch {

namespace {

using descriptive::DescriptiveWindows;


// The data table of the run: "Abrir arquivo" opens the table read from --tabela.
class Source : public data::TableSource {
 public:
  // The table as read is kept in loaded_ and copied into table_ on each load, so closing never
  // discards it.
  explicit Source(data::DataTable t) : loaded_(std::move(t)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override { table_ = loaded_; }
  void CloseTable() override {
    if (table_.Active()) table_.Close();
  }
  // path_ is public because RunDescriptiveCommand sets it after construction; with --valores it
  // stays empty.
  std::string FileName() const override { return path_; }
  std::string path_;

 private:
  data::DataTable loaded_, table_;
};

// Fills each window of the procedure from the options and closes it with its own button.
class Host : public shell::WindowHost {
 public:
  Host(const DescritivasOptions& o, BatchPrompter& prompter, std::ostream& err)
      : o_(o), prompter_(prompter), err_(err) {
    // Only the "Número de classes" box is answered, with the --frequencias text; every other input
    // box gets no answer.
    prompter_.SetInputHandler([this](const std::string& title, const std::string&,
                                     const std::string&) -> std::optional<std::string> {
      if (title == "Número de classes" && o_.frequencias) return *o_.frequencias;
      return std::nullopt;
    });
  }

  void ShowModal(shell::Form& form) override {
    const std::string_view name = form.FormName();
    using namespace descriptive;
    if (name == TDialogodeanal::kName) {
      auto& f = static_cast<TDialogodeanal&>(form);
      // Typed entry is chosen exactly when --valores is present.
      f.digitar = o_.valores.has_value();
      f.Ok();
    } else if (name == TForm_Est_Desc::kName) {
      auto& f = static_cast<TForm_Est_Desc&>(form);
      // Shown again: "Finalizar" found fewer than two values (the warning is out).
      if (f.count > 0 || typed_) throw BatchRefusal("--valores: dê pelo menos dois valores");
      typed_ = true;
      std::istringstream in(*o_.valores);
      std::string v;
      // Values are split on whitespace. Each Enter must raise count, so "2.5 x" is refused at "x".
      while (in >> v) {
        f.Edit_elmtos = v;
        const int before = f.count;
        f.Enter();
        if (f.count == before) throw BatchRefusal("--valores: \"" + v + "\" não é um número");
      }
      f.Finalizar();
    } else if (name == TProcDesc::kName) {
      Proc(static_cast<TProcDesc&>(form));
    } else if (name == TEscolhaVar::kName) {
      auto& f = static_cast<TEscolhaVar&>(form);
      // The --por column must match an item of the list exactly.
      const auto it = std::find(f.items.begin(), f.items.end(), *o_.por);
      if (it == f.items.end()) throw BatchRefusal("--por: a coluna \"" + *o_.por + "\" não existe na tabela");
      f.ByVar = static_cast<int>(it - f.items.begin());
      f.Finalizar();
    } else if (name == TObsSel::kName) {
      auto& f = static_cast<TObsSel&>(form);
      f.ObsI = o_.linhas->first;
      f.ObsF = o_.linhas->second;
      f.Finalizar();
      // The window puts a range outside the table, or reversed, back into it: say which rows
      // are analysed, so that the report is not taken for the range asked.
      const double askedFirst = shell::PlainReal(f.ObsI).value_or(1);
      const double askedLast = shell::PlainReal(f.ObsF).value_or(1);
      if (askedFirst != f.first || askedLast != f.last)
        err_ << "tolmex-batch: --linhas " << f.ObsI << ":" << f.ObsF
             << " fora da tabela ou invertido; analisadas as linhas "
             << shell::FormatGeneral(f.first) << " a " << shell::FormatGeneral(f.last) << "\n";
    } else if (name == TPct_opt::kName) {
      auto& f = static_cast<TPct_opt&>(form);
      // This window is reached only when --percentis was given; Proc switches percentiles on
      // exactly then.
      f.metodo = *o_.metodoPercentil;
      f.passo = o_.passoPercentil;
      f.Finalizar();
    } else if (name == TDist_Freq::kName) {
      auto& f = static_cast<TDist_Freq&>(form);
      // With "empirico" nothing is selected, and the window's own method stands. A number selects
      // manual k, and the input handler above supplies its value.
      if (*o_.frequencias == "scott")
        f.SelectScott();
      else if (*o_.frequencias != "empirico")
        f.SelectKManual();  // the typed k, read as the input box reads it
      f.Finalizar();
    } else if (name == normality::TTestMu_Mu0::kName) {
      MeanTests(static_cast<normality::TTestMu_Mu0&>(form));
    } else if (name == THistogramaPol::kName || name == TForm_est_Desc_graf::kName) {
      // Charts are not drawn: the window closes at once.
    } else {
      // An unexpected window is refused so that no modal form is left unanswered.
      throw BatchRefusal("janela inesperada: " + std::string(name));
    }
  }
  void ShowReport(shell::Report& r) override { shown_ = &r; }
  void ShowReportModal(shell::Report& r) override { shown_ = &r; }
  shell::Report* Shown() const { return shown_; }

 private:
  void Proc(descriptive::TProcDesc& f) {
    f.AbrirArquivo();
    // Each --variavel must match a column exactly; selected is a set, so a repeated name adds one
    // selection.
    for (const std::string& v : o_.variaveis) {
      const auto it = std::find(f.LstVarArq.begin(), f.LstVarArq.end(), v);
      if (it == f.LstVarArq.end()) throw BatchRefusal("--variavel: a coluna \"" + v + "\" não existe na tabela");
      f.selected.insert(static_cast<int>(it - f.LstVarArq.begin()));
    }
    if (o_.alfa) f.EdAlpha = *o_.alfa;
    if (o_.decimais) f.Edit1 = *o_.decimais;
    // Each optional part is switched on only when its option was given. The ShowModal branches
    // that dereference --por, --linhas, --percentis or --frequencias rely on this.
    if (o_.por) f.ClickByVariavel();
    if (o_.linhas) f.ClickObsSelecionadas();
    if (o_.metodoPercentil) f.SetPercentis(true);
    if (o_.frequencias) f.SetDistFreq(true);
    if (o_.normalidade) f.SetTesteNormal(true);
    if (!o_.testes.empty()) f.SetTesteMuHo(true);
    f.Analisar();
  }

  // The tests on the mean: m0 as typed into the edit, the boxes, the alternative.
  void MeanTests(normality::TTestMu_Mu0& f) {
    // Without --m0, the window keeps the value already in its edit box.
    f.MoEd = o_.m0.value_or(f.MoEd);
    for (const std::string& t : o_.testes) {
      if (t == "t") f.Teste_t = true;
      else if (t == "sinal") f.Teste_Sinal = true;
      else f.Teste_W = true;
    }
    const std::string alt = o_.alternativa.value_or("diferente");
    // Without --alternativa, the two-sided alternative is used.
    f.alternativa = alt == "maior"   ? normality::Alternativa::unimaior
                    : alt == "menor" ? normality::Alternativa::unimenor
                                     : normality::Alternativa::Bilateral;
    f.Finalizar();
  }

  const DescritivasOptions& o_;
  BatchPrompter& prompter_;
  std::ostream& err_;
  shell::Report* shown_ = nullptr;
  bool typed_ = false;
};

// A number out of its window's range is replaced as the window replaces it: one line each.
std::vector<std::string> RangeNotes(const DescritivasOptions& o) {
  std::vector<std::string> notes;
  if (o.alfa) {
    const double a = *shell::PlainReal(*o.alfa);
    if (descriptive::ReadAlpha(*o.alfa) != a)
      notes.push_back("--alfa \"" + *o.alfa + "\" fora de 0 a 0.5; usado 0.05");
  }
  if (o.decimais && descriptive::ReadDecimals(*o.decimais) != *shell::PlainInteger(*o.decimais))
    notes.push_back("--decimais \"" + *o.decimais + "\" fora de 0 a 19; usado 12");
  if (o.frequencias && *o.frequencias != "scott" && *o.frequencias != "empirico") {
    const double k = *shell::PlainReal(*o.frequencias);
    // A count such as 1 is out of range, and the window falls back to the empirical method.
    if (k <= 1 || k > descriptive::kMaxClassesDigitadas)
      notes.push_back("--frequencias \"" + *o.frequencias +
                      "\": número de classes fora do intervalo; usado o método empírico");
  }
  return notes;
}

}  // namespace

DescritivasOptions ParseDescritivasOptions(const std::vector<std::string>& args) {
  // --variavel and --teste may take several values, read through All; --normalidade is a flag.
  const SubcommandOptions a(args,
                            {"--tabela", "--por", "--linhas", "--decimais", "--alfa", "--percentis",
                             "--frequencias", "--m0", "--alternativa", "--valores", "--saida"},
                            {"--normalidade"}, "descritivas", {"--variavel", "--teste"});
  DescritivasOptions o;
  const std::optional<std::string> tabela = a.One("--tabela"), linhas = a.One("--linhas"),
                                   percentis = a.One("--percentis"), saida = a.One("--saida");
  o.variaveis = a.All("--variavel");
  o.por = a.One("--por");
  o.decimais = a.One("--decimais");
  o.alfa = a.One("--alfa");
  o.frequencias = a.One("--frequencias");
  o.normalidade = a.Flag("--normalidade");
  o.m0 = a.One("--m0");
  o.testes = a.All("--teste");
  o.alternativa = a.One("--alternativa");
  o.valores = a.One("--valores");
  if (saida) {
    // OutputKindOf is called only to check the output name early, and its result is not kept.
    OutputKindOf(*saida);
    o.saida = *saida;
  }
  // A typed sample excludes every table option. The parser returns before the table checks, so
  // --tabela is not required.
  if (o.valores) {
    if (tabela || !o.variaveis.empty() || o.por || linhas || percentis || o.frequencias ||
        o.normalidade || o.m0 || !o.testes.empty() || o.alternativa || o.decimais || o.alfa)
      throw BatchRefusal("--valores analisa uma amostra digitada: não se combina com as opções da tabela");
    return o;
  }
  if (!tabela) throw BatchRefusal("falta --tabela ARQUIVO (ou --valores \"X X ...\")");
  o.tabela = *tabela;
  if (o.variaveis.empty()) throw BatchRefusal("falta --variavel NOME");
  if (o.por && linhas) throw BatchRefusal("--por e --linhas não se combinam: escolha uma das opções");
  if (linhas) {
    // The range splits at the first colon: "3:8" gives ("3","8").
    const std::size_t colon = linhas->find(':');
    if (colon == std::string::npos) throw BatchRefusal("--linhas: use I:F (primeira e última linha)");
    o.linhas = std::make_pair(linhas->substr(0, colon), linhas->substr(colon + 1));
    // The window reads a text that is not a number as row 1; here it is a mistake.
    if (!shell::PlainReal(o.linhas->first) || !shell::PlainReal(o.linhas->second))
      throw BatchRefusal("--linhas \"" + *linhas + "\": I e F são números de linha");
  }
  if (percentis) {
    const std::size_t colon = percentis->find(':');
    // Without a colon the whole text is the method, and the step keeps its default. For example,
    // "2:2,5" gives method 2 with step index 1.
    const std::string m = percentis->substr(0, colon);
    if (m.size() != 1 || m[0] < '1' || m[0] > '5')
      throw BatchRefusal("--percentis: o método é um número de 1 a 5");
    o.metodoPercentil = m[0] - '0';
    if (colon != std::string::npos) {
      const std::string p = percentis->substr(colon + 1);
      // The three steps map to indices 0, 1 and 2.
      if (p == "5") o.passoPercentil = 0;
      else if (p == "2.5" || p == "2,5") o.passoPercentil = 1;
      else if (p == "1") o.passoPercentil = 2;
      else throw BatchRefusal("--percentis: o passo é 5, 2.5 ou 1 (em %)");
    }
  }
  for (const std::string& t : o.testes)
    if (t != "t" && t != "sinal" && t != "wilcoxon")
      throw BatchRefusal("--teste \"" + t + "\": use t, sinal ou wilcoxon");
  if (o.alternativa && *o.alternativa != "diferente" && *o.alternativa != "maior" &&
      *o.alternativa != "menor")
    throw BatchRefusal("--alternativa \"" + *o.alternativa + "\": use diferente, maior ou menor");
  // Options that hold one number: a text that is not a number is refused, naming the option.
  if (o.alfa) NumberOption("--alfa", *o.alfa);
  if (o.m0) NumberOption("--m0", *o.m0);
  if (o.decimais && !shell::PlainInteger(*o.decimais))
    throw BatchRefusal("--decimais \"" + *o.decimais + "\": use um número inteiro de 0 a 19");
  if (o.frequencias && *o.frequencias != "scott" && *o.frequencias != "empirico")
    NumberOption("--frequencias", *o.frequencias);
  // --m0 and --alternativa are meaningful only with at least one test on the mean.
  if ((o.m0 || o.alternativa) && o.testes.empty())
    throw BatchRefusal(std::string(o.m0 ? "--m0" : "--alternativa") +
                       " vale para os testes da média: falta --teste t|sinal|wilcoxon");
  return o;
}

int RunDescriptiveCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  return Guarded(err, [&]() -> int {
    // --help anywhere prints the help before parsing, so no other error is reported.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
      out << DescriptiveHelpText();
      return kExitOk;
    }
    const DescritivasOptions o = ParseDescritivasOptions(args);
    for (const std::string& note : RangeNotes(o)) err << "tolmex-batch: " << note << '\n';
    data::DataTable table;
    if (!o.valores) {
      table = ReadInputTable(o.tabela, 0, {}, &err);
      // Every --variavel column is checked to be numeric before any window opens.
      RequireNumericColumn(table, o.variaveis);
    }
    BatchPrompter prompter(err);
    Host host(o, prompter, err);
    Source source(std::move(table));
    source.path_ = o.tabela;
    shell::AppState app(prompter, host);
    normality::TTestMu_Mu0 meanTests;
    normality::NormalitySampleTests tests(meanTests, host, &prompter);
    auto windows = std::make_unique<DescriptiveWindows>(
        descriptive::ProcDescPorts{prompter, host, source, app.FormNotaRich, &tests});
    descriptive::DescriptiveChainPorts ports{prompter, host, app.FormNotaRich,
                                             [&app]() -> shell::Report& { return app.NewRunReport(false); }};
    descriptive::RunDescriptiveChain(*windows, ports);
    // Any problem counted by the prompter, or any box it did not foresee, turns the run into a
    // refusal even when a report exists.
    if (prompter.Problems() > 0 || !prompter.Unforeseen().empty()) {
      err << "tolmex-batch: análise não executada (entrada recusada)\n";
      return kExitRefused;
    }
    shell::Report* report = host.Shown();
    if (!report) {
      err << "tolmex-batch: o relatório não foi produzido\n";
      return kExitFailure;
    }
    WriteReport(o.saida, *report, prompter, out);
    return kExitOk;
  });
}

const std::string& DescriptiveHelpText() {
  static const std::string text =
      "tolmex-batch descritivas: estatísticas descritivas de colunas de uma tabela ou de uma\n"
      "amostra digitada, com o relatório na saída padrão.\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch descritivas --tabela ARQUIVO --variavel NOME... [--por COLUNA | --linhas I:F]\n"
      "        [--decimais D] [--alfa A] [--percentis METODO[:PASSO]]\n"
      "        [--frequencias empirico|scott|K] [--normalidade]\n"
      "        [--m0 M --teste t|sinal|wilcoxon... --alternativa diferente|maior|menor]\n"
      "        [--saida ARQUIVO.txt|ARQUIVO.rtf]\n"
      "  tolmex-batch descritivas --valores \"X X ...\" [--saida ARQUIVO.txt|ARQUIVO.rtf]\n"
      "\n"
      "Opções:\n"
      "  --tabela ARQUIVO   tabela .fdt, ou arquivo .csv, .ods ou .xlsx (nada é gravado).\n"
      "  --variavel NOME... colunas a analisar (colunas de texto são ignoradas).\n"
      "  --por COLUNA       análise por nível da COLUNA.\n"
      "  --linhas I:F       só as linhas I a F (como na janela \"Observações selecionadas\"):\n"
      "                     I fora de 1 a N (N linhas na tabela) vale 1, F fora de 1 a N vale N,\n"
      "                     e I > F analisa todas as linhas; a saída de erros diz quais foram.\n"
      "  --decimais D       número de casas decimais (0 a 19; outro valor: 12).\n"
      "  --alfa A           nível de significância, vírgula ou ponto decimal (padrão 0.05).\n"
      "  --percentis METODO[:PASSO]\n"
      "                     percentis pelo método 1 a 5, de PASSO em PASSO % (5, 2.5 ou 1;\n"
      "                     padrão 5).\n"
      "  --frequencias empirico|scott|K\n"
      "                     distribuição de freqüências pelo método empírico, pelo de Scott ou\n"
      "                     com K classes (K lido como na janela: um valor inválido, 1 ou menos,\n"
      "                     ou acima de 10000, volta ao método empírico).\n"
      "  --normalidade      testes de normalidade de Shapiro-Wilk e de Kolmogorov-Smirnov.\n"
      "  --teste t|sinal|wilcoxon...\n"
      "                     testes de hipótese H0: M = m0 (t de Student, sinal, postos com sinais\n"
      "                     de Wilcoxon), na ordem t, sinal, Wilcoxon.\n"
      "  --m0 M             o valor de m0, vírgula ou ponto decimal (padrão 0).\n"
      "  --alternativa diferente|maior|menor\n"
      "                     hipótese alternativa H1: m <> m0, m > m0 ou m < m0 (padrão diferente).\n"
      "  --valores \"X X ...\" amostra digitada, valores separados por espaços (vírgula ou ponto\n"
      "                     decimal): tabela de freqüências por Scott, mediana e moda.\n"
      "  --saida ARQUIVO    grava o relatório (.txt ou .rtf) em vez de escrevê-lo na saída padrão.\n"
      "\n"
      "Exemplos:\n"
      "  tolmex-batch descritivas --tabela examples/dic_feijao.fdt --variavel Prod --percentis 1:5\n"
      "  tolmex-batch descritivas --tabela examples/dic_feijao.fdt --variavel Prod Peso100 \\\n"
      "        --por Cultivar --frequencias scott\n"
      "  tolmex-batch descritivas --tabela examples/dic_feijao.fdt --variavel Prod --normalidade \\\n"
      "        --m0 30 --teste t sinal wilcoxon --alternativa maior\n"
      "  tolmex-batch descritivas --valores \"2.5 3.1 4 4.2 5\"\n";
  return text;
}

}  // namespace tolmex::batch
