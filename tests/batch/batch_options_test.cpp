/*
 * Exercises the batch command-line parser from its smallest pieces up to a whole command.
 * ParseOptionSpec splits one "--opcao" text into source, test code, level and CHAVE=VALOR keys,
 * using ParseContrastList for coefficients; ResolveRegressionTerms, ParseTransformSpec and
 * NumberOption turn single values into codes or numbers. CheckOptions then checks a filled
 * BatchOptions and normalises it, and ParseCommandLine builds one from an argument list. Each
 * refusal is a BatchRefusal, and the tests match part of its message.
 */
#include "batch/batch_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "batch/batch_cli.h"

namespace tolmex::batch {
namespace {

using ::testing::HasSubstr;

// Expected result of parsing `text`; an empty alpha or desdobrar means the text gave no level or
// no split factor.
struct GoodOption {
  const char* text;
  const char* fv;
  int code;
  std::optional<std::string> alpha;
  std::optional<std::string> desdobrar;
};

class GoodOptionTest : public ::testing::TestWithParam<GoodOption> {};

// Besides the parsed parts, the spec keeps the option text exactly as given, so later messages can
// quote it.
TEST_P(GoodOptionTest, ParsesSourceTestLevelAndSplit) {
  const GoodOption& c = GetParam();
  const OptionSpec s = ParseOptionSpec(c.text);
  EXPECT_EQ(s.fv, c.fv);
  EXPECT_EQ(s.code, c.code);
  EXPECT_EQ(s.alpha, c.alpha);
  EXPECT_EQ(s.desdobrar, c.desdobrar);
  EXPECT_EQ(s.text, c.text);
}

// Test names map to codes as these cases show: nenhum 0, tukey 1, snk 2, bonferroni 3, lsd 4,
// scott-knott 5, waller 8 (regressao is 7 below). Names match regardless of case ("Tukey"), and
// the desdobrar value is trimmed (" B " gives "B") while the source is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodOptionTest,
    ::testing::Values(
        GoodOption{"Trat:tukey", "Trat", 1, std::nullopt, std::nullopt},
        GoodOption{"Trat:Tukey:0.01", "Trat", 1, "0.01", std::nullopt},
        GoodOption{"Trat:nenhum", "Trat", 0, std::nullopt, std::nullopt},
        GoodOption{"Trat:snk", "Trat", 2, std::nullopt, std::nullopt},
        GoodOption{"Trat:bonferroni", "Trat", 3, std::nullopt, std::nullopt},
        GoodOption{"Trat:lsd", "Trat", 4, std::nullopt, std::nullopt},
        GoodOption{"Trat:scott-knott", "Trat", 5, std::nullopt, std::nullopt},
        GoodOption{"2:waller:0.10", "2", 8, "0.10", std::nullopt},
        // The level is kept as typed.
        GoodOption{"Trat:lsd:0.1", "Trat", 4, "0.1", std::nullopt},
        GoodOption{"Trat:scott-knott:0.6", "Trat", 5, "0.6", std::nullopt},
        GoodOption{"A*B:snk:desdobrar= B ", "A*B", 2, std::nullopt, "B"},
        GoodOption{"B(A):tukey:0.05:desdobrar=B", "B(A)", 1, "0.05", "B"},
        // A source holding ":" is taken up to the first part that names a test.
        GoodOption{"Dose:x:tukey", "Dose:x", 1, std::nullopt, std::nullopt},
        // The source is kept exactly, blanks included ("A*B " is another line).
        GoodOption{"A*B :tukey:desdobrar=A", "A*B ", 1, std::nullopt, "A"}));

// The vc value is split at commas and each part is trimmed, but kept as text: " 2" becomes "2" and
// "2.5" stays "2.5".
TEST(OptionSpec, ComplexVarianceKeepsTheFourTexts) {
  const OptionSpec s = ParseOptionSpec("A*B:tukey:desdobrar=A:vc=1, 2,2.5,3");
  ASSERT_TRUE(s.vc);
  EXPECT_EQ(s.vc->qmeA, "1");
  EXPECT_EQ(s.vc->qmeB, "2");
  EXPECT_EQ(s.vc->b, "2.5");
  EXPECT_EQ(s.vc->k, "3");
}

// Semicolons separate contrasts and runs of blanks separate coefficients, so the double blank in
// "2  -1 -1" yields no empty coefficient and nothing follows the final ";".
TEST(OptionSpec, ContrastsSplitAtSemicolonsAndBlanks) {
  const OptionSpec s = ParseOptionSpec("Trat:contrastes:coef=1 -1 0; 2  -1 -1;");
  using V = std::vector<std::vector<std::string>>;
  EXPECT_EQ(s.contrasts, (V{{"1", "-1", "0"}, {"2", "-1", "-1"}}));
  // Quotes kept by the shell are dropped.
  EXPECT_EQ(ParseContrastList("\"0.5 0.5 -1\""), (V{{"0.5", "0.5", "-1"}}));
}

// Terms are split at commas and trimmed but not resolved here, so "3" stays text; turning them
// into box numbers is ResolveRegressionTerms' job.
TEST(OptionSpec, RegressionTermsKeptAsGiven) {
  const OptionSpec s = ParseOptionSpec("Dose:regressao:0.05:termos=X, X^2 ,3");
  EXPECT_EQ(s.terms, (std::vector<std::string>{"X", "X^2", "3"}));
  EXPECT_EQ(s.code, 7);
}

// A refused option text and a phrase its message must contain.
struct BadOption {
  const char* text;
  const char* message;  // part of the refusal
};

class BadOptionTest : public ::testing::TestWithParam<BadOption> {};

// The message must also quote the whole option text, so the user sees which --opcao failed.
TEST_P(BadOptionTest, IsRefusedWithAClearMessage) {
  const BadOption& c = GetParam();
  try {
    ParseOptionSpec(c.text);
    FAIL() << "accepted: " << c.text;
  } catch (const BatchRefusal& e) {
    EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.text;
    EXPECT_THAT(e.what(), HasSubstr(c.text));
  }
}

// A level that cannot be read as a number is refused here, while a readable level outside its
// test's range is accepted and only reported later by LevelReplacements.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptionTest,
    ::testing::Values(BadOption{"Trat", "falta o teste"}, BadOption{"Trat:tukei", "falta o teste"},
                      // What the option window would correct, or a test replace by 0.05.
                      BadOption{"Trat:lsd:0.000,5", "nível de significância errado!"},
                      BadOption{"Trat:lsd:abc", "não é um número"},
                      BadOption{"Trat:snk:", "nível de significância errado!"},
                      BadOption{":tukey", "falta a FV"},
                      BadOption{"Trat:tukey:0.05:0.01", "CHAVE=VALOR"},
                      BadOption{"Trat:tukey:cor=azul", "chave desconhecida"},
                      BadOption{"A*B:tukey:desdobrar=", "desdobrar= sem fator"},
                      BadOption{"A*B:tukey:desdobrar=A:desdobrar=B", "mais de uma vez"},
                      BadOption{"A*B:tukey:desdobrar=A:vc=1,2,3", "quatro valores"},
                      BadOption{"A*B:tukey:desdobrar=A:vc=1,,2,3", "quatro valores"},
                      BadOption{"Trat:contrastes", "pede os coeficientes"},
                      BadOption{"Trat:contrastes:coef=", "sem coeficientes"},
                      BadOption{"Trat:contrastes:coef=1", "menos de 2 coeficientes"},
                      BadOption{"Trat:contrastes:coef=1 -1; 3", "contraste 2 tem menos de 2"},
                      BadOption{"Trat:tukey:coef=1 -1", "só vale com contrastes"},
                      BadOption{"Dose:regressao", "pede os termos"},
                      BadOption{"Dose:regressao:termos=X,,X^2", "termo vazio"},
                      BadOption{"Dose:tukey:termos=X", "só vale com regressao"}));

// Each term is matched to a caption ignoring blanks and case, giving its 1-based position, or
// taken as a code from 1 to 5: "x^2" gives 2, "log(x)" gives 4, " Ln ( X ) " gives 5 and "3" stays
// 3. "0", "6", "-1" and "2.0" are refused.
TEST(RegressionTerms, CaptionsIgnoreBlanksAndCaseOrCodes) {
  constexpr std::array<const char*, 5> captions = {"X", "X^2", "SQRT(X)", "Log (X)", "Ln (X)"};
  EXPECT_EQ(ResolveRegressionTerms({"x^2", "X", "log(x)", " Ln ( X ) ", "3"}, captions),
            (std::vector<int>{2, 1, 4, 5, 3}));
  for (const char* bad : {"X^3", "0", "6", "-1", "2.0"}) {
    EXPECT_THROW(ResolveRegressionTerms({bad}, captions), BatchRefusal) << bad;
  }
  // A box is checked once: the same term twice (by caption and by code) is refused.
  EXPECT_THROW(ResolveRegressionTerms({"X^2", "2"}, captions), BatchRefusal);
}

// Names ignore case and surrounding blanks and map in order: raiz 1, raiz+0.5 2, raiz+1 3, log10
// 4, ln 5. An empty name, an unknown name or a missing side is refused.
TEST(Transformations, NamesAndCodes) {
  const TransformSpec s = ParseTransformSpec("Prod=raiz,RAIZ+0.5, raiz+1,log10,ln");
  EXPECT_EQ(s.response, "Prod");
  EXPECT_EQ(s.codes, (std::vector<int>{1, 2, 3, 4, 5}));
  for (const char* bad : {"Prod", "=raiz", "Prod=", "Prod=sqrt", "Prod=raiz,,ln", "Prod=log"}) {
    EXPECT_THROW(ParseTransformSpec(bad), BatchRefusal) << bad;
  }
}

// Blanks around the number are trimmed, and a comma or a point can be the decimal mark, with an
// exponent and a sign allowed. A thousands separator, trailing text, inf, nan, hex or an inner
// blank is refused, with a message naming the option and quoting the text.
TEST(NumberOption, CommaOrPointAndTheOptionNamedWhenRefused) {
  EXPECT_EQ(NumberOption("--w", " 2.5 "), 2.5);
  EXPECT_EQ(NumberOption("--w", "0,95"), 0.95);
  EXPECT_EQ(NumberOption("--w", "1e3"), 1000.0);
  EXPECT_EQ(NumberOption("--w", "-4"), -4.0);
  for (const char* bad : {"", "1.000,5", "2.5x", "inf", "nan", "0x10", "1 0"}) {
    try {
      NumberOption("--alfa", bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const BatchRefusal& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("--alfa: \"") + bad + "\" não é um número"));
    }
  }
}

// The smallest option set that CheckOptions accepts; each test below changes only the fields it is
// about.
BatchOptions Minimal() {
  BatchOptions o;
  o.tabela = "t.fdt";
  o.modelo = {"Trat"};
  o.respostas = {"Prod", "Peso"};
  return o;
}

// A level outside its test's range is replaced by the test; the runner says so.
TEST(NumberOption, LevelsOutOfTheirTestsRangeAreNoted) {
  // Only the tukey level "0,6" and the lsd level "0" are outside their tests' ranges, so only
  // those two produce a note, in option order. The scott-knott level "0.7" passes, so the allowed
  // range depends on the test.
  BatchOptions o = Minimal();
  o.opcoes = {ParseOptionSpec("Trat:tukey:0,6"), ParseOptionSpec("Trat:snk:0.05"),
              ParseOptionSpec("Trat:scott-knott:0.7"), ParseOptionSpec("Trat:lsd:0")};
  EXPECT_EQ(LevelReplacements(o),
            (std::vector<std::string>{
                "--opcao \"Trat:tukey:0,6\": nível de significância \"0,6\" fora do intervalo do "
                "teste; usado 0.05",
                "--opcao \"Trat:lsd:0\": nível de significância \"0\" fora do intervalo do teste; "
                "usado 0.05"}));
}

// Specs for the same response are merged in order of first appearance, with their codes joined in
// order: Peso gets ln (5), then raiz, raiz (1, 1), giving {5, 1, 1}. Repeated codes are kept.
TEST(CheckOptions, MergesTransformationsPerResponseInOrder) {
  BatchOptions o = Minimal();
  o.transformacoes = {ParseTransformSpec("Peso=ln"), ParseTransformSpec("Prod=raiz"),
                      ParseTransformSpec("Peso=raiz,raiz")};
  CheckOptions(o);
  ASSERT_EQ(o.transformacoes.size(), 2u);
  EXPECT_EQ(o.transformacoes[0].response, "Peso");
  EXPECT_EQ(o.transformacoes[0].codes, (std::vector<int>{5, 1, 1}));
  EXPECT_EQ(o.transformacoes[1].codes, (std::vector<int>{1}));
}

TEST(CheckOptions, Refusals) {
  struct Case {
    const char* what;
    std::function<void(BatchOptions&)> change;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no table", [](BatchOptions& o) { o.tabela.clear(); }, "--tabela"},
      {"no response", [](BatchOptions& o) { o.respostas.clear(); }, "--resposta"},
      {"transformation of another column",
       [](BatchOptions& o) { o.transformacoes = {ParseTransformSpec("Trat=ln")}; },
       "não é uma das variáveis"},
      {"six transformations",
       [](BatchOptions& o) {
         // Three plus three codes on Prod make six transformations for one response, one more than
         // the limit named in the message.
         o.transformacoes = {ParseTransformSpec("Prod=raiz,ln,ln"),
                             ParseTransformSpec("Prod=log10,raiz,raiz+1")};
       },
       "no máximo 5"},
      {"K of 1", [](BatchOptions& o) { o.kWaller = "1"; }, "maior que 1"},
      {"K with a thousands separator", [](BatchOptions& o) { o.kWaller = "1.000,5"; },
       "--k-waller: \"1.000,5\" não é um número"},
      {"K not a number", [](BatchOptions& o) { o.kWaller = "cem"; }, "não é um número"},
      {"output .pdf", [](BatchOptions& o) { o.saida = "rel.pdf"; }, ".txt ou .rtf"},
      {"output without extension", [](BatchOptions& o) { o.saida = "pasta.txt/rel"; },
       ".txt ou .rtf"},
  };
  for (const Case& c : cases) {
    BatchOptions o = Minimal();
    c.change(o);
    try {
      CheckOptions(o);
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const BatchRefusal& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what;
    }
  }
}

// The same object is checked several times. The K text with a comma, "1,01", becomes 1.01, the
// extension is matched regardless of case (".TXT"), and an empty output path means standard
// output.
TEST(CheckOptions, KAndOutputKind) {
  BatchOptions o = Minimal();
  o.kWaller = "1,01";
  o.saida = "out/Rel.TXT";
  CheckOptions(o);
  EXPECT_DOUBLE_EQ(o.kWallerValue, 1.01);
  EXPECT_EQ(o.outputKind, OutputKind::Text);
  o.saida = "rel.rtf";
  CheckOptions(o);
  EXPECT_EQ(o.outputKind, OutputKind::Rtf);
  o.saida.clear();
  CheckOptions(o);
  EXPECT_EQ(o.outputKind, OutputKind::Stdout);
}

// "--modelo=A" is accepted as well as "--modelo A", and repeated options keep their order of
// appearance.
TEST(CommandLine, WholeCommand) {
  const CommandLine cl = ParseCommandLine(
      {"anova", "--tabela", "dados.csv", "--modelo", "Bloco", "--modelo=A", "--modelo",
       "erro=Bloco*A", "--modelo", "B", "--modelo", "A*B", "--resposta", "Prod", "--resposta",
       "Alt", "--transformacao", "Prod=raiz", "--opcao", "A:tukey", "--opcao",
       "A*B:snk:0.01:desdobrar=B", "--opcao", "B:contrastes:coef=1 -1 0", "--k-waller", "500",
       "--saida", "r.txt", "--semente", "42"});
  ASSERT_FALSE(cl.help);
  const BatchOptions& o = cl.options;
  EXPECT_EQ(o.tabela, "dados.csv");
  EXPECT_EQ(o.modelo, (std::vector<std::string>{"Bloco", "A", "erro=Bloco*A", "B", "A*B"}));
  EXPECT_EQ(o.respostas, (std::vector<std::string>{"Prod", "Alt"}));
  ASSERT_EQ(o.transformacoes.size(), 1u);
  ASSERT_EQ(o.opcoes.size(), 3u);
  EXPECT_EQ(o.opcoes[1].fv, "A*B");
  EXPECT_EQ(o.opcoes[2].contrasts.size(), 1u);
  EXPECT_DOUBLE_EQ(o.kWallerValue, 500);
  EXPECT_EQ(o.outputKind, OutputKind::Text);
  EXPECT_EQ(o.semente, 42u);
}

// Without those options, K is the text "100", there is no seed, the report goes to standard output
// and the sums of squares are of type III. -h or --help anywhere sets help.
TEST(CommandLine, DefaultsAndHelp) {
  const CommandLine cl =
      ParseCommandLine({"anova", "--tabela", "t.fdt", "--modelo", "Trat", "--resposta", "Y"});
  EXPECT_EQ(cl.options.kWaller, "100");
  EXPECT_FALSE(cl.options.semente);
  EXPECT_EQ(cl.options.outputKind, OutputKind::Stdout);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"anova", "--tabela", "x", "-h"}).help);
  EXPECT_THAT(HelpText(), HasSubstr("--opcao \"FV:TESTE[:ALFA][:CHAVE=VALOR]...\""));
  EXPECT_EQ(cl.options.somasQuadrados, 3);
  EXPECT_THAT(HelpText(), HasSubstr("--somas-quadrados I|II|III"));
}

// The type is accepted as a Roman numeral in any case ("ii") or as a digit ("3").
TEST(CommandLine, TypeOfSumsOfSquares) {
  const std::vector<std::pair<std::string, int>> cases = {{"I", 1}, {"II", 2}, {"III", 3}, {"ii", 2}, {"3", 3}};
  for (const auto& [text, type] : cases)
    EXPECT_EQ(ParseCommandLine({"anova", "--tabela", "t.fdt", "--resposta", "Y", "--somas-quadrados", text})
                  .options.somasQuadrados,
              type)
        << text;
}

// Each argument list must be refused with a message holding the given phrase: a missing or unknown
// command, missing --tabela or --resposta, a repeated option, an unknown option or a stray word,
// an option without a value, a seed that is not an integer, or a bad option value.
TEST(CommandLine, Refusals) {
  const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
      {{}, "falta o comando"},
      {{"regressao"}, "comando desconhecido"},
      {{"anova", "--modelo", "Trat", "--resposta", "Y"}, "--tabela"},
      {{"anova", "--tabela", "t.fdt", "--modelo", "Trat"}, "--resposta"},
      {{"anova", "--tabela", "a.fdt", "--tabela", "b.fdt", "--resposta", "Y"},
       "mais de uma vez"},
      {{"anova", "--tabela", "t.fdt", "--resposta", "Y", "--tabel", "x"}, "não reconhecido"},
      {{"anova", "--tabela", "t.fdt", "--resposta", "Y", "sobra"}, "não reconhecido"},
      {{"anova", "--tabela", "t.fdt", "--resposta"}, "sem valor"},
      {{"anova", "--tabela", "t.fdt", "--resposta", "Y", "--semente", "-1"}, "inteiro"},
      {{"anova", "--tabela", "t.fdt", "--resposta", "Y", "--semente", "7x"}, "inteiro"},
      {{"anova", "--tabela", "t.fdt", "--resposta", "Y", "--opcao", "Trat"}, "falta o teste"},
      {{"anova", "--tabela", "t.fdt", "--resposta", "Y", "--k-waller", "0.5"}, "maior que 1"},
      {{"anova", "--tabela", "t.fdt", "--resposta", "Y", "--somas-quadrados", "IV"}, "não é I, II ou III"},
  };
  for (const auto& [args, message] : cases) {
    try {
      ParseCommandLine(args);
      ADD_FAILURE() << "accepted: " << ::testing::PrintToString(args);
    } catch (const BatchRefusal& e) {
      EXPECT_THAT(e.what(), HasSubstr(message)) << ::testing::PrintToString(args);
    }
  }
}

}  // namespace
}  // namespace tolmex::batch
