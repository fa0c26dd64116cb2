#pragma once
// The Qt windows of the regression commands: thin bindings of widgets to the forms of
// regression/model_form.h. None of them has a close box; they close through their buttons.
#include <QDialog>

#include "regression/model_form.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tolmex::regression::ui {

class RegressionDialog : public QDialog {
  Q_OBJECT
 public:
  RegressionDialog(RegressionForm& form, QWidget* parent);
  void reject() override;  // Escape: ignored, as there is no close box

 protected:
  template <typename F>
  void Do(F&& handler) {
    Pull();
    handler();
    if (form_.Closed())
      accept();
    else
      Refresh();
  }
  virtual void Pull() {}
  virtual void Refresh() = 0;
  void showEvent(QShowEvent* e) override;
  RegressionForm& form_;
};

class ModelDialog : public RegressionDialog {
  Q_OBJECT
 public:
  ModelDialog(TRL1& form, QWidget* parent);

 private:
  void Pull() override;
  void Refresh() override;
  TRL1& f_;
  QListWidget* columns_;
  QListWidget* terms_;
  QListWidget* responses_;
  QLineEdit* edit_;
};

class OptionsDialog : public RegressionDialog {
  Q_OBJECT
 public:
  OptionsDialog(TRL3& form, QWidget* parent);

 private:
  void Pull() override;
  void Refresh() override;
  TRL3& f_;
  QCheckBox* boxes_[7];
  QCheckBox* pressupostos_;
  QLineEdit* nivel_;
};

class SelectionDialog : public RegressionDialog {
  Q_OBJECT
 public:
  SelectionDialog(TRL5& form, QWidget* parent);

 private:
  void Pull() override;
  void Refresh() override;
  TRL5& f_;
  QButtonGroup* group_;
  QLabel* labelP_;
  QLabel* labelE_;
  QLineEdit* alfaP_;
  QLineEdit* alfaE_;
};

}  // namespace tolmex::regression::ui
