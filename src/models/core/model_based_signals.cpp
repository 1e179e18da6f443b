/*
 * Computes signals derived from a segment model, such as joint angles, moments, powers, energies
 * and momenta, for the frames of a motion file or for one real-time frame. ComputeLinkModelSignal
 * turns the definition's names into segment indices, gathers a raw value per frame from table rows
 * and poses, and stores the finished row in the signal table. ComputeLinkModelSignalFrame gathers
 * the same kind of raw value from the model's per-frame arrays. Both call PrepareSignalDefinition
 * before the raw value is built and ProcessLinkModelSignalSample after it, which resolves,
 * normalises and negates in that order. A missing value travels as the sentinel kMiss, and mostly
 * the first component alone is tested for it.
 */
#include "models/core/model_based_signals.h"

#include <cmath>
#include <memory>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "models/core/link_model_base.h"
#include "models/core/static_model.h"
#include "numerics/rotation.h"

namespace kw::models {
namespace {

using F = ModelSignalFields;
constexpr float kMiss = kModelMissing;
constexpr double kPi = 3.14159265358979323846;
constexpr float kRadToDeg = static_cast<float>(180.0 / 3.1415927f);
// This is the pose of the laboratory, segment index 0. Multiplying by it leaves a vector
// unchanged, so a signal without a resolution segment stays in laboratory axes.
const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The mass values per kilogram are divided by: the subject's, or 0 (every such value missing)
// when the model has only a default in its place.
float PerKilogramMass(const LinkModelBase& model) {
  // The 0 takes effect in ProcessLinkModelSignalSample, where a divisor of 0 turns the component
  // into kMiss instead of dividing.
  return model.HasSubjectMass() ? static_cast<float>(model.GetSubjectMass()) : 0.0f;
}

// For anatomical entries the axes are roles, not matrix indices. AssignRotationAxes translates
// them through the axis order of the reference segment, so the same word can give different
// indices for different segments.
struct SequenceEntry {
  const char* word;
  RotationSequenceKind kind;
  std::array<int32_t, 3> axes;  // Cardan, Euler: X/Y/Z; anatomical: 0 axial, 1 ML, 2 AP
};

// These positions index both the anatomical triples below and the index and sign arrays in
// AssignRotationAxes, so the three values must stay 0, 1 and 2.
constexpr int kAxial = 0, kML = 1, kAP = 2;
// FindSequence returns the first match, so each word must stay unique without regard to case.
// ComputeJointAngles picks the Euler decomposition by word and sends the last one to YZY, so
// another Euler row would also need its own branch there.
const SequenceEntry kSequenceTable[] = {
    {"XYZ", RotationSequenceKind::Cardan, {0, 1, 2}},
    {"YZX", RotationSequenceKind::Cardan, {1, 2, 0}},
    {"ZXY", RotationSequenceKind::Cardan, {2, 0, 1}},
    {"ZYX", RotationSequenceKind::Cardan, {2, 1, 0}},
    {"YXZ", RotationSequenceKind::Cardan, {1, 0, 2}},
    {"XZY", RotationSequenceKind::Cardan, {0, 2, 1}},
    {"ZYZ", RotationSequenceKind::Euler, {2, 1, 2}},
    {"ZXZ", RotationSequenceKind::Euler, {2, 0, 2}},
    {"YXY", RotationSequenceKind::Euler, {1, 0, 1}},
    {"YZY", RotationSequenceKind::Euler, {1, 2, 1}},
    {"MLAPAXIAL", RotationSequenceKind::Anatomical, {kML, kAP, kAxial}},
    {"APAXIALML", RotationSequenceKind::Anatomical, {kAP, kAxial, kML}},
    {"AXIALMLAP", RotationSequenceKind::Anatomical, {kAxial, kML, kAP}},
    {"AXIALAPML", RotationSequenceKind::Anatomical, {kAxial, kAP, kML}},
    {"APMLAXIAL", RotationSequenceKind::Anatomical, {kAP, kML, kAxial}},
    {"MLAXIALAP", RotationSequenceKind::Anatomical, {kML, kAxial, kAP}},
};

// The result points into the static table, so callers may keep it and must not free it. Null means
// an unknown word.
const SequenceEntry* FindSequence(const std::string& word) {
  for (const SequenceEntry& entry : kSequenceTable)
    if (kw::data::EqualsNoCase(word, entry.word)) return &entry;
  return nullptr;
}

// The comparison is exact, so a sentinel that has been scaled, rotated or negated is no longer
// recognised. That is why the code tests for it before doing arithmetic.
bool Missing(float value) { return value == kMiss; }
// The cast drops the fraction, so -999999.5 also counts as missing here.
bool IntegerMissing(float value) { return static_cast<int64_t>(value) == -999999; }

// Each output is the dot product of v with one row of p. The rows of a pose are the segment's axes
// in laboratory coordinates, so this turns a laboratory vector into segment coordinates. The
// output must not overlap v, which is read again for each row.
void Multiply(const float* p, const float* v, float* out) {
  for (int r = 0; r < 3; ++r) out[r] = p[3 * r] * v[0] + p[3 * r + 1] * v[1] + p[3 * r + 2] * v[2];
}
// For a rotation matrix the transpose is the inverse, so this undoes Multiply and brings a segment
// vector back into laboratory axes.
void MultiplyTransposed(const float* p, const float* v, float* out) {
  for (int c = 0; c < 3; ++c) out[c] = p[c] * v[0] + p[3 + c] * v[1] + p[6 + c] * v[2];
}
void SetMissing(std::array<float, 3>& v) { v = {kMiss, kMiss, kMiss}; }

// R = P_s P_g^T, row-major.
void RelativeRotation(const float* ps, const float* pg, float* r) {
  // Entry (i, j) is the dot product of axis i of the segment and axis j of the reference. Two
  // equal poses give the identity, and a laboratory reference gives the segment's own matrix.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[3 * i + j] = ps[3 * i] * pg[3 * j] + ps[3 * i + 1] * pg[3 * j + 1] + ps[3 * i + 2] * pg[3 * j + 2];
}

// Functions refused here leave ProcessLinkModelSignalSample with their value untouched: no
// resolving, no normalising and no negation.
bool IsProcessedFunction(int32_t function) {
  using namespace SignalTypes;
  switch (function) {
    case JOINT_ANGLE: case SEG_VELOCITY: case JOINT_VELOCITY: case HELICAL_ANGLE: case JOINT_ACCELERATION:
    case JOINT_FORCE: case JOINT_MOMENT: case JOINT_POWER: case JOINT_POWER_SCALAR: case COP_PATH: case GRF_DATA:
    case SEG_CGPOSITION: case SEG_PROXIMAL_JOINT: case SEG_DISTAL_JOINT: case MODEL_COG: case TARGET_PATH:
    case MUSCLE_LENGTH:
      return true;
    default:
      // The range test rests on the numeric order of the constants. A constant placed between
      // these two becomes a processed function without being listed.
      return function >= POTENTIAL_ENERGY && function <= MODEL_ANGULAR_MOMENTUM;
  }
}

// These values must not be rotated into the resolution segment. Energies, lengths and residuals
// are scalars held in the first component, and joint power terms were already formed along the
// resolution axes.
bool KeepsValueUnresolved(int32_t function) {
  using namespace SignalTypes;
  switch (function) {
    case JOINT_POWER: case JOINT_POWER_SCALAR: case MUSCLE_LENGTH: case POTENTIAL_ENERGY:
    case TRANSLATIONAL_ENERGY_SCALAR: case ROTATIONAL_ENERGY_SCALAR: case SEGMENT_ENERGY_TOTAL:
    case MODEL_ENERGY_SCALAR: case SEGMENT_RESIDUAL:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The axes are written only for a known word, so a caller's array keeps its content when the
// result is Unknown. For anatomical words it receives roles, not X/Y/Z indices.
RotationSequenceKind ClassifyRotationSequence(const std::string& word, std::array<int32_t, 3>* axes) {
  const SequenceEntry* entry = FindSequence(word);
  if (entry == nullptr) return RotationSequenceKind::Unknown;
  if (axes != nullptr) *axes = entry->axes;
  return entry->kind;
}

bool IsRotationSequenceWord(const std::string& word) { return FindSequence(word) != nullptr; }

void AssignRotationAxes(const LinkModelBase& model, LinkModelSignalDefinition& definition) {
  auto& axes = F::Axes(definition);
  // The X, Y, Z order is set first and remains the answer whenever the reference segment or the
  // sequence word cannot be found.
  axes = {0, 1, 2};
  CSegment_Base* reference = model.FindSegment(F::Reference(definition));
  if (reference == nullptr) return;
  const SequenceEntry* entry = FindSequence(F::Sequence(definition));
  if (entry == nullptr) return;
  if (entry->kind != RotationSequenceKind::Anatomical) {
    axes = entry->axes;
    return;
  }
  int index[3], sign[3];
  reference->GetAxisOrder(index[kAxial], sign[kAxial], index[kML], sign[kML], index[kAP], sign[kAP]);
  // If the reference has its axial axis at 2, ML at 0 and AP at 1, then MLAPAXIAL, stored as roles
  // {1, 2, 0}, becomes {index[1], index[2], index[0]} = {0, 1, 2}. The signs are not used for the
  // order.
  const std::array<int32_t, 3> triple{index[entry->axes[0]], index[entry->axes[1]], index[entry->axes[2]]};
  if (triple[0] < 0) return;
  axes = triple;
}

// The nine values are row-major. Either a negative residual or a null pose leaves the whole matrix
// missing, so no partly filled matrix is returned.
std::array<float, 9> ComputeJointRotationMatrix(float segmentResidual, float referenceResidual,
                                                const float* segmentPose, const float* referencePose) {
  std::array<float, 9> r;
  r.fill(kMiss);
  if (segmentResidual < 0.0f || referenceResidual < 0.0f || segmentPose == nullptr || referencePose == nullptr)
    return r;
  RelativeRotation(segmentPose, referencePose, r.data());
  return r;
}

// For Cardan and anatomical sequences secondGroup must already hold the rotation axes, which
// PrepareSignalDefinition arranges for joint angles. Euler sequences ignore those axes and are
// chosen by the word in text7.
std::array<float, 3> ComputeJointAngles(const LinkModelSignalDefinition& definition, float segmentResidual,
                                        float referenceResidual, const float* segmentPose,
                                        const float* referencePose) {
  std::array<float, 3> result{kMiss, kMiss, kMiss};
  if (segmentResidual < 0.0f || referenceResidual < 0.0f || segmentPose == nullptr || referencePose == nullptr)
    return result;
  float r[9];
  RelativeRotation(segmentPose, referencePose, r);
  // The decompositions read column-major matrices: the row-major R read that way is R^T, the
  // product of the sequence's elementary rotations.
  const std::string& segment = definition.text1;
  // The side passed to the Euler decompositions comes from the first letter of the segment name
  // alone. An empty name, or any first letter other than L or l, counts as right.
  const std::string side = !segment.empty() && (segment[0] == 'L' || segment[0] == 'l') ? "L" : "R";
  const std::string& word = definition.text7;
  const SequenceEntry* entry = FindSequence(word);
  if (entry != nullptr && entry->kind == RotationSequenceKind::Euler) {
    // The table's spelling is compared instead of the definition's, since FindSequence ignores
    // case and the definition may hold "zyz".
    const std::string upper = entry->word;
    if (upper == "ZYZ") MatrixToZYZAngles(r, side, result[0], result[1], result[2]);
    else if (upper == "ZXZ") MatrixToZXZAngles(r, side, result[0], result[1], result[2]);
    else if (upper == "YXY") MatrixToYXYAngles(r, side, result[0], result[1], result[2]);
    else MatrixToYZYAngles(r, side, result[0], result[1], result[2]);
    return result;
  }
  const auto& axes = definition.secondGroup;
  // A bad index would write outside the three results below, so the angles stay missing.
  for (int32_t a : axes)
    if (a < 0 || a > 2) return result;
  float angles[3];
  MatrixToCardanAngles(r, axes[0], axes[1], axes[2], angles[0], angles[1], angles[2]);
  // Angles come back in rotation order but are stored by axis. With axes {2, 0, 1} the first angle
  // goes to result[2], the second to result[0] and the third to result[1].
  for (int i = 0; i < 3; ++i) result[static_cast<size_t>(axes[static_cast<size_t>(i)])] = angles[i];
  return result;
}

// The result is the rotation axis multiplied by the rotation angle in degrees. A segment turned 90
// degrees about Z against the laboratory gives r = {0, 1, 0, -1, 0, 0, 0, 0, 1}, so c = 0, theta
// is 90 degrees, s = 2, u = (0, 0, 1) and the result is (0, 0, 90).
std::array<float, 3> ComputeHelicalAngles(float segmentResidual, const float* segmentPose, float referenceResidual,
                                          const float* referencePose) {
  std::array<float, 3> result{kMiss, kMiss, kMiss};
  if (Missing(segmentResidual) || Missing(referenceResidual) || segmentPose == nullptr || referencePose == nullptr)
    return result;
  float r[9];
  RelativeRotation(segmentPose, referencePose, r);
  // The trace of a rotation matrix is 1 + 2 cos(theta), solved here for the cosine.
  const double c = (static_cast<double>(r[0]) + r[4] + r[8] - 1.0) / 2.0;
  // Rounding can push the cosine just past 1, where acos would return NaN. Such a value is taken
  // as no rotation.
  const double theta = std::fabs(c) > 1.0 ? 0.0 : std::acos(c);
  // Without rotation the axis is undefined and the sine below would be 0, so the zero vector is
  // returned before the division.
  if (theta == 0.0) return {0.0f, 0.0f, 0.0f};
  const double s = 2.0 * std::sin(theta);
  // The axis comes from the differences of opposite off-diagonal entries. Their order fits r,
  // whose rows are the segment's axes, and swapping them would reverse the sign of each angle.
  const double u[3] = {(r[5] - r[7]) / s, (r[6] - r[2]) / s, (r[1] - r[3]) / s};
  for (int i = 0; i < 3; ++i) {
    double value = theta * u[i] * 180.0 / kPi;
    if (value > 180.0) value -= 360.0;
    result[static_cast<size_t>(i)] = static_cast<float>(value);
  }
  return result;
}

// The value v is both input and output. For joint and helical angles the incoming value is
// replaced here; for the other functions the caller must have put the raw value in v. The steps
// depend on their order, since normalising and negating act on the resolved components, and a
// missing value leaves before them.
void ProcessLinkModelSignalSample(const LinkModelBase& model, const LinkModelSignalDefinition& definition,
                                  float segmentResidual, const float* segmentPose, float referenceResidual,
                                  const float* referencePose, float resolutionResidual, const float* resolutionPose,
                                  const std::array<float, 3>& n, std::array<float, 3>& v) {
  using namespace SignalTypes;
  const int32_t function = definition.value0;
  if (!IsProcessedFunction(function)) return;
  const bool normalize = definition.value8 != 0;
  const int32_t method = definition.value9;
  if (function == JOINT_ANGLE) {
    const auto* withStatic = dynamic_cast<const LinkModelWithStaticBase*>(&model);
    // Methods 0 and 3 normalise a joint angle by the model's static pose. This needs a model of
    // the static kind and both poses; otherwise the plain angle is computed.
    if (normalize && (method == 0 || method == 3) && withStatic != nullptr && segmentPose != nullptr &&
        referencePose != nullptr)
      v = withStatic->ComputeJointAngleFromStatic(definition, segmentResidual, segmentPose, referenceResidual,
                                                  referencePose);
    else
      v = ComputeJointAngles(definition, segmentResidual, referenceResidual, segmentPose, referencePose);
  } else if (function == HELICAL_ANGLE) {
    v = ComputeHelicalAngles(segmentResidual, segmentPose, referenceResidual, referencePose);
  }
  // A moment in the joint coordinate system takes its axes from the two segments of the joint, so
  // it can do without a resolution pose and skips that test below.
  const bool jcsMoment =
      function == JOINT_MOMENT && definition.value5 == 0 && definition.text3 == kJointCoordinateSystem;
  // A residual of -1 is what PoseOf returns for an index that names no segment, so an unknown
  // resolution segment makes the value missing. Signals without a resolution name use the
  // laboratory, whose residual of 0 passes.
  if (IntegerMissing(v[0]) ||
      (!jcsMoment && (IntegerMissing(resolutionResidual) || static_cast<int64_t>(resolutionResidual) == -1 ||
                      resolutionPose == nullptr))) {
    SetMissing(v);
    return;
  }
  if (!KeepsValueUnresolved(function)) {
    float out[3];
    if (function == JOINT_MOMENT && (definition.value5 != 0 || jcsMoment)) {
      // With value5 set, the first axis comes from the resolution segment; otherwise it comes from
      // the reference segment. The third axis belongs to the moved segment in both cases.
      const float* proximal = definition.value5 != 0 ? resolutionPose : referencePose;
      if (jcsMoment && (referencePose == nullptr || Missing(referenceResidual) || referenceResidual < 0.0f)) {
        SetMissing(v);
        return;
      }
      if (segmentPose == nullptr || proximal == nullptr) {
        SetMissing(v);
        return;
      }
      // Only the first and third axis indices are needed, because the second axis is built from a
      // cross product. They are checked because they become row offsets into the poses.
      const int a1 = definition.secondGroup[0], a3 = definition.secondGroup[2];
      if (a1 < 0 || a1 > 2 || a3 < 0 || a3 > 2) {
        SetMissing(v);
        return;
      }
      // Matrix rows are segment axes, so adding 3 * a1 points at axis a1 of the proximal pose.
      const float* e1 = proximal + 3 * a1;
      const float* e3 = segmentPose + 3 * a3;
      // The floating axis is e3 x e1, perpendicular to both. Its length falls below 1 when e1 and
      // e3 are not at right angles, hence the scaling that follows.
      float e2[3] = {e3[1] * e1[2] - e3[2] * e1[1], e3[2] * e1[0] - e3[0] * e1[2], e3[0] * e1[1] - e3[1] * e1[0]};
      const float length = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
      // Parallel axes give a zero cross product. The guard avoids dividing by 0, and the second
      // component then comes out as 0.
      if (length > 0.0f)
        for (float& c : e2) c /= length;
      const float m[3] = {v[0], v[1], v[2]};
      // Each output is the projection of the moment on one axis. As e1 and e3 need not be
      // perpendicular, the three projections do not in general add up to the original vector.
      out[0] = e1[0] * m[0] + e1[1] * m[1] + e1[2] * m[2];
      out[1] = e2[0] * m[0] + e2[1] * m[1] + e2[2] * m[2];
      out[2] = e3[0] * m[0] + e3[1] * m[1] + e3[2] * m[2];
    } else {
      // The product goes to a separate array because Multiply still reads v while it writes.
      Multiply(resolutionPose, v.data(), out);
    }
    v = {out[0], out[1], out[2]};
  }
  if (normalize) {
    for (size_t c = 0; c < 3; ++c) {
      // A divisor of 0 or a missing one makes the component missing. With a joint moment of 140
      // and a mass of 70 the result is 2; without a subject mass the divisor is 0 and the result
      // is kMiss.
      if (n[c] == 0.0f || Missing(n[c]) || Missing(v[c])) v[c] = kMiss;
      else v[c] /= n[c];
    }
  }
  if (!Missing(v[0])) {
    for (size_t c = 0; c < 3; ++c)
      if (definition.firstGroup[c] != 0 && !Missing(v[c])) v[c] = -v[c];
  }
}

// Both inputs are in radians and in the same axes, so they can be subtracted before the difference
// is resolved elsewhere. A difference of 1 becomes about 57.3.
std::array<float, 3> AngularDifferenceDegrees(const float* a, const float* b) {
  if (Missing(a[0]) || Missing(b[0])) return {kMiss, kMiss, kMiss};
  return {(a[0] - b[0]) * kRadToDeg, (a[1] - b[1]) * kRadToDeg, (a[2] - b[2]) * kRadToDeg};
}

std::array<float, 3> TranslationalEnergyTerms(float mass, const float* velocity) {
  std::array<float, 3> terms{};
  // Each component is judged by itself, so one missing velocity leaves the other terms usable. A
  // mass of 10 with a velocity of 2 gives 10 / 2 * 2 * 2 = 20.
  for (size_t c = 0; c < 3; ++c)
    terms[c] = Missing(velocity[c]) ? kMiss : mass / 2.0f * velocity[c] * velocity[c];
  return terms;
}

std::array<float, 3> RotationalEnergyTerms(float ixx, float iyy, float izz, const float* angularVelocity,
                                           const float* pose) {
  if (pose == nullptr || Missing(angularVelocity[0])) return {kMiss, kMiss, kMiss};
  float u[3];
  // The three moments of inertia belong to the segment's own axes, so the angular velocity must be
  // turned into those axes before it is squared.
  Multiply(pose, angularVelocity, u);
  return {ixx / 2.0f * u[0] * u[0], iyy / 2.0f * u[1] * u[1], izz / 2.0f * u[2] * u[2]};
}

float PotentialEnergy(const LinkModelBase& model, float mass, const float* centre) {
  const int32_t axis = model.labAxialAxisIndex;
  if (axis < 0 || axis > 2 || Missing(centre[axis])) return kMiss;
  const std::array<float, 3> up = model.labAxialAxis;
  // Height is measured along the laboratory's axial axis. When that axis points down, a centre at
  // -1 is 1 above the origin, and the sign makes its energy positive.
  const float sign = up[static_cast<size_t>(axis)] < 0.0f ? -1.0f : 1.0f;
  return mass * model.GetGravity() * sign * centre[axis];
}

float TranslationalEnergyScalar(float mass, const float* velocity) {
  // The energy terms are summed only after the first has been tested, since adding a sentinel to
  // real terms would give a number Missing no longer recognises.
  const auto terms = TranslationalEnergyTerms(mass, velocity);
  if (Missing(terms[0])) return kMiss;
  return terms[0] + terms[1] + terms[2];
}

float RotationalEnergyScalar(float ixx, float iyy, float izz, const float* angularVelocity, const float* pose) {
  // The dot product form is independent of the axes, so the scalar needs no resolution segment,
  // only the pose that leads to the inertia axes.
  if (pose == nullptr) return kMiss;
  const auto terms = RotationalEnergyTerms(ixx, iyy, izz, angularVelocity, pose);
  if (Missing(terms[0])) return kMiss;
  return terms[0] + terms[1] + terms[2];
}

std::array<float, 3> LinearMomentum(float mass, const float* velocity) {
  if (Missing(velocity[0])) return {kMiss, kMiss, kMiss};
  return {mass * velocity[0], mass * velocity[1], mass * velocity[2]};
}

std::array<float, 3> SegmentAngularMomentum(const float* pose, float ixx, float iyy, float izz,
                                            const float* angularVelocity) {
  if (Missing(angularVelocity[0]) || pose == nullptr) return {kMiss, kMiss, kMiss};
  float u[3];
  Multiply(pose, angularVelocity, u);
  const float h[3] = {ixx * u[0], iyy * u[1], izz * u[2]};
  float out[3];
  // The momentum is turned back into laboratory axes. Momenta of different segments can then be
  // added, as the whole-body angular momentum does.
  MultiplyTransposed(pose, h, out);
  return {out[0], out[1], out[2]};
}

// This count is the stride of the stored samples, so the row's size and the write at the end of
// each frame both depend on it. Functions with 9 components are written from the separate
// nine-value array, the others from the three-value vector.
int32_t ModelSignalComponents(int32_t function) {
  using namespace SignalTypes;
  switch (function) {
    case MUSCLE_LENGTH: case POTENTIAL_ENERGY: case TRANSLATIONAL_ENERGY_SCALAR: case ROTATIONAL_ENERGY_SCALAR:
    case SEGMENT_ENERGY_TOTAL: case MODEL_ENERGY_SCALAR: case SEGMENT_RESIDUAL: case JOINT_POWER_SCALAR:
    case SEG_PROGRESSION_ANGLE:
      return 1;
    case JOINT_ROTATION: case MODEL_MOMENTUM_INERTIA:
      return 9;
    default:
      return 3;
  }
}

namespace {

// One KINETIC_KINEMATIC row of a segment, looked up once per computation.
class SegmentRow {
 public:
  SegmentRow() = default;
  // The row is looked up by name once and then read by frame. A null table leaves the row empty,
  // which makes each read missing.
  SegmentRow(CDataTable* table, const std::string& file, const char* quantity, const std::string& segment) {
    if (table != nullptr) row_ = table->FindSignal(file, quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
  }
  void Read(int32_t frame, float out[3]) const {
    if (row_ != nullptr && row_->componentsStored >= 3) {
      // Frames count from 1. With 3 stored components frame 2 starts at sample 3, and frame 0
      // gives a negative base and is refused. The wide type keeps the product from overflowing on
      // long rows.
      const int64_t base = (static_cast<int64_t>(frame) - 1) * row_->componentsStored;
      if (base >= 0 && base + 2 < static_cast<int64_t>(row_->samples.size())) {
        for (int c = 0; c < 3; ++c) out[c] = row_->samples[static_cast<size_t>(base + c)];
        return;
      }
    }
    // An absent row, too few components or a frame outside the samples sets the three outputs to
    // missing together, so callers can test the first one.
    out[0] = out[1] = out[2] = kMiss;
  }
  bool Exists() const { return row_ != nullptr; }

 private:
  // The table owns the row. It must not be removed while a computation holds this pointer.
  const CRow* row_ = nullptr;
};

// What the computation reads of one segment.
struct SegmentRows {
  SegmentRow angVel, angAcc, cgPos, cgVel, proxPos, distPos, proxForce, proxTorque;
  // Each lookup searches by name, so this is called through RowsOf, which does it once per segment
  // instead of once per frame.
  void Find(CDataTable* table, const std::string& file, const std::string& segment) {
    angVel = SegmentRow(table, file, "AngVel", segment);
    angAcc = SegmentRow(table, file, "AngAcc", segment);
    cgPos = SegmentRow(table, file, "CGPos", segment);
    cgVel = SegmentRow(table, file, "CGVel", segment);
    proxPos = SegmentRow(table, file, "ProxEndPos", segment);
    distPos = SegmentRow(table, file, "DistEndPos", segment);
    proxForce = SegmentRow(table, file, "ProxEndForce", segment);
    proxTorque = SegmentRow(table, file, "ProxEndTorque", segment);
  }
};

// The pointers are borrowed from the file, the model or the constants above. The default state,
// null pointers with a residual of -1, stands for no segment.
struct Pose {
  const float* rotation = nullptr;
  const float* origin = nullptr;
  float residual = -1.0f;
};

const float kZero3[3] = {0.0f, 0.0f, 0.0f};

// The definition as the computations use it: the reference taken from the joint list for powers
// and joint-coordinate moments (g follows it; valid maps a found index to a usable one), the
// rotation axes of angles, the floating-axis indices of joint-coordinate moments, and the rotation
// axes of loads resolved in a Cardan sequence.
template <class Valid>
void PrepareSignalDefinition(const LinkModelBase& model, LinkModelSignalDefinition& definition, int32_t s,
                             int32_t& g, Valid valid) {
  using namespace SignalTypes;
  const int32_t function = definition.value0;
  const bool jcs = definition.text3 == kJointCoordinateSystem;
  // Powers and joint-coordinate moments belong to a joint, so the reference is the segment on its
  // other side, whatever the definition named. This comes before the axis steps because they use
  // the new g.
  if (s >= 0 && (function == JOINT_POWER || function == JOINT_POWER_SCALAR || (function == JOINT_MOMENT && jcs))) {
    const std::string distal = model.segments[static_cast<size_t>(s)]->GetName();
    for (const LinkModelJoint& joint : model.joints) {
      // The joint is recognised by its second, distal segment. The first match ends the search
      // even if its proximal segment is not usable, in which case text2 and g keep their earlier
      // values.
      if (!kw::data::EqualsNoCase(joint.secondSegment, distal)) continue;
      const int32_t proximal = valid(model.FindSegmentIndex(joint.firstSegment));
      if (proximal >= 0) {
        definition.text2 = model.segments[static_cast<size_t>(proximal)]->GetName();
        g = proximal;
      }
      break;
    }
  }
  if (function == JOINT_ANGLE) AssignRotationAxes(model, definition);
  if (function == JOINT_MOMENT && jcs && s >= 0 && g >= 0) {
    int ax, axs, ml, mls, ap, aps;
    model.segments[static_cast<size_t>(g)]->GetAxisOrder(ax, axs, ml, mls, ap, aps);
    // The first axis is the proximal segment's ML axis and the third is the distal segment's axial
    // one. The middle entry is not set because the floating axis follows from these two.
    definition.secondGroup[0] = ml;
    model.segments[static_cast<size_t>(s)]->GetAxisOrder(ax, axs, ml, mls, ap, aps);
    definition.secondGroup[2] = ax;
  }
  if (definition.value5 != 0 && (function == JOINT_MOMENT || function == JOINT_FORCE || function == JOINT_POWER))
    AssignRotationAxes(model, definition);
}

// DEFAULT normalisation of a centre-of-pressure path by the resolution segment's dimensions.
void ScaleByResolutionDimensions(const LinkModelBase& model, int32_t q, std::array<float, 3>& n) {
  int ax, axs, ml, mls, ap, aps;
  CSegment_Base& res = *model.segments[static_cast<size_t>(q)];
  // Without a known axis order the divisors are left as they came in.
  if (!res.GetAxisOrder(ax, axs, ml, mls, ap, aps)) return;
  const float r = res.distalRadius * 8.0f / static_cast<float>(kPi);
  // The axis signs go into the divisors along with the size, so dividing by them also flips a
  // component whose axis points the opposite way. With mls = -1 the ML divisor becomes -r.
  n[static_cast<size_t>(ml)] *= r * static_cast<float>(mls);
  n[static_cast<size_t>(ap)] *= r * static_cast<float>(aps);
  n[static_cast<size_t>(ax)] *= -static_cast<float>(axs) * res.segmentLength;
}

// Serves one computation: it finds poses by frame and keeps the segment rows once found. It holds
// references to the file and the model and a plain table pointer, so it must not outlive them.
class SignalComputation {
 public:
  SignalComputation(ZIdCapDataFile& file, LinkModelBase& model, CDataTable* table)
      : file_(file), model_(model), table_(table) {}

  Pose PoseOf(int32_t frame, int32_t index) const {
    Pose pose;
    if (index < 0 || static_cast<size_t>(index) >= model_.segments.size()) return pose;
    // Index 0 is the laboratory, which has no recorded pose. Its residual of 0 lets it pass the
    // residual tests applied to measured segments.
    if (index == 0) {
      pose.rotation = kIdentity;
      pose.origin = kZero3;
      pose.residual = 0.0f;
      return pose;
    }
    pose.rotation = file_.GetSegmentRotation(frame, index);
    pose.origin = file_.GetSegmentPosition(frame, index);
    pose.residual = file_.GetSegmentResidual(frame, index);
    // A null pointer is reported through the residual, so code that has already refused missing
    // residuals may use the rotation without a further check.
    if (pose.rotation == nullptr || pose.origin == nullptr) pose.residual = kMiss;
    return pose;
  }

  SegmentRows& RowsOf(int32_t index) {
    // The cache follows the number of segments. A reference returned earlier stays valid while
    // that number is unchanged, because the vector is resized only here. The caller must pass an
    // index inside the segment list.
    if (rows_.size() != model_.segments.size()) {
      rows_.clear();
      rows_.resize(model_.segments.size());
      found_.assign(model_.segments.size(), false);
    }
    if (!found_[static_cast<size_t>(index)]) {
      rows_[static_cast<size_t>(index)].Find(table_, file_.GetFileName(), model_.segments[static_cast<size_t>(index)]->GetName());
      // The flag records that the search was made, not that it succeeded, so a segment without
      // rows is not searched for again on each frame.
      found_[static_cast<size_t>(index)] = true;
    }
    return rows_[static_cast<size_t>(index)];
  }

  std::vector<int32_t> BodySegments() const {
    std::vector<int32_t> body;
    // Counting starts at 1 to leave out the laboratory. Segments marked kinematicOnly carry no
    // part of the body's mass and are left out too.
    for (size_t i = 1; i < model_.segments.size(); ++i)
      if (model_.segments[i]->kinematicOnly == 0) body.push_back(static_cast<int32_t>(i));
    return body;
  }

  ZIdCapDataFile& file_;
  LinkModelBase& model_;
  CDataTable* table_;
  std::vector<SegmentRows> rows_;
  std::vector<bool> found_;
};

// A missing mass counts as 0, which keeps the sentinel out of the weighted sums.
float MassOf(const CSegment_Base& segment) { return segment.mass == kMiss ? 0.0f : segment.mass; }

// Compares what was asked for. The rotation axes in secondGroup are not compared, because
// PrepareSignalDefinition derives them during the computation.
bool RowDefinitionEqual(const LinkModelSignalDefinition& a, const LinkModelSignalDefinition& b) {
  return a.value8 == b.value8 && a.value9 == b.value9 && a.text10 == b.text10 && a.value0 == b.value0 &&
         a.firstGroup == b.firstGroup && a.text2 == b.text2 && a.text3 == b.text3 && a.text1 == b.text1 &&
         a.text7 == b.text7;
}

}  // namespace

// True for default normalisation (value9 of 0) of a signal whose divisor contains the subject's
// mass. The list has to match the cases that scale by that mass in the two compute functions.
bool IsPerKilogramSignal(const LinkModelSignalDefinition& definition) {
  using namespace SignalTypes;
  if (definition.value8 == 0 || definition.value9 != 0) return false;
  switch (definition.value0) {
    case JOINT_FORCE: case JOINT_MOMENT: case JOINT_POWER: case JOINT_POWER_SCALAR: case GRF_DATA:
    case POTENTIAL_ENERGY: case TRANSLATIONAL_ENERGY_TERMS: case ROTATIONAL_ENERGY_TERMS:
    case TRANSLATIONAL_ENERGY_SCALAR: case ROTATIONAL_ENERGY_SCALAR: case SEGMENT_ENERGY_TOTAL:
    case LINEAR_MOMENTUM: case ANGULAR_MOMENTUM: case MODEL_ENERGY_SCALAR:
      return true;
    default:
      return false;
  }
}

// The definition is taken by value because it is rewritten on the way. False means that there is
// no table or that it refused the row; missing input data still gives true, with missing samples
// in the row.
bool ComputeLinkModelSignal(ZIdCapDataFile& file, LinkModelBase& model, const std::string& resultName,
                            LinkModelSignalDefinition definition, bool recompute) {
  using namespace SignalTypes;
  CDataTable* table = model.SignalTableFor(&file);
  if (table == nullptr) return false;
  const std::string fileName = file.GetFileName();
  // Only the definition is compared, not the data behind it. A caller whose poses or kinetic rows
  // have changed must pass recompute as true to get new samples.
  if (!recompute) {
    const CRow* existing = table->FindSignal(fileName, resultName, LINK_MODEL_BASED, false, "");
    if (existing != nullptr && RowDefinitionEqual(existing->modelSignalDefinition, definition)) return true;
  }
  const int32_t function = definition.value0;
  const int32_t components = ModelSignalComponents(function);
  const int32_t frames = file.m_FrameCount > 0 ? file.m_FrameCount : 0;
  auto owned = std::make_unique<CRow>(fileName, resultName, "", LINK_MODEL_BASED, 0);
  owned->componentsStored = components;
  owned->componentsUsed = components;
  owned->rate = file.GetPointRate();
  owned->pointRate = file.GetPointRate();
  // One block of components per frame. A file without frames gives an empty row, and the frame
  // loop does not run.
  owned->samples.assign(static_cast<size_t>(frames) * static_cast<size_t>(components), 0.0f);
  // The definition is stored as requested, before names are replaced below. The next identical
  // request then compares equal and can reuse this row.
  owned->modelSignalDefinition = definition;
  CRow* row = owned.get();
  // The computed row replaces the old one only once it is complete.
  const auto store = [&]() {
    // Deleting comes before adding so that two rows do not share the name. Ownership passes to the
    // table only when the add succeeds; otherwise the unique_ptr still frees the new row.
    table->DeleteSignal(resultName, LINK_MODEL_BASED, fileName, false, "");
    if (!table->AddSignal(row)) return false;
    owned.release();
    return true;
  };

  const bool normalize = definition.value8 != 0;
  const int32_t method = definition.value9;
  const CRow* metric = nullptr;
  if (normalize && (method == 1 || method == 2)) {
    // Method 1 looks for the metric under this file's name and method 2 under "GLOBAL". If there
    // is none, the whole row is stored as missing, and no unnormalised values are passed off as
    // normalised ones.
    metric = table->FindSignal(method == 1 ? fileName : std::string("GLOBAL"), definition.text10, METRIC, true, "");
    if (metric == nullptr) {
      std::fill(row->samples.begin(), row->samples.end(), kMiss);
      return store();
    }
  }
  if (function == JOINT_ANGLE || function == HELICAL_ANGLE || function == JOINT_ROTATION ||
      function == MODEL_MOMENTUM_INERTIA || function == SEG_PROGRESSION_ANGLE)
    definition.text3.clear();

  // A name that is not found gives a negative index. It is not an error here; the cases below test
  // for it and write missing values.
  int32_t s = model.FindSegmentIndex(definition.text1);
  int32_t g = model.FindSegmentIndex(definition.text2);
  const int32_t q = definition.text3.empty() ? 0 : model.FindSegmentIndex(definition.text3);
  PrepareSignalDefinition(model, definition, s, g, [](int32_t index) { return index; });
  bool targetIsLandmark = false;
  int32_t targetNumber = -999999;
  // The name may belong to a target or a landmark, and a target wins when both exist. The search
  // takes the preferred processing state first and then the unprocessed one.
  if (function == TARGET_PATH) {
    const bool processedFirst = table->UseProcessedTargets != 0;
    const bool isTarget = table->FindSignal(fileName, definition.text1, TARGET, processedFirst, "") != nullptr ||
                          table->FindSignal(fileName, definition.text1, TARGET, false, "") != nullptr;
    targetIsLandmark = !isTarget && table->FindSignal(fileName, definition.text1, LANDMARK, false, "") != nullptr;
    if (!targetIsLandmark) targetNumber = file.FindTargetNumber(definition.text1);
  }
  // Only the derived axes, the sequence word and value5 are copied back. The replaced reference
  // and the cleared resolution name are left out, since storing them would make the next identical
  // request look different.
  row->modelSignalDefinition.secondGroup = definition.secondGroup;
  row->modelSignalDefinition.text7 = definition.text7;
  row->modelSignalDefinition.value5 = definition.value5;

  SignalComputation work(file, model, table);
  // Without the subject's mass every value per kilogram is missing (a scale of 0).
  const float subjectMass = PerKilogramMass(model);
  const float subjectHeight = static_cast<float>(model.GetSubjectHeight());
  const float gravity = model.GetGravity();
  // Time between two frames in seconds, needed for the velocity of the body centre.
  const float dt = 1.0f / file.GetPointRate();
  const std::vector<int32_t> body = work.BodySegments();
  const CRow* cogRow =
      function == MODEL_COG ? table->FindSignal(fileName, "CenterOfMass", KINETIC_KINEMATIC, true, "Model") : nullptr;
  // The vector lives across frames, so a case has to assign it on each pass or leave that to
  // ProcessLinkModelSignalSample, as the two angle functions do.
  std::array<float, 3> v{0.0f, 0.0f, 0.0f};
  std::array<float, 9> nine{};
  CSegment_Base* segment = s >= 0 ? model.segments[static_cast<size_t>(s)].get() : nullptr;
  const float segmentMass = segment != nullptr ? segment->mass : 0.0f;

  // Whole-body centre of mass at a frame from the counted segments' centres; false when missing.
  auto bodyCentre = [&](int32_t frame, bool requireAll, float out[3]) {
    double sum[3] = {0, 0, 0};
    double mass = 0.0;
    int counted = 0;
    for (int32_t k : body) {
      const CSegment_Base& seg = *model.segments[static_cast<size_t>(k)];
      // A segment that is not built makes the centre fail when all are required, as for the
      // inertia tensor, and is left out of the average otherwise.
      if (seg.isBuilt == 0) {
        if (requireAll) return false;
        continue;
      }
      const float m = MassOf(seg);
      const Pose pose = work.PoseOf(frame, k);
      if (Missing(pose.residual) || pose.residual < 0.0f) return false;
      const auto c = model.GetSegmentPointA(file, frame, k);
      if (Missing(c[0])) return false;
      // This is an average weighted by mass: 10 at position 0 and 30 at position 1 give (0 + 30) /
      // 40 = 0.75.
      for (int i = 0; i < 3; ++i) sum[i] += m * c[static_cast<size_t>(i)];
      mass += m;
      ++counted;
    }
    // Without a counted segment or any mass the division below would be by 0.
    if (counted == 0 || mass <= 0.0) return false;
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(sum[i] / mass);
    return true;
  };

  for (int32_t f = 1; f <= frames; ++f) {
    std::array<float, 3> n{1.0f, 1.0f, 1.0f};
    if (metric != nullptr) {
      const int32_t mc = metric->componentsStored > 0 ? metric->componentsStored : 1;
      const size_t metricFrames = metric->samples.size() / static_cast<size_t>(mc);
      // A metric with as many frames as the file is read frame by frame. With any other length its
      // first sample serves for the whole file.
      const size_t at = metricFrames == static_cast<size_t>(frames) ? static_cast<size_t>(f - 1) : 0;
      auto sample = [&](int32_t c) {
        const size_t i = at * static_cast<size_t>(mc) + static_cast<size_t>(c);
        return i < metric->samples.size() ? metric->samples[i] : kMiss;
      };
      if (metricFrames > 0) {
        // A single value divides the three components alike. A metric with two components leaves
        // the third divisor at 1.
        if (mc == 1) n = {sample(0), sample(0), sample(0)};
        else
          for (int32_t c = 0; c < std::min(mc, 3); ++c) n[static_cast<size_t>(c)] = sample(c);
      }
    }
    const Pose ps = work.PoseOf(f, s), pg = work.PoseOf(f, g), pq = work.PoseOf(f, q);
    const bool defaultNormalisation = normalize && method == 0;
    // Default scales apply only to method 0, so they are not multiplied onto a metric's divisors.
    auto scaleN = [&](float factor) {
      if (defaultNormalisation)
        for (float& c : n) c *= factor;
    };
    float a[3], b[3];
    switch (function) {
      case JOINT_ANGLE: case HELICAL_ANGLE:
        // The angles themselves are computed in ProcessLinkModelSignalSample from the poses, so
        // there is no raw value to fetch.
        if (s < 0 || g < 0) SetMissing(v);
        break;
      case SEG_VELOCITY:
        if (s < 0) SetMissing(v);
        else {
          work.RowsOf(s).cgVel.Read(f, a);
          v = {a[0], a[1], a[2]};
        }
        break;
      case JOINT_VELOCITY: case JOINT_ACCELERATION: {
        if (s < 0 || g < 0) {
          SetMissing(v);
          break;
        }
        const bool velocity = function == JOINT_VELOCITY;
        (velocity ? work.RowsOf(s).angVel : work.RowsOf(s).angAcc).Read(f, a);
        // The laboratory has no rows, and reading them would give missing values. Zero makes the
        // difference equal to the segment's own motion.
        if (g == 0) b[0] = b[1] = b[2] = 0.0f;
        else (velocity ? work.RowsOf(g).angVel : work.RowsOf(g).angAcc).Read(f, b);
        v = AngularDifferenceDegrees(a, b);
        break;
      }
      case JOINT_ROTATION:
        if (s < 0 || g < 0) nine.fill(kMiss);
        else nine = ComputeJointRotationMatrix(ps.residual, pg.residual, ps.rotation, pg.rotation);
        break;
      case JOINT_FORCE:
        if (s < 0) SetMissing(v);
        else {
          work.RowsOf(s).proxForce.Read(f, a);
          v = {a[0], a[1], a[2]};
        }
        scaleN(subjectMass);
        break;
      case JOINT_MOMENT:
        if (s < 0) SetMissing(v);
        else {
          work.RowsOf(s).proxTorque.Read(f, a);
          v = {a[0], a[1], a[2]};
        }
        scaleN(subjectMass);
        break;
      case JOINT_POWER: case JOINT_POWER_SCALAR: {
        if (s < 0 || g < 0 || q < 0 || pq.rotation == nullptr) {
          SetMissing(v);
        } else {
          float wg[3], m[3];
          work.RowsOf(s).angVel.Read(f, a);
          if (g == 0) wg[0] = wg[1] = wg[2] = kMiss;  // the laboratory has no angular-velocity row
          else work.RowsOf(g).angVel.Read(f, wg);
          work.RowsOf(s).proxTorque.Read(f, m);
          // All three inputs have to be present, because the subtraction and the products would
          // hide a sentinel.
          if (Missing(a[0]) || Missing(wg[0]) || Missing(m[0])) {
            SetMissing(v);
          } else {
            const float d[3] = {a[0] - wg[0], a[1] - wg[1], a[2] - wg[2]};
            float ra[3], rb[3];
            Multiply(pq.rotation, d, ra);
            Multiply(pq.rotation, m, rb);
            // Power is split along the resolution axes. A relative velocity of (1, 2, 0) and a
            // moment of (3, 4, 5) give (3, 8, 0).
            v = {ra[0] * rb[0], ra[1] * rb[1], ra[2] * rb[2]};
            // The sum, 11 for the terms (3, 8, 0), is the dot product and does not depend on the
            // axes. Only the first component is stored.
            if (function == JOINT_POWER_SCALAR) v = {v[0] + v[1] + v[2], 0.0f, 0.0f};
          }
        }
        scaleN(subjectMass);
        break;
      }
      case COP_PATH: case GRF_DATA: {
        const bool cop = function == COP_PATH;
        const CRow* force = nullptr;
        if (s >= 0)
          force = table->FindSignal(fileName, cop ? "COP_1" : "FORCE_1", KINETIC_KINEMATIC, true, segment->GetName());
        if (force == nullptr || (cop && (q < 0 || pq.origin == nullptr))) {
          SetMissing(v);
        } else {
          const int32_t perFrame = file.m_AnalogSamplesPerFrame > 0 ? file.m_AnalogSamplesPerFrame : 1;
          const int32_t rc = force->componentsStored > 0 ? force->componentsStored : 3;
          const size_t rowFrames = force->samples.size() / static_cast<size_t>(rc);
          // The force row may hold one sample per frame or one per analog sample, which its length
          // reveals. With 10 analog samples per frame, 100 frames and 1000 row samples, frame 3
          // reads index 20, the first analog sample of that frame.
          const bool analogLength = perFrame > 1 && rowFrames == static_cast<size_t>(frames) * perFrame;
          const size_t index = analogLength ? static_cast<size_t>(f - 1) * perFrame : static_cast<size_t>(f - 1);
          float c[3];
          for (size_t k = 0; k < 3; ++k) {
            const size_t i = index * static_cast<size_t>(rc) + k;
            // An index past the row or a component the row does not store becomes missing, so a
            // short row is not read beyond its end.
            c[k] = (index < rowFrames && k < static_cast<size_t>(rc)) ? force->samples[i] : kMiss;
          }
          if (cop) {
            // A centre of pressure of exactly (0, 0, 0) is taken as no contact, so it must be
            // recognised before the resolution origin is subtracted.
            const bool zero = c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f;
            if (zero || Missing(c[0]) || Missing(c[1]) || Missing(c[2])) SetMissing(v);
            else v = {c[0] - pq.origin[0], c[1] - pq.origin[1], c[2] - pq.origin[2]};
          } else {
            // A force component of exactly zero is a value (no shear), not a missing sample.
            v = {c[0], c[1], c[2]};
          }
        }
        if (cop && defaultNormalisation && q >= 0) {
          ScaleByResolutionDimensions(model, q, n);
        } else if (!cop) {
          // The divisor is body weight, mass times gravity, so a force equal to the subject's
          // weight comes out as 1.
          scaleN(gravity * subjectMass);
        }
        break;
      }
      case SEG_CGPOSITION: case SEG_PROXIMAL_JOINT: case SEG_DISTAL_JOINT: {
        if (s < 0 || g < 0 || pg.origin == nullptr) {
          SetMissing(v);
        } else {
          SegmentRows& rows = work.RowsOf(s);
          (function == SEG_CGPOSITION ? rows.cgPos : function == SEG_PROXIMAL_JOINT ? rows.proxPos : rows.distPos)
              .Read(f, a);
          if (Missing(a[0]) || Missing(pg.residual)) SetMissing(v);
          else v = {a[0] - pg.origin[0], a[1] - pg.origin[1], a[2] - pg.origin[2]};
        }
        // Joint end positions are divided by body height under default normalisation; a centre of
        // gravity position is not.
        if (function != SEG_CGPOSITION) scaleN(subjectHeight);
        break;
      }
      case MODEL_COG: {
        // The start of the frame is -1 when there is no row, which the range test below refuses
        // together with a row that is too short.
        const int64_t base = cogRow == nullptr ? -1 : (static_cast<int64_t>(f) - 1) * cogRow->componentsStored;
        if (cogRow != nullptr && cogRow->componentsStored >= 3 && base >= 0 &&
            base + 2 < static_cast<int64_t>(cogRow->samples.size()))
          v = {cogRow->samples[static_cast<size_t>(base)], cogRow->samples[static_cast<size_t>(base + 1)],
               cogRow->samples[static_cast<size_t>(base + 2)]};
        else
          SetMissing(v);
        break;
      }
      case SEG_PROGRESSION_ANGLE: {
        if (s < 0 || Missing(ps.residual) || ps.residual < 0.0f || ps.origin == nullptr || Missing(ps.origin[0])) {
          SetMissing(v);
          break;
        }
        double su = 0, st = 0, sut = 0, suu = 0;
        bool missing = false;
        // The window has 51 frames centred on f and must lie inside the file. The first and last
        // 25 frames are therefore missing, and a file with fewer than 51 frames has no value at
        // all.
        for (int32_t k = f - 25; k <= f + 25 && !missing; ++k) {
          if (k < 1 || k > frames) {
            missing = true;
            break;
          }
          work.RowsOf(s).cgPos.Read(k, a);
          if (Missing(a[0]) || Missing(a[1]) || Missing(a[2])) {
            missing = true;
            break;
          }
          // The path of the segment's centre is expressed in the axes and origin of its pose at
          // frame f, so the angle is measured against the segment's direction at that moment.
          const float d[3] = {a[0] - ps.origin[0], a[1] - ps.origin[1], a[2] - ps.origin[2]};
          float w[3];
          Multiply(ps.rotation, d, w);
          const double u = w[1], t = w[0];
          su += u;
          st += t;
          sut += u * t;
          suu += u * u;
        }
        // A straight line of t against u is fitted by least squares, and 51 is the number of
        // points summed, so it has to change with the window. The denominator is 0 when u does not
        // vary over the window.
        const double denominator = 51.0 * suu - su * su;
        if (missing || denominator == 0.0) SetMissing(v);
        else v = {static_cast<float>(std::atan((51.0 * sut - su * st) / denominator) * 180.0 / kPi), 0.0f, 0.0f};
        break;
      }
      case TARGET_PATH: {
        for (int c = 0; c < 3; ++c)
          a[c] = targetIsLandmark ? file.GetLandmarkSample(definition.text1, f, c, true)
                                  : file.GetTargetSample(targetNumber, f, c, table->UseProcessedTargets != 0);
        // A target that is absent in this frame must be caught before the subtraction, which would
        // turn the sentinel into a plausible position.
        if (Missing(a[0]) || g < 0 || Missing(pg.residual) || pg.origin == nullptr) SetMissing(v);
        else v = {a[0] - pg.origin[0], a[1] - pg.origin[1], a[2] - pg.origin[2]};
        break;
      }
      case MUSCLE_LENGTH: {
        const CMuscle* muscle = model.FindMuscle(definition.text1);
        v = {muscle != nullptr ? kw::models::MusclePathLength(*muscle, file, f) : kMiss, 0.0f, 0.0f};
        if (Missing(v[0])) SetMissing(v);
        break;
      }
      case POTENTIAL_ENERGY: case TRANSLATIONAL_ENERGY_TERMS: case ROTATIONAL_ENERGY_TERMS:
      case TRANSLATIONAL_ENERGY_SCALAR: case ROTATIONAL_ENERGY_SCALAR: case SEGMENT_ENERGY_TOTAL:
      case LINEAR_MOMENTUM: case ANGULAR_MOMENTUM: {
        if (s < 0) {
          SetMissing(v);
          break;
        }
        SegmentRows& rows = work.RowsOf(s);
        // A missing residual is passed on as a null pose, which the rotational functions answer
        // with a missing value.
        const float* pose = Missing(ps.residual) ? nullptr : ps.rotation;
        const float ixx = segment->GetIxx(), iyy = segment->GetIyy(), izz = segment->GetIzz();
        float cg[3], vel[3], w[3];
        // The outer case admits eight functions and seven are named here, so the default branch is
        // ANGULAR_MOMENTUM.
        switch (function) {
          case POTENTIAL_ENERGY:
            rows.cgPos.Read(f, cg);
            v = {PotentialEnergy(model, segmentMass, cg), 0.0f, 0.0f};
            if (Missing(v[0])) SetMissing(v);
            break;
          case TRANSLATIONAL_ENERGY_TERMS:
            rows.cgVel.Read(f, vel);
            v = TranslationalEnergyTerms(segmentMass, vel);
            break;
          case ROTATIONAL_ENERGY_TERMS:
            rows.angVel.Read(f, w);
            v = RotationalEnergyTerms(ixx, iyy, izz, w, pose);
            break;
          case TRANSLATIONAL_ENERGY_SCALAR:
            rows.cgVel.Read(f, vel);
            v = {TranslationalEnergyScalar(segmentMass, vel), 0.0f, 0.0f};
            break;
          case ROTATIONAL_ENERGY_SCALAR:
            rows.angVel.Read(f, w);
            v = {RotationalEnergyScalar(ixx, iyy, izz, w, pose), 0.0f, 0.0f};
            break;
          case SEGMENT_ENERGY_TOTAL: {
            rows.cgPos.Read(f, cg);
            rows.cgVel.Read(f, vel);
            rows.angVel.Read(f, w);
            const float pe = PotentialEnergy(model, segmentMass, cg);
            const float te = TranslationalEnergyScalar(segmentMass, vel);
            const float re = RotationalEnergyScalar(ixx, iyy, izz, w, pose);
            // The total needs its three parts; a partial sum would look like a valid but smaller
            // energy.
            if (Missing(pe) || Missing(te) || Missing(re)) SetMissing(v);
            else v = {pe + te + re, 0.0f, 0.0f};
            break;
          }
          case LINEAR_MOMENTUM:
            rows.cgVel.Read(f, vel);
            v = LinearMomentum(segmentMass, vel);
            break;
          default:
            rows.angVel.Read(f, w);
            v = SegmentAngularMomentum(pose, ixx, iyy, izz, w);
            break;
        }
        if (!Missing(v[0])) scaleN(subjectMass);
        break;
      }
      case MODEL_ENERGY_SCALAR: {
        double total = 0.0;
        // A model without body segments has no energy value, which differs from an energy of 0.
        bool missing = body.empty();
        for (int32_t k : body) {
          const CSegment_Base& seg = *model.segments[static_cast<size_t>(k)];
          SegmentRows& rows = work.RowsOf(k);
          const Pose pk = work.PoseOf(f, k);
          float cg[3], vel[3], w[3];
          rows.cgPos.Read(f, cg);
          rows.cgVel.Read(f, vel);
          rows.angVel.Read(f, w);
          const float pe = PotentialEnergy(model, seg.mass, cg);
          const float te = TranslationalEnergyScalar(seg.mass, vel);
          const float re = RotationalEnergyScalar(seg.GetIxx(), seg.GetIyy(), seg.GetIzz(), w,
                                                  Missing(pk.residual) ? nullptr : pk.rotation);
          // One segment with a missing part makes the total missing for this frame, so the total
          // does not jump when a segment drops out.
          if (Missing(pe) || Missing(te) || Missing(re)) {
            missing = true;
            break;
          }
          // The sum is kept in double to limit rounding over many segments, and is narrowed once
          // at the end.
          total += static_cast<double>(pe) + te + re;
        }
        if (missing) SetMissing(v);
        else {
          v = {static_cast<float>(total), 0.0f, 0.0f};
          scaleN(subjectMass);
        }
        break;
      }
      case SEGMENT_RESIDUAL:
        if (s < 0) SetMissing(v);
        else v = {ps.residual, 0.0f, 0.0f};
        break;
      case MODEL_MOMENTUM_INERTIA: {
        // The matrix starts as missing, so leaving early marks all nine entries. It is set to zero
        // only once the sum can be completed.
        nine.fill(kMiss);
        float cm[3];
        // Success of bodyCentre with requireAll means that each body segment is built and has a
        // usable pose. The loop below relies on this when it reads the rotations without testing
        // them.
        if (Missing(pq.residual) || pq.residual < 0.0f || !bodyCentre(f, true, cm)) break;
        nine.fill(0.0f);
        for (int32_t k : body) {
          const CSegment_Base& seg = *model.segments[static_cast<size_t>(k)];
          const Pose pk = work.PoseOf(f, k);
          const auto c = model.GetSegmentPointA(file, f, k);
          const float d[3] = {seg.GetIxx(), seg.GetIyy(), seg.GetIzz()};
          const float e[3] = {c[0] - cm[0], c[1] - cm[1], c[2] - cm[2]};
          const float m = MassOf(seg);
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
              float value = 0.0f;
              // This is P^T D P with the segment's inertias on the diagonal of D. It turns them
              // from the segment's axes into laboratory axes, where the tensors of different
              // segments can be added.
              for (int k2 = 0; k2 < 3; ++k2) value += pk.rotation[3 * k2 + i] * d[k2] * pk.rotation[3 * k2 + j];
              // The parallel axis theorem moves the inertia to the body centre. For an offset of
              // (0, 0, 2) and a mass of 5 it adds 20 to the X and Y diagonal entries and nothing
              // to Z.
              const float parallel = (i == j ? e[0] * e[0] + e[1] * e[1] + e[2] * e[2] : 0.0f) - e[i] * e[j];
              nine[static_cast<size_t>(3 * i + j)] += value + m * parallel;
            }
        }
        break;
      }
      case MODEL_ANGULAR_MOMENTUM: {
        float before[3], centre[3], after[3];
        // The velocity of the centre needs a frame on either side, so the first and last frames
        // have no value.
        if (f <= 1 || f >= frames || Missing(pq.residual) || !bodyCentre(f - 1, false, before) ||
            !bodyCentre(f, false, centre) || !bodyCentre(f + 1, false, after)) {
          SetMissing(v);
          break;
        }
        // Central difference over two frame intervals. At 100 frames per second a move from 1.00
        // to 1.02 gives 0.02 / 0.02 = 1.
        const float u[3] = {(after[0] - before[0]) / (2 * dt), (after[1] - before[1]) / (2 * dt),
                            (after[2] - before[2]) / (2 * dt)};
        double sum[3] = {0, 0, 0};
        bool missing = false;
        for (int32_t k : body) {
          const CSegment_Base& seg = *model.segments[static_cast<size_t>(k)];
          // Segments that are not built were also left out of the centre above. The two loops must
          // agree, or the momentum would refer to a different set of bodies.
          if (seg.isBuilt == 0) continue;
          SegmentRows& rows = work.RowsOf(k);
          const Pose pk = work.PoseOf(f, k);
          float w[3], vel[3];
          rows.angVel.Read(f, w);
          rows.cgVel.Read(f, vel);
          const auto h = SegmentAngularMomentum(pk.rotation, seg.GetIxx(), seg.GetIyy(), seg.GetIzz(), w);
          const auto c = model.GetSegmentPointA(file, f, k);
          if (Missing(h[0]) || Missing(vel[0]) || Missing(c[0])) {
            missing = true;
            break;
          }
          const float m = MassOf(seg);
          const float p[3] = {m * (c[0] - centre[0]), m * (c[1] - centre[1]), m * (c[2] - centre[2])};
          const float wv[3] = {vel[0] - u[0], vel[1] - u[1], vel[2] - u[2]};
          // The cross product of the offset times mass with the velocity relative to the centre is
          // the angular momentum the segment carries by its motion around the body centre.
          const float cross[3] = {p[1] * wv[2] - p[2] * wv[1], p[2] * wv[0] - p[0] * wv[2], p[0] * wv[1] - p[1] * wv[0]};
          // The segment's spin about its own centre and its motion around the body centre are both
          // in laboratory axes, so they add directly.
          for (int i = 0; i < 3; ++i) sum[i] += h[static_cast<size_t>(i)] + cross[i];
        }
        if (missing) SetMissing(v);
        else v = {static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2])};
        break;
      }
      default:
        break;
    }
    // Each function passes through here. The nine-value matrices are not handed over, so
    // resolving, normalising and negating do not alter them.
    ProcessLinkModelSignalSample(model, definition, ps.residual, ps.rotation, pg.residual, pg.rotation, pq.residual,
                                 pq.rotation, n, v);
    // Samples are stored frame after frame, so with 3 components frame 2 starts at offset 3.
    float* out = row->samples.data() + static_cast<size_t>(f - 1) * static_cast<size_t>(components);
    if (components == 9) {
      for (size_t i = 0; i < 9; ++i) out[i] = nine[i];
    } else {
      for (int32_t c = 0; c < components; ++c) out[c] = v[static_cast<size_t>(c)];
    }
  }
  return store();
}

// ===================== Real time =====================

std::array<float, 3> ComputeJointPowerTerms(const LinkModelBase& model, const LinkModelSignalDefinition& definition,
                                            const float* wSegment, const float* wReference, const float* torque,
                                            const float* resolutionPose, std::array<float, 3>& n) {
  std::array<float, 3> v{kMiss, kMiss, kMiss};
  // The divisor is scaled inside this function, so a caller must not apply the subject's mass a
  // second time. The real-time power case accordingly has no scaling of its own.
  if (definition.value8 != 0 && definition.value9 == 0)
    for (float& c : n) c *= PerKilogramMass(model);
  if (wSegment == nullptr || wReference == nullptr || torque == nullptr || resolutionPose == nullptr ||
      Missing(wSegment[0]) || Missing(wReference[0]) || Missing(torque[0]))
    return v;
  // Both angular velocities and the torque must be in laboratory axes, because one resolution
  // matrix is applied to the difference and to the torque before their components are multiplied.
  const float d[3] = {wSegment[0] - wReference[0], wSegment[1] - wReference[1], wSegment[2] - wReference[2]};
  float a[3], b[3];
  Multiply(resolutionPose, d, a);
  Multiply(resolutionPose, torque, b);
  return {a[0] * b[0], a[1] * b[1], a[2] * b[2]};
}

namespace {

// The real-time state of one segment index: its pose at history index 2 and its entries of the
// model's per-frame arrays; an index outside the state is no segment (-1).
class RealTimeState {
 public:
  explicit RealTimeState(const LinkModelBase& model) : model_(model) {}

  int32_t Valid(int32_t index) const {
    // The index has to fit the segment list and also the per-frame array, whose size can differ
    // from it. A segment beyond the array is treated as not found.
    if (index < 0 || static_cast<size_t>(index) >= model_.segments.size() ||
        static_cast<size_t>(index) >= model_.frameAngVel.size())
      return -1;
    return index;
  }
  // The laboratory segment stands at the origin without turning.
  Pose PoseOf(int32_t index) const {
    Pose pose;
    // Only negative indices are caught here. Other values must come from Valid or from a loop over
    // the segments.
    if (index < 0) return pose;
    if (index == 0) {
      pose.rotation = kIdentity;
      pose.origin = kZero3;
      pose.residual = 0.0f;
      return pose;
    }
    const CSegment_Base& segment = *model_.segments[static_cast<size_t>(index)];
    pose.rotation = segment.recentRotations[2].data();
    pose.origin = segment.recentOrigins[2].data();
    pose.residual = segment.recentResiduals[2];
    return pose;
  }
  // A usable pose has a residual that is neither the sentinel nor negative. The laboratory's
  // residual of 0 passes.
  static bool HasPose(const Pose& pose) { return !Missing(pose.residual) && pose.residual >= 0.0f; }
  // The entry of a per-frame array, or null when the array does not reach the index.
  static const float* At(const std::vector<std::array<float, 3>>& array, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < array.size() ? array[static_cast<size_t>(index)].data() : nullptr;
  }
  static const float* First(const std::vector<std::vector<std::array<float, 3>>>& lists, int32_t index) {
    // Only the first entry of a segment's list is used; an empty list gives null, which callers
    // treat as nothing applied.
    if (index < 0 || static_cast<size_t>(index) >= lists.size() || lists[static_cast<size_t>(index)].empty())
      return nullptr;
    return lists[static_cast<size_t>(index)].front().data();
  }

 private:
  const LinkModelBase& model_;
};

std::array<float, 3> Copy3(const float* p) {
  // Null stands for an absent array entry and becomes a missing vector, so callers need no check
  // of their own.
  if (p == nullptr) return {kMiss, kMiss, kMiss};
  return {p[0], p[1], p[2]};
}

}  // namespace

// Returns 0 when there is no function or when an angle lacks a segment or a pose. Otherwise it
// returns 1, even if v is missing, so a caller has to test v as well.
int32_t ComputeLinkModelSignalFrame(const LinkModelBase& model, LinkModelSignalDefinition definition,
                                    std::array<float, 3>& v) {
  using namespace SignalTypes;
  // The value is missing from the start, so a case that breaks early needs no cleanup.
  SetMissing(v);
  const int32_t function = definition.value0;
  if (function == 0) return 0;
  const RealTimeState state(model);
  if (function == JOINT_ANGLE || function == HELICAL_ANGLE || function == JOINT_ROTATION ||
      function == MODEL_MOMENTUM_INERTIA || function == SEG_PROGRESSION_ANGLE)
    definition.text3.clear();
  const int32_t s = state.Valid(model.FindSegmentIndex(definition.text1));
  int32_t g = state.Valid(model.FindSegmentIndex(definition.text2));
  // Even the laboratory goes through Valid: before the per-frame arrays are filled it counts as no
  // segment, and its pose has the residual -1.
  const int32_t q = definition.text3.empty() ? state.Valid(0) : state.Valid(model.FindSegmentIndex(definition.text3));
  // The index found through the joint list gets the same bounds check as the others, because it
  // replaces g and is then used on the per-frame arrays.
  PrepareSignalDefinition(model, definition, s, g, [&](int32_t index) { return state.Valid(index); });

  const Pose ps = state.PoseOf(s), pg = state.PoseOf(g), pq = state.PoseOf(q);
  const bool defaultNormalisation = definition.value8 != 0 && definition.value9 == 0;
  const float subjectMass = PerKilogramMass(model);
  std::array<float, 3> n{1.0f, 1.0f, 1.0f};
  auto scaleN = [&](float factor) {
    if (defaultNormalisation)
      for (float& c : n) c *= factor;
  };
  // The laboratory segment has no angular velocity or acceleration of its own: zero.
  auto angular = [&](const std::vector<std::array<float, 3>>& array, int32_t index) -> const float* {
    return index == 0 ? kZero3 : RealTimeState::At(array, index);
  };
  auto relative = [&](const float* a, const float* origin) {
    // Both sides are tested before subtracting, since a difference taken with a sentinel would not
    // be recognised as missing afterwards.
    if (a == nullptr || origin == nullptr || Missing(a[0]) || Missing(origin[0])) return std::array<float, 3>{kMiss, kMiss, kMiss};
    return std::array<float, 3>{a[0] - origin[0], a[1] - origin[1], a[2] - origin[2]};
  };
  auto segmentEnergy = [&](int32_t k, float& pe, float& te, float& re) {
    const CSegment_Base& seg = *model.segments[static_cast<size_t>(k)];
    const Pose pk = state.PoseOf(k);
    const float* cg = RealTimeState::At(model.frameCGPos, k);
    const float* vel = RealTimeState::At(model.frameCGVel, k);
    const float* w = RealTimeState::At(model.frameAngVel, k);
    pe = cg != nullptr ? PotentialEnergy(model, seg.mass, cg) : kMiss;
    te = vel != nullptr ? TranslationalEnergyScalar(seg.mass, vel) : kMiss;
    re = w != nullptr ? RotationalEnergyScalar(seg.GetIxx(), seg.GetIyy(), seg.GetIzz(), w,
                                               Missing(pk.residual) ? nullptr : pk.rotation)
                      : kMiss;
  };

  switch (function) {
    case JOINT_ANGLE: case HELICAL_ANGLE:
      // The angles are computed inside ProcessLinkModelSignalSample while v is still missing. They
      // return directly because the shared call at the end is made only for a value that is
      // present.
      if (s < 0 || g < 0 || !RealTimeState::HasPose(ps) || !RealTimeState::HasPose(pg)) return 0;
      ProcessLinkModelSignalSample(model, definition, ps.residual, ps.rotation, pg.residual, pg.rotation, pq.residual,
                                   pq.rotation, n, v);
      return 1;
    case SEG_VELOCITY:
      if (s >= 0) v = Copy3(RealTimeState::At(model.frameCGVel, s));
      break;
    case JOINT_VELOCITY: case JOINT_ACCELERATION: {
      if (s < 0 || g < 0) break;
      const auto& array = function == JOINT_VELOCITY ? model.frameAngVel : model.frameAngAcc;
      const float* a = angular(array, s);
      const float* b = angular(array, g);
      if (a != nullptr && b != nullptr) v = AngularDifferenceDegrees(a, b);
      break;
    }
    case JOINT_FORCE: case JOINT_MOMENT:
      if (s >= 0) v = Copy3(RealTimeState::At(function == JOINT_FORCE ? model.frameProxEndForce : model.frameProxEndTorque, s));
      scaleN(subjectMass);
      break;
    case JOINT_POWER: case JOINT_POWER_SCALAR:
      if (s < 0 || g < 0 || q < 0) break;
      v = ComputeJointPowerTerms(model, definition, angular(model.frameAngVel, s), angular(model.frameAngVel, g),
                                 RealTimeState::At(model.frameProxEndTorque, s), pq.rotation, n);
      // The terms are added only when present, as the sum of three sentinels would pass for a real
      // power.
      if (function == JOINT_POWER_SCALAR && !Missing(v[0])) v = {v[0] + v[1] + v[2], 0.0f, 0.0f};
      break;
    case COP_PATH: {
      if (q < 0) break;
      const float* cop = s >= 0 ? RealTimeState::First(model.rtSegmentCops, s) : nullptr;
      if (cop != nullptr) v = relative(cop, pq.origin);
      // The divisors are prepared even without a centre of pressure; v is then still missing and
      // the final step is skipped.
      if (defaultNormalisation) ScaleByResolutionDimensions(model, q, n);
      break;
    }
    case GRF_DATA: {
      // No force applied is (0, 0, 0), not missing.
      v = {0.0f, 0.0f, 0.0f};
      if (const float* force = s >= 0 ? RealTimeState::First(model.rtSegmentForces, s) : nullptr) v = Copy3(force);
      scaleN(model.GetGravity() * subjectMass);
      break;
    }
    case SEG_CGPOSITION: case SEG_PROXIMAL_JOINT: case SEG_DISTAL_JOINT: {
      if (s < 0 || g < 0) break;
      const auto& array = function == SEG_CGPOSITION    ? model.frameCGPos
                          : function == SEG_PROXIMAL_JOINT ? model.frameProxEndPos
                                                           : model.frameDistEndPos;
      v = relative(RealTimeState::At(array, s), pg.origin);
      if (function != SEG_CGPOSITION) scaleN(static_cast<float>(model.GetSubjectHeight()));
      break;
    }
    case MODEL_COG: {
      double sum[3] = {0, 0, 0}, mass = 0.0;
      int32_t bodies = 0, contributed = 0;
      for (size_t k = 1; k < model.segments.size(); ++k) {
        const CSegment_Base& seg = *model.segments[k];
        if (seg.kinematicOnly != 0) continue;
        ++bodies;
        const float m = MassOf(seg);
        // Mass is counted before the segment is checked, but the average is used only if each body
        // segment contributed, so sum and mass refer to the same segments.
        mass += m;
        const float* cg = RealTimeState::At(model.frameCGPos, static_cast<int32_t>(k));
        if (seg.isBuilt == 0 || Missing(seg.recentResiduals[2]) || cg == nullptr || Missing(cg[0])) continue;
        for (int i = 0; i < 3; ++i) sum[i] += m * cg[i];
        ++contributed;
      }
      // One body segment without a pose or centre leaves the whole centre missing, so it does not
      // shift towards the remaining segments.
      if (bodies > 0 && contributed == bodies && mass > 0.0)
        v = {static_cast<float>(sum[0] / mass), static_cast<float>(sum[1] / mass), static_cast<float>(sum[2] / mass)};
      break;
    }
    case POTENTIAL_ENERGY: case TRANSLATIONAL_ENERGY_TERMS: case ROTATIONAL_ENERGY_TERMS:
    case TRANSLATIONAL_ENERGY_SCALAR: case ROTATIONAL_ENERGY_SCALAR: case SEGMENT_ENERGY_TOTAL:
    case LINEAR_MOMENTUM: case ANGULAR_MOMENTUM: {
      if (s < 0) break;
      const CSegment_Base& seg = *model.segments[static_cast<size_t>(s)];
      const float* pose = Missing(ps.residual) ? nullptr : ps.rotation;
      const float* cg = RealTimeState::At(model.frameCGPos, s);
      const float* vel = RealTimeState::At(model.frameCGVel, s);
      const float* w = RealTimeState::At(model.frameAngVel, s);
      // All three entries are required whichever function was asked for, so potential energy also
      // waits for both velocities.
      if (cg == nullptr || vel == nullptr || w == nullptr) break;
      const float ixx = seg.GetIxx(), iyy = seg.GetIyy(), izz = seg.GetIzz();
      switch (function) {
        case POTENTIAL_ENERGY:
          v = {PotentialEnergy(model, seg.mass, cg), 0.0f, 0.0f};
          if (Missing(v[0])) SetMissing(v);
          break;
        case TRANSLATIONAL_ENERGY_TERMS: v = TranslationalEnergyTerms(seg.mass, vel); break;
        case ROTATIONAL_ENERGY_TERMS: v = RotationalEnergyTerms(ixx, iyy, izz, w, pose); break;
        case TRANSLATIONAL_ENERGY_SCALAR: v = {TranslationalEnergyScalar(seg.mass, vel), 0.0f, 0.0f}; break;
        case ROTATIONAL_ENERGY_SCALAR: v = {RotationalEnergyScalar(ixx, iyy, izz, w, pose), 0.0f, 0.0f}; break;
        case SEGMENT_ENERGY_TOTAL: {
          float pe, te, re;
          segmentEnergy(s, pe, te, re);
          // When a part is missing, v keeps the missing value set at the start.
          if (!Missing(pe) && !Missing(te) && !Missing(re)) v = {pe + te + re, 0.0f, 0.0f};
          break;
        }
        case LINEAR_MOMENTUM: v = LinearMomentum(seg.mass, vel); break;
        default: v = SegmentAngularMomentum(pose, ixx, iyy, izz, w); break;
      }
      if (!Missing(v[0])) scaleN(subjectMass);
      break;
    }
    case MODEL_ENERGY_SCALAR: {
      double total = 0.0;
      // Starting as true covers a model without body segments, where the loop does not assign it.
      bool missing = true;
      for (size_t k = 1; k < model.segments.size(); ++k) {
        if (model.segments[k]->kinematicOnly != 0) continue;
        float pe, te, re;
        segmentEnergy(static_cast<int32_t>(k), pe, te, re);
        missing = Missing(pe) || Missing(te) || Missing(re);
        // Leaving at the first missing segment keeps the flag set, since the next segment would
        // overwrite it.
        if (missing) break;
        total += static_cast<double>(pe) + te + re;
      }
      // No body segment, or a total of exactly 0, is no value.
      if (!missing && total != 0.0) {
        v = {static_cast<float>(total), 0.0f, 0.0f};
        scaleN(subjectMass);
      }
      break;
    }
    case SEGMENT_RESIDUAL:
      if (s >= 0) v = {ps.residual, 0.0f, 0.0f};
      break;
    default:
      // JOINT_ROTATION, MODEL_MOMENTUM_INERTIA, MODEL_ANGULAR_MOMENTUM, TARGET_PATH, MUSCLE_LENGTH and
      // SEG_PROGRESSION_ANGLE have no real-time value.
      break;
  }
  // A missing value skips the final step and is returned as it is. The others are resolved,
  // normalised and negated by the same function as in the file computation.
  if (!Missing(v[0]) && function != JOINT_ROTATION)
    ProcessLinkModelSignalSample(model, definition, ps.residual, ps.rotation, pg.residual, pg.rotation, pq.residual,
                                 pq.rotation, n, v);
  return 1;
}

}  // namespace kw::models
