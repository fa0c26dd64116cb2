/*
 * Implements the shared command state: numbered run reports kept alive in a deque, moving the main
 * report's text into the current run report, the checks before closing, and the barrier that turns
 * any exception from a menu command into an error box. RunMenuCommand puts the before-command
 * steps inside that same barrier, so a throwing step is reported like a failing command.
 */
#include "shell/app_state.h"

#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>

namespace tolmex::shell {

Report& AppState::NewRunReport(bool setFontSize8) {
  ++Count;
  auto report = std::make_unique<Report>();
  // Count is incremented first, so the first report's caption ends in 1 and the second in 2.
  report->caption = std::string(kReportCaption) + std::to_string(Count);
  report->ClearText();
  if (setFontSize8) report->fontSize = 8;
  CurrentReport = report.get();
  runReports_.push_back(std::move(report));
  return *CurrentReport;
}

void AppState::TransferMainReport() {
  Report& target = CurrentReport ? *CurrentReport : FormNotaRich;
  // Without a run report the target is the main report itself; appending and clearing would then
  // empty it, so it is only shown.
  if (&target != &FormNotaRich) {
    target.AppendText(FormNotaRich.Text());
    FormNotaRich.ClearText();
  }
  host_.ShowReport(target);
}

bool AppState::HasUnsavedReports() const {
  auto unsaved = [](const Report& r) { return r.Alterado && !r.Text().empty(); };
  if (unsaved(FormNotaRich)) return true;
  for (const auto& r : runReports_)
    if (unsaved(*r)) return true;
  return false;
}

bool AppState::CanCloseMainWindow() {
  for (auto& guard : closeGuards_)
    if (guard && !guard()) return false;
  if (HasUnsavedReports() && prompter_.AskYesNo(kUnsavedReportsQuestion) != Answer::Yes)
    return false;
  return true;
}

bool AppState::RunMenuCommand(const std::function<void()>& command) {
  bool cancelled = false;
  const bool ok = RunCommand(prompter_, [&] {
    for (auto& step : beforeCommand_)
      if (step && !step()) {
        cancelled = true;
        return;
      }
    command();
  });
  // A cancelling step returns from the lambda normally, so RunCommand still reports true;
  // `cancelled` is what turns the result false.
  return ok && !cancelled;
}

std::string ExceptionText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e))
    return "Memória insuficiente";
  return e.what();
}

bool RunCommand(Prompter& prompter, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::bad_alloc&) {
    prompter.Error("Memória insuficiente para concluir a operação.");
  } catch (const std::exception& e) {
    prompter.Error(ExceptionText(e));
  } catch (...) {
    prompter.Error("Erro inesperado.");
  }
  return false;
}

std::string AboutTitle(const std::string& version) {
  return "Tolmex " + (version.empty() ? std::string("6.5.0.0") : version) + " (64-bit)";
}

std::string FindUserGuide(const std::string& executableDir, const std::string& sourceDir,
                          const std::string& page) {
  namespace fs = std::filesystem;
  const fs::path rel = fs::path("docs") / "guia" / page;
  std::vector<fs::path> candidates;
  if (!executableDir.empty()) {
    candidates.push_back(fs::path(executableDir) / rel);
    candidates.push_back(fs::path(executableDir) / ".." / "share" / "tolmex" / rel);
  }
  if (!sourceDir.empty()) candidates.push_back(fs::path(sourceDir) / rel);
  for (const auto& c : candidates) {
    std::error_code ec;
    // The first existing file wins, in the order beside the executable, then the share folder,
    // then the source folder; an error from is_regular_file counts as absent.
    if (fs::is_regular_file(c, ec)) return fs::weakly_canonical(c, ec).string();
  }
  return {};
}

}  // namespace tolmex::shell
