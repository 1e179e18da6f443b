// What the application modes and the modeless-window refresh ask of the main frame. The main frame
// implements this over its bars, panes and views; every operation defaults to nothing, so a window
// that does not exist is simply skipped. Tests record the calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZIdCapDataFile;
class IWorkspaceLinkModel;

// Windows that the modes show and hide.
enum class FrameWindow {
  View2d,
  ActiveFileBar,
  DataTreeBar,
  EventToolbar,
  AnimationControlBar,
  AnimationSplitter,
  MainSplitter,
  ModelBar,
  ModelBuilderToolbar,
  SegmentBar,
  TargetAssignmentBar,
  ReportPageBar,
  ReportToolbar,
  RealTimeToolbar,
  RealTimeBar,
  WorkspaceStatusBar,
  SimulationSliderBar,
  SimulationPluginsBar,
  TesterToolbar,
  PcaSheet,
  QuorvinSheet,
  TarvelSheet,
  ParameterDataWindow,
  DataViewSheet,
  EditReportWindow,
  EditEventsBar,
  // The windows of the document's window commands.
  CreateEventWindow,
  CameraPerspectiveWindow,
  SynchronizedMotionFilesWindow,
  ActiveFilesWindow,
  OptionsSheet,
  RealTimeBasicBar,
  RealTimeBiofeedbackBar,
};

class IModeFrame {
 public:
  virtual ~IModeFrame() = default;

  // --- Windows ---
  virtual bool Exists(FrameWindow /*window*/) const { return false; }
  virtual bool IsVisible(FrameWindow /*window*/) const { return false; }
  virtual void Show(FrameWindow /*window*/, bool /*show*/) {}

  // --- Docking, timer, tabs, layout ---
  virtual void DockBars() {}
  virtual void RestartViewTimer(int32_t /*milliseconds*/) {}
  // Selects the mode's tab (none when the mode has no tab).
  virtual void SelectModeTab(int32_t /*mode*/) {}
  // A frame that lays out the modes' panes itself switches to the mode as its tab does (the tab,
  // the mode's panes and the document's own steps of the mode) and returns true; false leaves the
  // panes to the document's switch.
  virtual bool SwitchModeWithItsPanes(int32_t /*mode*/, bool /*force*/) { return false; }
  virtual void ClearSliderControlWindow() {}
  virtual void SetSimulationSliderAsControlWindow() {}
  virtual void ResizeAnimationView() {}
  virtual void RecalcLayout() {}
  virtual void SetViewType(int32_t /*type*/) {}
  virtual void SetPendingViewType(int32_t /*type*/) {}
  virtual void MaximizeRebarBand(int32_t /*band*/) {}
  virtual void UpdateMainToolbarState() {}
  virtual void ActivateQuorvinComputePage() {}
  // Main splitter columns; SetColumns(c0, c1) gives the first column c0 and the second c1.
  virtual void GetSplitterColumns(int32_t& c0, int32_t& c1) const {
    c0 = 0;
    c1 = 0;
  }
  virtual int32_t DataTreeBarWidth() const { return 0; }
  virtual void SetSplitterColumns(int32_t /*c0*/, int32_t /*c1*/) {}

  // --- 2D view ---
  virtual void Set2dPage(int32_t /*page*/) {}
  virtual void Set2dZoom(int32_t /*percent*/) {}
  virtual void Set2dGraphMode(bool /*on*/) {}
  virtual void Recompute2dLayout() {}
  virtual int32_t ReportPageBarZoom() const { return 100; }
  virtual int32_t RememberedReportPage() const { return 1; }
  // The mode's report pages portrait (the mode joins the view's portrait set and leaves its
  // landscape set), then the page layout recalculated; the other modes keep theirs.
  virtual void SetPortraitPagesForMode(int32_t /*mode*/) {}

  // --- Content refreshes ---
  virtual void RefreshEditEvents() {}
  virtual void FillDataTree() {}
  virtual void GraphSelectedSignals() {}
  virtual void RefreshDataPages() {}
  virtual void UpdateFileList() {}
  virtual void UpdateModelList() {}
  virtual std::string SelectedModelName() const { return {}; }
  virtual void UpdateWorkspaceStatus() {}
  virtual void RefreshRealTimeBars() {}
  virtual void RefillSimulationPlugins() {}
  virtual void RefreshTesterPages(int32_t /*mode*/, ZIdCapDataFile* /*file*/) {}
  virtual void ClearBuildModelResults() {}
  virtual void AppendBuildModelResults(IWorkspaceLinkModel& /*model*/) {}
  virtual void ApplyModelBuilderViewType() {}
  virtual void RefreshEditReportItems() {}

  // --- The modeless-window refresh ---
  // The 3D view's frame counters (first, last, current, stepped).
  virtual void SetViewFrames(int32_t /*first*/, int32_t /*last*/, int32_t /*current*/, int32_t /*stepped*/) {}
  virtual int32_t AnimationSliderPosition() const { return 0; }
  virtual void ResetAnimationControls() {}
  virtual void SetAnimationSliderPosition(int32_t /*position*/) {}
  // The playback bar's speed slider position (-1 without a bar) and its setting; the bar's reset
  // puts the slider back to its default.
  virtual int32_t AnimationSpeedPosition() const { return -1; }
  virtual void SetAnimationSpeedPosition(int32_t /*position*/) {}
  // The animation bar's play range: its slider markers and its first and last frame boxes.
  virtual void SetPlaybackRange(int32_t /*first*/, int32_t /*last*/) {}
  // The 3D view's tester flag: set while a calibration tester trial is shown.
  virtual void SetTesterTrialShown(bool /*shown*/) {}
  virtual bool SliderPaneHasControlWindow() const { return false; }
  virtual void ResetSliderControlWindow() {}
  virtual void SetVideoFile(const std::string& /*name*/) {}
  virtual void RefreshActiveFileWindows() {}  // segment bar, target tree, camera perspective
  virtual void RefillRecalcPipelineTree() {}  // when the workshop shows the recalc pipeline
  virtual bool IsActiveFilesWindowVisible() const { return false; }
  virtual void ShowActiveFileNames(const std::vector<std::string>& /*names*/) {}
  virtual void RefreshPostProcessingPages() {}
  // The mode tab bar: the tab index of a mode (-1 without a tab); a mode's tab appended after the
  // last tab, or removed (the tabs after it move up one place).
  virtual int32_t ModeTab(int32_t /*mode*/) const { return -1; }
  virtual void AppendModeTab(int32_t /*mode*/, const std::string& /*text*/, int32_t /*icon*/) {}
  virtual void RemoveModeTab(int32_t /*mode*/) {}

  // --- The document's window, view and workspace commands ---
  // The Edit Events window: 0 and 1 hide it; 3 shows it when an open file has event labels and
  // otherwise shows the frame's message.
  virtual void ShowEditEventsBar(int32_t /*how*/) {}
  // Refills the camera perspective window (caption, segment list, camera values).
  virtual void RefreshCameraPerspectiveWindow() {}
  virtual void RefreshSynchronizedMotionFilesWindow() {}
  // The modal video files dialog; it does its own work.
  virtual void RunSynchronizedVideoFilesDialog() {}
  // The Active Files window: emptied, given the names and the title, shown.
  virtual void ShowActiveFilesWindow(const std::vector<std::string>& /*names*/,
                                     const std::string& /*title*/) {}
  // Redraws every view of the document.
  virtual void UpdateAllViews() {}
  // The 2D view: the layout-dirty flag set, the page laid out, the whole view redrawn.
  virtual void Layout2dPage(int32_t /*page*/) {}
  // The report page bar's zoom box.
  virtual void ShowReportZoom(int32_t /*percent*/) {}
  // The digitizing-pointer post-processing page: remembered trial and model names emptied, page
  // refreshed.
  virtual void ResetDigitizingPointerPage() {}
  // The calibration tester's dimensions page refreshed; the compute-dimensions page's three
  // readiness flags cleared and the page refreshed.
  virtual void ResetQuorvinPages() {}
  // The workshop's pipeline tree refilled from the main pipeline.
  virtual void RefillPipelineTree() {}
};

namespace kw::document {
// The installed frame (never null: a frame without windows until the main frame installs one).
IModeFrame& Frame();
IModeFrame* SetFrame(IModeFrame* frame);
// The model's three laboratory axes become the process-wide ones (the settings are not written).
void TakeLaboratoryAxesOf(const IWorkspaceLinkModel& model);
}  // namespace kw::document
