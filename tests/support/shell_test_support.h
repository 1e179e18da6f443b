// Shared fixtures of the shell's tests: a scratch settings file and scripted message boxes.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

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

// Drives a save: the first file dialog opened while it lives gets chosen and is accepted, a later
// one is cancelled; a question of a window's own (a QMessageBox, not the program's question) is
// recorded in ownQuestions and cancelled, so that a test of it fails instead of waiting.
class SaveDialogDriver {
 public:
  explicit SaveDialogDriver(std::string chosen) : chosen_(std::move(chosen)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start();
  }
  std::vector<std::string> ownQuestions;

 private:
  void Step() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      ownQuestions.push_back(box->text().toStdString());
      box->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (fileDialogs_++ > 0) return dialog->reject();
    dialog->selectFile(QString::fromStdString(chosen_));
    // Queued: a question asked inside accept() runs outside this timer's own call.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  }
  std::string chosen_;
  int fileDialogs_ = 0;
  QTimer timer_;
};
