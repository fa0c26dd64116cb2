// "Modelo do plano": the model lines a table's experimental plan implies, the button of the
// model window, and the comparison of the data with the plan.
#include "anova/plan_model.h"

#include <gtest/gtest.h>

#include "anova/model_form.h"
#include "data/table_source.h"
#include "plan_table.h"
#include "scripted_prompter.h"
#include "shell/report.h"

namespace tolmex::anova {
namespace {

using data::DesignKind;
using data::PlanDesign;
using shell::Answer;

// Builds a plot/subplot design in which the kind decides the grouping column: DBC sets only blocos
// and every other kind sets only repeticoes. This is why the expected lines show "Blocos" or
// "Repetições". An empty subplot list leaves a plain factorial.
PlanDesign Design(DesignKind kind, std::vector<std::string> plot, std::vector<std::string> sub) {
  PlanDesign d;
  d.kind = kind;
  d.parcelas = "Parcelas";
  if (kind == DesignKind::DBC) d.blocos = "Blocos";
  else d.repeticoes = "Repetições";
  d.fatoresParcela = std::move(plot);
  d.fatoresSubparcela = std::move(sub);
  return d;
}

// Lattice designs name all four columns and leave both factor lists empty, so their lines come
// from the replicate, block and treatment columns alone.
PlanDesign Lattice() {
  PlanDesign d;
  d.kind = DesignKind::Latice;
  d.parcelas = "Parcelas";
  d.repeticoes = "Repetições";
  d.blocos = "Blocos";
  d.tratamentos = "Tratamentos";
  return d;
}

TEST(PlanModel, LinesOfEachDesign) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    PlanDesign design;
    LatticeAnalysis lattice;
    V lines;
  };
  // Expected lines keep one order in every case: the block line for DBC, then the plot factors and
  // their interactions by size, then the whole-plot error, then the subplot factors and every
  // interaction involving them, again by size. For example, plot {A,B} with subplot {C,D} in DIC
  // gives 3 plot lines, the error line and the remaining 12 of the 15 terms.
  const Case cases[] = {
      {"DIC, one factor", Design(DesignKind::DIC, {"TRAT"}, {}), LatticeAnalysis::IntraBlocos,
       {"TRAT"}},
      {"DIC, three factors", Design(DesignKind::DIC, {"A", "B", "C"}, {}),
       LatticeAnalysis::IntraBlocos, {"A", "B", "C", "A*B", "A*C", "B*C", "A*B*C"}},
      {"DBC factorial", Design(DesignKind::DBC, {"DOSE", "CULTIVAR"}, {}),
       LatticeAnalysis::IntraBlocos, {"Blocos", "DOSE", "CULTIVAR", "DOSE*CULTIVAR"}},
      {"DIC split plot", Design(DesignKind::DIC, {"A"}, {"B"}), LatticeAnalysis::IntraBlocos,
       {"A", "erro=Repetições(A)", "B", "A*B"}},
      {"DBC split plot", Design(DesignKind::DBC, {"A"}, {"B"}), LatticeAnalysis::IntraBlocos,
       {"Blocos", "A", "erro=Blocos*A", "B", "A*B"}},
      {"DIC, two plot and two subplot factors", Design(DesignKind::DIC, {"A", "B"}, {"C", "D"}),
       LatticeAnalysis::IntraBlocos,
       {"A", "B", "A*B", "erro=Repetições(A*B)", "C", "D", "A*C", "A*D", "B*C", "B*D", "C*D",
        "A*B*C", "A*B*D", "A*C*D", "B*C*D", "A*B*C*D"}},
      {"DBC, one plot and two subplot factors", Design(DesignKind::DBC, {"A"}, {"C", "D"}),
       LatticeAnalysis::IntraBlocos,
       {"Blocos", "A", "erro=Blocos*A", "C", "D", "A*C", "A*D", "C*D", "A*C*D"}},
      // The whole-plot error of two plot factors in blocks is no single line: refused.
      {"DBC, two plot and two subplot factors", Design(DesignKind::DBC, {"A", "B"}, {"C", "D"}),
       LatticeAnalysis::IntraBlocos, {}},
      {"lattice, intra-block", Lattice(), LatticeAnalysis::IntraBlocos,
       {"Repetições", "Blocos(Repetições)", "Tratamentos"}},
      {"lattice, recovery", Lattice(), LatticeAnalysis::Recuperacao,
       {"Repetições", "erro=Blocos(Repetições)", "Tratamentos"}},
  };
  // The refusal text and the line list agree in every case: an empty list comes with a non-empty
  // reason, and any produced model comes with an empty one.
  for (const Case& c : cases) {
    EXPECT_EQ(LinhasDoPlano(c.design, c.lattice), c.lines) << c.what;
    EXPECT_EQ(ModeloDoPlanoImpossivel(c.design).empty(), !c.lines.empty()) << c.what;
  }
  // With two plot factors in blocks, the refusal names all three block interactions of the plot
  // term, in this order.
  EXPECT_NE(ModeloDoPlanoImpossivel(Design(DesignKind::DBC, {"A", "B"}, {"C"}))
                .find("Blocos*A, Blocos*B, Blocos*A*B"),
            std::string::npos);
  // Seven factors: every one of the 127 terms once.
  const V seven = AllTerms({"A", "B", "C", "D", "E", "F", "G"});
  // 127 is 2^7 − 1, the number of non-empty subsets. The set size catches a term produced twice,
  // and the full seven-way product is expected last.
  EXPECT_EQ(seven.size(), 127u);
  EXPECT_EQ(std::set<std::string>(seven.begin(), seven.end()).size(), 127u);
  EXPECT_EQ(seven.back(), "A*B*C*D*E*F*G");
}

// Plot numbers start at the argument, so row r carries plot 101 + r (row 1 is plot 102, row 6 is
// plot 107). The edits below use column 0 as the plot number, 1 as the block, 3 as factor B and 4
// as the response.
data::DataTable SplitPlotTable() { return testing::SplitPlotPlanTable(101); }

TEST(PlanModel, DataComparedWithThePlan) {
  const PlanDesign d = Design(DesignKind::DBC, {"A"}, {"B"});
  data::DataTable t = SplitPlotTable();
  // An unedited table passes all three checks; ParcelasSemValor takes the response column index, 4
  // here.
  EXPECT_TRUE(DesignFaults(t, d).empty());
  EXPECT_EQ(DesignCheckBlock(t, d), "");
  EXPECT_EQ(ParcelasSemValor(t, d, 4), "");

  // Responses missing: listed by plot number, in increasing order.
  t.SetNull(6, 4);
  t.SetNull(1, 4);
  t.SetNull(3, 0);
  t.SetNull(3, 4);
  // Rows 6 and 1 give plots 107 and 102, reported in increasing number. Row 3 also lost its plot
  // number, so it is named by its 1-based record number, 4, after the numbered plots.
  EXPECT_EQ(ParcelasSemValor(t, d, 4), "Parcelas sem valor: 102, 107, registro 4");

  // The design columns edited: a plot number twice, a block without a treatment, one twice,
  // an empty block cell.
  data::DataTable u = SplitPlotTable();
  u.SetFloat(5, 0, 101);   // plot 106 becomes a second 101
  u.SetFloat(7, 3, 1);     // block 2, A=2: B=1 twice, B=2 missing
  u.SetNull(2, 1);         // plot 103 has no block
  // Faults come grouped: empty block cells first, then repeated plot numbers, then treatment
  // checks block by block. Plot 103 (A=2, B=1) has no block, so block 1 reports that treatment
  // missing. Block 2 has B=1 twice and lacks B=2 for A=2.
  const std::vector<std::string> faults = DesignFaults(u, d);
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "Coluna Blocos vazia nas parcelas: 103",
                        "Números de parcela repetidos: 101",
                        "No bloco 1 falta o tratamento A=2, B=1",
                        "No bloco 2 o tratamento A=2, B=1 aparece 2 vezes",
                        "No bloco 2 falta o tratamento A=2, B=2",
                    }));
  // With a limit of 2, the first two faults stay and a closing line counts the other 5 − 2 = 3.
  EXPECT_EQ(DesignFaults(u, d, 2).back(), "... e mais 3 problemas");
  // In UTF-8 the first 60 bytes are exactly the header and its CRLF, since the "ã" of "não" takes
  // two bytes.
  EXPECT_EQ(DesignCheckBlock(u, d).substr(0, 60),
            "Os dados não conferem com o plano experimental da tabela:\r\n");

  // A lattice: a treatment missing from a replicate, blocks of unequal size.
  data::DataTable lat;
  for (const char* n : {"Parcelas", "Repetições", "Blocos", "Tratamentos"})
    lat.AddField({n, data::FieldType::ftFloat});
  lat.Open();
  // Treatments by replicate and block: replicate 1 groups {1,2} and {3,4}, replicate 2 groups
  // {1,3} and {2,4}. Each replicate therefore holds all four treatments in two blocks of two, and
  // rows are appended in that nesting order as plots 1 to 8.
  const int plan[2][2][2] = {{{1, 2}, {3, 4}}, {{1, 3}, {2, 4}}};
  int p = 1;
  for (int r = 0; r < 2; ++r)
    for (int b = 0; b < 2; ++b)
      for (int k = 0; k < 2; ++k) {
        const int row = lat.AppendRow();
        lat.SetFloat(row, 0, p++);
        lat.SetFloat(row, 1, r + 1);
        lat.SetFloat(row, 2, b + 1);
        lat.SetFloat(row, 3, plan[r][b][k]);
      }
  EXPECT_TRUE(DesignFaults(lat, Lattice()).empty());
  // Row 7 is the last one appended (replicate 2, block 2, treatment 4), so replicate 2 loses
  // treatment 4 and its block 2 shrinks to one plot.
  lat.DeleteRow(7);
  EXPECT_EQ(DesignFaults(lat, Lattice()),
            (std::vector<std::string>{"Na repetição 2 falta o tratamento 4",
                                      "O bloco 2 da repetição 2 tem 1 parcela; os outros têm 2"}));
}

// The model window's table, opened by "Abrir arquivo".
class PreparedSource : public data::TableSource {
 public:
  explicit PreparedSource(data::DataTable t) : prepared_(std::move(t)) {}
  data::DataTable& Table() override { return table_; }
  // Each load copies the prepared table into the working one, so every AbrirArquivo starts from
  // the same unedited data; closing touches only the copy.
  void LoadTable() override { table_ = prepared_; }
  void CloseTable() override { table_.Close(); }
  // This is the fixed path the report prints under "Arquivo analisado".
  std::string FileName() const override { return "/dados/plano.fdt"; }

 private:
  data::DataTable prepared_, table_;
};

TEST(PlanModel, ModelWindowButton) {
  AnovaState st;
  testing::ScriptedPrompter prompter;
  shell::Report report;
  PreparedSource source{SplitPlotTable()};
  TForm_modelo form{st, source, prompter};
  form.SetReport(&report);
  form.Show();
  EXPECT_FALSE(form.TemPlano());  // no table opened in the window yet
  form.AbrirArquivo();
  ASSERT_TRUE(form.TemPlano());

  // One typed line makes the model non-empty, so the button asks before replacing it; answering No
  // keeps that line.
  form.Edit_FV = "A";
  form.Adicionar();
  prompter.ExpectYesNo("Substituir as linhas do modelo pelas do plano?", Answer::No);
  form.ModeloDoPlano();
  EXPECT_EQ(form.Lines(), (std::vector<std::string>{"A"}));
  prompter.ExpectYesNo("Substituir as linhas do modelo pelas do plano?", Answer::Yes);
  form.ModeloDoPlano();
  EXPECT_EQ(form.Lines(),
            (std::vector<std::string>{"Blocos", "A", "erro=Blocos*A", "B", "A*B"}));
  // nfv counts the five plan lines, and num_erros is one more than the single "erro=" line.
  EXPECT_EQ(st.nfv, 5);
  EXPECT_EQ(st.num_erros, 2);
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::Yes);
  form.Fim();
  // The report notes that the model came from the plan because the lines were left exactly as
  // generated.
  EXPECT_EQ(report.Text(),
            "Arquivo analisado:\r\n\r\n/dados/plano.fdt\r\n\r\nModelo gerado a partir do "
            "plano\r\n\r\n");

  // Lines edited after the button: the model is the person's, and the report says nothing.
  shell::Report typed;
  form.SetReport(&typed);
  form.Show();
  form.AbrirArquivo();
  form.ModeloDoPlano();
  // Removing a line after the button turns the model into an edited one, so this report lacks the
  // plan note.
  form.Remover(4);
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::Yes);
  form.Fim();
  EXPECT_EQ(typed.Text(), "Arquivo analisado:\r\n\r\n/dados/plano.fdt\r\n\r\n");

  // A lattice: the person chooses the analysis; Cancel leaves the lines alone.
  data::DataTable lat;
  for (const char* n : {"Parcelas", "Repetições", "Blocos", "Tratamentos", "Y"})
    lat.AddField({n, data::FieldType::ftFloat});
  // WriteDesign stores the lattice plan in the table, so the opened table carries a plan for the
  // button to use.
  data::WriteDesign(lat, Lattice());
  lat.Open();
  PreparedSource latSource{lat};
  // This window shares the first window's AnovaState.
  TForm_modelo latForm{st, latSource, prompter};
  latForm.Show();
  latForm.AbrirArquivo();
  const std::string question =
      "Recuperar a informação entre blocos (blocos aleatórios, modelo misto)?\r\r"
      "Não: análise intrablocos (blocos fixos).";
  // Cancel leaves the still-empty model untouched; the Yes below picks the recovery analysis.
  prompter.ExpectYesNoCancel(question, Answer::Cancel);
  latForm.ModeloDoPlano();
  EXPECT_TRUE(latForm.Lines().empty());
  prompter.ExpectYesNoCancel(question, Answer::Yes);
  latForm.ModeloDoPlano();
  // Index 1 of the recovery model is the block-within-replicate term, marked as an error line.
  EXPECT_EQ(latForm.Lines()[1], "erro=Blocos(Repetições)");

  // A table without a plan: the button is not offered, and says why if pressed anyway.
  data::DataTable plain = SplitPlotTable();
  // DropDesign removes the stored plan, so TemPlano is false for this table.
  data::DropDesign(plain);
  PreparedSource plainSource{plain};
  TForm_modelo plainForm{st, plainSource, prompter};
  plainForm.Show();
  plainForm.AbrirArquivo();
  EXPECT_FALSE(plainForm.TemPlano());
  prompter.ExpectMessage("A tabela aberta não guarda um plano experimental.");
  // Called directly with the analysis given, it shows why no plan can be used and adds no lines.
  plainForm.PreencheModeloDoPlano(LatticeAnalysis::IntraBlocos);
  EXPECT_TRUE(plainForm.Lines().empty());
}

}  // namespace
}  // namespace tolmex::anova
