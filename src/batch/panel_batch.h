#pragma once
// What the subcommands of the small-dialog procedures share (calculators, estimation,
// tests): a simple option reader, a WindowHost that fills each dialog from the options and
// presses its buttons, and the run's outcome.
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "batch/batch_prompter.h"
#include "shell/panel_form.h"
#include "shell/window_host.h"

namespace tolmex::batch {

// "WORD... --name value --flag ...": the words before the first option, each option's
// values (an option listed in `multi` takes every word up to the next option), the flags.
struct SimpleArgs {
  std::vector<std::string> words;
  std::map<std::string, std::vector<std::string>> values;
  std::set<std::string> flags;
  bool help = false;

  bool Has(const std::string& name) const { return values.count(name) > 0; }
  // The value as given, or `fallback` when the option is absent.
  std::string Get(const std::string& name, const std::string& fallback = {}) const;
};

// Throws BatchRefusal on an unknown option, a missing value, or an option given twice.
SimpleArgs ParseSimpleArgs(const std::vector<std::string>& args,
                           const std::set<std::string>& valued,
                           const std::set<std::string>& flags,
                           const std::set<std::string>& multi = {});

// Fills and drives each dialog shown by the chain with the action given for its name; a
// dialog left open by its action is closed by its close box. A dialog without an action
// stops the run.
class PanelBatchHost : public shell::WindowHost {
 public:
  using Action = std::function<void(shell::PanelForm&)>;
  void On(std::string formName, Action action) { actions_[std::move(formName)] = std::move(action); }
  void ShowModal(shell::Form& form) override;
  void ShowReport(shell::Report& report) override { report_ = &report; }
  void ShowReportModal(shell::Report& report) override { report_ = &report; }
  shell::Report* ShownReport() const { return report_; }

 private:
  std::map<std::string, Action> actions_;
  shell::Report* report_ = nullptr;
};

// The batch prompter that also tells refusals (a box other than a notice) from notices
// ("Importante: ...", "Aviso: ...").
class PanelBatchPrompter : public BatchPrompter {
 public:
  using BatchPrompter::BatchPrompter;
  void Message(shell::BoxKind kind, const std::string& text, const std::string& title) override;
  int Refusals() const { return refusals_; }

 private:
  int refusals_ = 0;
};

// The end of a run: status 2 when a box refused the input or a question found no answer
// (nothing written), status 1 when no report was shown, else the report is written
// (stdout or `saida`) and 0 returned.
int FinishPanelRun(const PanelBatchPrompter& prompter, const PanelBatchHost& host,
                   const std::string& saida, std::ostream& out, std::ostream& err);

}  // namespace tolmex::batch
