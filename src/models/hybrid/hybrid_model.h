// LinkModel_Hybrid: the link model that users define from marker-based segment definitions. Its
// segments (hybrid segments) know their tracking markers and compute their own poses; the model
// holds the segments, landmarks and subject data and orchestrates calibration from one or more
// standing trials, pose computation, building, templates, XML export and persistence.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/motionfile/draw_sink.h"
#include "expression/workspace_references.h"
#include "models/core/static_model.h"
#include "models/hybrid/digitizing_point.h"
#include "models/hybrid/digitizing_wand.h"
#include "models/hybrid/functional_joint.h"
#include "models/hybrid/hybrid_segment.h"

class CArchive;
class CRawStream;
class CPipeline;
class RecordIo;

// What the 3D view passes to the model's drawing.
struct ModelDrawOptions {
  float targetSize = 0.01f;             // "TargetSize" of the view
  bool axesAtCentreOfMass = false;      // axis-placement option: triads at the centre of gravity
  std::vector<int> highlightedSegments;  // segment indices
};

class LinkModel_Hybrid : public LinkModelWithStaticBase, public IExpressionLinkModel {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_Hybrid);

  LinkModel_Hybrid();
  explicit LinkModel_Hybrid(CDataTable* table);
  ~LinkModel_Hybrid() override;

  // ===================== The model =====================
  void initializeModel() override;
  void CreateLabSegment() override;
  // The body segment of the name (letter case ignored, whole names, the laboratory never).
  CSegment_Base* FindBodySegment(const std::string& name) const;
  CSegment_Hybrid_Base* FindHybridSegment(const std::string& name) const;
  CSegment_Hybrid_Base* HybridSegmentAt(size_t index) const;
  // The digitizing point and the functional joint of the name (blanks at its end ignored, letter
  // case ignored, the first of that name); null when none.
  CDigitizingPoint* FindDigitizingPoint(const std::string& name);
  CFunctionalJoint* FindFunctionalJoint(const std::string& name);
  // A functional joint's landmark until its association computes it.
  std::string PendingLandmarkReason(const CLandmarkItem& landmark) const override;
  int32_t FunctionalJointCount() const override { return static_cast<int32_t>(functionalJoints.size()); }

  // Subject values: the model metrics "Mass", "Height", "Gravity", "Segment_to_COFP_Distance".
  double GetSubjectMass() const override;
  void SetSubjectMass(double mass) override;
  double GetSubjectHeight() const override;
  void SetSubjectHeight(double height) override;
  // The "Mass" and "Height" metrics as they evaluate now take effect: after a metric was given
  // by text (Set_Model_Metric, the Subject Data page), the segments are scaled to the mass and
  // the model's files follow (SubjectValuesChanged).
  void ApplySubjectMetrics();
  // The segments' masses are their mass expressions over the metrics ("0.142*Mass") and their
  // inertias follow from mass and geometry: both are evaluated again, as a build does, before the
  // files follow.
  void SubjectValuesChanged() override;
  // Each segment's mass from its expression over the metrics, and its inertia from mass and geometry.
  void EvaluateSegmentMasses();
  float GetGravity() const override;
  void SetGravity(float value) override;
  float GetSegmentToCopDistance() const override;
  void SetSegmentToCopDistance(float value) override;

  void Initialize(ZIdCapDataFile& file, CProcessingLog& log) override;
  float CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets, float originOut[3],
                         float rotationOut[9]) override;
  int CalibrateLandmarks(const std::string& segmentName, CProcessingLog* log, bool reportFailures) override;
  int CountVirtualTargetUses(int targetNumber) override;

  // Draws the model in its standing pose: segment triads, joints; returns the last pick name used.
  uint32_t Draw(IDrawSink& sink, RenderMode mode, bool drawJoints, bool drawLandmarks, bool drawMuscles,
                uint32_t currentName, uint32_t& nextName, float jointRadius, const ModelDrawOptions& options);

  // ===================== Pose computation =====================
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) override;
  // Whether ComputeModelPose may pose blocks of `block` frames of the file on several threads.
  bool PoseFramesConcurrently(const ZIdCapDataFile& file, const CDataTable* table, int32_t entry, int32_t block) const;
  void ComputeSegmentPoseForFile(CSegment_Base& segment, ZIdCapDataFile& file);
  void RecomputeAssignedFiles(CProcessingLog& log) override;

  // ===================== Calibration and building =====================
  using LinkModelWithStaticBase::CalibrateFromStaticTrial;
  void CalibrateFromStaticTrial(ZIdCapDataFile* file, int allowWarning) override;
  void BuildModel(CProcessingLog& log) override;
  bool BuildSegment(CSegment_Hybrid_Base& segment, CProcessingLog& log);
  int32_t FindJoints(CProcessingLog& log);
  int32_t CheckMissingJoints(CProcessingLog& log);
  void BuildKineticChains();

  // ===================== Files =====================
  void Serialize(CArchive& ar) override;
  bool SerializeRaw(CRawStream& stream) override;
  // Both flavours: the hybrid model's record sequence.
  void SerializeModel(RecordIo& io);
  bool SaveModelFile(const std::string& path, CProcessingLog& log) override;
  bool LoadModelFile(const std::string& path, bool merge, int32_t mode) override;
  // Loads a template with its log (LoadModelFile shows the log).
  bool LoadModelTemplate(const std::string& path, bool merge, CProcessingLog& log);
  // The same from a template file's contents (path names the file in messages).
  bool LoadModelTemplateBytes(const std::string& path, const std::string& text, bool merge, CProcessingLog& log);
  bool ExportModelXml(const std::string& path, CProcessingLog& log) override;

  // ===================== IWorkspaceLinkModel =====================
  LinkModelKind Kind() const override { return LinkModelKind::Hybrid; }
  bool IsTemplateModel() const override { return true; }
  std::vector<std::string> SegmentTrackingTargets(const std::string& segment) const override;
  float ComputeSegmentPoseFromTargets(int32_t segment, const std::vector<std::string>& names,
                                      const std::vector<std::array<float, 3>>& positions,
                                      std::array<float, 9>& rotation, std::array<float, 3>& origin) const override;
  void UpdateSegmentsAfterRead() override;
  // Shows or hides the model builder's windows (through the workspace views).
  void ShowHideModelBuilderDialogs(bool show) override;
  // A copy that owns copies of the segments, landmarks and links (models/hybrid/model_operations.h).
  std::unique_ptr<IWorkspaceLinkModel> CopyToNewHybridModel() const override;

  // ===================== IExpressionLinkModel =====================
  std::string Name() const override { return modelName; }
  bool GetStaticLandmarkLocation(const std::string& name, Vector3d& location) override;
  bool GetStaticItemLocationAnyKind(const std::string& name, Vector3d& location) override;
  CNamedMetricList* MetricList() override { return &modelMetrics; }
  bool FindBodySegment(const std::string& name, ExpressionSegmentProperties& properties) override;
  using LinkModelBase::FindSegmentIndex;
  int FindSegmentIndex(const std::string& name) override { return LinkModelBase::FindSegmentIndex(name); }
  std::vector<std::string> LandmarkNames() override { return AllLandmarkNames(); }
  // The digitizing points' and the functional joints' landmark names (C3D export).
  std::vector<std::string> DigitizingLandmarkNames() const override;
  std::vector<std::string> FunctionalLandmarkNames() const override;
  int CalibrationStartFrame() override { return calibrationFirstFrame; }
  int CalibrationEndFrame() override { return calibrationLastFrame; }

  // ===================== Fields =====================
  // The pointer trials and the functional-joint trials of the model (motion-file names in the
  // order they were added), its digitizing points and functional joints, in order.
  std::vector<std::string> digitizingFiles;
  std::vector<std::string> functionalJointFiles;
  std::vector<CDigitizingPoint> digitizingPoints;
  std::vector<CFunctionalJoint> functionalJoints;
  float jointTolerance = 1.0e-7f;
  bool metricValuesMissing = false;
  // The model builder asked for the subject's mass once (at the first build without one).
  bool subjectMassAsked = false;
  std::vector<std::string> calibrationFiles;
  CDigitizingWandConfig digitizingWand;
  std::vector<int32_t> pendingLandmarkTargets;
  bool hasPendingLandmarks = false;
  int32_t firstPendingLandmark = 0;


 private:
  // Runs a loaded template's commands into the model (merged or after a reset) and builds it.
  bool RunModelTemplate(CPipeline& pipeline, const std::string& path, bool merge, CProcessingLog& log);
  void SetConstructionState();
  // Sets a subject metric (both flags set) and returns its value.
  void SetSubjectMetric(const char* name, double value);
};

// The text of the inertia shape for the XML export ("cone" ... "custom", "unknown").
const char* ShapeKeyword(int32_t shape);
// True when both names are distinct distal-segment codes of the joint table, each naming a built
// body segment with a mass role.
bool SegmentPairExists(const LinkModel_Hybrid& model, const std::string& segment, const std::string& proximal);
// True when the segment has a default proximal segment and that pair exists.
bool HasDefaultProximalSegment(const LinkModel_Hybrid& model, const std::string& segment);
