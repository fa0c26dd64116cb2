/*
 * Builds experimental plans in the data table held by ctx.graph and keeps its file in step with
 * it. Factorial plans and lattices follow the same order of calls. The structure step asks for a
 * file, defines Float fields, records the design with its seed, opens the table and saves it. The
 * generate step appends the systematic rows. The randomize step reorders and renumbers the rows in
 * place and saves. The report step appends the field book to the main report. Every step after
 * creation needs Table1 to be active; on failure it reports through ctx.prompter and returns
 * false.
 */
#include "plans/plan_ops.h"
#include "shell/app_state.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "data/data_table.h"
#include "data/graph_form.h"
#include "data/plan_design.h"
#include "data/table_file.h"
#include "plans/factorial_plan.h"
#include "shell/prompter.h"
#include "shell/report.h"

namespace tolmex::plans {

namespace fs = std::filesystem;
using data::DataTable;
using data::FieldDef;
using data::FieldType;

namespace {

// ".fdt" appended to a name whose last component has no extension.
std::string WithFdt(const std::string& path) {
  // A name with no extension gets ".fdt": "a/plano" becomes "a/plano.fdt", while "a/plano.csv" is
  // returned as given. A file name that is nothing but its extension counts as having none.
  const fs::path p(path);
  if (p.filename().has_extension() && p.filename().string() != p.extension().string())
    return path;
  return path + ".fdt";
}

// Writes the table to its file (or to `fallback` in the program's folder when it has none);
// false after a message when the save failed (the old file is left as it was).
bool SaveTo(PlanContext& ctx, const char* fallback) {
  data::TGraphForm& g = ctx.graph;
  // The fallback name in the program's folder is used only while the form has no current file
  // name.
  const std::string path =
      !g.FCurrentFileName.empty() ? g.FCurrentFileName : (fs::path(g.ExeDir) / fallback).string();
  try {
    // Post commits pending edits before the write. If Post or the save throws, MarkSaved is
    // skipped and false is returned.
    g.Table1.Post();
    data::SaveTableFile(g.Table1, path);
  } catch (const std::exception& e) {
    ctx.prompter.Error(std::string("Erro ao salvar tabela: ") + shell::ExceptionText(e));
    return false;
  }
  g.MarkSaved();
  return true;
}

// Puts the rows of the table in the order given (entry q is the row that goes to position q).
void ReorderRows(DataTable& t, const std::vector<std::int32_t>& order) {
  // Each column is copied out whole before being written back, because writing in place would
  // overwrite rows not yet read. For example, order {2,0,1} on a column {a,b,c} gives {c,a,b}.
  // order must have RecordCount entries, each a valid row index.
  const int rows = t.RecordCount();
  std::vector<data::CellValue> col(static_cast<std::size_t>(rows));
  for (int c = 0; c < t.FieldCount(); ++c) {
    for (int r = 0; r < rows; ++r) col[static_cast<std::size_t>(r)] = t.Get(r, c);
    for (int q = 0; q < rows; ++q) t.Set(q, c, col[static_cast<std::size_t>(order[static_cast<std::size_t>(q)])]);
  }
}

void Renumber(DataTable& t, int col, std::int32_t first) {
  // Row r gets first + r, so first = 101 gives 101, 102, 103, ... down the table.
  for (int r = 0; r < t.RecordCount(); ++r) t.SetFloat(r, col, static_cast<double>(first) + r);
}

void CloseIfOpen(data::TGraphForm& g) {
  if (g.Table1.Active()) g.CloseTable();
}

std::optional<shell::FileDialogResult> AskPlanFile(PlanContext& ctx, const char* defaultExt) {
  shell::FileDialogRequest req;
  req.defaultExt = defaultExt;
  req.initialDir = PlanStartDir(ctx);
  req.overwritePrompt = true;
  return ctx.prompter.SaveFile(req);
}

// The table remembers the plan it holds, with the seed of its draw: a fresh clock seed in the
// program (so that the seed alone repeats the plan), the given one in tests and the batch runner.
void RememberDesign(PlanContext& ctx, data::PlanDesign design) {
  // Reseeding happens before the seed is read, so the recorded seed is the fresh clock seed. With
  // reseedOnShow cleared, the seed set by the test or batch runner is kept.
  if (ctx.reseedOnShow) ctx.random.Randomize();
  design.semente = ctx.random.UnusedSeed();
  data::WriteDesign(ctx.graph.Table1, design);
}

bool Casualiza(PlanContext& ctx, const FactorialSpec& spec, const char* fallback) {
  DataTable& t = ctx.graph.Table1;
  if (!t.Active()) {
    ctx.prompter.Error(kSemTabela);
    ctx.prompter.Error("Erro: Tabela não está disponível para casualização");
    return false;
  }
  // The draw must have exactly one entry per row. A table whose row count changed after generation
  // is refused here, before anything is moved.
  const std::vector<std::int32_t> order =
      OrdemCasualizada(spec.dbc, spec.nr, spec.levels, spec.nfp, ctx.random);
  if (static_cast<int>(order.size()) != t.RecordCount()) {
    ctx.prompter.Error("Erro: Tabela não está disponível para casualização");
    return false;
  }
  {
    // Controls stay disabled only for the reorder and the renumber, and are released before the
    // save.
    data::ControlsDisabled off(t);
    ReorderRows(t, order);
    // After the shuffle, column 0 (Parcelas) is renumbered from spec.np, so plot numbers run
    // consecutively in the new order.
    Renumber(t, 0, spec.np);
  }
  return SaveTo(ctx, fallback);
}

}  // namespace

std::string PlanStartDir(const PlanContext& ctx) {
  return !ctx.graph.FLastOpenDir.empty() ? ctx.graph.FLastOpenDir : ctx.documentsDir;
}

// ------------------------------------------------------------ factorial plans

bool CriaEstruturaPlano(PlanContext& ctx, const FactorialSpec& spec) {
  auto chosen = AskPlanFile(ctx, "fdt");
  // Cancelling the save dialog shows a message and returns false; the current table is left
  // untouched.
  if (!chosen) {
    ctx.prompter.Information(kCancelado);
    return false;
  }
  data::TGraphForm& g = ctx.graph;
  try {
    // The chosen name is stored first, so the save at the end writes there.
    g.FCurrentFileName = WithFdt(chosen->path);
    CloseIfOpen(g);
    DataTable& t = g.Table1;
    t.ClearFields();
    t.AddField({"Parcelas", FieldType::ftFloat, 0});
    // Column 0 is always Parcelas, column 1 is Blocos or Repetições, and the factors follow from
    // column 2 in spec.names order. GeraPlano writes its values by these positions.
    t.AddField({spec.dbc ? "Blocos" : "Repetições", FieldType::ftFloat, 0});
    for (const std::string& n : spec.names) t.AddField({n, FieldType::ftFloat, 0});
    data::PlanDesign design;
    design.kind = spec.dbc ? data::DesignKind::DBC : data::DesignKind::DIC;
    design.parcelas = "Parcelas";
    (spec.dbc ? design.blocos : design.repeticoes) = t.FieldName(1);
    // nfp is clamped to 0..names.size(), so the split never runs past the names. For example,
    // names {A,B,C} with nfp 2 give plot factors {A,B} and subplot {C}; nfp 5 makes all three plot
    // factors.
    const auto nfp = static_cast<std::size_t>(std::clamp<int>(spec.nfp, 0, static_cast<int>(spec.names.size())));
    design.fatoresParcela.assign(spec.names.begin(), spec.names.begin() + static_cast<std::ptrdiff_t>(nfp));
    design.fatoresSubparcela.assign(spec.names.begin() + static_cast<std::ptrdiff_t>(nfp), spec.names.end());
    RememberDesign(ctx, design);
    t.Open();
    data::SaveTableFile(t, g.FCurrentFileName);
    g.MarkSaved();
    g.AlignFieldsRight();
  } catch (const std::exception& e) {
    ctx.prompter.Error(std::string("Erro ao criar estrutura: ") + shell::ExceptionText(e));
    // On any failure the table is closed, so a half-built structure does not stay active.
    CloseIfOpen(g);
    return false;
  }
  return true;
}

bool GeraPlano(PlanContext& ctx, const FactorialSpec& spec) {
  DataTable& t = ctx.graph.Table1;
  if (!t.Active()) {
    ctx.prompter.Error(kSemTabela);
    ctx.prompter.Error("Erro: Tabela não foi criada corretamente");
    return false;
  }
  const SystematicPlan plan = GeraPlanoSistematico(spec.nr, spec.levels);
  {
    data::ControlsDisabled off(t);
    // New rows go after any existing ones, but their Parcelas values count from 1 over the new
    // rows only.
    const int base = t.RecordCount();
    const int rows = static_cast<int>(plan.replicate.size());
    t.Reserve(base + rows);
    for (int i = 0; i < rows; ++i) {
      const int r = t.AppendRow();
      t.SetFloat(r, 0, i + 1);
      t.SetFloat(r, 1, plan.replicate[static_cast<std::size_t>(i)]);
      // The loop is bounded by FieldCount, so factor columns the table lacks are skipped rather
      // than written.
      for (std::size_t f = 0; f < plan.factor.size() && static_cast<int>(f) + 2 < t.FieldCount(); ++f)
        t.SetFloat(r, static_cast<int>(f) + 2, plan.factor[f][static_cast<std::size_t>(i)]);
    }
  }
  return SaveTo(ctx, "Planilha_Gerada.fds");
}

bool CasualizaDIC(PlanContext& ctx, const FactorialSpec& spec) {
  // DIC and DBC randomization differ here only in the fallback file name; spec.dbc itself is
  // passed on to OrdemCasualizada.
  return Casualiza(ctx, spec, "Backup_Tolmex.fds");
}

bool CasualizaDBC(PlanContext& ctx, const FactorialSpec& spec) {
  return Casualiza(ctx, spec, "Planilha_Casualizada.fds");
}

void RelatorioPlano(PlanContext& ctx, const FactorialSpec& spec) {
  const DataTable& t = ctx.graph.Table1;
  if (!t.Active()) {
    ctx.prompter.Error("Não há dados para gerar relatório");
    return;
  }
  if (!ctx.mainReport) {
    ctx.prompter.Error("Erro: Formulário de relatório não disponível");
    return;
  }
  const int nf = static_cast<int>(spec.names.size());
  // The report needs nf + 2 fields: Parcelas, the block or replicate column, and one column per
  // factor.
  if (t.FieldCount() < nf + 2) {
    ctx.prompter.Error("Erro: Tabela não está disponível para gerar relatório");
    return;
  }
  ctx.mainReport->AppendText(TextoRelatorioPlano(t, spec.dbc, nf, ctx.graph.FCurrentFileName));
}

// ------------------------------------------------------------ lattices

bool CriaEstruturaLatice(PlanContext& ctx) {
  auto chosen = AskPlanFile(ctx, "fdt");
  if (!chosen) {
    ctx.prompter.Information(kCancelado);
    return false;
  }
  data::TGraphForm& g = ctx.graph;
  try {
    g.FCurrentFileName = WithFdt(chosen->path);
    CloseIfOpen(g);
    DataTable& t = g.Table1;
    t.ClearFields();
    // These four fixed columns are the positions 0..3 that GeraLaticeTabela and
    // CasualizaTratamentos write to.
    for (const char* n : {"Parcelas", "Repetições", "Blocos", "Tratamentos"})
      t.AddField({n, FieldType::ftFloat, 0});
    data::PlanDesign design;
    design.kind = data::DesignKind::Latice;
    design.parcelas = "Parcelas";
    design.repeticoes = "Repetições";
    design.blocos = "Blocos";
    design.tratamentos = "Tratamentos";
    RememberDesign(ctx, design);
    t.Open();
    g.AlignFieldsRight();
    // The table is saved as the data-table window saves it: asking before it replaces a file.
    std::error_code ec;
    // The error_code overload returns false on a failed check instead of throwing. Answering
    // anything but Yes closes the new table and returns false with no further message.
    if (fs::exists(g.FCurrentFileName, ec) &&
        ctx.prompter.AskYesNo("O arquivo \"" + g.FCurrentFileName +
                              "\" já existe. Deseja sobrescrever?") != shell::Answer::Yes) {
      CloseIfOpen(g);
      return false;
    }
    data::SaveTableFile(t, g.FCurrentFileName);
    g.MarkSaved();
  } catch (const std::exception& e) {
    ctx.prompter.Error(std::string("Erro ao criar estrutura da tabela: ") + shell::ExceptionText(e));
    CloseIfOpen(g);
    return false;
  }
  return true;
}

bool GeraLaticeTabela(PlanContext& ctx, std::int32_t k, std::int32_t s, std::int32_t nr) {
  DataTable& t = ctx.graph.Table1;
  if (!t.Active()) {
    ctx.prompter.Error("Erro: Tabela não está ativa para ordenação");
    return false;
  }
  const LatticePlan plan = ConstroiLatice(k, s, nr);
  // Every notice is shown as a warning, and the table is filled regardless.
  for (LatticeNotice n : plan.notices) ctx.prompter.Warning(NoticeText(n, plan));
  // This step does not save; the table reaches its file only in CasualizaTratamentos.
  data::ControlsDisabled off(t);
  const int rows = static_cast<int>(plan.treatment.size());
  const int base = t.RecordCount();
  t.Reserve(base + rows);
  for (int i = 0; i < rows; ++i) {
    const int r = t.AppendRow();
    t.SetFloat(r, 0, i + 1);
    t.SetFloat(r, 1, plan.Replicate(i));
    t.SetFloat(r, 2, plan.Block(i));
    t.SetFloat(r, 3, plan.treatment[static_cast<std::size_t>(i)]);
  }
  return true;
}

bool CasualizaTratamentos(PlanContext& ctx, std::int32_t k, std::int32_t s, std::int32_t nr,
                          std::int32_t np) {
  DataTable& t = ctx.graph.Table1;
  if (!t.Active()) {
    ctx.prompter.Error("Erro: Tabela não está ativa para gerar relatório");
    return false;
  }
  // With k = 3 and s = 4 there are 12 treatments, and a row labelled 5 gets pi[4]. Labels outside
  // 1..v are left as they are.
  const std::int32_t v = k * s;
  const std::vector<std::int32_t> pi = PermutacaoTratamentos(v, ctx.random);
  {
    data::ControlsDisabled off(t);
    for (int r = 0; r < t.RecordCount(); ++r) {
      const double tr = t.GetFloat(r, 3);
      if (tr >= 1 && tr <= v) t.SetFloat(r, 3, pi[static_cast<std::size_t>(tr) - 1]);
    }
    // The labels alone would leave every treatment at the same position of its block: the
    // plots within the blocks and the blocks within the replicates are shuffled too.
    const std::vector<std::int32_t> order = OrdemLatice(k, s, nr, ctx.random);
    // When the draw's size does not match the rows, the order and the blocks are kept, but the
    // labels are still permuted and the plots renumbered.
    if (static_cast<int>(order.size()) == t.RecordCount()) {
      ReorderRows(t, order);
      // Blocks are recomputed from the row position, with k plots per block and s blocks per
      // replicate. With k = 3 and s = 2, rows 0–2 get block 1, rows 3–5 block 2, and rows 6–8
      // block 1 again.
      for (int r = 0; r < t.RecordCount(); ++r) t.SetFloat(r, 2, (r / k) % s + 1);
    }
    Renumber(t, 0, np);
  }
  return SaveTo(ctx, "Planilha_Casualizada.fds");
}

void RelatorioLatice(PlanContext& ctx) {
  const DataTable& t = ctx.graph.Table1;
  if (!t.Active()) {
    ctx.prompter.Error("Erro: Tabela não está ativa para gerar relatório");
    return;
  }
  if (!ctx.mainReport) {
    ctx.prompter.Error("Erro: Formulário de relatório não disponível");
    return;
  }
  ctx.mainReport->AppendText(TextoRelatorioLatice(t, ctx.graph.FCurrentFileName));
}

}  // namespace tolmex::plans
