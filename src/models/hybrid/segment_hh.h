// The Helen Hayes and Coda kinds of hybrid segment. A Helen Hayes segment is the pelvis of the
// Helen Hayes marker set ("RPV": hips by the published regression), a knee alignment device
// ("LKA"/"RKA": a virtual knee marker and the knee centre) or, made from a set name, the pelvis of
// a whole lower-body set whose thighs, shanks and feet are generic segments. A Coda segment is a
// pelvis of two ASIS and two PSIS markers with its hips at fixed fractions of the ASIS distance.
// Both kinds pose themselves from their tracking markers whether or not they are calibrated.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "models/hybrid/hybrid_segment.h"

// The two set names the Helen Hayes kind builds a whole lower body from.
inline constexpr const char* kHelenHayesSetName = "HH Pelvis and Lower Body";
inline constexpr const char* kHelenHayesKadSetName = "HH Pelvis and Lower Body with KAD";

// The set name the text names (case ignored): 1 without devices, 2 with them, 0 for none.
int HelenHayesSetVariant(const std::string& name);

// The suffix of a Helen Hayes segment's metrics and landmarks from its name: what follows the
// code ("RPV_2" gives "_2"), for a device named from RKAD or LKAD what follows that ("RKAD_2"
// gives "_2"); '(' and ')' become '_'.
std::string HelenHayesSuffix(const std::string& name);
// What follows the first skip characters of a segment name, '(' and ')' made '_' (the suffix of a
// Coda pelvis: "RPV(2)" gives "_2_").
std::string SegmentNameSuffix(const std::string& name, size_t skip = 3);

// The accepted marker names of a Helen Hayes role (see the role table of the segment), in order.
struct HelenHayesRole {
  const char* code;
  const char* role;
  std::vector<const char*> names;
};
const std::vector<HelenHayesRole>& HelenHayesRoles();

class CSegment_HH : public CSegment_Hybrid_Base {
 public:
  KW_DECLARE_DYNCREATE(CSegment_HH);

  CSegment_HH();
  // A set name makes the pelvis of a new set, named "RPV" (unique in the model) with the name
  // suffix that follows; AddHybridSegment then adds it and builds the rest of the set.
  CSegment_HH(LinkModel_Hybrid* model, const std::string& name, float subjectMass, const float* axes);
  // Releases or removes a pelvis's subject data in its model.
  ~CSegment_HH() override;

  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) override;
  bool Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) override;
  std::string GetSegmentTypeText() const override { return "Helen Hayes"; }
  std::unique_ptr<CSegment_Hybrid_Base> CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                      float subjectMass, const float* axes) const override;
  void AddSegmentNameChoices(std::vector<std::string>& names) const override;
  bool AcceptsSegmentName(const std::string& segmentName) const override;
  int32_t KindCode() const override { return kKindHelenHayes; }
  void SerializeRecord(RecordIo& io) override;

  // The marker-role properties of the segment's code from the model's markers.
  void AssignHelenHayesMarkers(LinkModel_Hybrid* owner);
  // The code: the first three characters of the name.
  std::string Code() const { return name.substr(0, 3); }
  // True for a pelvis made from a set name (until the set is built).
  int SetVariant() const { return setVariant; }
  // Builds the rest of the set around this pelvis, which is in the model's segment list.
  void BuildSet(LinkModel_Hybrid& owner);

  bool removeSubjectDataOnDelete = true;
  std::string nameSuffix;
  std::array<float, 3> rightHip{}, leftHip{};
  std::array<float, 3> rightHipStanding{}, leftHipStanding{};
  float kadArmLength = 0.1f;
  std::string kneeMarkerName;

 private:
  bool CalibratePelvis(LinkModel_Hybrid& owner, CProcessingLog& log);
  bool CalibrateKad(LinkModel_Hybrid& owner, CProcessingLog& log);
  void CreatePelvisMetrics(LinkModel_Hybrid& owner, bool afterSet);
  int setVariant = 0;
};

class CSegment_Coda : public CSegment_Hybrid_Base {
 public:
  KW_DECLARE_DYNCREATE(CSegment_Coda);

  CSegment_Coda();
  CSegment_Coda(LinkModel_Hybrid* model, const std::string& name, float subjectMass, const float* axes);

  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) override;
  bool Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) override;
  std::string GetSegmentTypeText() const override { return "Coda"; }
  std::unique_ptr<CSegment_Hybrid_Base> CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                      float subjectMass, const float* axes) const override;
  void AddSegmentNameChoices(std::vector<std::string>& names) const override;
  bool AcceptsSegmentName(const std::string& segmentName) const override;
  int32_t KindCode() const override { return kKindCoda; }
  void SerializeRecord(RecordIo& io) override;

  void AssignCodaMarkers(LinkModel_Hybrid* owner);
  std::string Code() const { return name.substr(0, 3); }

  std::string nameSuffix;

 private:
  bool CalibrateCodaPelvis(CProcessingLog& log, LinkModel_Hybrid& owner);
  void CreateAsisMetrics(LinkModel_Hybrid& owner);
};

// The Helen Hayes (and Coda) pose: the stored standing pose of a static-model segment, else the
// fit of the tracking markers found in the frame (at least three), calibrated or not.
float HelenHayesPose(CSegment_Hybrid_Base& segment, const std::vector<TargetDataV2>& targets, float rotation[9],
                     float origin[3]);

// The rest of a Helen Hayes set around its pelvis (the pelvis already in the model): subject data,
// the knee alignment devices (with devices), the thighs, shanks and feet and their joint landmarks,
// then the model built twice.
void HelenHayesLowerBody(const std::string& suffix, LinkModel_Hybrid& model, bool withKad);

// The name itself when no segment has it (case ignored), else name_2, name_3, ...; suffix gets
// what follows the name.
std::string UniqueHybridSegmentName(const LinkModel_Hybrid& model, const std::string& name, std::string* suffix = nullptr);
