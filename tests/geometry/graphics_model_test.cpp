/*
 * Checks how GraphicsModel maps values to colours, computes normals, drops bad faces and issues
 * its drawing calls. A unit square serves as the mesh, and RecordingDrawSink notes the calls as
 * text, along with materials and spheres, in place of drawing them. Tests that draw more than once
 * either reset the sink or take a new one, so that counts cover one drawing. Display lists depend
 * on order: a list is compiled in one call and replayed in a later one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/graphics_model.h"
#include "support/recording_draw_sink.h"

namespace {

// A unit square in z = 0 as two counter-clockwise triangles, one part.
void MakeSquare(GraphicsModel& m) {
  m.partCount = 1;
  m.vertexCount = 4;
  m.normalCount = 4;
  m.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  // Zero normals let the smoothing test show that it computes its own; the shininess of 500 below
  // exceeds the 128 that drawing allows.
  m.normals.assign(12, 0.0f);
  m.faces = {{GeometryFace{3, {0, 1, 2, 0}}, GeometryFace{3, {0, 2, 3, 0}}}};
  m.faceNormals = {{FaceNormals{0, 1, 2}, FaceNormals{0, 2, 3}}};
  m.partFaceCounts = {2};
  m.ambient.assign(4, 0.1f);
  m.diffuse.assign(4, 0.2f);
  m.specular.assign(4, 0.3f);
  m.emission.assign(4, 0.0f);
  m.shininess = {500.0f};
  m.ValidateMesh();
}

TEST(GraphicsModel, ValueColourPicksTheTruncatedEntryOfTheTable) {
  GraphicsModel m;
  // The index is the value's share of the range times 4, the last index, cut to a whole number:
  // 0.99 gives 3.96, hence entry 3 and colour 13. Values outside the range go to the nearest end,
  // and NaN to the first entry.
  m.valueColors = {10, 11, 12, 13, 14};
  const struct {
    float value;
    uint32_t colour;
  } cases[] = {{0.5f, 12}, {0.99f, 13}, {2.0f, 14}, {-1.0f, 10}, {-999999.0f, 10}, {NAN, 10}, {1e30f, 14}};
  for (const auto& c : cases) EXPECT_EQ(m.ColorFromValue(true, 0.0f, 1.0f, c.value), c.colour) << c.value;
  // Equal bounds: the fixed brown, whatever the table; no table: white; no mapping: white.
  EXPECT_EQ(m.ColorFromValue(true, 0.0f, 0.0f, 5.0f), 102u | (77u << 8));
  m.valueColors.clear();
  EXPECT_EQ(m.ColorFromValue(true, 0.0f, 0.0f, 5.0f), 102u | (77u << 8));
  EXPECT_EQ(m.ColorFromValue(true, 0.0f, 1.0f, 0.5f), 0xFFFFFFu);
  EXPECT_EQ(m.ColorFromValue(false, 0.0f, 1.0f, 0.5f), 0xFFFFFFu);
}

TEST(GraphicsModel, SmoothNormalsFollowTheWinding) {
  for (bool ccw : {true, false}) {
    GraphicsModel m;
    MakeSquare(m);
    m.counterClockwise = ccw;
    m.ComputeSmoothNormals(0);
    for (int v = 0; v < 4; ++v) {
      EXPECT_FLOAT_EQ(m.normals[v * 3 + 2], ccw ? 1.0f : -1.0f);
      EXPECT_FLOAT_EQ(m.normals[v * 3], 0.0f);
    }
    // For clockwise faces the normal triple is reversed along with the normal's sign, from 0, 1, 2
    // to 2, 1, 0.
    if (!ccw) EXPECT_EQ(m.faceNormals[0][0], (FaceNormals{2, 1, 0}));
  }
}

TEST(GraphicsModel, FacesOutsideTheListsAreDroppedAndOtherCornerCountsKept) {
  GraphicsModel m;
  MakeSquare(m);
  m.faces[0].push_back(GeometryFace{3, {0, 1, 4, 0}});   // vertex 4 does not exist
  m.faces[0].push_back(GeometryFace{4, {0, 1, 2, 3}});   // a quad
  m.faces[0].push_back(GeometryFace{3, {-1, 1, 2, 0}});  // negative index
  m.faces[0].push_back(GeometryFace{2, {0, 1, 0, 0}});   // never drawn, kept
  // One triple per face, in the same order. The last one names normal 9 where only four exist, yet
  // its 2-corner face is kept.
  m.faceNormals[0] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 9}};
  m.ValidateMesh();
  ASSERT_EQ(m.faces[0].size(), 4u);  // two triangles, the quad and the 2-corner face
  EXPECT_EQ(m.faces[0][2].count, 4);
  EXPECT_EQ(m.partFaceCounts[0], 4);
  EXPECT_EQ(m.faces[0][3].count, 2);
  EXPECT_EQ(m.DrawnFaceCount(), 3u);
  EXPECT_FALSE(m.loadMessages.empty());
}

TEST(GraphicsModel, DrawInColorAppliesThePlacementStepsAlwaysAndDrawOnlyWhenNotNeutral) {
  GraphicsModel m;
  MakeSquare(m);
  m.placementScale[2] = 2.0f;
  RecordingDrawSink colour;
  m.DrawInColor(colour, false, false, 0, false, 0);
  // -0.5 along the long axis (z), three rotations, +0.5 x scale z, the scale, the offset, the
  // uniform scale: the placement scale counts twice.
  const int shift = colour.IndexOf("translate -0 -0 -0.5");
  ASSERT_GE(shift, 0);
  EXPECT_EQ(colour.calls[static_cast<size_t>(shift) + 4], "translate 0 0 1");
  EXPECT_EQ(colour.Count("scale 1 1 2"), 2);
  RecordingDrawSink plain;
  m.Draw(plain);
  EXPECT_EQ(plain.IndexOf("translate -0 -0 -0.5"), -1);
  EXPECT_EQ(plain.Count("scale 1 1 2"), 1);
  EXPECT_EQ(plain.Count("mesh 2"), 1);
  EXPECT_EQ(plain.depth(), 0);
}

TEST(GraphicsModel, MaterialsAreClampedForDrawingAndTheOverrideColourReplacesThem) {
  GraphicsModel m;
  MakeSquare(m);
  RecordingDrawSink sink;
  m.Draw(sink);
  ASSERT_EQ(sink.materials.size(), 1u);
  EXPECT_EQ(sink.materials[0].shininess, 128.0f);
  // The clamp acts on what is sent to the sink; the model keeps its 500.
  EXPECT_EQ(m.shininess[0], 500.0f);
  sink.Reset();
  // Red is the low byte and blue the third: 255 / 255 = 1 and 51 / 255 = 0.2.
  m.DrawInColor(sink, true, true, 5, true, 255u | (51u << 16));
  EXPECT_EQ(sink.Count("beginlist"), 0);  // an override never makes a list
  ASSERT_EQ(sink.materials.size(), 1u);
  EXPECT_FLOAT_EQ(sink.materials[0].diffuse[0], 1.0f);
  EXPECT_FLOAT_EQ(sink.materials[0].diffuse[2], 0.2f);
  EXPECT_FLOAT_EQ(sink.materials[0].ambient[0], 0.25f);
  EXPECT_EQ(sink.materials[0].ambient[3], 0.0f);
}

TEST(GraphicsModel, DisplayListsAreCompiledOnceAndSelectionDrawsImmediately) {
  GraphicsModel m;
  MakeSquare(m);
  RecordingDrawSink sink;
  m.DrawInColor(sink, true, true, 3, false, 0);
  EXPECT_TRUE(sink.Has("beginlist 3"));
  EXPECT_EQ(sink.Count("mesh"), 1);
  sink.Reset();
  m.DrawInColor(sink, true, false, 3, false, 0);
  EXPECT_TRUE(sink.Has("calllist 3"));
  EXPECT_EQ(sink.Count("mesh"), 0);
  sink.Reset();
  sink.selection = true;
  m.DrawInColor(sink, true, false, 3, false, 0);
  EXPECT_EQ(sink.Count("mesh"), 1);  // the list is not called in a selection pass
}

TEST(GraphicsModel, PartTransformsNestPerRecordAndDefaultsChangeNothing) {
  GraphicsModel m;
  MakeSquare(m);
  GeometryTransform turn;
  turn.rotationAngle = 90.0f;
  turn.rotationAxis[0] = 0, turn.rotationAxis[1] = 0, turn.rotationAxis[2] = 1;
  m.partTransforms = {{GeometryTransform{}, turn}};
  RecordingDrawSink sink;
  m.Draw(sink);
  EXPECT_EQ(sink.Count("rotate 90 0 0 1"), 1);
  EXPECT_EQ(sink.Count("translate"), 0);
  EXPECT_EQ(sink.Count("push"), sink.Count("pop"));
}

TEST(GraphicsModel, PoseRotationIsStoredTransposedAndPointsKeepSegmentUnits) {
  GraphicsModel m;
  const float r[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  m.SetPoseRotation(r);
  // Each row of r fills three places in a run of four, which is a column of the pose matrix: r[1]
  // goes to index 1 and r[3] to index 4.
  EXPECT_EQ(m.poseMatrix[1], 2.0f);  // row 0 became column 0
  EXPECT_EQ(m.poseMatrix[4], 4.0f);
  GraphicsModel p;
  for (float& s : p.segmentScale) s = 0.4f;
  const float points[3] = {0.04f, 0, 0};
  RecordingDrawSink sink;
  p.DrawPoints(sink, points, 1, 0.01f);
  ASSERT_EQ(sink.spheres.size(), 1u);
  EXPECT_NEAR(sink.spheres[0].centre[0], 0.04f, 1e-6);
  // The sphere is drawn under the segment scale of 0.4, so its own radius is 0.01 / 0.4 = 0.025 to
  // come out as 0.01.
  EXPECT_NEAR(sink.spheres[0].radius * 0.4f, 0.01f, 1e-6);
}

TEST(GraphicsModel, LoadRotationTurnsVerticesAndNormals) {
  GraphicsModel m;
  MakeSquare(m);
  m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const float quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // 90 degrees about z, row-major
  m.SetLoadRotation(quarter);
  // The rotation must be set before this call, which applies it to the vertices and normals.
  m.RotateGeometry();
  EXPECT_FLOAT_EQ(m.vertices[3], 0.0f);  // (1, 0, 0) -> (0, 1, 0)
  EXPECT_FLOAT_EQ(m.vertices[4], 1.0f);
  EXPECT_FLOAT_EQ(m.normals[2], 1.0f);
}

}  // namespace
