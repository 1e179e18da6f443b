// The mode switch of the document and the show and hide operations of the ten modes.
#include <algorithm>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/model_dialog_rules.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

using kw::document::Frame;

namespace {
// Given to one splitter column with 0 for the other, so that a single pane takes the whole width:
// the first column for the 3D view, the second for the report editor.
constexpr int32_t kFullWidth = 2560;
constexpr int32_t kFastTimer = 2;
constexpr int32_t kSimulationTimer = 15;
// Set in the common part of a switch before the new mode's panes are shown; the real-time,
// simulation and PCA panes then replace it with 6, 5 and 7.
constexpr int32_t kAnimationViewType = 3;

IModeFrame* g_frame = nullptr;

IModeFrame& NoFrame() {
  static IModeFrame frame;
  return frame;
}

void ShowAll(IModeFrame& frame, std::initializer_list<FrameWindow> windows, bool show) {
  for (FrameWindow window : windows) frame.Show(window, show);
}
}  // namespace

namespace kw::document {
// Falls back to a plain IModeFrame while none is installed, so the document's methods call through
// the reference without a null test.
IModeFrame& Frame() { return g_frame != nullptr ? *g_frame : NoFrame(); }
// Hands back the frame it replaces, null if there was none, so that a caller can install its own
// for a while and put the former one back. The pointer is borrowed: the frame must be unset before
// it is destroyed.
IModeFrame* SetFrame(IModeFrame* frame) {
  IModeFrame* previous = g_frame;
  g_frame = frame;
  return previous;
}
// One shared set of hooks, handed out by reference so that it can be filled in place.
// SetUpQuorvinMode tests each hook it uses for null, so hooks may be left unset.
TesterModeHooks& TesterMode() {
  static TesterModeHooks hooks;
  return hooks;
}
}  // namespace kw::document

// Half of the data tree and both columns together, never below zero. With columns of 1000 and 200
// and a tree of 200, the whole is 1400 and the first column gets 700. The sum is made in 64 bits
// because three 32-bit widths could overflow while being added.
int32_t EventProcessingSplit(int32_t c0, int32_t c1, int32_t dataTreeWidth) {
  const int64_t whole = static_cast<int64_t>(dataTreeWidth) + c0 + c1;
  return static_cast<int32_t>(std::max<int64_t>(whole / 2, 0));
}

void CKestrovaDoc::ShowFullWidth3dView() { Frame().SetSplitterColumns(kFullWidth, 0); }

// Works from the widths the frame reports at the moment of the call, so the layout should be up to
// date first. The second column gets what the old first one has left after the new first and the
// old second are taken off, or 0: columns of 1000 and 200 with a tree of 200 give 700 and 1000 -
// 700 - 200 = 100.
void CKestrovaDoc::ApplyEventProcessingSplit() {
  IModeFrame& frame = Frame();
  int32_t c0 = 0;
  int32_t c1 = 0;
  frame.GetSplitterColumns(c0, c1);
  const int32_t first = EventProcessingSplit(c0, c1, frame.DataTreeBarWidth());
  frame.SetSplitterColumns(first, std::max(c0 - first - c1, 0));
}

// Makes the file named in the file list's selection the active one. A selection that matches no
// file passes null on, which leaves no active file; the tester modes count on that, since
// ChooseTaggedActiveFile picks one only then.
void CKestrovaDoc::SetActiveFileFromSelection() {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return;
  // FindFile reads a file that is only indexed in a workspace library first.
  files->SetActiveFile(files->FindFile(files->GetSelectionText()));
}

// Hides the panes of the other modes, records the new mode, then shows its own panes. The
// scene-ready flag is held false meanwhile and settled in FinishModeSwitch. Asking for the current
// mode without force only docks the bars and puts the flag back.
void CKestrovaDoc::SwitchToMode(int32_t mode, bool force) {
  IModeFrame& frame = Frame();
  const bool sceneReady = m_bSceneReady;
  m_bSceneReady = false;
  frame.DockBars();
  if (mode == g_ApplicationMode && !force) {
    m_bSceneReady = sceneReady;
    return;
  }
  frame.RestartViewTimer(kFastTimer);
  // The program's frame lays the panes out as from the mode's tab: one switch for both ways in.
  if (frame.SwitchModeWithItsPanes(mode, force)) {
    // The frame has already arranged the panes here, so none of the Show...Panes methods below
    // run; only the mode and the closing steps are left to do.
    g_ApplicationMode = mode;
    FinishModeSwitch(mode, sceneReady);
    return;
  }
  frame.SelectModeTab(mode);
  if (mode != kModeSimulation) {
    frame.ClearSliderControlWindow();
    frame.ResizeAnimationView();
  }
  // The hiding calls must run while g_ApplicationMode still names the mode being left: the Quorvin
  // and Tarvel ones compare against it to decide whether to bring the animation splitter back.
  ShowEventProcessingPanes(false);
  ShowReportPanes(false);
  ShowModelBuilderPanes(false);
  ShowAll(frame,
          {FrameWindow::View2d, FrameWindow::ActiveFileBar, FrameWindow::RealTimeToolbar, FrameWindow::ModelBar,
           FrameWindow::RealTimeBar},
          false);
  if (frame.IsVisible(FrameWindow::QuorvinSheet)) frame.ActivateQuorvinComputePage();
  frame.Show(FrameWindow::MainSplitter, true);
  frame.Show(FrameWindow::WorkspaceStatusBar, false);
  ShowSimulationPanes(false);
  ShowQuorvinPanes(false);
  ShowTarvelPanes(false);
  if (frame.Exists(FrameWindow::PcaSheet)) frame.Show(FrameWindow::PcaSheet, false);
  frame.SetViewType(kAnimationViewType);
  // Recorded before the new panes are shown because they read it: ShowQuorvinPanes chooses its
  // setup by it, and OnSwitchToReportMode, called from ShowReportPanes, would start another switch
  // if it still held the old mode.
  g_ApplicationMode = mode;

  switch (mode) {
    case kModeEventProcessing: ShowEventProcessingPanes(true); break;
    case kModeModelBuilder: ShowModelBuilderPanes(true); break;
    case kModeReport: ShowReportPanes(true); break;
    case kModeRealTime: ShowRealTimePanes(true); break;
    case kModeKinarm: ShowKinarmPanes(true); break;
    case kModeSimulation: ShowSimulationPanes(true); break;
    case kModeWorkspace: ShowWorkspacePanes(true); break;
    case kModeQuorvin: ShowQuorvinPanes(true); break;
    case kModeTarvel: ShowTarvelPanes(true); break;
    case kModePca: ShowPcaPanes(true); break;
    default: break;
  }
  frame.Show(FrameWindow::EditEventsBar, false);
  FinishModeSwitch(mode, sceneReady);
}

// Quorvin and Tarvel keep the scene-ready flag as their own setup left it, since choosing a trial
// may have set it. Every other mode gets back the value held before the switch.
void CKestrovaDoc::FinishModeSwitch(int32_t mode, bool sceneReady) {
  IModeFrame& frame = Frame();
  frame.UpdateMainToolbarState();
  if (mode != kModeQuorvin && mode != kModeTarvel) m_bSceneReady = sceneReady;
}

// Shows or hides the event processing layout and carries its first column's width from one visit
// to the next. Hiding stores the width, and showing applies it again.
void CKestrovaDoc::ShowEventProcessingPanes(bool show) {
  IModeFrame& frame = Frame();
  if (!show) {
    // Hiding is part of each switch laid out here, whatever mode is being left. The flag lets the
    // width be stored only when this layout was really up; otherwise the columns of another mode,
    // such as a full-width 3D view, would overwrite it.
    if (m_EventProcessingLayout) {
      m_EventProcessingLayout = false;
      int32_t c0 = 0;
      int32_t c1 = 0;
      frame.GetSplitterColumns(c0, c1);
      m_RememberedFirstColumnWidth = c0;
    }
    frame.Show(FrameWindow::ParameterDataWindow, false);
    if (frame.Exists(FrameWindow::DataViewSheet)) frame.Show(FrameWindow::DataViewSheet, false);
    frame.Set2dGraphMode(false);
    return;
  }
  ShowAll(frame,
          {FrameWindow::View2d, FrameWindow::ActiveFileBar, FrameWindow::DataTreeBar, FrameWindow::EventToolbar,
           FrameWindow::AnimationControlBar, FrameWindow::AnimationSplitter},
          true);
  frame.RefreshEditEvents();
  if (g_pDataTable != nullptr) g_pDataTable->BuildSignalIndex();
  frame.FillDataTree();
  frame.Set2dPage(1);
  frame.Recompute2dLayout();
  frame.Set2dGraphMode(true);
  frame.Set2dZoom(100);
  frame.ClearSliderControlWindow();
  frame.RecalcLayout();
  m_EventProcessingLayout = true;
  // -1 means that no width has been remembered yet: the split is computed once and the width the
  // frame then reports is stored. Later visits reuse the stored width with 0 for the second
  // column.
  if (m_RememberedFirstColumnWidth == -1) {
    ApplyEventProcessingSplit();
    int32_t c0 = 0;
    int32_t c1 = 0;
    frame.GetSplitterColumns(c0, c1);
    m_RememberedFirstColumnWidth = c0;
  } else {
    frame.SetSplitterColumns(m_RememberedFirstColumnWidth, 0);
  }
  SetActiveFileFromSelection();
  frame.UpdateFileList();
  frame.Show(FrameWindow::AnimationControlBar, true);
  frame.ResizeAnimationView();
  frame.RecalcLayout();
}

// The three builder bars are hidden in both directions. On hiding, model stays null, so the
// results are cleared and nothing is appended; on showing, the active file is dropped before the
// model is looked up and its results are listed.
void CKestrovaDoc::ShowModelBuilderPanes(bool show) {
  IModeFrame& frame = Frame();
  ShowAll(frame, {FrameWindow::SegmentBar, FrameWindow::TargetAssignmentBar, FrameWindow::ModelBuilderToolbar}, false);
  IWorkspaceLinkModel* model = nullptr;
  if (show) {
    frame.Show(FrameWindow::ModelBar, true);
    if (g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetActiveFile() != nullptr) {
      g_pWorkspaceFileList->SetActiveFile(nullptr);
    }
    frame.UpdateModelList();
    model = kw::document::ModelBarOrCurrentModel();
    frame.ApplyModelBuilderViewType();
  }
  frame.ClearBuildModelResults();
  if (model != nullptr) {
    model->ShowHideModelBuilderDialogs(show);
    model->ClearFlags();
    frame.AppendBuildModelResults(*model);
  }
  if (show) {
    // With no model to build on, the 3D view takes the whole width.
    if (model == nullptr) ShowFullWidth3dView();
    GetCurrentModel();
    frame.ClearSliderControlWindow();
    frame.ResizeAnimationView();
  }
  if (g_pWorkspaceModelList != nullptr && g_pWorkspaceModelList->currentModel != nullptr) {
    g_pWorkspaceModelList->currentModel->ClearFlags();
  }
}

// Hiding brings the animation splitter back because the report editor, while open, takes its
// place. Showing sets the zoom and the remembered page, then lets OnSwitchToReportMode arrange the
// editor if that window exists.
void CKestrovaDoc::ShowReportPanes(bool show) {
  IModeFrame& frame = Frame();
  if (!show) {
    frame.Show(FrameWindow::AnimationSplitter, true);
    frame.Show(FrameWindow::EditReportWindow, false);
    return;
  }
  ShowAll(frame, {FrameWindow::View2d, FrameWindow::ReportPageBar, FrameWindow::ReportToolbar, FrameWindow::ActiveFileBar},
          true);
  frame.Recompute2dLayout();
  frame.Set2dZoom(frame.ReportPageBarZoom());
  frame.Set2dPage(frame.RememberedReportPage());
  if (frame.Exists(FrameWindow::EditReportWindow)) {
    frame.RefreshEditReportItems();
    OnSwitchToReportMode();
  }
  SetActiveFileFromSelection();
  frame.UpdateFileList();
}

void CKestrovaDoc::ShowRealTimePanes(bool show) {
  IModeFrame& frame = Frame();
  if (!show) {
    if (frame.IsVisible(FrameWindow::QuorvinSheet)) frame.ActivateQuorvinComputePage();
    return;
  }
  frame.UpdateModelList();
  ShowAll(frame, {FrameWindow::RealTimeToolbar, FrameWindow::ModelBar, FrameWindow::RealTimeBar}, true);
  if (IWorkspaceLinkModel* model = kw::document::ModelBarOrCurrentModel()) model->ClearFlags();
  ShowFullWidth3dView();
  frame.SetViewType(6);
  frame.SetPendingViewType(6);
  frame.RefreshRealTimeBars();
  frame.ResizeAnimationView();
  frame.RecalcLayout();
}

// Nothing to do on hiding: the 2D view and the active file bar shown here are among the windows
// SwitchToMode hides for every mode.
void CKestrovaDoc::ShowKinarmPanes(bool show) {
  if (!show) return;
  IModeFrame& frame = Frame();
  ShowAll(frame, {FrameWindow::View2d, FrameWindow::ActiveFileBar}, true);
  frame.Set2dPage(2);
  frame.Recompute2dLayout();
  frame.Set2dZoom(99);
  frame.UpdateFileList();
  frame.ClearSliderControlWindow();
  frame.ResizeAnimationView();
}

// Hiding touches only the two simulation bars, and only if they exist. Showing restarts the view
// timer with the simulation's own value, replacing the one set at the start of the switch, and
// makes the simulation slider the control window, which is why SwitchToMode does not clear that
// window for this mode.
void CKestrovaDoc::ShowSimulationPanes(bool show) {
  IModeFrame& frame = Frame();
  for (FrameWindow window : {FrameWindow::SimulationSliderBar, FrameWindow::SimulationPluginsBar}) {
    if (frame.Exists(window)) frame.Show(window, show);
  }
  if (!show) return;
  frame.Show(FrameWindow::ActiveFileBar, true);
  frame.RestartViewTimer(kSimulationTimer);
  frame.SetViewType(5);
  frame.RefillSimulationPlugins();
  frame.Show(FrameWindow::AnimationControlBar, false);
  frame.SetSimulationSliderAsControlWindow();
  ShowFullWidth3dView();
  frame.RecalcLayout();
  frame.UpdateFileList();
  frame.ResizeAnimationView();
}

// The status view replaces the main splitter, so exactly one of the two is shown in either
// direction.
void CKestrovaDoc::ShowWorkspacePanes(bool show) {
  IModeFrame& frame = Frame();
  if (!show) {
    frame.Show(FrameWindow::MainSplitter, true);
    frame.Show(FrameWindow::WorkspaceStatusBar, false);
    return;
  }
  frame.Show(FrameWindow::MainSplitter, false);
  frame.UpdateWorkspaceStatus();
  SetActiveFileFromSelection();
  frame.Show(FrameWindow::ActiveFileBar, true);
  frame.UpdateFileList();
  frame.MaximizeRebarBand(1);
  frame.Show(FrameWindow::WorkspaceStatusBar, true);
}

// Makes a file of the given set active, but only when no file is active yet, so a user's choice is
// never replaced. The list selection follows the active file, so that a later
// SetActiveFileFromSelection finds the same one.
void CKestrovaDoc::ChooseTaggedActiveFile(const std::string& tag, bool firstOfMany) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || files->GetActiveFile() != nullptr) return;
  ZIdCapDataFile* chosen = nullptr;
  int32_t count = 0;
  for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
    ZIdCapDataFile* file = files->GetRegisteredFileAt(i);
    if (file != nullptr && file->IsInFileSet(tag)) {
      if (chosen == nullptr) chosen = file;
      ++count;
    }
  }
  // With two tagged files, firstOfMany takes the first in registration order, while without it the
  // choice is left open and no file becomes active. Past this test chosen is not null.
  if (count == 0 || (count > 1 && !firstOfMany)) return;
  files->SetActiveFile(chosen);
  files->SetSelection(chosen->GetFileName(), false);
  UpdateModelessDialogs();
  m_bSceneReady = true;
}

// Lays out the panes that both tester modes share; ShowTarvelPanes calls it too, and
// g_ApplicationMode decides which setup follows. SetActiveFileFromSelection has to come before
// that setup, which looks for a tagged file only if the selection gave none.
void CKestrovaDoc::ShowQuorvinPanes(bool show) {
  IModeFrame& frame = Frame();
  if (!show) {
    if (g_ApplicationMode == kModeQuorvin) frame.Show(FrameWindow::AnimationSplitter, true);
    return;
  }
  frame.Show(FrameWindow::View2d, true);
  if (frame.Exists(FrameWindow::TesterToolbar)) frame.Show(FrameWindow::TesterToolbar, true);
  frame.Show(FrameWindow::AnimationControlBar, true);
  frame.Show(FrameWindow::ActiveFileBar, false);
  frame.Show(FrameWindow::AnimationSplitter, true);
  frame.Set2dPage(1);
  frame.Recompute2dLayout();
  frame.Set2dZoom(frame.ReportPageBarZoom());
  frame.Set2dPage(frame.RememberedReportPage());
  frame.ClearSliderControlWindow();
  SetActiveFileFromSelection();
  frame.RecalcLayout();
  // The split is computed from the frame's present widths, so the layout is recalculated before
  // it, and again after it to apply the new columns.
  ApplyEventProcessingSplit();
  frame.RecalcLayout();
  frame.ResizeAnimationView();
  if (g_ApplicationMode == kModeQuorvin) {
    SetUpQuorvinMode();
    frame.Recompute2dLayout();
    return;
  }
  ChooseTaggedActiveFile("Tarvel");
  frame.RefreshTesterPages(g_ApplicationMode,
                           g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr);
}

// Prefers the installed tester hook for selecting the trial and refreshes the frame's tester pages
// only when there is none. The trial may be null in both cases, when no file is active.
void CKestrovaDoc::SetUpQuorvinMode() {
  const kw::document::TesterModeHooks& tester = kw::document::TesterMode();
  if (tester.setReportPortrait != nullptr) tester.setReportPortrait();
  ChooseTaggedActiveFile("Quorvin", true);
  ZIdCapDataFile* trial = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  if (tester.selectTrial != nullptr) {
    tester.selectTrial(trial);
  } else {
    Frame().RefreshTesterPages(kModeQuorvin, trial);
  }
}

void CKestrovaDoc::ShowTarvelPanes(bool show) {
  if (!show) {
    if (g_ApplicationMode == kModeTarvel) Frame().Show(FrameWindow::AnimationSplitter, true);
    return;
  }
  ShowQuorvinPanes(true);
  SetUpTarvelMode();
}

// ShowQuorvinPanes has already tried the same choice, so this one returns at once if a file became
// active there. It matters when this setup is run without those panes.
void CKestrovaDoc::SetUpTarvelMode() {
  ChooseTaggedActiveFile("Tarvel");
  SelectTarvelTrial(g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr);
}

// Brings the tester pages, the view's frame range, the playback controls and the video into line
// with one trial. A null trial is the empty state: a range of the single frame 1 and no video
// file.
void CKestrovaDoc::SelectTarvelTrial(ZIdCapDataFile* trial) {
  IModeFrame& frame = Frame();
  frame.RefreshTesterPages(kModeTarvel, trial);
  if (trial == nullptr) {
    frame.SetViewFrames(1, 1, 1, 0);
    // When the slider pane has a control window, that window is reset and the scene marked not
    // ready; otherwise the ordinary animation controls are reset and the flag is left as it was.
    if (frame.SliderPaneHasControlWindow()) {
      frame.ResetSliderControlWindow();
      m_bSceneReady = false;
    } else {
      frame.ResetAnimationControls();
    }
    frame.SetVideoFile("");
    return;
  }
  m_bSceneReady = true;
  if (g_pWorkspaceModelList != nullptr && g_pWorkspaceModelList->currentModel != nullptr) {
    g_pWorkspaceModelList->currentModel->ClearFlags();
    kw::document::TakeLaboratoryAxesOf(*g_pWorkspaceModelList->currentModel);
  }
  // The bar's reset keeps the playback speed the user chose.
  const int32_t speed = frame.AnimationSpeedPosition();
  frame.ResetAnimationControls();
  // The speed is read before the reset, which would lose it. A negative position means there is
  // none to restore.
  if (speed >= 0) frame.SetAnimationSpeedPosition(speed);
  // The trial is shown at its last frame.
  frame.SetViewFrames(1, trial->m_FrameCount, trial->m_FrameCount, 0);
  frame.SetAnimationSliderPosition(trial->m_FrameCount);
  frame.SetVideoFile(trial->GetVideoFileName());
}

// Hiding also returns the view to the animation type, since showing sets type 7.
void CKestrovaDoc::ShowPcaPanes(bool show) {
  IModeFrame& frame = Frame();
  if (frame.Exists(FrameWindow::PcaSheet)) frame.Show(FrameWindow::PcaSheet, show);
  if (!show) {
    frame.SetViewType(kAnimationViewType);
    return;
  }
  ShowFullWidth3dView();
  frame.SetViewType(7);
  frame.SetPendingViewType(7);
}

// Toggles the report editor when already in report mode: if it is visible, the animation and
// report panes come back, and if not, it opens over the full width. From another mode it switches
// first.
void CKestrovaDoc::OnSwitchToReportMode() {
  IModeFrame& frame = Frame();
  if (g_ApplicationMode != kModeReport) SwitchToMode(kModeReport, false);
  if (frame.Exists(FrameWindow::EditReportWindow)) {
    frame.RefreshEditReportItems();
    if (frame.IsVisible(FrameWindow::EditReportWindow)) {
      ShowAll(frame, {FrameWindow::AnimationControlBar, FrameWindow::AnimationSplitter}, true);
      frame.Show(FrameWindow::EditReportWindow, false);
      int32_t c0 = 0;
      int32_t c1 = 0;
      frame.GetSplitterColumns(c0, c1);
      // Both columns get half of the total: 500 and 700 become 600 each. The editor's layout had
      // given the first column 0, so without this the 3D side could stay closed.
      frame.SetSplitterColumns((c0 + c1) / 2, (c0 + c1) / 2);
      frame.UpdateFileList();
      frame.ResizeAnimationView();
    } else {
      frame.Show(FrameWindow::AnimationControlBar, false);
      frame.SetSplitterColumns(0, kFullWidth);
      frame.Show(FrameWindow::AnimationSplitter, false);
      frame.Show(FrameWindow::EditReportWindow, true);
    }
  }
  frame.RecalcLayout();
}
