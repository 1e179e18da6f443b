// LinkModel_KSX: the six-degree-of-freedom classic model. Every segment rests on up to four end
// targets of the standing trial (or virtual targets at fixed offsets from them) and is posed in
// every frame on its own by a least-squares fit of its tracking targets; joints are found between
// built segments whose ends meet. The model file (ksx_model_file.cpp), the workspace records
// (ksx_records.cpp), the build (ksx_build.cpp) and the pose (ksx_pose.cpp) have files of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/core/classic_segment.h"
#include "models/core/static_model.h"
#include "models/hybrid/model_operations.h"

class CArchive;
class CRawStream;
class RecordIo;

namespace kw::models::classic {
struct ParsedModelFile;
}

class LinkModel_KSX : public LinkModelWithStaticBase, public IClassicModelSource {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_KSX);

  // Build results of one segment.
  enum BuildResult : int {
    kBuilt = 0,
    kCylinderWithoutDepth = 101,
    kDistalMissing = 102,
    kProximalMissing = 103,
    kTooFewTrackingTargets = 104,
    kNoMass = 105,
  };

  // The bare model of the class factory (no laboratory segment), as a workspace reads it: with the
  // build's 1 kg in place of the subject's mass, which a stored mass replaces.
  LinkModel_KSX();
  // A new model over the workspace signal table with the laboratory segment.
  explicit LinkModel_KSX(CDataTable* table);
  ~LinkModel_KSX() override;

  // ===================== The model =====================
  void initializeModel() override;
  LinkModelKind Kind() const override { return LinkModelKind::KSX; }
  bool SupportsSegmentPicking() override { return true; }
  // Among the segments of the last recomputation, those whose end-target definitions name it.
  int CountSegmentsUsingTarget(int targetNumber) const;
  int CountVirtualTargetUses(int targetNumber) override { return CountSegmentsUsingTarget(targetNumber); }
  ZIdCapDataFile* CalibrationFile() const;
  void RecomputeAssignedFiles(CProcessingLog& log) override;
  std::vector<std::string> SegmentTrackingTargets(const std::string& segment) const override;
  void ShowHideModelBuilderDialogs(bool show) override;

  // ===================== Building =====================
  // Every segment from the standing trial, the landmarks, the joints and the segment chains.
  // Refusals are message boxes (log lines inside a pipeline run).
  void BuildModel(CProcessingLog& log) override;
  virtual int BuildSegment(CSegment& segment);
  // Each end's definition resolved into its target index and offset (a virtual target followed
  // to its real one): kDistalMissing or kProximalMissing when neither target of an end is given.
  int ResolveSegmentEnds(CSegment& segment);
  // The static calibration of one segment; sets its built flag on success.
  void CalibrateClassicSegment(CSegment& segment);
  // Joints between built kinetic segments whose proximal end lies at another's distal end.
  virtual void FindJoints();
  // For each segment: itself, then every segment reached through joints, breadth first.
  void BuildSegmentChains();

  // ===================== Pose =====================
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) override;
  float CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets, float originOut[3],
                         float rotationOut[9]) override;

  // ===================== Files =====================
  bool LoadModelFile(const std::string& path, bool append, int32_t mode) override;
  bool SaveModelFile(const std::string& path, CProcessingLog& log) override;
  // The model file's text as the writer makes it (CRLF lines); false (reason set) when a value
  // cannot be written.
  bool ModelFileText(std::string& text, std::string& reason) const;
  // Reads a model file's text (name: the file, for the refusal); false with the model unchanged for
  // a text the check refuses (classic::CheckModelFileText) or axes not at right angles.
  bool ReadModelFileText(const std::string& text, const std::string& name = "text");
  // The model file's statements as ReadModelFileText takes them, parsed without changing any model.
  static kw::models::classic::ParsedModelFile ParseModelFileText(const std::string& text);
  // ReadModelFileText of a text parsed by ParseModelFileText.
  bool ReadParsedModelFile(const kw::models::classic::ParsedModelFile& parsed, const std::string& name);
  void Serialize(CArchive& ar) override;
  bool SerializeRaw(CRawStream& stream) override;
  void SerializeModel(RecordIo& io);
  // After a workspace read: the standing trial taken back and the model calibrated from it.
  void UpdateSegmentsAfterRead() override;

  // ===================== IClassicModelSource =====================
  std::string ClassicModelName() const override { return modelName; }
  double ClassicSubjectMass() const override { return GivenSubjectMass(); }
  double ClassicSubjectHeight() const override { return subjectHeight; }
  std::array<float, 3> ClassicLabMLAxis() const override { return labMLAxis; }
  std::array<float, 3> ClassicLabAPAxis() const override { return labAPAxis; }
  std::array<float, 3> ClassicLabAxialAxis() const override { return labAxialAxis; }
  float ClassicJointTolerance() const override { return jointTolerance; }
  int32_t ClassicStaticTargetCount() const override { return staticTargetCount; }
  char ClassicVirtualTargetPrefix() const override { return virtualTargetPrefix; }
  std::vector<ClassicVirtualTarget> ClassicVirtualTargets() const override;
  std::vector<int32_t> ClassicTargetUseFlags() const override { return targetInUse; }
  std::vector<ClassicSegmentData> ClassicSegments() const override;
  std::vector<CLandmarkItem> ClassicLandmarks() const override;

  // ===================== Fields =====================
  // The SCALE statements of the last model file read, without semicolons.
  std::vector<std::string> scaleStatements;
  float jointTolerance = 1e-7f;

 protected:
  // The planar model shares this model's file and records with its own SEGMENT and LANDMARK rules.
  virtual bool IsPlanar() const { return false; }
  // Gives a segment its fitted standing frame: its local geometry, the standing and local places
  // of its tracking targets (missing for a target not seen standing), its end positions and its
  // inertia.
  void PlaceFittedSegment(CSegment& segment, const float rotation[9], const float origin[3]);
};

// The six-degree-of-freedom model's build messages.
namespace kw::models::ksx {
inline constexpr const char* kTextNoMass = "Warning - No total body mass has been entered - Default of 1.0kg is used";
// The mass the build takes for the segments when the subject's is not given.
inline constexpr float kDefaultSubjectMass = 1.0f;
inline constexpr const char* kTextNeedsMass = "Segment requires a mass to continue";
// The reason line of a build result (empty for kBuilt and unknown results).
std::string BuildResultReason(int result);

// What a segment needs in every frame: the labels of its tracking targets seen standing (trimmed)
// and their places in the segment.
struct KsxSegmentPlan {
  bool fixedPose = false;
  std::vector<std::string> labels;
  std::vector<std::array<float, 3>> local;
};
KsxSegmentPlan PlanKsxSegment(const CSegment_Base& segment, const ZIdCapDataFile* calibration);
// The least-squares fit of the frame's tracking targets (three at least); planar: two at least,
// plus the first moved by minus the segment's medio-lateral axis in both frames. The residual, or
// -999999 without a pose; a static segment is at its standing pose (residual 0).
float FitKsxSegment(const KsxSegmentPlan& plan, const CSegment_Base& segment, const std::vector<TargetDataV2>& records,
                    float rotation[9], float origin[3], bool planar = false);
}  // namespace kw::models::ksx
