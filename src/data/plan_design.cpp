/*
 * Stores an experimental plan among a table's properties and reads it back. WriteDesign first
 * clears every plan key through DropDesign, then writes the kind, each non-empty column name and,
 * for DIC and DBC, the factor lists as JSON arrays. ReadDesign runs ParseDesign, which decodes the
 * properties alone, and then checks that each named column exists in the table and is named once.
 * DropDesignIfColumnsChanged reuses ParseDesign to compare the plan with the columns from before
 * an edit, and removes every key when one of its columns is gone or retyped. The small JSON reader
 * accepts only an array of strings with the standard escapes.
 */
#include "data/plan_design.h"

#include <charconv>
#include <set>

#include "shell/text_utils.h"

namespace tolmex::data {

namespace {

constexpr const char* kParcelas = "plano_parcelas";
constexpr const char* kRepeticoes = "plano_repeticoes";
constexpr const char* kBlocos = "plano_blocos";
constexpr const char* kTratamentos = "plano_tratamentos";
constexpr const char* kFatoresParcela = "plano_fatores_parcela";
constexpr const char* kFatoresSubparcela = "plano_fatores_subparcela";
constexpr const char* kSemente = "plano_semente";
// DropDesign removes exactly these keys, so a key WriteDesign can set must be listed here or a
// piece of an older plan would survive a rewrite.
constexpr const char* kAllKeys[] = {kDesignKey,      kParcelas,          kRepeticoes, kBlocos,
                                    kTratamentos,    kFatoresParcela,    kFatoresSubparcela,
                                    kSemente};

// Reads four hex digits starting at s[i] and moves i past each digit read; nullopt when fewer than
// four characters remain or one is not a hex digit. For example, "00e9" gives 0xE9.
std::optional<std::uint32_t> Hex4(std::string_view s, std::size_t& i) {
  if (i + 4 > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    const char c = s[i++];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
    else return std::nullopt;
  }
  return v;
}

// Only the four JSON whitespace characters count; any other character between tokens makes the
// array malformed.
bool IsJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One JSON string starting at s[i] == '"'; i ends past the closing quote.
std::optional<std::string> JsonString(std::string_view s, std::size_t& i) {
  if (i >= s.size() || s[i] != '"') return std::nullopt;
  ++i;
  std::string out;
  while (i < s.size()) {
    const char c = s[i++];
    if (c == '"') return out;
    // JSON requires raw control characters inside a string to be escaped, so an unescaped one
    // rejects the string.
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character of the text is an escape with no letter after it.
    if (i >= s.size()) return std::nullopt;
    switch (s[i++]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto cp = Hex4(s, i);
        if (!cp) return std::nullopt;
        if (*cp >= 0xD800 && *cp < 0xDC00) {  // a surrogate pair
          if (i + 2 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return std::nullopt;
          i += 2;
          auto low = Hex4(s, i);
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
          *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
        } else if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
          // A low surrogate with no high surrogate before it is rejected.
          return std::nullopt;
        }
        // The code point is stored as UTF-8 bytes, so the result holds the character itself and
        // not its escape.
        shell::AppendUtf8(out, static_cast<char32_t>(*cp));
        break;
      }
      default: return std::nullopt;
    }
  }
  // The text ended before the closing quote.
  return std::nullopt;
}

// Puts a column name in double quotes for the messages; nothing inside the name is escaped.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::string JsonStringArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k) out += ", ";
    out += '"';
    for (const char c : items[k]) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (u < 0x20) {
        static const char* hex = "0123456789abcdef";
        out += "\\u00";
        out += hex[u >> 4];
        out += hex[u & 15];
      } else {
        out += c;
      }
    }
    out += '"';
  }
  return out + "]";
}

// Blanks are allowed around every token but nothing after the closing bracket. "[]" gives an empty
// vector, not nullopt. A trailing comma, as in ["a",], fails because JsonString then meets the
// bracket.
std::optional<std::vector<std::string>> ParseJsonStringArray(std::string_view s) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < s.size() && IsJsonBlank(s[i])) ++i;
  };
  blanks();
  if (i >= s.size() || s[i] != '[') return std::nullopt;
  ++i;
  std::vector<std::string> items;
  blanks();
  if (i < s.size() && s[i] == ']') {
    ++i;
  } else {
    for (;;) {
      blanks();
      auto item = JsonString(s, i);
      // Raw bytes are copied as they came, so each decoded item is checked again as a whole for
      // valid UTF-8.
      if (!item || !shell::IsValidUtf8(*item)) return std::nullopt;
      items.push_back(std::move(*item));
      blanks();
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      if (i < s.size() && s[i] == ']') {
        ++i;
        break;
      }
      return std::nullopt;
    }
  }
  blanks();
  if (i != s.size()) return std::nullopt;
  return items;
}

// The single-column roles come first, in the fixed order parcelas, repeticoes, blocos,
// tratamentos, with empty ones skipped; the plot factors and then the subplot factors follow.
// Repeated names are kept, so ReadDesign can detect them.
std::vector<std::string> PlanDesign::Columns() const {
  std::vector<std::string> out;
  for (const std::string* c : {&parcelas, &repeticoes, &blocos, &tratamentos})
    if (!c->empty()) out.push_back(*c);
  out.insert(out.end(), fatoresParcela.begin(), fatoresParcela.end());
  out.insert(out.end(), fatoresSubparcela.begin(), fatoresSubparcela.end());
  return out;
}

namespace {

// The plan as the properties write it, without looking at the columns.
DesignReading ParseDesign(const DataTable& table) {
  DesignReading r;
  const std::string& kind = table.Property(kDesignKey);
  // With no "plano" key, both design and fault stay empty, so Present() is false.
  if (kind.empty()) return r;
  PlanDesign d;
  if (kind == "dic") d.kind = DesignKind::DIC;
  else if (kind == "dbc") d.kind = DesignKind::DBC;
  else if (kind == "latice") d.kind = DesignKind::Latice;
  else {
    // An unknown kind gives a fault and no design.
    r.fault = "o plano guardado na tabela é de um tipo desconhecido (\"" + kind + "\")";
    return r;
  }
  // Reads one column-name key. Only the first missing key becomes the fault; later keys are still
  // read.
  auto need = [&](const char* key, std::string& into) {
    into = table.Property(key);
    if (into.empty() && r.fault.empty())
      r.fault = std::string("o plano guardado na tabela está incompleto (falta ") + key + ")";
  };
  // An absent optional list stays empty. A required list must parse and hold at least one name. A
  // list that parses is stored even after an earlier fault.
  auto list = [&](const char* key, std::vector<std::string>& into, bool required) {
    const std::string& text = table.Property(key);
    if (text.empty() && !required) return;
    auto items = ParseJsonStringArray(text);
    if ((!items || (required && items->empty())) && r.fault.empty())
      r.fault = std::string("o plano guardado na tabela está incompleto (") + key +
                " não é uma lista de colunas)";
    if (items) into = std::move(*items);
  };
  need(kParcelas, d.parcelas);
  // A lattice needs parcelas, repeticoes, blocos and tratamentos. DIC and DBC need parcelas, then
  // blocos (DBC) or repeticoes (DIC), and a non-empty list of plot factors.
  if (d.kind == DesignKind::Latice) {
    need(kRepeticoes, d.repeticoes);
    need(kBlocos, d.blocos);
    need(kTratamentos, d.tratamentos);
  } else {
    need(d.kind == DesignKind::DBC ? kBlocos : kRepeticoes,
         d.kind == DesignKind::DBC ? d.blocos : d.repeticoes);
    list(kFatoresParcela, d.fatoresParcela, true);
    list(kFatoresSubparcela, d.fatoresSubparcela, false);
  }
  // The seed is optional. A text that is not wholly an unsigned decimal, such as "12a" or "-3",
  // leaves semente empty without voiding the plan.
  const std::string& seed = table.Property(kSemente);
  if (!seed.empty()) {
    std::uint64_t v = 0;
    const auto [p, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), v);
    if (ec == std::errc() && p == seed.data() + seed.size()) d.semente = v;
  }
  // The design is returned only when no fault arose, so a reading never holds both.
  if (r.fault.empty()) r.design = std::move(d);
  return r;
}

}  // namespace

DesignReading ReadDesign(const DataTable& table) {
  DesignReading r = ParseDesign(table);
  if (!r.design) return r;
  const PlanDesign& d = *r.design;
  std::set<std::string> seen;
  for (const std::string& c : d.Columns()) {
    // A negative index means no column has that name.
    if (table.FieldIndex(c) < 0) {
      r.fault = "a coluna " + Quoted(c) + " do plano não existe na tabela";
      r.design.reset();
      return r;
    }
    // insert reports false for a repeated name, for example blocos and a plot factor both named
    // "B".
    if (!seen.insert(c).second) {
      r.fault = "o plano guardado na tabela cita a coluna " + Quoted(c) + " duas vezes";
      r.design.reset();
      return r;
    }
  }
  return r;
}

void WriteDesign(DataTable& table, const PlanDesign& d) {
  // Clearing first keeps keys of the previous kind, such as a lattice's plano_tratamentos, from
  // lingering next to the new plan.
  DropDesign(table);
  table.SetProperty(kDesignKey, d.kind == DesignKind::DIC   ? "dic"
                                : d.kind == DesignKind::DBC ? "dbc"
                                                            : "latice");
  // Empty names are not written, because ParseDesign treats an empty property as missing.
  auto put = [&](const char* key, const std::string& v) {
    if (!v.empty()) table.SetProperty(key, v);
  };
  put(kParcelas, d.parcelas);
  put(kRepeticoes, d.repeticoes);
  put(kBlocos, d.blocos);
  put(kTratamentos, d.tratamentos);
  // Factor lists are written only for the kinds whose lists ParseDesign reads.
  if (d.kind != DesignKind::Latice) {
    table.SetProperty(kFatoresParcela, JsonStringArray(d.fatoresParcela));
    table.SetProperty(kFatoresSubparcela, JsonStringArray(d.fatoresSubparcela));
  }
  // The seed is written in decimal, the form from_chars reads back.
  if (d.semente) table.SetProperty(kSemente, std::to_string(*d.semente));
}

void DropDesign(DataTable& table) {
  for (const char* key : kAllKeys) table.RemoveProperty(key);
}

std::string DropDesignIfColumnsChanged(const std::vector<FieldDef>& before, DataTable& table,
                                       bool convertedCopy) {
  // A table with no plan needs no parsing.
  if (table.Property(kDesignKey).empty()) return {};
  const DesignReading r = ParseDesign(table);
  if (!r.design) return {};  // a plan already void stays as it was: it is never used
  for (const std::string& name : r.design->Columns()) {
    // Example of a swap: the columns were [A,B] and the names are swapped to [B,A]. A is now at
    // index 1, and before[1] was B, so A counts as removed or renamed. When the column count
    // changed, positions shift and this check is skipped.
    int now = table.FieldIndex(name);
    // With as many columns as before (a rename, a change of type) a column keeps its place:
    // one of the plan's names now elsewhere means that names were swapped.
    if (now >= 0 && static_cast<int>(before.size()) == table.FieldCount() &&
        before[static_cast<std::size_t>(now)].name != name)
      now = -1;
    std::string why;
    if (now < 0) {
      why = "foi removida ou renomeada";
    } else {
      // The type is compared with the old definition of the same name.
      for (const FieldDef& d : before)
        if (d.name == name && d.type != table.DataType(now)) why = "mudou de tipo";
    }
    if (why.empty()) continue;
    // The first column that fails drops the whole plan, and the message names only that column.
    DropDesign(table);
    return std::string(convertedCopy
                           ? "O arquivo convertido não guarda o plano experimental da tabela"
                           : "A tabela deixou de guardar o seu plano experimental") +
           ", porque a coluna " + Quoted(name) + " " + why +
           ". O modelo da análise de variância terá de ser escrito linha a linha.";
  }
  return {};
}

}  // namespace tolmex::data
