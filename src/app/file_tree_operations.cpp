#include "app/file_tree_operations.h"

#include <QMenu>
#include <QMetaObject>
#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "core/scoped_value.h"
#include "core/message_boxes.h"
#include "core/out_of_memory.h"
#include "platform/user_interface.h"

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
  // No thread to be had, or no memory for one: no watch. What the watch throws (no memory for
  // the names it reads) ends it, said as a folder that went away is.
  return !kw::core::RunThreadBody([&] {
    worker_ = std::thread([this, folder = folder_, includeFiles, names = std::move(*names),
                           onChange = std::move(onChange), ended = ended]() mutable {
      std::string reason;
      const std::exception_ptr error =
          kw::core::RunThreadBody([&] { reason = Run(folder, includeFiles, std::move(names), std::move(onChange)); });
      (void)kw::core::RunThreadBody([&] {
        if (error) reason = "the watch failed: " + kw::core::ThreadFaultReason(error);
        if (!reason.empty() && ended) ended(folder, reason);
      });
    });
  });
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

std::string FolderWatcher::Run(std::string folder, bool includeFiles, std::set<std::string> names,
                               std::function<void()> onChange) {
  std::optional<std::set<std::string>> previous = std::move(names);
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, interval, [this] { return stop_; })) {
    lock.unlock();
    auto now = ReadNames(folder, includeFiles);
    if (now != previous) {
      if (!autoRefresh.load()) return {};
      if (onChange) onChange();
    }
    if (!now) return "the folder was removed or can no longer be read";
    previous = std::move(now);
    lock.lock();
  }
  return {};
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
    : QObject(parent), refresh_(std::move(refresh)) {
  watcher_.ended = [this](const std::string& folder, const std::string& reason) {
    const std::string text = "Error! " + WithoutTrailingSeparators(folder) + " is no longer watched: " + reason +
                             "; the tree is not refreshed when it changes (Refresh shows it as it is).";
    QMetaObject::invokeMethod(
        this, [text] { ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION | kw::platform::MB_NOWAIT); },
        Qt::QueuedConnection);
  };
}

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

// ---- The operations attached to a file tree control ----

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "app/browse_windows.h"
#include "platform/user_interface.h"

namespace kw::app::filetree {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
bool EditorOpen(const CFileTreeCtrl* tree) {
  for (const QLineEdit* edit : tree->viewport()->findChildren<QLineEdit*>())
    if (!edit->isHidden()) return true;
  return false;
}
}  // namespace

FileTreeOperations::FileTreeOperations(CFileTreeCtrl* tree)
    : QObject(tree), tree_(tree), watcher_([this] { Refresh(); }) {
  watcher_.SetAutoRefresh(false);
  shell.moveToTrash = [](const std::string& path) { return QFile::moveToTrash(Q(path)); };
  tree_->installEventFilter(this);
  tree_->viewport()->installEventFilter(this);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  tree_->setDragDropMode(QAbstractItemView::DragDrop);
  tree_->setAcceptDrops(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QTreeWidgetItem* item = tree_->itemAt(at);
    if (item)
      tree_->setCurrentItem(item);
    else
      tree_->clearSelection();
    QMenu* menu = ContextMenu(tree_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(tree_->viewport()->mapToGlobal(at));
  });
  connect(tree_, &CFileTreeCtrl::SelectionMoved, this, [this] { WatchSelection(); });
  connect(tree_, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int) { OnLabelEdited(item); });
  connect(tree_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { EndRename(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    // A file or an empty folder opens; other items expand and collapse.
    if (item == tree_->currentItem() && !tree_->ClaimsChildren(item)) OpenEntry(tree_->GetItemPath(item));
  });
}

FileTreeOperations::~FileTreeOperations() { watcher_.Stop(); }

template <class F>
auto FileTreeOperations::Unwatched(F&& change) {
  const bool running = watcher_.Watcher().Running();
  const std::string folder = watcher_.Watcher().Folder();
  watcher_.Stop();
  auto result = change();
  if (running) watcher_.Start(folder, showFiles);
  return result;
}

std::string FileTreeOperations::Selected() const { return tree_->GetSelectedItemPath(); }

Entry FileTreeOperations::EntryOf(const std::string& path) const {
  if (QTreeWidgetItem* item = tree_->FindItemForPath(path)) {
    Entry entry = tree_->EntryOf(item);
    if (entry.path == path) return entry;
  }
  Entry entry{path, EntryKind::Folder};
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (!error && !std::filesystem::is_directory(status)) entry.kind = EntryKind::File;
  if (path == "/") entry.kind = EntryKind::Drive;
  return entry;
}

CommandContext FileTreeOperations::Context(Entry& entry) const {
  CommandContext context;
  QTreeWidgetItem* item = tree_->currentItem();
  if (item && item->isSelected()) {
    entry = tree_->EntryOf(item);
    context.selected = &entry;
    context.selectedHasParent = item->parent() != nullptr;
    std::error_code error;
    context.selectedIsExistingFolder = !entry.path.empty() && entry.kind != EntryKind::File &&
                                       std::filesystem::is_directory(entry.path, error);
  }
  context.canGoBack = tree_->CanGoBack();
  context.canGoForward = tree_->CanGoForward();
  return context;
}

QMenu* FileTreeOperations::ContextMenu(QWidget* parent) {
  Entry entry;
  return BuildContextMenu(parent, allow, Context(entry), [this](int command) { Run(command); });
}

bool FileTreeOperations::Run(int command) {
  Entry entry;
  const CommandContext context = Context(entry);
  if (!IsCommandEnabled(command, allow, context)) return false;
  const std::string path = entry.path;
  switch (command) {
    case kOpen: return OpenEntry(path);
    case kProperties: return ShowProperties(path);
    case kRename: return BeginRename();
    case kDelete: return DeleteEntry(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
    case kCreateFolder: return !CreateFolder().empty();
    case kSelectParent: return SelectParent();
    case kRefresh: Refresh(); return true;
    case kBack: return GoBack();
    case kForward: return GoForward();
    default: return false;
  }
}

bool FileTreeOperations::OpenEntry(const std::string& path) {
  return allow.open && !path.empty() && kw::platform::UserInterface().OpenAddress("open", path);
}

bool FileTreeOperations::ShowProperties(const std::string& path) {
  return allow.properties && !path.empty() && kw::platform::UserInterface().OpenAddress("properties", path);
}

bool FileTreeOperations::BeginRename() {
  QTreeWidgetItem* item = tree_->currentItem();
  const Entry entry = tree_->EntryOf(item);
  if (!allow.rename || !item || (entry.kind != EntryKind::File && entry.kind != EntryKind::Folder))
    return false;
  renameText_ = item->text(0);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  renaming_ = QPersistentModelIndex(tree_->indexFromItem(item));
  tree_->editItem(item, 0);
  if (!EditorOpen(tree_)) {
    EndRename();
    return false;
  }
  return true;
}

void FileTreeOperations::OnLabelEdited(QTreeWidgetItem* item) {
  if (!item || !renaming_.isValid() || item != tree_->itemFromIndex(renaming_) || applyingRename_) return;
  const QString typed = item->text(0);
  EndRename();  // one commit per edit: the editor may commit again as it closes
  {
    const kw::core::ScopedValue applying(applyingRename_, true);
    item->setText(0, renameText_);  // the text changes only when the rename is done
  }
  if (typed.isEmpty() || typed == renameText_ || typed.contains('/')) return;
  const Entry entry = tree_->EntryOf(item);
  const std::string parent = tree_->GetItemPath(item->parent());
  const std::string parentPath =
      parent.empty() ? std::filesystem::path(entry.path).parent_path().string() : parent;
  const RenameTarget target =
      MakeRenameTarget(entry.path, parentPath, typed.toStdString(), entry.extensionHidden);
  if (!Unwatched([&] { return shell.Rename(entry.path, target.path); })) return;
  const kw::core::ScopedValue applying(applyingRename_, true);
  tree_->ReplaceEntry(item, target.path, target.name);
}

void FileTreeOperations::EndRename() {
  // The item may have left the tree while its editor was open.
  const QPersistentModelIndex index = std::exchange(renaming_, QPersistentModelIndex());
  if (QTreeWidgetItem* item = index.isValid() ? tree_->itemFromIndex(index) : nullptr)
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

bool FileTreeOperations::DeleteEntry(bool toTrash) {
  QTreeWidgetItem* item = tree_->currentItem();
  const Entry entry = tree_->EntryOf(item);
  if (!allow.remove || !item || (entry.kind != EntryKind::File && entry.kind != EntryKind::Folder))
    return false;
  const bool removed = Unwatched([&] { return shell.Delete(entry.path, toTrash); });
  if (!removed) return false;
  QTreeWidgetItem* parent = item->parent();
  const int index = parent ? parent->indexOfChild(item) : tree_->indexOfTopLevelItem(item);
  auto sibling = [&](int at) -> QTreeWidgetItem* {
    if (at < 0) return nullptr;
    return parent ? parent->child(at) : tree_->topLevelItem(at);
  };
  QTreeWidgetItem* previous = sibling(index - 1);
  QTreeWidgetItem* next = sibling(index + 1);
  QTreeWidgetItem* after = previous ? previous : next ? next : parent;
  tree_->setCurrentItem(after);
  tree_->RemoveItem(item);
  return true;
}

std::string FileTreeOperations::CreateFolder(const std::string& name) {
  QTreeWidgetItem* item = tree_->currentItem();
  const Entry entry = tree_->EntryOf(item);
  std::error_code error;
  if (!allow.newFolder || !item || entry.path.empty() || entry.kind == EntryKind::File ||
      (entry.kind == EntryKind::Network && !entry.isShare) ||
      !std::filesystem::is_directory(entry.path, error))
    return {};
  const std::string path = name.empty() ? MakeNewFolderPath(entry.path) : name;
  if (!Unwatched([&] { return shell.CreateFolder(path); })) return {};
  // Reading the folder may already list the new one.
  if (item->childCount() == 0 && tree_->ClaimsChildren(item)) tree_->PopulateItem(item);
  item->setExpanded(true);
  const std::string folderName = std::filesystem::path(path).filename().string();
  QTreeWidgetItem* created = tree_->FindChildByName(item, folderName);
  if (!created) {
    created = tree_->InsertEntry(item, MakeEntry(path, folderName, EntryKind::Folder), true);
    tree_->SetClaimsChildren(item, true);
  }
  tree_->setCurrentItem(created);
  BeginRename();
  return path;
}

bool FileTreeOperations::SelectParent() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !item->parent()) return false;
  tree_->setCurrentItem(item->parent());
  return true;
}

bool FileTreeOperations::GoBack() {
  return tree_->GoBack();
}

bool FileTreeOperations::GoForward() {
  return tree_->GoForward();
}

void FileTreeOperations::Refresh() {
  tree_->Refresh();
}

bool FileTreeOperations::DropOnto(const std::string& draggedPath, const std::string& targetPath, bool copy) {
  if (!allow.dragAndDrop) return false;
  const Entry dragged = EntryOf(draggedPath);
  if (dragged.kind != EntryKind::File && dragged.kind != EntryKind::Folder) return false;
  if (!IsValidDropTarget(EntryOf(targetPath), dragged)) return false;
  const bool done = Unwatched([&] { return shell.Transfer(draggedPath, targetPath, copy); });
  if (!done) return false;
  QTreeWidgetItem* source = tree_->FindItemForPath(draggedPath);
  const std::string name = std::filesystem::path(draggedPath).filename().string();
  if (QTreeWidgetItem* target = tree_->FindItemForPath(targetPath);
      target && !tree_->FindChildByName(target, name)) {
    // Its contents are read again at its next expansion.
    tree_->ResetChildren(target);
    tree_->SetClaimsChildren(target, true);
    tree_->setCurrentItem(target);
    source = tree_->FindItemForPath(draggedPath);
  }
  if (!copy && source) tree_->RemoveItem(source);
  return true;
}

void FileTreeOperations::SetAutoRefresh(bool on) {
  autoRefresh_ = on;
  watcher_.SetAutoRefresh(on);
  WatchSelection();
}

void FileTreeOperations::WatchSelection() {
  const std::string path = Selected();
  if (autoRefresh_ && CanWatchFolder(path, tree_->RootFolder()))
    watcher_.Start(path, showFiles);
  else
    watcher_.Stop();
}

bool FileTreeOperations::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress) {
    if (EditorOpen(tree_)) return false;  // keys go to the label editor
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier)) {
      const QRect rect = tree_->visualItemRect(tree_->currentItem());
      emit tree_->customContextMenuRequested(rect.center());
      return true;
    }
    const int command = CommandForKey(key->key(), key->modifiers() & Qt::ShiftModifier,
                                      key->modifiers() & Qt::AltModifier);
    if (command == 0) return false;
    Run(command);
    return true;
  }
  if (watched == tree_->viewport() && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                                       event->type() == QEvent::Drop)) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop->mimeData() ? drop->mimeData()->urls() : QList<QUrl>();
    const std::string targetPath = tree_->GetItemPath(tree_->itemAt(drop->position().toPoint()));
    const std::string dragged = urls.size() == 1 ? urls.front().toLocalFile().toStdString() : std::string();
    const bool valid = allow.dragAndDrop && !dragged.empty() && IsValidDropTarget(EntryOf(targetPath), EntryOf(dragged));
    const bool copy = drop->modifiers() & Qt::ControlModifier;
    if (!valid) {
      drop->ignore();
      return true;
    }
    drop->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    if (event->type() == QEvent::Drop) DropOnto(dragged, targetPath, copy);
    drop->accept();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kw::app::filetree
