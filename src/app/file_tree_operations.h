// What a user can do with the entries of the file tree: the context menu and keys, renaming,
// deleting, new folders, moving or copying by drag and drop, the back/forward history and the
// folder watcher, a worker thread that reports changes of the selected folder.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/file_tree_entries.h"

namespace kw::app::filetree {

struct AllowFlags {
  bool dragAndDrop = false, rename = false, open = true, properties = true, remove = false, newFolder = false;
};

// Commands of the control.
enum Command : int {
  kSelectParent = 32778,
  kOpen = 32782,
  kDelete = 32783,
  kRename = 32784,
  kProperties = 32785,
  kRefresh = 32790,
  kBack = 32803,
  kForward = 32804,
  kCreateFolder = 32835,
};

struct ContextMenuItem {
  int command;
  const char* text;
};
// The context menu's items in order.
const std::vector<ContextMenuItem>& ContextMenuItems();

// Whether a command is enabled for the selected entry (null: nothing selected).
struct CommandContext {
  const Entry* selected = nullptr;
  bool selectedHasParent = false;
  bool selectedIsExistingFolder = false;
  bool canGoBack = false, canGoForward = false;
};
bool IsCommandEnabled(int command, const AllowFlags& allow, const CommandContext& context);

// The command of a key (Qt key codes), or 0. shift, alt as held.
int CommandForKey(int qtKey, bool shift, bool alt);

// "<parent>/New Folder", else "<parent>/New Folder (2)", (3), ... : the first that does not exist.
std::string MakeNewFolderPath(const std::string& parentPath);

// The path and name a rename gives: the parent's path joined with the typed text, keeping the
// old extension when it was hidden.
struct RenameTarget {
  std::string path;
  std::string name;
};
RenameTarget MakeRenameTarget(const std::string& oldPath, const std::string& parentPath, const std::string& text,
                              bool extensionHidden);

// The drop target for a drag: a folder that is neither the dragged entry, nor its parent, nor
// inside it. Files, drives and special nodes are refused.
bool IsValidDropTarget(const Entry& target, const Entry& dragged);

// The file operations behind the tree. Symbolic links are never followed: a copy copies a link
// as a link, a delete removes the link and not what it names.
class FileShell {
 public:
  virtual ~FileShell() = default;
  virtual bool Rename(const std::string& from, const std::string& to);
  // toTrash: to the desktop's trash (moveToTrash must be set), else removed for good.
  virtual bool Delete(const std::string& path, bool toTrash);
  virtual bool CreateFolder(const std::string& path);
  // Copies or moves the entry into the folder.
  virtual bool Transfer(const std::string& from, const std::string& intoFolder, bool copy);
  std::function<bool(const std::string&)> moveToTrash;
};

// Whether the folder can be watched: an existing folder that is not a symbolic link and, when a
// tree root is given, lies inside it once links are resolved.
bool CanWatchFolder(const std::string& path, const std::string& treeRoot = {});

// Watches one folder (not its subfolders) on a worker thread. On every change of the names in
// it (folders always, files when asked) while auto refresh is on, onChange runs on the worker
// thread: it must only post to the user-interface thread. Switching auto refresh off ends the
// watch at the next change. Stop wakes and joins the thread. A watch that ends on its own (the
// folder went away or can no longer be read, or the watch itself failed) calls ended, on the
// worker thread too, with the folder and the reason.
class FolderWatcher {
 public:
  FolderWatcher() = default;
  ~FolderWatcher() { Stop(); }
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Stops any running watch first; false when the folder cannot be watched.
  bool Start(const std::string& folder, bool includeFiles, std::function<void()> onChange);
  void Stop();
  bool Running() const { return worker_.joinable(); }
  // The folder watched, ending in a separator.
  const std::string& Folder() const { return folder_; }

  std::atomic<bool> autoRefresh{true};
  // How often the folder is read.
  std::chrono::milliseconds interval{100};
  // Taken by each Start.
  std::function<void(const std::string& folder, const std::string& reason)> ended;

 private:
  // Why the watch ended on its own, else empty (stopped, or auto refresh switched off).
  std::string Run(std::string folder, bool includeFiles, std::set<std::string> names, std::function<void()> onChange);

  std::string folder_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

}  // namespace kw::app::filetree

// The Qt side: the context menu (menu 114) and a watcher whose changes arrive on the UI thread.
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

class CFileTreeCtrl;
class QMenu;
class QTreeWidgetItem;
class QWidget;

namespace kw::app::filetree {

// The popup with its items enabled by the rules above; run(command) is called for a chosen item.
QMenu* BuildContextMenu(QWidget* parent, const AllowFlags& allow, const CommandContext& context,
                        std::function<void(int)> run);

// Runs a FolderWatcher and delivers its changes to refresh() on the thread that owns the object,
// while auto refresh is on; a watch that ends on its own is said there in a message.
class WatcherBridge : public QObject {
 public:
  explicit WatcherBridge(std::function<void()> refresh, QObject* parent = nullptr);
  ~WatcherBridge() override;
  bool Start(const std::string& folder, bool includeFiles);
  void Stop();
  void SetAutoRefresh(bool on) { watcher_.autoRefresh = on; }
  FolderWatcher& Watcher() { return watcher_; }

 private:
  std::function<void()> refresh_;
  FolderWatcher watcher_;
};

// The operations, keys, context menu, history, drag and drop and folder watcher of a file tree
// control, attached once the control's tree is initialised. Nothing is allowed beyond open and
// properties until the owner sets the allow flags.
class FileTreeOperations : public QObject {
 public:
  explicit FileTreeOperations(CFileTreeCtrl* tree);
  ~FileTreeOperations() override;

  AllowFlags allow;
  bool showFiles = true;
  // Watch the selected folder and rebuild the tree on a change.
  void SetAutoRefresh(bool on);
  bool AutoRefresh() const { return autoRefresh_; }
  FileShell shell;

  bool Run(int command);
  bool OpenEntry(const std::string& path);
  bool ShowProperties(const std::string& path);
  bool BeginRename();
  bool DeleteEntry(bool toTrash);
  // The new folder's path, or empty when it could not be made.
  std::string CreateFolder(const std::string& name = {});
  bool GoBack();
  bool GoForward();
  bool SelectParent();
  void Refresh();
  // Copies or moves the dragged entry into the folder; false when refused or failed.
  bool DropOnto(const std::string& draggedPath, const std::string& targetPath, bool copy);
  QMenu* ContextMenu(QWidget* parent);
  Entry EntryOf(const std::string& path) const;
  WatcherBridge& Watcher() { return watcher_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchSelection();
  CommandContext Context(Entry& entry) const;
  std::string Selected() const;
  // The label editor's text renames the entry; a failed rename keeps the old text.
  void OnLabelEdited(QTreeWidgetItem* item);
  void EndRename();
  // Stops the watcher around a change made here and restarts it on the same folder.
  template <class F>
  auto Unwatched(F&& change);

  CFileTreeCtrl* tree_;
  WatcherBridge watcher_;
  bool autoRefresh_ = false;
  QPersistentModelIndex renaming_;
  QString renameText_;
  bool applyingRename_ = false;
};

}  // namespace kw::app::filetree
