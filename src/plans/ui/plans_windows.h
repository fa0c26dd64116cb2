#pragma once
// The Qt windows of the experimental plans: thin bindings of widgets to the forms of
// plans/plan_forms.h.
#include <QDialog>

#include "plans/plan_forms.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tolmex::plans::ui {

// A dialog bound to a PlanForm: refreshes itself from the form when shown and after each
// handler, hides as soon as a handler closes the form, and tells the form when the person
// closes it with the close box or Escape.
class PlanDialog : public QDialog {
  Q_OBJECT
 public:
  PlanDialog(PlanForm& form, QWidget* parent);
  void reject() override;

 protected:
  template <typename F>
  void Do(F&& handler) {
    Pull();
    handler();
    AfterHandler();
  }
  void AfterHandler();
  virtual void Pull() {}
  virtual void Refresh() = 0;
  void showEvent(QShowEvent* e) override;
  // A row "label  edit" of a form layout.
  QLineEdit* AddEdit(QFormLayout* form, const char* label);
  PlanForm& form_;
};

class PlanExpDialog : public PlanDialog {
 public:
  PlanExpDialog(TForm_Plan_Exp& form, QWidget* parent);

 protected:
  void Pull() override;
  void Refresh() override;

 private:
  TForm_Plan_Exp& f_;
  QRadioButton *dic_, *dbc_, *lat_;
};

class DicDialog : public PlanDialog {
 public:
  DicDialog(TForm_Dic& form, QWidget* parent);

 protected:
  void Pull() override;
  void Refresh() override;

 private:
  TForm_Dic& f_;
  QLineEdit *nr_, *nfp_, *nfs_, *pn_;
};

class DicVarDialog : public PlanDialog {
 public:
  DicVarDialog(TForm_DIC_Var& form, QWidget* parent);

 protected:
  void Pull() override;
  void Refresh() override;

 private:
  TForm_DIC_Var& f_;
  QLabel* fator_;
  QLineEdit *nome_, *nivel_;
};

class LatDialog : public PlanDialog {
 public:
  LatDialog(TForm_LAT& form, QWidget* parent);

 protected:
  void Pull() override;
  void Refresh() override;

 private:
  TForm_LAT& f_;
  QLineEdit *nr_, *s_, *k_, *pn_;
};

}  // namespace tolmex::plans::ui
