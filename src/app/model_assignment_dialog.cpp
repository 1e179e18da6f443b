/*
 * Lets the user tick motion files per model and writes only changed assignments to the workspace.
 * The session holds the state: effective_ maps each file to the model wanted so far, original_
 * holds the baseline it is compared with, and checks_ is the view of effective_ for the current
 * model. The dialog reads the ticks into the session before it changes model, deletes or commits,
 * and redraws from the session after a change of model. Ticks must pass through StoreChecks before
 * the current model changes, or they are lost.
 */
#include "app/model_assignment_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/scoped_value.h"
#include "controls/dialog_buttons.h"
#include "core/message_boxes.h"
#include "core/strings.h"

namespace kw::app {

namespace {
void Tell(const std::string& text) {
  ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
}
}  // namespace

// A model that uses inverse kinematics yields 0 whatever the switches. Otherwise 1 switch on gives
// 1, 2 or 3 give 2, and other counts give 3, including none at all.
int DegreeOfFreedomClass(bool modelUsesInverseKinematics, int switchesOn) {
  if (modelUsesInverseKinematics) return 0;
  if (switchesOn == 1) return 1;
  if (switchesOn == 2 || switchesOn == 3) return 2;
  return 3;
}

// Text i must belong to model i, because the combo index is used as the model index.
std::vector<std::string> ModelComboTexts(const std::vector<AssignableModel>& models, bool longFileNames) {
  std::vector<std::string> texts;
  auto taken = [&texts](const std::string& text) {
    for (const auto& t : texts)
      if (CompareNoCase(t, text) == 0) return true;
    return false;
  };
  for (const auto& model : models) {
    if (longFileNames) {
      texts.push_back(model.name);
      continue;
    }
    std::string text = model.shortName;
    // Compares with the texts made so far: leg, LEG, leg become "leg", "LEG (2)" and "leg (3)",
    // since "leg (2)" then counts as taken too.
    for (int n = 2; taken(text); ++n) text = model.shortName + " (" + std::to_string(n) + ")";
    texts.push_back(text);
  }
  return texts;
}

void AssignModelToFile(IModelAssignmentWorkspace& workspace, const std::string& file,
                       const std::string& calibrationFile, const AssignableModel& model) {
  const std::string active = workspace.ActiveFileName();
  std::string calibration;
  // Only a model with a static base gets a calibration file, and the file passed in wins over the
  // model's own path. For other models the empty text is still written, replacing an earlier
  // calibration.
  if (model.hasStaticBase) calibration = calibrationFile.empty() ? model.calibrationFilePath : calibrationFile;
  workspace.SetFileCalibration(file, calibration);
  workspace.AssignToMotionFile(model.name, file);
  if (file == active) workspace.ActiveFileModelChanged(false);
}

bool ModelAssignmentSession::Fill() {
  if (currentModelName_.empty()) currentModelName_ = workspace_.ActiveModelName();
  models_ = workspace_.Models();
  comboTexts_ = ModelComboTexts(models_, workspace_.LongFileNames());
  fileTexts_.clear();
  listedFiles_.clear();
  checks_.clear();
  for (int i = 0; i < static_cast<int>(models_.size()); ++i) {
    const auto& model = models_[static_cast<size_t>(i)];
    // Without a preselected or active model the first one is taken; its name is then set, so later
    // ones must match it. The listed spelling replaces the given one because the ticks are
    // compared with case.
    if (currentModelName_.empty() || CompareNoCase(model.name, currentModelName_) == 0) {
      currentModelName_ = model.name;
      currentModel_ = i;
    }
    for (const auto& segment : workspace_.IkSegments(model.name))
      workspace_.SetDegreeOfFreedomClass(model.name, segment.name,
                                         DegreeOfFreedomClass(model.inverseKinematics, segment.switchesOn));
  }
  const bool longNames = workspace_.LongFileNames();
  for (const auto& file : workspace_.Files()) {
    listedFiles_.push_back(file.fullName);
    fileTexts_.push_back(longNames ? file.fullName : file.shortName);
    // Only a file not seen before takes its model from the workspace, so marks not yet applied
    // survive a refill.
    if (!original_.count(file.fullName)) {
      original_[file.fullName] = file.assignedModelName;
      effective_[file.fullName] = file.assignedModelName;
    }
    checks_.push_back(!currentModelName_.empty() && effective_[file.fullName] == currentModelName_);
  }
  return !models_.empty();
}

std::vector<bool> ModelAssignmentSession::Checks() const { return checks_; }

void ModelAssignmentSession::SetCheck(int item, bool checked) {
  if (item >= 0 && item < static_cast<int>(checks_.size())) checks_[static_cast<size_t>(item)] = checked;
}

std::string& ModelAssignmentSession::EffectiveModel(const std::string& file) { return effective_[file]; }

// A tick gives the file to the current model; a cleared tick takes it away only if it was this
// model's. With B current, an unticked file of model A therefore stays with A.
void ModelAssignmentSession::StoreChecks(const std::vector<bool>& checks) {
  if (currentModel_ == -1 || models_.empty()) return;
  if (currentModel_ >= static_cast<int>(models_.size())) currentModel_ = static_cast<int>(models_.size()) - 1;
  const std::string& name = models_[static_cast<size_t>(currentModel_)].name;
  if (name.empty()) {
    Tell("You must select a Model before selecting motion files!");
    return;
  }
  for (size_t i = 0; i < listedFiles_.size() && i < checks.size(); ++i) {
    std::string& model = EffectiveModel(listedFiles_[i]);
    if (checks[i])
      model = name;
    else if (model == name)
      model.clear();
  }
}

// Saves the ticks under the old model first, then derives them afresh for the new one. An index
// out of range selects none and shows no ticks, while the last model name is kept.
void ModelAssignmentSession::SelectModel(int index) {
  StoreChecks(checks_);
  if (index < 0 || index >= static_cast<int>(models_.size())) index = -1;
  const std::string name = index >= 0 ? models_[static_cast<size_t>(index)].name : std::string();
  for (size_t i = 0; i < listedFiles_.size(); ++i)
    checks_[i] = !name.empty() && EffectiveModel(listedFiles_[i]) == name;
  currentModel_ = index;
  if (index >= 0) currentModelName_ = name;
}

void ModelAssignmentSession::Apply() {
  StoreChecks(checks_);
  // Off for the whole loop and on again after it; a return added in between would leave the
  // drawing off.
  workspace_.SetDrawing3D(false);
  const std::string active = workspace_.ActiveFileName();
  std::map<std::string, std::string> statusTexts;
  for (const auto& file : listedFiles_) {
    const std::string& wanted = effective_[file];
    if (wanted == original_[file]) continue;
    if (wanted.empty()) {
      workspace_.ClearFileAssignment(file);
      if (file == active) workspace_.ActiveFileModelChanged(true);
      continue;
    }
    const AssignableModel* model = nullptr;
    for (const auto& m : models_)
      if (m.name == wanted) model = &m;
    if (!model) continue;
    // A lookup without a hit gives an empty name, and AssignModelToFile then falls back to the
    // model's own path.
    const std::string calibration =
        model->hasStaticBase ? workspace_.FindCalibrationFileByPath(model->calibrationFilePath) : std::string();
    if (model->showsStatus) {
      // One text per model grows with each file: the second file of a model shows the heading and
      // both names.
      std::string& status = statusTexts[model->name];
      if (status.empty())
        status =
            "Kestrova is calculating position and orientation of all segments"
            "\nIf necessary, Kestrova creates new Helen Hayes based joint centers\n";
      status += file + "\n";
      workspace_.ShowStatus(status);
    }
    AssignModelToFile(workspace_, file, calibration, *model);
  }
  original_ = effective_;
  workspace_.UpdateWorkspaceStatus();
  workspace_.SetDrawing3D(true);
}

ModelAssignmentSession::DeleteResult ModelAssignmentSession::DeleteModel(int comboIndex) {
  if (comboIndex < 0 || comboIndex >= static_cast<int>(models_.size())) return DeleteResult::Nothing;
  const std::string name = models_[static_cast<size_t>(comboIndex)].name;
  // Marks are committed first, because a model with files assigned can't be closed: unticking its
  // files and deleting it works in one go. The commit stands even when the close is refused.
  Apply();
  if (!workspace_.CloseModel(name)) return DeleteResult::Refused;
  // Clearing the name lets Fill choose the active model, or the first when none is active.
  currentModelName_.clear();
  currentModel_ = -1;
  if (!Fill()) {
    workspace_.SwitchToMode(1);
    Tell("There are currently no models opened.");
    return DeleteResult::NoModelsLeft;
  }
  const int selection = currentModel_;
  // With -1 here SelectModel has no old model to store ticks for and only derives those of the new
  // one.
  currentModel_ = -1;
  SelectModel(selection);
  if (workspace_.ApplicationMode() == 2) workspace_.HideModelBuilderDialogs();
  return DeleteResult::Closed;
}

}  // namespace kw::app

using kw::app::ModelAssignmentSession;

CAssignModelsToMotionFilesDlg::CAssignModelsToMotionFilesDlg(kw::app::IModelAssignmentWorkspace& workspace,
                                                             QWidget* parent)
    : QDialog(parent), workspace_(workspace), session_(workspace) {
  setObjectName("IDD_236");
  setWindowTitle("Assign Models to Motion Data");
  models_ = new QComboBox(this);
  models_->setObjectName("IDC_1225");
  files_ = new QListWidget(this);
  files_->setObjectName("IDC_1100");
  auto* remove = new QPushButton("Delete Selected Model", this);
  remove->setObjectName("IDC_1226");
  // Otherwise Enter could press the delete button, as push buttons in a QDialog are auto-default.
  remove->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Select a model", this));
  auto* modelRow = new QHBoxLayout;
  modelRow->addWidget(models_, 1);
  modelRow->addWidget(remove);
  layout->addLayout(modelRow);
  layout->addWidget(new QLabel("Check the checkbox for the trials to build with this model", this));
  layout->addWidget(files_);
  layout->addLayout(kw::controls::OkCancelRow(this));

  connect(remove, &QPushButton::clicked, this, [this] { OnDeleteModel(); });
  connect(models_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) OnModelSelected(index);
  });
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { OnHelp(); });
}

bool CAssignModelsToMotionFilesDlg::OnHelp() {
  workspace_.OpenHelpTopic("/associatingstaticwithmovement.htm");
  return true;
}

bool CAssignModelsToMotionFilesDlg::OnInitDialog() {
  if (!session_.Fill()) {
    kw::app::Tell("There are no models to manage!");
    return false;
  }
  if (session_.ListedFiles().empty()) return false;
  ShowLists();
  return true;
}

// The lists are filled before the window appears. Without models, or without files to tick, the
// caller gets Rejected and no dialog opens; only the first case shows a message.
int CAssignModelsToMotionFilesDlg::exec() {
  if (!OnInitDialog()) {
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return QDialog::exec();
}

void CAssignModelsToMotionFilesDlg::ShowLists() {
  // Clearing and refilling the combo fires currentIndexChanged; the flag keeps that from entering
  // OnModelSelected and filling the lists again. It is reset on leaving the method.
  const kw::core::ScopedValue fillingNow(filling_, true);
  models_->clear();
  for (const auto& text : session_.ComboTexts()) models_->addItem(QString::fromStdString(text));
  models_->setCurrentIndex(session_.CurrentModel());
  files_->clear();
  const auto checks = session_.Checks();
  for (size_t i = 0; i < session_.FileTexts().size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(session_.FileTexts()[i]), files_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checks[i] ? Qt::Checked : Qt::Unchecked);
  }
}

void CAssignModelsToMotionFilesDlg::ReadChecks() {
  for (int i = 0; i < files_->count(); ++i) session_.SetCheck(i, files_->item(i)->checkState() == Qt::Checked);
}

void CAssignModelsToMotionFilesDlg::OnModelSelected(int index) {
  // The list still shows the old model's ticks here, so they must be read before the selection
  // moves on.
  ReadChecks();
  session_.SelectModel(index);
  ShowLists();
}

void CAssignModelsToMotionFilesDlg::OnDeleteModel() {
  ReadChecks();
  switch (session_.DeleteModel(models_->currentIndex())) {
    case ModelAssignmentSession::DeleteResult::NoModelsLeft:
      QDialog::reject();
      return;
    case ModelAssignmentSession::DeleteResult::Closed:
      ShowLists();
      return;
    case ModelAssignmentSession::DeleteResult::Refused:
    case ModelAssignmentSession::DeleteResult::Nothing:
      return;
  }
}

void CAssignModelsToMotionFilesDlg::accept() {
  ReadChecks();
  session_.Apply();
  QDialog::accept();
}

void CAssignModelsToMotionFilesDlg::reject() { QDialog::reject(); }
