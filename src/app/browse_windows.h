// The file tree control, the quick-browse window (dialog 472) that lists the workspace
// library's index files, and the "Status" window (dialog 251).
#pragma once

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/file_tree_entries.h"

class QLabel;

// A tree of the machine's name space as a file explorer shows it: the home folder, the computer
// with its file system, the network with the servers whose shares are mounted here, and below
// them folders and the files that match the filter patterns. Children are read when an item is
// first expanded and dropped when it is collapsed. Keeps a back/forward history of selections.
class CFileTreeCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  using Entry = kw::app::filetree::Entry;
  using EntryKind = kw::app::filetree::EntryKind;

  explicit CFileTreeCtrl(QWidget* parent = nullptr);
  ~CFileTreeCtrl() override;

  // Settings; change them before InitializeTree (or call Refresh after).
  // With a root folder only that folder's contents are shown.
  void SetRootFolder(const std::string& folder);
  const std::string& RootFolder() const { return rootFolder_; }
  void SetFilterPatterns(const std::vector<std::string>& patterns) { listing.patterns = patterns; }
  kw::app::filetree::ListingOptions listing;
  bool showProfile = true;
  bool showComputer = true;
  bool showNetwork = true;
  bool rootAsItem = false;   // with a root folder: show it as the single top item, expanded
  int extensionDisplay = 2;  // 0 hide file extensions, 1 show them, 2 as the desktop does
  bool colourCompressed = true;
  QColor compressedColour{0, 0, 255};
  bool colourEncrypted = true;
  QColor encryptedColour{255, 0, 0};
  // Where the network node's servers come from: the machine's mounted network file systems.
  std::function<std::vector<kw::platform::NetworkServer>()> networkSource;

  void InitializeTree();
  // Rebuilds the whole tree and selects again what was selected.
  void Refresh();
  // Selects the item of path, reading and expanding the folders on the way, and expands it when
  // asked; a missing last part selects its folder. Null (and nothing changes) when the path is
  // not in the tree.
  QTreeWidgetItem* SelectPath(const std::string& path, bool expand);
  // The item of path among the items read so far; nothing is read, expanded or selected.
  QTreeWidgetItem* FindItemForPath(const std::string& path) const;
  std::string GetSelectedItemPath() const;
  std::string GetItemPath(const QTreeWidgetItem* item) const;
  // The entry of an item; a default entry with an empty path for an item that is none.
  Entry EntryOf(const QTreeWidgetItem* item) const;
  bool IsFileItem(const QTreeWidgetItem* item) const { return item && EntryOf(item).kind == EntryKind::File; }
  bool IsFolderItem(const QTreeWidgetItem* item) const {
    return item && EntryOf(item).kind == EntryKind::Folder;
  }
  bool IsDriveItem(const QTreeWidgetItem* item) const {
    return item && EntryOf(item).kind == EntryKind::Drive;
  }
  QTreeWidgetItem* NetworkItem() const { return networkItem_; }
  QTreeWidgetItem* ComputerItem() const { return computerItem_; }
  QTreeWidgetItem* ProfileItem() const { return profileItem_; }

  // Reads the children of an item that claims some but has none yet.
  void PopulateItem(QTreeWidgetItem* item);
  // Whether the item shows an expansion mark.
  bool ClaimsChildren(const QTreeWidgetItem* item) const;
  void SetClaimsChildren(QTreeWidgetItem* item, bool claims);
  // Inserts an entry at the end of parent's children (the tree's top level for null).
  QTreeWidgetItem* InsertEntry(QTreeWidgetItem* parent, const Entry& entry, bool probeChildren);
  // Deletes an item; its parent loses its expansion mark when it has no other child.
  void RemoveItem(QTreeWidgetItem* item);
  // Drops an item's children so that they are read again at its next expansion.
  void ResetChildren(QTreeWidgetItem* item);
  QTreeWidgetItem* FindChildByName(QTreeWidgetItem* parent, const std::string& name) const;
  // After a rename: the item's entry takes the new path and name; children read before go.
  void ReplaceEntry(QTreeWidgetItem* item, const std::string& path, const std::string& name);

  // Selection history.
  bool GoBack();
  bool CanGoBack() const { return history_.CanGoBack(); }
  bool GoForward();
  bool CanGoForward() const { return history_.CanGoForward(); }
  int GetHistoryLimit() const { return history_.Limit(); }
  void SetHistoryLimit(int limit) { history_.SetLimit(limit); }
  bool Navigating() const { return history_.Navigating(); }
  const kw::app::filetree::SelectionHistory<std::string>& History() const { return history_; }

  std::function<void(const std::string& path)> onSelectionChanged;

 protected:
  // Whether a server or share of the network node is listed; every one is.
  virtual bool AcceptNetworkEntry(const Entry& entry) const;
  // Dragged entries travel as the addresses of their files.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

 Q_SIGNALS:
  // After the selection moved (not while the tree is rebuilt): the paths, empty for none.
  void SelectionMoved(const QString& previous, const QString& current);

 private:
  QTreeWidgetItem* TopParent();
  void FillFolder(const std::string& path, QTreeWidgetItem* parent);
  void InsertSpecialFolders();
  void InsertDrives(QTreeWidgetItem* parent);
  void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  // The current item is now current (null for none); before is the path of the one it replaced.
  void CurrentItemMoved(QTreeWidgetItem* current, const std::string& before);
  void OnItemCollapsed(QTreeWidgetItem* item);
  // The text of an item's entry by the extension display; the icon of an entry by its kind.
  void ShowEntryText(QTreeWidgetItem* item);
  const QIcon& IconOf(const Entry& entry) const;
  // Before an item's children go: a selection among them moves to the item.
  void SelectOutOfChildren(QTreeWidgetItem* item);
  // The item of path; with read, folders on the way are read and expanded.
  QTreeWidgetItem* WalkTo(const std::string& path, bool read);
  bool Step(bool back);

  std::string rootFolder_;
  std::string profilePath_;
  QTreeWidgetItem* profileItem_ = nullptr;
  QTreeWidgetItem* computerItem_ = nullptr;
  QTreeWidgetItem* networkItem_ = nullptr;
  QTreeWidgetItem* rootItem_ = nullptr;
  std::vector<kw::platform::NetworkServer> servers_;
  kw::app::filetree::SelectionHistory<std::string> history_;
  bool rebuilding_ = false;
  QIcon folderIcon_, fileIcon_, driveIcon_, computerIcon_, networkIcon_, homeIcon_;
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
