// The main frame's switches of the Settings menu and the tool bars' 3D view commands: the
// processed-data switches, what the 3D view draws, its banner, its view types and the segment
// graphics switch.
#include <QDockWidget>

#include "app/application_modes.h"
#include "app/dialog_bars.h"
#include "app/frame_document.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/menu_command_runs.h"
#include "core/message_boxes.h"
#include "core/settings.h"
#include "data/data_table.h"
#include "view3d/scene/view_options.h"
#include "view3d/scene/view_timer.h"
#include "realtime/ui/realtime_model_sheet.h"
#include "view3d/view3d.h"
#include "modelbuilder/ui/digitizing_pages.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/view_state.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

using namespace kw::app;

namespace {
constexpr unsigned kSwitchInfoBox = kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION;

kw::view3d::CView3d* GlView(QWidget* view) { return dynamic_cast<kw::view3d::CView3d*>(view); }
}  // namespace

std::string CMainFrame::NeedsView3dText(int id) {
  std::string title = CommandTitle(id);
  if (title.empty()) title = KeyCommandTitle(id);
  return "\"" + title + "\" needs the 3D view, which could not be started on this display (no OpenGL).";
}

void CMainFrame::Redraw3dView() {
  if (view3d_ != nullptr) view3d_->update();
}

void CMainFrame::RegisterMenuSwitches() {
  CommandTarget& t = frameTarget_;

  // Settings: the signal table's processed-data switches. Analogs and targets go through their
  // pipeline commands, so that a menu click and a script do the same.
  auto whenTable = [](int32_t CDataTable::*flag) {
    return [flag](int, CommandUpdate& u) {
      u.enabled = g_pDataTable != nullptr;
      u.SetCheck(g_pDataTable != nullptr && g_pDataTable->*flag != 0);
    };
  };
  auto runSwitch = [this](const char* scriptName, bool on) {
    CProcessingLog log;
    RunCatalogueSwitch(scriptName, "USE_PROCESSED", on, log);
    ShowMenuRunLog(*this, log, true);
  };
  t.On(32978, [runSwitch](int) {
         if (g_pDataTable) runSwitch("Set_Use_Processed_Analog", g_pDataTable->UseProcessedAnalogs == 0);
       }, whenTable(&CDataTable::UseProcessedAnalogs));
  t.On(32899, [runSwitch](int) {
         if (g_pDataTable) runSwitch("Set_Use_Processed_Targets", g_pDataTable->UseProcessedTargets == 0);
       }, whenTable(&CDataTable::UseProcessedTargets));
  t.On(33252, [](int) {
         if (g_pDataTable) g_pDataTable->UseProcessedForces = g_pDataTable->UseProcessedForces ? 0 : 1;
       }, whenTable(&CDataTable::UseProcessedForces));
  t.On(33021, [](int) { g_bAutoKinarmSegments = !g_bAutoKinarmSegments; },
       [](int, CommandUpdate& u) { u.SetCheck(g_bAutoKinarmSegments); });
  t.On(32987, [](int) { g_bEmbedSegmentGraphics = !g_bEmbedSegmentGraphics; },
       [](int, CommandUpdate& u) { u.SetCheck(g_bEmbedSegmentGraphics); });

  // What the 3D view draws: each flag stored under its own key, the view redrawn.
  auto option = [this](ViewOption which) {
    return std::pair<CommandHandler, UpdateHandler>(
        [this, which](int) {
          viewOptions_->SetStored(which, !viewOptions_->Get(which));
          Redraw3dView();
        },
        [this, which](int, CommandUpdate& u) { u.SetCheck(viewOptions_->Get(which)); });
  };
  for (auto [id, which] : {std::pair{32821, VIEW_OPTION_TARGETS}, std::pair{32897, VIEW_OPTION_SEGMENT_GEOMETRY},
                           std::pair{32867, VIEW_OPTION_SCS_AXES}, std::pair{32966, VIEW_OPTION_SEGMENT_LINES}}) {
    auto [run, update] = option(which);
    t.On(id, run, update);
  }
  // Segments and kinematic-only segments: (off, off) -> (on, on) -> (on, off) -> (off, on) -> (off, off).
  t.On(32822, [this](int) {
         const bool segments = viewOptions_->Get(VIEW_OPTION_SEGMENTS);
         const bool kinematic = viewOptions_->Get(VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS);
         viewOptions_->SetStored(VIEW_OPTION_SEGMENTS, segments ? kinematic : !kinematic);
         viewOptions_->SetStored(VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS, !kinematic);
         Redraw3dView();
       }, [this](int, CommandUpdate& u) { u.SetCheck(viewOptions_->Get(VIEW_OPTION_SEGMENTS)); });

  // The banner in the 3D view.
  t.On(33050, [this](int) {
         if (g_pView3dState == nullptr) return;
         g_pView3dState->bannerShown = !g_pView3dState->bannerShown;
         WriteProfileIntStd("GUI_Properties", "ViewKestrovaBanner", g_pView3dState->bannerShown ? 1 : 0);
         Redraw3dView();
       }, [](int, CommandUpdate& u) { u.SetCheck(g_pView3dState != nullptr && g_pView3dState->bannerShown); });

  // The 3D view types: the view applies the requested type at its next frame.
  // Each does nothing but say so without the 3D view; before the switch runs `before`, which may
  // refuse.
  auto viewType = [this, &t](int id, int32_t type, bool showAnimationBar, std::function<bool()> before = {}) {
    t.On(id, [this, type, showAnimationBar, before](int command) {
           kw::view3d::CView3d* view = GlView(view3d_);
           if (view == nullptr) {
             ShowMessageBox(NeedsView3dText(command), nullptr, 0, kSwitchInfoBox);
             return;
           }
           if (before && !before()) return;
           if (QWidget* bar = bars_[kAnimationBar]) {
             bar->setVisible(showAnimationBar);
             if (showAnimationBar && animationBar_ != nullptr) animationBar_->ResetForActiveFile();
           }
           view->SceneRef().RequestSceneMode(type);
           view->update();
           if (mode_ == MODE_MODEL_BUILDER && type <= kw::view3d::kSceneAnimation) modelBuilderViewType_ = type;
         },
         [this, type](int, CommandUpdate& u) {
           kw::view3d::CView3d* view = GlView(view3d_);
           u.enabled = view == nullptr || view->SceneRef().SceneMode() != type;
         });
  };
  viewType(32919, kw::view3d::kSceneFrontal, false);
  viewType(32921, kw::view3d::kSceneSagittal, false);
  viewType(32920, kw::view3d::kSceneBuilding, false);
  // The animation and post-processing views show the builder's post-processing sheet refreshed.
  const auto showPostProcessing = [] {
    if (auto* sheet = kw::modelbuilder::ui::PostProcessingSheet()) sheet->ShowAndRefresh();
    return true;
  };
  viewType(32922, kw::view3d::kSceneAnimation, true, showPostProcessing);
  viewType(33048, kw::view3d::kSceneAnimation, true, showPostProcessing);
  // The model's animation: the active model's calibration trial becomes the file selection.
  viewType(33044, kw::view3d::kSceneAnimation, true, [this] {
    IWorkspaceLinkModel* model = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
    if (model == nullptr) {
      ShowMessageBox("\"Model Animation View\" animates the active model's calibration trial: there is no active model.",
                     nullptr, 0, kSwitchInfoBox);
      return false;
    }
    if (g_pWorkspaceFileList != nullptr) {
      g_pWorkspaceFileList->SetSelection(model->GetName(), false);
      g_pWorkspaceFileList->RebuildSelection(false, false);
    }
    if (fileBar_ != nullptr) fileBar_->UpdateFileList();
    return true;
  });
  // The real-time view needs a data-capture plug-in; without one the user is told where to put it.
  t.On(33043, [this](int id) {
    if (!hasDataCapturePlugin_) {
      ShowMessageBox(
          "You do not have any realtime plugins installed.\n\nClose the application and install a real time plugin "
          "in the plugins folder.",
          nullptr, 0, kSwitchInfoBox);
      return;
    }
    // The live scene, with the real-time model wizard's snapshot page in front.
    if (QWidget* bar = bars_[kAnimationBar]) bar->setVisible(false);
    if (kw::view3d::CView3d* view = GlView(view3d_)) {
      view->SceneRef().RequestSceneMode(kw::view3d::kSceneRealTime);
      view->update();
    }
    if (auto* sheet = kw::realtime::ui::RealTimeModelBuildingSheet()) sheet->ShowSnapshotPage();
    else ShowMessageBox(NotAvailableText(id), nullptr, 0, kSwitchInfoBox);
    if (auto* sheet = kw::modelbuilder::ui::PostProcessingSheet()) sheet->hide();
  }, [this](int, CommandUpdate& u) {
    kw::view3d::CView3d* view = GlView(view3d_);
    u.enabled = view == nullptr || view->SceneRef().SceneMode() != kw::view3d::kSceneRealTime;
  });
}

void CMainFrame::ApplyModelBuilderViewType() {
  // Only the model builder's own view: a model made in another mode (the live stream's in the real
  // time mode) leaves that mode's view as it is.
  if (mode_ != MODE_MODEL_BUILDER) return;
  static const int kViewCommands[4] = {32919, 32921, 32920, 32922};  // frontal, sagittal, perspective, animation
  const int type = modelBuilderViewType_ >= 0 && modelBuilderViewType_ <= 3 ? modelBuilderViewType_ : 0;
  router_.Dispatch(kViewCommands[type]);
}
