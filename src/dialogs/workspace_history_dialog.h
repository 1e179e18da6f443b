// The workspace history view: a modal results window titled "Workspace History" over the lines of
// BuildWorkspaceHistoryLog.
#pragma once

#include <QDialog>

class CProcessingLog;
class CWorkspaceHistory;
class QPlainTextEdit;

class CWorkspaceHistoryDlg : public QDialog {
 public:
  explicit CWorkspaceHistoryDlg(const CWorkspaceHistory& history, QWidget* parent = nullptr);
  // The lines shown, one per log entry.
  QString Text() const;

 private:
  void ShowLog(const CProcessingLog& log);
  QPlainTextEdit* text_;
};
