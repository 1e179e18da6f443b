// A draw sink that records where each segment shape (cylinder of 30 slices) and each sphere is
// drawn, in laboratory coordinates, the view options the scene reads in a test, and the animation
// scene over the document's files.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "support/recording_draw_sink.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/scene/view_options.h"

namespace road {

// Records where each cylinder and sphere is drawn in laboratory coordinates (the scene draws them
// after loading the camera's modelview matrix, a rotation and a translation).
class ShapeRecorder : public RecordingDrawSink {
 public:
  void LoadMatrix(const float m[16]) override {
    RecordingDrawSink::LoadMatrix(m);
    std::copy_n(m, 16, camera.begin());
  }
  // Segment shapes are cylinders of 30 slices (force arrows have fewer).
  void Cylinder(float b, float t, float h, int slices, int stacks) override {
    RecordingDrawSink::Cylinder(b, t, h, slices, stacks);
    if (slices == 30) cylinders.push_back(Laboratory(Where(0, 0, 0)));
  }
  void Sphere(float r, int slices, int stacks) override {
    RecordingDrawSink::Sphere(r, slices, stacks);
    placed.push_back(Laboratory(Where(0, 0, 0)));
  }
  std::vector<std::array<float, 3>> cylinders;
  std::vector<std::array<float, 3>> placed;

 private:
  // Camera coordinates back to the laboratory: the transpose of the rotation after the translation.
  std::array<float, 3> Laboratory(const std::array<float, 3>& e) const {
    const float d[3] = {e[0] - camera[12], e[1] - camera[13], e[2] - camera[14]};
    std::array<float, 3> w{};
    for (int i = 0; i < 3; ++i) w[i] = camera[i * 4 + 0] * d[0] + camera[i * 4 + 1] * d[1] + camera[i * 4 + 2] * d[2];
    return w;
  }
  Matrix camera = Identity();
};

// View options the scene reads while the object lives (the previous ones afterwards).
struct PublishedViewOptions {
  PublishedViewOptions() : previous(g_pViewOptions) { g_pViewOptions = &options; }
  ~PublishedViewOptions() { g_pViewOptions = previous; }
  PublishedViewOptions(const PublishedViewOptions&) = delete;
  PublishedViewOptions& operator=(const PublishedViewOptions&) = delete;
  CViewOptions options;
  CViewOptions* previous;
};

// The animation scene over the document's files, drawn with its own view options; `active`, when
// given, becomes the active file.
struct AnimationScene {
  explicit AnimationScene(ZIdCapDataFile* active = nullptr) {
    if (active != nullptr) scenery.SetActiveFile(active);
    scenery.SetSceneReady();
    scene.SetSceneMode(kw::view3d::kSceneAnimation);
  }
  PublishedViewOptions published;
  CViewOptions& options = published.options;
  kw::view3d::DocumentSceneWorkspace scenery;
  CView3dState state;
  kw::view3d::Scene scene{state, scenery};
};

}  // namespace road
