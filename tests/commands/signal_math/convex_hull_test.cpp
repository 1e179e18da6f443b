// Convex-hull areas and volumes: the measure against known solids, vertex gathering, the
// dimension texts, and both commands per frame and over frame ranges.
#include <array>
#include <cmath>

#include "commands/signal_commands_fixture.h"
#include "commands/signal_math/convex_hull.h"

namespace {

using kw::commands::HullMeasureOfVertices;
using kw::commands::HullVertices;

HullVertices Cube(float side) {
  HullVertices v;
  for (int i = 0; i < 8; ++i) v.push_back({side * (i & 1), side * ((i >> 1) & 1), side * ((i >> 2) & 1)});
  return v;
}

TEST(HullMeasure, KnownSolidsAndFigures) {
  struct Case {
    const char* what;
    HullVertices vertices;
    int32_t dimensions;
    double expected;
  };
  const float a = 50.0f;
  // A unit square tilted out of every axis plane, scaled by 30.
  const std::array<float, 3> e1 = {0.6f, 0.8f, 0.0f}, e2 = {0.0f, 0.0f, 1.0f};
  HullVertices square;
  for (auto [s, t] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
    square.push_back({30.0f * (s * e1[0] + t * e2[0]) + 5, 30.0f * (s * e1[1] + t * e2[1]) - 2,
                      30.0f * (s * e1[2] + t * e2[2]) + 1});
  const std::vector<Case> cases = {
      {"100 mm cube", Cube(100.0f), 3, 1.0e6},
      {"octahedron", {{a, 0, 0}, {-a, 0, 0}, {0, a, 0}, {0, -a, 0}, {0, 0, a}, {0, 0, -a}}, 3, 4.0 / 3 * a * a * a},
      {"tetrahedron", {{0, 0, 0}, {60, 0, 0}, {0, 60, 0}, {0, 0, 60}}, 3, 36000.0},
      {"tilted square", square, 2, 900.0},
      {"triangle", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, 2, 6.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(HullMeasureOfVertices(c.vertices, c.dimensions), c.expected, 1e-4 * c.expected) << c.what;

  // Coplanar vertices in 3D enclose (almost) nothing.
  HullVertices flat;
  for (int i = 0; i < 6; ++i) flat.push_back({100.0f * (i % 3), 100.0f * (i / 3), 0.0f});
  EXPECT_LT(std::fabs(HullMeasureOfVertices(flat, 3)), 1e-4 * 200 * 100 * 100);
  // Unmeasurable: too few vertices, collinear first three, a vertex off the plane.
  EXPECT_EQ(HullMeasureOfVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3), kNo);
  EXPECT_EQ(HullMeasureOfVertices({{0, 0, 0}, {1, 0, 0}}, 2), kNo);
  EXPECT_EQ(HullMeasureOfVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, 2), kNo);
  EXPECT_EQ(HullMeasureOfVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}}, 2), kNo);
}

class ConvexHullTest : public SignalCommandTest {
 protected:
  static constexpr const char* kFile = "/data/hull.c3d";
  ConvexHullTest() {
    AddFile(kFile, 4, 100.0f);
    // Eight corners of a 100 mm cube; corner V7 is missing at frame 2, and the cube doubles at frame 4.
    const HullVertices corners = Cube(100.0f);
    for (int i = 0; i < 8; ++i) {
      std::vector<std::vector<float>> frames;
      for (int f = 1; f <= 4; ++f) {
        const float scale = f == 4 ? 2.0f : 1.0f;
        const auto& p = corners[static_cast<size_t>(i)];
        if (i == 7 && f == 2)
          frames.push_back({kNo, kNo, kNo});
        else
          frames.push_back({scale * p[0], scale * p[1], scale * p[2]});
      }
      AddRow(kFile, "V" + std::to_string(i), SignalTypes::TARGET, frames, 100.0f);
    }
    AddEvents(kFile, "ON", {0.0f, 0.02f, 0.03f});
  }
  static std::string Vertices() { return "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=V0+V1+V2+V3+V4+V5+V6+V7\n"; }
};

TEST_F(ConvexHullTest, VolumePerFrame) {
  RunText("Compute_Volume_Of_A_Convex_Hull\n" + Vertices() + "/RESULT_NAME=HULL\n;\n");
  const CRow* hull = Find(kFile, "HULL", SignalTypes::DERIVED);
  ASSERT_TRUE(hull);
  EXPECT_EQ(hull->componentsUsed, 2);
  EXPECT_EQ(hull->rate, 100.0f);
  ExpectNear(Component(hull, 0), {1e6, kNo, 1e6, 8e6}, 100);
  ExpectNear(Component(hull, 1), {8, 0, 8, 8}, 0);
  EXPECT_TRUE(Logged("\tNumber of Vertices :\t8"));
  // Without every vertex required, frame 2 takes the hull of the seven others.
  RunText("Compute_Volume_Of_A_Convex_Hull\n" + Vertices() + "/RESULT_NAME=HULL\n/REQUIRE_ALL_SIGNALS=FALSE\n;\n");
  ExpectNear(Values(kFile, "HULL", SignalTypes::DERIVED, 0), {1e6, 1e6 * 5 / 6, 1e6, 8e6}, 100);
  ExpectNear(Values(kFile, "HULL", SignalTypes::DERIVED, 1), {8, 7, 8, 8}, 0);

  struct Dimension {
    std::string text;
    int32_t expected;
  };
  for (const Dimension& d : std::vector<Dimension>{{"2.5", 3}, {"2.4", 2}, {"4", 0}, {"-2.5", 0}, {"1+1", 2}}) {
    CProcessingLog own;
    EXPECT_EQ(kw::commands::EvaluateDimensionExpression(d.text, kFile, own), d.expected) << d.text;
  }
  log.entries.clear();
  RunText("Compute_Volume_Of_A_Convex_Hull\n" + Vertices() + "/RESULT_NAME=A+B\n;\n");
  EXPECT_TRUE(Logged("\tError! Processing was aborted because 2 Result Names were specified, but only 1 are allowed."));
}

TEST_F(ConvexHullTest, VolumeAcrossFrameRanges) {
  // Frames 1..2 (a missing vertex at frame 2 leaves that frame out), the instances ON+ON: 1..3, 3..4.
  RunText("Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames\n" + Vertices() +
          "/RESULT_NAME=VOL\n/START_FRAME=1\n/END_FRAME=2\n/EVENT_SEQUENCE=ON+ON\n;\n");
  ExpectNear(Values(kFile, "VOL", SignalTypes::METRIC), {1e6, 1e6, 8e6}, 100);
  // Ranges that cannot be measured are missing, not 0: a single frame with a missing vertex, in 2D.
  RunText("Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames\n" + Vertices() +
          "/RESULT_NAME=VOL\n/START_FRAME=2\n/END_FRAME=2\n/EVENT_SEQUENCE=ON+ON\n/NUMBER_OF_DIMENSIONS=2\n;\n");
  ExpectNear(Values(kFile, "VOL", SignalTypes::METRIC), {kNo, kNo, kNo}, 0);
  // Only a start frame: no range, the row goes.
  log.entries.clear();
  RunText("Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames\n" + Vertices() + "/RESULT_NAME=VOL\n/START_FRAME=1\n;\n");
  EXPECT_TRUE(Logged("\tWarning! No Valid Range of Frames Found."));
  EXPECT_FALSE(Find(kFile, "VOL", SignalTypes::METRIC));
  EXPECT_FALSE(Logged("DATA_NOT_FOUND"));
}

}  // namespace
