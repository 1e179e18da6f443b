/*
 * Shows folders, the home folder and network shares as a tree that reads a folder only when its
 * item is opened, and builds two dialogs, one of them around that tree. Refresh clears and refills
 * the tree; from then on expanding an item runs PopulateItem and collapsing it drops its children,
 * so the next opening reads afresh. Selecting by path goes through WalkTo, which opens the levels
 * on the way down. Moves of the current item meet in CurrentItemMoved, which feeds the history and
 * the listeners; rebuilding_ silences them while items are being destroyed.
 */
#include "app/browse_windows.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "core/scoped_value.h"
#include "app/bar_rules.h"
#include "controls/object_names.h"
#include "controls/qt_text.h"
#include "platform/file_attributes.h"
#include "platform/network_mounts.h"
#include "platform/program_folders.h"

using kw::controls::ControlName;

namespace {

using kw::app::filetree::Entry;
using kw::app::filetree::EntryKind;
using kw::app::filetree::MakeEntry;

// Marks the items made here, so that AsEntry can tell them from other tree items before it casts.
constexpr int kEntryItemType = QTreeWidgetItem::UserType + 1;

// A tree item that owns its entry.
class FileTreeItem : public QTreeWidgetItem {
 public:
  explicit FileTreeItem(Entry e) : QTreeWidgetItem(kEntryItemType), entry(std::move(e)) {}
  Entry entry;
};

// Null for a null item and for one that owns no entry, such as the invisible root; callers rely on
// this instead of testing the item themselves.
const FileTreeItem* AsEntry(const QTreeWidgetItem* item) {
  return item && item->type() == kEntryItemType ? static_cast<const FileTreeItem*>(item) : nullptr;
}
FileTreeItem* AsEntry(QTreeWidgetItem* item) {
  return item && item->type() == kEntryItemType ? static_cast<FileTreeItem*>(item) : nullptr;
}

// "/data/runs//" becomes "/data/runs"; the size test keeps "/" itself from becoming an empty path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Follows symbolic links, so a link to a folder counts as one. A path that can't be examined gives
// false rather than an exception.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

// Looks at the entry itself, not at what a link points to: a link whose target is gone still
// exists and keeps its item.
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

CFileTreeCtrl::CFileTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  networkSource = [] { return kw::platform::ReadNetworkMounts(); };
  QFileIconProvider icons;
  folderIcon_ = icons.icon(QFileIconProvider::Folder);
  fileIcon_ = icons.icon(QFileIconProvider::File);
  driveIcon_ = icons.icon(QFileIconProvider::Drive);
  computerIcon_ = icons.icon(QFileIconProvider::Computer);
  networkIcon_ = icons.icon(QFileIconProvider::Network);
  homeIcon_ = style()->standardIcon(QStyle::SP_DirHomeIcon);
  // An item that shows an expander but has no children has not been read yet; this is where
  // reading on demand happens.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (item->childCount() == 0 && ClaimsChildren(item)) PopulateItem(item);
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnItemCollapsed(item); });
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            OnCurrentItemChanged(current, previous);
          });
}

// Clearing moves the current item, and a listener called from here could belong to an owner
// already partly destroyed, as with a dialog deleting its child tree. The flag keeps the move
// unreported.
CFileTreeCtrl::~CFileTreeCtrl() {
  rebuilding_ = true;
  clear();
}

// Only stores the folder; the tree changes at the next Refresh. An empty one brings back the home,
// computer and network items.
void CFileTreeCtrl::SetRootFolder(const std::string& folder) {
  rootFolder_ = folder.empty() ? std::string() : WithoutTrailingSlash(folder);
}

void CFileTreeCtrl::InitializeTree() {
  Refresh();
}

QTreeWidgetItem* CFileTreeCtrl::TopParent() {
  return invisibleRootItem();
}

// The indicator policy doubles as the "may have unread children" mark, so no separate flag is kept
// per item.
bool CFileTreeCtrl::ClaimsChildren(const QTreeWidgetItem* item) const {
  return item && (item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator);
}

void CFileTreeCtrl::SetClaimsChildren(QTreeWidgetItem* item, bool claims) {
  if (!item) return;
  item->setChildIndicatorPolicy(claims ? QTreeWidgetItem::ShowIndicator
                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// The selection is carried over as a path, because clear() deletes the item itself. Items without
// a path, such as Computer, are not selected again.
void CFileTreeCtrl::Refresh() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Given back however the refill ends: the tree repaints and the cursor is the user's again.
  const kw::core::AtScopeEnd ready([this] {
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
  });
  setUpdatesEnabled(false);
  QTreeWidgetItem* selected = currentItem();
  const std::string path = GetItemPath(selected);
  const bool expanded = selected && selected->isExpanded();
  {
    const kw::core::ScopedValue rebuildingNow(rebuilding_, true);
    clear();
    // These point to items that clear() has just deleted; the refill sets only those that the
    // present options call for.
    profileItem_ = computerItem_ = networkItem_ = rootItem_ = nullptr;
    servers_.clear();
    if (!rootFolder_.empty())
      FillFolder(rootFolder_, TopParent());
    else
      InsertSpecialFolders();
  }
  // Runs after rebuilding_ is restored, so listeners hear of the new selection. No item is current
  // before it, so nothing enters the history.
  if (!path.empty()) SelectPath(path, expanded);
}

// Home, Computer and Network are inserted unread and claim children without a look at the disk.
// Without a Computer item the drive stands at the top level, and WalkTo looks for it there.
void CFileTreeCtrl::InsertSpecialFolders() {
  QTreeWidgetItem* top = TopParent();
  if (showProfile) {
    profilePath_ = WithoutTrailingSlash(kw::platform::HomeFolder());
    profileItem_ = InsertEntry(top, MakeEntry(profilePath_, "Home", EntryKind::Profile), false);
  }
  if (showComputer)
    computerItem_ = InsertEntry(top, MakeEntry({}, "Computer", EntryKind::Computer), false);
  else
    InsertDrives(top);
  if (showNetwork) networkItem_ = InsertEntry(top, MakeEntry({}, "Network", EntryKind::Network), false);
}

void CFileTreeCtrl::InsertDrives(QTreeWidgetItem* parent) {
  // One file system: its root is the only drive.
  InsertEntry(parent, MakeEntry("/", "/", EntryKind::Drive), true);
}

// With probeChildren false the item claims children unseen, and the claim is settled when it is
// opened. Files never claim any. A null parent means the top level.
QTreeWidgetItem* CFileTreeCtrl::InsertEntry(QTreeWidgetItem* parent, const Entry& entry, bool probeChildren) {
  auto* item = new FileTreeItem(entry);
  ShowEntryText(item);
  item->setIcon(0, IconOf(entry));
  if (entry.kind == EntryKind::File || entry.kind == EntryKind::Folder) {
    // The text colour of entries the file system stores compressed or encrypted; a selected
    // item is drawn in the selection's colours.
    const kw::platform::FileStorageFlags flags = kw::platform::ReadFileStorageFlags(entry.path);
    // For an entry with both flags the compressed colour wins, unless colourCompressed is off;
    // then the encrypted one gets its turn.
    if (flags.compressed && colourCompressed)
      item->setForeground(0, compressedColour);
    else if (flags.encrypted && colourEncrypted)
      item->setForeground(0, encryptedColour);
  }
  const bool claims = probeChildren ? kw::app::filetree::HasSubEntries(entry.path, listing) : true;
  SetClaimsChildren(item, claims && entry.kind != EntryKind::File);
  (parent ? parent : TopParent())->addChild(item);
  return item;
}

void CFileTreeCtrl::FillFolder(const std::string& path, QTreeWidgetItem* parent) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  qDeleteAll(parent->takeChildren());
  // The root folder becomes a single item, and expanding it raises itemExpanded, whose handler
  // calls back here through PopulateItem to list the contents under it. The label is the last part
  // of the path: "/data/runs" shows "runs", while "/" has no last part and shows whole.
  if (rootAsItem && parent == TopParent()) {
    const std::string name = std::filesystem::path(path).filename().string();
    rootItem_ = InsertEntry(parent, MakeEntry(path, name.empty() ? path : name, EntryKind::Folder), true);
    rootItem_->setExpanded(true);
    QApplication::restoreOverrideCursor();
    return;
  }
  for (const Entry& entry : kw::app::filetree::ListFolder(path, listing))
    InsertEntry(parent, entry, entry.kind == EntryKind::Folder);
  // Nothing was listed, so the expander goes, and expanding the item no longer triggers a read.
  if (parent->childCount() == 0 && parent != TopParent()) SetClaimsChildren(parent, false);
  QApplication::restoreOverrideCursor();
}

void CFileTreeCtrl::PopulateItem(QTreeWidgetItem* item) {
  FileTreeItem* entryItem = AsEntry(item);
  if (!entryItem || item->childCount() > 0) return;
  const Entry entry = entryItem->entry;
  if (entry.kind == EntryKind::Computer) {
    InsertDrives(item);
    return;
  }
  // Two levels share this branch: the Network item asks networkSource for the servers and keeps
  // them in servers_, and a server's shares then come from that copy without another query. A
  // share itself passes on to the folder code below.
  if (entry.kind == EntryKind::Network && !entry.isShare) {
    if (item == networkItem_) {
      servers_ = networkSource ? networkSource() : std::vector<kw::platform::NetworkServer>{};
      for (const Entry& server : kw::app::filetree::NetworkServers(servers_))
        if (AcceptNetworkEntry(server)) InsertEntry(item, server, false);
    } else {
      // A share is not probed for contents: a server that stopped answering must not stall the tree.
      for (const Entry& share : kw::app::filetree::NetworkShares(servers_, entry.name))
        if (AcceptNetworkEntry(share)) InsertEntry(item, share, false);
    }
    if (item->childCount() == 0) SetClaimsChildren(item, false);
    return;
  }
  if (entry.path.empty()) return;
  if (IsFolder(entry.path)) {
    FillFolder(entry.path, item);
  } else {
    RemoveItem(item);  // the folder went away
  }
}

void CFileTreeCtrl::RemoveItem(QTreeWidgetItem* item) {
  if (!item) return;
  QTreeWidgetItem* parent = item->parent();
  if (item == profileItem_) profileItem_ = nullptr;
  if (item == computerItem_) computerItem_ = nullptr;
  if (item == networkItem_) networkItem_ = nullptr;
  if (item == rootItem_) rootItem_ = nullptr;
  // Qt reports the move of a current item that goes from inside the item's destructor, when the
  // entry it owns is destroyed already: the move is reported here instead, once the item is gone.
  QTreeWidgetItem* current = currentItem();
  bool currentGoes = false;
  // Climbs from the current item to see whether it is the removed item or lies anywhere below it.
  for (QTreeWidgetItem* p = current; p && !currentGoes; p = p->parent()) currentGoes = p == item;
  const std::string before = currentGoes ? GetItemPath(current) : std::string();
  const bool wasRebuilding = rebuilding_;
  rebuilding_ = true;
  delete item;
  rebuilding_ = wasRebuilding;
  // The path was saved before the deletion, since the old item can no longer be asked. Within a
  // rebuild nothing is reported.
  if (currentGoes && !rebuilding_) CurrentItemMoved(currentItem(), before);
  if (parent && parent->childCount() == 0) SetClaimsChildren(parent, false);
}

// Starts at the parent, so a current item that is the item itself stays put. Moving the selection
// up before children are deleted lets the move be reported while the old item still holds its
// path.
void CFileTreeCtrl::SelectOutOfChildren(QTreeWidgetItem* item) {
  QTreeWidgetItem* current = currentItem();
  for (QTreeWidgetItem* p = current ? current->parent() : nullptr; p; p = p->parent())
    if (p == item) {
      setCurrentItem(item);
      return;
    }
}

void CFileTreeCtrl::ResetChildren(QTreeWidgetItem* item) {
  if (!item) return;
  SelectOutOfChildren(item);
  const bool wasExpanded = item->isExpanded();
  item->setExpanded(false);
  // Collapsing an expanded item raises itemCollapsed, which does this work; an item already
  // collapsed raises nothing, so its children are dropped by a direct call.
  if (!wasExpanded) OnItemCollapsed(item);
}

void CFileTreeCtrl::OnItemCollapsed(QTreeWidgetItem* item) {
  SelectOutOfChildren(item);
  // Must be read before the children are taken: an item with three children claims them by their
  // count, and afterwards only the saved answer keeps its expander.
  const bool claims = ClaimsChildren(item);
  qDeleteAll(item->takeChildren());
  SetClaimsChildren(item, claims);
}

// Compares the entry's exact name, not the shown text, which may lack the extension. Sees only
// children already read.
QTreeWidgetItem* CFileTreeCtrl::FindChildByName(QTreeWidgetItem* parent, const std::string& name) const {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    const FileTreeItem* child = AsEntry(parent->child(i));
    if (child && child->entry.name == name) return parent->child(i);
  }
  return nullptr;
}

// Finds the starting item, then descends one name at a time. With the root folder "/data" and no
// root item, "/data/runs/a.txt" looks for "runs" at the top level and "a.txt" below it. With read
// false nothing is opened, so only items already in the tree are found. A relative or empty path
// gives null.
QTreeWidgetItem* CFileTreeCtrl::WalkTo(const std::string& pathIn, bool read) {
  const std::string path = WithoutTrailingSlash(pathIn);
  if (path.empty() || path.front() != '/') return nullptr;
  auto open = [&](QTreeWidgetItem* item) {
    if (!read || !item) return;
    if (item->childCount() == 0 && ClaimsChildren(item)) PopulateItem(item);
    item->setExpanded(true);
  };
  QTreeWidgetItem* at = nullptr;
  std::vector<std::string> components;
  if (!rootFolder_.empty()) {
    if (!kw::app::filetree::PathInside(path, rootFolder_, components)) return nullptr;
    if (rootItem_) {
      if (components.empty()) return rootItem_;
      at = rootItem_;
      open(at);
    } else {
      at = TopParent();
      // The root folder has no item of its own here, only its contents do.
      if (components.empty()) return nullptr;
    }
  } else if (profileItem_ && kw::app::filetree::PathInside(path, profilePath_, components)) {
    if (components.empty()) return profileItem_;
    at = profileItem_;
    open(at);
  } else if (kw::app::filetree::PathInside(path, "/", components)) {
    if (computerItem_) {
      at = computerItem_;
      open(at);
      at = FindChildByName(at, "/");
    } else {
      at = FindChildByName(TopParent(), "/");
    }
    if (!at || components.empty()) return at;
    open(at);
  } else {
    return nullptr;
  }
  for (size_t i = 0; i < components.size(); ++i) {
    QTreeWidgetItem* child = FindChildByName(at, components[i]);
    if (!child) {
      // A missing last part leaves its folder as the result.
      if (i + 1 == components.size() && at != TopParent()) return at;
      // A missing part further up ends the search: if "runs" is not there, "/data/runs/a.txt"
      // gives null, not the item of "/data".
      return nullptr;
    }
    at = child;
    // The last item stays unopened; SelectPath expands it when asked to.
    if (i + 1 < components.size()) open(at);
  }
  return at;
}

// Painting is held back so that the levels opened on the way don't flicker past. When nothing is
// found the selection stays as it was and the result is null.
QTreeWidgetItem* CFileTreeCtrl::SelectPath(const std::string& path, bool expand) {
  setUpdatesEnabled(false);
  QTreeWidgetItem* item = WalkTo(path, true);
  if (item) {
    setCurrentItem(item);
    scrollToItem(item);
    if (expand) {
      if (item->childCount() == 0 && ClaimsChildren(item)) PopulateItem(item);
      item->setExpanded(true);
    }
  }
  setUpdatesEnabled(true);
  return item;
}

// The cast is sound because WalkTo with read false neither reads nor expands anything.
QTreeWidgetItem* CFileTreeCtrl::FindItemForPath(const std::string& path) const {
  return const_cast<CFileTreeCtrl*>(this)->WalkTo(path, false);
}

std::string CFileTreeCtrl::GetItemPath(const QTreeWidgetItem* item) const {
  const FileTreeItem* entry = AsEntry(item);
  return entry ? entry->entry.path : std::string();
}

Entry CFileTreeCtrl::EntryOf(const QTreeWidgetItem* item) const {
  const FileTreeItem* entry = AsEntry(item);
  return entry ? entry->entry : Entry{};
}

// The children go first, since their paths still start with the old one; the next expansion lists
// them under the new path.
void CFileTreeCtrl::ReplaceEntry(QTreeWidgetItem* item, const std::string& path, const std::string& name) {
  FileTreeItem* entry = AsEntry(item);
  if (!entry) return;
  ResetChildren(item);
  entry->entry.path = path;
  entry->entry.name = name;
  ShowEntryText(item);
}

void CFileTreeCtrl::ShowEntryText(QTreeWidgetItem* item) {
  FileTreeItem* entry = AsEntry(item);
  if (!entry) return;
  bool extensionHidden = false;
  item->setText(0, Q(kw::app::filetree::EntryText(entry->entry, extensionDisplay, extensionHidden)));
  // EntryText reports whether it left the extension out, and the entry keeps that along with its
  // full name.
  entry->entry.extensionHidden = extensionHidden;
}

const QIcon& CFileTreeCtrl::IconOf(const Entry& entry) const {
  switch (entry.kind) {
    case EntryKind::File:
      return fileIcon_;
    case EntryKind::Drive:
      return driveIcon_;
    case EntryKind::Computer:
      return computerIcon_;
    case EntryKind::Profile:
      return homeIcon_;
    case EntryKind::Network:
      // A server looks like a computer; the Network item and the shares get the network icon.
      return entry.isServerOrShare && !entry.isShare ? computerIcon_ : networkIcon_;
    default:
      return folderIcon_;
  }
}

// PopulateItem asks this before inserting a server or share; here none is refused.
bool CFileTreeCtrl::AcceptNetworkEntry(const Entry&) const { return true; }

QStringList CFileTreeCtrl::mimeTypes() const {
  return {QStringLiteral("text/uri-list")};
}

// Only files and folders can be dragged; other kinds in the selection are skipped. With none left
// the result is null, and Qt starts no drag.
QMimeData* CFileTreeCtrl::mimeData(const QList<QTreeWidgetItem*>& items) const {
  QList<QUrl> urls;
  for (const QTreeWidgetItem* item : items) {
    const FileTreeItem* entry = AsEntry(item);
    if (entry && (entry->entry.kind == EntryKind::File || entry->entry.kind == EntryKind::Folder))
      urls << QUrl::fromLocalFile(Q(entry->entry.path));
  }
  if (urls.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

std::string CFileTreeCtrl::GetSelectedItemPath() const {
  return GetItemPath(currentItem());
}

void CFileTreeCtrl::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (rebuilding_) return;
  CurrentItemMoved(current, GetItemPath(previous));
}

void CFileTreeCtrl::CurrentItemMoved(QTreeWidgetItem* current, const std::string& before) {
  const FileTreeItem* entry = AsEntry(current);
  // Deleting the item right here would take it from under SelectPath, which still scrolls to it
  // after setCurrentItem, so the removal is queued. Listeners are not told of the vanished entry.
  // Home and drives are never checked.
  if (entry && !entry->entry.path.empty() && entry->entry.kind != EntryKind::Profile &&
      entry->entry.kind != EntryKind::Drive && !Exists(entry->entry.path)) {
    // Gone from disk: the item goes (after this notification has been delivered).
    QMetaObject::invokeMethod(
        this,
        [this, path = entry->entry.path] {
          if (QTreeWidgetItem* gone = FindItemForPath(path); gone && !Exists(path)) RemoveItem(gone);
        },
        Qt::QueuedConnection);
    return;
  }
  // The path left behind goes into the history, not the new one. It is empty when nothing or an
  // item without a path was current.
  if (!before.empty()) history_.Selected(before);
  const std::string now = GetItemPath(current);
  emit SelectionMoved(Q(before), Q(now));
  if (onSelectionChanged) onSelectionChanged(now);
}

bool CFileTreeCtrl::Step(bool back) {
  // Entries that went from disk are dropped: a step never selects something gone.
  history_.ForgetIf([](const std::string& path) { return !Exists(path); });
  auto select = [this](const std::string& path) {
    if (QTreeWidgetItem* item = SelectPath(path, false)) scrollToItem(item);
  };
  return back ? history_.GoBack(GetSelectedItemPath(), select)
              : history_.GoForward(GetSelectedItemPath(), select);
}

bool CFileTreeCtrl::GoBack() {
  return Step(true);
}
bool CFileTreeCtrl::GoForward() {
  return Step(false);
}

CQuickBrowseDlg::CQuickBrowseDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(472)));
  setWindowTitle("Data Values");
  auto* layout = new QVBoxLayout(this);
  tree_ = new CFileTreeCtrl(this);
  tree_->setObjectName(QString::fromStdString(ControlName(2247)));
  layout->addWidget(tree_);
  tree_->onSelectionChanged = [this](const std::string&) { OnSelchangedTree(); };
  resize(376, 270);
}

// The first fill lists without the pattern, so Refresh must follow SetFilterPatterns to list
// again; it also selects and expands the library folder anew. OnSelchangedTree can therefore run
// more than once during this call.
void CQuickBrowseDlg::InitTree(const std::string& libraryFolder) {
  tree_->InitializeTree();
  if (!libraryFolder.empty()) tree_->SelectPath(libraryFolder, true);
  tree_->SetFilterPatterns({"*.kwx"});
  tree_->Refresh();
}

// Runs on each reported move of the selection, also those made by code. Paths that are not a
// library index are passed over, and so is an index while no loader is set.
void CQuickBrowseDlg::OnSelchangedTree() {
  const std::string path = tree_->GetSelectedItemPath();
  if (kw::app::IsLibraryIndexPath(path) && loadLibraryIndex) loadLibraryIndex(path);
}

CStatusDlg::CStatusDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(251)));
  setWindowTitle("Status");
  // Modeless, so the rest of the program stays usable while the text is shown.
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel("Static", this);
  text_->setObjectName(QString::fromStdString(ControlName(1311)));
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setWordWrap(true);
  layout->addWidget(text_);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(QString::fromStdString(ControlName(1)));
  ok->setDefault(true);
  ok->hide();
  resize(352, 232);
}

void CStatusDlg::SetText(const std::string& text) { text_->setText(QString::fromStdString(text)); }
