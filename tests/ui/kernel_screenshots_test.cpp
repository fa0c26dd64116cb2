// The kernel windows on the screen: "Kernel estimator" with a table open, the kernel and
// bandwidth choice, and the plot window with the Gaussian estimate of an example column;
// the plot window's buttons act through the form. The pictures are written to
// $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh), or to a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <cstdlib>

#include "data/table_file.h"
#include "data/table_source.h"
#include "kernel/kernel_chain.h"
#include "kernel/ui/kernel_windows.h"
#include "scripted_prompter.h"
#include "shell/number_locale.h"
#include "shell/report.h"
#include "memory_table_source.h"
#include "example_files.h"
#include "screenshot_dir.h"

namespace tolmex::kernel {
namespace {

QString OutDir() { return testing::ScreenshotDir("tolmex-kernel-shots"); }

using testing::Example;

struct FileSource : testing::MemoryTableSource {
  FileSource() {
    path = Example("dic_feijao.fdt");
    name = "dic_feijao.fdt";
  }
};

void Save(QWidget& w, const char* name) {
  QApplication::processEvents();
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(OutDir() + "/" + name)) << name;
}

QPushButton* ButtonOf(QWidget& w, const QString& text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(KernelWindows, FormChoiceAndPlotWithItsButtons) {
  shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
  FileSource source;
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::Report main;
  KernelWindows w(source, prompter, host, main);

  ui::KernForm1Dialog form1(w.form1, nullptr);
  form1.show();
  ButtonOf(form1, QStringLiteral("Abrir arquivo"))->click();
  auto* combo = form1.findChild<QComboBox*>();
  ASSERT_EQ(combo->count(), 4);
  combo->setCurrentIndex(2);
  emit combo->activated(2);
  EXPECT_EQ(w.form1.SelectedColumn(), 2);
  bool numeric = false;
  for (QLabel* l : form1.findChildren<QLabel*>()) numeric |= l->text() == QStringLiteral("Numérica");
  EXPECT_TRUE(numeric);
  Save(form1, "kernel_form1.png");
  form1.hide();

  ui::HKFDialog hkf(w.hkf, nullptr);
  hkf.show();
  Save(hkf, "kernel_escolha.png");
  ButtonOf(hkf, QStringLiteral("Ok"))->click();
  EXPECT_EQ(w.state.kernel, 5);
  EXPECT_EQ(w.state.rule, 2);

  ASSERT_TRUE(w.plot.LerAmostra(2));
  w.plot.Recompute();
  ui::KernDensitWindow plot(w.plot, w.state, prompter, nullptr);
  plot.resize(1300, 720);
  plot.show();
  EXPECT_EQ(plot.PointCount(), 200);
  Save(plot, "kernel_grafico.png");

  // A typed h in the user's locale, through the window's edit and button.
  QLineEdit* hesc = nullptr;
  for (QLineEdit* e : plot.findChildren<QLineEdit*>())
    if (e->text() == QString::fromStdString(w.plot.hesc)) hesc = e;
  ASSERT_NE(hesc, nullptr);
  hesc->setText(QStringLiteral("40,5"));
  ButtonOf(plot, QStringLiteral("h:"))->click();
  EXPECT_EQ(w.state.rule, 5);
  EXPECT_EQ(w.state.h, 40.5);
  EXPECT_EQ(hesc->text(), QStringLiteral("40,5"));

  const QString svg = OutDir() + "/kernel_grafico.svg";
  EXPECT_TRUE(plot.WritePicture(svg, false));
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("densidade kernel"));
  plot.reject();
  EXPECT_TRUE(w.plot.series.empty());  // closing empties the series
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
}

}  // namespace
}  // namespace tolmex::kernel
