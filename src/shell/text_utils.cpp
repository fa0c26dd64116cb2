/*
 * Counts, cuts, pads, checks, trims and encodes UTF-8 text by code points rather than bytes.
 * Counting and cutting rest on IsContinuation: a byte of the form 10xxxxxx never starts a code
 * point, so counting the other bytes counts code points and stopping on one of them never splits a
 * sequence.
 */
#include "shell/text_utils.h"

namespace tolmex::shell {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

// Stops at the lead byte that would start code point n+1, so the cut never splits a sequence.
// Example: "aéb" is 61 C3 A9 62; with n=2 the lead bytes sit at 0, 1 and 3, count is 2 at i=3, and
// the result is "aé". An n of 0 gives an empty string, and an n past the length gives all of s.
std::string Utf8Left(std::string_view s, std::size_t n) {
  std::size_t count = 0, i = 0;
  for (; i < s.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
      if (count == n) break;
      ++count;
    }
  }
  return std::string(s.substr(0, i));
}

// Width is counted in code points, so "é" (two bytes) needs n-1 spaces; a string already n or
// longer comes back unchanged.
std::string PadRight(std::string_view s, std::size_t n) {
  std::string r(s);
  const std::size_t len = Utf8Length(s);
  if (len < n) r.append(n - len, ' ');
  return r;
}

std::string PadLeft(std::string_view s, std::size_t n) {
  const std::size_t len = Utf8Length(s);
  std::string r;
  if (len < n) r.append(n - len, ' ');
  r.append(s);
  return r;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The extra continuation bytes sit at i+1 to i+extra, so i+extra must still be an index; a
    // sequence cut short at the end fails.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if (!IsContinuation(cc)) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are invalid.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return false;
    i += extra + 1;
  }
  return true;
}

// Any byte up to 0x20 counts as blank, so ASCII controls go too; bytes of multibyte characters are
// 0x80 or more and stay. An all-blank input gives an empty view into s.
std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace tolmex::shell
