/*
 * Implements the shared pieces of the small-dialog batch commands: the option reader, the host
 * that runs a registered action for each dialog, the prompter that counts refusing boxes, and the
 * last step that picks the exit status. A command creates the prompter and host, registers its
 * actions, runs its chain, then calls FinishPanelRun, which reads both.
 */
#include "batch/panel_batch.h"

#include "batch/batch_common.h"
#include "shell/report.h"

namespace tolmex::batch {

std::string SimpleArgs::Get(const std::string& name, const std::string& fallback) const {
  auto it = values.find(name);
  // An option with no values also gives the fallback, although ParseSimpleArgs always stores at
  // least one value.
  if (it == values.end() || it->second.empty()) return fallback;
  return it->second.front();
}

SimpleArgs ParseSimpleArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                           const std::set<std::string>& flags, const std::set<std::string>& multi) {
  SimpleArgs a;
  std::size_t i = 0;
  // Leading words run up to the first argument that starts with "--": "media --n 5" gives the
  // words {"media"}.
  for (; i < args.size() && args[i].rfind("--", 0) != 0; ++i) a.words.push_back(args[i]);
  while (i < args.size()) {
    std::string name = args[i++];
    std::string inlineValue;
    bool hasInline = false;
    // "--n=40" is split into the name and the value "40"; a later word with "=" that does not
    // start with "--" is refused whole below.
    if (const auto eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
      hasInline = true;
    }
    if (name.rfind("--", 0) != 0)
      throw BatchRefusal("argumento inesperado \"" + name + "\"");
    const std::string key = name.substr(2);
    // --help is accepted anywhere and parsing continues, so a later bad option still refuses the
    // run.
    if (key == "help") {
      a.help = true;
      continue;
    }
    if (flags.count(key)) {
      if (hasInline) throw BatchRefusal("--" + key + " não leva valor");
      a.flags.insert(key);
      continue;
    }
    if (!valued.count(key)) throw BatchRefusal("opção desconhecida \"" + name + "\"");
    // A repeated option is refused, including a multi option, whose words must all follow one
    // occurrence.
    if (a.values.count(key)) throw BatchRefusal("--" + key + " foi dada mais de uma vez");
    std::vector<std::string>& v = a.values[key];
    if (hasInline) {
      v.push_back(inlineValue);
    } else {
      // A value may itself start with "-" (a negative number), but not with "--".
      if (i >= args.size() || args[i].rfind("--", 0) == 0)
        throw BatchRefusal("--" + key + " precisa de um valor");
      v.push_back(args[i++]);
    }
    if (multi.count(key))
      while (i < args.size() && args[i].rfind("--", 0) != 0) v.push_back(args[i++]);
  }
  return a;
}

void PanelBatchHost::ShowModal(shell::Form& form) {
  auto* panel = dynamic_cast<shell::PanelForm*>(&form);
  auto it = actions_.find(std::string(form.FormName()));
  if (!panel || it == actions_.end())
    throw BatchRefusal("a janela \"" + std::string(form.FormName()) +
                       "\" não é respondida pelas opções");
  // The dialog is reopened before its action runs and closed by its close box if the action left
  // it open, so ShowModal returns with the dialog closed.
  panel->Reopen();
  it->second(*panel);
  if (!panel->Closed()) panel->CloseBox();
}

void PanelBatchPrompter::Message(shell::BoxKind kind, const std::string& text,
                                 const std::string& title) {
  // A text starting with "Importante" or "Aviso" is a notice; every other box counts as a refusal
  // and is still passed on to the base prompter.
  if (text.rfind("Importante", 0) != 0 && text.rfind("Aviso", 0) != 0) ++refusals_;
  BatchPrompter::Message(kind, text, title);
}

int FinishPanelRun(const PanelBatchPrompter& prompter, const PanelBatchHost& host,
                   const std::string& saida, std::ostream& out, std::ostream& err) {
  // Refusals are checked before the report, so a report from a run with a refused box is never
  // written.
  if (prompter.Refusals() > 0 || !prompter.Unforeseen().empty()) {
    err << "tolmex-batch: cálculo não executado (entrada recusada)\n";
    return kExitRefused;
  }
  shell::Report* report = host.ShownReport();
  if (!report) {
    err << "tolmex-batch: o relatório não foi produzido\n";
    return kExitFailure;
  }
  // WriteReport takes a non-const prompter, while this function receives a const one.
  WriteReport(saida, *report, const_cast<PanelBatchPrompter&>(prompter), out);
  return kExitOk;
}

}  // namespace tolmex::batch
