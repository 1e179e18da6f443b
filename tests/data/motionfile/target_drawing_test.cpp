/*
 * Checks what gets drawn for targets, trails, axes and the centre of mass without a graphics
 * context. The first tests call the small decision functions for colours, lengths and frame
 * windows directly. The others build a file in memory, draw one frame into a recording sink and
 * compare the recorded lines, with a fake view supplying highlights and background and receiving
 * the range of pick names. Expected lines are formatted text, so a change in sizes, colours or
 * call order shows up here as a text mismatch.
 */
#include "data/motionfile/target_drawing.h"

#include <gtest/gtest.h>

#include "data/motionfile/motion_file_services.h"
#include "motion_file_fixture.h"
#include "recording_sink.h"
#include "support/recording_draw_sink.h"

using namespace kw::motionfile;

TEST(DrawingDecisions, ResidualColours) {
  DrawMaterial five = ResidualPointMaterial(5.0f);
  // Red fits residual / 10: 5 gives 0.5, while 12 stops at 1.0 instead of reaching 1.2. The
  // ambient red is half the diffuse one.
  EXPECT_FLOAT_EQ(five.diffuse[0], 0.5f);
  EXPECT_FLOAT_EQ(five.diffuse[1], 0.8f);
  EXPECT_FLOAT_EQ(five.diffuse[2], 0.32f);
  EXPECT_FLOAT_EQ(five.ambient[0], 0.25f);
  DrawMaterial twelve = ResidualPointMaterial(12.0f);
  EXPECT_FLOAT_EQ(twelve.diffuse[0], 1.0f);
  EXPECT_FLOAT_EQ(twelve.diffuse[1], 1.0f);
  EXPECT_FLOAT_EQ(twelve.diffuse[2], 0.4f);
  float rgb[3];
  TrailColour(0.0f, true, rgb);
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_EQ(rgb[1], 0.0f);
  TrailColour(3.0f, true, rgb);
  EXPECT_FLOAT_EQ(rgb[0], 0.3f);
  EXPECT_FLOAT_EQ(rgb[1], 0.5f);
  EXPECT_FLOAT_EQ(rgb[2], 0.1f);
  // For the same residual of 3, clearing the flag lifts blue from 0.1 to 0.4.
  TrailColour(3.0f, false, rgb);
  EXPECT_FLOAT_EQ(rgb[2], 0.4f);
}

TEST(DrawingDecisions, AxisLengths) {
  // Zooms from 0.3 to 6 share the length 0.5. Outside that band the length shrinks as zoom rises:
  // 0.5 * 0.3 / 0.1 = 1.5 and 0.5 * 6 / 100 = 0.03. At 1000 the same sum would give 0.003, but the
  // length stops at 0.015, and zoom 0 has to give a finite 7.5.
  const struct {
    float zoom, length;
  } cases[] = {{1.0f, 0.5f}, {0.1f, 1.5f}, {100.0f, 0.03f}, {1000.0f, 0.015f},
               {0.3f, 0.5f}, {6.0f, 0.5f}, {0.0f, 7.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(LabelledAxisLength(c.zoom), c.length) << c.zoom;
  RecordingSink sink;
  DrawLabelledAxes(sink, 1.0f);
  EXPECT_TRUE(sink.Has("vertex 0.5 0 0"));
  EXPECT_TRUE(sink.Has("translate 0 0 0.51"));
  EXPECT_TRUE(sink.Has("text [Y] 0.00138889 facing"));
  EXPECT_EQ(sink.calls.back(), "depth on");
  EXPECT_EQ(sink.depth, 0);
}

TEST(DrawingDecisions, TrailWindowIsClipped) {
  int32_t first = 0;
  int32_t last = 0;
  TrailRange({true, false, 10, 10}, 3, 8, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 8);
  TrailRange({true, true, 0, 0}, 3, 8, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 8);
  // The third field reaches ahead and the fourth back: 5 - 2 = 3 and 5 + 1 = 6. In the first case,
  // 10 each way around frame 3 would span -7 to 13 and is cut to 1 to 8. A true second field
  // selects the whole file, whatever the counts.
  TrailRange({true, false, 1, 2}, 5, 8, first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 6);
}

namespace {
// Three points that take different paths through the drawing code: GAP has residual 0, NEG a
// negative residual, and HIDE a good residual but display mode 3. The modes are indexed by point
// number with the origin at 0, so the fourth entry belongs to HIDE. Raw targets are selected until
// a test changes that.
struct DrawFixture : MotionFileFixture {
  DrawFixture() : MotionFileFixture("C:\\t.c3d", 4) {
    f_gap = AddTarget("GAP", {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}});
    AddTarget("NEG", {{2, 2, 2, -1}, {2, 2, 2, -1}, {2, 2, 2, -1}, {2, 2, 2, -1}});
    AddTarget("HIDE", {{3, 3, 3, 1}, {3, 3, 3, 1}, {3, 3, 3, 1}, {3, 3, 3, 1}});
    file->m_PointDisplayModes = {0, 0, 0, 3};
    table.UseProcessedTargets = 0;
  }
  CRow* f_gap;
};
}  // namespace

TEST(DrawTargets, SkipsMissingAndHiddenPoints) {
  DrawFixture f;
  RecordingSink sink;
  FakeView view;
  f.file->DrawTargets(sink, view, RenderMode::Selection, 2, true, false, 0.01f, {}, false);
  EXPECT_TRUE(sink.Has("material 0.6 0 0 1")) << "gap-filled point";
  EXPECT_FALSE(sink.Has("name 2")) << "negative residual: not drawn";
  EXPECT_TRUE(sink.Has("name 3")) << "hidden points are still named";
  EXPECT_EQ(sink.Count("sphere"), 1);
  EXPECT_EQ(sink.Count("text"), 1);
  // The text scale is a hundredth of the marker size, 0.01 / 100 = 0.0001.
  EXPECT_TRUE(sink.Has("text [GAP] 0.0001 facing"));
  ASSERT_TRUE(view.rangeSet);
  // Names 1 to 3 belong to the three points and 4 is the next one after them. NEG still uses up
  // number 2 although it is not drawn.
  EXPECT_EQ(view.range, (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_EQ(sink.calls.back(), "name 0");
  EXPECT_EQ(sink.depth, 0);
}

TEST(DrawTargets, ProcessedGapIsNormalAndHighlightShowsCoordinates) {
  DrawFixture f;
  f.table.UseProcessedTargets = 1;
  // The processed row also has residual 0, yet it must not get the gap colour that the raw row
  // gets in the test above.
  f.AddTarget("GAP", {{1, 2, 3, 0}, {1, 2, 3, 0}}, true);
  RecordingSink sink;
  FakeView view;
  view.highlighted = {1, 3};
  f.file->DrawTargets(sink, view, RenderMode::Normal, 1, false, false, 0.02f, {}, false);
  EXPECT_FALSE(sink.Has("material 0.6 0 0 1"));
  EXPECT_TRUE(sink.Has("text [GAP : 1.000000 , 2.000000 , 3.000000] 0.0002 facing"));
  // Highlighted markers are drawn at one and a half times the size, 0.02 * 1.5 = 0.03.
  EXPECT_EQ(sink.Count("sphere 0.03"), 3) << "twice for the labelled point, once for the hidden one";
  EXPECT_EQ(sink.Count("text"), 1) << "the hidden point shows no label";
  EXPECT_FALSE(sink.Has("name 1"));
}

// A label starts beside its marker's sphere on the screen (the depth test would hide the part
// drawn inside it), at the marker's height and depth, whatever the view's rotation.
TEST(DrawTargets, LabelsStartBesideTheirSphereOnTheScreen) {
  // Notes where the local origin ends up under the matrix in force when the text is drawn, which
  // is where the label starts.
  struct TextSink : RecordingDrawSink {
    void DrawString(const std::string& text, float scale, bool face, bool depth) override {
      RecordingDrawSink::DrawString(text, scale, face, depth);
      origins.push_back(Where(0, 0, 0));
    }
    std::vector<std::array<float, 3>> origins;
  };
  RecordingDrawSink::Matrix turned = RecordingDrawSink::Identity();
  const float c = std::cos(0.7f), s = std::sin(0.7f);  // 40 degrees about the vertical
  // The matrix is stored by columns, so elements 0 and 1 are the turned x axis and 4 and 5 the
  // turned y axis.
  turned[0] = c, turned[1] = s, turned[4] = -s, turned[5] = c;
  for (const bool highlighted : {false, true}) {
    for (const bool rotated : {false, true}) {
      DrawFixture f;
      FakeView view;
      if (highlighted) view.highlighted = {1};
      TextSink sink;
      if (rotated) sink.LoadMatrix(turned.data());
      f.file->DrawTargets(sink, view, RenderMode::Normal, 1, true, false, 0.02f, {}, false);
      ASSERT_EQ(sink.origins.size(), 1u);
      ASSERT_FALSE(sink.spheres.empty());
      const auto& sphere = sink.spheres.back();
      float radius = 0.0f;
      // A highlighted marker is drawn more than once, so the label has to clear the largest of its
      // spheres. NEG and HIDE draw none here, so each recorded sphere belongs to GAP.
      for (const auto& drawn : sink.spheres) radius = std::max(radius, drawn.radius);
      const auto& origin = sink.origins[0];
      SCOPED_TRACE(::testing::Message() << "highlighted " << highlighted << " rotated " << rotated);
      EXPECT_GE(origin[0] - sphere.centre[0], radius);
      EXPECT_NEAR(origin[1], sphere.centre[1], 1e-6f);
      EXPECT_NEAR(origin[2], sphere.centre[2], 1e-6f);
    }
  }
}

TEST(DrawTargets, FramesOutsideTheFileDrawNothing) {
  DrawFixture f;
  RecordingSink sink;
  FakeView view;
  f.file->DrawTargets(sink, view, RenderMode::Selection, 0, true, true, 1.0f, {}, false);
  f.file->DrawTargets(sink, view, RenderMode::Selection, 5, true, true, 1.0f, {}, false);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_FALSE(view.rangeSet);
}

TEST(DrawTargets, TrailsSplitAtMissingFrames) {
  MotionFileFixture f("C:\\t.c3d", 6);
  f.AddTarget("A",
              {{1, 0, 0, 0.5f}, {2, 0, 0, 0.5f}, {3, 0, 0, -1}, {4, 0, 0, 0.5f}, {5, 0, 0, 0}, {6, 0, 0, 1}});
  RecordingSink sink;
  FakeView view;
  f.file->DrawTargets(sink, view, RenderMode::Normal, 1, false, false, 0.01f, {true, true, 0, 0}, false);
  // The negative residual at frame 3 cuts the trail into frames 1 to 2 and 4 to 6, which makes two
  // strips with 2 + 3 = 5 vertices.
  EXPECT_EQ(sink.Count("begin"), 2);
  EXPECT_EQ(sink.Count("vertex"), 5);
  EXPECT_TRUE(sink.Has("color 1 0 0")) << "residual 0 in the trail";
}

namespace {
class TrackingModel : public IMotionLinkModel {
 public:
  int32_t FindSegmentIndex(const std::string& name) const override { return name == "Thigh" ? 1 : -1; }
  bool GetSegmentTrackingTargets(const std::string& name, std::vector<std::string>& targets) const override {
    targets = {"LTHI"};
    return name == "Thigh";
  }
  std::vector<std::vector<std::string>> GetInverseKinematicsLinks() const override {
    return {{"Pelvis", "Thigh"}};
  }
  bool GetSegmentLskScale(const std::string&, float&) const override { return false; }
};
}  // namespace

TEST(DrawTargets, InverseKinematicsTrackedPoints) {
  MotionFileFixture f("C:\\t.c3d", 2);
  // The label ends in blanks while the model lists plain "LTHI", so the two have to match in spite
  // of the padding.
  f.AddTarget("LTHI  ", {{1, 1, 1, 2}, {1, 1, 1, 2}});
  f.file->AllocateSegmentPoseBuffers(2);
  // Thigh is segment 1 in the model. Its residual is set for frame 2 only and stays kMissing in
  // frame 1, so the point turns green in the second drawing alone.
  f.file->SetSegmentResidual(2, 1, 0.0f);
  TrackingModel model;
  IMotionLinkModel* previous = SetActiveLinkModel(&model);
  RecordingSink frame1;
  RecordingSink frame2;
  FakeView view;
  f.file->DrawTargets(frame1, view, RenderMode::Normal, 1, false, false, 0.01f, {}, false);
  f.file->DrawTargets(frame2, view, RenderMode::Normal, 2, false, false, 0.01f, {}, false);
  // The model is a local object, so the previous one goes back before the test can end.
  SetActiveLinkModel(previous);
  EXPECT_FALSE(frame1.Has("material 0 1 0 1"));
  EXPECT_TRUE(frame2.Has("material 0 1 0 1"));
}

TEST(DrawCenterOfMass, SphereLabelAndTrail) {
  MotionFileFixture f("C:\\t.c3d", 4);
  CRow* slot = nullptr;
  const float m1[3] = {0.1f, 0.2f, 0.9f};
  // Only x holds the missing marker. That must be enough to drop frame 3, which splits the trail
  // into frames 1 to 2 and frame 4 alone.
  const float missing[3] = {-999999.0f, 0, 0};
  f.file->SetModelCenterOfMass(1, &slot, m1);
  f.file->SetModelCenterOfMass(2, &slot, m1);
  f.file->SetModelCenterOfMass(3, &slot, missing);
  f.file->SetModelCenterOfMass(4, &slot, m1);
  RecordingSink sink;
  f.file->DrawCenterOfMass(sink, 1, 0.01f, true, {true, true, 0, 0});
  EXPECT_TRUE(sink.Has("sphere 0.02 10 10"));
  EXPECT_TRUE(sink.Has("text [Center of Mass] 0.0001 facing"));
  EXPECT_EQ(sink.Count("begin"), 2);
  EXPECT_TRUE(sink.Has("color 0.2 0.5 0.5"));
  EXPECT_EQ(sink.depth, 0);

  RecordingSink none;
  f.file->DrawCenterOfMass(none, 3, 0.01f, true, {});
  EXPECT_EQ(none.Count("sphere"), 0);
}

TEST(DrawCenterOfMass, ProjectionOntoThePlatform) {
  MotionFileFixture f("C:\\t.c3d", 1);
  CRow* slot = nullptr;
  const float m[3] = {0.2f, 0.3f, 0.9f};
  f.file->SetModelCenterOfMass(1, &slot, m);
  CForceItem platform;
  const float corners[4][3] = {{0, 0, 0.05f}, {0.5f, 0, 0.05f}, {0.5f, 0.5f, 0.05f}, {0, 0.5f, 0.05f}};
  std::copy(&corners[0][0], &corners[0][0] + 12, &platform.corners[0][0]);
  f.file->m_ForceItems.items.push_back(platform);
  CForceItem away = platform;
  // The second platform is moved 5 along x and raised to 0.5. The centre of mass is not above it,
  // so its height must not be picked up.
  for (auto& c : away.corners) c[0] += 5.0f, c[2] = 0.5f;
  f.file->m_ForceItems.items.push_back(away);

  RecordingSink sink;
  FakeView view;
  // The up vector points down here, and the projection still lands on the platform: x and y are
  // kept and the height becomes that of the corners, 0.05.
  const float up[3] = {0, 0, -1};
  f.file->DrawCenterOfMassProjection(sink, view, 1, up, {});
  EXPECT_TRUE(sink.Has("translate 0.2 0.3 0.05"));
  EXPECT_TRUE(sink.Has("color 1 1 0"));
  EXPECT_EQ(sink.Count("vertex"), 9);
  EXPECT_TRUE(sink.Has("vertex 0.01 0 0"));
  EXPECT_EQ(sink.calls.back(), "depth on");

  RecordingSink dark;
  // A bright background switches the mark from yellow to a dark tone. With y up the height drops
  // to 0, as no platform lies below the point, and the circle is drawn in the x-z plane.
  view.backgroundRed = 1.0f;
  const float yUp[3] = {0, 1, 0};
  f.file->DrawCenterOfMassProjection(dark, view, 1, yUp, {});
  EXPECT_TRUE(dark.Has("translate 0.2 0 0.9"));
  EXPECT_TRUE(dark.Has("color 0.3 0.3 0"));
  EXPECT_TRUE(dark.Has("vertex 0 0 0.01"));
}
