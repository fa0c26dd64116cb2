#pragma once
// Small helpers that keep the program's windows usable on a small screen and under a modal
// dialog: dialogs as wide as the title their window manager shows, windows shown while a
// dialog waits for the person kept above it and usable, the user guide read inside the
// program (no web browser needed).
#include <QString>

class QDialog;
class QTextBrowser;
class QWidget;

namespace tolmex::shell::ui {

// The title a window manager shows for `w`: its title followed by " — " and the
// application's display name, as Qt passes it on.
QString ShownTitle(const QWidget& w);
// The width a window needs for its whole title in the title bar (text, icon and buttons).
int TitleBarWidth(const QWidget& w);
// Widens a dialog to its whole title (never beyond the screen).
void FitTitle(QDialog& dialog);
// From now on every dialog of the program widens to its whole title when shown.
void InstallTitleFitting();

// A window shown while a modal dialog waits would sit behind it and take no clicks: it
// becomes the dialog's child window, above the dialog and usable. Nothing changes when no
// dialog is modal, or when the window already belongs to it.
void KeepUsableUnderModal(QWidget& window);

// The user guide's window: shows the page at `path` (an HTML file) and comes to the front.
// The same window serves every page; links between pages are followed inside it.
QTextBrowser& ShowGuidePage(const QString& path);
// The guide's window when it was created, or null.
QTextBrowser* GuideWindow();

}  // namespace tolmex::shell::ui
