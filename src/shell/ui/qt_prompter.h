#pragma once
// The Prompter of the GUI: Qt message boxes with Portuguese buttons, input boxes, file,
// colour and font dialogs. A "\r" in a text is a line break of the box.
#include <QFont>
#include <QString>

#include "shell/prompter.h"

class QWidget;

namespace tolmex::shell::ui {

// "\r\n" and lone "\r" become "\n".
QString BoxText(const std::string& text);
// "Desc (*.a)|*.a|Desc2|*.b" as a Qt name filter list "Desc (*.a);;Desc2 (*.b)".
QString QtFileFilter(const std::string& filter);
// The name filters of a file dialog: the request's, or its default extension's files and all
// files when it names none.
QString DialogFilters(const FileDialogRequest& request);
// The extension of a Qt filter's first pattern ("Arquivo ODS (*.ods)" gives "ods"), empty
// for a pattern of all files.
QString FilterSuffix(const QString& filter);
// The font the font dialog opens with: an installed family, the one that draws `initial`.
QFont FontDialogPreset(const FontChoice& initial);
// The family chosen in the dialog; the family left as preset keeps the name it had.
std::string ChosenFamily(const FontChoice& initial, const QFont& preset, const QFont& chosen);
// The folder of the example tables that come with the program (beside the executable,
// installed under ../share/tolmex, or in the source folder); empty when there is none.
QString ExamplesFolder();

class QtPrompter : public Prompter {
 public:
  // Boxes are parented to the active window, or to `fallbackParent` when there is none.
  explicit QtPrompter(QWidget* fallbackParent = nullptr) : fallbackParent_(fallbackParent) {}

  void Message(BoxKind kind, const std::string& text, const std::string& title) override;
  Answer AskYesNo(const std::string& text, const std::string& title) override;
  Answer AskYesNoCancel(const std::string& text, const std::string& title) override;
  Answer AskOkCancel(const std::string& text, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& title, const std::string& prompt,
                                      const std::string& defaultText) override;
  std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) override;
  std::optional<Rgb> ChooseColor(const Rgb& initial) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;

 private:
  QWidget* parent() const;
  std::optional<FileDialogResult> FileDialog(const FileDialogRequest& request, bool save);
  QWidget* fallbackParent_;
};

}  // namespace tolmex::shell::ui
