// The walking trial of sample 26 with the road test's lower-body hybrid model (calibrated on the
// standing trial) in a scene of the 3D view, for the view's benchmarks.
#pragma once

#include <memory>
#include <string>

#include "core/text_catalogue.h"
#include "road/road_fixture.h"
#include "road/road_model.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/scene/view_options.h"

namespace bench_view3d {

class HybridWalkingScene {
 public:
  // Empty error: ready.
  HybridWalkingScene() {
    if (!std::filesystem::exists(road::StandingPath()) || !std::filesystem::exists(road::WalkingPath())) {
      error = "the trials of sample 26 are absent";
      return;
    }
    CreateTextCatalogue();
    model = road::CalibrateOnTheWalk(w);
    if (model == nullptr) {
      error = "no hybrid model was made";
      return;
    }
    walking = w.Walking();
    if (walking == nullptr) {
      error = "the walking trial did not open";
      return;
    }
    g_pViewOptions = &options;
    options.Set(VIEW_OPTION_SEGMENT_GEOMETRY, true);
    options.Set(VIEW_OPTION_LANDMARKS, true);
    scenery.SetActiveFile(walking);
    scenery.SetSceneReady();
    scene = std::make_unique<kw::view3d::Scene>(view, scenery);
    scene->SetSceneMode(kw::view3d::kSceneAnimation);
  }
  ~HybridWalkingScene() {
    scene.reset();
    if (g_pViewOptions == &options) g_pViewOptions = nullptr;
  }

  std::string error;
  road::RoadWorkspace w;
  LinkModel_Hybrid* model = nullptr;
  ZIdCapDataFile* walking = nullptr;
  CViewOptions options;
  kw::view3d::DocumentSceneWorkspace scenery;
  CView3dState view;
  std::unique_ptr<kw::view3d::Scene> scene;
};

}  // namespace bench_view3d
