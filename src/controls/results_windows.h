// The processing-results windows: the modeless window of dialog 355 with filters, colours and
// error navigation, and the plain modal variant of dialog 168.
#pragma once

#include <QDialog>

#include <string>

#include "controls/results_render.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

class CProcessingResultsModelessDlg : public QDialog {
  Q_OBJECT
 public:
  // role names the instance in its objectName ("IDD_355_<role>").
  explicit CProcessingResultsModelessDlg(const std::string& role, QWidget* parent = nullptr);

  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }
  void SetCountersShown(bool shown);
  bool CountersShown() const { return countersShown_; }

  void Clear();
  void AppendMessages(const CProcessingLog& log);
  // The lines of a live stream: the newest of them are kept (see ResultsMessages::AppendStream).
  void AppendStreamMessages(const CProcessingLog& log);
  // One entry of severity 1 per name.
  void AppendNames(const std::vector<std::string>& names);
  void Refresh();
  void RefreshPlain();
  void OnNextError();
  void OnPreviousError();

  const kw::controls::ResultsMessages& Messages() const { return messages_; }
  const std::vector<int>& ErrorLines() const { return errorLines_; }
  kw::controls::ResultsFilters Filters() const;
  // The text line the selection starts on.
  int SelectedLine() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* AddFilter(int id, const char* text);
  void ShowRender(const kw::controls::ResultsRender& render, int errorCountShown);
  void SelectCurrentError(int index);

  std::string title_ = "Pipeline Processing Results";
  bool countersShown_ = true;
  kw::controls::ResultsMessages messages_;
  std::vector<int> errorLines_;
  kw::controls::ErrorNavigator navigator_;
  QTextEdit* text_ = nullptr;
  QLabel* errorCount_ = nullptr;
  QLabel* warningCount_ = nullptr;
  std::vector<QWidget*> counterControls_;
  QCheckBox* errors_ = nullptr;
  QCheckBox* warnings_ = nullptr;
  QCheckBox* info_ = nullptr;
  QCheckBox* summary_ = nullptr;
  QCheckBox* commands_ = nullptr;
  QCheckBox* recalc_ = nullptr;
  QCheckBox* file_ = nullptr;
  QCheckBox* signalNames_ = nullptr;
};

class CProcessingResultsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CProcessingResultsDlg(QWidget* parent = nullptr);

  std::string title = "Pipeline Processing Results";
  bool navigationShown = true;

  void AddMessages(const CProcessingLog& log);
  int ErrorCount() const { return messages_.ErrorCount(); }
  int WarningCount() const { return messages_.WarningCount(); }
  const std::vector<int>& ErrorLines() const { return errorLines_; }
  void OnNextError();
  void OnPreviousError();
  int SelectedLine() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  kw::controls::ResultsMessages messages_;
  std::vector<int> errorLines_;
  kw::controls::ErrorNavigator navigator_;
  QTextEdit* text_ = nullptr;
  QLabel* errorCount_ = nullptr;
  std::vector<QWidget*> navigationControls_;
};

// Selects text line `line` of an editor (from its first character to the next line's).
void SelectTextLine(QTextEdit* editor, int line);
int SelectionStartLine(const QTextEdit* editor);
