#pragma once
// Tables and charts for publication as plain data: a procedure builds them from its own
// results and attaches them to its report; the report window copies the tables (HTML and
// tab-separated text), writes them into RTF files and draws the charts, without knowing
// the procedure.
#include <string>
#include <vector>

namespace tolmex::shell {

// A table as a journal prints it: the first `headerRows` rows are headings, the first
// column holds row labels (left-aligned), the others numbers with letters (right-aligned).
struct PublicationTable {
  std::string title;
  std::vector<std::vector<std::string>> rows;
  int headerRows = 1;
  std::string footnote;
};

// One fitted curve of a chart of several: the observed means of one level of the other
// factor as points, the curve sampled along x, its name and equation for the legend.
struct PublicationCurve {
  std::string name;  // "Cultivar Precoce"
  std::vector<double> x, y, curveX, curveY;
  std::string equation;  // "ŷ = ...   R² = ...%"
};

// A chart of means (bars with standard-error bars and letters), of grouped means (one
// group of bars per level of the other factor), of a dose-response curve (observed means
// as points, the fitted curve, the equation and R²) or of several curves, one per level of
// the other factor of a split (a legend names each level with its equation).
struct PublicationChart {
  enum class Kind { Means, GroupedMeans, Curve, Curves };
  Kind kind = Kind::Means;
  std::string title;
  std::string xTitle, yTitle;
  // Means and GroupedMeans: categories along the axis; one series per level of the other
  // factor (one unnamed series for Means). values[s][c], errors[s][c], letters[s][c].
  std::vector<std::string> categories;
  std::vector<std::string> seriesNames;
  std::vector<std::vector<double>> values, errors;
  std::vector<std::vector<std::string>> letters;
  // Curve: the observed points and the fitted curve sampled along x.
  std::vector<double> x, y, curveX, curveY;
  std::string equation;  // "ŷ = ...   R² = ...%"
  // Curves: one per level of the other factor.
  std::vector<PublicationCurve> curves;
};

// What a run attached to its report for publication.
struct PublicationContent {
  std::vector<PublicationTable> tables;
  std::vector<PublicationChart> charts;
  bool empty() const { return tables.empty() && charts.empty(); }
};

// The table as report text: columns padded to their widest cell, the title above, a rule
// under the headings and at the end, the footnote below; lines end in CR LF.
std::string PublicationTableText(const PublicationTable& t);
// All tables as one HTML fragment (<table> elements, titles and footnotes as paragraphs).
std::string PublicationTablesHtml(const std::vector<PublicationTable>& tables);
// All tables as tab-separated text (a blank line between tables; LF line ends).
std::string PublicationTablesTsv(const std::vector<PublicationTable>& tables);
// All tables as RTF body text: each row a \trowd ... \row group, titles and footnotes as
// paragraphs; to be placed inside an RTF document whose font 0 is the body font.
std::string PublicationTablesRtf(const std::vector<PublicationTable>& tables);
// An RTF document with the tables added at its end (before the closing brace); the
// document unchanged when there are none.
std::string WithPublicationTables(std::string rtf, const std::vector<PublicationTable>& tables);

}  // namespace tolmex::shell
