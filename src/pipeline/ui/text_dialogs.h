// Small dialogs of the pipeline's user interface: the command text editor, the processing
// results window, the name-and-text input (313) and the name-type-value input (347).
#pragma once

#include <QDialog>
#include <string>

#include "core/processing_log.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The pipeline's own dialog classes live in this namespace: the main window has dialogs of the
// same names.
namespace kw::pipeline::ui {

// The plain script-text editor of a command.
class CEditTextDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CEditTextDlg(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  std::string Text() const;

 private:
  QPlainTextEdit* text_;
};

// The lines of a processing log, with the number of error lines; modal or modeless.
class CProcessingResultsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CProcessingResultsDlg(QWidget* parent = nullptr);
  void Clear();
  void AddMessages(const CProcessingLog& log);
  int ErrorCount() const { return errors_; }
  std::string Text() const;

 private:
  void UpdateCount();
  QPlainTextEdit* lines_;
  QLabel* count_;
  int errors_ = 0;
};

// Dialog 313: a name line and a multi-line value, with labels and caption set by the caller.
class CInputNameAndStringDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CInputNameAndStringDlg(QWidget* parent = nullptr);
  QLabel* nameLabel;
  QLineEdit* name;
  QLabel* valueLabel;
  QPlainTextEdit* value;
};

// Dialog 347: name, data type (editable: int, float, bool, string) and value.
class CInputNameTypeValue : public QDialog {
  Q_OBJECT
 public:
  explicit CInputNameTypeValue(QWidget* parent = nullptr);
  void SetLabels(const std::string& name, const std::string& type, const std::string& value);
  void SetValues(const std::string& name, const std::string& type, const std::string& value);
  std::string Name() const;
  std::string Type() const;
  std::string Value() const;
  QLineEdit* name;
  QComboBox* type;
  QLineEdit* value;

 private:
  QLabel* nameLabel_;
  QLabel* typeLabel_;
  QLabel* valueLabel_;
};

// Shows the dialog until OK with a name (trimmed) without an inner blank, or Cancel; a name
// with a blank gets the message "A data item name may not contain a space!". With checkName
// false (the name cannot be edited) the name is not checked. True after OK; Name() is trimmed.
bool RunNameTypeValueInput(CInputNameTypeValue& dialog, bool checkName = true);

// A row with the buttons OK (object name "1", default) and Cancel ("2").
QHBoxLayout* OkCancelRow(QDialog* dialog, const char* okText = "OK", const char* cancelText = "Cancel");

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

}  // namespace kw::pipeline::ui
