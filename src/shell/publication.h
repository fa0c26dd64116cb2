#pragma once
// Tables and charts for publication as plain data: a procedure builds them from its own
// results and attaches them to its report; the report window copies the tables (HTML and
// tab-separated text), writes them into RTF files and draws the charts, without knowing
// the procedure.
#include <cstdint>
#include <functional>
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

// One box of a box plot: the statistics of R's boxplot.stats (whiskers at the most extreme
// values within 1.5 interquartile ranges of Tukey's hinges) and the values beyond them.
struct BoxStats {
  std::string name;
  double lowerWhisker = 0, lowerHinge = 0, median = 0, upperHinge = 0, upperWhisker = 0;
  std::vector<double> out;  // the values drawn beyond the whiskers
  int n = 0;
};

// A chart of means (bars with standard-error bars and letters), of grouped means (one
// group of bars per level of the other factor), of a dose-response curve (observed means
// as points, the fitted curve, the equation and R²) or of several curves, one per level of
// the other factor of a split (a legend names each level with its equation); or one of the
// charts of the residuals: residuals against fitted values (points in x, y, a line at
// zero), the normal probability plot (normal quantiles in x, ordered standardized residuals
// in y, the 95 % band of each order statistic, the line y = x), the histogram (class limits,
// counts and the fitted normal curve) and box plots by group.
struct PublicationChart {
  enum class Kind { Means, GroupedMeans, Curve, Curves, ResidualsFitted, NormalPlot, Histogram, BoxPlots };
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
  // NormalPlot: the band at each point.
  std::vector<double> bandLow, bandHigh;
  // Histogram: class limits (one more than the counts), counts; the curve in curveX, curveY.
  std::vector<double> edges, counts;
  // BoxPlots: one box per group.
  std::vector<BoxStats> boxes;
  // A note under the chart (how many points are drawn, what the band or curve is).
  std::string caption;
  // The name of the chart's files without extension; empty: numbered among the charts.
  std::string file;
};

// A table of values to be written as a spreadsheet: each column holds numbers (NaN: an
// empty cell) or, when it has levels, texts by code.
struct PlainColumn {
  std::string name;
  std::vector<double> numbers;
  std::vector<std::int32_t> codes;
  std::vector<std::string> levels;
  bool text() const { return !levels.empty(); }
  // The code of a text, added to the levels when new.
  std::int32_t Code(const std::string& level);
};
struct PlainTable {
  std::vector<PlainColumn> columns;
  std::size_t rows() const;
  bool empty() const { return columns.empty() || rows() == 0; }
};

// What a run attached to its report for publication, and the residuals of its analyses.
struct PublicationContent {
  std::vector<PublicationTable> tables;
  std::vector<PublicationChart> charts;
  PlainTable residuals;
  bool empty() const { return tables.empty() && charts.empty(); }
};

// The spreadsheet formats of "Salvar resíduos...", numbered as the filter's entries.
inline constexpr const char* kPlainTableFilter =
    "Arquivo Excel (*.xlsx)|*.xlsx|Arquivo ODS (LibreOffice) (*.ods)|*.ods|"
    "Arquivo CSV (*.csv)|*.csv";
enum class PlainTableFormat { Xlsx = 1, Ods = 2, Csv = 3 };
// Writes a table to `path` in a spreadsheet format; throws on failure. The data-table
// subsystem registers its writers here at start-up (the report window cannot see them).
using PlainTableWriter = std::function<void(const PlainTable&, const std::string& path, PlainTableFormat)>;
void SetPlainTableWriter(PlainTableWriter writer);
const PlainTableWriter& GetPlainTableWriter();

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
