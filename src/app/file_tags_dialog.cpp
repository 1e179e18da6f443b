/*
 * Edits the tags of motion files on a private copy and writes only the differences back when the
 * user accepts. FileTagsSession holds that copy and the state of two lists: the left rows are tags
 * and the right items files, or the reverse, depending on the view. CEditFileTagsDlg passes each
 * click, edit or key press to the session, then usually calls Show() to rebuild the widgets from
 * it. exec() has to create the session before any handler can run, and accept() compares the
 * session's files with the workspace's.
 */
#include "app/file_tags_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/scoped_value.h"
#include "controls/dialog_buttons.h"
#include "core/strings.h"

namespace kw::app {

namespace {

// The one notion of equality inside the session, used for file names as well as tags. accept()
// alone compares exact texts.
bool SameTag(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }

// The length test comes first, so a text shorter than the prefix fails without being cut;
// "Walking" begins with "walk".
bool BeginsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && SameTag(text.substr(0, prefix.size()), prefix);
}

// A tag already carried in another case keeps its spelling: adding "Gait" to a file tagged "gait"
// changes nothing.
void AddFileTag(TaggedFile& file, const std::string& tag) {
  if (!FileCarriesTag(file, tag)) file.tags.push_back(tag);
}

// Drops the tag in whatever case it was stored. The tag passed in must not refer to an element of
// file.tags, since those move during the erase.
void RemoveFileTag(TaggedFile& file, const std::string& tag) {
  std::erase_if(file.tags, [&](const std::string& t) { return SameTag(t, tag); });
}

}  // namespace

bool FileCarriesTag(const TaggedFile& file, const std::string& tag) {
  return std::any_of(file.tags.begin(), file.tags.end(), [&](const std::string& t) { return SameTag(t, tag); });
}

// The lists stay empty until Refresh() runs, which leaves time to set currentTag first.
FileTagsSession::FileTagsSession(std::vector<TaggedFile> files) : files_(std::move(files)) {}

std::pair<std::string, std::string> FileTagsSession::Labels() const {
  if (viewByTags_) return {"Select a tag to view or modify", "Select files to apply current tag"};
  return {"Select a file to view or modify", "Select tags to apply to current file"};
}

// Looks in tags_ and not in rows_, because rows_ holds file names when viewing by files.
bool FileTagsSession::KnownTag(const std::string& tag) const {
  return std::any_of(tags_.begin(), tags_.end(), [&](const std::string& t) { return SameTag(t, tag); });
}

// Used when viewing by tags. Pushing to both lists keeps a tag at the same index in tags_ and
// rows_, which Refresh() relies on to find the preselected row.
void FileTagsSession::AddTagRow(const std::string& tag) {
  if (tag.empty() || KnownTag(tag)) return;
  tags_.push_back(tag);
  rows_.push_back(tag);
}

// The counterpart for viewing by files, where tags are the sorted right-hand items and rows_ must
// not receive them.
void FileTagsSession::AddTagItem(const std::string& tag) {
  if (tag.empty() || KnownTag(tag)) return;
  tags_.push_back(tag);
  AddItem(tag);
}

// The right-hand list keeps its items sorted, as a sorted list box does.
void FileTagsSession::AddItem(const std::string& text) {
  auto at = std::upper_bound(items_.begin(), items_.end(), text,
                             [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  // The index is taken before the insertion, which invalidates the iterator. itemSelected_ then
  // grows at the same place, so flag i still belongs to item i: "B" put into {"a", "c"} lands at 1
  // in both.
  const auto index = at - items_.begin();
  items_.insert(at, text);
  itemSelected_.insert(itemSelected_.begin() + index, false);
}

// The pointer leads into files_, so changes made through it edit the session's copy. It stays
// valid because files_ is never resized after construction.
TaggedFile* FileTagsSession::FindFile(const std::string& name) {
  for (auto& file : files_)
    if (SameTag(file.name, name)) return &file;
  return nullptr;
}

void FileTagsSession::SetViewByTags(bool byTags) {
  viewByTags_ = byTags;
  Refresh();
}

// Rebuilds both lists for the current view. tags_ is deliberately not cleared: it is the only
// place that remembers a created tag no file carries yet, so such a tag survives a change of view.
void FileTagsSession::Refresh() {
  rows_.clear();
  items_.clear();
  itemSelected_.clear();
  selectedRow_ = -1;
  // Known tags go straight into the lists. AddTagRow() and AddTagItem() would refuse them as
  // known, and would otherwise grow tags_ while it is being walked.
  for (const auto& tag : tags_) {
    if (viewByTags_)
      rows_.push_back(tag);
    else
      AddItem(tag);
  }
  for (const auto& file : files_) {
    if (viewByTags_)
      AddItem(file.name);
    else
      rows_.push_back(file.name);
    // Tags not met before are appended in the order the files bring them, so the tag rows are in
    // order of first appearance, not sorted.
    for (const auto& tag : file.tags) {
      if (viewByTags_)
        AddTagRow(tag);
      else
        AddTagItem(tag);
    }
  }
  if (!viewByTags_) {
    // By files the rows are files: the first file is preselected and the tag is only offered.
    AddTagItem(currentTag);
    if (!rows_.empty()) selectedRow_ = 0;
  } else if (currentTag.empty()) {
    if (!rows_.empty()) selectedRow_ = 0;
  } else {
    // When viewing by tags, a position in tags_ is also a row number: with tags {"left", "walk"}
    // and currentTag "Walk", row 1 is selected.
    const auto at = std::find_if(tags_.begin(), tags_.end(), [&](const std::string& t) { return SameTag(t, currentTag); });
    if (at != tags_.end()) {
      selectedRow_ = static_cast<int>(at - tags_.begin());
    } else {
      // A preselected tag that no file carries yet is appended, so its row is the last one.
      AddTagRow(currentTag);
      selectedRow_ = static_cast<int>(rows_.size()) - 1;
    }
  }
  SyncSelection();
}

// Derives the right-hand selection from the files' tags, so it has to run after any change to the
// selected row, the lists or the tags. With no valid row, nothing is selected.
void FileTagsSession::SyncSelection() {
  std::fill(itemSelected_.begin(), itemSelected_.end(), false);
  if (selectedRow_ < 0 || selectedRow_ >= static_cast<int>(rows_.size())) return;
  const std::string& row = rows_[static_cast<size_t>(selectedRow_)];
  for (size_t i = 0; i < items_.size(); ++i) {
    if (viewByTags_) {
      const TaggedFile* file = FindFile(items_[i]);
      itemSelected_[i] = !row.empty() && file && FileCarriesTag(*file, row);
    } else {
      const TaggedFile* file = FindFile(row);
      itemSelected_[i] = file && !items_[i].empty() && FileCarriesTag(*file, items_[i]);
    }
  }
}

// A row outside the list, such as the -1 for an item that is not found, means no selection.
void FileTagsSession::ClickRow(int row) {
  selectedRow_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
  SyncSelection();
}

// Takes the state of the whole right-hand list, not just what changed. With row "walk", items
// {"a", "b"} and flags {true, false}, file "a" gets the tag and "b" loses it; files already in the
// wanted state are left alone.
void FileTagsSession::SelectItems(const std::vector<bool>& selected) {
  modified_ = true;
  if (selectedRow_ < 0) return;
  const std::string row = rows_[static_cast<size_t>(selectedRow_)];
  for (size_t i = 0; i < items_.size() && i < selected.size(); ++i) {
    itemSelected_[i] = selected[i];
    // The file is the item when viewing by tags and the row otherwise; the tag is the other of the
    // two.
    TaggedFile* file = FindFile(viewByTags_ ? items_[i] : row);
    const std::string& tag = viewByTags_ ? row : items_[i];
    if (!file || tag.empty()) continue;
    if (selected[i])
      AddFileTag(*file, tag);
    else
      RemoveFileTag(*file, tag);
  }
}

void FileTagsSession::CreateTag(const std::string& text) {
  modified_ = true;
  if (text.empty()) return;
  // By files, the new tag is only offered on the right. It is not applied to the selected file
  // until the user picks it.
  if (!viewByTags_) {
    AddTagItem(text);
    SyncSelection();
    return;
  }
  AddTagRow(text);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (BeginsWithNoCase(rows_[i], text)) {
      selectedRow_ = static_cast<int>(i);
      break;
    }
  }
  SyncSelection();
}

// Refused when viewing by files, because the rows are then file names.
bool FileTagsSession::RenameRow(int row, const std::string& text) {
  if (!viewByTags_ || row < 0 || row >= static_cast<int>(rows_.size())) return false;
  const std::string old = rows_[static_cast<size_t>(row)];
  for (auto& file : files_) {
    if (!FileCarriesTag(file, old)) continue;
    // Removal has to come before the addition. For a change of case, "walk" to "Walk",
    // AddFileTag() would otherwise find the old tag and keep its spelling.
    RemoveFileTag(file, old);
    AddFileTag(file, text);
  }
  for (auto& tag : tags_)
    if (SameTag(tag, old)) tag = text;
  rows_[static_cast<size_t>(row)] = text;
  SyncSelection();
  return true;
}

void FileTagsSession::DeleteRow(int row) {
  if (!viewByTags_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  // A copy, because the row itself is erased below while the tag is still being compared.
  const std::string tag = rows_[static_cast<size_t>(row)];
  for (auto& file : files_) RemoveFileTag(file, tag);
  std::erase_if(tags_, [&](const std::string& t) { return SameTag(t, tag); });
  rows_.erase(rows_.begin() + row);
  // Keeps the selection on the same tag as rows move up: with row 3 selected, deleting row 1 makes
  // it row 2, and deleting row 3 leaves none.
  if (selectedRow_ == row)
    selectedRow_ = -1;
  else if (selectedRow_ > row)
    --selectedRow_;
  SyncSelection();
}

}  // namespace kw::app

using kw::app::FileTagsSession;

CEditFileTagsDlg::CEditFileTagsDlg(kw::app::IFileTagsWorkspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
  setObjectName("IDD_204");
  setWindowTitle("Edit File Tags");
  rows_ = new QTreeWidget(this);
  rows_->setObjectName("IDC_1078");
  rows_->setColumnCount(1);
  rows_->setHeaderLabels({"Tags"});
  rows_->setHeaderHidden(true);
  rows_->setRootIsDecorated(false);
  rows_->setSelectionMode(QAbstractItemView::SingleSelection);
  rows_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
  // Lets eventFilter() see the Delete key before the tree does.
  rows_->installEventFilter(this);
  items_ = new QListWidget(this);
  items_->setObjectName("IDC_1079");
  items_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  rowsLabel_ = new QLabel(this);
  rowsLabel_->setObjectName("IDC_1177");
  itemsLabel_ = new QLabel(this);
  itemsLabel_->setObjectName("IDC_1178");
  newTag_ = new QLineEdit(this);
  newTag_->setObjectName("IDC_1094");
  auto* create = new QPushButton("Create New Tag", this);
  create->setObjectName("IDC_1093");
  // Keeps Enter from pressing this button as the dialog's automatic default.
  create->setAutoDefault(false);
  byFiles_ = new QRadioButton("Files", this);
  byFiles_->setObjectName("IDC_1180");
  byTags_ = new QRadioButton("Tags", this);
  byTags_->setObjectName("IDC_1179");

  auto* layout = new QVBoxLayout(this);
  auto* views = new QHBoxLayout;
  views->addWidget(byTags_);
  views->addWidget(byFiles_);
  layout->addLayout(views);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(rowsLabel_);
  left->addWidget(rows_);
  auto* right = new QVBoxLayout;
  right->addWidget(itemsLabel_);
  right->addWidget(items_);
  lists->addLayout(left);
  lists->addLayout(right);
  layout->addLayout(lists);
  auto* createRow = new QHBoxLayout;
  createRow->addWidget(newTag_);
  createRow->addWidget(create);
  layout->addLayout(createRow);
  auto* note = new QLabel(
      "Tags are automatically deleted when this dialog is closed if there are no files associated with the tag.", this);
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addLayout(kw::controls::OkCancelRow(this));

  connect(create, &QPushButton::clicked, this, [this] {
    session_->CreateTag(newTag_->text().toStdString());
    newTag_->clear();
    Show();
  });
  // clicked is emitted for the user's action only, so the setChecked() in exec() does not reach
  // this handler.
  connect(byTags_, &QRadioButton::clicked, this, [this] {
    session_->SetViewByTags(true);
    Show();
  });
  connect(byFiles_, &QRadioButton::clicked, this, [this] {
    session_->SetViewByTags(false);
    Show();
  });
  connect(rows_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    session_->ClickRow(rows_->indexOfTopLevelItem(item));
    Show();
  });
  connect(items_, &QListWidget::itemSelectionChanged, this, [this] { OnItemsSelected(); });
  connect(rows_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnRowEdited(item); });
}

// Each run starts from a new session, so edits dropped by Cancel do not come back. currentTag has
// to be handed over before Refresh(), which reads it.
int CEditFileTagsDlg::exec() {
  session_ = std::make_unique<FileTagsSession>(workspace_.MotionFiles());
  session_->currentTag = currentTag;
  byTags_->setChecked(true);
  session_->Refresh();
  Show();
  return QDialog::exec();
}

void CEditFileTagsDlg::Show() {
  // Filling the widgets emits the same signals as the user's edits. Without this flag
  // OnItemsSelected() would read a half-filled list and strip tags from files.
  const kw::core::ScopedValue filling(showing_, true);  // given back on every exit
  const auto labels = session_->Labels();
  rowsLabel_->setText(QString::fromStdString(labels.first));
  itemsLabel_->setText(QString::fromStdString(labels.second));
  rows_->clear();
  for (const auto& row : session_->Rows()) {
    auto* item = new QTreeWidgetItem(rows_, {QString::fromStdString(row)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // topLevelItem() gives null for -1, so no row is made current when none is selected.
  if (QTreeWidgetItem* selected = rows_->topLevelItem(session_->SelectedRow())) {
    rows_->setCurrentItem(selected);
    rows_->scrollToItem(selected);
  }
  items_->clear();
  for (size_t i = 0; i < session_->Items().size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(session_->Items()[i]), items_);
    item->setSelected(session_->ItemSelection()[i]);
  }
}

void CEditFileTagsDlg::OnItemsSelected() {
  if (showing_) return;
  std::vector<bool> selected;
  // The widget's items are in the order of the session's Items(), so the flags can be passed by
  // position.
  for (int i = 0; i < items_->count(); ++i) selected.push_back(items_->item(i)->isSelected());
  session_->SelectItems(selected);
}

// When viewing by files the session refuses the new text, and Show() puts the file name back.
void CEditFileTagsDlg::OnRowEdited(QTreeWidgetItem* item) {
  if (showing_) return;
  session_->RenameRow(rows_->indexOfTopLevelItem(item), item->text(0).toStdString());
  Show();
}

bool CEditFileTagsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == rows_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    if (QTreeWidgetItem* item = rows_->currentItem()) {
      session_->DeleteRow(rows_->indexOfTopLevelItem(item));
      Show();
    }
    // The key is consumed even when there is no current row.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CEditFileTagsDlg::accept() {
  // Write what changed: removed tags first, then added ones (exact texts, so a change of case
  // reaches the files too).
  const auto original = workspace_.MotionFiles();
  for (const auto& edited : session_->Files()) {
    const auto before = std::find_if(original.begin(), original.end(),
                                     [&](const kw::app::TaggedFile& f) { return f.name == edited.name; });
    // A file that left the workspace while the dialog was open is skipped.
    if (before == original.end()) continue;
    for (const auto& tag : before->tags)
      if (std::find(edited.tags.begin(), edited.tags.end(), tag) == edited.tags.end())
        workspace_.RemoveTag(edited.name, tag);
    for (const auto& tag : edited.tags)
      if (std::find(before->tags.begin(), before->tags.end(), tag) == before->tags.end())
        workspace_.AddTag(edited.name, tag);
  }
  if (session_->Modified() && workspace_.AnyGraphUsesTags()) workspace_.RebuildTagGraphs();
  workspace_.RefreshTagViews();
  QDialog::accept();
}
