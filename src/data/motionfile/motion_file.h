// ZIdCapDataFile: the base of every motion file of the workspace. It holds what a trial's header
// and parameter groups say (rates, frame counts, labels, unit factors), its place in the workspace
// (path, tags, model, calibration file, library state), its force platforms and structures and the
// segment pose buffers of its link model. The samples live as CRow signals in the CDataTable under
// the file's path.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/persistent_object.h"
#include "core/zeroed_vector.h"
#include "data/motionfile/draw_sink.h"
#include "data/motionfile/frame_records.h"
#include "data/workspace_services.h"
#include "force/force_items.h"

class CDataTable;
class CRawStream;
class CRow;
class CProcessingLog;

// Erases everything after the last character that is not a space; returns the text.
std::string& TrimTrailingBlanks(std::string& text);

// The list record embedded in a motion file (kind, a pair of limits and owned items).
struct MotionFileListRecord {
  int16_t kind = 0;
  int16_t first = 1;
  int16_t second = 10;
  std::vector<int32_t> items;
};

// The segments of the first twelve joint-rotation series of inertial sensors, in series order
// (each the segment's Rot1 angle); the thirteenth series holds one sensor's absolute angle.
inline constexpr std::array<const char*, 12> kImuJointSegments = {"RTH", "RSK", "RFT", "LTH", "LSK", "LFT",
                                                                  "RTA", "RHE", "RAR", "RFA", "LAR", "LFA"};

// Joint rotations built from inertial sensors: 13 per-frame series and their frame range.
struct ImuRotationBlock {
  std::array<std::vector<float>, 13> series;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
};

// Whether a motion file removes its rows from the signal table when destroyed: the file built by
// its creator does, copies (which share the path and rows) do not.
struct SignalRowOwnership {
  SignalRowOwnership() = default;
  SignalRowOwnership(const SignalRowOwnership&) : owns(false) {}
  SignalRowOwnership& operator=(const SignalRowOwnership&) {
    owns = false;
    return *this;
  }
  bool owns = true;
};

class ZIdCapDataFile : public KWObject, public KWSerializeObject, public IMotionFileInfo {
 public:
  KW_DECLARE_DYNCREATE(ZIdCapDataFile);

  ZIdCapDataFile();
  ~ZIdCapDataFile() override;
  ZIdCapDataFile(const ZIdCapDataFile&) = default;
  ZIdCapDataFile& operator=(const ZIdCapDataFile&) = default;

  // --- Virtual operations ---
  // A bare motion file writes nothing to an archive.
  void Serialize(CArchive& ar) override;
  virtual void OnDataChanged() {}
  virtual bool AddTag(const std::string& tag);
  virtual bool RemoveTag(const std::string& tag);

  // --- Identity and rates ---
  std::string GetFileName() const { return m_FileName; }
  // The text after the last '\\' or '/' of the path; the whole path when it has neither.
  std::string GetShortFileName() const;
  void SetFileName(const std::string& newPath);
  // The point rate, 1.0 when it is 0.
  float GetPointRate() const;
  // Point rate × analog samples per frame when both are non-zero, else the stored analog rate.
  float GetAnalogRate() const;
  std::string GetModelName() const override { return m_ModelName; }
  void SetModelName(const std::string& name);
  std::string GetCalibrationFileName() const { return m_CalibrationFileName; }
  void SetCalibrationFileName(const std::string& path);
  // EMG ratio × point rate when both are non-zero, else the stored EMG rate.
  float GetEmgRate() const;
  std::string GetVideoFileName() const { return m_VideoFileName; }
  void SetVideoFileName(const std::string& path) { m_VideoFileName = path; }

  // --- Labels ---
  // Point label i (0 is "ORIGIN"); empty for i outside the list.
  std::string GetTargetName(int32_t i) const;
  // Analog label i (0-based); empty outside the list.
  std::string GetAnalogLabel(int32_t i) const;
  // The first analog label equal to the name, both trimmed, ignoring case; -1 when none.
  int32_t FindAnalogIndex(const std::string& name) const;
  // Store at the index of the label or description list, growing it to index + 1 entries.
  void SetAnalogLabel(const std::string& text, int32_t index);
  void SetAnalogDescription(const std::string& text, int32_t index);
  // First point number 1 .. points used whose trimmed label equals the trimmed name ignoring case;
  // -999999 when none.
  int32_t FindTargetNumber(const std::string& name) const;
  // Index in the point labels of the first trimmed label equal to the name ignoring case; -1 when none.
  int32_t FindTargetIndex(const std::string& name) const;

  // The factor that converts a point label's stored values: the angle, force, point, moment or
  // power factor of the first POINT type list (ANGLES, ANGVELS, FORCES, GRFS, COPS, MOMENTS,
  // FREEMOMENTS, POWERS) that holds the label (trailing white space removed, letter case ignored);
  // 1.0 for an unconverted name (exact); the point unit factor otherwise.
  float GetLabelUnitsFactor(const std::string& label) const;
  // Replace the analog scale and offset lists (no parameter is written).
  void SetAnalogScaleList(const std::vector<float>& scales) { m_AnalogScales = scales; }
  void SetAnalogOffsetList(const std::vector<int32_t>& offsets) { m_AnalogOffsets = offsets; }

  // --- Tags and file sets ---
  // A copy of tag i; empty outside the list.
  std::string GetTag(int32_t i) const;
  bool IsInFileSet(const std::string& fileSet) const;

  // --- Segment signals (processed KINETIC_KINEMATIC rows, folder = segment) ---
  void GetSegmentSignalVector(const std::string& quantity, const std::string& segment, int32_t frame,
                              CRow** slot, float out[3]);
  void GetSegmentSignalVectorAt(const std::string& quantity, const std::string& segment, int32_t frame,
                                int32_t entryIndex, CRow** slot, float out[3]);
  void SetSegmentSignalVector(const std::string& quantity, const std::string& segment, int32_t frame,
                              CRow** slot, const float values[3]);

  void GetProxEndForce(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetProxEndTorque(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetAngVel(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetAngAcc(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetCGPos(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetCGVel(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetProxEndPos(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetProxEndVel(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetDistEndPos(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetDistEndVel(const std::string& seg, int32_t frame, CRow** slot, float out[3]);
  void GetAngleAt(const std::string& seg, int32_t frame, int32_t entry, CRow** slot, float out[3]);
  void GetAngVelAt(const std::string& seg, int32_t frame, int32_t entry, CRow** slot, float out[3]);
  void GetAngAccAt(const std::string& seg, int32_t frame, int32_t entry, CRow** slot, float out[3]);
  void GetCGPosAt(const std::string& seg, int32_t frame, int32_t entry, CRow** slot, float out[3]);
  void GetCGAccAt(const std::string& seg, int32_t frame, int32_t entry, CRow** slot, float out[3]);
  void GetProxEndPosAt(const std::string& seg, int32_t frame, int32_t entry, CRow** slot, float out[3]);
  void GetDistEndPosAt(const std::string& seg, int32_t frame, int32_t entry, CRow** slot, float out[3]);
  void SetProxEndForce(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetProxEndTorque(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetAngle(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetAngVel(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetAngAcc(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetCGPos(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetCGVel(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetCGAcc(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetProxEndPos(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetProxEndVel(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetDistEndPos(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void SetDistEndVel(const std::string& seg, int32_t frame, CRow** slot, const float v[3]);
  void GetModelCenterOfMass(int32_t frame, CRow** slot, float out[3]);
  void SetModelCenterOfMass(int32_t frame, CRow** slot, const float v[3]);

  // Single samples; -999999 for every invalid request.
  float GetTargetSample(int32_t point, int32_t frame, int32_t component, bool processedFirst);
  float GetTargetSampleByName(const std::string& name, int32_t frame, int32_t component);
  float GetLandmarkSample(const std::string& name, int32_t frame, int32_t component, bool processedFirst);
  // channel is 1-based.
  float GetAnalogSample(int32_t channel, int32_t frame, int32_t subFrame, bool processedFirst);

  // --- Drawing of points and centre of mass ---
  void DrawTargets(IDrawSink& sink, IView3dState& view, RenderMode mode, int32_t frame, bool labels1,
                   bool labels2, float size, const TrailOptions& trail, bool colourByResidual);
  void DrawCenterOfMass(IDrawSink& sink, int32_t frame, float size, bool label, const TrailOptions& trail);
  void DrawCenterOfMassProjection(IDrawSink& sink, const IView3dState& view, int32_t frame,
                                  const float vertical[3], const TrailOptions& trail);

  // --- Events, times and frames ---
  int32_t TimeToFrame(float time, bool analog) const;
  int32_t EventTextToFrame(const std::string& text);
  float FrameTextToTime(const std::string& text, float rate);
  int32_t FrameTextToFrame(const std::string& text, float rate);
  float TimeTextToTime(const std::string& text, float limit);
  int32_t TimeTextToFrame(const std::string& text, float rate);
  bool GetEventBoundedTimes(const std::string& startName, const std::string& endName, float& start,
                            float& end);
  bool GetEventSequenceTimes(const std::string& startName, const std::vector<std::string>& intermediates,
                             const std::string& endName, const std::vector<std::string>& exclusions,
                             float& start, float& end);
  bool FindEventSequenceTimes(float& start, float& end, const std::vector<std::string>& names,
                              const std::vector<std::string>& exclusions, float endOfFileTime);
  bool FindEventTimeInRange(const std::string& name, float from, float to, bool inclusive, float& time);

  // --- Segment pose buffers (frames 0 .. frame count at allocation) ---
  void AllocateSegmentPoseBuffers(int32_t segments);
  void GrowSegmentPoseBuffers(int32_t segments);
  void FreeSegmentPoseBuffers();
  bool HasSegmentPoseBuffers() const { return !m_PoseResiduals.empty(); }
  // The 3 × 3 rotation (9 floats, row-major) or the position (3 floats) of a segment at a frame;
  // null when the frame or segment lies outside the buffers.
  float* GetSegmentRotation(int32_t frame, int32_t segment);
  float* GetSegmentPosition(int32_t frame, int32_t segment);
  // -999999 outside the buffers; the setter ignores positions outside them.
  float GetSegmentResidual(int32_t frame, int32_t segment) const;
  void SetSegmentResidual(int32_t frame, int32_t segment, float residual);
  void ClearInverseKinematicsSignals();
  float FitInverseKinematicsPolynomial(const std::string& name, int32_t sample);

  // --- Target and analog frame records ---
  void GetTargetsAtFrame(std::vector<TargetDataV2>& out, int32_t entryIndex, int32_t frame, bool processed);
  void GetTargetsAtNextFrame(std::vector<TargetDataV2>& out, int32_t entryIndex, int32_t frame,
                             bool processed);
  void GetTargetsAtNextFrameOfFile(std::vector<TargetDataV2>& out, int32_t frame, bool processed);
  void GetAnalogsAtFrame(std::vector<AnalogDataV2>& out, int32_t entryIndex, int32_t frame, bool processed);
  void SetPointDisplayMode(const std::string& label, int32_t mode);
  int32_t GetPointDisplayMode(const std::string& label) const;
  void SetKineticKinematicSample(CRow** slot, int32_t frame, const std::string& folder,
                                 const std::string& name, float value);

  // --- Force-platform signals, assignments and drawing (defined with the force code) ---
  void ComputeForcePlatformSignals();
  void UpdateForceStructureSignals();
  float GetForceSample(int32_t frame, int32_t structure, int32_t number, int32_t component, int32_t subFrame,
                       int32_t processed, CRow*& rowCache);
  float GetCopSample(int32_t frame, int32_t structure, int32_t number, int32_t component, int32_t subFrame,
                     int32_t processed, CRow*& rowCache);
  float GetFreeMomentSample(int32_t frame, int32_t structure, int32_t number, int32_t component,
                            int32_t subFrame, int32_t processed, CRow*& rowCache);
  float GetNamedForceSample(const std::string& name, int32_t frame, int32_t component);
  float GetNamedCopSample(const std::string& name, int32_t frame, int32_t component);
  bool AddSegmentForceAssignment(const CSegmentForceAssignment& assignment, CProcessingLog& log,
                                 const std::string& segmentName);
  void SortSegmentForceAssignments();
  void ToggleForcePlatformDrawingByName(const std::string& signalName);
  void ToggleForcePlatformDrawing(int32_t platform);
  bool IsForcePlatformDrawn(const std::string& signalName) const;

  // --- IMotionFileInfo ---
  int32_t PointFrames() const override { return m_FrameCount; }
  float StoredPointRate() const override { return m_PointRate; }
  int16_t AnalogSamplesPerFrame() const override { return static_cast<int16_t>(m_AnalogSamplesPerFrame); }
  float StoredAnalogRate() const override { return m_AnalogRate; }
  int32_t EmgSamplesPerFrame() const override;
  int32_t RotationSamplesPerFrame() const override;
  int32_t PressureSamplesPerFrame() const override;
  std::string VirtualForcePlatformName() const override { return m_VirtualForcePlatformName; }
  bool HasVirtualForcePlatform() const override { return m_HasVirtualForcePlatform; }
  void SetHasVirtualForcePlatform(bool present) override { m_HasVirtualForcePlatform = present; }
  bool IsIndexed() const override { return m_FromWorkspaceLibrary; }
  bool IsLoaded() const override { return m_DataLoaded; }
  bool IsLibraryEntry() const override { return m_FromWorkspaceLibrary; }
  void SetWrittenWithWorkspace(bool written) override { m_WrittenWithWorkspace = written; }
  bool IsC3DFile() const override { return false; }
  void RenamePointLabel(const std::string& oldLabel, const std::string& newLabel) override;
  void RenameAnalogLabel(const std::string& oldLabel, const std::string& newLabel) override;

  // ===================== Members, in declaration order =====================
  CDataTable* m_pDataTable = nullptr;  // not owned; bound by the creator
  std::string m_FileName;              // full path: the file's key in the signal table
  int16_t m_FileFormatCode = 0;

  // POINT
  float m_PointRate = 0.0f;
  int32_t m_FrameCount = 0;
  uint16_t m_PointsUsed = 0;
  float m_PointScale = 0.0f;
  uint16_t m_PointDataStart = 0;
  std::vector<std::string> m_PointLabels;  // index 0 is "ORIGIN"
  std::vector<std::string> m_PointDescriptions;
  std::vector<std::string> m_UnconvertedPointNames;
  std::vector<std::string> m_AngleLabels;
  std::vector<std::string> m_AngVelLabels;
  std::vector<std::string> m_PowerLabels;
  std::vector<std::string> m_ForceLabels;
  std::vector<std::string> m_MomentLabels;
  std::vector<std::string> m_GrfLabels;
  std::vector<std::string> m_CopLabels;
  std::vector<std::string> m_FreeMomentLabels;
  int32_t m_PointLabelCount = 0;
  int32_t m_PointDescriptionCount = 0;
  int32_t m_PointLabelLength = 4;
  int32_t m_PointDescriptionLength = 4;
  std::vector<int32_t> m_PointDisplayModes;  // 1 half, 2 double, 3 hidden, else normal
  std::vector<bool> m_ForcePlatformDrawn;

  // ANALOG
  uint16_t m_AnalogUsed = 0;
  float m_AnalogRate = 0.0f;
  uint16_t m_AnalogSamplesPerFrame = 0;
  float m_AnalogGenScale = 0.0f;
  std::vector<std::string> m_AnalogLabels;
  std::vector<std::string> m_AnalogDescriptions;
  std::vector<std::string> m_AnalogUnits;
  // Count and length of the last LABELS, DESCRIPTIONS and UNITS records read.
  std::array<int32_t, 6> m_AnalogLabelRecordSizes{};

  // ROTATION
  uint16_t m_RotationDataStart = 0;
  uint16_t m_RotationsUsed = 0;
  float m_RotationRate = 0.0f;
  std::vector<std::string> m_RotationLabels;
  std::vector<std::string> m_RotationDescriptions;
  std::array<int32_t, 3> m_RotationLabelRecordSizes{};  // count, label length, description length

  // EMG
  uint16_t m_EmgDataStart = 0;
  uint16_t m_EmgUsed = 0;
  float m_EmgRate = 0.0f;
  int32_t m_EmgRatio = 0;
  std::vector<std::string> m_EmgLabels;
  std::vector<std::string> m_EmgDescriptions;
  std::vector<std::string> m_EmgUnits;
  std::array<int32_t, 3> m_EmgLabelRecordSizes{};

  // PRESSURE
  uint16_t m_PressureDataStart = 0;
  uint16_t m_PressureUsed = 0;
  float m_PressureRate = 0.0f;
  std::vector<std::string> m_PressureLabels;
  std::vector<std::string> m_PressureDescriptions;
  std::array<int32_t, 3> m_PressureLabelRecordSizes{};

  // Workspace place
  std::array<void*, 3> m_References{};  // not owned
  int32_t m_ModelAssignedMark = 0;      // non-zero: the document assigns the model named below
  std::string m_ModelName;
  // Marks of the trials the digitizing and functional-joint pages and commands take (not stored).
  bool m_PointerTrial = false;
  bool m_FunctionalJointTrial = false;
  std::string m_VideoFileName;
  std::string m_CalibrationFileName;
  std::string m_WorkspaceNote;
  std::vector<std::string> m_Tags;

  // Channel scaling
  std::vector<float> m_AnalogScales;
  std::vector<int32_t> m_AnalogOffsets;
  std::vector<float> m_AnalogBaselines;
  std::vector<float> m_EmgScales;
  std::vector<int32_t> m_EmgOffsets;
  std::vector<float> m_EmgBaselines;

  std::string m_VirtualForcePlatformName;
  bool m_HasVirtualForcePlatform = false;

  CForceItems m_ForceItems;
  CForceStructureItems m_ForceStructureItems;
  // Per platform, from the last ComputeForcePlatformSignals: the largest vertical force that
  // pushed out of the plate (positive in plate coordinates) where the platform's loads read that
  // way (larger than any pushing into it, and at least the threshold and 20 N): such samples read
  // as no force. 0 for a platform whose loads read as they should.
  std::vector<float> m_ReversedPlatformLoads;
  MotionFileListRecord m_ListRecord;

  // Workspace library
  bool m_FromWorkspaceLibrary = false;
  bool m_WrittenWithWorkspace = false;
  bool m_LibraryReadPending = false;
  std::string m_LibraryWorkspacePath;
  bool m_DataLoaded = true;
  bool m_RawDataLoaded = true;
  int32_t m_LibraryState = 0;
  int32_t m_StoredRecordPosition = 0;
  int16_t m_ParameterBlockCount = 0;
  int32_t m_ParameterRecordsPosition = 0;
  // Keys are two names joined by "::".
  std::unordered_map<std::string, uint32_t> m_SignalNameMap;

  // Unit factors and texts of the POINT quantities
  float m_PointUnitFactor = 0.001f;
  float m_AngleUnitFactor = 1.0f;
  float m_ForceUnitFactor = 1.0f;
  float m_PowerUnitFactor = 1.0f;
  float m_MomentUnitFactor = 1.0f;
  std::string m_PointUnits;
  std::string m_AngleUnits;
  std::string m_ForceUnits;
  std::string m_PowerUnits;
  std::string m_MomentUnits;
  std::string m_AngVelUnits;

  std::vector<CSegmentForceAssignment> m_SegmentForceAssignments;
  // The model's segment names when the assignments were last made (their segment indices index
  // this list); not stored, so that an index read from a workspace is taken as it stands.
  std::vector<std::string> m_AssignmentSegmentNames;
  std::vector<std::string> m_ExtraTexts;

  // Segment pose buffers: frame-major blocks over frames 0 .. m_PoseFrames with a stride of
  // m_PoseCapacity segments, of which m_SegmentCount are in use.
  int32_t m_SegmentCount = 0;
  int32_t m_PoseFrames = 0;
  int32_t m_PoseCapacity = 0;
  kw::core::ZeroedVector<float> m_PoseRotations;  // 9 floats per (frame, segment)
  kw::core::ZeroedVector<float> m_PosePositions;  // 3 floats per (frame, segment)
  std::vector<float> m_PoseResiduals;  // 1 float per (frame, segment)

  std::vector<int32_t> m_InverseKinematicsWorkList;
  // The INVERSE_KINEMATICS rows of the last solve, link after link in degree-of-freedom order
  // (owned by the signal table).
  std::vector<CRow*> m_InverseKinematicsRows;
  std::vector<int32_t> m_ExtraValues;
  int32_t m_InverseKinematicsFirst = 0;
  int32_t m_InverseKinematicsSecond = 0;
  ImuRotationBlock m_ImuRotations;

  SignalRowOwnership m_RowOwnership;  // copies made by copy construction or assignment own no rows

  // Rows cached by GetTargetsAtNextFrame, one per point label; the labels whose records a frame
  // holds, in the records' order (one per name, the last label of a repeated name); the last frame
  // every cached row holds a sample of.
  int32_t m_LastTargetFrame = -1;
  std::vector<CRow*> m_TargetFrameRows;
  std::vector<std::pair<int32_t, std::string>> m_TargetFrameOrder;
  int32_t m_TargetFrameCover = 0;

 private:
  CRow* FindTargetRow(int32_t entryIndex, const std::string& label, bool processed);
  void AppendTargetRecord(std::vector<TargetDataV2>& out, const CRow& row, const std::string& label,
                          int32_t frame, bool& stop);
  bool FindEventTimes(const std::string& name, std::vector<float>& times);
  void RemoveOwnRows();
};
