#pragma once
// The window of TSW01: the columns of the table in a list with multiple selection
// (Control and Shift with the mouse), "Finalizar" and "Cancelar".
#include <QDialog>

#include "normality/tsw01_form.h"

class QListWidget;

namespace tolmex::normality::ui {

class Tsw01Dialog : public QDialog {
  Q_OBJECT
 public:
  Tsw01Dialog(TSW01& form, QWidget* parent);
  void reject() override;  // close box, Escape and "Cancelar"
  QListWidget* List() const { return list_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Finalizar();
  TSW01& f_;
  QListWidget* list_;
};

}  // namespace tolmex::normality::ui
