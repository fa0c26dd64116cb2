// The plan dialogs: their checks and messages in order, the factor dialog's navigation, and
// what each refusal leaves behind (nothing built, the dialog open).
#include <gtest/gtest.h>

#include <memory>

#include "data/graph_form.h"
#include "plan_test_support.h"
#include "plans/plan_forms.h"
#include "plans/plans_chain.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "temp_dir.h"

namespace tolmex::plans {
namespace {

using shell::Answer;
using shell::BoxKind;
using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;

// Each test gets a scripted prompter and window host. The destructor fails the test if any queued
// message or answer went unused. Members start in the order they are declared, so graph, main and
// rnd exist before ctx refers to them, and ctx exists before w.
struct Fixture {
  tolmex::testing::TempDir dir;
  ScriptedPrompter pr;
  ScriptedWindowHost host;
  data::TGraphForm graph{pr, host};
  shell::Report main;
  // Its randomized counter records how often the lattice dialog reseeds.
  testing::IdentityRandom rnd;
  // Plans are saved under the temporary folder, and reseedOnShow starts off.
  PlanContext ctx{graph, pr, host, &main, rnd, dir.path().string(), false};
  PlanWindows w{ctx};
  ~Fixture() {
    pr.VerifyDone();
    host.VerifyDone();
  }
};

// ParseInteger accepts surrounding blanks and a leading sign. It refuses empty text, letters,
// fractions and anything outside int32: 2147483648 is one past INT32_MAX, while -2147483648 is
// INT32_MIN itself.
TEST(PlanForms, IntegersAndFactorNames) {
  struct Int {
    const char* text;
    std::optional<std::int32_t> want;
  };
  for (const Int& c : std::vector<Int>{{"12", 12},
                                       {" -3 ", -3},
                                       {"+7", 7},
                                       {"", std::nullopt},
                                       {"a", std::nullopt},
                                       {"1.5", std::nullopt},
                                       {"2147483647", 2147483647},
                                       {"2147483648", std::nullopt},
                                       {"-2147483648", INT32_MIN},
                                       {"99999999999999999999", std::nullopt}})
    EXPECT_EQ(ParseInteger(c.text), c.want) << c.text;

  // The cases show what NomeFatorValido accepts. Names starting with a digit, names with symbols
  // or a trailing blank, and names over 30 bytes are refused. Accented letters and the underscore
  // pass. The plan's own column names are refused in any case, accented capitals included, while
  // the singular "Repetição" passes. A lone "\xC3" byte, an incomplete UTF-8 sequence, is refused.
  struct Name {
    std::string name;
    bool ok;
  };
  for (const Name& c : std::vector<Name>{{"", false},
                                         {"1dose", false},
                                         {"peso(kg)", false},
                                         {"a*b", false},
                                         {"dose ", false},
                                         {"Dose", true},
                                         {"Água", true},
                                         {"ç", true},
                                         {"x_1", true},
                                         {"parcelas", false},
                                         {"BLOCOS", false},
                                         {"repetições", false},
                                         {"REPETIÇÕES", false},
                                         {"Repetição", true},
                                         {std::string(30, 'a'), true},
                                         {std::string(31, 'a'), false},
                                         {"\xC3", false}})
    EXPECT_EQ(NomeFatorValido(c.name), c.ok) << c.name;
}

// The type dialog starts on DBC. Closing by the box sets Fechou without ok, a new Show clears
// Fechou, and Ok sets ok and closes the dialog.
TEST(PlanForms, PlanTypeDialog) {
  Fixture f;
  TForm_Plan_Exp& d = f.w.planExp;
  EXPECT_EQ(d.escolha, Delineamento::DBC);
  d.Show();
  d.ClosedByBox();
  EXPECT_TRUE(d.Fechou);
  EXPECT_FALSE(d.ok);
  d.Show();
  EXPECT_FALSE(d.Fechou);
  d.Bt_OkClick();
  EXPECT_TRUE(d.ok);
  EXPECT_FALSE(d.Fechou);
  EXPECT_TRUE(d.Closed());
}

// Every failing check shows its own error box, in order, rather than stopping at the first. The
// last case raises three, and zero plot factors raise two. The dialog stays open after each
// refusal.
TEST(PlanForms, DesignDialogAnnouncesEveryFailingCheckAndStaysOpen) {
  struct Case {
    const char *nr, *nfp, *nfs, *np;
    std::vector<std::string> messages;
  };
  const std::string total = "Número total de fatores deve estar entre 1 e 7";
  const std::string fatores = "Número dos fatores (da parcela ou da sub) inválidos";
  const std::vector<Case> cases = {
      {"0", "1", "0", "1", {"Número de repetições deve ser maior que 0"}},
      {"-1", "1", "0", "1", {"Número de repetições deve ser maior que 0"}},
      {"a", "1", "0", "1", {"Número de repetições inválido"}},
      {"2", "-1", "0", "1", {total, "Erro: Número de fatores da parcela menor que 1"}},
      {"2", "1", "-1", "1", {fatores}},
      {"2", "x", "0", "1", {fatores}},
      {"2", "4", "4", "1", {total}},
      {"2", "0", "0", "1", {total, "Erro: Número de fatores da parcela menor que 1"}},
      {"2", "0", "2", "1", {"Erro: Número de fatores da parcela menor que 1"}},
      {"2", "1", "0", "x", {kParcelaInvalida}},
      {"a", "x", "0", "", {"Número de repetições inválido", fatores, kParcelaInvalida}},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Queued before Ok, because the boxes appear during Bt_OkClick.
    for (const auto& m : c.messages) f.pr.ExpectMessage(m, BoxKind::Error);
    TForm_Dic& d = f.w.dic;
    // Show(false) opens it as DIC; Show(true) opens it as DBC.
    d.Show(false);
    EXPECT_EQ(d.Caption, "Delineamento Inteiramente Casualizado - DIC");
    d.Ed_nr = c.nr;
    d.Ed_NFP = c.nfp;
    d.Ed_NFS = c.nfs;
    d.Ed_Pn = c.np;
    d.Bt_OkClick();
    EXPECT_FALSE(d.Closed()) << c.nr << " " << c.nfp << " " << c.nfs << " " << c.np;
    d.ClosedByBox();  // closing after a refused "Ok" is not giving up
    EXPECT_FALSE(d.Abandonou);
  }
}

// An accepted DBC form closes before the factor dialog opens. The host callback checks this while
// handing over the replications, the factor counts, the dbc flag and the first plot, where -3
// becomes 1.
TEST(PlanForms, DesignDialogOpensTheFactorDialogAndNegativePlotNumberBecomesOne) {
  Fixture f;
  TForm_Dic& d = f.w.dic;
  d.Show(true);
  EXPECT_EQ(d.Caption, "Delineamento em Blocos Casualizado - DBC");
  d.Ed_nr = "3";
  d.Ed_NFP = "2";
  d.Ed_NFS = "1";
  d.Ed_Pn = "-3";
  f.host.Expect("TForm_DIC_Var", [&](shell::Form& form) {
    auto& v = static_cast<TForm_DIC_Var&>(form);
    EXPECT_TRUE(d.Closed()) << "the design dialog closes before the factor dialog opens";
    EXPECT_EQ(v.np, 1);
    EXPECT_EQ(v.nr, 3);
    EXPECT_EQ(v.nfp, 2);
    EXPECT_EQ(v.nfs, 1);
    EXPECT_TRUE(v.dbc);
  });
  d.Bt_OkClick();
  EXPECT_FALSE(d.Abandonou);

  // Cancel, or closing by the box without an accepted Ok, counts as giving up.
  Fixture g;
  g.w.dic.Show(true);
  g.w.dic.Bt_cancelClick();
  EXPECT_TRUE(g.w.dic.Abandonou);
  g.w.dic.Show(true);
  g.w.dic.ClosedByBox();
  EXPECT_TRUE(g.w.dic.Abandonou);
}

// With two plot factors and one subplot factor, Conta_Fat runs from 1 to 3, and the third factor
// is labelled as a subplot factor.
TEST(PlanForms, FactorDialogKeepsWhatWasTypedAndNamesWhatIsMissing) {
  Fixture f;
  TForm_DIC_Var& v = f.w.dicVar;
  v.nfp = 2;
  v.nfs = 1;
  v.nr = 2;
  v.Show();
  EXPECT_EQ(v.Lb_Fati, "Fator 1 da parcela");
  // The arrays are indexed 1 through 7, the most factors a design allows. Every slot starts as
  // "Var1" with 1 level and not complete.
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(v.Nome_Fat[static_cast<std::size_t>(i)], "Var1");
    EXPECT_EQ(v.Nivel_Fat[static_cast<std::size_t>(i)], 1);
    EXPECT_FALSE(v.Ok_Fat[static_cast<std::size_t>(i)]);
  }
  // "Próximo" keeps what was typed, and stores a complete factor.
  v.Ed_Nome = "dose";
  v.Ed_Nivel = "3";
  // A name with more than one level counts as complete, so "Próximo" stores it and shows an empty
  // factor 2.
  v.Bt_ProxClick();
  EXPECT_EQ(v.Conta_Fat, 2);
  EXPECT_EQ(v.Lb_Fati, "Fator 2 da parcela");
  EXPECT_EQ(v.Ed_Nome, "");
  EXPECT_TRUE(v.Ok_Fat[1]);
  EXPECT_EQ(v.Nome_Fat[1], "dose");
  v.Ed_Nome = "lad";  // incomplete: kept as typed, not stored
  // Going back restores factor 1's stored fields and keeps factor 2's incomplete "lad" for later.
  v.Bt_AnterClick();
  EXPECT_EQ(v.Conta_Fat, 1);
  EXPECT_EQ(v.Ed_Nome, "dose");
  EXPECT_EQ(v.Ed_Nivel, "3");
  // On factor 1, "Anterior" stays put.
  v.Bt_AnterClick();
  EXPECT_EQ(v.Conta_Fat, 1);
  v.Bt_ProxClick();
  EXPECT_EQ(v.Ed_Nome, "lad");
  EXPECT_FALSE(v.Ok_Fat[2]);
  v.Bt_AnterClick();

  v.Ed_Nome = "dose";
  v.Ed_Nivel = "3";
  v.Bt_OkClick();  // stored, on to factor 2
  EXPECT_TRUE(v.Ok_Fat[1]);
  EXPECT_EQ(v.Nome_Fat[1], "dose");
  EXPECT_EQ(v.Nivel_Fat[1], 3);
  EXPECT_EQ(v.Conta_Fat, 2);

  // One level, a non-number and empty text all leave the factor incomplete. The warning is
  // prefixed with the factor's label.
  for (const char* levels : {"1", "x", ""}) {  // refused, naming the factor
    v.Ed_Nome = "lado";
    v.Ed_Nivel = levels;
    f.pr.ExpectMessage(std::string("Fator 2 da parcela:") + kFatorIncompleto, BoxKind::Warning);
    v.Bt_OkClick();
    EXPECT_FALSE(v.Ok_Fat[2]) << levels;
    EXPECT_EQ(v.Conta_Fat, 2);
  }
  // An empty name is incomplete as well, even with a valid level count.
  v.Ed_Nome = "";
  v.Ed_Nivel = "2";
  f.pr.ExpectMessage(std::string("Fator 2 da parcela:") + kFatorIncompleto, BoxKind::Warning);
  v.Bt_OkClick();
  EXPECT_FALSE(v.Ok_Fat[2]);

  // A badly formed name gets an error box with no factor label, unlike an incomplete one.
  f.pr.ExpectMessage(kNomeInvalido, BoxKind::Error);
  v.Ed_Nome = "peso(kg)";
  v.Ed_Nivel = "2";
  v.Bt_OkClick();
  EXPECT_FALSE(v.Ok_Fat[2]);
  // The plan's own columns are refused as reserved names, not as badly formed ones.
  f.pr.ExpectMessage(kNomeReservado, BoxKind::Error);
  v.Ed_Nome = "BLOCOS";
  v.Bt_OkClick();
  EXPECT_FALSE(v.Ok_Fat[2]);

  // A valid factor 2 moves on to factor 3, the first subplot factor, which starts empty.
  v.Ed_Nome = "Lado";
  v.Ed_Nivel = "2";
  v.Bt_OkClick();
  EXPECT_EQ(v.Conta_Fat, 3);
  EXPECT_EQ(v.Lb_Fati, "Fator 1 da subparcela");
  v.Bt_AnterClick();
  EXPECT_EQ(v.Ed_Nome, "Lado");
  EXPECT_EQ(v.Ed_Nivel, "2");
  v.Bt_ProxClick();
  EXPECT_EQ(v.Ed_Nome, "");

  // "Ok" on the last factor with an earlier one undone names it and goes there.
  v.Bt_AnterClick();
  v.Bt_AnterClick();
  // Clearing factor 1's name undoes it. Ok on factor 3 then goes back to factor 1, showing its
  // kept level count of 3 with the empty name.
  v.Ed_Nome.clear();
  v.Bt_ProxClick();
  v.Bt_ProxClick();
  v.Ed_Nome = "adubo";
  v.Ed_Nivel = "2";
  f.pr.ExpectMessage(std::string("Falta definir o Fator 1 da parcela:") + kFatorIncompleto,
                     BoxKind::Warning);
  v.Bt_OkClick();
  EXPECT_EQ(v.Conta_Fat, 1);
  EXPECT_EQ(v.Ed_Nome, "");
  EXPECT_EQ(v.Ed_Nivel, "3");
  v.Ed_Nome = "dose";
  v.Bt_ProxClick();
  v.Bt_ProxClick();
  EXPECT_EQ(v.Ed_Nome, "adubo");

  // "Dose" and "DOSE" are the same name.
  f.pr.ExpectMessage("Nomes repetidos dos fatores", BoxKind::Error);
  v.Ed_Nome = "DOSE";
  v.Ed_Nivel = "2";
  v.Bt_OkClick();
  // After the duplicate refusal, the stored names read in upper case.
  EXPECT_EQ(v.Nome_Fat[1], "DOSE");
  EXPECT_EQ(v.Nome_Fat[2], "LADO");

  v.Bt_AnterClick();
  v.Bt_AnterClick();
  EXPECT_EQ(v.Ed_Nome, "DOSE");
  v.Ed_Nome = "Adubo";
  v.Bt_OkClick();  // factor 2 is next: nothing asked yet
  EXPECT_EQ(v.Conta_Fat, 2);
  v.Bt_ProxClick();
  EXPECT_EQ(v.Ed_Nome, "DOSE");
  // Ok on the last factor with all three complete asks for confirmation. No keeps the dialog open
  // on the current factor.
  f.pr.ExpectYesNo(kConfirmaFatores, Answer::No);
  v.Bt_OkClick();
  EXPECT_EQ(v.Ed_Nome, "DOSE");  // the current factor shown again
  EXPECT_EQ(v.Ed_Nivel, "2");
  EXPECT_FALSE(v.Closed());

  // Yes: the save dialog; cancelled, nothing is built.
  f.pr.ExpectYesNo(kConfirmaFatores, Answer::Yes);
  f.pr.ExpectSaveFile(std::nullopt);
  f.pr.ExpectMessage("Operação cancelada pelo usuário");
  // Cancelling the save shows both messages in this order.
  f.pr.ExpectMessage("Operação cancelada ou erro na criação da tabela");
  v.Bt_OkClick();
  // Nothing is built, nothing is written to the main report and the plan table stays inactive.
  EXPECT_FALSE(v.Built());
  EXPECT_TRUE(f.main.Text().empty());
  EXPECT_FALSE(f.graph.Table1.Active());
}

// Two replications times one factor of 1000000 levels exceed the plan limit, and so do INT32_MAX
// replications times 2 levels. Two times 3000 is 6000 plots; from 2147483000 they would pass
// 2147483647, so the plot numbers are refused.
TEST(PlanForms, FactorDialogRefusesPlansTooLargeAndPlotNumbersBeyond32Bits) {
  struct Case {
    std::int32_t nr, np;
    std::vector<std::int32_t> levels;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{2, 1, {1000000}, kPlanoGrande},
                                         {INT32_MAX, 1, {2}, kPlanoGrande},
                                         {2, 2147483000, {3000}, kParcelaInvalida}}) {
    Fixture f;
    TForm_DIC_Var& v = f.w.dicVar;
    v.nr = c.nr;
    v.np = c.np;
    v.nfp = static_cast<int>(c.levels.size());
    v.nfs = 0;
    v.Show();
    // Each case has a single factor, so the one Ok below is on the last factor and triggers the
    // checks.
    f.pr.ExpectMessage(c.message, BoxKind::Error);
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      v.Ed_Nome = "F" + std::to_string(i + 1);
      v.Ed_Nivel = std::to_string(c.levels[i]);
      v.Bt_OkClick();
    }
    EXPECT_FALSE(v.Closed());
  }
}

// The expected boxes fix the order of the checks. The non-square warning comes before the k ≤ s
// error, and the k error comes before the s error. In the last case the warning does not stop the
// later plot number check.
TEST(PlanForms, LatticeDialogChecksInOrderAndBuildsNothingOnAnError) {
  struct Message {
    std::string text;
    BoxKind kind;
  };
  struct Case {
    const char *nr, *s, *k, *np;
    std::vector<Message> messages;
  };
  const Message square{"Aviso: isso não é látice quadrado - v=k*k", BoxKind::Warning};
  const std::vector<Case> cases = {
      {"2", "", "", "1", {{"Número de blocs (s) ou tamanho de blocos (k) inválidos", BoxKind::Error}}},
      {"2", "3", "", "1", {{"Número de blocs (s) ou tamanho de blocos (k) inválidos", BoxKind::Error}}},
      {"3", "1", "1", "1",
       {{"Erro: k deve ser maior igual a 2", BoxKind::Error},
        {"Erro: s deve ser maior igual a 2", BoxKind::Error}}},
      {"2", "3", "4", "1", {square, {"Erro: k deve ser menor ou igual a s", BoxKind::Error}}},
      {"2", "1000", "1000", "1", {{kPlanoGrande, BoxKind::Error}}},
      {"0", "3", "3", "1", {{"Número de repetições deve ser maior que 0", BoxKind::Error}}},
      {"a", "3", "3", "1", {{"Número de repetições inválido", BoxKind::Error}}},
      {"2", "3", "3", "x", {{kParcelaInvalida, BoxKind::Error}}},
      {"2", "3", "3", "2147483640", {{kParcelaInvalida, BoxKind::Error}}},
      {"9", "3", "2", "x", {square, {kParcelaInvalida, BoxKind::Error}}},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (const auto& m : c.messages) f.pr.ExpectMessage(m.text, m.kind);
    TForm_LAT& d = f.w.lat;
    d.Show();
    d.Ed_nr = c.nr;
    d.Ed_K = c.s;
    d.Ed_V = c.k;
    d.Ed_Pn = c.np;
    d.Bt_OkClick();
    EXPECT_FALSE(d.Closed()) << c.nr << " " << c.s << " " << c.k << " " << c.np;
    EXPECT_FALSE(d.Built());
    d.ClosedByBox();
    // A close after a refused Ok leaves finalizou unset.
    EXPECT_FALSE(d.finalizou);
  }
}

// With reseedOnShow set, each Show reseeds once; cleared, Show leaves the generator alone. A close
// by the box with no Ok sets finalizou, unlike the close after a refusal above.
TEST(PlanForms, LatticeDialogSeedsOnActivationUnlessASeedWasGiven) {
  Fixture f;
  f.ctx.reseedOnShow = true;
  f.w.lat.Show();
  f.w.lat.Show();
  EXPECT_EQ(f.rnd.randomized, 2);
  f.ctx.reseedOnShow = false;
  f.w.lat.Show();
  EXPECT_EQ(f.rnd.randomized, 2);
  f.w.lat.ClosedByBox();
  EXPECT_TRUE(f.w.lat.finalizou);
}

}  // namespace
}  // namespace tolmex::plans
