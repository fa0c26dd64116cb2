/*
 * Declares one Qt dialog for each analysis-of-variance set-up form type. Each dialog derives from
 * AnovaDialog, keeps the form it shows in f_ and overrides Refresh. The widget members are raw
 * pointers to child controls.
 */
#pragma once
// The windows of the analysis-of-variance set-up.
#include <array>

#include "anova/model_form.h"
#include "anova/setup_forms.h"
#include "anova/ui/anova_dialogs.h"

// Forward declarations are enough because the dialogs only hold pointers to these widgets.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tolmex::anova::ui {

// Besides Refresh, this dialog filters events of other objects and handles key presses itself.
class ModelDialog : public AnovaDialog {
 public:
  ModelDialog(TForm_modelo& form, QWidget* parent);

 protected:
  void Refresh() override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Pull();
  // The dialog holds a reference to the form, not a copy, so the form must outlive the dialog.
  TForm_modelo& f_;
  QLineEdit* edit_;
  QListWidget* lines_;
  QListWidget* columns_;
  QLabel* hint_;
  QPushButton* plano_;  // "Modelo do plano", shown while the table keeps its plan
};

class OptionsDialog : public AnovaDialog {
 public:
  OptionsDialog(TForm_Opcoes_ANAVA& form, QWidget* parent);

 protected:
  void Refresh() override;

 private:
  TForm_Opcoes_ANAVA& f_;
  QListWidget* list_;
  QCheckBox* publicacao_;
  QSpinBox* casas_;
  QButtonGroup* tipoSQ_;  // "Somas de quadrados: tipo I / tipo II / tipo III"
  QListWidget* summary_;  // what was chosen so far
  QCheckBox* pressupostos_;
  QLineEdit* nivel_;
  QComboBox* grupos_;  // item 0: the default line; then the lines that are not error lines
};

class OptionDialog : public AnovaDialog {
 public:
  OptionDialog(TForm_Opcao_FV& form, QWidget* parent);

 protected:
  void Refresh() override;

 private:
  TForm_Opcao_FV& f_;
  QLabel* label_;
  QButtonGroup* group_;
  QLineEdit* alpha_;
  QLabel* factorLabel_;
  QListWidget* factors_;
};

class VarCompDialog : public AnovaDialog {
 public:
  VarCompDialog(TForm_VarComp& form, QWidget* parent);

 protected:
  void Refresh() override;

 private:
  TForm_VarComp& f_;
  QLabel* erros_;
  // The empty braces start all four entries as null pointers.
  std::array<QLineEdit*, 4> edits_{};
};

class RegModelDialog : public AnovaDialog {
 public:
  RegModelDialog(TForm_Reg_OP_Fv& form, QWidget* parent);

 protected:
  void Refresh() override;

 private:
  TForm_Reg_OP_Fv& f_;
  QLabel* lb1_;
  QLabel* lb2_;
  // There are twenty-four check boxes, each null until it is set.
  std::array<QCheckBox*, 24> boxes_{};
};

class ResponsesDialog : public AnovaDialog {
 public:
  ResponsesDialog(TForm_Variaveis& form, QWidget* parent);

 protected:
  void Refresh() override;

 private:
  TForm_Variaveis& f_;
  QListWidget* columns_;
  QListWidget* chosen_;
  QLabel* counter_;
};

class TransfDialog : public AnovaDialog {
 public:
  TransfDialog(TForm_Transf& form, QWidget* parent);

 protected:
  void Refresh() override;
  // Like ModelDialog, this dialog watches events of other objects, and it also tracks mouse
  // movement.
  bool eventFilter(QObject* o, QEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  TForm_Transf& f_;
  QListWidget* list_;
  QLabel* status_;
};

class TransfOptionDialog : public AnovaDialog {
 public:
  TransfOptionDialog(TForm_Opcao_Transf& form, QWidget* parent);

 protected:
  void Refresh() override;

 private:
  TForm_Opcao_Transf& f_;
  QLabel* label_;
  QButtonGroup* group_;
};

}  // namespace tolmex::anova::ui
