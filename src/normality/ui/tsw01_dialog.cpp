/*
 * Shows the columns of TSW01 in a multi-select list and copies the selection back. Each time the
 * window appears, the list is rebuilt from SW_LB. Finalizar writes every line's state through
 * Select and closes the form as accepted, while Cancelar, Escape and the close box go through
 * reject, which closes it as cancelled.
 */
#include "normality/ui/tsw01_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolmex::normality::ui {

Tsw01Dialog::Tsw01Dialog(TSW01& form, QWidget* parent) : QDialog(parent), f_(form) {
  setModal(true);
  setWindowTitle(QString::fromUtf8(TSW01::kCaption));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QString::fromUtf8(TSW01::kLabel)));
  list_ = new QListWidget;
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMinimumSize(360, 260);
  v->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  auto* finish = new QPushButton(QStringLiteral("Finalizar"));
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
  finish->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(finish);
  buttons->addWidget(cancel);
  v->addLayout(buttons);
  connect(finish, &QPushButton::clicked, this, [this] { Finalizar(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // Double-clicking a line has the same effect as pressing Finalizar.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Finalizar(); });
}

void Tsw01Dialog::showEvent(QShowEvent* e) {
  // The list is rebuilt on each showing because Activate may have loaded another table, so earlier
  // selections are dropped.
  list_->clear();
  for (const auto& name : f_.SW_LB) list_->addItem(QString::fromStdString(name));
  QDialog::showEvent(e);
}

void Tsw01Dialog::Finalizar() {
  // Index i matches SW_LB because the list was filled from it in order; unselected lines are
  // written as false.
  for (int i = 0; i < list_->count(); ++i) f_.Select(i, list_->item(i)->isSelected());
  f_.Finalizar();
  accept();
}

void Tsw01Dialog::reject() {
  f_.Cancelar();
  QDialog::reject();
}

}  // namespace tolmex::normality::ui
