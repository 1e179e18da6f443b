// The main window's side of the document's window, view, report-script and OpenSim export
// commands: their entries in the document's command map, the frame windows they reach, the 3D
// view state the tool-bar commands change, and two input prompts of the normal-database script.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/view3d_wiring.h"
#include "reports/ui/report_item_list_window.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/view_state.h"

class CKestrovaDoc;
class CMainFrame;
class IEventViews;
class CPipelineProcessingDlg;
class CSetSegmentPerspectiveDlg;
class QWidget;

namespace kw::reports::ui {
class CView2d;
}
namespace kw::calibration::ui {
class CQuorvinSheet;
class CTarvelSheet;
}
namespace kw::dialogs {
class AllEventsWindow;
class CreateEventWindow;
}

namespace kw::app {

class CommandTarget;

// Adds the commands to the document's map. Commands whose window the frame does not have yet
// say that they are not available.
void RegisterDocumentWindowCommands(CommandTarget& target, CKestrovaDoc& document);

// The windows of those commands on the main frame, the workshop's pipeline tree, and the 3D view
// state (published while this object lives).
class DocumentWindowFrame : public IModeFrame {
 public:
  DocumentWindowFrame(CMainFrame& frame, std::function<CPipelineProcessingDlg*()> workshop);
  ~DocumentWindowFrame() override;
  DocumentWindowFrame(const DocumentWindowFrame&) = delete;
  DocumentWindowFrame& operator=(const DocumentWindowFrame&) = delete;
  // The hidden windows of the commands (the camera, Edit Report and event windows, the tester's
  // and the locator's sheets), made once the frame is on the screen; until then those commands
  // find no window.
  void BuildWindows();

  void RefreshCameraPerspectiveWindow() override;
  // The Edit Events window (3 shows it when an open file has event labels, 0 and 1 hide it).
  void ShowEditEventsBar(int32_t how) override;
  // The legacy pointer page forgets its trial, model and created landmarks.
  void ResetDigitizingPointerPage() override;
  // The synchronised files: the window's rows refilled; the modal video dialog; the video window
  // given the active file's video (an empty name hides it).
  void RefreshSynchronizedMotionFilesWindow() override;
  void RunSynchronizedVideoFilesDialog() override;
  void SetVideoFile(const std::string& name) override;
  // The Edit Report window (the report-item list) collects the items again.
  void RefreshEditReportItems() override;
  // The tester's sheet: shown and its pages refreshed in the tester mode; its compute-dimensions
  // page made active; its pages reset with the workspace.
  void RefreshTesterPages(int32_t mode, ZIdCapDataFile* file) override;
  void ActivateQuorvinComputePage() override;
  void ResetQuorvinPages() override;
  void ShowActiveFilesWindow(const std::vector<std::string>& names, const std::string& title) override;
  void ShowReportZoom(int32_t percent) override;
  void RefillPipelineTree() override;
  void FillDataTree() override;
  void GraphSelectedSignals() override;
  // The 3D view's calls.
  void RestartViewTimer(int32_t milliseconds) override;
  void SetViewType(int32_t type) override;
  void SetPendingViewType(int32_t type) override;
  void SetViewFrames(int32_t first, int32_t last, int32_t current, int32_t stepped) override;
  void ResetAnimationControls() override;
  int32_t AnimationSpeedPosition() const override;
  void SetAnimationSpeedPosition(int32_t position) override;

  // The 2D view: page, zoom, the graph panes' frame line, the page layout.
  void Set2dPage(int32_t page) override;
  void Set2dZoom(int32_t percent) override;
  void Set2dGraphMode(bool on) override;
  void Recompute2dLayout() override;
  int32_t ReportPageBarZoom() const override;
  int32_t RememberedReportPage() const override;
  void SetPortraitPagesForMode(int32_t mode) override;
  void SetTesterTrialShown(bool shown) override;
  void Layout2dPage(int32_t page) override;
  void UpdateAllViews() override;
  // The frame's report view; null while the frame shows the placeholder.
  kw::reports::ui::CView2d* ReportView() const;

  // The published view state: the 3D view's when it exists, else the frame's own.
  CView3dState& ViewState() { return g_pView3dState != nullptr ? *g_pView3dState : view_; }
  View3dWiring& View3d() { return *view3d_; }

 protected:
  // The window of these commands, null when the frame has none.
  QWidget* CommandWindow(FrameWindow window) const;

 private:
  CMainFrame& frame_;
  std::function<CPipelineProcessingDlg*()> workshop_;
  QPointer<CSetSegmentPerspectiveDlg> camera_;
  QPointer<kw::reports::ui::CReportItemListWindow> editReport_;
  CView3dState view_;
  std::unique_ptr<View3dWiring> view3d_;
  CView3dState* previousView_ = nullptr;
  CView3dCamera* previousCamera_ = nullptr;
  QPointer<kw::dialogs::CreateEventWindow> createEvent_;
  QPointer<kw::dialogs::AllEventsWindow> allEvents_;
  QPointer<kw::calibration::ui::CQuorvinSheet> quorvin_;
  QPointer<kw::calibration::ui::CTarvelSheet> tarvel_;
  std::unique_ptr<IEventViews> eventViews_;
  IEventViews* previousEventViews_ = nullptr;
};

// The integer and check-box prompts of the input dialogs; each answer stands however the dialog
// is closed.
int32_t AskIntegerInDialog(const std::string& prompt, int32_t initial);
bool AskBooleanInDialog(const std::string& prompt, bool initial);

}  // namespace kw::app
