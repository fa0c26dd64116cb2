/*
 * Converts between RichDocument and RTF, and turns file bytes into a document. WriteRtf walks the
 * paragraphs twice: first to collect the font and color tables, then to write each paragraph,
 * emitting only the format controls that differ from the previous run. RtfReader scans the input
 * once with a stack of GroupState copies, so a closing brace restores the outer formatting, and it
 * routes each character by destination into the font table, the color table or paragraph runs.
 * DocumentFromFileData chooses RTF, UTF-8 or Windows-1252 plain text by inspecting the data.
 */
#include "shell/rtf.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "shell/convert.h"
#include "shell/text_utils.h"

namespace tolmex::shell {

namespace {

// Windows-1252 bytes 0x80..0x9F; the other bytes above 0x7F are Latin-1.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char32_t FromCp1252(unsigned char b) {
  // b - 0x80 maps 0x80..0x9F to table slots 0..31; every other byte is returned as its own code
  // point.
  if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
  return b;
}

// Decodes one code point at s[i], advancing i; invalid sequences give U+FFFD and advance
// one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // An ASCII byte is its own code point.
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  // The lead byte's high bits give the length, and its low bits seed cp: 0xC3 gives len 2 and cp
  // 0x03.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // For a sequence cut off at the end of the string only one byte is consumed, so the remaining
  // bytes are decoded on their own.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Each continuation byte must match 10xxxxxx and adds 6 bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29
  // = 0xE9.
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (0xC0 0x80 gives 0, which is below 0x80), values past U+10FFFF, and
  // surrogate code points.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

// ---------------------------------------------------------------------------------------
// Writer

void AppendInt(std::string& out, long long v) { out += std::to_string(v); }

void AppendUnicodeEscape(std::string& out, char32_t unit) {
  // RTF takes signed 16-bit values.
  long long v = static_cast<long long>(unit);
  if (v > 32767) v -= 65536;
  out += "\\u";
  AppendInt(out, v);
  out += '?';
}

// Escaped text. `needSpace` tells that a control word was just written and text starting
// with a letter, a digit or a space would run into it.
void AppendEscaped(std::string& out, std::string_view text, bool& needSpace) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Invalid UTF-8 is written as U+FFFD, because NextCodePoint yields it for each bad byte.
    const char32_t cp = NextCodePoint(text, i);
    // A tab becomes a control word, so a following letter, digit or space must be kept apart from
    // it.
    if (cp == '\t') {
      out += "\\tab";
      needSpace = true;
      continue;
    }
    // Other control characters, CR and LF among them, are dropped along with DEL; paragraphs are
    // separated by \par instead.
    if (cp < 0x20 || cp == 0x7F) continue;
    if (cp < 0x80) {
      // A single space ends the previous control word, and readers consume it as the delimiter
      // rather than as text.
      if (needSpace) out += ' ';
      needSpace = false;
      // Backslash and braces are RTF syntax characters and are written as \\, \{ and \}.
      if (cp == '\\' || cp == '{' || cp == '}') out += '\\';
      out += static_cast<char>(cp);
      continue;
    }
    // Beyond the BMP the code point is split into a surrogate pair: U+1F600 gives v = 0xF600, a
    // high unit of 0xD83D and a low unit of 0xDE00.
    if (cp > 0xFFFF) {
      const char32_t v = cp - 0x10000;
      AppendUnicodeEscape(out, 0xD800 + (v >> 10));
      AppendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
    } else {
      AppendUnicodeEscape(out, cp);
    }
    // An escape ends with '?', which already delimits it, so no space is needed next.
    needSpace = false;
  }
}

// Chooses the font-table family control from the font name alone; names not listed here get \fnil.
const char* FontFamilyWord(const std::string& name) {
  if (name == "Courier New" || name == "Courier" || name.find("Mono") != std::string::npos)
    return "\\fmodern";
  if (name == "Times New Roman" || name == "Times") return "\\froman";
  if (name == "Arial" || name == "Helvetica") return "\\fswiss";
  return "\\fnil";
}

// RTF \fs counts half-points, so 10 pt gives 20; the clamp keeps it to 2..3276, the same range the
// reader accepts for \fs.
int HalfPoints(double size) {
  const int hp = RoundToInt(size * 2);
  return std::clamp(hp, 2, 3276);
}

}  // namespace

std::string WriteRtf(const RichDocument& doc) {
  std::vector<std::string> fonts;
  std::vector<Rgb> colors;
  // Fonts are numbered from 0 in order of first use, and repeated names reuse their index.
  auto fontIndex = [&](const std::string& name) {
    auto it = std::find(fonts.begin(), fonts.end(), name);
    if (it != fonts.end()) return static_cast<int>(it - fonts.begin());
    fonts.push_back(name);
    return static_cast<int>(fonts.size() - 1);
  };
  // Color indices start at 1, because entry 0 of \colortbl is the empty automatic color written as
  // the leading ';'.
  auto colorIndex = [&](const Rgb& c) {
    auto it = std::find(colors.begin(), colors.end(), c);
    if (it != colors.end()) return static_cast<int>(it - colors.begin()) + 1;
    colors.push_back(c);
    return static_cast<int>(colors.size());
  };
  // The first pass fills both tables so they can be written before the body, and it remembers the
  // first run's format as the starting state.
  const CharFormat* first = nullptr;
  bool anyBullet = false;
  for (const auto& p : doc.paragraphs) {
    anyBullet = anyBullet || p.bullet;
    for (const auto& r : p.runs) {
      if (!first) first = &r.format;
      fontIndex(r.format.font);
      colorIndex(r.format.color);
    }
  }
  const CharFormat defaults;
  // A document with no runs still gets one font and one color from a default CharFormat, so \f0
  // and \cf1 refer to real entries.
  if (!first) {
    first = &defaults;
    fontIndex(defaults.font);
    colorIndex(defaults.color);
  }
  // The Symbol font for bullets takes the index after all text fonts; -1 means there are no
  // bullets and no Symbol entry.
  const int symbolFont = anyBullet ? static_cast<int>(fonts.size()) : -1;

  std::string out;
  std::size_t textBytes = 0;
  for (const auto& p : doc.paragraphs)
    for (const auto& r : p.runs) textBytes += r.text.size();
  // Reserves roughly the text size plus per-paragraph and header overhead; escapes can lengthen
  // the output, which only causes a regrowth.
  out.reserve(textBytes + doc.paragraphs.size() * 8 + 512);

  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (std::size_t k = 0; k < fonts.size(); ++k) {
    out += "{\\f";
    AppendInt(out, static_cast<long long>(k));
    out += FontFamilyWord(fonts[k]);
    out += "\\fcharset0";
    bool needSpace = true;
    std::string name = fonts[k];
    // A ';' ends a font-table entry, so it is stripped from the name; needSpace puts a space
    // between \fcharset0 and the name.
    name.erase(std::remove(name.begin(), name.end(), ';'), name.end());
    AppendEscaped(out, name, needSpace);
    out += ";}";
  }
  if (symbolFont >= 0) {
    out += "{\\f";
    AppendInt(out, symbolFont);
    out += "\\ftech\\fcharset2 Symbol;}";
  }
  out += "}\n{\\colortbl;";
  for (const auto& c : colors) {
    out += "\\red";
    AppendInt(out, c.r);
    out += "\\green";
    AppendInt(out, c.g);
    out += "\\blue";
    AppendInt(out, c.b);
    out += ';';
  }
  // The generator group starts with \*, so readers that do not know it skip it.
  out += "}\n{\\*\\generator Tolmex;}\\viewkind4\n";

  // The opening \plain state equals the first run's format, so the first run needs no format
  // controls of its own.
  CharFormat cur = *first;
  out += "\\pard\\plain\\f";
  AppendInt(out, fontIndex(cur.font));
  out += "\\fs";
  AppendInt(out, HalfPoints(cur.size));
  if (cur.bold) out += "\\b";
  if (cur.italic) out += "\\i";
  if (cur.underline) out += "\\ul";
  out += "\\cf";
  AppendInt(out, colorIndex(cur.color));
  bool needSpace = true;

  // \pard resets only paragraph properties while character formatting carries over, so cur is not
  // reset between paragraphs.
  for (const auto& p : doc.paragraphs) {
    out += "\\pard";
    if (p.bullet) {
      out += "{\\pntext\\f";
      AppendInt(out, symbolFont);
      out += "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf";
      AppendInt(out, symbolFont);
      out += "\\pnindent360{\\pntxtb\\'B7}}\\fi-360\\li360";
    }
    switch (p.alignment) {
      case Alignment::Left: out += "\\ql"; break;
      case Alignment::Right: out += "\\qr"; break;
      case Alignment::Center: out += "\\qc"; break;
      case Alignment::Justify: out += "\\qj"; break;
    }
    // The alignment word just written needs a delimiting space before any text.
    needSpace = true;
    for (const auto& r : p.runs) {
      const CharFormat& f = r.format;
      // Only properties that differ from the previous run are written; sizes are compared in
      // half-points, so two sizes with the same \fs value produce no control.
      if (f.font != cur.font) {
        out += "\\f";
        AppendInt(out, fontIndex(f.font));
        needSpace = true;
      }
      if (HalfPoints(f.size) != HalfPoints(cur.size)) {
        out += "\\fs";
        AppendInt(out, HalfPoints(f.size));
        needSpace = true;
      }
      if (f.bold != cur.bold) {
        out += f.bold ? "\\b" : "\\b0";
        needSpace = true;
      }
      if (f.italic != cur.italic) {
        out += f.italic ? "\\i" : "\\i0";
        needSpace = true;
      }
      if (f.underline != cur.underline) {
        out += f.underline ? "\\ul" : "\\ulnone";
        needSpace = true;
      }
      if (!(f.color == cur.color)) {
        out += "\\cf";
        AppendInt(out, colorIndex(f.color));
        needSpace = true;
      }
      // cur follows the state the reader will hold, so it must be updated after the comparisons
      // above.
      cur = f;
      AppendEscaped(out, r.text, needSpace);
    }
    out += "\\par\n";
    // The newline after \par already ends that control word.
    needSpace = false;
  }
  out += "}\n";
  return out;
}

// ---------------------------------------------------------------------------------------
// Reader

namespace {

// Where the characters of the current group go: paragraph text, nowhere, the font-name buffer, the
// color components, or the bullet settings.
enum class Dest { Normal, Skip, FontTable, ColorTable, Pn };

// Each new group gets a copy of its parent's state, which is popped at '}', so formatting set
// inside braces ends with them.
struct GroupState {
  Dest dest = Dest::Normal;
  int font = -1;  // -1: the default font
  // 24 half-points, that is 12 pt, until \fs is seen.
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false;
  // An index into the color table; 0 and indices with no entry keep the default color.
  int color = 0;
  int uc = 1;
  bool ignorableNext = false;  // "\*" seen at the start of this group
};

// Reads RTF into a RichDocument in one pass; Run is meant to be called once, since it moves the
// document out.
class RtfReader {
 public:
  explicit RtfReader(std::string_view s) : s_(s) {}

  RichDocument Run() {
    std::size_t i = 0;
    bool started = false;
    while (i < s_.size()) {
      const char c = s_[i];
      if (c == '{') {
        ++i;
        skipChars_ = 0;
        // Groups deeper than kMaxDepth are only counted; while overflow_ is positive every
        // character and control word is ignored until their braces close.
        if (stack_.size() >= kMaxDepth) {
          ++overflow_;
          continue;
        }
        // The first group starts from default values.
        GroupState g = stack_.empty() ? GroupState{} : stack_.back();
        g.ignorableNext = false;
        stack_.push_back(g);
        started = true;
      } else if (c == '}') {
        ++i;
        skipChars_ = 0;
        if (overflow_ > 0) {
          --overflow_;
          continue;
        }
        // A '}' with no open group is skipped.
        if (stack_.empty()) continue;
        // Each entry group inside \fonttbl inherits the FontTable destination, so its closing
        // brace commits the entry even when its ';' is missing.
        if (stack_.back().dest == Dest::FontTable) fontEntryEnd();
        stack_.pop_back();
        // Closing the outermost group ends the document, and anything after it is ignored.
        if (stack_.empty() && started) break;
      } else if (c == '\\') {
        i = controlAt(i);
      } else {
        ++i;
        // Raw CR and LF only lay out the RTF source; paragraph breaks come from \par.
        if (c == '\r' || c == '\n') continue;
        if (overflow_ > 0 || stack_.empty()) continue;
        if (skipChars_ > 0) {
          --skipChars_;
          continue;
        }
        if (c == '\t') {
          text('\t');
          continue;
        }
        if (static_cast<unsigned char>(c) < 0x20) continue;
        text(FromCp1252(static_cast<unsigned char>(c)));
      }
    }
    // A high surrogate still waiting at the end becomes U+FFFD.
    flushSurrogate();
    // Text after the last \par becomes a final paragraph, and no empty one is added.
    if (!para_.runs.empty()) endParagraph();
    return std::move(doc_);
  }

 private:
  // Caps the group stack at 4096 states; deeper '{' are only counted in overflow_.
  static constexpr std::size_t kMaxDepth = 4096;

  // Needs a non-empty stack; every caller checks stack_ first.
  GroupState& st() { return stack_.back(); }

  // Parses the control word or symbol at s_[i] ('\\'); returns the index after it.
  std::size_t controlAt(std::size_t i) {
    ++i;
    if (i >= s_.size()) return i;
    const char c = s_[i];
    // A control symbol is a backslash followed by one non-letter.
    if (!IsLetter(c)) {
      ++i;
      if (overflow_ > 0 || stack_.empty()) return i;
      // \'hh reads up to two hex digits as one code-page byte; with no digits, nothing is added.
      if (c == '\'') {
        int v = 0, n = 0;
        while (n < 2 && i < s_.size() && HexValue(s_[i]) >= 0) {
          v = v * 16 + HexValue(s_[i]);
          ++i;
          ++n;
        }
        if (skipChars_ > 0) {
          --skipChars_;
          return i;
        }
        if (n > 0) byteText(static_cast<unsigned char>(v));
        return i;
      }
      if (skipChars_ > 0) {
        --skipChars_;
        return i;
      }
      switch (c) {
        case '\\': case '{': case '}': text(static_cast<char32_t>(c)); break;
        case '~': text(0x00A0); break;
        case '_': text(0x2011); break;
        // \* marks the next control word as an ignorable destination.
        case '*': st().ignorableNext = true; break;
        // A backslash before a raw line break is a paragraph break.
        case '\r': case '\n': paragraphBreak(); break;
        default: break;  // "\-" and unknown symbols
      }
      return i;
    }
    const std::size_t wordStart = i;
    while (i < s_.size() && IsLetter(s_[i])) ++i;
    // Only the first 32 letters are kept; every word tested below is shorter, so a longer word
    // matches none of them.
    std::string_view word = s_.substr(wordStart, std::min<std::size_t>(i - wordStart, 32));
    bool hasParam = false;
    bool negative = false;
    long long param = 0;
    // A '-' is taken as a sign only when a digit follows it.
    if (i < s_.size() && s_[i] == '-' && i + 1 < s_.size() && IsDigit(s_[i + 1])) {
      negative = true;
      ++i;
    }
    while (i < s_.size() && IsDigit(s_[i])) {
      hasParam = true;
      // Digits stop accumulating past 100000000000, so param cannot overflow; the clamp below
      // brings it into int range.
      if (param < 100000000000LL) param = param * 10 + (s_[i] - '0');
      ++i;
    }
    if (negative) param = -param;
    // The single space after a control word is its delimiter and is consumed.
    if (i < s_.size() && s_[i] == ' ') ++i;
    if (overflow_ > 0 || stack_.empty()) return i;
    const int p = static_cast<int>(std::clamp<long long>(param, -2147483647LL, 2147483647LL));
    // \binN is followed by N raw bytes that are jumped over, even in skipped destinations and
    // before any fallback skip; a missing or zero count skips nothing.
    if (word == "bin") {
      // Binary data: skip it whole.
      const std::size_t n = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
      return std::min(s_.size(), i + n);
    }
    if (skipChars_ > 0) {
      --skipChars_;
      return i;
    }
    controlWord(word, hasParam, p);
    return i;
  }

  // Dispatches on the group's destination; only groups in Normal reach the text and formatting
  // words at the end.
  void controlWord(std::string_view w, bool hasParam, int p) {
    GroupState& g = st();
    // The word after \* names the destination: \pn is read for bullets, and any other makes the
    // whole group skipped.
    if (g.ignorableNext) {
      g.ignorableNext = false;
      if (w == "pn") {
        g.dest = Dest::Pn;
      } else if (g.dest != Dest::Skip) {
        // An ignorable destination we do not read.
        g.dest = Dest::Skip;
      }
      return;
    }
    if (g.dest == Dest::Skip) return;
    if (g.dest == Dest::Pn) {
      // Inside \pn a level word marks the paragraph as bulleted, and the bullet text groups
      // \pntxtb and \pntxta are skipped.
      if (w == "pnlvlblt" || w == "pnlvlbody" || w == "pnlvlcont") paraBullet_ = true;
      if (w == "pntxtb" || w == "pntxta") g.dest = Dest::Skip;
      return;
    }
    if (g.dest == Dest::FontTable) {
      if (w == "f" && hasParam) {
        fontEntryStart();
        fontIndex_ = p;
      } else if (w == "u" && hasParam) {
        const int unit = UnicodeUnit(p);
        if (unit >= 0x20 && unit != 0x7F) AppendUtf8(fontName_, static_cast<char32_t>(unit));
        skipChars_ = g.uc;
      } else if (w == "uc" && hasParam) {
        g.uc = std::clamp(p, 0, 16);
      }
      return;
    }
    if (g.dest == Dest::ColorTable) {
      // Components are kept, clamped to 0..255, until a ';' closes the entry.
      if (w == "red") red_ = std::clamp(p, 0, 255), colorSet_ = true;
      else if (w == "green") green_ = std::clamp(p, 0, 255), colorSet_ = true;
      else if (w == "blue") blue_ = std::clamp(p, 0, 255), colorSet_ = true;
      return;
    }
    // Destinations.
    if (w == "fonttbl") {
      g.dest = Dest::FontTable;
      fontEntryStart();
      return;
    }
    if (w == "colortbl") {
      g.dest = Dest::ColorTable;
      return;
    }
    // \pntext and \listtext hold the visible bullet of a list paragraph: the paragraph is marked
    // as bulleted and their text is dropped.
    if (w == "pntext" || w == "listtext") {
      paraBullet_ = true;
      g.dest = Dest::Skip;
      return;
    }
    if (w == "pn") {
      g.dest = Dest::Pn;
      return;
    }
    // Destinations whose content is not document text, so the whole group is skipped.
    if (w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" ||
        w == "headerl" || w == "headerr" || w == "headerf" || w == "footer" ||
        w == "footerl" || w == "footerr" || w == "footerf" || w == "footnote" ||
        w == "fldinst" || w == "xe" || w == "tc" || w == "themedata" || w == "colorschememapping" ||
        w == "listtable" || w == "listoverridetable" || w == "rsidtbl" || w == "generator" ||
        w == "latentstyles" || w == "datastore" || w == "xmlnstbl" || w == "mmathPr" ||
        w == "filetbl" || w == "revtbl" || w == "userprops" || w == "nonshppict" ||
        w == "shppict" || w == "bkmkstart" || w == "bkmkend" || w == "atnid" ||
        w == "annotation" || w == "template" || w == "shp") {
      g.dest = Dest::Skip;
      return;
    }
    // Text and formatting.
    if (w == "par" || w == "line" || w == "sect") {
      // \line and \sect are also read as paragraph breaks.
      paragraphBreak();
    } else if (w == "tab") {
      text('\t');
    } else if (w == "u" && hasParam) {
      unicodeUnit(UnicodeUnit(p));
      skipChars_ = g.uc;
    } else if (w == "uc" && hasParam) {
      g.uc = std::clamp(p, 0, 16);
    } else if (w == "pard") {
      // Alignment and bullet belong to the reader, not to the group, so they outlast '}' until
      // \pard or a change.
      paraAlign_ = Alignment::Left;
      paraBullet_ = false;
    } else if (w == "ql") {
      paraAlign_ = Alignment::Left;
    } else if (w == "qr") {
      paraAlign_ = Alignment::Right;
    } else if (w == "qc") {
      paraAlign_ = Alignment::Center;
    } else if (w == "qj") {
      paraAlign_ = Alignment::Justify;
    } else if (w == "ls" && hasParam) {
      // Any list reference \lsN is taken as a bullet.
      paraBullet_ = true;
    } else if (w == "plain") {
      const int uc = g.uc;
      const Dest d = g.dest;
      g = GroupState{};
      g.uc = uc;
      g.dest = d;
    } else if (w == "b") {
      // \b and \b1 turn bold on and \b0 turns it off; \i and the underline words work the same
      // way.
      g.bold = !hasParam || p != 0;
    } else if (w == "i") {
      g.italic = !hasParam || p != 0;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" ||
               w == "ulth" || w == "ulwave") {
      g.underline = !hasParam || p != 0;
    } else if (w == "ulnone") {
      g.underline = false;
    } else if (w == "f" && hasParam) {
      g.font = p;
    } else if (w == "fs" && hasParam) {
      // Zero or negative sizes are ignored.
      if (p > 0) g.halfPoints = std::clamp(p, 2, 3276);
    } else if (w == "cf" && hasParam) {
      // The color index is checked against the table only when a run's format is built.
      g.color = p;
    } else if (w == "deff" && hasParam) {
      // \deffN names the font used while a group has no \f.
      defaultFont_ = p;
    } else if (w == "emdash") {
      text(0x2014);
    } else if (w == "endash") {
      text(0x2013);
    } else if (w == "bullet") {
      text(0x2022);
    } else if (w == "lquote") {
      text(0x2018);
    } else if (w == "rquote") {
      text(0x2019);
    } else if (w == "ldblquote") {
      text(0x201C);
    } else if (w == "rdblquote") {
      text(0x201D);
    }
  }

  void fontEntryStart() {
    // Commits any pending entry before starting a fresh one.
    fontEntryEnd();
    fontIndex_ = -1;
    fontName_.clear();
  }
  void fontEntryEnd() {
    if (fontIndex_ >= 0) {
      std::string name(Trim(fontName_));
      // Stores the trimmed name under its index; empty names are dropped, and the first name given
      // to an index wins.
      if (!name.empty() && !fonts_.count(fontIndex_)) fonts_[fontIndex_] = name;
    }
    fontIndex_ = -1;
    fontName_.clear();
  }

  // In the font table the byte becomes part of the name; control bytes and DEL are left out.
  void byteText(unsigned char b) {
    GroupState& g = st();
    if (g.dest == Dest::FontTable) {
      if (b >= 0x20 && b != 0x7F) AppendUtf8(fontName_, FromCp1252(b));
      return;
    }
    text(FromCp1252(b));
  }

  void unicodeUnit(int unit) {
    // In normal text a high surrogate is held until the next unit, and a second high surrogate
    // first turns the held one into U+FFFD.
    if (st().dest == Dest::Normal && unit >= 0xD800 && unit <= 0xDBFF) {
      flushSurrogate();
      highSurrogate_ = unit;
      return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) {
      const char32_t cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
      highSurrogate_ = 0;
      text(cp);
      return;
    }
    text(static_cast<char32_t>(unit));
  }

  void flushSurrogate() {
    if (highSurrogate_) {
      highSurrogate_ = 0;
      // Uses textRaw, because text would call flushSurrogate again.
      textRaw(0xFFFD);
    }
  }

  void text(char32_t cp) {
    // Control characters other than tab, and DEL, are dropped here, whichever path they came by.
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F) return;
    GroupState& g = st();
    switch (g.dest) {
      case Dest::Normal: break;
      case Dest::FontTable:
        // A ';' ends the font entry; tabs are not kept in names.
        if (cp == ';')
          fontEntryEnd();
        else if (cp != '\t')
          AppendUtf8(fontName_, cp);
        return;
      case Dest::ColorTable:
        // A ';' closes a color entry; an entry with no component, such as the leading empty one,
        // is stored as nullopt so that indices stay aligned with \cfN.
        if (cp == ';') {
          colorTable_.push_back(colorSet_ ? std::optional<Rgb>(Rgb{static_cast<std::uint8_t>(red_),
                                                                   static_cast<std::uint8_t>(green_),
                                                                   static_cast<std::uint8_t>(blue_)})
                                          : std::nullopt);
          red_ = green_ = blue_ = 0;
          colorSet_ = false;
        }
        return;
      default: return;
    }
    // A held high surrogate is written as U+FFFD before ordinary text, so a surrogate never pairs
    // across other text.
    flushSurrogate();
    textRaw(cp);
  }

  void textRaw(char32_t cp) {
    // Ignores text outside groups and outside Normal destinations.
    if (stack_.empty() || st().dest != Dest::Normal) return;
    // The run's format is worked out only when the group's formatting changed.
    const GroupState& g = st();
    const FormatKey key{g.font, g.halfPoints, g.bold, g.italic, g.underline, g.color};
    // When the group's raw key changed, the resolved format is built, and a new run starts only if
    // that format differs too; so \b\b0 or two indices that name the same font do not split runs.
    if (para_.runs.empty() || !(key == lastKey_)) {
      CharFormat f = currentFormat();
      if (para_.runs.empty() || !(para_.runs.back().format == f)) para_.runs.push_back({{}, f});
      lastKey_ = key;
    }
    AppendUtf8(para_.runs.back().text, cp);
  }

  struct FormatKey {
    int font = 0, halfPoints = 0;
    bool bold = false, italic = false, underline = false;
    int color = 0;
    bool operator==(const FormatKey&) const = default;
  };
  // Key of the last run appended; it is only consulted while the current paragraph has runs.
  FormatKey lastKey_;

  CharFormat currentFormat() {
    const GroupState& g = st();
    CharFormat f;
    // The group's \f is used, or \deff when there is none; an index missing from the table falls
    // back to the report font.
    int fi = g.font >= 0 ? g.font : defaultFont_;
    auto it = fonts_.find(fi);
    f.font = it != fonts_.end() ? it->second : std::string(kReportFontName);
    // Half-points are halved: 21 gives 10.5 pt.
    f.size = g.halfPoints / 2.0;
    f.bold = g.bold;
    f.italic = g.italic;
    f.underline = g.underline;
    // A color index outside the table, or one naming an empty entry, keeps CharFormat's default
    // color.
    if (g.color > 0 && static_cast<std::size_t>(g.color) < colorTable_.size() &&
        colorTable_[g.color])
      f.color = *colorTable_[g.color];
    return f;
  }

  void paragraphBreak() {
    // Breaks inside tables and skipped destinations are ignored.
    if (stack_.empty() || st().dest != Dest::Normal) return;
    flushSurrogate();
    endParagraph();
  }

  void endParagraph() {
    // Alignment and bullet are read when the paragraph ends, so a \qc anywhere before \par applies
    // to the whole paragraph.
    para_.alignment = paraAlign_;
    para_.bullet = paraBullet_;
    doc_.paragraphs.push_back(std::move(para_));
    para_ = Paragraph{};
  }

  // \uN takes a signed 16-bit value; anything outside gives U+FFFD.
  static int UnicodeUnit(int p) {
    if (p < -32768 || p > 65535) return 0xFFFD;
    // Negative values wrap: -3 gives 65533.
    return p < 0 ? p + 65536 : p;
  }
  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  // Returns -1 for a non-hex character, which ends a \'hh early.
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::string_view s_;
  std::vector<GroupState> stack_;
  // Groups opened past kMaxDepth and not yet closed.
  std::size_t overflow_ = 0;
  int skipChars_ = 0;
  // The held high surrogate, or 0 when none is held.
  int highSurrogate_ = 0;
  // Font names by their font-table index.
  std::map<int, std::string> fonts_;
  int fontIndex_ = -1;
  std::string fontName_;
  int defaultFont_ = 0;
  // Color entries in table order, including the usually empty entry 0.
  std::vector<std::optional<Rgb>> colorTable_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSet_ = false;
  Alignment paraAlign_ = Alignment::Left;
  bool paraBullet_ = false;
  Paragraph para_;
  RichDocument doc_;
};

}  // namespace

RichDocument ReadRtf(std::string_view rtf) { return RtfReader(rtf).Run(); }

// Allows a UTF-8 byte-order mark and leading whitespace before "{\rtf".
bool LooksLikeRtf(std::string_view data) {
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  while (!data.empty() && (data[0] == ' ' || data[0] == '\t' || data[0] == '\r' || data[0] == '\n'))
    data.remove_prefix(1);
  return data.substr(0, 5) == "{\\rtf";
}

// Tries RTF first, then UTF-8 text, and finally reads each byte as Windows-1252, which cannot
// fail; the byte-order mark is removed for plain text.
RichDocument DocumentFromFileData(std::string_view data, const CharFormat& plainFormat) {
  if (LooksLikeRtf(data)) return ReadRtf(data);
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  if (IsValidUtf8(data)) return RichDocument::FromPlainText(data, plainFormat);
  std::string utf8;
  // Reserves a little extra room, because bytes above 0x7F grow to two or three UTF-8 bytes.
  utf8.reserve(data.size() + data.size() / 8);
  for (char c : data) AppendUtf8(utf8, FromCp1252(static_cast<unsigned char>(c)));
  return RichDocument::FromPlainText(utf8, plainFormat);
}

}  // namespace tolmex::shell
