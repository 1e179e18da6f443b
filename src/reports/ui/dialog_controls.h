// What the report dialogs share: text both ways, a control named by its resource id, and a message box.
#pragma once

#include <QString>
#include <string>

#include "platform/user_interface.h"

namespace kw::reports::ui {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(QStringLiteral("IDC_%1").arg(id));
  return widget;
}

inline void Show(const std::string& text) {
  kw::platform::MessageBoxRequest box;
  box.text = text;
  box.caption = "Kestrova";
  kw::platform::UserInterface().ShowMessageBox(box);
}

}  // namespace kw::reports::ui
