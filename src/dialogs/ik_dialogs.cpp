/*
 * Puts two command value structs on screen and writes the user's choices back on OK. Each
 * constructor builds and places the controls, and OnInitDialog fills them later, when the dialog
 * is first shown. The frame-range dialog gathers its entries in OnOK into a copy that Accept may
 * refuse, while the IMU dialog keeps a working copy that its combo box and Browse update as the
 * user chooses. InstallIKDialogs registers both by value type, which ties the dialogs to the
 * command pipeline.
 */
#include "dialogs/ik_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "dialogs/dialog_template.h"
#include "pipeline/command_dialogs.h"
#include "platform/user_interface.h"

using kw::models::IKFrameRangeValues;
using kw::models::OpenSimVersion;

// Holds values by reference, so the caller's struct must outlive the dialog. The controls stay
// empty here until OnInitDialog runs.
CGOMFrameDialog::CGOMFrameDialog(IKFrameRangeValues& values, QWidget* parent) : CInitDialog(parent), values_(values) {
  setObjectName(DialogObjectName(427));
  setWindowTitle("Inverse Kinematics Frame Range");
  const DialogTemplateLayout layout(*this, 323, 146);
  const auto label = [&](const char* text, int id, int x, int y, int w, int h) {
    auto* made = new QLabel(text, this);
    layout.Place(*made, id, x, y, w, h);
    return made;
  };
  const auto edit = [&](int id, int x, int y, int w, int h) {
    auto* made = new QLineEdit(this);
    layout.Place(*made, id, x, y, w, h);
    return made;
  };
  label("Processing File:", 2187, 4, 11, 51, 8);
  fileName_ = edit(2188, 63, 7, 253, 17);
  fileName_->setReadOnly(true);
  label("Start Frame", 2179, 13, 39, 42, 8);
  start_ = edit(2178, 63, 35, 40, 14);
  label("End Frame", 2180, 134, 38, 35, 8);
  end_ = edit(1746, 175, 35, 40, 14);
  // Labels and inputs of the OpenSim form are gathered in one list, so OnInitDialog can show or
  // hide them together. A control added to that form must join the list, or it would also appear
  // in the plain form.
  openSimControls_.push_back(label("Lumbar Tilt", 5153, 19, 70, 36, 8));
  lumbarTilt_ = edit(5150, 63, 67, 40, 14);
  subtalarZero_ = new QCheckBox("Set Subtalar Angles to Zero", this);
  layout.Place(*subtalarZero_, 5149, 144, 71, 101, 10);
  openSimControls_.push_back(label("Filter Cutoff:", 5218, 17, 99, 38, 8));
  filterCutoff_ = edit(5219, 63, 96, 40, 14);
  openSimControls_.push_back(label("OpenSimVersion", 5279, 144, 92, 54, 8));
  version_ = new QComboBox(this);
  layout.Place(*version_, 1028, 205, 90, 94, 30);
  openSimControls_.insert(openSimControls_.end(), {lumbarTilt_, subtalarZero_, filterCutoff_, version_});
  label("Last Frame", kStaticControlId, 20, 122, 39, 10);
  lastFrame_ = label("", 2189, 76, 123, 39, 8);
  layout.Place(*MakeOkButton(), 1, 140, 124, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 209, 124, 50, 14);
}

void CGOMFrameDialog::OnInitDialog() {
  start_->setText(QString::number(values_.startFrame));
  end_->setText(QString::number(values_.endFrame));
  fileName_->setText(QString::fromStdString(values_.fileName));
  lastFrame_->setText(QString::number(values_.lastFrame));
  version_->clear();
  version_->addItems({"1.9 or earlier", "2.0 to 2.2", "2.3 Beta and newer"});
  // Preselects the newest version. The item order matters, because OnOK turns the index back into
  // an OpenSimVersion.
  version_->setCurrentIndex(2);
  // The OpenSim form opens on fixed defaults (tilt 0, subtalar angles zeroed, cutoff 6) rather
  // than on what the command held.
  if (values_.openSimForm) {
    setWindowTitle("OpenSim Export");
    values_.lumbarTilt = 0.0f;
    lumbarTilt_->setText("0");
    values_.subtalarZero = true;
    subtalarZero_->setChecked(true);
    filterCutoff_->setText("6");
  }
  for (QWidget* control : openSimControls_) control->setVisible(values_.openSimForm);
}

void CGOMFrameDialog::OnOK() {
  // Edits go into a copy, so a refused entry leaves the caller's values as they were before OK.
  IKFrameRangeValues edited = values_;
  edited.startText = start_->text().toStdString();
  edited.endText = end_->text().toStdString();
  if (edited.openSimForm) {
    edited.lumbarTiltText = lumbarTilt_->text().toStdString();
    edited.filterCutoffText = filterCutoff_->text().toStdString();
    edited.subtalarZero = subtalarZero_->isChecked();
    const int choice = version_->currentIndex();
    // Index 0 gives kUpTo19 and 2 gives k23AndNewer; anything else, including -1 for no selection,
    // falls to k20To22.
    edited.version = choice == 0 ? OpenSimVersion::kUpTo19 : choice == 2 ? OpenSimVersion::k23AndNewer : OpenSimVersion::k20To22;
  }
  // An empty result means the entries were accepted. Otherwise the text is shown with a full stop
  // added, and returning before accept() keeps the dialog open with the entries as typed.
  const std::string refusal = edited.Accept();
  if (!refusal.empty()) {
    ShowMessageBox(refusal + ".", nullptr, 0, kw::platform::MB_OK);
    return;
  }
  values_ = edited;
  accept();
}

namespace kw::dialogs {

std::vector<std::pair<std::string, std::string>> ImuFileItems(const std::vector<std::string>& loadedFiles) {
  const auto nameOf = [](const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
  };
  std::vector<std::pair<std::string, std::string>> items;
  for (const std::string& path : loadedFiles) {
    const std::string name = nameOf(path);
    // The count includes the file itself, so 1 means a unique name and 2 or more a repeated one.
    // With "a/walk.c3d" and "b/walk.c3d" loaded, both count 2 and are shown as "walk.c3d (a)" and
    // "walk.c3d (b)". A path without a slash has no folder to show and keeps its bare name.
    size_t same = 0;
    for (const std::string& other : loadedFiles) same += CompareNoCase(nameOf(other), name) == 0 ? 1 : 0;
    const size_t slash = path.find_last_of("/\\");
    items.emplace_back(same > 1 && slash != std::string::npos ? name + " (" + path.substr(0, slash) + ")" : name, path);
  }
  // Sorts by the shown text; the stable sort leaves items that compare equal in loaded order. Each
  // path travels with its text in the pair, so the two cannot drift apart.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return CompareNoCase(a.first, b.first) < 0; });
  return items;
}

}  // namespace kw::dialogs

CNIOSH_IMU_DIALOG::CNIOSH_IMU_DIALOG(ImuInputValues& values, QWidget* parent)
    : CInitDialog(parent), values_(values), edited_(values) {
  setObjectName(DialogObjectName(479));
  setWindowTitle("REZOV IMU Input");
  const DialogTemplateLayout layout(*this, 300, 120);
  // Builds one label, read-only edit and "..." button, 20 units below the previous row, and
  // returns the edit and button for wiring.
  const auto row = [&](const char* text, int labelId, int editId, int buttonId, int y) {
    auto* label = new QLabel(text, this);
    layout.Place(*label, labelId, 7, y + 3, 80, 8);
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    layout.Place(*edit, editId, 90, y, 180, 14);
    auto* button = new QPushButton("...", this);
    layout.Place(*button, buttonId, 274, y, 18, 14);
    return std::make_pair(edit, button);
  };
  auto* c3dLabel = new QLabel("C3D File:", this);
  layout.Place(*c3dLabel, kStaticControlId, 7, 10, 80, 8);
  c3dFile_ = new QComboBox(this);
  layout.Place(*c3dFile_, 5287, 90, 7, 202, 60);
  const auto motion = row("IMU Motion File:", 5288, 5289, 5291, 27);
  const auto floor = row("IMU Floor Cal File:", 5281, 5282, 5285, 47);
  const auto standing = row("IMU Standing Cal File:", 5283, 5284, 5286, 67);
  motionFile_ = motion.first;
  floorFile_ = floor.first;
  standingFile_ = standing.first;
  connect(motion.second, &QPushButton::clicked, this, [this] { Browse(motionFile_, edited_.motionFile, "IMU Motion File"); });
  connect(floor.second, &QPushButton::clicked, this, [this] { Browse(floorFile_, edited_.floorFile, "IMU Floor Cal File"); });
  connect(standing.second, &QPushButton::clicked, this,
          [this] { Browse(standingFile_, edited_.standingFile, "IMU Standing Cal File"); });
  // Index -1 means no selection and is ignored, so emptying the selection does not erase the
  // chosen file.
  connect(c3dFile_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) edited_.c3dFile = c3dFile_->itemData(index).toString().toStdString();
  });
  layout.Place(*MakeOkButton(), 1, 180, 98, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 242, 98, 50, 14);
}

void CNIOSH_IMU_DIALOG::OnInitDialog() {
  // Copies again, so that changes made to values between construction and first showing are picked
  // up.
  edited_ = values_;
  motionFile_->setText(QString::fromStdString(edited_.motionFile));
  floorFile_->setText(QString::fromStdString(edited_.floorFile));
  standingFile_->setText(QString::fromStdString(edited_.standingFile));
  // Without the blocker, adding the first item to the empty list would select it, and the handler
  // would overwrite edited_.c3dFile before findData below looks it up.
  const QSignalBlocker quiet(c3dFile_);
  c3dFile_->clear();
  for (const auto& [shown, path] : kw::dialogs::ImuFileItems(edited_.loadedFiles))
    c3dFile_->addItem(QString::fromStdString(shown), QString::fromStdString(path));
  // The command's file when it is loaded; otherwise nothing is selected and the file is kept.
  c3dFile_->setCurrentIndex(c3dFile_->findData(QString::fromStdString(edited_.c3dFile)));
}

// Updates the working copy and its edit together; file must be a member of edited_ for OnOK to
// pass the choice on. A cancelled dialog or an empty path changes neither.
void CNIOSH_IMU_DIALOG::Browse(QLineEdit* edit, std::string& file, const char* title) {
  std::optional<std::string> chosen;
  if (openFileDialog) {
    chosen = openFileDialog(title);
  } else {
    // Starts from the current file, so choosing again opens at the earlier choice.
    const QString path = QFileDialog::getOpenFileName(this, title, QString::fromStdString(file), {}, nullptr,
                                                      QFileDialog::ReadOnly);
    if (!path.isEmpty()) chosen = path.toStdString();
  }
  if (!chosen || chosen->empty()) return;
  file = *chosen;
  edit->setText(QString::fromStdString(file));
}

void CNIOSH_IMU_DIALOG::OnOK() {
  values_ = edited_;
  accept();
}

namespace kw::dialogs {

// Each request builds a fresh dialog on the stack, run modally over the active window. The dialog
// refers to the command's own values, so accepted edits are already there when the function
// returns true.
void InstallIKDialogs() {
  kw::pipeline::SetCommandDialog<IKFrameRangeValues>([](IKFrameRangeValues& values) {
    CGOMFrameDialog dialog(values, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
  });
  kw::pipeline::SetCommandDialog<ImuInputValues>([](ImuInputValues& values) {
    CNIOSH_IMU_DIALOG dialog(values, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
  });
}

}  // namespace kw::dialogs
