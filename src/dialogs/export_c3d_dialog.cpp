/*
 * Builds the export dialog's controls in code, fills them when the dialog is first shown, and
 * turns what they hold into export options when Export is pressed. Choosing a file drives the
 * dependent state: the stored full path, the event rows and, where the processor type is
 * recognised, the endian choice. CurrentInputs gathers the controls into plain values, and
 * FillExportOptions decides whether these make usable options. The constructor leaves the file and
 * endian boxes empty, so OnInitDialog has to run before the other handlers have anything to work
 * on.
 */
#include "dialogs/export_c3d_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "controls/qt_text.h"
#include "controls/save_file_prompt.h"
#include "core/paths.h"
#include "core/settings.h"
#include "dialogs/dialog_template.h"

namespace {

// One event entry "name\tframe\ttime" in three columns; the entry's text is kept whole.
void AddEventRow(QTreeWidget& list, const std::string& entry) {
  // The split cuts at each tab, so "RHS\t120\t1.0" gives the columns "RHS", "120" and "1.0".
  // Passing the list as parent appends the row and makes the list its owner.
  auto* item = new QTreeWidgetItem(&list, Q(entry).split('\t'));
  // CurrentInputs reads this role back, so a selected entry is returned exactly as it was listed
  // instead of being rejoined from its columns.
  item->setData(0, Qt::UserRole, Q(entry));
}

}  // namespace

CExportC3DFileDlg::CExportC3DFileDlg(IExportFileSource& files, QWidget* parent) : QDialog(parent), files_(files) {
  setObjectName(DialogObjectName(203));
  setWindowTitle("Export C3D File");
  const DialogTemplateLayout layout(*this, 263, 303);
  auto label = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, id, x, y, w, h);
  };
  auto check = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QCheckBox(text, this);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto edit = [&](int id, int x, int y, int w, int h) {
    auto* control = new QLineEdit(this);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto button = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QPushButton(text, this);
    // Qt makes push buttons in a dialog auto-default, so a focused Browse or Cancel would take the
    // Enter key. Turning this off leaves Enter to Export, which is set as the default below.
    control->setAutoDefault(false);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  label(kStaticControlId, 7, 6, 48, 10, "File to Export");
  file_ = new QComboBox(this);
  layout.Place(*file_, 1028, 7, 18, 247, 79);
  label(kStaticControlId, 7, 35, 51, 10, "New File Name");
  newFileName_ = edit(1085, 7, 45, 169, 14);
  browse_ = button(1084, 207, 45, 47, 14, "Browse");
  label(kStaticControlId, 7, 66, 247, 9, "Select Old 4/18 Character Event Labels In Header to Export");
  events_ = new QTreeWidget(this);
  events_->setColumnCount(3);
  events_->setHeaderHidden(true);
  events_->setRootIsDecorated(false);
  // In this mode a plain click toggles one row and leaves the others alone, so several events can
  // be picked without a modifier key.
  events_->setSelectionMode(QAbstractItemView::MultiSelection);
  layout.Place(*events_, 1091, 7, 76, 247, 32);
  originalFirstFrame_ = check(2165, 7, 125, 175, 10, "Export Original First Frame");
  allLandmarks_ = check(2162, 7, 136, 175, 10, "Export All Landmarks as Targets");
  digitizingLandmarks_ = check(2163, 7, 148, 175, 10, "Export Digitizing Landmarks as Targets");
  functionalLandmarks_ = check(2164, 7, 160, 175, 10, "Export Functional Joint Landmarks as Targets");
  junkTargets_ = check(2150, 7, 172, 247, 9, "Export Unnamed and Empty Targets (e.g. no Reliable Frames)");
  processedData_ = check(1086, 7, 183, 68, 9, "Processed Data");
  fourCharacterLabels_ = check(1087, 7, 194, 72, 11, "4 Character Labels");
  truncateParameters_ = check(1090, 7, 207, 108, 12, "Truncate Parameters Section");
  oldEventLabels_ = check(1630, 7, 221, 172, 11, "Export Old 4/18 Character Event Labels in Header");
  label(kStaticControlId, 7, 239, 24, 8, "Endian");
  endian_ = new QComboBox(this);
  layout.Place(*endian_, 1089, 35, 237, 76, 43);
  label(1761, 7, 259, 60, 10, "Export Start Frame");
  startFrame_ = edit(1763, 70, 257, 64, 14);
  label(1764, 144, 259, 41, 10, "End Frame");
  endFrame_ = edit(1765, 183, 257, 64, 14);
  unused_ = edit(1762, 80, 283, 64, 14);
  unused_->hide();
  export_ = button(1083, 7, 283, 50, 14, "Export");
  export_->setDefault(true);
  cancel_ = button(1036, 166, 282, 49, 15, "Cancel");

  connect(export_, &QPushButton::clicked, this, &CExportC3DFileDlg::OnExport);
  connect(browse_, &QPushButton::clicked, this, &CExportC3DFileDlg::OnBrowse);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // This signal also fires when code changes the index, which is how OnInitDialog gets the initial
  // file's events loaded.
  connect(file_, &QComboBox::currentIndexChanged, this, &CExportC3DFileDlg::OnFileChanged);
}

void CExportC3DFileDlg::showEvent(QShowEvent* event) {
  // The flag limits the filling to once: showing the dialog again, or showing it after a direct
  // OnInitDialog call, keeps what has been entered since.
  if (!initialised_) OnInitDialog();
  QDialog::showEvent(event);
}

void CExportC3DFileDlg::OnInitDialog() {
  initialised_ = true;
  fourCharacterLabels_->setChecked(options.truncatePointLabels);
  originalFirstFrame_->setChecked(false);
  oldEventLabels_->setChecked(false);
  junkTargets_->setChecked(false);
  endian_->clear();
  for (const std::string& choice : EndianChoices()) endian_->addItem(Q(choice));
  endian_->setCurrentIndex(0);
  {
    // Clearing the box and adding its first item both change the current index. Blocked, these
    // changes do not reach OnFileChanged. Ending on -1 makes the later selection a real change, so
    // that even index 0 raises the signal.
    const QSignalBlocker block(file_);
    file_->clear();
    for (const std::string& name : files_.ListedFileNames()) file_->addItem(Q(name));
    file_->setCurrentIndex(-1);
  }
  startFrame_->setText(Q(options.startFrame));
  endFrame_->setText(Q(options.endFrame));
  // The dialog starts on the workspace's active file, its events listed.
  const int initial = files_.InitialFileIndex();
  // An index outside the list, such as -1, or 3 with three names, leaves the box without a choice
  // and the event list empty.
  if (initial >= 0 && initial < file_->count()) file_->setCurrentIndex(initial);
}

void CExportC3DFileDlg::OnFileChanged() {
  // The old path and events go first, so an early return below cannot leave the previous file's
  // data behind.
  chosenFullPath_.clear();
  events_->clear();
  if (file_->currentIndex() < 0) return;
  // The row number serves as the index into the source, so the box must keep the order in which
  // ListedFileNames gave the names.
  const std::optional<ExportSourceFile> file = files_.ListedFile(file_->currentIndex());
  if (!file) return;
  const int endian = EndianIndexOfProcessor(file->processorType);
  // A negative result means no matching endian choice, and the box then keeps its present one.
  if (endian >= 0) endian_->setCurrentIndex(endian);
  chosenFullPath_ = file->fullPath;
  const std::vector<std::string> entries = ExportEventEntries(*file);
  for (const std::string& entry : entries) AddEventRow(*events_, entry);
  if (SelectAllEventEntries(entries.size())) events_->selectAll();
}

std::optional<std::string> CExportC3DFileDlg::ChooseSaveFile(const SaveFileRequest& request) {
  // A supplied function replaces the prompt entirely, and its result is passed back unchanged.
  if (fileDialog) return fileDialog(request);
  kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::c3dExport);
  prompt.start = Q(request.initialName);
  prompt.filter = Q(DialogFilterList(request.filter));
  prompt.defaultSuffix = Q(request.defaultExtension);
  // The two flags have opposite senses: a request with overwritePrompt false becomes a prompt with
  // callerAsks true.
  prompt.callerAsks = !request.overwritePrompt;
  const QString path = kw::controls::PromptSaveFile(this, prompt);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void CExportC3DFileDlg::OnBrowse() {
  SaveFileRequest request = ExportBrowseRequest();
  // The dialog starts on the name typed so far, else in the motion-file folder.
  request.initialName = newFileName_->text().isEmpty() ? RecentFolderOrDefault("FilePath") : newFileName_->text().toStdString();
  const std::optional<std::string> path = ChooseSaveFile(request);
  // After a cancel or an empty path the name typed so far stays.
  if (path && !path->empty()) newFileName_->setText(Q(*path));
}

ExportDialogInputs CExportC3DFileDlg::CurrentInputs() const {
  ExportDialogInputs in;
  in.fileIndex = file_->currentIndex();
  // With no file chosen, the text and path keep the defaults of ExportDialogInputs, and only the
  // index of -1 is recorded.
  if (in.fileIndex >= 0) {
    in.fileText = file_->currentText().toStdString();
    in.fileFullPath = chosenFullPath_;
  }
  in.newFileName = newFileName_->text().toStdString();
  in.useOriginalStartFrame = originalFirstFrame_->isChecked();
  in.exportAllLandmarks = allLandmarks_->isChecked();
  in.exportDigitizingLandmarks = digitizingLandmarks_->isChecked();
  in.exportFunctionalLandmarks = functionalLandmarks_->isChecked();
  in.exportJunkTargets = junkTargets_->isChecked();
  in.exportProcessedData = processedData_->isChecked();
  in.truncatePointLabels = fourCharacterLabels_->isChecked();
  in.truncateParameterSection = truncateParameters_->isChecked();
  in.exportOldEventLabels = oldEventLabels_->isChecked();
  // A combo box with no current item reports -1, which is raised to 0 here, the first endian
  // choice.
  in.endianIndex = std::max(0, endian_->currentIndex());
  for (int i = 0; i < events_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = events_->topLevelItem(i);
    // Walking the rows from the top gives the events in list order, whatever order they were
    // clicked in.
    if (item->isSelected()) in.selectedEvents.push_back(item->data(0, Qt::UserRole).toString().toStdString());
  }
  in.startFrame = startFrame_->text().toStdString();
  in.endFrame = endFrame_->text().toStdString();
  return in;
}

void CExportC3DFileDlg::OnExport() {
  // If the options cannot be filled the dialog stays open, so the caller sees an accepted result
  // only after FillExportOptions has succeeded.
  if (!FillExportOptions(CurrentInputs(), options)) return;
  accept();
}
