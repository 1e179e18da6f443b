// The label texts a window shows with a literal ampersand: a label's "&" marks the letter of its
// shortcut only when the label has a control to go to (its buddy); without one the "&" is drawn.
#pragma once

#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

namespace kw::test {

inline std::vector<std::string> LabelsShowingAmpersand(const QWidget& window) {
  std::vector<std::string> shown;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->textFormat() == Qt::RichText || label->text().indexOf('&') < 0) continue;
    if (label->buddy() == nullptr) shown.push_back(label->text().toStdString());
  }
  return shown;
}

}  // namespace kw::test
