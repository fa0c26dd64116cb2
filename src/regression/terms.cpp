/*
 * Turns a typed term into a translated form, with column names replaced by references to column
 * positions, then compiles that form into a postfix program that is run once per row. Traduz_Termo
 * holds the term as a list of plain-text and reference pieces and replaces names one column at a
 * time. SlotForm renders each reference as "V" plus its position. TermParser reads the translated
 * text with a recursive-descent grammar (sum, product, right-associative power, unary sign,
 * primary) and emits instructions while tracking the deepest stack the program needs. Parse then
 * records the columns read, and Evaluate runs the program on a value stack, returning NaN at the
 * first error.
 */
#include "regression/terms.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>

namespace tolmex::regression {

namespace {

// Characters that end a name token. "=" is not one, so a name written directly before "=" runs on
// into a longer token and is not recognised.
bool IsTokenEnd(char ch) {
  switch (ch) {
    case '+': case '-': case '*': case '/': case '^': case '(': case ')': return true;
    default: return false;
  }
}

// Characters that may precede a recognised name. The start of the term also counts, but that is
// checked in ReplaceFirst.
bool IsNameBoundary(char previous) {
  switch (previous) {
    case '+': case '-': case '*': case '/': case '^': case '(': case '=': return true;
    default: return false;
  }
}

// A term being translated: plain text pieces and column references.
struct Piece {
  bool ref = false;
  std::string text;  // plain text
  int column = 0;    // reference
};

// Replaces the first recognised occurrence of `name` by a reference to `column`; false when
// there is none or the first candidate is part of a longer token.
bool ReplaceFirst(std::vector<Piece>& pieces, const std::string& name, int column) {
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (pieces[p].ref) continue;
    const std::string& s = pieces[p].text;
    // Only the first boundary-preceded candidate is tried. If its token is longer than the name,
    // the whole search gives up rather than trying later occurrences.
    for (std::size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + 1)) {
      // Position 0 of a later piece directly follows a reference, so it counts as a boundary only
      // in the first piece.
      const bool boundary = at == 0 ? p == 0 : IsNameBoundary(s[at - 1]);
      if (!boundary) continue;
      std::size_t end = at;
      while (end < s.size() && !IsTokenEnd(s[end])) ++end;
      // The token ends at an operator, at the end of the text, or where a reference
      // starts (which never happens: references follow a boundary character).
      if (end - at != name.size()) return false;
      // Example: pieces {"a+bc"}, name "a", column 2 gives at=0 and end=1, so the result is [ref
      // 2, "+bc"]. A later search for name "b" finds "bc", whose length 2 is not 1, so it fails.
      Piece before{false, s.substr(0, at), 0}, after{false, s.substr(end), 0};
      Piece ref{true, {}, column};
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(p));
      std::vector<Piece> ins;
      // Empty plain pieces are left out, so every plain piece holds text.
      if (!before.text.empty()) ins.push_back(std::move(before));
      ins.push_back(std::move(ref));
      if (!after.text.empty()) ins.push_back(std::move(after));
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(p), ins.begin(), ins.end());
      return true;
    }
  }
  return false;
}

}  // namespace

std::string Traduz_Termo(std::string_view term, const std::vector<std::string>& columnNames) {
  std::vector<Piece> pieces;
  std::string raw(term);
  // Reference marks typed by the person are not references.
  for (char& ch : raw)
    if (ch == kRefOpen || ch == kRefClose) ch = '#';
  // An empty term gives no pieces and an empty translation.
  if (!raw.empty()) pieces.push_back({false, raw, 0});
  // Columns are taken in order, so an earlier column's name claims text before a later one. The
  // reference number is the 1-based position c + 1.
  for (std::size_t c = 0; c < columnNames.size(); ++c) {
    const std::string& name = columnNames[c];
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) continue;
    // Each replacement shortens the plain text, so this ends.
    while (ReplaceFirst(pieces, name, static_cast<int>(c) + 1)) {
    }
  }
  // Example: columns {"x","y"} and term "x^2+y" give open mark, "1", close mark, "^2+", open mark,
  // "2", close mark.
  std::string out;
  for (const Piece& p : pieces) {
    if (p.ref) {
      out.push_back(kRefOpen);
      out += std::to_string(p.column);
      out.push_back(kRefClose);
    } else {
      out += p.text;
    }
  }
  return out;
}

// The open mark becomes "V", the close mark is dropped and the digits stay, so the translation of
// "x^2" with x in column 1 shows as "V1^2".
std::string SlotForm(std::string_view translated) {
  std::string out;
  for (char ch : translated) {
    if (ch == kRefOpen)
      out.push_back('V');
    else if (ch != kRefClose)
      out.push_back(ch);
  }
  return out;
}

const char* EvalErrorText(EvalError e) {
  switch (e) {
    case EvalError::DivisaoPorZero: return "divisão por zero";
    case EvalError::PotenciaNegativa: return "potência fracionária de número negativo";
    case EvalError::SemColuna: return "nome sem coluna correspondente";
    case EvalError::ColunaTexto: return "coluna de texto";
    case EvalError::None: break;
  }
  // EvalError::None has no text and gives the empty string.
  return "";
}

double Potencia(double x, double y, EvalError& error) {
  // This is tested first, so 0^0 gives 1.
  if (y == 0) return 1;
  if (x == 0 && y > 0) return 0;
  const double ay = std::fabs(y);
  // Whole exponents up to 2^31 - 1 in magnitude are done by multiplication.
  if (std::isfinite(y) && std::floor(y) == y && ay <= 2147483647.0) {
    auto n = static_cast<std::int64_t>(ay);
    double r;
    // n - 1 multiplications, for example y = 3 gives x·x·x. At most 63 products keep the rounding
    // close to the naive product.
    if (n <= 64) {
      r = x;
      for (std::int64_t i = 1; i < n; ++i) r *= x;
    } else {
      r = 1;
      double b = x;
      // Square-and-multiply over the bits of n. For n = 100 (binary 1100100), r takes the factors
      // b^4, b^32 and b^64.
      while (n > 0) {
        if (n & 1) r *= b;
        n >>= 1;
        if (n > 0) b *= b;
      }
    }
    // Example: x = 2, y = -3 gives r = 8, then 0.125. An r of 0 (x = 0 or underflow) is reported
    // as a division by zero.
    if (y < 0) {
      if (r == 0) {
        error = EvalError::DivisaoPorZero;
        return std::numeric_limits<double>::quiet_NaN();
      }
      r = 1 / r;
    }
    return r;
  }
  // Only non-positive fractional y can reach this, because x = 0 with y > 0 has already returned
  // 0.
  if (x == 0) {  // a negative fractional power of zero
    error = EvalError::DivisaoPorZero;
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (x < 0) {
    error = EvalError::PotenciaNegativa;
    return std::numeric_limits<double>::quiet_NaN();
  }
  // Example: x = 4, y = 0.5 gives exp(0.5·ln 4) = 2.
  return std::exp(y * std::log(x));
}

// Recursive-descent parser over the translated text with "$" as its end mark.
class TermParser {
 public:
  enum class Kind { Delim, Var, Num, Ref, End, Other };

  explicit TermParser(std::string_view text) : s_(text) {}

  CompiledTerm Run() {
    Next();
    // Empty or whitespace-only text.
    if (kind_ == Kind::End) throw TermParseError(kErroVazia);
    // Looks one token ahead for "=". When it is found, the leading name or reference is dropped
    // from the program and only the right side is compiled, with the term marked as an assignment.
    // Otherwise the saved scanner state is restored.
    if (kind_ == Kind::Var || kind_ == Kind::Ref) {
      const std::size_t savePos = pos_;
      const Kind saveKind = kind_;
      const std::string saveTok = tok_;
      const int saveCol = col_;
      Next();
      if (kind_ == Kind::Delim && tok_ == "=") {
        Next();
        out_.assignment_ = true;
      } else {
        pos_ = savePos;
        kind_ = saveKind;
        tok_ = saveTok;
        col_ = saveCol;
      }
    }
    Sum();
    // Anything left after the whole expression ("x(z)", "x)") is a syntax error.
    if (kind_ != Kind::End || pos_ != s_.size()) throw TermParseError(kErroSintaxe);
    return std::move(out_);
  }

 private:
  using Op = CompiledTerm::Op;

  // "$" stands for every position past the end.
  char At(std::size_t i) const { return i < s_.size() ? s_[i] : '$'; }

  void Next() {
    tok_.clear();
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
    const char ch = At(pos_);
    if (ch == '$') {
      kind_ = Kind::End;
      return;
    }
    switch (ch) {
      case '+': case '-': case '*': case '/': case '^': case '=': case '(': case ')':
        kind_ = Kind::Delim;
        tok_ = ch;
        ++pos_;
        return;
      default: break;
    }
    // Reads the digits of a reference and steps over its close mark.
    if (ch == kRefOpen) {
      std::size_t e = pos_ + 1;
      int v = 0;
      while (e < s_.size() && s_[e] >= '0' && s_[e] <= '9') v = v * 10 + (s_[e++] - '0');
      // Only the translation writes references: the closing mark always follows.
      kind_ = Kind::Ref;
      col_ = v;
      pos_ = e < s_.size() ? e + 1 : e;
      return;
    }
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    const bool digit = ch >= '0' && ch <= '9';
    // A name or number token runs up to EndsName, so it may hold dots and letters. Number
    // validates numeric tokens afterwards.
    if (letter || digit) {
      const std::size_t b = pos_;
      while (pos_ < s_.size() && !EndsName(s_[pos_])) ++pos_;
      tok_.assign(s_.substr(b, pos_ - b));
      kind_ = letter ? Kind::Var : Kind::Num;
      return;
    }
    // Primary rejects Other with a syntax error.
    kind_ = Kind::Other;  // any other character: never part of a valid term
  }

  static bool EndsName(char ch) {
    switch (ch) {
      case ' ': case '+': case '-': case '/': case '*': case '%': case '^': case '=':
      case '(': case ')': case '$': case kRefOpen:
        return true;
      default: return false;
    }
  }

  bool IsDelim(char c) const { return kind_ == Kind::Delim && tok_[0] == c; }

  // Tracks the stack depth the program reaches. Loads and constants push, Neg keeps the depth, and
  // binary operators pop one. For "a+b*c" the code is Load, Load, Load, Mul, Add, so stackNeed_ is
  // 3.
  void Emit(Op op, int column = 0, double value = 0) {
    out_.code_.push_back({op, column, value});
    switch (op) {
      case Op::Const: case Op::Load: case Op::BadName: ++stack_; break;
      case Op::Neg: break;
      default: --stack_; break;
    }
    if (stack_ > out_.stackNeed_) out_.stackNeed_ = stack_;
  }

  // Counts nesting of "(" and "^". Callers decrement after the nested part. A throw abandons the
  // parse, so no decrement is needed then.
  void Enter(const char* message) {
    if (++depth_ > kMaxDepth) throw TermParseError(message);
  }

  void Sum() {
    Product();
    // A loop, so the operators are left-associative: "a-b-c" is (a-b)-c.
    while (IsDelim('+') || IsDelim('-')) {
      const char op = tok_[0];
      Next();
      Product();
      Emit(op == '+' ? Op::Add : Op::Sub);
    }
  }

  void Product() {
    Power();
    while (IsDelim('*') || IsDelim('/')) {
      const char op = tok_[0];
      Next();
      Power();
      Emit(op == '*' ? Op::Mul : Op::Div);
    }
  }

  // Recursion makes "^" right-associative: "2^3^2" is 2^9 = 512. Unary is parsed first, so "-2^2"
  // is (-2)^2 = 4.
  void Power() {
    Unary();
    if (IsDelim('^')) {
      Enter(kErroAninhada);
      Next();
      Power();
      Emit(Op::Pow);
      --depth_;
    }
  }

  void Unary() {
    char sign = 0;
    // Only one sign is taken. In "--x" the second "-" reaches Primary and is a syntax error. A "+"
    // emits nothing.
    if (IsDelim('+') || IsDelim('-')) {
      sign = tok_[0];
      Next();
    }
    Primary();
    if (sign == '-') Emit(Op::Neg);
  }

  void Primary() {
    if (IsDelim('(')) {
      Enter(kErroParenteses);
      Next();
      Sum();
      if (!IsDelim(')')) throw TermParseError(kErroParenteses);
      Next();
      --depth_;
      return;
    }
    if (kind_ == Kind::Num) {
      Emit(Op::Const, 0, Number(tok_));
      Next();
      return;
    }
    if (kind_ == Kind::Ref) {
      // An out-of-range reference compiles but fails on every row with SemColuna.
      if (col_ < 1 || col_ > kMaxColumns)
        Emit(Op::BadName);
      else
        Emit(Op::Load, col_);
      Next();
      return;
    }
    if (kind_ == Kind::Var) {
      // A name the translation did not recognise reads nothing.
      Emit(Op::BadName);
      Next();
      return;
    }
    throw TermParseError(kErroSintaxe);
  }

  // digits [. digits] [E digits], the whole token.
  static double Number(const std::string& t) {
    std::size_t i = 0;
    auto digits = [&] {
      const std::size_t b = i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
      return i > b;
    };
    digits();
    if (i < t.size() && t[i] == '.') {
      ++i;
      digits();
    }
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
      ++i;
      if (!digits()) throw TermParseError(kErroSintaxe);
    }
    if (i != t.size()) throw TermParseError(kErroSintaxe);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
      // Beyond the range of a double: as large (or small) as a double goes.
      return std::strtod(t.c_str(), nullptr);
    }
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) throw TermParseError(kErroSintaxe);
    return v;
  }

  // A view of the caller's text. The parser is only used within Parse, while that text lives.
  std::string_view s_;
  std::size_t pos_ = 0;
  Kind kind_ = Kind::Delim;
  std::string tok_;
  int col_ = 0;
  int depth_ = 0;
  int stack_ = 0;
  CompiledTerm out_;
};

// BadName instructions are not listed, so Columns holds only real references.
CompiledTerm CompiledTerm::Parse(std::string_view translated) {
  CompiledTerm t = TermParser(translated).Run();
  for (const Instr& in : t.code_)
    if (in.op == Op::Load) t.columns_.push_back(in.column);
  std::sort(t.columns_.begin(), t.columns_.end());
  t.columns_.erase(std::unique(t.columns_.begin(), t.columns_.end()), t.columns_.end());
  return t;
}

double CompiledTerm::Evaluate(const double* const* columns, int columnCount, std::int64_t row,
                              EvalError& error, double* assigned) const {
  // Up to 32 stack slots live on the call stack. Deeper programs use a per-thread vector that only
  // grows and is reused across calls.
  double small[32];
  thread_local std::vector<double> big;
  double* st = small;
  if (stackNeed_ > 32) {
    if (big.size() < static_cast<std::size_t>(stackNeed_)) big.resize(static_cast<std::size_t>(stackNeed_));
    st = big.data();
  }
  int sp = 0;
  error = EvalError::None;
  for (const Instr& in : code_) {
    switch (in.op) {
      case Op::Const: st[sp++] = in.value; break;
      case Op::Load: {
        // References are 1-based, so column k reads columns[k - 1]. A reference beyond columnCount
        // reports SemColuna.
        if (in.column > columnCount) {
          error = EvalError::SemColuna;
          return std::numeric_limits<double>::quiet_NaN();
        }
        const double* col = columns[in.column - 1];
        if (!col) {
          error = EvalError::ColunaTexto;
          return std::numeric_limits<double>::quiet_NaN();
        }
        // row is not checked here and must be within the column's length.
        st[sp++] = col[row];
        break;
      }
      case Op::BadName:
        error = EvalError::SemColuna;
        return std::numeric_limits<double>::quiet_NaN();
      case Op::Neg: st[sp - 1] = -st[sp - 1]; break;
      case Op::Add: --sp; st[sp - 1] = st[sp - 1] + st[sp]; break;
      case Op::Sub: --sp; st[sp - 1] = st[sp - 1] - st[sp]; break;
      case Op::Mul: --sp; st[sp - 1] = st[sp - 1] * st[sp]; break;
      case Op::Div:
        --sp;
        // Only an exact zero divisor is an error. Potencia reports its own errors through `error`.
        if (st[sp] == 0) {
          error = EvalError::DivisaoPorZero;
          return std::numeric_limits<double>::quiet_NaN();
        }
        st[sp - 1] = st[sp - 1] / st[sp];
        break;
      case Op::Pow:
        --sp;
        st[sp - 1] = Potencia(st[sp - 1], st[sp], error);
        if (error != EvalError::None) return std::numeric_limits<double>::quiet_NaN();
        break;
    }
  }
  // A successful program always leaves its one value in st[0], since an empty term never parses.
  if (assignment_ && assigned) *assigned = st[0];
  return st[0];
}

// Each slot becomes a one-row column read at row 0. No pointer is null, so ColunaTexto cannot
// arise. A reference past slots.size() gives SemColuna.
double CompiledTerm::EvaluateSlots(const std::vector<double>& slots, EvalError& error) const {
  std::vector<const double*> cols(slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) cols[i] = &slots[i];
  return Evaluate(cols.data(), static_cast<int>(cols.size()), 0, error);
}

}  // namespace tolmex::regression
