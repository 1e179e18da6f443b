/*
 * Finds the workspace's active hybrid model and gives the builder pages their shared steps on it:
 * asking for the subject's mass, rebuilding, and listing its segments and targets for the pickers.
 * The model is looked up anew on each call and can be null, so nothing here holds on to a model
 * that has since been replaced. The rest makes and fills the pages' widgets, which get their
 * object names from control ids. In report lists, row -1 stands for no selection, both when
 * reading and when setting it.
 */
#include "modelbuilder/ui/builder_support.h"

#include <QFileDialog>
#include <QFontMetrics>

#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "controls/list_controls.h"
#include "controls/object_names.h"
#include "core/message_boxes.h"
#include "dialogs/model_dialogs.h"
#include "geometry/model_folder.h"
#include "models/core/link_model_base.h"
#include "models/hybrid/hybrid_model.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {

LinkModel_Hybrid* ActiveHybridModel() {
  if (g_pWorkspaceModelList == nullptr) return nullptr;
  // The cast gives null both for no current model and for a model of another kind, so callers test
  // one pointer.
  return dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel);
}

void MarkDocumentModified() {
  if (g_pDocument != nullptr) g_pDocument->SetModifiedFlag(true);
}

bool AskSubjectMass(LinkModel_Hybrid& model, QWidget* parent) {
  if (model.HasSubjectMass()) return true;
  CTotalMassDialog dialog(model, parent);
  // Accepting the dialog is not enough: the model itself must hold a mass afterwards.
  return dialog.exec() == QDialog::Accepted && model.HasSubjectMass();
}

void RebuildModel(LinkModel_Hybrid& model, bool recompute) {
  // A model built for the first time without the subject's mass asks for it (once: a model whose
  // question was cancelled is built with the default, and its segments ask again on Create).
  if (!model.HasSubjectMass() && !model.subjectMassAsked) {
    // Set before the dialog opens: its event loop could lead to another rebuild, which would then
    // ask a second time.
    model.subjectMassAsked = true;
    AskSubjectMass(model);
  }
  IWorkspaceViews& views = kw::workspace::Views();
  // The wait cursor comes on only after the mass question, so the dialog is answered under the
  // normal cursor.
  views.ShowWaitCursor(true);
  CProcessingLog log = kw::models::NewModelLog();
  model.BuildModel(log);
  // Recomputing follows the build, so the files are computed from the rebuilt model, and both
  // steps write to the same log.
  if (recompute) model.RecomputeAssignedFiles(log);
  views.ShowWaitCursor(false);
}

std::string ChooseSegmentFile(QWidget* parent, bool material) {
  const QString path =
      material ? QFileDialog::getOpenFileName(parent, "Select Material File", QString(),
                                              "Alias Material Files (*.col *.mtl)")
               : QFileDialog::getOpenFileName(parent, "Select Object File",
                                              QString::fromStdString(kw::geometry::ModelFolder()),
                                              "Graphic Files(*.ksg *.obj *.wrl);;Object Files (*.obj);;"
                                              "VRML Files (subset) (*.wrl);;Kestrova Binary Graphics Files (subset) (*.ksg)");
  return path.toStdString();
}

void Tell(const std::string& text) { ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK); }

bool AskYesNo(const std::string& text) {
  return ShowMessageBox(text, nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) ==
         kw::platform::IDYES;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  return button;
}

QLabel* MakeLabel(QWidget* parent, int id, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  // An id of 0 makes a label without an object name, for plain text that nothing looks up.
  if (id != 0) label->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  return label;
}

QTableWidget* MakeReportList(QWidget* parent, int id, const std::vector<std::pair<const char*, int>>& columns) {
  auto* list = new QTableWidget(0, static_cast<int>(columns.size()), parent);
  list->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  SetReportListStyle(*list);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QStringList headings;
  for (const auto& column : columns) headings << QString::fromUtf8(column.first);
  list->setHorizontalHeaderLabels(headings);
  // The column's width, and no less than its heading needs.
  const QFontMetrics metrics = list->horizontalHeader()->fontMetrics();
  // With an average character of 6 pixels, a heading 80 wide needs 80 + 12 = 92: a column given 60
  // becomes 92, one given 120 stays 120.
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    list->setColumnWidth(c, std::max(columns[static_cast<size_t>(c)].second,
                                     metrics.horizontalAdvance(headings[c]) + 2 * metrics.averageCharWidth()));
  return list;
}

void FillRows(QTableWidget& list, const std::vector<std::vector<std::string>>& rows) {
  // The list's own signals are held back while its rows are replaced, so a page's selection
  // handler does not run on a half-filled list. A page that must react to the new rows does so
  // itself after the call.
  const QSignalBlocker blocker(list);
  list.clearContents();
  list.setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const std::vector<std::string>& row = rows[static_cast<size_t>(r)];
    // Cells beyond the last column are dropped; a short row leaves its remaining cells without
    // items.
    for (int c = 0; c < static_cast<int>(row.size()) && c < list.columnCount(); ++c)
      list.setItem(r, c, new QTableWidgetItem(QString::fromStdString(row[static_cast<size_t>(c)])));
  }
}

int SelectedRow(const QTableWidget& list) {
  // Only cells that have items are counted, so a selected row with no items at all reads as -1.
  const QList<QTableWidgetItem*> items = list.selectedItems();
  return items.isEmpty() ? -1 : items.front()->row();
}

void SelectRow(QTableWidget& list, int row) {
  // A row out of range, -1 included, clears the selection, so a result of SelectedRow can be
  // passed straight back.
  if (row < 0 || row >= list.rowCount()) {
    list.clearSelection();
    return;
  }
  list.selectRow(row);
  if (QTableWidgetItem* item = list.item(row, 0)) list.scrollToItem(item);
}

bool ActiveModelPickerSource::HasActiveModel() { return ActiveHybridModel() != nullptr; }

std::vector<std::string> ActiveModelPickerSource::SegmentNames() {
  std::vector<std::string> names;
  if (LinkModel_Hybrid* model = ActiveHybridModel())
    for (const auto& segment : model->segments) names.push_back(segment->GetName());
  return names;
}

bool ActiveModelPickerSource::HasCalibrationFile() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  // The first and last labels are not offered as targets, so at least three are needed for one to
  // remain.
  return model != nullptr && model->staticTargetLabels.size() > 2;
}

std::vector<std::string> ActiveModelPickerSource::CalibrationTargetLabels() {
  std::vector<std::string> labels;
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return labels;
  // Five labels give those at 1, 2 and 3. Writing t + 1 < size, not t < size - 1, keeps an empty
  // list from wrapping around to a huge unsigned bound.
  for (size_t t = 1; t + 1 < model->staticTargetLabels.size(); ++t) labels.push_back(model->staticTargetLabels[t]);
  return labels;
}

ActiveModelPickerSource& ActiveModelPicker() {
  static ActiveModelPickerSource source;
  return source;
}

CUpDown::CUpDown(int id, QWidget* parent) : QSpinBox(parent) {
  setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  // The value stays at 0; the box serves only for its arrows, which stepEnabled keeps active
  // although the range has no room to step.
  setRange(0, 0);
  ShowArrowsOnly(*this);
}

void CUpDown::stepBy(int steps) {
  // Stepping up means toward the start of the list, hence -1. A step of several, as from Page Up,
  // still moves by one place.
  if (moved && steps != 0) moved(steps > 0 ? -1 : 1);
}

}  // namespace kw::modelbuilder::ui
