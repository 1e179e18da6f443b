// The procedural shapes of the calibration rod and the locator jig, drawn into a recording sink:
// where the rod, the struts, the posts and the outline lie, and what an empty device draws.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/device_models.h"
#include "geometry/geometry_factory.h"
#include "support/recording_draw_sink.h"

namespace {

// Records each cylinder's two end centres in the scene.
class CylinderSink : public RecordingDrawSink {
 public:
  void Cylinder(float b, float t, float h, int slices, int stacks) override {
    RecordingDrawSink::Cylinder(b, t, h, slices, stacks);
    cylinders.push_back({Where(0, 0, 0), Where(0, 0, h), b, t});
  }
  struct Placed {
    std::array<float, 3> from, to;
    float baseRadius, topRadius;
  };
  std::vector<Placed> cylinders;
};

void ExpectNear3(const std::array<float, 3>& a, const std::array<float, 3>& b, const char* what) {
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-5f) << what << " component " << c;
}

TEST(DeviceModels, MadeForTheirTypesAndFileNames) {
  for (const auto& [name, type] : {std::pair<const char*, int32_t>{"*.qrm", kGraphicsQuorvin}, {".tvl", kGraphicsTarvel}}) {
    std::string file = name, material;
    EXPECT_EQ(kw::geometry::GraphicsTypeForFile(file, material), type) << name;
    std::unique_ptr<GraphicsModel> model = kw::geometry::CreateGraphicsModel(type);
    ASSERT_NE(model, nullptr) << name;
    EXPECT_EQ(model->graphicsType, type);
    // No file is read, whatever the name.
    EXPECT_TRUE(model->LoadGeometryFile("/no/such/file.qrm", ""));
  }
}

TEST(DeviceModels, RodFromZeroToOneWithAStrutAndSpherePerMarker) {
  GrModelQuorvin rod;
  rod.markerPoints = {{0.16f, 0, 0.8f}, {0.16f, 0, 0.2f}, {-0.16f, 0, 0.8f}, {-0.16f, 0, 0.2f}, {0, 0, 0.4f}};
  CylinderSink sink;
  rod.SetColorFromValue(sink, true, true, 7, true, 0, 1, 0.5f);
  EXPECT_EQ(sink.depth(), 0);
  EXPECT_EQ(sink.Count("calllist"), 0);
  ASSERT_EQ(sink.materials.size(), 1u);
  EXPECT_FLOAT_EQ(sink.materials[0].diffuse[1], 0.5f);
  // Tip cone, shaft, top cone: from z = 0 to z = 1.
  ASSERT_EQ(sink.cylinders.size(), 3u + 5u);
  ExpectNear3(sink.cylinders[0].from, {0, 0, 0}, "bottom tip");
  EXPECT_EQ(sink.cylinders[0].baseRadius, 0.0f);
  ExpectNear3(sink.cylinders[2].to, {0, 0, 1}, "top tip");
  EXPECT_EQ(sink.cylinders[2].topRadius, 0.0f);
  // A strut from the axis to each marker (of length 0 for the marker on the axis), and a sphere.
  for (size_t i = 0; i < 5; ++i) {
    const auto& p = rod.markerPoints[i];
    ExpectNear3(sink.cylinders[3 + i].from, {0, 0, p[2]}, "strut start");
    ExpectNear3(sink.cylinders[3 + i].to, p, "strut end");
    ExpectNear3(sink.spheres[i].centre, p, "marker");
  }
  // A pose moves the whole rod.
  rod.poseMatrix[12] = 2.0f;
  CylinderSink moved;
  rod.SetColorFromValue(moved, false, false, 0, false, 0, 0, 0);
  ExpectNear3(moved.cylinders[2].to, {2, 0, 1}, "moved top tip");
  // Without markers the rod is drawn alone.
  rod.markerPoints.clear();
  CylinderSink alone;
  rod.SetColorFromValue(alone, false, false, 0, false, 0, 0, 0);
  EXPECT_EQ(alone.cylinders.size(), 3u);
  EXPECT_TRUE(alone.spheres.empty());
}

TEST(DeviceModels, JigPostsAndAClosedOutline) {
  GrModelTarvel jig;
  jig.markerPoints = {{0.2f, 0, 0.01f}, {0, 0.15f, 0.02f}, {-0.2f, 0, 0.03f}, {0, -0.25f, 0.01f}};
  CylinderSink sink;
  jig.SetColorFromValue(sink, false, false, 0, false, 0, 0, 0);
  EXPECT_EQ(sink.depth(), 0);
  ASSERT_EQ(sink.spheres.size(), 4u);
  ASSERT_EQ(sink.cylinders.size(), 8u);
  for (size_t i = 0; i < 4; ++i) {
    const auto& p = jig.markerPoints[i];
    ExpectNear3(sink.spheres[i].centre, p, "corner");
    ExpectNear3(sink.cylinders[i].from, {p[0], p[1], 0}, "post foot");
    ExpectNear3(sink.cylinders[i].to, p, "post top");
    const auto& q = jig.markerPoints[(i + 1) % 4];
    ExpectNear3(sink.cylinders[4 + i].from, {p[0], p[1], -0.005f}, "outline start");
    ExpectNear3(sink.cylinders[4 + i].to, {q[0], q[1], -0.005f}, "outline end");
  }
  // Empty, the jig draws nothing; a single corner draws a zero-length outline to itself.
  jig.markerPoints.clear();
  CylinderSink empty;
  jig.SetColorFromValue(empty, false, false, 0, false, 0, 0, 0);
  EXPECT_TRUE(empty.cylinders.empty());
  EXPECT_TRUE(empty.spheres.empty());
  jig.markerPoints = {{0.1f, 0.1f, 0.02f}};
  CylinderSink single;
  jig.SetColorFromValue(single, false, false, 0, false, 0, 0, 0);
  ASSERT_EQ(single.cylinders.size(), 2u);
  ExpectNear3(single.cylinders[1].from, single.cylinders[1].to, "zero outline");
  // The placeholder: one sphere at the origin, one per marker, one above.
  CylinderSink placeholder;
  jig.Draw(placeholder);
  EXPECT_EQ(placeholder.spheres.size(), 3u);
}

}  // namespace
