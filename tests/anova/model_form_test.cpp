#include "anova/model_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "anova_test_support.h"
#include "data/graph_form.h"
#include "data/table_source.h"
#include "data/table_file.h"
#include "temp_dir.h"
#include "data/data_table.h"
#include "anova/scratch_table.h"
#include "anova/setup_forms.h"
#include "scripted_prompter.h"
#include "shell/report.h"

namespace tolmex::anova {
namespace {

using shell::Answer;
using testdata::Col;
using testdata::MakeTable;

// The data table of the program, opened by "Abrir arquivo" from a prepared table.
class FakeTableSource : public TableSource {
 public:
  explicit FakeTableSource(data::DataTable prepared) : prepared_(std::move(prepared)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override {
    table_ = prepared_;
    name_ = "/dados/ensaio.fdt";
  }
  void CloseTable() override { table_.Close(); }
  std::string FileName() const override { return name_; }

 private:
  data::DataTable prepared_, table_;
  std::string name_;
};

class ModelWindow : public ::testing::Test {
 protected:
  FakeTableSource source{MakeTable({Col("Bloco", {1.0}), Col("A", {"a"}), Col("y", {1.0})})};
  AnovaState st;
  testing::ScriptedPrompter prompter;
  shell::Report report;
  TForm_modelo form{st, source, prompter};
  void SetUp() override {
    form.SetReport(&report);
    form.Show();
  }
  void Add(const std::string& line) {
    form.Edit_FV = line;
    form.Adicionar();
  }
};

TEST_F(ModelWindow, CountersFollowAddRemoveAndClear) {
  form.AbrirArquivo();
  EXPECT_EQ(form.Columns(), (std::vector<std::string>{"Bloco", "A", "y"}));
  form.SelectColumn(0);
  form.BotaoAsterisco();
  form.SelectColumn(1);
  EXPECT_EQ(form.Edit_FV, "Bloco*A");
  form.BotaoErro();
  EXPECT_EQ(form.Edit_FV, "erro=");
  form.SelectColumn(0);
  form.BotaoAbre();
  form.SelectColumn(1);
  form.BotaoFecha();
  EXPECT_EQ(form.Edit_FV, "erro=Bloco(A)");
  form.Adicionar();
  EXPECT_EQ(form.Edit_FV, "");
  Add("A");
  form.Adicionar();  // empty box: nothing
  EXPECT_EQ(st.nfv, 2);
  EXPECT_EQ(st.num_erros, 2);
  form.Remover(0);
  EXPECT_EQ(st.nfv, 1);
  EXPECT_EQ(st.num_erros, 1);
  EXPECT_EQ(form.Lines(), (std::vector<std::string>{"A"}));
  Add("erro=Bloco*A");
  form.Limpar();
  EXPECT_EQ(st.nfv, 0);
  EXPECT_EQ(st.num_erros, 1);
  EXPECT_TRUE(form.Lines().empty());
  form.ColumnListFocus(true);
  EXPECT_EQ(form.Hint(), "Dê um duplo clique para adicionar FV");
  form.ColumnListFocus(false);
  EXPECT_EQ(form.Hint(), "Dê preferência aos duplos cliques nas variáveis ao invés de digitá-las");
}

TEST_F(ModelWindow, StructureChecksNameEveryFaultyLine) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {{}, {"Erro: Arquivo não tem FV's' definidas!"}},
      {{"A(B", "A)B", "(A", "((A)", "A**B"},
       {"Erro: Faltando parênteses em, \rA(B!", "Erro: Faltando parênteses em, \rA)B!",
        "Erro: Faltando parênteses em, \r(A!", "Erro: duplo * em, \rA**B!"}},
      {{"A", "B", "A", "B"}, {"Erro: Fontes de variação duplicadas em, \rA\rA!"}},
      {{"A*B", "A*B "}, {}},
      // Sources are compared by their factors, not by their texts.
      {{"Trat", "Trat*Rep", "Rep*Trat"},
       {"Erro: Fontes de variação duplicadas em, \rTrat*Rep\rRep*Trat!"}},
      {{"B(A*C)", "B(C*A)"}, {"Erro: Fontes de variação duplicadas em, \rB(A*C)\rB(C*A)!"}},
      {{"Bloco*A", "erro=A*Bloco"},
       {"Erro: Fontes de variação duplicadas em, \rBloco*A\rerro=A*Bloco!"}},
      // B(A) holds B and A*B.
      {{"A", "B", "B(A)"}, {"Erro: Fontes de variação duplicadas em, \rB\rB(A)!"}},
      {{"A*B", "B(A)"}, {"Erro: Fontes de variação duplicadas em, \rA*B\rB(A)!"}},
      {{"Trat*Trat", "A", "B(A*A)", "A(A)"},
       {"Erro: fator repetido na fonte de variação Trat*Trat",
        "Erro: fator repetido na fonte de variação B(A*A)",
        "Erro: fator repetido na fonte de variação A(A)"}},
      // Apart: nested sources, split plots, interactions of different factors.
      {{"Bloco", "A", "erro=Bloco*A", "B", "A*B", "C(A*B)", "C*D(A)"}, {}},
  };
  // Without a table: its names are not checked, and "Fim" says the table is closed.
  for (const auto& c : cases) {
    form.Show();
    for (const auto& l : c.lines) Add(l);
    for (const auto& w : c.warnings) prompter.ExpectMessage(w, shell::BoxKind::Warning);
    prompter.ExpectMessage(TForm_modelo::kTableClosed, shell::BoxKind::Warning);
    prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::No);
    form.Fim();
    prompter.VerifyDone();
    EXPECT_FALSE(st.tem_erro);  // No clears the failure
    EXPECT_FALSE(form.Closed());
  }
}

TEST_F(ModelWindow, YesAfterAFailedCheckClosesAndStopsTheRun) {
  form.AbrirArquivo();
  Add("A");
  Add("A");
  prompter.ExpectMessage("Erro: Fontes de variação duplicadas em, \rA\rA!");
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::Yes);
  form.Fim();
  prompter.VerifyDone();
  EXPECT_TRUE(st.tem_erro);
  EXPECT_TRUE(form.Closed());
}

TEST_F(ModelWindow, FimClosesTheModelAndNamesTheFile) {
  form.AbrirArquivo();
  Add("Bloco");
  Add("A");
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::Yes);
  form.Fim();
  prompter.VerifyDone();
  EXPECT_TRUE(form.Closed());
  EXPECT_TRUE(st.press_fim);
  EXPECT_FALSE(st.tem_erro);
  EXPECT_EQ(st.nfv, 3);
  EXPECT_EQ(form.Lines().back(), "Fim");
  EXPECT_EQ(report.Text(), "Arquivo analisado:\r\n\r\n/dados/ensaio.fdt\r\n\r\n");
  EXPECT_TRUE(form.CloseQuery());  // after "Fim" no question
}

// Without the table the names cannot be checked: "Fim" says so and, answered Yes, stops the
// run at once instead of after every later dialog.
TEST_F(ModelWindow, ClosedTableStopsTheRunAtFim) {
  Add("A");
  prompter.ExpectMessage(TForm_modelo::kTableClosed);
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::Yes);
  form.Fim();
  prompter.VerifyDone();
  EXPECT_TRUE(form.Closed());
  EXPECT_TRUE(st.tem_erro);
}

// "Fim" checks every line against the columns, names the line and the unknown word, and
// suggests the column that differs only in letter case; correct lines are not named. No
// keeps the window open to fix them.
TEST_F(ModelWindow, FimNamesMistypedLinesAndSuggestsTheColumn) {
  form.AbrirArquivo();
  Add("Bloco");
  Add("a");
  Add("Bloco*y");
  Add("erro=Bloc*A");
  prompter.ExpectMessage("Erro: nome desconhecido em, \ra\r\"a\" não é uma coluna da tabela."
                         "\rVocê quis dizer A?");
  prompter.ExpectMessage("Erro: nome desconhecido em, \rerro=Bloc*A\r\"Bloc\" não é uma coluna da "
                         "tabela.");
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::No);
  form.Fim();
  EXPECT_FALSE(form.Closed());
  EXPECT_FALSE(st.tem_erro);
  form.Remover(3);
  form.Remover(1);
  Add("A");
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::Yes);
  form.Fim();
  prompter.VerifyDone();
  EXPECT_TRUE(form.Closed());
  EXPECT_FALSE(st.tem_erro);
  testing::ScriptedPrompter later;
  EXPECT_TRUE(CheckModelNames(st, later));
  // Accented capitals fold too.
  EXPECT_EQ(ModelNameFaults({"época"}, {"Época"}),
            (std::vector<std::string>{"Erro: nome desconhecido em, \répoca\r\"época\" não é uma "
                                      "coluna da tabela.\rVocê quis dizer Época?"}));
}

TEST_F(ModelWindow, FileButtons) {
  prompter.ExpectMessage("O arquivo já está fechado!");
  form.FecharArquivo();
  form.AbrirArquivo();
  EXPECT_EQ(form.Columns().size(), 3u);
  form.FecharArquivo();
  EXPECT_TRUE(form.Columns().empty());
  EXPECT_FALSE(source.Table().Active());
  prompter.VerifyDone();
}

TEST_F(ModelWindow, GivingUp) {
  struct Case {
    std::vector<std::string> lines;
    bool escape;
    Answer first, second;
    bool closes, temErro;
  };
  const std::vector<Case> cases = {
      {{"A"}, false, Answer::Ok, Answer::Ok, true, true},
      {{"A"}, false, Answer::Cancel, Answer::Ok, false, false},
      {{}, false, Answer::Ok, Answer::Ok, true, true},
      {{"A"}, true, Answer::Yes, Answer::Cancel, true, true},  // closes whatever the answer
      {{"A"}, true, Answer::No, Answer::Ok, false, false},
  };
  for (const auto& c : cases) {
    form.Show();
    for (const auto& l : c.lines) Add(l);
    const std::string close = c.lines.empty() ? "Abandonar?" : "Abandonar a análise?";
    bool closes = false;
    if (c.escape) {
      prompter.ExpectYesNo(" Deseja realmente abandonar a ANAVA?", c.first);
      if (c.first == Answer::Yes) prompter.ExpectOkCancel(close, c.second);
      form.Escape();
      closes = form.Closed();
    } else {
      prompter.ExpectOkCancel(close, c.first);
      closes = form.CloseQuery();
    }
    prompter.VerifyDone();
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(st.tem_erro, c.temErro);
  }
}

TEST_F(ModelWindow, AtMost199LinesBesidesFim) {
  for (int i = 0; i < 199; ++i) Add("A" + std::to_string(i));
  EXPECT_EQ(st.nfv, 199);
  prompter.ExpectMessage("O modelo pode ter no máximo 199 fontes de variação!");
  Add("B");
  prompter.VerifyDone();
  EXPECT_EQ(st.nfv, 199);
  EXPECT_EQ(form.Edit_FV, "B");  // kept for correction
}

TEST(ModelNames, CheckedOncePerRunAgainstTheColumns) {
  struct Case {
    std::vector<std::string> lines;
    std::string badLines;  // the lines the message names, empty when the model is sound
  };
  const std::vector<Case> cases = {
      {{"Bloco", "A", "erro=Bloco*A", "B", "A*B", "Fim"}, ""},
      {{"B(A)", "erro=Bloco(A)", "Fim"}, ""},
      {{"A*B ", "Fim"}, "\rA*B "},
      {{"A*C", "Bloco", "erro=Bloc(A)", "Fim"}, "\rA*C\rerro=Bloc(A)"},
      {{"erro=", "Fim"}, "\rerro="},
  };
  for (const auto& c : cases) {
    AnovaState st;
    st.ListBox_Variaveis = {"Bloco", "A", "B", "y"};
    st.LB_Anova = c.lines;
    st.nfv = static_cast<int>(c.lines.size());
    st.press_fim = true;
    testing::ScriptedPrompter p;
    const bool ok = c.badLines.empty();
    if (!ok)
      p.ExpectMessage("Fontes de variação com digitação errada, \rou faltando * ou parenteses!" +
                      c.badLines);
    EXPECT_EQ(CheckModelNames(st, p), ok) << c.lines[0];
    EXPECT_EQ(st.keepModelLines, !ok);
    p.VerifyDone();
  }
}

// "Ajuda" of the model window and of the options dialog opens a page of the user guide that
// exists.
TEST(HelpButtons, OpenExistingGuidePages) {
  AnovaState st;
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  FakeTableSource source{MakeTable({Col("A", {"a"})})};
  TForm_modelo model(st, source, prompter);
  TForm_VarComp vc(st, prompter);
  TForm_Opcao_FV option(st, prompter, host, vc);
  TForm_Opcoes_ANAVA options(st, prompter, host, option);
  std::vector<std::string> opened;
  auto opener = [&](const std::string& page) { opened.push_back(page); };
  model.SetHelpOpener(opener);
  options.SetHelpOpener(opener);
  model.Ajuda();
  options.Ajuda();
  ASSERT_EQ(opened, (std::vector<std::string>{"modelo.html", "opcoes.html"}));
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  for (const auto& page : opened)
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(src) / "docs" / "guia" / page))
        << page;
}

// After the name check refused the model, the model window shows its lines again (without
// "Fim", counters as typed) for the person to fix; the time after, it starts empty.
TEST_F(ModelWindow, RefusedLinesComeBackToBeFixed) {
  form.AbrirArquivo();
  Add("Bloco");
  Add("A");
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::Yes);
  form.Fim();
  // The copied table lacks a column the model names (the computation's own check).
  st.ListBox_Variaveis = {"Bloco"};
  testing::ScriptedPrompter later;
  later.ExpectMessage("Fontes de variação com digitação errada, \rou faltando * ou parenteses!"
                      "\rA");
  EXPECT_FALSE(CheckModelNames(st, later));
  // Shown again: the lines, and the columns of the table still open, to fix them with.
  form.Show();
  EXPECT_EQ(form.Lines(), (std::vector<std::string>{"Bloco", "A"}));
  EXPECT_EQ(form.Columns(), (std::vector<std::string>{"Bloco", "A", "y"}));
  EXPECT_EQ(st.nfv, 2);
  EXPECT_EQ(st.num_erros, 1);
  EXPECT_FALSE(st.press_fim);
  form.Show();
  EXPECT_TRUE(form.Lines().empty());
  EXPECT_TRUE(form.Columns().empty());
  prompter.VerifyDone();
}

// The model window's file buttons close the program's table as "&Fechar" does: unsaved
// edits are offered for saving first, Cancel keeps the table and its edits.
TEST(ModelWindowOverDataTable, FileButtonsAskBeforeLosingEdits) {
  testing::TempDir dir;
  const std::string path = dir.File("ensaio.fdt");
  data::SaveTableFile(MakeTable({Col("Bloco", {1.0, 2.0}), Col("y", {3.0, 4.0})}), path);
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  data::TGraphForm graph(prompter, host);
  data::GraphTableSource source(graph);
  AnovaState st;
  TForm_modelo form(st, source, prompter);
  form.Show();
  prompter.ExpectOpenFile(shell::FileDialogResult{path, 1});
  form.AbrirArquivo();
  ASSERT_TRUE(graph.Table1.Active());
  EXPECT_TRUE(graph.GridEditable);  // editable as after "&Abrir"
  ASSERT_TRUE(graph.SetCell(0, 1, "9"));

  prompter.ExpectYesNoCancel(data::kCloseQuestion, Answer::Cancel);
  form.AbrirArquivo();
  prompter.ExpectYesNoCancel(data::kCloseQuestion, Answer::Cancel);
  form.FecharArquivo();
  ASSERT_TRUE(graph.Table1.Active());
  EXPECT_EQ(std::get<double>(graph.Table1.CurrentValue(1)), 9.0);
  EXPECT_EQ(form.Columns().size(), 2u);

  prompter.ExpectYesNoCancel(data::kCloseQuestion, Answer::Yes);  // its own file: no question
  form.FecharArquivo();
  EXPECT_FALSE(graph.Table1.Active());
  data::DataTable onDisk;
  data::LoadTableFile(path, onDisk);
  EXPECT_EQ(onDisk.GetFloat(0, 1), 9.0);
  prompter.VerifyDone();
}

// A table of more than 60 columns is refused by the model window's "Abrir arquivo" with the
// analysis' own message as soon as its field list is read; 60 columns open.
TEST(ModelWindowOverDataTable, WideTableIsRefusedBeforeItsRows) {
  testing::TempDir dir;
  for (int columns : {60, 61}) {
    data::DataTable t;
    for (int c = 0; c < columns; ++c) t.AddField({"V" + std::to_string(c), data::FieldType::ftFloat});
    t.Open();
    t.SetFloat(t.AppendRow(), 0, 1.0);
    const std::string path = dir.File("largo" + std::to_string(columns) + ".fdt");
    data::SaveTableFile(t, path);
    testing::ScriptedPrompter prompter;
    testing::ScriptedWindowHost host;
    data::TGraphForm graph(prompter, host);
    data::GraphTableSource source(graph);
    AnovaState st;
    TForm_modelo form(st, source, prompter);
    form.Show();
    prompter.ExpectOpenFile(shell::FileDialogResult{path, 1});
    if (columns > kMaxScratchColumns)
      prompter.ExpectMessage(ScratchTable::kTooManyColumnsMessage, shell::BoxKind::Warning);
    form.AbrirArquivo();
    EXPECT_EQ(graph.Table1.Active(), columns <= kMaxScratchColumns);
    EXPECT_EQ(form.Columns().size(), columns <= kMaxScratchColumns ? 60u : 0u);
    prompter.VerifyDone();
  }
}

}  // namespace
}  // namespace tolmex::anova
