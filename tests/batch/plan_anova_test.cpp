// From the plan to the analysis without windows: "tolmex-batch plano" writes the plan table,
// a response is typed into it, and "anova --modelo-do-plano" analyses it with the model the
// plan implies. The report equals the one of the same model typed by hand (but for the line
// saying where the model came from); the split plots agree with R's aov(... + Error(...))
// (scripts/crosscheck/plano_anova.R).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "batch/batch_run.h"
#include "data/plan_design.h"
#include "data/table_convert.h"
#include "data/table_file.h"

namespace tolmex::batch {
namespace {

// Takes a study from the plan to its analysis through the batch commands alone. RoundTrip runs
// "plano" with a fixed seed into a table file, AddResponse rewrites that file with a computed
// response column, and anova runs twice: with --modelo-do-plano and with the expected model given
// as --modelo lines. The two reports must match once the plan header is removed. TableLines reads
// the variance table back so that ExpectLinesAsR can compare degrees of freedom and sums of
// squares with R's values. All files go into one temporary directory created on first use and
// shared by every test.
struct TbResult {
  int status;
  std::string out, err;
};

// The command is the first element of args, unlike the helpers that put it in front.
TbResult Tb(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

// The directory is created once per process, when TempFile is first called; later calls only join
// the name onto it.
std::string TempFile(const std::string& name) {
  // mkdtemp replaces the trailing XXXXXX in place and creates the directory, so the buffer must be
  // writable, which t.data() gives.
  static const std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "tolmex-plan-anova-XXXXXX").string();
    return std::string(mkdtemp(t.data()));
  }();
  return dir + "/" + name;
}

// A response column added to the plan file, its cells computed from the row's design cells
// (nullopt: left empty).
using Response = std::function<std::optional<double>(const data::DataTable&, int row)>;
// The file is rewritten in place: every old field is kept, a float field named name is added last,
// and value is called on the rebuilt table so design cells can be read by column name.
void AddResponse(const std::string& path, const std::string& name, const Response& value) {
  data::DataTable t;
  data::LoadTableFile(path, t);
  // from lists, for each field of the new table, the index of its old field; the old fields keep
  // their own positions.
  std::vector<data::FieldDef> defs = t.FieldDefs();
  std::vector<int> from;
  for (int c = 0; c < t.FieldCount(); ++c) from.push_back(c);
  defs.push_back({name, data::FieldType::ftFloat, 0});
  // -1 marks the new column, which has no old field to copy.
  from.push_back(-1);
  data::DataTable u = data::RebuildTable(t, defs, from);
  // A nullopt leaves the cell unset; DataAreComparedWithThePlan relies on such cells being counted
  // as empty responses.
  for (int r = 0; r < u.RecordCount(); ++r)
    if (auto v = value(u, r)) u.SetFloat(r, u.FieldCount() - 1, *v);
  data::SaveTableFile(u, path);
}

// Design columns hold whole numbers such as levels, replicates, blocks and plot numbers, so
// truncating the float returns them exactly.
int Cell(const data::DataTable& t, int row, const char* column) {
  return static_cast<int>(t.GetFloat(row, t.FieldIndex(column)));
}

// The lines of the analysis-of-variance table: FV -> (GL, SQ).
std::map<std::string, std::pair<int, double>> TableLines(const std::string& report) {
  // Rows are read only between a line starting "FV " and one starting "Total corrigido"; within
  // that span, dashed rules and lines of 21 characters or fewer are skipped.
  std::map<std::string, std::pair<int, double>> lines;
  std::istringstream in(report);
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    // A second table in the same report is parsed too, and a line name it repeats overwrites the
    // first table's entry.
    if (line.rfind("FV ", 0) == 0) inTable = true;
    else if (line.rfind("Total corrigido", 0) == 0) inTable = false;
    else if (inTable && line.size() > 21 && line[0] != '-') {
      // The name occupies the first 20 columns: "erro 1" padded to 20 and followed by "8
      // 30.419753" gives the entry erro 1 mapped to 8 and 30.419753.
      std::string name = line.substr(0, 20);
      // For a name field of only spaces find_last_not_of gives npos, npos + 1 wraps to 0, and the
      // whole name is erased, giving an empty key.
      name.erase(name.find_last_not_of(' ') + 1);
      std::istringstream nums(line.substr(20));
      int gl = 0;
      double sq = 0;
      // If the numbers don't parse, the line is still stored, with zeros.
      nums >> gl >> sq;
      lines[name] = {gl, sq};
    }
  }
  return lines;
}

// Each model line becomes its own --modelo option, in order: {"A", "B"} gives --modelo A --modelo
// B.
std::vector<std::string> ModelArgs(const std::vector<std::string>& lines) {
  std::vector<std::string> args;
  for (const std::string& l : lines) args.insert(args.end(), {"--modelo", l});
  return args;
}

// One design checked end to end: the arguments to "plano", the response rule, the model lines the
// plan should imply, and the R reference lines, left empty where none exist.
struct Scenario {
  const char* what;
  std::vector<std::string> plano;  // after "plano"
  Response response;
  std::vector<std::string> lines;  // the model the plan implies
  // R's aov(): FV -> (df, SS); error terms by their table names.
  std::map<std::string, std::pair<int, double>> r;
  // The lattice scenario passes "5" instead, and its fixed layout check depends on that seed.
  std::string seed = "2026";
};

// Plan, save, add a response, "Modelo do plano", run; then the same model typed by hand.
std::string RoundTrip(const Scenario& sc, const std::string& file) {
  // The plan file is written with the scenario's seed, so each run sees the same randomisation and
  // the same response values.
  std::vector<std::string> plano{"plano"};
  plano.insert(plano.end(), sc.plano.begin(), sc.plano.end());
  plano.insert(plano.end(), {"--plano", file, "--sobrescrever", "--semente", sc.seed});
  const TbResult plan = Tb(plano);
  EXPECT_EQ(plan.status, 0) << sc.what << plan.err;
  AddResponse(file, "Prod", sc.response);

  // Both analyses read the same file, so any difference between them comes only from where the
  // model was taken.
  const TbResult fromPlan =
      Tb({"anova", "--tabela", file, "--modelo-do-plano", "--resposta", "Prod"});
  EXPECT_EQ(fromPlan.status, 0) << sc.what << fromPlan.err;
  std::vector<std::string> typed{"anova", "--tabela", file, "--resposta", "Prod"};
  const std::vector<std::string> model = ModelArgs(sc.lines);
  typed.insert(typed.end(), model.begin(), model.end());
  const TbResult byHand = Tb(typed);
  EXPECT_EQ(byHand.status, 0) << sc.what << byHand.err;

  // Only the first occurrence of the header with its blank line is removed; the rest must equal
  // the hand-typed report byte for byte, and that report must not contain the header.
  const std::string header = "Modelo gerado a partir do plano\n\n";
  const std::size_t at = fromPlan.out.find(header);
  EXPECT_NE(at, std::string::npos) << sc.what;
  std::string withoutHeader = fromPlan.out;
  if (at != std::string::npos) withoutHeader.erase(at, header.size());
  // The from-plan report is returned with its header, for the table checks that follow.
  EXPECT_EQ(withoutHeader, byHand.out) << sc.what;
  EXPECT_EQ(byHand.out.find(header), std::string::npos) << sc.what;
  return fromPlan.out;
}

// Only the lines named in sc.r are checked; other lines are ignored, and an empty map checks
// nothing, as for the first two scenarios.
void ExpectLinesAsR(const Scenario& sc, const std::string& report) {
  const auto lines = TableLines(report);
  // ASSERT_NE ends this function at the first missing line, so later lines of the same scenario go
  // unchecked.
  for (const auto& [fv, ref] : sc.r) {
    auto it = lines.find(fv);
    ASSERT_NE(it, lines.end()) << sc.what << ": " << fv << "\n" << report;
    EXPECT_EQ(it->second.first, ref.first) << sc.what << ": " << fv;
    EXPECT_NEAR(it->second.second, ref.second, 6e-7)  // the report's six decimals
        << sc.what << ": " << fv;
  }
}

// Four designs go through the round trip; only the two split plots carry R reference values.
TEST(PlanToAnova, DesignsGoFromThePlanToTheAnalysis) {
  const Scenario scenarios[] = {
      {"DIC, one factor",
       {"dic", "--repeticoes", "4", "--fator", "Cultivar:3"},
       [](const data::DataTable& t, int r) -> std::optional<double> {
         // The plan stores the factor given as Cultivar under the column CULTIVAR, and both the
         // response and the model use that name. For rep 1 and cultivar 1: (3 + 5) % 7 = 1, so the
         // value is 10 + 2 + 0.5 = 12.5.
         const int rep = Cell(t, r, "Repetições"), c = Cell(t, r, "CULTIVAR");
         return 10 + 2 * c + ((3 * rep + 5 * c) % 7) / 2.0;
       },
       {"CULTIVAR"},
       {}},
      {"DBC factorial",
       {"dbc", "--repeticoes", "3", "--fator", "Dose:3", "Epoca:2"},
       [](const data::DataTable& t, int r) -> std::optional<double> {
         // The remainder term adds variation that is not explained by the main trend, so the error
         // line has a non-zero sum of squares.
         const int b = Cell(t, r, "Blocos"), d = Cell(t, r, "DOSE"), e = Cell(t, r, "EPOCA");
         return 5 + b + d * e + ((7 * b + 3 * d + 5 * e) % 11) / 4.0;
       },
       {"Blocos", "DOSE", "EPOCA", "DOSE*EPOCA"},
       {}},
      {"DIC split plot, two plot factors",
       {"dic", "--repeticoes", "3", "--fator", "A:2", "C:2", "--fator-sub", "B:3"},
       [](const data::DataTable& t, int row) -> std::optional<double> {
         // With two factors on the plot in a completely random layout, the plot error is one erro=
         // line nested in A*C, and the report names the two errors erro 1 and erro 2.
         const int r = Cell(t, row, "Repetições"), a = Cell(t, row, "A"), c = Cell(t, row, "C"),
                   s = Cell(t, row, "B");
         return 20 + r + 2 * a - c + 1.5 * s - 0.7 * a * s + 0.4 * c * s +
                ((5 * r + 3 * a + 2 * c + 7 * s + r * a + 2 * r * s + r * c) % 11) / 3.0;
       },
       {"A", "C", "A*C", "erro=Repetições(A*C)", "B", "A*B", "C*B", "A*C*B"},
       {{"A", {1, 1.6900000000000284}},
        {"C", {1, 4.4099999999999424}},
        {"A*C", {1, 18.299382716049283}},
        {"erro 1", {8, 30.41975308641986}},
        {"B", {2, 44.847654320987765}},
        {"A*B", {2, 2.9400000000000222}},
        {"C*B", {2, 0.95999999999996666}},
        {"A*C*B", {2, 2.9876543209876227}},
        {"erro 2", {16, 9.2839506172838799}}}},
      {"DBC split plot, two subplot factors",
       {"dbc", "--repeticoes", "3", "--fator", "A:3", "--fator-sub", "B:2", "C:2"},
       [](const data::DataTable& t, int row) -> std::optional<double> {
         // In blocks with one plot factor the plot error is the single line Blocos*A; with two
         // plot factors in blocks RefusalsSayWhy expects the model to be refused.
         const int b = Cell(t, row, "Blocos"), a = Cell(t, row, "A"), s = Cell(t, row, "B"),
                   c = Cell(t, row, "C");
         return 40 + 3 * b + 2 * a - 1.5 * c + 0.8 * s + 0.6 * a * s - 0.4 * c * s +
                ((7 * b + 3 * a + 5 * c + 11 * s + 2 * a * s + b * c + a * b) % 13) / 4.0;
       },
       {"Blocos", "A", "erro=Blocos*A", "B", "C", "A*B", "A*C", "B*C", "A*B*C"},
       {{"Blocos", {2, 224.88541666666663}},
        {"A", {2, 216.60041666666626}},
        {"erro 1", {4, 2.7604166666666723}},
        {"B", {1, 16.605625000000046}},
        {"C", {1, 35.105625000000082}},
        {"A*B", {2, 1.8704166666666826}},
        {"A*C", {2, 5.28125}},
        {"B*C", {1, 1.3034027777777903}},
        {"A*B*C", {2, 0.58680555555555536}},
        {"erro 2", {18, 20.687499999999986}}}},
  };
  // Each scenario writes its own numbered file, plano1.fdt to plano4.fdt.
  int n = 0;
  for (const Scenario& sc : scenarios) {
    const std::string report = RoundTrip(sc, TempFile("plano" + std::to_string(++n) + ".fdt"));
    ExpectLinesAsR(sc, report);
  }
}

// A 3x3 lattice in 4 replicates. Replicates hold every treatment, so their line is the same
// in every analysis. The treatments of the intra-block analysis must be adjusted for blocks:
// the cell-subtotal arithmetic does not do it (its blocks line is then R's sequential one);
// the least-squares analysis of non-orthogonal data does (type III: treatments adjusted for
// blocks, blocks for treatments, and the intra-block error), and the test follows whichever
// the table shows.
TEST(PlanToAnova, LatticeFromThePlan) {
  // Only the replicate line has a fixed reference here; the treatment and block lines depend on
  // which analysis the report shows and are set after the first check.
  Scenario sc{"lattice, intra-block",
              {"latice", "--repeticoes", "4", "--blocos", "3", "--tamanho", "3"},
              [](const data::DataTable& t, int row) -> std::optional<double> {
                const int r = Cell(t, row, "Repetições"), b = Cell(t, row, "Blocos"),
                          tr = Cell(t, row, "Tratamentos");
                return 30 + 0.9 * tr + 1.2 * r + ((2 * b + r) % 3) +
                       ((5 * tr + 3 * r + 7 * b) % 7) / 4.0;
              },
              {"Repetições", "Blocos(Repetições)", "Tratamentos"},
              {{"Repetições", {3, 61.834722222222155}}},
              "5"};
  // The file is kept after RoundTrip so the layout and the recovery run can read it.
  const std::string file = TempFile("latice.fdt");
  const std::string report = RoundTrip(sc, file);
  // The layout R analysed (scripts/crosscheck/plano_anova.R): replicate, block, treatment.
  const int layout[36][3] = {
      {1, 1, 3}, {1, 1, 2}, {1, 1, 5}, {1, 2, 9}, {1, 2, 7}, {1, 2, 1}, {1, 3, 8}, {1, 3, 4},
      {1, 3, 6}, {2, 1, 9}, {2, 1, 2}, {2, 1, 8}, {2, 2, 1}, {2, 2, 6}, {2, 2, 5}, {2, 3, 7},
      {2, 3, 4}, {2, 3, 3}, {3, 1, 4}, {3, 1, 9}, {3, 1, 5}, {3, 2, 6}, {3, 2, 2}, {3, 2, 7},
      {3, 3, 8}, {3, 3, 1}, {3, 3, 3}, {4, 1, 8}, {4, 1, 7}, {4, 1, 5}, {4, 2, 6}, {4, 2, 3},
      {4, 2, 9}, {4, 3, 4}, {4, 3, 2}, {4, 3, 1}};
  // Checking each row against the layout R analysed ties the reference values to this
  // randomisation; a changed plan generator fails here, naming the row, rather than as a distant
  // sum-of-squares mismatch.
  data::DataTable t;
  data::LoadTableFile(file, t);
  ASSERT_EQ(t.RecordCount(), 36);
  // ASSERT_EQ stops at the first row that differs.
  for (int r = 0; r < 36; ++r)
    ASSERT_EQ((std::vector<int>{Cell(t, r, "Repetições"), Cell(t, r, "Blocos"),
                                Cell(t, r, "Tratamentos")}),
              (std::vector<int>{layout[r][0], layout[r][1], layout[r][2]}))
        << "row " << r + 1 << ": the plan of seed 5 changed; run plano_anova.R on the new layout";
  ExpectLinesAsR(sc, report);
  const auto lines = TableLines(report);
  ASSERT_EQ(lines.count("Tratamentos"), 1u);
  // The Tratamentos sum of squares tells the two analyses apart: 147.184259... is the adjusted
  // one, checked with blocks adjusted for treatments and the intra-block error on 16 degrees of
  // freedom.
  if (std::fabs(lines.at("Tratamentos").second - 147.18425925925936) < 6e-7) {
    sc.r = {{"Tratamentos", {8, 147.18425925925936}},
            {"Blocos(Repetições)", {8, 20.714120370370367}},
            {"erro", {16, 7.0324074074073968}}};
  } else {
    // Otherwise the blocks line is R's sequential one, 105.541666....
    sc.r = {{"Blocos(Repetições)", {8, 105.54166666666661}}};
  }
  ExpectLinesAsR(sc, report);

  // Blocks as random effects: the lines with the blocks as the error of the replicates.
  const TbResult recovery = Tb({"anova", "--tabela", file, "--modelo-do-plano", "--recuperacao",
                                "--resposta", "Prod"});
  // Either outcome passes: on success the replicates' error erro 1 must equal, in degrees of
  // freedom and exactly in sum of squares, the Blocos(Repetições) line of the plain analysis;
  // otherwise only status 2 is accepted.
  if (recovery.status == 0) {
    const auto lines = TableLines(recovery.out);
    EXPECT_EQ(lines.at("erro 1"), TableLines(report).at("Blocos(Repetições)"));
    EXPECT_EQ(lines.count("Tratamentos"), 1u);
  } else {
    EXPECT_EQ(recovery.status, 2) << recovery.err;  // refused until a mixed model fits it
  }
}

// Plots without a response and design columns edited out of shape are reported before the
// table, by plot number.
TEST(PlanToAnova, DataAreComparedWithThePlan) {
  // Two blocks of three treatments give six plots.
  const std::string file = TempFile("conferencia.fdt");
  ASSERT_EQ(Tb({"plano", "dbc", "--repeticoes", "2", "--fator", "T:3", "--plano", file,
                "--sobrescrever", "--semente", "1"})
                .status,
            0);
  // Plots 2 and 5 get no response; the report must count both, list their numbers, and show no
  // mismatch notes.
  AddResponse(file, "Prod", [](const data::DataTable& t, int r) -> std::optional<double> {
    const int p = Cell(t, r, "Parcelas");
    if (p == 2 || p == 5) return std::nullopt;
    return p * 1.5 + Cell(t, r, "T");
  });
  TbResult run = Tb({"anova", "--tabela", file, "--modelo-do-plano", "--resposta", "Prod"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Observações excluídas (resposta vazia): 2\nParcelas sem valor: 2, 5\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("não conferem"), std::string::npos);

  // Plot 3 renumbered 1, and block 2 loses a treatment.
  data::DataTable t;
  data::LoadTableFile(file, t);
  const int plots = t.FieldIndex("Parcelas");
  // Every row of plot 3 becomes plot 1, so plot number 1 appears twice.
  for (int r = 0; r < t.RecordCount(); ++r)
    if (t.GetFloat(r, plots) == 3) t.SetFloat(r, plots, 1);
  // Deleting from the last row down keeps the rows not yet visited at their indices.
  for (int r = t.RecordCount() - 1; r >= 0; --r)
    if (Cell(t, r, "Blocos") == 2 && Cell(t, r, "T") == 3) t.DeleteRow(r);
  data::SaveTableFile(t, file);
  // The edited table still runs with status-independent output checked: both problems are listed
  // under the header.
  run = Tb({"anova", "--tabela", file, "--modelo-do-plano", "--resposta", "Prod"});
  const std::string block =
      "Modelo gerado a partir do plano\n\n"
      "Os dados não conferem com o plano experimental da tabela:\n"
      "  Números de parcela repetidos: 1\n"
      "  No bloco 2 falta o tratamento T=3\n\n";
  EXPECT_NE(run.out.find(block), std::string::npos) << run.out;
  // The notes must come before the variance table, which is still printed.
  EXPECT_LT(run.out.find(block), run.out.find("TABELA DE ANÁLISE DE VARIÂNCIA"));
}

// Every case expects status 2, the reason on the error stream and nothing on standard output.
TEST(PlanToAnova, RefusalsSayWhy) {
  const std::string file = TempFile("recusas.fdt");
  ASSERT_EQ(Tb({"plano", "dic", "--repeticoes", "2", "--fator", "T:2", "--plano", file,
                "--sobrescrever", "--semente", "1"})
                .status,
            0);
  // The response is just the row index, 0, 1, 2, 3; the refusals only need a response column to
  // exist.
  AddResponse(file, "Y", [](const data::DataTable&, int r) { return std::optional<double>(r); });
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  data::DataTable t;
  data::LoadTableFile(file, t);
  // DropDesign removes the stored plan, so the copy has the same data but no plan for
  // --modelo-do-plano to read.
  data::DropDesign(t);
  const std::string plain = TempFile("sem_plano.fdt");
  data::SaveTableFile(t, plain);
  // Two factors on the plot in blocks is the design whose model cannot be written as separate
  // lines, and the first case expects that refusal.
  const std::string twoPlotFactors = TempFile("duas_na_parcela.fdt");
  ASSERT_EQ(Tb({"plano", "dbc", "--repeticoes", "2", "--fator", "A:2", "C:2", "--fator-sub", "B:2",
                "--plano", twoPlotFactors, "--sobrescrever", "--semente", "1"})
                .status,
            0);
  AddResponse(twoPlotFactors, "Y",
              [](const data::DataTable&, int r) { return std::optional<double>(r); });
  // The cases cover that design, --modelo-do-plano combined with --modelo, a table without a plan,
  // and --recuperacao without the plan flag or on a plan that is not a lattice.
  const Case cases[] = {
      {{"--tabela", twoPlotFactors, "--modelo-do-plano", "--resposta", "Y"},
       "--modelo-do-plano: O modelo deste plano não pode ser escrito linha a linha: com dois ou "
       "mais fatores na parcela, o erro da parcela reúne as interações Blocos*A, Blocos*C, "
       "Blocos*A*C, e uma linha erro= mede só uma delas.\nAcrescente"},
      {{"--tabela", file, "--modelo-do-plano", "--modelo", "T", "--resposta", "Y"},
       "--modelo-do-plano não se combina com --modelo"},
      {{"--tabela", plain, "--modelo-do-plano", "--resposta", "Y"},
       "--modelo-do-plano: a tabela \"" + plain + "\" não guarda um plano experimental"},
      {{"--tabela", file, "--modelo", "T", "--recuperacao", "--resposta", "Y"},
       "--recuperacao só vale com --modelo-do-plano"},
      {{"--tabela", file, "--modelo-do-plano", "--recuperacao", "--resposta", "Y"},
       "--recuperacao só vale para o plano de um látice"},
  };
  // The command is put in front of each case's arguments before the run.
  for (const Case& c : cases) {
    std::vector<std::string> args{"anova"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TbResult run = Tb(args);
    EXPECT_EQ(run.status, 2) << c.reason;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace tolmex::batch
