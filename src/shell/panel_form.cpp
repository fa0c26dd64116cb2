/*
 * Carries out what a person, a test or the batch runner does to a form's controls, and gives
 * subclasses the builders that lay those controls out in order. Every action first finds its
 * control by id through Item, which throws std::logic_error for an unknown name. Choose and Press
 * check their input before calling the subclass's OnChoice or OnButton. CloseBox calls OnClose and
 * then marks the form closed.
 */
#include "shell/panel_form.h"

#include <algorithm>
#include <stdexcept>

namespace tolmex::shell {

// A linear search through the controls in the order they were added. When two controls share an
// id, the one added first is found.
PanelItem& PanelForm::Item(std::string_view id) {
  for (PanelItem& i : items_)
    if (i.id == id) return i;
  throw std::logic_error(name_ + ": no control " + std::string(id));
}

const PanelItem& PanelForm::Item(std::string_view id) const {
  // The const_cast only reuses the search and its throw; the control comes back as const.
  return const_cast<PanelForm*>(this)->Item(id);
}

void PanelForm::SetText(std::string_view id, std::string_view text) {
  PanelItem& i = Item(id);
  // Ordinary edits keep the text as given. A digits-only edit drops every other character, so
  // "12a,3" becomes "123".
  if (!i.digitsOnly) {
    i.text = std::string(text);
    return;
  }
  i.text.clear();
  for (char c : text)
    if (c >= '0' && c <= '9') i.text.push_back(c);
}

void PanelForm::Choose(std::string_view id, int option) {
  PanelItem& i = Item(id);
  // The check comes before the assignment, so an option out of range leaves `selected` unchanged
  // and OnChoice is not called.
  if (option < 0 || option >= static_cast<int>(i.options.size()))
    throw std::logic_error(name_ + ": no option " + std::to_string(option) + " in " + i.id);
  i.selected = option;
  // The handler runs after `selected` is updated, so it sees the new choice.
  OnChoice(id);
}

void PanelForm::Pick(std::string_view id, std::vector<int> rows) {
  PanelItem& i = Item(id);
  // Sorting, removing duplicates and dropping rows out of range keep `picked` ascending and valid.
  // With 3 options, {3, 1, 3, -1} becomes {1}.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [&](int r) { return r < 0 || r >= static_cast<int>(i.options.size()); }),
             rows.end());
  // A single-selection list keeps only the lowest of the remaining rows.
  if (!i.multi && rows.size() > 1) rows.resize(1);
  i.picked = std::move(rows);
}

void PanelForm::Press(std::string_view id) {
  if (Item(id).kind != PanelItem::Kind::Button) throw std::logic_error(name_ + ": not a button");
  OnButton(id);
}

void PanelForm::CloseBox() {
  OnClose();
  closed_ = true;
}

PanelItem& PanelForm::Add(PanelItem item) {
  // The returned reference points into items_. A later Add may reallocate the vector, so the
  // reference should not be kept across other Add calls.
  items_.push_back(std::move(item));
  return items_.back();
}

PanelItem& PanelForm::AddLabel(std::string id, std::string caption) {
  // Aggregate initialization sets kind, id and caption; every other field keeps its default.
  return Add({PanelItem::Kind::Label, std::move(id), std::move(caption)});
}
PanelItem& PanelForm::AddEdit(std::string id, std::string caption, std::string text) {
  PanelItem i{PanelItem::Kind::Edit, std::move(id), std::move(caption)};
  i.text = std::move(text);
  return Add(std::move(i));
}
PanelItem& PanelForm::AddChoice(std::string id, std::string caption,
                                std::vector<std::string> options, int selected) {
  PanelItem i{PanelItem::Kind::Choice, std::move(id), std::move(caption)};
  i.options = std::move(options);
  i.selected = selected;
  return Add(std::move(i));
}
PanelItem& PanelForm::AddList(std::string id, std::string caption, bool multi) {
  PanelItem i{PanelItem::Kind::List, std::move(id), std::move(caption)};
  i.multi = multi;
  return Add(std::move(i));
}
PanelItem& PanelForm::AddButton(std::string id, std::string caption) {
  return Add({PanelItem::Kind::Button, std::move(id), std::move(caption)});
}

void PanelForm::ShowEdit(std::string_view id, bool visible, bool clear) {
  PanelItem& i = Item(id);
  // The text is emptied whenever `clear` is set, whatever `visible` is.
  i.visible = visible;
  if (clear) i.text.clear();
}

}  // namespace tolmex::shell
