// The start-up picture: a frameless window that closes when start-up has the main window on the
// screen, at the first 4000 ms tick that finds the main window, when a dialog is shown, or at once
// on a key or mouse press anywhere in the program (that press is consumed).
#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QTimer;

class CSplashWnd : public QWidget {
  Q_OBJECT
 public:
  // Whether start-up asked for the splash (command line); off until start-up sets it.
  static bool showSplash;
  // Shows the splash unless the switch is off or one exists. mainWindowReady tells a tick
  // whether the main window is in place.
  static void ShowSplashScreen(QWidget* parent, std::function<bool()> mainWindowReady);
  static CSplashWnd* Current();
  static void Close();

  static constexpr int kTimerMs = 4000;
  QTimer* Timer() const { return timer_; }
  // A tick: closes the splash when the main window is in place, else re-arms the timer.
  void OnTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CSplashWnd(QWidget* parent, std::function<bool()> mainWindowReady);
  ~CSplashWnd() override;

  QPixmap picture_;
  QTimer* timer_ = nullptr;
  std::function<bool()> mainWindowReady_;
};
