// The "Add/Modify Columns" dialog of the workspace status bar: the bar's extra columns, each a
// header text and a data text (a signal address or expression).
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QTreeWidget;

namespace kw::app {

// The two parallel column lists and the edits the dialog makes to them.
class WorkspaceColumnList {
 public:
  std::vector<std::string> dataTexts;
  std::vector<std::string> headerTexts;

  int Count() const { return static_cast<int>(headerTexts.size()); }
  void Add(const std::string& header, const std::string& data);
  // Each returns false and changes nothing for an index outside the list.
  bool Modify(int index, const std::string& header, const std::string& data);
  bool Remove(int index);
  // Swaps the entry with the one above (delta < 0) or below (delta > 0); returns the entry's new
  // index, or -1 when it cannot move.
  int Move(int index, int delta);
};

}  // namespace kw::app

class CAddModifyWorkspaceColumnsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAddModifyWorkspaceColumnsDlg(QWidget* parent = nullptr);

  // In/out: set before exec(). "Close" stores the edited lists here; closing the window any other
  // way (Esc, the close box) leaves them as they were.
  std::vector<std::string> dataTexts;
  std::vector<std::string> headerTexts;

  int exec() override;
  void accept() override;

  void OnAddColumn();
  void OnModifySelected();
  void OnRemove();
  void OnUpDown(int delta);
  void OnListClicked();

 private:
  void FillList();
  void WriteRow(int index);
  int SelectionMark() const;
  void SelectOnly(int index);

  kw::app::WorkspaceColumnList columns_;
  QTreeWidget* list_ = nullptr;
  QLineEdit* dataEdit_ = nullptr;
  QLineEdit* headerEdit_ = nullptr;
};
