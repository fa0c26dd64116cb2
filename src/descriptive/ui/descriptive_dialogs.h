#pragma once
// The Qt windows of the descriptive procedure: thin bindings of widgets to the forms of
// descriptive/descriptive_forms.h.
#include <QDialog>

#include "descriptive/descriptive_forms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace tolmex::descriptive::ui {

// A dialog bound to a DescForm: refreshes itself from the form when shown and after each
// handler, closes when a handler closed the form, and asks the form before closing by its
// close box.
class DescDialog : public QDialog {
  Q_OBJECT
 public:
  DescDialog(DescForm& form, QWidget* parent);
  void reject() override;

 protected:
  template <typename F>
  void Do(F&& handler) {
    handler();
    AfterHandler();
  }
  void AfterHandler();
  virtual void Refresh() {}
  void showEvent(QShowEvent* e) override;
  DescForm& form_;
};

class DialogodeanalDialog : public DescDialog {
  Q_OBJECT
 public:
  DialogodeanalDialog(TDialogodeanal& f, QWidget* parent);

 private:
  void Refresh() override;
  TDialogodeanal& f_;
  QRadioButton *arquivo_, *digitar_;
};

class EstDescDialog : public DescDialog {
  Q_OBJECT
 public:
  EstDescDialog(TForm_Est_Desc& f, QWidget* parent);

 private:
  void Refresh() override;
  TForm_Est_Desc& f_;
  QLineEdit* edit_;
  QListWidget* list_;
  QLabel* count_;
};

class ProcDescDialog : public DescDialog {
  Q_OBJECT
 public:
  ProcDescDialog(TProcDesc& f, QWidget* parent);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void Refresh() override;
  void Pull();
  TProcDesc& f_;
  QListWidget* list_;
  QLineEdit *alpha_, *decimals_;
  QCheckBox *hist_, *normal_, *pct_, *mu_, *freq_;
  QRadioButton *byVar_, *obsSel_;
  bool refreshing_ = false;
};

class EscolhaVarDialog : public DescDialog {
  Q_OBJECT
 public:
  EscolhaVarDialog(TEscolhaVar& f, QWidget* parent);

 private:
  void Refresh() override;
  TEscolhaVar& f_;
  QComboBox* combo_;
};

class ObsSelDialog : public DescDialog {
  Q_OBJECT
 public:
  ObsSelDialog(TObsSel& f, QWidget* parent);

 private:
  void Refresh() override;
  TObsSel& f_;
  QLineEdit *first_, *last_;
};

class PctOptDialog : public DescDialog {
  Q_OBJECT
 public:
  PctOptDialog(TPct_opt& f, QWidget* parent);

 private:
  void Refresh() override;
  TPct_opt& f_;
  QRadioButton* metodos_[5];
  QRadioButton* passos_[3];
};

class DistFreqDialog : public DescDialog {
  Q_OBJECT
 public:
  DistFreqDialog(TDist_Freq& f, QWidget* parent);

 private:
  void Refresh() override;
  TDist_Freq& f_;
  QRadioButton *memp_, *scott_, *manual_;
  QCheckBox* normal_;
};

}  // namespace tolmex::descriptive::ui
