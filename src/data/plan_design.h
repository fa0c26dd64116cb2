#pragma once
// The experimental plan a table was made from, kept among the table's properties (and so in
// its .fdt file): the kind of design, the columns the plan wrote (plot numbers, blocks or
// replicates, the lattice's treatments, the factors of the plots and of the subplots) and
// the seed of the draw. The analysis of variance builds its model from it and checks the
// data against it; editing a column it names makes it void, and the table forgets it.
//
// Keys (docs/formato-fdt.md): plano = dic | dbc | latice; plano_parcelas, plano_repeticoes,
// plano_blocos, plano_tratamentos = a column name; plano_fatores_parcela,
// plano_fatores_subparcela = a JSON array of column names; plano_semente = an integer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_table.h"

namespace tolmex::data {

enum class DesignKind { DIC, DBC, Latice };

struct PlanDesign {
  DesignKind kind = DesignKind::DBC;
  std::string parcelas;    // plot numbers
  std::string repeticoes;  // replicates (DIC, lattice)
  std::string blocos;      // blocks (DBC; the lattice's blocks within replicates)
  std::string tratamentos; // treatments (lattice)
  std::vector<std::string> fatoresParcela;     // factors of the plots (DIC, DBC)
  std::vector<std::string> fatoresSubparcela;  // factors of the subplots (DIC, DBC)
  std::optional<std::uint64_t> semente;

  // The column of blocks (DBC) or of replicates (DIC, lattice).
  const std::string& BlocksOrReplicates() const {
    return kind == DesignKind::DBC ? blocos : repeticoes;
  }
  // Every column the design names, in table order of a plan.
  std::vector<std::string> Columns() const;
  bool operator==(const PlanDesign&) const = default;
};

inline constexpr const char* kDesignKey = "plano";

// What a table says about its plan: nothing (no plan), the plan, or why the plan it keeps
// cannot be used (a Portuguese reason).
struct DesignReading {
  std::optional<PlanDesign> design;
  std::string fault;
  bool Present() const { return design.has_value() || !fault.empty(); }
};

// Reads the plan from the table's properties and checks it against the columns: every column
// it names exists, and none is named twice.
DesignReading ReadDesign(const DataTable& table);
// Writes the plan into the table's properties (replacing any other).
void WriteDesign(DataTable& table, const PlanDesign& design);
// Removes every key of the plan.
void DropDesign(DataTable& table);

// After a change of columns (`before` the columns the table had): when the table keeps a plan
// and a column it names is gone (removed or renamed) or changed type, the plan is dropped;
// returns the message that says so, empty when nothing was dropped. `convertedCopy`: the table
// is the copy "Salvar Como" writes (the message speaks of the file).
std::string DropDesignIfColumnsChanged(const std::vector<FieldDef>& before, DataTable& table,
                                       bool convertedCopy = false);

// A JSON array of texts, and back (nullopt when the text is not such an array).
std::string JsonStringArray(const std::vector<std::string>& items);
std::optional<std::vector<std::string>> ParseJsonStringArray(std::string_view text);

}  // namespace tolmex::data
