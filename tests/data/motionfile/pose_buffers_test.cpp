/*
 * Exercises the per-segment pose storage of a motion file and the inverse kinematics helpers
 * beside it. The pose tests size the buffers by segment count, write through setters or returned
 * pointers, and read back at the edges of the frame and segment ranges. The later tests put signal
 * rows into the fixture's table, then have the file delete them, fit a polynomial to them or work
 * out LSK offsets. The global table pointer and the active link model are installed only around
 * the calls and put back before the locals they point to are destroyed.
 */
#include <gtest/gtest.h>

#include "data/motionfile/lsk_offsets.h"
#include "data/motionfile/motion_file_services.h"
#include "data/signal_types.h"
#include "motion_file_fixture.h"

namespace {
using kw::data::kMissing;
}

TEST(PoseBuffers, AllocateCoversFramesZeroToCount) {
  MotionFileFixture f;
  f.file->AllocateSegmentPoseBuffers(3);
  EXPECT_EQ(f.file->m_SegmentCount, 3);
  // The fixture defaults to 100 frames and the buffers hold frames 0 to 100, so 100 is still valid
  // and 101 is the first frame refused. Fresh residuals read as kMissing, not as zero.
  for (int frame : {0, 1, 50, 100})
    for (int j = 0; j < 3; ++j) EXPECT_EQ(f.file->GetSegmentResidual(frame, j), kMissing);
  EXPECT_NE(f.file->GetSegmentRotation(100, 2), nullptr);
  EXPECT_EQ(f.file->GetSegmentRotation(101, 0), nullptr);
  EXPECT_EQ(f.file->GetSegmentRotation(0, 3), nullptr);
  EXPECT_EQ(f.file->GetSegmentPosition(-1, 0), nullptr);
  EXPECT_EQ(f.file->GetSegmentResidual(101, 0), kMissing);
  f.file->SetSegmentResidual(101, 0, 1.0f);  // ignored
  f.file->SetSegmentResidual(100, 2, 0.25f);
  EXPECT_EQ(f.file->GetSegmentResidual(100, 2), 0.25f);
  // Adjacent segments of a frame are adjacent in memory.
  EXPECT_EQ(f.file->GetSegmentPosition(4, 1) + 3, f.file->GetSegmentPosition(4, 2));
  // A segment takes 9 rotation floats. With 3 segments, segment 2 of frame 4 starts at 4 * 27 + 18
  // = 126, and 9 more gives 135 = 5 * 27, the start of frame 5. Padding between frames would break
  // this.
  EXPECT_EQ(f.file->GetSegmentRotation(4, 2) + 9, f.file->GetSegmentRotation(5, 0));
}

TEST(PoseBuffers, GrowKeepsExistingSegments) {
  MotionFileFixture f;
  f.file->GrowSegmentPoseBuffers(3);  // no buffers yet: allocates
  EXPECT_EQ(f.file->m_SegmentCount, 3);
  f.file->SetSegmentResidual(50, 2, 0.5f);
  // Growing changes the frame stride, so data has to be moved frame by frame. This position starts
  // at (50 * 3 + 2) * 3 = 456 with 3 segments and at (50 * 5 + 2) * 3 = 756 with 5.
  f.file->GetSegmentPosition(50, 2)[1] = 7.0f;
  f.file->GetSegmentRotation(50, 0)[8] = 1.0f;
  f.file->GrowSegmentPoseBuffers(5);
  EXPECT_EQ(f.file->m_SegmentCount, 5);
  EXPECT_EQ(f.file->GetSegmentResidual(50, 2), 0.5f);
  EXPECT_EQ(f.file->GetSegmentPosition(50, 2)[1], 7.0f);
  EXPECT_EQ(f.file->GetSegmentRotation(50, 0)[8], 1.0f);
  for (int frame = 0; frame <= 100; ++frame) {
    EXPECT_EQ(f.file->GetSegmentResidual(frame, 3), kMissing);
    EXPECT_EQ(f.file->GetSegmentResidual(frame, 4), kMissing);
  }
}

TEST(PoseBuffers, ShrinkThenGrowKeepsData) {
  MotionFileFixture f("C:\\t.c3d", 10);
  f.file->AllocateSegmentPoseBuffers(4);
  f.file->SetSegmentResidual(7, 3, 3.0f);
  f.file->SetSegmentResidual(7, 1, 1.0f);
  // Asking for fewer segments lowers the count in use but keeps the stored values. The 3.0 of
  // segment 3 is hidden by the range check and must show up again at a count of 6, so growing
  // carries hidden segments over too.
  f.file->GrowSegmentPoseBuffers(2);
  EXPECT_EQ(f.file->m_SegmentCount, 2);
  EXPECT_EQ(f.file->GetSegmentResidual(7, 3), kMissing) << "beyond the count in use";
  f.file->GrowSegmentPoseBuffers(6);
  EXPECT_EQ(f.file->GetSegmentResidual(7, 1), 1.0f);
  EXPECT_EQ(f.file->GetSegmentResidual(7, 3), 3.0f);
  EXPECT_EQ(f.file->GetSegmentResidual(7, 5), kMissing);
}

TEST(PoseBuffers, FreeTwiceAndFrameCountChanges) {
  MotionFileFixture f("C:\\t.c3d", 10);
  f.file->AllocateSegmentPoseBuffers(2);
  f.file->FreeSegmentPoseBuffers();
  f.file->FreeSegmentPoseBuffers();
  EXPECT_EQ(f.file->m_SegmentCount, 2) << "the count is not reset";
  // The count still says 2 here, so the getter has to notice the absent buffer itself; an index
  // check alone would let this through.
  EXPECT_EQ(f.file->GetSegmentRotation(1, 0), nullptr);
  f.file->AllocateSegmentPoseBuffers(2);
  f.file->m_FrameCount = 500;  // the buffers keep the size they were made with
  EXPECT_EQ(f.file->GetSegmentResidual(11, 0), kMissing);
  EXPECT_EQ(f.file->GetSegmentPosition(400, 0), nullptr);
}

TEST(InverseKinematics, ClearRemovesOnlyDerivedSignalsOfItsFolder) {
  MotionFileFixture f;
  // The global points at a table owned by the local fixture, so it is reset right after the call
  // and the lookups below use f.table directly.
  g_pDataTable = &f.table;
  // A and B must go whatever their processed flag; C is kept by its folder and D by its type.
  f.AddRow("A", SignalTypes::DERIVED, true, {1}, "INVERSE_KINEMATICS");
  f.AddRow("B", SignalTypes::DERIVED, false, {1}, "inverse_kinematics");
  f.AddRow("C", SignalTypes::DERIVED, true, {1}, "OTHER");
  f.AddRow("D", SignalTypes::P2D, true, {1}, "INVERSE_KINEMATICS");
  f.file->m_InverseKinematicsWorkList = {1, 2, 3};
  f.file->ClearInverseKinematicsSignals();
  g_pDataTable = nullptr;
  EXPECT_TRUE(f.file->m_InverseKinematicsWorkList.empty());
  const std::string path = f.file->GetFileName();
  EXPECT_EQ(f.table.FindSignal(path, "A", SignalTypes::DERIVED, true, "INVERSE_KINEMATICS"), nullptr);
  EXPECT_EQ(f.table.FindSignal(path, "B", SignalTypes::DERIVED, false, "INVERSE_KINEMATICS"), nullptr);
  EXPECT_NE(f.table.FindSignal(path, "C", SignalTypes::DERIVED, true, "OTHER"), nullptr);
  EXPECT_NE(f.table.FindSignal(path, "D", SignalTypes::P2D, true, "INVERSE_KINEMATICS"), nullptr);
}

TEST(InverseKinematics, PolynomialThroughTheSignal) {
  MotionFileFixture f;
  // 101 samples of two floats, the second 2 + 0.5 k - 0.01 k^2.
  std::vector<float> samples;
  for (int k = 0; k <= 100; ++k) samples.insert(samples.end(), {0.0f, 2.0f + 0.5f * k - 0.01f * k * k});
  CRow* row = f.AddRow("HIP", SignalTypes::P2D, true, {}, "INVERSE_KINEMATICS");
  row->componentsStored = 2;
  row->samples = samples;
  // At k = 10 the curve gives 2 + 5 - 1 = 6 and at k = 50 it gives 2 + 25 - 25 = 2. The first
  // float of each pair is 0, so the fit has to read the second.
  EXPECT_NEAR(f.file->FitInverseKinematicsPolynomial("HIP", 10), 6.0f, 5e-2);
  EXPECT_NEAR(f.file->FitInverseKinematicsPolynomial("hip", 50), 2.0f, 5e-2);
  EXPECT_EQ(f.file->FitInverseKinematicsPolynomial("HIP", 101), kMissing);
  EXPECT_EQ(f.file->FitInverseKinematicsPolynomial("KNEE", 10), kMissing);
  // A quintic (a joint angle in radians over a cycle) comes back at every percent.
  const auto quintic = [](int k) {
    const double t = k / 100.0;
    return static_cast<float>(-0.6 + 2.0 * t - 9.0 * t * t + 21.0 * t * t * t - 20.0 * t * t * t * t + 6.5 * t * t * t * t * t);
  };
  samples.clear();
  for (int k = 0; k <= 100; ++k) samples.insert(samples.end(), {static_cast<float>(k), quintic(k)});
  row->samples = samples;
  for (int k : {0, 13, 50, 87, 100}) EXPECT_NEAR(f.file->FitInverseKinematicsPolynomial("HIP", k), quintic(k), 1e-4) << k;
}

namespace {
class LskModel : public IMotionLinkModel {
 public:
  int32_t FindSegmentIndex(const std::string&) const override { return 0; }
  bool GetSegmentTrackingTargets(const std::string&, std::vector<std::string>&) const override {
    return false;
  }
  std::vector<std::vector<std::string>> GetInverseKinematicsLinks() const override { return {}; }
  bool GetSegmentLskScale(const std::string& name, float& value) const override {
    value = 0.396f;
    return name == "LSK";
  }
};
}  // namespace

TEST(InverseKinematics, LskOffsets) {
  float out[3];
  ComputeLskOffsets(out, 0.0f, 0.396f);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_NEAR(out[1], -0.00525f, 5e-4);
  EXPECT_NEAR(out[2], -0.396f, 1e-3);
  ComputeLskOffsets(out, -120.0f, -0.792f);  // scale |value / 0.396| = 2
  EXPECT_NEAR(out[2], -0.8452f, 2e-3);

  MotionFileFixture f;
  f.AddRow("LSK_Y", SignalTypes::P2D, true, {0, 0, 0}, "INVERSE_KINEMATICS");
  EXPECT_EQ(f.file->FitInverseKinematicsPolynomial("LSK_Y", 0), kMissing) << "no LSK_ROT1";
  CRow* rotation = f.AddRow("LSK_ROT1", SignalTypes::P2D, true, {}, "INVERSE_KINEMATICS");
  rotation->componentsStored = 3;
  rotation->samples = {0, 0, 0};
  EXPECT_EQ(f.file->FitInverseKinematicsPolynomial("LSK_Y", 0), kMissing) << "no active model";
  LskModel model;
  IMotionLinkModel* previous = kw::motionfile::SetActiveLinkModel(&model);
  f.AddRow("LSK_Z", SignalTypes::P2D, true, {0, 0, 0}, "INVERSE_KINEMATICS");
  // The LSK_Z row holds only zeros, so the result comes from the offsets: rotation 0 and scale
  // |0.396 / 0.396| = 1 give out[2] = -0.396, which is returned times 1000.
  EXPECT_NEAR(f.file->FitInverseKinematicsPolynomial("lsk_z", 0), -396.0f, 1.0f);
  kw::motionfile::SetActiveLinkModel(previous);
}
