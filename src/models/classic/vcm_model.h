// LinkModel_VCM: the conventional lower-body gait model on the Helen Hayes marker set. One standing
// trial gives the hips by the hip regression, the knees and ankles by the chord construction (or
// the knee alignment device), the toes, and then the pelvis, thighs, shanks and feet (and two
// laboratory-aligned feet); every motion trial then gets the segment poses and the joint centres
// "HH_RHIP" ... "HH_LTOE" as targets. The marker names come from the standing trial's labels
// (AssignMarkerNames) or from the model file; the subject measurements are the link model's
// GaitMeasurements.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "models/core/classic_segment.h"
#include "models/core/gait_geometry.h"
#include "models/core/static_model.h"

class CArchive;
class CRawStream;
class RecordIo;

namespace kw::models::classic {
struct ParsedModelFile;
}

struct CStringTriple {
  std::string first, second, third;
  bool operator==(const CStringTriple&) const = default;
};

struct CStringPair {
  std::string first, second;
  bool operator==(const CStringPair&) const = default;
};

// One leg's marker names, tracking lists and joint centres (laboratory: the standing trial; local:
// in the named segment's frame).
struct VcmLeg {
  CStringTriple kadMarkers;  // first, second and axis marker of the knee alignment device
  CStringPair thigh;         // thigh wand, knee marker
  CStringPair shank;         // tibia wand, ankle marker
  CStringPair foot;          // ankle marker, toe marker
  std::vector<std::string> thighTracking, shankTracking, footTracking;
  kw::models::gait::Point hipLocal{}, hipLab{};                  // pelvis frame
  kw::models::gait::Point kneeLab{}, kneeLocal{};                // thigh frame
  kw::models::gait::Point ankleLab{}, ankleLocal{};              // shank frame
  kw::models::gait::Point movedAnkleLab{}, movedAnkleLocal{};    // shank's canonical frame
  kw::models::gait::Point toeLab{}, toeLocal{};                  // foot frame
  kw::models::gait::Point toeMarkerOffset{};
  kw::models::gait::Pose kad;
  bool operator==(const VcmLeg&) const = default;
};

class LinkModel_VCM : public LinkModelWithStaticBase {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_VCM);

  // The empty model of the workspace readers' class factory (no laboratory segment, no defaults but
  // the 26.4 kg in place of the subject's mass, which a stored mass replaces).
  LinkModel_VCM();
  // A new model over the workspace signal table with the defaults and the laboratory segment.
  explicit LinkModel_VCM(CDataTable* table);
  ~LinkModel_VCM() override;

  // ===================== The model =====================
  void initializeModel() override;
  LinkModelKind Kind() const override { return LinkModelKind::VCM; }
  // No target of the model counts as used by a segment.
  int CountVirtualTargetUses(int /*targetNumber*/) override { return 0; }
  // The first candidate found among the calibration file's labels (compared trimmed, ignoring
  // case), spelled as the label; empty when none.
  std::string FindStaticLabel(const std::vector<std::string>& candidates) const;
  // Fills the marker names and tracking-name lists from the calibration file's labels.
  void AssignMarkerNames();
  // Recomputes (or defaults) the measurements whose Calculated flag is set.
  void ComputeSubjectMeasurements();
  void RecomputeAssignedFiles(CProcessingLog& log) override;
  // The creators' steps once the calibration file was read: marker names (once), measurements and
  // the build; the build's report goes to the results window.
  void RunSetUpSteps() override;
  std::vector<std::string> SegmentTrackingTargets(const std::string& segment) const override;

  // ===================== Building =====================
  // The segments from the standing trial; the report (one result per segment, every refusal an
  // "Error!" line) goes to log and to the results window.
  void BuildModel(CProcessingLog& log) override;
  int BuildPelvisSegment(CProcessingLog& log);
  // The chord construction of a knee or ankle (right: +1) into the leg; -1 when a marker is
  // missing or the width does not fit.
  int ComputeChordJointCentre(VcmLeg& leg, bool right, bool knee, CProcessingLog& log);
  // Creates the calibration trial's missing joint-centre targets (registered with the segments
  // that track them unless the segments come from a workspace record) and fills all of them.
  void UpdateJointCentreTargets(bool registerCreated = true);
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
  // Reads the model file's text (path names the file in messages); false with the model unchanged
  // for a text the check refuses (classic::CheckModelFileText) or axes not at right angles.
  bool ReadModelFileText(const std::string& path, const std::string& text);
  // The model file's statements as ReadModelFileText takes them, parsed without changing any model.
  static kw::models::classic::ParsedModelFile ParseModelFileText(const std::string& text);
  // ReadModelFileText of a text parsed by ParseModelFileText.
  bool ReadParsedModelFile(const kw::models::classic::ParsedModelFile& parsed, const std::string& name);
  // After a model-file read: the pelvis triple, the leg pairs and the seven tracking-name lists
  // from the segments' tracking targets (the calibration file's labels, trailing blanks removed).
  void RefillNamesFromTrackingTargets();
  // For a shank length adjustment: when the calibration file lacks its moved ankle marker, says so
  // and builds once; the adjusted side's foot then takes that marker as its ankle marker.
  void CreateVirtualAnkleTargets();
  void Serialize(CArchive& ar) override;
  bool SerializeRaw(CRawStream& stream) override;
  // After a workspace read: the standing trial taken back and the assigned files recomputed.
  void UpdateSegmentsAfterRead() override;
  void SerializeModel(RecordIo& io);

  // ===================== Windows =====================
  void ShowHideModelBuilderDialogs(bool show) override;

  // The leg of a side.
  VcmLeg& Leg(bool right) { return right ? rightLeg : leftLeg; }
  const VcmLeg& Leg(bool right) const { return right ? rightLeg : leftLeg; }
  // The mean standing position of a label; false when it has none.
  bool StaticPosition(const std::string& label, kw::models::gait::Point& position) const;
  // The same, or the standing position of a joint-centre target (from the model).
  bool TargetPosition(const std::string& label, kw::models::gait::Point& position) const;
  ZIdCapDataFile* CalibrationFile() const;

  // ===================== Fields =====================
  bool useKad = false;
  bool markerAssignmentPending = false;
  // LANDMARK, MUSCLE and SCALE statements kept from the model file, as written there.
  std::vector<std::string> modelFileStatements;
  std::vector<std::string> pelvisTracking;
  CStringTriple pelvisMarkers;  // right ASIS, left ASIS, sacrum
  VcmLeg rightLeg, leftLeg;

 private:
  // The joint centres the current build placed, per side (0 right): hip, knee, ankle, toe. A
  // segment between two centres is built only from centres of this build.
  enum PlacedCentre : size_t { kPlacedHip, kPlacedKnee, kPlacedAnkle, kPlacedToe };
  std::array<std::array<bool, 4>, 2> placed_{};
  bool& Placed(bool right, PlacedCentre centre) { return placed_[right ? 0 : 1][centre]; }
  // True when the centre above this one (hip above knee, knee above ankle, ankle above toe) was
  // placed by this build; otherwise an "Error!" line for what needs it.
  bool ProximalCentrePlaced(bool right, PlacedCentre centre, const char* what, CProcessingLog& log);

  void SetConstructionDefaults();
  CSegment* FindOrCreateSegment(const std::string& code, CProcessingLog& log, bool& created);
  int BuildLegSegment(int which, bool right, CProcessingLog& log);
  int BuildLabAlignedFoot(bool right, CProcessingLog& log);
  void FindJoints();
  void RebuildTrackingTargets(CSegment& segment, const std::vector<std::string>& names) const;
  int ComputeKadKnee(bool right, CProcessingLog& log);
  int ComputeKadAnkle(bool right, CProcessingLog& log);
  int ComputeToe(bool right, CProcessingLog& log);
};

// The joint name of a distal segment code ("RFT": "RANKLE", ...; another code: code + "_JOINT").
std::string ClassicJointName(const std::string& code);

namespace kw::models {
// The conventional gait model's factory in the chain of model factories: it makes VCM models and
// hands every other kind to the hybrid model's factory. Installs the hybrid layer too; idempotent.
void InstallClassicModels();
void RemoveClassicModels();
}  // namespace kw::models
