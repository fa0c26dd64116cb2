#pragma once
// The window "Comparações múltiplas via bootstrap": a thin binding of widgets to TMCPMain.
#include <QDialog>

#include "bootstrap/mcp_form.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace tolmex::bootstrap::ui {

class MCPWindow : public QDialog {
  Q_OBJECT
 public:
  MCPWindow(TMCPMain& form, QWidget* parent);
  void reject() override;  // close box and Escape

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // Copies the widgets into the form / the form into the widgets.
  void Pull();
  void Refresh();
  template <typename F>
  void Do(F&& handler);

  TMCPMain& f_;
  QComboBox* varClass_;
  QListWidget* variaveis_;
  QLineEdit* cd_;
  QLineEdit* nsimboot_;
  QLineEdit* ealpha_;
  QRadioButton* mcpCont_;
  QRadioButton* mcp_;
  QGroupBox* mcpOpt_;
  QButtonGroup* procs_;
  QWidget* controle_;
  QLineEdit* edNoCo_;
};

}  // namespace tolmex::bootstrap::ui
