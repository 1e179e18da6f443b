/*
 * Builds the tool tip from the current text each time one is requested, and runs a modal editor on
 * a double-click. The editor's text replaces the line's only when the dialog is accepted.
 */
#include "pipeline/ui/kw_edit.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolTip>

#include "pipeline/ui/text_dialogs.h"

using kw::pipeline::ui::CInputNameAndStringDlg;

using kw::pipeline::ui::FromQt;
using kw::pipeline::ui::ToQt;

KWEdit::KWEdit(QWidget* parent) : QLineEdit(parent) {}

std::string KWEdit::ToolTipText(const std::string& text) {
  // Without a line break the search gives npos, and substr then takes the whole text.
  std::string first = text.substr(0, text.find_first_of("\r\n"));
  if (first.size() > 79) first.resize(79);
  return first;
}

bool KWEdit::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const std::string tip = ToolTipText(FromQt(text()));
    if (tip.empty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), ToQt(tip), this);
    }
    // Reports the event as handled, so the base class does not show a tip of its own.
    return true;
  }
  return QLineEdit::event(event);
}

void KWEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  OpenExpressionEditor();
  QLineEdit::mouseDoubleClickEvent(event);
}

void KWEdit::OpenExpressionEditor() {
  CInputNameAndStringDlg dialog(this);
  dialog.setWindowTitle("Enter Expression");
  dialog.name->clear();
  // The shared dialog also asks for a name; only its value is used here, so the name is cleared
  // and locked.
  dialog.name->setEnabled(false);
  dialog.nameLabel->clear();
  dialog.valueLabel->setText("Value or Expression");
  dialog.value->setPlainText(text());
  if (dialog.exec() == QDialog::Accepted) setText(dialog.value->toPlainText());
}
