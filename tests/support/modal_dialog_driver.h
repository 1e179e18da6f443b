// Drives a modal dialog offscreen: the driver runs once the dialog's event loop has started and
// the dialog is closed with reject() if the driver left it open.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace kw::test {

inline int RunModal(QDialog& dialog, const std::function<void()>& drive) {
  QTimer::singleShot(0, &dialog, [&dialog, drive] {
    drive();
    if (dialog.isVisible()) dialog.reject();
  });
  return dialog.exec();
}

template <class T>
T* Find(QObject& parent, const char* name) {
  return parent.findChild<T*>(QString::fromUtf8(name));
}

inline void Click(QObject& parent, const char* name) {
  auto* button = Find<QAbstractButton>(parent, name);
  if (button) button->click();
}

// Drives the next modal dialog to open (one a command or a button opens, nested ones included);
// the dialog is closed with reject() if the driver left it open.
inline void DriveNextModal(const std::function<void(QDialog&)>& drive) {
  QTimer::singleShot(0, [drive] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    drive(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

}  // namespace kw::test
