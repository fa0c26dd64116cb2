#pragma once
// The window of TTestMu_Mu0: m0, the tests and the alternative hypothesis.
#include <QDialog>

#include "normality/ttest_mu_form.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tolmex::normality::ui {

class TTestMuDialog : public QDialog {
  Q_OBJECT
 public:
  TTestMuDialog(TTestMu_Mu0& form, QWidget* parent);
  void reject() override;  // close box and Escape: m0 stays as it was

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Finalizar();
  TTestMu_Mu0& f_;
  QLineEdit* moEd_;
  QCheckBox *testeT_, *testeW_, *testeSinal_;
  QRadioButton *bilateral_, *maior_, *menor_;
};

}  // namespace tolmex::normality::ui
