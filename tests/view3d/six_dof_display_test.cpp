// The six-degree-of-freedom model of the standing leg drawn on a real OpenGL context (Xvfb,
// llvmpipe): posed over a walking trial, and its triads and joint drawn in the builder's view.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "models/classic/ksx_test_support.h"
#include "view3d/offscreen_scene.h"
#include "view3d/scene/scene_fixture.h"

namespace scene_test {
namespace {

class SixDofDisplay : public SceneTest {
 protected:
  QImage Draw(IDrawableLinkModel* model, const char* name) {
    workspace.model = model;
    QImage image = renderer.RenderImage(*scene, kWidth, kHeight);
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS")) image.save(QString(folder) + "/six_dof_" + name + ".png");
    return image;
  }
  static constexpr int kWidth = 320, kHeight = 240;
  kw::view3d::OffscreenScene renderer;
};

TEST_F(SixDofDisplay, TheLegsSegmentsAreDrawnOverTheWalkingTrial) {
  if (!renderer.IsValid()) GTEST_SKIP() << "no OpenGL context";
  ksxtest::LegWorkspace leg;
  LinkModel_KSX* model = leg.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  C3DFile* walk = leg.AddWalking("/trials/walk.c3d", 10);
  CProcessingLog log;
  model->ComputeModelPose(*walk, log);
  ASSERT_NE(walk->GetSegmentResidual(5, model->FindSegmentIndexSz("RSK")), -999999.0f);
  for (const auto off : {VIEW_OPTION_LAB, VIEW_OPTION_LAB_AXES, VIEW_OPTION_FORCE_PLATFORMS})
    options->Set(off, false);
  options->Set(VIEW_OPTION_JOINTS, true);
  // The builder's view: the standing trial with the model's triads and its knee joint.
  workspace.active = leg.standing;
  workspace.files = {walk, leg.standing};
  scene->SetSceneMode(kw::view3d::kSceneBuilding);
  scene->currentFrame = 1;
  scene->camera.ResetCameraToDefault();
  state.camera.centre = {0.1f, 0.0f, 0.5f};
  state.camera.zoom = 2.0f;
  const QImage plain = Draw(nullptr, "plain"), drawn = Draw(&model->Drawing(), "model");
  ASSERT_FALSE(plain.isNull());
  ASSERT_FALSE(drawn.isNull());
  int changed = 0;
  for (int j = 0; j < kHeight; ++j)
    for (int i = 0; i < kWidth; ++i) changed += plain.pixel(i, j) != drawn.pixel(i, j);
  EXPECT_GT(changed, 50) << "pixels the model drew";
}

}  // namespace
}  // namespace scene_test
