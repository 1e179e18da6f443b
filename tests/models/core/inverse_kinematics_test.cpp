#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/strings.h"
#include "ik_fixture.h"
#include "models/core/inverse_kinematics.h"
#include "numerics/rotation.h"

namespace {

using iktest::ChainValues;
using iktest::kChainValues;
using iktest::MakeChainModel;
using kw::models::ComputeIKSegmentPose;

constexpr double kIKTestDegrees = 180.0 / 3.141592653589793;

void ExpectMatrixNear(const float* a, const float* b, float tolerance) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

// The pose-form rotation of three XYZ angles (radians), through the program's angle convention.
std::array<float, 9> XYZPose(double a, double b, double c) {
  std::array<float, 9> m{};
  AnglesToRotationMatrix(m.data(), Vector3(static_cast<float>(a * kIKTestDegrees), static_cast<float>(b * kIKTestDegrees),
                                           static_cast<float>(c * kIKTestDegrees)));
  return m;  // column by column: the pose form's rows
}

std::array<float, 9> PoseProduct(const std::array<float, 9>& a, const std::array<float, 9>& b) {
  std::array<float, 9> out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) out[static_cast<size_t>(3 * r + c)] += a[static_cast<size_t>(3 * r + k)] * b[static_cast<size_t>(3 * k + c)];
  return out;
}

TEST(IKSegmentPose, RootsFollowTheXYZAnglesAndChildrenHangFromTheirJoints) {
  auto model = MakeChainModel(nullptr);
  const ChainValues v{0.1, -0.2, 0.9, 0.3, -0.2, 0.5, 0.4, 0.1, -0.3, -0.7};
  float root[9], rootOrigin[3], thigh[9], thighOrigin[3], shank[9], shankOrigin[3];
  ASSERT_TRUE(ComputeIKSegmentPose(*model, 0, 0, v.data(), kChainValues, root, rootOrigin));
  ASSERT_TRUE(ComputeIKSegmentPose(*model, 0, 1, v.data(), kChainValues, thigh, thighOrigin));
  ASSERT_TRUE(ComputeIKSegmentPose(*model, 0, 2, v.data(), kChainValues, shank, shankOrigin));
  const std::array<float, 9> p = XYZPose(v[3], v[4], v[5]);
  ExpectMatrixNear(root, p.data(), 1e-6f);
  EXPECT_FLOAT_EQ(rootOrigin[0], 0.1f);
  EXPECT_FLOAT_EQ(rootOrigin[2], 0.9f);
  // The child's pose form is Q^T P(parent); its origin the parent's joint location in the lab.
  const std::array<float, 9> q = XYZPose(v[6], v[7], v[8]);
  ExpectMatrixNear(thigh, PoseProduct(q, p).data(), 1e-6f);
  const float joint[3] = {0.08f, 0.0f, -0.05f};
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(thighOrigin[c], rootOrigin[c] + root[c] * joint[0] + root[3 + c] * joint[1] + root[6 + c] * joint[2], 1e-6f);
  // The knee has only Rot1: a rotation about the thigh's X.
  ExpectMatrixNear(shank, PoseProduct(XYZPose(v[9], 0, 0), PoseProduct(q, p)).data(), 1e-6f);
}

TEST(IKSegmentPose, AxesRowsLoopsAndShortVectors) {
  // Axis rows Y, Z, X: Rot1 turns about Y.
  const std::array<float, 9> axes{0, 1, 0, 0, 0, 1, 1, 0, 0};
  const float angles[3] = {30.0f, 0.0f, 0.0f};
  float rotation[9];
  kw::models::IKRotationFromAxes(axes, angles, rotation);
  ExpectMatrixNear(rotation, XYZPose(0.0, 30.0 / kIKTestDegrees, 0.0).data(), 1e-6f);

  auto model = MakeChainModel(nullptr);
  float origin[3];
  // Values shorter than the degree-of-freedom numbers read 0: the root stays unrotated.
  const double three[3] = {1.0, 2.0, 3.0};
  ASSERT_TRUE(ComputeIKSegmentPose(*model, 0, 0, three, 3, rotation, origin));
  ExpectMatrixNear(rotation, XYZPose(0, 0, 0).data(), 0.0f);
  EXPECT_FLOAT_EQ(origin[2], 3.0f);
  // A parent loop (the pelvis hanging from the shank) ends instead of walking forever.
  model->FindSegment("RPV")->ikParentName = "RSK";
  const ChainValues v{};
  EXPECT_TRUE(ComputeIKSegmentPose(*model, 0, 2, v.data(), kChainValues, rotation, origin));
  EXPECT_FALSE(ComputeIKSegmentPose(*model, 0, 7, v.data(), kChainValues, rotation, origin));
  EXPECT_FALSE(ComputeIKSegmentPose(*model, 3, 0, v.data(), kChainValues, rotation, origin));
}

TEST(IKSegmentPose, KneeCouplingFollowsTheGaitModelsCurves) {
  // At full extension the shank hangs 0.396 below the knee, slightly behind it.
  const std::array<float, 3> straight = kw::models::KneeTranslationFromAngle(0.0f, -0.396f);
  EXPECT_FLOAT_EQ(straight[0], 0.0f);
  EXPECT_NEAR(straight[1], -0.00525f, 0.001f);
  EXPECT_NEAR(straight[2], -0.396f, 0.001f);
  const std::array<float, 3> bent = kw::models::KneeTranslationFromAngle(-120.0f, -0.396f);
  EXPECT_NEAR(bent[2], -0.4226f, 0.002f);
  // Twice the thigh length doubles the translation.
  const std::array<float, 3> longer = kw::models::KneeTranslationFromAngle(-60.0f, -0.792f);
  const std::array<float, 3> normal = kw::models::KneeTranslationFromAngle(-60.0f, 0.396f);
  EXPECT_NEAR(longer[1], 2 * normal[1], 1e-6f);
  EXPECT_NEAR(longer[2], 2 * normal[2], 1e-6f);
}

// The chain with its markers measured where the values place them.
struct ObjectiveFixture {
  ObjectiveFixture() : model(MakeChainModel(nullptr)) {
    kw::models::SetIKModelInProgress(model.get());
    model->selectedIKLink = 0;
    for (const char* name : {"RPV", "RTH", "RSK"}) {
      auto* segment = dynamic_cast<iktest::MarkerSegment*>(model->FindSegment(name));
      segment->ikMarkerLocalPositions = segment->local;
      segment->ikMarkerMeasuredPositions.clear();
      for (const std::string& marker : segment->names) segment->ikMarkerMeasuredPositions.push_back(iktest::MarkerAt(*model, marker, values));
    }
  }
  ~ObjectiveFixture() { kw::models::SetIKModelInProgress(nullptr); }
  std::array<float, 3>& Measured(const char* segment, size_t marker) {
    return model->FindSegment(segment)->ikMarkerMeasuredPositions[marker];
  }
  ChainValues values{0.1, 0.0, 0.9, 0.1, 0.0, 0.2, 0.3, 0.0, 0.1, -0.5};
  std::unique_ptr<LinkModelBase> model;
};

TEST(IKObjectives, MarkerObjectiveScalesWeightsAndSkipsMissingMarkers) {
  ObjectiveFixture f;
  std::vector<double> r(27, 99.0);
  EXPECT_NEAR(kw::models::IKMarkerObjective(kChainValues, f.values.data(), nullptr), 0.0, 1e-3);
  // 3 mm off on one thigh marker: that member's mean is 1 mm, the link's mean 1/3 mm.
  f.Measured("RTH", 0)[0] += 0.003f;
  EXPECT_NEAR(kw::models::IKMarkerObjective(kChainValues, f.values.data(), nullptr), 1.0 / 3.0, 1e-3);
  EXPECT_EQ(kw::models::IKMarkerObjective(kChainValues, f.values.data(), r.data()), 0.0);
  EXPECT_NEAR(r[9], -3.0, 1e-3);  // the fourth marker's X: 1000 (predicted - measured)
  // A marker with one missing component writes nothing: the shank's last residuals move up.
  f.Measured("RPV", 1)[2] = -999999.0f;
  std::fill(r.begin(), r.end(), 99.0);
  kw::models::IKMarkerObjective(kChainValues, f.values.data(), r.data());
  EXPECT_EQ(r[24], 99.0);
  EXPECT_NEAR(r[6], -3.0, 1e-3);
  // A member whose markers are all missing counts with 0 in the mean; weight 2 doubles residuals.
  for (size_t t = 0; t < 3; ++t) f.Measured("RSK", t) = {-999999.0f, -999999.0f, -999999.0f};
  f.model->FindSegment("RTH")->ikWeightFactor = 2.0f;
  EXPECT_NEAR(kw::models::IKMarkerObjective(kChainValues, f.values.data(), nullptr), 2.0 / 3.0, 1e-3);
  f.model->FindSegment("RTH")->ikWeightFactor = 0.0f;
  EXPECT_NEAR(kw::models::IKMarkerObjective(kChainValues, f.values.data(), nullptr), 0.0, 1e-3);
  kw::models::SetIKModelInProgress(nullptr);
  EXPECT_EQ(kw::models::IKMarkerObjective(kChainValues, f.values.data(), nullptr), -999999.0);
}

TEST(IKObjectives, PriorObjectiveWeighsTranslationsThroughItsColumns) {
  ObjectiveFixture f;
  auto prior = std::make_unique<kw::models::CBayesianIKPrior>();
  prior->variableCount = 2;
  prior->residualCoordinateCount = 27;
  prior->ikVariableParameterIndex = {0, 6};  // RPV_Rot1 and RSK_Rot1 in the reduced vector
  prior->ikVariableScale = {57.3f, 57.3f};
  prior->ikInverseCovariance.assign(101, {1.0, 0.5, 0.5, 1.0});
  prior->targetInverseCovariance.assign(101, std::vector<double>(27 * 27, 0.0));
  prior->expectedValues.assign(101, {0.0f, 0.0f});
  prior->firstFrame = 10;
  prior->lastFrame = 20;
  prior->currentFrame = 15;
  f.model->bayesianPrior = std::move(prior);
  f.model->bayesianRootPosition = {f.values[0], f.values[1], f.values[2]};
  const double* reduced = f.values.data() + 3;
  // With only rotations the prior term is 0 whatever the matrices hold.
  EXPECT_NEAR(kw::models::IKPriorObjective(kChainValues - 3, reduced, nullptr), 0.0, 1e-9);
  // A translation variable (scale 1000) enters through its column: d0 (P00 d0 + P10 d1).
  f.model->bayesianPrior->ikVariableScale = {1000.0f, 57.3f};
  const double d0 = 1000.0 * f.values[3], d1 = 57.3f * f.values[9];
  EXPECT_NEAR(kw::models::IKPriorObjective(kChainValues - 3, reduced, nullptr), d0 * d0 + d1 * 0.5 * d0, 1e-3);
  // The markers weigh by the matrix of the percent: 3 mm on one coordinate with weight 2 at 50 %.
  f.model->bayesianPrior->ikVariableScale = {57.3f, 57.3f};
  f.Measured("RPV", 0)[0] += 0.003f;
  f.model->bayesianPrior->targetInverseCovariance[50][0] = 2.0;
  EXPECT_NEAR(kw::models::IKPriorObjective(kChainValues - 3, reduced, nullptr), 18.0, 1e-2);
}

TEST(IKObjectives, PercentOfTheRangeIsCutOffAndClamped) {
  struct Case {
    int32_t j, s, e, percent;
  };
  for (const Case& c : {Case{15, 10, 20, 50}, Case{11, 10, 20, 10}, Case{20, 10, 20, 100}, Case{10, 10, 20, 0},
                        Case{2, 1, 4, 33}, Case{5, 5, 5, 0}, Case{30, 10, 20, 100}, Case{3, 10, 20, 0}})
    EXPECT_EQ(kw::models::BayesianPercent(c.j, c.s, c.e), c.percent) << c.j << " in " << c.s << ".." << c.e;
}

TEST(IKObjectives, StartValuesFromPosesAndTables) {
  CDataTable table;
  auto model = MakeChainModel(&table);
  kw::models::SetIKModelInProgress(model.get());
  auto file = iktest::MakeChainTrial(table, *model, 5, iktest::ChainMotion);
  std::vector<double> values(kChainValues, 0.0);
  kw::models::SetIKStartFromPose(*file, 0, 3, values.data(), kChainValues);
  const ChainValues truth = iktest::ChainMotion(3);
  for (int k = 0; k < kChainValues; ++k) EXPECT_NEAR(values[static_cast<size_t>(k)], truth[static_cast<size_t>(k)], 1e-5) << k;
  // A child whose parent has no pose starts unrotated.
  file->SetSegmentResidual(3, model->FindSegmentIndex("RTH"), -999999.0f);
  kw::models::SetIKStartFromPose(*file, 0, 3, values.data(), kChainValues);
  EXPECT_EQ(values[9], 0.0);
  EXPECT_EQ(values[6], 0.0);
  // The IMU series give the knee's Rot1; the root keeps its pose.
  file->m_ImuRotations.series[1].assign(6, -0.25f);
  std::fill(values.begin(), values.end(), 7.0);
  kw::models::SetIKStartFromJointTables(0, 3, *file, values.data(), kChainValues);
  EXPECT_FLOAT_EQ(static_cast<float>(values[9]), -0.25f);
  EXPECT_EQ(values[6], 7.0);
  EXPECT_NEAR(values[0], truth[0], 1e-6);
  kw::models::SetIKModelInProgress(nullptr);
}

TEST(IKValidation, LinksNeedExistingSegmentsOneRootAndNoRepeats) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> first, second;  // segment, parent
    bool firstValid;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"one root on LAB", {{"RPV", "LAB"}}, {}, true, {}},
      {"a chain to LAB", {{"RPV", "LAB"}, {"RTH", "RPV"}}, {}, true, {}},
      {"a missing segment", {{"RPV", "LAB"}, {"XYZ", "RPV"}}, {}, false, {"\tError! Segment XYZ does not exist in the active model!"}},
      {"a missing parent", {{"RPV", "ABC"}}, {}, false, {"\tError! Segment ABC does not exist in the active model!"}},
      {"the laboratory as a member", {{"RPV", "LAB"}, {"lab", "RPV"}}, {}, false, {}},
      {"no root", {{"RTH", "RPV"}}, {}, false, {}},
      {"a parent loop", {{"RPV", "LAB"}, {"RTH", "RSK"}, {"RSK", "RTH"}}, {}, false, {}},
      {"a segment in two links", {{"RPV", "LAB"}}, {{"RPV", "LAB"}}, false, {"\tError! Segment RPV\t has already been used"}},
  };
  for (const Case& c : cases) {
    auto model = MakeChainModel(nullptr);
    model->ikLinks.clear();
    model->AddIKLink("A");
    for (const auto& [segment, parent] : c.first) {
      if (model->FindSegment(segment) != nullptr) {
        model->AddSegmentToIKLink(0, segment, parent);
      } else {
        model->ikLinks[0]->segmentNames.push_back(segment);
      }
    }
    if (!c.second.empty()) {
      model->AddIKLink("B");
      for (const auto& [segment, parent] : c.second) model->AddSegmentToIKLink(1, segment, parent);
    }
    CProcessingLog log;
    EXPECT_EQ(kw::models::ValidateIKLink(&log, model.get(), model->ikLinks[0].get()), c.firstValid) << c.what;
    ASSERT_EQ(log.entries.size(), c.messages.size()) << c.what;
    for (size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(log.entries[i].text, c.messages[i]) << c.what;
    if (!c.second.empty()) EXPECT_FALSE(kw::models::ValidateIKLinks(nullptr, model.get())) << c.what;
  }
}

TEST(IKValidation, ParentChangesAreTriedAndUndoneAndEveryLinkIsChecked) {
  auto model = MakeChainModel(nullptr);
  CProcessingLog log;
  EXPECT_FALSE(kw::models::ValidateIKParentChange(&log, "RTH", "NOPE", model.get(), model->ikLinks[0].get()));
  EXPECT_EQ(model->FindSegment("RTH")->ikParentName, "RPV");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "\tError! Segment NOPE does not exist in the active model!");
  EXPECT_TRUE(kw::models::ValidateIKParentChange(&log, "RSK", "RPV", model.get(), model->ikLinks[0].get()));
  EXPECT_EQ(model->FindSegment("RSK")->ikParentName, "RTH");
  // The first link fails; the second is still checked and logs its missing segment.
  model->AddIKLink("Second");
  model->ikLinks[1]->segmentNames.push_back("QQQ");
  model->ikLinks[0]->segmentNames.push_back("ZZZ");
  CProcessingLog both;
  EXPECT_FALSE(kw::models::ValidateIKLinks(&both, model.get()));
  ASSERT_EQ(both.entries.size(), 2u);
  EXPECT_NE(both.entries[1].text.find("QQQ"), std::string::npos);
}

// A prior file's text: the writer's header, M coordinate names, N variable names and 101 blocks
// whose matrices are scale times the identity (block p's number from numberOf).
std::string PriorText(const std::vector<std::string>& coordinates, const std::vector<std::string>& variables,
                      double scale, int (*numberOf)(int) = nullptr) {
  std::string text = kw::models::BayesianPriorHeader(static_cast<int32_t>(variables.size()),
                                                      static_cast<int32_t>(coordinates.size()));
  for (const auto& name : coordinates) text += name + "\n";
  for (const auto& name : variables) text += name + "\n";
  const auto matrix = [&](size_t n) {
    for (size_t r = 0; r < n; ++r) {
      for (size_t c = 0; c < n; ++c) text += FormatStdString(" %f", r == c ? scale : 0.0);
      text += "\n";
    }
  };
  for (int p = 0; p <= 100; ++p) {
    text += std::to_string(numberOf != nullptr ? numberOf(p) : p) + "\nIK Inverted CoVariance Matrix\n";
    matrix(variables.size());
    text += "Target Inverted CoVariance Matrix\n";
    matrix(coordinates.size());
  }
  return text;
}

std::vector<std::string> ChainCoordinates(bool lower) {
  std::vector<std::string> names;
  for (const char* marker : {"RPV_P1", "RPV_P2", "RPV_P3", "RTH_T1", "RTH_T2", "RTH_T3", "RSK_S1", "RSK_S2", "RSK_S3"})
    for (const char* axis : {"_X", "_Y", "_Z"}) {
      std::string name = std::string(marker) + axis;
      if (lower) MakeLower(name);
      names.push_back(name);
    }
  return names;
}

TEST(IKPrior, ReadsTheWritersFileAndMapsItsVariables) {
  auto model = MakeChainModel(nullptr);
  const std::vector<std::string> variables{"RTH_Rot1", "rth_rot1", "RTHxx1", "RPV_Y", "RPV_Rot1", "LSK_X", "RSK_Q"};
  kw::models::BayesianPriorText text;
  std::string refusal;
  ASSERT_TRUE(kw::models::ParseBayesianPrior(PriorText(ChainCoordinates(true), variables, 2.0), text, refusal)) << refusal;
  EXPECT_EQ(text.variableCount, 7);
  EXPECT_EQ(text.coordinateCount, 27);
  EXPECT_EQ(text.variableMatrices[100][8], 2.0);
  kw::models::CBayesianIKPrior prior;
  ASSERT_TRUE(kw::models::MapBayesianPrior(text, *model, 0, prior, refusal)) << refusal;
  // Rot1 of RTH is degree of freedom 7: place 3; degree of freedom 2 maps nowhere, 4 to place 0.
  EXPECT_EQ(prior.ikVariableParameterIndex, (std::vector<int32_t>{3, 3, 3, -1, 0, -1, -1}));
  EXPECT_EQ(prior.ikVariableScale[0], 57.3f);
  // Lower-case coordinate names in the file match the model's: the diagonal is filled.
  for (size_t r = 0; r < 27; ++r) EXPECT_EQ(prior.targetInverseCovariance[60][r * 27 + r], 2.0) << r;
  // Fewer coordinates than the link's markers give are refused.
  std::vector<std::string> few = ChainCoordinates(false);
  few.resize(20);
  ASSERT_TRUE(kw::models::ParseBayesianPrior(PriorText(few, variables, 1.0), text, refusal));
  EXPECT_FALSE(kw::models::MapBayesianPrior(text, *model, 0, prior, refusal));
}

// A marker named with a blank ("T 1") is the word "RTH_T_1_X" in the prior Covariance_Matrix writes:
// the model's coordinate finds it.
TEST(IKPrior, AMarkerNamedWithABlankFindsItsWord) {
  auto model = MakeChainModel(nullptr);
  dynamic_cast<iktest::MarkerSegment&>(*model->FindSegment("RTH")).names[0] = "T 1";
  std::vector<std::string> coordinates = ChainCoordinates(false);
  for (std::string& name : coordinates)
    if (name.rfind("RTH_T1_", 0) == 0) name.insert(5, "_");
  kw::models::BayesianPriorText text;
  std::string refusal;
  ASSERT_TRUE(kw::models::ParseBayesianPrior(PriorText(coordinates, {"RTH_Rot1"}, 2.0), text, refusal)) << refusal;
  kw::models::CBayesianIKPrior prior;
  ASSERT_TRUE(kw::models::MapBayesianPrior(text, *model, 0, prior, refusal)) << refusal;
  for (size_t r = 0; r < 27; ++r) EXPECT_EQ(prior.targetInverseCovariance[60][r * 27 + r], 2.0) << coordinates[r];
}

TEST(IKPrior, RefusesFilesItCannotTrust) {
  kw::models::BayesianPriorText text;
  std::string refusal;
  const std::vector<std::string> coordinates = ChainCoordinates(false);
  // Block 37 numbered 38.
  EXPECT_FALSE(kw::models::ParseBayesianPrior(
      PriorText(coordinates, {"RTH_Rot1"}, 1.0, [](int p) { return p == 37 ? 38 : p; }), text, refusal));
  EXPECT_NE(refusal.find("block 37"), std::string::npos) << refusal;
  // A file that ends early, a count the bytes cannot hold, a number that is not one.
  const std::string whole = PriorText(coordinates, {"RTH_Rot1"}, 1.0);
  EXPECT_FALSE(kw::models::ParseBayesianPrior(whole.substr(0, whole.size() / 2), text, refusal));
  EXPECT_FALSE(kw::models::ParseBayesianPrior("NoOfIKDofs = 2000000   NoOfResidualCoordinates= 90000\n", text, refusal));
  std::string nan = whole;
  nan.replace(nan.find("1.000000"), 8, "nan");
  EXPECT_FALSE(kw::models::ParseBayesianPrior(nan, text, refusal));
  // A count written right after "=" is read.
  const std::string joined = "NoOfIKDofs = 1 NoOfResidualCoordinates=27" + whole.substr(whole.find('\n'));
  ASSERT_TRUE(kw::models::ParseBayesianPrior(joined, text, refusal)) << refusal;
  EXPECT_EQ(text.coordinateCount, 27);
}

}  // namespace
