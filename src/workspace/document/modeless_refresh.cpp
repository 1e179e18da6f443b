// The refresh of the modeless windows after the workspace changed.
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "force/laboratory_axes.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/object_records.h"
#include "workspace/workspace_model.h"

using kw::document::Frame;

namespace {
constexpr int32_t kReportViewerIcon = 285;

// Stops at the first report item. A null entry is skipped too, since dynamic_cast of null gives
// null.
bool WorkspaceHoldsReportItems(const CObjList& list) {
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    if (dynamic_cast<IWorkspaceReportItem*>(list.GetAt(i)) != nullptr) return true;
  }
  return false;
}
}  // namespace

// Changes the tabs only when the list and the tab disagree, so repeated calls neither add a second
// tab nor remove one that is absent. A negative index from ModeTab means there is no such tab.
void CKestrovaDoc::UpdateReportViewerTab() {
  IModeFrame& frame = Frame();
  const bool items = WorkspaceHoldsReportItems(m_ObjList);
  const bool tab = frame.ModeTab(kModeReport) >= 0;
  if (items && !tab) {
    frame.AppendModeTab(kModeReport, "Report Viewer", kReportViewerIcon);
  } else if (!items && tab) {
    frame.RemoveModeTab(kModeReport);
  }
}

// The one active file, possibly null, is looked up once and steers the first step. Later steps
// test their own window or global, so they run with or without an active file.
void CKestrovaDoc::UpdateModelessDialogs() {
  IModeFrame& frame = Frame();
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  ZIdCapDataFile* active = files != nullptr ? files->GetActiveFile() : nullptr;

  // 1. The active file and the frame counters.
  if (active != nullptr) {
    m_bSceneReady = true;
    if (g_pWorkspaceModelList != nullptr && g_pWorkspaceModelList->currentModel != nullptr) {
      // Only the current model is touched here, and its axes replace the laboratory axes shared by
      // the program.
      g_pWorkspaceModelList->currentModel->ClearFlags();
      kw::document::TakeLaboratoryAxesOf(*g_pWorkspaceModelList->currentModel);
    }
    // Read before the range is set and the controls are reset, then put back afterwards, so a
    // refresh keeps the frame the user was on.
    const int32_t position = frame.AnimationSliderPosition();
    frame.SetViewFrames(1, active->m_FrameCount, position, 0);
    frame.ResetAnimationControls();
    frame.SetAnimationSliderPosition(position);
    frame.SetVideoFile(active->GetVideoFileName());
  } else {
    // With no file the range shrinks to the single frame 1, at position 1.
    frame.SetViewFrames(1, 1, 1, 0);
    // Just one of the two is reset: the pane's own control window when it has one, otherwise the
    // animation controls.
    if (frame.SliderPaneHasControlWindow()) {
      frame.ResetSliderControlWindow();
    } else {
      frame.ResetAnimationControls();
    }
    m_bSceneReady = false;
    frame.SetVideoFile("");
  }

  // 2. Windows that follow the active file.
  if (frame.IsVisible(FrameWindow::EditEventsBar)) frame.RefreshEditEvents();
  frame.RefreshActiveFileWindows();

  // 3. The signal index, always.
  if (g_pDataTable != nullptr) g_pDataTable->BuildSignalIndex();

  // 4. The data tree and its pages, only while visible.
  if (frame.IsVisible(FrameWindow::DataTreeBar)) {
    // The tree is filled first, as the graphs and pages after it follow the signals selected
    // there.
    frame.FillDataTree();
    frame.GraphSelectedSignals();
    frame.RefreshDataPages();
  }

  // 5. The workshop showing the recalc pipeline.
  frame.RefillRecalcPipelineTree();

  // 6. The Active Files window.
  if (files != nullptr && frame.IsActiveFilesWindowVisible()) {
    // Rebuilt in selection order on each refresh; with nothing selected an empty list is passed,
    // which replaces the names shown before.
    std::vector<std::string> names;
    for (int32_t i = 0; i < files->GetSelectedCount(); ++i) names.push_back(files->GetSelectedName(i));
    frame.ShowActiveFileNames(names);
  }

  // 7. The workspace status bar.
  if (frame.IsVisible(FrameWindow::WorkspaceStatusBar)) frame.UpdateWorkspaceStatus();

  // 8. The "Report Viewer" tab.
  UpdateReportViewerTab();

  // 9. The model-builder post-processing pages.
  frame.RefreshPostProcessingPages();
}

namespace kw::document {
// Copies the three axes into the shared laboratory axes. Keep the calls together: leaving one out
// would mix the axes of two models.
void TakeLaboratoryAxesOf(const IWorkspaceLinkModel& model) {
  CLaboratoryAxes& axes = kw::force::LaboratoryAxes();
  axes.SetAnteriorPosterior(model.LaboratoryAPAxis(), false);
  axes.SetGravity(model.LaboratoryAxialAxis(), false);
  axes.SetMediolateral(model.LaboratoryMLAxis());
}
}  // namespace kw::document
