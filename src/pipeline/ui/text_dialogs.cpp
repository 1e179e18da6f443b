/*
 * Builds the small text dialogs from Qt widgets in code, together with the string conversion and
 * the button row they share. A caller fills a dialog, runs it and then reads the widgets back, so
 * the dialog object has to outlive exec(). Widgets and layouts end up owned by their dialog
 * through Qt's parent links, which is why nothing is deleted here. RunNameTypeValueInput wraps
 * this sequence in a loop that repeats until the name is accepted or the user cancels.
 */
#include "pipeline/ui/text_dialogs.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "pipeline/ui/workshop_logic.h"
#include "platform/user_interface.h"

namespace kw::pipeline::ui {

// Both directions use UTF-8, so bytes in another encoding do not survive the way there and back.
QString ToQt(const std::string& text) { return QString::fromStdString(text); }
std::string FromQt(const QString& text) { return text.toStdString(); }

// The row has no parent when it is returned; the caller must add it to a layout of the dialog,
// which then owns it.
QHBoxLayout* OkCancelRow(QDialog* dialog, const char* okText, const char* cancelText) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(okText, dialog);
  ok->setObjectName("1");
  ok->setDefault(true);
  auto* cancel = new QPushButton(cancelText, dialog);
  cancel->setObjectName("2");
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

bool RunNameTypeValueInput(CInputNameTypeValue& dialog, bool checkName) {
  // The same dialog object is run again after a refusal, so what the user typed is still there to
  // correct.
  while (dialog.exec() == QDialog::Accepted) {
    const std::string name = Trimmed(dialog.Name());
    // The name was trimmed before this test, so " Low " passes as "Low" while "Low pass" is
    // refused. An empty name passes too; a caller that needs one has to test for it.
    if (checkName && name.find(' ') != std::string::npos) {
      kw::platform::MessageBoxRequest box;
      box.text = "A data item name may not contain a space!";
      box.style = kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION;
      kw::platform::UserInterface().ShowMessageBox(box);
      continue;
    }
    dialog.name->setText(ToQt(name));
    return true;
  }
  return false;
}


CEditTextDlg::CEditTextDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("CEditTextDlg");
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("text");
  // Without wrapping, each script line stays on one row and long lines scroll sideways.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(OkCancelRow(this));
  resize(560, 360);
}

// setPlainText replaces the whole content and also clears the undo history, so the user cannot
// undo back to an earlier text.
void CEditTextDlg::SetText(const std::string& text) { text_->setPlainText(ToQt(text)); }
std::string CEditTextDlg::Text() const { return FromQt(text_->toPlainText()); }

CProcessingResultsDlg::CProcessingResultsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("CProcessingResultsDlg");
  setWindowTitle("Processing Results");
  lines_ = new QPlainTextEdit(this);
  lines_->setObjectName("lines");
  lines_->setReadOnly(true);
  lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  count_ = new QLabel(this);
  count_->setObjectName("errors");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("1");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lines_);
  auto* row = new QHBoxLayout;
  row->addWidget(count_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  resize(640, 420);
  // Must come after count_ is created; it makes the label show zero errors before a log is added.
  UpdateCount();
}

// The counter has to be reset along with the lines, since AddMessages adds to it.
void CProcessingResultsDlg::Clear() {
  lines_->clear();
  errors_ = 0;
  UpdateCount();
}

// Appends to the lines already shown and keeps counting: a log with two error entries followed by
// one with a single error gives "3 error(s)". The count goes by entry, so an error text that spans
// several lines counts once.
void CProcessingResultsDlg::AddMessages(const CProcessingLog& log) {
  for (const CProcessingLogEntry& entry : log.entries) {
    lines_->appendPlainText(ToQt(entry.text));
    if (entry.severity == LOG_ERROR) ++errors_;
  }
  // The text cursor ends up at the end of the last line: at its start instead, so that showing or
  // focusing the window keeps the lines' beginnings in view.
  QTextCursor cursor = lines_->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.movePosition(QTextCursor::StartOfBlock);
  lines_->setTextCursor(cursor);
  lines_->horizontalScrollBar()->setValue(0);
  UpdateCount();
}

std::string CProcessingResultsDlg::Text() const { return FromQt(lines_->toPlainText()); }

// The label does not follow errors_ by itself, so each change of the counter needs this call.
void CProcessingResultsDlg::UpdateCount() { count_->setText(QString("%1 error(s)").arg(errors_)); }

// Both labels start out blank and the widgets are public, so the caller sets the labels and the
// initial content before running the dialog.
CInputNameAndStringDlg::CInputNameAndStringDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("313");
  nameLabel = new QLabel(this);
  nameLabel->setObjectName("nameLabel");
  name = new QLineEdit(this);
  name->setObjectName("name");
  valueLabel = new QLabel(this);
  valueLabel->setObjectName("valueLabel");
  value = new QPlainTextEdit(this);
  value->setObjectName("value");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nameLabel);
  layout->addWidget(name);
  layout->addWidget(valueLabel);
  layout->addWidget(value);
  layout->addLayout(OkCancelRow(this));
}

CInputNameTypeValue::CInputNameTypeValue(QWidget* parent) : QDialog(parent) {
  setObjectName("347");
  nameLabel_ = new QLabel(this);
  typeLabel_ = new QLabel(this);
  valueLabel_ = new QLabel(this);
  name = new QLineEdit(this);
  name->setObjectName("name");
  type = new QComboBox(this);
  type->setObjectName("type");
  // Being editable, the box also takes types that are not among the four offered, so Type() can
  // return any text, including none.
  type->setEditable(true);
  type->addItems({"int", "float", "bool", "string"});
  // Has to follow addItems, because a combo box selects the first item added to it; otherwise
  // "int" would appear as if chosen.
  type->setCurrentIndex(-1);
  value = new QLineEdit(this);
  value->setObjectName("value");
  auto* grid = new QGridLayout;
  grid->addWidget(nameLabel_, 0, 0);
  grid->addWidget(name, 0, 1);
  grid->addWidget(typeLabel_, 1, 0);
  grid->addWidget(type, 1, 1);
  grid->addWidget(valueLabel_, 2, 0);
  grid->addWidget(value, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(OkCancelRow(this));
}

void CInputNameTypeValue::SetLabels(const std::string& nameText, const std::string& typeText,
                                    const std::string& valueText) {
  nameLabel_->setText(ToQt(nameText));
  typeLabel_->setText(ToQt(typeText));
  valueLabel_->setText(ToQt(valueText));
}

void CInputNameTypeValue::SetValues(const std::string& nameText, const std::string& typeText,
                                    const std::string& valueText) {
  name->setText(ToQt(nameText));
  // On an editable combo box this writes the text itself, so a type missing from the list is still
  // shown.
  type->setCurrentText(ToQt(typeText));
  value->setText(ToQt(valueText));
}

std::string CInputNameTypeValue::Name() const { return FromQt(name->text()); }
std::string CInputNameTypeValue::Type() const { return FromQt(type->currentText()); }
std::string CInputNameTypeValue::Value() const { return FromQt(value->text()); }

}  // namespace kw::pipeline::ui
