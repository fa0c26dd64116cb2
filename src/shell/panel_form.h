#pragma once
// A form made of simple controls in a fixed order: labels, edits, groups of option buttons,
// lists and buttons. The small dialogs of the calculators, estimation and tests are such
// forms: a subclass adds its controls and answers the buttons; one generic Qt window
// (shell/ui/panel_dialog.h) shows any of them, and tests and the batch runner drive them by
// control name.
#include <string>
#include <string_view>
#include <vector>

#include "shell/form.h"

namespace tolmex::shell {

struct PanelItem {
  enum class Kind { Label, Edit, Choice, List, Button };
  Kind kind = Kind::Label;
  std::string id;       // the control's name, e.g. "Edt_n"
  std::string caption;  // label text, edit label, group title, list label, button caption
  std::string text;     // the edit's text
  std::vector<std::string> options;  // option buttons of a group, items of a list
  int selected = 0;                  // the option chosen in a group
  std::vector<int> picked;           // rows selected in a list, ascending
  bool multi = false;                // list with multiple selection
  bool visible = true;
  bool digitsOnly = false;  // the edit takes digits only
  bool readOnly = false;    // a result field
};

class PanelForm : public Form {
 public:
  PanelForm(std::string name, std::string caption) : name_(std::move(name)), caption_(std::move(caption)) {}
  std::string_view FormName() const override { return name_; }
  const std::string& Caption() const { return caption_; }

  const std::vector<PanelItem>& Items() const { return items_; }
  // The control called `id`; throws std::logic_error when there is none.
  PanelItem& Item(std::string_view id);
  const PanelItem& Item(std::string_view id) const;
  const std::string& Text(std::string_view id) const { return Item(id).text; }
  int Selected(std::string_view id) const { return Item(id).selected; }

  // What the person does. Typing into a digits-only edit keeps only the digits.
  void SetText(std::string_view id, std::string_view text);
  void Choose(std::string_view id, int option);
  void Pick(std::string_view id, std::vector<int> rows);
  void Press(std::string_view id);
  // The window's close box.
  void CloseBox();

  // True once the window was closed (by a handler or the close box); `Reopen` before showing.
  bool Closed() const { return closed_; }
  void Reopen() { closed_ = false; }
  // The control that should get the focus next (a handler may set it), or empty.
  std::string focus;

 protected:
  virtual void OnButton(std::string_view id) = 0;
  virtual void OnChoice(std::string_view id) {}
  virtual void OnClose() {}
  void Close() { closed_ = true; }

  PanelItem& AddLabel(std::string id, std::string caption);
  PanelItem& AddEdit(std::string id, std::string caption, std::string text = {});
  PanelItem& AddChoice(std::string id, std::string caption, std::vector<std::string> options,
                       int selected = 0);
  PanelItem& AddList(std::string id, std::string caption, bool multi);
  PanelItem& AddButton(std::string id, std::string caption);
  // Shows or hides an edit together with its label; showing empties it when `clear`.
  void ShowEdit(std::string_view id, bool visible, bool clear);

 private:
  PanelItem& Add(PanelItem item);
  std::string name_, caption_;
  std::vector<PanelItem> items_;
  bool closed_ = false;
};

}  // namespace tolmex::shell
