/*
 * Builds a knee model whose bone poses come ready-made from the imported blocks, so posing the
 * model means evaluating landmarks and nothing else. MakeMriKneeModel checks its input, creates
 * the bones, landmarks and muscle, hands the model to the workspace, and then fills the file's
 * pose buffers frame by frame before it calls ComputeModelPose. Slot 0 of the buffers belongs to
 * the laboratory and bone k takes slot k + 1, so the order of the bone table, of the model's
 * segments and of the blocks within a frame must agree. RecomputeAssignedFiles later repeats the
 * landmark step for loaded files that carry the model's name.
 */
#include "models/classic/mri_model.h"

#include <algorithm>
#include <map>
#include <memory>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "importers/tracked_item_readers.h"
#include "models/core/name_compare.h"
#include "models/core/classic_segment.h"
#include "models/core/segment_kinematics.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

KW_IMPLEMENT_DYNCREATE(LinkModel_MRI, LinkModelBase)

LinkModel_MRI::LinkModel_MRI() : LinkModelBase() {}

// Does here what initializeModel does, so a model made with a table has its laboratory segment
// ahead of the bones that MakeMriKneeModel appends.
LinkModel_MRI::LinkModel_MRI(CDataTable* table) : LinkModelBase(table) {
  LinkModelBase::initializeModel();
  CreateLabSegment();
}

void LinkModel_MRI::initializeModel() {
  LinkModelBase::initializeModel();
  CreateLabSegment();
}

void LinkModel_MRI::ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  CDataTable* table = SignalTableFor(&file);
  if (table == nullptr) return;
  // The base's landmark pass over all frames places one segment's landmarks and clears the
  // others', so each segment's are kept before the next segment's pass.
  std::map<std::string, std::vector<float>> placed;
  // With ACLO on FMR and ACLI on TIB, the first pass saves ACLO, and the second clears it and
  // saves ACLI. A landmark already saved needs no second pass over its segment.
  for (const auto& landmark : landmarks) {
    if (!landmark || placed.count(landmark->name) != 0) continue;
    ComputeLandmarkSignalsForFile(&file, landmark->segmentName, 0, nullptr, nullptr, nullptr);
    for (const auto& other : landmarks) {
      if (!other || !EqualNoCase(other->segmentName, landmark->segmentName)) continue;
      if (const CRow* row = table->FindSignal(file.GetFileName(), other->name, SignalTypes::LANDMARK, false, ""))
        placed[other->name] = row->samples;
    }
  }
  // Writing the samples back has to wait until the last pass is over, because a further pass would
  // clear them again.
  for (const auto& [name, samples] : placed) {
    if (CRow* row = table->FindSignal(file.GetFileName(), name, SignalTypes::LANDMARK, false, "")) row->samples = samples;
  }
}

void LinkModel_MRI::RecomputeAssignedFiles(CProcessingLog& log) {
  if (g_pWorkspaceFileList != nullptr) {
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      if (file == nullptr || file->IsIndexed() || !file->IsLoaded() || file->GetModelName() != modelName) continue;
      ComputeModelPose(*file, log);
    }
  }
  numSegments = static_cast<uint32_t>(segments.size());
}

namespace kw::models::classic {

bool MakeMriKneeModel(C3DFile& file, const kw::importers::MriKneePoses& poses, const std::string& modelName,
                      std::string& error) {
  constexpr int32_t kBones = kw::importers::kMriBones;
  // Ten frames need exactly 30 blocks; more or fewer are refused. Both refusals come before
  // anything is created, so neither has anything to undo.
  if (poses.frames <= 0 || poses.blocks.size() != static_cast<size_t>(poses.frames) * kBones) {
    error = "the file holds no frames of three bones";
    return false;
  }
  if (g_pWorkspaceFileList == nullptr) {
    error = "there is no workspace";
    return false;
  }
  auto created = std::make_unique<LinkModel_MRI>(g_pDataTable != nullptr ? g_pDataTable : file.m_pDataTable);
  LinkModel_MRI& model = *created;
  model.SetName(modelName);
  static const char* const kBonesOfTheKnee[kBones][2] = {{"FMR", "femur.wrl"}, {"TIB", "tibia.wrl"}, {"PAT", "patella.wrl"}};
  for (const auto& [code, geometry] : kBonesOfTheKnee) {
    auto segment = std::make_unique<CSegment>(code, 0.5f);
    segment->graphicsFile = geometry;
    segment->SetGraphicsFile(segment->axisMatrix.data());
    segment->SetSegmentLength(1.0f);
    segment->SetMass(0.5f);
    segment->SetProximalRadius(0.5f);
    segment->SetDistalRadius(0.5f);
    segment->inertiaShape = kShapeCone;
    segment->isBuilt = 1;
    model.segments.push_back(std::move(segment));
  }
  model.AddLandmark("ACLO", "FMR", {"0.1", "0.0317", "-0.0083"}, false);
  model.AddLandmark("ACLI", "TIB", {"0.114", "0.023", "-0.0327"}, false);
  model.AddMuscle("ACL", "ACLO", "ACLI");
  // The move below empties the owning pointer, so the model is reached through this plain one
  // afterwards.
  LinkModel_MRI* added = &model;
  g_pWorkspaceFileList->objectList.Add(std::move(created));
  file.SetModelName(added->GetName());
  file.FreeSegmentPoseBuffers();
  file.AllocateSegmentPoseBuffers(kBones + 1);
  added->numSegments = kBones + 1;
  CRow* slots[kBones] = {nullptr, nullptr, nullptr};
  for (int32_t f = 1; f <= poses.frames; ++f) {
    for (int32_t k = 0; k < kBones; ++k) {
      // Frames count from 1 and blocks from 0: frame 2, bone 1 is block (2 - 1) * 3 + 1 = 4.
      const kw::importers::MriBlock& block = poses.blocks[static_cast<size_t>((f - 1) * kBones + k)];
      float* rotation = file.GetSegmentRotation(f, k + 1);
      float* origin = file.GetSegmentPosition(f, k + 1);
      if (rotation == nullptr || origin == nullptr) continue;
      for (int r = 0; r < 3; ++r) {
        // Element (r, c) comes from (c, r) of the block, so rotation[1] takes block.rotation[3].
        for (int c = 0; c < 3; ++c) rotation[3 * r + c] = block.rotation[static_cast<size_t>(3 * c + r)];
      }
      // Block positions are in millimetres: 250 becomes 0.25.
      const float metres[3] = {block.position[0] / 1000.0f, block.position[1] / 1000.0f, block.position[2] / 1000.0f};
      std::copy(metres, metres + 3, origin);
      file.SetSegmentResidual(f, k + 1, 0.0f);
      file.SetSegmentSignalVector("CGPos", kBonesOfTheKnee[k][0], f, &slots[k], metres);
    }
    SetLaboratoryPose(file, f);
  }
  CProcessingLog log;
  added->ComputeModelPose(file, log);
  return true;
}

}  // namespace kw::models::classic
