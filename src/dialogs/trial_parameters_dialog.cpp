/*
 * Edits a C3D file's trial parameters: three check boxes, a creation date and three lists whose
 * entries are changed in place. List edits, deletions and parameters taken from the active file go
 * to the model at once, and ShowLists() then redraws the views from it. The check boxes and the
 * date are copied to the model only in OnOK(). Because redrawing makes the views emit the same
 * signals as the user does, showing_ is set meanwhile and the handlers ignore them. The caller's
 * values are replaced only after OK.
 */
#include "dialogs/trial_parameters_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/scoped_value.h"
#include "controls/qt_text.h"
#include "core/message_boxes.h"
#include "dialogs/dialog_template.h"
#include "dialogs/subjects_dialog_model.h"
#include "pipeline/command_dialogs.h"
#include "workspace/file_list.h"

using kw::dialogs::TrialParametersDialogModel;

CCommandModifyTrialDlg::CCommandModifyTrialDlg(const TrialParametersDialogValues& values, QWidget* parent)
    : CInitDialog(parent), model_(values) {
  setObjectName(DialogObjectName(502));
  setWindowTitle("Modify C3D Trial Parameters");
  const DialogTemplateLayout layout(*this, 360, 283);
  auto check = [&](int id, int x, int y, int w, const char* text) {
    auto* box = new QCheckBox(text, this);
    layout.Place(*box, id, x, y, w, 10);
    return box;
  };
  auto button = [&](int id, int x, int y, int w, const char* text) {
    auto* push = new QPushButton(text, this);
    // Keeps Enter in the date box from pressing one of these buttons, which would change the lists
    // unasked.
    push->setAutoDefault(false);
    layout.Place(*push, id, x, y, w, 14);
    return push;
  };
  append_ = check(5256, 7, 7, 120, "Append to Existing Data");
  loadEnf_ = check(5257, 7, 20, 120, "Load Vicon enf File");
  overwrite_ = check(5255, 7, 33, 160, "Update C3D file on disk automatically");
  QPushButton* add = button(1033, 190, 7, 163, "Add Parameters from Current C3D File");
  QPushButton* replace = button(1034, 190, 24, 163, "Replace with Parameters from Current C3D File");
  auto* caption = new QLabel("Creation Date", this);
  layout.Place(*caption, kStaticControlId, 7, 50, 50, 8);
  creationDate_ = new QLineEdit(this);
  layout.Place(*creationDate_, 5345, 60, 48, 140, 12);
  // One row per list: control id, vertical position, name and the model's list number. The number
  // also serves as the index into lists_, so it must match the view stored there.
  const struct {
    int id;
    int y;
    const char* column;
    List list;
  } lists[] = {{5344, 66, "Notes", TrialParametersDialogModel::kNotes},
               {5342, 130, "Descriptions", TrialParametersDialogModel::kDescriptions},
               {5343, 194, "Subjects", TrialParametersDialogModel::kSubjects}};
  for (const auto& l : lists) {
    auto* view = new QListWidget(this);
    view->setToolTip(l.column);
    view->setAccessibleName(l.column);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    layout.Place(*view, l.id, 7, l.y, 346, 60);
    // Lets this dialog see the view's key presses first; eventFilter() uses them to delete
    // entries.
    view->installEventFilter(this);
    const List list = l.list;
    connect(view, &QListWidget::currentRowChanged, this, [this, list](int row) {
      if (!showing_) model_.Mark(list, row);
    });
    connect(view, &QListWidget::itemChanged, this, [this, list, view](QListWidgetItem* item) {
      if (showing_) return;
      // EndLabelEdit receives only the list and the text, not a row, so the edited row has to be
      // marked first.
      model_.Mark(list, view->row(item));
      model_.EndLabelEdit(list, item->text().toStdString());
      ShowLists();  // also shows the blank row again after an edit that added nothing
    });
    lists_[static_cast<size_t>(list)] = view;
  }
  auto* ok = MakeOkButton();
  layout.Place(*ok, 1, 248, 262, 50, 14);
  auto* cancel = MakeCancelButton();
  layout.Place(*cancel, 2, 303, 262, 50, 14);
  connect(add, &QPushButton::clicked, this, [this] { OnTakeOver(false); });
  connect(replace, &QPushButton::clicked, this, [this] { OnTakeOver(true); });
}

void CCommandModifyTrialDlg::OnInitDialog() {
  append_->setChecked(model_.values.appendToExistingData);
  loadEnf_->setChecked(model_.values.loadEnfFile);
  overwrite_->setChecked(model_.values.overwriteC3DFile);
  creationDate_->setText(Q(model_.values.creationDate));
  ShowLists();
}

// Makes each view match the model's rows by rewriting texts that differ, appending missing rows
// and removing surplus ones from the end. With four rows in the view and three in the model, the
// first three are compared and the fourth is deleted.
void CCommandModifyTrialDlg::ShowLists() {
  const kw::core::ScopedValue filling(showing_, true);  // given back on every exit
  for (List list : {TrialParametersDialogModel::kNotes, TrialParametersDialogModel::kDescriptions,
                    TrialParametersDialogModel::kSubjects}) {
    // The rows are updated in place: this also runs from a label edit's own signal, while the
    // view still holds the edited item.
    QListWidget* view = lists_[static_cast<size_t>(list)];
    const std::vector<std::string> rows = model_.Rows(list);
    for (size_t i = 0; i < rows.size(); ++i) {
      const int row = static_cast<int>(i);
      if (row < view->count()) {
        if (view->item(row)->text() != Q(rows[i])) view->item(row)->setText(Q(rows[i]));
        continue;
      }
      auto* item = new QListWidgetItem(Q(rows[i]), view);
      // List widget items are not editable by default, so without this flag the edit triggers set
      // in the constructor would have no effect on the row.
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    while (view->count() > static_cast<int>(rows.size())) delete view->takeItem(view->count() - 1);
    // Restores the selection if the marked row still exists: with three rows, mark 2 is kept,
    // while mark 3 is reset to -1. The model is corrected directly because the row handler is
    // silent while showing_ is set.
    const int marked = model_.marked[static_cast<size_t>(list)];
    if (marked >= 0 && marked < view->count()) view->setCurrentRow(marked);
    else model_.Mark(list, -1);
  }
}

// Handles Delete and Backspace for the three lists. The position in lists_ equals the list number,
// so it tells the model which list is meant.
bool CCommandModifyTrialDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (size_t i = 0; i < lists_.size(); ++i)
      if (watched == lists_[i] && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
        // Only the list that has the focus loses its marked entry.
        if (model_.DeleteMarked(static_cast<List>(i))) ShowLists();
        // The key is swallowed even when nothing was deleted, so the view does not process it as
        // well. Other keys and other widgets go on to the base class.
        return true;
      }
  }
  return CInitDialog::eventFilter(watched, event);
}

void CCommandModifyTrialDlg::OnTakeOver(bool replace) {
  // A missing file list and a list without an active file both give null, so they lead to the same
  // check and the same message.
  ZIdCapDataFile* active = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  if (!model_.TakeOverFromFile(active, replace)) {
    ShowMessageBox(kw::dialogs::kNoActiveFile, nullptr, 0, kw::platform::MB_OK);
    return;
  }
  ShowLists();
}

// The lists need no reading here, since the model has followed each edit. The values must be
// complete before accept(), because the caller reads them as soon as exec() returns.
void CCommandModifyTrialDlg::OnOK() {
  model_.values.appendToExistingData = append_->isChecked();
  model_.values.loadEnfFile = loadEnf_->isChecked();
  model_.values.overwriteC3DFile = overwrite_->isChecked();
  model_.values.creationDate = creationDate_->text().toStdString();
  accept();
}

namespace kw::dialogs {

void InstallTrialParametersDialog() {
  kw::pipeline::SetCommandDialog<TrialParametersDialogValues>([](TrialParametersDialogValues& values) {
    CCommandModifyTrialDlg dialog(values, QApplication::activeWindow());
    // On any result other than OK the caller's values stay untouched and false is returned.
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
}

}  // namespace kw::dialogs
