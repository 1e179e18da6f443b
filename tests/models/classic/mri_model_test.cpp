// The MRI knee model made for a knee file's motion file: the bones' poses (matrices transposed,
// millimetres to metres) and "CGPos" signals in every frame, the laboratory's identity pose, the
// ligament landmarks placed in every frame, and files the model cannot be made for.
#include <gtest/gtest.h>

#include "data/row.h"
#include "importers/tracked_item_readers.h"
#include "models/classic/mri_model.h"
#include "models/classic/vcm_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

// Two frames: bone k of frame f turned by a quarter turn about z when k is odd, at (100 f, 10 k, 5)
// millimetres.
kw::importers::MriKneePoses TwoFrameKnee() {
  kw::importers::MriKneePoses poses;
  poses.frames = 2;
  for (int f = 1; f <= 2; ++f) {
    for (int k = 0; k < 3; ++k) {
      kw::importers::MriBlock block;
      block.rotation = k % 2 == 1 ? std::array<float, 9>{0, 1, 0, -1, 0, 0, 0, 0, 1}
                                  : std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1};
      block.position = {100.0f * static_cast<float>(f), 10.0f * static_cast<float>(k), 5.0f};
      poses.blocks.push_back(block);
    }
  }
  return poses;
}

TEST(MriKneeModel, BonesTakeTheFilesPosesAndTheLigamentIsPlacedInEveryFrame) {
  kw::platform::ScriptedUserInterface ui;
  vcmtest::Workspace workspace;
  const kw::importers::MriKneePoses poses = TwoFrameKnee();
  C3DFile* file = kw::importers::MakeMriKneeMotionFile(poses, g_pDataTable, "/knee/scan.dat").release();
  workspace.files.AddFileToWorkspace(file);
  std::string error;
  ASSERT_TRUE(kw::models::classic::MakeMriKneeModel(*file, poses, "/knee/scan.dat", error)) << error;
  auto* model = dynamic_cast<LinkModel_MRI*>(CWorkspaceModelList::FindModelByName("/knee/scan.dat", workspace.objects));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(file->GetModelName(), "/knee/scan.dat");
  ASSERT_EQ(model->SegmentCount(), 4);
  for (const char* code : {"FMR", "TIB", "PAT"}) EXPECT_GE(model->FindSegmentIndex(code), 1) << code;
  // The tibia's quarter turn, transposed; its position in metres; its CGPos the same.
  const float* rotation = file->GetSegmentRotation(1, 2);
  EXPECT_EQ(std::vector<float>(rotation, rotation + 9), (std::vector<float>{0, -1, 0, 1, 0, 0, 0, 0, 1}));
  const float* origin = file->GetSegmentPosition(2, 2);
  EXPECT_FLOAT_EQ(origin[0], 0.2f);
  EXPECT_FLOAT_EQ(origin[1], 0.01f);
  EXPECT_FLOAT_EQ(origin[2], 0.005f);
  CRow* slot = nullptr;
  float cg[3] = {0, 0, 0};
  file->GetSegmentSignalVector("CGPos", "TIB", 2, &slot, cg);
  EXPECT_FLOAT_EQ(cg[0], 0.2f);
  for (int32_t f : {1, 2}) {
    EXPECT_EQ(file->GetSegmentResidual(f, 0), 0.0f) << f;
    EXPECT_EQ(file->GetSegmentResidual(f, 3), 0.0f) << f;
  }
  // The landmarks are signals of the file in both frames.
  const CRow* aclo = g_pDataTable->FindSignal("/knee/scan.dat", "ACLO", SignalTypes::LANDMARK, false, "");
  ASSERT_NE(aclo, nullptr);
  ASSERT_GE(aclo->GetFrameCount(), 2);
  for (int32_t f : {1, 2}) EXPECT_NE(aclo->samples[static_cast<size_t>(3 * (f - 1))], -999999.0f) << f;
  ASSERT_EQ(model->muscles.size(), 1u);
  EXPECT_EQ(model->muscles[0]->path, (std::vector<std::string>{"ACLO", "ACLI"}));
  // A recomputation keeps the poses the file gave.
  CProcessingLog log;
  model->RecomputeAssignedFiles(log);
  EXPECT_EQ(file->GetSegmentResidual(2, 1), 0.0f);
  // It is not stored in a workspace.
  CRawStream stream;
  stream.OpenMemoryForWriting();
  EXPECT_FALSE(model->SerializeRaw(stream));
}

TEST(MriKneeModel, FilesTheModelCannotBeMadeForLeaveNothing) {
  vcmtest::Workspace workspace;
  kw::importers::MriKneePoses poses = TwoFrameKnee();
  C3DFile* file = kw::importers::MakeMriKneeMotionFile(poses, g_pDataTable, "/knee/bad.dat").release();
  workspace.files.AddFileToWorkspace(file);
  const int32_t items = workspace.objects.GetSize();
  std::string error;
  poses.blocks.pop_back();  // a frame of two bones
  EXPECT_FALSE(kw::models::classic::MakeMriKneeModel(*file, poses, "/knee/bad.dat", error));
  EXPECT_FALSE(error.empty());
  poses = kw::importers::MriKneePoses();
  EXPECT_FALSE(kw::models::classic::MakeMriKneeModel(*file, poses, "/knee/bad.dat", error));
  EXPECT_EQ(workspace.objects.GetSize(), items);
}

}  // namespace
