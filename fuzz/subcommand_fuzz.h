#pragma once
// The fuzz targets of one subcommand's options (descritivas, regressao, kernel, bootstrap,
// plano): the input is the command line after the subcommand, one argument per line. The
// value after "--tabela" is always the target's own table, written once into the working
// folder; every other file name is kept inside that folder. Properties, whatever the
// arguments:
//  - the run ends with status 0, 1 or 2, and nothing escapes;
//  - a refusal (2) says why on standard error and runs nothing: no report on standard
//    output, no file written, the tables as they were;
//  - a report (0) is not empty, and neither it nor a .txt report file shows a value that is
//    not a finite number ("nan", "inf"), once the texts typed in the arguments are set aside
//    (a report repeats some of them as typed).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch_fuzz_support.h"

namespace tolmex::fuzz {

namespace detail {

inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The report in lower case without the texts of the arguments (whole, and their pieces between
// ":", ",", "=" and blanks) that themselves show "nan" or "inf".
inline std::string WithoutTypedTexts(const std::string& report, const std::vector<std::string>& args) {
  std::string text = Lower(report);
  std::vector<std::string> typed;
  for (const std::string& a : args) {
    const std::string l = Lower(a);
    typed.push_back(l);
    std::string piece;
    for (char c : l + " ") {
      if (c == ':' || c == ',' || c == '=' || c == ' ' || c == '\t') {
        typed.push_back(piece);
        piece.clear();
      } else {
        piece += c;
      }
    }
  }
  for (const std::string& t : typed) {
    if (t.empty() || !ShowsNonFinite(t)) continue;
    for (std::size_t at = text.find(t); at != std::string::npos; at = text.find(t, at))
      text.replace(at, t.size(), " ");
  }
  return text;
}

}  // namespace detail

// Runs `subcommand` with the input's arguments; `tables` maps file names to their contents.
inline int RunSubcommandCase(const char* subcommand, const std::map<std::string, std::string>& tables,
                             const std::uint8_t* data, std::size_t size) {
  Sandbox();
  static const std::set<std::string> keep = [&] {
    std::set<std::string> names;
    for (const auto& [name, text] : tables) {
      std::ofstream(Sandbox() / name, std::ios::binary) << text;
      names.insert(name);
    }
    return names;
  }();
  const std::string table = tables.empty() ? std::string("nao-existe.csv") : tables.begin()->first;

  std::vector<std::string> args{subcommand};
  bool tableNext = false;
  for (std::string a : Lines(std::string_view(reinterpret_cast<const char*>(data), size))) {
    a = Local(a);
    if (tableNext) a = table;
    else if (a.rfind("--tabela=", 0) == 0) a = "--tabela=" + table;
    tableNext = a == "--tabela";
    args.push_back(a);
  }
  // A huge plan, grid or number of resamples is slow, not wrong: numbers of more than five
  // digits are left out.
  for (const std::string& a : args) {
    int digits = 0;
    for (char c : a)
      if ((digits = c >= '0' && c <= '9' ? digits + 1 : 0) > 5) return 0;
  }

  std::ostringstream out, err;
  const int status = batch::Main(args, out, err);
  Check(status == batch::kExitOk || status == batch::kExitFailure || status == batch::kExitRefused);
  if (status == batch::kExitRefused) {
    Check(!err.str().empty());
    Check(out.str().empty());
    Check(SandboxFiles(keep).empty());
    for (const auto& [name, text] : tables) Check(detail::ReadAll(Sandbox() / name) == text);
  }
  if (status == batch::kExitOk) {
    Check(!out.str().empty() || !SandboxFiles(keep).empty());
    Check(!ShowsNonFinite(detail::WithoutTypedTexts(out.str(), args)));
    for (const std::string& f : SandboxFiles(keep))
      if (detail::Lower(f).size() > 4 && detail::Lower(f).substr(detail::Lower(f).size() - 4) == ".txt")
        Check(!ShowsNonFinite(detail::WithoutTypedTexts(detail::ReadAll(Sandbox() / f), args)));
  }
  EmptySandbox(keep);
  // A run that replaced a table (a plan saved over it) gets it back.
  for (const auto& [name, text] : tables)
    if (detail::ReadAll(Sandbox() / name) != text) std::ofstream(Sandbox() / name, std::ios::binary) << text;
  return 0;
}

}  // namespace tolmex::fuzz
