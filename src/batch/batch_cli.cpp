/*
 * Turns the arguments of tolmex-batch into a CommandLine: either a help request or a filled
 * BatchOptions for the anova command. ParseCommandLine first looks for a help flag anywhere, then
 * requires the anova command. It lets CLI11 collect every occurrence of each option into a vector
 * and rejects any leftover word. It then copies the values into BatchOptions, checking counts,
 * ranges and which options depend on others. Every refusal is a BatchRefusal with a Portuguese
 * message, and CheckOptions has the last word.
 */
#include "batch/batch_cli.h"
#include "batch/batch_common.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>

#include "diagnostics/assumptions.h"
#include "shell/text_utils.h"

namespace tolmex::batch {

namespace {

// Joins the items with single spaces and no leading or trailing space: {"--x","y"} gives "--x y",
// and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& items) {
  std::string r;
  for (const auto& s : items) {
    if (!r.empty()) r += ' ';
    r += s;
  }
  return r;
}

// The single value of an option that may be given at most once.
bool Single(const std::vector<std::string>& values, const char* name, std::string& out) {
  // Options are collected with every occurrence kept, so a repeated option arrives here as two
  // values and is refused instead of the last one winning.
  if (values.size() > 1)
    throw BatchRefusal(std::string("a opção ") + name + " foi dada mais de uma vez");
  // Returns false when the option was absent and leaves out untouched, so callers keep defaults or
  // skip checks tied to that option.
  if (values.empty()) return false;
  out = values.front();
  return true;
}

}  // namespace

const std::string& HelpText() {
  // The text is built on the first call and returned by reference, and the reference stays valid
  // for the rest of the run.
  static const std::string text =
      "tolmex-batch: análise de variância sem janelas, com o relatório na saída padrão.\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch anova --tabela ARQUIVO [--modelo LINHA]... --resposta NOME [--resposta NOME]...\n"
      "  tolmex-batch anova --tabela PLANO.fdt --modelo-do-plano [--recuperacao] --resposta NOME...\n"
      "        [--transformacao NOME=COD[,COD]...]\n"
      "        [--opcao \"FV:TESTE[:ALFA][:CHAVE=VALOR]...\"]...\n"
      "        [--k-waller K] [--saida ARQUIVO.txt|ARQUIVO.rtf] [--semente N]\n"
      "        [--publicacao [--casas N]] [--somas-quadrados I|II|III]\n"
      "        [--pressupostos [--nivel-pressupostos A] [--pressupostos-grupos LINHA]]\n"
      "        [--graficos PASTA]  (com --publicacao ou --pressupostos)\n"
      "        [--residuos ARQUIVO.csv]\n"
      "  tolmex-batch --help\n"
      "\n"
      "Opções:\n"
      "  --tabela ARQUIVO   tabela .fdt, ou arquivo .csv, .ods ou .xlsx lido com as regras de\n"
      "                     importação (nada é gravado). O relatório cita o caminho como foi dado.\n"
      "  --modelo LINHA     uma fonte de variação (FV) por opção, na ordem do quadro, como na\n"
      "                     janela do modelo: Trat, A*B, Rep(A), erro=Bloco*A. \"Fim\" é acrescentado.\n"
      "  --modelo-do-plano  as linhas do modelo vêm do plano experimental que a tabela guarda\n"
      "                     (tabelas feitas por \"tolmex-batch plano\" ou por Planos experimentais),\n"
      "                     como o botão \"Modelo do plano\" da janela do modelo; não se combina\n"
      "                     com --modelo.\n"
      "  --recuperacao      (látice, com --modelo-do-plano) blocos aleatórios, com recuperação da\n"
      "                     informação entre blocos; sem ela, a análise intrablocos.\n"
      "  --resposta NOME    variável resposta (coluna numérica); repita para várias.\n"
      "  --transformacao NOME=COD[,COD]...\n"
      "                     transformações da resposta NOME (até 5), analisadas depois da variável\n"
      "                     sem transformação. COD: raiz | raiz+0.5 | raiz+1 | log10 | ln\n"
      "  --opcao \"FV:TESTE[:ALFA][:CHAVE=VALOR]...\"\n"
      "                     um procedimento para a FV (o texto da linha do modelo ou o seu número,\n"
      "                     a partir de 1); repita para até 7 por FV, na ordem. ALFA: nível de\n"
      "                     significância, vírgula ou ponto decimal (padrão 0.05).\n"
      "                     TESTE: nenhum | tukey | snk | bonferroni | lsd | scott-knott |\n"
      "                            contrastes | regressao | waller\n"
      "                     CHAVE: desdobrar=FATOR  fator a desdobrar (obrigatório em interações e\n"
      "                                             FV aninhadas, recusado em efeitos principais)\n"
      "                            vc=ORDEM_A,ORDEM_B,b,k  variância complexa\n"
      "                                             VC = [QMEa + b*QMEb] / k (só com mais de um erro)\n"
      "                            coef=\"1 -1 0; 2 -1 -1\"  contrastes (obrigatório com contrastes):\n"
      "                                             um por \";\", coeficientes na ordem dos níveis\n"
      "                            termos=X,X^2,...  termos da regressão (obrigatório com regressao):\n"
      "                                             legenda da caixa ou código de 1 a 24, de 1 a 10\n"
      "  --k-waller K       razão K do teste de Waller-Duncan, número maior que 1 (padrão 100).\n"
      "  --saida ARQUIVO    grava o relatório: .txt com o texto exato (linhas CR LF) ou .rtf como\n"
      "                     a janela de relatório gravaria. Sem --saida: saída padrão, linhas LF.\n"
      "  --publicacao       acrescenta, depois do relatório de cada variável e transformação, a\n"
      "                     TABELA PARA PUBLICAÇÃO: médias com erro padrão e letras (\"a\" para a\n"
      "                     maior média), desdobramentos como tabela de dupla entrada, equações.\n"
      "  --casas N          casas decimais das tabelas para publicação (0 a 10; padrão: duas a\n"
      "                     mais que os dados).\n"
      "  --graficos PASTA   grava em PASTA os gráficos para publicação (médias com erro padrão e\n"
      "                     letras, interações, curvas de regressão) como grafico_01.png (300 DPI),\n"
      "                     .svg e .pdf, grafico_02...; com --pressupostos, os gráficos dos resíduos\n"
      "                     de cada análise NN: residuos_NN_ajustados (resíduos contra ajustados),\n"
      "                     residuos_NN_normal (gráfico normal com faixa de 95%),\n"
      "                     residuos_NN_histograma e residuos_NN_caixas (por grupo).\n"
      "  --somas-quadrados I|II|III\n"
      "                     tipo das somas de quadrados em dados não ortogonais (parcelas\n"
      "                     perdidas, caselas desiguais, confundimento, blocos incompletos), que\n"
      "                     são analisados por mínimos quadrados (padrão III; com células vazias,\n"
      "                     II). Em dados ortogonais não muda nada.\n"
      "  --pressupostos     acrescenta, depois do quadro de cada variável e transformação, o bloco\n"
      "                     PRESSUPOSTOS DA ANÁLISE: Shapiro-Wilk dos resíduos, homogeneidade das\n"
      "                     variâncias (Bartlett e Levene), não-aditividade de Tukey, observações\n"
      "                     discrepantes e a transformação de Box-Cox.\n"
      "  --nivel-pressupostos A\n"
      "                     nível de significância das leituras do bloco, entre 0 e 1, com \".\" ou\n"
      "                     \",\" decimal (padrão 0.05).\n"
      "  --pressupostos-grupos LINHA\n"
      "                     linha do modelo (texto ou número) cujas combinações de níveis são os\n"
      "                     grupos da homogeneidade (padrão: a última linha que não é erro=).\n"
      "  --residuos ARQUIVO.csv\n"
      "                     grava os resíduos: uma linha por observação usada, com a linha da\n"
      "                     tabela, os níveis dos fatores, valor observado, ajustado, resíduo e\n"
      "                     resíduo estudentizado externamente (\";\" e ponto decimal).\n"
      "  --semente N        semente do gerador pseudoaleatório (inteiro não negativo).\n"
      "  -h, --help         mostra este texto.\n"
      "\n"
      "As mensagens que o programa mostraria em caixas vão para a saída de erros, e as perguntas\n"
      "são respondidas pelas opções.\n"
      "\n"
      "Situação de saída: 0 relatório produzido; 2 argumentos errados ou dados recusados, antes de\n"
      "qualquer cálculo; 1 qualquer outra falha.\n"
      "\n"
      "Exemplo (parcela subdividida):\n"
      "  tolmex-batch anova --tabela examples/parcela_subdividida_soja.fdt \\\n"
      "    --modelo Bloco --modelo Preparo --modelo erro=Bloco*Preparo --modelo Cultivar \\\n"
      "    --modelo Preparo*Cultivar --resposta Prod --opcao Cultivar:tukey \\\n"
      "    --opcao \"Preparo*Cultivar:tukey:desdobrar=Cultivar\"\n";
  return text;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // Help is checked before anything else and in any position, so "anova --tabela x -h" and a bare
  // "-h" both return help without the other arguments being checked.
  if (std::find(args.begin(), args.end(), "--help") != args.end() ||
      std::find(args.begin(), args.end(), "-h") != args.end()) {
    cl.help = true;
    return cl;
  }
  // With no arguments at all there is no command, so this is refused rather than treated as help.
  if (args.empty())
    throw BatchRefusal("falta o comando; use: tolmex-batch anova --tabela ARQUIVO ... "
                       "(tolmex-batch --help mostra todas as opções)");
  // Only anova is accepted as the first argument; any other word is refused here, including an
  // option placed before the command.
  if (args.front() != "anova")
    throw BatchRefusal("comando desconhecido \"" + args.front() + "\" (tolmex-batch --help)");

  CLI::App app{"tolmex-batch"};
  // CLI11's help flags are removed because help was handled above. allow_extras sends unknown
  // words to remaining() instead of raising a CLI11 error, so they can be reported with this
  // program's own message.
  app.set_help_flag();
  app.allow_extras();
  CLI::App* sub = app.add_subcommand("anova");
  sub->set_help_flag();
  sub->allow_extras();

  std::vector<std::string> tabela, modelo, resposta, transformacao, opcao, kWaller, saida,
      semente;
  // Each value option takes exactly one value per occurrence and keeps every occurrence. Repeated
  // options such as --modelo build up in order, and single-use options can be counted by Single.
  auto many = [&](const char* name, std::vector<std::string>& into) {
    sub->add_option(name, into)->expected(1)->allow_extra_args(false)->multi_option_policy(
        CLI::MultiOptionPolicy::TakeAll);
  };
  many("--tabela", tabela);
  many("--modelo", modelo);
  many("--resposta", resposta);
  many("--transformacao", transformacao);
  many("--opcao", opcao);
  many("--k-waller", kWaller);
  many("--saida", saida);
  many("--semente", semente);
  std::vector<std::string> casas;
  bool publicacao = false, modeloDoPlano = false, recuperacao = false;
  sub->add_flag("--publicacao", publicacao);
  sub->add_flag("--modelo-do-plano", modeloDoPlano);
  sub->add_flag("--recuperacao", recuperacao);
  many("--casas", casas);
  std::vector<std::string> graficos;
  many("--graficos", graficos);
  std::vector<std::string> somas;
  many("--somas-quadrados", somas);
  bool pressupostos = false;
  sub->add_flag("--pressupostos", pressupostos);
  std::vector<std::string> nivelPress, gruposPress, residuos;
  many("--nivel-pressupostos", nivelPress);
  many("--pressupostos-grupos", gruposPress);
  many("--residuos", residuos);

  // CLI11 takes the arguments in reverse order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& e) {
    // This handler comes before ParseError, which ArgumentMismatch derives from in CLI11, so an
    // option left without its value gets its own message.
    throw BatchRefusal(std::string("uma opção ficou sem valor (") + e.what() + ")");
  } catch (const CLI::ParseError& e) {
    throw BatchRefusal(std::string("argumentos inválidos (") + e.what() + ")");
  }
  // Leftovers from the subcommand and from the top level are merged, so any unknown option or
  // stray word stops the run wherever it stood.
  std::vector<std::string> extra = sub->remaining();
  const auto top = app.remaining();
  extra.insert(extra.end(), top.begin(), top.end());
  if (!extra.empty())
    throw BatchRefusal("argumento não reconhecido: " + Join(extra) +
                       " (tolmex-batch --help mostra as opções)");

  BatchOptions& o = cl.options;
  // If --tabela is absent, o.tabela is left unchanged here; a second --tabela is still refused.
  Single(tabela, "--tabela", o.tabela);
  o.modelo = modelo;
  o.modeloDoPlano = modeloDoPlano;
  o.recuperacao = recuperacao;
  // The model comes either from repeated --modelo lines or from the table's plan, never both, and
  // --recuperacao applies only to the plan's model.
  if (modeloDoPlano && !modelo.empty())
    throw BatchRefusal("--modelo-do-plano não se combina com --modelo: o modelo vem do plano "
                       "da tabela");
  if (recuperacao && !modeloDoPlano) throw BatchRefusal("--recuperacao só vale com --modelo-do-plano");
  o.respostas = resposta;
  // Transformations and per-line options keep the order in which they were given on the line.
  for (const auto& t : transformacao) o.transformacoes.push_back(ParseTransformSpec(t));
  for (const auto& t : opcao) o.opcoes.push_back(ParseOptionSpec(t));
  Single(kWaller, "--k-waller", o.kWaller);
  Single(saida, "--saida", o.saida);
  std::string seed;
  // The seed is parsed only when given, so o.semente otherwise keeps its default.
  if (Single(semente, "--semente", seed)) o.semente = ParseSeed(seed);
  o.publicacao = publicacao;
  std::string casasText;
  if (Single(casas, "--casas", casasText)) {
    // The publicacao flag is already set by the whole parse, so --casas is accepted whether it
    // comes before or after --publicacao.
    if (!publicacao) throw BatchRefusal("--casas só vale com --publicacao");
    int n = -1;
    // from_chars must consume the whole text and the value must lie in 0..10. "3" gives 3, while
    // "3x" stops early, "-1" fails the lower bound and "11" fails the upper bound, and each of
    // these is refused.
    const auto [ptr, ec] = std::from_chars(casasText.data(), casasText.data() + casasText.size(), n);
    if (ec != std::errc() || ptr != casasText.data() + casasText.size() || n < 0 || n > 10)
      throw BatchRefusal("--casas: \"" + casasText + "\" não é um número de casas decimais de 0 a 10");
    o.casas = n;
  }
  // The folder is stored first, and the refusal follows only if neither --publicacao nor
  // --pressupostos was set.
  if (Single(graficos, "--graficos", o.graficos) && !publicacao && !pressupostos)
    throw BatchRefusal("--graficos só vale com --publicacao ou --pressupostos");
  std::string somasText;
  if (Single(somas, "--somas-quadrados", somasText)) {
    // The text is trimmed and upper-cased, so " ii " reads as II and stores 2; Roman and Arabic
    // forms are both accepted.
    std::string t(shell::Trim(somasText));
    for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (t == "I" || t == "1") o.somasQuadrados = 1;
    else if (t == "II" || t == "2") o.somasQuadrados = 2;
    else if (t == "III" || t == "3") o.somasQuadrados = 3;
    else throw BatchRefusal("--somas-quadrados: \"" + somasText + "\" não é I, II ou III");
  }
  o.pressupostos = pressupostos;
  if (Single(nivelPress, "--nivel-pressupostos", o.nivelPressupostos)) {
    if (!pressupostos) throw BatchRefusal("--nivel-pressupostos só vale com --pressupostos");
    // The text is stored exactly as typed, with its comma or point, and is refused if LeNivel
    // rejects it.
    if (!diagnostics::LeNivel(o.nivelPressupostos))
      throw BatchRefusal("--nivel-pressupostos: \"" + o.nivelPressupostos + "\" não é um nível entre 0 e 1");
  }
  // As with --graficos, the value is stored before the dependency on --pressupostos is checked.
  if (Single(gruposPress, "--pressupostos-grupos", o.gruposPressupostos) && !pressupostos)
    throw BatchRefusal("--pressupostos-grupos só vale com --pressupostos");
  Single(residuos, "--residuos", o.residuos);
  // CheckOptions runs only after every field is filled, so it sees the options as a whole.
  CheckOptions(o);
  return cl;
}

}  // namespace tolmex::batch
