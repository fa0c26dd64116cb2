/*
 * Builds a modal Qt dialog from a PanelForm's item list and keeps the two in step. The constructor
 * creates one widget per item and records it by item id in widgets_, with the caption label in
 * labels_ where there is one; it wires option groups and buttons to Do. Do copies typed text and
 * list selections into the form with Pull, runs the form's handler, and then either accepts the
 * dialog if the form reports itself closed or redraws every widget from the form with Refresh.
 * Refresh raises refreshing_ so that option clicks arriving during it are ignored. showEvent
 * reopens the form and refreshes it before the window appears, and reject pulls the input before
 * telling the form its close box was used.
 */
#include "shell/ui/panel_dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tolmex::shell::ui {

namespace {
// Reads the bytes as UTF-8, which is how QString::fromStdString interprets a std::string.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

template <typename F>
void PanelDialog::Do(F&& handler) {
  // Pull comes first so the handler sees what the person typed and selected at the moment of the
  // click, not what the last refresh showed.
  Pull();
  handler();
  // When the handler closed the form, the dialog is accepted and Refresh is skipped.
  if (form_.Closed()) {
    QDialog::accept();
    return;
  }
  Refresh();
}

// form_ is a reference, so the form must outlive the dialog.
PanelDialog::PanelDialog(PanelForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setModal(true);
  setWindowTitle(Q(form.Caption()));
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Column 1 takes all the extra width, so edits stretch while the captions in column 0 keep their
  // natural width.
  grid->setColumnStretch(1, 1);
  outer->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  // The stretch placed before the buttons pushes them to the right end of the row.
  buttons->addStretch(1);
  int row = 0;
  bool hasDefault = false;
  for (const PanelItem& item : form.Items()) {
    // The id is copied by value because the lambdas below capture it and run long after this loop
    // iteration has ended.
    const std::string id = item.id;
    switch (item.kind) {
      case PanelItem::Kind::Label: {
        auto* l = new QLabel(Q(item.caption));
        grid->addWidget(l, row++, 0, 1, 2);
        widgets_[id] = l;
        break;
      }
      case PanelItem::Kind::Edit: {
        auto* l = new QLabel(Q(item.caption));
        auto* e = new QLineEdit;
        e->setMinimumWidth(220);
        if (item.digitsOnly)
          e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        e->setReadOnly(item.readOnly);
        // The buddy lets the label's mnemonic move focus to the edit.
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row++, 1);
        widgets_[id] = e;
        // The caption label is kept so that Refresh can hide and retitle it together with its
        // edit.
        labels_[id] = l;
        break;
      }
      case PanelItem::Kind::Choice: {
        auto* box = new QGroupBox(Q(item.caption));
        auto* v = new QVBoxLayout(box);
        // Each button's id is its option index, so idClicked hands Choose the index directly; the
        // third radio button gives 2.
        auto* group = new QButtonGroup(box);
        for (std::size_t k = 0; k < item.options.size(); ++k) {
          auto* r = new QRadioButton(Q(item.options[k]));
          group->addButton(r, static_cast<int>(k));
          v->addWidget(r);
        }
        connect(group, &QButtonGroup::idClicked, this, [this, id](int k) {
          // Clicks arriving while Refresh is updating the widgets are ignored, so a handler never
          // starts in the middle of a refresh.
          if (refreshing_) return;
          // The inner lambda can capture by reference because Do calls it before this lambda
          // returns.
          Do([&] { form_.Choose(id, k); });
        });
        grid->addWidget(box, row++, 0, 1, 2);
        widgets_[id] = box;
        break;
      }
      case PanelItem::Kind::List: {
        auto* l = new QLabel(Q(item.caption));
        auto* list = new QListWidget;
        // A multi list allows Ctrl and Shift selection of several rows; any other list allows one
        // row.
        list->setSelectionMode(item.multi ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
        list->setMinimumHeight(140);
        grid->addWidget(l, row++, 0, 1, 2);
        grid->addWidget(list, row++, 0, 1, 2);
        widgets_[id] = list;
        labels_[id] = l;
        break;
      }
      case PanelItem::Kind::Button: {
        auto* b = new QPushButton(Q(item.caption));
        // autoDefault is off so that moving focus onto a button does not make it the Enter target;
        // only the first button becomes the default.
        b->setAutoDefault(false);
        // Enter presses the first button ("Ok", "Calcular").
        if (!hasDefault) b->setDefault(true);
        hasDefault = true;
        connect(b, &QPushButton::clicked, this, [this, id] { Do([&] { form_.Press(id); }); });
        buttons->addWidget(b);
        widgets_[id] = b;
        break;
      }
    }
  }
  outer->addStretch(1);
  outer->addLayout(buttons);
}

// Returns nullptr for an unknown id, whereas Pull and Refresh use at(), which throws.
QWidget* PanelDialog::Control(const std::string& id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

void PanelDialog::Pull() {
  for (const PanelItem& item : form_.Items()) {
    // widgets_ is filled only in the constructor, so an item the form gains later makes at() throw
    // std::out_of_range.
    QWidget* w = widgets_.at(item.id);
    if (item.kind == PanelItem::Kind::Edit) {
      // The static_cast relies on the item's kind still matching the widget the constructor
      // created for it.
      form_.SetText(item.id, static_cast<QLineEdit*>(w)->text().toStdString());
    } else if (item.kind == PanelItem::Kind::List) {
      auto* list = static_cast<QListWidget*>(w);
      std::vector<int> rows;
      // Rows are collected in ascending order; the vector is empty when nothing is selected.
      for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->isSelected()) rows.push_back(r);
      form_.Pick(item.id, rows);
    }
  }
}

void PanelDialog::Refresh() {
  refreshing_ = true;
  bool resized = false;
  for (const PanelItem& item : form_.Items()) {
    QWidget* w = widgets_.at(item.id);
    // isVisibleTo(this) measures visibility relative to the dialog, so the check also works before
    // the dialog is shown.
    if (w->isVisibleTo(this) != item.visible) resized = true;
    w->setVisible(item.visible);
    if (auto it = labels_.find(item.id); it != labels_.end()) {
      it->second->setVisible(item.visible);
      it->second->setText(Q(item.caption));
    }
    switch (item.kind) {
      case PanelItem::Kind::Label:
        static_cast<QLabel*>(w)->setText(Q(item.caption));
        break;
      case PanelItem::Kind::Edit: {
        auto* e = static_cast<QLineEdit*>(w);
        // The text is set only when it differs, so an unchanged edit keeps its undo history.
        if (e->text().toStdString() != item.text) e->setText(Q(item.text));
        // The cursor goes back to 0 so that a long text shows its beginning.
        e->setCursorPosition(0);
        break;
      }
      case PanelItem::Kind::Choice: {
        const auto radios = w->findChildren<QRadioButton*>();
        // A negative index, or one past the last option, leaves the checked button as it was.
        if (item.selected >= 0 && item.selected < radios.size()) radios[item.selected]->setChecked(true);
        break;
      }
      case PanelItem::Kind::List: {
        auto* list = static_cast<QListWidget*>(w);
        // The list is rebuilt only when its count or any row's text differs from the options; an
        // unchanged list keeps its rows and scroll position.
        bool same = list->count() == static_cast<int>(item.options.size());
        for (int r = 0; same && r < list->count(); ++r)
          same = list->item(r)->text().toStdString() == item.options[static_cast<std::size_t>(r)];
        if (!same) {
          list->clear();
          for (const auto& o : item.options) list->addItem(Q(o));
        }
        for (int r = 0; r < list->count(); ++r)
          list->item(r)->setSelected(std::find(item.picked.begin(), item.picked.end(), r) != item.picked.end());
        break;
      }
      case PanelItem::Kind::Button:
        static_cast<QPushButton*>(w)->setText(Q(item.caption));
        break;
    }
  }
  // focus is a one-shot request: it is applied once and then cleared, also when no widget has that
  // id, so later refreshes do not move the focus.
  if (!form_.focus.empty()) {
    if (auto it = widgets_.find(form_.focus); it != widgets_.end()) it->second->setFocus();
    form_.focus.clear();
  }
  // Rows shown or hidden: the first time the window fits its rows; after that it keeps its
  // size while the person clicks (its buttons stay under the mouse) and only grows when the
  // rows need more room. The layout learns of the hidden rows only when it is activated.
  if (resized) {
    if (layout()) {
      layout()->invalidate();
      layout()->activate();
    }
    const int need = sizeHint().height();
    // For example, on the first fit with need 300 the height becomes 300; later, at height 400, a
    // need of 300 keeps 400 and a need of 450 grows it to 450.
    resize(width(), sized_ ? std::max(height(), need) : need);
    sized_ = true;
  }
  refreshing_ = false;
}

void PanelDialog::showEvent(QShowEvent* e) {
  // The form is reopened and drawn before the window appears, so its first frame already shows the
  // form's state.
  form_.Reopen();
  Refresh();
  sized_ = true;  // shown with its rows fitted: from now on it keeps its size
  QDialog::showEvent(e);
}

void PanelDialog::reject() {
  // Pull runs before CloseBox so the form also gets the last input when the window is dismissed.
  Pull();
  form_.CloseBox();
  QDialog::reject();
}

void RegisterPanel(QtWindowHost& host, const std::string& formName) {
  // Registering a second time under the same name does nothing.
  if (host.IsRegistered(formName)) return;
  host.Register(formName, [](Form& f, QWidget* parent) -> QDialog* {
    // The static_cast assumes that every form registered under this name is a PanelForm.
    return new PanelDialog(static_cast<PanelForm&>(f), parent);
  });
}

}  // namespace tolmex::shell::ui
