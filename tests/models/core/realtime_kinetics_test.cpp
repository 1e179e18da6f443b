// The link model in real time, over poses given by the test: the Newton-Euler loads of the frame
// two behind the newest, the force sources of that frame assigned by that frame's centres of
// gravity, and the loads left missing when a force, a free moment or a pose is missing.
#include <gtest/gtest.h>

#include <memory>

#include "data/data_table.h"
#include "force/force_items.h"
#include "models/core/classic_segment.h"
#include "models/core/link_model_base.h"
#include "models/core/realtime_kinetics.h"

namespace {

using kw::models::RealTimeForceSample;
using LiveV = std::array<float, 3>;
constexpr float kLiveNo = -999999.0f;

// A laboratory and one segment of mass 2 whose centre of gravity lies 0.2 m below its origin,
// moving along x at 30 m/s over five frames 10 ms apart.
class LiveModel : public LinkModelBase {
 public:
  explicit LiveModel(CDataTable* table) : LinkModelBase(table) {
    initializeModel();
    CreateLabSegment();
    auto segment = std::make_unique<CSegment>("RFT", 70.0f);
    segment->mass = 2.0f;
    segment->pointA = {0.0f, 0.0f, -0.2f};
    segment->pointB = {0.0f, 0.0f, -0.4f};
    segment->isBuilt = 1;
    segments.push_back(std::move(segment));
    numSegments = 2;
    kineticChains = {{0}, {1}};
    SetGravity(9.81f);
    SetSegmentToCopDistance(0.3f);
    for (int k = 0; k < 5; ++k) {
      recentFrameTimes[static_cast<size_t>(k)] = 0.01 * k;
      CSegment_Base& s = *segments[1];
      s.recentRotations[k] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      s.recentOrigins[k] = {0.3f * static_cast<float>(k), 0.0f, 0.0f};
      s.recentResiduals[k] = 0.0f;
    }
  }
};

RealTimeForceSample Source(LiveV force, LiveV cop, LiveV moment = {0, 0, 0}) {
  RealTimeForceSample s;
  s.force = force;
  s.cop = cop;
  s.freeMoment = moment;
  s.platform = 1;
  return s;
}

class RealTimeKinetics : public ::testing::Test {
 protected:
  LiveV Force() const { return model.frameProxEndForce[1]; }
  LiveV Torque() const { return model.frameProxEndTorque[1]; }
  void Run(const std::vector<RealTimeForceSample>& sources) {
    kw::models::ComputeRealTimeKinetics(model, sources, 20.0f, platforms, structures);
  }
  CDataTable table;
  LiveModel model{&table};
  CForceItems platforms;
  CForceStructureItems structures;
};

void ExpectNear(const LiveV& actual, const LiveV& expected) {
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], 1e-3f) << "component " << c;
}

TEST_F(RealTimeKinetics, TheLoadsOfTheMiddleFrameFromItsOwnForces) {
  Run({});
  ExpectNear(model.frameCGPos[1], {0.6f, 0.0f, -0.2f});
  ExpectNear(model.frameCGVel[1], {30.0f, 0.0f, 0.0f});
  ExpectNear(model.frameCGAcc[1], {0.0f, 0.0f, 0.0f});
  ExpectNear(model.frameProxEndVel[1], {30.0f, 0.0f, 0.0f});
  ExpectNear(Force(), {0.0f, 0.0f, 19.62f});  // the weight alone
  ExpectNear(Torque(), {0.0f, 0.0f, 0.0f});
  // A force below the threshold is not assigned; one at the middle frame's centre of gravity is
  // (the newest frame's lies 0.6 m away, beyond the model's 0.3 m).
  Run({Source({0, 0, 19}, {0.7f, 0.0f, -0.2f})});
  EXPECT_EQ(model.rtSourceSegments, std::vector<int32_t>{-1});
  Run({Source({0, 0, 30}, {0.7f, 0.0f, -0.2f}, {0, 0, 0.5f})});
  EXPECT_EQ(model.rtSourceSegments, std::vector<int32_t>{1});
  ExpectNear(Force(), {0.0f, 0.0f, -10.38f});
  ExpectNear(Torque(), {0.0f, 3.0f, -0.5f});
  ASSERT_EQ(model.rtSegmentForces[1].size(), 1u);
  ExpectNear(model.rtSegmentFreeMoments[1][0], {0, 0, 0.5f});
}

TEST_F(RealTimeKinetics, AMissingForceFreeMomentOrPoseLeavesTheLoadsMissing) {
  const LiveV missing{kLiveNo, kLiveNo, kLiveNo};
  Run({Source({0, 0, 30}, {0.7f, 0.0f, -0.2f}, missing)});
  EXPECT_EQ(model.rtSourceSegments, std::vector<int32_t>{1});
  EXPECT_EQ(Force(), missing);
  EXPECT_EQ(Torque(), missing);
  // A missing centre of pressure is not assigned at all.
  Run({Source({0, 0, 30}, missing)});
  EXPECT_EQ(model.rtSourceSegments, std::vector<int32_t>{-1});
  ExpectNear(Force(), {0.0f, 0.0f, 19.62f});
  // No pose at the middle frame: no kinematics, no loads.
  model.segments[1]->recentResiduals[2] = kLiveNo;
  Run({});
  EXPECT_EQ(model.frameCGPos[1], missing);
  EXPECT_EQ(Force(), missing);
  EXPECT_EQ(Torque(), missing);
  // A pose missing at an end frame leaves the accelerations, hence the loads, missing.
  model.segments[1]->recentResiduals[2] = 0.0f;
  model.segments[1]->recentResiduals[4] = kLiveNo;
  Run({});
  ExpectNear(model.frameCGPos[1], {0.6f, 0.0f, -0.2f});
  EXPECT_EQ(model.frameAngAcc[1], missing);
  EXPECT_EQ(Force(), missing);
  // A segment in no chain has no loads.
  model.segments[1]->recentResiduals[4] = 0.0f;
  model.kineticChains = {{0}};
  Run({});
  EXPECT_EQ(Force(), missing);
}

}  // namespace
