#pragma once
// What the fuzz targets of tolmex-batch share: a fresh working folder where every file a run
// writes stays (removed at exit), the lines of an input, file names kept inside that folder,
// and the check for a value that is not a finite number shown in a report.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolmex::fuzz {

namespace fs = std::filesystem;

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// A fresh temporary folder, made the working folder on first use. libFuzzer must be given
// absolute paths for its corpus and crash files (scripts/fuzz.sh does).
inline const fs::path& Sandbox() {
  static const fs::path dir = [] {
    std::string t = (fs::temp_directory_path() / "tolmex-batch-fuzz-XXXXXX").string();
    Check(mkdtemp(t.data()) != nullptr);
    fs::current_path(t);
    std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(Sandbox(), ec);
    });
    return fs::path(t);
  }();
  return dir;
}

// The names of the files in the working folder, but those in `keep`.
inline std::set<std::string> SandboxFiles(const std::set<std::string>& keep = {}) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(Sandbox()))
    if (!keep.count(e.path().filename().string())) names.insert(e.path().filename().string());
  return names;
}

// Removes everything from the working folder but the files in `keep`.
inline void EmptySandbox(const std::set<std::string>& keep = {}) {
  for (const auto& e : fs::directory_iterator(Sandbox()))
    if (!keep.count(e.path().filename().string())) fs::remove_all(e.path());
}

// The input split at line feeds (an empty input is one empty line).
inline std::vector<std::string> Lines(std::string_view input) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t nl = input.find('\n', start);
    const std::size_t end = nl == std::string_view::npos ? input.size() : nl;
    lines.emplace_back(input.substr(start, end - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Keeps a file name inside the working folder: no separators, no "." or "..".
inline std::string Local(std::string a) {
  for (char& c : a)
    if (c == '/' || c == '\\') c = '_';
  if (a == "." || a == "..") a = "x";
  return a;
}

// "nan", and with `inf` also "inf" (not that of "informe", "informação"), in any case.
inline bool ShowsNonFinite(std::string_view text, bool inf = true) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const char a = lower(text[i]), b = lower(text[i + 1]), c = lower(text[i + 2]);
    if (a == 'n' && b == 'a' && c == 'n') return true;
    if (inf && a == 'i' && b == 'n' && c == 'f') {
      const char d = i + 3 < text.size() ? lower(text[i + 3]) : ' ';
      if (d != 'o' && d != 'e') return true;
    }
  }
  return false;
}

}  // namespace tolmex::fuzz
