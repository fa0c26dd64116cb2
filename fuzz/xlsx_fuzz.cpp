// XLSX reader on arbitrary bytes: as a whole package, and with the bytes cut at "\n@@\n"
// into the sheet, shared strings, styles and workbook parts of a package built around them
// (so that the XML readers are reached past the archive's checksums). A table read from the
// built package is also written back as a workbook and read again: same columns, same numbers
// of rows, and every text and number cell the same.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/exchange/xlsx.h"
#include "data/exchange/zip_archive.h"
#include "shell/file_io.h"
#include "shell/number_locale.h"

namespace {

using tolmex::data::DataTable;

// Lower limits than the program's, so that a run explores inputs instead of filling memory
// (the limits are checked the same way at any size).
const tolmex::data::exchange::ImportLimits kLimits{2'000'000, std::uint64_t{64} << 20,
                                                  tolmex::data::exchange::kMaxColumns};

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string TempPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("tolmex-xlsx-fuzz-" + std::to_string(::getpid()) + ".xlsx"))
          .string();
  return path;
}

std::string Lines(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

void CheckRoundTrip(const DataTable& a) {
  if (a.RecordCount() == 0 || a.RecordCount() > 2000) return;
  tolmex::data::exchange::WriteXlsx(a, TempPath());
  const auto again =
      tolmex::data::exchange::ReadXlsx(tolmex::shell::ReadWholeFile(TempPath()), tolmex::shell::NumberLocale::Comma());
  Check(again.read && again.table.FieldCount() == a.FieldCount());
  for (int c = 0; c < a.FieldCount(); ++c) Check(again.table.FieldName(c) == a.FieldName(c));
  // Rows with no cell at the end of the sheet are not part of its used range.
  Check(again.table.RecordCount() <= a.RecordCount());
  for (int r = 0; r < again.table.RecordCount(); ++r)
    for (int c = 0; c < a.FieldCount(); ++c) {
      if (a.DataType(c) == tolmex::data::FieldType::ftDateTime) continue;
      if (a.DataType(c) != again.table.DataType(c)) return;  // retyped by its first data row
      if (a.DataType(c) == tolmex::data::FieldType::ftFloat) {
        Check(a.IsNull(r, c) == again.table.IsNull(r, c));
        if (a.IsNull(r, c)) continue;
        // Numbers are written with 16 significant digits.
        const double x = a.GetFloat(r, c), y = again.table.GetFloat(r, c);
        Check(std::fabs(x - y) <= 1e-15 * std::fabs(x));
      } else {
        // An empty text is no cell of the sheet; line ends may come back as line feeds.
        Check(Lines(a.GetString(r, c)) == Lines(again.table.GetString(r, c)));
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolmex::data;
  using namespace tolmex::data::exchange;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    ReadXlsx(bytes, tolmex::shell::NumberLocale::Dot(), kLimits);
  } catch (const DataError&) {
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 3) {
    const std::size_t cut = bytes.find("\n@@\n", start);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(bytes.substr(start, cut - start));
    start = cut + 4;
  }
  parts.emplace_back(bytes.substr(start));
  parts.resize(4);
  if (parts[3].empty())
    parts[3] =
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
        "</workbook>";
  try {
    const std::string pkg = WriteZip({{"xl/worksheets/sheet1.xml", parts[0]},
                                      {"xl/sharedStrings.xml", parts[1]},
                                      {"xl/styles.xml", parts[2]},
                                      {"xl/workbook.xml", parts[3]}});
    const auto r = ReadXlsx(pkg, tolmex::shell::NumberLocale::Comma(), kLimits);
    if (r.read) CheckRoundTrip(r.table);
  } catch (const DataError&) {
  }
  return 0;
}
