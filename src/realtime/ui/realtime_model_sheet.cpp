/*
 * Builds the three wizard pages and the sheet that holds them, and moves live frames from the
 * thread that applied them to the widgets. A frame enters through the sheet's TakeFrame, which
 * hands it to the page named by framePage_ and posts two follow-ups: CompleteTakenFrames for work
 * that has fallen due, ShowTakenFrames for the display. The pages keep their progress in rules_,
 * which button handlers and frames both change, so the handlers take the live data lock first.
 * OnPageChanged keeps the order: the old page leaves, the new one is activated, and only then do
 * frames go to it.
 */
#include "realtime/ui/realtime_model_sheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdint>
#include <span>

#include "controls/number_fields.h"
#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "dialogs/dialog_template.h"
#include "digitizing/pointer_files.h"
#include "modelbuilder/ui/pointer_dialogs.h"
#include "models/hybrid/hybrid_model.h"
#include "platform/user_interface.h"
#include "platform_qt/interface_thread.h"
#include "platform_qt/post_once.h"
#include "platform_qt/unlocked_call.h"
#include "realtime/realtime_engine.h"
#include "workspace/file_list.h"
#include "workspace/live_lock.h"
#include "workspace/open_close.h"
#include "workspace/document/model_windows.h"

namespace kw::realtime::ui {

namespace {

// The first sheet constructed registers itself here, and a later one does not replace it. The
// destructor clears the pointer only for the registered sheet, so destroying a second sheet leaves
// the first one reachable.
CRTModelBuilderPropertySheet* g_sheet = nullptr;

// Null covers three cases alike: no model list, no current model, and a current model that is not
// a hybrid one, since dynamic_cast gives null for a null pointer and for another type. Callers
// need only the one check.
LinkModel_Hybrid* ActiveHybridModel() {
  IWorkspaceLinkModel* model = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
  return dynamic_cast<LinkModel_Hybrid*>(model);
}

void Refuse(const std::string& text) {
  ShowMessageBox("No Action Taken! " + text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
}

// The most frames a page collects or averages: its field's rule refuses more.
constexpr int32_t kMostFrames = 100000;
// Takes 1 to 100000 and refuses an empty field. FrameCount reads the field without checking it
// again, so a handler calls NumberFieldsTaken first and gives up when that fails.
kw::pipeline::NumberRule FrameCountRule() { return kw::pipeline::WholeNumber().AtLeast(1).AtMost(kMostFrames).EmptyRefused(); }

// A count of frames the rule of its field took.
int32_t FrameCount(const QLineEdit* edit) { return kw::controls::WholeFieldValue(edit); }

void SetStatusColour(QLabel* label, bool green) {
  label->setStyleSheet(green ? "color: rgb(0, 160, 0);" : "color: rgb(200, 0, 0);");
}

}  // namespace

CRTModelBuilderPropertySheet* RealTimeModelBuildingSheet() {
  // The windows are made on the user-interface thread only: where a frame was applied the sheet is
  // found, or none.
  if (kw::platform::OnInterfaceThread()) kw::document::MakeModelWindows();
  return g_sheet;
}

// =============================== the snapshot page ===============================

CRTCollectSnapshotPP::CRTCollectSnapshotPP(CRTModelBuilderPropertySheet* sheet)
    : CWizardPropertyPage(kSnapshotPageTemplate, sheet) {
  const DialogTemplateLayout layout(*this, 285, 180);
  auto* intro = new QLabel(
      "Start the stream (a data-capture plug-in or the streaming server), have the subject stand still, then "
      "create the snapshot: the frames just streamed become the standing trial of a new hybrid model.",
      this);
  intro->setWordWrap(true);
  layout.Place(*intro, kStaticControlId, 10, 10, 265, 40);
  status_ = new QLabel("No live frames: start streaming first.", this);
  layout.Place(*status_, 2101, 10, 60, 265, 14);
  snapshot_ = new QPushButton("Create Snapshot", this);
  layout.Place(*snapshot_, 2102, 10, 84, 100, 14);
  next_ = new QPushButton("Next >>>", this);
  layout.Place(*next_, 2103, 175, 156, 100, 14);
  // The callback is looked up at the click, not when the page is made, so the owner may set
  // createSnapshot after constructing the sheet. While it is empty the button does nothing.
  connect(snapshot_, &QPushButton::clicked, this, [sheet] {
    if (sheet->createSnapshot) sheet->createSnapshot();
  });
  // Tab 1 is the functional-joints page, by the order of the AddPage calls in the sheet's
  // constructor.
  connect(next_, &QPushButton::clicked, this, [sheet] { sheet->Tabs()->setCurrentIndex(1); });
}

CRTCollectSnapshotPP::Shown CRTCollectSnapshotPP::Take(const CRealTimeEngine& engine) {
  return {engine.capture.FrameCount(), engine.capture.MarkerCount()};
}

// Text, colour and button all follow from the frame count. With 0 frames the hint is shown in red
// and the button is disabled; with 240 frames of 39 markers the text is "Live frames kept: 240,
// markers: 39" in green and the button is enabled.
void CRTCollectSnapshotPP::Show(const Shown& shown) {
  kw::platform::AssertInterfaceThread("The snapshot page");
  const size_t frames = shown.frames;
  status_->setText(frames == 0 ? "No live frames: start streaming first."
                               : QString("Live frames kept: %1, markers: %2").arg(frames).arg(shown.markers));
  SetStatusColour(status_, frames > 0);
  snapshot_->setEnabled(frames > 0);
}

// =============================== the functional-joints page ===============================

CRT_Functional_Joints_PP::CRT_Functional_Joints_PP(CRTModelBuilderPropertySheet* sheet)
    : CWizardPropertyPage(kFunctionalJointsPageTemplate, sheet) {
  const DialogTemplateLayout layout(*this, 285, 230);
  auto* label = new QLabel("Functional joints of the active model:", this);
  layout.Place(*label, kStaticControlId, 10, 8, 200, 10);
  joints_ = new QListWidget(this);
  layout.Place(*joints_, 2111, 10, 20, 130, 120);
  counts_ = new QLabel(this);
  counts_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout.Place(*counts_, 2112, 150, 20, 125, 120);
  auto* framesLabel = new QLabel("Frames to collect", this);
  layout.Place(*framesLabel, kStaticControlId, 10, 148, 70, 10);
  frames_ = new QLineEdit("100", this);
  kw::controls::InstallNumberField(frames_, "Frames to collect", FrameCountRule());
  layout.Place(*frames_, 2113, 85, 146, 40, 12);
  computeWhenDone_ = new QCheckBox("Compute when done", this);
  computeWhenDone_->setChecked(true);
  layout.Place(*computeWhenDone_, 2114, 150, 146, 120, 12);
  start_ = new QPushButton("Start Collecting Frames", this);
  layout.Place(*start_, 2115, 10, 168, 130, 14);
  computeNow_ = new QPushButton("Compute Selected FJ Now", this);
  layout.Place(*computeNow_, 2117, 150, 168, 125, 14);
  connect(start_, &QPushButton::clicked, this, &CRT_Functional_Joints_PP::OnStartCollecting);
  connect(computeNow_, &QPushButton::clicked, this, &CRT_Functional_Joints_PP::OnComputeNow);
  // A changed selection while data streams starts the collection anew.
  connect(joints_, &QListWidget::itemChanged, this, [this] {
    if (rules_.collecting) OnStartCollecting();
  });
}

CRT_Functional_Joints_PP::~CRT_Functional_Joints_PP() = default;

// A row number serves directly as an index into rules_.joints, because Activate adds one item per
// joint in the same order. Sorting or filtering the list would break that. Rows 0 and 2 checked
// give {0, 2}.
std::vector<size_t> CRT_Functional_Joints_PP::SelectedJoints() const {
  std::vector<size_t> selected;
  for (int i = 0; i < joints_->count(); ++i)
    if (joints_->item(i)->checkState() == Qt::Checked) selected.push_back(static_cast<size_t>(i));
  return selected;
}

// The rules are activated first, because the list is then filled from the joints they hold. The
// log is local to the call, so its messages are not shown.
void CRT_Functional_Joints_PP::Activate() {
  const kw::workspace::LiveLockGuard live;
  CProcessingLog log;
  rules_.Activate(ActiveHybridModel(), log);
  // Setting the flags and the check state of an item already in the list would emit itemChanged
  // for each row. The blocker lasts to the end of the function, so ShowCounts runs under it too.
  const QSignalBlocker blocker(joints_);
  joints_->clear();
  for (const CFunctionalJoint& joint : rules_.joints) {
    auto* item = new QListWidgetItem(QString::fromStdString(joint.name), joints_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  ShowCounts();
}

void CRT_Functional_Joints_PP::Leave() {
  const kw::workspace::LiveLockGuard live;
  rules_.Leave();
  ShowCounts();
}

void CRT_Functional_Joints_PP::ShowCounts() { Show(Take()); }

CRT_Functional_Joints_PP::Shown CRT_Functional_Joints_PP::Take() const {
  Shown shown;
  shown.counts = rules_.ListText();
  // A due computation still counts as collecting, so the button keeps its "Collecting Frames..."
  // text between the last frame needed and the moment Complete has run on the user-interface
  // thread.
  shown.collecting = rules_.collecting || rules_.computationDue;
  return shown;
}

void CRT_Functional_Joints_PP::Show(const Shown& shown) {
  kw::platform::AssertInterfaceThread("The functional-joints page");
  counts_->setText(QString::fromStdString(shown.counts));
  start_->setText(shown.collecting ? "Collecting Frames..." : "Start Collecting Frames");
}

// The cast relies on the page's constructor, which accepts no other kind of sheet. Without a
// showResults callback the log is dropped silently.
void CRT_Functional_Joints_PP::ShowResults(const CProcessingLog& log) {
  auto* sheet = static_cast<CRTModelBuilderPropertySheet*>(Sheet());
  if (sheet->showResults) sheet->showResults("Compute Functional Joints Results", log);
}

// Runs for the button and for a changed check box during collection. Each refusal returns before
// rules_ is touched, so a collection already running goes on with its former joints and count.
void CRT_Functional_Joints_PP::OnStartCollecting() {
  if (!kw::controls::NumberFieldsTaken({frames_})) return;
  const kw::workspace::LiveLockGuard live;
  if (rules_.model == nullptr) {
    Refuse("There is no active hybrid model with functional joints.");
    return;
  }
  const std::vector<size_t> selected = SelectedJoints();
  if (selected.empty()) {
    Refuse("Select the functional joints to compute.");
    return;
  }
  CProcessingLog log;
  log.minimumSeverity = 1;
  // The count and the flag are set under the same lock as the start, so a frame applied on another
  // thread cannot meet a new collection with the old settings.
  rules_.framesToCollect = FrameCount(frames_);
  rules_.computeWhenDone = computeWhenDone_->isChecked();
  // The log is shown only when the start fails; after a successful start its messages go unseen.
  if (!rules_.StartCollecting(selected, log)) ShowResults(log);
  ShowCounts();
}

// Computes at once from the engine's current targets instead of waiting for the frame count to be
// reached. The frame-count field is therefore not read or checked here.
void CRT_Functional_Joints_PP::OnComputeNow() {
  const kw::workspace::LiveLockGuard live;
  CRealTimeEngine* engine = static_cast<CRTModelBuilderPropertySheet*>(Sheet())->Engine();
  if (rules_.model == nullptr || engine == nullptr) {
    Refuse("There is no active hybrid model with functional joints.");
    return;
  }
  // Joints not prepared by a start are left alone: they count as not selected.
  if (rules_.state.proximal.empty()) {
    // An empty state.proximal is the sign that no start has prepared any joints, so one is made
    // now from the checked rows. If a start has been made, its joints are the ones computed,
    // whatever is checked at this moment. The log of this start is not shown; a failure appears
    // only as the refusal.
    const std::vector<size_t> selected = SelectedJoints();
    CProcessingLog start;
    if (selected.empty() || !rules_.StartCollecting(selected, start)) {
      Refuse("Select the functional joints to compute.");
      return;
    }
  }
  CProcessingLog log;
  log.minimumSeverity = 1;
  TargetFrameV2 frame = engine->CurrentTargets();
  if (kw::digitizing::AddLiveFunctionalJointFrame(*rules_.model, frame, rules_.state, rules_.joints, 5, true, log,
                                                  engine)) {
    // Clearing computationDue also disarms a completion that may already be posted:
    // CompleteTakenFrames asks CompletionDue again and then finds nothing to do, so the joints are
    // not computed twice.
    rules_.collecting = false;
    rules_.computationDue = false;
    rules_.computed = true;
    ShowResults(log);
  }
  ShowCounts();
}

void CRT_Functional_Joints_PP::TakeFrame(CRealTimeEngine& engine) {
  if (rules_.collecting) rules_.TakeFrameFromEngine(engine);
}

bool CRT_Functional_Joints_PP::CompletionDue() const { return rules_.computationDue; }

void CRT_Functional_Joints_PP::Complete() {
  const kw::workspace::LiveLockGuard live;
  CProcessingLog log;
  log.minimumSeverity = 1;
  // The log is on the stack and lent to the rules for this one call. The pointer must be null
  // again before the function returns, or a later call would write through a dangling address.
  rules_.log = &log;
  const bool computed = rules_.CompleteComputation();
  rules_.log = nullptr;
  if (computed) ShowResults(log);
  ShowCounts();
}

// =============================== the digitizing-pointer page ===============================

CRT_Digitizing_Pointer_PP::CRT_Digitizing_Pointer_PP(CRTModelBuilderPropertySheet* sheet)
    : CWizardPropertyPage(kPointerPageTemplate, sheet), log_(new CProcessingLog) {
  // Unlike the joints page, which makes a log per call, this page owns one for its whole life,
  // because rules_.log keeps pointing to it between frames and handlers.
  log_->minimumSeverity = 1;
  const DialogTemplateLayout layout(*this, 285, 180);
  status_ = new QLabel("Not enough markers visible", this);
  layout.Place(*status_, 2121, 10, 10, 265, 14);
  landmark_ = new QLabel(this);
  layout.Place(*landmark_, 2122, 10, 30, 265, 14);
  auto* framesLabel = new QLabel("Frames to average", this);
  layout.Place(*framesLabel, kStaticControlId, 10, 52, 70, 10);
  frames_ = new QLineEdit("5", this);
  kw::controls::InstallNumberField(frames_, "Frames to average", FrameCountRule());
  layout.Place(*frames_, 2123, 85, 50, 40, 12);
  digitize_ = new QPushButton("Digitize Landmark", this);
  layout.Place(*digitize_, 2124, 10, 72, 115, 14);
  configure_ = new QPushButton("Pointer Configuration...", this);
  layout.Place(*configure_, kPointerConfigurationButton, 150, 72, 125, 14);
  connect(digitize_, &QPushButton::clicked, this, &CRT_Digitizing_Pointer_PP::OnDigitize);
  // Activate follows however the dialog was closed. It rebuilds the landmark list and goes back to
  // the first landmark, so opening the configuration part-way through starts the sequence again.
  connect(configure_, &QPushButton::clicked, this, [this] {
    kw::modelbuilder::ui::CDigitizingPointerConfigurationDialog dialog(this);
    dialog.exec();
    Activate();
  });
  rules_.log = log_;
}

// The installed pointer leads into this object, so it must be withdrawn before rules_ is
// destroyed. The comparison leaves another page's installation alone.
CRT_Digitizing_Pointer_PP::~CRT_Digitizing_Pointer_PP() {
  if (kw::digitizing::InstalledLivePointerPage() == &rules_) kw::digitizing::InstallLivePointerPage(nullptr);
  delete log_;
}

// The landmarks are emptied even when there is no hybrid model, so those of the former model
// cannot linger; ShowState then reports that there are no digitizing points and disables the
// button.
void CRT_Digitizing_Pointer_PP::Activate() {
  const kw::workspace::LiveLockGuard live;
  rules_.model = ActiveHybridModel();
  rules_.state.landmarks.clear();
  rules_.state.currentLandmark = 0;
  if (rules_.model != nullptr) kw::digitizing::BuildLandmarksFromDigitizingPoints(*rules_.model, rules_.state.landmarks);
  rules_.open = true;
  // A pointer page installed by someone else is not displaced. This page is then open without
  // being the installed one, and Leave compares the pointers for the same reason.
  if (kw::digitizing::InstalledLivePointerPage() == nullptr) kw::digitizing::InstallLivePointerPage(&rules_);
  ShowState();
}

void CRT_Digitizing_Pointer_PP::Leave() {
  const kw::workspace::LiveLockGuard live;
  rules_.open = false;
  // Activate does not reset these two flags, so an unfinished digitising has to be dropped here or
  // it would still be pending on the next visit.
  rules_.collecting = false;
  rules_.digitizeDue = false;
  if (kw::digitizing::InstalledLivePointerPage() == &rules_) kw::digitizing::InstallLivePointerPage(nullptr);
}

void CRT_Digitizing_Pointer_PP::ShowState() { Show(Take()); }

CRT_Digitizing_Pointer_PP::Shown CRT_Digitizing_Pointer_PP::Take() const {
  Shown shown;
  shown.status = rules_.statusText.empty() ? "Not enough markers visible" : rules_.statusText;
  shown.green = rules_.statusGreen;
  const std::vector<kw::digitizing::CDigitizingPointerLandmark>& landmarks = rules_.state.landmarks;
  shown.landmarks = landmarks.size();
  // A negative index is raised to 0 before the conversion, since as a size_t it would turn into a
  // huge number and look like the end of the list.
  shown.current = static_cast<size_t>(std::max(rules_.state.currentLandmark, 0));
  // A landmark digitised already says so (the last one stays the current one).
  if (shown.current < landmarks.size())
    shown.landmark = landmarks[shown.current].name + (landmarks[shown.current].created ? " (digitized)" : "");
  shown.created = rules_.created;
  shown.failed = rules_.failed;
  // The button is enabled only while a landmark remains and no digitising is running or waiting to
  // be completed, so one press is finished before the next can be made.
  shown.digitizeEnabled =
      rules_.controlsEnabled && shown.current < landmarks.size() && !rules_.collecting && !rules_.digitizeDue;
  return shown;
}

void CRT_Digitizing_Pointer_PP::Show(const Shown& shown) {
  kw::platform::AssertInterfaceThread("The digitizing-pointer page");
  status_->setText(QString::fromStdString(shown.status));
  SetStatusColour(status_, shown.green);
  const size_t k = shown.current;
  // The index counts from 0 and the text from 1: with 5 landmarks, index 2 reads "Landmark 3 of
  // 5", and an index of 5 means that the list has been worked through. The empty list is tested
  // first, because 0 of 0 would otherwise read as every landmark digitized.
  landmark_->setText(shown.landmarks == 0 ? QString("The active model has no digitizing points.")
                     : k < shown.landmarks
                         ? QString("Landmark %1 of %2: %3").arg(k + 1).arg(shown.landmarks).arg(QString::fromStdString(shown.landmark))
                         : QString("Every landmark has been digitized (%1 made, %2 failed).")
                               .arg(shown.created)
                               .arg(shown.failed));
  digitize_->setEnabled(shown.digitizeEnabled);
}

void CRT_Digitizing_Pointer_PP::OnDigitize() {
  if (!kw::controls::NumberFieldsTaken({frames_})) return;
  const kw::workspace::LiveLockGuard live;
  if (rules_.model == nullptr || rules_.state.landmarks.empty()) {
    Refuse("The active model has no digitizing points.");
    return;
  }
  rules_.framesToAverage = FrameCount(frames_);
  rules_.Press();
  ShowState();
}

void CRT_Digitizing_Pointer_PP::TakeFrame(const CRealTimeEngine& engine) { rules_.TakeFrameFromEngine(engine); }

bool CRT_Digitizing_Pointer_PP::CompletionDue() const { return rules_.CompletionDue(); }

void CRT_Digitizing_Pointer_PP::Complete() {
  const kw::workspace::LiveLockGuard live;
  // The counters are remembered to tell whether Complete finished a landmark, made or failed. If
  // neither has moved, the log is kept and its messages wait for the next landmark.
  const int32_t created = rules_.created, failed = rules_.failed;
  rules_.Complete();
  if ((rules_.created != created || rules_.failed != failed) && !log_->entries.empty()) {
    // The messages of the landmark just made are shown once.
    const CProcessingLog results = *log_;
    *log_ = CProcessingLog();
    // The assignment above also put the severity threshold back to its default, so it is set
    // again.
    log_->minimumSeverity = 1;
    auto* sheet = static_cast<CRTModelBuilderPropertySheet*>(Sheet());
    if (sheet->showResults) sheet->showResults("Digitizing Pointer Results", results);
  }
  ShowState();
}

// =============================== the sheet ===============================

CRTModelBuilderPropertySheet::CRTModelBuilderPropertySheet(CRealTimeEngine* engine, QWidget* parent)
    : CWizardPropertySheet("Real Time Model Building", parent), engine_(engine) {
  setObjectName("RT_MODEL_BUILDING_SHEET");
  setModal(false);
  Button(1)->hide();
  Button(12321)->hide();
  Button(2)->setText("Close");
  snapshot_ = new CRTCollectSnapshotPP(this);
  joints_ = new CRT_Functional_Joints_PP(this);
  pointer_ = new CRT_Digitizing_Pointer_PP(this);
  // The order of these three calls fixes the page numbers 0, 1 and 2 that OnPageChanged,
  // TakeFrame, ShowTakenFrames, IsVisible and Show use as plain numbers. A page inserted in
  // between means changing all of them.
  AddPage(snapshot_, "Start Streaming / Create Snapshot");
  AddPage(joints_, "Create Functional Joints");
  AddPage(pointer_, "Digitizing Pointer");
  // Connected after the pages are added, so tab changes caused by adding them do not reach
  // OnPageChanged.
  connect(Tabs(), &QTabWidget::currentChanged, this, &CRTModelBuilderPropertySheet::OnPageChanged);
  if (g_sheet == nullptr) g_sheet = this;
}

CRTModelBuilderPropertySheet::~CRTModelBuilderPropertySheet() {
  if (g_sheet == this) g_sheet = nullptr;
}

// Looked up at each call, so a sheet made without an engine follows the process-wide one. The
// result can be null, and callers have to check it.
CRealTimeEngine* CRTModelBuilderPropertySheet::Engine() const {
  return engine_ != nullptr ? engine_ : RealTimeEngine();
}

// Going from tab 1 to tab 2 runs joints_->Leave, then pointer_->Activate, then sets framePage_ to
// 2. While the sheet is hidden any index becomes -1 and no page is activated. Calling it with the
// page already in front leaves and activates that page afresh. The lock spans the whole change, so
// no frame is taken between the two pages.
void CRTModelBuilderPropertySheet::OnPageChanged(int index) {
  const kw::workspace::LiveLockGuard live;
  if (shownPage_ == 1) joints_->Leave();
  if (shownPage_ == 2) pointer_->Leave();
  shownPage_ = isVisible() ? index : -1;
  if (shownPage_ == 1) joints_->Activate();
  if (shownPage_ == 2) pointer_->Activate();
  framePage_ = shownPage_;
}

void CRTModelBuilderPropertySheet::showEvent(QShowEvent* event) {
  CWizardPropertySheet::showEvent(event);
  const kw::workspace::LiveLockGuard live;
  // Hiding clears framePage_ but not shownPage_, so a sheet that was merely hidden resumes with
  // the same page and its state. After CloseSheet shownPage_ is -1, and frames stay off until
  // OnPageChanged runs.
  framePage_ = shownPage_;
}

// The lock is held only for the change of framePage_ and is released before the base class handles
// the event.
void CRTModelBuilderPropertySheet::hideEvent(QHideEvent* event) {
  // A hidden sheet takes no frames.
  {
    const kw::workspace::LiveLockGuard live;
    framePage_ = -1;
  }
  CWizardPropertySheet::hideEvent(event);
}

// The sheet must be visible before OnPageChanged, which would otherwise record -1. The direct call
// is needed because setCurrentIndex emits nothing when tab 0 is already in front; when the signal
// did fire, the second call changes nothing, as page 0 has no Leave or Activate.
void CRTModelBuilderPropertySheet::ShowSnapshotPage() {
  show();
  raise();
  Tabs()->setCurrentIndex(0);
  OnPageChanged(0);
  if (CRealTimeEngine* engine = Engine()) snapshot_->UpdateFromEngine(*engine);
}

void CRTModelBuilderPropertySheet::CloseSheet() {
  // No page has the number -1, so the page in front leaves and none is activated.
  OnPageChanged(-1);
  hide();
}

void CRTModelBuilderPropertySheet::RequestClose(CWizardPropertyPage*) { CloseSheet(); }

void CRTModelBuilderPropertySheet::TakeFrame() {
  CRealTimeEngine* engine = Engine();
  // Read once, so the whole call works with a single page number. Page 0 takes nothing from the
  // frame, but its display is still requested below.
  const int page = framePage_.load();
  if (engine == nullptr || page < 0) return;
  // Here the page only takes the frame; what that makes due (a computation, a digitising, a sound)
  // is an event of the user-interface thread's own, a handler like any other (the live data lock
  // held, and given up while a window it opens waits).
  bool due = false;
  if (page == 1) {
    joints_->TakeFrame(*engine);
    due = joints_->CompletionDue();
  }
  if (page == 2) {
    pointer_->TakeFrame(*engine);
    due = pointer_->CompletionDue();
  }
  if (due) kw::platform::PostOnce(this, completionPosted_, [this] { CompleteTakenFrames(); });
  // The display follows on the user-interface thread, without the live data lock but while it
  // copies; one request on its way is enough.
  kw::platform::PostOnceUnlocked(this, showPosted_, [this] { ShowTakenFrames(); });
}

// Time passes between the posting and this call: the tab may have changed, or Compute Now may have
// done the work. Both the page and what is due are therefore asked again under the lock.
void CRTModelBuilderPropertySheet::CompleteTakenFrames() {
  kw::platform::AssertInterfaceThread("The real-time model building sheet's completion");
  const kw::workspace::LiveLockGuard live;
  if (shownPage_ == 1 && joints_->CompletionDue()) joints_->Complete();
  if (shownPage_ == 2 && pointer_->CompletionDue()) pointer_->Complete();
}

void CRTModelBuilderPropertySheet::ShowTakenFrames() {
  kw::platform::AssertInterfaceThread("The real-time model building sheet's display");
  if (!isVisible()) return;
  int page = -1;
  CRTCollectSnapshotPP::Shown snapshot;
  CRT_Functional_Joints_PP::Shown joints;
  CRT_Digitizing_Pointer_PP::Shown pointer;
  {
    const kw::workspace::LiveLockGuard live;
    CRealTimeEngine* engine = Engine();
    if (engine == nullptr) return;
    // Take reads what Activate prepared, so a tab that is out of step with shownPage_ is settled
    // before anything is copied.
    if (shownPage_ != Tabs()->currentIndex()) OnPageChanged(Tabs()->currentIndex());
    page = shownPage_;
    if (page == 0) snapshot = CRTCollectSnapshotPP::Take(*engine);
    if (page == 1) joints = joints_->Take();
    if (page == 2) pointer = pointer_->Take();
  }
  // From here on only the local copies are used. Writing the widgets outside the lock keeps the
  // thread that applies frames from waiting for the display.
  if (page == 0) snapshot_->Show(snapshot);
  if (page == 1) joints_->Show(joints);
  if (page == 2) pointer_->Show(pointer);
}

// The sheet's own windows exist even while hidden; questions about other windows go to the model
// windows that were there before it.
bool CRTModelBuilderPropertySheet::Exists(ModelWindow window) const {
  switch (window) {
    case ModelWindow::RealTimeModelBuildingSheet:
    case ModelWindow::RealTimeFunctionalJointsPage:
    case ModelWindow::RealTimeDigitizingPointerPage:
      return true;
    default:
      return Previous().Exists(window);
  }
}

bool CRTModelBuilderPropertySheet::IsVisible(ModelWindow window) const {
  switch (window) {
    case ModelWindow::RealTimeModelBuildingSheet: return isVisible();
    case ModelWindow::RealTimeFunctionalJointsPage: return isVisible() && Tabs()->currentIndex() == 1;
    case ModelWindow::RealTimeDigitizingPointerPage: return isVisible() && Tabs()->currentIndex() == 2;
    default: return Previous().IsVisible(window);
  }
}

// The two pages are not windows of their own, so hiding either of them closes the whole sheet.
// Showing one goes by way of the snapshot page: for the pointer page, page 0 is shown first, then
// the tab change to 2 activates the pointer page.
void CRTModelBuilderPropertySheet::Show(ModelWindow window, bool show) {
  kw::platform::AssertInterfaceThread("The model windows");
  const int page = window == ModelWindow::RealTimeFunctionalJointsPage    ? 1
                   : window == ModelWindow::RealTimeDigitizingPointerPage ? 2
                   : window == ModelWindow::RealTimeModelBuildingSheet    ? 0
                                                                          : -1;
  if (page < 0) {
    Previous().Show(window, show);
    return;
  }
  if (!show) {
    CloseSheet();
    return;
  }
  ShowSnapshotPage();
  if (page != 0) Tabs()->setCurrentIndex(page);
}

// A page that is not in front needs no refresh, because OnPageChanged activates it when its tab is
// chosen. Such a request ends here and is not passed on.
void CRTModelBuilderPropertySheet::RefreshRealTimePage(ModelWindow page) {
  kw::platform::AssertInterfaceThread("The model windows");
  if (page == ModelWindow::RealTimeFunctionalJointsPage && shownPage_ == 1) joints_->Activate();
  else if (page == ModelWindow::RealTimeDigitizingPointerPage && shownPage_ == 2) pointer_->Activate();
  else if (page != ModelWindow::RealTimeFunctionalJointsPage && page != ModelWindow::RealTimeDigitizingPointerPage)
    Previous().RefreshRealTimePage(page);
}

bool CRTModelBuilderPropertySheet::HasLiveStream() const {
  const kw::workspace::LiveLockGuard live;
  const CRealTimeEngine* engine = Engine();
  return engine != nullptr && engine->capture.FrameCount() > 0;
}

// The model must already be in the workspace under this name. Building the trial and adding it to
// the model each report failure through error, and both failures reach the one message at the end;
// success returns from the middle. Warnings are shown only once the trial has been added, so a
// failed capture brings a single message.
void CRTModelBuilderPropertySheet::CaptureStaticTrial(const std::string& name) {
  kw::platform::AssertInterfaceThread("The model windows");
  // The frames kept, and the model the trial calibrates, are left alone by the frames meanwhile.
  const kw::workspace::LiveLockGuard live;
  CRealTimeEngine* engine = Engine();
  IWorkspaceLinkModel* model =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(name) : nullptr;
  std::string bytes, error;
  std::vector<std::string> warnings;
  if (engine == nullptr || model == nullptr) {
    error = "there is no live stream or no model of that name";
  } else if (engine->capture.TrialBytes(engine->FrameRate(), engine->forcePlatforms.captureUnitsPerMetre, bytes, error,
                                        &warnings)) {
    // The span only views the characters of bytes, so that string must stay alive and unchanged
    // during the call.
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (::AddCalibrationTrialBytes(*model, std::span<const uint8_t>(data, bytes.size()), name, error)) {
      // Where the trial lost time of the stream.
      for (const std::string& warning : warnings)
        ShowMessageBox(warning + " (" + name + ")", nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
      return;
    }
  }
  ShowMessageBox("Error! The static trial " + name + " was not captured from the live stream: " + error + ".",
                 nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
}

}  // namespace kw::realtime::ui
