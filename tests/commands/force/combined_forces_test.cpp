/*
 * Checks the commands that treat several force plates as one, and the function that combines a
 * single frame, on made-up loads simple enough to work out by hand. The fixture tests add a trial
 * first, run a command text over the loaded files, then read back the resulting signals, the
 * file's force assignments, its parameters and the log. CombineFrame is also called directly with
 * samples written out in full, which reaches geometry that the level plates of AddPair do not
 * give.
 */
#include "commands/force/combined_forces.h"

#include "force_fixture.h"

namespace {

using kw::force::PlatformSample;
using kw::force::Vec3;

// Expected in each component where no centre of pressure or free moment exists. Floats of this
// size lie 0.0625 apart, so the 1e-4 tolerance in ExpectNear accepts only this exact value.
constexpr float M = -999999.0f;

class CombinedForcesTest : public ForceTest {
 protected:
  // Two plates: frames 1-10 both loaded (300 N at their centres, then 200 and 600 N off centre),
  // frames 11-20 only the second, frames 21-30 neither.
  C3DFile* AddPair(const std::string& name) {
    // The trial has 30 frames with one sample per frame and two plates. The callback gets plate
    // and sample indices that start at 0, so s < 5 means frames 1 to 5. Offsets are in millimetres
    // from the plate's centre, while the signals are read in metres.
    return AddPlateTrial(name, 30, 1, 2, [](int p, int s) {
      if (s < 5) return VerticalLoad(300.0f);
      if (s < 10) return p == 0 ? VerticalLoad(200.0f, 0.0f, 100.0f) : VerticalLoad(600.0f, -100.0f, 0.0f);
      if (s < 20) return p == 1 ? VerticalLoad(400.0f, 20.0f, 30.0f) : VerticalLoad(0.0f);
      return VerticalLoad(0.0f);
    });
  }
  // Frames count from 1. A missing signal comes back as 1e9 in each component, so the comparison
  // fails with a readable message instead of dereferencing null.
  Vec3 At(const ZIdCapDataFile& file, const std::string& name, SignalType type, int frame, bool processed = true) {
    const CRow* row = Signal(file, name, type, processed);
    if (row == nullptr) return {1e9f, 1e9f, 1e9f};
    return {row->GetValue(frame, 0), row->GetValue(frame, 1), row->GetValue(frame, 2)};
  }
};

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], 1e-4f) << "component " << c;
}

// The first run names its plates with blanks around the plus sign. The second leaves the names out
// and has to give the same centre of pressure, so both plates are then combined by default.
TEST_F(CombinedForcesTest, TheResultIsThePlatesSumWithOneCentreOfPressure) {
  C3DFile* file = AddPair("pair.c3d");
  ForceModel* model = AddForceModel(*file);
  Run("Combine_Force_Platform_Signals\n/FORCE_PLATFORM_NAMES=FP1 + FP2\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  struct Case {
    int frame;
    Vec3 force, cop;
  };
  // Plate centres: (0.2, 0.3, 0) and (0.7, 0.3, 0) metres.
  const Case cases[] = {
      {3, {0, 0, 600}, {0.45f, 0.3f, 0}},                // equal loads: the midpoint
      {8, {0, 0, 800}, {(0.2f * 200 + 0.6f * 600) / 800, (0.4f * 200 + 0.3f * 600) / 800, 0}},
      {15, {0, 0, 400}, {0.72f, 0.33f, 0}},              // the second plate alone, as it is
      {25, {0, 0, 0}, {M, M, M}},                        // no load
  };
  // Frame 8 shows the weighting: x = (0.2 * 200 + 0.6 * 600) / 800 = 0.5 and y = (0.4 * 200 + 0.3
  // * 600) / 800 = 0.325. The sum is also checked against the plates' own unprocessed signals, so
  // it does not rest on the table alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    ExpectNear(At(*file, "VFP", SignalTypes::FORCE, c.frame), c.force);
    ExpectNear(At(*file, "VFP", SignalTypes::COFP, c.frame), c.cop);
    const Vec3 platforms = At(*file, "FP1", SignalTypes::FORCE, c.frame, false);
    const Vec3 second = At(*file, "FP2", SignalTypes::FORCE, c.frame, false);
    EXPECT_NEAR(At(*file, "VFP", SignalTypes::FORCE, c.frame)[2], platforms[2] + second[2], 1e-3f);
  }
  // Without load the free moment is marked as missing too, although the force itself is a true
  // zero.
  ExpectNear(At(*file, "VFP", SignalTypes::FREEMOMENT, 25), {M, M, M});
  ASSERT_EQ(file->m_SegmentForceAssignments.size(), 1u);
  const CSegmentForceAssignment& entry = file->m_SegmentForceAssignments[0];
  EXPECT_EQ(entry.forceName, "VFP");
  EXPECT_EQ(entry.copFolder, "Processed");
  EXPECT_TRUE(entry.autoFlag);
  EXPECT_TRUE(entry.modifiedFlag);
  EXPECT_EQ(entry.segmentIndex, 0);
  EXPECT_EQ(model->forcesAssigned.size(), 1u);
  EXPECT_EQ(Signal(*file, "VFP", SignalTypes::FORCE, true)->history.size(), 1u);

  // A second run refills the rows in place and updates the entry.
  Run("Combine_Force_Platform_Signals\n/AUTO_ASSIGN_SEGMENTS=FALSE\n;\n");
  // Still one entry: the assignment is found again and changed, not appended. Without automatic
  // assignment its segment index falls back to -1.
  ASSERT_EQ(file->m_SegmentForceAssignments.size(), 1u);
  EXPECT_EQ(file->m_SegmentForceAssignments[0].segmentIndex, -1);
  EXPECT_FALSE(file->m_SegmentForceAssignments[0].autoFlag);
  EXPECT_EQ(Signal(*file, "VFP", SignalTypes::FORCE, true)->history.size(), 1u);
  ExpectNear(At(*file, "VFP", SignalTypes::COFP, 3), {0.45f, 0.3f, 0});
}

// Two refusals: a single plate is nothing to combine, and the plus sign separates list items, so
// A+B counts as two result names.
TEST_F(CombinedForcesTest, RefusedParametersChangeNothing) {
  C3DFile* file = AddPair("pair.c3d");
  Run("Combine_Force_Platform_Signals\n/FORCE_PLATFORM_NAMES=FP1\n;\n");
  EXPECT_TRUE(Logged("\tError! At least two force platforms must be specified!"));
  Run("Combine_Force_Platform_Signals\n/RESULT_NAME=A+B\n;\n");
  EXPECT_TRUE(Logged("\tError! You must specify only one RESULT_NAME for Combine_Force_Platform_Signals processing!"));
  EXPECT_EQ(Signal(*file, "VFP", SignalTypes::FORCE, true), nullptr);
  EXPECT_TRUE(file->m_SegmentForceAssignments.empty());
}

TEST_F(CombinedForcesTest, FilesWithoutThePlatformsOrWithPlatformsNotAlignedAreSkipped) {
  C3DFile* wall = AddPair("wall.c3d");
  // The second plate stands in a wall facing y.
  wall->m_ForceItems.items[1].corners[0][1] = 0.0f;
  // With y at 0 for all four corners and two of them raised to 0.6, the plate spans x and z, so
  // its normal lies along y while the first plate's is vertical.
  wall->m_ForceItems.items[1].corners[1][1] = 0.0f;
  wall->m_ForceItems.items[1].corners[2][1] = 0.0f;
  wall->m_ForceItems.items[1].corners[3][1] = 0.0f;
  wall->m_ForceItems.items[1].corners[0][2] = 0.6f;
  wall->m_ForceItems.items[1].corners[1][2] = 0.6f;
  C3DFile* pair = AddPair("pair.c3d");
  // A single unknown name is enough to skip a file, even though FP1 exists in it.
  Run("Combine_Force_Platform_Signals\n/FORCE_PLATFORM_NAMES=FP1+FP3\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Force platform (FP3) specified could not be found"));
  EXPECT_EQ(Signal(*pair, "VFP", SignalTypes::COFP, true), nullptr);
  // The wall trial is skipped on its own: the level pair in the same run still gets its combined
  // signal.
  Run("Combine_Force_Platform_Signals\n;\n");
  EXPECT_TRUE(Logged("\tWarning File=\n! The Force platforms specified are not aligned. No Combined Force Created"));
  EXPECT_EQ(Signal(*wall, "VFP", SignalTypes::FORCE, true), nullptr);
  EXPECT_NE(Signal(*pair, "VFP", SignalTypes::FORCE, true), nullptr);
}

TEST(CombineFrame, EdgeCasesOfOneFrame) {
  const Vec3 floor{0, 0, 0};
  struct Case {
    const char* what;
    std::vector<PlatformSample> platforms;
    Vec3 cop, moment;
  };
  // Each sample lists force, centre of pressure and free moment. First case: x = (100 * 0 + 300 *
  // 1) / 400 = 0.75, and the moments add to 3. Second: y = 100 * 1 / 200 = 0.5, and the 10 N along
  // x acts 0.5 m from that point, giving -5. Third: a force with equal x and z parts drops 0.05 m
  // and so shifts -0.05 in x. In the last case all three forces sum to 100 N, but the first two
  // already cancel, and no point is expected.
  const Case cases[] = {
      {"two vertical forces balance their moments",
       {{{0, 0, 100}, {0, 0, 0}, {0, 0, 1}}, {{0, 0, 300}, {1, 0, 0}, {0, 0, 2}}}, {0.75f, 0, 0}, {0, 0, 3}},
      {"a horizontal force adds its moment about the new point",
       {{{0, 0, 100}, {0, 0, 0}, {0, 0, 0}}, {{10, 0, 100}, {0, 1, 0}, {0, 0, 0}}}, {0, 0.5f, 0}, {0, 0, -10 + 5}},
      {"the first plate higher: its COP moves down its force line",
       {{{100, 0, 100}, {0, 0, 0.05f}, {0, 0, 0}}, {{0, 0, 100}, {-0.05f, 0, 0}, {0, 0, 0}}}, {-0.05f, 0, 0}, {0, 0, 0}},
      {"a first force in the plane keeps its COP",
       {{{50, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 0, 100}, {1, 0, 0}, {0, 0, 0}}}, {1, 0, 0}, {0, 0, 0}},
      {"a first force parallel to the plane above it has no point",
       {{{50, 0, 0}, {0, 0, 0.1f}, {0, 0, 0}}, {{0, 0, 100}, {1, 0, 0}, {0, 0, 0}}}, {M, M, M}, {M, M, M}},
      {"forces that cancel vertically leave no point",
       {{{0, 0, 100}, {0, 0, 0}, {0, 0, 0}}, {{0, 0, -100}, {1, 0, 0}, {0, 0, 0}}, {{0, 0, 100}, {2, 0, 0}, {0, 0, 0}}},
       {M, M, M}, {M, M, M}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 total{0, 0, 0};
    // CombineFrame takes the summed force from its caller, so the sum is built here from the same
    // samples.
    for (const auto& p : c.platforms)
      for (size_t k = 0; k < 3; ++k) total[k] += p.force[k];
    Vec3 cop{}, moment{};
    // Axis 2 is the vertical one, and floor is a point on the plane in which the common centre of
    // pressure is sought.
    kw::force::CombineFrame(c.platforms, total, 2, floor, cop, moment);
    ExpectNear(cop, c.cop);
    ExpectNear(moment, c.moment);
  }
}

TEST_F(CombinedForcesTest, ModifyCombinedForcesRaisesTheCountOfEachFile) {
  C3DFile* file = AddPair("pair.c3d");
  Run("Modify_Combined_Forces\n;\n");
  Run("Modify_Combined_Forces\n/RESULT_NAME=X\n/FORCE_PLATFORM_NAMES= FP1 + FP2 \n;\n");
  // Starts at 0 so that a failed read cannot pass for the expected count. The two runs use
  // different result names, and each adds one.
  int used = 0;
  EXPECT_TRUE(file->GetParameterInt("USED", "COMBINED_FORCES", used));
  EXPECT_EQ(used, 2);
  workspace.files->SetSelection("GLOBAL", false);
  Run("Modify_Combined_Forces\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Could not locate file : GLOBAL"));
  Run("Modify_Combined_Forces\n/RESULT_NAME=\n;\n");
  EXPECT_TRUE(Logged("\tError! You must specify a RESULT_NAME for Modify_Combined_Forces!"));
}

// A platform named twice would be added twice (a typed FP1+FP1 gave twice the first plate's force).
// Both combining commands refuse it, wherever the second name stands and however it is written,
// and make nothing.
TEST_F(CombinedForcesTest, APlatformNamedTwiceIsRefusedByBothCommands) {
  C3DFile* file = AddPlateTrial("three.c3d", 5, 1, 3, [](int, int) { return VerticalLoad(300.0f); });
  for (const char* command : {"Combine_Force_Platform_Signals", "Modify_Combined_Forces"}) {
    // The repeated name stands next to the first, after another name, in lower case with blanks
    // around it, and at the far end of a longer list.
    for (const char* names : {"FP1+FP1", "FP1+FP2+FP1", "FP2+FP3+ fp3 ", "FP3+FP1+FP2+FP3"}) {
      SCOPED_TRACE(std::string(command) + " " + names);
      Run(std::string(command) + "\n/RESULT_NAME=TWICE\n/FORCE_PLATFORM_NAMES=" + names + "\n;\n");
      EXPECT_TRUE(ErrorWith("FORCE_PLATFORM_NAMES")) << LogText();
      EXPECT_EQ(Signal(*file, "TWICE", SignalTypes::FORCE, true), nullptr);
      EXPECT_TRUE(file->m_SegmentForceAssignments.empty());
      EXPECT_EQ(file->FindParameter("USED", "COMBINED_FORCES"), nullptr);
    }
  }
  // The counterpart to the refusals: three different names are accepted, and 3 * 300 N gives 900
  // N. The error count is 0 despite the refused runs before, so it covers the latest run only.
  Run("Combine_Force_Platform_Signals\n/RESULT_NAME=ONCE\n/FORCE_PLATFORM_NAMES=FP1+FP2+FP3\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  ASSERT_NE(Signal(*file, "ONCE", SignalTypes::FORCE, true), nullptr);
  EXPECT_NEAR(Signal(*file, "ONCE", SignalTypes::FORCE, true)->GetValue(1, 2), 900.0f, 1e-2f);
}

}  // namespace

