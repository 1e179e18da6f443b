// The hybrid model's poses: every frame of a motion file interleaves segment fits with landmark
// passes, so that segments tracked by landmarks of other segments, and landmarks defined on other
// landmarks, resolve within the frame whatever their order; and the recomputation of every file
// assigned to the model.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/parallel_for.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/sample_memory.h"
#include "data/workspace_services.h"
#include "models/core/model_results.h"
#include "models/core/segment_kinematics.h"
#include "models/core/frame_targets.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_ksx.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "numerics/missing_value.h"
#include "numerics/rigid_body_fit.h"

namespace {
using kw::numerics::kMissing;
// A model of more segments than this logs the progress of its poses.
constexpr size_t kPoseProgressSegments = 1000;
// Frames posed side by side (see ComputeModelPose): at most this many in a block, so that each
// segment's rows and landmark samples are visited once for many frames...
constexpr int32_t kPoseBlockFrames = 128;
// ... and, where the blocks of a stretch of frames go at once on several threads, a file of more
// frames than this.
constexpr int32_t kPoseMinBlockFrames = 32;
// Frames whose records are read ahead of their blocks.
constexpr int32_t kPoseStretchFrames = 512;
// At most this many distinct tracking names have where a frame's records hold them kept per frame
// of a block (see ComputeModelPose).
constexpr size_t kSharedTrackingNames = 256;
// The fields of a tracking record that the gather reads (left unset where not given: a frame's
// gather writes only those it reads).
struct TrackingFields {
  uint8_t valid;
  float x, y, z;
};
// What a lookup of one tracking name in one frame's records found: the record's index (-1: none)
// and, where records are never written over (see ComputeModelPose), its fields, while the records
// number `count` (a frame's records only grow during its passes).
struct FoundTrackingRecord {
  size_t count = SIZE_MAX;
  std::ptrdiff_t index = -1;
  TrackingFields fields{};
};
// Whether a record added under this name is stored under the name its lookup takes: nothing cut
// at a NUL or past a record's name, no blanks trimmed.
bool StoredAsLookedUp(const std::string& name) {
  return name.size() < sizeof(KWDataV2::name) && name.find('\0') == std::string::npos &&
         TrimmedWhitespaceView(name).size() == name.size();
}
// A file's segment poses, in place where its buffers hold every frame for the model's segments
// (as the file's accessors find them), else through the accessors.
class PoseCells {
 public:
  PoseCells(ZIdCapDataFile& file, size_t segments) : file_(file) {
    if (!PoseBuffersHoldEveryFrame(file, segments)) return;
    stride_ = static_cast<size_t>(file.m_PoseCapacity);
    rotations_ = file.m_PoseRotations.data();
    positions_ = file.m_PosePositions.data();
    residuals_ = file.m_PoseResiduals.data();
  }
  // Frame j of the file (1 ..), segment k of the model.
  float Residual(int32_t j, int32_t k) const {
    return residuals_ != nullptr ? residuals_[Cell(j, k)] : file_.GetSegmentResidual(j, k);
  }
  void SetResidual(int32_t j, int32_t k, float residual) {
    if (residuals_ != nullptr) {
      residuals_[Cell(j, k)] = residual;
    } else {
      file_.SetSegmentResidual(j, k, residual);
    }
  }
  float* Position(int32_t j, int32_t k) { return positions_ != nullptr ? positions_ + 3 * Cell(j, k) : file_.GetSegmentPosition(j, k); }
  float* Rotation(int32_t j, int32_t k) { return rotations_ != nullptr ? rotations_ + 9 * Cell(j, k) : file_.GetSegmentRotation(j, k); }

 private:
  size_t Cell(int32_t j, int32_t k) const { return static_cast<size_t>(j) * stride_ + static_cast<size_t>(k); }
  ZIdCapDataFile& file_;
  size_t stride_ = 0;
  float* rotations_ = nullptr;
  float* positions_ = nullptr;
  float* residuals_ = nullptr;
};
constexpr const char* kTextIKFallback =
    "\tWarning! Error: POSE Method is set to IK but an error was detected in the IK model - switching to 6 DOF";
}  // namespace

bool LinkModel_Hybrid::PoseFramesConcurrently(const ZIdCapDataFile& file, const CDataTable* table, int32_t entry,
                                              int32_t block) const {
  if (block <= 1 || table == nullptr || entry < 0 || file.m_FrameCount <= block || kw::core::ParallelThreads() < 2)
    return false;
  // A landmark between four targets may change how it is placed while it is placed: frames in turn.
  for (const auto& landmark : landmarks) {
    if (landmark->useTargets && landmark->targetNames.size() == 4) return false;
  }
  // A frame's landmark sample is written in place only in rows that hold every frame.
  const size_t samples = static_cast<size_t>(3) * static_cast<size_t>(file.m_FrameCount);
  const DataTableFileEntry::RowList* rows = table->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::LANDMARK);
  if (rows == nullptr) return true;
  return std::all_of(rows->begin(), rows->end(), [samples](const auto& row) { return row->samples.size() >= samples; });
}

void LinkModel_Hybrid::ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) {
  CDataTable* table = SignalTableFor(&file);
  int32_t entry = -1;
  if (table != nullptr && !table->FindFileEntry(file.GetFileName(), entry)) entry = -1;
  std::vector<TargetDataV2> targets;
  targets.reserve(1024);
  landmarkRowCache.clear();
  landmarkRowCacheFile.clear();
  PrepareLandmarkSegments();
  const int32_t segmentCount = static_cast<int32_t>(segments.size());
  const bool afterInverseKinematics = kw::models::PoseAfterInverseKinematics();
  std::vector<bool> inIK(segments.size(), false);
  for (size_t k = 1; k < segments.size(); ++k) inIK[k] = segments[k] && IsSegmentInIK(segments[k]->GetName());
  // Segments a device poses from the frame's analog records.
  std::vector<CSegment_Hybrid_Base*> fromAnalogs(segments.size(), nullptr);
  bool anyFromAnalogs = false;
  for (size_t k = 1; k < segments.size(); ++k) {
    auto* hybrid = dynamic_cast<CSegment_Hybrid_Base*>(segments[k].get());
    if (hybrid != nullptr && hybrid->PosedFromAnalogs()) {
      fromAnalogs[k] = hybrid;
      anyFromAnalogs = true;
    }
  }
  // With marker-tracked segments only, what reads a frame's records is known: a landmark joins
  // them only when a segment or landmark looks it up (a model of many landmarks would otherwise
  // insert every one of them into every frame's records).
  bool knownReaders = !anyFromAnalogs;
  // Segments of the generic kind find their markers where the frame before had them.
  std::vector<CSegment_KSX*> markerTracked(segments.size(), nullptr);
  // and look their tracking names up by keys made once (trackingKeys[trackingKeyStart[k] ...]).
  std::vector<TargetRecordKey> trackingKeys;
  std::vector<size_t> trackingKeyStart(segments.size(), 0);
  for (size_t k = 1; k < segments.size(); ++k) {
    const CSegment_Base* kind = segments[k].get();
    const bool generic = kind != nullptr && typeid(*kind) == typeid(CSegment_KSX);
    if (generic) {
      markerTracked[k] = static_cast<CSegment_KSX*>(segments[k].get());
      trackingKeyStart[k] = trackingKeys.size();
      for (const std::string& name : markerTracked[k]->trackingTargetNames) trackingKeys.push_back(MakeTargetRecordKey(name));
    }
    knownReaders = knownReaders && (segments[k] == nullptr || generic);
  }
  // The segments' tracking names, told apart (trackingKeyIds[i]: which of the distinct ones key i is),
  // so that a name many segments track is looked up once per frame while the frame's records stay as
  // they are. A name that matches no record is not shared.
  constexpr uint32_t kUnshared = UINT32_MAX;
  std::vector<uint32_t> trackingKeyIds(trackingKeys.size(), kUnshared);
  size_t sharedNames = 0;
  {
    std::unordered_map<std::string_view, uint32_t> ids;
    for (size_t i = 0; i < trackingKeys.size() && ids.size() <= kSharedTrackingNames; ++i) {
      if (trackingKeys[i].matchesNone) continue;
      trackingKeyIds[i] = ids.emplace(trackingKeys[i].key, static_cast<uint32_t>(ids.size())).first->second;
    }
    sharedNames = ids.size();
    if (sharedNames > kSharedTrackingNames) {
      std::fill(trackingKeyIds.begin(), trackingKeyIds.end(), kUnshared);
      sharedNames = 0;
    }
  }
  // A landmark joins a frame's records only when no record is found under its name; a record is
  // then written over in place (the records' count staying the same) only where a landmark is
  // stored under another name than its lookup takes. Without such a landmark the fields of a
  // record found once are kept with the lookup.
  const bool keepFields = std::all_of(landmarks.begin(), landmarks.end(),
                                      [](const auto& landmark) { return StoredAsLookedUp(landmark->name); });
  frameRecordLandmarks.assign(landmarks.size(), 1);
  frameRecordsFiltered = knownReaders;
  if (knownReaders) {
    std::unordered_set<std::string> looked;
    for (size_t k = 1; k < segments.size(); ++k) {
      const auto* segment = dynamic_cast<const CSegment_Hybrid_Base*>(segments[k].get());
      if (segment == nullptr) continue;
      for (const std::string& name : segment->trackingTargetNames) looked.insert(FrameRecordKey(name));
      for (const SegmentProperty& property : segment->properties) looked.insert(FrameRecordKey(property.value));
    }
    for (const auto& landmark : landmarks) {
      for (const std::string& name : landmark->targetNames) looked.insert(FrameRecordKey(name));
      looked.insert(FrameRecordKey(landmark->referenceLocationName));
    }
    for (size_t i = 0; i < landmarks.size(); ++i) frameRecordLandmarks[i] = looked.count(FrameRecordKey(landmarks[i]->name)) != 0;
  }
  std::vector<AnalogDataV2> analogs;
  // A model of many segments says how far its poses are, each tenth of the frames.
  const int32_t progressFrames =
      segments.size() > kPoseProgressSegments ? std::max<int32_t>(1, (file.m_FrameCount + 9) / 10) : 0;
  const auto logProgress = [&](int32_t j) {
    if (progressFrames > 0 && j > 1 && (j - 1) % progressFrames == 0)
      kw::models::ProgressLog(log).AddString(FormatStdString("\tModel %s: segment poses of %s, %d of %d frames.",
                                                             modelName.c_str(), file.m_FileName.c_str(), j - 1,
                                                             file.m_FrameCount),
                                             LOG_INFORMATION);
  };
  // A frame's poses depend on that frame alone, so that the frames of a block go through the passes
  // side by side: each segment, its landmarks and their rows are then visited once for the block
  // rather than once a frame. Segments of other kinds than the generic one (and devices) may keep
  // something from frame to frame, so with any of them the frames go one by one.
  const int32_t block = knownReaders ? kPoseBlockFrames : 1;
  const size_t blockFrames = static_cast<size_t>(block);
  // What the passes over one block use: a segment's fits of the block's frames are made side by
  // side (each frame's markers, measured then local, rotation and origin where the frame has no
  // pose buffer).
  struct BlockWork {
    std::vector<int32_t> open, stillOpen;
    std::vector<char> moved;
    std::vector<float> fitPoints;
    std::vector<std::array<float, 9>> fitRotations;
    std::vector<std::array<float, 3>> fitScratch;
    std::vector<RigidBodyFit> fits;
    std::vector<int32_t> fitFrames;
    std::vector<int32_t> recordHints;
    // Per frame of the block and distinct tracking name (frame * sharedNames + name).
    std::vector<FoundTrackingRecord> foundRecords;
  };
  const auto newWork = [&] {
    BlockWork work;
    work.moved.assign(blockFrames, 0);
    work.open.reserve(blockFrames);
    work.stillOpen.reserve(blockFrames);
    work.fitPoints.resize(blockFrames * 6 * kMaxTrackingTargets);
    work.fitRotations.resize(blockFrames);
    work.fitScratch.resize(blockFrames);
    work.fits.resize(blockFrames);
    work.fitFrames.resize(blockFrames);
    work.recordHints.assign(segments.size() * kMaxTrackingTargets, -1);
    work.foundRecords.resize(blockFrames * sharedNames);
    return work;
  };
  // The buffers stay where they are through the passes.
  PoseCells poses(file, segments.size());
  // The passes over the frames first .. first + count - 1, whose records are targets[0 .. count - 1]
  // (their laboratory poses set).
  const auto poseBlock = [&](BlockWork& work, int32_t first, int32_t count, std::vector<TargetDataV2>* targets) {
    std::vector<int32_t>& open = work.open;
    std::vector<char>& moved = work.moved;
    open.clear();
    std::fill(work.foundRecords.begin(), work.foundRecords.end(), FoundTrackingRecord{});
    for (int32_t b = 0; b < count; ++b) {
      ComputeLandmarkSignals(&file, entry, "", first + b, &targets[b], nullptr, nullptr);
      open.push_back(b);
    }
    for (int32_t pass = 0; pass < 2 * segmentCount && !open.empty(); ++pass) {
      for (const int32_t b : open) moved[static_cast<size_t>(b)] = 0;
      for (int32_t k = 1; k < segmentCount; ++k) {
        CSegment_Base* segment = segments[static_cast<size_t>(k)].get();
        if (segment == nullptr) continue;
        CSegment_Hybrid_Base* device = fromAnalogs[static_cast<size_t>(k)];
        CSegment_KSX* marked = markerTracked[static_cast<size_t>(k)];
        int32_t* hints = &work.recordHints[static_cast<size_t>(k) * kMaxTrackingTargets];
        // After the inverse kinematics a segment of an IK link keeps what it gave it, missing
        // where it solved nothing: a fit would mix the two methods.
        const bool fitted = !(afterInverseKinematics && inIK[static_cast<size_t>(k)]);
        // The generic segment's fits of the block's frames go side by side (their eigen steps share
        // vector lanes), each as ComputeSegmentPose makes it.
        const bool batched = block > 1 && marked != nullptr && device == nullptr && !marked->useFixedPose && marked->isBuilt;
        if (batched) {
          size_t fitCount = 0;
          for (const int32_t b : open) {
            const int32_t j = first + b;
            if (!fitted || poses.Residual(j, k) != kMissing) continue;
            const size_t at = static_cast<size_t>(b);
            float* measured = &work.fitPoints[at * 6 * kMaxTrackingTargets];
            float* local = measured + 3 * kMaxTrackingTargets;
            const std::vector<TargetDataV2>& records = targets[at];
            const size_t keyStart = trackingKeyStart[static_cast<size_t>(k)];
            FoundTrackingRecord* found = work.foundRecords.data() + at * sharedNames;
            TrackingFields read[kMaxTrackingTargets];
            const auto fieldsOf = [&read](size_t i, const TargetDataV2* record) -> const TrackingFields* {
              if (record == nullptr) return nullptr;
              read[i] = {record->valid, record->x, record->y, record->z};
              return &read[i];
            };
            const size_t markers = marked->GatherTrackingRecords(
                [&](size_t i) -> const TrackingFields* {
                  const TargetRecordKey& key = trackingKeys[keyStart + i];
                  const uint32_t id = trackingKeyIds[keyStart + i];
                  if (id == kUnshared) return fieldsOf(i, FindTargetRecordByKey(records, key, hints[i]));
                  FoundTrackingRecord& place = found[id];
                  if (place.count != records.size()) {
                    const TargetDataV2* record = FindTargetRecordByKey(records, key, hints[i]);
                    place = {records.size(), record != nullptr ? record - records.data() : -1, {}};
                    if (record != nullptr) place.fields = {record->valid, record->x, record->y, record->z};
                  }
                  if (place.index < 0) return nullptr;
                  if (keepFields) return &place.fields;
                  return fieldsOf(i, &records[static_cast<size_t>(place.index)]);
                },
                measured, local);
            if (markers < 3) continue;  // no pose: the outputs stay as they are
            float* origin = poses.Position(j, k);
            work.fits[fitCount] = {static_cast<int>(markers), measured, local, work.fitRotations[at].data(),
                                   origin != nullptr ? origin : work.fitScratch[at].data(), 0.0f};
            work.fitFrames[fitCount++] = b;
          }
          FitRigidBodies(work.fits.data(), fitCount);
          for (size_t i = 0; i < fitCount; ++i) {
            const RigidBodyFit& fit = work.fits[i];
            const int32_t j = first + work.fitFrames[i];
            if (fit.residual == kMissing || poses.Position(j, k) == nullptr) continue;
            std::copy(fit.rotation, fit.rotation + 9, poses.Rotation(j, k));
            poses.SetResidual(j, k, fit.residual);
            moved[static_cast<size_t>(work.fitFrames[i])] = 1;
          }
        } else {
          for (const int32_t b : open) {
            const int32_t j = first + b;
            if (!fitted || poses.Residual(j, k) != kMissing) continue;
            const std::vector<TargetDataV2>& frameTargets = targets[b];
            float rotation[9];
            float* origin = poses.Position(j, k);
            float scratch[3];
            float* out = origin != nullptr ? origin : scratch;
            const float residual = device != nullptr   ? device->ComputeLivePose(analogs, frameTargets, rotation, scratch)
                                   : marked != nullptr ? marked->ComputeSegmentPose(frameTargets, rotation, out, hints)
                                                       : segment->ComputeSegmentPose(frameTargets, rotation, out);
            if (device != nullptr && residual != kMissing && origin != nullptr) std::copy(scratch, scratch + 3, origin);
            if (residual != kMissing && origin != nullptr) {
              std::copy(rotation, rotation + 9, poses.Rotation(j, k));
              poses.SetResidual(j, k, residual);
              moved[static_cast<size_t>(b)] = 1;
            }
          }
        }
        for (const int32_t b : open) {
          if (ComputeSegmentLandmarkSignals(&file, entry, k, first + b, &targets[b]) != 0)
            moved[static_cast<size_t>(b)] = 1;
        }
      }
      work.stillOpen.clear();
      for (const int32_t b : open) {
        const int placed = ComputeLandmarkSignals(&file, entry, "", first + b, &targets[b], nullptr, nullptr);
        if (placed != 0 || moved[static_cast<size_t>(b)] != 0) work.stillOpen.push_back(b);
      }
      open.swap(work.stillOpen);
    }
  };
  if (PoseFramesConcurrently(file, table, entry, std::min(block, kPoseMinBlockFrames))) {
    // The blocks of a stretch of frames go at once on the cores there are: their records are read
    // first (the file reads them in frame order), each block then writes only its frames' cells and
    // samples. The progress lines due in a stretch are written after it, on this thread, in order.
    ConcurrentLandmarkPasses concurrent;
    concurrent.offsets.resize(landmarks.size());
    for (size_t i = 0; i < landmarks.size(); ++i) concurrent.offsets[i] = LandmarkOffsetsToPlace(*landmarks[i]);
    concurrent.placed = std::make_unique<std::atomic<unsigned char>[]>(landmarks.size());
    landmarkRowCache.assign(landmarks.size(), nullptr);
    landmarkRowCacheFile = file.m_FileName;
    // The storage of the landmark rows the threads may make, reserved here together.
    for (const auto& landmark : landmarks) {
      if (!landmark->calibrationOnly &&
          table->FindSignalInFile(entry, SignalTypes::LANDMARK, landmark->name, false, "") == nullptr)
        concurrent.rowStorage.emplace_back();
    }
    std::vector<std::pair<std::vector<float>*, size_t>> rowStorage;
    rowStorage.reserve(concurrent.rowStorage.size());
    for (std::vector<float>& samples : concurrent.rowStorage)
      rowStorage.emplace_back(&samples, 3 * static_cast<size_t>(file.m_FrameCount));
    kw::data::ReserveSampleArraysOnAllCores(rowStorage);
    concurrentLandmarkPasses = &concurrent;
    // A landmark row a thread makes marks the workspace modified: marked here, so that whatever
    // follows the mark (the window's title) happens on this thread. (The poses' centre of mass
    // marks it in any case.)
    kw::data::Workspace().SetModifiedFlag(true);
    struct Reset {
      ConcurrentLandmarkPasses*& passes;
      ~Reset() { passes = nullptr; }
    } reset{concurrentLandmarkPasses};
    std::vector<std::vector<TargetDataV2>> stretchTargets(static_cast<size_t>(kPoseStretchFrames));
    const int32_t threads = kw::core::ParallelThreads();
    std::vector<BlockWork> works(static_cast<size_t>(threads));
    std::vector<int32_t> starts;
    for (int32_t first = 1; first <= file.m_FrameCount;) {
      // Stretches of even length, none longer than kPoseStretchFrames.
      const int32_t left = file.m_FrameCount - first + 1;
      const int32_t stretches = (left + kPoseStretchFrames - 1) / kPoseStretchFrames;
      const int32_t last = first + (left + stretches - 1) / stretches - 1;
      for (int32_t j = first; j <= last; ++j) {
        SetLaboratoryPose(file, j);
        std::vector<TargetDataV2>& targets = stretchTargets[static_cast<size_t>(j - first)];
        targets.clear();
        file.GetTargetsAtNextFrame(targets, entry, j, true);
      }
      // Blocks of a thread's share of the frames left (at most the largest size), taken in turn:
      // frames and cores differ in speed, and the blocks that end a stretch are short, so that the
      // threads reach its end together.
      starts.clear();
      for (int32_t at = first; at <= last; at += std::min(block, (last - at + threads) / threads)) starts.push_back(at);
      starts.push_back(last + 1);
      kw::core::ParallelFor(starts.size() - 1, [&](size_t n, size_t thread) {
        BlockWork& mine = works[thread];
        if (mine.moved.empty()) mine = newWork();
        const int32_t start = starts[n];
        poseBlock(mine, start, starts[n + 1] - start, &stretchTargets[static_cast<size_t>(start - first)]);
      });
      for (int32_t j = first; j <= last; ++j) logProgress(j);
      first = last + 1;
    }
    // The offsets as the passes that placed each landmark would have left them.
    for (size_t i = 0; i < landmarks.size(); ++i) {
      if (concurrent.placed[i].load() != 0) landmarks[i]->offsets = concurrent.offsets[i];
    }
  } else {
    BlockWork work = newWork();
    std::vector<std::vector<TargetDataV2>> blockTargets(blockFrames);
    for (auto& targets : blockTargets) targets.reserve(1024);
    for (int32_t first = 1; first <= file.m_FrameCount; first += block) {
      const int32_t count = std::min(block, file.m_FrameCount - first + 1);
      for (int32_t b = 0; b < count; ++b) {
        const int32_t j = first + b;
        logProgress(j);
        SetLaboratoryPose(file, j);
        std::vector<TargetDataV2>& targets = blockTargets[static_cast<size_t>(b)];
        targets.clear();
        if (entry >= 0) file.GetTargetsAtNextFrame(targets, entry, j, true);
        if (anyFromAnalogs) {
          analogs.clear();
          if (entry >= 0) file.GetAnalogsAtFrame(analogs, entry, j, table->UseProcessedAnalogs != 0);
        }
      }
      poseBlock(work, first, count, blockTargets.data());
    }
  }
  landmarkRowCache.clear();
  landmarkRowCacheFile.clear();
  ReleaseLandmarkSegments();
}

void LinkModel_Hybrid::ComputeSegmentPoseForFile(CSegment_Base& segment, ZIdCapDataFile& file) {
  const int index = FindSegmentIndex(segment.GetName());
  CDataTable* table = SignalTableFor(&file);
  int32_t entry = -1;
  if (index < 0 || table == nullptr || !table->FindFileEntry(file.GetFileName(), entry)) return;
  std::vector<TargetDataV2> targets;
  targets.reserve(1024);
  for (int32_t j = 1; j <= file.m_FrameCount; ++j) {
    targets.clear();
    file.GetTargetsAtNextFrame(targets, entry, j, true);
    float rotation[9];
    float* origin = file.GetSegmentPosition(j, index);
    if (origin == nullptr) continue;
    const float residual = segment.ComputeSegmentPose(targets, rotation, origin);
    if (residual == kMissing) continue;
    std::copy(rotation, rotation + 9, file.GetSegmentRotation(j, index));
    file.SetSegmentResidual(j, index, residual);
  }
}

void LinkModel_Hybrid::RecomputeAssignedFiles(CProcessingLog& log) {
  if (poseMethod == 1 && !ValidateIKModel()) {
    log.AddString(kTextIKFallback, LOG_WARNING);
    poseMethod = 0;
    ResetSegmentIKSettings();
  }
  std::vector<const ZIdCapDataFile*> recomputed;
  if (g_pWorkspaceFileList != nullptr) {
    CObjList& list = g_pWorkspaceFileList->objectList;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
      auto* file = dynamic_cast<ZIdCapDataFile*>(list.GetAt(i));
      if (file == nullptr || !file->IsLoaded() || file->GetModelName() != modelName) continue;
      ComputePoseForFile(file, log);
      recomputed.push_back(file);
    }
  }
  kw::models::AppendEntries(*modelLog, log);
  // A recompute for a command (a workspace it reads) that reports elsewhere tells the command too;
  // the read that only checks a workspace reports nothing.
  if (g_pDocument == nullptr || !g_pDocument->IsValidating()) {
    kw::models::CopyWarningsAndErrorsToNoticeLog(log);
    kw::models::ModelResults().Append(log);
    if (kw::models::HasWarningsOrErrors(log)) kw::models::ModelResults().Show();
  }
  numSegments = static_cast<uint32_t>(segments.size());
  if (g_pWorkspaceFileList != nullptr) {
    // A standing trial recomputed above has its centre of mass already.
    ZIdCapDataFile* calibration = g_pWorkspaceFileList->FindCalibrationFileByPath(calibrationFilePath);
    if (calibration != nullptr && std::find(recomputed.begin(), recomputed.end(), calibration) == recomputed.end())
      ComputeCenterOfMass(calibration);
  }
  reuseStoredIKResults = false;
}
