// Pictures of the analysis-of-variance windows for the user guide: the model window with the
// split-plot model, the options dialog and the run report with its table. The pictures are
// written to $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh), or to a temporary folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QPixmap>
#include <QScrollBar>
#include <QTextEdit>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>

#include "anova/anova_run.h"
#include "anova/procedures.h"
#include "anova/levels/contrast_form.h"
#include "anova/ui/anova_windows.h"
#include "anova/ui/contrast_dialog.h"
#include "data/data_table.h"
#include "data/exchange/plain_table.h"
#include "data/table_file.h"
#include "scripted_prompter.h"
#include "shell/file_io.h"
#include "shell/report.h"
#include "shell/ui/publication_charts.h"
#include "shell/ui/notarich_window.h"
#include "memory_table_source.h"
#include "example_files.h"
#include "screenshot_dir.h"
#include "temp_dir.h"

namespace tolmex::anova {
namespace {

QString OutDir() { return testing::ScreenshotDir("tolmex-anova-shots"); }

std::string Example() { return testing::Example("parcela_subdividida_soja.fdt"); }

struct FileSource : testing::MemoryTableSource {
  FileSource() {
    path = Example();
    name = Example();
  }
};

void Save(QWidget& w, const char* name) {
  w.resize(w.sizeHint().expandedTo(w.size()));
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(OutDir() + "/" + name)) << name;
}

// The window is wide enough for its whole title (a title bar adds about 120 pixels of
// buttons and margins).
void ExpectTitleFits(QWidget& w) {
  EXPECT_GE(w.width(), w.fontMetrics().horizontalAdvance(w.windowTitle()) + 120)
      << w.windowTitle().toStdString();
}

TEST(AnovaScreenshots, ModelOptionsAndReport) {
  AnovaState st;
  FileSource source;
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  TForm_modelo model(st, source, prompter);
  model.Show();
  model.AbrirArquivo();
  for (const char* l : {"Bloco", "Preparo", "erro=Bloco*Preparo", "Cultivar", "Preparo*Cultivar"}) {
    model.Edit_FV = l;
    model.Adicionar();
  }
  ui::ModelDialog modelWindow(model, nullptr);
  modelWindow.show();
  Save(modelWindow, "anava_modelo.png");

  st.LB_Anova.push_back("Fim");
  st.nfv = static_cast<int>(st.LB_Anova.size());
  st.press_fim = true;
  TForm_VarComp vc(st, prompter);
  TForm_Opcao_FV option(st, prompter, host, vc);
  TForm_Opcoes_ANAVA options(st, prompter, host, option);
  options.Show();
  // Two choices made: the summary lists them.
  st.Op_FV[4][0] = 2;
  st.Op_FV[4][1] = kTukey;
  st.Op_Alpha[4][1] = 0.05;
  st.Op_FV[4][2] = kScottKnott;
  st.Op_Alpha[4][2] = 0.05;
  ui::OptionsDialog optionsWindow(options, nullptr);
  optionsWindow.show();
  Save(optionsWindow, "anava_opcoes.png");
  ExpectTitleFits(optionsWindow);

  // The per-source window keeps one size for a main effect and for an interaction.
  option.Show(4, 3);
  ui::OptionDialog optionWindow(option, nullptr);
  optionWindow.show();
  const QSize mainEffect = optionWindow.size();
  Save(optionWindow, "anava_opcao_fv.png");
  ExpectTitleFits(optionWindow);
  optionWindow.hide();
  prompter.ExpectYesNo("Você vai usar variância complexa?", shell::Answer::No);
  option.Show(5, 1);
  optionWindow.show();
  Save(optionWindow, "anava_opcao_fv_interacao.png");
  EXPECT_EQ(optionWindow.size(), mainEffect);
  EXPECT_LT(optionWindow.height(), 560);
  ExpectTitleFits(optionWindow);
  ui::VarCompDialog vcWindow(vc, nullptr);
  vc.Show(5, 1);
  vcWindow.show();
  Save(vcWindow, "anava_variancia_complexa.png");
  ExpectTitleFits(vcWindow);
  TForm_Reg_OP_Fv reg(prompter);
  reg.Show();
  ui::RegModelDialog regWindow(reg, nullptr);
  regWindow.show();
  Save(regWindow, "anava_modelos_regressao.png");
  ExpectTitleFits(regWindow);
  TForm_Variaveis responses(st, source.table, prompter);
  responses.Show();
  ui::ResponsesDialog responsesWindow(responses, nullptr);
  responsesWindow.show();
  Save(responsesWindow, "anava_variaveis.png");
  ExpectTitleFits(responsesWindow);

  // The transformation windows and the contrast window.
  st.responses = {"Prod"};
  st.nva = 1;
  TForm_Opcao_Transf transfOption(st);
  TForm_Transf transf(st, prompter, host, transfOption);
  transf.Show();
  ui::TransfDialog transfWindow(transf, nullptr);
  transfWindow.show();
  Save(transfWindow, "anava_transformacoes.png");
  ExpectTitleFits(transfWindow);
  transfOption.Show(1);
  ui::TransfOptionDialog transfOptionWindow(transfOption, nullptr);
  transfOptionWindow.show();
  Save(transfOptionWindow, "anava_opcao_transformacao.png");
  ExpectTitleFits(transfOptionWindow);
  levels::TCont cont(prompter);
  cont.Lb1 = "Cultivar";
  cont.Lb2 = "Variável Prod";
  cont.LB_Niveis = {"BRS 1", "BRS 2", "BRS 3", "IAC 4"};
  cont.Numniv = 4;
  cont.Activate();
  ui::ContrastDialog contWindow(cont, nullptr);
  contWindow.show();
  Save(contWindow, "anava_contrastes.png");
  ExpectTitleFits(contWindow);
  contWindow.hide();

  ASSERT_TRUE(CopyToScratch(st, source.table, prompter));
  shell::Report report;
  AnovaContext ctx{st, source.table, report, prompter};
  RunAnova(ctx);
  ASSERT_NE(report.Text().find("erro 2"), std::string::npos);
  shell::ui::NotaRichWindow reportWindow(report, prompter);
  reportWindow.resize(900, 640);
  reportWindow.show();
  Save(reportWindow, "anava_relatorio_parcela_subdividida.png");
}

// The report in its window, scrolled so that the last `text` stands `above` pixels below the top.
void SaveReportAt(shell::Report& report, testing::ScriptedPrompter& prompter, const char* text, int above,
                  const char* file) {
  shell::ui::NotaRichWindow reportWindow(report, prompter);
  reportWindow.resize(1366, 768);
  reportWindow.show();
  reportWindow.Flush();
  QTextEdit* e = reportWindow.editor();
  e->moveCursor(QTextCursor::End);
  ASSERT_TRUE(e->find(QString::fromUtf8(text), QTextDocument::FindBackward));
  e->verticalScrollBar()->setValue(e->verticalScrollBar()->value() + e->cursorRect().top() - above);
  Save(reportWindow, file);
  report.Alterado = false;
}

// The split plot of the example, its model closed, with the options dialog's forms.
struct SplitPlotRun {
  AnovaState st;
  FileSource source;
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  TForm_VarComp vc{st, prompter};
  TForm_Opcao_FV option{st, prompter, host, vc};
  TForm_Opcoes_ANAVA options{st, prompter, host, option};
  SplitPlotRun() {
    source.LoadTable();
    st.LB_Anova = {"Bloco", "Preparo", "erro=Bloco*Preparo", "Cultivar", "Preparo*Cultivar", "Fim"};
    st.nfv = static_cast<int>(st.LB_Anova.size());
    st.num_erros = 2;
    st.press_fim = true;
    for (int c = 0; c < source.table.FieldCount(); ++c) st.ListBox_Variaveis.push_back(source.table.FieldName(c));
  }
};

// The options dialog with "Tabela para publicação" checked, and the report of the split plot
// scrolled to its tables for publication (main effect, and the interaction split both ways).
TEST(AnovaScreenshots, TablesForPublication) {
  SplitPlotRun run;
  auto& [st, source, prompter, host, vc, option, options] = run;
  options.Show();
  options.Publicacao = true;
  ui::OptionsDialog optionsWindow(options, nullptr);
  optionsWindow.show();
  Save(optionsWindow, "anava_opcoes_publicacao.png");
  options.Ok();
  ASSERT_TRUE(st.publicacao);

  // Tukey on Cultivar (line 4) and on the interaction (line 5) split both ways.
  st.Op_FV[4] = {1, kTukey};
  st.Op_FV[5] = {2, kTukey, kTukey};
  st.Op_FVC[5] = {0, 1, 2};
  st.Op_Alpha[4][1] = st.Op_Alpha[5][1] = st.Op_Alpha[5][2] = 0.05;
  st.responses = {"Prod"};
  st.nva = 1;
  ASSERT_TRUE(CopyToScratch(st, source.table, prompter));
  shell::Report report;
  AnovaContext ctx{st, source.table, report, prompter, nullptr, nullptr, DefaultProcedures()};
  RunAnova(ctx);
  ASSERT_NE(report.Text().find("TABELA PARA PUBLICAÇÃO"), std::string::npos);
  ASSERT_EQ(report.publication.tables.size(), 2u);
  // The charts' data are the tables' numbers: one bar per level with its letters, and one
  // group of bars per tillage with the two-way table's letters.
  const auto& pub = report.publication;
  ASSERT_EQ(pub.charts.size(), 2u);
  const auto& means = pub.charts[0];
  ASSERT_EQ(means.categories.size(), pub.tables[0].rows.size() - 1);
  for (std::size_t i = 0; i < means.categories.size(); ++i) {
    const auto& row = pub.tables[0].rows[i + 1];
    EXPECT_EQ(means.categories[i], row[0]);
    EXPECT_EQ(row[1].substr(row[1].find(' ') + 1), means.letters[0][i]);
  }
  const auto& grouped = pub.charts[1];
  ASSERT_EQ(grouped.categories.size(), 3u);
  ASSERT_EQ(grouped.letters.size(), 4u);
  for (std::size_t a = 0; a < 3; ++a)
    for (std::size_t b = 0; b < 4; ++b) {
      const std::string& cell = pub.tables[1].rows[a + 2][b + 1];
      EXPECT_EQ(cell.substr(cell.find(' ') + 1), grouped.letters[b][a]) << a << " " << b;
    }
  SaveReportAt(report, prompter, "TABELA PARA PUBLICAÇÃO", 20, "anava_tabela_publicacao.png");
}

// "Verificar pressupostos" ticked in the options dialog, a decimal-comma level and a group
// line chosen in the window; the run puts the block right after the table; the report window
// shown at the block.
TEST(AnovaScreenshots, AssumptionChecks) {
  SplitPlotRun run;
  auto& [st, source, prompter, host, vc, option, options] = run;
  options.Show();
  ui::OptionsDialog optionsWindow(options, nullptr);
  optionsWindow.show();
  auto* check = optionsWindow.findChild<QCheckBox*>();
  for (QCheckBox* c : optionsWindow.findChildren<QCheckBox*>())
    if (c->text() == QStringLiteral("Verificar pressupostos")) check = c;
  ASSERT_TRUE(check);
  check->setChecked(true);
  QLineEdit* level = nullptr;
  for (QLineEdit* e : optionsWindow.findChildren<QLineEdit*>())
    if (e->text() == QStringLiteral("0.05")) level = e;
  ASSERT_TRUE(level);
  EXPECT_TRUE(level->isEnabled());
  level->clear();
  QTest::keyClicks(level, QStringLiteral("0,01"));
  auto* groups = optionsWindow.findChild<QComboBox*>();
  ASSERT_TRUE(groups);
  // The default, then the lines that are not error lines.
  ASSERT_EQ(groups->count(), 5);
  EXPECT_EQ(groups->itemText(3), QStringLiteral("Cultivar"));
  groups->setCurrentIndex(3);
  emit groups->activated(3);
  Save(optionsWindow, "anava_opcoes_pressupostos.png");
  for (QPushButton* b : optionsWindow.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Ok")) QTest::mouseClick(b, Qt::LeftButton);
  ASSERT_TRUE(st.pressupostos);
  EXPECT_DOUBLE_EQ(st.nivelPressupostos, 0.01);
  EXPECT_EQ(st.gruposPressupostos, "Cultivar");

  st.responses = {"Prod"};
  st.nva = 1;
  ASSERT_TRUE(CopyToScratch(st, source.table, prompter));
  shell::Report report;
  AnovaContext ctx{st, source.table, report, prompter, nullptr, nullptr, DefaultProcedures()};
  RunAnova(ctx);
  const std::string& text = report.Text();
  const auto table = text.find("TABELA DE ANÁLISE DE VARIÂNCIA");
  const auto block = text.find("PRESSUPOSTOS DA ANÁLISE");
  ASSERT_NE(block, std::string::npos);
  EXPECT_LT(table, block);
  EXPECT_NE(text.find("grupos de Cultivar (4 grupos)"), std::string::npos);
  EXPECT_NE(text.find("Ao nível de 1%, "), std::string::npos);
  // A split plot has erro= lines: no test of non-additivity.
  EXPECT_EQ(text.find("Não-aditividade"), std::string::npos);
  SaveReportAt(report, prompter, "PRESSUPOSTOS DA ANÁLISE", 40, "anava_pressupostos.png");

  // The four charts of the residuals and the residuals to save, attached to the report.
  const auto& pub = report.publication;
  ASSERT_EQ(pub.charts.size(), 4u);
  EXPECT_EQ(pub.residuals.rows(), 48u);
  shell::ui::PublicationChartsDialog dialog(pub, prompter);
  dialog.resize(1366, 768);
  dialog.show();
  const char* shots[] = {"graficos_residuos_ajustados.png", "graficos_residuos_normal.png",
                         "graficos_residuos_histograma.png", "graficos_residuos_caixas.png"};
  testing::TempDir dir;
  for (int i = 0; i < 4; ++i) {
    dialog.Select(i);
    Save(dialog, shots[i]);
    // Each saved offscreen as PNG, SVG (title and caption in the text) and PDF.
    const auto& chart = pub.charts[static_cast<std::size_t>(i)];
    const QString base = QString::fromStdString(dir.File(chart.file));
    using shell::ui::PictureKind;
    ASSERT_TRUE(shell::ui::SavePublicationChart(chart, base + ".png", PictureKind::Png, 96));
    EXPECT_EQ(QImage(base + ".png").width(), 800);
    ASSERT_TRUE(shell::ui::SavePublicationChart(chart, base + ".svg", PictureKind::Svg));
    const std::string svg = shell::ReadWholeFile((base + ".svg").toStdString());
    EXPECT_NE(svg.find("<title>" + chart.title + "</title>"), std::string::npos) << chart.title;
    if (!chart.caption.empty()) {
      EXPECT_NE(svg.find(chart.caption), std::string::npos) << chart.caption;
    }
    ASSERT_TRUE(shell::ui::SavePublicationChart(chart, base + ".pdf", PictureKind::Pdf));
    EXPECT_EQ(shell::ReadWholeFile((base + ".pdf").toStdString()).substr(0, 5), "%PDF-");
  }

  // "Salvar resíduos..." of the report window writes the residuals through the exchange
  // writers; the data table is not touched.
  shell::SetPlainTableWriter(data::exchange::WritePlainTable);
  shell::ui::NotaRichWindow reportWindow(report, prompter);
  reportWindow.show();
  reportWindow.Flush();
  QAction* save = reportWindow.FindAction(QString::fromUtf8("Salvar &resíduos..."));
  ASSERT_TRUE(save);
  EXPECT_TRUE(save->isEnabled());
  const int columns = source.table.FieldCount();
  prompter.ExpectSaveFile(shell::FileDialogResult{dir.File("residuos"), 3});
  save->trigger();
  prompter.VerifyDone();
  const std::string csv = shell::ReadWholeFile(dir.File("residuos.csv"));
  EXPECT_NE(csv.find("Linha;Bloco;Preparo;Cultivar;Observado;Ajustado;Residuo"), std::string::npos) << csv.substr(0, 200);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 49);
  EXPECT_EQ(source.table.FieldCount(), columns);
  report.Alterado = false;
  shell::SetPlainTableWriter({});
}

}  // namespace
}  // namespace tolmex::anova
