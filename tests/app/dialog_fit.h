// Opens the dialogs a menu leads to, and those their buttons open, as the user does, and checks
// that each fits a 1280 x 1024 screen with every button inside it (or in a form that scrolls).
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dialog_fit {

// Runs action once a modal window other than current is up; the waiting ends with the object.
inline std::unique_ptr<QTimer> OnModalAfter(QWidget* current, std::function<void(QWidget*)> action) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(5);
  QTimer* waiting = timer.get();
  QObject::connect(waiting, &QTimer::timeout, waiting, [waiting, current, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == current) return;
    waiting->stop();
    action(modal);
  });
  timer->start();
  return timer;
}

// The commands of a menu and its submenus that can be chosen.
inline std::vector<QAction*> Commands(QMenu& menu) {
  std::vector<QAction*> commands;
  for (QAction* action : menu.actions()) {
    if (action->menu() != nullptr) {
      for (QAction* inner : Commands(*action->menu())) commands.push_back(inner);
    } else if (action->data().isValid() && action->isEnabled()) {
      commands.push_back(action);
    }
  }
  return commands;
}

// While it lives, the program's font is the one a machine with only the Liberation fonts gives for
// sans-serif (its monospace one, the widest), as a fresh system shows the windows.
class WideSystemFont {
 public:
  WideSystemFont() : kept_(QApplication::font()) {
    QFont wide = kept_;
    wide.setFamily("Liberation Mono");
    QApplication::setFont(wide);
  }
  ~WideSystemFont() { QApplication::setFont(kept_); }
  WideSystemFont(const WideSystemFont&) = delete;
  WideSystemFont& operator=(const WideSystemFont&) = delete;

 private:
  QFont kept_;
};

struct Explorer {
  // The dialogs are explored in the widest font a system may give them.
  WideSystemFont font;
  // The buttons that open a further dialog, by the title of the dialog they are on.
  std::map<QString, std::vector<QString>> openers;
  std::map<QString, QSize> seen;
  std::vector<std::string> outside;

  // Records a shown dialog, then opens and explores the dialogs its openers lead to.
  void Explore(QWidget* dialog) {
    QApplication::processEvents();
    const std::string title = dialog->windowTitle().toStdString();
    seen[dialog->windowTitle()] = dialog->size();
    if (dialog->width() > 1280 || dialog->height() > 1024)
      outside.push_back(title + " is " + std::to_string(dialog->width()) + " x " + std::to_string(dialog->height()));
    const QRect screen(QPoint(0, 0), QSize(std::min(dialog->width(), 1280), std::min(dialog->height(), 1024)));
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (!button->isVisibleTo(dialog)) continue;
      // A button in a scrolling form is reached by scrolling: the form's window is what must fit.
      QWidget* shown = button;
      for (QWidget* up = button->parentWidget(); up != nullptr && up != dialog; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) shown = area;
      if (!screen.contains(QRect(shown->mapTo(dialog, QPoint(0, 0)), shown->size())))
        outside.push_back(title + ": the button " + button->text().toStdString());
    }
    const auto found = openers.find(dialog->windowTitle());
    if (found == openers.end()) return;
    for (const QString& text : found->second) {
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() != text) continue;
        const auto waiting = OnModalAfter(dialog, [this](QWidget* inner) {
          Explore(inner);
          inner->close();
        });
        button->click();
      }
    }
  }
  // Runs a command and explores the modal dialog it opens, if any.
  void Run(const std::function<void()>& command) {
    const auto waiting = OnModalAfter(nullptr, [this](QWidget* modal) {
      Explore(modal);
      modal->close();
    });
    command();
    QApplication::processEvents();
    while (QWidget* left = QApplication::activeModalWidget()) left->close();
  }
};

}  // namespace dialog_fit
