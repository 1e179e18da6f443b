/*
 * Lays out the subjects, folder and rename dialogs and registers them, together with the
 * manufacturer and trial-parameters dialogs, for the commands that open them. A registered
 * function here loads a command's values into a new dialog, runs it modally, and writes the values
 * back only when it was accepted. The subjects dialog edits through a model that receives text as
 * it is typed, and its controls are redrawn from that model. The folder and rename dialogs instead
 * collect their text on OK. Filling a combo box raises the same signals as a user's choice, so the
 * subjects dialog marks such periods with a flag.
 */
#include "dialogs/file_command_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/scoped_value.h"
#include "commands/data_management/folder_commands.h"
#include "commands/file_management/folder_choices.h"
#include "controls/qt_text.h"
#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "dialogs/c3d_manufacturer_dialog.h"
#include "dialogs/dialog_template.h"
#include "dialogs/trial_parameters_dialog.h"
#include "pipeline/command_dialogs.h"
#include "workspace/file_list.h"

namespace {


// Creates controls as children of the dialog, which then owns and deletes them, and places them in
// template coordinates. It holds only references, one of them to a layout local to the dialog's
// constructor, so it must not be kept or captured by a connection that runs later.
struct Builder {
  QWidget& dialog;
  const DialogTemplateLayout& layout;
  QLabel* Label(int x, int y, int w, int h, const char* text) const {
    auto* control = new QLabel(text, &dialog);
    layout.Place(*control, kStaticControlId, x, y, w, h);
    return control;
  }
  QLineEdit* Edit(int id, int x, int y, int w, int h) const {
    auto* control = new QLineEdit(&dialog);
    layout.Place(*control, id, x, y, w, h);
    return control;
  }
  QCheckBox* Check(int id, int x, int y, int w, int h, const char* text) const {
    auto* control = new QCheckBox(text, &dialog);
    layout.Place(*control, id, x, y, w, h);
    return control;
  }
  QComboBox* Combo(int id, int x, int y, int w, int h) const {
    auto* control = new QComboBox(&dialog);
    // An editable box accepts text that is not among its items. NoInsert keeps Enter from adding
    // such text to the list, so the items change only through code.
    control->setEditable(true);
    control->setInsertPolicy(QComboBox::NoInsert);
    layout.Place(*control, id, x, y, w, h);
    return control;
  }
  // This overload places a button made elsewhere, such as those from MakeOkButton and
  // MakeCancelButton, and leaves its text and default behaviour as they are.
  QPushButton* Button(QPushButton* control, int id, int x, int y, int w, int h) const {
    layout.Place(*control, id, x, y, w, h);
    return control;
  }
  QPushButton* Button(int id, int x, int y, int w, int h, const char* text) const {
    auto* control = new QPushButton(text, &dialog);
    control->setAutoDefault(false);
    return Button(control, id, x, y, w, h);
  }
  void Group(int x, int y, int w, int h) const {
    auto* control = new QGroupBox(&dialog);
    layout.Place(*control, kStaticControlId, x, y, w, h);
    // Child widgets are stacked in order of creation, so a frame made after the controls it
    // surrounds would cover them and take their clicks. Lowering it puts it beneath its siblings
    // in either order.
    control->lower();
  }
};

}  // namespace

// ============================== Modify C3D SUBJECTS Parameter ==============================

CCommandModifySubjectsDlg::CCommandModifySubjectsDlg(const SubjectsDialogValues& values, QWidget* parent)
    : CInitDialog(parent), model_(values) {
  setObjectName(DialogObjectName(468));
  setWindowTitle("Modify C3D SUBJECTS Parameter");
  const DialogTemplateLayout layout(*this, 317, 244);
  const Builder b{*this, layout};
  QPushButton* get = b.Button(1033, 61, 9, 182, 14, "Get Parameters from Current C3D File");
  b.Group(7, 25, 303, 61);
  overwrite_ = b.Check(5255, 22, 36, 208, 14, "Update C3D file on disk automatically");
  isStatic_ = b.Check(5256, 22, 50, 208, 14, "Is Static");
  usesPrefixes_ = b.Check(5258, 22, 64, 208, 14, "Use Prefixes");
  b.Label(17, 94, 72, 14, "Name");
  names_ = b.Combo(5247, 95, 95, 112, 107);
  QPushButton* add = b.Button(5248, 215, 94, 47, 14, "Add");
  QPushButton* remove = b.Button(5254, 263, 94, 47, 14, "Delete");
  b.Group(7, 115, 303, 103);
  b.Label(17, 125, 72, 15, "Prefix");
  prefix_ = b.Edit(5249, 120, 125, 166, 14);
  b.Label(17, 142, 72, 15, "Marker Set");
  markerSet_ = b.Edit(5251, 120, 142, 166, 14);
  b.Label(17, 159, 72, 15, "Display Set");
  displaySet_ = b.Edit(5250, 120, 159, 166, 14);
  b.Label(17, 176, 72, 15, "Model");
  model3d_ = b.Edit(5253, 120, 176, 166, 14);
  b.Label(17, 193, 72, 15, "Model Params");
  modelParams_ = b.Edit(5252, 120, 193, 166, 14);
  b.Button(MakeOkButton(), 1, 205, 223, 50, 14);
  b.Button(MakeCancelButton(), 2, 260, 223, 50, 14);

  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(get, &QPushButton::clicked, this, [this] { OnGetParameters(); });
  connect(names_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Refilling the box or setting its index from code also raises this signal. Without the test,
    // those changes would select another subject in the model and start ShowSelectedSubject again
    // from inside itself.
    if (showing_) return;
    model_.Select(index);
    ShowSelectedSubject();
  });
  // Pairs each edit with the SubjectEntry member it writes, so one loop wires all five. A new text
  // field needs a pair here and a line in ShowSelectedSubject.
  const std::pair<QLineEdit*, std::string SubjectEntry::*> edits[] = {
      {prefix_, &SubjectEntry::labelPrefix}, {markerSet_, &SubjectEntry::markerSet},
      {displaySet_, &SubjectEntry::displaySet}, {model3d_, &SubjectEntry::model},
      {modelParams_, &SubjectEntry::modelParams}};
  for (const auto& [edit, field] : edits) {
    // textEdited fires for typing but not for setText, so showing another subject does not write
    // its text back. The init capture copies the member pointer, because the array is gone by the
    // time the user types.
    connect(edit, &QLineEdit::textEdited, this,
            [this, field = field](const QString& text) { model_.SetText(field, text.toStdString()); });
  }
}

void CCommandModifySubjectsDlg::OnInitDialog() {
  // The box needs its items before ShowSelectedSubject can set its index to the model's selection.
  FillCombo();
  model_.Init();
  ShowSelectedSubject();
}

// Rebuilds the names from the model. Qt makes the first item added to an empty box current, which
// need not be the model's selection, so callers follow this with ShowSelectedSubject.
void CCommandModifySubjectsDlg::FillCombo() {
  const kw::core::ScopedValue filling(showing_, true);  // given back on every exit
  names_->clear();
  for (const std::string& name : model_.Names()) names_->addItem(Q(name));
}

void CCommandModifySubjectsDlg::ShowSelectedSubject() {
  const kw::core::ScopedValue filling(showing_, true);  // given back on every exit
  overwrite_->setChecked(model_.values.overwrite != 0);
  isStatic_->setChecked(model_.values.isStatic != 0);
  usesPrefixes_->setChecked(model_.values.usesPrefixes != 0);
  const SubjectEntry* subject = model_.Selected();
  // When the indexes already agree the box is left alone, including any text typed into it.
  if (names_->currentIndex() != model_.selected) names_->setCurrentIndex(model_.selected);
  const SubjectEntry empty;
  // With no subject selected, a default entry stands in, so the fields do not keep showing the
  // previous subject's text.
  const SubjectEntry& shown = subject != nullptr ? *subject : empty;
  prefix_->setText(Q(shown.labelPrefix));
  markerSet_->setText(Q(shown.markerSet));
  displaySet_->setText(Q(shown.displaySet));
  model3d_->setText(Q(shown.model));
  modelParams_->setText(Q(shown.modelParams));
}

void CCommandModifySubjectsDlg::OnAdd() {
  // The name has to be read before FillCombo, which clears the box and its text.
  const std::string name = names_->currentText().toStdString();
  const size_t before = model_.values.subjects.size();
  model_.Add(name);
  // The model decides whether the name becomes a new subject, and the count shows the outcome.
  // Going from 2 to 3 subjects rebuilds the box; staying at 2 leaves its items alone and only
  // refreshes the fields.
  if (model_.values.subjects.size() != before) FillCombo();
  ShowSelectedSubject();
}

void CCommandModifySubjectsDlg::OnDelete() {
  if (model_.Selected() == nullptr) return;
  model_.Delete();
  FillCombo();
  ShowSelectedSubject();
}

void CCommandModifySubjectsDlg::OnGetParameters() {
  // Without a file list the model is given a null file. A false result from GetFromFile is
  // reported as having no active file, and the controls then stay as they were.
  ZIdCapDataFile* active = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  if (!model_.GetFromFile(active)) {
    ShowMessageBox(kw::dialogs::kNoActiveFile, nullptr, 0, kw::platform::MB_OK);
    return;
  }
  FillCombo();
  ShowSelectedSubject();
}

void CCommandModifySubjectsDlg::OnOK() {
  // The text fields reached the model while they were typed, so only the check boxes are read
  // here. The model's Accept runs before the dialog closes, since the caller takes Values()
  // straight afterwards.
  model_.values.overwrite = overwrite_->isChecked() ? 1 : 0;
  model_.values.usesPrefixes = usesPrefixes_->isChecked() ? 1 : 0;
  model_.values.isStatic = isStatic_->isChecked() ? 1 : 0;
  model_.Accept();
  accept();
}

// ============================== Enter Folder Parameters ==============================

CCommandCopyRenameFolderDlg::CCommandCopyRenameFolderDlg(const CDataTable* table, QWidget* parent)
    : CInitDialog(parent), table_(table) {
  setObjectName(DialogObjectName(281));
  setWindowTitle("Enter Folder Parameters");
  const DialogTemplateLayout layout(*this, 206, 79);
  const Builder b{*this, layout};
  b.Label(7, 11, 45, 8, "Source Folder");
  source_ = b.Combo(1457, 68, 9, 131, 219);
  b.Label(7, 27, 58, 11, "Destination Folder");
  destination_ = b.Edit(1458, 68, 26, 131, 12);
  overwriteBox_ = b.Check(1459, 68, 44, 101, 10, "Overwrite Destination Data");
  // The button is kept in a member because OnInitDialog may replace "Done" with the caller's text.
  ok_ = b.Button(MakeOkButton(), 1, 7, 60, 61, 13);
  ok_->setText("Done");
  b.Button(MakeCancelButton(), 2, 143, 60, 56, 13);
}

// The public members are inputs at this point and results after OK, so a caller must set them
// before the dialog runs. A type together with a folder name preselects that folder; otherwise the
// box starts without a choice.
void CCommandCopyRenameFolderDlg::OnInitDialog() {
  if (!caption.empty()) setWindowTitle(Q(caption));
  if (!okText.empty()) ok_->setText(Q(okText));
  overwriteBox_->setVisible(showOverwrite);
  overwriteBox_->setChecked(overwrite);
  destination_->setText(Q(destinationFolder));
  std::vector<std::string> items;
  // Without a table there are no folders to list, but a preset from the members can still be
  // offered below.
  if (table_ != nullptr) items = kw::files::FolderChoices(*table_, includeOriginal);
  // A signal type of -1 stands for none given. Both parts are needed, because the choice text is
  // composed from the type and the name.
  if (signalType != -1 && !folderName.empty()) {
    folderName = TrimmedBlanks(folderName);
    const std::string preset = kw::files::FolderChoiceText(signalType, folderName);
    // A preset that the table does not list is added, so that the lookup after sorting can find
    // it.
    if (std::find(items.begin(), items.end(), preset) == items.end()) items.push_back(preset);
    std::sort(items.begin(), items.end());
    for (const std::string& item : items) source_->addItem(Q(item));
    // Sorting may have moved the preset, so its row is looked up by text. Appended last to B and
    // C, for example, a preset A moves from row 2 to row 0.
    source_->setCurrentIndex(source_->findText(Q(preset)));
    return;
  }
  std::sort(items.begin(), items.end());
  for (const std::string& item : items) source_->addItem(Q(item));
  // Adding the first item made it current. Resetting to -1 empties the box, so a folder has to be
  // picked or typed rather than taken by default.
  source_->setCurrentIndex(-1);
}

void CCommandCopyRenameFolderDlg::OnOK() {
  const std::string text = source_->currentText().toStdString();
  // The text is parsed whether it was picked or typed, and signalType and folderName receive the
  // result. The destination and the overwrite choice are taken over only once this has succeeded.
  if (!kw::files::ParseFolderChoice(text, signalType, folderName)) {
    // Nothing chosen: the dialog stays open for a choice.
    ShowMessageBox("No Source Folder Selected!", nullptr, 0, kw::platform::MB_OK);
    return;
  }
  destinationFolder = destination_->text().toStdString();
  overwrite = overwriteBox_->isChecked();
  accept();
}

// ============================== Rename Files ==============================

CCommandFileRenameFilesDlg::CCommandFileRenameFilesDlg(const RenameFilesDialogValues& values, QWidget* parent)
    : CInitDialog(parent), values_(values) {
  setObjectName(DialogObjectName(356));
  setWindowTitle("Rename Files");
  const DialogTemplateLayout layout(*this, 300, 150);
  const Builder b{*this, layout};
  b.Label(7, 9, 80, 10, "Existing File(s)");
  existing_ = b.Combo(1809, 90, 7, 200, 120);
  b.Label(7, 27, 80, 10, "New File Name");
  newName_ = b.Edit(1085, 90, 25, 200, 12);
  removePaths_ = b.Check(1814, 7, 45, 140, 10, "Remove File Paths");
  searchReplace_ = b.Check(1815, 7, 59, 140, 10, "Rename using Search/Replace");
  calibration_ = b.Check(1812, 7, 73, 180, 10, "Also Rename Static Calibration Files");
  b.Label(7, 91, 80, 10, "Search For :");
  searchFor_ = b.Edit(1746, 90, 89, 200, 12);
  b.Label(7, 107, 80, 10, "Replace With :");
  replaceWith_ = b.Edit(1747, 90, 105, 200, 12);
  b.Button(MakeOkButton(), 1, 175, 128, 50, 14);
  b.Button(MakeCancelButton(), 2, 240, 128, 50, 14);
  // The flag is stored at once because ApplyEnabling asks values_, not the check boxes, which
  // edits may be used.
  connect(removePaths_, &QCheckBox::toggled, this, [this](bool on) {
    values_.removeFilePath = on;
    ApplyEnabling();
  });
  connect(searchReplace_, &QCheckBox::toggled, this, [this](bool on) {
    values_.useSearchReplace = on;
    ApplyEnabling();
  });
}

void CCommandFileRenameFilesDlg::OnInitDialog() {
  std::vector<std::string> items = values_.existingChoices;
  std::sort(items.begin(), items.end());  // the box sorts its entries
  for (const std::string& item : items) existing_->addItem(Q(item));
  existing_->setCurrentIndex(-1);
  // This sets the text without selecting an item, so an earlier name appears even if it is not
  // among the choices.
  if (!values_.existingFileName.empty()) existing_->setEditText(Q(values_.existingFileName));
  newName_->setText(Q(values_.newFileName));
  searchFor_->setText(Q(values_.searchFor));
  replaceWith_->setText(Q(values_.replaceWith));
  removePaths_->setChecked(values_.removeFilePath);
  searchReplace_->setChecked(values_.useSearchReplace);
  calibration_->setChecked(values_.renameCalibrationFiles);
  // toggled fires only when a box changes state, so boxes that start and stay unchecked would
  // never trigger the enabling. This call covers that case.
  ApplyEnabling();
}

void CCommandFileRenameFilesDlg::ApplyEnabling() {
  newName_->setEnabled(values_.NewNameEnabled());
  searchFor_->setEnabled(values_.SearchEnabled());
  replaceWith_->setEnabled(values_.SearchEnabled());
}

void CCommandFileRenameFilesDlg::OnOK() {
  // Disabled edits are read as well, so text in a greyed field still reaches the caller next to
  // the flags.
  values_.existingFileName = existing_->currentText().toStdString();
  values_.newFileName = newName_->text().toStdString();
  values_.searchFor = searchFor_->text().toStdString();
  values_.replaceWith = replaceWith_->text().toStdString();
  values_.removeFilePath = removePaths_->isChecked();
  values_.useSearchReplace = searchReplace_->isChecked();
  values_.renameCalibrationFiles = calibration_->isChecked();
  accept();
}

// ============================== Installation ==============================

namespace kw::dialogs {

void InstallFileCommandDialogs() {
  InstallTrialParametersDialog();
  // "Enter Folder Parameters" of Copy_Folder and Rename_Folder.
  kw::pipeline::SetCommandDialog<FolderDialogValues>([](FolderDialogValues& values) {
    // The table and the active window are looked up on each run, not at installation, so the
    // dialog lists the folders of the table current at that moment. The caption and button text
    // are not passed, so the dialog keeps its own.
    CCommandCopyRenameFolderDlg dialog(g_pDataTable, QApplication::activeWindow());
    dialog.includeOriginal = values.offerOriginal;
    dialog.showOverwrite = values.showOverwrite;
    dialog.signalType = values.type;
    dialog.folderName = values.sourceFolder;
    dialog.destinationFolder = values.destinationFolder;
    dialog.overwrite = values.overwrite;
    // Returning before the assignments leaves the command's values untouched, and false reports
    // that the dialog was not accepted.
    if (dialog.exec() != QDialog::Accepted) return false;
    values.type = dialog.signalType;
    values.sourceFolder = dialog.folderName;
    values.destinationFolder = dialog.destinationFolder;
    values.overwrite = dialog.overwrite;
    return true;
  });
  kw::pipeline::SetCommandDialog<SubjectsDialogValues>([](SubjectsDialogValues& values) {
    CCommandModifySubjectsDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    // The whole set of values is replaced at once, so a field added to the struct needs no change
    // here.
    values = dialog.Values();
    return true;
  });
  kw::pipeline::SetCommandDialog<RenameFilesDialogValues>([](RenameFilesDialogValues& values) {
    CCommandFileRenameFilesDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
  kw::pipeline::SetCommandDialog<ManufacturerDialogValues>([](ManufacturerDialogValues& values) {
    CC3DManufacturerDlg dialog(QApplication::activeWindow());
    // This dialog takes its values one by one through setters, and the same four are read back
    // below. A further field would need a line in both places.
    dialog.SetCompany(values.company);
    dialog.SetSoftware(values.software);
    dialog.SetVersionLabel(values.versionLabel);
    dialog.SetVersions(values.versions);
    if (dialog.exec() != QDialog::Accepted) return false;
    values.company = dialog.GetCompany();
    values.software = dialog.GetSoftware();
    values.versionLabel = dialog.GetVersionLabel();
    values.versions = dialog.GetVersions();
    return true;
  });
}

}  // namespace kw::dialogs
