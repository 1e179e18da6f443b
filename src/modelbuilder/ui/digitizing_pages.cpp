/*
 * Builds the post-processing sheet and its two tabs, and turns their clicks into calls on the
 * active hybrid model and the kw::digitizing functions. Handlers share a pattern: look up the
 * model, check the selected row, change the model or the workspace, then refill the lists from the
 * model. List rows double as indexes into the model's vectors, so an edit to those vectors has to
 * be followed by a refresh. The file selected in the workspace list is shared state: the
 * digitizing tab reads it to choose the trial it shows, and both tabs write it. Dialogs are
 * reached through the sheet's seams, which both pages hold by reference.
 */
#include "modelbuilder/ui/digitizing_pages.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/scoped_value.h"
#include "controls/object_names.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "data/motionfile/motion_file.h"
#include "digitizing/digitize_landmarks.h"
#include "digitizing/functional_joints_page.h"
#include "digitizing/pointer_signals.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/ui/builder_support.h"
#include "modelbuilder/ui/pointer_dialogs.h"
#include "workspace/animation_view.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/document/model_windows.h"

namespace kw::modelbuilder::ui {

namespace {

// Not an owning pointer. The sheet's constructor sets it and its destructor clears it, so it is
// null whenever no sheet is registered.
CHybridModelPostProcessingPropertySheet* g_sheet = nullptr;

QString Dq(const std::string& text) { return QString::fromStdString(text); }

// The profile value defaults to 0, so short names are shown until the setting is above zero.
bool LongNames() { return GetProfileIntStd("GUI_Properties", "LongFilename", 0) > 0; }

CWorkspaceFileList* WorkspaceFiles() { return g_pWorkspaceFileList; }

// Handlers call this before a refresh, because RefreshTrialFrames takes its current trial from the
// workspace selection. An empty name is passed on when no file is left to select. Without a
// workspace list the call does nothing.
void SetFileSelection(const std::string& name) {
  if (WorkspaceFiles() != nullptr) WorkspaceFiles()->SetSelection(name, false);
}

std::string CurrentSelection() { return WorkspaceFiles() != nullptr ? WorkspaceFiles()->GetSelectionText() : std::string(); }

// The subject mass the pages need for a computation: 1 kg and 1 m for a model without one.
void EnsureSubjectMass(LinkModel_Hybrid& model) {
  // The small threshold treats a zero or negligible mass as missing. The height is replaced only
  // together with the mass: a mass of 0 gives 1 and 1, while a mass of 70 leaves both values as
  // they are.
  if (model.GetSubjectMass() < 1e-7) {
    model.AssumeSubjectMass(1.0);
    model.SetSubjectHeight(1.0);
  }
}

// Clearing the list also drops its current row, so a caller that wants to keep the selection has
// to read the row beforehand and set it again afterwards.
void FillLines(QListWidget& list, const std::vector<std::string>& lines) {
  const QSignalBlocker blocker(list);
  list.clear();
  for (const std::string& line : lines) list.addItem(Dq(line));
}

// Qt reports selected cells, not rows, and promises no order. Counting only column 0 gives one
// entry per row: with rows 4 and 2 selected in the three-column joint list there are six items,
// and the result is 2, 4. The result is a copy, so callers may change the selection while looping
// over it.
std::vector<int> SelectedRows(const QTableWidget& list) {
  std::vector<int> rows;
  for (const QTableWidgetItem* item : list.selectedItems())
    if (item->column() == 0) rows.push_back(item->row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Hands back two things: the group as the return value, for the caller to place in its own layout,
// and the group's inner layout through the reference, for the caller to fill.
QGroupBox* PageGroup(QWidget* parent, const char* title, QVBoxLayout*& layout) {
  auto* group = new QGroupBox(title, parent);
  layout = new QVBoxLayout(group);
  return group;
}

}  // namespace

// MakeModelWindows runs before g_sheet is read, so a sheet registered during that call is already
// returned. The result can still be null and callers have to check it.
CHybridModelPostProcessingPropertySheet* PostProcessingSheet() {
  kw::document::MakeModelWindows();
  return g_sheet;
}

// ===================== The sheet =====================

CHybridModelPostProcessingPropertySheet::CHybridModelPostProcessingPropertySheet(QWidget* parent)
    : CWizardPropertySheet("Model Builder Advanced Post Processing", parent) {
  setObjectName(Dq(kw::controls::DialogName(415, "sheet")));
  setModal(false);
  if (buttons_ != nullptr) buttons_->hide();
  // Only the wand dialog gets a default here; the other seams stay empty until they are assigned.
  // The dialog lives on the stack and exec() blocks, so the page's refresh after this call sees
  // the finished configuration.
  seams.configureWand = [this] {
    CDigitizingPointerConfigurationDialog dialog(this);
    dialog.exec();
  };
  // The pages keep a reference to seams, not a copy. Functions assigned to the sheet's seams after
  // construction therefore reach both pages.
  digitize_ = new CDigitizeLandmarksPage(this, seams);
  AddPage(digitize_, "Digitize Landmarks");
  joints_ = new CFunctionalJointsPage(this, seams);
  AddPage(joints_, "Functional Joints");
  hide();
  g_sheet = this;
}

// The check matters when a second sheet has been constructed in the meantime: destroying the older
// one must not unregister the newer one.
CHybridModelPostProcessingPropertySheet::~CHybridModelPostProcessingPropertySheet() {
  if (g_sheet == this) g_sheet = nullptr;
}

// The digitizing page is refreshed even when the other tab is in front, and that refresh writes
// the workspace file selection. The joints page comes second, so when it is the current tab its
// own refresh has the last word, including clearing the selection when it has no viewed file.
void CHybridModelPostProcessingPropertySheet::ShowAndRefresh(int page) {
  show();
  raise();
  if (page == 0) Tabs()->setCurrentWidget(digitize_);
  if (page == 1) Tabs()->setCurrentWidget(joints_);
  digitize_->RefreshTrialFrames(true);
  if (Tabs()->currentWidget() == joints_) joints_->RefreshPage(true);
}

// Answers for the two pages whether or not the sheet is on screen; IsVisible tells the two cases
// apart.
bool CHybridModelPostProcessingPropertySheet::Exists(ModelWindow window) const {
  return window == ModelWindow::DigitizeLandmarksPage || window == ModelWindow::FunctionalJointsPage;
}

// A page counts as visible only when the sheet is shown and the page is the current tab, so at
// most one of the two is visible at a time.
bool CHybridModelPostProcessingPropertySheet::IsVisible(ModelWindow window) const {
  if (!isVisible()) return false;
  if (window == ModelWindow::DigitizeLandmarksPage) return Tabs()->currentWidget() == digitize_;
  if (window == ModelWindow::FunctionalJointsPage) return Tabs()->currentWidget() == joints_;
  return false;
}

// The pages are tabs without windows of their own, so hiding either one hides the whole sheet. The
// Exists test also guarantees that a window other than the digitizing page is the joints page when
// the tab number is chosen.
void CHybridModelPostProcessingPropertySheet::Show(ModelWindow window, bool show) {
  if (!Exists(window)) return;
  if (!show) {
    hide();
    return;
  }
  ShowAndRefresh(window == ModelWindow::DigitizeLandmarksPage ? 0 : 1);
}

// Not forced, so a hidden page skips the work. It catches up in showEvent, which does force a
// refresh.
void CHybridModelPostProcessingPropertySheet::RefreshDigitizeTrialFrames() { digitize_->RefreshTrialFrames(false); }

// SelectedJoints is in ascending order, so the first entry is the topmost selected row: with rows
// 2 and 4 selected the answer is 2. -1 means no selection.
int32_t CHybridModelPostProcessingPropertySheet::FunctionalJointListSelection() const {
  const std::vector<size_t> selected = joints_->SelectedJoints();
  return selected.empty() ? -1 : static_cast<int32_t>(selected.front());
}

// A negative index means no joint, and the workspace file selection is cleared along with the row.
void CHybridModelPostProcessingPropertySheet::SelectFunctionalJoint(int32_t index) {
  if (index < 0) SetFileSelection("");
  SelectRow(*joints_->Joints(), index);
}

void CHybridModelPostProcessingPropertySheet::RefillFunctionalJointLists() { joints_->RefreshPage(false); }

// Empties only the widgets. The model keeps its files and joints, and the next RefreshPage brings
// the rows back.
void CHybridModelPostProcessingPropertySheet::EmptyFunctionalJointLists() {
  FillRows(*joints_->Files(), {});
  FillRows(*joints_->Joints(), {});
}

// ===================== Digitize Landmarks =====================

CDigitizeLandmarksPage::CDigitizeLandmarksPage(CHybridModelPostProcessingPropertySheet* sheet,
                                               const PostProcessingSeams& seams)
    : CWizardPropertyPage(415, sheet), seams_(seams) {
  auto* layout = new QVBoxLayout(this);
  QVBoxLayout* files = nullptr;
  layout->addWidget(PageGroup(this, "Select Pointer Motion File to View and Digitize", files));
  trials_ = MakeReportList(this, 2136, {{"Files", 568}});
  // Several trials can be selected at once because Compute SELECTED works through each selected
  // row.
  trials_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  files->addWidget(trials_);
  auto* fileButtons = new QHBoxLayout;
  QPushButton* fromDisk = MakeButton(this, 1793, "Add a Pointer Motion File From Disk");
  QPushButton* fromWorkspace = MakeButton(this, 1794, "Add a Motion File from the Workspace");
  QPushButton* unassign = MakeButton(this, 2137, "Remove Pointer Motion File Assignment");
  QPushButton* close = MakeButton(this, 2135, "Remove Pointer File from Workspace");
  for (QPushButton* button : {fromDisk, fromWorkspace, unassign, close}) fileButtons->addWidget(button);
  files->addLayout(fileButtons);
  QVBoxLayout* events = nullptr;
  layout->addWidget(PageGroup(this, "Associate Events with Digitizing Landmarks", events));
  auto* eventButtons = new QHBoxLayout;
  QPushButton* scan = MakeButton(this, 1792, "Scan for Spring Pointer Events");
  // Kept as a member, unlike the other buttons, because RefreshTrialFrames hides it together with
  // the event and point lists when there is no trial to show.
  editEvents_ = MakeButton(this, 1770, "Edit Events");
  QPushButton* addEvent = MakeButton(this, 1771, "Add Event at Current Frame");
  for (QPushButton* button : {scan, editEvents_, addEvent}) eventButtons->addWidget(button);
  events->addLayout(eventButtons);
  auto* lists = new QHBoxLayout;
  auto* eventColumn = new QVBoxLayout;
  eventColumn->addWidget(MakeLabel(this, 0, "Defined Digitizing Events"));
  events_ = new QListWidget(this);
  events_->setObjectName(Dq(kw::controls::ControlName(1769)));
  eventColumn->addWidget(events_);
  auto* pointColumn = new QVBoxLayout;
  pointColumn->addWidget(MakeLabel(this, 0, "Digitizing Landmarks (Select to modify association)"));
  points_ = new QListWidget(this);
  points_->setObjectName(Dq(kw::controls::ControlName(1765)));
  pointColumn->addWidget(points_);
  lists->addLayout(eventColumn);
  lists->addLayout(pointColumn);
  events->addLayout(lists);
  auto* computeButtons = new QHBoxLayout;
  QPushButton* computeSelected = MakeButton(this, 1034, "Compute SELECTED Landmarks");
  QPushButton* computeAll = MakeButton(this, 1035, "Compute ALL Landmarks");
  QPushButton* wand = MakeButton(this, 2138, "Modify Digitizing Wand");
  for (QPushButton* button : {computeSelected, computeAll, wand}) computeButtons->addWidget(button);
  events->addLayout(computeButtons);

  // The lists react to itemClicked, which Qt emits for mouse clicks and not for selections made in
  // code. The refreshes can therefore set rows without starting these handlers again.
  connect(trials_, &QTableWidget::itemClicked, this, [this] { OnTrialClicked(); });
  connect(fromDisk, &QPushButton::clicked, this, [this] { OnAddFromDisk(); });
  connect(fromWorkspace, &QPushButton::clicked, this, [this] { OnAddFromWorkspace(); });
  connect(unassign, &QPushButton::clicked, this, [this] { OnRemoveAssignment(); });
  connect(close, &QPushButton::clicked, this, [this] { OnRemoveFromWorkspace(); });
  connect(scan, &QPushButton::clicked, this, [this] { OnScanSpringEvents(); });
  connect(editEvents_, &QPushButton::clicked, this, [this] { OnEditEvents(); });
  connect(addEvent, &QPushButton::clicked, this, [this] { OnAddEventAtCurrentFrame(); });
  connect(events_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnEventSelected(events_->row(item)); });
  connect(points_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnPointSelected(points_->row(item)); });
  connect(computeSelected, &QPushButton::clicked, this, [this] { OnCompute(false); });
  connect(computeAll, &QPushButton::clicked, this, [this] { OnCompute(true); });
  connect(wand, &QPushButton::clicked, this, [this] { OnModifyWand(); });
}

void CDigitizeLandmarksPage::showEvent(QShowEvent* event) {
  CWizardPropertyPage::showEvent(event);
  RefreshTrialFrames(true);
}

// The row is checked against the model as well as the list, because the list may still show rows
// of an earlier state of digitizingFiles. The name is returned by value and stays valid after the
// vector changes.
std::string CDigitizeLandmarksPage::SelectedTrial() const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*trials_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->digitizingFiles.size())) return {};
  return model->digitizingFiles[static_cast<size_t>(row)];
}

// Rebuilds the page around one current trial. The file selected in the workspace is taken if it
// opens as a trial; otherwise the model's first pointer trial is tried. If neither opens, the
// event and point lists are hidden. The workspace selection is then set to the name that was
// settled on.
void CDigitizeLandmarksPage::RefreshTrialFrames(bool force) {
  if (!force && !isVisible()) return;
  LinkModel_Hybrid* model = ActiveHybridModel();
  // Read before FillRows empties the list; afterwards the old selection would be lost.
  const std::vector<int> selectedRows = SelectedRows(*trials_);
  FillRows(*trials_, {});
  const auto showTrialLists = [this](bool show) {
    events_->setVisible(show);
    editEvents_->setVisible(show);
    points_->setVisible(show);
  };
  if (model == nullptr) {
    showTrialLists(false);
    FillLines(*events_, {});
    FillLines(*points_, {});
    return;
  }
  // Switched on only after the return for a missing model, so each switch to the wait cursor is
  // matched by the switch back at the end.
  kw::workspace::Views().ShowWaitCursor(true);
  std::string current = CurrentSelection();
  // An empty name is turned into a null trial here and below, so OpenTrial is not called without a
  // name.
  ZIdCapDataFile* trial = current.empty() ? nullptr : kw::digitizing::OpenTrial(current);
  if (trial == nullptr) {
    current = model->digitizingFiles.empty() ? std::string() : model->digitizingFiles.front();
    trial = current.empty() ? nullptr : kw::digitizing::OpenTrial(current);
  }
  showTrialLists(trial != nullptr);
  {
    // OnTrialClicked returns at once while busy_ is set, which keeps it from starting a nested
    // refresh while the lists are being rebuilt.
    const kw::core::ScopedValue busyNow(busy_, true);
    SetFileSelection(current);
    std::vector<std::vector<std::string>> rows;
    for (const std::string& text : kw::digitizing::PointerTrialRows(*model, LongNames())) rows.push_back({text});
    FillRows(*trials_, rows);
    {
      const QSignalBlocker blocker(trials_);
      for (int r = 0; r < trials_->rowCount(); ++r) {
        // Row r is read as digitizingFiles[r]. This depends on PointerTrialRows giving exactly one
        // line per file, in the model's order; an extra line would index past the end of the
        // vector.
        const bool isCurrent = EqualNoCase(model->digitizingFiles[static_cast<size_t>(r)], current);
        const bool kept = std::find(selectedRows.begin(), selectedRows.end(), r) != selectedRows.end();
        if (isCurrent || kept) trials_->selectRow(r);
        if (isCurrent) trials_->setCurrentCell(r, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
    }
    // A refresh can thus write to the model: a missing mass is filled in before the points and
    // wand signals are worked out.
    EnsureSubjectMass(*model);
    // Taken before FillLines clears the list. Row 3 is selected again if the new list has 5 lines;
    // if it has only 3, the row no longer exists and nothing is selected.
    const int selectedEvent = events_->currentRow();
    if (trial != nullptr) {
      FillLines(*events_, kw::digitizing::PointerEventLines(*trial));
      if (selectedEvent >= 0 && selectedEvent < events_->count()) {
        const QSignalBlocker blocker(events_);
        events_->setCurrentRow(selectedEvent);
      }
    } else {
      FillLines(*events_, {});
    }
    // Also filled without a trial, in which case the function gets a null pointer and the list is
    // already hidden.
    FillLines(*points_, kw::digitizing::DigitizingPointLines(*model, trial));
    // Uses the event row that was just restored, so the highlighted point is the one holding the
    // highlighted event. With no holder the result is negative, and the refilled point list stays
    // without a selection.
    const int holder = trial != nullptr ? kw::digitizing::PointOfEvent(*model, trial->GetFileName(), events_->currentRow()) : -1;
    if (holder >= 0) {
      const QSignalBlocker blocker(points_);
      points_->setCurrentRow(holder);
    }
    // The pointer signals are recomputed on each refresh of a trial, but only for a wand with a
    // spring.
    if (trial != nullptr && model->digitizingWand.hasSpring) kw::digitizing::ComputeWandPointerSignals(*model, *trial);
  }
  kw::workspace::Views().ShowWaitCursor(false);
}

// The clicked trial has to become the workspace selection first, because RefreshTrialFrames looks
// there, and not at the clicked row, to decide which trial is current.
void CDigitizeLandmarksPage::OnTrialClicked() {
  if (busy_) return;
  SetFileSelection(SelectedTrial());
  RefreshTrialFrames(true);
  kw::workspace::Views().UpdateFileList();
}

void CDigitizeLandmarksPage::OnAddFromDisk() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !seams_.openFilesFromDisk) return;
  const std::vector<std::string> names = seams_.openFilesFromDisk();
  // An empty first name counts as no choice, and the whole list is then ignored.
  if (names.empty() || names.front().empty()) return;
  kw::digitizing::AddPointerTrials(*model, names);
  SetFileSelection(names.front());
  kw::workspace::Views().UpdateFileList();
  RefreshTrialFrames(true);
}

void CDigitizeLandmarksPage::OnAddFromWorkspace() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !seams_.chooseWorkspaceFiles) return;
  const std::vector<std::string> names = seams_.chooseWorkspaceFiles();
  // names.front() is read only after a result above 0. For an empty choice this relies on
  // AddPointerTrials returning 0. When nothing was added, the workspace selection stays where it
  // was.
  if (kw::digitizing::AddPointerTrials(*model, names) > 0) SetFileSelection(names.front());
  RefreshTrialFrames(true);
  kw::workspace::Views().UpdateFileList();
}

// Drops the name from the model and leaves the file in the workspace. The first remaining trial
// becomes current: removing row 1 from A, B, C leaves A, C and selects A. With several rows
// selected, only the one SelectedRow reports is removed.
void CDigitizeLandmarksPage::OnRemoveAssignment() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*trials_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->digitizingFiles.size())) return;
  model->digitizingFiles.erase(model->digitizingFiles.begin() + row);
  SetFileSelection(model->digitizingFiles.empty() ? std::string() : model->digitizingFiles.front());
  RefreshTrialFrames(true);
}

void CDigitizeLandmarksPage::OnRemoveFromWorkspace() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*trials_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->digitizingFiles.size())) return;
  // A copy is needed, as the erase on the next line destroys the string in the vector while
  // RemoveFileFromWorkspace still needs the name. The model's reference and the workspace
  // selection are both moved off the file before it is removed.
  const std::string name = model->digitizingFiles[static_cast<size_t>(row)];
  model->digitizingFiles.erase(model->digitizingFiles.begin() + row);
  SetFileSelection(model->digitizingFiles.empty() ? std::string() : model->digitizingFiles.front());
  RemoveFileFromWorkspace(name);
  kw::workspace::Views().UpdateFileList();
  RefreshTrialFrames(true);
}

// Checks run from the model to the selected row to the opened file, so the message names the first
// thing that is absent. The log is local and is not shown; only a problem's text reaches the user.
void CDigitizeLandmarksPage::OnScanSpringEvents() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return Tell("No Action Taken! Link Model doesn't exist");
  const std::string name = SelectedTrial();
  if (name.empty()) return Tell("No Action Taken! No Motion File Was Selected");
  ZIdCapDataFile* trial = kw::digitizing::OpenTrial(name);
  if (trial == nullptr) return Tell("No Action Taken! Motion File doesn't exist");
  CProcessingLog log;
  // The result tests true when there is a problem, and dereferencing it gives the message. In that
  // case the function leaves without marking the document or refreshing.
  if (const kw::digitizing::PageProblem problem = kw::digitizing::ScanSpringPointerEvents(*model, *trial, log))
    return Tell(*problem);
  MarkDocumentModified();
  RefreshTrialFrames(true);
}

// Works on the file selected in the workspace, not on the selected row of the trial list.
void CDigitizeLandmarksPage::OnEditEvents() {
  if (kw::digitizing::OpenTrial(CurrentSelection()) == nullptr) return Tell("No Action Taken! Motion File doesn't exist");
  if (seams_.showEditEventsBar) seams_.showEditEventsBar();
}

// Adds to the trial of the selected row, at the frame the animation view is showing. The document
// is marked only when an event was really added, but the list is refreshed and the Edit Events bar
// requested either way.
void CDigitizeLandmarksPage::OnAddEventAtCurrentFrame() {
  const std::string name = SelectedTrial();
  if (name.empty()) return Tell("No Action Taken! No motion file was selected");
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  ZIdCapDataFile* trial = kw::digitizing::OpenTrial(name);
  if (trial == nullptr) return Tell("No Action Taken! Motion File doesn't exist");
  CProcessingLog log;
  if (kw::digitizing::AddPointerEventAt(*model, *trial, kw::workspace::AnimationView().CurrentFrame(), log))
    MarkDocumentModified();
  RefreshTrialFrames(true);
  OnEditEvents();
}

// Moves the animation to the clicked event and then highlights the point that holds it. The click
// has already made the event the current row, and RefreshTrialFrames looks up the holder from that
// row.
void CDigitizeLandmarksPage::OnEventSelected(int event) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::string name = SelectedTrial();
  ZIdCapDataFile* trial = name.empty() ? nullptr : kw::digitizing::OpenTrial(name);
  if (trial == nullptr || event < 0) return;
  const int32_t frame = kw::digitizing::GetEventFrame(trial, event);
  // Zero and negative results are taken as no frame, and the view stays put. For frame 120
  // playback is stopped first, so it cannot run on past the frame, and then both the view and the
  // frame box are set to 120.
  if (frame > 0) {
    kw::workspace::AnimationView().StopAnimating();
    kw::workspace::AnimationView().SetCurrentFrame(frame);
    kw::workspace::AnimationControl().SetFrameBox(frame);
  }
  // The selection follows the point holding the event (events beyond the trial's select none).
  if (model == nullptr || event >= events_->count()) return;
  RefreshTrialFrames(true);
}

void CDigitizeLandmarksPage::OnPointSelected(int point) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::string trial = SelectedTrial();
  if (model == nullptr || point < 0 || point >= static_cast<int>(model->digitizingPoints.size()) || trial.empty())
    return;
  // Pairs the clicked point with the highlighted event of the selected trial. currentRow() is -1
  // when no event is highlighted, and that value is passed on as it is. The refresh afterwards
  // highlights the point holding the current event, which need not be the clicked one.
  kw::digitizing::SelectPointEvent(*model, static_cast<size_t>(point), trial, events_->currentRow());
  MarkDocumentModified();
  RefreshTrialFrames(true);
}

// Both the workspace's current file and a filled event list are required before anything runs,
// even though the trials computed are taken from the trial list and may be other files.
void CDigitizeLandmarksPage::OnCompute(bool all) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return Tell("No Action Taken! Link Model doesn't exist");
  const std::string current = CurrentSelection();
  if (kw::digitizing::OpenTrial(current) == nullptr) return Tell("No Action Taken! Motion File doesn't exist");
  if (events_->count() == 0) return Tell("No Action Taken! No Event Labels Exist.");
  std::vector<int> rows;
  if (all) {
    for (int r = 0; r < trials_->rowCount(); ++r) rows.push_back(r);
  } else {
    rows = SelectedRows(*trials_);
  }
  CProcessingLog log;
  kw::workspace::Views().ShowWaitCursor(true);
  bool made = false;
  // The call stands to the left of || so that it runs for each row. With made first,
  // short-circuiting would skip the trials after the first success. Results of false, true, false
  // still mean three calls and made ending up true.
  for (int row : rows) made = kw::digitizing::ComputeTrialLandmarks(*model, static_cast<size_t>(row), log) || made;
  kw::workspace::Views().ShowWaitCursor(false);
  // Reached when no trial gave a landmark, which includes the case of no selected rows. The
  // warning goes into the log, so it appears with the results.
  if (!made) log.AddString("\n************ Warning ************     No Landmarks Were Created", LOG_PLAIN);
  MarkDocumentModified();
  if (seams_.showResults) seams_.showResults("Digitizing Pointer Results", log);
  // Puts back the file that was current at the start, so the refresh shows the same trial as
  // before the computation.
  SetFileSelection(current);
  RefreshTrialFrames(true);
  kw::workspace::Views().UpdateFileList();
}

// The refresh follows the configuration because the wand's spring setting decides whether pointer
// signals are computed for the current trial.
void CDigitizeLandmarksPage::OnModifyWand() {
  if (ActiveHybridModel() == nullptr) return;
  if (seams_.configureWand) seams_.configureWand();
  RefreshTrialFrames(true);
}

// ===================== Functional Joints =====================

CFunctionalJointsPage::CFunctionalJointsPage(CHybridModelPostProcessingPropertySheet* sheet,
                                             const PostProcessingSeams& seams)
    : CWizardPropertyPage(416, sheet), seams_(seams) {
  auto* layout = new QVBoxLayout(this);
  QVBoxLayout* files = nullptr;
  layout->addWidget(PageGroup(this, "Select Functional Joints Motion File for Viewing and Computations", files));
  files_ = MakeReportList(this, 2139, {{"Files", 568}});
  files->addWidget(files_);
  auto* fileButtons = new QHBoxLayout;
  QPushButton* fromDisk = MakeButton(this, 1793, "Add Motion File From Disk");
  QPushButton* fromWorkspace = MakeButton(this, 1794, "Add Motion File From Workspace");
  QPushButton* unassign = MakeButton(this, 2144, "Remove Motion File Assignment");
  QPushButton* close = MakeButton(this, 2141, "Remove Motion File From Workspace");
  for (QPushButton* button : {fromDisk, fromWorkspace, unassign, close}) fileButtons->addWidget(button);
  files->addLayout(fileButtons);
  QVBoxLayout* joints = nullptr;
  layout->addWidget(PageGroup(this, "Functional Joints", joints));
  auto* rangeButtons = new QHBoxLayout;
  QPushButton* start = MakeButton(this, 2143, "Set START Event to Current Frame");
  QPushButton* end = MakeButton(this, 1772, "Set END Event to Current Frame");
  QPushButton* clear = MakeButton(this, 5189, "Unassign Selected Functional Joints");
  for (QPushButton* button : {start, end, clear}) rangeButtons->addWidget(button);
  joints->addLayout(rangeButtons);
  joints_ = MakeReportList(this, 1918, {{"Functional Joint", 168}, {"Start Frame", 68}, {"End Frame", 68}});
  // Several joints can be unassigned or computed in one step. OnSetRangeEnd, by contrast, uses
  // only the topmost selected joint.
  joints_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  joints->addWidget(joints_);
  auto* computeButtons = new QHBoxLayout;
  QPushButton* computeSelected = MakeButton(this, 2142, "Compute SELECTED Landmarks");
  QPushButton* computeAll = MakeButton(this, 2145, "Compute ALL Landmarks");
  for (QPushButton* button : {computeSelected, computeAll}) computeButtons->addWidget(button);
  joints->addLayout(computeButtons);

  connect(files_, &QTableWidget::itemClicked, this, [this] { OnFileClicked(); });
  connect(fromDisk, &QPushButton::clicked, this, [this] { OnAddFromDisk(); });
  connect(fromWorkspace, &QPushButton::clicked, this, [this] { OnAddFromWorkspace(); });
  connect(unassign, &QPushButton::clicked, this, [this] { OnRemoveAssignment(); });
  connect(close, &QPushButton::clicked, this, [this] { OnRemoveFromWorkspace(); });
  connect(start, &QPushButton::clicked, this, [this] { OnSetRangeEnd(true); });
  connect(end, &QPushButton::clicked, this, [this] { OnSetRangeEnd(false); });
  connect(clear, &QPushButton::clicked, this, [this] { OnUnassignSelected(); });
  connect(computeSelected, &QPushButton::clicked, this, [this] { OnCompute(false); });
  connect(computeAll, &QPushButton::clicked, this, [this] { OnCompute(true); });
}

// Forced, so the lists catch up on changes made while the page was hidden and unforced refreshes
// were skipped.
void CFunctionalJointsPage::showEvent(QShowEvent* event) {
  CWizardPropertyPage::showEvent(event);
  RefreshPage(true);
}

// The bounds check covers a list that is older than the model: after the last of three files is
// erased, the list still marks row 2, the vector has two entries, and the result is empty.
std::string CFunctionalJointsPage::ViewedFile() const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*files_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->functionalJointFiles.size())) return {};
  return model->functionalJointFiles[static_cast<size_t>(row)];
}

// The list rows serve directly as joint indexes in the model, in ascending order.
std::vector<size_t> CFunctionalJointsPage::SelectedJoints() const {
  std::vector<size_t> joints;
  for (int row : SelectedRows(*joints_)) joints.push_back(static_cast<size_t>(row));
  return joints;
}

void CFunctionalJointsPage::RefreshPage(bool force) {
  if (!force && !isVisible()) return;
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) {
    FillRows(*files_, {});
    FillRows(*joints_, {});
    return;
  }
  EnsureSubjectMass(*model);
  // Both the row and its file are read before FillJointList rebuilds the list. When the row no
  // longer has a file, the workspace selection is cleared and -1 is passed on in place of the old
  // row; otherwise the same row is marked again.
  const int marked = SelectedRow(*files_);
  const std::string file = ViewedFile();
  if (file.empty()) SetFileSelection("");
  FillJointList(file.empty() ? -1 : marked);
  FillTrialRanges(file);
}

void CFunctionalJointsPage::FillJointList(int marked) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  std::vector<std::vector<std::string>> rows;
  for (const std::string& text : kw::digitizing::JointTrialRows(*model, LongNames())) rows.push_back({text});
  FillRows(*files_, rows);
  // Created after the refill, so it covers just the marking of the row; ViewedFile reads that mark
  // later to find the file.
  const QSignalBlocker blocker(files_);
  SelectRow(*files_, marked);
}

void CFunctionalJointsPage::FillTrialRanges(const std::string& file) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  // Saved before the refill and restored by row number. Rows beyond the new row count are dropped.
  // Each row is added with the Select flag, which keeps the rows already restored, so a multiple
  // selection survives.
  const std::vector<int> selected = SelectedRows(*joints_);
  std::vector<std::vector<std::string>> rows;
  for (const kw::digitizing::JointRow& row : kw::digitizing::JointRows(*model, file))
    rows.push_back({row.name, row.start, row.end});
  FillRows(*joints_, rows);
  const QSignalBlocker blocker(joints_);
  for (int row : selected)
    if (row < joints_->rowCount())
      joints_->selectionModel()->select(joints_->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CFunctionalJointsPage::OnAddFromDisk() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !seams_.openFilesFromDisk) return;
  const std::vector<std::string> names = seams_.openFilesFromDisk();
  if (names.empty() || names.front().empty()) return;
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->RebuildSelection(false, false);
  kw::digitizing::AddJointTrials(*model, names);
  SetFileSelection(names.front());
  kw::workspace::Views().UpdateFileList();
  g_pWorkspaceModelList->currentModel = model;
  // Finds the row by name instead of assuming the new file is last. Without a match it stays -1;
  // if several entries match, the last one wins, as the loop runs to the end.
  int row = -1;
  for (size_t i = 0; i < model->functionalJointFiles.size(); ++i)
    if (EqualNoCase(model->functionalJointFiles[i], names.front())) row = static_cast<int>(i);
  // The mark has to be set before RefreshPage, which takes the viewed file from the marked row and
  // would otherwise keep showing the earlier one.
  FillJointList(row);
  RefreshPage(true);
}

void CFunctionalJointsPage::OnAddFromWorkspace() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !seams_.chooseWorkspaceFiles) return;
  // The old size is the index of the first file appended: with 2 files present and 3 added, entry
  // 2 is selected and marked. This holds only as long as AddJointTrials appends at the end.
  const size_t before = model->functionalJointFiles.size();
  if (kw::digitizing::AddJointTrials(*model, seams_.chooseWorkspaceFiles()) > 0) {
    SetFileSelection(model->functionalJointFiles[before]);
    FillJointList(static_cast<int>(before));
  }
  RefreshPage(true);
  kw::workspace::Views().UpdateFileList();
}

void CFunctionalJointsPage::OnRemoveAssignment() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*files_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->functionalJointFiles.size())) return;
  // The list keeps its marked row, so the refresh shows the file that moved into that place:
  // removing row 0 of A, B, C leaves B marked. Removing the last row leaves no file marked.
  model->functionalJointFiles.erase(model->functionalJointFiles.begin() + row);
  RefreshPage(true);
}

void CFunctionalJointsPage::OnRemoveFromWorkspace() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*files_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->functionalJointFiles.size())) return;
  // Asked before anything is touched, so answering no leaves the model, the selection and the
  // workspace unchanged.
  if (!AskYesNo("WARNING!  Closing a functional joints motion file will lose the calibration history.\n\nDo you want "
                "to contine?"))
    return;
  // Copied because the erase destroys the entry, while the name is still needed to remove the file
  // from the workspace.
  const std::string name = model->functionalJointFiles[static_cast<size_t>(row)];
  model->functionalJointFiles.erase(model->functionalJointFiles.begin() + row);
  SetFileSelection(model->functionalJointFiles.empty() ? std::string() : model->functionalJointFiles.front());
  RemoveFileFromWorkspace(name);
  kw::workspace::Views().UpdateFileList();
  RefreshPage(true);
}

void CFunctionalJointsPage::OnFileClicked() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::string file = ViewedFile();
  SetFileSelection(file);
  if (model != nullptr && !file.empty()) {
    g_pWorkspaceModelList->currentModel = model;
    // Joints of another file do not stay selected.
    const QSignalBlocker blocker(joints_);
    // Each selected joint whose motionFile differs from the viewed file is deselected. The loop
    // runs over a copy of the row numbers, so changing the selection inside it is harmless to the
    // iteration. RefreshPage then restores only the joints that remain selected.
    for (int row : SelectedRows(*joints_)) {
      const CFunctionalJoint& joint = model->functionalJoints[static_cast<size_t>(row)];
      if (!EqualNoCase(joint.motionFile, file))
        joints_->selectionModel()->select(joints_->model()->index(row, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
  }
  RefreshPage(true);
  kw::workspace::Views().UpdateFileList();
}

// Stores the animation view's current frame as the start (true) or the end (false) of one joint's
// range. With joints 1 and 3 selected only joint 1 is changed. No selected joint ends the call
// silently, while a joint without a viewed file gives a message.
void CFunctionalJointsPage::OnSetRangeEnd(bool start) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::vector<size_t> joints = SelectedJoints();
  const std::string file = ViewedFile();
  if (model == nullptr || joints.empty()) return;
  if (file.empty()) return Tell("No Action Taken! No motion file was selected");
  if (kw::digitizing::SetJointRangeEnd(*model, joints.front(), file, kw::workspace::AnimationView().CurrentFrame(), start))
    MarkDocumentModified();
  RefreshPage(true);
}

void CFunctionalJointsPage::OnUnassignSelected() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  // The selection is read from the list here, before RefreshPage rebuilds the rows with the ranges
  // now in the model.
  kw::digitizing::UnassignJoints(*model, SelectedJoints());
  MarkDocumentModified();
  RefreshPage(true);
}

void CFunctionalJointsPage::OnCompute(bool all) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  CProcessingLog log;
  kw::workspace::Views().ShowWaitCursor(true);
  // The selection and the flag are both handed over, so the choice between selected and all joints
  // is made inside ComputeJoints and not here. The document is marked only if something was made,
  // but the log is offered to showResults in either case.
  const bool made = kw::digitizing::ComputeJoints(*model, SelectedJoints(), all, log);
  kw::workspace::Views().ShowWaitCursor(false);
  if (made) MarkDocumentModified();
  if (seams_.showResults) seams_.showResults("Functional Joints Results", log);
  RefreshPage(true);
}

}  // namespace kw::modelbuilder::ui
