// The chart windows of the descriptive procedure and the appearance rules they share with
// every chart window: series and legend of the three views, the value marks, the label
// rules, gradient questions, and saving as a bitmap or an SVG picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QFile>

#include "descriptive/descriptive_forms.h"
#include "descriptive/ui/frequency_chart.h"
#include "scripted_prompter.h"
#include "shell/chart_look.h"
#include "temp_dir.h"

namespace tolmex::descriptive {
namespace {

using shell::Answer;

// Checks how ChartLook steps its settings: each rotation adds its increment and then wraps to 0,
// the legend cycles through four positions, and label sizes are accepted only as whole numbers
// from 1 to 100.
TEST(ChartLook, SteppingRules) {
  shell::ChartLook look;
  std::vector<int> y, x;
  for (int i = 0; i < 6; ++i) {
    look.RotateYTitle();
    y.push_back(look.yTitleAngle);
  }
  // The Y title rises by 90 and reaches 360 before it wraps to 0, so one cycle has five steps and
  // shows both 360 and 0.
  EXPECT_EQ(y, (std::vector<int>{90, 180, 270, 360, 0, 90}));
  for (int i = 0; i < 9; ++i) {
    look.RotateXLabels();
    x.push_back(look.xLabelAngle);
  }
  // X labels rise by 45, and after 315 the next step gives 0 instead of 360, unlike the Y title.
  EXPECT_EQ(x, (std::vector<int>{45, 90, 135, 180, 225, 270, 315, 0, 45}));
  std::vector<shell::LegendPosition> legend;
  for (int i = 0; i < 5; ++i) {
    look.NextLegend();
    legend.push_back(look.legend);
  }
  using L = shell::LegendPosition;
  EXPECT_EQ(legend, (std::vector<L>{L::Right, L::Bottom, L::Left, L::Top, L::Right}));

  struct Entry {
    const char* text;
    int size;
    std::string edit;
  };
  shell::ChartLook s;
  // Each entry holds the typed text, the size expected afterwards and the text the edit box should
  // then show. A non-integer such as abc or 2.5 puts the last good size back into the box. An
  // out-of-range integer such as 0 or 101 stays in the box but leaves the size unchanged.
  for (const Entry& e : {Entry{"20", 20, "20"}, Entry{"abc", 20, "20"}, Entry{"0", 20, "0"},
                         Entry{"101", 20, "101"}, Entry{"100", 100, "100"}, Entry{"1", 1, "1"}, Entry{"2.5", 1, "1"}}) {
    EXPECT_EQ(s.EnterLabelSize(e.text), e.edit) << e.text;
    EXPECT_EQ(s.labelSize, e.size) << e.text;
  }
  // Stepping down by 5 from size 1 stops at the lower bound of 1.
  s.StepLabelSize(-5);
  EXPECT_EQ(s.labelSize, 1);
  // Reset gives size 12 and puts the legend at Top.
  s.Reset();
  EXPECT_EQ(s.labelSize, 12);
  EXPECT_EQ(s.legend, L::Top);
}

// Builds a histogram form from 200 fixed values between 0 and 70 (remainders up to 210, divided by
// 3), so every run gets the same classes.
THistogramaPol Form(int k, bool curve) {
  std::vector<double> v;
  for (int i = 0; i < 200; ++i) v.push_back(((i * 7919) % 211) / 3.0);
  Matrizes m(static_cast<int>(v.size()), 2);
  for (int i = 0; i < m.nl; ++i) m(i, 0) = v[static_cast<std::size_t>(i)];
  // The column is sorted before the statistics and the classes are computed from it.
  Ordena_Matriz(m, 0);
  const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
  THistogramaPol f;
  // K_manual makes k the number of classes.
  f.dados.dist = DistribuicaoFrequencias(SortedSample(m), e, RegraClasses::K_manual, k);
  f.dados.media = e.media;
  f.dados.dp = e.dp;
  f.dados.n = e.n;
  f.dados.titulo = "peso - Nível: ";
  f.dados.curvaNormal = curve;
  return f;
}

TEST(HistogramWindow, ViewsAndLegend) {
  testing::ScriptedPrompter prompter;
  THistogramaPol f = Form(8, false);
  ui::HistogramaPolWindow w(f, prompter, nullptr);
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.BarsPointCount(), 8);
  // The polygon has k + 2 points, one per class plus one at each end, so 8 classes give 10 points,
  // and every point gets an axis label.
  EXPECT_EQ(w.PolygonPointCount(), 10);
  EXPECT_EQ(w.CurvePointCount(), 0);
  EXPECT_FALSE(w.InLegend("Dist. Normal"));
  EXPECT_EQ(w.YTitle(), "");
  EXPECT_EQ(w.AxisX()->titleText(), "Classes");
  EXPECT_EQ(w.AxisX()->categoriesLabels().size(), 10);  // every point labelled
  w.ShowHistogram();
  EXPECT_EQ(w.PolygonPointCount(), 0);
  EXPECT_FALSE(w.InLegend("Polígono de frequência"));
  EXPECT_TRUE(w.InLegend("Histograma"));
  w.ShowPolygon();
  EXPECT_EQ(w.BarsPointCount(), 0);
  EXPECT_FALSE(w.InLegend("Histograma"));
  w.ShowBoth();
  EXPECT_EQ(w.BarsPointCount(), 8);
  EXPECT_TRUE(w.InLegend("Histograma") && w.InLegend("Polígono de frequência"));
  w.hide();

  // With 40 classes and the normal curve, the curve has 204 points. Above 30 classes the axis
  // labels are thinned, so fewer than the 42 polygon points are labelled, but more than two are.
  THistogramaPol g = Form(40, true);
  ui::HistogramaPolWindow many(g, prompter, nullptr);
  many.show();
  QApplication::processEvents();
  EXPECT_EQ(many.CurvePointCount(), 204);
  EXPECT_TRUE(many.InLegend("Dist. Normal"));
  EXPECT_LT(many.AxisX()->categoriesLabels().size(), 42);  // labels kept apart above 30 classes
  EXPECT_GT(many.AxisX()->categoriesLabels().size(), 2);
}

TEST(HistogramWindow, GradientAndColours) {
  testing::ScriptedPrompter prompter;
  // Switching the gradient on asks in this order: a message, the start colour, a message, the end
  // colour. The last ExpectColor answers ChooseBarsColor with a cancelled dialog.
  prompter.ExpectMessage(shell::kGradienteInicial)
      .ExpectColor(shell::Rgb{255, 0, 0})
      .ExpectMessage(shell::kGradienteFinal)
      .ExpectColor(shell::Rgb{0, 0, 255})
      .ExpectColor(std::nullopt);
  THistogramaPol f = Form(5, false);
  ui::HistogramaPolWindow w(f, prompter, nullptr);
  w.ToggleGradient();
  EXPECT_TRUE(w.Gradient());
  w.ToggleGradient();  // switched off: no questions
  EXPECT_FALSE(w.Gradient());
  w.ChooseBarsColor();  // cancelled colour dialog changes nothing
  prompter.VerifyDone();
}

TEST(HistogramWindow, SaveAsBitmapOrSvg) {
  testing::TempDir dir;
  const std::string bmp = dir.File("grafico.bmp"), svg = dir.File("grafico.svg");
  testing::ScriptedPrompter prompter;
  // Yes to the save question means a bitmap with default extension bmp, and No means an SVG
  // picture with svg. The third save is cancelled at the file dialog.
  prompter.ExpectYesNo(shell::kSalvarGrafico, Answer::Yes)
      .ExpectSaveFile(shell::FileDialogResult{bmp, 1},
                      [](const shell::FileDialogRequest& r) { EXPECT_EQ(r.defaultExt, "bmp"); })
      .ExpectYesNo(shell::kSalvarGrafico, Answer::No)
      .ExpectSaveFile(shell::FileDialogResult{svg, 1},
                      [](const shell::FileDialogRequest& r) { EXPECT_EQ(r.defaultExt, "svg"); })
      .ExpectYesNo(shell::kSalvarGrafico, Answer::No)
      .ExpectSaveFile(std::nullopt);
  THistogramaPol f = Form(5, true);
  ui::HistogramaPolWindow w(f, prompter, nullptr);
  w.show();
  QApplication::processEvents();
  w.Save();
  w.Save();
  w.Save();  // cancelled: nothing written
  QFile b(QString::fromStdString(bmp)), s(QString::fromStdString(svg));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  // A bitmap file starts with the two bytes BM, and the SVG file only has to contain an svg
  // element.
  EXPECT_EQ(b.read(2), QByteArray("BM"));
  ASSERT_TRUE(s.open(QIODevice::ReadOnly));
  EXPECT_TRUE(s.readAll().contains("<svg"));
  prompter.VerifyDone();
}

}  // namespace
}  // namespace tolmex::descriptive
