// The "&Planos experimentais" command run from the menu with a scripted user: the saved plan
// tables, the whole field books and every message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "data/graph_form.h"
#include "data/table_file.h"
#include "plan_test_support.h"
#include "plans/lattice_plan.h"
#include "plans/plans_chain.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "temp_dir.h"

namespace tolmex::plans {
namespace {

using shell::Answer;
using shell::BoxKind;
using shell::FileDialogRequest;
using shell::FileDialogResult;
using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;
using tolmex::testing::Visible;

// One factor as typed into the factor dialog: its name and its number of levels, both kept as text
// because they go straight into edit fields.
struct Factor {
  std::string name, levels;
};

// Everything one menu run needs, wired to a temporary directory. The destructor verifies the
// expectations queued on pr and host, so a test that queues a dialog or message its run never
// reaches fails when the Menu leaves scope.
struct Menu {
  tolmex::testing::TempDir dir;
  ScriptedPrompter pr;
  ScriptedWindowHost host;
  shell::AppState app{pr, host};
  data::TGraphForm graph{pr, host};
  std::unique_ptr<PlanRandom> rnd = std::make_unique<testing::IdentityRandom>();
  std::unique_ptr<PlanContext> ctx;
  std::unique_ptr<PlanWindows> w;
  shell::Report* shown = nullptr;

  Menu() { Reset(std::make_unique<testing::IdentityRandom>()); }
  // Builds a new context around the given generator, with the app's FormNotaRich as main report
  // and the temporary directory path, then new windows on that context; ctx must be rebuilt first
  // because the windows are made from it.
  void Reset(std::unique_ptr<PlanRandom> r) {
    rnd = std::move(r);
    ctx = std::make_unique<PlanContext>(
        PlanContext{graph, pr, host, &app.FormNotaRich, *rnd, dir.path().string(), false});
    w = std::make_unique<PlanWindows>(*ctx);
  }
  ~Menu() {
    pr.VerifyDone();
    host.VerifyDone();
  }
  shell::Report* Run() {
    // The chain gets new run reports from the app; the report it returns is kept in shown for the
    // checks.
    PlanChainPorts ports{[this]() -> shell::Report& { return app.NewRunReport(); }};
    shown = RunPlanChain(*w, ports);
    return shown;
  }

  // Queues the design dialog: when the chain shows it, the handler picks design d and presses OK.
  void ChooseDesign(Delineamento d) {
    host.Expect(TForm_Plan_Exp::kName, [d](shell::Form& f) {
      auto& p = static_cast<TForm_Plan_Exp&>(f);
      p.escolha = d;
      p.Bt_OkClick();
    });
  }
  // The DIC/DBC dialog and the factor dialog filled and confirmed.
  void Factorial(Delineamento d, std::string nr, std::vector<Factor> plot, std::vector<Factor> sub,
                 std::string np) {
    ChooseDesign(d);
    // Ed_NFP and Ed_NFS get the counts of plot and subplot factors, so the factor dialog below is
    // filled once per factor.
    host.Expect(TForm_Dic::kName, [=](shell::Form& f) {
      auto& dic = static_cast<TForm_Dic&>(f);
      dic.Ed_nr = nr;
      dic.Ed_NFP = std::to_string(plot.size());
      dic.Ed_NFS = std::to_string(sub.size());
      dic.Ed_Pn = np;
      dic.Bt_OkClick();
    });
    host.Expect(TForm_DIC_Var::kName, [=](shell::Form& f) {
      auto& v = static_cast<TForm_DIC_Var&>(f);
      std::vector<Factor> all = plot;
      all.insert(all.end(), sub.begin(), sub.end());
      // Plot factors first, then subplot ones, each confirmed with OK in turn.
      for (const Factor& x : all) {
        v.Ed_Nome = x.name;
        v.Ed_Nivel = x.levels;
        v.Bt_OkClick();
      }
    });
    // The chain then asks for confirmation of the factor definitions, answered Yes here.
    pr.ExpectYesNo("Está tudo certo com as definições dos fatores?", Answer::Yes);
  }
  // s goes into Ed_K and k into Ed_V; nr is the number of repetitions and np the first plot
  // number.
  void Lattice(std::string nr, std::string s, std::string k, std::string np) {
    ChooseDesign(Delineamento::Latice);
    host.Expect(TForm_LAT::kName, [=](shell::Form& f) {
      auto& l = static_cast<TForm_LAT&>(f);
      l.Ed_nr = nr;
      l.Ed_K = s;
      l.Ed_V = k;
      l.Ed_Pn = np;
      l.Bt_OkClick();
      // OK with valid entries must close the dialog.
      EXPECT_TRUE(l.Closed());
    });
  }
  // Queues the save dialog's answer and checks its request: no filter, the given default
  // extension, an overwrite prompt, and the temporary directory as the starting folder.
  void SaveAs(const std::string& path, const std::string& defaultExt) {
    const std::string start = dir.path().string();
    pr.ExpectSaveFile(FileDialogResult{path, 1}, [=](const FileDialogRequest& r) {
      EXPECT_EQ(r.filter, "");
      EXPECT_EQ(r.defaultExt, defaultExt);
      EXPECT_TRUE(r.overwritePrompt);
      EXPECT_EQ(r.initialDir, start);
    });
  }
};

// Reads a saved plan file back into a fresh table.
data::DataTable Load(const std::string& path) {
  data::DataTable t;
  data::LoadTableFile(path, t);
  return t;
}

std::vector<std::string> Names(const data::DataTable& t) {
  std::vector<std::string> n;
  for (int c = 0; c < t.FieldCount(); ++c) n.push_back(t.FieldName(c));
  return n;
}

// Each cell is read as a float and truncated to int; the plan columns checked here hold whole
// numbers.
std::vector<std::vector<int>> Rows(const data::DataTable& t) {
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < t.RecordCount(); ++r) {
    std::vector<int> row;
    for (int c = 0; c < t.FieldCount(); ++c) row.push_back(static_cast<int>(t.GetFloat(r, c)));
    rows.push_back(row);
  }
  return rows;
}

// Splits on LF and drops a trailing CR, so report text with CRLF endings compares line by line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream is(text);
  std::string line;
  while (std::getline(is, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The data lines of a field book as printf writes them from the saved table.
std::vector<std::string> ExpectedDataLines(const data::DataTable& t, const std::vector<int>& widths,
                                           int cells) {
  std::vector<std::string> out;
  for (int r = 0; r < t.RecordCount(); ++r) {
    std::string line;
    char buf[32];
    for (std::size_t c = 0; c < widths.size(); ++c) {
      // Each number is right-aligned in its column width and followed by one space; e.g. width 7
      // and 101 give four spaces, 101 and a space.
      std::snprintf(buf, sizeof buf, "%*d ", widths[c], static_cast<int>(t.GetFloat(r, static_cast<int>(c))));
      line += buf;
    }
    // Then comes one empty seven-character cell per variable column, and a closing bar.
    for (int i = 0; i < cells; ++i) line += "|      ";
    out.push_back(line + "|");
  }
  return out;
}

// Only lines ending in a bar are data rows; headers and rules are dropped.
std::vector<std::string> DataLines(const std::string& report) {
  std::vector<std::string> out;
  for (const auto& l : Lines(report))
    if (!l.empty() && l.back() == '|') out.push_back(l);
  return out;
}

// With IdentityRandom no row moves. A DBC plan of 2 blocks and one factor of 3 levels, numbered
// from 101, is therefore the systematic plan: blocks in turn, with levels 1 to 3 inside each.
TEST(PlansChain, BlockPlanWithAGeneratorOfZerosIsTheSystematicPlan) {
  Menu m;
  m.Factorial(Delineamento::DBC, "2", {{"dose", "3"}}, {}, "101");
  m.SaveAs(m.dir.File("dose"), "fdt");
  ASSERT_NE(m.Run(), nullptr);
  const std::string file = m.dir.File("dose.fdt");
  const data::DataTable t = Load(file);
  // The factor's column name is stored in upper case.
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Parcelas", "Blocos", "DOSE"}));
  EXPECT_EQ(Rows(t), (std::vector<std::vector<int>>{
                         {101, 1, 1}, {102, 1, 2}, {103, 1, 3}, {104, 2, 1}, {105, 2, 2}, {106, 2, 3}}));
  const std::string rule(80, '-');
  // Eight empty variable cells, matching (63 - 5 * nf) / 7 with nf = 1.
  const std::string cells = "|      |      |      |      |      |      |      |      |";
  std::string want = "\r\n\r\n\r\nArquivo: " + file +
                     "\r\n\r\n\r\n\r\nPlantio em __/__/____  Colheita em __/__/____\r\n\r\n\r\n\r\n"
                     "Codificação usada para os fatores da parcela ou da subparcela será:\r\n"
                     "DOSE: 1\r\n\r\n\r\n\r\n"
                     "             Fatores                  Variáveis\r\n"
                     "Parcela Bloco     1   1      2      3      4      5      6      7      8   \r\n" +
                     rule + "\r\n";
  for (const char* r : {"    101     1     1 ", "    102     1     2 ", "    103     1     3 ",
                        "    104     2     1 ", "    105     2     2 ", "    106     2     3 "})
    want += std::string(r) + cells + "\r\n" + rule + "\r\n";
  EXPECT_EQ(Visible(m.shown->Text()), Visible(want));
  // The report shown is the first one the app created, and nothing went into FormNotaRich.
  EXPECT_EQ(m.shown->caption, "Relatórios em RTF1");
  EXPECT_EQ(m.app.FormNotaRich.Text(), "");
  // After the run the table is closed and the plan file is the current file.
  EXPECT_FALSE(m.graph.Table1.Active());
  EXPECT_EQ(m.graph.FCurrentFileName, file);

  // The saved file read back with the sqlite3 shell.
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "sqlite3 not installed";
  const std::string cmd = "sqlite3 -separator , '" + file + "' 'SELECT * FROM dados ORDER BY rowid'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  // The values come back as reals, so the plan columns are stored as floating point.
  EXPECT_EQ(out, "101.0,1.0,1.0\n102.0,1.0,2.0\n103.0,1.0,3.0\n104.0,2.0,1.0\n105.0,2.0,2.0\n106.0,2.0,3.0\n");
}

// Each case runs three times, with seeds 11, 11 and 12. The plan's shape is checked on every run;
// the two seed-11 plans must agree and the seed-12 plan must differ.
TEST(PlansChain, RandomizedFactorialPlans) {
  struct Case {
    const char* what;
    Delineamento d;
    int nr;
    std::vector<Factor> plot, sub;
    int np;
  };
  const std::vector<Case> cases = {
      {"DIC 2x2", Delineamento::DIC, 3, {{"a", "2"}, {"b", "2"}}, {}, 1},
      {"DBC split plot", Delineamento::DBC, 2, {{"Irrigacao", "2"}}, {{"Cultivar", "3"}}, 7},
      {"DIC split plot", Delineamento::DIC, 2, {{"P", "3"}}, {{"S", "2"}, {"T", "2"}}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::vector<int>>> plans;
    for (std::uint64_t seed : {11u, 11u, 12u}) {
      Menu m;
      m.Reset(std::make_unique<testing::SeededRandom>(seed));
      m.Factorial(c.d, std::to_string(c.nr), c.plot, c.sub, std::to_string(c.np));
      const std::string file = m.dir.File("plano.fdt");
      m.SaveAs(file, "fdt");
      ASSERT_NE(m.Run(), nullptr) << c.what;
      const data::DataTable t = Load(file);
      const auto rows = Rows(t);
      plans.push_back(rows);
      // P and S are the numbers of plot and subplot combinations; e.g. the DBC split plot has P =
      // 2 and S = 3, giving 2 * 2 * 3 = 12 rows.
      int P = 1, S = 1;
      for (const auto& f : c.plot) P *= std::stoi(f.levels);
      for (const auto& f : c.sub) S *= std::stoi(f.levels);
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.nr * P * S)) << c.what;
      std::map<std::vector<int>, int> combos;
      const int nf = static_cast<int>(c.plot.size() + c.sub.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        // Plot numbers run on from np without gaps, including when np is 0.
        EXPECT_EQ(rows[i][0], c.np + static_cast<int>(i)) << c.what;
        // Counts each factor-level combination, taken from the third column on.
        ++combos[std::vector<int>(rows[i].begin() + 2, rows[i].end())];
        if (c.d == Delineamento::DBC) {
          // In DBC each block holds P * S rows: with P * S = 6, rows 0 to 5 are block 1.
          EXPECT_EQ(rows[i][1], static_cast<int>(i) / (P * S) + 1);
        }
      }
      // Every combination appears, and exactly nr times.
      EXPECT_EQ(combos.size(), static_cast<std::size_t>(P * S)) << c.what;
      for (const auto& [k, n] : combos) EXPECT_EQ(n, c.nr) << c.what;
      // Whole plots: S consecutive rows with one replicate and one level of each plot factor.
      for (std::size_t w = 0; w < rows.size() / static_cast<std::size_t>(S); ++w)
        for (int s = 1; s < S; ++s)
          for (std::size_t col = 1; col < 2 + c.plot.size(); ++col)
            EXPECT_EQ(rows[w * S + static_cast<std::size_t>(s)][col], rows[w * S][col]) << c.what;
      // Parcelas is 7 wide and each other column 5; the variable cells fill what is left, e.g. nf
      // = 2 gives (63 - 10) / 7 = 7 cells.
      std::vector<int> widths(static_cast<std::size_t>(nf + 2), 5);
      widths[0] = 7;
      EXPECT_EQ(DataLines(m.shown->Text()), ExpectedDataLines(t, widths, (63 - 5 * nf) / 7)) << c.what;
      const auto lines = Lines(m.shown->Text());
      // The coding section lists each factor's column name with its position, starting at 1.
      for (int i = 0; i < nf; ++i)
        EXPECT_NE(std::find(lines.begin(), lines.end(), t.FieldName(i + 2) + ": " + std::to_string(i + 1)),
                  lines.end());
    }
    EXPECT_EQ(plans[0], plans[1]) << c.what << ": the same seed gives the same plan";
    EXPECT_NE(plans[0], plans[2]) << c.what;
  }
}

// Lattice plans built with a generator of zeros must match ConstroiLatice row for row, and show
// its warnings both from the dialog and while the plan is built.
TEST(PlansChain, LatticesWithAGeneratorOfZeros) {
  const std::string square = "Aviso: isso não é látice quadrado - v=k*k";
  struct Case {
    int k, s, nr;
    std::vector<std::string> dialogNotices;
    std::vector<LatticeNotice> buildNotices;
    std::vector<int> firstTreatments;  // the first rows' treatments, when given
  };
  const std::vector<Case> cases = {
      {3, 3, 4, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 4, 7, 2, 5, 8, 3, 6, 9, 1, 6, 8, 2, 4, 9, 3, 5, 7, 1, 5, 9, 2, 6, 7, 3, 4, 8}},
      {4, 4, 5, {}, {}, {}},
      {6, 6, 4, {}, {LatticeNotice::Composite, LatticeNotice::SixBySix}, {}},
      {8, 8, 4, {}, {LatticeNotice::PrimePower}, {}},
      {2, 3, 3, {square}, {}, {1, 4, 2, 5, 3, 6, 1, 5, 2, 6, 3, 4, 1, 6, 2, 4, 3, 5}},
  };
  for (const Case& c : cases) {
    Menu m;
    // Lattice takes nr, s, k and np in that order, so k and s swap places relative to Case.
    m.Lattice(std::to_string(c.nr), std::to_string(c.s), std::to_string(c.k), "1");
    // Warnings are queued in the order the chain shows them: the dialog's first, then the save
    // dialog, then those from building the plan.
    for (const auto& n : c.dialogNotices) m.pr.ExpectMessage(n, BoxKind::Warning);
    const std::string file = m.dir.File("latice");  // ".fdt" is added, as for DIC and DBC
    m.SaveAs(file, "fdt");
    const LatticePlan plan = ConstroiLatice(c.k, c.s, c.nr);
    // NoticeText needs the built plan, so the expected text comes from the same ConstroiLatice
    // result the rows are compared with.
    for (LatticeNotice n : c.buildNotices) m.pr.ExpectMessage(NoticeText(n, plan), BoxKind::Warning);
    ASSERT_NE(m.Run(), nullptr);
    // The bare name is never created; the extension is appended to it.
    ASSERT_FALSE(std::filesystem::exists(file));
    const data::DataTable t = Load(file + ".fdt");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Parcelas", "Repetições", "Blocos", "Tratamentos"}));
    const auto rows = Rows(t);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.k * c.s * c.nr));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][0], static_cast<int>(i) + 1);
      // Repetitions hold k * s rows and blocks hold k rows; e.g. for k = s = 3, row index 9 is
      // repetition 2, block 1.
      EXPECT_EQ(rows[i][1], static_cast<int>(i) / (c.k * c.s) + 1);
      EXPECT_EQ(rows[i][2], static_cast<int>(i) / c.k % c.s + 1);
      EXPECT_EQ(rows[i][3], plan.treatment[i]);
      if (i < c.firstTreatments.size()) {
        EXPECT_EQ(rows[i][3], c.firstTreatments[i]) << i;
      }
    }
    EXPECT_EQ(DataLines(m.shown->Text()), ExpectedDataLines(t, {7, 9, 6, 10}, 6));
    const auto lines = Lines(m.shown->Text());
    EXPECT_EQ(lines[3], "Arquivo: " + file + ".fdt");
    EXPECT_EQ(lines[7], "Plantio (implementação) em __/__/____  Colheita (resultados) em __/__/____");
    EXPECT_EQ(lines[11], std::string(38, ' ') + "Variáveis");
    EXPECT_EQ(lines[12],
              "Parcela Repetição Blocos Tratamento    1      2      3      4      5      6   ");
    // The column header is printed at the top, again once the report passes 15 rows, and once more
    // per further 30; e.g. 36 rows give 2 headers and 80 rows give 4.
    const auto h1 = std::count(lines.begin(), lines.end(), std::string(38, ' ') + "Variáveis");
    const int n = static_cast<int>(rows.size());
    EXPECT_EQ(h1, 1 + (n > 15 ? 1 + (n - 16) / 30 : 0));
  }
}

// Five seeds on a 3 x 3 lattice with 4 repetitions and plots numbered from 11. Randomization must
// keep the layout columns, a full set of treatments in each repetition and the balance of pairs,
// yet move some treatment.
TEST(PlansChain, RandomizedLatticeKeepsItsStructure) {
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    Menu m;
    m.Reset(std::make_unique<testing::SeededRandom>(seed));
    m.Lattice("4", "3", "3", "11");
    const std::string file = m.dir.File("l3.fdt");
    m.SaveAs(file, "fdt");
    ASSERT_NE(m.Run(), nullptr);
    const auto rows = Rows(Load(file));
    ASSERT_EQ(rows.size(), 36u);
    std::vector<std::vector<int>> blocks;
    bool moved = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][0], 11 + static_cast<int>(i));
      EXPECT_EQ(rows[i][1], static_cast<int>(i) / 9 + 1);
      EXPECT_EQ(rows[i][2], static_cast<int>(i) / 3 % 3 + 1);
      if (i % 3 == 0) blocks.emplace_back();
      blocks.back().push_back(rows[i][3]);
      // Set when any row differs from the systematic plan of the same size.
      if (rows[i][3] != ConstroiLatice(3, 3, 4).treatment[i]) moved = true;
    }
    for (int r = 0; r < 4; ++r) {
      std::set<int> seen;
      // Repetition r spans rows 9r to 9r + 8, which must hold 9 distinct treatments.
      for (int q = 0; q < 9; ++q) seen.insert(rows[static_cast<std::size_t>(r * 9 + q)][3]);
      EXPECT_EQ(seen.size(), 9u);
    }
    // A balanced lattice stays balanced: every pair of treatments shares exactly one block.
    std::map<std::pair<int, int>, int> meet;
    for (const auto& b : blocks)
      for (std::size_t i = 0; i < b.size(); ++i)
        for (std::size_t j = i + 1; j < b.size(); ++j) ++meet[std::minmax(b[i], b[j])];
    // 9 treatments make 36 pairs, and all of them must occur.
    EXPECT_EQ(meet.size(), 36u);
    for (const auto& [p, k] : meet) EXPECT_EQ(k, 1);
    EXPECT_TRUE(moved);
  }
}

// Each way of quitting before a plan is saved makes Run return null.
TEST(PlansChain, GivingUpStopsTheChain) {
  {
    Menu m;
    // The design dialog is closed by its box, without OK.
    m.host.Expect(TForm_Plan_Exp::kName, [](shell::Form& f) { static_cast<TForm_Plan_Exp&>(f).ClosedByBox(); });
    EXPECT_EQ(m.Run(), nullptr);
    EXPECT_TRUE(m.host.shownReports.empty());
  }
  {
    Menu m;
    m.ChooseDesign(Delineamento::DIC);
    m.host.Expect(TForm_Dic::kName, [](shell::Form& f) { static_cast<TForm_Dic&>(f).Bt_cancelClick(); });
    EXPECT_EQ(m.Run(), nullptr);
  }
  {
    Menu m;
    m.ChooseDesign(Delineamento::Latice);
    m.host.Expect(TForm_LAT::kName, [](shell::Form& f) { static_cast<TForm_LAT&>(f).ClosedByBox(); });
    EXPECT_EQ(m.Run(), nullptr);
    // Closing the lattice dialog by its box counts as giving up, so finalizou is set.
    EXPECT_TRUE(m.w->lat.finalizou);
  }
  {
    // The lattice's save dialog cancelled: the dialog closes without giving up; nothing to show.
    Menu m;
    m.Lattice("2", "3", "3", "1");
    m.pr.ExpectSaveFile(std::nullopt);
    m.pr.ExpectMessage("Operação cancelada pelo usuário");
    EXPECT_EQ(m.Run(), nullptr);
    // A cancelled save is reported but does not count as giving up, so finalizou stays false.
    EXPECT_FALSE(m.w->lat.finalizou);
    EXPECT_TRUE(m.host.shownReports.empty());
  }
}

// The overwrite question for an existing file comes after the save dialog. No leaves the file's
// bytes unchanged and Run returns null; Yes replaces the file with the new plan.
TEST(PlansChain, AnExistingLatticeFileIsReplacedOnlyAfterTheSecondQuestion) {
  Menu m;
  const std::string file = m.dir.File("antigo.fdt");
  {
    std::ofstream(file) << "conteúdo antigo";
  }
  m.Lattice("2", "3", "3", "1");
  m.SaveAs(file, "fdt");
  m.pr.ExpectYesNo("O arquivo \"" + file + "\" já existe. Deseja sobrescrever?", Answer::No);
  EXPECT_EQ(m.Run(), nullptr);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "conteúdo antigo");

  m.Lattice("2", "3", "3", "1");
  m.SaveAs(file, "fdt");
  m.pr.ExpectYesNo("O arquivo \"" + file + "\" já existe. Deseja sobrescrever?", Answer::Yes);
  ASSERT_NE(m.Run(), nullptr);
  // 2 repetitions of a 3 x 3 lattice give 18 rows.
  EXPECT_EQ(Load(file).RecordCount(), 18);
  // The check expects RTF2 on this second run of the same Menu.
  EXPECT_EQ(m.shown->caption, "Relatórios em RTF2");
}

// The reason SaveTableFile gives for a path.
std::string SaveError(const std::string& path) {
  // Saving a one-column table to the path yields the exception text, so the expected messages
  // carry the exact reason the platform gives rather than a fixed wording.
  data::DataTable t;
  t.AddField({"x", data::FieldType::ftFloat, 0});
  t.Open();
  try {
    data::SaveTableFile(t, path);
  } catch (const std::exception& e) {
    return e.what();
  }
  // Reached only if the save succeeds, which would make the case meaningless.
  ADD_FAILURE() << "saving to " << path << " did not fail";
  return {};
}

// Two unwritable targets, a path under a missing directory and an existing file in a read-only
// directory, are each tried with a lattice plan and a factorial plan. Only error boxes appear, and
// Run returns null.
TEST(PlansChain, AFileThatCannotBeWrittenBuildsNothing) {
  struct Case {
    bool lattice;
    bool readOnly;
  };
  for (const Case& c : std::vector<Case>{{false, false}, {true, false}, {false, true}, {true, true}}) {
    if (c.readOnly && geteuid() == 0) continue;  // permissions do not stop root
    Menu m;
    std::string file;
    if (c.readOnly) {
      const auto ro = m.dir.path() / "somente-leitura";
      std::filesystem::create_directory(ro);
      file = (ro / "plano.fdt").string();
      { std::ofstream(file) << "antigo"; }
      // Dropping write permission on the directory blocks creating or replacing files in it.
      std::filesystem::permissions(ro, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    } else {
      file = m.dir.File("falta/plano.fdt");
    }
    const std::string reason = SaveError(file);
    if (c.lattice) {
      m.Lattice("2", "3", "3", "1");
      m.SaveAs(file, "fdt");
      if (c.readOnly)
        m.pr.ExpectYesNo("O arquivo \"" + file + "\" já existe. Deseja sobrescrever?", Answer::Yes);
      m.pr.ExpectMessage("Erro ao criar estrutura da tabela: " + reason, BoxKind::Error);
    } else {
      m.Factorial(Delineamento::DIC, "2", {{"A", "2"}}, {}, "1");
      m.SaveAs(file, "fdt");
      m.pr.ExpectMessage("Erro ao criar estrutura: " + reason, BoxKind::Error);
      // The factorial path shows a second error box after the one with the reason.
      m.pr.ExpectMessage("Operação cancelada ou erro na criação da tabela", BoxKind::Error);
    }
    EXPECT_EQ(m.Run(), nullptr);
    // No table is left open after the failure.
    EXPECT_FALSE(m.graph.Table1.Active());
    if (c.readOnly) {
      std::ifstream in(file);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "antigo");
      // Write permission is restored so the temporary directory can be removed.
      std::filesystem::permissions(file, std::filesystem::perms::owner_all);
      std::filesystem::permissions(std::filesystem::path(file).parent_path(), std::filesystem::perms::owner_all);
    }
  }
}

// An open table with an unsaved row: the save question is asked twice and cancelled both times,
// which stops the run and keeps the table and its value.
TEST(PlansChain, EditsOfTheOpenTableAreNotDroppedWithoutAsking) {
  Menu m;
  m.graph.Table1.AddField({"peso", data::FieldType::ftFloat, 0});
  m.graph.Table1.Open();
  m.graph.Table1.SetFloat(m.graph.Table1.AppendRow(), 0, 3.5);  // never saved
  m.Factorial(Delineamento::DBC, "2", {{"A", "2"}}, {}, "1");
  m.pr.ExpectYesNoCancel("Deseja salvar as alterações antes de fechar?", Answer::Cancel);
  // The chain's own closing of the table asks again.
  m.pr.ExpectYesNoCancel("Deseja salvar as alterações antes de fechar?", Answer::Cancel);
  EXPECT_EQ(m.Run(), nullptr);
  EXPECT_TRUE(m.graph.Table1.Active());
  EXPECT_EQ(m.graph.Table1.GetFloat(0, 0), 3.5);
  // The factor dialog stays open after the cancel.
  EXPECT_FALSE(m.w->dicVar.Closed());
}

}  // namespace
}  // namespace tolmex::plans
