// The balance, jumping and arm models on trials holding angle signals: the chain's and the arm's
// poses for the fixed angles, frames without a sample or without a signal, the original signal
// when no processed one exists, a removed segment, the recomputation of assigned files only, and
// the models the classic factory makes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "data/row.h"
#include "models/classic/chain_models.h"
#include "models/classic/vcm_test_support.h"
#include "workspace/model_factory.h"

namespace {

using ChainPoint = std::array<float, 3>;
constexpr float kHalfPi = 1.5707963f;

// A trial of frames frames whose ANALOG signals hold the given values (the last value repeated).
C3DFile* ChainTrial(vcmtest::Workspace& workspace, const std::string& path, int32_t frames,
                    const std::map<std::string, std::vector<float>>& angles) {
  C3DFile* file = workspace.AddTrial(path, {}, frames, [](const std::string&, int32_t) { return ChainPoint{}; });
  for (const auto& [name, values] : angles) {
    auto row = std::make_unique<CRow>(path, name, "", SignalTypes::ANALOG, 0);
    row->componentsStored = row->componentsUsed = 1;
    row->samples = values;
    EXPECT_TRUE(g_pDataTable->AddSignal(row.get()));
    row.release();
  }
  return file;
}

ChainPoint ChainOrigin(ZIdCapDataFile& file, int32_t frame, int32_t segment) {
  const float* o = file.GetSegmentPosition(frame, segment);
  return {o[0], o[1], o[2]};
}

void ExpectNear(const ChainPoint& a, const ChainPoint& b, float tolerance, const std::string& what) {
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], tolerance) << what << " [" << c << "]";
}

TEST(ChainModels, TheChainStacksItsSegmentsOnTheirAngles) {
  vcmtest::Workspace workspace;
  LinkModel_2dBalance model(g_pDataTable);
  ASSERT_EQ(model.segments.size(), 5u);
  EXPECT_EQ(model.GetSubjectMass(), 75.0);
  // Frame 1: all zero; frame 2: FOOT at a right angle; frame 3: FOOT missing.
  C3DFile* file = ChainTrial(workspace, "/trials/chain.c3d", 3,
                             {{"FOOT", {0.0f, kHalfPi, kModelMissing}}, {"SHANK", {0, 0, 0}}, {"THIGH", {0, 0, 0}},
                              {"TORSO", {0, 0, 0}}});
  CProcessingLog log;
  model.ComputeModelPose(*file, log);
  const float tops[4] = {0.167f, 0.603f, 1.038f, 1.188f};
  for (int32_t s = 1; s <= 4; ++s) {
    ExpectNear(ChainOrigin(*file, 1, s), {0, 0, tops[s - 1]}, 1e-5f, "frame 1 segment " + std::to_string(s));
    EXPECT_EQ(file->GetSegmentResidual(1, s), 0.0f);
    const float* r = file->GetSegmentRotation(1, s);
    for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(r[k], k % 4 == 0 ? 1.0f : 0.0f);
    // A missing sample leaves the frame's poses missing.
    EXPECT_EQ(file->GetSegmentResidual(3, s), kModelMissing) << s;
  }
  ExpectNear(ChainOrigin(*file, 2, 1), {0, -0.167f, 0}, 1e-5f, "foot at a right angle");
  EXPECT_EQ(file->GetSegmentResidual(3, 0), 0.0f);
}

TEST(ChainModels, WithoutASignalOrASegmentOnlyTheLaboratoryIsPosed) {
  vcmtest::Workspace workspace;
  LinkModel_Jump model(g_pDataTable);
  EXPECT_EQ(model.Kind(), LinkModelKind::Jump);
  C3DFile* noTorso = ChainTrial(workspace, "/trials/no_torso.c3d", 2,
                                {{"FOOT", {0, 0}}, {"SHANK", {0, 0}}, {"THIGH", {0, 0}}});
  CProcessingLog log;
  model.ComputeModelPose(*noTorso, log);
  for (int32_t f = 1; f <= 2; ++f) {
    EXPECT_EQ(noTorso->GetSegmentResidual(f, 0), 0.0f);
    for (int32_t s = 1; s <= 4; ++s) EXPECT_EQ(noTorso->GetSegmentResidual(f, s), kModelMissing) << f << " " << s;
  }
  // A removed segment: the frame is skipped, nothing indexed outside the list.
  model.segments.erase(model.segments.begin() + 2);
  C3DFile* all = ChainTrial(workspace, "/trials/all.c3d", 1,
                            {{"FOOT", {0}}, {"SHANK", {0}}, {"THIGH", {0}}, {"TORSO", {0}}});
  model.ComputeModelPose(*all, log);
  for (int32_t s = 1; s <= 3; ++s) EXPECT_EQ(all->GetSegmentResidual(1, s), kModelMissing) << s;
}

TEST(ChainModels, TheArmHangsFromTheShoulderAndRecomputesOnlyItsFiles) {
  vcmtest::Workspace workspace;
  auto created = std::make_unique<LinkModel_Arm>(g_pDataTable);
  LinkModel_Arm& model = *created;
  model.SetName("Arm");
  workspace.objects.Add(std::move(created));
  ASSERT_EQ(model.segments.size(), 4u);
  ExpectNear(model.segments[2]->currentOrigin, {0, 0, -0.127f}, 1e-6f, "static forearm");
  // The processed table setting falls back to the original signals.
  g_pDataTable->UseProcessedTargets = 1;
  C3DFile* file = ChainTrial(workspace, "/trials/arm.c3d", 2, {{"SHOANG", {0, 0}}, {"ELBANG", {0, kHalfPi}}});
  file->SetModelName("Arm");
  C3DFile* other = ChainTrial(workspace, "/trials/other.c3d", 1, {{"SHOANG", {0}}, {"ELBANG", {0}}});
  other->SetModelName("arm");
  CProcessingLog log;
  model.RecomputeAssignedFiles(log);
  EXPECT_EQ(model.numSegments, 4u);
  ASSERT_TRUE(file->HasSegmentPoseBuffers());
  EXPECT_FALSE(other->HasSegmentPoseBuffers());
  ExpectNear(ChainOrigin(*file, 1, 1), {0, 0, 0}, 1e-6f, "upper arm");
  ExpectNear(ChainOrigin(*file, 1, 2), {0.1270f, 0, -0.0001f}, 5e-5f, "forearm");
  ExpectNear(ChainOrigin(*file, 1, 3), {0.2470f, 0, -0.0002f}, 5e-5f, "hand");
  // The elbow at a right angle turns the hand a quarter turn about z from the elbow.
  const ChainPoint elbow = ChainOrigin(*file, 2, 2), hand = ChainOrigin(*file, 2, 3);
  EXPECT_NEAR(std::hypot(hand[0] - elbow[0], hand[1] - elbow[1]), 0.12f, 1e-4f);
  EXPECT_NEAR(hand[0] - elbow[0], 0.0f, 1e-3f);
}

TEST(ChainModels, TheClassicFactoryMakesTheJumpingAndArmModels) {
  vcmtest::Workspace workspace;
  kw::models::InstallClassicModels();
  ILinkModelFactory* factory = kw::workspace::ModelFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_TRUE(factory->Makes(LinkModelKind::Jump));
  EXPECT_TRUE(factory->Makes(LinkModelKind::Arm));
  EXPECT_TRUE(factory->Makes(LinkModelKind::K2D));
  EXPECT_NE(dynamic_cast<LinkModel_Jump*>(factory->Create(LinkModelKind::Jump).get()), nullptr);
  const std::unique_ptr<KWObject> arm = factory->Create(LinkModelKind::Arm);
  ASSERT_NE(dynamic_cast<LinkModel_Arm*>(arm.get()), nullptr);
  EXPECT_EQ(dynamic_cast<LinkModel_Arm*>(arm.get())->segments.size(), 4u);
  kw::models::RemoveClassicModels();
}

}  // namespace
