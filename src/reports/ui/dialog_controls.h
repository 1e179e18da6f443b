// What the report dialogs share: text both ways, a control named by its resource id, labelled grid
// rows, a command's Help button, and a message box.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <string>

#include "pipeline/command_dialogs.h"
#include "platform/user_interface.h"

namespace kw::reports::ui {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(QStringLiteral("IDC_%1").arg(id));
  return widget;
}

// Rows of a grid from a first row on: a label in column 0, then up to three controls.
struct LabelledRows {
  QGridLayout* grid;
  QWidget* owner;
  int row;
  void Add(const char* label, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
    grid->addWidget(new QLabel(label, owner), row, 0);
    grid->addWidget(a, row, 1);
    if (b != nullptr) grid->addWidget(b, row, 2);
    if (c != nullptr) grid->addWidget(c, row, 3);
    ++row;
  }
};

// A Help button that opens the reference page of the command whose dialog is open; null when no
// command is being edited or the program installed no help.
inline QPushButton* CommandHelpButton(QWidget* owner) {
  const std::string command = kw::pipeline::EditingCommandName();
  if (command.empty() || !kw::pipeline::GetCommandHelp()) return nullptr;
  auto* help = new QPushButton("Help", owner);
  help->setObjectName("Help");
  help->setAutoDefault(false);
  QObject::connect(help, &QPushButton::clicked, owner, [command] {
    if (const kw::pipeline::CommandHelp& open = kw::pipeline::GetCommandHelp()) open(command);
  });
  return help;
}

inline void Show(const std::string& text) {
  kw::platform::MessageBoxRequest box;
  box.text = text;
  box.caption = "Kestrova";
  kw::platform::UserInterface().ShowMessageBox(box);
}

}  // namespace kw::reports::ui
