/*
 * Shows the active tester trial's marker assignment, minimum force and test date, and hands the
 * edited values back. OnSetActive admits the page and FillPage copies a QuorvinMarkerPage into the
 * widgets; the reading and writing of the trial itself is left to the calibration functions. OnOK
 * sends the markers, platform and force together, while the date has its own button. Every handler
 * that needs the trial looks it up anew, so it acts on the file active at that moment.
 */
#include "calibration/ui/marker_assignment_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "calibration/tester_trials.h"
#include "controls/qt_text.h"
#include "dialogs/dialog_template.h"
#include "workspace/file_list.h"

namespace {

constexpr int kYearId = 1746, kMonthId = 1747, kDayId = 1748, kUpdateDateId = 1887;
constexpr int kPlatformListId = 1888, kMinimumForceId = 1886;
// The control ids of the lists by kw::calibration::QuorvinMarkerList.
constexpr int kListIds[kw::calibration::kQuorvinMarkerListCount] = {1890, 1882, 1883, 1884, 1881};

ZIdCapDataFile* ActiveTrial() { return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr; }

// Selects the first item that begins with the text, case ignored; none when no item does.
void SelectByPrefix(QListWidget& list, const std::string& text) {
  // Drops the highlight and the current row both, so that a text without a match leaves neither
  // behind.
  list.clearSelection();
  list.setCurrentRow(-1);
  // Every item begins with the empty text, so without this an unassigned marker would select the
  // first item.
  if (text.empty()) return;
  for (int i = 0; i < list.count(); ++i) {
    if (list.item(i)->text().startsWith(Q(text), Qt::CaseInsensitive)) {
      list.setCurrentRow(i);
      return;
    }
  }
}

// Empty when nothing is selected, which is how OnOK passes on an unassigned marker.
std::string SelectedText(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

}  // namespace

CQuorvinMarkerPP::CQuorvinMarkerPP(QWidget* parent) : QWidget(parent) {
  setObjectName(DialogObjectName(367));
  setWindowTitle("Marker Asssignment");
  const DialogTemplateLayout layout(*this, 300, 290);
  auto* dateBox = new QGroupBox("Quorvin Test Date (Year - Month - Day)", this);
  layout.Place(*dateBox, kStaticControlId, 7, 7, 286, 34);
  year_ = new QLineEdit(this);
  layout.Place(*year_, kYearId, 15, 20, 50, 13);
  month_ = new QLineEdit(this);
  layout.Place(*month_, kMonthId, 72, 20, 30, 13);
  day_ = new QLineEdit(this);
  layout.Place(*day_, kDayId, 109, 20, 30, 13);
  auto* updateDate = new QPushButton("Update Date in C3D", this);
  layout.Place(*updateDate, kUpdateDateId, 170, 19, 110, 14);
  connect(updateDate, &QPushButton::clicked, this, [this] { OnUpdateDate(); });

  auto* markerBox = new QGroupBox("Quorvin Marker Assignment", this);
  layout.Place(*markerBox, kStaticControlId, 7, 46, 286, 160);
  // Top right and top left above, the middle on the right, the bottom pair below: the rod's shape.
  constexpr int kPlaces[kw::calibration::kQuorvinMarkerListCount][2] = {{20, 58}, {170, 58}, {170, 104}, {20, 150}, {170, 150}};
  for (int k = 0; k < kw::calibration::kQuorvinMarkerListCount; ++k) {
    auto* list = new QListWidget(this);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setToolTip(kw::calibration::kQuorvinMarkerListNames[k]);
    layout.Place(*list, kListIds[k], kPlaces[k][0], kPlaces[k][1], 100, 44);
    markerLists_[static_cast<size_t>(k)] = list;
  }
  // Only this list reacts to a change at once; the others are read when OnOK runs.
  connect(markerLists_[kw::calibration::kListMiddleLeft], &QListWidget::itemSelectionChanged, this,
          [this] { OnSelchangeMiddleMarker(); });

  auto* forceBox = new QGroupBox("Force Parameters", this);
  layout.Place(*forceBox, kStaticControlId, 7, 212, 286, 40);
  platformList_ = new QListWidget(this);
  layout.Place(*platformList_, kPlatformListId, 200, 222, 80, 24);
  // Hidden but still in use: FillPage selects the tested platform in it and OnOK reads that row
  // back.
  platformList_->hide();
  auto* label = new QLabel("Minimum Force used by Quorvin for Computing Errors", this);
  layout.Place(*label, kStaticControlId, 15, 228, 180, 10);
  minimumForce_ = new QLineEdit(this);
  layout.Place(*minimumForce_, kMinimumForceId, 200, 226, 60, 13);
  auto* update = new QPushButton("Update Quorvin Segment and Results", this);
  update->setDefault(true);
  layout.Place(*update, 1, 70, 262, 160, 16);
  connect(update, &QPushButton::clicked, this, [this] { OnOK(); });
}

bool CQuorvinMarkerPP::OnSetActive() {
  ZIdCapDataFile* trial = ActiveTrial();
  // This test alone decides whether the page opens: the answer of FillPage below is not consulted.
  if (trial == nullptr || !kw::calibration::IsQuorvinTrial(*trial)) return false;
  FillPage();
  return true;
}

bool CQuorvinMarkerPP::FillPage() {
  kw::calibration::QuorvinMarkerPage page;
  // Everything is read into the page structure first, so a failure leaves the widgets as they
  // were.
  if (!kw::calibration::FillQuorvinMarkerPage(ActiveTrial(), page)) return false;
  // Holds until the function returns. Without it, clearing and reselecting the middle list would
  // run OnSelchangeMiddleMarker, which changes rememberedMiddle_ and could drop the selection just
  // made.
  const QSignalBlocker block(markerLists_[kw::calibration::kListMiddleLeft]);
  for (int k = 0; k < kw::calibration::kQuorvinMarkerListCount; ++k) {
    QListWidget& list = *markerLists_[static_cast<size_t>(k)];
    list.clear();
    for (const std::string& name : page.markerNames) list.addItem(Q(name));
    SelectByPrefix(list, page.assigned[static_cast<size_t>(k)]);
  }
  platformList_->clear();
  for (const std::string& name : page.platformNames) platformList_->addItem(Q(name));
  // A negative position selects no platform, and OnOK then sends 0.
  if (page.testedPosition >= 0) platformList_->setCurrentRow(page.testedPosition);
  minimumForce_->setText(Q(page.minimumForce));
  year_->setText(QString::number(page.year));
  month_->setText(QString::number(page.month));
  day_->setText(QString::number(page.day));
  return true;
}

void CQuorvinMarkerPP::OnOK() {
  // Indexed like markerLists_, so each name keeps its place in the rod; a list without a selection
  // gives an empty name.
  std::array<std::string, kw::calibration::kQuorvinMarkerListCount> chosen;
  for (int k = 0; k < kw::calibration::kQuorvinMarkerListCount; ++k)
    chosen[static_cast<size_t>(k)] = SelectedText(*markerLists_[static_cast<size_t>(k)]);
  // The selection is tested first because a current row alone does not count as a choice.
  const int tested = platformList_->selectedItems().isEmpty() ? 0 : platformList_->currentRow();
  kw::calibration::ApplyQuorvinMarkerPage(ActiveTrial(), tested, chosen, minimumForce_->text().toStdString());
}

void CQuorvinMarkerPP::OnUpdateDate() {
  // The three texts go on as typed; this page does not check them.
  kw::calibration::UpdateQuorvinTestDate(ActiveTrial(), year_->text().toStdString(), month_->text().toStdString(),
                                         day_->text().toStdString());
}

// Changes work in pairs. With rememberedMiddle_ at -1, a change keeps the selection and stores the
// current row, say 2; the next change, to whatever row, clears the selection and puts -1 back, so
// the one after that is kept again. If there is no current row to store, the value stays -1 and
// the next change counts as a first one.
void CQuorvinMarkerPP::OnSelchangeMiddleMarker() {
  QListWidget& list = *markerLists_[kw::calibration::kListMiddleLeft];
  if (rememberedMiddle_ < 0) {
    rememberedMiddle_ = list.currentRow();
    return;
  }
  rememberedMiddle_ = -1;
  // Clearing the selection is itself a change: unblocked, it would enter this handler again with
  // -1 and store a row.
  const QSignalBlocker block(&list);
  list.clearSelection();
  list.setCurrentRow(-1);
}
