// The file tree control, the quick-browse window (dialog 472) that lists the workspace
// library's index files, and the "Status" window (dialog 251).
#pragma once

#include <QDialog>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

class QFileSystemModel;
class QLabel;

// A tree of folders and the files that match its filter patterns.
class CFileTreeCtrl : public QTreeView {
  Q_OBJECT
 public:
  explicit CFileTreeCtrl(QWidget* parent = nullptr);
  // Builds the tree; with a root folder only that folder is shown, else the whole file system.
  void InitializeTree();
  void SetRootFolder(const std::string& folder) { rootFolder_ = folder; }
  void SetFilterPatterns(const std::vector<std::string>& patterns);
  void Refresh();
  // Selects the entry of path, expanding it when asked. False when the path is not in the tree.
  bool SelectPath(const std::string& path, bool expand);
  std::string GetSelectedItemPath() const;

  std::function<void(const std::string& path)> onSelectionChanged;

 private:
  QFileSystemModel* model_ = nullptr;
  std::string rootFolder_;
};

class CQuickBrowseDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CQuickBrowseDlg(QWidget* parent = nullptr);
  // Sets the tree up on the library folder (empty: none).
  void InitTree(const std::string& libraryFolder);
  void OnSelchangedTree();
  CFileTreeCtrl* Tree() const { return tree_; }
  // Replaces the library entry loaded before by the index file at path.
  std::function<void(const std::string& indexPath)> loadLibraryIndex;

 private:
  CFileTreeCtrl* tree_ = nullptr;
};

class CStatusDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CStatusDlg(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  QLabel* Text() const { return text_; }

 private:
  QLabel* text_ = nullptr;
};
