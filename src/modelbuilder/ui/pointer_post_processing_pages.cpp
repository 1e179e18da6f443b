/*
 * Shows the two pages for digitizing landmarks with a pointer and passes each click on to the
 * pointer state held by the Post Process page. That page's handlers call the state or set its
 * pending flags, tell the user of any problem, and then run RefreshPage, which refreshes the state
 * before copying it into the controls. The Config page keeps its own pointer definition and
 * landmark records and displays them. Both pages share the INI paths stored in the program
 * settings and the sheet's seams, which supply the file dialogs, result display and event bar.
 * List rows serve as indices: a landmark row indexes the landmark records, and an event row is the
 * event number handed to the state.
 */
#include "modelbuilder/ui/pointer_post_processing_pages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/object_names.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "digitizing/pointer_landmarks.h"
#include "digitizing/pointer_signals.h"
#include "models/core/link_model_base.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/builder_windows.h"
#include "modelbuilder/ui/builder_support.h"
#include "workspace/animation_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/document/model_windows.h"

namespace kw::modelbuilder::ui {

namespace {

// The sheet registered by its constructor and unregistered by its destructor. This pointer does
// not own it.
CPointerPostProcessingSheet* g_pointerSheet = nullptr;

QString Pq(const std::string& text) { return QString::fromStdString(text); }

// The control id becomes the object name, so the box can be found by name. The user cannot type
// here; the text comes from setText calls in the pages.
QLineEdit* ReadOnlyPathEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Pq(kw::controls::ControlName(id)));
  edit->setReadOnly(true);
  return edit;
}

QListWidget* PointerListBox(QWidget* parent, int id) {
  auto* list = new QListWidget(parent);
  list->setObjectName(Pq(kw::controls::ControlName(id)));
  return list;
}

// Signals are blocked because clearing and refilling a list changes its current row, which would
// otherwise run the Config page's landmark handler in the middle of a refill. The current row is
// lost, so a caller that wants to keep it has to save and restore it.
void FillPointerLines(QListWidget& list, const std::vector<std::string>& lines) {
  const QSignalBlocker blocker(list);
  list.clear();
  for (const std::string& line : lines) list.addItem(Pq(line));
}

constexpr const char* kPointerFilter = "INI File (*.ini);;NDI RIG File (*.rig);;All Files (*.*)";
constexpr const char* kIniFilter = "INI File (*.ini);;All Files (*.*)";

// A chosen pointer definition file stored (a rigid-body file's starting marker asked for), then
// the configured file read again whatever was chosen.
void ChoosePointerFile(const PointerSheetSeams& seams, kw::digitizing::PointerDefinition& definition) {
  // An unset seam gives an empty path and so behaves like a cancelled dialog.
  const std::string path =
      seams.chooseOpenPath ? seams.chooseOpenPath("Browse Pointer Definition", kPointerFilter) : std::string();
  if (!path.empty()) {
    // The path is stored before the read below, which is given no path of its own. For a
    // rigid-body file the starting marker is also asked for before that read.
    WriteProfileStdString(kw::digitizing::kPointerSection, kw::digitizing::kPointerFileKey, path);
    if (kw::digitizing::IsRigPath(path)) kw::digitizing::AskRigStartingMarker();
  }
  kw::digitizing::ReadPointerDefinition(definition);
}

// Reads the setting on each call, so a path stored from one page is seen by the other the next
// time it asks.
std::string ConfiguredPath(const char* key) { return GetProfileStdString(kw::digitizing::kPointerSection, key); }

}  // namespace

// The model windows are made first, so a sheet constructed during that call is already registered
// when the pointer is read. The result can still be null.
CPointerPostProcessingSheet* PointerSheet() {
  kw::document::MakeModelWindows();
  return g_pointerSheet;
}

// Both pages keep a reference to this sheet's seams member rather than a copy, so the program can
// fill in the functions after construction and the pages will use them. The page handlers act at
// once, so no change waits for the sheet's own buttons, which are hidden when present. The sheet
// starts hidden and non-modal.
CPointerPostProcessingSheet::CPointerPostProcessingSheet(QWidget* parent)
    : CResizablePropertySheet("Post Processing Digitizing Pointer (Uses Legacy INI File!)", parent) {
  setObjectName(Pq(kw::controls::DialogName(362, "sheet")));
  setModal(false);
  if (buttons_ != nullptr) buttons_->hide();
  post_ = new CDigitizingPointerPostProcessingPP(seams, this);
  AddPage(post_, "Post Process");
  config_ = new CDigitizingPointerConfigPP(seams, this);
  AddPage(config_, "Config");
  hide();
  // The sheet constructed last becomes the registered one.
  g_pointerSheet = this;
}

// Clears the registration only if it is still this sheet's. If sheet A is built and then sheet B,
// destroying A leaves B registered.
CPointerPostProcessingSheet::~CPointerPostProcessingSheet() {
  if (g_pointerSheet == this) g_pointerSheet = nullptr;
}

// ===================== Post Process =====================

CDigitizingPointerPostProcessingPP::CDigitizingPointerPostProcessingPP(const PointerSheetSeams& seams, QWidget* parent)
    : QWidget(parent), seams_(seams) {
  setObjectName(Pq(kw::controls::DialogName(362)));
  auto* layout = new QVBoxLayout(this);
  auto* files = new QGridLayout;
  // Each row ties a browse button to its path box. The last column is the address of the member
  // pointer, so the loop below can create the box and store it in the right member.
  const struct {
    int button;
    const char* text;
    int edit;
    QLineEdit** target;
  } rows[] = {{1100, "Browse For Stationary File (e.g. Standing Trial)", 1746, &modelEdit_},
              {1101, "Browse For Pointer INI File", 1747, &pointerEdit_},
              {1793, "Browse For Pointer Motion File", 1766, &trialEdit_},
              {1794, "Browse For Landmarks INI File", 1748, &landmarksEdit_}};
  // Kept in row order, because the connections further down pick the buttons by index: 0
  // stationary file, 1 pointer file, 2 pointer trial, 3 landmarks file.
  std::vector<QPushButton*> browse;
  for (int r = 0; r < 4; ++r) {
    browse.push_back(MakeButton(this, rows[r].button, rows[r].text));
    *rows[r].target = ReadOnlyPathEdit(this, rows[r].edit);
    files->addWidget(browse.back(), r, 0);
    files->addWidget(*rows[r].target, r, 1);
  }
  layout->addLayout(files);
  auto* events = new QGroupBox("Create Events", this);
  auto* eventRow = new QHBoxLayout(events);
  QPushButton* create = MakeButton(this, 1792, "Create Ostrel Pointer Events");
  QPushButton* edit = MakeButton(this, 1770, "Edit Events");
  QPushButton* add = MakeButton(this, 1771, "Add Event");
  for (QPushButton* button : {create, edit, add}) eventRow->addWidget(button);
  layout->addWidget(events);
  auto* landmarkBox = new QGroupBox("Create Landmarks", this);
  auto* landmarkLayout = new QGridLayout(landmarkBox);
  landmarkLayout->addWidget(MakeLabel(this, 0, "Landmarks"), 0, 0);
  landmarkLayout->addWidget(MakeLabel(this, 1775, "Associated Event"), 0, 1);
  landmarks_ = PointerListBox(this, 1765);
  events_ = PointerListBox(this, 1769);
  landmarkLayout->addWidget(landmarks_, 1, 0);
  landmarkLayout->addWidget(events_, 1, 1);
  // This box is in no layout and stays hidden, but RefreshPage still writes the state's window
  // value into it.
  windowEdit_ = ReadOnlyPathEdit(this, 1831);
  windowEdit_->hide();
  QPushButton* createLandmarks = MakeButton(this, 1034, "Create Landmarks From Digitized Locations");
  updatePose_ = new QCheckBox("Update Pose", this);
  updatePose_->setObjectName(Pq(kw::controls::ControlName(1803)));
  updatePose_->setChecked(true);
  landmarkLayout->addWidget(createLandmarks, 2, 0);
  landmarkLayout->addWidget(updatePose_, 2, 1);
  layout->addWidget(landmarkBox);
  auto* standing = new QGroupBox("Standing File Save Options", this);
  auto* standingRow = new QHBoxLayout(standing);
  QPushButton* newStanding = MakeButton(this, 1772, "Create New Standing Trial");
  standingRow->addWidget(newStanding);
  standingRow->addWidget(MakeLabel(this, 0, "Suffix"));
  suffix_ = new QLineEdit(this);
  suffix_->setObjectName(Pq(kw::controls::ControlName(1821)));
  standingRow->addWidget(suffix_);
  QPushButton* saveTemplate = MakeButton(this, 1944, "Save Model Template");
  standingRow->addWidget(saveTemplate);
  layout->addWidget(standing);
  auto* movement = new QGroupBox("Movement File Updates", this);
  auto* movementRow = new QHBoxLayout(movement);
  QPushButton* load = MakeButton(this, 1817, "Load Movement Trials");
  QPushButton* update = MakeButton(this, 1816, "Update Movement Trials");
  movementRow->addWidget(load);
  movementRow->addWidget(update);
  layout->addWidget(movement);

  connect(browse[0], &QPushButton::clicked, this, [this] { OnBrowseStationaryFile(); });
  connect(browse[1], &QPushButton::clicked, this, [this] { OnBrowsePointerIniFile(); });
  connect(browse[2], &QPushButton::clicked, this, [this] { OnBrowsePointerTrial(); });
  connect(browse[3], &QPushButton::clicked, this, [this] { OnBrowseLandmarksIniFile(); });
  connect(create, &QPushButton::clicked, this, [this] { OnCreatePointerEvents(); });
  connect(edit, &QPushButton::clicked, this, [this] { OnEditEvents(); });
  connect(add, &QPushButton::clicked, this, [this] { OnAddEvent(); });
  // Both lists react to itemClicked, not to a change of current row. Rows set from code therefore
  // run no handler, while clicking the row that is already current runs it again and returns to
  // its event frame.
  connect(landmarks_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnLandmarkSelected(landmarks_->row(item)); });
  connect(events_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnEventSelected(events_->row(item)); });
  connect(createLandmarks, &QPushButton::clicked, this, [this] { OnCreateLandmarks(); });
  connect(newStanding, &QPushButton::clicked, this, [this] { OnCreateStandingTrial(); });
  connect(saveTemplate, &QPushButton::clicked, this, [this] { OnSaveModelTemplate(); });
  connect(load, &QPushButton::clicked, this, [this] { OnLoadMovementTrials(); });
  connect(update, &QPushButton::clicked, this, [this] { OnUpdateMovementTrials(); });
  suffix_->setText(Pq(state_.suffix));
  landmarksEdit_->setText(Pq(ConfiguredPath(kw::digitizing::kLandmarksFileKey)));
}

// Qt also sends this event when the page's tab is chosen, so a file picked on the Config page is
// taken up on returning here.
void CDigitizingPointerPostProcessingPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Activate();
}

// An empty problem means success. Returning true after the message lets a handler report and stop
// in one line, as in "if (Told(...)) return;".
bool CDigitizingPointerPostProcessingPP::Told(const kw::digitizing::PointerProblem& problem) const {
  if (!problem) return false;
  Tell(*problem);
  return true;
}

// The state is activated before the page is drawn from it. The geometry flag is cleared once the
// message has been shown, so a later activation repeats it only if the flag has been set again.
void CDigitizingPointerPostProcessingPP::Activate() {
  state_.Activate();
  if (state_.geometryMissing) {
    Tell("The pointer file is a rigid-body file without tip markers or offsets: the tip cannot be computed from it.");
    state_.geometryMissing = false;
  }
  RefreshPage();
}

// Replacing the whole state also drops its pending flags and pointer definition. The suffix box is
// written here because RefreshPage does not touch it, and that also discards anything typed. A
// hidden page needs no refresh now, since its next showing activates it.
void CDigitizingPointerPostProcessingPP::Reset() {
  state_ = kw::digitizing::PointerPostProcessing();
  suffix_->setText(Pq(state_.suffix));
  if (isVisible()) RefreshPage();
}

// The state's refresh has to come first, because the controls below are filled from its results.
void CDigitizingPointerPostProcessingPP::RefreshPage() {
  state_.Refresh();
  modelEdit_->setText(Pq(state_.modelName));
  trialEdit_->setText(Pq(state_.pointerTrial));
  pointerEdit_->setText(Pq(ConfiguredPath(kw::digitizing::kPointerFileKey)));
  windowEdit_->setText(QString::number(state_.window));
  // Every event has the same label, so the row is what tells them apart: with three events the
  // list holds three identical lines, rows 0 to 2, and a row number is the event number used by
  // the handlers.
  FillPointerLines(*events_, std::vector<std::string>(static_cast<size_t>(state_.EventCount()), kw::digitizing::kPointerEventName));
  std::vector<std::string> sections;
  for (const auto& landmark : state_.landmarks) sections.push_back(landmark.section);
  // The row is saved before the refill clears it and restored only if it still exists. With row 4
  // selected and a new list of three landmarks, nothing is selected afterwards.
  const int selected = landmarks_->currentRow();
  FillPointerLines(*landmarks_, sections);
  if (selected >= 0 && selected < landmarks_->count()) {
    const QSignalBlocker blocker(landmarks_);
    landmarks_->setCurrentRow(selected);
  }
}

void CDigitizingPointerPostProcessingPP::OnBrowseStationaryFile() {
  const std::string path = seams_.chooseOpenPath ? seams_.chooseOpenPath("Open Standing Trial", "C3D File (*.c3d)")
                                                 : std::string();
  if (path.empty() || g_pDocument == nullptr) return;
  // The old name is copied now because AdoptModel replaces the state's model further down.
  const std::string previous = state_.modelName;
  if (ZIdCapDataFile* trial = state_.Trial()) trial->SetModelName("");
  // The old model goes only once the new one exists.
  IWorkspaceLinkModel* created = g_pDocument->CreateHybridModelFromTrial(path);
  if (created == nullptr) return;
  const std::string name = created->GetName();
  // Removal goes by name, so it is skipped when the new model has the same name apart from case.
  // Without the test, making a model again from the same standing trial could remove the model
  // just created.
  if (!previous.empty() && !EqualNoCase(previous, name)) RemoveFileFromWorkspace(previous);
  state_.AdoptModel(name);
  kw::modelbuilder::BuilderWindows().ShowPageAndRefresh(kw::modelbuilder::BuilderSheet::Segments);
  MarkDocumentModified();
  RefreshPage();
}

// The signals are marked for recomputing even when the dialog is cancelled, because
// ChoosePointerFile has then still read the configured file again. The flags are set before
// RefreshPage so that the state's refresh sees them.
void CDigitizingPointerPostProcessingPP::OnBrowsePointerIniFile() {
  ChoosePointerFile(seams_, state_.definition);
  if (state_.definition.noGeometry)
    Tell("The pointer file is a rigid-body file without tip markers or offsets: the tip cannot be computed from it.");
  state_.setUpPointer = state_.computeSignals = true;
  RefreshPage();
  kw::modelbuilder::BuilderWindows().ShowPageAndRefresh(kw::modelbuilder::BuilderSheet::Segments);
}

// The current pointer trial is closed before new files are chosen, so cancelling leaves the page
// with no pointer trial. When several files are opened, the first becomes the pointer trial.
void CDigitizingPointerPostProcessingPP::OnBrowsePointerTrial() {
  if (!seams_.openMotionFiles) return;
  if (!state_.pointerTrial.empty()) CloseMotionFileByName(state_.pointerTrial);
  kw::workspace::Views().UpdateFileList();
  const std::vector<std::string> names = seams_.openMotionFiles();
  state_.pointerTrial = names.empty() ? std::string() : names.front();
  // The trial is assigned to the model only when both exist. This comes after pointerTrial is set,
  // so the newly chosen trial is the one looked up.
  if (LinkModel_Hybrid* model = state_.Model())
    if (ZIdCapDataFile* trial = state_.Trial()) model->AssignToMotionFile(*trial);
  state_.reloadLandmarks = state_.setUpPointer = state_.computeSignals = true;
  RefreshPage();
}

// Cancelling keeps the stored path and does not ask for the landmarks to be reloaded, but the
// signals are still marked for recomputing and the page is refreshed.
void CDigitizingPointerPostProcessingPP::OnBrowseLandmarksIniFile() {
  const std::string path =
      seams_.chooseOpenPath ? seams_.chooseOpenPath("Browse For Landmarks INI File", kIniFilter) : std::string();
  if (!path.empty()) {
    WriteProfileStdString(kw::digitizing::kPointerSection, kw::digitizing::kLandmarksFileKey, path);
    landmarksEdit_->setText(Pq(path));
    state_.reloadLandmarks = true;
  }
  state_.computeSignals = true;
  RefreshPage();
}

// A reported problem ends the handler before the document is marked as modified.
void CDigitizingPointerPostProcessingPP::OnCreatePointerEvents() {
  CProcessingLog log;
  if (Told(state_.CreatePointerEvents(log))) return;
  MarkDocumentModified();
  RefreshPage();
}

// Each call flips the bar between shown and hidden. Without a motion file the flag keeps its
// value.
void CDigitizingPointerPostProcessingPP::OnEditEvents() {
  if (state_.Trial() == nullptr) return Tell("No Action Taken! Motion File doesn't exist");
  editEventsShown_ = !editEventsShown_;
  if (seams_.showEditEventsBar) seams_.showEditEventsBar(editEventsShown_);
}

void CDigitizingPointerPostProcessingPP::OnAddEvent() {
  CProcessingLog log;
  if (Told(state_.AddEvent(kw::workspace::AnimationView().CurrentFrame(), log))) return;
  MarkDocumentModified();
  RefreshPage();
  // Setting the flag to false makes the toggle in OnEditEvents come out as shown. If the bar was
  // already open, the flag goes true, false, true and the bar stays open instead of closing.
  editEventsShown_ = false;
  OnEditEvents();
}

// Playback is stopped first so that it does not run on past the event's frame. A frame of zero or
// less leaves the animation where it is, yet the number is still written to the frame box.
void CDigitizingPointerPostProcessingPP::ShowEventFrame(int event) {
  const int32_t frame = kw::digitizing::GetEventFrame(state_.Trial(), event);
  kw::workspace::AnimationView().StopAnimating();
  if (frame > 0) kw::workspace::AnimationView().SetCurrentFrame(frame);
  kw::workspace::AnimationControl().SetFrameBox(frame);
}

// Shows the event tied to the clicked landmark. A negative event means there is none, so the event
// list loses its selection and current row, and ShowEventFrame is still called with that negative
// number.
void CDigitizingPointerPostProcessingPP::OnLandmarkSelected(int landmark) {
  if (landmark < 0) return;
  const int event = state_.EventOfLandmark(static_cast<size_t>(landmark));
  const QSignalBlocker blocker(events_);
  if (event < 0) {
    events_->clearSelection();
    events_->setCurrentRow(-1);
  } else {
    events_->setCurrentRow(event);
  }
  ShowEventFrame(event);
}

// Clicking an event while a landmark is current ties the two together, so the landmark is picked
// first and its event second. With no current landmark the click just moves the view to the
// event's frame.
void CDigitizingPointerPostProcessingPP::OnEventSelected(int event) {
  const int landmark = landmarks_->currentRow();
  if (landmark >= 0 && event >= 0) state_.AssociateEvent(static_cast<size_t>(landmark), event);
  ShowEventFrame(event);
}

// The check box decides whether the pose is updated along with the landmarks. The log is shown
// only after success; a problem gets its message box and leaves the document unmarked.
void CDigitizingPointerPostProcessingPP::OnCreateLandmarks() {
  CProcessingLog log;
  const kw::digitizing::PointerProblem problem = state_.CreateLandmarksFromEvents(updatePose_->isChecked(), log);
  if (Told(problem)) return;
  MarkDocumentModified();
  if (seams_.showResults) seams_.showResults("Digitizing Pointer Results", log);
  RefreshPage();
}

// The suffix is taken from the box at this moment, so an edit counts without any separate step.
// The file list is updated whether or not a problem was reported.
void CDigitizingPointerPostProcessingPP::OnCreateStandingTrial() {
  Told(state_.CreateStandingTrial(suffix_->text().toStdString()));
  kw::workspace::Views().UpdateFileList();
}

// Loading is held to the same check as saving a template, and a failed check is reported before
// any file dialog opens. After the assignment all three flags are set, even if it reported a
// problem, so the refresh starts from the trials now open.
void CDigitizingPointerPostProcessingPP::OnLoadMovementTrials() {
  if (Told(state_.CanSaveTemplate()) || !seams_.openMotionFiles) return;
  Told(state_.AssignMovementTrials(seams_.openMotionFiles()));
  state_.reloadLandmarks = state_.setUpPointer = state_.computeSignals = true;
  RefreshPage();
}

void CDigitizingPointerPostProcessingPP::OnUpdateMovementTrials() {
  Told(state_.UpdateMovementTrials());
  kw::workspace::Views().UpdateFileList();
}

// The check comes before the dialog, so the user is not asked for a path when the template cannot
// be saved. An empty path means the dialog was cancelled.
void CDigitizingPointerPostProcessingPP::OnSaveModelTemplate() {
  if (Told(state_.CanSaveTemplate()) || !seams_.chooseSavePath) return;
  const std::string path = seams_.chooseSavePath("Save Model Template", "Model Template (*.mdh)");
  if (path.empty()) return;
  CProcessingLog log = kw::models::NewModelLog();
  if (!state_.Model()->SaveModelFile(path, log)) Tell("The model template could not be saved to " + path);
}

// ===================== Config =====================

CDigitizingPointerConfigPP::CDigitizingPointerConfigPP(const PointerSheetSeams& seams, QWidget* parent)
    : QWidget(parent), seams_(seams) {
  setObjectName(Pq(kw::controls::DialogName(364)));
  auto* layout = new QVBoxLayout(this);
  auto* pointer = new QGroupBox("Pointer Info", this);
  auto* pointerLayout = new QGridLayout(pointer);
  QPushButton* browsePointer = MakeButton(this, 1767, "Browse Pointer Definition");
  pointerEdit_ = ReadOnlyPathEdit(this, 1747);
  tipEdit_ = ReadOnlyPathEdit(this, 1771);
  tipEdit_->setEnabled(false);
  info_ = PointerListBox(this, 1847);
  pointerLayout->addWidget(browsePointer, 0, 0);
  pointerLayout->addWidget(pointerEdit_, 0, 1);
  pointerLayout->addWidget(MakeLabel(this, 0, "Tip"), 1, 0);
  pointerLayout->addWidget(tipEdit_, 1, 1);
  pointerLayout->addWidget(info_, 2, 0, 1, 2);
  layout->addWidget(pointer);
  auto* landmarks = new QGroupBox("Landmark Info", this);
  auto* landmarkLayout = new QGridLayout(landmarks);
  QPushButton* browseLandmarks = MakeButton(this, 1033, "Browse For Landmarks INI File");
  landmarksEdit_ = ReadOnlyPathEdit(this, 1748);
  landmarks_ = PointerListBox(this, 1848);
  definition_ = PointerListBox(this, 1849);
  landmarkLayout->addWidget(browseLandmarks, 0, 0);
  landmarkLayout->addWidget(landmarksEdit_, 0, 1);
  landmarkLayout->addWidget(landmarks_, 1, 0);
  landmarkLayout->addWidget(definition_, 1, 1);
  layout->addWidget(landmarks);
  auto* help = MakeLabel(this, 0,
                         "Select a file that contains all of the landmark names that you want saved to the data files. It "
                         "is not necessary that all of these landmarks are created from the same pointer movement trial, "
                         "which allows you to save multiple pointer files more effectively.");
  help->setWordWrap(true);
  layout->addWidget(help);
  connect(browsePointer, &QPushButton::clicked, this, [this] { OnBrowsePointerDefinition(); });
  connect(browseLandmarks, &QPushButton::clicked, this, [this] { OnBrowseLandmarksIniFile(); });
  // Unlike the Post Process page, this list follows the current row, so moving through it with the
  // keyboard also updates the definition shown beside it.
  connect(landmarks_, &QListWidget::currentRowChanged, this, [this](int row) { OnLandmarkSelected(row); });
}

void CDigitizingPointerConfigPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

// Fills the page from the stored paths, the pointer definition in memory and the landmarks file,
// which is read again on each call.
void CDigitizingPointerConfigPP::Refresh() {
  pointerEdit_->setText(Pq(ConfiguredPath(kw::digitizing::kPointerFileKey)));
  landmarksEdit_->setText(Pq(ConfiguredPath(kw::digitizing::kLandmarksFileKey)));
  tipEdit_->setText(Pq(pointer_.tipName));
  std::vector<std::string> info = {"Type= " + pointer_.type};
  // Markers are numbered from 1 for display, so index 0 holding "TIP" appears as "Tip Marker1=
  // TIP". The trigger markers below follow the same pattern.
  for (size_t k = 0; k < pointer_.tipMarkers.size(); ++k)
    info.push_back(FormatStdString("Tip Marker%d= %s", static_cast<int>(k + 1), pointer_.tipMarkers[k].c_str()));
  for (size_t k = 0; k < pointer_.triggerMarkers.size(); ++k)
    info.push_back(FormatStdString("Trigger Marker%d= %s", static_cast<int>(k + 1), pointer_.triggerMarkers[k].c_str()));
  if (pointer_.noGeometry) info.push_back("Rigid-body file: no tip markers or offsets");
  FillPointerLines(*info_, info);
  // The records are read before the list is built from them in the same order, which lets
  // OnLandmarkSelected use a row as an index into them.
  kw::digitizing::ReadLandmarksIniFile(records_);
  std::vector<std::string> sections;
  for (const auto& record : records_) sections.push_back(record.section);
  FillPointerLines(*landmarks_, sections);
  // The refill above dropped the landmark selection, so the definition lines of the earlier
  // selection are cleared too.
  FillPointerLines(*definition_, {});
}

void CDigitizingPointerConfigPP::OnBrowsePointerDefinition() {
  ChoosePointerFile(seams_, pointer_);
  Refresh();
}

// Cancelling returns at once with nothing stored or redrawn, whereas browsing for the pointer
// definition reads its file again even then.
void CDigitizingPointerConfigPP::OnBrowseLandmarksIniFile() {
  const std::string path =
      seams_.chooseOpenPath ? seams_.chooseOpenPath("Browse For Landmarks INI File", kIniFilter) : std::string();
  if (path.empty()) return;
  WriteProfileStdString(kw::digitizing::kPointerSection, kw::digitizing::kLandmarksFileKey, path);
  Refresh();
}

// Qt reports row -1 when the list has no current row. Such rows, and rows beyond the records,
// leave the definition list as it is.
void CDigitizingPointerConfigPP::OnLandmarkSelected(int landmark) {
  if (landmark < 0 || landmark >= static_cast<int>(records_.size())) return;
  FillPointerLines(*definition_, kw::digitizing::LandmarkDefinitionLines(records_[static_cast<size_t>(landmark)]));
}

}  // namespace kw::modelbuilder::ui
