/*
 * Keeps the GUI's windows readable and usable. InstallTitleFitting installs one application-wide
 * event filter that widens each dialog other than a message box as it is shown, so that its title
 * fits the title bar. KeepUsableUnderModal reparents a non-modal window under one of the program's
 * own modal dialogs, which keeps it usable while that dialog runs. ShowGuidePage keeps one
 * user-guide browser window, creating it on first use and again after it is closed, since closing
 * deletes it and the static QPointer then reads null.
 */
#include "shell/ui/window_fit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace tolmex::shell::ui {

// Approximates the title the window manager draws: the "[*]" placeholder is removed, and the
// application display name is appended after a separator unless the title already ends with it; an
// empty title gives just that name.
QString ShownTitle(const QWidget& w) {
  QString title = w.windowTitle();
  title.remove(QStringLiteral("[*]"));
  const QString app = QGuiApplication::applicationDisplayName();
  if (!app.isEmpty() && !title.endsWith(app)) {
    if (!title.isEmpty()) title += QString::fromUtf8(" \xe2\x80\x94 ");
    title += app;
  }
  return title;
}

int TitleBarWidth(const QWidget& w) {
  // Title bars draw their text in bold; the icon, three buttons and margins take the rest.
  QFont f = QApplication::font();
  f.setBold(true);
  // For example, a title measuring 300 pixels in bold gives 450.
  return QFontMetrics(f).horizontalAdvance(ShownTitle(w)) + 150;
}

namespace {
int ScreenWidth(const QWidget& w) {
  const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  // Without any screen, a 1366-pixel width is assumed.
  return s ? s->availableGeometry().width() : 1366;
}
}  // namespace

void FitTitle(QDialog& dialog) {
  if (!dialog.isWindow()) return;
  // The screen cap keeps a long title from pushing the dialog off the screen: a title needing 1500
  // pixels on a 1366-pixel screen asks for 1326.
  const int need = std::min(TitleBarWidth(dialog), ScreenWidth(dialog) - 40);
  if (dialog.maximumWidth() < need) return;  // a fixed-size box keeps its size
  if (dialog.minimumWidth() < need) dialog.setMinimumWidth(need);
  if (dialog.width() < need) dialog.resize(need, dialog.height());
}

namespace {
class TitleFitter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* obj, QEvent* e) override {
    // Before the dialog's own show handling, which centres it with its final width.
    if (e->type() == QEvent::Show) {
      auto* d = qobject_cast<QDialog*>(obj);
      if (d && d->isWindow() && !qobject_cast<QMessageBox*>(d)) FitTitle(*d);
    }
    // Returning false lets every event go on to its receiver unchanged.
    return false;
  }
};
}  // namespace

void InstallTitleFitting() {
  // The static pointer makes repeated calls do nothing while the filter lives; it is owned by qApp
  // and deleted with it, and nothing is installed before qApp exists.
  static QPointer<TitleFitter> fitter;
  if (fitter || !qApp) return;
  fitter = new TitleFitter(qApp);
  qApp->installEventFilter(fitter);
}

namespace {
bool OwnedBy(const QWidget& w, const QWidget* owner) {
  // Walks the whole parent chain, so ownership through any number of levels counts.
  for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget())
    if (p == owner) return true;
  return false;
}
}  // namespace

void KeepUsableUnderModal(QWidget& window) {
  if (window.windowModality() != Qt::NonModal) return;  // a modal window is never blocked
  QWidget* modal = QApplication::activeModalWidget();
  // Nothing is done when no modal widget is active, or when either window already lies in the
  // other's parent chain.
  if (!modal || modal == &window || OwnedBy(window, modal) || OwnedBy(*modal, &window)) return;
  // Only the program's own dialogs, which live for the whole run; never a message box or a
  // file dialog, which are gone a moment later and would take the window with them.
  auto* dialog = qobject_cast<QDialog*>(modal);
  if (!dialog || dialog->testAttribute(Qt::WA_DeleteOnClose) || qobject_cast<QMessageBox*>(dialog) ||
      qobject_cast<QFileDialog*>(dialog) || qobject_cast<QInputDialog*>(dialog))
    return;
  // setParent hides the widget, so its visibility, state and geometry are saved first and restored
  // afterwards.
  const bool visible = window.isVisible();
  const Qt::WindowStates state = window.windowState();
  const QRect geometry = window.geometry();
  // The Qt::Window flag keeps it a separate top-level window while it becomes a child of the modal
  // dialog, which Qt's modal blocking exempts.
  window.setParent(dialog, window.windowFlags() | Qt::Window);
  if (visible) {
    window.setGeometry(geometry);
    window.setWindowState(state);
    window.show();
  }
}

namespace {
QPointer<QTextBrowser>& Guide() {
  // The pointer goes null when the browser is deleted along with its window on close.
  static QPointer<QTextBrowser> guide;
  return guide;
}
}  // namespace

QTextBrowser* GuideWindow() { return Guide().data(); }

QTextBrowser& ShowGuidePage(const QString& path) {
  QPointer<QTextBrowser>& guide = Guide();
  if (!guide) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);  // the next page opens a fresh window
    window->setObjectName(QStringLiteral("GuiaDoUsuario"));
    window->setWindowTitle(QString::fromUtf8("Guia do usuário"));
    auto* v = new QVBoxLayout(window);
    v->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("Voltar"));
    auto* forward = new QPushButton(QStringLiteral("Avançar"));
    auto* home = new QPushButton(QString::fromUtf8("Início"));
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    for (QPushButton* b : {back, forward, home}) bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(close);
    v->addLayout(bar);
    guide = new QTextBrowser(window);
    guide->setOpenExternalLinks(true);
    v->addWidget(guide, 1);
    // The buttons start disabled and are enabled by the browser's history signals as pages are
    // visited.
    back->setEnabled(false);
    forward->setEnabled(false);
    QTextBrowser* b = guide;
    QObject::connect(back, &QPushButton::clicked, b, &QTextBrowser::backward);
    QObject::connect(forward, &QPushButton::clicked, b, &QTextBrowser::forward);
    QObject::connect(b, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    QObject::connect(b, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    QObject::connect(home, &QPushButton::clicked, b, [b] {
      // Resolving against the current page finds the index.html in the same folder as the page
      // being shown.
      b->setSource(b->source().resolved(QUrl(QStringLiteral("index.html"))));
    });
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect r = s ? s->availableGeometry() : QRect(0, 0, 1366, 768);
    // A 1366 x 768 screen gives 900 x 680, while an 800 x 600 screen gives 740 x 560.
    window->resize(std::min(900, r.width() - 60), std::min(680, r.height() - 40));
    window->move(r.center() - window->rect().center());
  }
  guide->setSource(QUrl::fromLocalFile(path));
  QWidget& window = *guide->window();
  // A guide opened while a program dialog runs modally stays usable above it.
  KeepUsableUnderModal(window);
  window.show();
  window.raise();
  window.activateWindow();
  return *guide;
}

}  // namespace tolmex::shell::ui
