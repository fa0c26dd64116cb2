// "tolmex-batch estimacao" and "tolmex-batch testes": the same report as the windows driven by
// a person, and the refusals with the windows' messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "data/table_file.h"
#include "inference/inference_chain.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/number_locale.h"
#include "temp_dir.h"
#include "memory_table_source.h"

namespace tolmex::batch {
namespace {

using shell::PanelForm;
using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Checks that the batch commands "testes" and "estimacao" print the same report as the interactive
// window chain for the same inputs, and that bad inputs are refused with the windows' messages.
// For each case a fresh Gui builds an application state on a scripted prompter and window host.
// Expect callbacks fill each named form and press its buttons, and RunHypothesisChain or
// RunEstimationChain then walks the windows, leaving the report in app.CurrentReport. Batch runs
// the matching command in-process, and its standard output must equal that report once Lf has
// turned CRLF into LF. Every expectation is registered before the chain runs.
struct Outcome {
  int status;
  std::string out, err;
};

// The vector is taken by value so the command can be put at the front without touching the
// caller's list; Main then sees the command as its first argument.
Outcome Batch(const std::string& command, std::vector<std::string> args) {
  args.insert(args.begin(), command);
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

// Drops a '\r' only when a '\n' follows it, so a lone '\r', including one at the very end, is
// kept: "a\r\nb\r" becomes "a\nb\r".
std::string Lf(const std::string& crlf) {
  std::string s;
  for (std::size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) s.push_back(crlf[i]);
  return s;
}

// Sets both path and name to the given table path, so the windows open the same file the batch
// command gets through --tabela; the empty default used by the typed-value cases gives a source
// with an empty path.
struct FileSource : testing::MemoryTableSource {
  explicit FileSource(std::string tablePath) {
    path = tablePath;
    name = std::move(tablePath);
  }
};

// Members are initialised in declaration order: prompter and host come before app, which is built
// from them, and source comes before w, which is built from app and source, so reordering the
// fields would pass unbuilt objects to those constructors.
struct Gui {
  // The point form of the number locale makes the window fields read "10.5" the same way the batch
  // arguments are read.
  explicit Gui(std::string table = {}) : source(std::move(table)) {
    shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  }
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  shell::AppState app{prompter, host};
  FileSource source;
  inference::InferenceWindows w{app, source};
};

// parametro is the index chosen in the first form's "Parametro" list, fields are edit ids and
// texts for the second form, and h0 goes into "Ed_Hip"; args is the same problem written as
// command arguments.
TEST(TestesCommand, SameReportAsTheWindows) {
  struct Case {
    int parametro;
    Fields fields;
    std::string h0;
    std::vector<std::string> args;
  };
  // Indices 0 to 3 pair with the subcommands media, proporcao, variancia and diferenca; only
  // proporcao sets a level, 0.01 on both sides.
  const Case cases[] = {
      {0, {{"Ed_m_media", "10.5"}, {"Ed_m_n", "16"}, {"Ed_m_var", "4"}}, "10",
       {"media", "--media", "10.5", "--n", "16", "--variancia", "4", "--h0", "10"}},
      {1, {{"Ed_p_y", "30"}, {"Ed_p_n", "80"}, {"Ed_p_alfa", "0.01"}}, "0.5",
       {"proporcao", "--y", "30", "--n", "80", "--alfa", "0.01", "--h0", "0.5"}},
      {2, {{"Ed_v_var", "2.5"}, {"Ed_v_n", "20"}}, "1.5", {"variancia", "--variancia", "2.5", "--n", "20", "--h0", "1.5"}},
      {3,
       {{"Ed_d_media1", "20.1"}, {"Ed_d_n1", "12"}, {"Ed_d_media2", "18.4"}, {"Ed_d_n2", "15"}, {"Ed_d_var1", "3.2"},
        {"Ed_d_var2", "6.1"}},
       "0.5",
       {"diferenca", "--media1", "20.1", "--n1", "12", "--media2", "18.4", "--n2", "15", "--variancia1", "3.2",
        "--variancia2", "6.1", "--h0", "0.5"}},
  };
  // A new Gui per case keeps reports and form state from leaking from one parameter into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Gui g;
    g.host.Expect(inference::TForm_Teste_Hipo1::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      p.Choose("Parametro", c.parametro);
      p.Press("OK");
    });
    // The second form is filled, computed and then asked for its report, which the chain leaves in
    // app.CurrentReport.
    g.host.Expect(inference::TForm_Teste_Hipo2::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      for (const auto& [id, text] : c.fields) p.SetText(id, text);
      p.SetText("Ed_Hip", c.h0);
      p.Press("Calcular");
      p.Press("Relatorio");
    });
    inference::RunHypothesisChain(g.w, g.app);
    const Outcome b = Batch("testes", c.args);
    EXPECT_EQ(b.status, 0) << b.err;
    // The window text uses CRLF line ends and the batch output does not, so only the converted
    // text is compared.
    EXPECT_EQ(b.out, Lf(g.app.CurrentReport->Text()));
  }
}

// Same pattern for estimation: indices 0 to 5 pair with media, proporcao, variancia,
// desvio-padrao, cv and diferenca, and no hypothesis value is entered.
TEST(EstimacaoCommand, SameReportAsTheWindows) {
  struct Case {
    int parametro;
    Fields fields;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {0, {{"Ed_m_media", "10.5"}, {"Ed_m_n", "16"}, {"Ed_m_var", "4"}}, {"media", "--media", "10.5", "--n", "16", "--variancia", "4"}},
      {1, {{"Ed_p_y", "12"}, {"Ed_p_n", "40"}, {"Ed_p_alfa", "0.1"}}, {"proporcao", "--y", "12", "--n", "40", "--alfa", "0.1"}},
      {2, {{"Ed_v_var", "2.5"}, {"Ed_v_n", "20"}}, {"variancia", "--variancia", "2.5", "--n", "20"}},
      {3, {{"Ed_s_desvio", "1.5"}, {"Ed_s_n", "12"}}, {"desvio-padrao", "--desvio", "1.5", "--n", "12"}},
      {4, {{"Ed_c_cv", "0.2"}, {"Ed_c_n", "10"}}, {"cv", "--cv", "0.2", "--n", "10"}},
      {5,
       {{"Ed_d_media1", "20.1"}, {"Ed_d_n1", "12"}, {"Ed_d_media2", "18.4"}, {"Ed_d_n2", "15"}, {"Ed_d_var1", "3.2"},
        {"Ed_d_var2", "6.1"}},
       {"diferenca", "--media1", "20.1", "--n1", "12", "--media2", "18.4", "--n2", "15", "--variancia1", "3.2",
        "--variancia2", "6.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Gui g;
    g.host.Expect(inference::TForm_Est_Par1::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      p.Choose("Parametro", c.parametro);
      p.Press("Ok");
    });
    g.host.Expect(inference::TForm_est_par2::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      for (const auto& [id, text] : c.fields) p.SetText(id, text);
      p.Press("Calcular");
      p.Press("Relatorio");
    });
    inference::RunEstimationChain(g.w, g.app);
    const Outcome b = Batch("estimacao", c.args);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, Lf(g.app.CurrentReport->Text()));
  }
}

// The table path on a table file: main parameters, and the difference of means by a class.
TEST(EstimacaoCommand, TablePathSameAsTheWindows) {
  // The temporary directory object removes nothing that the checks below need until the test ends,
  // since it lives for the whole body.
  tolmex::testing::TempDir dir;
  const std::string path = dir.File("ensaio.fdt");
  {
    // Eight rows with classes A and B alternating, four of each; the table is saved and closed
    // before any window or command reads it.
    data::DataTable t;
    t.AddField({"Trat", data::FieldType::ftString, 10});
    t.AddField({"Prod", data::FieldType::ftFloat, 0});
    t.AddField({"Alt", data::FieldType::ftFloat, 0});
    t.Open();
    const char* trat[] = {"A", "B", "A", "B", "A", "B", "A", "B"};
    const double prod[] = {20.5, 17.4, 19.1, 18.9, 21.0, 16.0, 18.2, 19.5};
    const double alt[] = {1.2, 1.5, 1.1, 1.7, 1.3, 1.4, 1.25, 1.6};
    for (int r = 0; r < 8; ++r) {
      t.AppendRow();
      t.SetString(r, 0, trat[r]);
      t.SetFloat(r, 1, prod[r]);
      t.SetFloat(r, 2, alt[r]);
    }
    data::SaveTableFile(t, path);
  }
  // false chooses option 0, main parameters of each variable; true chooses option 1, which puts
  // the class-selection window into the chain and adds --classe to the command.
  for (bool byClass : {false, true}) {
    SCOPED_TRACE(byClass ? "by class" : "main parameters");
    Gui g(path);
    g.host.Expect(inference::TForm_Est_Par1::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      // Entrada 1 takes the table path instead of the typed parameters the other tests choose
      // through "Parametro".
      p.Choose("Entrada", 1);
      p.Press("Ok");
    });
    g.host.Expect(inference::TForm_Est_Par4::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      p.Choose("Opcao", byClass ? 1 : 0);
      p.SetText("Ed_alfa", "0.1");
      p.Press("OK");
    });
    // The class window is expected only in the by-class pass; registering it in the other pass
    // would leave an expectation the chain never meets.
    if (byClass)
      g.host.Expect(inference::TForm_Sel_VarClass::kName, [&](shell::Form& f) {
        auto& p = static_cast<PanelForm&>(f);
        // The first entry is Trat, matched on the command side by --classe Trat.
        p.Pick("Lista", {0});
        p.Press("OK");
      });
    g.host.Expect(inference::TForm_Est_Desc1::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      // Indices 1 and 2 are the Prod and Alt fields, in the same order as --variavel Prod Alt.
      p.Pick("Lista", {1, 2});
      p.Press("Ok");
    });
    inference::RunEstimationChain(g.w, g.app);
    std::vector<std::string> args{"--tabela", path, "--variavel", "Prod", "Alt", "--alfa", "0.1"};
    if (byClass) args.insert(args.end(), {"--classe", "Trat"});
    const Outcome b = Batch("estimacao", args);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, Lf(g.app.CurrentReport->Text()));
    // Each mode must also contain text only its own report has, so the two passes cannot both
    // succeed on the same report.
    EXPECT_NE(b.out.find(byClass ? "População 1 :A" : "Coeficiente de curtose"), std::string::npos);
  }
}

// Every case expects status 2, nothing on standard output and the quoted text on the error stream.
TEST(InferenceCommands, Refusals) {
  struct Case {
    const char* command;
    std::vector<std::string> args;
    const char* err;
  };
  // Cases include "nan" and "1e400", a value beyond the double range, both refused as not numbers;
  // y above n; a missing --h0, named in the error; an option or subcommand the command lacks; two
  // estimation faults reported together, one per line; and table options that are missing or
  // combined with a subcommand.
  const Case cases[] = {
      {"testes", {"media", "--media", "nan", "--n", "5", "--variancia", "1", "--h0", "0"},
       "--media: \"nan\" não é um número"},
      {"testes", {"media", "--media", "1e400", "--n", "5", "--variancia", "1", "--h0", "0"},
       "--media: \"1e400\" não é um número"},
      {"testes", {"proporcao", "--y", "6", "--n", "5", "--h0", "0.5"}, "Valores inválidos de y, n..."},
      {"testes", {"variancia", "--variancia", "1", "--n", "5", "--alfa", "1", "--h0", "1"}, "Valores inválidos da variância, n..."},
      {"testes", {"media", "--media", "1", "--n", "5", "--variancia", "1"}, "--h0"},
      {"testes", {"media", "--cv", "0.1", "--h0", "1"}, "opção desconhecida \"--cv\""},
      {"testes", {"desvio", "--h0", "1"}, "parâmetro desconhecido"},
      {"estimacao", {"media", "--media", "1", "--n", "1", "--variancia", "1", "--alfa", "0"},
       "Valor inválido para o tamanho da amostra\nValor inválido para o nível de significância"},
      {"estimacao", {"cv", "--cv", "1", "--n", "10"}, "Valor do CV deve estar entre 0 e 1"},
      {"estimacao", {"diferenca", "--media1", "1", "--n1", "5"}, "Valores inválidos de médias, variâncias, n1, n2..."},
      {"estimacao", {"--tabela", "/nao/existe.csv", "--variavel", "x"}, "--tabela"},
      {"estimacao", {"media", "--tabela", "x.csv"}, "com --tabela"},
  };
  // The command and first argument in the failure text tell which case broke.
  for (const Case& c : cases) {
    const Outcome b = Batch(c.command, c.args);
    EXPECT_EQ(b.status, 2) << c.command << " " << c.args[0] << ": " << b.err;
    EXPECT_EQ(b.out, "");
    EXPECT_NE(b.err.find(c.err), std::string::npos) << b.err;
  }
}

}  // namespace
}  // namespace tolmex::batch
