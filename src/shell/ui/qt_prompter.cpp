/*
 * Implements the GUI Prompter over Qt's modal dialogs: message boxes, an input box, and file,
 * colour and font dialogs, each parented through parent() to the active modal widget, else the
 * active window, else the fallback given at construction. Texts pass through BoxText, and every
 * message box goes through RunBox, which shows plain text, renames the standard buttons and maps
 * Qt's result to an Answer. File dialogs turn the program's "desc|pattern" filter strings into Qt
 * name filters and report the chosen one back as a 1-based index. The font dialog is preset with
 * the family that really draws the requested one, so accepting it unchanged keeps the original
 * name.
 */
#include "shell/ui/qt_prompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <filesystem>

#ifndef TOLMEX_SOURCE_DIR
// Empty when the build does not define it; ExamplesFolder then skips the source-folder candidate.
#define TOLMEX_SOURCE_DIR ""
#endif

namespace tolmex::shell::ui {

QString BoxText(const std::string& text) {
  QString s = QString::fromStdString(text);
  // The "\r\n" pairs are replaced first so each becomes one "\n"; replacing lone "\r" first would
  // turn every pair into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// The input alternates description and pattern fields separated by '|'; for example "Texto
// (*.txt)|*.txt;*.csv" gives "Texto (*.txt *.csv)".
QString QtFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList out;
  // Reads whole pairs only, so an odd trailing description with no pattern is dropped.
  for (int k = 0; k + 1 < parts.size(); k += 2) {
    QString desc = parts[k].trimmed();
    QString patterns = parts[k + 1].trimmed();
    // Qt separates the patterns of one filter by spaces, while the input uses semicolons.
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // A description that already ends in a parenthesised list has that list replaced by the real
    // patterns, so they are not shown twice; otherwise the patterns are appended.
    if (!desc.endsWith(QLatin1Char(')')) || !desc.contains(QLatin1Char('(')))
      desc += QStringLiteral(" (") + patterns + QLatin1Char(')');
    else
      desc = desc.left(desc.lastIndexOf(QLatin1Char('('))) + QLatin1Char('(') + patterns +
             QLatin1Char(')');
    out << desc;
  }
  // A non-empty string with no '|' yields no pair and is passed through whole as a single Qt
  // filter; an empty string gives an empty result.
  if (out.isEmpty() && !filter.empty()) out << QString::fromStdString(filter);
  return out.join(QStringLiteral(";;"));
}

QWidget* QtPrompter::parent() const {
  // Preferring the modal widget keeps a box above a dialog that is running modally; with no active
  // window the fallback is used, and it may be null.
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  return w ? w : fallbackParent_;
}

namespace {

QString Title(const std::string& title) {
  return title.empty() ? QStringLiteral("Tolmex") : QString::fromStdString(title);
}

Answer RunBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
              const std::string& title, QMessageBox::StandardButtons buttons,
              QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, Title(title), BoxText(text), buttons, parent);
  // Plain text, so characters such as '<' in a message are shown as typed rather than read as
  // markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  auto name = [&](QMessageBox::StandardButton b, const char* caption) {
    // box.button gives null for a button not in `buttons`, so only the buttons present are
    // renamed.
    if (QAbstractButton* button = box.button(b)) button->setText(QString::fromUtf8(caption));
  };
  name(QMessageBox::Yes, "&Sim");
  name(QMessageBox::No, "&Não");
  name(QMessageBox::Cancel, "Cancelar");
  name(QMessageBox::Ok, "OK");
  const int r = box.exec();
  switch (r) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    // Any result not listed above counts as Cancel.
    default: return Answer::Cancel;
  }
}

}  // namespace

void QtPrompter::Message(BoxKind kind, const std::string& text, const std::string& title) {
  // A kind other than the three tested keeps the information icon; the box has only OK, and its
  // answer is discarded.
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == BoxKind::Warning) icon = QMessageBox::Warning;
  if (kind == BoxKind::Error) icon = QMessageBox::Critical;
  if (kind == BoxKind::Confirmation) icon = QMessageBox::Question;
  RunBox(parent(), icon, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

Answer QtPrompter::AskYesNo(const std::string& text, const std::string& title) {
  const Answer a = RunBox(parent(), QMessageBox::Question, text, title,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  // A box left without pressing Yes or No comes back from RunBox as Cancel, which is reported as
  // No, so callers only ever get Yes or No.
  return a == Answer::Yes ? Answer::Yes : Answer::No;
}

Answer QtPrompter::AskYesNoCancel(const std::string& text, const std::string& title) {
  return RunBox(parent(), QMessageBox::Question, text, title,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

Answer QtPrompter::AskOkCancel(const std::string& text, const std::string& title) {
  const Answer a = RunBox(parent(), QMessageBox::Question, text, title,
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
  // Likewise, anything but OK is reported as Cancel.
  return a == Answer::Ok ? Answer::Ok : Answer::Cancel;
}

std::optional<std::string> QtPrompter::InputBox(const std::string& title, const std::string& prompt,
                                                const std::string& defaultText) {
  QInputDialog dlg(parent());
  dlg.setWindowTitle(Title(title));
  dlg.setLabelText(BoxText(prompt));
  dlg.setTextValue(QString::fromStdString(defaultText));
  dlg.setOkButtonText(QStringLiteral("OK"));
  dlg.setCancelButtonText(QStringLiteral("Cancelar"));
  // Cancelling gives nullopt, while an accepted empty field gives an empty string, so the two stay
  // distinct.
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.textValue().toStdString();
}

QString ExamplesFolder() {
  namespace fs = std::filesystem;
  const fs::path exe = QCoreApplication::applicationDirPath().toStdString();
  const std::string source = TOLMEX_SOURCE_DIR;
  // Candidates are tried in this order and the first existing directory wins; weakly_canonical
  // resolves the "..", so the sidebar shows a plain path.
  std::vector<fs::path> candidates{exe / "examples", exe / ".." / "share" / "tolmex" / "examples"};
  if (!source.empty()) candidates.push_back(fs::path(source) / "examples");
  for (const auto& c : candidates) {
    // Using the error-code overloads means an unreadable path counts as absent instead of
    // throwing.
    std::error_code ec;
    if (fs::is_directory(c, ec)) return QString::fromStdString(fs::weakly_canonical(c, ec).string());
  }
  return {};
}

QString DialogFilters(const FileDialogRequest& request) {
  if (!request.filter.empty()) return QtFileFilter(request.filter);
  // No filter asked for: the default extension's files, then all files (an empty
  // "Arquivos do tipo" box would leave the person guessing).
  const QString all = QStringLiteral("Todos os arquivos (*)");
  if (request.defaultExt.empty()) return all;
  const QString ext = QString::fromStdString(request.defaultExt);
  return QStringLiteral("Arquivos %1 (*.%1);;").arg(ext) + all;
}

QString FilterSuffix(const QString& filter) {
  // Reads the last parenthesised group and takes its first space-separated pattern: "Planilhas
  // (*.ods *.xlsx)" gives "ods", while "(*)" and "(*.*)" give empty through the checks below.
  const int open = filter.lastIndexOf(QLatin1Char('('));
  const int close = filter.lastIndexOf(QLatin1Char(')'));
  // Missing or reversed parentheses give no suffix.
  if (open < 0 || close < open) return {};
  const QString first = filter.mid(open + 1, close - open - 1).split(QLatin1Char(' ')).value(0);
  if (!first.startsWith(QStringLiteral("*.")) || first.size() < 3 ||
      first.mid(2).contains(QLatin1Char('*')))
    return {};
  return first.mid(2);
}

std::optional<FileDialogResult> QtPrompter::FileDialog(const FileDialogRequest& request, bool save) {
  QFileDialog dlg(parent(), QString::fromStdString(request.title));
  // A save dialog accepts names that do not exist yet, while an open dialog requires an existing
  // file.
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Wide enough for the names, sizes and dates of the files, within a 1366 x 768 screen.
  dlg.resize(820, 500);
  // Child widgets are looked up by object name; when none is found, the layout adjustments are
  // simply skipped.
  if (auto* split = dlg.findChild<QSplitter*>(QStringLiteral("splitter"))) split->setSizes({160, 660});
  if (auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* h = view->header();
    h->setStretchLastSection(false);
    // The name column takes the spare width and the other columns fit their contents.
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < h->count(); ++c) h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  // The tables that come with the program, one click away.
  if (const QString examples = ExamplesFolder(); !examples.isEmpty()) {
    QList<QUrl> side = dlg.sidebarUrls();
    const QUrl url = QUrl::fromLocalFile(examples);
    // The check avoids adding the examples folder twice to a sidebar that already lists it.
    if (!side.contains(url)) side << url;
    dlg.setSidebarUrls(side);
  }
  // The same split list is used for setNameFilters and for the index lookup below, so positions
  // match; request.filterIndex counts from 1.
  const QStringList filters = DialogFilters(request).split(QStringLiteral(";;"));
  dlg.setNameFilters(filters);
  // An index out of range leaves Qt's default selection, the first filter.
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dlg.selectNameFilter(filters[request.filterIndex - 1]);
  if (!request.defaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  // A name typed without an extension gets the one of the filter chosen (none for a filter
  // of all files), so that the overwrite question names the file that will be written.
  if (save && !request.defaultExt.empty())
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString& filter) {
      dlg.setDefaultSuffix(FilterSuffix(filter));
    });
  if (!request.initialDir.empty()) dlg.setDirectory(QString::fromStdString(request.initialDir));
  if (!request.fileName.empty()) dlg.selectFile(QString::fromStdString(request.fileName));
  // overwritePrompt is inverted because Qt's option disables the question rather than enabling it.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  dlg.setOption(QFileDialog::ReadOnly, false);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  FileDialogResult r;
  r.path = dlg.selectedFiles().front().toStdString();
  // indexOf gives -1 for a filter not in the list, so the sum is 0, which is then clamped to the
  // first filter.
  r.filterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
  if (r.filterIndex < 1) r.filterIndex = 1;
  return r;
}

std::optional<FileDialogResult> QtPrompter::OpenFile(const FileDialogRequest& request) {
  return FileDialog(request, false);
}

std::optional<FileDialogResult> QtPrompter::SaveFile(const FileDialogRequest& request) {
  return FileDialog(request, true);
}

std::optional<Rgb> QtPrompter::ChooseColor(const Rgb& initial) {
  const QColor c = QColorDialog::getColor(QColor(initial.r, initial.g, initial.b), parent(),
                                          QStringLiteral("Cor"));
  // An invalid colour means the dialog was cancelled; the channels of a valid colour lie within 0
  // to 255, so the casts keep their values.
  if (!c.isValid()) return std::nullopt;
  return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue())};
}

QFont FontDialogPreset(const FontChoice& initial) {
  QFont f(QString::fromStdString(initial.family));
  // A size of zero or below keeps QFont's default point size.
  if (initial.pointSize > 0) f.setPointSizeF(initial.pointSize);
  f.setBold(initial.bold);
  f.setItalic(initial.italic);
  f.setUnderline(initial.underline);
  // The dialog lists installed families only: a family the system substitutes ("Courier New"
  // shown in Liberation Mono) is preset as the family that really draws it, or the dialog
  // would fall back to its first family and OK would change the font.
  f.setFamily(QFontInfo(f).family());
  return f;
}

std::string ChosenFamily(const FontChoice& initial, const QFont& preset, const QFont& chosen) {
  // The family left as preset keeps its own name (the document still says "Courier New").
  if (chosen.family() == preset.family()) return initial.family;
  return chosen.family().toStdString();
}

std::optional<FontChoice> QtPrompter::ChooseFont(const FontChoice& initial) {
  const QFont f = FontDialogPreset(initial);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, f, parent(), QStringLiteral("Fonte"));
  if (!ok) return std::nullopt;
  // Starting from a copy of `initial` carries over any field the dialog does not set.
  FontChoice r = initial;
  r.family = ChosenFamily(initial, f, chosen);
  r.pointSize = chosen.pointSizeF();
  r.bold = chosen.bold();
  r.italic = chosen.italic();
  r.underline = chosen.underline();
  return r;
}

}  // namespace tolmex::shell::ui
