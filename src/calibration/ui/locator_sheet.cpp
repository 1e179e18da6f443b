/*
 * Builds the pages on which jigs get their marker coordinates, are tied to force platforms and are
 * streamed. The first page reads a jig table from the file named in the settings, shows one row at
 * a time and copies the whole table into the hybrid model on OK. The second lists the active
 * file's platforms and marker labels and its model's jigs; there, choosing a platform shows its
 * jig, but choosing a jig assigns it to the chosen platform. Code that fills these lists therefore
 * blocks their signals and calls the handler itself where it is wanted.
 */
#include "calibration/ui/locator_sheet.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "calibration/jig_segment.h"
#include "calibration/locator_pages.h"
#include "core/settings.h"
#include "dialogs/dialog_template.h"
#include "models/hybrid/hybrid_model.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace {

using kw::calibration::kTarvelJigIniKey;
using kw::calibration::kTarvelSection;

// The sheet built last, not owned here: the constructor sets it and the destructor clears it.
kw::calibration::ui::CTarvelSheet* g_tarvelSheet = nullptr;

QString LocatorText(const std::string& text) { return QString::fromStdString(text); }

ZIdCapDataFile* ActiveLocatorFile() {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
}

void SwitchToLocatorMode() {
  if (g_pDocument != nullptr) g_pDocument->SwitchToMode(kModeTarvel, false);
}

// Goes by the selection, not the current row, because a list can have a current row with nothing
// selected. Callers take the empty text as no choice.
std::string SelectedLocatorText(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

}  // namespace

namespace kw::calibration::ui {
// The cast also gives null for a model of another type; an active model of another type is not
// replaced by the workspace's single one.
LinkModel_Hybrid* LocatorModel() {
  if (g_pWorkspaceModelList == nullptr) return nullptr;
  IWorkspaceLinkModel* model = g_pWorkspaceModelList->currentModel;
  if (model == nullptr) model = g_pWorkspaceModelList->GetSingleModel();
  return dynamic_cast<LinkModel_Hybrid*>(model);
}
}  // namespace kw::calibration::ui

CTarvelJigDimensionsPP::CTarvelJigDimensionsPP(QWidget* parent) : QWidget(parent) {
  setObjectName(DialogObjectName(389));
  setWindowTitle("Jig Dimensions");
  const DialogTemplateLayout layout(*this, 300, 230);
  auto* update = new QPushButton("Update Jigs", this);
  update->setDefault(true);
  layout.Place(*update, 1, 240, 205, 55, 14);
  auto* browse = new QPushButton("Browse for Ini File", this);
  layout.Place(*browse, 1967, 7, 60, 80, 14);
  path_ = new QLineEdit(this);
  path_->setEnabled(false);
  layout.Place(*path_, 1968, 90, 60, 205, 14);
  jigs_ = new QListWidget(this);
  // Sorting makes a row's position differ from its index in table_, so OnSelchangeJigList finds
  // the jig by name.
  jigs_->setSortingEnabled(true);
  layout.Place(*jigs_, 1969, 7, 80, 80, 120);
  for (int i = 0; i < 12; ++i) {
    coordinates_[static_cast<size_t>(i)] = new QLineEdit(this);
    // Four rows of three edits, one marker to a row. Edit 4, for example, gets id 1750 and stands
    // in column 1 of row 1, at x = 120 + 58 = 178 and y = 90 + 24 = 114.
    layout.Place(*coordinates_[static_cast<size_t>(i)], 1746 + i, 120 + 58 * (i % 3), 90 + 24 * (i / 3), 54, 14);
  }
  chooseFile = [this](const std::string& folder) {
    return QFileDialog::getOpenFileName(this, {}, LocatorText(folder), "INI File (*.ini);;All Files (*.*)").toStdString();
  };
  connect(update, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseJigFile(); });
  connect(jigs_, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangeJigList(); });
}

bool CTarvelJigDimensionsPP::OnSetActive() {
  // pageFlag_ starts true, so the first activation leaves the mode alone and later ones switch it.
  if (!pageFlag_) SwitchToLocatorMode();
  pageFlag_ = false;
  // Reading the file again on every activation picks up a path or contents changed since the last
  // one.
  ReadJigTable(GetProfileStdString(kTarvelSection, kTarvelJigIniKey));
  return true;
}

void CTarvelJigDimensionsPP::ReadJigTable(const std::string& path) {
  {
    // Held only while the list is rebuilt, so that clearing it does not run the selection handler
    // against a half-replaced table.
    const QSignalBlocker quiet(jigs_);
    jigs_->clear();
    table_ = kw::calibration::ReadJigTable(path);
    for (const kw::calibration::JigDefinition& jig : table_) jigs_->addItem(LocatorText(jig.name));
  }
  // Clearing the list dropped the selection, so this blanks the twelve coordinate edits.
  OnSelchangeJigList();
  ShowJigFilePath();
}

// Shows the stored setting, not the path ReadJigTable was given, so OnBrowseJigFile has to store a
// choice before it rereads the table.
void CTarvelJigDimensionsPP::ShowJigFilePath() { path_->setText(LocatorText(GetProfileStdString(kTarvelSection, kTarvelJigIniKey))); }

void CTarvelJigDimensionsPP::OnBrowseJigFile() {
  // Starts the chooser in the folder of the last chosen file: "jigs/a.ini" gives "jigs". A name
  // without a slash, or no earlier choice, gives an empty folder.
  const size_t slash = jigFilePath_.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : jigFilePath_.substr(0, slash);
  const std::string chosen = chooseFile ? chooseFile(folder) : std::string();
  if (!chosen.empty()) {
    path_->setText(LocatorText(chosen));
    WriteProfileStdString(kTarvelSection, kTarvelJigIniKey, chosen);
  }
  jigFilePath_ = chosen;
  ReadJigTable(jigFilePath_);
}

// Of several jigs with the same name the first in the table is shown; without a selection all
// edits are emptied.
void CTarvelJigDimensionsPP::OnSelchangeJigList() {
  const std::string name = SelectedLocatorText(*jigs_);
  const kw::calibration::JigDefinition* row = nullptr;
  if (!name.empty())
    for (const kw::calibration::JigDefinition& jig : table_)
      if (jig.name == name) {
        row = &jig;
        break;
      }
  // Edit i belongs to marker i / 3 and axis i % 3, the same order in which the constructor placed
  // them: edit 7 shows markers[2][1].
  for (size_t i = 0; i < 12; ++i)
    coordinates_[i]->setText(row == nullptr ? QString() : LocatorText(kw::calibration::JigCoordinateText(row->markers[i / 3][i % 3])));
}

void CTarvelJigDimensionsPP::OnOK() {
  // The whole table goes to the model, whichever jig is selected; without a hybrid model nothing
  // happens.
  if (LinkModel_Hybrid* model = kw::calibration::ui::LocatorModel()) kw::calibration::UpdateJigs(*model, table_);
}

CTarvelAssignmentsPP::CTarvelAssignmentsPP(QWidget* parent) : QWidget(parent) {
  setObjectName(DialogObjectName(390));
  setWindowTitle("Assignments");
  const DialogTemplateLayout layout(*this, 300, 230);
  auto* update = new QPushButton("Update", this);
  update->setDefault(true);
  layout.Place(*update, 1, 240, 205, 55, 14);
  platforms_ = new QListWidget(this);
  layout.Place(*platforms_, 1970, 7, 18, 60, 100);
  jigs_ = new QListWidget(this);
  layout.Place(*jigs_, 1971, 75, 18, 80, 100);
  for (int k = 0; k < 4; ++k) {
    auto* combo = new QComboBox(this);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::InsertAlphabetically);
    layout.Place(*combo, 1028 + k, 190, 18 + 24 * k, 100, 14);
    markers_[static_cast<size_t>(k)] = combo;
  }
  auto* edit1 = new QLineEdit(this);
  layout.Place(*edit1, 1972, 7, 130, 60, 14);
  auto* edit2 = new QLineEdit(this);
  layout.Place(*edit2, 1973, 75, 130, 60, 14);
  connect(platforms_, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangePlatformList(); });
  connect(jigs_, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangeJigList(); });
}

bool CTarvelAssignmentsPP::OnSetActive() {
  if (!pageFlag_) SwitchToLocatorMode();
  pageFlag_ = false;
  if (!FillLists()) return false;
  if (platforms_->count() > 0) {
    {
      // Blocked and then called by hand, so the handler runs exactly once, even if row 0 was
      // already current.
      const QSignalBlocker quiet(platforms_);
      platforms_->setCurrentRow(0);
    }
    OnSelchangePlatformList();
  }
  return true;
}

bool CTarvelAssignmentsPP::FillLists() {
  ZIdCapDataFile* file = ActiveLocatorFile();
  // Refuses before any widget is touched, so the lists keep their former contents.
  if (file == nullptr || !file->IsInFileSet("Tarvel")) return false;
  const QSignalBlocker quietPlatforms(platforms_);
  const QSignalBlocker quietJigs(jigs_);
  platforms_->clear();
  // Added in index order to an unsorted list: OnSelchangePlatformList uses the row as the platform
  // index.
  for (int p = 0; p < static_cast<int>(file->m_ForceItems.used); ++p) platforms_->addItem(LocatorText(kw::calibration::PlatformText(p)));
  QStringList labels;
  // Entry 0 is passed over, as are empty labels.
  for (size_t i = 1; i < file->m_PointLabels.size(); ++i)
    if (!file->m_PointLabels[i].empty()) labels << LocatorText(file->m_PointLabels[i]);
  labels.sort();
  for (QComboBox* combo : markers_) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(labels);
    // No label is preselected; ShowJigMarkers chooses one once a jig is known.
    combo->setCurrentIndex(-1);
  }
  jigs_->clear();
  IWorkspaceLinkModel* named =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName()) : nullptr;
  // A null or differently typed model leaves the jig list empty, and the page still opens.
  if (auto* model = dynamic_cast<LinkModel_Hybrid*>(named))
    for (CSegment_Tarvel* jig : kw::calibration::JigSegments(*model)) jigs_->addItem(LocatorText(jig->GetName()));
  return true;
}

void CTarvelAssignmentsPP::OnSelchangePlatformList() {
  const int row = platforms_->currentRow();
  LinkModel_Hybrid* model = kw::calibration::ui::LocatorModel();
  if (row < 0 || model == nullptr) return;
  const std::string platform = kw::calibration::PlatformText(row);
  // Without this, selecting the platform's jig below would run OnSelchangeJigList and assign the
  // jig again.
  const QSignalBlocker quiet(jigs_);
  jigs_->clearSelection();
  jigs_->setCurrentRow(-1);
  const std::vector<CSegment_Tarvel*> jigs = kw::calibration::JigSegments(*model);
  // An index into the list from JigSegments, negative when no jig has this platform; the jig list
  // then stays without a selection.
  const int found = kw::calibration::JigAssignedTo(*model, platform);
  if (found < 0) return;
  const QList<QListWidgetItem*> items = jigs_->findItems(LocatorText(jigs[static_cast<size_t>(found)]->GetName()), Qt::MatchExactly);
  if (!items.isEmpty()) jigs_->setCurrentItem(items.front());
  ShowJigMarkers(*jigs[static_cast<size_t>(found)]);
}

void CTarvelAssignmentsPP::OnSelchangeJigList() {
  const std::string jig = SelectedLocatorText(*jigs_);
  const std::string platform = SelectedLocatorText(*platforms_);
  LinkModel_Hybrid* model = kw::calibration::ui::LocatorModel();
  // An assignment needs both a jig and a platform selected, and a model to hold it.
  if (jig.empty() || platform.empty() || model == nullptr) return;
  if (CSegment_Tarvel* segment = kw::calibration::AssignJig(*model, jig, platform)) ShowJigMarkers(*segment);
}

void CTarvelAssignmentsPP::ShowJigMarkers(const CSegment_Tarvel& jig) {
  // Bounded by the four boxes and by the names the jig has: with three names only the first three
  // boxes are set.
  const size_t count = std::min<size_t>(4, jig.trackingTargetNames.size());
  for (size_t k = 0; k < count; ++k) {
    QComboBox& combo = *markers_[k];
    const QSignalBlocker quiet(&combo);
    // Copied in the box's own order, so the index found can be set directly.
    std::vector<std::string> entries;
    for (int i = 0; i < combo.count(); ++i) entries.push_back(combo.itemText(i).toStdString());
    combo.setCurrentIndex(kw::calibration::FindEntryAfterFirst(entries, jig.trackingTargetNames[k]));
  }
}

CTarvelRealtimePP::CTarvelRealtimePP(QWidget* parent) : QWidget(parent) {
  setObjectName(DialogObjectName(391));
  setWindowTitle("Streaming");
  const DialogTemplateLayout layout(*this, 200, 160);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  layout.Place(*ok, 1, 143, 7, 50, 14);
  auto* cancel = new QPushButton("Cancel", this);
  layout.Place(*cancel, 2, 143, 24, 50, 14);
}

bool CTarvelRealtimePP::OnSetActive() {
  if (g_pDocument != nullptr) g_pDocument->SwitchToMode(kModeRealTime, false);
  // Stays true until OnKillActive clears it.
  active_ = true;
  return true;
}

namespace kw::calibration::ui {

CTarvelSheet* TarvelSheet() { return g_tarvelSheet; }

CTarvelSheet::CTarvelSheet(QWidget* parent) : CAskingSheet("Tarvel", parent) {
  setObjectName("TarvelSheet");
  dimensions_ = AddTesterPage(new CTarvelJigDimensionsPP(Tabs()));
  assignments_ = AddTesterPage(new CTarvelAssignmentsPP(Tabs()));
  realtime_ = AddTesterPage(new CTarvelRealtimePP(Tabs()));
  // Set after all three pages are in, because InsertPage puts a page in front of lastPage_; pages
  // added later thus come before "Streaming".
  lastPage_ = realtime_;
  g_tarvelSheet = this;
}

CTarvelSheet::~CTarvelSheet() {
  // The test keeps a newer sheet registered when an older one is destroyed after it was built.
  if (g_tarvelSheet == this) g_tarvelSheet = nullptr;
}

}  // namespace kw::calibration::ui
