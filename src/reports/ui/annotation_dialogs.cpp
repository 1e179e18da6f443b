/*
 * Lets the user edit a list of graph annotations through a table dialog and a second dialog for a
 * single entry. The caller's list is copied into the table dialog, changed there by adding,
 * editing and deleting, and copied back only on OK. The single-entry dialog takes its starting
 * values from public fields, moves them into its controls when exec runs, and writes them back
 * once the input is complete. Entry then turns those fields into the stored form.
 */
#include "reports/ui/annotation_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cctype>

#include "data/data_table.h"
#include "data/row.h"
#include "data/text_fold.h"
#include "reports/graphs/report_graph.h"
#include "reports/ui/dialog_controls.h"

namespace kw::reports::ui {

namespace {

QComboBox* SortedBox(QWidget* parent, int id, bool editable) {
  auto* box = Named(new QComboBox(parent), id);
  box->setEditable(editable);
  // Text typed into an editable box stays in the edit field and is not added to the list.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

void FillSorted(QComboBox* box, const std::vector<std::string>& texts) {
  box->clear();
  for (const std::string& text : texts) box->addItem(Q(text));
  // Sorting changes the positions, so callers must find an item by its text and not by its place
  // in the list passed in. The index is cleared afterwards because Qt selects the first item added
  // to an empty box.
  box->model()->sort(0);
  box->setCurrentIndex(-1);
}

// The box's selection when its text is one of its items.
bool Chosen(const QComboBox* box) {
  return box->currentIndex() >= 0 && box->currentText() == box->itemText(box->currentIndex());
}

// The workspace's event labels in upper case, each once.
std::vector<std::string> EventLabelNames() {
  std::vector<std::string> names;
  if (g_pDataTable == nullptr) return names;
  for (const auto& entry : g_pDataTable->FileEntries) {
    const auto* rows = entry->Slot(SignalTypes::EVENT_LABEL);
    if (rows == nullptr) continue;
    for (const auto& row : *rows) {
      if (row == nullptr || row->signalName.empty()) continue;
      std::string name = row->signalName;
      // The cast to unsigned char is required: toupper has undefined behaviour for negative
      // values, which plain char can hold for bytes above 127.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      bool known = false;
      // Names are compared without regard to case, so "Heel" in one file and "HEEL" in another
      // give the single entry "HEEL". The order is that of first appearance; the box sorts it
      // later.
      for (const std::string& n : names) known = known || kw::data::EqualsNoCase(n, name);
      if (!known) names.push_back(name);
    }
  }
  return names;
}
}  // namespace

// ============================== One annotation ==============================

CEditAnnotationDlg::CEditAnnotationDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("IDD_111");
  setWindowTitle("Annotations");
  style_ = SortedBox(this, 1029, false);
  colour_ = SortedBox(this, 1031, false);
  size_ = SortedBox(this, 1028, false);
  event_ = SortedBox(this, 1030, true);
  global_ = Named(new QRadioButton("Set annotation globally\n(Appies to all graphs at this location)", this), 1430);
  local_ = Named(new QRadioButton("Set annotation local\nApplies only to current graph item", this), 1431);
  all_ = Named(new QRadioButton("All Graphs", this), 1913);
  average_ = Named(new QRadioButton("Average Event or Numeric Value", this), 1914);
  // The four radio buttons share one parent, and Qt would treat them as a single exclusive set.
  // Two groups allow one choice of scope and, independently, one choice of graphs.
  auto* scopeGroup = new QButtonGroup(this);
  scopeGroup->addButton(global_);
  scopeGroup->addButton(local_);
  auto* graphsGroup = new QButtonGroup(this);
  graphsGroup->addButton(all_);
  graphsGroup->addButton(average_);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("IDOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("IDCANCEL");
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Annotation Style", this), 0, 0);
  grid->addWidget(style_, 0, 1);
  grid->addWidget(new QLabel("Color", this), 1, 0);
  grid->addWidget(colour_, 1, 1);
  grid->addWidget(new QLabel("Size", this), 2, 0);
  grid->addWidget(size_, 2, 1);
  grid->addWidget(Named(new QLabel("Event Name or Numeric Value", this), 1425), 3, 0);
  grid->addWidget(event_, 3, 1);
  grid->addWidget(new QLabel("Select Label or Enter Frame value", this), 4, 1);
  grid->addWidget(global_, 5, 0);
  grid->addWidget(local_, 5, 1);
  grid->addWidget(all_, 6, 0);
  grid->addWidget(average_, 6, 1);
  grid->addWidget(ok, 7, 0);
  grid->addWidget(cancel, 7, 1);
  // OK goes through OnOK and not straight to accept, so that incomplete input can keep the dialog
  // open.
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies the public fields into the controls, so the caller must set them before exec. The boxes
// are filled first because the selections below search their items.
void CEditAnnotationDlg::OnInitDialog() {
  FillSorted(style_, {"TICKS", "Top TICKS", "Bottom TICKS", "Vertical Line", "Box", "Triangle", "Cross", "Up Arrow",
                      "Down Arrow"});
  FillSorted(colour_, kw::reports::graphs::AnnotationColorNames());
  FillSorted(size_, {"Large", "Normal", "Small"});
  FillSorted(event_, EventLabelNames());
  global_->setChecked(true);
  // An unknown or empty colour is not found and leaves the box without a selection, which OnOK
  // then refuses.
  colour_->setCurrentIndex(colour_->findText(Q(colour)));
  if (size.empty()) size = "Normal";
  size_->setCurrentIndex(size_->findText(Q(size)));
  // The box is editable, so a frame value or a label missing from the list is shown as it stands.
  event_->setCurrentText(Q(event));
  int styleIndex = -1;
  // Takes the first item, in sorted order, that begins with the stored style regardless of case:
  // "tri" selects "Triangle". An empty style is skipped because every item begins with an empty
  // text.
  for (int i = 0; i < style_->count() && styleIndex < 0 && !style.empty(); ++i) {
    if (style_->itemText(i).startsWith(Q(style), Qt::CaseInsensitive)) styleIndex = i;
  }
  style_->setCurrentIndex(styleIndex);
  // Global was checked above, so a scope other than 1 is shown as global. Checking local clears it
  // through the button group.
  if (scope == 1) local_->setChecked(true);
  (allGraphs ? all_ : average_)->setChecked(true);
}

// Filling the controls here means that each run starts from the current field values.
int CEditAnnotationDlg::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CEditAnnotationDlg::OnOK() {
  const std::string typed = S(event_->currentText());
  // The three lists need a real selection, while the event only has to be non-empty and may be
  // free text. On refusal the dialog stays open and no field has been changed yet.
  if (!Chosen(colour_) || !Chosen(size_) || !Chosen(style_) || typed.empty()) {
    Show("Please fill in all the entries!");
    return;
  }
  size = S(size_->currentText());
  colour = S(colour_->currentText());
  style = S(style_->currentText());
  event = typed;
  allGraphs = all_->isChecked();
  scope = local_->isChecked() ? 1 : 0;
  accept();
}

// Builds the entry from the fields and not from the controls, so it reflects the last confirmed
// input. The names of colour and style become their stored values, and averageOnly is the opposite
// of allGraphs.
GraphEventEntry CEditAnnotationDlg::Entry() const {
  GraphEventEntry entry;
  entry.scope = scope;
  entry.text = event;
  entry.colour = kw::reports::graphs::AnnotationColorFromName(colour);
  entry.style = kw::reports::graphs::AnnotationStyleFromName(style);
  entry.size = size;
  entry.averageOnly = !allGraphs;
  return entry;
}

// ============================== The editor ==============================

CEditReport2DAnnotationsDlg::CEditReport2DAnnotationsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("IDD_277");
  setWindowTitle("Annotations Editor");
  list_ = Named(new QTreeWidget(this), 1426);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setHeaderLabels({"Style", "Color", "Event Name", "Scope", "Average Only"});
  const int widths[] = {75, 65, 110, 75, 90};
  for (int i = 0; i < 5; ++i) list_->setColumnWidth(i, widths[i]);
  auto* add = Named(new QPushButton("Add", this), 1423);
  auto* edit = Named(new QPushButton("Edit", this), 1424);
  auto* remove = Named(new QPushButton("Delete", this), 1425);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("IDOK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("IDCANCEL");
  // Push buttons in a Qt dialog can become the one that Enter triggers. Turning this off for these
  // three keeps Enter from adding, editing or deleting an entry.
  for (QPushButton* b : {add, edit, remove}) b->setAutoDefault(false);
  auto* grid = new QGridLayout(this);
  grid->addWidget(list_, 0, 0, 1, 5);
  grid->addWidget(add, 1, 0);
  grid->addWidget(edit, 1, 1);
  grid->addWidget(remove, 1, 2);
  grid->addWidget(ok, 1, 3);
  grid->addWidget(cancel, 1, 4);
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // OnAdd and OnEdit open the single-entry dialog through this callable. A result of true means
  // that the dialog's fields hold confirmed values, which Entry may then read.
  runAnnotationDialog = [](CEditAnnotationDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
}

void CEditReport2DAnnotationsDlg::OnInitDialog() {
  // Emptying the table first keeps a second exec from showing the rows twice.
  list_->clear();
  for (size_t i = 0; i < annotations.size(); ++i) SetRow(static_cast<int>(i), annotations[i], true);
}

int CEditReport2DAnnotationsDlg::exec() {
  OnInitDialog();
  return QDialog::exec();
}

// The five texts must follow the order of the column headers. Without insert the row has to exist
// already, because the item is used without a check.
void CEditReport2DAnnotationsDlg::SetRow(int row, const GraphEventEntry& e, bool insert) {
  const QStringList texts = {Q(kw::reports::graphs::AnnotationStyleName(e.style)),
                             Q(kw::reports::graphs::AnnotationColorName(e.colour)), Q(e.text),
                             e.scope != 0 ? "local" : "global", e.averageOnly ? "Yes" : "No"};
  if (insert) {
    // The tree takes ownership of the new item.
    list_->insertTopLevelItem(row, new QTreeWidgetItem(texts));
    return;
  }
  QTreeWidgetItem* item = list_->topLevelItem(row);
  for (int c = 0; c < 5; ++c) item->setText(c, texts[c]);
}

void CEditReport2DAnnotationsDlg::OnAdd() {
  CEditAnnotationDlg dialog(this);
  dialog.allGraphs = true;
  // Cancelling leaves both the list and the table as they were.
  if (!runAnnotationDialog(dialog)) return;
  annotations.push_back(dialog.Entry());
  // The new entry is the last one: with two entries before, the size is now 3 and the row is 2.
  SetRow(static_cast<int>(annotations.size()) - 1, annotations.back(), true);
}

void CEditReport2DAnnotationsDlg::OnEdit() {
  // Without a current item the row is -1, which the check below turns into a message.
  const int row = list_->currentItem() != nullptr ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  if (row < 0 || static_cast<size_t>(row) >= annotations.size()) {
    Show("No annotation is selected!");
    return;
  }
  const GraphEventEntry& entry = annotations[static_cast<size_t>(row)];
  CEditAnnotationDlg dialog(this);
  dialog.event = entry.text;
  dialog.scope = entry.scope;
  dialog.colour = kw::reports::graphs::AnnotationColorName(entry.colour);
  dialog.style = kw::reports::graphs::AnnotationStyleName(entry.style);
  dialog.size = entry.size;
  // The dialog asks the opposite question to the stored flag, and Entry inverts it again on the
  // way back.
  dialog.allGraphs = !entry.averageOnly;
  if (!runAnnotationDialog(dialog)) return;
  // The whole entry is replaced by a newly built one, and the same row is then rewritten in place.
  annotations[static_cast<size_t>(row)] = dialog.Entry();
  SetRow(row, annotations[static_cast<size_t>(row)], false);
  list_->setCurrentItem(list_->topLevelItem(row));
}

void CEditReport2DAnnotationsDlg::OnDelete() {
  const int row = list_->currentItem() != nullptr ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  if (row < 0 || static_cast<size_t>(row) >= annotations.size()) return;
  // Taking the item out of the tree hands ownership to the caller, so it must be deleted here.
  // Erasing the same index from the vector moves later entries up along with their rows.
  delete list_->takeTopLevelItem(row);
  annotations.erase(annotations.begin() + row);
}

// Editing works on a copy, so after Cancel the caller's list is untouched even if entries were
// added or deleted meanwhile. True means that OK was pressed, not that something changed.
bool EditAnnotations(std::vector<GraphEventEntry>& annotations, QWidget* parent) {
  CEditReport2DAnnotationsDlg dialog(parent);
  dialog.annotations = annotations;
  if (dialog.exec() != QDialog::Accepted) return false;
  annotations = dialog.annotations;
  return true;
}

}  // namespace kw::reports::ui
