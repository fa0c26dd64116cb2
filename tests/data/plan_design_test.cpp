// The properties a table carries (its experimental plan, for one): kept by its file, by the
// conversions, by the data-table window's commands, and dropped with a message when a column
// the plan names is removed, renamed or retyped.
#include "data/plan_design.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/graph_form.h"
#include "data/table_convert.h"
#include "data/table_file.h"
#include "data_test_util.h"
#include "plan_table.h"
#include "scripted_prompter.h"
#include "shell/number_locale.h"

using namespace tolmex::data;
using tolmex::datatest::TempDir;
using tolmex::shell::Answer;
using tolmex::shell::FileDialogResult;
using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;

namespace {

// SplitPlot is the design that ReadDesign yields from PlanTable. PlanTable's columns include
// Parcelas, Blocos (index 1), A (index 2) and B (index 3), with a response at index 4 outside the
// plan.
PlanDesign SplitPlot() { return tolmex::testing::SplitPlotDesign(); }
DataTable PlanTable() { return tolmex::testing::SplitPlotPlanTable(); }

// The plan table opened in the data-table window by "&Abrir".
struct PlanInWindow {
  // Members are built in declaration order: form keeps references to prompter and host, so both
  // must come before it, and path needs dir.
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  TGraphForm form{prompter, host};
  TempDir dir;
  std::string path = dir.File("plano.fdt");
  PlanInWindow() {
    // The open-file answer is queued before Abrir1Click because the click asks the prompter for
    // the file to load.
    SaveTableFile(PlanTable(), path);
    prompter.ExpectOpenFile(FileDialogResult{path, 1});
    form.Abrir1Click();
  }
};

// Builds the exact text DropDesignIfColumnsChanged returns and the window shows, e.g. Dropped("A",
// "mudou de tipo") for a retyped plot factor.
std::string Dropped(const std::string& column, const std::string& why) {
  return "A tabela deixou de guardar o seu plano experimental, porque a coluna \"" + column +
         "\" " + why + ". O modelo da análise de variância terá de ser escrito linha a linha.";
}

}  // namespace

TEST(TableProperties, TheFileKeepsThemAndOtherProgramsKeysAreCarried) {
  TempDir dir;
  const std::string path = dir.File("plano.fdt");
  DataTable a = PlanTable();
  a.SetProperty("versao", "9");  // a property never replaces the file's own keys
  SaveTableFile(a, path);
  // The reload yields no "versao" property, so the file's own format keys never surface as table
  // properties.
  DataTable b;
  LoadTableFile(path, b);
  EXPECT_EQ(ReadDesign(b).design, SplitPlot());
  EXPECT_EQ(b.Property("versao"), "");

  // A key written by another program (or a later version) is kept and written back.
  sqlite3* db = nullptr;
  // The file is edited with SQLite directly: properties are chave/valor rows of tolmex_tabela,
  // beside the format keys.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // PlanTable already lists A as the plot factor, so setting the subplot factors to ["A"] makes
  // the plan name A twice.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO tolmex_tabela VALUES ('autor', 'Ana Souza');"
                         "UPDATE tolmex_tabela SET valor = '[\"A\"]' WHERE chave = "
                         "'plano_fatores_subparcela';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  DataTable c;
  LoadTableFile(path, c);
  EXPECT_EQ(c.Property("autor"), "Ana Souza");
  // Now the plan names A twice: it cannot be used, and says why.
  EXPECT_FALSE(ReadDesign(c).design);
  EXPECT_EQ(ReadDesign(c).fault, "o plano guardado na tabela cita a coluna \"A\" duas vezes");
  // An unusable plan is not dropped on save: the reloaded set equals c's, foreign key and faulty
  // plan included.
  SaveTableFile(c, path);
  DataTable d;
  LoadTableFile(path, d);
  EXPECT_EQ(d.GetProperties(), c.GetProperties());
}

TEST(TableProperties, ConversionsKeepThem) {
  const DataTable t = PlanTable();
  EXPECT_EQ(ConvertForSaveAs(t, 0).GetProperties(), t.GetProperties());
  EXPECT_EQ(ConvertColumnType(t, 4, false).GetProperties(), t.GetProperties());
  std::vector<FieldDef> defs = t.FieldDefs();
  defs.push_back({"Altura", FieldType::ftFloat});
  // The source list maps each new field to an old column index; -1 marks the added Altura, which
  // has no source.
  EXPECT_EQ(RebuildTable(t, defs, {0, 1, 2, 3, 4, -1}).GetProperties(), t.GetProperties());
  // New definitions are a new table: it keeps nothing.
  DataTable u = t;
  u.ClearFields();
  EXPECT_TRUE(u.GetProperties().empty());
}

TEST(PlanDesign, JsonArraysOfColumnNames) {
  // Round trips cover the empty list, accented names, quote, backslash and slash, and a control
  // character that the writer must escape.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"A"}, {"DOSE", "ÉPOCA"}, {"a \"b\"", "c\\d", "e/f", std::string("g\x01h", 3)}};
  for (const auto& items : cases) {
    const std::string text = JsonStringArray(items);
    EXPECT_EQ(ParseJsonStringArray(text), items) << text;
  }
  // The writer puts a space after each comma.
  EXPECT_EQ(JsonStringArray({"A", "B"}), "[\"A\", \"B\"]");
  EXPECT_EQ(ParseJsonStringArray(" [ \"\\u00c9poca\" ,\"\\ud83c\\udf3d\"] "),
            (std::vector<std::string>{"Época", "\xF0\x9F\x8C\xBD"}));
  // Rejected inputs: empty or bare text, an unclosed array or string, a trailing comma, unquoted
  // or numeric items, trailing text, an unknown escape, a lone high or low surrogate, an object,
  // and a raw newline inside a string.
  for (const char* bad : {"", "A", "[", "[\"A\"", "[\"A\",]", "[A]", "[\"A\"] x", "[1]",
                          "[\"\\x\"]", "[\"\\ud800\"]", "[\"\\udc00\"]", "{\"A\": 1}",
                          "[\"a\nb\"]"})
    EXPECT_FALSE(ParseJsonStringArray(bad)) << bad;
}

TEST(PlanDesign, ReadingChecksKeysAndColumns) {
  DataTable t = PlanTable();
  EXPECT_EQ(t.Property("plano"), "dbc");
  EXPECT_EQ(t.Property("plano_fatores_parcela"), "[\"A\"]");
  EXPECT_EQ(t.Property("plano_semente"), "2026");

  // WriteDesign replaces every plan key, so after writing a lattice plan the split-plot factor
  // keys are gone.
  PlanDesign lat;
  lat.kind = DesignKind::Latice;
  lat.parcelas = "Parcelas";
  lat.repeticoes = "Blocos";
  lat.blocos = "A";
  lat.tratamentos = "B";
  WriteDesign(t, lat);
  EXPECT_EQ(ReadDesign(t).design, lat);
  EXPECT_EQ(t.Property("plano_fatores_parcela"), "");  // the other plan is gone

  struct Case {
    const char* key;
    const char* value;  // nullptr: removed
    const char* fault;
  };
  // Each case changes one key of a fresh PlanTable. An empty array counts as "not a list of
  // columns", like a bare word.
  const Case cases[] = {
      {"plano", "quadrado", "o plano guardado na tabela é de um tipo desconhecido (\"quadrado\")"},
      {"plano_blocos", nullptr, "o plano guardado na tabela está incompleto (falta plano_blocos)"},
      {"plano_fatores_parcela", "[]",
       "o plano guardado na tabela está incompleto (plano_fatores_parcela não é uma lista de "
       "colunas)"},
      {"plano_fatores_subparcela", "B",
       "o plano guardado na tabela está incompleto (plano_fatores_subparcela não é uma lista de "
       "colunas)"},
      {"plano_fatores_subparcela", "[\"C\"]", "a coluna \"C\" do plano não existe na tabela"},
  };
  for (const Case& c : cases) {
    DataTable u = PlanTable();
    // A null value means the key is removed instead of set.
    if (c.value) u.SetProperty(c.key, c.value);
    else u.RemoveProperty(c.key);
    const DesignReading r = ReadDesign(u);
    EXPECT_FALSE(r.design) << c.key;
    EXPECT_EQ(r.fault, c.fault) << c.key;
  }
  DataTable none = PlanTable();
  // DropDesign leaves no properties at all, so PlanTable carries nothing but plan keys.
  DropDesign(none);
  EXPECT_FALSE(ReadDesign(none).Present());
  EXPECT_TRUE(none.GetProperties().empty());
}

TEST(PlanDesign, ChangedColumnsDropThePlan) {
  struct Case {
    const char* what;
    std::function<void(DataTable&)> change;
    std::string message;  // empty: the plan stays
  };
  // Keeps every field except col, recording each kept field's old index as its source.
  auto rebuildWithout = [](DataTable& t, int col) {
    std::vector<FieldDef> defs;
    std::vector<int> from;
    for (int c = 0; c < t.FieldCount(); ++c)
      if (c != col) defs.push_back(t.Field(c)), from.push_back(c);
    t = RebuildTable(t, defs, from);
  };
  // Only changes that touch a plan column drop it: a front insert shifts every index, yet the plan
  // stays.
  const Case cases[] = {
      {"response deleted", [&](DataTable& t) { rebuildWithout(t, 4); }, ""},
      {"rows deleted", [](DataTable& t) { t.DeleteRow(0), t.DeleteRow(3); }, ""},
      {"column added",
       [](DataTable& t) {
         std::vector<FieldDef> defs = t.FieldDefs();
         defs.insert(defs.begin(), {"Obs", FieldType::ftString, 30});
         t = RebuildTable(t, defs, {-1, 0, 1, 2, 3, 4});
       },
       ""},
      {"response retyped", [](DataTable& t) { t = ConvertColumnType(t, 4, false); }, ""},
      {"blocks deleted", [&](DataTable& t) { rebuildWithout(t, 1); },
       Dropped("Blocos", "foi removida ou renomeada")},
      {"subplot factor renamed", [](DataTable& t) { t.RenameField(3, "Cultivar"); },
       Dropped("B", "foi removida ou renomeada")},
      {"two names swapped",
       [](DataTable& t) {
         // After the swap both names still exist, yet the plan is dropped with a message naming A.
         t.RenameField(2, "X");
         t.RenameField(3, "A");
         t.RenameField(2, "B");
       },
       Dropped("A", "foi removida ou renomeada")},
      {"plot factor retyped", [](DataTable& t) { t = ConvertColumnType(t, 2, false); },
       Dropped("A", "mudou de tipo")},
  };
  for (const Case& c : cases) {
    DataTable t = PlanTable();
    // Definitions are captured before the change, because DropDesignIfColumnsChanged compares them
    // with the changed table.
    const std::vector<FieldDef> before = t.FieldDefs();
    c.change(t);
    EXPECT_EQ(DropDesignIfColumnsChanged(before, t), c.message) << c.what;
    // The plan must survive exactly when no message was returned.
    EXPECT_EQ(ReadDesign(t).design.has_value(), c.message.empty()) << c.what;
  }
}

// The window's commands: rows deleted and columns added keep the plan in the file; deleting a
// design column drops it and says so; "Salvar Como" writes it into the converted file.
TEST(PlanDesign, DataTableWindowCommands) {
  tolmex::shell::SetCurrentNumberLocale(tolmex::shell::NumberLocale::Dot());
  PlanInWindow w;
  // Structured binding names PlanInWindow's five members in their declaration order, so the order
  // here must match the struct.
  auto& [prompter, host, form, dir, path] = w;

  // Rows 0 and 5 are selected. After confirmation the deletion reaches the file at once: 8 rows
  // become 6 on disk, plan intact.
  form.SelectedRows = {0, 5};
  prompter.ExpectYesNo("Excluir 2 registro(s) selecionado(s)?", Answer::Yes)
      .ExpectMessage("Modo de edição normal restaurado.");
  form.Desativar1Click();
  DataTable onDisk;
  LoadTableFile(path, onDisk);
  EXPECT_EQ(onDisk.RecordCount(), 6);
  EXPECT_EQ(ReadDesign(onDisk).design, SplitPlot());

  const std::string copy = dir.File("copia.fdt");
  prompter.ExpectSaveFile(FileDialogResult{copy, 1})
      .ExpectMessage("Tabela convertida e salva com sucesso!");
  form.SalvarComo1Click();
  DataTable converted;
  LoadTableFile(copy, converted);
  EXPECT_EQ(ReadDesign(converted).design, SplitPlot());

  // The scripted dialog picks list index 1 and confirms. The yes/no answer and the drop message
  // follow in that order.
  host.Expect("TField_Del", [](tolmex::shell::Form& f) {
    auto& d = dynamic_cast<TField_Del&>(f);
    d.LB_VarIndex = 1;  // Blocos
    d.OkClick();
  });
  prompter.ExpectYesNo("Deletar a coluna \"Blocos\" e todos os seus dados?", Answer::Yes)
      .ExpectMessage(Dropped("Blocos", "foi removida ou renomeada"));
  form.Deletar3Click();
  EXPECT_FALSE(ReadDesign(form.Table1).Present());
  DataTable after;
  LoadTableFile(path, after);
  EXPECT_FALSE(ReadDesign(after).Present());
  // The plan is gone both in memory and in the file, which now has 4 of its 5 columns.
  EXPECT_EQ(after.FieldCount(), 4);
}

TEST(PlanDesign, RenamingADesignColumnInTheWindowDropsThePlan) {
  PlanInWindow w;
  auto& [prompter, host, form, dir, path] = w;
  host.Expect("TForm_nomes", [](tolmex::shell::Form& f) {
    auto& d = dynamic_cast<TForm_nomes&>(f);
    // Index 2 is column A, a plot factor. Trocar sets its new name and Efetivar applies the
    // renames.
    d.LB_nomesIndex = 2;
    d.Edit_nn = "Preparo";
    d.TrocarClick();
    d.EfetivarClick();
  });
  // The drop message comes before the success message.
  prompter.ExpectMessage(Dropped("A", "foi removida ou renomeada"))
      .ExpectMessage("Campos renomeados com sucesso!");
  form.Renomear1Click();
  EXPECT_FALSE(ReadDesign(form.Table1).Present());
  EXPECT_TRUE(form.HasUnsavedEdits());
}
