/*
 * Tests the link model's shared machinery through a small model whose poses each test dictates, so
 * expected numbers can be worked out by hand. The fixture ties one motion file to one data table;
 * a test adds segments, runs the pose pipeline or the kinematics step on the file, then looks up
 * the resulting rows in the table by file name, quantity and segment. Segment 0 is the laboratory,
 * so the first added segment has index 1. Frames count from 1. One marker value, kMissing, stands
 * for data that could not be computed, and many checks are about where it must and must not
 * appear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "models/core/classic_segment.h"
#include "models/core/kinetics_adapter.h"
#include "models/core/link_model_base.h"
#include "models/core/name_compare.h"

namespace {

using kw::data::kMissing;

// A model whose poses are given by the test: identity rotations at the origins poseOf returns.
class PosedModel : public LinkModelBase {
 public:
  explicit PosedModel(CDataTable* table) : LinkModelBase(table) {
    initializeModel();
    CreateLabSegment();
  }
  // Appends a segment that counts as built, with the given centre of gravity as pointA and a fixed
  // pointB 0.4 below the origin. The returned reference stays valid across later calls because the
  // vector holds pointers, so growing it does not move the segments themselves.
  CSegment& Add(const std::string& name, float mass, std::array<float, 3> cg) {
    auto segment = std::make_unique<CSegment>(name, 70.0f);
    segment->mass = mass;
    segment->pointA = cg;
    segment->pointB = {0.0f, 0.0f, -0.4f};
    segment->isBuilt = 1;
    CSegment& added = *segment;
    segments.push_back(std::move(segment));
    // Kept equal to the vector's size by hand, since the model stores the count separately.
    numSegments = static_cast<uint32_t>(segments.size());
    return added;
  }
  // Stands in for a real pose solver: it counts its runs, allocates the buffers for the current
  // number of segments and writes an identity rotation and the chosen origin for each posed frame
  // and segment.
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) override {
    ++poseRuns;
    file.AllocateSegmentPoseBuffers(static_cast<int32_t>(segments.size()));
    // Frames run from 1 to m_FrameCount inclusive, while segments run from 0.
    for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
      for (int32_t s = 0; s < static_cast<int32_t>(segments.size()); ++s) {
        std::array<float, 3> origin{};
        // A refused pose writes nothing, not even a residual, so the segment keeps the state the
        // allocation gave it. The tests with a missing frame rely on that state reading as
        // missing.
        if (!poseOf(f, s, origin)) continue;
        float* r = file.GetSegmentRotation(f, s);
        float* o = file.GetSegmentPosition(f, s);
        // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix, the ones divisible by 4.
        for (int k = 0; k < 9; ++k) r[k] = k % 4 == 0 ? 1.0f : 0.0f;
        for (int k = 0; k < 3; ++k) o[k] = origin[static_cast<size_t>(k)];
        // The residual is what marks the pose as present; zero counts as a valid one.
        file.SetSegmentResidual(f, s, 0.0f);
      }
    }
  }
  int poseRuns = 0;
  // By default the laboratory sits at (0, 0, 0) and segment s at (0.1 s, 0, 1), the same at every
  // frame, so the model is at rest. Returning false leaves that frame and segment without a pose.
  std::function<bool(int32_t, int32_t, std::array<float, 3>&)> poseOf = [](int32_t, int32_t s, std::array<float, 3>& o) {
    o = {0.1f * static_cast<float>(s), 0.0f, s == 0 ? 0.0f : 1.0f};
    return true;
  };
};

// Five frames are the fewest that leave one frame, the third, with two neighbours on both sides,
// which the force test needs.
struct Fixture : ::testing::Test {
  void SetUp() override {
    file.m_pDataTable = &table;
    file.m_FileName = "/trials/walk.c3d";
    file.m_FrameCount = 5;
    file.m_PointRate = 100.0f;
    // The file is entered in the table under its name before a test adds rows; the lookups in Find
    // use the same name as their key.
    table.AddFileEntry(file.m_FileName);
  }
  const CRow* Find(const char* name, int type, bool processed, const char* folder) {
    return table.FindSignal(file.m_FileName, name, type, processed, folder);
  }
  CDataTable table;
  ZIdCapDataFile file;
};

using LinkModelLookups = Fixture;

TEST_F(LinkModelLookups, TrimAndMissingValuesFollowEachLookup) {
  PosedModel model(&table);
  model.Add("RFT", 1.0f, {});
  ASSERT_NE(model.AddLandmark("R_HIP", "RPV", {"0", "0", "0"}, false), nullptr);
  // FindSegment ignores case and blanks at both ends, unlike FindSegmentIndex below, which keeps
  // leading blanks.
  EXPECT_EQ(model.FindSegment(" rft "), model.segments[1].get());
  EXPECT_EQ(model.FindSegment("lab"), model.segments[0].get());
  EXPECT_EQ(model.FindSegmentIndex("RFT  "), 1);
  EXPECT_EQ(model.FindSegmentIndex(" RFT"), -1);  // only the right end is trimmed
  EXPECT_EQ(model.FindSegmentIndex("RSK"), -1);
  EXPECT_EQ(model.FindLandmarkIndex("R_HIP"), 0);
  // An unknown landmark gives -999999, whereas an unknown segment gives -1, so callers cannot test
  // both results the same way.
  EXPECT_EQ(model.FindLandmarkIndex("L_HIP"), -999999);
  EXPECT_EQ(model.GetSegmentName(1), "RFT");
  // Only indices 0 and 1 exist here; one past the end yields an empty name instead of an
  // out-of-range read.
  EXPECT_EQ(model.GetSegmentName(7), "");
  // Adding a name that differs only in case still returns a landmark, and afterwards a single
  // removal must leave nothing that R_HIP matches.
  ASSERT_NE(model.AddLandmark("r_hip", "RPV", {"0", "0", "0"}, false), nullptr);
  EXPECT_TRUE(model.RemoveLandmark("R_HIP"));
  EXPECT_FALSE(model.RemoveLandmark("R_HIP"));
  EXPECT_FALSE(model.IsSegmentKinematicOnly(-1));
}

TEST_F(LinkModelLookups, SubjectMassSetsOrScalesSegmentMasses) {
  PosedModel model(&table);
  CSegment& thigh = model.Add("RTH", 0.0f, {});
  CSegment& custom = model.Add("TRUNK", 5.0f, {});
  model.SetSubjectMass(70.0);  // from 0: the standard fraction, other segments unchanged
  EXPECT_NEAR(thigh.mass, 7.0f, 1e-5f);
  EXPECT_EQ(custom.mass, 5.0f);
  // The inertias are set after the first mass, so that the second call has something to scale.
  thigh.inertiaXX = 0.2f;
  thigh.inertiaYY = kMissing;  // a missing moment scales as 0
  // The subject goes from 70 to 35, a ratio of 0.5: the thigh from 7 to 3.5, its moment from 0.2
  // to 0.1, and this time the custom segment too, from 5 to 2.5.
  model.SetSubjectMass(35.0);
  EXPECT_NEAR(thigh.mass, 3.5f, 1e-5f);
  EXPECT_NEAR(thigh.inertiaXX, 0.1f, 1e-6f);
  EXPECT_EQ(thigh.inertiaYY, 0.0f);
  EXPECT_NEAR(custom.mass, 2.5f, 1e-6f);
}

TEST_F(LinkModelLookups, LaboratoryAxisOrderFollowsTheAxes) {
  PosedModel model(&table);
  const float down[3] = {0, 0, -1};
  model.SetLabAxialAxis(down);
  EXPECT_EQ(model.labAxialAxisIndex, 2);
  // Elements 2, 5 and 8 form one column of the 3 by 3 matrix, and that column holds the axial axis
  // with its sign.
  EXPECT_EQ(model.labOrientation[2], 0.0f);
  EXPECT_EQ(model.labOrientation[5], 0.0f);
  EXPECT_EQ(model.labOrientation[8], -1.0f);
  // The index outputs start at -5, which is no axis, so one that is left unwritten fails the
  // checks.
  int a = -5, as = 0, m = -5, ms = 0, p = -5, ps = 0;
  model.GetLabAxisOrder(a, as, m, ms, p, ps);
  // A downward Z axis gives axis 2 with sign -1; the two remaining axes follow as 0 and 1.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(as, -1);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(p, 1);
}

using PosePipeline = Fixture;

TEST_F(PosePipeline, AssignmentRunsOnceForTheSameNameAndAgainForAnotherCase) {
  PosedModel model(&table);
  model.SetName("/trials/Static.c3d");
  model.Add("RTH", 7.0f, {0, 0, -0.2f});
  model.AssignToMotionFile(file);
  // The second assignment finds the file already carrying this model's name and must not compute
  // the poses again.
  model.AssignToMotionFile(file);
  EXPECT_EQ(model.poseRuns, 1);
  EXPECT_EQ(file.GetModelName(), "/trials/Static.c3d");
  EXPECT_NE(file.m_ModelAssignedMark, 0);
  // The stored name is compared with case, so Static and static count as different models and the
  // poses are recomputed.
  model.SetName("/trials/static.c3d");
  model.AssignToMotionFile(file);
  EXPECT_EQ(model.poseRuns, 2);
}

TEST_F(PosePipeline, SubjectMetricsAreSingleSamplesAndOldResultsGo) {
  PosedModel model(&table);
  model.Add("RTH", 7.0f, {0, 0, -0.2f});
  model.SetSubjectMass(70.0);
  model.SetSubjectHeight(1.8);
  // A row of the computed type that no segment of this model owns. The pipeline clears that type
  // before writing, so the pointer must not be used after the runs.
  auto* stray = new CRow(file.m_FileName, "UserValue", "Mine", SignalTypes::KINETIC_KINEMATIC, 1);
  table.AddSignal(stray);
  CProcessingLog log;
  model.ComputePoseForFile(&file, log);
  // The second run checks that results are replaced, not appended to.
  model.ComputePoseForFile(&file, log);
  const CRow* mass = Find("MASS", SignalTypes::METRIC, true, "");
  const CRow* height = Find("HEIGHT", SignalTypes::METRIC, true, "");
  ASSERT_NE(mass, nullptr);
  ASSERT_NE(height, nullptr);
  // Comparing whole vectors checks the length as well: one sample per file, not one per frame, and
  // still one after two runs.
  EXPECT_EQ(mass->samples, std::vector<float>{70.0f});
  EXPECT_EQ(height->samples, std::vector<float>{1.8f});
  EXPECT_EQ(Find("UserValue", SignalTypes::KINETIC_KINEMATIC, true, "Mine"), nullptr);
  EXPECT_NE(Find("CGPos", SignalTypes::KINETIC_KINEMATIC, true, "RTH"), nullptr);
}

TEST_F(PosePipeline, CentreOfMassNeedsEveryMassiveSegment) {
  struct Case {
    const char* what;
    bool secondKinematicOnly, firstKinematicOnly;
    // Frames start at 1, so 0 matches none of them.
    int32_t missingFrame;  // frame at which the second segment has no pose (0: none)
  } cases[] = {
      {"both posed", false, false, 0},
      {"second unposed at frame 3", false, false, 3},
      {"second kinematic only", true, false, 3},
      {"no massive segment", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is shared by the cases; without this a centre left by the previous case could be
    // found and checked instead.
    table.DeleteTypeInFile(file.m_FileName, SignalTypes::KINETIC_KINEMATIC);
    PosedModel model(&table);
    model.Add("RTH", 2.0f, {0, 0, -0.2f}).kinematicOnly = c.firstKinematicOnly;
    model.Add("RSK", 6.0f, {0, 0, -0.1f}).kinematicOnly = c.secondKinematicOnly;
    // Captures the case by reference, which is fine because the model does not outlive the loop's
    // iteration. Segment 2 is the RSK, since the laboratory takes index 0.
    model.poseOf = [&c](int32_t f, int32_t s, std::array<float, 3>& o) {
      o = {static_cast<float>(s), 0.0f, 1.0f};
      return !(s == 2 && f == c.missingFrame);
    };
    CProcessingLog log;
    model.ComputePoseForFile(&file, log);
    const CRow* centre = Find("CenterOfMass", SignalTypes::KINETIC_KINEMATIC, true, "Model");
    // The row must exist even when no segment has mass to contribute; its values are then missing.
    ASSERT_NE(centre, nullptr);
    for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
      // Samples are stored frame by frame with three components each, so frame 3 has its x at
      // index 6 and its z at index 8.
      const float x = centre->samples[static_cast<size_t>(3 * (f - 1))];
      const float z = centre->samples[static_cast<size_t>(3 * (f - 1) + 2)];
      // One unposed segment with mass spoils that frame alone, while having no massive segment
      // spoils every frame. A kinematic-only segment is left out of the sum, so its missing pose
      // does no harm.
      if (c.firstKinematicOnly || (!c.secondKinematicOnly && f == c.missingFrame)) {
        EXPECT_EQ(x, kMissing) << f;
      } else if (c.secondKinematicOnly) {
        EXPECT_FLOAT_EQ(x, 1.0f) << f;
        EXPECT_FLOAT_EQ(z, 0.8f) << f;
      } else {
        // The centres of gravity lie at (1, 0, 0.8) and (2, 0, 0.9), so x is (2 + 12) / 8 = 1.75
        // and z is (1.6 + 5.4) / 8 = 0.875.
        EXPECT_FLOAT_EQ(x, (2.0f * 1.0f + 6.0f * 2.0f) / 8.0f) << f;
        EXPECT_FLOAT_EQ(z, (2.0f * 0.8f + 6.0f * 0.9f) / 8.0f) << f;
      }
    }
  }
}

TEST_F(PosePipeline, AngularVelocityNeedsBothNeighbours) {
  PosedModel model(&table);
  model.Add("RTH", 7.0f, {0, 0, -0.2f});
  file.m_PointRate = 0.0f;  // taken as 1
  CProcessingLog log;
  model.ComputePoseForFile(&file, log);
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    // The velocity at f comes from the rotations at f - 1 and f + 1, so the first and last frames
    // have none.
    const std::array<float, 3> w = model.GetSegmentAngularVelocity(file, f, 1);
    if (f == 1 || f == file.m_FrameCount) {
      EXPECT_EQ(w[0], kMissing) << f;
    } else {
      EXPECT_EQ(w, (std::array<float, 3>{0.0f, 0.0f, 0.0f})) << f;  // no turn: exactly 0
    }
  }
  // A quarter turn about z over two intervals at rate 1: pi/4 rad/s.
  const float turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  // Only frame 4 is turned, so frame 3 sees identity on one side and 90 degrees on the other: (pi
  // / 2) / 2 s = pi / 4. The check takes the magnitude and leaves the sign open.
  std::copy(turned, turned + 9, file.GetSegmentRotation(4, 1));
  const std::array<float, 3> w = model.GetSegmentAngularVelocity(file, 3, 1);
  EXPECT_NEAR(std::fabs(w[2]), std::numbers::pi / 4.0, 1e-5);
  EXPECT_NEAR(w[0], 0.0f, 1e-6f);
  // The rotation is still in the buffer; the residual alone decides that the neighbour does not
  // count.
  file.SetSegmentResidual(4, 1, kMissing);
  EXPECT_EQ(model.GetSegmentAngularVelocity(file, 3, 1)[0], kMissing);
}

TEST_F(PosePipeline, PointQueriesFollowTheStoredNumbers) {
  PosedModel model(&table);
  CSegment& thigh = model.Add("RTH", 7.0f, {kMissing, 0.0f, 0.0f});
  thigh.pointB = {kMissing, 0.0f, 0.0f};
  CProcessingLog log;
  model.ComputePoseForFile(&file, log);
  EXPECT_EQ(model.GetSegmentPointA(file, 2, 1)[0], kMissing);  // a missing point stays missing
  // The marker takes part in the sum here: with the origin's x at 0.1, -999999 + 0.1 rounds to
  // -999998.875 as a float, which no longer equals kMissing.
  EXPECT_NE(model.GetSegmentPointB(file, 2, 1)[0], kMissing);   // computed from the numbers
  // The laboratory's pose is the identity at the origin, so its points come back unchanged. The
  // point is set after the run, which shows that the query reads the segment and not a stored row.
  model.segments[0]->pointA = {0.5f, 0.25f, 0.125f};
  EXPECT_EQ(model.GetSegmentPointA(file, 2, 0), (std::array<float, 3>{0.5f, 0.25f, 0.125f}));
}

// The kinematic rows are the same whether they are made for the passes (a fresh file), rewritten
// where they stand (a second run) or written through the accessors (a row of another length sends
// every segment there): full length, missing where a neighbouring pose is.
TEST_F(PosePipeline, KinematicRowsAreTheSameMadeRewrittenOrWrittenThroughTheAccessors) {
  PosedModel model(&table);
  model.Add("RTH", 7.0f, {0, 0, -0.2f});
  model.Add("RSK", 3.0f, {0.1f, 0, -0.1f});
  file.m_FrameCount = 9;
  // Fills the pose buffers directly, because ComputeKinematics is called without the pose step.
  // Angle and origin grow with the square of the frame, so velocities change from frame to frame
  // and accelerations are not zero.
  const auto pose = [&](ZIdCapDataFile& into) {
    into.AllocateSegmentPoseBuffers(3);
    for (int32_t f = 1; f <= into.m_FrameCount; ++f) {
      for (int32_t s = 0; s < 3; ++s) {
        const float a = 0.05f * static_cast<float>(f * f * s);
        const float r[9] = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
        std::copy(r, r + 9, into.GetSegmentRotation(f, s));
        const float o[3] = {0.01f * static_cast<float>(f * f), 0.2f * static_cast<float>(s), 1.0f};
        std::copy(o, o + 3, into.GetSegmentPosition(f, s));
        into.SetSegmentResidual(f, s, (s == 2 && f == 5) ? kMissing : 0.001f * static_cast<float>(f));
      }
    }
  };
  const char* quantities[] = {"SegResidual", "AngVel", "CGPos", "ProxEndPos", "DistEndPos",
                              "AngAcc", "CGVel", "CGAcc", "ProxEndVel", "DistEndVel"};
  // Collects the rows in a fixed order so that two runs can be compared as a whole. ASSERT macros
  // need a function returning void, so a missing row is reported with EXPECT and ends the list
  // early; the size check below then catches it.
  const auto rows = [&](const ZIdCapDataFile& of) {
    std::vector<std::vector<float>> all;
    for (const char* segment : {"RTH", "RSK"}) {
      for (const char* quantity : quantities) {
        const CRow* row = table.FindSignal(of.m_FileName, quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
        EXPECT_NE(row, nullptr) << segment << " " << quantity;
        if (row == nullptr) return all;
        const size_t components = std::string(quantity) == "SegResidual" ? 1 : 3;
        EXPECT_EQ(row->componentsStored, static_cast<int32_t>(components)) << segment << " " << quantity;
        EXPECT_EQ(row->samples.size(), components * static_cast<size_t>(of.m_FrameCount)) << segment << " " << quantity;
        all.push_back(row->samples);
      }
    }
    return all;
  };
  pose(file);
  model.ComputeKinematics(file);
  const std::vector<std::vector<float>> made = rows(file);
  // Two segments with ten quantities each.
  ASSERT_EQ(made.size(), 20u);
  // The shank's pose is missing at frame 5.
  const CRow* shankCgVel = table.FindSignal(file.m_FileName, "CGVel", SignalTypes::KINETIC_KINEMATIC, true, "RSK");
  const CRow* shankCgAcc = table.FindSignal(file.m_FileName, "CGAcc", SignalTypes::KINETIC_KINEMATIC, true, "RSK");
  ASSERT_NE(shankCgVel, nullptr);
  ASSERT_NE(shankCgAcc, nullptr);
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    // Velocity uses the frames on either side and not the frame itself, so frames 4 and 6 lose it
    // while frame 5 keeps it.
    EXPECT_EQ(shankCgVel->GetValue(f, 0) == kMissing, f == 1 || f == 4 || f == 6 || f == 9) << f;
    // Acceleration needs the position at the frame itself as well, so frame 5 is missing too.
    EXPECT_EQ(shankCgAcc->GetValue(f, 0) == kMissing, f == 1 || (f >= 4 && f <= 6) || f == 9) << f;
  }
  model.ComputeKinematics(file);
  EXPECT_EQ(rows(file), made) << "rewritten";

  ZIdCapDataFile other;
  other.m_pDataTable = &table;
  other.m_FileName = "/trials/other.c3d";
  other.m_FrameCount = file.m_FrameCount;
  // The derivatives scale with the point rate, so the two files must share it to give equal rows.
  other.m_PointRate = file.m_PointRate;
  table.AddFileEntry(other.m_FileName);
  auto* shortRow = new CRow(other.m_FileName, "AngVel", "RTH", SignalTypes::KINETIC_KINEMATIC, 1);
  // Six samples cover two frames of three components, where nine frames need 27. The row has to be
  // in the table before the kinematics run, since its length is what chooses the route.
  shortRow->samples.assign(6, 0.0f);
  ASSERT_TRUE(table.AddSignal(shortRow));
  pose(other);
  model.ComputeKinematics(other);
  EXPECT_EQ(rows(other), made) << "through the accessors";
  other.m_pDataTable = nullptr;
}

// The rows written in place match those written through the accessors bit for bit at any frame
// count and any number of segments, with poses missing at the first and last frames and on either
// side of where the passes cut the frames and segments into pieces.
TEST_F(PosePipeline, KinematicRowsInPlaceMatchTheAccessorsAtEveryFrameCount) {
  PosedModel model(&table);
  constexpr int32_t kSegments = 67;  // the laboratory and 66 more
  std::vector<std::string> names;
  for (int32_t s = 1; s < kSegments; ++s) {
    names.push_back("S" + std::to_string(s));
    model.Add(names.back(), 1.0f, {0.01f * static_cast<float>(s), 0.02f, -0.2f});
  }
  const char* quantities[] = {"SegResidual", "AngVel", "CGPos", "ProxEndPos", "DistEndPos",
                              "AngAcc", "CGVel", "CGAcc", "ProxEndVel", "DistEndVel"};
  const auto missing = [](int32_t f, int32_t s, int32_t frames) {
    // Each affected segment gets its own pattern of gaps: the ends of the recording, runs in its
    // middle, and every seventh frame.
    if (s == 3) return f == 1 || f == frames;
    if (s == 40 || s == 66) return f == 15 || f == 16 || f == 17 || f == 32 || f == 33 || f == 49;
    return s == 65 && f % 7 == 0;
  };
  const auto pose = [&](ZIdCapDataFile& into) {
    into.AllocateSegmentPoseBuffers(kSegments);
    for (int32_t f = 1; f <= into.m_FrameCount; ++f) {
      for (int32_t s = 0; s < kSegments; ++s) {
        // Two angles that change at different rates give rotations about a moving axis, so more
        // than one component of the angular rows is exercised.
        const float a = 0.003f * static_cast<float>(f * f + 5 * s), b = 0.02f * static_cast<float>(f + s);
        const float r[9] = {std::cos(a), std::sin(a) * std::cos(b), std::sin(a) * std::sin(b),
                            -std::sin(a), std::cos(a) * std::cos(b), std::cos(a) * std::sin(b),
                            0, -std::sin(b), std::cos(b)};
        std::copy(r, r + 9, into.GetSegmentRotation(f, s));
        const float o[3] = {0.01f * static_cast<float>(f * f), 0.2f * static_cast<float>(s), 1.0f - 0.001f * f};
        std::copy(o, o + 3, into.GetSegmentPosition(f, s));
        into.SetSegmentResidual(f, s, missing(f, s, into.m_FrameCount) ? kMissing : 0.001f * static_cast<float>(f + s));
      }
    }
  };
  // Takes the raw bytes of each row, which is stricter than comparing floats: 0.0 and -0.0 are
  // equal as floats but differ here. A missing row empties the result, which the size check below
  // reports.
  const auto bits = [&](const ZIdCapDataFile& of) {
    std::vector<std::string> all;
    for (const std::string& segment : names) {
      for (const char* quantity : quantities) {
        const CRow* row = table.FindSignal(of.m_FileName, quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
        if (row == nullptr) return std::vector<std::string>{};
        all.emplace_back(reinterpret_cast<const char*>(row->samples.data()), row->samples.size() * sizeof(float));
      }
    }
    return all;
  };
  // With 1 or 2 frames no frame has both neighbours, so the differences are missing throughout; 3
  // is the first count that leaves one.
  for (const int32_t frames : {1, 2, 3, 15, 16, 17, 18, 33, 50}) {
    ZIdCapDataFile files[2];
    for (int n = 0; n < 2; ++n) {
      files[n].m_pDataTable = &table;
      // The names must differ within each pair and between counts, because the rows of every file
      // stay in the same table.
      files[n].m_FileName = "/trials/" + std::to_string(frames) + (n == 0 ? "in_place.c3d" : "accessors.c3d");
      files[n].m_FrameCount = frames;
      files[n].m_PointRate = 120.0f;
      table.AddFileEntry(files[n].m_FileName);
    }
    // A row of another length sends every segment of the second file through the accessors.
    auto* shortRow = new CRow(files[1].m_FileName, "AngVel", "S1", SignalTypes::KINETIC_KINEMATIC, 1);
    // One frame short of the full length; for a single frame this is an empty row.
    shortRow->samples.assign(3 * static_cast<size_t>(frames - 1), 0.0f);
    ASSERT_TRUE(table.AddSignal(shortRow));
    for (ZIdCapDataFile& file : files) {
      pose(file);
      model.ComputeKinematics(file);
    }
    const std::vector<std::string> inPlace = bits(files[0]);
    ASSERT_EQ(inPlace.size(), names.size() * 10) << frames << " frames";
    // Compared inside EXPECT_TRUE, so a mismatch does not print hundreds of binary strings.
    EXPECT_TRUE(inPlace == bits(files[1])) << frames << " frames";
    // Rewritten where they stand.
    model.ComputeKinematics(files[0]);
    EXPECT_TRUE(inPlace == bits(files[0])) << frames << " frames, rewritten";
    for (ZIdCapDataFile& file : files) file.m_pDataTable = nullptr;
  }
}

// With the force steps installed, the pipeline describes the model to them (missing moments as 0,
// its chains, gravity and axes) and writes the proximal loads: a thigh and shank at rest carry
// their weights, and frames 1, 2, N-1 and N (no angular acceleration) stay missing.
TEST_F(PosePipeline, InstalledForceStepsReadTheModelAndWriteProximalLoads) {
  kw::models::InstallModelKinetics();
  PosedModel model(&table);
  model.SetName("/trials/Static.c3d");
  model.Add("RTH", 7.0f, {0, 0, -0.2f}).inertiaXX = kMissing;
  model.Add("RSK", 3.0f, {0, 0, -0.2f}).inertiaYY = 0.05f;
  // Entry k lists the segments whose loads are carried at the proximal end of segment k: the thigh
  // carries itself and the shank, the shank only itself.
  model.kineticChains = {{0}, {1, 2}, {2}};
  model.SetGravity(9.8f);
  model.SetSegmentToCopDistance(0.3f);

  const KineticsModel described = kw::models::DescribeForKinetics(model);
  ASSERT_EQ(described.segments.size(), 3u);
  EXPECT_EQ(described.segments[1].name, "RTH");
  EXPECT_FLOAT_EQ(described.segments[1].mass, 7.0f);
  EXPECT_FLOAT_EQ(described.segments[1].inertia[0], 0.0f);
  EXPECT_FLOAT_EQ(described.segments[2].inertia[1], 0.05f);
  EXPECT_FLOAT_EQ(described.segments[2].pointA[2], -0.2f);
  EXPECT_EQ(described.chains, model.kineticChains);
  EXPECT_FLOAT_EQ(described.gravity, 9.8f);
  EXPECT_FLOAT_EQ(described.segmentToCopDistance, 0.3f);
  EXPECT_EQ(described.labAxialAxis, model.labAxialAxis);

  model.AssignToMotionFile(file);
  // Installing the steps affects the whole process, so they are removed right after the run; an
  // ASSERT that fails below then leaves nothing behind for later tests.
  kw::models::RemoveModelKinetics();
  const CRow* force = Find("ProxEndForce", SignalTypes::KINETIC_KINEMATIC, true, "RTH");
  const CRow* torque = Find("ProxEndTorque", SignalTypes::KINETIC_KINEMATIC, true, "RTH");
  ASSERT_NE(force, nullptr);
  ASSERT_NE(torque, nullptr);
  // With five frames only frame 3 has an angular acceleration, so it alone carries loads.
  for (int32_t f : {1, 2, 4, 5}) {
    EXPECT_EQ(force->GetValue(f, 0), kMissing) << f;
    EXPECT_EQ(torque->GetValue(f, 0), kMissing) << f;
  }
  // Origins (0.1 s, 0, 1): the shank's weight acts 0.1 m beyond the thigh's proximal end.
  EXPECT_NEAR(force->GetValue(3, 2), 10.0 * 9.8, 1e-3);
  EXPECT_NEAR(force->GetValue(3, 0), 0.0, 1e-4);
  EXPECT_NEAR(torque->GetValue(3, 0), 0.0, 1e-4);
  // The thigh's own centre lies straight below its origin and has no lever arm. The support force
  // of 3 * 9.8 = 29.4 acts 0.1 along x, and r x F gives y = -0.1 * 29.4 = -2.94.
  EXPECT_NEAR(torque->GetValue(3, 1), -0.1 * 3.0 * 9.8, 1e-4);
  EXPECT_NEAR(torque->GetValue(3, 2), 0.0, 1e-4);
}

}  // namespace

// The copy-free name comparison gives the same answer as the upper-casing one, bytes outside
// ASCII letters (accents, neighbours of 'a'..'z', NULs) compared as they are.
TEST(NameCompare, EqualNoCaseAgreesWithCompareNoCase) {
  // The pairs @ and `, [ and {, and the bytes c9 and e9 differ by the same single bit as upper and
  // lower case letters, so a comparison that merely ignores that bit would wrongly call them
  // equal. The strings with a NUL need an explicit length, as the literal would otherwise end
  // there.
  const std::string names[] = {"", "LAB", "lab", "Lab ", "RAR", "rar", "RAr", "LAR", "r@r", "R`R", "r{r",
                               "R[R", "\xe9t\xe9", "\xc9T\xc9", "\xe9T\xe9", std::string("a\0b", 3),
                               std::string("A\0B", 3), std::string("A\0C", 3), "ab", "abc"};
  // Runs over every ordered pair, so each name also meets itself and both argument orders are
  // covered.
  for (const std::string& a : names)
    for (const std::string& b : names)
      EXPECT_EQ(EqualNoCase(a, b), CompareNoCase(a, b) == 0) << '"' << a << "\" vs \"" << b << '"';
}
