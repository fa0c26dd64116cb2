#pragma once
// The operations that build a plan in the program's data table: create the table and its file,
// fill it with the systematic plan, randomize it, write the field book into the main report.
// They talk to the person through the Prompter and keep the table file in step with the
// table (atomic saves: a failed save leaves the old file as it was).
#include <cstdint>
#include <string>
#include <vector>

#include "plans/lattice_plan.h"
#include "plans/plan_random.h"

namespace tolmex::data {
class TGraphForm;
}
namespace tolmex::shell {
class Prompter;
class Report;
class WindowHost;
}  // namespace tolmex::shell

namespace tolmex::plans {

// What the plan windows share: the data-table window's form (Table1, FCurrentFileName,
// FLastOpenDir), the ports, the main report and the generator.
struct PlanContext {
  data::TGraphForm& graph;
  shell::Prompter& prompter;
  shell::WindowHost& host;
  shell::Report* mainReport;  // FormNotaRich
  PlanRandom& random;
  // Start folder of the save dialog when FLastOpenDir is empty (the user's documents).
  std::string documentsDir;
  // The lattice window seeds the generator from the clock each time it becomes active;
  // cleared when a test or the batch runner has seeded it.
  bool reseedOnShow = true;
};

// A factorial plan as the dialogs collected it.
struct FactorialSpec {
  bool dbc = true;
  std::int32_t nr = 2;
  int nfp = 1;
  std::vector<std::string> names;  // plot factors first
  std::vector<std::int32_t> levels;
  std::int32_t np = 1;
};

inline constexpr const char* kCancelado = "Operação cancelada pelo usuário";
inline constexpr const char* kSemTabela = "Erro: Tabela não está disponível ou não foi criada";

// Start folder of the plans' save dialog.
std::string PlanStartDir(const PlanContext& ctx);

// ---- completely randomized and block plans ----
bool CriaEstruturaPlano(PlanContext& ctx, const FactorialSpec& spec);
bool GeraPlano(PlanContext& ctx, const FactorialSpec& spec);
bool CasualizaDIC(PlanContext& ctx, const FactorialSpec& spec);
bool CasualizaDBC(PlanContext& ctx, const FactorialSpec& spec);
void RelatorioPlano(PlanContext& ctx, const FactorialSpec& spec);

// ---- lattices ----
bool CriaEstruturaLatice(PlanContext& ctx);
// Fills the table with the plan of (k, s, nr), showing the construction's notices.
bool GeraLaticeTabela(PlanContext& ctx, std::int32_t k, std::int32_t s, std::int32_t nr);
bool CasualizaTratamentos(PlanContext& ctx, std::int32_t k, std::int32_t s, std::int32_t nr,
                          std::int32_t np);
void RelatorioLatice(PlanContext& ctx);

}  // namespace tolmex::plans
