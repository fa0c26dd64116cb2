#pragma once
// TSW01: the column list of "&Aplicar a uma amostra" and the state of the Shapiro-Wilk
// commands (the arguments of SWASR94), kept for the program's life.
#include <string>
#include <string_view>
#include <vector>

#include "data/table_source.h"
#include "shell/form.h"

namespace tolmex::normality {

// The program's data table as the Shapiro-Wilk commands see it.
using TableSource = data::TableSource;

class TSW01 : public shell::Form {
 public:
  static constexpr const char* kName = "TSW01";
  static constexpr const char* kCaption = "Variáveis a analisar";
  static constexpr const char* kLabel =
      "Use o Control ou  o Shift juntamente com o mouse para selecionar:";

  explicit TSW01(TableSource& source) : source_(source) {}
  std::string_view FormName() const override { return kName; }
  TableSource& Source() { return source_; }

  // Arguments of SWASR94 (X and A hold X(i), a(i) at index i - 1).
  bool init = false;
  int n = 0;
  int n1 = 0;
  int n2 = 0;
  double w = 0;
  double pw = 0;
  int ifault = 0;
  std::vector<double> X;
  std::vector<double> A;

  // SW_LB: the column names and which of them are selected.
  std::vector<std::string> SW_LB;
  std::vector<bool> Selected;

  // The window becomes active: closes the open table, asks for a table file and lists its
  // columns; n becomes the number of rows.
  void Activate();
  // The person selects or deselects a line of SW_LB (out-of-range lines are ignored).
  void Select(int line, bool on);
  void Finalizar();
  void Cancelar();
  // The close box: the same as "Cancelar".
  void ClosedByBox() { Cancelar(); }

  bool Closed() const { return closed_; }
  bool Accepted() const { return accepted_; }

 private:
  TableSource& source_;
  bool closed_ = false;
  bool accepted_ = false;
};

}  // namespace tolmex::normality
