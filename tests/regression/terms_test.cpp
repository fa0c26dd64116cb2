// Translation of column names into column references and the evaluation of terms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "regression/terms.h"

namespace tolmex::regression {
namespace {

struct TranslationCase {
  std::vector<std::string> columns;
  std::string term;
  std::string slotForm;
};

TEST(TraduzTermo, RecognisesWholeNamesAtOperatorBoundaries) {
  const std::vector<TranslationCase> cases = {
      {{"x", "z"}, "x^2*z", "V1^2*V2"},
      {{"x", "z"}, "x*x", "V1*V1"},
      {{"x", "z"}, "x *2", "x *2"},  // a blank after the name makes the token longer
      {{"x", "x2"}, "x2*x", "V2*x"},  // column x stops at the first place, the start of x2
      {{"N", "PN", "dose"}, "PN*dose", "V2*V3"},  // N inside PN is not a name
      {{"N", "PN"}, "PN*N", "V2*V1"},
      {{"x", "2"}, "x^2", "V1^2"},  // a token starting with a digit is never a name
      {{"a", "V2"}, "V2", "V2"},    // a column named like its own slot: translated once
      {{"x", "V1"}, "x*V1", "V1*V2"},  // replaced text is not searched again
      {{"dose"}, "y=dose*2", "y=V1*2"},
      {{"dose"}, "(dose+1)/dose", "(V1+1)/V1"},
      {{"dose"}, "dose%", "dose%"},
      {{"x"}, "-x", "-V1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SlotForm(Traduz_Termo(c.term, c.columns)), c.slotForm) << c.term;
}

TEST(TraduzTermo, ReferencesCannotBeTyped) {
  // A typed "V1" with no such column is a name, not slot 1.
  const std::string t = Traduz_Termo("V1*2", {"x"});
  EvalError err = EvalError::None;
  CompiledTerm::Parse(t).EvaluateSlots({3.0}, err);
  EXPECT_EQ(err, EvalError::SemColuna);
  // Nor are the reference marks themselves.
  const std::string marks = Traduz_Termo(std::string(1, kRefOpen) + "1" + std::string(1, kRefClose), {"x"});
  EXPECT_THROW(CompiledTerm::Parse(marks), TermParseError);
}

struct ValueCase {
  std::string term;  // over the columns x (3) and z (-2)
  double value;
};

TEST(AvaliaTermo, ValuesFollowPrecedenceAndAssociativity) {
  const std::vector<ValueCase> cases = {
      {"x^2", 9},           {"-x^2", 9},         {"2^x", 8},         {"(x+1)/2", 2},
      {"2^3^2", 512},       {"10-4-3", 3},       {"y=x*2", 6},       {"2E3", 2000},
      {"\t 2 +\r1", 3},     {"5", 5},            {"x*z", -6},        {"2^-1", 0.5},
      {"x^-2", 1.0 / 9},    {"z^3", -8},         {"16^0.5", 4},      {"0^3", 0},
      {"z^0", 1},           {"1.5*2", 3},        {"+x", 3},          {"2*(x+z)^2", 2},
      {"8/2/2", 2},         {"x/z", -1.5},
  };
  for (const auto& c : cases) {
    EvalError err = EvalError::None;
    const CompiledTerm t = CompiledTerm::Parse(Traduz_Termo(c.term, {"x", "z"}));
    EXPECT_DOUBLE_EQ(t.EvaluateSlots({3.0, -2.0}, err), c.value) << c.term;
    EXPECT_EQ(err, EvalError::None) << c.term;
  }
}

TEST(AvaliaTermo, AssignmentKeepsItsValueApart) {
  const CompiledTerm t = CompiledTerm::Parse(Traduz_Termo("y=x*2", {"x"}));
  EXPECT_TRUE(t.IsAssignment());
  const double col[] = {3.0};
  const double* cols[] = {col};
  double assigned = 0;
  EvalError err = EvalError::None;
  EXPECT_EQ(t.Evaluate(cols, 1, 0, err, &assigned), 6);
  EXPECT_EQ(assigned, 6);
  EXPECT_EQ(col[0], 3.0);
}

struct ParseErrorCase {
  std::string term;
  const char* message;
};

TEST(AvaliaTermo, BadTermsStopWithTheirMessage) {
  const std::string deepParens(100000, '(');
  std::string longPower = "x";
  for (int i = 0; i < 300; ++i) longPower += "^2";
  std::string okPower = "x";
  for (int i = 0; i < 150; ++i) okPower += "^1";
  const std::vector<ParseErrorCase> cases = {
      {"1E-3", kErroSintaxe},      {"2**3", kErroSintaxe},     {"2x", kErroSintaxe},
      {"1E", kErroSintaxe},        {"1.2.3", kErroSintaxe},    {"x(z)", kErroSintaxe},
      {"x)", kErroSintaxe},        {"x+", kErroSintaxe},       {"x%", kErroSintaxe},
      {"x=z=2", kErroSintaxe},     {"\n1", kErroSintaxe},    {"#x", kErroSintaxe},
      {"2\r+1", kErroSintaxe},    {"--x", kErroSintaxe},       {"x$z", kErroSintaxe},      {"()", kErroSintaxe},
      {"(x", kErroParenteses},     {"((x)", kErroParenteses},  {deepParens, kErroParenteses},
      {deepParens + "x" + std::string(100000, ')'), kErroParenteses},
      {longPower, kErroAninhada},  {"   ", kErroVazia},         {"\t\r", kErroVazia},
  };
  for (const auto& c : cases) {
    try {
      CompiledTerm::Parse(Traduz_Termo(c.term, {"x", "z"}));
      ADD_FAILURE() << "no error for " << c.term.substr(0, 40);
    } catch (const TermParseError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.term.substr(0, 40);
    }
  }
  // Nesting up to the limit is fine.
  EXPECT_NO_THROW(CompiledTerm::Parse(std::string(200, '(') + "1" + std::string(200, ')')));
  EXPECT_NO_THROW(CompiledTerm::Parse(Traduz_Termo(okPower, {"x"})));
}

struct RowErrorCase {
  std::string term;
  EvalError error;
};

TEST(AvaliaTermo, RowErrorsAreReported) {
  // x = 0, z = -8, w a text column.
  const std::vector<RowErrorCase> cases = {
      {"1/x", EvalError::DivisaoPorZero},       {"z/(x*2)", EvalError::DivisaoPorZero},
      {"x^-1", EvalError::DivisaoPorZero},      {"x^-0.5", EvalError::DivisaoPorZero},
      {"z^(1/3)", EvalError::PotenciaNegativa}, {"(0-8)^(1/3)", EvalError::PotenciaNegativa},
      {"dose2", EvalError::SemColuna},          {"x*q", EvalError::SemColuna},
      {"w*2", EvalError::ColunaTexto},          {"z^2+1/x", EvalError::DivisaoPorZero},
  };
  const double x[] = {0.0}, z[] = {-8.0};
  const double* cols[] = {x, z, nullptr};
  for (const auto& c : cases) {
    const CompiledTerm t = CompiledTerm::Parse(Traduz_Termo(c.term, {"x", "z", "w"}));
    EvalError err = EvalError::None;
    const double v = t.Evaluate(cols, 3, 0, err);
    EXPECT_EQ(err, c.error) << c.term;
    EXPECT_TRUE(std::isnan(v)) << c.term;
  }
}

TEST(Potencia, WholePowersMultiplyAndStayFast) {
  // Up to 64 factors: one multiplication after the other, the same digits as a loop.
  for (int n = 1; n <= 64; ++n) {
    double r = 1.1;
    for (int i = 1; i < n; ++i) r *= 1.1;
    EvalError err = EvalError::None;
    EXPECT_EQ(Potencia(1.1, n, err), r) << n;
    EXPECT_EQ(Potencia(1.1, -n, err), 1 / r) << n;
  }
  EvalError err = EvalError::None;
  EXPECT_EQ(Potencia(1.0, 2147483647.0, err), 1.0);
  EXPECT_EQ(Potencia(-1.0, 2147483647.0, err), -1.0);
  EXPECT_EQ(Potencia(-1.0, 2147483646.0, err), 1.0);
  // 31 squarings: a relative error of a few 1e-9 is the method's own.
  EXPECT_NEAR(Potencia(1.0000001, 2147483647.0, err), std::pow(1.0000001, 2147483647.0),
              1e-7 * std::pow(1.0000001, 2147483647.0));
  EXPECT_NEAR(Potencia(1.5, 100, err), std::pow(1.5, 100), 1e-13 * std::pow(1.5, 100));
  EXPECT_EQ(Potencia(2.0, -1e9, err), 0.0);
  EXPECT_EQ(err, EvalError::None);
  // Beyond 2^31 - 1: exp(y ln x).
  EXPECT_EQ(Potencia(1.0, 1e10, err), 1.0);
  EXPECT_EQ(Potencia(2.0, 0.5, err), std::exp(0.5 * std::log(2.0)));
  Potencia(-2.0, 1e10, err);
  EXPECT_EQ(err, EvalError::PotenciaNegativa);
}

}  // namespace
}  // namespace tolmex::regression
