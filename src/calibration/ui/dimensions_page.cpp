/*
 * Edits the rod's marker positions, mass, length and plate value as text, and moves them between
 * the page, an INI file and the rod. page_ holds the working copy: ShowPage writes it to the
 * widgets and TakeEdits reads the widgets back, so an action on typed values must start with
 * TakeEdits, and a change made in page_ must reach ShowPage before the next TakeEdits overwrites
 * it. Applying and saving both pass through RodDimensionsRefusal first, and a refusal shows its
 * message and stops that action. Browsing chains the whole path: load, show, apply, refresh from
 * the segment and reload the active rod.
 */
#include "calibration/ui/dimensions_page.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calibration/rod_definition.h"
#include "calibration/ui/tester_sheet.h"
#include "controls/save_file_prompt.h"
#include "core/message_boxes.h"
#include "core/settings.h"
#include "dialogs/dialog_template.h"

namespace {
CQuorvinDimensionsPP* g_quorvinDimensionsPage = nullptr;

// One row per field: its index in edits_, marks_ and page_.texts, the two control ids, and the
// position its group starts from. The ids are listed because they do not follow the axis: right
// top has 1892 for X, 1894 for Y and 1893 for Z.
struct FieldPlace {
  int field, edit, mark, x, y;
};
using kw::calibration::RodMarkerField;
// Edit and mark ids, and where the X edit stands (Y and Z follow to its right).
const FieldPlace kMarkerPlaces[] = {
    {RodMarkerField(kw::calibration::kRightTop, 0), 1892, 1966, 10, 80},
    {RodMarkerField(kw::calibration::kRightTop, 1), 1894, 1967, 10, 80},
    {RodMarkerField(kw::calibration::kRightTop, 2), 1893, 1968, 10, 80},
    {RodMarkerField(kw::calibration::kRightBottom, 0), 1901, 1972, 10, 160},
    {RodMarkerField(kw::calibration::kRightBottom, 1), 1903, 1973, 10, 160},
    {RodMarkerField(kw::calibration::kRightBottom, 2), 1902, 1974, 10, 160},
    {RodMarkerField(kw::calibration::kLeftTop, 0), 1889, 1969, 130, 80},
    {RodMarkerField(kw::calibration::kLeftTop, 1), 1891, 1970, 130, 80},
    {RodMarkerField(kw::calibration::kLeftTop, 2), 1890, 1971, 130, 80},
    {RodMarkerField(kw::calibration::kLeftMiddle, 0), 1895, 1975, 130, 120},
    {RodMarkerField(kw::calibration::kLeftMiddle, 1), 1897, 1976, 130, 120},
    {RodMarkerField(kw::calibration::kLeftMiddle, 2), 1896, 1977, 130, 120},
    {RodMarkerField(kw::calibration::kLeftBottom, 0), 1898, 1978, 130, 160},
    {RodMarkerField(kw::calibration::kLeftBottom, 1), 1900, 1979, 130, 160},
    {RodMarkerField(kw::calibration::kLeftBottom, 2), 1899, 1980, 130, 160},
    {kw::calibration::kRodMassField, 1905, 1981, 10, 200},
    {kw::calibration::kRodLengthField, 1906, 1982, 90, 200},
    {kw::calibration::kRodPlateField, 1904, 1983, 170, 200},
};

// Cuts at the last slash of either kind, so "C:\rods\a.ini" gives "C:\rods". A bare file name
// gives an empty folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

CQuorvinDimensionsPP::CQuorvinDimensionsPP(QWidget* parent) : QWidget(parent) {
  setObjectName(DialogObjectName(kw::calibration::ui::kQuorvinDimensionsDialog));
  setWindowTitle("Dimensions");
  const DialogTemplateLayout layout(*this, 250, 280);
  auto* units = new QLabel("All Units in metres", this);
  layout.Place(*units, -1, 10, 10, 100, 10);
  for (const FieldPlace& place : kMarkerPlaces) {
    // Relies on marker fields being numbered in threes from 0, ahead of the mass field. For Z of
    // right top the axis is 2, so its edit stands at 10 + 72 = 82 and its mark at 113. Mass,
    // length and plate have no axis and stay at their own x.
    const int axis = place.field < kw::calibration::kRodMassField ? place.field % 3 : 0;
    auto* edit = new QLineEdit(this);
    layout.Place(*edit, place.edit, place.x + 36 * axis, place.y, 30, 12);
    auto* mark = new QLabel("#", this);
    layout.Place(*mark, place.mark, place.x + 36 * axis + 31, place.y, 4, 12);
    mark->hide();
    // Stored by field, not by table row. ShowPage and TakeEdits use every index below
    // kRodFieldCount, so a new field needs a row in the table, or its pointer is never set.
    edits_[static_cast<size_t>(place.field)] = edit;
    marks_[static_cast<size_t>(place.field)] = mark;
    const int field = place.field;
    // textChanged also fires for setText, so the filling flag is what tells typing from ShowPage's
    // own writes. The "#" then stays until ShowPage sets it from page_.changed, even if the old
    // text is typed back.
    connect(edit, &QLineEdit::textChanged, this, [this, field] {
      if (page_.filling) return;
      kw::calibration::MarkRodFieldChanged(page_, field);
      marks_[static_cast<size_t>(field)]->show();
    });
  }
  iniPath_ = new QLineEdit(this);
  layout.Place(*iniPath_, 1880, 10, 260, 230, 12);
  auto* browse = new QPushButton("Browse for INI", this);
  layout.Place(*browse, 1881, 10, 225, 70, 14);
  auto* save = new QPushButton("Save INI", this);
  layout.Place(*save, 1033, 90, 225, 70, 14);
  auto* update = new QPushButton("Update Quorvin Segment and Results", this);
  update->setDefault(true);
  layout.Place(*update, 1, 10, 242, 150, 14);
  auto* cancel = new QPushButton("Cancel", this);
  layout.Place(*cancel, 2, 190, 242, 50, 14);
  cancel->hide();
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseIni(); });
  connect(save, &QPushButton::clicked, this, [this] { OnSaveIni(); });
  connect(update, &QPushButton::clicked, this, [this] { OnOK(); });
  // Returns an empty string when the prompt is cancelled. The callers test the member before
  // calling it and treat an empty path as nothing chosen.
  chooseFile = [this](bool saving, const std::string& folder) {
    const QString filter = "INI File (*.ini);;All Files (*.*)";
    const QString start = QString::fromStdString(folder);
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::calibrationIni);
    prompt.start = start;
    const QString path = saving ? kw::controls::PromptSaveFile(this, prompt)
                                : QFileDialog::getOpenFileName(this, QString(), start, filter);
    return path.toStdString();
  };
  g_quorvinDimensionsPage = this;
}

CQuorvinDimensionsPP::~CQuorvinDimensionsPP() {
  if (g_quorvinDimensionsPage == this) g_quorvinDimensionsPage = nullptr;
}

void CQuorvinDimensionsPP::ShowPage() {
  // Without the flag each setText that alters an edit would mark its field as changed by the user.
  page_.filling = true;
  for (int i = 0; i < kw::calibration::kRodFieldCount; ++i) {
    edits_[static_cast<size_t>(i)]->setText(QString::fromStdString(page_.texts[static_cast<size_t>(i)]));
    marks_[static_cast<size_t>(i)]->setVisible(page_.changed[static_cast<size_t>(i)]);
  }
  iniPath_->setText(QString::fromStdString(page_.iniPathText));
  page_.filling = false;
}

// Copies the texts exactly as typed; they are checked later by RodDimensionsRefusal.
// page_.iniPath, whose folder the file prompts start in, is separate from iniPathText and is not
// touched.
void CQuorvinDimensionsPP::TakeEdits() {
  for (int i = 0; i < kw::calibration::kRodFieldCount; ++i) {
    page_.texts[static_cast<size_t>(i)] = edits_[static_cast<size_t>(i)]->text().toStdString();
  }
  page_.iniPathText = iniPath_->text().toStdString();
}

bool CQuorvinDimensionsPP::OnSetActive() {
  const bool active = kw::calibration::ActivateRodDimensionsPage(page_);
  // When activation fails the widgets keep what they showed, and the caller gets false.
  if (active) ShowPage();
  return active;
}

void CQuorvinDimensionsPP::RefreshFromSegment() {
  // Taken first, so a field the refresh leaves alone comes back as typed and not with an older
  // text.
  TakeEdits();
  kw::calibration::RefreshRodDimensionsPage(page_);
  ShowPage();
}

void CQuorvinDimensionsPP::OnOK() {
  TakeEdits();
  // An empty string means the values are accepted. On a refusal nothing is applied and the edits
  // stay as typed for correction.
  if (const std::string refused = kw::calibration::RodDimensionsRefusal(page_); !refused.empty()) {
    ShowMessageBox(refused, kw::platform::WindowHandle{}, 0, kw::platform::MB_OK);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kw::calibration::ApplyRodDimensionsPage(page_);
  QApplication::restoreOverrideCursor();
}

void CQuorvinDimensionsPP::OnBrowseIni() {
  const std::string path = chooseFile ? chooseFile(false, FolderOf(page_.iniPath)) : std::string();
  if (path.empty()) return;
  // The choice is remembered in the settings before the file is loaded, so it does not depend on
  // the values being accepted.
  WriteProfileStdString(kw::calibration::kQuorvinSection, kw::calibration::kQuorvinIniKey, path);
  page_.iniPath = path;
  kw::calibration::LoadRodDimensionsIni(page_, path);
  // Must come before OnOK, which begins by reading the edits: without it the previous texts would
  // replace the values just loaded.
  ShowPage();
  OnOK();
  // OnOK does not redraw the page, so the fields are brought in line with the segment here.
  RefreshFromSegment();
  kw::calibration::ReloadActiveTesterRod();
  page_.changed.fill(false);
}

void CQuorvinDimensionsPP::OnSaveIni() {
  const std::string path = chooseFile ? chooseFile(true, FolderOf(page_.iniPath)) : std::string();
  if (path.empty()) return;
  // What goes to the file is what stands in the edits now, whether or not it was applied to the
  // segment.
  TakeEdits();
  if (const std::string refused = kw::calibration::RodDimensionsRefusal(page_); !refused.empty()) {
    ShowMessageBox(refused, kw::platform::WindowHandle{}, 0, kw::platform::MB_OK);
    return;
  }
  if (!kw::calibration::SaveRodDimensionsIni(page_, path))
    ShowMessageBox("Error! The rod file " + path + " could not be written.", kw::platform::WindowHandle{}, 0,
                   kw::platform::MB_OK);
  // Runs after a failed write too, so the page shows the state of page_ either way.
  ShowPage();
}

namespace kw::calibration::ui {
// Null before a page is built and after the registered one is destroyed.
CQuorvinDimensionsPP* QuorvinDimensionsPage() { return g_quorvinDimensionsPage; }
}  // namespace kw::calibration::ui
