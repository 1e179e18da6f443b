/*
 * Keeps a table of the active hybrid model's metrics in step with the model and turns clicks, keys
 * and cell edits into changes to it. Table row r stands for modelMetrics.items[r], so the handlers
 * use the selected row directly as an index after checking its range. The handlers fetch the
 * active model anew and hold no pointer to it between calls. A change goes to the model first, is
 * evaluated where a value changed, and then comes back to the screen through RefreshMetricList,
 * often followed by SelectRow. The filling_ flag separates the page's own writes to the table from
 * the user's edits.
 */
#include "modelbuilder/ui/subject_data_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cctype>

#include "core/scoped_value.h"
#include "controls/input_dialogs.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "models/core/name_compare.h"
#include "models/hybrid/model_definitions.h"
#include "expression/named_metrics.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/ui/builder_support.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {

CModelMetricsPP::CModelMetricsPP(CHybridModelDialogBar& /*bar*/) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(314)));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  // Column numbers are logical: Expression stays column 0 even after moveSection shows it last.
  // The tests for column 0 in the itemChanged handler and in RefreshMetricList rely on that.
  list_ = MakeReportList(this, 1631, {{"Expression", 136}, {"Name", 156}, {"Editable", 64}, {"Value", 72}});
  // Name, Editable, Value, then the expression, the only cell edited in place.
  list_->horizontalHeader()->moveSection(0, 3);
  list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  list_->installEventFilter(this);
  row->addWidget(list_);
  upDown_ = new CUpDown(1636, this);
  row->addWidget(upDown_);
  layout->addLayout(row);
  QPushButton* add = MakeButton(this, 1071, "Add New Item");
  modify_ = MakeButton(this, 1033, "Modify Selected Item");
  delete_ = MakeButton(this, 1194, "Delete Selected Item");
  QPushButton* build = MakeButton(this, 1246, "Build Model");
  for (QPushButton* button : {add, modify_, delete_, build}) layout->addWidget(button);
  layout->addStretch();
  connect(add, &QPushButton::clicked, this, [this] { OnAddNew(); });
  connect(modify_, &QPushButton::clicked, this, [this] { OnModifySelected(); });
  connect(delete_, &QPushButton::clicked, this, [this] { OnDeleteSelected(); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  // Qt emits itemChanged for writes made by code as well as by the user. Without the filling_
  // test, a refill would be taken for a series of expression edits.
  connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_ && item->column() == 0) OnExpressionEdited(item->row(), item->text().toStdString());
  });
  upDown_->moved = [this](int delta) { OnMove(delta); };
  // The dialog sits behind a replaceable function, so the handlers can run with another source of
  // answers. The caller's name and value are written only on acceptance, so a cancelled dialog
  // leaves both strings as they were.
  askNameAndValue = [this](const std::string& title, bool nameFixed, std::string& name, std::string& value) {
    CInputNameAndStringDlg dialog(this);
    dialog.nameLabel = "Name";
    dialog.valueLabel = "Value or Expression";
    dialog.title = title;
    dialog.name = name;
    dialog.value = value;
    dialog.nameFixed = nameFixed;
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.name;
    value = dialog.value;
    return true;
  };
}

// Refilling on show picks up changes made to the metrics while the page was hidden.
void CModelMetricsPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshMetricList();
}

// Delete removes the selected row only while no editor widget sits on the current cell. During an
// in-place edit the key is left to the text being typed.
bool CModelMetricsPP::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && list_->indexWidget(list_->currentIndex()) == nullptr && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    OnDeleteSelected();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CModelMetricsPP::RefreshMetricList() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  // The flag has to stay set through the setFlags calls below too, because changing an item's
  // flags also emits itemChanged.
  const kw::core::ScopedValue fillingNow(filling_, true);
  // Both buttons start disabled, and OnSelectionChanged enables them again according to the row
  // that gets selected.
  modify_->setEnabled(false);
  delete_->setEnabled(false);
  // The loop below indexes the metrics by table row, so SubjectDataRows must give one row per
  // metric in the same order.
  FillRows(*list_, SubjectDataRows(*model));
  for (int r = 0; r < list_->rowCount(); ++r) {
    const CNamedMetric& metric = model->modelMetrics.items[static_cast<size_t>(r)];
    for (int c = 0; c < list_->columnCount(); ++c) {
      QTableWidgetItem* item = list_->item(r, c);
      if (item == nullptr) continue;
      // Table items are editable by default, so the flag is cleared explicitly on the other cells.
      // For a renamable metric column 0 can be edited and columns 1 to 3 cannot; for other metrics
      // no cell can.
      const bool editable = c == 0 && metric.renamable;
      item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    }
  }
}

void CModelMetricsPP::OnSelectionChanged() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*list_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->modelMetrics.items.size())) {
    modify_->setEnabled(false);
    delete_->setEnabled(false);
    return;
  }
  // The two permissions are independent: renamable governs Modify and locked governs Delete, so a
  // metric may allow one and not the other.
  const CNamedMetric& metric = model->modelMetrics.items[static_cast<size_t>(row)];
  modify_->setEnabled(metric.renamable);
  delete_->setEnabled(!metric.locked);
}

// The entries survive a refusal, so the next round shows what was typed. Blanks at the ends are
// trimmed before the test: " Mass " passes as "Mass", while "Body Mass" or an empty name asks
// again. With no askNameAndValue set, the result is the same as a cancel.
bool CModelMetricsPP::AskItem(const std::string& title, bool nameFixed, std::string& name, std::string& value) {
  for (;;) {
    if (!askNameAndValue || !askNameAndValue(title, nameFixed, name, value)) return false;
    name = TrimmedBlanks(name);
    if (name.find(' ') == std::string::npos && !name.empty()) return true;
    Tell("A data item name may not contain a space!");
  }
}

bool CModelMetricsPP::AskAndSetItem(LinkModel_Hybrid& model, const std::string& title, bool nameFixed,
                                    std::string& name, std::string& value) {
  for (;;) {
    if (!AskItem(title, nameFixed, name, value)) return false;
    std::string reason;
    // SetSubjectMetric has the last word on the entry and gives the reason for a refusal, after
    // which the user is asked again with the same strings. Evaluation and the modified mark are
    // reached only once it accepts.
    if (SetSubjectMetric(model, name, value, reason)) break;
    Tell(reason);
  }
  model.modelMetrics.EvaluateItem("", model.GetName(), name);
  model.modelMetrics.EvaluateAll(model.GetName(), "");
  MarkDocumentModified();
  return true;
}

void CModelMetricsPP::OnAddNew() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  std::string name, value;
  if (!AskAndSetItem(*model, "Enter Name and Value for Subject Data", false, name, value)) return;
  RefreshMetricList();
}

void CModelMetricsPP::OnModifySelected() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*list_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->modelMetrics.items.size())) return;
  const CNamedMetric& metric = model->modelMetrics.items[static_cast<size_t>(row)];
  if (!metric.renamable) return;
  // These are copies because AskAndSetItem writes into the strings it is given, and the stored
  // metric must not change before the entry is accepted. The name is fixed in the dialog, so the
  // same item is updated and its row can be selected again.
  std::string name = metric.name, value = metric.expression;
  if (!AskAndSetItem(*model, "Enter New Value for " + name, true, name, value)) return;
  RefreshMetricList();
  SelectRow(*list_, row);
}

// Runs inside the table's itemChanged signal, when the cell already shows the new text but the
// model still holds the old expression. A refused edit therefore needs a refill to bring the
// stored text back. The refills wait for the event loop through a zero timer, so the table is not
// rebuilt while it is still finishing the edit.
void CModelMetricsPP::OnExpressionEdited(int row, const std::string& text) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->modelMetrics.items.size())) return;
  const std::string name = model->modelMetrics.items[static_cast<size_t>(row)].name;
  if (!model->modelMetrics.items[static_cast<size_t>(row)].renamable || !kw::models::IsStorableName(text)) {
    QTimer::singleShot(0, this, [this] { RefreshMetricList(); });
    return;
  }
  // The problem text is made into a sentence: "value is missing" would be told as "Value is
  // missing.". The cast to unsigned char is needed because toupper is undefined for negative char
  // values.
  if (std::string problem = kw::models::MetricValueProblem(*model, name, text); !problem.empty()) {
    problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
    Tell(problem + ".");
    QTimer::singleShot(0, this, [this] { RefreshMetricList(); });
    return;
  }
  // The order matters: the text is stored, then evaluated, and only then does ApplySubjectMetrics
  // run, so that it works from the new values.
  model->modelMetrics.SetItemText("", model->GetName(), name, text);
  model->modelMetrics.EvaluateItem("", model->GetName(), name);
  model->modelMetrics.EvaluateAll(model->GetName(), "");
  // The subject's mass and height take effect at once (the segments scaled, the files' kinetics made again).
  model->ApplySubjectMetrics();
  MarkDocumentModified();
  // The list is refilled once the edit has ended.
  QTimer::singleShot(0, this, [this, row] {
    RefreshMetricList();
    SelectRow(*list_, row);
  });
}

void CModelMetricsPP::OnDeleteSelected() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*list_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->modelMetrics.items.size())) return;
  const CNamedMetric& metric = model->modelMetrics.items[static_cast<size_t>(row)];
  if (metric.locked) return;
  if (!AskYesNo("Are you sure you want to delete item " + metric.name)) return;
  // The document is marked modified only if something was really removed, while the list is
  // refilled either way.
  if (DeleteSubjectMetric(*model, metric.name)) MarkDocumentModified();
  RefreshMetricList();
  // The selection stays at the same position, or moves to the new last row. Deleting row 4 of five
  // rows leaves rows 0 to 3, so min(4, 3) selects row 3; an emptied list gives -1.
  SelectRow(*list_, std::min(row, list_->rowCount() - 1));
}

void CModelMetricsPP::OnMove(int delta) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  int row = SelectedRow(*list_);
  if (model == nullptr || row < 0) return;
  auto& items = model->modelMetrics.items;
  // Only the sign of delta counts, so a delta of 3 still moves the item by one row. At either end
  // nothing is swapped and the document is not marked, but the list is refilled and the same row
  // selected again.
  const int to = delta > 0 ? row + 1 : row - 1;
  if (to >= 0 && to < static_cast<int>(items.size())) {
    model->modelMetrics.SwapItems(row, to);
    row = to;
    MarkDocumentModified();
  }
  RefreshMetricList();
  SelectRow(*list_, row);
}

void CModelMetricsPP::OnBuild() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  kw::workspace::Views().SetStatusText("Rebuilding the Model");
  RebuildModel(*model, true);
  kw::workspace::Views().SetStatusText("Ready");
  // A rebuild may change the values on show, so the list is read again from the model.
  RefreshMetricList();
}

}  // namespace kw::modelbuilder::ui
