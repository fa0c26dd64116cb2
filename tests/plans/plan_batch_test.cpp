// "tolmex-batch plano" against the menu: the same report text and the same plan file for the
// same inputs and seed; refusals with the windows' messages and exit status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/batch_run.h"
#include "data/graph_form.h"
#include "data/plan_design.h"
#include "data/table_file.h"
#include "plans/plans_chain.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/random.h"
#include "temp_dir.h"

namespace tolmex::plans {
namespace {

using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;

// One factor as typed into the factor dialog or given to --fator as name:levels. The levels stay
// text, so both paths receive the same string.
struct Factor {
  std::string name, levels;
};

// One design, run once through the menu windows and once through batch::Main. Which fields are
// read depends on d, and args must describe the same plan as the window fields for the outputs to
// match.
struct Scenario {
  const char* what;
  Delineamento d;
  // nr goes to Ed_nr (replications) and np goes to Ed_Pn (first plot number), both exactly as
  // typed.
  std::string nr, np;
  std::vector<Factor> plot, sub;  // DIC and DBC
  // s is typed into Ed_K and k into Ed_V, matching --blocos and --tamanho in args.
  std::string s, k;               // lattices
  // Message boxes the lattice dialog must show, in order. The batch runner must also write each
  // one to its error stream.
  std::vector<std::string> notices;
  std::vector<std::string> args;  // after "plano"
};

// Reads a plan file through the program's own table loader and flattens every field to a double.
// This lets the menu's file and the batch runner's file be compared by content.
std::vector<std::vector<double>> Rows(const std::string& path) {
  data::DataTable t;
  data::LoadTableFile(path, t);
  std::vector<std::vector<double>> rows;
  for (int r = 0; r < t.RecordCount(); ++r) {
    rows.emplace_back();
    // Field order is kept, so the first plot number is rows[0][0].
    for (int c = 0; c < t.FieldCount(); ++c) rows.back().push_back(t.GetFloat(r, c));
  }
  return rows;
}

// Removes every '\r' so the menu report's text can be compared with the batch runner's standard
// output.
std::string WithoutCr(std::string s) {
  // Erase-remove: std::remove packs the kept characters forward and erase drops the leftover tail.
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// The menu chain with a scripted user; the generator seeded as the batch runner seeds it.
std::string RunMenu(const Scenario& sc, const std::string& file, std::uint64_t seed,
                    bool reseed = false) {
  // The scripted prompter and window host answer each window and box in the order the Expect calls
  // queue them. The VerifyDone calls at the end fail if any queued answer went unused.
  ScriptedPrompter pr;
  ScriptedWindowHost host;
  shell::AppState app(pr, host);
  data::TGraphForm graph(pr, host);
  // Seeding the shared generator with the value the batch runner gets from --semente is what makes
  // the two draws equal.
  shell::GlobalRandom().Seed(seed);
  ShellPlanRandom random(shell::GlobalRandom());
  // The last field is reseedOnShow. Set, it lets the lattice dialog draw a fresh seed when shown
  // instead of keeping this one.
  PlanContext ctx{graph, pr, host, &app.FormNotaRich, random, {}, reseed};
  PlanWindows w(ctx);
  // The first window picks the design from sc.d. Its Ok moves the chain on to the design's own
  // dialog.
  host.Expect(TForm_Plan_Exp::kName, [&](shell::Form& f) {
    auto& p = static_cast<TForm_Plan_Exp&>(f);
    p.escolha = sc.d;
    p.Bt_OkClick();
  });
  // Lattice path: the four fields are filled and Ok is pressed. Any notice, such as the non-square
  // warning, must then appear as a message box in order.
  if (sc.d == Delineamento::Latice) {
    host.Expect(TForm_LAT::kName, [&](shell::Form& f) {
      auto& l = static_cast<TForm_LAT&>(f);
      l.Ed_nr = sc.nr;
      l.Ed_K = sc.s;
      l.Ed_V = sc.k;
      l.Ed_Pn = sc.np;
      l.Bt_OkClick();
    });
    for (const auto& n : sc.notices) pr.ExpectMessage(n);
  } else {
    // DIC and DBC share TForm_Dic. The plot and subplot factor counts come from the sizes of the
    // scenario's lists.
    host.Expect(TForm_Dic::kName, [&](shell::Form& f) {
      auto& d = static_cast<TForm_Dic&>(f);
      d.Ed_nr = sc.nr;
      d.Ed_NFP = std::to_string(sc.plot.size());
      d.Ed_NFS = std::to_string(sc.sub.size());
      d.Ed_Pn = sc.np;
      d.Bt_OkClick();
    });
    // The factor dialog gets the plot factors first, then the subplot ones, with one Ok per
    // factor. Ok on the last factor asks the confirmation answered below.
    host.Expect(TForm_DIC_Var::kName, [&](shell::Form& f) {
      auto& v = static_cast<TForm_DIC_Var&>(f);
      auto all = sc.plot;
      all.insert(all.end(), sc.sub.begin(), sc.sub.end());
      for (const auto& x : all) {
        v.Ed_Nome = x.name;
        v.Ed_Nivel = x.levels;
        v.Bt_OkClick();
      }
    });
    pr.ExpectYesNo(kConfirmaFatores, shell::Answer::Yes);
  }
  // The save dialog returns the temporary file, so the menu writes its plan where Rows can read it
  // back.
  pr.ExpectSaveFile(shell::FileDialogResult{file, 1});
  // The chain writes its report into a fresh run report taken from app.
  PlanChainPorts ports{[&app]() -> shell::Report& { return app.NewRunReport(); }};
  // A null result, when no report is shown, becomes an empty string, which the callers assert
  // against.
  shell::Report* shown = RunPlanChain(w, ports);
  pr.VerifyDone();
  host.VerifyDone();
  return shown ? shown->Text() : std::string();
}

// Prepends the "plano" subcommand, runs batch::Main with captured streams and returns its exit
// status. Any earlier contents of out and err are replaced.
int RunBatch(std::vector<std::string> args, std::string& out, std::string& err) {
  std::ostringstream o, e;
  args.insert(args.begin(), "plano");
  const int rc = batch::Main(args, o, e);
  out = o.str();
  err = e.str();
  return rc;
}

// For each scenario, a menu run and a batch run with the same seed, 424242, must give the same
// report text and the same plan rows.
TEST(PlanBatch, SameReportAndPlanFileAsTheMenu) {
  // Warning for a lattice that is not square. Only the 2x3 scenario expects it.
  const std::string square = "Aviso: isso não é látice quadrado - v=k*k";
  const std::vector<Scenario> scenarios = {
      {"DBC split plot", Delineamento::DBC, "3", "101", {{"Irrigacao", "2"}}, {{"Cultivar", "3"}}, "", "", {},
       {"dbc", "--repeticoes", "3", "--fator", "Irrigacao:2", "--fator-sub", "Cultivar:3",
        "--parcela-inicial", "101"}},
      {"DIC factorial", Delineamento::DIC, "4", "1", {{"Dose", "4"}, {"Epoca", "2"}}, {}, "", "", {},
       {"dic", "--repeticoes", "4", "--fator", "Dose:4", "Epoca:2"}},
      {"lattice 3x3", Delineamento::Latice, "4", "1", {}, {}, "3", "3", {},
       {"latice", "--repeticoes", "4", "--blocos", "3", "--tamanho", "3"}},
      {"lattice 2x3", Delineamento::Latice, "3", "5", {}, {}, "3", "2", {square},
       {"latice", "--repeticoes", "3", "--blocos", "3", "--tamanho", "2", "--parcela-inicial", "5"}},
  };
  for (const Scenario& sc : scenarios) {
    // A fresh temporary folder per scenario keeps one scenario's plan file from being seen by the
    // next.
    tolmex::testing::TempDir dir;
    const std::string file = dir.File("plano.fdt");
    const std::string gui = RunMenu(sc, file, 424242);
    ASSERT_FALSE(gui.empty()) << sc.what;
    // The menu's rows are read now, because the batch run below writes over the same file.
    const auto guiRows = Rows(file);

    auto args = sc.args;
    // --sobrescrever is needed because the menu run already created the file.
    for (const char* a : {"--plano", file.c_str(), "--sobrescrever", "--semente", "424242"})
      args.emplace_back(a);
    std::string out, err;
    ASSERT_EQ(RunBatch(args, out, err), 0) << sc.what << "\n" << err;
    // The batch runner prints the report on standard output, so it must match the menu report with
    // its carriage returns removed.
    EXPECT_EQ(out, WithoutCr(gui)) << sc.what;
    EXPECT_EQ(Rows(file), guiRows) << sc.what;
    for (const auto& n : sc.notices) EXPECT_NE(err.find(n), std::string::npos) << sc.what;
    // When --semente is given, no "semente:" line is written, unlike the run without a seed tested
    // further down.
    EXPECT_EQ(err.find("semente:"), std::string::npos);
  }
}

// The plan table remembers its design and the seed of its draw: the program seeds from the
// clock, and the seed it stored repeats the same plan in the batch runner.
TEST(PlanBatch, TheStoredSeedRepeatsThePlanOfTheMenu) {
  // One split-plot DBC and one lattice, each run first from the menu with reseeding on.
  const std::vector<Scenario> scenarios = {
      {"DBC split plot", Delineamento::DBC, "3", "1", {{"A", "2"}}, {{"B", "3"}}, "", "", {},
       {"dbc", "--repeticoes", "3", "--fator", "A:2", "--fator-sub", "B:3"}},
      {"lattice 3x3", Delineamento::Latice, "4", "1", {}, {}, "3", "3", {},
       {"latice", "--repeticoes", "4", "--blocos", "3", "--tamanho", "3"}},
  };
  for (const Scenario& sc : scenarios) {
    tolmex::testing::TempDir dir;
    const std::string file = dir.File("menu.fdt"), again = dir.File("batch.fdt");
    // With reseed set, the draw need not come from seed 1. Only the seed stored in the table can
    // repeat it.
    ASSERT_FALSE(RunMenu(sc, file, 1, true).empty()) << sc.what;
    data::DataTable menu;
    data::LoadTableFile(file, menu);
    // ReadDesign recovers the design record saved with the plan. Its semente is optional, so the
    // assertion requires one to have been stored.
    const data::DesignReading design = data::ReadDesign(menu);
    ASSERT_TRUE(design.design && design.design->semente) << sc.what;
    auto args = sc.args;
    // Each C string is copied into a std::string before being appended.
    for (const std::string a : {"--plano", again.c_str(), "--semente"}) args.push_back(a);
    args.push_back(std::to_string(*design.design->semente));
    std::string out, err;
    ASSERT_EQ(RunBatch(args, out, err), 0) << sc.what << "\n" << err;
    // The batch plan, drawn from the stored seed, must hold the same rows as the menu plan.
    EXPECT_EQ(Rows(again), Rows(file)) << sc.what;
    data::DataTable batch;
    data::LoadTableFile(again, batch);
    // The design record, seed included, must also be stored identically by the batch runner.
    EXPECT_EQ(data::ReadDesign(batch).design, design.design) << sc.what;
  }
}

// Without --semente, the batch runner reports its seed on the error stream. Passing that value
// back must repeat both the report and the plan.
TEST(PlanBatch, WithoutASeedTheSeedIsReportedAndRepeatsTheRun) {
  tolmex::testing::TempDir dir;
  const std::string file = dir.File("l.fdt");
  std::string out1, err1, out2, err2;
  ASSERT_EQ(RunBatch({"latice", "--blocos", "4", "--tamanho", "4", "--repeticoes", "3", "--plano", file},
                     out1, err1),
            0)
      << err1;
  const auto rows1 = Rows(file);
  const std::size_t at = err1.find("semente: ");
  ASSERT_NE(at, std::string::npos) << err1;
  // Takes the text between the 9-character "semente: " and the next newline. For "semente: 77\n"
  // at 0, find gives 11 and the length is 11 - 0 - 9 = 2, so the result is "77".
  const std::string seed = err1.substr(at + 9, err1.find('\n', at) - at - 9);
  // --sobrescrever is required because the first run created the file.
  ASSERT_EQ(RunBatch({"latice", "--blocos", "4", "--tamanho", "4", "--repeticoes", "3", "--plano", file,
                      "--sobrescrever", "--semente", seed},
                     out2, err2),
            0)
      << err2;
  EXPECT_EQ(out1, out2);
  EXPECT_EQ(Rows(file), rows1);
}

// Each refusal must exit with status 2, name its message on the error stream, print nothing on
// standard output and create no plan file.
TEST(PlanBatch, RefusalsGiveStatusTwoAndTheWindowsMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"dbc", "--repeticoes", "0", "--fator", "A:2"}, "Número de repetições deve ser maior que 0"},
      {{"dbc", "--repeticoes", "a", "--fator", "A:2"}, "Número de repetições inválido"},
      {{"dbc"}, "Número total de fatores deve estar entre 1 e 7"},
      {{"dic", "--fator", "A:2", "--parcela-inicial", "x"}, "Número da parcela inicial inválido"},
      {{"dbc", "--fator", "A:1"}, "--fator \"A:1\": o nome não pode ser vazio"},
      {{"dbc", "--fator", "A:x"}, "--fator \"A:x\": o nome não pode ser vazio"},
      {{"dbc", "--fator", "1dose:2"}, "Nome de fator inválido"},
      {{"dbc", "--fator", "Parcelas:3"}, "Nome de fator reservado"},
      {{"dic", "--fator", "A:2", "repetições:2"}, "Nome de fator reservado"},
      {{"dbc", "--fator", "peso(kg):2"}, "Nome de fator inválido"},
      {{"dbc", "--fator", "Dose:2", "DOSE:3"}, "Nomes repetidos dos fatores"},
      {{"dbc", "--fator", "A:1000000"}, "Plano muito grande: mais de 1000000 parcelas"},
      {{"latice", "--blocos", "3"}, "Número de blocs (s) ou tamanho de blocos (k) inválidos"},
      {{"latice", "--blocos", "3", "--tamanho", "4"}, "Erro: k deve ser menor ou igual a s"},
      {{"latice", "--blocos", "1000", "--tamanho", "1000"}, "Plano muito grande"},
      {{"latice", "--blocos", "1", "--tamanho", "1", "--repeticoes", "3"}, "Erro: k deve ser maior igual a 2"},
      {{"latice", "--blocos", "3", "--tamanho", "3", "--fator", "A:2"}, "--fator só se aplica a dic e dbc"},
      {{"dbc", "--fator", "A:2", "--blocos", "3"}, "--blocos só se aplica a latice"},
      {{"dbc", "--fator", "A"}, "use NOME:NIVEIS"},
      {{"dbc", "--fator", "A:2", "--cor", "azul"}, "opção desconhecida"},
      {{"quadrado"}, "delineamento \"quadrado\" desconhecido"},
      {{"dbc", "--fator", "A:2", "--semente", "-1"}, "--semente"},
  };
  for (const Case& c : cases) {
    tolmex::testing::TempDir dir;
    auto args = c.args;
    // Only the NOME:NIVEIS case runs without --plano; it is refused for the bad --fator form
    // alone. Every other case gets --plano, so the refusal comes from the named check and not from
    // the missing output option.
    const bool needsPlano = c.message.find("NOME:NIVEIS") == std::string::npos;
    if (needsPlano) {
      args.push_back("--plano");
      args.push_back(dir.File("p.fdt"));
    }
    std::string out, err;
    EXPECT_EQ(RunBatch(args, out, err), 2) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(out, "");
    // A refused run must not create the plan file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("p.fdt"))) << c.message;
  }
  // Arguments that are otherwise valid are still refused when --plano is absent, with a message
  // naming it.
  std::string out, err;
  EXPECT_EQ(RunBatch({"dbc", "--fator", "A:2"}, out, err), 2);
  EXPECT_NE(err.find("--plano"), std::string::npos);
}

// An existing plan file is refused unless --sobrescrever is given, for both a DBC and a lattice.
TEST(PlanBatch, AnExistingPlanIsReplacedOnlyWithSobrescrever) {
  tolmex::testing::TempDir dir;
  const std::string file = dir.File("velho.fdt");
  { std::ofstream(file) << "antigo"; }
  for (const char* design : {"dbc", "latice"}) {
    std::vector<std::string> args = {design, "--plano", file};
    if (std::string(design) == "dbc") args.insert(args.end(), {"--fator", "A:3"});
    else args.insert(args.end(), {"--blocos", "3", "--tamanho", "3"});
    std::string out, err;
    EXPECT_EQ(RunBatch(args, out, err), 2) << design;
    EXPECT_NE(err.find("--sobrescrever"), std::string::npos) << err;
    std::ifstream in(file);
    // The refused run leaves the old bytes exactly as they were.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "antigo");
  }
  // A bare name gets ".fdt" before the existence check (lattices too).
  const std::string bare = dir.File("velho");
  std::string out, err;
  // The bare name resolves to velho.fdt, which exists, so it is refused like the full name.
  EXPECT_EQ(RunBatch({"dbc", "--fator", "A:3", "--plano", bare}, out, err), 2);
  EXPECT_EQ(RunBatch({"dbc", "--fator", "A:3", "--plano", bare, "--sobrescrever"}, out, err), 0) << err;
  // Only --sobrescrever lets the DBC replace the file. Six plan rows are read back from velho.fdt.
  EXPECT_EQ(Rows(file).size(), 6u);
  EXPECT_EQ(RunBatch({"latice", "--blocos", "3", "--tamanho", "3", "--plano", bare}, out, err), 2);
  EXPECT_EQ(RunBatch({"latice", "--blocos", "3", "--tamanho", "3", "--plano", bare, "--sobrescrever"},
                     out, err),
            0)
      << err;
  // The lattice then replaces the DBC's plan. The different row count shows the file was written
  // again.
  EXPECT_EQ(Rows(file).size(), 18u);
  // No file is ever created under the name without an extension.
  EXPECT_FALSE(std::filesystem::exists(bare));
}

TEST(PlanBatch, AnOutputThatCannotBeWrittenLeavesTheOldPlan) {
  // The plan file and the field book are checked before either is written: an old plan is
  // never replaced by one whose field book then fails.
  tolmex::testing::TempDir dir;
  const std::string old = dir.File("velho.fdt");
  // The folder does not exist, so saving a report there must fail.
  const std::string missing = dir.File("nao-existe/r.txt");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"dbc", "--fator", "A:3", "--plano", old, "--sobrescrever", "--saida", missing},
       "--saida: Não foi possível salvar o arquivo " + missing},
      {{"dbc", "--fator", "A:3", "--plano", old, "--sobrescrever", "--saida=" + missing}, "--saida:"},
      {{"latice", "--blocos", "3", "--tamanho", "3", "--plano", old, "--sobrescrever", "--saida",
        dir.File("r.rtf/x.rtf")},
       "--saida:"},
      {{"dic", "--fator", "A:3", "--plano", dir.File("nao-existe/novo"), "--saida", dir.File("r.txt")},
       "--plano: Não foi possível salvar o arquivo " + dir.File("nao-existe/novo.fdt")},
      {{"latice", "--blocos", "3", "--tamanho", "3", "--plano", dir.path().string(), "--saida",
        dir.File("r.txt")},
       "é uma pasta"},
      {{"latice", "--blocos", "3", "--tamanho", "3", "--plano", dir.File("r.txt"), "--saida",
        dir.File("r.txt")},
       "--plano e --saida nomeiam o mesmo arquivo"},
  };
  { std::ofstream(dir.File("r.rtf")) << "um arquivo"; }
  for (const Case& c : cases) {
    { std::ofstream(old) << "antigo"; }
    std::string out, err;
    EXPECT_EQ(RunBatch(c.args, out, err), 2) << c.message << "\n" << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    std::ifstream in(old);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "antigo") << c.message;
    // No field book is written when the run is refused.
    EXPECT_FALSE(std::filesystem::exists(dir.File("r.txt"))) << c.message;
    // No missing folder is created by a failing run.
    EXPECT_FALSE(std::filesystem::exists(dir.File("nao-existe"))) << c.message;
  }
  // Both writable: the plan is replaced and its field book written.
  std::string out, err;
  // The seed makes the run repeatable. A success with the same options shows the refusals above
  // came only from the unwritable paths.
  ASSERT_EQ(RunBatch({"dbc", "--fator", "A:3", "--plano", old, "--sobrescrever", "--saida", dir.File("r.txt"),
                      "--semente", "5"},
                     out, err),
            0)
      << err;
  EXPECT_EQ(Rows(old).size(), 6u);
  EXPECT_TRUE(std::filesystem::exists(dir.File("r.txt")));
}

// A negative first plot number is replaced by 1 with a note on the error stream, for a DBC and a
// lattice alike.
TEST(PlanBatch, ANegativeFirstPlotIsTakenAsOneAndSaidSo) {
  tolmex::testing::TempDir dir;
  for (const auto& design : std::vector<std::vector<std::string>>{
           {"dbc", "--fator", "A:3"}, {"latice", "--blocos", "3", "--tamanho", "3"}}) {
    auto args = design;
    // After "--plano" and the path are appended, "-5" sits at size()-6. The index 421 relies on
    // this when it puts "0" in the same place.
    for (const char* a : {"--parcela-inicial", "-5", "--semente", "3", "--sobrescrever"}) args.emplace_back(a);
    args.push_back("--plano");
    args.push_back(dir.File("p.fdt"));
    std::string out, err;
    ASSERT_EQ(RunBatch(args, out, err), 0) << err;
    EXPECT_NE(err.find("tolmex-batch: --parcela-inicial \"-5\" é negativo: usado 1\n"), std::string::npos)
        << err;
    // The first field of the first row is the first plot number.
    EXPECT_EQ(Rows(dir.File("p.fdt")).front().front(), 1.0) << design[0];
    // A first plot of 0 or more is used as given, without a note.
    args[args.size() - 6] = "0";
    // --sobrescrever lets this second run replace the plan from the first.
    ASSERT_EQ(RunBatch(args, out, err), 0) << err;
    // A first plot of 0 gets no note at all.
    EXPECT_EQ(err.find("--parcela-inicial"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace tolmex::plans
