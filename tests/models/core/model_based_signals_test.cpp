/*
 * Checks the signals derived from a link model, from single angle functions up to whole rows.
 * Small helpers build rotations from known angles, and the angle tests expect those angles back.
 * Further tests cover the post-processing of a sample, the computation over a motion file that
 * stores a row in the table, and the computation for one live frame that reads the model's
 * real-time arrays. A definition names the function, the segment, the reference and resolution
 * segments and the rotation word. In both fixtures segment 0 is the laboratory, 1 the RTH and 2
 * the RSK.
 */
#include "models/core/model_based_signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "models/core/classic_segment.h"
#include "models/core/link_model_base.h"

namespace {

using kw::models::ComputeHelicalAngles;
using kw::models::ComputeJointAngles;
using Mat = std::array<double, 9>;  // row-major
using kw::data::kMissing;
constexpr double kDeg = 3.14159265358979323846 / 180.0;

Mat Multiply(const Mat& a, const Mat& b) {
  // Must start at zero, since the loops add to it.
  Mat m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[3 * i + j] += a[3 * i + k] * b[3 * k + j];
  return m;
}

// The right-handed rotation about axis (0 X, 1 Y, 2 Z) by degrees.
Mat Elementary(int axis, double degrees) {
  const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
  switch (axis) {
    case 0: return {1, 0, 0, 0, c, -s, 0, s, c};
    case 1: return {c, 0, s, 0, 1, 0, -s, 0, c};
    default: return {c, -s, 0, s, c, 0, 0, 0, 1};
  }
}

// The segment pose whose relative rotation R has R^T = Ri(a) Rj(b) Rk(c).
std::array<float, 9> PoseOf(const std::array<int, 3>& axes, const std::array<double, 3>& angles) {
  // The product is formed in double and narrowed to float only at the end, which keeps the
  // rounding well below the 1e-3 degree tolerance of the checks.
  const Mat m = Multiply(Multiply(Elementary(axes[0], angles[0]), Elementary(axes[1], angles[1])),
                         Elementary(axes[2], angles[2]));
  std::array<float, 9> pose{};
  // Row r of the pose is column r of the product. The transposition makes the rows of a pose the
  // segment's own axes, the layout the hand-written matrices below use as well.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) pose[static_cast<size_t>(3 * r + c)] = static_cast<float>(m[static_cast<size_t>(3 * c + r)]);
  return pose;
}

// As a reference pose this leaves the relative rotation equal to the segment's own.
const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Fills the fields most tests need: the function code, the segment, its reference, the laboratory
// as resolution segment and the rotation word. Normalisation and negation keep their defaults
// until a test sets them.
LinkModelSignalDefinition Definition(int32_t function, const std::string& word, const std::string& segment = "RSK",
                                     const std::string& reference = "RTH") {
  LinkModelSignalDefinition d;
  d.value0 = function;
  d.text1 = segment;
  d.text2 = reference;
  d.text3 = "LAB";
  d.text7 = word;
  return d;
}

// A model with the laboratory and segments of mass 5 that count as built. It computes no poses;
// the tests place them in the file's buffers or in the segments' recent history.
class Model : public LinkModelBase {
 public:
  explicit Model(CDataTable* table) : LinkModelBase(table) {
    initializeModel();
    CreateLabSegment();
  }
  CSegment& Add(const std::string& name) {
    auto segment = std::make_unique<CSegment>(name, 70.0f);
    segment->mass = 5.0f;
    segment->isBuilt = 1;
    CSegment& added = *segment;
    segments.push_back(std::move(segment));
    // The model keeps its count apart from the vector, so both have to change together.
    numSegments = static_cast<uint32_t>(segments.size());
    return added;
  }
};

// Every Cardan and anatomical word (with the reference's default axes ML +X, AP +Y, axial +Z)
// gives its angles back, each in the component of its own axis.
TEST(JointAngles, CardanAndAnatomicalWordsGiveTheirAnglesBackInTheirOwnComponents) {
  CDataTable table;
  Model model(&table);
  model.Add("RTH");
  model.Add("RSK");
  struct Case {
    const char* word;
    std::array<int, 3> axes;
  };
  const Case cases[] = {{"XYZ", {0, 1, 2}},       {"YZX", {1, 2, 0}},       {"ZXY", {2, 0, 1}},
                        {"ZYX", {2, 1, 0}},       {"yxz", {1, 0, 2}},       {"XZY", {0, 2, 1}},
                        {"MLAPAXIAL", {0, 1, 2}}, {"APAXIALML", {1, 2, 0}}, {"AXIALMLAP", {2, 0, 1}},
                        {"AXIALAPML", {2, 1, 0}}, {"APMLAXIAL", {1, 0, 2}}, {"mlaxialap", {0, 2, 1}}};
  // Three different magnitudes with mixed signs, so a swapped axis or a flipped sign cannot go
  // unnoticed.
  const std::array<double, 3> angles{25.0, -40.0, 65.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    LinkModelSignalDefinition d = Definition(SignalTypes::JOINT_ANGLE, c.word);
    // Translates the word into three axis indices in secondGroup, accepting lower case. With the
    // default directions ML, AP and axial mean 0, 1 and 2.
    kw::models::AssignRotationAxes(model, d);
    EXPECT_EQ(d.secondGroup, (std::array<int32_t, 3>{c.axes[0], c.axes[1], c.axes[2]}));
    const auto pose = PoseOf(c.axes, angles);
    const auto result = ComputeJointAngles(d, 0.0f, 0.0f, pose.data(), kIdentity);
    // Angle k belongs in the component of the k-th axis, not in position k: for YZX, 25 is
    // expected in component 1, -40 in component 2 and 65 in component 0.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(result[static_cast<size_t>(c.axes[static_cast<size_t>(k)])], angles[static_cast<size_t>(k)], 1e-3);
    // The same rotation relative to a rotated reference.
    const auto reference = PoseOf({0, 1, 2}, {10.0, 20.0, 30.0});
    float both[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Builds pose * reference. Multiplying that by the transposed reference gives the pose
        // back, so the angles must match those found against the identity.
        double sum = 0;
        for (int k = 0; k < 3; ++k) sum += pose[static_cast<size_t>(3 * i + k)] * reference[static_cast<size_t>(3 * k + j)];
        both[3 * i + j] = static_cast<float>(sum);
      }
    const auto relative = ComputeJointAngles(d, 0.0f, 0.0f, both, reference.data());
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(relative[k], result[k], 1e-3);
  }
}

TEST(JointAngles, AnatomicalAxesFollowTheReferenceSegmentsDirections) {
  CDataTable table;
  Model model(&table);
  CSegment& reference = model.Add("RTH");
  model.Add("RSK");
  // Axial points along Y and AP along Z here, the reverse of the defaults, so ML, AP, axial
  // becomes 0, 2, 1.
  reference.axialDirection = {0, 1, 0};
  reference.mlDirection = {1, 0, 0};
  reference.apDirection = {0, 0, 1};
  LinkModelSignalDefinition d = Definition(SignalTypes::JOINT_ANGLE, "MLAPAXIAL");
  kw::models::AssignRotationAxes(model, d);
  EXPECT_EQ(d.secondGroup, (std::array<int32_t, 3>{0, 2, 1}));
  // No reference segment: the axes stay 0, 1, 2 whatever the word.
  LinkModelSignalDefinition none = Definition(SignalTypes::JOINT_ANGLE, "ZYX", "RSK", "NOPE");
  kw::models::AssignRotationAxes(model, none);
  EXPECT_EQ(none.secondGroup, (std::array<int32_t, 3>{0, 1, 2}));
}

// Euler words: the angles in order, the middle one positive on the left side and negative on the
// right, and the right-side triple is the other solution of the same rotation.
TEST(JointAngles, EulerWordsUseTheSideRule) {
  struct Case {
    const char* word;
    std::array<int, 3> axes;
  };
  const Case cases[] = {{"ZYZ", {2, 1, 2}}, {"ZXZ", {2, 0, 2}}, {"YXY", {1, 0, 1}}, {"yzy", {1, 2, 1}}};
  const std::array<double, 3> angles{30.0, 50.0, -20.0};
  // Brings an angle back into the range above -180 up to and including 180, after the half turn
  // added below.
  const auto wrap = [](double a) { return a > 180.0 ? a - 360.0 : a <= -180.0 ? a + 360.0 : a; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto pose = PoseOf(c.axes, angles);
    // AssignRotationAxes is not called for these words; the word in the definition is enough. The
    // side comes from the segment's name, the only thing that differs between the two calls.
    const auto left = ComputeJointAngles(Definition(SignalTypes::JOINT_ANGLE, c.word, "LSK"), 0, 0, pose.data(), kIdentity);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(left[k], angles[k], 1e-3);
    const auto right = ComputeJointAngles(Definition(SignalTypes::JOINT_ANGLE, c.word, "RSK"), 0, 0, pose.data(), kIdentity);
    // For 30, 50, -20 the other solution is 210 wrapped to -150, then -50, then 160: both outer
    // angles move by half a turn and the middle one changes sign.
    EXPECT_NEAR(right[0], wrap(angles[0] + 180.0), 1e-3);
    EXPECT_NEAR(right[1], -angles[1], 1e-3);
    EXPECT_NEAR(right[2], wrap(angles[2] + 180.0), 1e-3);
  }
}

TEST(JointAngles, MissingPosesAndIdentityAndHelicalAngles) {
  const LinkModelSignalDefinition d = Definition(SignalTypes::JOINT_ANGLE, "XYZ");
  // A residual of -1 counts as no pose just as kMissing does, and a missing reference has the same
  // effect as a missing segment.
  EXPECT_EQ(ComputeJointAngles(d, -1.0f, 0.0f, kIdentity, kIdentity)[0], kMissing);
  EXPECT_EQ(ComputeJointAngles(d, 0.0f, kMissing, kIdentity, kIdentity)[2], kMissing);
  // Compared exactly: the identity must give clean zeros, not small rounding remainders.
  EXPECT_EQ(ComputeJointAngles(d, 0.0f, 0.0f, kIdentity, kIdentity), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(kw::models::ComputeJointRotationMatrix(0, 0, kIdentity, kIdentity)[4], 1.0f);
  EXPECT_EQ(ComputeHelicalAngles(0, kIdentity, 0, kIdentity), (std::array<float, 3>{0, 0, 0}));
  for (int axis = 0; axis < 3; ++axis) {
    // The second and third angles are zero, so their axes do not matter and the pose is a single
    // turn of 30 degrees.
    const auto pose = PoseOf({axis, 0, 0}, {30.0, 0.0, 0.0});
    // The helical result is the rotation axis scaled by the angle in degrees, so a turn about one
    // coordinate axis shows up in that component alone.
    const auto helical = ComputeHelicalAngles(0, pose.data(), 0, kIdentity);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(helical[static_cast<size_t>(k)], k == axis ? 30.0 : 0.0, 1e-3) << axis;
  }
  EXPECT_EQ(ComputeHelicalAngles(kMissing, kIdentity, 0, kIdentity)[1], kMissing);
}

// Joint moments in the joint coordinate system: the proximal axis, the floating axis (normalised)
// and the segment's own axis; then normalisation and negation.
TEST(SignalPostProcessing, JointCoordinateSystemNormalisationAndNegation) {
  CDataTable table;
  Model model(&table);
  LinkModelSignalDefinition d = Definition(SignalTypes::JOINT_MOMENT, "", "RSK", "RTH");
  d.text3 = kw::models::kJointCoordinateSystem;
  d.secondGroup = {0, 1, 2};
  // The rows are the segment's axes, so its third axis is (0.6, 0, 0.8). Crossed with the
  // reference's X this gives (0, 0.8, 0), a floating axis that has to be brought to unit length.
  const float segment[9] = {0.8f, 0, -0.6f, 0, 1, 0, 0.6f, 0, 0.8f};
  std::array<float, 3> v{1, 2, 3};
  // The resolution segment is missing and its matrix null, yet the values must come out: the joint
  // coordinate system uses only the segment and its reference.
  kw::models::ProcessLinkModelSignalSample(model, d, 0, segment, 0, kIdentity, kMissing, nullptr, {1, 1, 1}, v);
  EXPECT_NEAR(v[0], 1.0f, 1e-6);
  // Without the normalisation this would be 2 * 0.8 = 1.6.
  EXPECT_NEAR(v[1], 2.0f, 1e-6);  // the floating axis of unit length
  // The moment projected on the segment's third axis: 1 * 0.6 + 3 * 0.8 = 3.
  EXPECT_NEAR(v[2], 3.0f, 1e-6);
  // The missing reference makes the moment missing.
  v = {1, 2, 3};
  kw::models::ProcessLinkModelSignalSample(model, d, 0, segment, kMissing, kIdentity, 0, kIdentity, {1, 1, 1}, v);
  EXPECT_EQ(v[0], kMissing);
  // Normalisation by a metric: 0 and -999999 make their components missing; negation keeps them.
  LinkModelSignalDefinition velocity = Definition(SignalTypes::JOINT_VELOCITY, "XYZ");
  // These two switches turn on normalisation by a metric; its three values are passed in directly
  // as {2, 0, kMissing}.
  velocity.value8 = 1;
  velocity.value9 = 1;
  // Negates x and y but not z.
  velocity.firstGroup = {1, 1, 0};
  v = {4, 5, 6};
  kw::models::ProcessLinkModelSignalSample(model, velocity, 0, kIdentity, 0, kIdentity, 0, kIdentity, {2, 0, kMissing}, v);
  // x is 4 / 2 = 2, then negated. y is flagged for negation too, but the marker must survive it
  // unchanged, or later code would read it as a number.
  EXPECT_EQ(v, (std::array<float, 3>{-2.0f, kMissing, kMissing}));
  // A missing resolution segment makes every value missing; JOINT_ROTATION is never touched.
  v = {4, 5, 6};
  kw::models::ProcessLinkModelSignalSample(model, Definition(SignalTypes::SEG_VELOCITY, ""), 0, kIdentity, 0, kIdentity,
                                           -1.0f, nullptr, {1, 1, 1}, v);
  EXPECT_EQ(v[0], kMissing);
  LinkModelSignalDefinition rotation = Definition(SignalTypes::JOINT_ROTATION, "");
  // All three negation flags are set and the resolution segment is missing, so a rotation that
  // went through either step would show it.
  rotation.firstGroup = {1, 1, 1};
  v = {4, 5, 6};
  kw::models::ProcessLinkModelSignalSample(model, rotation, 0, kIdentity, 0, kIdentity, -1.0f, nullptr, {1, 1, 1}, v);
  EXPECT_EQ(v, (std::array<float, 3>{4, 5, 6}));
}

// Three frames with the thigh at rest and the shank turned by 10 degrees per frame about X. The
// thigh has no pose at frame 2, and only the shank gets angular velocities, 1 rad/s about X.
struct EngineTest : ::testing::Test {
  void SetUp() override {
    file.m_pDataTable = &table;
    file.m_FileName = "/trials/walk.c3d";
    file.m_FrameCount = 3;
    file.m_PointRate = 100.0f;
    table.AddFileEntry(file.m_FileName);
    model.Add("RTH");
    model.Add("RSK");
    // Room for the laboratory and the two segments; it has to come before the writes below.
    file.AllocateSegmentPoseBuffers(3);
    for (int32_t f = 1; f <= 3; ++f) {
      for (int32_t s = 0; s < 3; ++s) {
        const auto pose = PoseOf({0, 1, 2}, {s == 2 ? 10.0 * f : 0.0, 0.0, 0.0});
        std::copy(pose.begin(), pose.end(), file.GetSegmentRotation(f, s));
        file.SetSegmentResidual(f, s, f == 2 && s == 1 ? kMissing : 0.0f);
      }
      CRow* slot = nullptr;
      const float w[3] = {1.0f, 0.0f, 0.0f};
      file.SetAngVel("RSK", f, &slot, w);
    }
  }
  // Looks the row up anew on each call, which matters because a recomputation can replace it. Link
  // model signals are stored as unprocessed rows with an empty folder.
  const CRow* Result(const char* name) {
    return table.FindSignal(file.m_FileName, name, SignalTypes::LINK_MODEL_BASED, false, "");
  }
  CDataTable table;
  Model model{&table};
  ZIdCapDataFile file;
};

TEST_F(EngineTest, AnglesVelocitiesAndTheirMissingCases) {
  ASSERT_TRUE(kw::models::ComputeLinkModelSignal(file, model, "KNEE", Definition(SignalTypes::JOINT_ANGLE, "XYZ")));
  const CRow* knee = Result("KNEE");
  ASSERT_NE(knee, nullptr);
  // Three frames of three components, so indices 0, 3 and 6 are the x values of frames 1, 2 and 3.
  ASSERT_EQ(knee->samples.size(), 9u);
  EXPECT_NEAR(knee->samples[0], 10.0f, 1e-3);
  EXPECT_EQ(knee->samples[3], kMissing);  // the reference has no pose at frame 2
  EXPECT_NEAR(knee->samples[6], 30.0f, 1e-3);
  // JOINT_VELOCITY relative to LAB is the segment's angular velocity in degrees per second.
  kw::models::ComputeLinkModelSignal(file, model, "W", Definition(SignalTypes::JOINT_VELOCITY, "XYZ", "RSK", "LAB"));
  // 1 rad/s is 180 / pi degrees per second.
  EXPECT_NEAR(Result("W")->samples[0], 57.29578f, 1e-3);
  // A segment the model lacks, and a normalisation metric that does not exist.
  kw::models::ComputeLinkModelSignal(file, model, "NONE", Definition(SignalTypes::JOINT_ANGLE, "XYZ", "RFT"));
  // An unknown segment still produces a row, filled with the marker, so the signal can be found.
  EXPECT_EQ(Result("NONE")->samples[0], kMissing);
  LinkModelSignalDefinition normalised = Definition(SignalTypes::JOINT_VELOCITY, "XYZ");
  normalised.value8 = 1;
  normalised.value9 = 1;
  normalised.text10 = "LEG_LENGTH";
  kw::models::ComputeLinkModelSignal(file, model, "N", normalised);
  // Without its metric a normalised signal is missing altogether; it does not fall back to the
  // plain values.
  for (float value : Result("N")->samples) EXPECT_EQ(value, kMissing);
  // JOINT_POWER against the laboratory has no angular velocity to subtract: missing.
  kw::models::ComputeLinkModelSignal(file, model, "P", Definition(SignalTypes::JOINT_POWER, "XYZ", "RSK", "LAB"));
  EXPECT_EQ(Result("P")->samples[0], kMissing);
  // Nine values for JOINT_ROTATION, one for a scalar.
  kw::models::ComputeLinkModelSignal(file, model, "R", Definition(SignalTypes::JOINT_ROTATION, "XYZ"));
  EXPECT_EQ(Result("R")->componentsStored, 9);
  kw::models::ComputeLinkModelSignal(file, model, "RES", Definition(SignalTypes::SEGMENT_RESIDUAL, "", "RSK", "LAB"));
  EXPECT_EQ(Result("RES")->componentsStored, 1);
  // A residual of exactly 0 is a valid value and must not be taken for missing.
  EXPECT_EQ(Result("RES")->samples[0], 0.0f);
}

TEST_F(EngineTest, AnEqualDefinitionLeavesTheRowAndAChangedOneReplacesIt) {
  const LinkModelSignalDefinition d = Definition(SignalTypes::JOINT_ANGLE, "XYZ");
  kw::models::ComputeLinkModelSignal(file, model, "KNEE", d);
  CRow* first = table.FindSignal(file.m_FileName, "KNEE", SignalTypes::LINK_MODEL_BASED, false, "");
  // Plants a value the computation would never give; it survives only if the row is left alone,
  // since a fresh run would write 10.
  first->samples[0] = 123.0f;
  LinkModelSignalDefinition axesOnly = d;
  // A difference in this field alone does not make the definition a different one, so the row
  // stays.
  axesOnly.value5 = 1;
  kw::models::ComputeLinkModelSignal(file, model, "KNEE", axesOnly);
  EXPECT_EQ(Result("KNEE")->samples[0], 123.0f);
  // Negation does change the result, so this definition has to replace the row. The pointer taken
  // earlier must not be used from here on.
  LinkModelSignalDefinition negated = d;
  negated.firstGroup = {1, 0, 0};
  kw::models::ComputeLinkModelSignal(file, model, "KNEE", negated);
  EXPECT_NEAR(Result("KNEE")->samples[0], -10.0f, 1e-3);
  // The row carries the definition it was made with, which is what the next call is compared
  // against.
  EXPECT_EQ(Result("KNEE")->modelSignalDefinition.firstGroup[0], 1);
}

// The real-time state of a live frame: the laboratory, RTH at rest and RSK turned 30 degrees about
// X at history index 2, with the per-frame arrays of the real-time kinematics and kinetics.
struct RealTimeTest : ::testing::Test {
  void SetUp() override {
    model.subjectMass = 50.0f;
    model.subjectHeight = 2.0f;
    model.Add("RTH");
    model.Add("RSK");
    const auto turned = PoseOf({0, 1, 2}, {30.0, 0.0, 0.0});
    // Starts at 1, as the laboratory has no history to fill.
    for (size_t k = 1; k < 3; ++k) {
      CSegment_Base& segment = *model.segments[k];
      // All five history entries hold the same pose, so the values do not depend on smoothing or
      // neighbours; a test can then change the entry at index 2 alone.
      for (int i = 0; i < 5; ++i) {
        std::copy_n(k == 2 ? turned.data() : kIdentity, 9, segment.recentRotations[i].begin());
        segment.recentOrigins[i] = {0.5f, 0.5f, 0.5f};
        segment.recentResiduals[i] = 0.25f;
      }
    }
    const std::array<float, 3> zero{0, 0, 0};
    // These arrays are indexed like the segments: laboratory, thigh, shank.
    model.frameAngVel = {zero, {0.5f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}};
    model.frameAngAcc = {zero, zero, {2.0f, 0.0f, 0.0f}};
    model.frameCGPos = {zero, {3.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 3.0f}};
    model.frameCGVel = {zero, zero, {0.0f, 2.0f, 0.0f}};
    model.frameProxEndPos = {zero, zero, {0.5f, 1.0f, 1.5f}};
    model.frameDistEndPos = {zero, zero, {0.5f, 1.0f, 0.5f}};
    model.frameProxEndForce = {zero, zero, {1.0f, 2.0f, 3.0f}};
    model.frameProxEndTorque = {zero, zero, {2.0f, 1.0f, 1.0f}};
    // One empty entry per segment, meaning that no external force acts on it.
    model.rtSegmentForces.assign(3, {});
    model.rtSegmentCops.assign(3, {});
  }
  // The value and the return of one definition.
  std::pair<int32_t, std::array<float, 3>> Frame(LinkModelSignalDefinition d) const {
    std::array<float, 3> v{};
    const int32_t result = kw::models::ComputeLinkModelSignalFrame(model, d, v);
    return {result, v};
  }
  CDataTable table;
  Model model{&table};
};

TEST_F(RealTimeTest, EachFunctionReadsTheLiveFrame) {
  using namespace SignalTypes;
  const float m = kMissing;
  struct Case {
    const char* what;
    LinkModelSignalDefinition definition;
    // 1 when the function has a handler, even if the value is missing; 0 when there is no
    // function, or no angle for lack of a pose.
    int32_t result;
    std::array<float, 3> value;
  };
  auto with = [](LinkModelSignalDefinition d, int normalize) {
    d.value8 = normalize;
    return d;
  };
  // Worked from the values in SetUp. Force: (1, 2, 3) / 50 kg = (0.02, 0.04, 0.06). Scalar power:
  // 1 + 2 + 3 = 6. Centre of gravity: (1, 2, 3) less the thigh's origin (0.5, 0.5, 0.5). Distal
  // end: (0, 0.5, 0) from that origin, divided by the height 2. Centre of mass: equal masses, so
  // the mean of (3, 2, 1) and (1, 2, 3). Energy: 0.5 * 5 * 2 * 2 = 10. Scalars fill x and leave y
  // and z at 0.
  const std::vector<Case> cases = {
      {"angle", Definition(JOINT_ANGLE, "XYZ"), 1, {30.0f, 0.0f, 0.0f}},
      {"velocity against the laboratory", Definition(JOINT_VELOCITY, "XYZ", "RSK", "LAB"), 1,
       {57.29578f, 114.59156f, 171.88734f}},
      {"velocity against the thigh", Definition(JOINT_VELOCITY, "XYZ"), 1, {28.64789f, 114.59156f, 171.88734f}},
      {"acceleration", Definition(JOINT_ACCELERATION, "XYZ", "RSK", "LAB"), 1, {114.59156f, 0.0f, 0.0f}},
      {"force per kilogram", with(Definition(JOINT_FORCE, "XYZ", "RSK", "LAB"), 1), 1, {0.02f, 0.04f, 0.06f}},
      // (w_RSK - w_RTH) * m component by component: (0.5 * 2, 2 * 1, 3 * 1).
      {"power", Definition(JOINT_POWER, "XYZ"), 1, {1.0f, 2.0f, 3.0f}},
      {"scalar power", Definition(JOINT_POWER_SCALAR, "XYZ"), 1, {6.0f, 0.0f, 0.0f}},
      {"no force applied", Definition(GRF_DATA, "", "RSK", "LAB"), 1, {0.0f, 0.0f, 0.0f}},
      {"centre of gravity from the thigh's origin", Definition(SEG_CGPOSITION, "", "RSK", "RTH"), 1, {0.5f, 1.5f, 2.5f}},
      {"distal end per subject height", with(Definition(SEG_DISTAL_JOINT, "", "RSK", "RTH"), 1), 1, {0.0f, 0.25f, 0.0f}},
      {"segment velocity", Definition(SEG_VELOCITY, "", "RSK", "LAB"), 1, {0.0f, 2.0f, 0.0f}},
      {"model centre of mass", Definition(MODEL_COG, "", "RSK", "LAB"), 1, {2.0f, 2.0f, 2.0f}},
      {"translational energy", Definition(TRANSLATIONAL_ENERGY_SCALAR, "", "RSK", "LAB"), 1, {10.0f, 0.0f, 0.0f}},
      {"residual", Definition(SEGMENT_RESIDUAL, "", "RSK", "LAB"), 1, {0.25f, 0.0f, 0.0f}},
      {"a segment the model lacks", Definition(SEG_VELOCITY, "", "RFT", "LAB"), 1, {m, m, m}},
      {"progression angle: no real-time value", Definition(SEG_PROGRESSION_ANGLE, "", "RSK", "LAB"), 1, {m, m, m}},
      {"no function", Definition(0, "XYZ"), 0, {m, m, m}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [result, value] = Frame(c.definition);
    EXPECT_EQ(result, c.result);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(value[k], c.value[k], 1e-3) << k;
  }
  // A force on the shank; without a pose of the thigh no angle (0) and no whole-body centre.
  model.rtSegmentForces[2] = {{1.0f, 0.0f, 600.0f}, {9.0f, 9.0f, 9.0f}};
  EXPECT_EQ(Frame(Definition(GRF_DATA, "", "RSK", "LAB")).second, (std::array<float, 3>{1.0f, 0.0f, 600.0f}));
  // Removes the pose at the history index the frame is read from. The other four entries stay
  // valid and must not be used instead.
  model.segments[1]->recentResiduals[2] = kMissing;
  const auto [angleResult, angle] = Frame(Definition(JOINT_ANGLE, "XYZ"));
  EXPECT_EQ(angleResult, 0);
  EXPECT_EQ(angle[0], kMissing);
  // The thigh has mass, so a centre computed without it would be wrong and is reported as missing.
  EXPECT_EQ(Frame(Definition(MODEL_COG, "", "RSK", "LAB")).second[0], kMissing);
  // A resolution segment the real-time state does not cover gives missing post-processed values.
  model.frameAngVel.resize(2);
  LinkModelSignalDefinition resolved = Definition(SEG_VELOCITY, "", "RTH", "LAB");
  resolved.text3 = "RSK";
  EXPECT_EQ(Frame(resolved).second[0], kMissing);
}

TEST_F(RealTimeTest, ModelEnergyNeedsABodySegmentAndPowerTermsNormalise) {
  // With every segment kinematic only, nothing contributes energy, and the result is missing
  // rather than 0.
  for (auto& segment : model.segments) segment->kinematicOnly = 1;
  EXPECT_EQ(Frame(Definition(SignalTypes::MODEL_ENERGY_SCALAR, "", "RSK", "LAB")).second[0], kMissing);
  // Power terms: missing with any missing x; DEFAULT normalisation scales n by the subject mass.
  LinkModelSignalDefinition d = Definition(SignalTypes::JOINT_POWER, "XYZ");
  d.value8 = 1;
  // Passed by reference and changed by the call: the normalisation values go in as 1 and come out
  // multiplied by the subject mass of 50.
  std::array<float, 3> n{1.0f, 1.0f, 1.0f};
  const float w[3] = {1, 2, 3}, zero[3] = {0, 0, 0}, torque[3] = {1, 1, 1}, missing[3] = {kMissing, 0, 0};
  // With a reference at rest and the identity as resolution, each term is the angular velocity
  // times the torque of that component: 1 * 1, 2 * 1, 3 * 1.
  EXPECT_EQ(kw::models::ComputeJointPowerTerms(model, d, w, zero, torque, kIdentity, n), (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(n, (std::array<float, 3>{50.0f, 50.0f, 50.0f}));
  EXPECT_EQ(kw::models::ComputeJointPowerTerms(model, d, w, missing, torque, kIdentity, n)[0], kMissing);
}

}  // namespace
