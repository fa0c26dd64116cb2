// The three commands of the "Shapiro &Wilk" submenu run by a scripted user: whole report
// texts, the boxes shown, and what happens to the data table. W and Pr<W of the samples
// come from R's shapiro.test.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "normality/normality_chain.h"
#include "normality/shapiro_wilk.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "memory_table_source.h"

namespace tolmex::normality {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;
using testing::Visible;

// The exact header that ShapiroAplicar must write, with \r\n line ends and three blank lines
// before the column titles.
const std::string kAplicarHeader =
    "Teste de normalidade W de Shapiro-Wilk e seu valor de significância. \r\n"
    "Algoritmo usado: AS R94. T. Applied Statistic - Serie C (1995) vol.44, n4.\r\n"
    "\r\n\r\n\r\n"
    "Variável                               n               W      Pr<W\r\n";
// Header of ShapiroCalcularAi's list of coefficients.
const std::string kAiHeader =
    "Valores de ai da distribuição normal, que\r\n"
    "são assintoticamente  proporcionais   as\r\n"
    "correspondentes estatísticas de    ordem\r\n"
    "esperadas da distribuição normal\r\n"
    "Algoritmo usado: AS R94. T. Applied Statistic - Serie C (1995) vol.44, n4.\r\n"
    "\r\n\r\n\r\n"
    "Observação (i)              a(i) \r\n";
// Header of ShapiroProbabilidade's one-line report.
const std::string kProbHeader =
    "Probabilidades do teste Wde Shapiro-Wilk e seu valor de significância. \r\n"
    "Algoritmo usado: AS R94. T. Applied Statistic - Serie C (1995) vol.44, n4.\r\n"
    "\r\n\r\n\r\n"
    "        n               W      Pr<W\r\n";

// Twelve rows: Peso full, Altura with three empty cells, a text column, a constant column,
// a column with a 35-character name and two values, one that is left unselected, and one of
// three values 1, 1, 2.
data::DataTable Example() {
  // Returned by value, so each call gives an independent table; ReportOfSelectedNumericColumns
  // uses one as an open table and one as the file to load.
  data::DataTable t;
  t.SetFields({{"Peso", data::FieldType::ftFloat, 0},
               {"Altura das plantas", data::FieldType::ftFloat, 0},
               {"Cultivar", data::FieldType::ftString, 20},
               {"Constante", data::FieldType::ftFloat, 0},
               {"Comprimento_da_raiz_principal_em_mm", data::FieldType::ftFloat, 0},
               {"Ignorada", data::FieldType::ftFloat, 0},
               {"Tres", data::FieldType::ftFloat, 0}});
  t.Open();
  const double peso[] = {12.1, 13.4, 11.8, 15.2, 14.9, 10.3, 12.7, 13.9, 16.4, 11.1, 12.2, 14.4};
  // The three empty cells leave Altura with n = 9 in the report.
  const std::optional<double> altura[] = {1.2, 2.5, std::nullopt, 2.5, 3.1, 7.9,
                                          0.4, std::nullopt, 2.2, 8.8, 1.1, std::nullopt};
  for (int r = 0; r < 12; ++r) {
    t.AppendRow();
    t.SetFloat(r, 0, peso[r]);
    if (altura[r]) t.SetFloat(r, 1, *altura[r]);
    // Odd rows get "BR-1" and even rows get "IAC".
    t.SetString(r, 2, r % 2 ? "BR-1" : "IAC");
    // The constant 5.0 in every row makes the report show W = 1 and Pr<W = 1.
    t.SetFloat(r, 3, 5.0);
    // Only rows 0 and 1 get values, 1 and 2, so this column has n = 2.
    if (r < 2) t.SetFloat(r, 4, r + 1.0);
    // r² in each row. This column stays unselected and is absent from the report.
    t.SetFloat(r, 5, r * r);
    // Rows 0, 1 and 2 get 1, 1 and 2, which gives W = 0.75, the least for n = 3.
    if (r < 3) t.SetFloat(r, 6, r < 2 ? 1.0 : 2.0);
  }
  return t;
}

using MemorySource = testing::MemoryTableSource;

// Members are built in declaration order, and form and ports take references to source, prompter,
// host and main, so those members must stay declared first.
struct Fixture {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  shell::Report main;
  MemorySource source;
  TSW01 form{source};
  ShapiroPorts ports{prompter, host, main};
};

TEST(ShapiroAplicar, ReportOfSelectedNumericColumns) {
  Fixture fx;
  // Stands for a table already open, which the command closes before loading; closes below counts
  // that close.
  fx.source.table = Example();  // a table left open by an earlier command
  fx.source.file = Example();
  // The handler runs when the form named TSW01::kName is shown, and plays the user's part.
  fx.host.Expect(TSW01::kName, [&](shell::Form& f) {
    auto& tsw = static_cast<TSW01&>(f);
    // All seven fields are listed, the text column included.
    EXPECT_EQ(tsw.SW_LB, (std::vector<std::string>{"Peso", "Altura das plantas", "Cultivar",
                                                    "Constante",
                                                    "Comprimento_da_raiz_principal_em_mm",
                                                    "Ignorada", "Tres"}));
    EXPECT_EQ(tsw.n, 12);
    for (int line : {0, 1, 2, 3, 4, 6}) tsw.Select(line, true);
    tsw.Finalizar();
  });
  ShapiroAplicar(fx.form, fx.ports);
  fx.host.VerifyDone();
  fx.prompter.VerifyDone();
  // Names are cut to 31 characters, so Comprimento_da_raiz_principal_em_mm shows as
  // Comprimento_da_raiz_principal_e. n follows, right-aligned, then W with 13 decimals and Pr<W
  // with 7.
  const std::string expected =
      kAplicarHeader +
      "Peso                                  12 0.9819876180074 0.9903504\r\n"
      "Altura das plantas                     9 0.7971716175962 0.0189566\r\n"
      "Constante                             12 1.0000000000000 1.0000000\r\n"
      "Comprimento_da_raiz_principal_e        2 1.0000000000000 1.0000000\r\n"
      // W = 0.75, the least for n = 3: the rounded constants give p = -8.6e-7, shown as the
      // algorithm's floor (R: 0).
      "Tres                                   3 0.7500000000000 0.0000000\r\n"
      "\r\n\r\n\r\n\r\n";
  EXPECT_EQ(Visible(fx.main.Text()), Visible(expected));
  ASSERT_EQ(fx.host.modalReports.size(), 1u);
  EXPECT_EQ(fx.host.modalReports[0], &fx.main);
  // The file is loaded once, for the selection list and the analysis together.
  EXPECT_EQ(fx.source.loads, 1);
  EXPECT_EQ(fx.source.closes, 2);  // the open table before, the analysed one after
  // The analysed table is closed after the report.
  EXPECT_FALSE(fx.source.table.Active());
  EXPECT_EQ(fx.form.ifault, 0);
  EXPECT_LT(fx.form.pw, 0.0);  // as computed; only the printed value is floored
}

TEST(ShapiroAplicar, CancelledOrNoTable) {
  {  // Cancelled: nothing replaced, nothing shown.
    Fixture fx;
    fx.main.SetText("anterior");
    fx.source.file = Example();
    fx.host.Expect(TSW01::kName, [](shell::Form& f) { static_cast<TSW01&>(f).Cancelar(); });
    ShapiroAplicar(fx.form, fx.ports);
    EXPECT_EQ(fx.main.Text(), "anterior");
    EXPECT_TRUE(fx.host.modalReports.empty());
    fx.host.VerifyDone();
  }
  {  // The open dialog was cancelled: an empty list; "Finalizar" gives the bare header.
    Fixture fx;
    fx.source.cancel = true;
    fx.host.Expect(TSW01::kName, [](shell::Form& f) {
      auto& tsw = static_cast<TSW01&>(f);
      EXPECT_TRUE(tsw.SW_LB.empty());
      // Selecting an index in an empty list must do nothing.
      tsw.Select(0, true);  // nothing to select
      tsw.Finalizar();
    });
    ShapiroAplicar(fx.form, fx.ports);
    // With no columns the report holds only the header and the four closing line ends.
    EXPECT_EQ(Visible(fx.main.Text()), Visible(kAplicarHeader + "\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(fx.host.modalReports.size(), 1u);
    fx.host.VerifyDone();
  }
}

// 6000 values draw kSwLargeNMessage, but W is still computed and printed.
TEST(ShapiroAplicar, LargeColumnWarnsAndComputes) {
  Fixture fx;
  data::DataTable t;
  t.SetFields({{"x", data::FieldType::ftFloat, 0}});
  t.Open();
  // Descending values: the sort must cope with any ordering.
  for (int r = 0; r < 6000; ++r) {
    t.AppendRow();
    // Values run from 6000 down to 1.
    t.SetFloat(r, 0, 6000.0 - r);
  }
  fx.source.file = std::move(t);
  fx.host.Expect(TSW01::kName, [](shell::Form& f) {
    static_cast<TSW01&>(f).Select(0, true);
    static_cast<TSW01&>(f).Finalizar();
  });
  fx.prompter.ExpectMessage(kSwLargeNMessage);
  ShapiroAplicar(fx.form, fx.ports);
  fx.prompter.VerifyDone();
  // The warning does not come with a fault from the algorithm.
  EXPECT_EQ(fx.form.ifault, 0);
  // A uniform grid: W well below 1 and tiny Pr<W, printed in the line.
  EXPECT_LT(fx.form.w, 0.97);
  // The name "x" is padded to the name column, and the size 6000 is right-aligned after it.
  EXPECT_NE(fx.main.Text().find("x                                   6000 "), std::string::npos);
}

struct InputCase {
  const char* what;
  std::vector<std::optional<std::string>> typed;  // answers to the input boxes in order
  std::optional<std::string> warning;
  std::optional<std::string> lines;  // the report after the header; nullopt: not shown
};

// Scripts the answers in order, the size box first and the W box second, so typed holds at most
// two answers. It then expects the warning, if any, and checks either the report against header
// plus lines or that no report was shown.
void RunInputs(void (*command)(TSW01&, ShapiroPorts&), const std::string& header,
               const InputCase& c) {
  SCOPED_TRACE(c.what);
  Fixture fx;
  const char* prompts[][2] = {{kSwSizeTitle, kSwSizePrompt}, {kSwWTitle, kSwWPrompt}};
  for (std::size_t i = 0; i < c.typed.size(); ++i)
    fx.prompter.ExpectInput(prompts[i][0], prompts[i][1], c.typed[i]);
  if (c.warning) fx.prompter.ExpectMessage(*c.warning, shell::BoxKind::Warning);
  command(fx.form, fx.ports);
  fx.prompter.VerifyDone();
  if (c.lines) {
    ASSERT_EQ(fx.host.modalReports.size(), 1u);
    EXPECT_EQ(Visible(fx.main.Text()), Visible(header + *c.lines));
  } else {
    EXPECT_TRUE(fx.host.modalReports.empty());
  }
}

TEST(ShapiroCalcularAi, TypedSizes) {
  // Every report ends with four \r\n.
  const std::string end = "\r\n\r\n\r\n\r\n";
  // n = 3 lists two lines, and n = 1 or 2 lists one zero. Text that is not a whole number, a
  // decimal included, or a cancelled box ends the command with no box and no report. Zero and
  // negative sizes draw kSwSizeAboveZero, and 100001 or more draws kSwSizeTooLarge.
  const InputCase cases[] = {
      {"n = 3: a(1) of the algorithm and the middle 0", {"3"}, {},
       "           1        0.707106781\r\n           2        0.000000000\r\n" + end},
      {"n = 1: fault, one zero", {"1"}, {}, "           1        0.000000000\r\n" + end},
      {"n = 2: fault, one zero", {" 2 "}, {}, "           1        0.000000000\r\n" + end},
      {"cancelled", {std::nullopt}, {}, std::nullopt},
      {"not an integer", {"abc"}, {}, std::nullopt},
      {"decimal", {"4.5"}, {}, std::nullopt},
      {"zero", {"0"}, kSwSizeAboveZero, std::nullopt},
      {"negative", {"-5"}, kSwSizeAboveZero, std::nullopt},
      {"huge", {"1000000000"}, kSwSizeTooLarge, std::nullopt},
      {"just above the bound", {"100001"}, kSwSizeTooLarge, std::nullopt},
  };
  for (const InputCase& c : cases) RunInputs(&ShapiroCalcularAi, kAiHeader, c);
}

TEST(ShapiroCalcularAi, LargeSizeWarnsAndListsHalf) {
  Fixture fx;
  // 100000 is the largest size accepted, and it comes with the large-size message.
  fx.prompter.ExpectInput(kSwSizeTitle, kSwSizePrompt, "100000");
  fx.prompter.ExpectMessage(kSwLargeNMessage);
  ShapiroCalcularAi(fx.form, fx.ports);
  fx.prompter.VerifyDone();
  const std::string& t = fx.main.Text();
  const std::string body = t.substr(kAiHeader.size());
  // 50 000 coefficient lines and the four closing line ends.
  std::size_t lines = 0;
  // Counts the \r\n occurrences in the body after the header.
  for (std::size_t p = body.find("\r\n"); p != std::string::npos; p = body.find("\r\n", p + 2))
    ++lines;
  // For n = 100000 the list holds half the coefficients, one per line, plus the four closing line
  // ends.
  EXPECT_EQ(lines, 50000u + 4u);
  // The first and last occurrence of the 50000 line coincide, so that line appears only once.
  EXPECT_EQ(body.rfind("       50000 ", std::string::npos), body.find("       50000 "));
  // init is left true once the coefficients are computed.
  EXPECT_TRUE(fx.form.init);
}

TEST(ShapiroProbabilidade, TypedSizeAndW) {
  // W must lie in (0, 1]: 0, negative values and 1.5 draw kSwWOutOfRange, while 1 is accepted. n
  // below 3 draws kSwSizeAboveTwo. Text that is not read as a number, "0.000,9" included, ends the
  // command silently.
  const InputCase cases[] = {
      // W and p of shapiro.test on the Weyl samples of 20 and 7 values.
      {"n = 20", {"20", "0.97292783842040098"}, {}, "       20 0.9729278384204 0.8151047\r\n"},
      {"n = 7", {"7", "0.98056018324164351"}, {}, "        7 0.9805601832416 0.9622127\r\n"},
      {"W = 1", {"30", "1"}, {}, "       30 1.0000000000000 1.0000000\r\n"},
      {"n = 3 below 0.75: small", {"3", "0.5"}, {}, "        3 0.5000000000000 0.0000000\r\n"},
      {"n = 4 far tail: floor", {"4", "0.2"}, {}, "        4 0.2000000000000 0.0000000\r\n"},
      {"W = 0", {"10", "0"}, kSwWOutOfRange, std::nullopt},
      {"W = 1.5", {"10", "1.5"}, kSwWOutOfRange, std::nullopt},
      {"W negative", {"10", "-0.2"}, kSwWOutOfRange, std::nullopt},
      {"W not a number", {"10", "x"}, {}, std::nullopt},
      {"W with a thousands separator", {"10", "0.000,9"}, {}, std::nullopt},
      {"W cancelled", {"10", std::nullopt}, {}, std::nullopt},
      {"n not an integer", {"abc"}, {}, std::nullopt},
      {"n = 2", {"2"}, kSwSizeAboveTwo, std::nullopt},
      {"n = -5", {"-5"}, kSwSizeAboveTwo, std::nullopt},
  };
  for (const InputCase& c : cases) RunInputs(&ShapiroProbabilidade, kProbHeader, c);
}

TEST(ShapiroProbabilidade, LargeSizeWarns) {
  Fixture fx;
  // 5001 is already large enough for the warning, which comes after both answers.
  fx.prompter.ExpectInput(kSwSizeTitle, kSwSizePrompt, "5001");
  fx.prompter.ExpectInput(kSwWTitle, kSwWPrompt, "0.999");
  fx.prompter.ExpectMessage(kSwLargeNMessage);
  ShapiroProbabilidade(fx.form, fx.ports);
  fx.prompter.VerifyDone();
  EXPECT_EQ(fx.host.modalReports.size(), 1u);
  // The warning comes with no fault from the algorithm.
  EXPECT_EQ(fx.form.ifault, 0);
}

}  // namespace
}  // namespace tolmex::normality
