/*
 * Runs two windows built on the same kind of report table. In the motion file window the rows live
 * in the SynchronizedFilesRows base: ticks and menu answers go to CheckRow and ModifyRowValue, and
 * RowsChanged copies the rows into the table. The video window keeps its own list, rowFiles_, in
 * table order; a button finds the file through the current row, changes its video name, passes the
 * change on if the file is the active one, and refills the table. The value question and the video
 * chooser are std::function members set in the constructors, so they can be replaced.
 */
#include "view3d/dialogs/synchronized_files_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/scoped_value.h"
#include "controls/input_dialogs.h"
#include "controls/list_controls.h"
#include "controls/object_names.h"
#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace {

QString SyncName(int id) { return QString::fromStdString(kw::controls::ControlName(id)); }

// The default source of the video window's rows. Without a workspace list the result is empty, and
// null entries are dropped because FillList dereferences each pointer it gets.
std::vector<ZIdCapDataFile*> WorkspaceVideoFiles() {
  std::vector<ZIdCapDataFile*> files;
  if (g_pWorkspaceFileList == nullptr) return files;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetObjectListMotionFileCount(); ++i) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->GetObjectListMotionFileAt(i);
    // A file counts as a calibration file when looking up its own path gives back the same object;
    // the test compares pointers, so another object found under that path does not exclude it.
    if (file != nullptr && g_pWorkspaceFileList->FindCalibrationFileByPath(file->GetFileName()) != file)
      files.push_back(file);
  }
  return files;
}

// Each column is a title and a width in pixels. The table starts with no rows, and both windows
// give it the same control id because each has just one such table.
QTableWidget* ReportList(QWidget* parent, const std::vector<std::pair<const char*, int>>& columns) {
  auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
  table->setObjectName(SyncName(1366));
  QStringList titles;
  for (size_t c = 0; c < columns.size(); ++c) {
    titles << columns[c].first;
    table->setColumnWidth(static_cast<int>(c), columns[c].second);
  }
  table->setHorizontalHeaderLabels(titles);
  SetReportListStyle(*table);
  return table;
}

}  // namespace

// ============================== synchronised motion files ==============================

CAddModifySynchronizedMotionFilesDlg::CAddModifySynchronizedMotionFilesDlg(
    std::vector<kw::view3d::SynchronizedFile>& list, QWidget* parent,
    std::function<std::vector<kw::view3d::SyncFileName>()> files)
    : QDialog(parent), SynchronizedFilesRows(list, std::move(files)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(300)));
  setWindowTitle("Add/Modify Synchronized Motion Files");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Check files to animate", this));
  table_ = ReportList(this, {{"Motion Files", 126}, {"X Offset", 68}, {"Y Offset", 68}, {"Z Offset", 68},
                             {"Start Frame", 68}, {"Color", 68}});
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(table_);
  layout->addWidget(new QLabel("Select Cheched item With Right Mouse Button to modify values", this));
  auto* done = new QPushButton("Done", this);
  done->setObjectName(SyncName(kw::controls::kIdOk));
  done->setDefault(true);
  layout->addWidget(done, 0, Qt::AlignRight);
  // Done hides the window instead of ending it, so the object and its table stay as they are until
  // Show brings them back.
  connect(done, &QPushButton::clicked, this, &QDialog::hide);
  // itemChanged also fires when code sets an item, so filling_ separates a user's tick from a
  // refill. Column 0 is the one with the check box; changes in the value columns are ignored here.
  connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_ && item->column() == 0) CheckRow(item->row(), item->checkState() == Qt::Checked);
  });
  connect(table_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) { RowMenu(at); });
  // The optional keeps a cancelled question (no value) apart from an accepted but empty text,
  // which goes on to ModifyRowValue like any other answer.
  askValue = [this](const std::string& prompt, const std::string& value) -> std::optional<std::string> {
    CEnterGenericValueDlg dialog(this);
    dialog.prompt = prompt;
    dialog.value = value;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.value;
  };
  resize(520, 300);
}

void CAddModifySynchronizedMotionFilesDlg::RowsChanged() {
  const std::vector<kw::view3d::SyncRow>& rows = Rows();
  // Must be set before the first setItem below; otherwise each name item put into the table would
  // reach CheckRow as if the user had ticked it.
  const kw::core::ScopedValue fillingNow(filling_, true);
  table_->setRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r);
    auto* name = new QTableWidgetItem(QString::fromStdString(rows[r].shortName));
    // The flags leave out ItemIsEditable, so the name can be ticked and selected but not typed
    // over.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    name->setCheckState(rows[r].checked ? Qt::Checked : Qt::Unchecked);
    table_->setItem(row, 0, name);
    // Column 0 holds the name, so value c goes to column c + 1: the start frame, cells[3], lands
    // in column 4.
    for (int c = 0; c < kw::view3d::kSyncColumns; ++c)
      table_->setItem(row, c + 1, new QTableWidgetItem(QString::fromStdString(rows[r].cells[static_cast<size_t>(c)])));
  }
}

// show() does nothing for a window that is already visible, so raise() is needed to bring it out
// from behind others.
void CAddModifySynchronizedMotionFilesDlg::Show() {
  show();
  raise();
}

// Items count from 1 and cells from 0, so item 4 reads cells[3] and is named kItems[3], "Start
// Frame". The row and item tests come first because they guard both indexes. A text that
// ModifyRowValue refuses also gives false, after a message that quotes it.
bool CAddModifySynchronizedMotionFilesDlg::AskRowValue(int32_t row, int32_t item) {
  if (!RowSynchronized(row) || item < 1 || item > 5 || !askValue) return false;
  const std::string current = Rows()[static_cast<size_t>(row)].cells[static_cast<size_t>(item - 1)];
  const std::optional<std::string> entered = askValue(kw::view3d::SyncModifyPrompt(item), current);
  if (!entered) return false;
  if (ModifyRowValue(row, item, *entered)) return true;
  static const char* const kItems[] = {"X Offset", "Y Offset", "Z Offset", "Start Frame", "Color"};
  ShowMessageBox(std::string("Error! ") + kItems[item - 1] + " holds \"" + *entered +
                     "\", which is not " +
                     (item == 4   ? "a whole frame number"
                      : item == 5 ? "a colour (red, green, blue), each a whole number from 0 to 255"
                                  : "a number") +
                     "; nothing was changed.",
                 nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  return false;
}

void CAddModifySynchronizedMotionFilesDlg::RowMenu(const QPoint& at) {
  // The position is in the viewport's coordinates, as rowAt expects. Below the last row rowAt
  // gives -1, so this relies on RowSynchronized to refuse it.
  const int row = table_->rowAt(at.y());
  if (!RowSynchronized(row)) return;
  QMenu menu(this);
  // A disabled first entry serves as the heading, with the file name where the table shows the
  // short one. It carries no item number and cannot be chosen.
  menu.addAction(QString::fromStdString("Motion File : " + Rows()[static_cast<size_t>(row)].fileName))->setEnabled(false);
  const char* items[] = {"Modify X Offset", "Modify Y Offset", "Modify Z Offset", "Modify Start Frame", "Modify Color"};
  // The number stored with each action is the item AskRowValue expects: "Modify X Offset" carries
  // 1 and "Modify Color" 5.
  for (int i = 0; i < 5; ++i) menu.addAction(items[i])->setData(i + 1);
  // not the number rule: the action's item
  if (QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(at))) AskRowValue(row, chosen->data().toInt());
}

// ============================== synchronised video files ==============================

CAddModifyVideoFiles::CAddModifyVideoFiles(QWidget* parent, std::function<std::vector<ZIdCapDataFile*>()> files)
    : QDialog(parent), files_(std::move(files)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(262)));
  setWindowTitle("Add/Modify Synchronized Video");
  if (!files_) files_ = WorkspaceVideoFiles;
  auto* layout = new QVBoxLayout(this);
  table_ = ReportList(this, {{"Motion Files", 128}, {"Video Files", 128}});
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(table_);
  auto* buttons = new QHBoxLayout;
  auto* associate = new QPushButton("Associate Video File with Selected Motion File", this);
  associate->setObjectName(SyncName(1367));
  auto* remove = new QPushButton("Remove Selected Video File Association", this);
  remove->setObjectName(SyncName(1033));
  auto* done = new QPushButton("Done", this);
  done->setObjectName(SyncName(kw::controls::kIdOk));
  buttons->addWidget(associate);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(done);
  layout->addLayout(buttons);
  connect(associate, &QPushButton::clicked, this, [this] { AssociateVideo(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveVideo(); });
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  chooseVideo = [this] {
    return QFileDialog::getOpenFileName(this, "Open", QString(),
                                        "Video Files (*.avi *.qt *.mov *.mpg *.mpeg *.m1v);;All Files (*)")
        .toStdString();
  };
  activeFile = [] { return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr; };
  // Comes last because it needs both files_ and table_.
  FillList();
  resize(460, 260);
}

// Table row r and rowFiles_[r] must stay the same file, so both are renewed together here. The
// pointers are not owned, and a supplied files function must return no null entries.
void CAddModifyVideoFiles::FillList() {
  rowFiles_ = files_();
  table_->setRowCount(static_cast<int>(rowFiles_.size()));
  for (size_t r = 0; r < rowFiles_.size(); ++r) {
    table_->setItem(static_cast<int>(r), 0, new QTableWidgetItem(QString::fromStdString(rowFiles_[r]->GetShortFileName())));
    table_->setItem(static_cast<int>(r), 1, new QTableWidgetItem(QString::fromStdString(rowFiles_[r]->GetVideoFileName())));
  }
}

// currentRow is -1 when no cell is current; that is tested before the cast, which would turn it
// into a huge index.
ZIdCapDataFile* CAddModifyVideoFiles::SelectedFile() const {
  const int row = table_->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= rowFiles_.size()) return nullptr;
  return rowFiles_[static_cast<size_t>(row)];
}

// Call this after the file's video name is set, since the name is read back from the file; after a
// removal an empty name is passed on. Files are matched by name, not by pointer.
void CAddModifyVideoFiles::TellVideoWindow(ZIdCapDataFile* file) {
  ZIdCapDataFile* active = activeFile ? activeFile() : nullptr;
  if (active != nullptr && active->GetFileName() == file->GetFileName())
    kw::workspace::Views().SetVideoFile(file->GetVideoFileName());
}

void CAddModifyVideoFiles::AssociateVideo() {
  ZIdCapDataFile* file = SelectedFile();
  if (file == nullptr) return;
  const std::string path = chooseVideo ? chooseVideo() : std::string();
  // A cancelled chooser gives an empty path and leaves the file's present video in place.
  if (!path.empty()) {
    file->SetVideoFileName(path);
    TellVideoWindow(file);
  }
  // The row is noted before the refill and made current again, so a further button press acts on
  // the same row.
  const int row = table_->currentRow();
  FillList();
  table_->setCurrentCell(row, 0);
}

void CAddModifyVideoFiles::RemoveVideo() {
  ZIdCapDataFile* file = SelectedFile();
  if (file == nullptr) return;
  file->SetVideoFileName("");
  TellVideoWindow(file);
  const int row = table_->currentRow();
  FillList();
  table_->setCurrentCell(row, 0);
}
