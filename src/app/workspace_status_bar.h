// The workspace status bar (dialog bar 319): the table of files, models, workspaces, selection
// and tags of mode 7.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/workspace_status_rows.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kw::app {
class IFrameDocument;
}

class CWorkspaceStatusDlgBar : public QWidget {
  Q_OBJECT
 public:
  explicit CWorkspaceStatusDlgBar(QWidget* parent = nullptr);
  void SetDocument(kw::app::IFrameDocument* document) { document_ = document; }
  void UpdateStatus();
  void FillTable();
  void OnClickTable(int row, int column);
  void OnDblclkTable(int row, int column);
  void OnHeaderItemClick(int column);
  // "Modify Data Columns": edits copies of the data columns in the columns dialog; the edited
  // lists replace them when the dialog closes with Close.
  void OnModifyDataColumns();
  // "Execute" and a double click in the scripts list: runs the selected script in the workshop.
  void OnExecute();
  // "Add New File Tag": asks for a tag and adds its column (until the next refill).
  void OnAddNewFileTag();

  const std::vector<std::string>& DataExpressions() const { return dataExpressions_; }
  const std::vector<std::string>& DataTitles() const { return dataTitles_; }
  void SetDataColumns(std::vector<std::string> expressions, std::vector<std::string> titles);
  kw::app::StatusColumnLayout Columns() const { return {static_cast<int>(dataExpressions_.size())}; }
  const std::vector<std::string>& Tags() const { return tags_; }
  const std::string& ScriptsFolder() const { return scriptsFolder_; }
  QListWidget* ScriptsList() const { return scripts_; }

  QTableWidget* Table() const { return table_; }
  int SortColumn() const { return sortColumn_; }
  bool Descending() const { return descending_; }
  const std::vector<kw::app::StatusRow>& Rows() const { return rows_; }
  bool longFilenames = false;
  // Mode switch of a double click (mode id) with the selection it makes.
  std::function<void(int mode)> switchToMode;
  std::function<void()> refreshFileBar;

 private:
  const kw::app::StatusRow* RowAt(int tableRow) const;
  void FillScriptsList();
  void SetTagCell(int tableRow, int column, const kw::app::StatusRow& row, bool carried);

  kw::app::IFrameDocument* document_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* pages_ = nullptr;
  QGroupBox* scriptsGroup_ = nullptr;
  QListWidget* scripts_ = nullptr;
  QPushButton* execute_ = nullptr;
  QPushButton* addTag_ = nullptr;
  std::vector<kw::app::StatusRow> rows_;  // record order
  std::vector<std::string> tags_;
  std::vector<std::string> dataExpressions_;
  std::vector<std::string> dataTitles_;  // parallel to the expressions
  std::string scriptsFolder_;
  int sortColumn_ = kw::app::kStatusWorkspaceColumn;
  bool descending_ = false;
  bool busy_ = false;
};
