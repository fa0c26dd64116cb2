// Pictures of the descriptive windows for the user guide and for looking at them: the source
// choice, the table window with an example open, the option dialogs, the typed-sample window,
// the two frequency charts and a run report with basic statistics, percentiles and the
// frequency block. Written to $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh) or a
// temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdlib>

#include "data/table_file.h"
#include "descriptive/descriptive_chain.h"
#include "descriptive/ui/descriptive_dialogs.h"
#include "descriptive/ui/frequency_chart.h"
#include "scripted_prompter.h"
#include "shell/ui/notarich_window.h"
#include "memory_table_source.h"
#include "example_files.h"
#include "screenshot_dir.h"

namespace tolmex::descriptive {
namespace {

QString OutDir() { return testing::ScreenshotDir("tolmex-descriptive-shots"); }

using testing::Example;

struct FileSource : testing::MemoryTableSource {
  FileSource() {
    path = Example("dic_feijao.fdt");
  }
};

void Save(QWidget& w, const char* name) {
  w.show();
  QApplication::processEvents();
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_LE(p.width(), 1366) << name;
  EXPECT_LE(p.height(), 768) << name;
  EXPECT_TRUE(p.save(OutDir() + "/" + name)) << name;
  w.hide();
}

TEST(DescriptiveScreenshots, Windows) {
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  FileSource source;
  shell::Report main;
  DescriptiveWindows w(ProcDescPorts{prompter, host, source, main, nullptr});

  ui::DialogodeanalDialog dialogo(w.dialogo, nullptr);
  Save(dialogo, "descritivas_forma.png");

  w.proc.AbrirArquivo();
  w.proc.selected = {2, 3};
  w.proc.Percentis = true;
  w.proc.DistFreq = true;
  ui::ProcDescDialog proc(w.proc, nullptr);
  Save(proc, "descritivas_tabela.png");

  ui::PctOptDialog pct(w.pct, nullptr);
  Save(pct, "descritivas_percentis.png");
  ui::DistFreqDialog dist(w.dist, nullptr);
  Save(dist, "descritivas_distribuicao.png");
  w.obsSel.Activate(&source.table);
  ui::ObsSelDialog obs(w.obsSel, nullptr);
  Save(obs, "descritivas_observacoes.png");
  w.escolha.Activate(w.proc.LstVarArq);
  ui::EscolhaVarDialog escolha(w.escolha, nullptr);
  Save(escolha, "descritivas_por_nivel.png");

  for (const char* v : {"12.5", "13.1", "11.8", "14.0", "12.9", "13.6", "12.2", "15.3"}) {
    w.estDesc.Edit_elmtos = v;
    w.estDesc.Enter();
  }
  ui::EstDescDialog est(w.estDesc, nullptr);
  Save(est, "descritivas_digitar.png");

  // The run report of the table window: basic statistics, percentiles and frequencies.
  host.Expect(THistogramaPol::kName, [](shell::Form&) {});
  w.proc.HistPolig = true;
  w.dist.Normal = true;
  w.dist.SelectScott();
  w.proc.selected = {2};
  w.proc.Edit1 = "4";
  w.proc.Analisar();
  ASSERT_FALSE(w.proc.Reports().empty());
  shell::ui::NotaRichWindow report(*w.proc.Reports().back(), prompter, nullptr);
  report.resize(900, 700);
  Save(report, "descritivas_relatorio.png");

  ui::HistogramaPolWindow hist(w.hist, prompter, nullptr);
  Save(hist, "descritivas_histograma.png");
  EXPECT_EQ(hist.CurvePointCount(), 204);
  EXPECT_EQ(hist.PolygonPointCount(), w.hist.dados.dist.k + 2);

  Tabela_Classes classes;
  AnalisaTeclado(w.estDesc.Values(), classes);
  w.graf.classes = classes;
  ui::EstDescGrafWindow graf(w.graf, prompter, nullptr);
  Save(graf, "descritivas_grafico_digitado.png");
  host.VerifyDone();
}

}  // namespace
}  // namespace tolmex::descriptive
