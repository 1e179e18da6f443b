/*
 * Connects menu command ids to document handlers, dialogs and help pages, and implements the frame
 * interface through which windows and views are reached. Commands that need a window first check
 * that it exists and otherwise show a message. DocumentWindowFrame owns the tool windows, forwards
 * 3D work to its View3dWiring and reaches the report view and bars through the main frame, mostly
 * doing nothing when the target is absent. Its constructor installs global view state and event
 * views, BuildWindows creates the windows later, and the destructor puts back what it replaced.
 */
#include "app/document_window_commands.h"

#include "modelbuilder/ui/pointer_post_processing_pages.h"

#include <QApplication>
#include <QDialog>

#include "app/camera_view_dialog.h"
#include "calibration/ui/compute_dimensions_page.h"
#include "calibration/ui/dimensions_page.h"
#include <QListWidget>

#include "calibration/ui/locator_sheet.h"
#include "calibration/ui/tester_sheet.h"
#include "app/command_router.h"
#include "app/dialog_bars.h"
#include "app/help_window.h"
#include "controls/input_dialogs.h"
#include "app/main_frame.h"
#include "app/video_window.h"
#include "data/motionfile/motion_file.h"
#include "view3d/dialogs/export_animation_dialogs.h"
#include "view3d/dialogs/synchronized_files_dialog.h"
#include "pipeline/command_dialogs.h"
#include "workspace/animation_view.h"
#include "workspace/model_item_dialogs.h"
#include "workspace/file_list.h"
#include "controls/resizable_bases.h"
#include "controls/results_windows.h"
#include "core/message_boxes.h"
#include "datatree/event_label_commands.h"
#include "datatree/ui/data_tree_bar.h"
#include "dialogs/event_windows.h"
#include "reports/graphs/graph_panes.h"
#include "pipeline/ui/workshop_window.h"
#include "reports/ui/report_view.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::app {

namespace {

// The event views of the program: the data tree bar's highlights, the graph panes, the animation.
class ProgramEventViews : public kw::datatree::DataTreeEventViews {
 public:
  // The base class receives a function instead of a tree pointer, so the bar is looked up on each
  // call and a missing bar gives null.
  explicit ProgramEventViews(CMainFrame& frame)
      : DataTreeEventViews([&frame]() -> kw::datatree::DataTree* {
          return frame.DataTreeBar() != nullptr ? &frame.DataTreeBar()->Tree() : nullptr;
        }),
        frame_(frame) {}
  void SetGraphPanesEventHighlight(const std::string& label, bool add) override {
    kw::reports::SetGraphPanesEventHighlight(label, add);
  }
  void RefreshDataTreeHighlightIcons() override {
    // The base class refreshes its highlights first; the tree is then refilled from the bar, if
    // there is one.
    DataTreeEventViews::RefreshDataTreeHighlightIcons();
    if (frame_.DataTreeBar() != nullptr) frame_.DataTreeBar()->FillDataTree();
  }
  void SetGraphPanesMarkedFrame(int32_t frame) override { kw::reports::SetGraphPanesMarkedFrame(frame); }
  void ShowAnimationFrame(int32_t frame) override { kw::document::Frame().SetAnimationSliderPosition(frame); }
  void RedrawMainWindow() override {
    frame_.update();
    kw::document::Frame().UpdateAllViews();
  }
  void RedrawGraphView() override { kw::document::Frame().UpdateAllViews(); }
  // The graphs read the labels when they draw, so a redraw shows the changed events.
  void EventLabelsChanged() override {
    if (frame_.DataTreeBar() != nullptr) frame_.DataTreeBar()->RefreshDataTree();
    kw::document::Frame().UpdateAllViews();
  }

 private:
  CMainFrame& frame_;
};

void ShowNotAvailable(int id) {
  ShowMessageBox(CMainFrame::NotAvailableText(id), nullptr, 0,
                 kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
}

void ShowNeedsView3d(int id) {
  ShowMessageBox(CMainFrame::NeedsView3dText(id), nullptr, 0,
                 kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
}

// The installed document frame can be some other implementation, in which case the cast fails and
// the result is null. Callers must also expect null when the 3D wiring has no video window, and
// both cases look the same to them.
CVideoPlayDlg* ProgramVideoWindow() {
  auto* frame = dynamic_cast<DocumentWindowFrame*>(&kw::document::Frame());
  return frame != nullptr ? frame->View3d().VideoWindow() : nullptr;
}
}  // namespace

void RegisterDocumentWindowCommands(CommandTarget& t, CKestrovaDoc& doc) {
  // A command on a frame window: it runs when the frame has the window, otherwise it says so.
  auto onWindow = [&t](int id, FrameWindow window, std::function<void()> run) {
    // Existence is tested when the command runs, not when it is registered, so commands can be
    // registered before BuildWindows has created their windows. The window and action are copied
    // into the handler, while the document inside the action is held by reference and must outlive
    // the target.
    t.On(id, [window, run](int command) {
      if (kw::document::Frame().Exists(window)) {
        run();
      } else {
        ShowNotAvailable(command);
      }
    });
  };
  onWindow(32917, FrameWindow::EditEventsBar, [&doc] { doc.OnToggleEditEvents(); });
  onWindow(32916, FrameWindow::EditEventsBar, [&doc] { doc.OnHideEditEvents(); });
  onWindow(33060, FrameWindow::CreateEventWindow, [&doc] { doc.OnToggleCreateEvent(); });
  onWindow(32935, FrameWindow::CameraPerspectiveWindow, [&doc] { doc.OnSetCameraPerspective(); });
  t.On(33025, [&doc](int command) {
    // This one does not use onWindow because its message differs: a missing window here is
    // reported as needing the 3D view, not as an unavailable command.
    if (!kw::document::Frame().Exists(FrameWindow::SynchronizedMotionFilesWindow)) return ShowNeedsView3d(command);
    doc.OnSynchronizedMotionFiles();
  });
  t.On(32944, [&doc](int) { doc.OnSynchronizedVideoFiles(); });
  onWindow(33071, FrameWindow::ActiveFilesWindow, [&doc] { doc.OnViewActiveFiles(); });
  onWindow(33080, FrameWindow::OptionsSheet, [&doc] { doc.OnPreferences(); });
  t.On(33053, [&doc](int) { doc.OnToggleRealTimeFullScreen(); });
  // The legacy digitizing pointer sheet shown or hidden.
  t.On(33015, [](int) {
    // Without a pointer sheet the command does nothing. Visibility is read again after the toggle,
    // so the sheet is raised only when it has just been shown.
    if (kw::modelbuilder::ui::CPointerPostProcessingSheet* sheet = kw::modelbuilder::ui::PointerSheet()) {
      sheet->setVisible(!sheet->isVisible());
      if (sheet->isVisible()) sheet->raise();
    }
  });

  t.On(32832, [&doc](int) { doc.OnResetCamera(); });
  t.On(32870, [&doc](int) { doc.OnToggleTargetLabels(); });
  t.On(32831, [&doc](int) { doc.OnIncreaseForceVectorSize(); });
  t.On(32830, [&doc](int) { doc.OnDecreaseForceVectorSize(); });

  t.On(32776, [&doc](int) { doc.OnReportZoomIn(); });
  t.On(32777, [&doc](int) { doc.OnReportZoomOut(); });
  // The ids do not follow the page order: 33013 opens page 2 and 33012 opens page 3.
  t.On(33009, [&doc](int) { doc.OnQuorvinReportPage(1); });
  t.On(33013, [&doc](int) { doc.OnQuorvinReportPage(2); });
  t.On(33012, [&doc](int) { doc.OnQuorvinReportPage(3); });

  t.On(32942, [&doc](int) { doc.OnSetPluginPath(); });
  // Help > Contents (F1) and Tutorials: the manual in the program's help window.
  t.On(57670, [](int) { ShowHelpPage("index.html"); });
  t.On(32979, [](int) { ShowHelpPage("tutorial.html"); });
  t.On(33031, [&doc](int) { doc.OnCreateNormalDatabaseScript(); });

  // The menu's animation exports need the 3D view.
  t.On(32850, [](int id) {
    if (!kw::workspace::AnimationView().Exists()) return ShowNeedsView3d(id);
    // The dialog gets a null file when there is no file list. It is built only after the 3D view
    // check, so a program without that view never reaches it.
    CExportAviFile dialog(g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr,
                          QApplication::activeWindow());
    dialog.Run();
  });
  t.On(32851, [](int id) {
    if (!kw::workspace::AnimationView().Exists()) return ShowNeedsView3d(id);
    CExportOpenglToBmp dialog(QApplication::activeWindow());
    dialog.exec();
  });
  t.On(32900, [](int) {
    kw::workspace::ColourMapSignalPreset none;
    kw::pipeline::RunCommandDialog(none);
  });
  // The video window follows its shown flag; without a video of the active file it has nothing to
  // show, and says so.
  t.On(
      32945,
      [](int id) {
        CVideoPlayDlg* video = ProgramVideoWindow();
        if (video == nullptr) return ShowNeedsView3d(id);
        video->ToggleShown();
        // The flag is read after the toggle, so the message appears only when the window was just
        // turned on without a player. Turning it off again stays silent.
        if (video->shown && video->Player() == nullptr) {
          ShowMessageBox("The active file has no synchronized video: add one with File > Add/Modify Synchronized "
                         "Video Files, and the video window opens with it.",
                         nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
        }
      },
      [](int, CommandUpdate& u) {
        // The check mark is worked out afresh at each menu update and is cleared when there is no
        // video window.
        CVideoPlayDlg* video = ProgramVideoWindow();
        u.SetCheck(video != nullptr && video->shown);
      });

  // All ids in the shared list get the same handler, so adding an id to that list is enough to
  // register it here.
  for (int32_t id : kw::document::kSharedEmptyCommandIds)
    t.On(id, [&doc](int) { doc.OnSharedEmptyCommand(); });
}

// ============================== DocumentWindowFrame ==============================

DocumentWindowFrame::DocumentWindowFrame(CMainFrame& frame, std::function<CPipelineProcessingDlg*()> workshop)
    : frame_(frame), workshop_(std::move(workshop)) {
  // Both globals are saved before anything is replaced, because the destructor puts these values
  // back.
  previousView_ = g_pView3dState;
  previousCamera_ = g_pView3dCamera;
  // A 3D view publishes its own state; the frame's stands in until one exists.
  if (g_pView3dState == nullptr) {
    g_pView3dState = &view_;
    g_pView3dCamera = &view_.camera;
  }
  view3d_ = std::make_unique<View3dWiring>(frame);
  eventViews_ = std::make_unique<ProgramEventViews>(frame);
  // The event registry holds only a raw pointer while eventViews_ keeps ownership. The views that
  // were installed before are kept for the destructor.
  previousEventViews_ = kw::events::SetEventViews(eventViews_.get());
}

void DocumentWindowFrame::BuildWindows() {
  // A single existing window is enough to stop the build, so a second call neither duplicates
  // windows nor replaces those already handed to the frame.
  if (camera_ || editReport_ || createEvent_ || allEvents_ || quorvin_ || tarvel_) return;
  CMainFrame& frame = frame_;
  camera_ = new CSetSegmentPerspectiveDlg(nullptr, &frame);
  camera_->setModal(false);
  camera_->setWindowFlag(Qt::Tool, true);
  // The interface pointer is taken while the dialog is alive. By the time destroyed is emitted the
  // derived parts are gone, so the handler may compare this address but must not call through it.
  ICameraPerspectiveWindow* window = camera_.data();
  QObject::connect(camera_.data(), &QObject::destroyed, [window] {
    // The installed window is learned by swapping null in. If window B is installed when camera A
    // is destroyed, the swap returns B, B differs from A and is put back; if A itself was
    // installed, null stays.
    ICameraPerspectiveWindow* installed = SetCameraPerspectiveWindow(nullptr);
    if (installed != window) SetCameraPerspectiveWindow(installed);
  });
  // The frame docks it beside the report's page.
  editReport_ = new kw::reports::ui::CReportItemListWindow(&frame);
  frame.SetEditReportWindow(editReport_);
  createEvent_ = new kw::dialogs::CreateEventWindow(&frame);
  createEvent_->hide();
  allEvents_ = new kw::dialogs::AllEventsWindow(&frame);
  allEvents_->hide();
  quorvin_ = new kw::calibration::ui::CQuorvinSheet(&frame);
  // The rod's pages, between the marker page and the streaming page.
  auto* dimensions = new CQuorvinDimensionsPP(quorvin_->Tabs());
  // The callbacks are positional: this page fills the third slot and the compute page below fills
  // the second, where it ignores the file it is given. Each lambda holds a raw page pointer, so it
  // may be called only while that page exists.
  quorvin_->AddTesterPage(dimensions, {{}, {}, [dimensions] { dimensions->RefreshFromSegment(); }});
  auto* compute = new CQuorvinComputeDimensionsPP(quorvin_->Tabs());
  quorvin_->AddTesterPage(compute, {{}, [compute](ZIdCapDataFile*) { compute->RefreshControls(); }, {}});
  quorvin_->setWindowFlag(Qt::Tool, true);
  quorvin_->hide();
  tarvel_ = new kw::calibration::ui::CTarvelSheet(&frame);
  tarvel_->setWindowFlag(Qt::Tool, true);
  tarvel_->hide();
}

DocumentWindowFrame::~DocumentWindowFrame() {
  if (g_pView3dState == &view_) g_pView3dState = previousView_;
  if (g_pView3dCamera == &view_.camera) g_pView3dCamera = previousCamera_;
  // Deleting the camera dialog emits destroyed, and the handler connected in BuildWindows then
  // uninstalls it as the perspective window. Windows that were never built are null here, and
  // deleting null does nothing.
  delete camera_.data();
  delete editReport_.data();
  delete allEvents_.data();
  delete createEvent_.data();
  delete quorvin_.data();
  delete tarvel_.data();
  // Event views installed by someone else in the meantime stay in place; only this object's own
  // are swapped back.
  if (&kw::events::EventViews() == eventViews_.get()) kw::events::SetEventViews(previousEventViews_);
}

// Windows come from three owners: the main frame, the 3D wiring and this object. Null means either
// that the window does not exist yet or that its kind is not handled here, so a new FrameWindow
// value needs its own case.
QWidget* DocumentWindowFrame::CommandWindow(FrameWindow window) const {
  switch (window) {
    case FrameWindow::ActiveFilesWindow:
      return frame_.ActiveFiles();
    case FrameWindow::CameraPerspectiveWindow:
      return camera_.data();
    case FrameWindow::EditReportWindow:
      return editReport_.data();
    case FrameWindow::CreateEventWindow:
      return createEvent_.data();
    case FrameWindow::EditEventsBar:
      return allEvents_.data();
    case FrameWindow::SynchronizedMotionFilesWindow:
      return view3d_->SynchronizedFilesWindow();
    case FrameWindow::OptionsSheet:
      return frame_.ProgramOptionsSheet();
    case FrameWindow::QuorvinSheet:
      return quorvin_.data();
    case FrameWindow::TarvelSheet:
      return tarvel_.data();
    default:
      return nullptr;
  }
}

void DocumentWindowFrame::RefreshCameraPerspectiveWindow() {
  if (!camera_) return;
  // The dialog is installed as the perspective window again on each refresh, since another window
  // may have taken that place. Pipeline command mode is turned off before the controls are
  // refreshed.
  SetCameraPerspectiveWindow(camera_.data());
  camera_->SetPipelineCommandMode(false);
  camera_->RefreshControls();
}

void DocumentWindowFrame::ResetDigitizingPointerPage() {
  if (kw::modelbuilder::ui::CPointerPostProcessingSheet* sheet = kw::modelbuilder::ui::PointerSheet())
    sheet->PostProcessPage()->Reset();
}

void DocumentWindowFrame::ShowEditEventsBar(int32_t how) {
  if (allEvents_) allEvents_->ShowFromMenu(how);
}

void DocumentWindowFrame::RefreshSynchronizedMotionFilesWindow() {
  if (CAddModifySynchronizedMotionFilesDlg* window = view3d_->SynchronizedFilesWindow()) window->FillList();
}

void DocumentWindowFrame::RunSynchronizedVideoFilesDialog() {
  CAddModifyVideoFiles dialog(&frame_);
  dialog.exec();
}

void DocumentWindowFrame::SetVideoFile(const std::string& name) {
  if (CVideoPlayDlg* video = view3d_->VideoWindow()) video->SetVideoFile(name);
}

void DocumentWindowFrame::RefreshTesterPages(int32_t mode, ZIdCapDataFile* file) {
  // Each tester mode shows its own sheet, and any other mode returns without touching either. The
  // file is used only for the Quorvin sheet.
  if (mode == kModeTarvel) {
    if (!tarvel_) return;
    // The assignments refilled for the trial and the jig file's path shown again.
    tarvel_->show();
    CTarvelAssignmentsPP& assignments = *tarvel_->AssignmentsPage();
    // The first platform is selected only if the lists were filled and are not empty. The
    // selection handler is called after the row is set, so it finds row 0 as the current one.
    if (assignments.FillLists() && assignments.PlatformList()->count() > 0) {
      assignments.PlatformList()->setCurrentRow(0);
      assignments.OnSelchangePlatformList();
    }
    tarvel_->JigDimensionsPage()->ShowJigFilePath();
    return;
  }
  if (mode != kModeQuorvin || !quorvin_) return;
  quorvin_->show();
  quorvin_->RefreshPages(file);
}

void DocumentWindowFrame::ActivateQuorvinComputePage() {
  if (!quorvin_) return;
  // The page is looked up by its dialog id; if the sheet has no such page, the active page stays
  // as it is.
  if (QWidget* page = quorvin_->PageByDialog(kw::calibration::ui::kQuorvinComputeDimensionsDialog))
    quorvin_->SetActivePage(*page);
}

void DocumentWindowFrame::ResetQuorvinPages() {
  if (quorvin_) quorvin_->ResetPages();
}

void DocumentWindowFrame::RefreshEditReportItems() {
  if (editReport_) editReport_->Refresh();
}

void DocumentWindowFrame::ShowActiveFilesWindow(const std::vector<std::string>& names,
                                                const std::string& title) {
  frame_.ShowActiveFiles(names, title);
}

void DocumentWindowFrame::ShowReportZoom(int32_t percent) {
  if (CPageDialogBar* bar = frame_.PageBar()) bar->ShowZoomPercent(percent);
}

void DocumentWindowFrame::RestartViewTimer(int32_t milliseconds) { view3d_->RestartViewTimer(milliseconds); }
void DocumentWindowFrame::SetViewType(int32_t type) { view3d_->SetSceneMode(type); }
void DocumentWindowFrame::SetPendingViewType(int32_t type) { view3d_->RequestSceneMode(type); }
void DocumentWindowFrame::SetViewFrames(int32_t first, int32_t last, int32_t current, int32_t stepped) {
  view3d_->SetViewFrames(first, last, current, stepped);
}
void DocumentWindowFrame::ResetAnimationControls() { view3d_->ResetAnimationControls(); }
int32_t DocumentWindowFrame::AnimationSpeedPosition() const {
  const CAnimationControlDlgBar* bar = frame_.AnimationBar();
  // Without an animation bar the result is -1, which the setter below ignores. A position saved as
  // -1 can therefore be passed back later without moving the slider, even if a bar has appeared by
  // then.
  return bar != nullptr ? bar->SpeedPosition() : -1;
}
void DocumentWindowFrame::SetAnimationSpeedPosition(int32_t position) {
  if (CAnimationControlDlgBar* bar = frame_.AnimationBar(); bar != nullptr && position >= 0) bar->SetSpeedPosition(position);
}

kw::reports::ui::CView2d* DocumentWindowFrame::ReportView() const {
  // The cast gives null both when the frame has no 2D view and when that view is another class.
  // The report methods below rely on this and do nothing in either case.
  return qobject_cast<kw::reports::ui::CView2d*>(frame_.View2d());
}

void DocumentWindowFrame::Set2dPage(int32_t page) {
  if (kw::reports::ui::CView2d* view = ReportView()) view->SetPage(page);
  // The page number is stored in the bar even when there is no report view, and
  // RememberedReportPage reads it from there. After Set2dPage(4) with a bar but no view, the
  // remembered page is 4.
  if (CPageDialogBar* bar = frame_.PageBar()) bar->pageNumber = page;
}

void DocumentWindowFrame::Set2dZoom(int32_t percent) {
  if (kw::reports::ui::CView2d* view = ReportView()) view->SetZoom(percent);
}

void DocumentWindowFrame::Set2dGraphMode(bool on) {
  if (kw::reports::ui::CView2d* view = ReportView()) view->SetGraphMode(on);
}

void DocumentWindowFrame::Recompute2dLayout() {
  if (kw::reports::ui::CView2d* view = ReportView()) view->RecomputeLayout();
}

int32_t DocumentWindowFrame::ReportPageBarZoom() const {
  const CPageDialogBar* bar = frame_.PageBar();
  // Without a page bar the zoom counts as 100 percent; likewise the remembered page below falls
  // back to 1.
  return bar != nullptr ? bar->GetZoomPercent() : 100;
}

int32_t DocumentWindowFrame::RememberedReportPage() const {
  const CPageDialogBar* bar = frame_.PageBar();
  return bar != nullptr ? bar->pageNumber : 1;
}

void DocumentWindowFrame::SetPortraitPagesForMode(int32_t mode) {
  if (kw::reports::ui::CView2d* view = ReportView()) {
    // The orientation is changed in the report model first and the layout recomputed afterwards,
    // so the new layout uses it. This method only turns portrait on; it never turns it off.
    view->Model().SetModePortrait(mode, true);
    view->RecomputeLayout();
  }
}

void DocumentWindowFrame::SetTesterTrialShown(bool shown) { ViewState().testerTrialShown = shown; }

void DocumentWindowFrame::Layout2dPage(int32_t page) {
  if (kw::reports::ui::CView2d* view = ReportView()) view->LayoutPage(page);
}

void DocumentWindowFrame::UpdateAllViews() {
  // The two views are independent, so either one is redrawn when the other is missing. For the 3D
  // widget, update() only schedules a paint, so nothing has been drawn yet when this line returns.
  if (kw::reports::ui::CView2d* view = ReportView()) view->Invalidate();
  if (QWidget* view = frame_.View3d()) view->update();
}

void DocumentWindowFrame::FillDataTree() {
  if (frame_.DataTreeBar() != nullptr) frame_.DataTreeBar()->FillDataTree();
}

void DocumentWindowFrame::GraphSelectedSignals() {
  if (frame_.DataTreeBar() != nullptr) frame_.DataTreeBar()->GraphSelectedSignals();
}

void DocumentWindowFrame::RefillPipelineTree() {
  // The getter itself may be empty, and it may also return null while no workshop window exists;
  // both cases skip the refill.
  if (CPipelineProcessingDlg* workshop = workshop_ ? workshop_() : nullptr) workshop->FillPipelineTree();
}

// ============================== Input prompts ==============================

namespace {
// Runs the prompt dialog from initial; its value stands however it is closed.
template <typename Dialog, typename Value>
Value AskInDialog(const std::string& prompt, const Value& initial) {
  // Dialog must offer prompt and value members, and its value must convert to Value. Both are set
  // before exec(), which blocks until the dialog closes.
  Dialog dialog(QApplication::activeWindow());
  dialog.prompt = prompt;
  dialog.value = initial;
  dialog.exec();
  return dialog.value;
}
}  // namespace

int32_t AskIntegerInDialog(const std::string& prompt, int32_t initial) {
  return AskInDialog<CInputIntegerDlg>(prompt, initial);
}

bool AskBooleanInDialog(const std::string& prompt, bool initial) {
  // The dialog works on an int, so Value is deduced as int from the 1 or 0 passed in. Starting
  // from true passes 1; if the value is 0 on closing, the answer is false, and any other number
  // counts as true.
  return AskInDialog<CInputBooleanDlg>(prompt, initial ? 1 : 0) != 0;
}

}  // namespace kw::app
