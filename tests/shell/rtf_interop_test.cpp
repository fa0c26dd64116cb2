// A report saved by the program opens in a common word processor with its text: converted to
// plain text by LibreOffice when it is installed (skipped otherwise).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "shell/file_io.h"
#include "shell/publication.h"
#include "shell/rtf.h"
#include "temp_dir.h"

namespace tolmex::shell {
namespace {

// The converter writes the bulleted paragraph with a list mark the document text lacks, so leading
// blanks, then a bullet with the blanks after it, are removed before comparing.
std::string StripListMarks(std::string line) {
  std::size_t i = line.find_first_not_of(" \t");
  // A line made only of blanks becomes empty.
  line.erase(0, i == std::string::npos ? line.size() : i);
  const std::string bullet = "\xE2\x80\xA2";  // U+2022
  if (line.rfind(bullet, 0) == 0) {
    line.erase(0, bullet.size());
    line.erase(0, line.find_first_not_of(" \t"));
  }
  return line;
}

TEST(RtfInterop, WordProcessorReadsBackTheText) {
  // `command -v` returns nonzero when the program is not found, so the check is skipped rather
  // than failed.
  if (std::system("command -v libreoffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "libreoffice is not installed";
  testing::TempDir dir;
  CharFormat f;
  f.size = 8;
  // The fifth paragraph, index 4, is the bulleted 'item marcado'. The text covers accents, the
  // euro sign, braces and a backslash, all of which RTF must encode.
  RichDocument doc = RichDocument::FromPlainText(
      "Análise de variância\r\n"
      "FV          GL        SQ         QM       Fc    Pr>Fc\r\n"
      "Blocos       3    1.2500     0.4167    2.083   0.1561\r\n"
      "Observações: ç ã é õ € {chaves} \\barra\r\n"
      "item marcado",
      f);
  doc.paragraphs[0].alignment = Alignment::Center;
  doc.paragraphs[0].runs[0].format.bold = true;
  doc.paragraphs[4].bullet = true;
  const std::string rtf = dir.File("relatorio.rtf");
  WriteFileAtomic(rtf, WriteRtf(doc));
  // A profile folder inside the temporary folder keeps the converter off the user's own settings,
  // and timeout 300 ends a conversion that hangs.
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && timeout 300 libreoffice -env:UserInstallation=file://" +
                          dir.File("perfil") +
                          " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" +
                          dir.path().string() + "' relatorio.rtf >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  const std::string txt = dir.File("relatorio.txt");
  // A zero status with no output file also skips, since the text filter may not be installed.
  if (rc != 0 || !std::filesystem::exists(txt))
    GTEST_SKIP() << "libreoffice could not convert (no text-document filter installed?)";
  std::string out = ReadWholeFile(txt);
  if (out.rfind("\xEF\xBB\xBF", 0) == 0) out.erase(0, 3);
  std::istringstream lines(out);
  std::string got;
  for (std::string line; std::getline(lines, line);) {
    // getline splits at LF, so a CR left from CR LF endings is dropped and both line endings
    // compare alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    got += StripListMarks(line) + "\n";
  }
  // The same five lines must come back in order, with the column spaces kept and the formatting
  // gone.
  EXPECT_EQ(got,
            "Análise de variância\n"
            "FV          GL        SQ         QM       Fc    Pr>Fc\n"
            "Blocos       3    1.2500     0.4167    2.083   0.1561\n"
            "Observações: ç ã é õ € {chaves} \\barra\n"
            "item marcado\n");
}

// The tables for publication in a saved report open as real tables: LibreOffice converts
// the document to HTML with one <tr> per row, and to text with every cell.
TEST(RtfInterop, WordProcessorOpensThePublicationTablesAsTables) {
  if (std::system("command -v libreoffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "libreoffice is not installed";
  testing::TempDir dir;
  CharFormat f;
  const RichDocument doc = RichDocument::FromPlainText("Relatório da análise\r\n", f);
  PublicationTable t;
  t.title = "Médias de Y para A*B";
  // Two header rows, with empty cells in both of them, followed by two body rows.
  t.headerRows = 2;
  t.rows = {{"A", "B", ""}, {"", "B1", "B2"}, {"A1", "40,73 Bb", "44,47 Ba"}, {"A2", "43,33 Ab", "48,13 Aa"}};
  t.footnote = "Médias seguidas pela mesma letra maiúscula na coluna e minúscula na linha.";
  WriteFileAtomic(dir.File("tabelas.rtf"), WithPublicationTables(WriteRtf(doc), {t}));
  // Converts tabelas.rtf with the given output filter, using the same profile and timeout as
  // above, and returns the shell status.
  auto convert = [&](const std::string& filter) {
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && timeout 300 libreoffice -env:UserInstallation=file://" +
                            dir.File("perfil") + " --headless --convert-to '" + filter +
                            "' --outdir '" + dir.path().string() + "' tabelas.rtf >/dev/null 2>&1";
    return std::system(cmd.c_str());
  };
  const std::string html = dir.File("tabelas.html");
  if (convert("html:HTML (StarWriter):UTF8") != 0 || !std::filesystem::exists(html))
    GTEST_SKIP() << "libreoffice could not convert (no text-document filter installed?)";
  const std::string h = ReadWholeFile(html);
  std::size_t rows = 0;
  // Counts each '<tr' start and resumes three characters further on.
  for (std::size_t p = h.find("<tr"); p != std::string::npos; p = h.find("<tr", p + 3)) ++rows;
  // Four table rows must come back as four HTML rows, which shows the cells were read as a table
  // rather than as lines of text.
  EXPECT_EQ(rows, t.rows.size()) << h;
  EXPECT_NE(h.find("<table"), std::string::npos);
  // Once the HTML conversion has worked, the text conversion must succeed too, so a failure here
  // fails the check instead of skipping it.
  ASSERT_EQ(convert("txt:Text (encoded):UTF8"), 0);
  const std::string txt = ReadWholeFile(dir.File("tabelas.txt"));
  for (const auto& row : t.rows)
    for (const auto& cell : row)
      if (!cell.empty()) { EXPECT_NE(txt.find(cell), std::string::npos) << cell << "\n" << txt; }
  // The title and the footnote, written outside the rows, must survive the conversion as well.
  EXPECT_NE(txt.find(t.title), std::string::npos);
  EXPECT_NE(txt.find(t.footnote), std::string::npos);
}

}  // namespace
}  // namespace tolmex::shell
