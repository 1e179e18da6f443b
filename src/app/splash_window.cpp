/*
 * Paints a fixed 420 by 240 picture in code and shows it in at most one window, held in a
 * file-level pointer that the static functions share. The window watches the application's events
 * through a filter on qApp, while its timer asks the caller's callback whether the main window is
 * up. Timer, dialog and press all end in Close.
 */
#include "app/splash_window.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "controls/object_names.h"
#include "app/program_version.h"

bool CSplashWnd::showSplash = false;

namespace {
CSplashWnd* g_pSplashWnd = nullptr;

// The two texts stay apart because the name is centred in the top 200 rows, at about y 100, and
// the version line in rows 100 to 239, at about y 170.
QPixmap StartupPicture() {
  QPixmap picture(420, 240);
  picture.fill(QColor(24, 54, 96));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPointSize(28);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter,
                   QString::fromStdString(kw::app::ApplicationName()));
  font.setPointSize(10);
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(picture.rect().adjusted(0, 100, 0, 0), Qt::AlignCenter,
                   QString::fromStdString(kw::app::RunningAboutVersionLine()));
  return picture;
}
}  // namespace

CSplashWnd::CSplashWnd(QWidget* parent, std::function<bool()> mainWindowReady)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture_(StartupPicture()),
      mainWindowReady_(std::move(mainWindowReady)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(494)));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(picture_.size());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  timer_->start(kTimerMs);
  qApp->installEventFilter(this);
}

// Also covers a window destroyed without Close, for instance by its parent, so that Current does
// not return a dangling pointer.
CSplashWnd::~CSplashWnd() {
  qApp->removeEventFilter(this);
  if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent, std::function<bool()> mainWindowReady) {
  if (!showSplash || g_pSplashWnd) return;
  g_pSplashWnd = new CSplashWnd(parent, std::move(mainWindowReady));
  g_pSplashWnd->show();
  g_pSplashWnd->update();
}

CSplashWnd* CSplashWnd::Current() { return g_pSplashWnd; }

void CSplashWnd::Close() {
  CSplashWnd* splash = g_pSplashWnd;
  if (!splash) return;
  // Cleared before the window closes, so a nested Close during its close events returns at once.
  g_pSplashWnd = nullptr;
  qApp->removeEventFilter(splash);
  splash->close();  // deletes itself
}

void CSplashWnd::OnTimer() {
  if (mainWindowReady_ && mainWindowReady_())
    Close();
  else
    timer_->start(kTimerMs);
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // The splash's own show event passes through here too, but it is a plain QWidget, so the cast
    // fails and it stays open.
    case QEvent::Show:
      // A message or question shown during start-up is not left under the splash.
      if (qobject_cast<QDialog*>(watched) != nullptr) Close();
      return false;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      Close();
      return true;
    default:
      return false;
  }
}
