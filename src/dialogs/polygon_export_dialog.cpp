/*
 * Edits the settings of a Polygon export and its three mapping lists: segments, events and items.
 * The dialog works on its own copy of the values. Clicking a list row loads it into the boxes
 * beside it, and Add or Modify writes the box texts into the mappings and rebuilds the lists, so a
 * row number is also the index of its mapping. OK adds the text fields to the copy, and the
 * caller's values are replaced only after the dialog was accepted, so Cancel also drops the
 * mapping changes.
 */
#include "dialogs/polygon_export_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "controls/number_fields.h"
#include "controls/qt_text.h"
#include "dialogs/command_form.h"
#include "dialogs/dialog_template.h"
#include "pipeline/command_dialogs.h"

namespace {

std::string Text(const QComboBox* box) { return StdText(*box); }

// Selects the first entry that begins with the text (letter case ignored), else shows the text
// (or, with keepText false, nothing).
void FindOrSet(QComboBox* box, const std::string& text, bool keepText = true) {
  for (int i = 0; i < box->count(); ++i) {
    // The match is by prefix: "gen" selects "General". An empty text has to be excluded, because
    // every entry starts with it and the first one would be selected.
    if (!text.empty() && box->itemText(i).startsWith(Q(text), Qt::CaseInsensitive)) {
      box->setCurrentIndex(i);
      return;
    }
  }
  // The index goes first, since setting it to -1 can empty the edit text; in the other order the
  // text would be lost.
  box->setCurrentIndex(-1);
  box->setEditText(keepText ? Q(text) : QString());
}

// Returns -1 when the list has no current row, which the callers test for.
int SelectedRow(const QTreeWidget* list) {
  const QTreeWidgetItem* item = list->currentItem();
  return item == nullptr ? -1 : list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

}  // namespace

// The values are taken by copy, so nothing done here reaches the caller until it reads them back.
CExportToPolygonDlg::CExportToPolygonDlg(PolygonExportDialogValues values, QWidget* parent)
    : QDialog(parent), values_(std::move(values)) {
  setObjectName(DialogObjectName(486));
  setWindowTitle("Command Export Data to Polygon C3D File");
  // Positions and sizes below are given on a template of 523 by 474, not in pixels of the window.
  const DialogTemplateLayout layout(*this, 523, 474);
  auto label = [&](int x, int y, int w, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, kStaticControlId, x, y, w, 9);
  };
  auto edit = [&](int id, int x, int y, int w, const char* text) {
    // The caption sits 10 above its field: a field at y 17 has its label at 7.
    label(x, y - 10, w, text);
    auto* control = new QLineEdit(this);
    layout.Place(*control, id, x, y, w, 14);
    return control;
  };
  auto group = [&](int y, int h, const char* text) {
    auto* box = new QGroupBox(text, this);
    layout.Place(*box, kStaticControlId, 7, y, 516, h);
    // The frame is a sibling of the controls it surrounds, not their parent, so it is put beneath
    // them to keep it from covering them.
    box->lower();
  };
  auto list = [&](int id, int y, int h, const QStringList& columns, const std::vector<int>& widths) {
    auto* view = new QTreeWidget(this);
    view->setRootIsDecorated(false);
    view->setHeaderLabels(columns);
    for (int i = 0; i < static_cast<int>(widths.size()); ++i) view->setColumnWidth(i, widths[static_cast<size_t>(i)]);
    layout.Place(*view, id, 13, y, 308, h);
    return view;
  };
  auto combo = [&](int id, int x, int y, const char* text, bool sorted) {
    label(x, y - 10, 92, text);
    auto* box = new QComboBox(this);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The policy covers only text that the user types and confirms with Enter. Entries added by
    // code are not sorted by it, which is why the constructor sorts the event and segment boxes
    // itself.
    if (sorted) box->setInsertPolicy(QComboBox::InsertAlphabetically);
    layout.Place(*box, id, x, y, 92, 118);
    return box;
  };
  auto button = [&](int id, int x, int y, int w, const char* text, void (CExportToPolygonDlg::*handler)()) {
    auto* control = new QPushButton(text, this);
    // Keeps Enter from pressing Add or Modify; OK is the default button.
    control->setAutoDefault(false);
    layout.Place(*control, id, x, y, w, 13);
    connect(control, &QPushButton::clicked, this, handler);
  };
  file_ = edit(5321, 18, 17, 302, "File to Export");
  destination_ = edit(5323, 18, 43, 302, "Destination Folder");
  newFileName_ = edit(5322, 18, 69, 139, "New Filename");
  label(160, 72, 14, "OR");
  suffix_ = edit(5324, 176, 69, 144, "Suffix");
  endian_ = edit(5325, 333, 69, 92, "Endian");
  // The command's EXPORT_ENDIAN: 1 to 3, an empty field none.
  kw::controls::InstallNumberField(endian_, "Endian", kw::pipeline::WholeNumber().AtLeast(1).AtMost(3).EmptyRefused());
  group(90, 108, "Map Kestrova Segments to Polygon Segments");
  // The column order of the three lists has to match the rows that RefreshMappingLists builds.
  segments_ = list(1192, 104, 88, {"Polygon", "Kestrova", "Description"}, {100, 128, 160});
  segmentCode_ = combo(1337, 333, 107, "Polygon Segments", true);
  segment_ = combo(1333, 333, 133, "Kestrova Segments", true);
  segmentDescription_ = combo(1335, 333, 160, "Description", true);
  button(1033, 333, 178, 62, "Modify Selected", &CExportToPolygonDlg::OnModifySegment);
  button(1036, 395, 178, 30, "Add", &CExportToPolygonDlg::OnAddSegment);
  group(203, 111, "Map Kestrova Events to Polygon Events");
  events_ = list(1058, 216, 91, {"Poly Context", "Poly Event", "Poly Icon", "Poly Subject", "Kestrova Event", "Description"},
                 {96, 96, 64, 96, 164, 164});
  polygonEvent_ = combo(1340, 333, 221, "Polygon Event", true);
  event_ = combo(1334, 430, 221, "Kestrova Events", true);
  context_ = combo(1336, 333, 245, "Polygon Context", false);
  eventDescription_ = combo(1343, 431, 245, "Description", true);
  subject_ = combo(1344, 333, 270, "Polygon Subject", false);
  button(1034, 333, 294, 62, "Modify Selected", &CExportToPolygonDlg::OnModifyEvent);
  button(1037, 395, 294, 30, "Add", &CExportToPolygonDlg::OnAddEvent);
  group(318, 121, "Map Kestrova Items to Polygon Items");
  items_ = list(5330, 332, 100, {"Polygon Item", "Kestrova Type", "Kestrova Folder", "Kestrova Signal"},
                {100, 100, 100, 150});
  item_ = combo(1342, 333, 339, "Polygon Item", false);
  type_ = combo(1338, 430, 339, "Kestrova Types", false);
  signal_ = combo(1341, 430, 368, "Kestrova Signals", false);
  folder_ = combo(1339, 430, 395, "Kestrova Folders", false);
  button(1035, 333, 416, 62, "Modify Selected", &CExportToPolygonDlg::OnModifyItem);
  button(1038, 395, 416, 30, "Add", &CExportToPolygonDlg::OnAddItem);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  layout.Place(*ok, 1, 159, 445, 50, 14);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setAutoDefault(false);
  layout.Place(*cancel, 2, 250, 445, 50, 14);
  connect(ok, &QPushButton::clicked, this, &CExportToPolygonDlg::OnOkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected to clicks rather than to changes of the current row, so when RefreshMappingLists
  // selects a row again, the texts in the boxes stay as typed.
  connect(segments_, &QTreeWidget::itemClicked, this, [this] { OnSegmentListClick(); });
  connect(events_, &QTreeWidget::itemClicked, this, [this] { OnEventListClick(); });
  connect(items_, &QTreeWidget::itemClicked, this, [this] { OnItemListClick(); });
  // activated does not fire when code sets the index, so OnItemListClick has to fill the signal
  // and folder boxes itself.
  connect(type_, qOverload<int>(&QComboBox::activated), this, [this] { OnSignalTypeChange(); });

  // OnInitDialog.
  file_->setText(Q(values_.fileToExport));
  destination_->setText(Q(values_.destinationFolder));
  newFileName_->setText(Q(values_.newFileName));
  suffix_->setText(Q(values_.suffix));
  endian_->setText(QString::number(values_.endian));
  for (const std::string& name : values_.workspaceEvents) event_->addItem(Q(name));
  event_->model()->sort(0);
  for (const char* context : {"General", "Right", "Left"}) context_->addItem(context);
  for (const std::string& name : values_.mappings.itemNames) item_->addItem(Q(name));
  // The order is fixed: the index in this box selects the entry of signalChoices, so
  // LINK_MODEL_BASED is 0, LANDMARKS 1 and DERIVED 2. Sorting these would offer the signals of
  // another type.
  for (const char* type : {"LINK_MODEL_BASED", "LANDMARKS", "DERIVED"}) type_->addItem(type);
  for (const std::string& name : values_.segmentNames) segment_->addItem(Q(name));
  segment_->model()->sort(0);
  for (const std::string& name : values_.subjects) subject_->addItem(Q(name));
  // Qt selects the first item added to an empty combo box, so the boxes are blanked after filling.
  // Otherwise Add could store a first entry that nobody chose.
  for (QComboBox* box : {segmentCode_, segment_, segmentDescription_, polygonEvent_, event_, context_,
                         eventDescription_, subject_, item_, type_, signal_, folder_}) {
    box->setCurrentIndex(-1);
    box->setEditText(QString());
  }
  RefreshMappingLists();
}

// Rebuilds all three lists from the mappings and has to follow every change to them. The selection
// is kept by position, not by content, and is dropped if the list has become too short for it.
void CExportToPolygonDlg::RefreshMappingLists() {
  auto fill = [](QTreeWidget* list, const std::vector<QStringList>& rows) {
    const int kept = SelectedRow(list);
    list->clear();
    for (const QStringList& row : rows) new QTreeWidgetItem(list, row);
    if (kept >= 0 && kept < list->topLevelItemCount()) list->setCurrentItem(list->topLevelItem(kept));
  };
  std::vector<QStringList> rows;
  // In a segment, second is the Polygon name, third the Kestrova name and first the description,
  // hence the changed order.
  for (const auto& s : values_.mappings.segments) rows.push_back({Q(s.second), Q(s.third), Q(s.first)});
  fill(segments_, rows);
  rows.clear();
  for (const auto& e : values_.mappings.events)
    rows.push_back({Q(e.context), Q(e.polygonEvent), Q(e.icon), Q(e.subject), Q(e.kestrovaEvent), Q(e.description)});
  fill(events_, rows);
  rows.clear();
  for (const auto& i : values_.mappings.items) rows.push_back({Q(i.item), Q(i.type), Q(i.folder), Q(i.name)});
  fill(items_, rows);
}

void CExportToPolygonDlg::OnOkClicked() {
  // Checked before WholeFieldValue reads the field; a refused number leaves the dialog open.
  if (!kw::controls::NumberFieldsTaken({endian_})) return;
  // The fields go into a second copy, so if EditedValuesTaken refuses them, values_ is unchanged
  // and the user can correct the entries.
  PolygonExportDialogValues edited = values_;
  edited.endian = kw::controls::WholeFieldValue(endian_);
  edited.fileToExport = StdText(*file_);
  edited.destinationFolder = StdText(*destination_);
  edited.newFileName = StdText(*newFileName_);
  edited.suffix = StdText(*suffix_);
  if (!kw::dialogs::EditedValuesTaken(this, edited)) return;
  values_ = std::move(edited);
  accept();
}

void CExportToPolygonDlg::OnSegmentListClick() {
  const int row = SelectedRow(segments_);
  // The row is checked against the mappings as well as for -1, because it is used directly as
  // their index.
  if (row < 0 || row >= static_cast<int>(values_.mappings.segments.size())) return;
  const auto& s = values_.mappings.segments[static_cast<size_t>(row)];
  FindOrSet(segmentCode_, s.second);
  FindOrSet(segment_, s.third);
  FindOrSet(segmentDescription_, s.first);
}

void CExportToPolygonDlg::OnEventListClick() {
  const int row = SelectedRow(events_);
  if (row < 0 || row >= static_cast<int>(values_.mappings.events.size())) return;
  const auto& e = values_.mappings.events[static_cast<size_t>(row)];
  FindOrSet(event_, e.kestrovaEvent);
  FindOrSet(context_, e.context);
  FindOrSet(subject_, e.subject);
  // The constructor gives these two boxes no entries to search, so their texts are written
  // directly.
  polygonEvent_->setEditText(Q(e.polygonEvent));
  eventDescription_->setEditText(Q(e.description));
}

void CExportToPolygonDlg::OnItemListClick() {
  const int row = SelectedRow(items_);
  if (row < 0 || row >= static_cast<int>(values_.mappings.items.size())) return;
  const auto& i = values_.mappings.items[static_cast<size_t>(row)];
  // The type comes first because it decides which signals and folders are offered; filling those
  // boxes clears them, so they are set afterwards. A type, folder, signal or item that is not
  // found leaves its box empty instead of showing the text.
  FindOrSet(type_, i.type, false);
  if (type_->currentIndex() >= 0) FillSignalChoices(type_->currentIndex(), i.name, i.folder);
  FindOrSet(folder_, i.folder, false);
  FindOrSet(signal_, i.name, false);
  FindOrSet(item_, i.item, false);
}

void CExportToPolygonDlg::FillSignalChoices(int type, const std::string& signal, const std::string& folder) {
  // The index is -1 when no type is selected, and signalChoices is read here only at 0 to 2.
  if (type < 0 || type > 2) return;
  const auto& choices = values_.signalChoices[static_cast<size_t>(type)];
  auto fill = [](QComboBox* box, const std::vector<std::string>& names, const std::string& keep) {
    box->clear();
    for (const std::string& name : names) box->addItem(Q(name));
    // A name the mapping uses but the choices lack is added, so that it can still be shown and
    // selected: with HIP and KNEE listed, "Ankle" becomes entry 2. The comparison ignores letter
    // case, so "knee" finds KNEE and adds nothing.
    if (!keep.empty() && box->findText(Q(keep), Qt::MatchFixedString) < 0) box->addItem(Q(keep));
    const int at = keep.empty() ? -1 : box->findText(Q(keep), Qt::MatchFixedString);
    box->setCurrentIndex(at);
    // Reached when there is no name to keep; the box then shows nothing instead of its first
    // entry.
    if (at < 0) box->setEditText(QString());
  };
  fill(signal_, choices.names, signal);
  fill(folder_, choices.folders, folder);
}

// A new type starts with both boxes blank, because the previous signal and folder belonged to the
// type before it.
void CExportToPolygonDlg::OnSignalTypeChange() { FillSignalChoices(type_->currentIndex(), "", ""); }

void CExportToPolygonDlg::OnAddSegment() {
  // The texts are passed as they stand in the boxes, whether chosen or typed. The rebuilt list
  // then shows what the mappings hold.
  values_.mappings.AddSegment(Text(segmentCode_), Text(segment_), Text(segmentDescription_));
  RefreshMappingLists();
}

void CExportToPolygonDlg::OnModifySegment() {
  const int row = SelectedRow(segments_);
  // Without a selected row there is nothing to modify, and the texts stay in the boxes, ready for
  // Add.
  if (row < 0) return;
  values_.mappings.ModifySegment(row, Text(segmentCode_), Text(segment_), Text(segmentDescription_));
  RefreshMappingLists();
}

void CExportToPolygonDlg::OnAddEvent() {
  // The arguments start with the Kestrova event, unlike the list, which starts with the context.
  // The icon column has no box, so no icon is passed here or in OnModifyEvent.
  values_.mappings.AddEvent(Text(event_), Text(polygonEvent_), Text(context_), Text(subject_), Text(eventDescription_));
  RefreshMappingLists();
}

void CExportToPolygonDlg::OnModifyEvent() {
  const int row = SelectedRow(events_);
  if (row < 0) return;
  values_.mappings.ModifyEvent(row, Text(event_), Text(polygonEvent_), Text(context_), Text(subject_),
                               Text(eventDescription_));
  RefreshMappingLists();
}

void CExportToPolygonDlg::OnAddItem() {
  // The folder goes before the signal, as in the list columns, although the signal box stands
  // above the folder box.
  values_.mappings.AddItem(Text(item_), Text(type_), Text(folder_), Text(signal_));
  RefreshMappingLists();
}

void CExportToPolygonDlg::OnModifyItem() {
  const int row = SelectedRow(items_);
  if (row < 0) return;
  values_.mappings.ModifyItem(row, Text(item_), Text(type_), Text(folder_), Text(signal_));
  RefreshMappingLists();
}

namespace kw::dialogs {

void InstallPolygonExportDialog() {
  kw::pipeline::SetCommandDialog<PolygonExportDialogValues>([](PolygonExportDialogValues& values) {
    // The dialog gets a copy of the values. Any result other than Accepted returns false and
    // leaves the caller's values untouched, including mappings that were changed before Cancel.
    CExportToPolygonDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
}

}  // namespace kw::dialogs
