// Shared fixtures of the shell's tests: a scratch settings file and scripted message boxes.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "platform/scripted_user_interface.h"

// Settings go to a file of a scratch folder for the fixture's lifetime.
class ScratchSettings {
 public:
  ScratchSettings() {
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    kw::core::SetSettingsApplicationPresent(true);
    CreateTextCatalogue();
  }
  ~ScratchSettings() { kw::core::SetSettingsFilePath(""); }
  ScratchFolder folder;
};

class ShellTest : public ::testing::Test {
 protected:
  ScratchSettings settings;
  kw::platform::ScriptedUserInterface ui;
};

// A key press as the window system delivers it: the shortcut check, then the press (shortcuts
// would run in between only for a key nobody claimed).
inline void KeyClick(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
  override.ignore();
  QApplication::sendEvent(widget, &override);
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(widget, &release);
}

// Runs action on the next modal window once it is up (a modal exec() blocks the caller).
inline void OnNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}
