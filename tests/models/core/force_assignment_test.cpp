/*
 * Checks how plate loads and handed-over forces are matched to model segments, and how the matches
 * become force signals per segment. The fixture poses two feet at known distances from a centre of
 * pressure; the detection tests then set a load, may seed the file's assignment list, run the
 * assignment and compare the list it leaves. That list is both input and output, so a run sees the
 * entries of the run before unless the test clears or replaces them.
 */
#include "models/core/force_assignment.h"

#include "kinetics_fixture.h"

namespace {

class ForceAssignmentTest : public KineticsTest {
 protected:
  ForceAssignmentTest() : KineticsTest(60, 1) {
    MakeModel({"LAB", "RFT", "LFT", "MARKER"});
    model.segments[3].kinematicOnly = true;
    file.m_ForceItems.used = 1;
    file.m_ForceItems.items.resize(1);
    file.m_ForceItems.threshold = 20.0f;
    // The right foot's centre of gravity 0.05 m from the plate's centre of pressure, the left
    // foot's 0.5 m.
    Pose(1, {0.05f, 0.0f, 0.0f}, 1, 60);
    Pose(2, {0.5f, 0.0f, 0.0f}, 1, 60);
    // This segment lies exactly on the default centre of pressure: at distance 0 it would beat RFT
    // at 0.05 m if its kinematicOnly flag did not rule it out.
    Pose(3, {0.0f, 0.0f, 0.0f}, 1, 60);
  }
  // Vertical load of the platform at each frame, centre of pressure at the origin.
  void Load(const std::function<float(int)>& fz, Vec cop = {0, 0, 0}) {
    Platform(1, [&](int f) {
      PlateSample s;
      s.force = {0, 0, fz(f)};
      // The 20 repeats the threshold set in the constructor, so the two must change together.
      // Below it the sample keeps its default centre of pressure.
      if (fz(f) >= 20.0f) s.cop = cop;
      return s;
    });
  }
  // Keeps list order but drops platform numbers, flags and original values, so tests that care
  // about those read the list itself.
  std::vector<std::array<int, 3>> Entries() const {
    std::vector<std::array<int, 3>> entries;
    for (const auto& a : file.m_SegmentForceAssignments) entries.push_back({a.segmentIndex, a.firstFrame, a.lastFrame});
    return entries;
  }
};

TEST_F(ForceAssignmentTest, ContactsGoToTheClosestSegment) {
  struct Case {
    const char* what;
    std::function<float(int)> fz;
    std::vector<std::array<int, 3>> entries;
  };
  const Case cases[] = {
      {"above the threshold from frame 10, below it from 41", [](int f) { return f >= 10 && f <= 40 ? 500.0f : 0.0f; },
       {{1, 10, 40}}},
      {"still loaded at the last frame", [](int f) { return f >= 50 ? 500.0f : 0.0f; }, {{1, 50, 60}}},
      {"equal to the threshold counts, strictly below ends",
       [](int f) { return f >= 10 && f <= 20 ? 20.0f : (f == 21 ? 19.99f : 0.0f); }, {{1, 10, 20}}},
      {"unloaded at the last frame", [](int f) { return f >= 50 && f < 60 ? 500.0f : 0.0f; }, {{1, 50, 59}}},
      {"two contacts", [](int f) { return (f >= 5 && f <= 9) || (f >= 30 && f <= 33) ? 100.0f : 0.0f; },
       {{1, 5, 9}, {1, 30, 33}}},
      {"no load", [](int) { return 0.0f; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from an empty list, so the expected entries come from this case's load alone.
    file.m_SegmentForceAssignments.clear();
    Load(c.fz);
    kw::models::AssignForcePlates(model, file);
    EXPECT_EQ(Entries(), c.entries);
  }
  // Segments that take no force are listed too, which keeps a name's position equal to its segment
  // index.
  EXPECT_EQ(file.m_AssignmentSegmentNames, (std::vector<std::string>{"LAB", "RFT", "LFT", "MARKER"}));
}

TEST_F(ForceAssignmentTest, TiesDistancesAndSegmentsThatTakeNoForce) {
  Load([](int f) { return f >= 10 && f <= 20 ? 300.0f : 0.0f; }, {0.25f, 0, 0});
  // 0.125, 0.25 and 0.375 are exact in binary, so both distances come out as exactly 0.125 and the
  // tie is real; values such as 0.1 could round apart.
  Pose(1, {0.125f, 0, 0}, 1, 60);
  Pose(2, {0.375f, 0, 0}, 1, 60);
  // Both feet 0.125 m away: the earlier segment wins.
  kw::models::AssignForcePlates(model, file);
  EXPECT_EQ(Entries(), (std::vector<std::array<int, 3>>{{1, 10, 20}}));
  // A distance equal to the limit is not accepted.
  model.segmentToCopDistance = 0.125f;
  // The list is not cleared here: the entry left by the previous run has to go once no segment is
  // within the limit.
  kw::models::AssignForcePlates(model, file);
  EXPECT_TRUE(Entries().empty());
  // The kinematic-only segment right at the centre of pressure, and the laboratory, never take it.
  model.segmentToCopDistance = 0.1f;
  Pose(3, {0.25f, 0, 0}, 1, 60);
  Pose(0, {0.25f, 0, 0}, 1, 60);
  // With the limit at 0.1 both feet, 0.125 m away, are out of reach, so only segments 0 and 3 at
  // distance 0 could produce an entry.
  kw::models::AssignForcePlates(model, file);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(ForceAssignmentTest, ALaboratoryWhoseVerticalPointsDown) {
  // Load does not fit this case: it sets the centre of pressure only from +20 upwards, so a force
  // of -500 would leave it unset.
  model.labAxialAxis = {0, 0, -1};
  // A loaded plate pushes along -z, the laboratory's up.
  Platform(1, [](int f) {
    PlateSample s;
    // Along the axis (0, 0, -1) a force of -500 counts as +500, above the threshold of 20.
    s.force = {0, 0, f >= 10 && f <= 40 ? -500.0f : 0.0f};
    if (f >= 10 && f <= 40) s.cop = {0, 0, 0};
    return s;
  });
  kw::models::AssignForcePlates(model, file);
  EXPECT_EQ(Entries(), (std::vector<std::array<int, 3>>{{1, 10, 40}}));
}

TEST_F(ForceAssignmentTest, UserEntriesAreKeptMergedAndTranslated) {
  Load([](int f) { return f >= 10 && f <= 40 ? 500.0f : 0.0f; });
  // A detection the user removed stays removed.
  CSegmentForceAssignment removed;
  removed.platformNumber = 1;
  // The index -1 marks the removal, while the original fields name the detection it suppresses:
  // segment 1, frames 10 to 40, just what this load yields.
  removed.segmentIndex = -1;
  removed.originalSegmentIndex = 1;
  removed.originalFirstFrame = 10;
  removed.originalLastFrame = 40;
  removed.modifiedFlag = true;
  file.m_SegmentForceAssignments = {removed};
  kw::models::AssignForcePlates(model, file);
  // The zeros are the frames this entry never set.
  EXPECT_EQ(Entries(), (std::vector<std::array<int, 3>>{{-1, 0, 0}}));

  // A manual entry that starts earlier extends the detection.
  CSegmentForceAssignment manual;
  manual.platformNumber = 1;
  manual.segmentIndex = 1;
  manual.firstFrame = 5;
  manual.lastFrame = 20;
  manual.customFlag = manual.modifiedFlag = true;
  file.m_SegmentForceAssignments = {manual};
  kw::models::AssignForcePlates(model, file);
  // Frames 5 to 20 overlap the detected 10 to 40 on the same segment, so one entry spans 5 to 40.
  EXPECT_EQ(Entries(), (std::vector<std::array<int, 3>>{{1, 5, 40}}));

  // The model changes: LFT now comes first; a kept entry on LFT follows it by name.
  CSegmentForceAssignment kept;
  kept.platformNumber = 1;
  kept.segmentIndex = kept.originalSegmentIndex = 2;
  kept.firstFrame = kept.originalFirstFrame = 45;
  kept.lastFrame = kept.originalLastFrame = 50;
  kept.modifiedFlag = true;
  file.m_SegmentForceAssignments = {kept};
  // Must follow an earlier run, whose saved names still give index 2 as LFT. After the swap LFT is
  // at 1, so the kept entry moves from 2 to 1; its frames 45 to 50 lie clear of the detected
  // contact and do not merge.
  std::swap(model.segments[1], model.segments[2]);
  kw::models::AssignForcePlates(model, file);
  ASSERT_EQ(file.m_SegmentForceAssignments.size(), 2u);
  EXPECT_EQ(file.m_SegmentForceAssignments[1].segmentIndex, 1);
  EXPECT_EQ(file.m_SegmentForceAssignments[1].firstFrame, 45);
}

TEST_F(ForceAssignmentTest, AHandedOverForceIsDetectedAndKeptWithoutAContact) {
  // The plate stays unloaded, so any entry can come only from the VFP signals.
  Load([](int) { return 0.0f; });
  auto* force = new CRow(file.m_FileName, "VFP", "", SignalTypes::FORCE, 1);
  auto* cop = new CRow(file.m_FileName, "VFP", "", SignalTypes::COFP, 1);
  for (int f = 1; f <= 60; ++f) {
    const bool on = f >= 20 && f <= 30;
    force->samples.insert(force->samples.end(), {0, 0, on ? 400.0f : 0.0f});
    // On contact the centre of pressure is at x = 0.5, right on LFT, which gives segment 2.
    cop->samples.insert(cop->samples.end(), {on ? 0.5f : kNo, 0, 0});
  }
  force->componentsStored = cop->componentsStored = 3;
  ASSERT_TRUE(table.AddSignal(force));
  ASSERT_TRUE(table.AddSignal(cop));
  CSegmentForceAssignment handOver;
  handOver.forceType = SignalTypes::FORCE;
  handOver.forceName = "VFP";
  handOver.forceFolder = "Processed";
  handOver.copType = SignalTypes::COFP;
  handOver.copName = "VFP";
  handOver.copFolder = "Processed";
  handOver.autoFlag = handOver.modifiedFlag = true;
  // The same hand-over twice has to end as a single entry.
  file.m_SegmentForceAssignments = {handOver, handOver};
  kw::models::AssignForcePlates(model, file);
  ASSERT_EQ(file.m_SegmentForceAssignments.size(), 1u);
  EXPECT_EQ(Entries()[0], (std::array<int, 3>{2, 20, 30}));
  EXPECT_EQ(file.m_SegmentForceAssignments[0].forceName, "VFP");
  // Without its signals the hand-over stays in the list for a later run.
  table.DeleteSignal("VFP", SignalTypes::FORCE, file.m_FileName, true, "");
  kw::models::AssignForcePlates(model, file);
  ASSERT_EQ(file.m_SegmentForceAssignments.size(), 1u);
  EXPECT_TRUE(file.m_SegmentForceAssignments[0].autoFlag);
}

TEST_F(ForceAssignmentTest, AssignedForcesCoverTheFramesOfTheirAssignments) {
  Load([](int f) { return f >= 10 && f <= 40 ? 500.0f : 0.0f; }, {0.1f, 0.2f, 0});
  Assign(1, 1, 10, 40);
  // The second run shows that results are replaced, not added up: summing would give 1000 at frame
  // 10.
  for (int run = 0; run < 2; ++run) {
    kw::models::ComputeAssignedForces(model, file);
    ExpectVec(At("RFT", "FORCE_1", 9), {0, 0, 0});
    // Outside the contact the force is a true zero, but the centre of pressure has no value.
    ExpectVec(At("RFT", "COP_1", 9), {kNo, kNo, kNo});
    ExpectVec(At("RFT", "FORCE_1", 10), {0, 0, 500});  // the same after a second run
    ExpectVec(At("RFT", "COP_1", 40), {0.1f, 0.2f, 0});
    ExpectVec(At("RFT", "FORCE_1", 41), {0, 0, 0});
  }
  EXPECT_EQ(table.FindSignal(file.m_FileName, "FORCE_1", SignalTypes::KINETIC_KINEMATIC, true, "LFT"), nullptr);
}

}  // namespace
