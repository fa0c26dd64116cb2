// Tests of means from the "&Anava" menu command to the run report, with a scripted user, on
// the bean cultivar example (completely randomised, five cultivars, four replicates).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "anova/setup_forms.h"
#include "data/data_table.h"
#include "data/table_file.h"
#include "scripted_prompter.h"
#include "anova/anova_chain.h"
#include "shell/number_locale.h"
#include "shell/report.h"
#include "shell/text_utils.h"
#include "example_files.h"

namespace tolmex::anova {
namespace {

using shell::Answer;

// R is the 80-dash rule that frames each block of the run report, and E is the CRLF ending that
// every expected report line carries.
const std::string R(80, '-');
const std::string E = "\r\n";

// This table source reads the example file into table_ only when LoadTable is called, so FileName
// stays empty until then. The name it then reports is the path it was given.
class ExampleTable : public anova::TableSource {
 public:
  explicit ExampleTable(std::string path) : path_(std::move(path)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override {
    data::LoadTableFile(path_, table_);
    name_ = path_;
  }
  void CloseTable() override { table_.Close(); }
  std::string FileName() const override { return name_; }

 private:
  std::string path_, name_;
  data::DataTable table_;
};

using testing::Example;

// The number after `prefix` at the start of a line, its text in *as_text.
double NumberAfter(const std::string& text, const std::string& prefix, std::string* as_text) {
  // The prefix is searched after a CRLF, so it only matches at the start of a line, and never on
  // the report's very first line. A missing prefix returns NaN, which makes any EXPECT_NEAR on the
  // result fail.
  const std::size_t at = text.find(E + prefix);
  if (at == std::string::npos) return std::nan("");
  const std::size_t from = at + E.size() + prefix.size();
  std::size_t to = from;
  while (to < text.size() && text[to] != ' ' && text[to] != '\r') ++to;
  *as_text = text.substr(from, to - from);
  // If from_chars cannot parse the text, it leaves x untouched, so unreadable text also comes back
  // as NaN.
  double x = std::nan("");
  std::from_chars(as_text->data(), as_text->data() + as_text->size(), x);
  return x;
}

TEST(MeansFromTheMenu, TukeySnkAndScottKnottOnTheBeanExample) {
  // With the dot locale, numbers are written as "0.05", which from_chars in NumberAfter can read
  // back.
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  ExampleTable source(Example("dic_feijao.fdt"));
  AnovaWindows windows(source, prompter, host);
  shell::Report mainReport;
  std::vector<std::unique_ptr<shell::Report>> runs;

  // The host hands out dialogs in the order the chain opens them. This first one is the model
  // window, where column 0 (Cultivar) becomes the only source before Fim.
  host.Expect("TForm_modelo", [&](shell::Form& f) {
    auto& m = static_cast<anova::TForm_modelo&>(f);
    m.AbrirArquivo();
    ASSERT_EQ(m.Columns(), (std::vector<std::string>{"Cultivar", "Rep", "Prod", "Peso100"}));
    m.SelectColumn(0);
    m.Adicionar();
    m.Fim();
  });
  // Fim asks this question, and Yes lets the chain go on to the options dialog.
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", Answer::Yes);
  host.Expect("TForm_Opcoes_ANAVA", [&](shell::Form& f) {
    auto& o = static_cast<anova::TForm_Opcoes_ANAVA&>(f);
    o.ClickLine(0);
    o.ClickLine(0);
    o.ClickLine(0);
    o.Ok();
  });
  const int codes[] = {anova::kTukey, anova::kSNK, anova::kScottKnott};
  // One dialog is expected for each code, in order: Tukey, SNK, Scott-Knott. The lambda captures
  // code by value, so each dialog gets its own test.
  for (int code : codes) {
    host.Expect("TForm_Opcao_FV", [code](shell::Form& f) {
      auto& w = static_cast<anova::TForm_Opcao_FV&>(f);
      w.Opcao = code;
      w.Ed_alpha = "0.05";
      w.Ok();
    });
  }
  // Column 2 is Prod, the response that is analysed.
  host.Expect("TForm_Variaveis", [](shell::Form& f) {
    auto& v = static_cast<anova::TForm_Variaveis&>(f);
    v.ClickColumn(2);
    v.Finalizar();
  });
  host.Expect("TForm_Transf", [](shell::Form& f) { static_cast<anova::TForm_Transf&>(f).Finalizar(); });

  // The factory makes a new report for every run. A size of 1 then shows that the single response
  // produced exactly one run report.
  AnovaChainPorts ports{prompter, host, source, mainReport, [&]() -> shell::Report& {
                          runs.push_back(std::make_unique<shell::Report>());
                          return *runs.back();
                        }};
  RunAnovaChain(windows, ports);
  prompter.VerifyDone();
  host.VerifyDone();
  ASSERT_EQ(runs.size(), 1u);
  const std::string& text = runs[0]->Text();

  const std::size_t start = text.find(R + E + "   Teste Tukey para a FV Cultivar" + E);
  ASSERT_NE(start, std::string::npos);
  // The table comes first and ends with its blank lines.
  EXPECT_EQ(text.substr(start - 5 * E.size() - R.size(), R.size() + 5 * E.size()), R + E + E + E + E + E);
  const std::string got = text.substr(start);

  // R: anova(lm(Prod ~ Cultivar)) gives QME 40226.98333 on 15 df;
  // qtukey(0.95, s, 15) * sqrt(40226.98333 / 4) for s = 5, 4, 3, 2.
  std::string tukey, se, snk[4];
  // The tolerance is 0.1% of the expected value. For example, qtukey(0.95, 5, 15) ≈ 4.367 times
  // the standard error ≈ 100.28 gives about 437.94.
  EXPECT_NEAR(NumberAfter(got, "DMS: ", &tukey), 437.935756885, 1e-3 * 437.94);
  EXPECT_NEAR(NumberAfter(got, "Erro padrão: ", &se), std::sqrt(40226.98333 / 4), 1e-6);
  const double want_snk[] = {437.935756885, 408.752208884, 368.378532475, 302.286521489};
  // Each SNK row starts with its span s padded to 11 characters. The index 5 - s stores s = 5 in
  // slot 0 and s = 2 in slot 3.
  for (int s = 5; s >= 2; --s)
    EXPECT_NEAR(NumberAfter(got, std::to_string(s) + "          ", &snk[5 - s]), want_snk[5 - s],
                1e-3 * want_snk[5 - s]);

  // This lambda builds the means table that all three blocks share. Cultivars are listed in
  // ascending order of their means, and only the group column passed in differs between tests.
  auto table = [&](const std::vector<std::string>& groups) {
    const char* names[] = {"Jalo", "Carioca", "IAC-Alvorada", "BRS-Estilo", "Perola"};
    const char* means[] = {"     2241.000000 ", "     2551.500000 ", "     2685.750000 ",
                           "     2720.500000 ", "     2822.000000 "};
    std::string t = "Média harmonica do número de repetições (r): 4" + E + "Erro padrão: " + se + E + R +
                    E + E + E + "Tratamentos                             Médias      Resultados do teste " +
                    E + R + E;
    for (int i = 0; i < 5; ++i) t += shell::PadRight(names[i], 30) + " " + means[i] + groups[i] + E;
    return t + R + E + E + E;
  };
  // Tukey: Jalo differs from the three best cultivars (by 444.75 and more); SNK finds the
  // range of four first (a1), then Jalo alone (a2), since Jalo - Carioca = 310.5 > 302.3;
  // Scott-Knott (R, an independent implementation): Jalo apart (P = 0.016), no further split.
  const std::string want =
      R + E + "   Teste Tukey para a FV Cultivar" + E + R + E + E + E + "DMS: " + tukey + "  NMS: 0.05" +
      E + R + E + E + E + table({"a1    ", "a1 a2 ", "   a2 ", "   a2 ", "   a2 "}) +
      R + E + "Teste SNK para a FV Cultivar" + E + "Médias                DMS " + E + "  NMS: 0.05" + E + R +
      E + "5          " + snk[0] + E + "4          " + snk[1] + E + "3          " + snk[2] + E +
      "2          " + snk[3] + E + R + E + table({"   a2 ", "a1    ", "a1    ", "a1    ", "a1    "}) +
      R + E + "Teste Scott-Knott (1974) para a FV Cultivar" + E + R + E + E + "  NMS: 0.05" + E + R + E +
      E + E + table({"a1 ", "a2 ", "a2 ", "a2 ", "a2 "});
  // The whole text from the Tukey heading to the end is compared. So the three blocks must appear
  // in the order Tukey, SNK, Scott-Knott, with nothing after them.
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace tolmex::anova
