// The workspace status bar (dialog bar 319): the table of files, models, workspaces, selection
// and tags of mode 7.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "app/workspace_status_rows.h"

class QLabel;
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

  kw::app::IFrameDocument* document_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* pages_ = nullptr;
  std::vector<kw::app::StatusRow> rows_;  // record order
  std::vector<std::string> tags_;
  int sortColumn_ = kw::app::kStatusWorkspaceColumn;
  bool descending_ = false;
  bool busy_ = false;
};
