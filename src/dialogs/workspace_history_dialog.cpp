/*
 * Shows a history as read-only, unwrapped text in a modal window. The constructor turns the
 * history into a log once and copies its lines into the edit, so later changes to the history do
 * not appear.
 */
#include "dialogs/workspace_history_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_template.h"
#include "dialogs/workspace_history_log.h"

CWorkspaceHistoryDlg::CWorkspaceHistoryDlg(const CWorkspaceHistory& history, QWidget* parent)
    : QDialog(parent) {
  setObjectName(DialogObjectName(168));
  setWindowTitle(kWorkspaceHistoryTitle);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(ControlObjectName(1332));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(text_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(ControlObjectName(1));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  resize(560, 380);
  // Comes last because ShowLog writes into text_, which must exist by then.
  ShowLog(BuildWorkspaceHistoryLog(history));
}

void CWorkspaceHistoryDlg::ShowLog(const CProcessingLog& log) {
  QStringList lines;
  for (const CProcessingLogEntry& entry : log.entries) lines << QString::fromStdString(entry.text);
  // Joining puts breaks only between lines, so the text has no trailing blank line, and an empty
  // log gives empty text.
  text_->setPlainText(lines.join('\n'));
}

QString CWorkspaceHistoryDlg::Text() const {
  return text_->toPlainText();
}
