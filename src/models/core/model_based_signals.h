// Link-model-based signals: joint angles in Cardan, Euler and anatomical sequences, helical
// angles, joint velocities and accelerations, joint forces, moments and powers, paths, energies
// and momenta of a model's segments, computed for every frame of a motion file from its pose
// buffers and the KINETIC_KINEMATIC segment rows, and stored as one LINK_MODEL_BASED row.
//
// Pose matrices are nine floats, row-major, row k = the segment's k-th axis in the laboratory.
// The relative rotation of segment s to reference g is R = P_s P_g^T (rows: the segment's axes in
// reference coordinates). Angles are in degrees; -999999 marks every missing value.
#pragma once

#include <array>
#include <string>

#include "data/link_model_signal_definition.h"

class LinkModelBase;
class ZIdCapDataFile;

namespace kw::models {

// The fields of a signal definition by their meaning (the definition keeps them by position).
struct ModelSignalFields {
  static int32_t& Function(LinkModelSignalDefinition& d) { return d.value0; }
  static std::string& Segment(LinkModelSignalDefinition& d) { return d.text1; }
  static std::string& Reference(LinkModelSignalDefinition& d) { return d.text2; }
  static std::string& Resolution(LinkModelSignalDefinition& d) { return d.text3; }
  static std::array<int32_t, 3>& Negate(LinkModelSignalDefinition& d) { return d.firstGroup; }
  static int32_t& UseCardan(LinkModelSignalDefinition& d) { return d.value5; }
  static std::array<int32_t, 3>& Axes(LinkModelSignalDefinition& d) { return d.secondGroup; }
  static std::string& Sequence(LinkModelSignalDefinition& d) { return d.text7; }
  static int32_t& Normalize(LinkModelSignalDefinition& d) { return d.value8; }
  static int32_t& Method(LinkModelSignalDefinition& d) { return d.value9; }
  static std::string& Metric(LinkModelSignalDefinition& d) { return d.text10; }
};

inline constexpr const char* kJointCoordinateSystem = "Joint Coordinate System";

enum class RotationSequenceKind { Cardan, Euler, Anatomical, Unknown };
// The kind of a sequence word (compared ignoring case) and, for Cardan and Euler words, its axes.
RotationSequenceKind ClassifyRotationSequence(const std::string& word, std::array<int32_t, 3>* axes = nullptr);
// True for one of the sixteen sequence words (ignoring case).
bool IsRotationSequenceWord(const std::string& word);

// Sets the definition's three axis indices from its sequence word and the reference segment.
void AssignRotationAxes(const LinkModelBase& model, LinkModelSignalDefinition& definition);

// R = P_s P_g^T, or nine times -999999 when either residual is negative.
std::array<float, 9> ComputeJointRotationMatrix(float segmentResidual, float referenceResidual,
                                                const float* segmentPose, const float* referencePose);
// The three angles of R in the definition's sequence: Euler angles in order, Cardan angles each in
// the component of its own axis.
std::array<float, 3> ComputeJointAngles(const LinkModelSignalDefinition& definition, float segmentResidual,
                                        float referenceResidual, const float* segmentPose,
                                        const float* referencePose);
// theta * u in degrees (u the unit rotation axis of R).
std::array<float, 3> ComputeHelicalAngles(float segmentResidual, const float* segmentPose, float referenceResidual,
                                          const float* referencePose);

// The per-frame post-processing of one value: angles, missing tests, resolution, the joint
// coordinate system, normalisation by n and negation. v is read and overwritten.
void ProcessLinkModelSignalSample(const LinkModelBase& model, const LinkModelSignalDefinition& definition,
                                  float segmentResidual, const float* segmentPose, float referenceResidual,
                                  const float* referencePose, float resolutionResidual, const float* resolutionPose,
                                  const std::array<float, 3>& n, std::array<float, 3>& v);

std::array<float, 3> AngularDifferenceDegrees(const float* a, const float* b);
std::array<float, 3> TranslationalEnergyTerms(float mass, const float* velocity);
std::array<float, 3> RotationalEnergyTerms(float ixx, float iyy, float izz, const float* angularVelocity,
                                           const float* pose);
// mass * the model's gravity * the centre's height along the signed laboratory axial axis.
float PotentialEnergy(const LinkModelBase& model, float mass, const float* centre);
float TranslationalEnergyScalar(float mass, const float* velocity);
float RotationalEnergyScalar(float ixx, float iyy, float izz, const float* angularVelocity, const float* pose);
std::array<float, 3> LinearMomentum(float mass, const float* velocity);
std::array<float, 3> SegmentAngularMomentum(const float* pose, float ixx, float iyy, float izz,
                                            const float* angularVelocity);

// The number of values per frame of a function's result (1, 3 or 9).
int32_t ModelSignalComponents(int32_t function);

// Whether the definition's result is per kilogram of the subject (default normalisation of a
// force, moment, power, energy or momentum): missing while the model has no subject mass.
bool IsPerKilogramSignal(const LinkModelSignalDefinition& definition);

// Computes the signal for every frame of the file and stores it as the LINK_MODEL_BASED row
// (folder ORIGINAL) named resultName, keeping the definition in the row. An existing row with an
// equal definition is left as it is unless recompute is set; otherwise the existing row is
// replaced once the new one is complete. False when no row could be stored.
bool ComputeLinkModelSignal(ZIdCapDataFile& file, LinkModelBase& model, const std::string& resultName,
                            LinkModelSignalDefinition definition, bool recompute = false);

// The real-time form: the signal's three values at the live frame from the model's real-time state
// (each segment's pose at history index 2 of its recent poses and the model's per-frame arrays).
// 1 on success; 0 when the function is 0, and for joint and helical angles when the segment or the
// reference has no pose. v is -999999 in every component unless a value is produced. The nine-value
// kinds, TARGET_PATH, MUSCLE_LENGTH and SEG_PROGRESSION_ANGLE (a fit over 51 frames) have no
// real-time value.
int32_t ComputeLinkModelSignalFrame(const LinkModelBase& model, LinkModelSignalDefinition definition,
                                    std::array<float, 3>& v);
// The joint power terms: with d = wSegment - wReference, a = P d and b = P m (P the resolution
// pose), (a.x b.x, a.y b.y, a.z b.z); -999999 three times when any vector has a missing x. Under
// DEFAULT normalisation (normalize with method 0) every component of n is multiplied by the
// subject mass.
std::array<float, 3> ComputeJointPowerTerms(const LinkModelBase& model, const LinkModelSignalDefinition& definition,
                                            const float* wSegment, const float* wReference, const float* torque,
                                            const float* resolutionPose, std::array<float, 3>& n);

}  // namespace kw::models
