/*
 * Implements three modal dialogs that set up data exchange with Matlab: calling an M-file,
 * exporting to a Matfile and importing from one. They are put together from two reusable halves,
 * one listing the data sent and one the data returned, each pairing entry fields with an editable
 * row list. Row edits go straight into the rows held in the dialog's own values, and the list is
 * then rebuilt from them; the plain fields are loaded in OnInitDialog and read back in OnOK. The
 * installed runners copy the values to the caller only after OK, so Cancel drops row edits too.
 */
#include "dialogs/matlab_exchange_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <optional>

#include "core/scoped_value.h"
#include "core/message_boxes.h"
#include "dialogs/dialog_template.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"
#include "plugins/matlab_commands.h"

namespace {

using kw::plugins::kMatfileFilter;
using kw::plugins::kMFileFilter;

// The height is fixed at 8 template units. Labels whose text changes later need an id of their
// own, since they are looked up again by the object name made from it; the others share
// kStaticControlId.
QLabel* TemplateLabel(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w, const char* text) {
  auto* label = new QLabel(text, &dialog);
  layout.Place(*label, id, x, y, w, 8);
  return label;
}

QLineEdit* Edit(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w) {
  auto* edit = new QLineEdit(&dialog);
  layout.Place(*edit, id, x, y, w, 12);
  return edit;
}

QPushButton* Button(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w, const char* text) {
  auto* button = new QPushButton(text, &dialog);
  // Keeps Enter in an edit field from pressing one of these buttons, as Qt makes push buttons in a
  // dialog auto-default.
  button->setAutoDefault(false);
  layout.Place(*button, id, x, y, w, 14);
  return button;
}

QCheckBox* Check(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w, const char* text) {
  auto* check = new QCheckBox(text, &dialog);
  layout.Place(*check, id, x, y, w, 10);
  return check;
}

QComboBox* Combo(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w) {
  auto* combo = new QComboBox(&dialog);
  // The user may type into the box, but NoInsert keeps typed text from becoming an entry. The
  // current text can therefore differ from the entry at the current index, and code that reads a
  // choice has to compare the two.
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  layout.Place(*combo, id, x, y, w, 100);
  return combo;
}

void Group(QWidget& dialog, const DialogTemplateLayout& layout, int x, int y, int w, int h, const char* title) {
  auto* group = new QGroupBox(title, &dialog);
  layout.Place(*group, kStaticControlId, x, y, w, h);
  // Puts the frame behind its siblings so it neither covers them nor takes their clicks.
  group->lower();
}

// A report-style list whose rows are edited in place in column 0 (double click) and removed with
// the Delete key.
class RowList : public QTreeWidget {
 public:
  RowList(QWidget& dialog, const QStringList& columns, const std::vector<int>& widths) : QTreeWidget(&dialog) {
    setColumnCount(static_cast<int>(columns.size()));
    setHeaderLabels(columns);
    for (size_t i = 0; i < widths.size(); ++i) header()->resizeSection(static_cast<int>(i), widths[i]);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Turns off Qt's own ways of starting an edit, which would open whichever column was clicked.
    // The double-click handler below opens column 0 explicitly.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
      QTreeWidgetItem* marked = currentItem();
      // Column 0 opens wherever in the row the double click fell. editItem works despite the
      // disabled triggers, but the item must carry the editable flag that AddRow sets.
      if (marked != nullptr) editItem(marked, 0);
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
      // The signal also fires for changes made in code, so the owner of the callback has to ignore
      // those that come while it refills the list. Edits in other columns are not reported.
      if (column == 0 && renamed) renamed(indexOfTopLevelItem(item), item->text(0).toStdString());
    });
  }
  // Both callbacks are optional and are set by the owning half after construction. An empty one is
  // skipped; without deleted, the Delete key goes on to the normal tree handling.
  std::function<void(int row, const std::string& text)> renamed;
  std::function<void(int row)> deleted;

  // The row at the selection mark, or -1.
  int MarkedRow() const { return currentItem() != nullptr ? indexOfTopLevelItem(currentItem()) : -1; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Delete && deleted) {
      // The owner removes the row from its data and rebuilds the list; nothing is removed from the
      // widget here. With no current item the callback receives -1.
      deleted(MarkedRow());
      return;
    }
    QTreeWidget::keyPressEvent(event);
  }
};

void AddRow(QTreeWidget& list, const QStringList& texts) {
  auto* item = new QTreeWidgetItem(texts);
  // Tree items are not editable by default, and without this flag the double click could not open
  // the name for editing.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  list.addTopLevelItem(item);
}

// The file dialog of a Browse button; the chosen path goes into the edit as chosen (its case kept).
// A save asks before replacing the files writes names for the chosen path (null: that path).
void Browse(QLineEdit& edit, bool save, const char* title, const char* filter, const char* extension,
            const kw::pipeline::ScopedSaveQuestionFiles::Paths& writes = {}) {
  std::string path;
  if (save) {
    // The optional lets the object be created conditionally and yet stay alive until
    // ChooseSaveFile has returned. Declared inside the if, it would end before the question is
    // asked.
    std::optional<kw::pipeline::ScopedSaveQuestionFiles> asked;
    if (writes) asked.emplace(writes);
    path = kw::pipeline::PipelineInteraction().ChooseSaveFile(title, filter, extension);
  } else {
    const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(title, filter, true, "");
    if (!chosen.empty()) path = chosen.front();
  }
  // An empty path means the choice was cancelled, so the text already in the edit stays.
  if (!path.empty()) edit.setText(QString::fromStdString(path));
}

constexpr const char* kSentByUsTitle = "Select or enter Matfile written by Kestrova to be read by MFile";
constexpr const char* kReturnedTitle = "Select or enter Matfile written by MFile to be read by Kestrova";
constexpr const char* kExportTitle = "Select or enter Matfile to be written by Kestrova.";

}  // namespace

namespace kw::dialogs {

// ---- The sent half ----

MatlabSentHalf::MatlabSentHalf(QWidget& dialog, const DialogTemplateLayout& layout, int top, const char* addText,
                               kw::plugins::MatlabSentRows& rows, const kw::plugins::MatlabExchangeChoices& choices)
    : rows_(rows), choices_(choices) {
  // All positions count from top, so the block can sit anywhere in a dialog. With top 50 the
  // labels are at 50, the fields at 60 and the list from 78 to 148; a surrounding group has to
  // reach past top + 98.
  TemplateLabel(dialog, layout, kStaticControlId, 14, top, 120, "Signal/Parameter to send");
  choice_ = Combo(dialog, layout, 1029, 14, top + 10, 220);
  TemplateLabel(dialog, layout, kStaticControlId, 244, top, 90, "Matlab Variable Name");
  variable_ = Edit(dialog, layout, 1480, 244, top + 10, 90);
  QPushButton* add = Button(dialog, layout, 1034, 344, top + 9, 66, addText);
  auto* list = new RowList(dialog, {"Matlab Variable Name", "Signal Type", "Signal Name", "Signal Folder", "Parameter Group",
                                    "Parameter Name"},
                           {128, 78, 78, 78, 96, 96});
  layout.Place(*list, 1475, 14, top + 28, 396, 70);
  list_ = list;
  // The handlers capture this and the connection has no context object to end it. The half must
  // therefore stay at the same address for as long as the dialog can deliver clicks or list
  // events.
  QObject::connect(add, &QPushButton::clicked, [this] { Add(); });
  list->renamed = [this](int row, const std::string& text) { Rename(row, text); };
  list->deleted = [this](int row) { Delete(row); };
}

// Gives the index only when the text still matches the selected entry. If entry 2 is selected and
// the user types one more letter, the index may still be 2 but the texts differ, so the result is
// -1.
int MatlabSentHalf::ChosenIndex() const {
  const int index = choice_->currentIndex();
  return index >= 0 && choice_->itemText(index) == choice_->currentText() ? index : -1;
}

void MatlabSentHalf::Refresh() {
  // While this is set, Rename ignores change signals, so the rebuild cannot be mistaken for the
  // user editing a name.
  const kw::core::ScopedValue refreshingNow(refreshing_, true);
  choice_->clear();
  // The entries must stay in the order of Lines(), because Add passes the combo box index to
  // AddChoice as an index into the choices. Sorting this box would send the wrong signal.
  for (const std::string& line : choices_.Lines()) choice_->addItem(QString::fromStdString(line));
  // Qt selects the first entry added to an empty box. Clearing the selection makes the user choose
  // again before each Add.
  choice_->setCurrentIndex(-1);
  list_->clear();
  for (size_t row = 0; row < rows_.RowCount(); ++row) {
    QStringList texts;
    for (const std::string& text : rows_.RowTexts(row)) texts << QString::fromStdString(text);
    AddRow(*list_, texts);
  }
}

void MatlabSentHalf::Add() {
  const int index = ChosenIndex();
  // Without a valid choice the click does nothing and shows no message, unlike Add in the returned
  // half.
  if (index < 0) return;
  rows_.AddChoice(choices_, index, variable_->text().toStdString());
  Refresh();
}

void MatlabSentHalf::Rename(int row, const std::string& variable) {
  if (refreshing_) return;
  // The list already shows the new text, so no Refresh is needed. Calling it here would also
  // delete the item while its own change signal is still being handled.
  rows_.RenameRow(row, variable);
}

void MatlabSentHalf::Delete(int row) {
  rows_.DeleteRow(row);
  // Rebuilding keeps list positions equal to row indices, on which later renames and deletes rely.
  Refresh();
}

// ---- The returned half ----

MatlabReturnedHalf::MatlabReturnedHalf(QWidget& dialog, const DialogTemplateLayout& layout, int top, bool importDialog,
                                       kw::plugins::MatlabReturnedRows& rows, const std::vector<std::string>& typeNames)
    : importDialog_(importDialog), rows_(rows) {
  // One constructor serves two layouts: the import dialog adds a folder field and a folder column,
  // and gives its labels ids of their own.
  TemplateLabel(dialog, layout, importDialog ? 1756 : kStaticControlId, 14, top, 90,
        importDialog ? "Kestrova Signal Type" : "Returned Signal Type");
  type_ = Combo(dialog, layout, 1477, 14, top + 10, 90);
  for (const std::string& name : typeNames) type_->addItem(QString::fromStdString(name));
  // Sorting is possible here because Add passes the type on by its text, not by its index. The
  // selection is cleared afterwards so that no type is preselected.
  type_->model()->sort(0);
  type_->setCurrentIndex(-1);
  // x is the left edge of the next field. Without a folder the name sits at 112 and the variable
  // at 200; with one, the folder takes 112 and the name moves on by 88 to 200.
  int x = 112;
  if (importDialog) {
    TemplateLabel(dialog, layout, 5339, x, top, 80, "Kestrova Signal Folder");
    folder_ = Edit(dialog, layout, 1480, x, top + 10, 80);
    x += 88;
  }
  TemplateLabel(dialog, layout, importDialog ? 5340 : kStaticControlId, x, top, 80,
        importDialog ? "Kestrova Signal Name" : "Returned Signal Name");
  name_ = Edit(dialog, layout, 1478, x, top + 10, 80);
  x += 88;
  TemplateLabel(dialog, layout, importDialog ? 1757 : kStaticControlId, x, top, 80, "Matlab Variable Name");
  variable_ = Edit(dialog, layout, 1479, x, top + 10, 80);
  QPushButton* add = Button(dialog, layout, 1033, 344, top + 9, 66, importDialog ? "Add to List" : "Add to Returned Data");
  // The columns must match the order in which Refresh writes the texts: variable, type, folder for
  // the import dialog only, then name. Column 0 has to remain the variable, as it is the one that
  // can be renamed.
  const QStringList columns = importDialog ? QStringList{"Matlab Signal Name", "KSX Signal Type", "KSX Signal Folder",
                                                         "KSX Signal Name"}
                                           : QStringList{"Matlab Variable Name", "Signal Type", "Signal Name"};
  auto* list = new RowList(dialog, columns, importDialog ? std::vector<int>{128, 84, 84, 84} : std::vector<int>{128, 84, 84});
  layout.Place(*list, 1476, 14, top + 28, 396, 70);
  list_ = list;
  QObject::connect(add, &QPushButton::clicked, [this] { Add(); });
  list->renamed = [this](int row, const std::string& text) { Rename(row, text); };
  list->deleted = [this](int row) { Delete(row); };
}

void MatlabReturnedHalf::Refresh() {
  const kw::core::ScopedValue refreshingNow(refreshing_, true);
  list_->clear();
  for (size_t row = 0; row < rows_.RowCount(); ++row) {
    const auto texts = rows_.RowTexts(row);  // variable, type, folder, name
    QStringList shown = {QString::fromStdString(texts[0]), QString::fromStdString(texts[1])};
    // The folder is skipped in the three-column list; otherwise it would appear under the signal
    // name heading.
    if (importDialog_) shown << QString::fromStdString(texts[2]);
    shown << QString::fromStdString(texts[3]);
    AddRow(*list_, shown);
  }
}

bool MatlabReturnedHalf::Add() {
  const int index = type_->currentIndex();
  // Typed text that is no entry of the list counts as a missing type, even if an index is still
  // selected. The user gets a message, no row is added, and false is returned.
  if (index < 0 || type_->itemText(index) != type_->currentText()) {
    ShowMessageBox(kw::plugins::MissingReturnedTypeMessage(importDialog_), nullptr, 0, kw::platform::MB_OK);
    return false;
  }
  // The folder field is created only for the import dialog; otherwise the row gets an empty
  // folder. The name and variable are handed over as typed, without a check here.
  rows_.Add(type_->currentText().toStdString(), folder_ != nullptr ? folder_->text().toStdString() : std::string(),
            name_->text().toStdString(), variable_->text().toStdString());
  Refresh();
  return true;
}

void MatlabReturnedHalf::Rename(int row, const std::string& variable) {
  if (refreshing_) return;
  // As in the sent half, the list is not rebuilt, since this runs inside the edited item's change
  // signal.
  rows_.RenameRow(row, variable);
}

void MatlabReturnedHalf::Delete(int row) {
  rows_.DeleteRow(row);
  Refresh();
}

}  // namespace kw::dialogs

// ---- Call M-File Properties ----

CCommandCallMFileDlg::CCommandCallMFileDlg(kw::plugins::CallMFileDialogValues values, QWidget* parent)
    : CInitDialog(parent), values_(std::move(values)) {
  setObjectName(DialogObjectName(286));
  setWindowTitle("Call M-File Properties");
  const DialogTemplateLayout layout(*this, 424, 330);
  TemplateLabel(*this, layout, kStaticControlId, 14, 10, 40, "M-File");
  mfile_ = Edit(*this, layout, 1471, 60, 8, 280);
  QPushButton* browseMFile = Button(*this, layout, 1472, 344, 7, 66, "Browse");
  calibration_ = Check(*this, layout, 1473, 60, 24, 120, "Use Calibration File");
  Group(*this, layout, 7, 40, 410, 140, "Data Sent to Matlab");
  TemplateLabel(*this, layout, kStaticControlId, 14, 54, 40, "File Sent");
  fileSent_ = Edit(*this, layout, 1482, 60, 52, 280);
  QPushButton* browseSent = Button(*this, layout, 1483, 344, 51, 66, "Browse");
  // The half works on values_.sent itself, so added, renamed and deleted rows are in values_ at
  // once. Replacing values_ as a whole while the dialog is open would need a Refresh of both
  // halves.
  sent_ = std::make_unique<kw::dialogs::MatlabSentHalf>(*this, layout, 70, "Add to Sent Data", values_.sent, values_.choices);
  Group(*this, layout, 7, 184, 410, 120, "Data Returned from Matlab");
  TemplateLabel(*this, layout, kStaticControlId, 14, 198, 40, "File Returned");
  fileReturned_ = Edit(*this, layout, 1474, 60, 196, 280);
  QPushButton* browseReturned = Button(*this, layout, 1481, 344, 195, 66, "Browse");
  returned_ = std::make_unique<kw::dialogs::MatlabReturnedHalf>(*this, layout, 212, false, values_.returned,
                                                                values_.choices.typeNames);
  QPushButton* done = MakeOkButton();
  done->setText("Done");
  layout.Place(*done, 1, 300, 310, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 360, 310, 50, 14);
  connect(browseMFile, &QPushButton::clicked, this,
          [this] { Browse(*mfile_, false, "Select M-File", kMFileFilter, "m"); });
  // The sent file is chosen with a save dialog because this program writes it, while the returned
  // file is opened because the M-file writes it.
  connect(browseSent, &QPushButton::clicked, this, [this] { Browse(*fileSent_, true, kSentByUsTitle, kMatfileFilter, "mat"); });
  connect(browseReturned, &QPushButton::clicked, this,
          [this] { Browse(*fileReturned_, false, kReturnedTitle, kMatfileFilter, "mat"); });
}

CCommandCallMFileDlg::~CCommandCallMFileDlg() = default;

void CCommandCallMFileDlg::OnInitDialog() {
  mfile_->setText(QString::fromStdString(values_.mfile));
  calibration_->setChecked(values_.useCalibrationFile);
  fileSent_->setText(QString::fromStdString(values_.fileSent));
  fileReturned_->setText(QString::fromStdString(values_.fileReturned));
  // The lists are empty until this first Refresh, which also fills the combo box of signals to
  // send.
  sent_->Refresh();
  returned_->Refresh();
}

// Only the plain fields are collected; the halves have already stored their rows. The texts are
// taken as they stand, with no check that a file is named or exists.
void CCommandCallMFileDlg::OnOK() {
  values_.mfile = mfile_->text().toStdString();
  values_.useCalibrationFile = calibration_->isChecked();
  values_.fileSent = fileSent_->text().toStdString();
  values_.fileReturned = fileReturned_->text().toStdString();
  accept();
}

// ---- Export Signals to Matfile ----

CCommandExportMatfileDlg::CCommandExportMatfileDlg(kw::plugins::ExportMatfileDialogValues values, QWidget* parent)
    : CInitDialog(parent), values_(std::move(values)) {
  setObjectName(DialogObjectName(290));
  const DialogTemplateLayout layout(*this, 424, 190);
  Group(*this, layout, 7, 6, 410, 160, "Export Signals");
  // This label has an id of its own because OnInitDialog finds it again to change its text.
  TemplateLabel(*this, layout, 1753, 14, 20, 44, "Output File");
  file_ = Edit(*this, layout, 1482, 60, 18, 280);
  browse_ = Button(*this, layout, 1483, 344, 17, 66, "Browse");
  nan_ = Check(*this, layout, 1781, 60, 34, 160, "Use NAN to indicate no data");
  sent_ = std::make_unique<kw::dialogs::MatlabSentHalf>(*this, layout, 50, "Add Data", values_.sent, values_.choices);
  QPushButton* done = MakeOkButton();
  done->setText("Done");
  layout.Place(*done, 1, 300, 170, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 360, 170, 50, 14);
  // values_.writes is read at each click, and it names the files that the question about replacing
  // covers.
  connect(browse_, &QPushButton::clicked, this, [this] { Browse(*file_, true, kExportTitle, kMatfileFilter, "mat", values_.writes); });
}

CCommandExportMatfileDlg::~CCommandExportMatfileDlg() = default;

void CCommandExportMatfileDlg::OnInitDialog() {
  setWindowTitle(values_.matlabMode ? "Export Data to Matlab" : "Export Data to Matfile");
  // In this mode the same edit and the same fileName field carry a Matlab variable name instead of
  // a path, so browsing for a file makes no sense.
  if (values_.matlabMode) {
    browse_->hide();
    // The id must equal the one given to the label in the constructor, as the result of findChild
    // is used directly.
    findChild<QLabel*>(ControlObjectName(1753))->setText("Matlab Var Name");
  }
  file_->setText(QString::fromStdString(values_.fileName));
  nan_->setChecked(values_.nanForMissing);
  sent_->Refresh();
}

// In either mode the text goes back into fileName; whoever reads the values has to look at
// matlabMode to know what it means.
void CCommandExportMatfileDlg::OnOK() {
  values_.fileName = file_->text().toStdString();
  values_.nanForMissing = nan_->isChecked();
  accept();
}

// ---- Import Data from Matfile ----

CCommandImportMatfileDlg::CCommandImportMatfileDlg(kw::plugins::ImportMatfileDialogValues values, QWidget* parent)
    : CInitDialog(parent), values_(std::move(values)) {
  setObjectName(DialogObjectName(289));
  const DialogTemplateLayout layout(*this, 424, 170);
  Group(*this, layout, 7, 6, 410, 140, "Import Signals");
  TemplateLabel(*this, layout, 1759, 14, 20, 44, "File Returned");
  file_ = Edit(*this, layout, 1474, 60, 18, 280);
  browse_ = Button(*this, layout, 1481, 344, 17, 66, "Browse");
  // The flag true selects the layout with the folder column. The type names come straight from the
  // values, since this dialog has no list of data to send.
  returned_ = std::make_unique<kw::dialogs::MatlabReturnedHalf>(*this, layout, 36, true, values_.returned, values_.typeNames);
  QPushButton* done = MakeOkButton();
  done->setText("Done");
  layout.Place(*done, 1, 300, 150, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 360, 150, 50, 14);
  connect(browse_, &QPushButton::clicked, this, [this] { Browse(*file_, false, kReturnedTitle, kMatfileFilter, "mat"); });
}

CCommandImportMatfileDlg::~CCommandImportMatfileDlg() = default;

void CCommandImportMatfileDlg::OnInitDialog() {
  setWindowTitle(values_.matlabMode ? "Import Data from Matlab" : "Import Data from Matfile");
  if (values_.matlabMode) {
    browse_->hide();
    // Relies on the constructor having created label 1759, just as the export dialog does with its
    // own label.
    findChild<QLabel*>(ControlObjectName(1759))->setText("Matlab Var");
  }
  file_->setText(QString::fromStdString(values_.fileName));
  returned_->Refresh();
}

void CCommandImportMatfileDlg::OnOK() {
  values_.fileName = file_->text().toStdString();
  accept();
}

namespace kw::dialogs {

// Registers one runner per values type. Each gives the dialog a copy, blocks in exec until it
// closes, and writes the result back only on OK; false tells the caller that its values are
// unchanged.
void InstallMatlabExchangeDialogs() {
  kw::pipeline::SetCommandDialog<kw::plugins::CallMFileDialogValues>([](kw::plugins::CallMFileDialogValues& values) {
    CCommandCallMFileDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
  kw::pipeline::SetCommandDialog<kw::plugins::ExportMatfileDialogValues>([](kw::plugins::ExportMatfileDialogValues& values) {
    CCommandExportMatfileDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
  kw::pipeline::SetCommandDialog<kw::plugins::ImportMatfileDialogValues>([](kw::plugins::ImportMatfileDialogValues& values) {
    CCommandImportMatfileDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
}

}  // namespace kw::dialogs
