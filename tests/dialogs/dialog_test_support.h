// Finding controls by object name and driving modal dialogs in the dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

template <typename T>
T* Control(QWidget& root, const char* name) {
  T* control = root.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Clicks the button of that object name.
inline void Click(QWidget& dialog, const char* name) { Control<QAbstractButton>(dialog, name)->click(); }
inline QString Text(QWidget& dialog, const char* name) { return Control<QLineEdit>(dialog, name)->text(); }

// Runs the dialog modally; `drive` runs once it is up and must close it. Returns exec's result.
inline int RunModal(QDialog& dialog, const std::function<void(QDialog&)>& drive) {
  bool driven = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    EXPECT_EQ(modal, &dialog);
    driven = true;
    drive(dialog);
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      dialog.reject();
    }
  });
  const int result = dialog.exec();
  EXPECT_TRUE(driven);
  return result;
}

// Runs command, answering the modal dialog it opens with drive (which must close it).
inline void WithDialog(const std::function<void()>& command, const std::function<void(QDialog&)>& drive) {
  bool driven = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    driven = true;
    drive(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      dialog->reject();
    }
  });
  command();
  EXPECT_TRUE(driven);
}
