/*
 * Turns the batch runner's option texts into checked specs. ParseOptionSpec splits an --opcao at
 * its colons, finds the test by name, and reads the optional level and the CHAVE=VALOR keys, while
 * ParseTransformSpec, OutputKindOf and NumberOption each read one other kind of option. Every
 * rejection is a BatchRefusal whose message quotes the option as typed. CheckOptions runs after
 * parsing, over all options together: it merges the transformations per response and stores the
 * derived K value and output kind. LevelReplacements leaves the options as given and only reports
 * which level each test will use in place of an out-of-range one.
 */
#include "batch/batch_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "anova/means/means_tests.h"
#include "shell/format.h"
#include "shell/plain_number.h"
#include "shell/text_utils.h"

namespace tolmex::batch {

namespace {

// Only ASCII letters are lowered, byte by byte; the bytes of accented letters pass unchanged, so
// their case is not folded.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string TrimmedCopy(std::string_view s) { return std::string(shell::Trim(s)); }

// Always returns at least one piece and keeps empty ones: "a::b" gives "a", "", "b", and an empty
// text gives one empty piece. The callers rely on this to detect blank items.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

// Without blanks and in lower case: how captions and terms are compared.
std::string Folded(std::string_view s) {
  std::string r;
  // Only spaces and tabs are dropped, so "Raiz + 1" folds to "raiz+1".
  for (char c : s)
    if (c != ' ' && c != '\t') r.push_back(c);
  return Lower(r);
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The nine test names joined by commas, for the refusal that asks for a missing test.
std::string TestList() {
  std::string r;
  for (int i = 0; i < 9; ++i) {
    if (i) r += ", ";
    r += kTestNames[i];
  }
  return r;
}

// Accepts only a whole decimal integer after trimming. "3" gives 3, while "3a", "3.0" or a value
// out of int range give nullopt, because from_chars must succeed and consume every character.
std::optional<int> ParseSmallInt(std::string_view text) {
  const std::string_view s = shell::Trim(text);
  if (s.empty()) return std::nullopt;
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// Trims and lowers before comparing, so " Tukey " gives 1; the index in kTestNames is the option
// code.
int TestCode(std::string_view name) {
  const std::string n = Lower(shell::Trim(name));
  for (int i = 0; i < 9; ++i)
    if (n == kTestNames[i]) return i;
  return -1;
}

// Any text that shell::PlainReal does not accept becomes a refusal naming the option.
double NumberOption(std::string_view option, std::string_view text) {
  const auto v = shell::PlainReal(text);
  if (!v) throw BatchRefusal(shell::NotANumberMessage(option, text));
  return *v;
}

std::vector<std::vector<std::string>> ParseContrastList(std::string_view text) {
  std::string_view s = shell::Trim(text);
  // coef="1 -1 0; 2 -1 -1": the quotes may reach the program when the shell kept them.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  std::vector<std::vector<std::string>> out;
  for (std::string_view piece : Split(s, ';')) {
    std::vector<std::string> coefs;
    std::size_t i = 0;
    // Blanks and tabs separate coefficients, and a run of them counts as one. A piece with only
    // blanks adds no contrast, so "1 -1 0; ;2 -1 -1" gives two contrasts of three coefficients
    // each. Coefficients stay text and are not checked as numbers here.
    while (i < piece.size()) {
      while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
      std::size_t j = i;
      while (j < piece.size() && piece[j] != ' ' && piece[j] != '\t') ++j;
      if (j > i) coefs.emplace_back(piece.substr(i, j - i));
      i = j;
    }
    if (!coefs.empty()) out.push_back(std::move(coefs));
  }
  return out;
}

std::vector<int> ResolveRegressionTerms(const std::vector<std::string>& items,
                                        std::span<const char* const> captions) {
  std::vector<int> codes;
  for (const std::string& item : items) {
    int code = -1;
    const std::string f = Folded(item);
    for (std::size_t i = 0; i < captions.size(); ++i)
      if (Folded(captions[i]) == f) code = static_cast<int>(i) + 1;
    // A caption match wins over a number: the item is read as a code from 1 to captions.size()
    // only when no caption matches it.
    if (code < 0) {
      const auto n = ParseSmallInt(item);
      if (n && *n >= 1 && *n <= static_cast<int>(captions.size())) code = *n;
    }
    if (code < 0)
      throw BatchRefusal("termo de regressão desconhecido: " + Quoted(item) +
                         " (use a legenda da caixa do modelo ou o código de 1 a " +
                         std::to_string(captions.size()) + ")");
    // A term given twice is refused, even when it is named once by caption and once by code,
    // because both resolve to the same code.
    if (std::find(codes.begin(), codes.end(), code) != codes.end())
      throw BatchRefusal("termo de regressão repetido: " + Quoted(item));
    codes.push_back(code);
  }
  return codes;
}

OptionSpec ParseOptionSpec(std::string_view text) {
  OptionSpec spec;
  spec.text = std::string(text);
  const std::string where = "--opcao " + Quoted(text) + ": ";
  const std::vector<std::string_view> parts = Split(text, ':');

  // The source may itself hold ":"; the test is the first part after it that names one.
  std::size_t t = 1;
  while (t < parts.size() && TestCode(parts[t]) < 0) ++t;
  // Index 0 is never tried as a test, so the first part always belongs to the source.
  if (t >= parts.size())
    throw BatchRefusal(where + "falta o teste depois da FV (" + TestList() + ")");
  // For "A:B:tukey:0.01" the parts are A, B, tukey and 0.01; t stops at 2, so fv becomes "A:B" and
  // 0.01 is read as the level.
  for (std::size_t i = 0; i < t; ++i) {
    if (i) spec.fv += ':';
    spec.fv += parts[i];
  }
  // A source made only of blanks, as in " :tukey", is refused.
  if (shell::Trim(spec.fv).empty()) throw BatchRefusal(where + "falta a FV");
  spec.code = TestCode(parts[t]);

  bool haveCoef = false, haveTerms = false;
  for (std::size_t i = t + 1; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const std::size_t eq = part.find('=');
    // Only the part right after the test may lack "=" and be taken as the level. Any later part
    // without "=" is refused, so in "A:tukey:0.01:0.05" the second level is refused.
    if (eq == std::string_view::npos) {
      if (i != t + 1 || spec.alpha)
        throw BatchRefusal(where + "o nível de significância vem logo depois do teste; " +
                           Quoted(part) + " não é CHAVE=VALOR");
      spec.alpha = TrimmedCopy(part);
      continue;
    }
    // The key is the trimmed, lowered text before the first "="; the value keeps its case and any
    // further "=".
    const std::string key = Lower(shell::Trim(part.substr(0, eq)));
    const std::string_view value = part.substr(eq + 1);
    // once refuses a key already seen in this option. coef and termos track this with their own
    // flags because their fields are vectors, not optionals.
    auto once = [&](bool seen) {
      if (seen) throw BatchRefusal(where + "a chave " + key + "= aparece mais de uma vez");
    };
    if (key == "desdobrar") {
      once(spec.desdobrar.has_value());
      spec.desdobrar = TrimmedCopy(value);
      if (spec.desdobrar->empty()) throw BatchRefusal(where + "desdobrar= sem fator");
    } else if (key == "vc") {
      once(spec.vc.has_value());
      const auto items = Split(value, ',');
      // vc= needs exactly four comma-separated, non-blank items, stored as text in the order qmeA,
      // qmeB, b, k.
      if (items.size() != 4)
        throw BatchRefusal(where + "vc= pede quatro valores: ORDEM_A,ORDEM_B,b,k");
      for (auto it : items)
        if (shell::Trim(it).empty())
          throw BatchRefusal(where + "vc= pede quatro valores: ORDEM_A,ORDEM_B,b,k");
      spec.vc = ComplexVarianceSpec{TrimmedCopy(items[0]), TrimmedCopy(items[1]),
                                    TrimmedCopy(items[2]), TrimmedCopy(items[3])};
    } else if (key == "coef") {
      once(haveCoef);
      haveCoef = true;
      spec.contrasts = ParseContrastList(value);
      if (spec.contrasts.empty()) throw BatchRefusal(where + "coef= sem coeficientes");
      for (std::size_t c = 0; c < spec.contrasts.size(); ++c)
        if (spec.contrasts[c].size() < 2)
          throw BatchRefusal(where + "o contraste " + std::to_string(c + 1) +
                             " tem menos de 2 coeficientes");
    } else if (key == "termos") {
      once(haveTerms);
      haveTerms = true;
      // An empty item, as in "termos=Dose,,Dose^2", is refused. The items stay unresolved text
      // here and are resolved later through ResolveRegressionTerms.
      for (auto it : Split(value, ',')) {
        if (shell::Trim(it).empty()) throw BatchRefusal(where + "termos= com termo vazio");
        spec.terms.push_back(TrimmedCopy(it));
      }
    } else {
      throw BatchRefusal(where + "chave desconhecida " + Quoted(key) +
                         " (desdobrar=, vc=, coef=, termos=)");
    }
  }

  if (spec.alpha) {
    // Not a number: refused, where the option window would put 0.05 with a message. A number
    // out of the test's range is replaced by the test itself (see LevelReplacements).
    if (!shell::PlainReal(*spec.alpha))
      throw BatchRefusal(where + "nível de significância errado! " +
                         shell::NotANumberMessage("o nível", *spec.alpha));
  }
  // Code 6 (contrastes) must have coef= and code 7 (regressao) must have termos=, and each of
  // these keys is refused with any other test.
  if (spec.code == 6 && !haveCoef)
    throw BatchRefusal(where + "contrastes pede os coeficientes em coef=");
  if (spec.code != 6 && haveCoef) throw BatchRefusal(where + "coef= só vale com contrastes");
  if (spec.code == 7 && !haveTerms)
    throw BatchRefusal(where + "regressao pede os termos do modelo em termos=");
  if (spec.code != 7 && haveTerms) throw BatchRefusal(where + "termos= só vale com regressao");
  return spec;
}

// The codes are the 1-based positions in kNames, so "log10" gives 4; names are folded, so "Raiz +
// 0.5" matches too.
int TransformCodeOf(std::string_view name) {
  static constexpr const char* kNames[] = {"raiz", "raiz+0.5", "raiz+1", "log10", "ln"};
  const std::string n = Folded(name);
  for (int i = 0; i < 5; ++i)
    if (n == kNames[i]) return i + 1;
  return -1;
}

TransformSpec ParseTransformSpec(std::string_view text) {
  const std::string where = "--transformacao " + Quoted(text) + ": ";
  // rfind takes the last "=", so a response name may itself hold "="; everything after it is the
  // code list.
  const std::size_t eq = text.rfind('=');
  if (eq == std::string_view::npos)
    throw BatchRefusal(where + "use NOME=COD[,COD]... (COD: raiz, raiz+0.5, raiz+1, log10, ln)");
  TransformSpec spec;
  spec.response = TrimmedCopy(text.substr(0, eq));
  if (spec.response.empty()) throw BatchRefusal(where + "falta o nome da variável resposta");
  // Every comma item must be a known name; an empty item, such as one after a trailing comma, has
  // no code and is refused.
  for (auto item : Split(text.substr(eq + 1), ',')) {
    const int code = TransformCodeOf(item);
    if (code < 0)
      throw BatchRefusal(where + "transformação desconhecida " + Quoted(shell::Trim(item)) +
                         " (raiz, raiz+0.5, raiz+1, log10, ln)");
    spec.codes.push_back(code);
  }
  return spec;
}

OutputKind OutputKindOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash or backslash belongs to a folder name, so "out.d/report" has no
  // extension and is refused. The extension keeps its dot and is lowered, so "R.TXT" gives Text.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string ext =
      dot == std::string::npos || (slash != std::string::npos && dot < slash)
          ? std::string()
          : Lower(std::string_view(path).substr(dot));
  if (ext == ".txt") return OutputKind::Text;
  if (ext == ".rtf") return OutputKind::Rtf;
  throw BatchRefusal("--saida " + Quoted(path) + ": o arquivo deve terminar em .txt ou .rtf");
}

// Changes the options in place, merging the transformations and setting kWallerValue and
// outputKind, so it must run before those fields are read.
void CheckOptions(BatchOptions& o) {
  if (o.tabela.empty()) throw BatchRefusal("falta --tabela ARQUIVO (.fdt, .csv, .ods ou .xlsx)");
  if (o.respostas.empty()) throw BatchRefusal("falta --resposta NOME (ao menos uma)");

  // Transformations given in several options for one response are merged in order.
  std::vector<TransformSpec> merged;
  for (const TransformSpec& t : o.transformacoes) {
    if (std::find(o.respostas.begin(), o.respostas.end(), t.response) == o.respostas.end())
      throw BatchRefusal("--transformacao: " + Quoted(t.response) +
                         " não é uma das variáveis de --resposta");
    auto it = std::find_if(merged.begin(), merged.end(),
                           [&](const TransformSpec& m) { return m.response == t.response; });
    if (it == merged.end()) {
      merged.push_back(t);
    } else {
      // Codes from a later option are appended to the first spec of that response: "Y=raiz"
      // followed by "Y=ln" gives Y the codes 1 and 5.
      it->codes.insert(it->codes.end(), t.codes.begin(), t.codes.end());
    }
  }
  // The limit of five applies after merging, so two options of three codes each for one response
  // are refused.
  for (const TransformSpec& m : merged)
    if (m.codes.size() > 5)
      throw BatchRefusal("--transformacao: no máximo 5 transformações por variável (" +
                         Quoted(m.response) + " tem " + std::to_string(m.codes.size()) + ")");
  o.transformacoes = std::move(merged);

  const double k = NumberOption("--k-waller", o.kWaller);
  // The negated test also refuses a value that compares false with everything, such as NaN.
  if (!(k > 1))
    throw BatchRefusal("--k-waller " + Quoted(o.kWaller) + ": K deve ser um número maior que 1");
  o.kWallerValue = k;

  // Without --saida the report goes to standard output; otherwise the extension decides, and any
  // other extension is refused.
  o.outputKind = o.saida.empty() ? OutputKind::Stdout : OutputKindOf(o.saida);
}

std::vector<std::string> LevelReplacements(const BatchOptions& options) {
  std::vector<std::string> notes;
  for (const OptionSpec& spec : options.opcoes) {
    // Only options with a numeric level can produce a note; a level that is not a number was
    // already refused by ParseOptionSpec.
    if (!spec.alpha) continue;
    const auto level = shell::PlainReal(*spec.alpha);
    if (!level) continue;
    // The level each test uses in place of the given one (contrasts: above 0 and at most 0.5).
    double used = *level;
    // Codes 1 to 5 ask the procedures which level they use. Contrasts keep a level in (0, 0.5] and
    // use 0.05 otherwise, so "A:contrastes:0.7" gets a note saying 0.05. Any other code keeps the
    // given level and never gets a note.
    switch (spec.code) {
      case 1: used = anova::NivelTukey(*level); break;
      case 2: used = anova::NivelSNK(*level); break;
      case 3:
      case 4: used = anova::NivelAgrupa(*level); break;
      case 5: used = anova::NivelScottKnott(*level); break;
      case 6: used = *level > 0 && *level <= 0.5 ? *level : 0.05; break;
      default: break;
    }
    // The comparison is exact: a note appears only when the used level differs from the parsed
    // one.
    if (used != *level)
      notes.push_back("--opcao " + Quoted(spec.text) + ": nível de significância " +
                      Quoted(*spec.alpha) + " fora do intervalo do teste; usado " +
                      shell::FormatGeneral(used, shell::NumberLocale::Dot()));
  }
  return notes;
}

}  // namespace tolmex::batch
