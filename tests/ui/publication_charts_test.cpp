// The charts for publication drawn offscreen: each kind saved as PNG (at the DPI asked), SVG
// and PDF, with the title, every letter and the equation in the SVG; the "Gráficos" dialog
// pictured for the user guide ($TOLMEX_SCREENSHOT_DIR, scripts/screenshots.sh).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSpinBox>
#include <cmath>
#include <filesystem>

#include "scripted_prompter.h"
#include "shell/file_io.h"
#include "shell/ui/publication_charts.h"
#include "screenshot_dir.h"

namespace tolmex::shell::ui {
namespace {

using testing::ScriptedPrompter;

// Folder the dialog pictures are written to, picked by the shared screenshot helper from the name
// given here.
QString OutDir() { return testing::ScreenshotDir("tolmex-publication-shots"); }

// Single-series means chart: four categories with one value, error and letter each. The SVG check
// looks for each letter as the whole text of an element.
PublicationChart Means() {
  PublicationChart c;
  c.kind = PublicationChart::Kind::Means;
  c.title = "Médias de Prod por Cultivar";
  c.xTitle = "Cultivar";
  c.yTitle = "Prod (kg/ha)";
  c.categories = {"C1", "C2", "C3", "C4"};
  c.seriesNames = {"Prod"};
  c.values = {{2995.25, 3233.5, 3462.25, 3104.83}};
  c.errors = {{30.6, 30.6, 30.6, 30.6}};
  c.letters = {{"c", "b", "a", "bc"}};
  return c;
}

// Two series over three categories. The values, errors and letters are indexed [series][category],
// so each inner vector has one entry per category.
PublicationChart Grouped() {
  PublicationChart c;
  c.kind = PublicationChart::Kind::GroupedMeans;
  c.title = "Médias de Prod para Fonte*Irrig";
  c.xTitle = "Fonte";
  c.yTitle = "Prod";
  c.categories = {"Nitrato", "Sulfato", "Ureia"};
  c.seriesNames = {"Irrig Com", "Irrig Sem"};
  c.values = {{6086.75, 6635.5, 6459.25}, {4940, 5068.75, 4855.75}};
  c.errors = {{100, 100, 100}, {100, 100, 100}};
  c.letters = {{"Ba", "Aa", "ABa"}, {"Ab", "Ab", "Ab"}};
  return c;
}

// Observed means at five doses, plus a fitted quadratic sampled at 41 points. The samples run i =
// 0..40, giving x = 0, 4, …, 160, the same range as the doses.
PublicationChart Curve() {
  PublicationChart c;
  c.kind = PublicationChart::Kind::Curve;
  c.title = "Regressão de Prod em função de Dose";
  c.xTitle = "Dose";
  c.yTitle = "Prod";
  c.x = {0, 40, 80, 120, 160};
  c.y = {1916.25, 2549, 3043, 3394.5, 3362.75};
  for (int i = 0; i <= 40; ++i) {
    const double x = 4.0 * i;
    c.curveX.push_back(x);
    c.curveY.push_back(1895.2 + 19.857 * x - 0.065692 * x * x);
  }
  // The SVG test searches for this string verbatim, so the chart must write the equation byte for
  // byte as given.
  c.equation = "ŷ = 1895,2 + 19,857**x − 0,065692**x²   R² = 99,57%";
  return c;
}

// Dose within each cultivar of a 3 × 5 factorial (tests/batch/publicacao/doses_cultivar.csv).
PublicationChart Curves() {
  PublicationChart c;
  c.kind = PublicationChart::Kind::Curves;
  c.xTitle = "Dose";
  c.yTitle = "Prod";
  c.title = "Regressão de Prod em função de Dose dentro de Cultivar";
  // One entry per cultivar: its name, observed means at doses 0, 50, 100, 150 and 200, the
  // coefficients of b[0] + b[1]x + b[2]x², and the equation label.
  struct Fit {
    const char* name;
    std::vector<double> y, b;
    const char* equation;
  } fits[] = {
      {"Cultivar Media", {2.325, 3.355, 3.5975, 3.685, 3.88}, {2.4198, 0.017309, -0.000052143},
       "ŷ = 2,4198 + 0,017309**x − 0,000052143**x²   R² = 94,54%"},
      {"Cultivar Precoce", {2.165, 3.065, 3.6425, 3.785, 3.31}, {2.1365, 0.02422, -0.000091},
       "ŷ = 2,1365 + 0,02422**x − 0,000091**x²   R² = 99,46%"},
      {"Cultivar Tardia", {1.9025, 2.645, 3.2125, 4.36, 4.9675}, {1.8928, 0.013919, 0.0000088571},
       "ŷ = 1,8928 + 0,013919**x + 0,0000088571nsx²   R² = 98,98%"},
  };
  for (const Fit& f : fits) {
    PublicationCurve k;
    k.name = f.name;
    k.x = {0, 50, 100, 150, 200};
    k.y = f.y;
    // 41 samples with step 5 cover x = 0 to 200. For the first cultivar at x = 100: 2.4198 +
    // 1.7309 − 0.52143 ≈ 3.6293.
    for (int i = 0; i <= 40; ++i) {
      const double x = 5.0 * i;
      k.curveX.push_back(x);
      k.curveY.push_back(f.b[0] + f.b[1] * x + f.b[2] * x * x);
    }
    k.equation = f.equation;
    c.curves.push_back(std::move(k));
  }
  return c;
}

// Runs the save test once per chart kind; each parameter is the chart built by one of the
// factories above.
class ChartKinds : public ::testing::TestWithParam<PublicationChart> {};

TEST_P(ChartKinds, SavedAsPngSvgAndPdfWithTitleLettersAndEquation) {
  const PublicationChart c = GetParam();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tolmex-pubcharts";
  std::filesystem::create_directories(dir);
  // Output path without an extension, named after the x-axis title inside one temp folder. Each
  // format appends its own suffix.
  const QString base = QString::fromStdString((dir / c.xTitle).string());

  ASSERT_TRUE(SavePublicationChart(c, base + ".png", PictureKind::Png, 300));
  const QImage png(base + ".png");
  EXPECT_EQ(png.width(), 2500);  // 800 logical pixels at 300 DPI
  EXPECT_EQ(png.height(), 1562);
  // dotsPerMeterX is a whole number of dots per metre. 300 DPI is 11811.02 per metre, stored as
  // 11811, which converts back to 299.99; hence the tolerance of 1.
  EXPECT_NEAR(png.dotsPerMeterX() * 0.0254, 300, 1);
  // Width scales with the DPI against 96: 800 × 150 / 96 = 1250, just as 800 × 300 / 96 = 2500
  // above.
  ASSERT_TRUE(SavePublicationChart(c, base + "_150.png", PictureKind::Png, 150));
  EXPECT_EQ(QImage(base + "_150.png").width(), 1250);

  ASSERT_TRUE(SavePublicationChart(c, base + ".svg", PictureKind::Svg));
  const std::string svg = ReadWholeFile((base + ".svg").toStdString());
  EXPECT_NE(svg.find("<title>" + c.title + "</title>"), std::string::npos);
  EXPECT_NE(svg.find(c.xTitle), std::string::npos);
  for (const auto& series : c.letters)
    for (const auto& l : series) EXPECT_NE(svg.find(">" + l + "</text>"), std::string::npos) << l;
  // Only the single-curve chart fills equation. Curves leaves it empty, and each of its curves is
  // checked below as name, colon, two spaces, equation.
  if (!c.equation.empty()) {
    EXPECT_NE(svg.find(c.equation), std::string::npos);
  }
  for (const auto& k : c.curves) {
    EXPECT_NE(svg.find(k.name + ":  " + k.equation), std::string::npos) << k.name;
  }

  ASSERT_TRUE(SavePublicationChart(c, base + ".pdf", PictureKind::Pdf));
  // A PDF file starts with the "%PDF-" header, so the first five bytes show that a PDF was
  // written.
  EXPECT_EQ(ReadWholeFile((base + ".pdf").toStdString()).substr(0, 5), "%PDF-");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChartKinds, ::testing::Values(Means(), Grouped(), Curve(), Curves()));

TEST(PublicationChartsDialog, SavesTheChosenChartAndIsPictured) {
  ScriptedPrompter prompter;
  PublicationContent content;
  content.charts = {Means(), Grouped(), Curve(), Curves()};
  PublicationChartsDialog dialog(content, prompter);
  dialog.resize(1366, 768);
  dialog.show();
  // Select takes an index into content.charts, so 1, 2 and 3 picture the grouped, single-curve and
  // multi-curve charts.
  dialog.Select(1);
  EXPECT_TRUE(dialog.grab().save(OutDir() + "/graficos_publicacao_agrupado.png"));
  dialog.Select(2);
  EXPECT_TRUE(dialog.grab().save(OutDir() + "/graficos_publicacao_curva.png"));
  dialog.Select(3);
  EXPECT_TRUE(dialog.grab().save(OutDir() + "/graficos_publicacao_curvas.png"));

  const std::filesystem::path out = std::filesystem::temp_directory_path() / "tolmex-pubcharts" / "escolhido.png";
  std::filesystem::create_directories(out.parent_path());
  // With any earlier file removed, the width read below can only come from this save.
  std::filesystem::remove(out);
  dialog.Dpi()->setValue(96);
  prompter.ExpectSaveFile(FileDialogResult{out.string(), 1});
  dialog.SaveAs(PictureKind::Png);
  prompter.VerifyDone();
  // At 96 DPI the 800 logical pixels are written one to one.
  EXPECT_EQ(QImage(QString::fromStdString(out.string())).width(), 800);
}

}  // namespace
}  // namespace tolmex::shell::ui
