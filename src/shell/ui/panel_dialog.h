#pragma once
// The one Qt window of every PanelForm: its controls laid out in order (labels and edits in
// two columns, option groups and lists across, buttons in a row at the bottom). The window
// copies what the person typed into the form before each handler, and shows the form's state
// after it; it closes when a handler closed the form.
#include <QDialog>
#include <map>
#include <string>

#include "shell/panel_form.h"
#include "shell/ui/qt_window_host.h"

class QLabel;
class QWidget;

namespace tolmex::shell::ui {

class PanelDialog : public QDialog {
  Q_OBJECT
 public:
  PanelDialog(PanelForm& form, QWidget* parent);
  void reject() override;  // close box and Escape

  // The widget of a control (tests and screenshots).
  QWidget* Control(const std::string& id) const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Pull();
  void Refresh();
  template <typename F>
  void Do(F&& handler);

  PanelForm& form_;
  std::map<std::string, QWidget*> widgets_;
  std::map<std::string, QLabel*> labels_;
  bool sized_ = false;  // fitted to its rows once
  bool refreshing_ = false;
};

// Registers the PanelDialog as the window of the forms called `formName`.
void RegisterPanel(QtWindowHost& host, const std::string& formName);

}  // namespace tolmex::shell::ui
