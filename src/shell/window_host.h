#pragma once
// Port through which command chains show windows: "show this form modally and return when
// it closes", and show a report. The GUI implements it with the Qt windows; a test
// implements it with a scripted user that drives the form's handlers.
#include <string>

namespace tolmex::shell {

class Form;
class Report;

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // Shows the window bound to `form` modally and returns when it is closed.
  virtual void ShowModal(Form& form) = 0;

  // Shows a report window without blocking, or modally.
  virtual void ShowReport(Report& report) = 0;
  virtual void ShowReportModal(Report& report) = 0;

  // Wait cursor during long work.
  virtual void SetBusy(bool busy) {}

  // Progress of long work: `done` of `total` steps, under `caption`. False once the person
  // asked to stop. A call with done >= total ends the progress.
  virtual bool Progress(const std::string& caption, long long done, long long total) { return true; }
};

// The wait cursor for the lifetime of the object (restored also when the work throws).
class BusyCursor {
 public:
  explicit BusyCursor(WindowHost& host) : host_(host) { host_.SetBusy(true); }
  ~BusyCursor() { host_.SetBusy(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  WindowHost& host_;
};

}  // namespace tolmex::shell
