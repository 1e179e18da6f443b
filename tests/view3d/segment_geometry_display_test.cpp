// A mesh from the model folder on the right shank of the sample26 lower-body model, drawn on a
// real OpenGL context (Xvfb, llvmpipe) over the walking trial: on screen it stays on the shank's
// markers as the subject walks.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>

#include "road/road_fixture.h"
#include "road/road_model.h"
#include "view3d/offscreen_scene.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/scene/view_options.h"

namespace {

using road::Vec;

// The settings and view options the road workspace replaces, given back afterwards.
struct ProcessStateKept {
  // Copies the settings path, the application flag and the view options pointer before anything
  // replaces them, so the test has to create this object ahead of the road workspace.
  ProcessStateKept()
      : settingsPath(kw::core::SettingsFilePath()),
        applicationPresent(kw::core::SettingsApplicationPresent()),
        viewOptions(g_pViewOptions) {}
  // Locals are destroyed in reverse order and the test declares this object ahead of its workspace
  // and its local view options, so the old values go back after both are gone.
  ~ProcessStateKept() {
    g_pViewOptions = viewOptions;
    kw::core::SetSettingsFilePath(settingsPath);
    kw::core::SetSettingsApplicationPresent(applicationPresent);
  }
  std::string settingsPath;
  bool applicationPresent;
  // Only the pointer is kept; the options it points to are neither copied nor owned here.
  CViewOptions* viewOptions;
};

// The mean of the shank's tracking markers at a frame; x is -999999 when one is missing.
Vec ShankMarkers(const LinkModel_Hybrid& model, int32_t shank, int32_t frame) {
  Vec sum{0, 0, 0};
  const auto& names = model.HybridSegmentAt(static_cast<size_t>(shank))->trackingTargetNames;
  for (const std::string& name : names) {
    const CRow* row = g_pDataTable->FindSignal(road::WalkingPath(), name, SignalTypes::TARGET, false, "");
    // A marker counts as missing when its x is exactly the -999999 sentinel or its fourth
    // component is negative. One missing marker rejects the whole frame, because a mean over fewer
    // markers would shift the centre.
    if (row == nullptr || row->GetValue(frame, 0) == -999999.0f || row->GetValue(frame, 3) < 0.0f)
      return {-999999.0, 0, 0};
    sum = road::Add(sum, Vec{row->GetValue(frame, 0), row->GetValue(frame, 1), row->GetValue(frame, 2)});
  }
  // The segment needs at least one tracking target, as their number is the divisor.
  return road::Scale(sum, 1.0 / static_cast<double>(names.size()));
}

// A box of half size h about c, in segment units, in one bright green material.
std::string BoxObj(const Vec& c, double h) {
  std::string text;
  // The bits of i choose the corner's signs: bit 0 for x, bit 1 for y, bit 2 for z. So i = 5 gives
  // +x, -y, +z and becomes OBJ vertex 6, since OBJ counts vertices from 1.
  for (int i = 0; i < 8; ++i)
    text += "v " + std::to_string(c[0] + ((i & 1) ? h : -h)) + " " + std::to_string(c[1] + ((i & 2) ? h : -h)) + " " +
            std::to_string(c[2] + ((i & 4) ? h : -h)) + "\n";
  // Six quads, one per side; "1 3 4 2" is the side at z = -h. They share one material, and the
  // test expects a single entry in the loaded model's faces.
  return text + "usemtl green\nf 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
}

// The centre of the mesh's green pixels and their count.
std::pair<std::array<double, 2>, int> GreenCentre(const QImage& image) {
  double x = 0, y = 0;
  int n = 0;
  for (int j = 0; j < image.height(); ++j)
    for (int i = 0; i < image.width(); ++i) {
      const QColor c = image.pixelColor(i, j);
      // Shading changes the brightness, so the test is on proportion: green of at least 60 and at
      // least twice both red and blue. (30, 100, 30) counts, while (60, 100, 30) does not, as 120
      // exceeds 100.
      if (c.green() < 60 || c.red() * 2 > c.green() || c.blue() * 2 > c.green()) continue;
      x += i, y += j, ++n;
    }
  // With no green pixel the centre is (-1, -1), which avoids a division by zero and lies outside
  // the image.
  return {{n > 0 ? x / n : -1.0, n > 0 ? y / n : -1.0}, n};
}

TEST(SegmentGeometryDisplay, AShankMeshStaysOnTheShankMarkersOfTheWalkingTrial) {
  if (!std::filesystem::exists(road::StandingPath()) || !std::filesystem::exists(road::WalkingPath()))
    GTEST_SKIP() << "no sample26 trials under " << road::SampleFolder();
  kw::view3d::OffscreenScene renderer;
  if (!renderer.IsValid()) GTEST_SKIP() << "no OpenGL context";
  ProcessStateKept kept;
  road::RoadWorkspace w;
  LinkModel_Hybrid* model = road::CalibrateOnTheWalk(w);
  ASSERT_NE(model, nullptr);
  ZIdCapDataFile* walking = w.Walking();
  ASSERT_NE(walking, nullptr);

  const int32_t shank = model->FindSegmentIndex("RSK");
  ASSERT_GT(shank, 0);
  // A frame is usable only when the shank has a pose and its markers are all present, because the
  // test compares the one with the other.
  const auto posed = [&](int32_t f) {
    return walking->GetSegmentResidual(f, shank) != -999999.0f && ShankMarkers(*model, shank, f)[0] != -999999.0;
  };
  const auto [first, second] = road::TwoFramesApart(walking->m_FrameCount, posed);
  ASSERT_LE(second, walking->m_FrameCount);

  // The box about the markers' mean, placed in the shank's axes at the first frame.
  CSegment_Base& segment = *model->segments[static_cast<size_t>(shank)];
  const float length = segment.segmentLength;
  const float* o = walking->GetSegmentPosition(first, shank);
  const float* r = walking->GetSegmentRotation(first, shank);
  // The offset runs from the segment's origin to the markers' mean in lab axes. Its dot products
  // with the three rows of the rotation give it in the shank's axes.
  const Vec offset = road::Sub(ShankMarkers(*model, shank, first), Vec{o[0], o[1], o[2]});
  // The mesh is in units of segment length, hence the division: an offset of 0.2 along an axis of
  // a segment 0.4 long becomes 0.5.
  const Vec local{road::Dot({r[0], r[1], r[2]}, offset) / length, road::Dot({r[3], r[4], r[5]}, offset) / length,
                  road::Dot({r[6], r[7], r[8]}, offset) / length};
  // The stream is a temporary, so the file is flushed and closed at the end of the statement and
  // is complete before the model is reloaded. Dividing 0.035 by the length keeps the drawn box the
  // same size for a segment of any length.
  std::ofstream(w.scratch.Path("display_shank.obj")) << BoxObj(local, 0.035 / length);
  std::ofstream(w.scratch.Path("display_shank.mtl")) << "newmtl green\nKa 0 0.3 0\nKd 0.1 1 0.1\nKs 0 0 0\n";
  segment.graphicsFile = "display_shank.obj";
  segment.materialFile = "display_shank.mtl";
  segment.graphicsNeedsReload = true;
  segment.ReloadGraphicsModel();
  ASSERT_NE(segment.graphicsModel, nullptr);
  ASSERT_EQ(segment.graphicsModel->faces.size(), 1u);

  CViewOptions options;
  g_pViewOptions = &options;
  // GreenCentre goes by colour alone, so other drawing is switched off to keep it out of the
  // count.
  for (const auto off : {VIEW_OPTION_LAB, VIEW_OPTION_LAB_AXES, VIEW_OPTION_FORCE_PLATFORMS, VIEW_OPTION_TARGETS,
                            VIEW_OPTION_SEGMENT_GEOMETRY, VIEW_OPTION_LANDMARKS})
    options.Set(off, false);
  options.Set(VIEW_OPTION_SEGMENTS, true);
  kw::view3d::DocumentSceneWorkspace scenery;
  scenery.SetActiveFile(walking);
  scenery.SetSceneReady();
  CView3dState state;
  kw::view3d::Scene scene(state, scenery);
  scene.SetSceneMode(kw::view3d::kSceneAnimation);
  const Vec a = ShankMarkers(*model, shank, first), b = ShankMarkers(*model, shank, second);
  const Vec middle = road::Mid(a, b);
  // Aiming midway between the two marker positions keeps both frames in view of one fixed camera,
  // so a shift on screen comes from the subject and not from the camera.
  state.camera.centre = {static_cast<float>(middle[0]), static_cast<float>(middle[1]), static_cast<float>(middle[2])};

  constexpr int kWidth = 640, kHeight = 480;
  std::vector<std::array<double, 2>> drawnAt;
  for (const int32_t frame : {first, second}) {
    SCOPED_TRACE(frame);
    scene.currentFrame = frame;
    const QImage image = renderer.RenderImage(scene, kWidth, kHeight);
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS"))
      image.save(QString(folder) + "/shank_mesh_" + QString::number(frame) + ".png");
    const Vec m = ShankMarkers(*model, shank, frame);
    // The markers are projected with the scene's own camera after the render, so the expected
    // point and the image share one view.
    const auto expected = scene.camera.ProjectToWindow(static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2]));
    ASSERT_TRUE(expected[0] > 0 && expected[0] < kWidth && expected[1] > 0 && expected[1] < kHeight)
        << expected[0] << " " << expected[1];
    const auto [centre, count] = GreenCentre(image);
    EXPECT_GT(count, 30) << "the mesh's pixels";
    // The box was placed from the first frame only. At the second frame it gets there through the
    // segment's pose while the expected point comes from the markers again, so agreement within 6
    // pixels shows that the mesh follows the shank.
    EXPECT_LT(std::hypot(centre[0] - expected[0], centre[1] - expected[1]), 6.0)
        << centre[0] << " " << centre[1] << " / " << expected[0] << " " << expected[1];
    drawnAt.push_back(centre);
  }
  // Two centres that may each be 6 pixels off could agree with a mesh that stands still if the
  // markers moved 12 pixels or less; asking for more than 20 rules that out.
  EXPECT_GT(std::hypot(drawnAt[1][0] - drawnAt[0][0], drawnAt[1][1] - drawnAt[0][1]), 20.0) << "the mesh moves";
}

}  // namespace
