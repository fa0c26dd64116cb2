#pragma once
// The Qt windows of the kernel estimate: "Kernel estimator" (TKern_form1), the kernel and
// bandwidth choice (TH_K_F) and the plot window (TKern_densit), bound to their forms.
#include <QDialog>

#include "kernel/kernel_forms.h"
#include "shell/ui/chart_window.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QListWidget;

namespace tolmex::kernel::ui {

class KernForm1Dialog : public QDialog {
  Q_OBJECT
 public:
  KernForm1Dialog(TKern_form1& f, QWidget* parent);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Refresh();
  TKern_form1& f_;
  QComboBox* varArq_;
  QLabel* tipo_;
};

class HKFDialog : public QDialog {
  Q_OBJECT
 public:
  HKFDialog(TH_K_F& f, QWidget* parent);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TH_K_F& f_;
  QButtonGroup* kernels_;
  QButtonGroup* rules_;
};

class KernDensitWindow : public shell::ui::ChartWindow {
  Q_OBJECT
 public:
  KernDensitWindow(TKern_densit& f, KernelState& s, shell::Prompter& prompter, QWidget* parent);

  // The series as drawn (for tests).
  int PointCount() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void Pull();
  void Redraw();
  void RefreshList();
  TKern_densit& f_;
  KernelState& s_;
  QLineSeries* series_;
  QLineSeries* shadow_;
  QLineEdit* hesc_;
  QLineEdit* nPont_;
  QListWidget* variaveis_;
  QCheckBox* ver3d_;
};

}  // namespace tolmex::kernel::ui
