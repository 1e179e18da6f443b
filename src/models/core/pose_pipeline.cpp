// The per-file pipeline of a link model: assignment to a motion file, the ten steps of
// ComputePoseForFile, the subject metrics of a file and the whole-body centre of mass.
#include <algorithm>
#include <array>

#include "core/parallel_for.h"

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/workspace_services.h"
#include "models/core/link_model_base.h"
#include "models/core/model_kinetics.h"
#include "models/core/model_results.h"
#include "models/core/segment_kinematics.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {
bool g_poseAfterInverseKinematics = false;

CDataTable* TableOf(const LinkModelBase& model, const ZIdCapDataFile& file) { return model.SignalTableFor(&file); }

void StoreSubjectMetric(CDataTable& table, const std::string& path, const char* name, float value) {
  CRow* row = table.FindSignal(path, name, SignalTypes::METRIC, true, "");
  if (row == nullptr) {
    auto created = std::make_unique<CRow>(path, name, "", SignalTypes::METRIC, 1);
    if (!table.AddSignal(created.get())) return;
    row = created.release();
  }
  row->samples.clear();
  row->componentsStored = 1;
  row->componentsUsed = 1;
  row->samples.push_back(value);
}

// The subject's mass (none when only a default stands in for it) and height as metrics of the file.
void StoreSubjectMetrics(const LinkModelBase& model, CDataTable& table, const ZIdCapDataFile& file) {
  // The subject's mass, not a default standing in for it: what is divided by the metric would be
  // per kilogram of nobody.
  if (model.HasSubjectMass()) {
    StoreSubjectMetric(table, file.GetFileName(), "MASS", static_cast<float>(model.GetSubjectMass()));
  } else {
    table.DeleteSignal("MASS", SignalTypes::METRIC, file.GetFileName(), true, "");
  }
  StoreSubjectMetric(table, file.GetFileName(), "HEIGHT", static_cast<float>(model.GetSubjectHeight()));
}

void DeleteOriginalLandmarks(CDataTable& table, const std::string& path) {
  int32_t entry = 0;
  if (!table.FindFileEntry(path, entry)) return;
  const DataTableFileEntry::RowList* slot = table.FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::LANDMARK);
  if (slot == nullptr) return;
  for (size_t i = slot->size(); i-- > 0;) {
    const CRow& row = *(*slot)[i];
    if (!row.processed && row.folder.empty()) table.DeleteSignalAt(static_cast<int32_t>(i), entry, SignalTypes::LANDMARK);
  }
}
}  // namespace

namespace kw::models {
bool PoseAfterInverseKinematics() { return g_poseAfterInverseKinematics; }
}  // namespace kw::models

void LinkModelBase::AssignToMotionFile(ZIdCapDataFile& file) {
  // The mark tells the workspace reader that the file has a model: its stored parameters are
  // then taken as they are instead of being regenerated from its signals.
  file.m_ModelAssignedMark = 1;
  if (modelName == file.GetModelName()) return;
  file.SetModelName(modelName);
  file.FreeSegmentPoseBuffers();
  CProcessingLog log = kw::models::NewModelLog();
  ComputePoseForFile(&file, log);
  numSegments = static_cast<uint32_t>(segments.size());
  // The run's messages stay with the model; its warnings and errors are shown: run by a command,
  // as lines of the command's log.
  kw::models::AppendEntries(*modelLog, log);
  if (kw::models::CopyWarningsAndErrorsToNoticeLog(log)) return;
  if (kw::models::HasWarningsOrErrors(log)) {
    kw::models::ModelResults().Append(log);
    kw::models::ModelResults().Show();
  }
}

void LinkModelBase::ComputePoseForFile(ZIdCapDataFile& file) {
  CProcessingLog log = kw::models::NewModelLog();
  ComputePoseForFile(&file, log);
}

void LinkModelBase::ComputePoseForFile(ZIdCapDataFile* file, CProcessingLog& log) {
  if (file == nullptr) return;
  file->FreeSegmentPoseBuffers();
  log.AddMessageName(24227, file->GetFileName());
  if (poseMethod == 1 || poseMethod == 2) {
    // A first pose of every segment gives the inverse kinematics its start values.
    Initialize(*file, log);
    ComputeModelPose(*file, log);
    if (!reuseStoredIKResults) {
      file->ClearInverseKinematicsSignals();
      ComputeInverseKinematics(file, &log);
    } else {
      if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = this;
      if (!kw::models::ApplyStoredInverseKinematics(*file, *this, &log)) {
        file->ClearInverseKinematicsSignals();
        ComputeModelPose(*file, log);
      }
    }
    InitializePostGOM(*file, log);
    g_poseAfterInverseKinematics = true;
    ComputeModelPose(*file, log);
    g_poseAfterInverseKinematics = false;
  } else {
    file->ClearInverseKinematicsSignals();
    Initialize(*file, log);
    ComputeModelPose(*file, log);
  }
  AssignForcePlates(*file);
  if (CDataTable* table = TableOf(*this, *file)) table->DeleteTypeInFile(file->GetFileName(), SignalTypes::KINETIC_KINEMATIC);
  ComputeAssignedForces(*file);
  ComputeKinematics(*file);
  ComputeKinetics(*file);
  ComputeCenterOfMass(file);
  kw::models::ModelKinetics().ReportGaps(*this, *file, log);
}

void LinkModelBase::Initialize(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  CDataTable* table = TableOf(*this, file);
  if (table == nullptr) return;
  StoreSubjectMetrics(*this, *table, file);
  DeleteOriginalLandmarks(*table, file.GetFileName());
}

void LinkModelBase::SubjectValuesChanged() {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || g_pWorkspaceModelList == nullptr || segments.size() < 2 ||
      g_pWorkspaceModelList->FindWorkspaceModel(modelName) != this)
    return;
  // The files the pose pipeline has run for: the mass-dependent steps again, the poses and
  // kinematics as they are.
  std::vector<const ZIdCapDataFile*> redone;
  for (ZIdCapDataFile* file : files->objectList.MotionFiles()) {
    if (file == nullptr || !file->IsLoaded() || file->GetModelName() != modelName || !file->HasSegmentPoseBuffers())
      continue;
    CDataTable* table = TableOf(*this, *file);
    if (table == nullptr) continue;
    StoreSubjectMetrics(*this, *table, *file);
    ComputeKinetics(*file);
    ComputeCenterOfMass(file);
    redone.push_back(file);
  }
  ZIdCapDataFile* calibration = files->FindCalibrationFileByPath(calibrationFilePath);
  if (calibration != nullptr && calibration->HasSegmentPoseBuffers() &&
      std::find(redone.begin(), redone.end(), calibration) == redone.end())
    ComputeCenterOfMass(calibration);
  if (CDataTable* table = SignalTableFor(nullptr)) table->MarkSignalsChanged();
}

void LinkModelBase::InitializePostGOM(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  if (CDataTable* table = TableOf(*this, file)) DeleteOriginalLandmarks(*table, file.GetFileName());
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i] && IsSegmentInIK(segments[i]->GetName())) continue;
    for (int32_t f = 0; f <= file.m_FrameCount; ++f) file.SetSegmentResidual(f, static_cast<int32_t>(i), kModelMissing);
  }
}

void LinkModelBase::ComputeCenterOfMass(ZIdCapDataFile* file) {
  if (file == nullptr) return;
  const auto massOf = [](const CSegment_Base& s) { return s.mass == kModelMissing ? 0.0f : s.mass; };
  float total = 0.0f;
  int counted = 0;
  for (size_t i = 1; i < segments.size(); ++i) {
    if (!segments[i] || segments[i]->kinematicOnly) continue;
    total += massOf(*segments[i]);
    ++counted;
  }
  CDataTable* table = TableOf(*this, *file);
  if (table == nullptr) return;
  table->DeleteSignal("CenterOfMass", SignalTypes::KINETIC_KINEMATIC, file->GetFileName(), true, "Model");
  int32_t entry = -1;
  table->FindFileEntry(file->GetFileName(), entry);
  std::vector<CRow*> slots(segments.size(), nullptr);
  const auto summed = [&](const CSegment_Base* segment) {
    return segment != nullptr && !segment->kinematicOnly && segment->isBuilt;
  };
  // Each segment's centre row, found before the frames are shared among threads (a segment
  // without one reads as missing and leaves its frames one by one).
  bool everyRow = true;
  for (size_t i = 1; i < segments.size(); ++i) {
    if (!summed(segments[i].get())) continue;
    float cg[3];
    file->GetCGPosAt(segments[i]->GetName(), 1, entry, &slots[i], cg);
    everyRow = everyRow && slots[i] != nullptr;
  }
  // The frames of a block side by side, each summing the segments in their order, so that each
  // segment's row is read in order; blocks at once on the cores there are when every row is there.
  constexpr int32_t kBlock = 64;
  const int32_t frames = std::max<int32_t>(file->m_FrameCount, 0);
  // GetSegmentResidual, read in place when the buffers hold every frame of every segment.
  const bool posesInPlace = PoseBuffersHoldEveryFrame(*file, segments.size());
  const auto residualAt = [&](int32_t f, size_t i) {
    return posesInPlace ? file->m_PoseResiduals[static_cast<size_t>(f) * static_cast<size_t>(file->m_PoseCapacity) + i]
                        : file->GetSegmentResidual(f, static_cast<int32_t>(i));
  };
  std::vector<std::array<float, 3>> centres(static_cast<size_t>(frames));
  const auto sumBlock = [&](size_t blockIndex) {
    const int32_t first = 1 + static_cast<int32_t>(blockIndex) * kBlock;
    const int32_t inBlock = std::min(kBlock, frames - first + 1);
    double sum[kBlock][3] = {};
    int present[kBlock] = {};
    for (size_t i = 1; i < segments.size(); ++i) {
      const CSegment_Base* segment = segments[i].get();
      if (!summed(segment)) continue;
      const std::string& name = segment->GetName();
      const float m = massOf(*segment);
      for (int32_t b = 0; b < inBlock; ++b) {
        const int32_t f = first + b;
        if (residualAt(f, i) == kModelMissing) continue;
        float cg[3];
        if (const CRow* row = slots[i]) {
          // As GetCGPosAt reads a row it has.
          const int64_t base = (static_cast<int64_t>(f) - 1) * row->componentsStored;
          if (base >= 0 && base + 2 < static_cast<int64_t>(row->samples.size())) {
            for (int c = 0; c < 3; ++c) cg[c] = row->samples[static_cast<size_t>(base + c)];
          } else {
            cg[0] = cg[1] = cg[2] = kModelMissing;
          }
        } else {
          file->GetCGPosAt(name, f, entry, &slots[i], cg);
        }
        for (int c = 0; c < 3; ++c) sum[b][c] += static_cast<double>(m) * cg[c];
        ++present[b];
      }
    }
    for (int32_t b = 0; b < inBlock; ++b) {
      std::array<float, 3>& value = centres[static_cast<size_t>(first + b - 1)];
      value = {kModelMissing, kModelMissing, kModelMissing};
      if (present[b] == counted && counted != 0 && total > 0.0f) {
        for (int c = 0; c < 3; ++c) value[static_cast<size_t>(c)] = static_cast<float>(sum[b][c] / total);
      }
    }
  };
  const size_t blocks = static_cast<size_t>((frames + kBlock - 1) / kBlock);
  if (everyRow) {
    kw::core::ParallelFor(blocks, sumBlock);
  } else {
    for (size_t b = 0; b < blocks; ++b) sumBlock(b);
  }
  CRow* centreSlot = nullptr;
  for (int32_t f = 1; f <= frames; ++f) file->SetModelCenterOfMass(f, &centreSlot, centres[static_cast<size_t>(f - 1)].data());
  kw::data::Workspace().SetModifiedFlag(true);
}
