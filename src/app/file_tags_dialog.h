// "Edit File Tags": create, rename, delete and apply the tags that group motion files, viewed by
// tags (a tag, then the files carrying it) or by files (a file, then its tags). The dialog edits a
// copy of the files' tags; OK writes the changes to the files and Cancel drops them.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kw::app {

struct TaggedFile {
  std::string name;  // the file's stored name
  std::vector<std::string> tags;
};

class IFileTagsWorkspace {
 public:
  virtual ~IFileTagsWorkspace() = default;
  // The motion files of the object list that are not calibration files, in list order.
  virtual std::vector<TaggedFile> MotionFiles() = 0;
  virtual void AddTag(const std::string& file, const std::string& tag) = 0;
  virtual void RemoveTag(const std::string& file, const std::string& tag) = 0;
  virtual bool AnyGraphUsesTags() = 0;
  virtual void RebuildTagGraphs() = 0;
  // The all-events dialog, the signal picker index and the data tree.
  virtual void RefreshTagViews() = 0;
};

// The dialog's decisions, without a window.
class FileTagsSession {
 public:
  explicit FileTagsSession(std::vector<TaggedFile> files);

  std::string currentTag;  // in: the tag to preselect

  bool ViewByTags() const { return viewByTags_; }
  bool Modified() const { return modified_; }
  const std::vector<std::string>& Tags() const { return tags_; }
  const std::vector<std::string>& Rows() const { return rows_; }    // the left list
  const std::vector<std::string>& Items() const { return items_; }  // the right list, sorted
  const std::vector<bool>& ItemSelection() const { return itemSelected_; }
  int SelectedRow() const { return selectedRow_; }
  const std::vector<TaggedFile>& Files() const { return files_; }
  std::pair<std::string, std::string> Labels() const;

  void SetViewByTags(bool byTags);
  void Refresh();
  void ClickRow(int row);
  void SelectItems(const std::vector<bool>& selected);
  void CreateTag(const std::string& text);
  // An in-place rename of a row; false when refused (by files).
  bool RenameRow(int row, const std::string& text);
  // The Delete key on a row (by tags only).
  void DeleteRow(int row);

 private:
  void AddTagRow(const std::string& tag);
  void AddTagItem(const std::string& tag);
  bool KnownTag(const std::string& tag) const;
  void AddItem(const std::string& text);
  void SyncSelection();
  TaggedFile* FindFile(const std::string& name);

  std::vector<TaggedFile> files_;
  std::vector<std::string> tags_;
  std::vector<std::string> rows_;
  std::vector<std::string> items_;
  std::vector<bool> itemSelected_;
  int selectedRow_ = -1;
  bool viewByTags_ = true;
  bool modified_ = false;
};

bool FileCarriesTag(const TaggedFile& file, const std::string& tag);

}  // namespace kw::app

class CEditFileTagsDlg : public QDialog {
 public:
  CEditFileTagsDlg(kw::app::IFileTagsWorkspace& workspace, QWidget* parent = nullptr);

  std::string currentTag;  // in: the tag to preselect

  int exec() override;
  void accept() override;

  kw::app::FileTagsSession& Session() { return *session_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show();
  void OnItemsSelected();
  void OnRowEdited(QTreeWidgetItem* item);

  kw::app::IFileTagsWorkspace& workspace_;
  std::unique_ptr<kw::app::FileTagsSession> session_;
  QTreeWidget* rows_ = nullptr;
  QListWidget* items_ = nullptr;
  QLabel* rowsLabel_ = nullptr;
  QLabel* itemsLabel_ = nullptr;
  QLineEdit* newTag_ = nullptr;
  QRadioButton* byFiles_ = nullptr;
  QRadioButton* byTags_ = nullptr;
  bool showing_ = false;
};
