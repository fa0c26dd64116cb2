/*
 * Runs the hypothesis-test dialogs for typed statistics. TForm_Teste_Hipo1 picks one of four
 * parameters and activates TForm_Teste_Hipo2 modally. Hipo2's Calcular reads Ho and the
 * parameter's edits, refuses invalid or overflowing input with a warning, and appends the test
 * report from hypothesis_tests.h. Relatório moves the text to the main report and closes.
 */
#include "inference/hypothesis_forms.h"

#include <cmath>

#include "inference/hypothesis_tests.h"
#include "shell/app_state.h"
#include "shell/plain_number.h"

namespace tolmex::inference {

using shell::PlainInteger;
using shell::PlainReal;

TForm_Teste_Hipo2::TForm_Teste_Hipo2(shell::AppState& app)
    : InferenceForm(app, kName, "Testes de hipóteses") {
  // Only four parameter groups are created, and all of them share the Ho edit.
  AddParameterFields({fields::kMedia, fields::kProporcao, fields::kVariancia, fields::kDiferenca});
  AddEdit("Ed_Hip", "Ho: Parâmetro igual a: ", "0");
  AddButton("Calcular", "Calcular");
  AddButton("Relatorio", "Relatório");
}

void TForm_Teste_Hipo2::Activate(int parametro) {
  parametro_ = parametro;
  Reopen();
  app_.FormNotaRich.ClearText();
  // The Ho caption depends on the parameter, so it is set again on every activation.
  Item("Ed_Hip").caption =
      parametro == Diferenca ? "Ho: Diferença de médias igual a: " : "Ho: Parâmetro igual a: ";
  ShowParameter(parametro);
  Append(std::string(kTitles[static_cast<std::size_t>(parametro)]) + "\r\n");
}

void TForm_Teste_Hipo2::OnButton(std::string_view id) {
  // Any other button acts as Relatório.
  if (id == "Calcular") Calcular();
  else Relatorio();
}

void TForm_Teste_Hipo2::Relatorio() {
  app_.TransferMainReport();
  ShowParameter(-1);
  Close();
}

namespace {
// A level must be a parsed number strictly between 0 and 1; NaN fails.
bool Level(const std::optional<double>& a) { return a && *a > 0 && *a < 1; }
// Values whose statistic overflows (a t of "+Inf", Welch's degrees of freedom of "Nan") are
// refused as the invalid values they are for the test.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}
}  // namespace

void TForm_Teste_Hipo2::Calcular() {
  // Ho is named when it is wrong, before the other values are looked at.
  const auto h0 = PlainReal(Text("Ed_Hip"));
  if (!h0) return Warn(shell::NotANumberMessage("Ho", Text("Ed_Hip")));
  if (parametro_ == Proporcao && (*h0 < 0 || *h0 > 1))
    return Warn("Ho: a proporção deve estar entre 0 e 1.");
  if (parametro_ == Variancia && *h0 <= 0) return Warn("Ho: a variância deve ser maior que 0.");
  switch (parametro_) {
    case Media: {
      const auto mean = PlainReal(Text("Ed_m_media"));
      const auto n = PlainInteger(Text("Ed_m_n"));
      const auto alpha = PlainReal(Text("Ed_m_alfa"));
      const auto var = PlainReal(Text("Ed_m_var"));
      // The || chain stops at the first failure, so the optionals are dereferenced and TestMean
      // runs only on parsed, valid input. Its tc is computed only to be checked. Unlike
      // estimation, this check refuses a variance of zero.
      if (!mean || !var || !n || *n < 2 || !Level(alpha) || *var <= 0 ||
          !Finite({TestMean(*mean, *n, *var, *h0).tc}))
        return Warn("Valores inválidos de médias, n, variâncias...");
      return Append(MeanTestReport(*mean, *n, *alpha, *var, *h0));
    }
    case Proporcao: {
      const auto y = PlainInteger(Text("Ed_p_y"));
      const auto n = PlainInteger(Text("Ed_p_n"));
      const auto alpha = PlainReal(Text("Ed_p_alfa"));
      // y counts successes out of n, so it must lie in 0..n. This case has no finiteness check.
      if (!y || !n || *n < 2 || *y < 0 || *y > *n || !Level(alpha))
        return Warn("Valores inválidos de y, n...");
      return Append(ProportionTestReport(*y, *n, *alpha, *h0));
    }
    case Variancia: {
      const auto var = PlainReal(Text("Ed_v_var"));
      const auto n = PlainInteger(Text("Ed_v_n"));
      const auto alpha = PlainReal(Text("Ed_v_alfa"));
      // As for the mean, X2c is computed here only to be checked for overflow before the report is
      // built.
      if (!var || *var <= 0 || !n || *n < 2 || !Level(alpha) ||
          !Finite({TestVariance(*var, *n, *alpha, *h0).X2c}))
        return Warn("Valores inválidos da variância, n...");
      return Append(VarianceTestReport(*var, *n, *alpha, *h0));
    }
    default: {
      const auto m1 = PlainReal(Text("Ed_d_media1"));
      const auto n1 = PlainInteger(Text("Ed_d_n1"));
      const auto m2 = PlainReal(Text("Ed_d_media2"));
      const auto n2 = PlainInteger(Text("Ed_d_n2"));
      const auto v1 = PlainReal(Text("Ed_d_var1"));
      const auto v2 = PlainReal(Text("Ed_d_var2"));
      const auto alpha = PlainReal(Text("Ed_d_alfa"));
      // n1 + n2 - 2 must fit the 32-bit degrees of freedom.
      if (!m1 || !m2 || !n1 || !n2 || !v1 || !v2 || *n1 < 2 || *n2 < 2 || *v1 <= 0 || *v2 <= 0 ||
          !Level(alpha) || static_cast<std::int64_t>(*n1) + *n2 - 2 > 2147483647)
        return Warn("Valores inválidos de médias, variâncias, n1, n2...");
      const TwoSamples s{*m1, *m2, *v1, *v2, *n1, *n2};
      const DifferenceTest t = TestDifference(s, *h0);
      // a and b are the variances of the two means. (a + b)² and a²/(n1 - 1) + b²/(n2 - 1) are the
      // numerator and denominator of Welch's degrees of freedom. For example, v1 = 1e300 with n1 =
      // 2 gives a = 5e299, and a² overflows to infinity, so the input is refused.
      const double a = s.var1 / s.n1, b = s.var2 / s.n2;
      if (!Finite({*m1 - *m2 - *h0, t.pooled, t.tc, t.tcWelch, t.ratio.Fc, (a + b) * (a + b),
                   a * a / (s.n1 - 1) + b * b / (s.n2 - 1)}))
        return Warn("Valores inválidos de médias, variâncias, n1, n2...");
      return Append(DifferenceTestReport(s, *alpha, *h0));
    }
  }
}

TForm_Teste_Hipo1::TForm_Teste_Hipo1(shell::AppState& app, TForm_Teste_Hipo2& second)
    : InferenceForm(app, kName, "Decisão estatística"), second_(second) {
  AddChoice("Parametro", "Parâmetro", {"Média", "Proporções (p)", "Variância", "Diferença de médias"});
  AddButton("OK", "OK");
}

void TForm_Teste_Hipo1::OnButton(std::string_view) {
  // The Selected index is passed as the parameter, so the order of the choices must match the
  // numbering Activate expects.
  second_.Activate(Selected("Parametro"));
  // Hipo1 closes only after the modal test dialog returns.
  app_.host().ShowModal(second_);
  Close();
}

}  // namespace tolmex::inference
