/*
 * Probability calculators: six panel forms for the binomial, Poisson, normal, t, chi-square and F
 * distributions, plus a chooser that opens one of them modally. Each form reads its boxes with
 * PlainInteger or PlainReal, checks the ranges, puts the result in a read-only box and appends a
 * text block to the shared FormNotaRich. A run starts in RunCalculatorsChain, which opens a new
 * run report, resets the chooser and shows it. The chooser clears the accumulated text only on its
 * first choice of the run. ContinuousCalculator gives the four continuous forms a probability or
 * quantile choice that shows one of two boxes.
 */
#include "calculators/calculator_forms.h"

#include <cmath>

#include "calculators/probability.h"
#include "shell/app_state.h"
#include "shell/format.h"
#include "shell/plain_number.h"

namespace tolmex::calculators {

using shell::PlainInteger;
using shell::PlainReal;

namespace {
constexpr const char* kCrLf = "\r\n";
// Quantile options take p strictly inside (1e-15, 1 - 1e-15): beyond, 1 - p rounds to 1 or
// the quantile means nothing.
bool QuantileP(const std::optional<double>& p) {
  // A nullopt, meaning the text is not a number, fails first. The 1e-15 bounds already imply 0 < p
  // < 1. For example, 1e-16 and 1 are refused, while 0.5 passes.
  return p && *p > 0 && *p < 1 && *p >= 1e-15 && *p <= 1 - 1e-15;
}
// The choice's index is cast straight to Evento, so the order of the Evento choices must follow
// the enum's order.
Evento EventOf(int option) { return static_cast<Evento>(option); }
}  // namespace

void CalculatorForm::Warn(const std::string& text) { app_.prompter().Information(text); }
// Every result block accumulates here; the report buttons hand the text on through Report.
void CalculatorForm::Append(const std::string& text) { app_.FormNotaRich.AppendText(text); }
void CalculatorForm::Report() { app_.TransferMainReport(); }

void CalculatorForm::SwitchOption(const char* criticalEdit, const char* pEdit) {
  // Option 0 is the probability: it shows the critical-value box, and the quantile option shows
  // the p box. Both flags of each box follow the option.
  const bool probability = Selected("Opcao") == 0;
  ShowEdit(criticalEdit, probability, probability);
  ShowEdit(pEdit, !probability, !probability);
}

void ContinuousCalculator::AddOptionAndButtons(const char* probability, const char* quantile,
                                               const char* reportCaption) {
  AddChoice("Opcao", "Escolha a opção", {probability, quantile});
  AddEdit("Ed_res", "Resultado:").readOnly = true;
  AddButton("Bt_calcular", "Calcular");
  AddButton("Bt_sair", reportCaption);
}

void ContinuousCalculator::OnButton(std::string_view id) {
  // Any button other than Bt_calcular is taken as the report button.
  if (id == "Bt_calcular") Calcular();
  else Report();
}

// criticalEdit_ and pEdit_ are the two box ids the subclass gave the base constructor, for example
// Ed_xc and Ed_p for the normal.
void ContinuousCalculator::OnChoice(std::string_view) { SwitchOption(criticalEdit_, pEdit_); }

// ------------------------------------------------------------------ binomial

TForm_Dist_Bin::TForm_Dist_Bin(shell::AppState& app)
    : CalculatorForm(app, kName, "Distribuição binomial") {
  AddEdit("Edt_n", "Tamanho da amostra (n): ");
  AddEdit("Edt_y", "Número de sucessos (y):");
  AddEdit("Edt_P", "Probabilidade de  sucessos (P):");
  AddChoice("Evento", "Selecione o evento", {"P(Y = y) ", "P(Y > y)", "P(Y <= y)"});
  AddEdit("Edit_resul", "Resultados").readOnly = true;
  AddLabel("Label_completa", "Distribuição de probabilidade completa");
  AddButton("Btn_calc", "Calcular");
  AddButton("Button1", "Distribuição de probabilidade");
  AddButton("Btn_Sair", "Relatório");
}

void TForm_Dist_Bin::OnButton(std::string_view id) {
  if (id == "Btn_calc") Calcular();
  else if (id == "Button1") DistribuicaoCompleta();
  else Report();
}

void TForm_Dist_Bin::Calcular() {
  const auto n = PlainInteger(Text("Edt_n"));
  const auto y = PlainInteger(Text("Edt_y"));
  const auto P = PlainReal(Text("Edt_P"));
  // A non-integer n or y, or a P that is not a number, stops before any range check.
  if (!n || !y || !P) return Warn("Valores incorretos de n e/ou y!");
  // Every failing range test shows its warning before the single return. For example, n = 3, y = 5
  // and P = 1.2 show two warnings.
  bool bad = false;
  if (*n < *y) bad = true, Warn("n deve ser maior que y!");
  // The test applied is n >= 1 and y >= 0.
  if (*n < 1 || *y < 0) bad = true, Warn("Respeite as condições: n >= 0 e y > 0 ");
  if (*P <= 0 || *P >= 1) bad = true, Warn("Condições: P > 0 e P < 1 ");
  if (bad) return;
  const Evento e = EventOf(Selected("Evento"));
  const double r = BinomialEvent(*n, *y, *P, e);
  Item("Edit_resul").text = shell::FormatGeneral17(r);
  // The same event and result also go into the accumulated text as a block.
  Append(BinomialBlock(*n, *P, *y, e, r));
}

void TForm_Dist_Bin::DistribuicaoCompleta() {
  const auto n = PlainInteger(Text("Edt_n"));
  const auto P = PlainReal(Text("Edt_P"));
  if (!n || !P) return Warn("Valores incorretos de n e/ou p!");
  bool bad = false;
  // Only n <= 0 is refused here; y is not read for the full table.
  if (*n <= 0) bad = true, Warn("Respeite as condições: n >= 0 e y > 0 ");
  if (*P <= 0 || *P >= 1) bad = true, Warn("Condições: P > 0 e P < 1 ");
  if (bad) return;
  // Above 1000 trials the person is asked, and any answer other than Yes cancels.
  if (*n > 1000 && app_.prompter().AskYesNo("Tamanho de amostra muito grande. Continua assim mesmo?") !=
                       shell::Answer::Yes)
    return;
  std::string text;
  {
    // The busy cursor is scoped to the table's computation and ends before the text is appended.
    shell::BusyCursor busy(app_.host());
    text = BinomialTable(*n, *P);
  }
  Append(text);
  // After a full table, focus moves to the report button.
  focus = "Btn_Sair";
}

// ------------------------------------------------------------------ Poisson

TForm_Dist_Poi::TForm_Dist_Poi(shell::AppState& app)
    : CalculatorForm(app, kName, "Distribuição de Poisson") {
  AddEdit("Edit_k", "Digite a média de Poisson (k):");
  AddEdit("Edit_y", "Digite o valor de y:");
  AddChoice("Evento", "Selecione a opção", {"P(Y = y)", "P(Y > y)", "P(Y <= y)"});
  AddEdit("Edt_Res", "Resultados:").readOnly = true;
  AddButton("Btn_Calc", "Calcular");
  AddButton("Button1", "Distribuição de probabilidade");
  AddButton("Btn_Sair", "Relatório");
}

void TForm_Dist_Poi::OnButton(std::string_view id) {
  if (id == "Btn_Calc") Calcular();
  else if (id == "Button1") DistribuicaoCompleta();
  else Report();
}

void TForm_Dist_Poi::Calcular() {
  const auto y = PlainInteger(Text("Edit_y"));
  const auto K = PlainReal(Text("Edit_k"));
  if (!y || !K) return Warn("Valores incorretos de k e/ou y!");
  bool bad = false;
  // y = 0 passes; only negative values are refused.
  if (*y < 0) bad = true, Warn("Respeite a condição: y > 0 ");
  if (*K <= 0) bad = true, Warn("Condição: K > 0");
  if (bad) return;
  const Evento e = EventOf(Selected("Evento"));
  const double r = PoissonEvent(*K, *y, e);
  Item("Edt_Res").text = shell::FormatGeneral17(r);
  Append(PoissonBlock(*K, *y, e, r));
}

void TForm_Dist_Poi::DistribuicaoCompleta() {
  const auto K = PlainReal(Text("Edit_k"));
  if (!K) return Warn("Valor incorreto de k!");
  if (*K <= 0) return Warn("Condição: K > 0");
  // y is a 32-bit integer: the table must end below its range.
  if (!PoissonTableFits(*K)) return Warn("Média de Poisson muito grande");
  // Means above 1e6 that still fit the table need a Yes to go on.
  if (*K > 1e6 && app_.prompter().AskYesNo("Média de Poisson muito grande. Continua assim mesmo?") !=
                      shell::Answer::Yes)
    return;
  std::string text;
  {
    shell::BusyCursor busy(app_.host());
    text = PoissonTable(*K);
  }
  Append(text);
  focus = "Btn_Sair";
}

// ------------------------------------------------------------------ normal

TForm_Calc_Prob4::TForm_Calc_Prob4(shell::AppState& app)
    : ContinuousCalculator(app, kName, "Distribuição normal", "Ed_xc", "Ed_p") {
  // Defaults give the standard normal: mean 0, variance 1.
  AddEdit("Ed_med", "Média:", "0");
  AddEdit("Ed_var", "Variância:", "1");
  AddEdit("Ed_xc", "Valor de xc (real):");
  // Starts hidden; SwitchOption shows it when the quantile option is chosen.
  AddEdit("Ed_p", "Valor de p, tal que P(X > xc)=p :").visible = false;
  AddOptionAndButtons("Cálculo da probabilidade (p), dado xc => P(X > xc) = p",
                      "Cálculo dos quantis (xc), dado p => P(X > xc) = p",
                      "Sair - Relatório");
}

void TForm_Calc_Prob4::Calcular() {
  const auto mean = PlainReal(Text("Ed_med"));
  const auto var = PlainReal(Text("Ed_var"));
  // The spread is taken as a variance and must be positive.
  if (!mean || !var || *var <= 0) return Warn("Valores inválidos de média e variância!");
  double xc = 0, p = 0, shown = 0;
  if (Selected("Opcao") == 0) {
    const auto x = PlainReal(Text("Ed_xc"));
    if (!x) return Warn("Valor inválido de xc!");
    xc = *x;
    // Under the probability option the shown value is p; under the quantile option it is xc.
    p = shown = NormalUpper(*mean, *var, xc);
  } else {
    const auto pp = PlainReal(Text("Ed_p"));
    if (!QuantileP(pp)) return Warn("Valor inválido de p!");
    p = *pp;
    xc = shown = NormalQuantile(*mean, *var, p);
  }
  Item("Ed_res").text = shell::FormatFix(shown, 14);
  // The block receives both xc and p, whichever of the two was computed.
  Append(NormalBlock(*mean, *var, xc, p));
}

// ------------------------------------------------------------------ t

TForm_Calc_t::TForm_Calc_t(shell::AppState& app) : ContinuousCalculator(app, kName, "Distribuição de t", "Ed_tc", "Ed_pr") {
  AddEdit("Ed_GL", "Graus de liberdade ( v > 0 ):");
  AddEdit("Ed_tc", "Valor de tc, tal que P( T > tc ) = p:");
  AddEdit("Ed_pr", "Valor de p, tal que P( T > tc ) = p:").visible = false;
  AddEdit("lambda", "Parâmetro de não centralidade:", "0");
  AddOptionAndButtons("Cálculo da probabilidade (p), dado tc => P( T > tc ) = p",
                      "Cálculo dos quantis (tc), dado p => P( T > tc ) = p",
                      " Relatório");
}

void TForm_Calc_t::Calcular() {
  const auto v = PlainReal(Text("Ed_GL"));
  // The degrees of freedom are read as a real number, so fractional values pass.
  if (!v || *v <= 0) return Warn("Valor inválido dos graus de liberdade (v)!");
  // The noncentrality is read once but checked inside each branch, so a bad value gets that
  // branch's own message.
  const auto delta = PlainReal(Text("lambda"));
  double tc = 0, p = 0;
  TAnswer a;
  if (Selected("Opcao") == 0) {
    const auto x = PlainReal(Text("Ed_tc"));
    if (!delta || !x) return Warn("Valor inválido de tc ou do pârametro de não-centralidade!");
    tc = *x;
    a = TUpper(*v, *delta, tc);
    // A noncentrality far beyond the series' reach gives no probability at all.
    if (!std::isfinite(a.value)) return Warn("Valor inválido de tc ou do pârametro de não-centralidade!");
    p = a.value;
    // This warning is informational only: the result is still shown and appended.
    if (a.centralOnly)
      Warn("Importante: devido ao alto valor dos graus de liberdade\rapenas a probabilidade do t "
           "central foi obtida!");
  } else {
    const auto pp = PlainReal(Text("Ed_pr"));
    if (!delta || !QuantileP(pp)) return Warn("Valor inválido de p ou do parâmetro de centralidade!");
    p = *pp;
    a = TQuantile(*v, *delta, p);
    if (!std::isfinite(a.value)) return Warn("Valor inválido de p ou do parâmetro de centralidade!");
    tc = a.value;
    if (a.centralOnly)
      Warn("Importante: devido ao alto valor dos graus de liberdade\rapenas o quantil do t central "
           "foi obtido!");
  }
  // a.value is the probability under option 0 and the quantile under option 1.
  Item("Ed_res").text = shell::FormatFix(a.value, 14);
  Append(TBlock(*v, tc, p));
}

// ------------------------------------------------------------------ chi-square

TForm_Calc_Qui::TForm_Calc_Qui(shell::AppState& app)
    : ContinuousCalculator(app, kName, "Distribuição de qui-quadrado", "Ed_x2c", "Ed_pr") {
  AddEdit("Ed_GL", "Graus de liberdade ( v > 0 ):");
  AddEdit("Ed_x2c", "Valor de x2c, tal que P( X2 > x2c ) = p:");
  AddEdit("Ed_pr", "Valor de p, tal que P( X2 > x2c ) = p:").visible = false;
  AddEdit("lambda", "Parâmetro de não centralidade:", "0");
  AddOptionAndButtons("Cálculo da probabilidade (p), dado x2c => P( X2 > X2c ) = p",
                      "Cálculo dos quantis (x2c), dado p => P( X2 > x2c ) = p",
                      "Relatório");
}

void TForm_Calc_Qui::OnChoice(std::string_view id) {
  ContinuousCalculator::OnChoice(id);
  // The quantile is central: the noncentrality is shown with the probability option only.
  Item("lambda").visible = Selected("Opcao") == 0;
}

void TForm_Calc_Qui::Calcular() {
  const auto lambda = PlainReal(Text("lambda"));
  const auto v = PlainReal(Text("Ed_GL"));
  // lambda must be a non-negative number even under the quantile option, where it is not used.
  if (!lambda || !v || *v <= 0 || *lambda < 0)
    return Warn("Valor inválido de Graus de Liberdade (v) ou do parâmetro de não-centralidade!");
  double x2c = 0, p = 0, shown = 0;
  std::optional<std::string> lambdaText;
  if (Selected("Opcao") == 0) {
    const auto x = PlainReal(Text("Ed_x2c"));
    // x2c must be strictly positive.
    if (!x || *x <= 0) return Warn("Valor inválido de x2c!");
    x2c = *x;
    p = shown = ChiUpper(*v, *lambda, x2c);
    if (!std::isfinite(p))
      return Warn("Valor inválido de Graus de Liberdade (v) ou do parâmetro de não-centralidade!");
    // The noncentrality text, as typed, goes into the block only for the probability; the quantile
    // block gets nullopt.
    lambdaText = Text("lambda");
  } else {
    const auto pp = PlainReal(Text("Ed_pr"));
    if (!QuantileP(pp)) return Warn("Valor inválido de p!");
    p = *pp;
    // The quantile receives no noncentrality.
    x2c = shown = ChiQuantile(*v, p);
    if (!std::isfinite(x2c)) return Warn("Valor inválido de p!");
  }
  Item("Ed_res").text = shell::FormatFix(shown, 14);
  Append(ChiBlock(*v, lambdaText, x2c, p));
}

// ------------------------------------------------------------------ F

TForm_Calc_F::TForm_Calc_F(shell::AppState& app) : ContinuousCalculator(app, kName, "Distribuição F", "Ed_fc", "Ed_p") {
  AddEdit("Ed_v1", "Graus de liberdade do numerador (V1): ").digitsOnly = true;
  AddEdit("Ed_v2", "Graus de liberdade do denominador (V2): ").digitsOnly = true;
  AddEdit("Ed_fc", "Valor de fc, tal que P( F > fc ) = p:");
  AddEdit("Ed_p", "Valor de (p), tal que P( F > fc ) = p:").visible = false;
  AddOptionAndButtons("Cálculo da probabilidade (p), dado fc => P( F > fc ) = p",
                      "Cálculo dos quantis (fc), dado p => P( F > fc ) = p",
                      "Sair - Relatório");
}

void TForm_Calc_F::Calcular() {
  const auto v1 = PlainInteger(Text("Ed_v1"));
  const auto v2 = PlainInteger(Text("Ed_v2"));
  // Both degrees of freedom must be integers from 1 to 3500000; a text that is not an integer
  // fails as nullopt.
  const auto ok = [](const std::optional<std::int32_t>& v) { return v && *v >= 1 && *v <= 3500000; };
  if (!ok(v1) || !ok(v2))
    return Warn("Valores inválidos dos Graus de Liberdade! Somente inteiros são aceitos");
  double fc = 0, p = 0, shown = 0;
  if (Selected("Opcao") == 0) {
    const auto x = PlainReal(Text("Ed_fc"));
    if (!x || *x <= 0) return Warn("Valor inválido de fc!");
    fc = *x;
    p = shown = FUpper(*v1, *v2, fc);
    // A non-finite probability is refused instead of being shown.
    if (!std::isfinite(p)) return Warn("Valor inválido de fc!");
  } else {
    const auto pp = PlainReal(Text("Ed_p"));
    if (!QuantileP(pp)) return Warn("Valor inválido de p!");
    p = *pp;
    fc = shown = FQuantile(*v1, *v2, p);
    if (!std::isfinite(fc)) return Warn("Valor inválido de p!");
  }
  Item("Ed_res").text = shell::FormatFix(shown, 14);
  Append(FBlock(*v1, *v2, fc, p));
}

// ------------------------------------------------------------------ chooser

TForm_Calc_Prb::TForm_Calc_Prb(shell::AppState& app, std::array<shell::PanelForm*, 6> calculators)
    : CalculatorForm(app, kName, "Cálculo de Probabilidades"), calculators_(calculators) {
  AddChoice("Distribuicao", "Selecione a distribuição de probabilidade",
            {"Distribuição Binomial", "Distribuição de Poisson", "Distribuição normal",
             "Distribuição de t", "Distribuição de qui-quadrado", "Distribuição de F"});
  AddButton("BitBtn_OK", "Ok");
}

void TForm_Calc_Prb::OnButton(std::string_view) {
  // k indexes both kTitles and calculators_, in the order of the Distribuicao choices, from 0 for
  // binomial to 5 for F.
  const int k = Selected("Distribuicao");
  // Results of this run not yet moved to the run report stay until "Sair - Relatório".
  if (firstChoice_) app_.FormNotaRich.ClearText();
  // Later choices in the same run append after the text that is already there.
  firstChoice_ = false;
  // The distribution's title line is appended before its calculator opens, so its blocks follow
  // the title.
  Append(std::string(kTitles[static_cast<std::size_t>(k)]) + kCrLf);
  shell::PanelForm& calc = *calculators_[static_cast<std::size_t>(k)];
  // Reopen runs before each modal show of the chosen calculator.
  calc.Reopen();
  app_.host().ShowModal(calc);
}

CalculatorWindows::CalculatorWindows(shell::AppState& app)
    : bin(app), poi(app), normal(app), t(app), qui(app), f(app),
      chooser(app, {&bin, &poi, &normal, &t, &qui, &f}) {}

void TForm_Calc_Prb::StartRun() {
  // Makes the next Ok clear the accumulated text.
  firstChoice_ = true;
  Reopen();
}

void RunCalculatorsChain(CalculatorWindows& w, shell::AppState& app) {
  // A new run report is opened before the chooser resets and shows.
  app.NewRunReport();
  w.chooser.StartRun();
  app.host().ShowModal(w.chooser);
}

}  // namespace tolmex::calculators
