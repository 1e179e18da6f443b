/*
 * Draws force plates, force vectors and arrows into a recording sink, then looks for the calls by
 * the text the sink logged. DrawForceVector and DrawArrow are checked by the cylinders they emit,
 * and ArrowFrame separately by the matrix that places an arrow. A new sink for each drawing keeps
 * the counts from adding up across cases.
 */
#include "view3d/scene/force_primitives.h"

#include <gtest/gtest.h>

#include "force/force_items.h"
#include "support/recording_draw_sink.h"

namespace {

using kw::view3d::ForcePrimitives;

TEST(ForcePrimitives, PlatformTypesDecideTheQuadAndCornersOneToThreeGetSpheres) {
  for (int16_t type : {2, 100, 666, -1}) {
    RecordingDrawSink sink;
    CForceItem plate;
    plate.type = type;
    ForcePrimitives(sink).DrawForcePlatform(plate, 0, "FP1");
    const bool quad = type != 100 && type != -1;  // -1 is 65535 as the stored unsigned type
    EXPECT_EQ(sink.Count("begin 3"), quad ? 1 : 0) << type;
    EXPECT_EQ(sink.Has("color 0.9 0.9 0.9"), quad) << type;  // light background
    EXPECT_EQ(sink.Count("sphere 0.01 10 10"), 3) << type;
    EXPECT_TRUE(sink.Has("text [FP1] 0.0002")) << type;
  }
}

TEST(ForcePrimitives, ArrowsNeedAForceAndFollowItsDirection) {
  const float cop[3] = {1, 2, 0};
  // One force is almost zero and the other is large, yet neither may draw, so the size of the
  // force alone does not decide it.
  for (auto force : {std::array<float, 3>{0, 0, 5e-8f}, std::array<float, 3>{0, 0, -999999.0f}}) {
    RecordingDrawSink sink;
    ForcePrimitives(sink).DrawForceVector(force.data(), cop, 0.001f, 0.01f, 0.15f, "RED");
    EXPECT_EQ(sink.Count("cylinder"), 0);
  }
  // A force along the laboratory x axis still gets an arrow: its frame's +y runs along the force
  // and the other two axes are unit vectors at right angles to it.
  for (auto force : {std::array<float, 3>{500, 0, 0}, std::array<float, 3>{0, 0, 500}}) {
    RecordingDrawSink sink;
    ForcePrimitives(sink).DrawForceVector(force.data(), cop, 0.001f, 0.01f, 0.15f, "RED");
    EXPECT_EQ(sink.Count("cylinder"), 3);
    // Both forces are 500 long, so dividing by 500 gives the unit direction that ArrowFrame takes.
    const float unit[3] = {force[0] / 500, force[1] / 500, force[2] / 500};
    float frame[16];
    kw::view3d::ArrowFrame(unit, cop, frame);
    // The frame holds its axes in runs of four floats: x from 0, y from 4, z from 8 and the origin
    // from 12.
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(frame[4 + c], unit[c]);
    for (int axis : {0, 8}) {
      const float* a = frame + axis;
      EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0f, 1e-6);
      EXPECT_NEAR(a[0] * unit[0] + a[1] * unit[1] + a[2] * unit[2], 0.0f, 1e-6);
    }
    EXPECT_EQ(frame[12], cop[0]);
  }
}

TEST(ForcePrimitives, ArrowPiecesAndMaterialsFollowLengthRadiusAndName) {
  RecordingDrawSink sink;
  kw::view3d::DrawArrow(sink, "blue", 1.0f, 0.004f, 0.25f, kw::view3d::ArrowPalette::Vector);
  // Length 1 with tip fraction 0.25 gives a tail cone of 0.25, a shaft of 1 - 2 * 0.25 = 0.5 and a
  // head of 0.25 that starts at twice the radius, 0.008.
  EXPECT_TRUE(sink.Has("cylinder 0 0.004 0.25 8 8"));
  EXPECT_TRUE(sink.Has("cylinder 0.004 0.004 0.5 8 8"));
  EXPECT_TRUE(sink.Has("cylinder 0.008 0 0.25 8 8"));
  EXPECT_FLOAT_EQ(sink.materials.back().diffuse[2], 0.4f);  // the dull blue set
  EXPECT_EQ(sink.materials.back().shininess, 1.0f);
  RecordingDrawSink bright;
  kw::view3d::DrawArrow(bright, "blue", 1.0f, 0.01f, 0.5f, kw::view3d::ArrowPalette::Vector);
  EXPECT_TRUE(bright.Has("cylinder 0.01 0.01 0 8 8"));  // tip fraction 0.5: no shaft
  EXPECT_FLOAT_EQ(bright.materials.back().diffuse[2], 1.0f);
  RecordingDrawSink force;
  kw::view3d::DrawArrow(force, "blue", 1.0f, 0.01f, 0.1f, kw::view3d::ArrowPalette::Force);
  EXPECT_FLOAT_EQ(force.materials.back().diffuse[0], 1.0f);  // "blue" is not "BLUE" here: red
  RecordingDrawSink structure;
  kw::view3d::DrawArrow(structure, "RED", 1.0f, 0.01f, 0.1f, kw::view3d::ArrowPalette::ForceStructure);
  EXPECT_FLOAT_EQ(structure.materials.back().diffuse[1], 0.5f);  // orange
}

}  // namespace
