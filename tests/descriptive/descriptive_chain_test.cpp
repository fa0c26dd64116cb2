// The "&Estatísticas descritivas" chain driven by a scripted user: the typed-sample path, the
// table path over all rows, a row range and by level, the option dialogs, the run numbers,
// and the equivalences of the analyses (shuffled rows, by-level = range per level).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/data_table.h"
#include "descriptive/descriptive_analysis.h"
#include "descriptive/descriptive_chain.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "memory_table_source.h"

namespace tolmex::descriptive {
namespace {

using shell::Answer;
using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

// The program's table: "Abrir arquivo" opens `file`.
using FakeSource = testing::MemoryTableSource;

// Builds an open table with the given fields and writes each row's cells by column index; a row
// shorter than the field list leaves the remaining cells as AppendRow left them.
data::DataTable MakeTable(const std::vector<data::FieldDef>& defs,
                          const std::vector<std::vector<data::CellValue>>& rows) {
  data::DataTable t;
  t.SetFields(defs);
  t.Open();
  for (const auto& r : rows) {
    const int i = t.AppendRow();
    for (std::size_t c = 0; c < r.size(); ++c) t.Set(i, static_cast<int>(c), r[c]);
  }
  return t;
}

// Right-aligns x in a field of w characters with d decimals, as printf's "%*.*f"; for example F(4,
// 15, 5) is eight spaces followed by "4.00000".
std::string F(double x, int w, int d) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", w, d, x);
  return b;
}

// One complete set-up of the chain: the run-report factory appends a new report to runs and
// captions it "Relatórios em RTF" plus the number of reports made so far, starting at 1.
struct Rig {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  FakeSource source;
  shell::Report main;
  // The unique_ptr keeps each report at a fixed address, so references already handed out stay
  // valid when more reports are added.
  std::deque<std::unique_ptr<shell::Report>> runs;
  // Members are built in declaration order, so prompter, host, source and main already exist when
  // w and ports take references to them.
  DescriptiveWindows w{ProcDescPorts{prompter, host, source, main, nullptr}};
  DescriptiveChainPorts ports{prompter, host, main, [this]() -> shell::Report& {
                                runs.push_back(std::make_unique<shell::Report>());
                                runs.back()->caption = "Relatórios em RTF" + std::to_string(runs.size());
                                return *runs.back();
                              }};
  void Run() { RunDescriptiveChain(w, ports); }
  // Checks in the destructor that every scripted message, input and window was used, so each test
  // is checked when its Rig goes out of scope.
  ~Rig() {
    prompter.VerifyDone();
    host.VerifyDone();
  }
};

TEST(KeyboardPath, TypedSampleReportAndChart) {
  Rig r;
  // Two warnings: one from Enter with "1.000,5", which the sample does not accept, and one from
  // Acrescentar with "abc".
  r.prompter.ExpectMessage(TForm_Est_Desc::kAvisoEnter, shell::BoxKind::Warning)
      .ExpectMessage(TForm_Est_Desc::kAvisoAcrescentar, shell::BoxKind::Warning);
  r.host.Expect(TDialogodeanal::kName, [](shell::Form& f) {
    auto& d = static_cast<TDialogodeanal&>(f);
    d.digitar = true;
    d.Ok();
  });
  r.host.Expect(TForm_Est_Desc::kName, [](shell::Form& f) {
    auto& e = static_cast<TForm_Est_Desc&>(f);
    EXPECT_EQ(e.Label_n(), "0");
    for (const char* v : {"2", "4,0", "1.000,5", "9"}) {
      e.Edit_elmtos = v;
      e.Enter();
      if (std::string(v) == "1.000,5") { EXPECT_EQ(e.Edit_elmtos, "1.000,5"); }  // Enter keeps the bad text
    }
    // After Enter the sample is 2, 4, 9, and removing 9 leaves 2, 4; "4" and "6" are then added,
    // giving 2 4 4 6 (n = 4).
    e.Remover();  // the last value typed, 9, is selected
    for (const char* v : {"abc", "4", "6"}) {
      e.Edit_elmtos = v;
      e.Acrescentar();
      EXPECT_EQ(e.Edit_elmtos, "");  // "Acrescentar" clears a bad value too
    }
    EXPECT_EQ(e.Label_n(), "4");
    e.selected = -1;
    e.Remover();  // nothing selected: nothing happens
    EXPECT_EQ(e.count, 4);
    e.Finalizar();
  });
  Tabela_Classes shown;
  r.host.Expect(TForm_est_Desc_graf::kName, [&](shell::Form& f) {
    shown = static_cast<TForm_est_Desc_graf&>(f).classes;
  });
  r.Run();
  // Shown with the chart, and again in front once the chart is closed.
  ASSERT_EQ(r.host.shownReports.size(), 2u);
  EXPECT_EQ(r.host.shownReports[0], r.runs[0].get());
  EXPECT_EQ(r.host.shownReports[1], r.runs[0].get());
  EXPECT_TRUE(r.main.Text().empty());

  // 2 4 4 6: mean 4, s^2 8/3, Scott k = 2, h = 4, classes [0, 4) and [4, 8) with 1 and 3.
  const std::string nl = "\r\n", u(80, '_');
  std::string want = std::string(79, '_') + nl + "                Amostra original " + nl + u + nl;
  for (double v : {2, 4, 4, 6}) want += " " + F(v, 18, 8);
  want += nl + u + nl + "              distribuição de frequências - Critério de Scott(1974)" + nl + u + nl +
          "             LI                  LS    Ponto Médio            FOi           Fri" + nl + u + nl;
  want += F(0, 15, 5) + " |---" + F(4, 15, 5) + F(2, 15, 5) + F(1, 15, 5) + F(0.25, 15, 5) + nl;
  want += F(4, 15, 5) + " |---" + F(8, 15, 5) + F(6, 15, 5) + F(3, 15, 5) + F(0.75, 15, 5) + nl;
  want += u + nl + nl + nl + u + nl + "      Estatísticas descritivas " + nl + u + nl;
  // The median is interpolated in the class [4, 8): 4 + (2 − 1)/3 · 4 = 4 + 4/3; the mode is 4 +
  // d1/(d1 + d2) · h with d1 = 3 − 1 and d2 = 3 − 0, that is 4 + 2/5 · 4; the kurtosis 2 equals
  // m4/m2² with moments divided by n, 8/2² = 2.
  want += "n:                    " + F(4, 18, 0) + nl;
  const double s = std::sqrt(8.0 / 3);
  const std::pair<const char*, double> rows[] = {
      {"Média:                ", 4},         {"Variância:            ", 8.0 / 3},
      {"Desvio padrão:        ", s},         {"Coeficiente variaçao: ", s / 4 * 100},
      {"Erro padrão da média: ", s / 2},     {"Coef. de assimetria:  ", 0},
      {"Coef. de Curtose:     ", 2},         {"Mínimo:               ", 2},
      {"Máximo:               ", 6},         {"Amplitude total:      ", 4},
      {"Mediana:              ", 4 + 4.0 / 3}, {"Moda:                 ", 4 + 2.0 / 5 * 4}};
  for (const auto& [label, v] : rows) want += label + F(v, 18, 6) + nl;
  want += u + nl;
  EXPECT_EQ(testing::Visible(r.runs[0]->Text()), testing::Visible(want));

  ASSERT_EQ(shown.k, 2);
  // The polygon has k + 2 points: an empty point one class width before the first midpoint (2 −
  // 4), the k class frequencies, and an empty point one width after the last midpoint (6 + 4 =
  // 10).
  const auto pts = KeyboardChartPoints(shown);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[0].x, 2 - 4);
  EXPECT_EQ(pts[2].y, 3);  // absolute frequencies
  EXPECT_EQ(pts[3].label, F(10, 6, 2));
}

// "Finalizar" with one value says so and brings the window back with the value; the close
// box then gives up without a report.
TEST(KeyboardPath, FewerThanTwoValuesAreKeptAndTheWindowComesBack) {
  Rig r;
  // "Finalizar" with a single value gives this warning, and the window opens a second time; the
  // second handler does nothing, so that showing ends with no report.
  r.prompter.ExpectMessage(kPoucosValores, shell::BoxKind::Warning);
  r.host.Expect(TDialogodeanal::kName, [](shell::Form& f) {
    static_cast<TDialogodeanal&>(f).digitar = true;
  });
  r.host.Expect(TForm_Est_Desc::kName, [](shell::Form& f) {
    auto& e = static_cast<TForm_Est_Desc&>(f);
    e.Edit_elmtos = "3";
    e.Enter();
    e.Finalizar();
  });
  r.host.Expect(TForm_Est_Desc::kName, [](shell::Form& f) {
    auto& e = static_cast<TForm_Est_Desc&>(f);
    EXPECT_EQ(e.ListBox_Amost, (std::vector<std::string>{"3"}));
    EXPECT_EQ(e.Label_n(), "1");
  });
  r.Run();
  EXPECT_TRUE(r.host.shownReports.empty());
  // A run report was still created, and it stays empty.
  EXPECT_TRUE(r.runs[0]->Text().empty());
}

TEST(KeyboardPath, AllEqualValuesOneNarrowClass) {
  std::vector<double> x(5, 7.5);
  Tabela_Classes t;
  const KeyboardStats s = AnalisaTeclado(x, t);
  // With every value equal the range is 0, so there is one class of width 0.01 holding all 5
  // values, and skewness and kurtosis are reported as 0.
  ASSERT_EQ(t.k, 1);
  EXPECT_EQ(t.h, 0.01);
  EXPECT_EQ(t.tab[0].FOi, 5);
  EXPECT_NEAR(s.mediana, 7.5, 1e-12);
  EXPECT_NEAR(s.moda, 7.5, 1e-12);
  EXPECT_EQ(s.assimetria, 0);
  EXPECT_EQ(s.curtose, 0);
  // Scott's k beyond 100 is cut to 100 classes
  std::vector<double> many;
  // 999 zeros and one 1e6, after which the first 1000 values become 0, 0.001, ..., 0.999; the
  // range is 1e6, and Scott's rule asks for more than 100 classes.
  for (int i = 0; i < 2000; ++i) many.push_back(i < 1999 ? 0 : 1e6);
  for (int i = 0; i < 1000; ++i) many[static_cast<std::size_t>(i)] = i * 1e-3;
  Tabela_Classes t2;
  AnalisaTeclado(many, t2);
  EXPECT_EQ(t2.k, 100);
  // The width is the range divided by k − 1, as in the typed sample where 4/(2 − 1) = 4; here
  // 1e6/99.
  EXPECT_DOUBLE_EQ(t2.h, 1e6 / 99);
}

// ---- table path ----

data::DataTable SmallTable() {
  using data::FieldDef;
  using data::FieldType;
  // Row 2 is empty in both numeric columns, so x has n = 2 (1 and 3) and y has n = 1 (5).
  return MakeTable({{"x", FieldType::ftFloat}, {"nome", FieldType::ftString, 20}, {"y", FieldType::ftFloat}},
                   {{1.0, std::string("a"), std::monostate{}},
                    {std::monostate{}, std::string("b"), std::monostate{}},
                    {3.0, std::string("c"), 5.0}});
}

void OpenAndSelect(TProcDesc& p, std::vector<int> cols) {
  p.AbrirArquivo();
  // Replaces the whole selection with the given column indexes.
  p.selected = std::set<int>(cols.begin(), cols.end());
}

TEST(TablePath, BasicBlockOfTwoAndOneValues) {
  Rig r;
  r.source.file = SmallTable();
  // Ok with digitar left unset leads to the table window.
  r.host.Expect(TDialogodeanal::kName, [](shell::Form& f) { static_cast<TDialogodeanal&>(f).Ok(); });
  r.host.Expect(TProcDesc::kName, [](shell::Form& f) {
    auto& p = static_cast<TProcDesc&>(f);
    OpenAndSelect(p, {0, 1, 2});
    EXPECT_EQ(p.LstVarArq, (std::vector<std::string>{"x", "nome", "y"}));
    p.Edit1 = "4";
    p.Analisar();
  });
  r.Run();
  ASSERT_EQ(r.host.shownReports.size(), 1u);
  EXPECT_EQ(r.host.shownReports[0]->caption, "Relatórios em RTF1");
  // On the table path the report is shown by the table window, and the chain's own run report
  // stays empty.
  EXPECT_TRUE(r.runs[0]->Text().empty());  // the chain's own run report stays empty

  const std::string nl = "\r\n", rule(80, '-');
  auto v = [&](const std::string& label, double x) { return label + " " + F(x, 30, 4) + nl; };
  auto head = rule + nl + nl + "      Estatísticas  descritivas básicas " + nl + nl + rule + nl + nl;
  auto obs = rule + nl + "Obs. O Desvio padrão não viesado é obtido por: Sc = Q * S, em que Q é dado" + nl +
             "     por: Q = [(n-1)/2]^0.5 * G[(n-1)/2]/G[n/2] * S; sendo G(a)  a  função" + nl +
             "     gama do argumento a!" + nl + rule + nl + nl + nl;
  // For x = {1, 3}: harmonic mean 2/(1 + 1/3) = 1.5, Q = √(1/2) · Γ(1/2)/Γ(1) = √0.5 · √π,
  // standard error s/√2 = 1, and W = range/s = 2/√2.
  const double s = std::sqrt(2.0);
  std::string want = "Variável  analisada x" + nl + head + "n:                             " + F(2, 30, 0) + nl +
                     v("média aritmética amostral:    ", 2) + v("média harmônica amostral:     ", 1.5) +
                     v("média geométrica amostral:    ", std::sqrt(3.0)) + v("variância:                    ", 2) +
                     v("desvio padrão:                ", s) +
                     v("desvio padrão não viesado:    ", s * std::sqrt(0.5) * std::sqrt(M_PI)) +
                     v("coeficiente de variação(em %):", s / 2 * 100) + v("erro padrão da média:         ", 1) +
                     v("soma total:                   ", 4) + v("soma de quadrados não corrig.:", 10) +
                     v("soma de quadrados corrigida:  ", 2) + v("amplitude total (A ou R):     ", 2) +
                     v("mínimo:                       ", 1) + v("máximo:                       ", 3) +
                     v("amplitude estudentizada (W):  ", 2 / s) + obs;
  // Statistics that cannot be computed for this n print a dot right-aligned in the same
  // 30-character field as the numbers.
  const std::string point = "                             .";
  want += "                Estatísticas da natureza da distribuição    " + nl + rule + nl + nl +
          v("Coef. de Assimetria - Estimador beta:  ", 0) + "Coef. de Assimetria - Estimador gama:   " + point + nl +
          v("Coef. de curtose    - Estimador beta:  ", 1) + "Coef. de curtose    - Estimador gama:   " + point + nl +
          v("Momento de ordem 3 centrado na média:  ", 0) + v("Momento de ordem 4 centrado na média:  ", 2) +
          rule + nl + nl + "Nota: Os estimadores beta de assimetria e curtose têm como referências" + nl +
          "      os valores 0 (para o coef. de assimetria) e 3 para o de curtose!" + nl +
          "      Já os estimadores gama têm como referência o valor 0 (zero)!    " + nl +
          "      Os momentos foram dividos por (n-1) e não por n!" + nl + rule + nl + nl;
  // y: one value; the text column is skipped without a message
  want += "Variável  analisada y" + nl + head + "n:                             " + F(1, 30, 0) + nl +
          v("média aritmética amostral:    ", 5) + v("média harmônica amostral:     ", 5) +
          v("média geométrica amostral:    ", 5) + v("soma total:                   ", 5) +
          v("soma de quadrados não corrig.:", 25) + v("soma de quadrados corrigida:  ", 0) +
          v("amplitude total (A ou R):     ", 0) + v("mínimo:                       ", 5) +
          v("máximo:                       ", 5) + obs;
  EXPECT_EQ(testing::Visible(r.host.shownReports[0]->Text()), testing::Visible(want));
}

TEST(TablePath, DialogsOpenOnlyWhenTheyShould) {
  Rig r;
  r.source.file = SmallTable();
  // Answer to the input that SelectKManual asks for inside the frequency dialog.
  r.prompter.ExpectInput("Número de classes", "k : número de classes", "3");
  r.host.Expect(TDialogodeanal::kName, {});
  r.host.Expect(TProcDesc::kName, [&](shell::Form& f) {
    auto& p = static_cast<TProcDesc&>(f);
    OpenAndSelect(p, {0});
    // The normality and µ tests are not available here, so ticking those boxes leaves both flags
    // false.
    EXPECT_FALSE(p.NormalityEnabled());  // no tests installed: the boxes stay disabled
    p.SetTesteNormal(true);
    p.SetTesteMuHo(true);
    EXPECT_FALSE(p.TesteNormal || p.TesteMuHo);
    p.SetDistFreq(true);     // shows TDist_Freq
    p.SetHistPolig(true);    // the other box is ticked: nothing
    p.SetDistFreq(false);    // clearing: nothing
    p.SetPercentis(true);    // shows TPct_opt
    p.SetPercentis(false);
    p.ClickObsSelecionadas();
    p.ClickByVariavel();
    // Choosing "by variável" clears the row range, so the two never stay on together.
    EXPECT_TRUE(p.ByVariavel && !p.ObsSelecionadas);
  });
  r.host.Expect(TDist_Freq::kName, [](shell::Form& f) {
    auto& d = static_cast<TDist_Freq&>(f);
    d.SelectKManual();
    EXPECT_EQ(d.regra, RegraClasses::K_manual);
    d.Finalizar();
  });
  r.host.Expect(TPct_opt::kName, {});
  r.host.Expect(TObsSel::kName, [](shell::Form& f) {
    auto& o = static_cast<TObsSel&>(f);
    // The row-range dialog opens filled with 1 and the row count of the three-row table.
    EXPECT_EQ(o.ObsI, "1");
    EXPECT_EQ(o.ObsF, "3");
  });
  r.host.Expect(TEscolhaVar::kName, [](shell::Form& f) {
    auto& e = static_cast<TEscolhaVar&>(f);
    EXPECT_EQ(e.ByVar, 0);
    EXPECT_FALSE(e.CloseQuery());
  });
  r.Run();
  // The chain returns without Analisar, and the typed k stays in the frequency dialog.
  EXPECT_EQ(r.w.dist.kDigitado, 3);
  // Shown again, the dialog selects "Método empírico"; the typed k is kept.
  r.w.dist.Activate();
  EXPECT_EQ(r.w.dist.regra, RegraClasses::MEMP);
  EXPECT_EQ(r.w.dist.kDigitado, 3);
}

TEST(TablePath, TypedNumberOfClasses) {
  struct Case {
    std::optional<std::string> answer;
    RegraClasses regra;
    double k;
  };
  // A typed k is kept only above 1 and up to 10000, read with either a dot or a comma as decimal
  // separator; text with a thousands separator, unreadable or empty text, or a cancelled input
  // falls back to the empirical rule with k 0.
  const Case cases[] = {{"2.5", RegraClasses::K_manual, 2.5}, {"1.4", RegraClasses::K_manual, 1.4},
                        {"10000", RegraClasses::K_manual, 10000}, {"1", RegraClasses::MEMP, 0},
                        {"0.5", RegraClasses::MEMP, 0},      {"1e9", RegraClasses::MEMP, 0},
                        {"10001", RegraClasses::MEMP, 0},    {"abc", RegraClasses::MEMP, 0},
                        {"2,5", RegraClasses::K_manual, 2.5}, {"3,0", RegraClasses::K_manual, 3},
                        {"1.000,5", RegraClasses::MEMP, 0},  {"", RegraClasses::MEMP, 0},
                        {std::nullopt, RegraClasses::MEMP, 0}};
  for (const Case& c : cases) {
    ScriptedPrompter p;
    p.ExpectInput("Número de classes", "k : número de classes", c.answer);
    TDist_Freq d(p);
    d.SelectKManual();
    EXPECT_EQ(d.regra, c.regra) << c.answer.value_or("<cancel>");
    EXPECT_EQ(d.kDigitado, c.k) << c.answer.value_or("<cancel>");
    p.VerifyDone();
  }
}

TEST(TablePath, ReadingsOfTheEdits) {
  // Alpha is kept only from 0 to 0.5 when the whole text reads as a number (a decimal comma, a
  // leading space and an exponent are allowed); anything else gives 0.05.
  const std::pair<const char*, double> alphas[] = {
      {"0.05", 0.05}, {"0.1abc", 0.05}, {"abc", 0.05}, {"1,5", 0.05}, {"0,01", 0.01}, {"0.5", 0.5},
      {"0.51", 0.05}, {"-0.1", 0.05}, {"", 0.05}, {" 0.2", 0.2}, {"1e-2", 0.01}, {"0", 0},
      {"0,1", 0.1}, {"0.000,1", 0.05}};
  for (const auto& [t, v] : alphas) EXPECT_DOUBLE_EQ(ReadAlpha(t), v) << t;
  // Decimals are kept only as a whole number from 0 to 19; anything else gives 12.
  const std::pair<const char*, int> decimals[] = {{"12", 12}, {"0", 0}, {"19", 19}, {"20", 12},
                                                  {"-1", 12}, {"abc", 12}, {"3.5", 12}, {"", 12}, {"5", 5}};
  for (const auto& [t, v] : decimals) EXPECT_EQ(ReadDecimals(t), v) << t;
}

TEST(TablePath, RowRangeIsClamped) {
  struct Case {
    const char *i, *f;
    double first, last;
  };
  // Traced cases on 10 rows: a first row below 1 becomes 1, a last row above 10 becomes 10, a
  // first row after the last gives rows 1 to 10, unreadable text gives 1 to 1, and a fraction such
  // as 2.5 is kept.
  const Case cases[] = {{"2", "3", 2, 3}, {"0", "3", 1, 3},   {"9", "2", 1, 10},  {"2", "99", 2, 10},
                        {"abc", "x", 1, 1}, {"5", "2", 1, 10}, {"-3", "-3", 1, 10}, {"2.5", "7", 2.5, 7}};
  data::DataTable t = MakeTable({{"x", data::FieldType::ftFloat}}, std::vector<std::vector<data::CellValue>>(10, {1.0}));
  for (const Case& c : cases) {
    TObsSel o;
    o.Activate(&t);
    // Activate fills the last-row edit with the table's row count.
    EXPECT_EQ(o.ObsF, "10");
    o.ObsI = c.i;
    o.ObsF = c.f;
    o.Finalizar();
    EXPECT_EQ(o.first, c.first) << c.i << ":" << c.f;
    EXPECT_EQ(o.last, c.last) << c.i << ":" << c.f;
  }
}

// Runs one "Analisar" with the given settings and returns its report text.
std::string Analyse(const data::DataTable& table, std::vector<int> cols,
                    const std::function<void(Rig&, TProcDesc&)>& settings) {
  Rig r;
  r.source.file = table;
  r.w.proc.AbrirArquivo();
  r.w.proc.selected = std::set<int>(cols.begin(), cols.end());
  r.w.proc.Edit1 = "6";
  // The flags are set directly rather than through the Set* handlers, so no option dialog opens
  // and the host needs no expectation for them.
  r.w.proc.DistFreq = true;
  r.w.proc.Percentis = true;
  // The percentile method is set on the dialog object, which Analisar reads, even though the
  // dialog is never shown.
  r.w.pct.metodo = 4;
  settings(r, r.w.proc);
  r.w.proc.Analisar();
  // Returns the text of the report produced last, or an empty string when Analisar produced none.
  return r.w.proc.Reports().empty() ? std::string() : r.w.proc.Reports().back()->Text();
}

data::DataTable Grouped(bool shuffled) {
  std::vector<std::vector<data::CellValue>> rows;
  for (int i = 0; i < 90; ++i) {
    // Because 37 and 90 share no factor, j = 37i mod 90 visits each of 0 to 89 once, and each
    // row's content depends only on j, so the shuffled table holds the same rows in another order.
    const int j = shuffled ? (i * 37) % 90 : i;
    const std::string level = j % 3 == 0 ? "b" : (j % 3 == 1 ? "a" : "ab");
    data::CellValue v = ((j * 7919) % 101) / 3.0;
    // peso is empty whenever j mod 17 is 5, and grupo is left unset for j = 7, 36 and 65, so some
    // rows belong to no level.
    if (j % 17 == 5) v = std::monostate{};
    data::CellValue g = j % 29 == 7 ? data::CellValue{} : data::CellValue{level};
    rows.push_back({g, v, static_cast<double>(j % 4)});
  }
  return MakeTable({{"grupo", data::FieldType::ftString, 10}, {"peso", data::FieldType::ftFloat}, {"k", data::FieldType::ftFloat}}, rows);
}

TEST(Equivalences, ShuffledRowsChangeNoBlock) {
  auto all = [](Rig&, TProcDesc&) {};
  EXPECT_EQ(Analyse(Grouped(false), {1, 2}, all), Analyse(Grouped(true), {1, 2}, all));
  auto byLevel = [](Rig& r, TProcDesc& p) {
    p.ByVariavel = true;
    // ByVar is left at its initial value, which TablePath.DialogsOpenOnlyWhenTheyShould shows is
    // 0, so the levels come from "grupo".
    r.w.escolha.Activate({"grupo", "peso", "k"});
  };
  EXPECT_EQ(Analyse(Grouped(false), {0, 1, 2}, byLevel), Analyse(Grouped(true), {0, 1, 2}, byLevel));
}

TEST(Equivalences, ByLevelEqualsTheRangeAnalysisOfEachLevel) {
  const data::DataTable t = Grouped(true);
  const std::string byLevel = Analyse(t, {1}, [](Rig& r, TProcDesc& p) {
    p.ByVariavel = true;
    r.w.escolha.Activate({"grupo", "peso", "k"});
  });
  std::string expected;
  // The levels are expected in byte order "a", "ab", "b", and rows whose grupo is empty go into no
  // level.
  for (const char* level : {"a", "ab", "b"}) {  // text levels in byte order
    data::DataTable sub;
    sub.SetFields(t.FieldDefs());
    sub.Open();
    for (int i = 0; i < t.RecordCount(); ++i)
      if (!t.IsNull(i, 0) && t.GetString(i, 0) == level) {
        const int k = sub.AppendRow();
        for (int c = 0; c < 3; ++c) sub.Set(k, c, t.Get(i, c));
      }
    std::string part = Analyse(sub, {1}, [](Rig&, TProcDesc&) {});
    const std::string first = "Variável  analisada peso\r\n";
    // Each part must start with the variable line; the "by variável" and "Nível" lines are
    // inserted right after it.
    ASSERT_EQ(part.rfind(first, 0), 0u);
    expected += first + "by variável: grupo\r\nNível: " + level + "\r\n" + part.substr(first.size());
  }
  EXPECT_EQ(testing::Visible(byLevel), testing::Visible(expected));
}

// The by-level analysis offers its progress sample by sample; "Cancelar" stops it with a
// line in the report, and the progress is closed either way.
TEST(Equivalences, ByLevelProgressAndCancel) {
  const data::DataTable t = Grouped(true);
  for (long long stopAt : {1LL, 100LL}) {
    shell::Report report;
    ScriptedPrompter prompter;
    std::vector<std::pair<long long, long long>> calls;
    // The progress callback continues only while done < stopAt, so stopAt 1 stops after the first
    // sample and 100 never stops.
    AnalysisPorts ports{report, prompter, nullptr, {}, [&](long long done, long long total) {
                          calls.emplace_back(done, total);
                          return done < stopAt;
                        }};
    // Column 0 ("grupo") gives the levels; the two analysed columns and three levels make 6
    // samples.
    AnalisePorNivel(t, {1, 2}, 0, OpcoesAnalise{}, ports);
    const std::string text = report.Text();
    std::size_t levels = 0;
    for (std::size_t at = text.find("Nível: "); at != std::string::npos; at = text.find("Nível: ", at + 1))
      ++levels;
    ASSERT_FALSE(calls.empty());
    // The last call is (6, 6) in both runs, even after a stop, which is how the progress is
    // closed.
    EXPECT_EQ(calls.back(), std::make_pair(6LL, 6LL));  // 2 columns × 3 levels; closed
    if (stopAt == 1) {
      EXPECT_EQ(levels, 1u);
      EXPECT_NE(text.find(std::string(kCancelado) + "\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(levels, 6u);
      EXPECT_EQ(text.find(kCancelado), std::string::npos);
    }
    prompter.VerifyDone();
  }
}

TEST(TablePath, RunNumbersRestartWhenTheWindowIsActivated) {
  Rig r;
  r.source.file = SmallTable();
  r.w.proc.Activate();
  // Without an open table Analisar still opens a report window, and that window stays empty.
  r.w.proc.Analisar();  // no table: an empty window
  r.w.proc.AbrirArquivo();
  r.w.proc.selected = {0};
  r.w.proc.Analisar();
  EXPECT_EQ(r.host.shownReports.at(0)->caption, "Relatórios em RTF1");
  EXPECT_TRUE(r.host.shownReports.at(0)->Text().empty());
  EXPECT_EQ(r.host.shownReports.at(1)->caption, "Relatórios em RTF2");
  // Activating the window again restarts the numbering, so the third report is captioned RTF1
  // again and holds the same text as RTF2.
  r.w.proc.Activate();
  r.w.proc.Analisar();
  EXPECT_EQ(r.host.shownReports.at(2)->caption, "Relatórios em RTF1");
  EXPECT_EQ(r.host.shownReports.at(2)->Text(), r.host.shownReports.at(1)->Text());
}

TEST(TablePath, EdgeSamples) {
  using data::FieldType;
  // empty column, a grouping column without values, more than 60 columns, huge values
  const data::DataTable t = MakeTable({{"vazia", FieldType::ftFloat}, {"g", FieldType::ftFloat}, {"big", FieldType::ftFloat}},
                                      {{std::monostate{}, std::monostate{}, 1e300},
                                       {std::monostate{}, std::monostate{}, -1e300},
                                       {std::monostate{}, std::monostate{}, 1.7e308}});
  const std::string empty = Analyse(t, {0}, [](Rig&, TProcDesc&) {});
  // A column with no values writes only its variable line and the kSemValores line.
  EXPECT_EQ(empty, "Variável  analisada vazia\r\n" + std::string(kSemValores) + "\r\n");
  const std::string noLevel = Analyse(t, {0, 2}, [](Rig& r, TProcDesc& p) {
    p.ByVariavel = true;
    r.w.escolha.Activate({"vazia", "g", "big"});
    r.w.escolha.ByVar = 1;
  });
  // When the level column has no values, the report holds only kSemNivel followed by the column
  // name.
  EXPECT_EQ(noLevel, std::string(kSemNivel) + "g\r\n");
  // Values whose sums overflow: the window warns before any table and shows no report (the
  // report once held "+Inf" and "Nan").
  {
    Rig r;
    r.source.file = t;
    // The sum of 1e300, −1e300 and 1.7e308 goes past the double limit, so the window warns, naming
    // the variable and the row, before writing any report.
    r.prompter.ExpectMessage("A variável big contém valores grandes demais: a soma passa do limite (linha 1)",
                             shell::BoxKind::Warning);
    r.w.proc.AbrirArquivo();
    r.w.proc.selected = {0, 2};
    r.w.proc.DistFreq = true;
    r.w.proc.Analisar();
    EXPECT_TRUE(r.w.proc.Reports().empty());
    EXPECT_TRUE(r.host.shownReports.empty());
  }

  std::vector<data::FieldDef> wide;
  for (int i = 0; i < 61; ++i) wide.push_back({"c" + std::to_string(i), FieldType::ftFloat});
  data::DataTable w = MakeTable(wide, {std::vector<data::CellValue>(61, 1.0)});
  Rig r;
  r.source.file = w;
  // With a 61-column table and "by variável" on, the kMais60 message appears and the report stays
  // empty.
  r.prompter.ExpectMessage(kMais60);
  r.w.proc.AbrirArquivo();
  r.w.proc.selected = {1};
  r.w.proc.ByVariavel = true;
  r.w.escolha.Activate({"c0"});
  r.w.proc.Analisar();
  EXPECT_TRUE(r.w.proc.Reports().back()->Text().empty());
}

TEST(TablePath, HistogramChartPerColumnAndLevel) {
  Rig r;
  r.source.file = Grouped(false);
  std::vector<std::string> titles;
  // One chart window per analysed column and level: 2 columns × 3 levels gives 6, each closed with
  // Sair.
  for (int i = 0; i < 6; ++i)
    r.host.Expect(THistogramaPol::kName, [&](shell::Form& f) {
      auto& h = static_cast<THistogramaPol&>(f);
      titles.push_back(h.dados.titulo);
      // Like the keyboard polygon, each chart has k + 2 points: one empty point before the classes
      // and one after them.
      EXPECT_EQ(HistogramPoints(h.dados.dist).size(), static_cast<std::size_t>(h.dados.dist.k + 2));
      h.Sair();
    });
  r.w.proc.AbrirArquivo();
  r.w.proc.selected = {1, 2};
  r.w.proc.HistPolig = true;
  r.w.proc.ByVariavel = true;
  r.w.escolha.Activate({"grupo", "peso", "k"});
  r.w.proc.Analisar();
  // Titles go column by column and, within each column, through the levels in byte order.
  EXPECT_EQ(titles, (std::vector<std::string>{"peso - Nível: a", "peso - Nível: ab", "peso - Nível: b",
                                              "k - Nível: a", "k - Nível: ab", "k - Nível: b"}));
  // the chart alone writes no frequency block
  EXPECT_EQ(r.w.proc.Reports().back()->Text().find("Distribuição de freqüências"), std::string::npos);
}

}  // namespace
}  // namespace tolmex::descriptive

namespace tolmex::descriptive {
namespace {

TEST(Equivalences, RowRangeEqualsTheTableOfThoseRows) {
  const data::DataTable t = Grouped(false);
  struct Case {
    const char *first, *last;
    int from, to;  // 1-based rows the range keeps
  };
  // Fractional bounds are cut down to whole rows (10.5 to 40.9 keeps rows 10 to 40), and a first
  // row after the last keeps all 90 rows.
  for (const Case& c : {Case{"5", "16", 5, 16}, Case{"10.5", "40.9", 10, 40}, Case{"30", "2", 1, 90}}) {
    const std::string ranged = Analyse(t, {1, 2}, [&](Rig& r, TProcDesc& p) {
      // The row-range dialog is scripted inside the settings hook because it opens only at the
      // ClickObsSelecionadas call just below.
      r.host.Expect(TObsSel::kName, [&](shell::Form& f) {
        auto& o = static_cast<TObsSel&>(f);
        o.ObsI = c.first;
        o.ObsF = c.last;
        o.Finalizar();
      });
      p.ClickObsSelecionadas();
    });
    data::DataTable sub;
    sub.SetFields(t.FieldDefs());
    sub.Open();
    // Copies rows from to to into a fresh table, so the ranged analysis must match the plain
    // analysis of only those rows.
    for (int i = c.from - 1; i < c.to; ++i) {
      const int k = sub.AppendRow();
      for (int col = 0; col < 3; ++col) sub.Set(k, col, t.Get(i, col));
    }
    EXPECT_EQ(testing::Visible(ranged), testing::Visible(Analyse(sub, {1, 2}, [](Rig&, TProcDesc&) {})))
        << c.first << ":" << c.last;
  }
}

}  // namespace
}  // namespace tolmex::descriptive
