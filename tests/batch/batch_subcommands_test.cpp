// What every subcommand of tolmex-batch shares: the general help lists each one with an
// example that runs, each answers --help, and each refuses an unknown option and a report
// file of unknown kind with status 2, a message on standard error and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/subcommands.h"
#include "shell/number_locale.h"
#include "temp_dir.h"

namespace tolmex::batch {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

// Calls Main with string streams in place of standard output and standard error; the arguments
// start with the subcommand.
Result RunBatch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

// Same lookup as in the runner's tests: TOLMEX_SOURCE_DIR when set, otherwise ".".
std::string SourceDir() {
  const char* d = std::getenv("TOLMEX_SOURCE_DIR");
  return d ? d : ".";
}

// The words of an example command after "tolmex-batch", with "..." quoting and the
// example tables taken from the source tree.
std::vector<std::string> ExampleArgs(const std::string& command) {
  // Splits on spaces outside double quotes and drops the quotes themselves. For example,
  // `tolmex-batch anova --modelo "A B"` gives {"anova", "--modelo", "A B"}.
  std::vector<std::string> words;
  std::string word;
  // any records that the current word has begun, so an empty quoted word "" is still kept as an
  // empty argument.
  bool quoted = false, any = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  // An unclosed quote, or a command that does not start with tolmex-batch, fails the test, but the
  // words are still returned.
  EXPECT_FALSE(quoted) << command;
  EXPECT_FALSE(words.empty() || words.front() != "tolmex-batch") << command;
  words.erase(words.begin());
  for (std::string& w : words)
    if (w.rfind("examples/", 0) == 0) w = SourceDir() + "/" + w;
  return words;
}

// Runs with the working folder in a fresh temporary folder, so that files the command
// writes stay there; returns the names of the files left.
struct Sandbox {
  // Members are initialised in declaration order, so before records the working folder ahead of
  // the constructor body changing it. The destructor body runs before dir is destroyed, so the
  // working folder is restored while dir still exists.
  tolmex::testing::TempDir dir;
  fs::path before = fs::current_path();
  Sandbox() { fs::current_path(dir.path()); }
  ~Sandbox() { fs::current_path(before); }
  // Lists only the entries directly inside the sandbox folder, which is enough to tell whether a
  // command wrote anything.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    return names;
  }
};

class SubcommandsTest : public ::testing::Test {
 protected:
  // The dot number locale, as in the runner's tests.
  void SetUp() override { shell::SetCurrentNumberLocale(shell::NumberLocale::Dot()); }
};

TEST_F(SubcommandsTest, GeneralHelpListsEverySubcommandInMenuOrderWithAnExample) {
  const Result r = RunBatch({"--help"});
  ASSERT_EQ(r.status, kExitOk);
  EXPECT_TRUE(r.err.empty()) << r.err;
  // Names that are not registered are skipped below, so this list may name subcommands that do not
  // exist.
  const std::vector<std::string> menu = {"anova",     "descritivas", "shapiro-wilk", "probabilidade",
                                         "estimacao", "testes",      "regressao",    "selecao",
                                         "kernel",    "bootstrap",   "plano"};
  std::size_t lastSummary = 0, lastExample = 0;
  for (const std::string& name : menu) {
    const Subcommand* sub = FindSubcommand(name);
    if (!sub) continue;
    // Each subcommand's summary line starts with two spaces, then its name, then a space.
    const std::string line = "  " + name + " ";
    const std::size_t at = r.out.find(line);
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_NE(r.out.find(sub->summary, at), std::string::npos) << name;
    // Positions must strictly increase along the menu. The first must be past 0, so some text
    // comes before the list.
    EXPECT_GT(at, lastSummary) << name << " out of the menu's order";
    lastSummary = at;
    const char* example = SubcommandExample(name);
    ASSERT_NE(example, nullptr) << name << " has no example";
    // Each example sits on a line of its own, indented by two spaces.
    const std::size_t ex = r.out.find(std::string("  ") + example + "\n");
    ASSERT_NE(ex, std::string::npos) << name;
    EXPECT_GT(ex, lastExample) << name;
    lastExample = ex;
  }
  // A subcommand outside the menu's list is still listed, after the others.
  for (const Subcommand& s : Subcommands())
    EXPECT_NE(r.out.find("  " + std::string(s.name) + " "), std::string::npos) << s.name;
  // Only the counts are compared: the menu order must contain as many entries as there are
  // registered subcommands.
  EXPECT_EQ(SubcommandsInMenuOrder().size(), Subcommands().size());
}

TEST_F(SubcommandsTest, EveryExampleOfTheHelpRuns) {
  for (const Subcommand* sub : SubcommandsInMenuOrder()) {
    const char* example = SubcommandExample(sub->name);
    ASSERT_NE(example, nullptr) << sub->name;
    // Runs inside a fresh sandbox, so files written by one example are not seen when checking the
    // next.
    Sandbox box;
    const Result r = RunBatch(ExampleArgs(example));
    EXPECT_EQ(r.status, kExitOk) << example << "\n" << r.err;
    // The converter writes a table file, not a report.
    if (std::string(sub->name) == "converter") {
      EXPECT_FALSE(box.Files().empty()) << example;
    } else {
      EXPECT_FALSE(r.out.empty()) << example;
    }
  }
}

struct BadStart {
  const char* what;
  std::vector<std::string> args;
  const char* message;
};

TEST_F(SubcommandsTest, UnknownOrMissingSubcommandIsRefused) {
  const std::vector<BadStart> cases = {
      {"unknown", {"anava", "--tabela", "x.fdt"}, "comando desconhecido \"anava\""},
      {"case matters", {"ANOVA"}, "comando desconhecido \"ANOVA\""},
      {"option first", {"--tabela", "x.fdt"}, "comando desconhecido \"--tabela\""},
      {"nothing", {}, "falta o comando"},
  };
  for (const BadStart& c : cases) {
    const Result r = RunBatch(c.args);
    EXPECT_EQ(r.status, kExitRefused) << c.what;
    EXPECT_TRUE(r.out.empty()) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    // Every refusal also points the user to the general help.
    EXPECT_NE(r.err.find("tolmex-batch --help"), std::string::npos) << c.what;
  }
}

class EachSubcommand : public SubcommandsTest,
                       public ::testing::WithParamInterface<std::string> {
 protected:
  // The parameters come from RegisteredNames, so FindSubcommand finds each of them here.
  const Subcommand& Sub() const { return *FindSubcommand(GetParam()); }
  // The arguments of the help's example, which run.
  std::vector<std::string> Working() const {
    // The example's words without the subcommand name itself, because Run puts GetParam() first.
    std::vector<std::string> a = ExampleArgs(SubcommandExample(GetParam()));
    a.erase(a.begin());
    return a;
  }
  Result Run(const std::vector<std::string>& rest) const {
    std::vector<std::string> args{GetParam()};
    args.insert(args.end(), rest.begin(), rest.end());
    return RunBatch(args);
  }
};

TEST_P(EachSubcommand, HelpPrintsItsUsage) {
  const Result r = Run({"--help"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_TRUE(r.err.empty()) << r.err;
  // The output must equal help() exactly, with nothing added or removed.
  EXPECT_EQ(r.out, Sub().help());
  EXPECT_NE(r.out.find("tolmex-batch " + GetParam()), std::string::npos) << r.out;
}

// The commands under "Exemplo:" or "Exemplos:" in the subcommand's help, with their
// continuation lines (ending in " \\") joined.
std::vector<std::string> HelpExamples(const std::string& help) {
  // A line starting with "Exemplo" opens a block. Each indented line in it is a command, and a
  // blank or unindented line closes the block. For example, "  tolmex-batch a \" followed by "
  // --b c" gives "tolmex-batch a --b c".
  std::vector<std::string> commands;
  std::istringstream in(help);
  std::string line;
  bool inExamples = false, continued = false;
  while (std::getline(in, line)) {
    if (line.rfind("Exemplo", 0) == 0) {
      inExamples = true;
      continue;
    }
    if (!inExamples) continue;
    const std::size_t first = line.find_first_not_of(' ');
    // npos means the line is empty or only spaces; 0 means it is not indented. Either one ends the
    // block.
    if (first == std::string::npos || first == 0) {
      inExamples = continued = false;
      continue;
    }
    std::string part = line.substr(first);
    // A trailing " \" means the next line continues this command; the two characters are cut off
    // before joining.
    const bool next = part.size() >= 2 && part.compare(part.size() - 2, 2, " \\") == 0;
    if (next) part.resize(part.size() - 2);
    if (continued)
      commands.back() += " " + part;
    else
      commands.push_back(part);
    continued = next;
  }
  return commands;
}

TEST_P(EachSubcommand, EveryExampleOfItsHelpRuns) {
  const std::vector<std::string> examples = HelpExamples(Sub().help());
  EXPECT_FALSE(examples.empty());
  for (const std::string& example : examples) {
    Sandbox box;
    const Result r = RunBatch(ExampleArgs(example));
    EXPECT_EQ(r.status, kExitOk) << example << "\n" << r.err;
    if (GetParam() == "converter") {
      EXPECT_FALSE(box.Files().empty()) << example;
    } else {
      EXPECT_FALSE(r.out.empty()) << example;
    }
  }
}

TEST_P(EachSubcommand, RefusedArgumentsExit2WithAMessageAndWriteNothing) {
  // The converter has no report; its refusals are checked in converter_test.
  if (GetParam() == "converter") GTEST_SKIP();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;  // on standard error; null: any message
  };
  // An unknown option with nothing else; any message is accepted here.
  std::vector<std::string> unknownFirst{"--opcao-inexistente"};
  std::vector<std::string> unknownLast = Working();
  unknownLast.push_back("--opcao-inexistente");
  std::vector<std::string> badReport = Working();
  // ".doc" is not a report kind the subcommands accept.
  badReport.insert(badReport.end(), {"--saida", "relatorio.doc"});
  std::vector<std::string> missingValue = Working();
  // --saida as the last word, with no file after it.
  missingValue.push_back("--saida");
  const std::vector<Case> cases = {
      {"unknown option alone", unknownFirst, nullptr},
      {"unknown option after working ones", unknownLast, "--opcao-inexistente"},
      {"report file of unknown kind", badReport, "relatorio.doc"},
      {"report file not given", missingValue, "--saida"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, kExitRefused) << c.what << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << c.what << "\n" << r.out;
    // Standard error must begin with the program's name.
    EXPECT_EQ(r.err.rfind("tolmex-batch", 0), 0u) << c.what << ": " << r.err;
    if (c.message) { EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err; }
    // The sandbox must still be empty, so a refusal writes no file, not even a partial one.
    EXPECT_TRUE(box.Files().empty()) << c.what << ": wrote " << box.Files().front();
  }
}

std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (const Subcommand& s : Subcommands()) names.push_back(s.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Registered, EachSubcommand, ::testing::ValuesIn(RegisteredNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace tolmex::batch
