// LinkModel_MRI: the knee of an MRI knee-data file. Its femur, tibia and patella (FMR, TIB, PAT)
// take their pose in every frame from the file's blocks; the model itself only evaluates its two
// ligament landmarks (ACLO on the femur, ACLI on the tibia) and the ligament muscle ACL between
// them. It is never stored in a workspace.
#pragma once

#include <string>

#include "models/core/link_model_base.h"

class C3DFile;

namespace kw::importers {
struct MriKneePoses;
}

class LinkModel_MRI : public LinkModelBase {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_MRI);

  LinkModel_MRI();
  explicit LinkModel_MRI(CDataTable* table);

  void initializeModel() override;
  // The landmark signals of every frame, 0 included; the poses are the file's.
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) override;
  // The landmark signals of every file assigned to the model (name compared exactly); the poses
  // the file's blocks gave stay.
  void RecomputeAssignedFiles(CProcessingLog& log) override;
  void Serialize(CArchive& /*ar*/) override {}
  bool SerializeRaw(CRawStream& /*stream*/) override { return false; }
  void ShowHideModelBuilderDialogs(bool /*show*/) override {}
};

namespace kw::models::classic {

// The knee model of a motion file made from an MRI knee file (the maker the MRI reader calls):
// a model named modelName with FMR, TIB and PAT, ACLO, ACLI and ACL, added to the workspace and
// assigned to the file, whose poses (each block's matrix transposed, its position in metres) and
// "CGPos" signals it fills. False with the reason (nothing of the model left) for a file without
// frames or blocks other than three per frame, or without a workspace.
bool MakeMriKneeModel(C3DFile& file, const kw::importers::MriKneePoses& poses, const std::string& modelName,
                      std::string& error);

}  // namespace kw::models::classic
