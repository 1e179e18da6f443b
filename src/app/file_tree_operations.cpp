#include "app/file_tree_operations.h"

#include <QMenu>
#include <QMetaObject>

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace kw::app::filetree {

namespace {

bool IsFileOrFolder(const Entry* entry) {
  return entry && (entry->kind == EntryKind::File || entry->kind == EntryKind::Folder);
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

bool IsRoot(const std::string& path) {
  return path == "/" || (path.size() == 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

// Whether inner lies inside (or is) outer, comparing normalised paths by components.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  const fs::path a = inner.lexically_normal();
  const fs::path b = outer.lexically_normal();
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // a trailing separator
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

}  // namespace

const std::vector<ContextMenuItem>& ContextMenuItems() {
  static const std::vector<ContextMenuItem> items = {
      {kOpen, "&Open"}, {kRename, "&Rename"}, {kDelete, "&Delete"}, {kProperties, "&Properties"},
      {kCreateFolder, "&Create Folder"}};
  return items;
}

bool IsCommandEnabled(int command, const AllowFlags& allow, const CommandContext& context) {
  const Entry* entry = context.selected;
  const bool openable = entry && (entry->kind != EntryKind::Network || entry->isServerOrShare);
  switch (command) {
    case kOpen: return allow.open && openable;
    case kProperties: return allow.properties && openable;
    case kRename: return allow.rename && IsFileOrFolder(entry);
    case kDelete: return allow.remove && IsFileOrFolder(entry);
    case kCreateFolder: return entry && allow.newFolder && context.selectedIsExistingFolder;
    case kSelectParent: return context.selectedHasParent;
    case kRefresh: return true;
    case kBack: return context.canGoBack;
    case kForward: return context.canGoForward;
    default: return false;
  }
}

int CommandForKey(int qtKey, bool shift, bool alt) {
  (void)shift;
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return alt ? kProperties : kOpen;
    case Qt::Key_Delete: return kDelete;
    case Qt::Key_F2: return kRename;
    case Qt::Key_F5: return kRefresh;
    case Qt::Key_Left: return alt ? kBack : 0;
    case Qt::Key_Right: return alt ? kForward : 0;
    case Qt::Key_Backspace: return kSelectParent;
    default: return 0;
  }
}

std::string MakeNewFolderPath(const std::string& parentPath) {
  const fs::path parent = WithoutTrailingSeparators(parentPath);
  std::error_code error;
  fs::path candidate = parent / "New Folder";
  for (int n = 2; fs::exists(fs::symlink_status(candidate, error)); ++n)
    candidate = parent / ("New Folder (" + std::to_string(n) + ")");
  return candidate.string();
}

RenameTarget MakeRenameTarget(const std::string& oldPath, const std::string& parentPath, const std::string& text,
                              bool extensionHidden) {
  RenameTarget target{parentPath, text};
  if (!IsRoot(parentPath)) target.path = WithoutTrailingSeparators(parentPath) + "/";
  target.path += text;
  if (extensionHidden) {
    const std::string extension = fs::path(oldPath).extension().string();
    target.path += extension;
    target.name += extension;
  }
  return target;
}

bool IsValidDropTarget(const Entry& target, const Entry& dragged) {
  if (target.kind != EntryKind::Folder || target.path.empty() || dragged.path.empty()) return false;
  const fs::path targetPath(WithoutTrailingSeparators(target.path));
  const fs::path draggedPath(WithoutTrailingSeparators(dragged.path));
  if (targetPath.lexically_normal() == draggedPath.lexically_normal().parent_path()) return false;
  return !IsInside(targetPath, draggedPath);
}

bool FileShell::Rename(const std::string& from, const std::string& to) {
  std::error_code error;
  if (from.empty() || to.empty() || fs::exists(fs::symlink_status(to, error))) return false;
  fs::rename(from, to, error);
  return !error;
}

bool FileShell::Delete(const std::string& path, bool toTrash) {
  if (path.empty()) return false;
  if (toTrash && moveToTrash) return moveToTrash(path);
  std::error_code error;
  const auto removed = fs::remove_all(path, error);  // removes links, never what they name
  return !error && removed > 0;
}

bool FileShell::CreateFolder(const std::string& path) {
  std::error_code error;
  return fs::create_directory(path, error) && !error;
}

bool FileShell::Transfer(const std::string& from, const std::string& intoFolder, bool copy) {
  std::error_code error;
  const fs::path source(WithoutTrailingSeparators(from));
  const fs::path destination = fs::path(intoFolder) / source.filename();
  if (source.filename().empty() || fs::exists(fs::symlink_status(destination, error))) return false;
  if (IsInside(fs::path(intoFolder), source)) return false;
  const auto options = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  if (copy) {
    fs::copy(source, destination, options, error);
    return !error;
  }
  fs::rename(source, destination, error);
  if (!error) return true;
  // Another file system: copy, then remove the source.
  error.clear();
  fs::copy(source, destination, options, error);
  if (error) return false;
  fs::remove_all(source, error);
  return !error;
}

bool CanWatchFolder(const std::string& path, const std::string& treeRoot) {
  if (path.empty()) return false;
  std::error_code error;
  const auto status = fs::symlink_status(WithoutTrailingSeparators(path), error);
  if (error || !fs::is_directory(status)) return false;  // a link to a folder is not followed
  if (treeRoot.empty()) return true;
  const fs::path real = fs::canonical(path, error);
  if (error) return false;
  const fs::path root = fs::canonical(treeRoot, error);
  return !error && IsInside(real, root);
}

namespace {
// The names in a folder (folders marked, files when asked), or nothing when it can't be read.
std::optional<std::set<std::string>> ReadNames(const std::string& folder, bool includeFiles) {
  std::error_code error;
  fs::directory_iterator it(folder, error), end;
  if (error) return std::nullopt;
  std::set<std::string> names;
  for (; it != end; it.increment(error)) {
    if (error) return std::nullopt;
    const auto status = it->symlink_status(error);
    if (error) continue;
    const bool folderEntry = fs::is_directory(status);
    if (!folderEntry && !includeFiles) continue;
    names.insert((folderEntry ? "d:" : "f:") + it->path().filename().string());
  }
  return names;
}
}  // namespace

bool FolderWatcher::Start(const std::string& folder, bool includeFiles, std::function<void()> onChange) {
  Stop();
  if (!CanWatchFolder(folder)) return false;
  folder_ = folder;
  if (folder_.back() != '/' && folder_.back() != '\\') folder_ += '/';
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
  }
  // The first reading is taken here, so nothing that happens after Start is missed.
  auto names = ReadNames(folder_, includeFiles);
  if (!names) return false;
  try {
    worker_ = std::thread(&FolderWatcher::Run, this, folder_, includeFiles, std::move(*names), std::move(onChange));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void FolderWatcher::Stop() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void FolderWatcher::Run(std::string folder, bool includeFiles, std::set<std::string> names,
                        std::function<void()> onChange) {
  std::optional<std::set<std::string>> previous = std::move(names);
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, interval, [this] { return stop_; })) {
    lock.unlock();
    const auto now = ReadNames(folder, includeFiles);
    const bool changed = now != previous;
    bool leave = false;
    if (changed) {
      if (autoRefresh.load()) {
        if (onChange) onChange();
      } else {
        leave = true;
      }
    }
    if (!now) leave = true;  // the folder went away
    previous = now;
    lock.lock();
    if (leave) return;
  }
}

QMenu* BuildContextMenu(QWidget* parent, const AllowFlags& allow, const CommandContext& context,
                        std::function<void(int)> run) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("IDR_114");
  for (const auto& item : ContextMenuItems()) {
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    action->setObjectName(QStringLiteral("ID_%1").arg(item.command));
    action->setData(item.command);
    action->setEnabled(IsCommandEnabled(item.command, allow, context));
    const int command = item.command;
    QObject::connect(action, &QAction::triggered, menu, [run, command] {
      if (run) run(command);
    });
  }
  return menu;
}

WatcherBridge::WatcherBridge(std::function<void()> refresh, QObject* parent)
    : QObject(parent), refresh_(std::move(refresh)) {}

WatcherBridge::~WatcherBridge() { Stop(); }

bool WatcherBridge::Start(const std::string& folder, bool includeFiles) {
  return watcher_.Start(folder, includeFiles, [this] {
    // Posted, never sent: the worker never waits for the user-interface thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (watcher_.autoRefresh.load() && refresh_) refresh_();
        },
        Qt::QueuedConnection);
  });
}

void WatcherBridge::Stop() { watcher_.Stop(); }

}  // namespace kw::app::filetree
