// The joint centre search on marker frames built directly: a ball joint in a fixed frame, its
// sphere and axis steps, seeding, and a long trial that moves only at its end.
#include <gtest/gtest.h>

#include <cmath>

#include "digitizing/joint_centre_search.h"
#include "digitizing/joint_trials.h"
#include "models/hybrid/functional_joint.h"
#include "core/processing_log.h"

namespace {

using kw::digitizing::JointPoint;
using kw::digitizing::MarkerFrame;
using jointtrial::Vec;
namespace detail = kw::digitizing::search_detail;

const Vec kCentre{0.1f, -0.05f, 0.3f};

// The thigh markers turned about kCentre by flexion and abduction; frames before stillUntil keep
// the first pose. Noise is seeded and Gaussian.
std::vector<MarkerFrame> BallFrames(int n, float noise, int stillUntil = 0) {
  std::mt19937 engine(3);
  std::normal_distribution<float> gauss(0.0f, noise);
  std::vector<MarkerFrame> frames;
  for (int f = 0; f < n; ++f) {
    const int moving = std::max(f - stillUntil, 0);
    const float u = static_cast<float>(moving) / static_cast<float>(std::max(n - stillUntil - 1, 1));
    const jointtrial::Mat r = jointtrial::Multiply(jointtrial::AxisAngle({1.0f, 0.0f, 0.0f}, 0.5f * std::sin(6.0f * u)),
                                                   jointtrial::AxisAngle({0.0f, 1.0f, 0.0f}, 0.3f * std::cos(6.0f * u) - 0.3f));
    MarkerFrame frame;
    for (const auto& [name, local] : jointtrial::ThighMarkers()) {
      Vec p = jointtrial::Add(jointtrial::Apply(r, local), kCentre);
      for (float& c : p) frame.push_back(c + (noise > 0.0f ? gauss(engine) : 0.0f));
    }
    frames.push_back(frame);
  }
  return frames;
}

float Distance(const JointPoint& a, const Vec& b) { return jointtrial::Length(jointtrial::Sub(a, b)); }

class JointCentreSearchTest : public ::testing::Test {
 protected:
  JointCentreSearchTest() { previous = kw::digitizing::SetSearchRandom(&random); }
  ~JointCentreSearchTest() override { kw::digitizing::SetSearchRandom(previous); }
  kw::digitizing::SeededRandomSource random{5};
  kw::digitizing::IRandomSource* previous = nullptr;
  CProcessingLog log;
  CFunctionalJoint joint;
};

TEST_F(JointCentreSearchTest, BallJointCentreAndItsRepresentativesRepeatForTheSameSeed) {
  const std::vector<MarkerFrame> frames = BallFrames(300, 0.0005f);
  std::vector<JointPoint> first, second, directions;
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(log, joint, frames, first, directions));
  EXPECT_LT(Distance(first[0], kCentre), 0.001f);
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(log, joint, frames, second, directions));
  EXPECT_EQ(first, second);
  EXPECT_TRUE(directions.empty());
  // Representative points: up to 100 after the centre, each near it, when the passes all run; none
  // when the sphere ran short of candidates.
  joint.createRepresentativeLandmarks = true;
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(log, joint, frames, second, directions));
  EXPECT_EQ(second.size(), 1u);
  joint.iterations = 5;
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(log, joint, frames, second, directions));
  EXPECT_EQ(second.size(), 101u);
  for (const JointPoint& p : second) EXPECT_LT(Distance(p, kCentre), 0.01f);
}

TEST_F(JointCentreSearchTest, LongTrialThatMovesOnlyAtItsEnd) {
  // The sets are drawn over the whole trial: the last tenth carries all the motion.
  const std::vector<MarkerFrame> frames = BallFrames(3000, 0.0005f, 2700);
  std::vector<JointPoint> points, directions;
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(log, joint, frames, points, directions));
  EXPECT_LT(Distance(points[0], kCentre), 0.001f);
}

TEST_F(JointCentreSearchTest, TooFewFramesOrCandidates) {
  std::vector<JointPoint> points{{1.0f, 2.0f, 3.0f}}, directions;
  EXPECT_FALSE(kw::digitizing::ComputeJointCentre(log, joint, BallFrames(2, 0.0f), points, directions));
  EXPECT_EQ(points.size(), 1u);
  EXPECT_TRUE(log.entries.empty());
  // A still trial turns no pair past the minimum angle: no candidates.
  EXPECT_FALSE(kw::digitizing::ComputeJointCentre(log, joint, BallFrames(50, 0.0f, 50), points, directions));
  EXPECT_FALSE(log.entries.empty());
  // Missing or degenerate markers fix no motion.
  MarkerFrame hidden = BallFrames(1, 0.0f)[0];
  MarkerFrame other = BallFrames(20, 0.0f)[10];
  detail::HelicalAxis axis;
  EXPECT_TRUE(detail::PairAxis(hidden, other, axis));
  hidden[0] = hidden[3] = hidden[6] = -999999.0f;
  EXPECT_FALSE(detail::PairAxis(hidden, other, axis));
  MarkerFrame collinear(12);
  for (size_t m = 0; m < 4; ++m) collinear[3 * m] = static_cast<float>(m) * 0.1f;
  EXPECT_FALSE(detail::PairAxis(collinear, collinear, axis));
}

TEST_F(JointCentreSearchTest, HelicalAxisOfAKnownMotion) {
  // 90 degrees about z through (1, 0, 0), then 0.2 along z.
  const float rotation[9] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  const float translation[3] = {1.0f, -1.0f, 0.2f};
  detail::HelicalAxis axis;
  ASSERT_TRUE(detail::AxisOfTransform(rotation, translation, axis));
  EXPECT_NEAR(std::fabs(axis.angle), 90.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(axis.direction[2]), 1.0f, 1e-5f);
  EXPECT_NEAR(axis.point[0], 1.0f, 1e-5f);
  EXPECT_NEAR(axis.point[1], 0.0f, 1e-5f);
  // Two axes crossing at (1, 2, 3); parallel axes give no point.
  detail::HelicalAxis a, b;
  a.point = {0.0f, 2.0f, 3.0f};
  a.direction = {1.0f, 0.0f, 0.0f};
  b.point = {1.0f, 0.0f, 3.0f};
  b.direction = {0.0f, 1.0f, 0.0f};
  JointPoint crossing;
  ASSERT_TRUE(detail::IntersectAxes(a, b, crossing));
  EXPECT_NEAR(crossing[0], 1.0f, 1e-5f);
  EXPECT_NEAR(crossing[1], 2.0f, 1e-5f);
  EXPECT_NEAR(crossing[2], 3.0f, 1e-5f);
  b.direction = {-1.0f, 0.0f, 0.0f};
  EXPECT_FALSE(detail::IntersectAxes(a, b, crossing));
}

TEST_F(JointCentreSearchTest, SphereTakesTheMedianOfWhatItHolds) {
  const std::vector<JointPoint> candidates = {{0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f},
                                              {0.0f, 0.0f, 0.3f}, {5.0f, 5.0f, 5.0f}};
  struct Case {
    float radius;
    int32_t minimum;
    int32_t count;
  };
  for (const Case c : {Case{1.0f, 1, 4}, Case{1.0f, 5, 0}, Case{0.25f, 1, 3}, Case{100.0f, 5, 5}, Case{0.1f, 1, 1}}) {
    JointPoint centre{0.0f, 0.0f, 0.0f};
    float v = 0.0f;
    std::vector<JointPoint> inside;
    EXPECT_EQ(detail::CollectInSphere(candidates, c.radius, centre, v, c.minimum, inside), c.count) << c.radius;
    if (c.count == 0) {
      EXPECT_EQ(centre, (JointPoint{0.0f, 0.0f, 0.0f}));
      EXPECT_TRUE(inside.empty());
    }
    EXPECT_EQ(inside.size(), static_cast<size_t>(c.count));
  }
  // The four near points: medians 0.05, 0.1, 0.15 (even counts average the middle pair).
  JointPoint centre{0.0f, 0.0f, 0.0f};
  float v = 0.0f;
  std::vector<JointPoint> inside;
  detail::CollectInSphere(candidates, 1.0f, centre, v, 1, inside);
  EXPECT_NEAR(centre[0], 0.0f, 1e-6f);
  EXPECT_NEAR(v, std::sqrt((0.01f + 0.04f) / 2.0f), 1e-5f);
  // A missing median distance stays missing.
  float missing = -999999.0f;
  detail::CollectInSphere(candidates, 1.0f, centre, missing, 1, inside);
  EXPECT_EQ(missing, -999999.0f);
}

TEST_F(JointCentreSearchTest, FunctionalAxisOfMixedSignsAndTinySets) {
  // Mostly along -y with sign flips and spread in x; the result is the typical direction whatever
  // the component order, with its largest component positive.
  std::vector<JointPoint> directions;
  std::mt19937 engine(9);
  std::normal_distribution<float> gauss(0.0f, 0.02f);
  for (int i = 0; i < 200; ++i) {
    JointPoint d{0.3f + gauss(engine), -0.95f + gauss(engine), gauss(engine)};
    if (i % 3 == 0) d = {-d[0], -d[1], -d[2]};
    directions.push_back(d);
  }
  const JointPoint axis = detail::FunctionalAxis(directions);
  const float n = std::sqrt(0.09f + 0.9025f);
  EXPECT_GT(std::fabs(axis[0] * 0.3f / n - axis[1] * 0.95f / n), std::cos(2.0f * 3.14159265f / 180.0f));
  EXPECT_GT(axis[1], 0.0f);
  EXPECT_NEAR(jointtrial::Length(axis), 1.0f, 1e-5f);
  // Too few rows to narrow: the mode so far; none: zero.
  const JointPoint one = detail::FunctionalAxis({{0.0f, 0.0f, -2.0f}});
  EXPECT_EQ(one, (JointPoint{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(detail::FunctionalAxis({}), (JointPoint{0.0f, 0.0f, 0.0f}));
}

TEST_F(JointCentreSearchTest, HingeAxisWithinADegree) {
  // A hinge about a tilted axis through kCentre: the axis comes out within a degree.
  const Vec hinge = jointtrial::KneeAxis();
  std::vector<MarkerFrame> frames;
  std::mt19937 engine(4);
  std::normal_distribution<float> gauss(0.0f, 0.0003f);
  for (int f = 0; f < 300; ++f) {
    const jointtrial::Mat r = jointtrial::AxisAngle(hinge, 1.4f * std::sin(0.05f * static_cast<float>(f)));
    MarkerFrame frame;
    for (const auto& [name, local] : jointtrial::ShankMarkers()) {
      for (float c : jointtrial::Add(jointtrial::Apply(r, local), kCentre)) frame.push_back(c + gauss(engine));
    }
    frames.push_back(frame);
  }
  joint.computeAxis = true;
  std::vector<JointPoint> points, directions;
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(log, joint, frames, points, directions));
  ASSERT_EQ(directions.size(), 1u);
  const JointPoint& d = directions[0];
  EXPECT_GT(std::fabs(d[0] * hinge[0] + d[1] * hinge[1] + d[2] * hinge[2]), std::cos(1.0f * 3.14159265f / 180.0f));
}

}  // namespace
