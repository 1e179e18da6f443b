// A one-line edit for a value or an expression: its tool tip shows the first line of its text
// (at most 79 characters), and a double-click opens a larger editor, "Enter Expression".
#pragma once

#include <QLineEdit>
#include <string>

class KWEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit KWEdit(QWidget* parent = nullptr);
  // The tool-tip text for a control text.
  static std::string ToolTipText(const std::string& text);

 protected:
  bool event(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void OpenExpressionEditor();
};
