// The window "Comparações múltiplas via bootstrap" driven by a scripted user through the
// menu chain: whole reports of the four procedures with a fixed seed, the fallbacks and
// refusals of the boxes, control matching, "&Alterar" and the re-seeding on activation.
#include "bootstrap/mcp_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "bootstrap_test_support.h"
#include "data/table_file.h"
#include "scripted_prompter.h"
#include "shell/random.h"
#include "shell/report.h"

namespace tolmex::bootstrap {
namespace {

using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;
using tolmex::testing::Visible;

// Builds a path under the directory named by TOLMEX_SOURCE_DIR, or under "." when it is unset, so
// the example tables and golden reports are found from either place. For example,
// Source("examples/dic_feijao.fdt") with the variable unset gives "./examples/dic_feijao.fdt".
std::string Source(const std::string& rel) {
  const char* d = std::getenv("TOLMEX_SOURCE_DIR");
  return std::string(d ? d : ".") + "/" + rel;
}

// The table the person opens with "Arquivo"; "&Alterar" runs `editar` on it.
class Fonte : public FonteTabela {
 public:
  // The given table is kept as the stored file. The open table is only filled by LoadTable, so
  // Table() before the chain opens the file returns a default table.
  Fonte(data::DataTable t, std::string nome) : arquivo_(std::move(t)), nome_(std::move(nome)) {}
  data::DataTable& Table() override { return aberta_; }
  // Each open assigns the stored table afresh. arquivo_ is written only by the constructor, so a
  // reopen starts again from the file as given, whatever editar did to the previous open table.
  void LoadTable() override { aberta_ = arquivo_; }
  void CloseTable() override { aberta_.Close(); }
  // The name is tied to whether the open table is active. After the chain closes the table, or
  // before any open, FileName is empty, and the report then prints an empty file line.
  std::string FileName() const override { return aberta_.Active() ? nome_ : std::string(); }
  // With no hook set, "&Alterar" leaves the open table untouched. The hook works on the open table
  // and not on the stored one.
  void EditTable() override {
    if (editar) editar(aberta_);
  }
  // Set per test to the change "&Alterar" makes, such as renaming columns or replacing the whole
  // table.
  std::function<void(data::DataTable&)> editar;

 private:
  // arquivo_ is the table as stored; aberta_ is what the form reads between LoadTable and
  // CloseTable.
  data::DataTable arquivo_, aberta_;
  std::string nome_;
};

// Loads the example bean trial on every call, so each window gets its own table. The tests rely on
// its columns Cultivar, Rep, Prod and Peso100, in that order.
data::DataTable Feijao() {
  data::DataTable t;
  data::LoadTableFile(Source("examples/dic_feijao.fdt"), t);
  return t;
}

// Members are built in declaration order, so fonte, prompter, host, report and rnd all exist
// before form, which is given them in its constructor; form must stay declared last.
struct Janela {
  explicit Janela(data::DataTable t, std::string nome = "dic_feijao.fdt")
      : fonte(std::move(t), std::move(nome)), form(fonte, prompter, host, report, rnd) {}
  Fonte fonte;
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  shell::Report report;
  shell::Random rnd;
  TMCPMain form;

  // The person opens the window, the file, picks the columns, fills the boxes and runs.
  void Roda(const std::function<void(TMCPMain&)>& preenche, std::uint64_t semente = 20261212) {
    // The seed is fixed before the chain runs, so the activation inside the script reseeds the
    // generator with it and the resampling, and so the report, repeats.
    form.FixSeed(semente);
    // The script runs when the host shows the form. Its order follows the person: Activate
    // reseeds, AbrirArq opens the file and fills the column lists that preenche indexes into, then
    // Analisar and Sair. Capturing preenche by reference is sound because the chain runs within
    // Roda.
    host.Expect(TMCPMain::kName, [&](shell::Form&) {
      form.Activate();
      form.AbrirArq();
      preenche(form);
      form.Analisar();
      form.Sair();
    });
    // The chain goes from the menu to showing the form; the host then plays the script registered
    // above.
    RunBootstrapChain(form, host, fonte);
    // Fails if the form was never shown or an expected warning box never came, so a missing
    // refusal message is caught here.
    host.VerifyDone();
    prompter.VerifyDone();
  }
};

// Position of the column in the form's Variaveis list, or -1 if absent. It is also used for
// VarClassIndex, since both lists hold the same columns (see ControlsFollowTheChoice).
int Coluna(const TMCPMain& f, const std::string& nome) {
  for (std::size_t i = 0; i < f.Variaveis.size(); ++i)
    if (f.Variaveis[i] == nome) return static_cast<int>(i);
  return -1;
}

// Reads a golden report as bytes and turns each LF into CR LF to match the report's line ends. For
// example, "a\nb\n" becomes "a\r\nb\r\n"; a file that cannot be opened yields an empty string.
std::string Golden(const std::string& nome) {
  std::ifstream in(Source("tests/bootstrap/golden/" + nome), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string lf = ss.str(), crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// Each case runs in a fresh window with the default fixed seed and 500 resamples. The fourth case
// compares every cultivar with the control "Jalo" instead of all pairs.
TEST(TMCPMainChain, WholeReportsWithAFixedSeed) {
  struct Case {
    const char* golden;
    const char* classe;
    const char* resposta;
    Opcao opcao;
    Procedimento proc;
    const char* controle;
  };
  const std::vector<Case> cases = {
      {"feijao_tukey.txt", "Cultivar", "Prod", Opcao::Multiplas, Procedimento::Tukey, ""},
      {"feijao_snk.txt", "Cultivar", "Peso100", Opcao::Multiplas, Procedimento::SNK, ""},
      {"feijao_scott_knott.txt", "Cultivar", "Peso100", Opcao::Multiplas, Procedimento::ScottKnott, ""},
      {"feijao_controle.txt", "Cultivar", "Prod", Opcao::Controle, Procedimento::Tukey, "Jalo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Janela j(Feijao());
    j.Roda([&](TMCPMain& f) {
      f.VarClassIndex = Coluna(f, c.classe);
      f.VariaveisIndex = Coluna(f, c.resposta);
      f.opcao = c.opcao;
      f.procedimento = c.proc;
      f.Ed_no_co = c.controle;
      f.nsimboot = "500";
    });
    // Exactly one report window is shown modally per run.
    ASSERT_EQ(j.host.modalReports.size(), 1u);
    EXPECT_EQ(j.form.UltimoResultado().desfecho, Desfecho::Analisado);
    EXPECT_FALSE(j.fonte.Table().Active());  // the chain closes the table
    // The wait cursor is set once before the analysis and cleared once after it.
    EXPECT_EQ(j.host.busyChanges, (std::vector<bool>{true, false}));
    const std::string esperado = Golden(c.golden);
    // Both sides are compared in visible form, so a mismatch prints line ends and other control
    // characters readably.
    EXPECT_EQ(Visible(j.report.Text()), Visible(esperado));
    // On a mismatch the visible form of the actual report is written to the working directory as
    // bootstrap_<golden name>, to be compared by hand.
    if (j.report.Text() != esperado) {
      std::ofstream(std::string("bootstrap_") + c.golden, std::ios::binary) << Visible(j.report.Text());
    }
  }
}

TEST(TMCPMainChain, SeedRepeatsARunAndTheClockDoesNot) {
  // Each call builds its own window and runs with the response Prod, the default class column, all
  // pairs and 300 resamples. std::nullopt leaves the seed unfixed.
  auto roda = [](std::optional<std::uint64_t> semente) {
    Janela j(Feijao());
    j.form.FixSeed(semente);
    j.host.Expect(TMCPMain::kName, [&](shell::Form&) {
      j.form.Activate();
      j.form.AbrirArq();
      j.form.VariaveisIndex = Coluna(j.form, "Prod");
      j.form.opcao = Opcao::Multiplas;
      j.form.nsimboot = "300";
      j.form.Analisar();
      j.form.Sair();
    });
    RunBootstrapChain(j.form, j.host, j.fonte);
    return j.report.Text();
  };
  // The same seed gives the same report, a different seed gives a different one, and two unfixed
  // runs differ from each other.
  EXPECT_EQ(roda(5), roda(5));
  EXPECT_NE(roda(5), roda(6));
  EXPECT_NE(roda(std::nullopt), roda(std::nullopt));
}

// A line of the table of treatments: code:10, the name in 30 characters, the mean:19:6.
std::string Linha(int cod, const std::string& nome, const std::string& media) {
  // For example, Linha(1, "A", "1.500000") gives nine spaces and "1", a space, "A" padded to 30, a
  // space, then eleven spaces and "1.500000": 61 characters in all.
  std::string c = std::to_string(cod), n = nome;
  n.resize(30, ' ');
  return std::string(10 - c.size(), ' ') + c + " " + n + " " + std::string(19 - media.size(), ' ') + media;
}

// What the report or the boxes say for each kind of bad input.
TEST(TMCPMainChain, BadInput) {
  // A NaN response makes an empty cell in testing::Tabela.
  const double nan = std::nan("");
  struct Case {
    const char* name;
    data::DataTable tabela;
    std::function<void(TMCPMain&)> preenche;
    std::string caixa;                // expected warning box, if any
    std::vector<std::string> contem;  // lines the report holds
    Desfecho desfecho;
  };
  // Presets the bean table's class column 0 (Cultivar), response column 2 (Prod) and 50 resamples,
  // then applies the case's own change on top.
  auto feijao = [](std::function<void(TMCPMain&)> f) {
    return [f](TMCPMain& m) {
      m.VarClassIndex = 0;
      m.VariaveisIndex = 2;
      m.nsimboot = "50";
      if (f) f(m);
    };
  };
  // The cases split into three kinds. A resample count outside 1 to 1000000 is refused with a box.
  // Unreadable or out-of-range entries fall back: text for B becomes 2000, text for alpha becomes
  // 0.05, and alpha 0 and 2 are clamped to 0.0001 and 0.9999. Decimals outside the range become 6,
  // while 0 prints class values as integers. A control left blank is treatment 1, and a numeric
  // control may be typed with a decimal comma. Data problems go into the report and not a box.
  const std::vector<Case> cases = {
      {"B 0", Feijao(), feijao([](TMCPMain& m) { m.nsimboot = "0"; }),
       "Número de reamostragens deve estar entre 1 e 1000000", {}, Desfecho::Recusado},
      {"B -5", Feijao(), feijao([](TMCPMain& m) { m.nsimboot = "-5"; }),
       "Número de reamostragens deve estar entre 1 e 1000000", {}, Desfecho::Recusado},
      {"B past 32 bits", Feijao(), feijao([](TMCPMain& m) { m.nsimboot = "99999999999"; }),
       "Número de reamostragens deve estar entre 1 e 1000000", {}, Desfecho::Recusado},
      {"B 1000000000", Feijao(), feijao([](TMCPMain& m) { m.nsimboot = "1000000000"; }),
       "Número de reamostragens deve estar entre 1 e 1000000", {}, Desfecho::Recusado},
      {"B abc is 2000", Feijao(), feijao([](TMCPMain& m) { m.nsimboot = "abc"; }), "",
       {"Número de reamostragem de bootstrap: 2000"}, Desfecho::Analisado},
      {"alpha abc", Feijao(), feijao([](TMCPMain& m) { m.Ealpha = "abc"; }), "",
       {"Nível nomimal de significância:            0.050000 "}, Desfecho::Analisado},
      {"alpha 0", Feijao(), feijao([](TMCPMain& m) { m.Ealpha = "0"; }), "",
       {"Nível nomimal de significância:            0.000100 "}, Desfecho::Analisado},
      {"alpha 2", Feijao(), feijao([](TMCPMain& m) { m.Ealpha = "2"; }), "",
       {"Nível nomimal de significância:            0.999900 "}, Desfecho::Analisado},
      {"decimals -1 are 6", testing::Tabela({"1", "1", "2", "2"}, {1, 2, 5, 7}, false),
       [](TMCPMain& m) { m.VariaveisIndex = 1; m.CD = "-1"; m.nsimboot = "20"; }, "",
       {Linha(1, "        1.000000", "1.500000")},
       Desfecho::Analisado},
      {"decimals 40 are 6", testing::Tabela({"1", "1", "2", "2"}, {1, 2, 5, 7}, false),
       [](TMCPMain& m) { m.VariaveisIndex = 1; m.CD = "40"; m.nsimboot = "20"; }, "",
       {Linha(2, "        2.000000", "6.000000")},
       Desfecho::Analisado},
      {"decimals 0", testing::Tabela({"1", "1", "2", "2"}, {1, 2, 5, 7}, false),
       [](TMCPMain& m) { m.VariaveisIndex = 1; m.CD = "0"; m.nsimboot = "20"; }, "",
       {Linha(2, std::string(15, ' ') + "2", "6.000000")},
       Desfecho::Analisado},
      {"control left empty is treatment 1", Feijao(), feijao([](TMCPMain& m) { m.Ed_no_co = " "; }), "",
       {"         1 Carioca:  Testemunha - Controle"}, Desfecho::Analisado},
      {"control matching nothing is refused, naming the treatments", Feijao(),
       feijao([](TMCPMain& m) { m.Ed_no_co = "T99"; }),
       "O controle \"T99\" não é um tratamento de Cultivar (Carioca, Perola, BRS-Estilo, IAC-Alvorada, Jalo)",
       {}, Desfecho::Recusado},
      {"numeric control typed as 2", testing::Tabela({"1", "1", "2", "2", "3", "3"}, {1, 2, 5, 7, 3, 4}, false),
       [](TMCPMain& m) { m.VariaveisIndex = 1; m.Ed_no_co = "2"; m.nsimboot = "20"; }, "",
       {"         2         2.000000:  Testemunha - Controle"}, Desfecho::Analisado},
      {"numeric control with a decimal comma", testing::Tabela({"3", "3", "1.5", "1.5"}, {1, 2, 5, 7}, false),
       [](TMCPMain& m) { m.VariaveisIndex = 1; m.Ed_no_co = "1,5"; m.nsimboot = "20"; }, "",
       {"         2         1.500000:  Testemunha - Controle"}, Desfecho::Analisado},
      {"numeric control not a number is refused", testing::Tabela({"3", "3", "1", "1"}, {1, 2, 5, 7}, false),
       [](TMCPMain& m) { m.VariaveisIndex = 1; m.Ed_no_co = "x"; m.nsimboot = "20"; },
       "O controle \"x\" não é um tratamento de Trat (3.000000, 1.000000)", {}, Desfecho::Recusado},
      {"class column chosen as response", Feijao(), feijao([](TMCPMain& m) { m.VariaveisIndex = 0; }),
       kRespostaEClasse, {}, Desfecho::Nada},
      {"text response", Feijao(), feijao([](TMCPMain& m) { m.VarClassIndex = 1; m.VariaveisIndex = 0; }),
       "A variável resposta deve ser numérica", {}, Desfecho::Recusado},
      {"one treatment", testing::Tabela({"A", "A", "A"}, {1, 2, 3}),
       [](TMCPMain& m) { m.VariaveisIndex = 1; }, "",
       {"São necessários pelo menos dois tratamentos"}, Desfecho::Recusado},
      {"only empty cells", testing::Tabela({"", "A", ""}, {1, nan, 3}),
       [](TMCPMain& m) { m.VariaveisIndex = 1; }, "",
       {"São necessários pelo menos dois tratamentos"}, Desfecho::Recusado},
      {"one value per treatment", testing::Tabela({"A", "B", "C"}, {1, 2, 3}),
       [](TMCPMain& m) { m.VariaveisIndex = 1; }, "",
       {"Não há graus de liberdade para o erro: cada tratamento tem um só valor"},
       Desfecho::Recusado},
      {"constant inside treatments", testing::Tabela({"A", "A", "B", "B"}, {1, 1, 2, 2}),
       [](TMCPMain& m) { m.VariaveisIndex = 1; }, "",
       {"Não há variação dentro dos tratamentos (QME = 0)"}, Desfecho::Recusado},
      {"too many resamples for the treatments",
       testing::Tabela({"A", "A", "B", "B"}, {1, 2, 3, 5}),
       [](TMCPMain& m) { m.VariaveisIndex = 1; m.nsimboot = "1000000"; }, "",
       {"Número de reamostragem de bootstrap: 1000000"}, Desfecho::Analisado},
      {"empty cells left out", testing::Tabela({"A", "", "A", "B", "B", "B"}, {1, 9, 2, 4, nan, 6}),
       [](TMCPMain& m) { m.VariaveisIndex = 1; m.opcao = Opcao::Multiplas; m.nsimboot = "20"; }, "",
       {"Total" + std::string(19, ' ') + "3" + std::string(10, ' ') + "14.750000"},
       Desfecho::Analisado},
  };
  // Each case gets a fresh window over its own table and the default fixed seed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Janela j(c.tabela, "dados.fdt");
    // A warning box is queued only when the case expects one; any other box the run raises fails
    // VerifyDone inside Roda.
    if (!c.caixa.empty()) j.prompter.ExpectMessage(c.caixa);
    j.Roda(c.preenche);
    EXPECT_EQ(j.form.UltimoResultado().desfecho, c.desfecho);
    const std::string& t = j.report.Text();
    // Whatever the outcome, the report starts with the title, the version line and the file name.
    EXPECT_EQ(t.rfind("Procedimentos de comparações múltiplas via bootstrap\r\nPelorix - Versão 1.0\r\n\r\n\r\n Arquivo:  \r\ndados.fdt\r\n\r\n", 0) == 0 ||
                  t.rfind("Procedimentos de comparações múltiplas via bootstrap\r\nPelorix - Versão 1.0\r\n\r\n\r\n Arquivo:  \r\ndic_feijao.fdt\r\n\r\n", 0) == 0,
              true)
        << Visible(t);
    // Each expected text must be a whole report line, bounded by CR LF on both sides.
    for (const std::string& l : c.contem)
      EXPECT_NE(t.find("\r\n" + l + "\r\n"), std::string::npos) << l << "\n" << Visible(t);
    if (!c.caixa.empty()) {
      // A refusal by box comes before the analysis starts, so the wait cursor is never set.
      EXPECT_TRUE(j.host.busyChanges.empty());  // no wait cursor over a box
    }
    if (c.desfecho != Desfecho::Analisado) {
      // Neither a refusal nor an unanswered run prints the analysis section.
      EXPECT_EQ(t.find("Análise da variável"), std::string::npos);
    }
  }
}

// There are 101 treatments with two values each (i and i + 1), so the error variance is nonzero
// and the only refusal left is the resample count. Two treatments with the same 1000000 resamples
// are analysed in BadInput.
TEST(TMCPMainChain, TooManyResamplesForManyTreatments) {
  std::vector<std::string> cls;
  std::vector<double> y;
  for (int i = 0; i < 101; ++i)
    for (int r = 0; r < 2; ++r) {
      cls.push_back("T" + std::to_string(i));
      y.push_back(i + r);
    }
  Janela j(testing::Tabela(cls, y), "dados.fdt");
  j.prompter.ExpectMessage("Reamostragens demais para o número de tratamentos");
  j.Roda([](TMCPMain& m) { m.VariaveisIndex = 1; m.nsimboot = "1000000"; });
  EXPECT_EQ(j.form.UltimoResultado().desfecho, Desfecho::Recusado);
}

// k²·B above 10^9 is refused for the all-pairs procedures; the comparisons with a control
// cost k per resample and run.
TEST(TMCPMainChain, TooManyPairsForTheResamples) {
  // There are 1001 treatments with a spread of 1 inside each. Here k²·B = 1002001 · 1000 =
  // 1002001000, which passes 10^9. The largest allowed B is 998, because 1002001 · 998 = 999996998
  // while 1002001 · 999 = 1000998999.
  std::vector<std::string> cls;
  std::vector<double> y;
  for (int i = 0; i < 1001; ++i)
    for (int r = 0; r < 2; ++r) {
      cls.push_back("T" + std::to_string(i));
      y.push_back(i % 7 + r);
    }
  for (Procedimento p : {Procedimento::Tukey, Procedimento::SNK, Procedimento::ScottKnott}) {
    Janela j(testing::Tabela(cls, y), "dados.fdt");
    j.prompter.ExpectMessage(
        "Comparações demais: k = 1001 tratamentos e B = 1000 reamostragens (k²·B passa de 10^9); "
        "use no máximo 998 reamostragens");
    j.Roda([p](TMCPMain& m) {
      m.VariaveisIndex = 1;
      m.nsimboot = "1000";
      m.opcao = Opcao::Multiplas;
      m.procedimento = p;
    });
    EXPECT_EQ(j.form.UltimoResultado().desfecho, Desfecho::Recusado);
  }
  // Same data with the option left at its default, the comparisons with a control: it is analysed,
  // since that cost grows with k and not with k².
  Janela j(testing::Tabela(cls, y), "dados.fdt");
  j.Roda([](TMCPMain& m) {
    m.VariaveisIndex = 1;
    m.nsimboot = "1000";
  });
  EXPECT_EQ(j.form.UltimoResultado().desfecho, Desfecho::Analisado);
  // With k = 40000, k² alone is 1.6·10^9, so no B of at least 1 fits, and the message names the
  // treatments instead of a largest B.
  EXPECT_EQ(ComparacoesDemais(40000, 5),
            "Comparações demais: k = 40000 tratamentos e B = 5 reamostragens (k²·B passa de "
            "10^9); há tratamentos demais para as comparações múltiplas");
}

// Analisar is pressed without AbrirArq. The warning box follows, and the report holds only the
// header with an empty file name, since no table is active.
TEST(TMCPMainChain, NoTableOpen) {
  Janela j(Feijao());
  j.prompter.ExpectMessage("Você precisa associar um arquivo e uma variável antes.");
  j.host.Expect(TMCPMain::kName, [&](shell::Form&) {
    j.form.Analisar();
    j.form.Sair();
  });
  RunBootstrapChain(j.form, j.host, j.fonte);
  ASSERT_EQ(j.host.modalReports.size(), 1u);
  EXPECT_EQ(j.report.Text(),
            "Procedimentos de comparações múltiplas via bootstrap\r\nPelorix - Versão 1.0\r\n\r\n\r\n"
            " Arquivo:  \r\n\r\n\r\n");
}

// Before any file is opened the form starts on comparisons with a control, so the control box is
// visible and the all-pairs procedure options are hidden.
TEST(TMCPMain, ControlsFollowTheChoice) {
  Janela j(Feijao());
  EXPECT_TRUE(j.form.ControleVisible());
  EXPECT_FALSE(j.form.MCPOptVisible());
  j.form.opcao = Opcao::Multiplas;
  EXPECT_FALSE(j.form.ControleVisible());
  EXPECT_TRUE(j.form.MCPOptVisible());
  EXPECT_EQ(j.form.CD, "6");
  EXPECT_EQ(j.form.nsimboot, "2000");
  EXPECT_EQ(j.form.Ealpha, "0.05");
  EXPECT_EQ(j.form.procedimento, Procedimento::Tukey);
  // After opening, both lists hold every column of the table in file order.
  j.form.AbrirArq();
  const std::vector<std::string> cols = {"Cultivar", "Rep", "Prod", "Peso100"};
  EXPECT_EQ(j.form.VarClass, cols);
  EXPECT_EQ(j.form.Variaveis, cols);
  EXPECT_EQ(j.form.VarClassIndex, 0);
  EXPECT_EQ(j.form.VariaveisIndex, 1);  // the first numeric column besides the classes
  EXPECT_EQ(j.fonte.Table().RecNo(), 20);  // the cursor on the last row
}

// "&Alterar" finds the chosen columns again by name. A column renamed away is reported and its
// index becomes -1, while a column whose name survives keeps its choice.
TEST(TMCPMain, AlterarFindsTheColumnsAgainByName) {
  Janela j(Feijao());
  j.form.AbrirArq();
  j.form.VarClassIndex = 0;   // Cultivar
  j.form.VariaveisIndex = 3;  // Peso100
  j.fonte.editar = [](data::DataTable& t) {
    t.RenameField(3, "P100");
    t.RenameField(1, "Repeticao");
  };
  j.prompter.ExpectMessage("A coluna Peso100 não existe mais");
  j.form.Alterar();
  j.prompter.VerifyDone();
  EXPECT_EQ(j.form.Variaveis, (std::vector<std::string>{"Cultivar", "Repeticao", "Prod", "P100"}));
  EXPECT_EQ(j.form.VarClassIndex, 0);
  EXPECT_EQ(j.form.VariaveisIndex, -1);

  // Columns moved: the choices follow their names.
  j.form.VarClassIndex = 0;
  j.form.VariaveisIndex = 2;
  // The new table holds Prod then Cultivar, so the response moves from index 2 to 0 and the class
  // from 0 to 1.
  j.fonte.editar = [](data::DataTable& t) {
    data::DataTable n;
    n.SetFields({t.Field(2), t.Field(0)});
    n.Open();
    for (int r = 0; r < t.RecordCount(); ++r) {
      const int row = n.AppendRow();
      n.SetFloat(row, 0, t.GetFloat(r, 2));
      n.SetString(row, 1, t.GetString(r, 0));
    }
    t = n;
  };
  j.form.Alterar();
  EXPECT_EQ(j.form.VarClassIndex, 1);
  EXPECT_EQ(j.form.VariaveisIndex, 0);
}

// With a fixed seed, activation puts the program's generator in the same state as a new
// Random(42). Without one, two activations leave different states, seen through a copy taken
// between them.
TEST(TMCPMain, ActivationReseeds) {
  Janela j(Feijao());
  j.form.FixSeed(42);
  j.form.Activate();
  shell::Random ref(42);
  EXPECT_EQ(j.rnd.NextU64(), ref.NextU64());
  j.form.FixSeed(std::nullopt);
  j.form.Activate();
  shell::Random a = j.rnd;
  j.form.Activate();
  EXPECT_NE(a.NextU64(), j.rnd.NextU64());
}

TEST(Probabilities, LowerTriangleInBlocksOfFive) {
  // Seven treatments: the table's codes follow the sorted means; columns in blocks 1-5, 6-7.
  std::vector<std::string> cls;
  std::vector<double> y;
  // Each treatment gets the values mean - 1, mean and mean + 1, so its mean is exact. Sorted
  // ascending, the codes are 1 T5 (5), 2 T6 (8), 3 T2 (10), 4 T3 (12), 5 T7 (15), 6 T1 (20) and 7
  // T4 (30).
  const double medias[] = {20, 10, 12, 30, 5, 8, 15};
  for (int i = 0; i < 7; ++i)
    for (double d : {-1.0, 0.0, 1.0}) {
      cls.push_back("T" + std::to_string(i + 1));
      y.push_back(medias[i] + d);
    }
  Janela j(testing::Tabela(cls, y), "dados.fdt");
  j.Roda([](TMCPMain& m) {
    m.VariaveisIndex = 1;
    m.opcao = Opcao::Multiplas;
    m.nsimboot = "40";
  });
  const std::string& t = j.report.Text();
  const std::string nl = "\r\n";
  EXPECT_NE(t.find(nl + "         1 T5                                        5.000000" + nl +
                   "         2 T6                                        8.000000" + nl +
                   "         3 T2                                       10.000000" + nl),
            std::string::npos)
      << Visible(t);
  // Column headers: "Cod. " then each code right-aligned in 14 characters plus a space; codes 1 to
  // 5 form the first block and 6 to 7 the second.
  std::string cab1 = "Cod. ", cab2 = "Cod. ";
  for (int c = 1; c <= 5; ++c) cab1 += std::string(13, ' ') + std::to_string(c) + " ";
  for (int c = 6; c <= 7; ++c) cab2 += std::string(13, ' ') + std::to_string(c) + " ";
  const std::size_t b1 = t.find(nl + cab1 + nl), b2 = t.find(nl + cab2 + nl);
  ASSERT_NE(b1, std::string::npos) << Visible(t);
  ASSERT_NE(b2, std::string::npos);
  EXPECT_LT(b1, b2);
  // The diagonal and the cells above it print as a dash right-aligned in 14 characters plus a
  // space. Row 7 against code 6 is 30 - 20 = 10.
  const std::string traco = "             - ";
  // Row 2 of the first block: the difference 8 - 5, then dashes.
  EXPECT_NE(t.find(nl + "   2       3.000000 " + traco + traco + traco + traco + nl, b1),
            std::string::npos);
  // Row 7 of the second block: against code 6 only.
  EXPECT_NE(t.find(nl + "   7      10.000000 " + traco + nl, b2), std::string::npos);
}


// Long resampling shows its progress through the host; "Cancelar" stops it in each of the
// procedures: the report says so, nothing more is computed, and the progress is closed.
TEST(Progresso, CancelarParaAsReamostragens) {
  // Counts the call with done equal to total as the closing of the progress, and keeps the last
  // other done value. Answering false once done reaches 1000 asks the run to stop.
  class Host : public ScriptedWindowHost {
   public:
    bool Progress(const std::string& caption, long long done, long long total) override {
      EXPECT_EQ(caption, kProgresso);
      EXPECT_EQ(total, 5000);
      if (done >= total) ++fechados;
      else ultimo = done;
      return done < 1000;
    }
    long long ultimo = 0;
    int fechados = 0;
  };
  const data::DataTable t = Feijao();
  for (auto [opcao, proc] : {std::pair{Opcao::Controle, Procedimento::Tukey},
                             std::pair{Opcao::Multiplas, Procedimento::Tukey},
                             std::pair{Opcao::Multiplas, Procedimento::SNK},
                             std::pair{Opcao::Multiplas, Procedimento::ScottKnott}}) {
    Configuracao c;
    c.classe = "Cultivar";
    c.resposta = "Prod";
    c.nsimboot = "5000";
    c.opcao = opcao;
    c.procedimento = proc;
    ScriptedPrompter prompter;
    Host host;
    shell::Report report;
    shell::Random rnd(7);
    // Calls the computation directly with a configuration, bypassing the form, and passes the host
    // so progress is reported. Seven is a fixed seed.
    const ResultadoRun r = ComparaBootstrap(c, &t, "dic_feijao.fdt", report, prompter, rnd, &host);
    EXPECT_EQ(r.desfecho, Desfecho::Recusado);
    // The stop takes effect within 100 resamples of the first false answer, and the progress is
    // closed exactly once.
    EXPECT_GE(host.ultimo, 1000);
    EXPECT_LT(host.ultimo, 1100);
    EXPECT_EQ(host.fechados, 1);
    EXPECT_NE(report.Text().find(kCancelado), std::string::npos);
    // A cancelled run never reaches the resample count line of a finished report.
    EXPECT_EQ(report.Text().find("Número de reamostragem"), std::string::npos);
  }
}

}  // namespace
}  // namespace tolmex::bootstrap
