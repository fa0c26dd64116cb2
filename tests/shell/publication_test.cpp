// Tables for publication as report text, tab-separated cells, HTML and RTF rows.
#include "shell/publication.h"

#include <gtest/gtest.h>

#include "shell/rtf.h"

namespace tolmex::shell {
namespace {

// One header row, two body rows with comma decimals and result letters, and a footnote with braces
// that the RTF form must escape.
PublicationTable Sample() {
  PublicationTable t;
  t.title = "Médias de Prod por Cultivar";
  t.rows = {{"Cultivar", "Média", "Erro padrão"},
            {"Carioca", "2450,50 b", "95,20"},
            {"BRS-Estilo", "2980,25 a", "95,20"}};
  t.footnote = "Médias seguidas pela mesma letra não diferem {entre} si.";
  return t;
}

std::size_t Count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  // Each search resumes just past the previous match, so overlapping matches count once.
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
  return n;
}

TEST(PublicationTable, TextAlignsLabelsLeftAndNumbersRight) {
  const std::string text = PublicationTableText(Sample());
  // Each column is as wide as its widest cell, measured in characters rather than UTF-8 bytes,
  // plus a three-space gap. 'BRS-Estilo' (10) makes the first column 13 wide with labels on the
  // left, and 'Erro padrão' (11) right-aligns 95,20 after 9 spaces. Lines end in CR LF.
  EXPECT_NE(text.find("Cultivar         Média   Erro padrão\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Carioca      2450,50 b         95,20\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("BRS-Estilo   2980,25 a         95,20\r\n"), std::string::npos) << text;
  // The footnote, ending in CR LF, must be the very last text.
  EXPECT_EQ(text.rfind("Médias seguidas pela mesma letra não diferem {entre} si.\r\n"),
            text.size() - std::string("Médias seguidas pela mesma letra não diferem {entre} si.\r\n").size());
}

TEST(PublicationTable, LongFootnoteWrapsAtTheWordsWithin80Columns) {
  PublicationTable t = Sample();
  std::string note;
  // Thirty words of about ten characters each make a footnote of some 300 characters, so it cannot
  // fit on one line.
  for (int i = 0; i < 30; ++i) note += "palavra" + std::to_string(i) + " ";
  t.footnote = note + "fim.";
  const std::string text = PublicationTableText(t);
  const std::size_t at = text.find("palavra0");
  ASSERT_NE(at, std::string::npos);
  std::string joined;
  std::size_t lines = 0;
  // Walks every line from the first footnote word to the end. Each line must fit in 80 columns,
  // and joining them with single spaces must rebuild the footnote, so breaks fall only at spaces.
  for (std::size_t p = at; p < text.size();) {
    const std::size_t e = text.find("\r\n", p);
    const std::string line = text.substr(p, e - p);
    EXPECT_LE(line.size(), 80u) << line;
    joined += (joined.empty() ? "" : " ") + line;
    ++lines;
    p = e + 2;
  }
  EXPECT_GT(lines, 1u);
  EXPECT_EQ(joined, t.footnote);
}

TEST(PublicationTable, EveryFormHoldsEveryCellOnce) {
  const PublicationTable t = Sample();
  const std::vector<PublicationTable> tables{t, t};
  const std::string tsv = PublicationTablesTsv(tables);
  EXPECT_EQ(Count(tsv, "Carioca\t2450,50 b\t95,20\n"), 2u) << tsv;
  const std::string html = PublicationTablesHtml(tables);
  // With two three-row tables, the HTML has one table element each, 6 rows and 6 header cells,
  // since only the first row of each is a header.
  EXPECT_EQ(Count(html, "<table"), 2u);
  EXPECT_EQ(Count(html, "<tr>"), 6u);
  EXPECT_EQ(Count(html, "<th "), 6u);
  const std::string rtf = PublicationTablesRtf(tables);
  // In RTF each row opens with \trowd and closes with \row, and the 18 cells are 3 cells in each
  // of 3 rows of 2 tables.
  EXPECT_EQ(Count(rtf, "\\trowd"), 6u);
  EXPECT_EQ(Count(rtf, "\\row\n"), 6u);
  EXPECT_EQ(Count(rtf, "\\cell\n"), 18u);
  EXPECT_EQ(Count(rtf, "\\{entre\\}"), 2u);  // braces escaped
}

TEST(PublicationTable, SavedDocumentStillReadsAsRtfWithTheCells) {
  CharFormat f;
  const RichDocument doc = RichDocument::FromPlainText("Relatório\r\n", f);
  const std::string plain = WriteRtf(doc);
  // With no tables the saved document comes back unchanged.
  EXPECT_EQ(WithPublicationTables(plain, {}), plain);
  const std::string rtf = WithPublicationTables(plain, {Sample()});
  ASSERT_TRUE(LooksLikeRtf(rtf));
  // The tables go inside the document, so it still ends with the same character WriteRtf wrote.
  EXPECT_EQ(rtf.back(), plain.back());
  const std::string back = ReadRtf(rtf).PlainText();
  // Reading back as plain text must find the report's own text, header and body cells, and the
  // footnote with its braces restored.
  for (const char* cell : {"Relatório", "Cultivar", "2980,25 a", "Erro padrão", "{entre}"})
    EXPECT_NE(back.find(cell), std::string::npos) << cell << "\n" << back;
}

}  // namespace
}  // namespace tolmex::shell
