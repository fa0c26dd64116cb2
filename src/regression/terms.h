#pragma once
// Terms of a regression model: the translation of column names into column references, and
// the evaluator of a translated term. A term is parsed once into a small postfix program,
// which is then evaluated for every row.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolmex::regression {

// Most columns a table read by the regression may have (one slot per column).
inline constexpr int kMaxColumns = 102;
// Deepest nesting of parentheses and "^" chains the evaluator accepts.
inline constexpr int kMaxDepth = 200;

// Column references in a translated term are written "\x01" + the 1-based column position
// + "\x02", so that nothing the person types can be taken for one.
inline constexpr char kRefOpen = '\x01';
inline constexpr char kRefClose = '\x02';

// The translated form of `term`: every recognised column name replaced by a reference to
// its column. A name is recognised where it starts the term or follows "+", "-", "*", "/",
// "^", "(" or "=", and is followed directly by one of "+-*/^()" or the end; per column only
// the first such place is examined, then again after each replacement. Names that start
// with a digit are never recognised.
std::string Traduz_Termo(std::string_view term, const std::vector<std::string>& columnNames);

// The slot form shown to people: each reference as "V" + its column position (V1, V12).
std::string SlotForm(std::string_view translated);

// The evaluator's own messages.
inline constexpr const char* kErroSintaxe = "Erro de sintaxe";
inline constexpr const char* kErroParenteses = "Erro na colocacao de parenteses";
inline constexpr const char* kErroVazia = "Expressao nao encontrada";
inline constexpr const char* kErroAninhada = "Expressão muito aninhada";

// Errors of one row.
enum class EvalError : std::uint8_t { None, DivisaoPorZero, PotenciaNegativa, SemColuna, ColunaTexto };
// "divisão por zero", "potência fracionária de número negativo", ...
const char* EvalErrorText(EvalError e);

// A term that cannot be parsed: `what` is one of the evaluator's messages.
class TermParseError : public std::runtime_error {
 public:
  explicit TermParseError(const char* message) : std::runtime_error(message) {}
};

// x^y: 1 when y is 0; 0 when x is 0 and y positive; whole y up to 2^31 - 1 in magnitude by
// multiplication (one factor at a time up to 64, by squaring beyond; 1/(x·…·x) for a
// negative power); otherwise exp(y·ln x), which needs x > 0.
double Potencia(double x, double y, EvalError& error);

// One parsed term.
class CompiledTerm {
 public:
  // Parses a translated term; throws TermParseError.
  static CompiledTerm Parse(std::string_view translated);

  // Value for one row: `columns[c]` points to the values of column c + 1 (null for a text
  // column), `columnCount` columns in all; `row` indexes them. On an error returns NaN and
  // sets `error`. An assignment term leaves its value in `assigned`.
  double Evaluate(const double* const* columns, int columnCount, std::int64_t row,
                  EvalError& error, double* assigned = nullptr) const;

  // 1-based positions of the columns the term reads, ascending, without repetition.
  const std::vector<int>& Columns() const { return columns_; }
  bool IsAssignment() const { return assignment_; }

  // Evaluation over plain slot values (slots[k - 1] is slot k), as the model window's
  // examples state it; text columns are not known here.
  double EvaluateSlots(const std::vector<double>& slots, EvalError& error) const;

 private:
  enum class Op : std::uint8_t { Const, Load, BadName, Neg, Add, Sub, Mul, Div, Pow };
  struct Instr {
    Op op;
    int column = 0;  // Load: 1-based
    double value = 0;
  };
  friend class TermParser;
  std::vector<Instr> code_;
  std::vector<int> columns_;
  int stackNeed_ = 0;
  bool assignment_ = false;
};

}  // namespace tolmex::regression
