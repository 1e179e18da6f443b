// LinkModelWithStaticBase: the link model calibrated from a standing (static) trial. It adds the
// static target table (the mean position of every marker of the calibration file over a frame
// range, and how still the subject stood), virtual targets at fixed offsets from targets, the
// lookup of any item the static trial defines, the model's metric list, the pose of one segment
// from a frame of target records, and the standing-trial construction of landmarks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/link_model_signal_definition.h"
#include "expression/named_metrics.h"
#include "models/core/link_model_base.h"

class CRow;

// A point at a fixed offset, in laboratory axes, from the static position of a parent target.
struct VirtualTarget {
  std::string name;  // at most 255 characters
  int32_t parentTarget = 0;
  std::array<float, 3> offset{};
  bool operator==(const VirtualTarget&) const = default;
};

class LinkModelWithStaticBase : public LinkModelBase {
 public:
  KW_DECLARE_DYNCREATE(LinkModelWithStaticBase);

  LinkModelWithStaticBase();
  explicit LinkModelWithStaticBase(CDataTable* table);
  ~LinkModelWithStaticBase() override;

  void initializeModel() override;
  // Builds the static target table from the file (option is not used here).
  virtual void CalibrateFromStaticTrial(ZIdCapDataFile* file, int option);
  void CalibrateFromStaticTrial(ZIdCapDataFile& file) override { CalibrateFromStaticTrial(&file, 1); }
  virtual int CountVirtualTargetUses(int /*targetNumber*/) { return 1; }
  // For a landmark whose location another computation or another trial gives (a functional
  // joint's, a digitizing wand's tip), why the calibration has none yet, so that it is reported as
  // pending rather than failed; "" for every other landmark.
  virtual std::string PendingLandmarkReason(const CLandmarkItem& /*landmark*/) const { return {}; }
  bool HasStaticBase() const override { return true; }
  std::string GetCalibrationFilePath() const override { return calibrationFilePath; }
  void SetCalibrationFilePath(const std::string& path) override { calibrationFilePath = path; }
  int32_t GetCalibrationStartFrame() const override { return calibrationFirstFrame; }
  int32_t GetCalibrationEndFrame() const override { return calibrationLastFrame; }
  void SetCalibrationStartFrame(int32_t frame) override { calibrationFirstFrame = frame; }
  void SetCalibrationEndFrame(int32_t frame) override { calibrationLastFrame = frame; }
  // The calibration frame range held to the trial's frames before any loop walks it (a stored
  // range may come from a damaged workspace): an unset range (a 0) becomes every frame, and a set
  // one is clamped to 1 .. frames with the end not before the start.
  void ClampCalibrationFrames(int32_t frames);

  float CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets, float originOut[3],
                         float rotationOut[9]) override;
  int CalibrateLandmarks(const std::string& segmentName, CProcessingLog* log, bool reportFailures) override;
  int ComputeLandmarkSignals(ZIdCapDataFile* file, int fileEntry, const std::string& segmentName, int frame,
                             std::vector<TargetDataV2>* frameTargets, const float* segmentOrigin,
                             const float* segmentRotation) override;

  // The standing-trial location (or value) of a named item of the kind: "TARGET" or "LANDMARK"
  // (targets searched first, then landmarks; foundKind says which), "VIRTUAL TARGET", "FLOAT" (the
  // name read as a number) or "METRIC". False, with -999999 three times, when it has none.
  bool GetStaticItemLocation(const std::string& name, std::string& foundKind, const std::string& kind,
                             std::array<float, 3>& location) const;
  // The index of an existing virtual target with that parent and offset, or -1 after adding one
  // with a generated name; -2 (nothing added) for a parent that is not a target number.
  int FindOrAddVirtualTarget(int parentTarget, const float offset[3], int parentInUse);
  int AddNamedVirtualTarget(const std::string& name, int parentTarget, const float offset[3], int parentInUse);
  // Follows a chain of virtual targets down to a static target, summing offsets; false for a
  // number that is not a virtual target or a chain that does not end.
  bool ResolveVirtualTarget(int targetNumber, float offsetOut[3], int& rootTarget) const;

  // The rotation of segment A (named by the definition) relative to reference segment B, relative
  // to their standing-trial orientations, as Cardan angles (degrees) at the definition's axes.
  std::array<float, 3> ComputeJointAngleFromStatic(const LinkModelSignalDefinition& definition, float segmentResidual,
                                                   const float segmentRotation[9], float referenceResidual,
                                                   const float referenceRotation[9]) const;
  std::array<float, 3> ComputeJointAngleFromStaticDouble(const LinkModelSignalDefinition& definition,
                                                         float segmentResidual, const float segmentRotation[9],
                                                         float referenceResidual,
                                                         const float referenceRotation[9]) const;

  // Places one landmark in one frame (Algorithms of the landmark construction).
  void ComputeLandmarkLocation(float rotation[9], const CSegment_Base* segment, const float references[12],
                               const float origin[3], CLandmarkItem& landmark, float location[3],
                               bool evaluateAfresh, const float* heldOffsets = nullptr) const;
  // The offsets ComputeLandmarkLocation would evaluate for the landmark (without evaluateAfresh),
  // the others as they stand.
  std::array<float, 3> LandmarkOffsetsToPlace(const CLandmarkItem& landmark) const;

  // Also forgets the landmark rows kept for the current file (their positions shift).
  bool RemoveLandmark(const std::string& name) override;

  // True when the static target of that number had at least one valid frame.
  bool IsStaticTargetValid(int number) const;

  // The knee alignment device: arm length 0.1 and its canonical marker points (first, second, axis
  // marker) for each side, those the conventional gait model fits.
  void ResetKadDefaults();

  // ===================== Fields =====================
  std::vector<std::string> staticFileNames;
  // Labels of the calibration files, trimmed and upper-cased; entry 0 is a file's placeholder.
  std::vector<std::string> staticTargetNames;
  CNamedMetricList modelMetrics;
  int32_t staticTargetCount = 0;
  float maxStaticStdDev = 0.0f;
  float stdDevWarningThreshold = 0.05f;
  char virtualTargetPrefix = 'v';
  std::vector<VirtualTarget> virtualTargets;
  std::vector<int32_t> targetInUse;
  // n + 2 entries of (x, y, z, w): w = 1 for a valid mean, -1 for none.
  std::vector<std::array<float, 4>> staticTargetPositions;
  // n + 2 labels exactly as the calibration file gives them.
  std::vector<std::string> staticTargetLabels;
  int32_t calibrationLastFrame = 0;
  int32_t calibrationFirstFrame = 0;
  float kadArmLength = 0.1f;
  std::array<std::array<float, 3>, 3> kadRightPoints{};
  std::array<std::array<float, 3>, 3> kadLeftPoints{};
  // Per landmark index, the LANDMARK row of the file being computed (rows belong to the table).
  std::vector<CRow*> landmarkRowCache;
  // The motion file whose rows the cache holds.
  std::string landmarkRowCacheFile;
  // Per landmark index, its segment as the file pass looks it up; filled by
  // PrepareLandmarkSegments for one pose run over a file (landmarks and segments unchanged
  // meanwhile) and emptied by ReleaseLandmarkSegments. Empty: each call looks them up.
  struct LandmarkSegmentLookup {
    bool onLaboratory = false;
    const CSegment_Base* segment = nullptr;
    int32_t index = -1;
  };
  std::vector<LandmarkSegmentLookup> landmarkSegmentCache;
  // Also prepares the landmark groups (below) for the run.
  void PrepareLandmarkSegments();
  void ReleaseLandmarkSegments();
  // The landmarks grouped by the name of their segment, so that a pass for one segment visits that
  // segment's landmarks and not every landmark: prepared for a pose run (with the segment cache)
  // or a build, and kept while the landmark list keeps its length and storage (a landmark added
  // or removed meanwhile has them made again). Landmarks must not change segment meanwhile.
  struct LandmarkGroups {
    bool active = false;
    size_t count = 0;
    const void* storage = nullptr;
    // Keyed by NameKey of the segment name; indices ascending.
    std::unordered_map<std::string, std::vector<uint32_t>> bySegmentName;
    // Per segment index, the group of its name (null for none) and whether it is the laboratory.
    std::vector<const std::vector<uint32_t>*> bySegmentIndex;
    std::vector<bool> segmentOnLaboratory;
    std::vector<uint32_t> onLaboratory;  // landmarks on the laboratory (no segment, or LAB)
    std::vector<uint32_t> free;          // on the laboratory or placed from targets
    // Keyed by NameKey of a segment name, the index of the first segment of that name.
    std::unordered_map<std::string, int32_t> firstSegmentOfName;
  };
  LandmarkGroups landmarkGroups;
  void PrepareLandmarkGroups();
  void ReleaseLandmarkGroups();
  // While a pose run asks for it (frameRecordsFiltered), per landmark index whether a placed
  // landmark joins the frame's target records: only those that some reader of the records (a
  // segment's tracking markers or properties, a landmark's targets or reference) may look up.
  std::vector<char> frameRecordLandmarks;
  bool frameRecordsFiltered = false;
  // While the frames of a file are posed on several threads at once: the file passes then place
  // each landmark with these offsets (LandmarkOffsetsToPlace, made before) instead of evaluating
  // them, mark in `placed` the landmarks they placed (whose offsets are written back after), and
  // make a missing landmark row under `rowLock`. The row cache is then sized to the landmarks.
  struct ConcurrentLandmarkPasses {
    std::vector<std::array<float, 3>> offsets;
    std::unique_ptr<std::atomic<unsigned char>[]> placed;
    std::mutex rowLock;
    // Sample storage for the landmark rows the passes make, reserved together on the calling
    // thread: a row made takes the next unused one (under rowLock).
    std::vector<std::vector<float>> rowStorage;
    size_t rowStorageUsed = 0;
  };
  ConcurrentLandmarkPasses* concurrentLandmarkPasses = nullptr;
  // ComputeLandmarkSignals for the segment of that index, from the prepared groups (as a call
  // with the segment's name).
  int ComputeSegmentLandmarkSignals(ZIdCapDataFile* file, int fileEntry, int32_t segmentIndex, int frame,
                                    std::vector<TargetDataV2>* frameTargets);

 protected:
  // Warns about a standing trial with too much movement (a log entry, as a box inside a
  // computation would stop a pipeline).
  void ReportStaticSpread(CProcessingLog* log) const;

 private:
  void CalibrateLandmarkPasses(const std::string& segmentName, CProcessingLog* log, bool reportFailures, int& placed);
  // The file pass of ComputeLandmarkSignals over the landmarks of group (all when null), whose
  // landmarks are the segment's: the segment's name is compared only with landmarks outside it
  // (it may be null with a group).
  int FileLandmarkPasses(ZIdCapDataFile& file, int fileEntry, const std::string* segmentName, bool callOnLaboratory,
                         const std::vector<uint32_t>* group, int frame, std::vector<TargetDataV2>* frameTargets);
  // The prepared groups made again when the landmark list changed; false when none are prepared.
  bool CurrentLandmarkGroups();
};

// The offsets of a target-based landmark (three references: start, end, lateral object) that
// place it at point when the references stand where they are given; false for a missing value or
// references that fix no frame (coincident or collinear).
bool TargetFrameOffsets(const float references[9], const float point[3], std::array<float, 3>& offsets);

// The standing-trial spread warning text for a maximum standard deviation.
std::string StaticSpreadWarning(float maximum);
