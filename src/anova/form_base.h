#pragma once
// Common base of the analysis-of-variance windows: a form that knows whether it asked to
// be closed, and answers the window's close box.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/form.h"

namespace tolmex::anova {

class ClosableForm : public shell::Form {
 public:
  // True once a handler closed the window; the host closes it then.
  bool Closed() const { return closed_; }
  // The window's close box: true when the window may close.
  virtual bool CloseQuery() { return true; }
  // Called by the window host when the window is being closed by its close box and
  // CloseQuery agreed.
  void ClosedByBox() { closed_ = true; }

 protected:
  void Close() { closed_ = true; }
  void Reopen() { closed_ = false; }

 private:
  bool closed_ = false;
};

// Opens the program's help file (set by the GUI; does nothing elsewhere).
// Opens a page of the user guide (a file name of docs/guia).
using HelpOpener = std::function<void(const std::string& page)>;
inline constexpr const char* kModelHelpPage = "modelo.html";
inline constexpr const char* kOptionsHelpPage = "opcoes.html";

}  // namespace tolmex::anova
