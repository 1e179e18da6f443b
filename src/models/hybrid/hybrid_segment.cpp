/*
 * Keeps a hybrid segment's inertial definition as expression texts beside the numbers they yield,
 * and poses the segment from named markers. The name's first three characters select a standard
 * code, which supplies a mass fraction and a shape. AttachToModel turns the mass expression into
 * the mass, which the inertia computation then reads, so it has to run first. For built-in shapes,
 * length and radii drive the centre of mass and moments and overwrite their texts; for a custom
 * shape the texts are the source. Posing gathers the markers present in a frame and fits the
 * parallel tracking lists to them.
 */
#include "models/hybrid/hybrid_segment.h"

#include <cmath>
#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/frame_targets.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/rigid_body_fit.h"
#include "workspace/document/display_settings.h"
#include "models/core/name_compare.h"
#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;


std::string WithoutBlanks(std::string text) {
  EraseAllChars(' ', text);
  return text;
}

// Whether a mass expression is the plain number mass (read whole; an empty one is 0): a mass given
// by an expression of metrics ("0.1*Mass") is no such number, whatever it starts with.
bool IsPlainMass(const std::string& expression, float mass) {
  // Stays 0 for a blank expression, which therefore counts as plain just when the stored mass is 0
  // too.
  double value = 0.0;
  if (!TrimmedBlanks(expression).empty() &&
      kw::core::ReadNumberIn(expression, kw::core::NumberPrecision::kSingle, value) != kw::core::NumberReading::kFits)
    return false;
  // The text must also agree with the stored mass: "7.5" beside a mass of 7.5 is plain, beside a
  // mass of 8 it is not.
  return std::fabs(value - mass) < 1e-6f;
}

// A mass written this way is evaluated against the model's metrics, so it can follow the body mass
// instead of freezing one number.
std::string FractionExpression(float fraction) { return FormatModelNumber(fraction) + "*Mass"; }

}  // namespace

std::string SegmentMetricName(const std::string& segmentName, const std::string& suffix) {
  std::string name = segmentName + suffix;
  // Legacy names are converted while their blanks still stand; blanks go last, so none can be left
  // in the metric name.
  ConvertLegacyParameterNames(name);
  return WithoutBlanks(name);
}

const StandardSegmentCode* HybridStandardCode(const std::string& name) {
  // "RF" gives null without a lookup, while "RFT 2" is looked up as "RFT".
  if (name.size() < 3) return nullptr;
  return FindStandardSegmentCode(name.substr(0, 3));
}

CSegment_Hybrid_Base::CSegment_Hybrid_Base() = default;

CSegment_Hybrid_Base::CSegment_Hybrid_Base(LinkModel_Hybrid* owner, const std::string& segmentName, float subjectMass,
                                           const float* axes)
    : CSegment_Base(segmentName, subjectMass, axes) {
  // During construction this virtual call reaches this class's version, even when a derived kind
  // overrides it.
  SetMassFromBodyMass(subjectMass);
  model = owner;
}

CSegment_Hybrid_Base::~CSegment_Hybrid_Base() = default;

// The four tracking lists are parallel by index, so they are emptied together.
void CSegment_Hybrid_Base::SetDefaults(const float* axes) {
  CSegment_Base::SetDefaults(axes);
  trackingTargetNames.clear();
  trackingTargetKinds.clear();
  trackingLocalPositions.clear();
  trackingStandingPositions.clear();
}

void CSegment_Hybrid_Base::SetTrackingTargets(std::vector<std::string> names, std::vector<std::string> kinds) {
  // Names past the limit are dropped because the fit copies markers into fixed buffers of
  // kMaxTrackingTargets entries. With 70 names and 10 kinds, 64 names remain and the kinds grow to
  // 64, the last 54 empty.
  if (names.size() > kMaxTrackingTargets) names.resize(kMaxTrackingTargets);
  kinds.resize(names.size());
  trackingTargetNames = std::move(names);
  trackingTargetKinds = std::move(kinds);
  // Positions start again at zero, also for names that were in the old list, so local positions
  // must be set again before a fit means anything.
  trackingLocalPositions.assign(trackingTargetNames.size(), {0.0f, 0.0f, 0.0f});
  trackingStandingPositions.assign(trackingTargetNames.size(), {0.0f, 0.0f, 0.0f});
}

// ------------------------------------------------------------------------------------------------
// Mass, centre of mass and inertia

void CSegment_Hybrid_Base::SetMassFromBodyMass(float subjectMass) {
  const StandardSegmentCode* standard = HybridStandardCode(name);
  if (standard == nullptr) return;
  segmentTypeCode = standard->typeCode;
  // The type code is taken over whatever the shape, but a segment whose shape differs from the
  // standard one keeps its mass and expression.
  if (inertiaShape != standard->shape) return;
  // Text and number are set as a pair: a fraction of 0.1 and a subject mass of 70 give a mass of 7
  // and an expression of 0.1 times Mass.
  massExpression = FractionExpression(standard->massFraction);
  mass = standard->massFraction * subjectMass;
}

// Judges the stored number, not the expression text, and a non-standard shape is enough to answer
// false.
bool CSegment_Hybrid_Base::HasDefaultMass(float totalMass) const {
  const StandardSegmentCode* standard = HybridStandardCode(name);
  return standard != nullptr && inertiaShape == standard->shape && SameMass(mass, standard->massFraction * totalMass);
}

void CSegment_Hybrid_Base::SetMass(float newMass) {
  // A mass driven by metrics is not overwritten; the call then returns without changing anything.
  // This includes the fraction expression written below, so once that is in place later calls
  // leave it alone.
  if (!IsPlainMass(massExpression, mass)) return;
  const StandardSegmentCode* standard = HybridStandardCode(name);
  if (standard != nullptr) segmentTypeCode = standard->typeCode;
  float reference = 0.0f;
  if (standard != nullptr && inertiaShape == standard->shape && model != nullptr)
    reference = standard->massFraction * static_cast<float>(model->GetSubjectMass());
  // A mass equal to the standard share is stored as a fraction of body mass, another one as a
  // plain number. The tolerance is absolute: from 16 upward neighbouring floats lie farther apart
  // than 1e-6, so there the values must be identical.
  if (standard != nullptr && std::fabs(newMass - reference) < 1e-6f) {
    massExpression = FractionExpression(standard->massFraction);
  } else {
    massExpression = FormatModelNumber(newMass);
  }
  mass = newMass;
}

bool CSegment_Hybrid_Base::UsesStandardMassAndGeometry(float subjectMass) const {
  // With the biomechanics conventions switched off, no segment counts as standard, whatever its
  // values.
  if (!GetDisplaySettings().useBiomechanicsConventions) return false;
  const StandardSegmentCode* standard = HybridStandardCode(name);
  if (standard == nullptr) return false;
  const float difference = mass - standard->massFraction * subjectMass;
  // The difference is squared, so the tolerance on the mass is about 0.001: against a standard 7,
  // 7.0005 passes (2.5e-7) and 7.002 fails (4e-6).
  return difference * difference <= 1e-6f && inertiaShape == standard->shape && inertiaShape != kShapeCustom;
}

void CSegment_Hybrid_Base::SetDefaultGeometryType() {
  // A name without a standard code leaves the current shape as it is.
  if (const StandardSegmentCode* standard = HybridStandardCode(name)) inertiaShape = standard->shape;
}

// Rewrites references to this segment's length metric into the blank-free form under which the
// metric is stored: for a segment "Right Foot", "0.5*Right Foot_Seg_Length" becomes
// "0.5*RightFoot_Seg_Length". The rest of the text keeps its blanks.
void CSegment_Hybrid_Base::SetCGAxialExpression(std::string text) {
  const std::string a = name + "_Seg_Length";
  // The upper-case spelling needs its own pass; it is the one UpdateCGFromGeometry writes.
  const std::string b = name + "_SEG_LENGTH";
  ReplaceAll(text, a.c_str(), WithoutBlanks(a).c_str());
  ReplaceAll(text, b.c_str(), WithoutBlanks(b).c_str());
  cgAxialExpression = text;
}

void CSegment_Hybrid_Base::SetCGAPExpression(std::string text) {
  const std::string a = name + "_Seg_Length";
  const std::string b = name + "_SEG_LENGTH";
  ReplaceAll(text, a.c_str(), WithoutBlanks(a).c_str());
  ReplaceAll(text, b.c_str(), WithoutBlanks(b).c_str());
  cgAPExpression = text;
}

void CSegment_Hybrid_Base::SetCGMLExpression(std::string text) {
  const std::string a = name + "_Seg_Length";
  const std::string b = name + "_SEG_LENGTH";
  ReplaceAll(text, a.c_str(), WithoutBlanks(a).c_str());
  ReplaceAll(text, b.c_str(), WithoutBlanks(b).c_str());
  cgMLExpression = text;
}

// Works in a frame with the proximal end at the origin and the distal end at minus the length
// along the axial direction. pointA receives the centre of mass, pointB the distal end and pointC
// the proximal end. The segment length must be current, since it is read from the field and not
// from its metric.
void CSegment_Hybrid_Base::UpdateCGFromGeometry(const CNamedMetricList* metrics, const std::string& contextName) {
  const float length = segmentLength;
  if (inertiaShape == kShapeCustom) {
    // Without metrics a custom segment's expressions cannot be evaluated, so its points stay as
    // they were.
    if (metrics == nullptr) return;
    const double a = EvaluateExpressionToFloat(metrics, cgAxialExpression, contextName, nullptr);
    const double b = EvaluateExpressionToFloat(metrics, cgMLExpression, contextName, nullptr);
    const double c = EvaluateExpressionToFloat(metrics, cgAPExpression, contextName, nullptr);
    pointB = {0.0f, 0.0f, 0.0f};
    for (size_t k = 0; k < 3; ++k) {
      // The axial distance is counted from the proximal end towards the distal one, hence the
      // minus. With x as ML, y as AP and z as axial, distances of 0.2 axial and 0.01 ML give
      // (0.01, 0, -0.2).
      pointA[k] = static_cast<float>(b * mlDirection[k] - a * axialDirection[k] + c * apDirection[k]);
      pointB[k] = -length * axialDirection[k];
    }
    pointC = {0.0f, 0.0f, 0.0f};
    return;
  }
  // Fraction of the length from the proximal end to the centre of mass; one half holds for shapes
  // not singled out below.
  double h = 0.5;
  if (inertiaShape == kShapeCone) {
    h = FrustumCentreFraction(proximalRadius, distalRadius);
  } else if (inertiaShape == kShapeSphere || inertiaShape == kShapeEllipsoid) {
    // Spheres and ellipsoids are centred on the distal end point, so pointA and pointB coincide.
    h = 1.0;
  }
  // The length metric's name holds no blanks; the expressions name it so.
  const std::string suffix = "*" + WithoutBlanks(name) + "_SEG_LENGTH";
  // Replaces whatever the three texts held, so for a built-in shape they agree with the points
  // computed below.
  cgAxialExpression = FormatModelNumber(h) + suffix;
  cgMLExpression = FormatModelNumber(0.0) + suffix;
  cgAPExpression = FormatModelNumber(0.0) + suffix;
  pointC = {0.0f, 0.0f, 0.0f};
  for (size_t k = 0; k < 3; ++k) {
    pointB[k] = -length * axialDirection[k];
    // With a length of 0.4, a fraction of 0.5 and the axial direction along z, the centre lies at
    // (0, 0, -0.2) and the distal end at (0, 0, -0.4).
    pointA[k] = static_cast<float>(-h * length * axialDirection[k]);
  }
}

std::vector<std::string> CSegment_Hybrid_Base::CentreOfMassGaps(const CNamedMetricList* metrics,
                                                                const std::string& contextName) const {
  std::vector<std::string> gaps;
  if (inertiaShape != kShapeCustom || metrics == nullptr) return gaps;
  const std::pair<const char*, const std::string*> distances[3] = {{"PROX_TO_CG_AXIAL", &cgAxialExpression},
                                                                   {"PROX_TO_CG_ML", &cgMLExpression},
                                                                   {"PROX_TO_CG_AP", &cgAPExpression}};
  for (const auto& [parameter, text] : distances) {
    bool ok = true;
    const double value = EvaluateExpressionToFloat(metrics, *text, contextName, &ok);
    // A distance is usable when evaluation succeeded, the result is finite and it is not the
    // missing marker; each test catches a different failure.
    if (ok && std::isfinite(value) && value != kMissing) continue;
    gaps.push_back(std::string(parameter) +
                   (TrimmedBlanks(*text).empty() ? " (empty)" : " (\"" + *text + "\")"));
  }
  return gaps;
}

void CSegment_Hybrid_Base::SetSegmentLengthMetric(float length, LinkModel_Hybrid* owner) {
  if (owner != nullptr) {
    // Metric and field are set together because expressions read the length by name while the
    // geometry code reads the field. Without an owner the field alone changes. The last argument
    // is the value a computed radius passes as well, which marks it as not editable.
    owner->modelMetrics.SetItemExpression("", owner->GetName(), SegmentMetricName(name, "_Seg_Length"),
                                          FormatModelNumber(length), true, false);
  }
  segmentLength = length;
}

// Fills the moments in x, y, z order of the segment frame and leaves them untouched when it
// returns false.
bool CSegment_Hybrid_Base::InertiaFromGeometry(const LinkModel_Hybrid* owner, float massValue,
                                               std::array<float, 3>& moments) const {
  if (inertiaShape == kShapeCustom) {
    const CNamedMetricList* metrics = owner != nullptr ? &owner->modelMetrics : nullptr;
    const std::string context = owner != nullptr ? owner->GetName() : std::string();
    const auto evaluate = [&](const std::string& text) {
      bool ok = true;
      const double value = EvaluateExpressionToFloat(metrics, text, context, &ok);
      // Each moment fails on its own: one bad expression gives a missing value in its place while
      // the other two stand. The custom branch still returns true.
      return ok && std::isfinite(value) ? static_cast<float>(value) : kMissing;
    };
    moments = {evaluate(ixxExpression), evaluate(iyyExpression), evaluate(izzExpression)};
    return true;
  }
  if (inertiaShape < kShapeCone || inertiaShape > kShapeEllipsoid) return false;
  ShapeMoments shape;
  // A missing mass counts as 0, so the marker value -999999 never scales the moments.
  const double m = massValue == kMissing ? 0.0 : massValue;
  if (!ComputeShapeMoments(inertiaShape, m, segmentLength, proximalRadius, distalRadius, segmentDepth, shape))
    return false;
  // Copies keep the segment's own directions out of reach of AxisOrderOf.
  std::array<float, 3> axial = axialDirection, ml = mlDirection, ap = apDirection;
  int axialIndex = -1, axialSign = 1, mlIndex = -1, mlSign = 1, apIndex = -1, apSign = 1;
  if (!AxisOrderOf(axial, ml, ap, axialIndex, axialSign, mlIndex, mlSign, apIndex, apSign)) return false;
  // Shape moments are named by anatomical axis, the result by frame axis. With ML along x, AP
  // along y and axial along z, they land in slots 0, 1 and 2. The signs are not needed, as a
  // moment is the same about an axis and its reverse.
  moments[static_cast<size_t>(mlIndex)] = static_cast<float>(shape.ml);
  moments[static_cast<size_t>(apIndex)] = static_cast<float>(shape.ap);
  moments[static_cast<size_t>(axialIndex)] = static_cast<float>(shape.axial);
  return true;
}

void CSegment_Hybrid_Base::ComputeInertiaFromGeometry(LinkModel_Hybrid* owner) {
  model = owner;
  std::array<float, 3> moments{};
  if (!InertiaFromGeometry(owner, mass, moments)) return;
  inertiaXX = moments[0];
  inertiaYY = moments[1];
  inertiaZZ = moments[2];
  // A custom segment's expressions are the source of these numbers and must survive; for other
  // shapes the texts are rewritten from the numbers.
  if (inertiaShape == kShapeCustom) return;
  ixxExpression = FormatModelNumber(inertiaXX);
  iyyExpression = FormatModelNumber(inertiaYY);
  izzExpression = FormatModelNumber(inertiaZZ);
}

float CSegment_Hybrid_Base::EvaluatedMass(const LinkModel_Hybrid* owner) const {
  // With no model there are no metrics to evaluate against, so the stored mass stands in.
  if (owner == nullptr) return mass;
  bool ok = true;
  const double value = EvaluateExpressionToFloat(&owner->modelMetrics, massExpression, owner->GetName(), &ok);
  return ok && std::isfinite(value) ? static_cast<float>(value) : kMissing;
}

void CSegment_Hybrid_Base::AttachToModel(LinkModel_Hybrid* owner) {
  model = owner;
  // Refreshes the mass alone; moments that depend on it need ComputeInertiaFromGeometry
  // afterwards.
  if (owner != nullptr) mass = EvaluatedMass(owner);
}

// ------------------------------------------------------------------------------------------------
// Properties

void CSegment_Hybrid_Base::SetProperty(const std::string& propertyName, const std::string& kind,
                                       const std::string& value, bool internal) {
  // Running backwards lets an erase shift just the entries already visited, so adjacent duplicates
  // are both removed. The test decrements after comparing, which ends the unsigned index at 0
  // without another pass.
  for (size_t i = properties.size(); i-- > 0;) {
    if (EqualNoCase(properties[i].name, propertyName)) properties.erase(properties.begin() + static_cast<std::ptrdiff_t>(i));
  }
  properties.push_back({propertyName, kind, value, internal});
}

bool CSegment_Hybrid_Base::GetProperty(const std::string& propertyName, std::string& kind, std::string& value) const {
  for (const SegmentProperty& property : properties) {
    if (!EqualNoCase(property.name, propertyName)) continue;
    kind = property.kind;
    value = property.value;
    // Kind and value are handed out even when one is empty and the result is false; they are
    // cleared when no property has the name.
    return !kind.empty() && !value.empty();
  }
  kind.clear();
  value.clear();
  return false;
}

namespace {
void SetRadiusMetric(CSegment_Hybrid_Base& segment, LinkModel_Hybrid* owner, const std::string& expression, bool computed,
                     const char* suffix, const char* property) {
  if (owner == nullptr) return;
  // The laboratory and an unnamed segment get no radius metric and no property.
  if (segment.name == "LAB" || segment.name.empty()) return;
  const std::string metric = SegmentMetricName(segment.name, suffix);
  // The property stores the metric's name, which is how RadiusValue finds the number again.
  segment.SetProperty(property, "METRIC", metric);
  owner->modelMetrics.SetItemExpression("", owner->GetName(), metric, expression, true, !computed);
}

// The result tells whether the property is set, not whether a number was found. With no owner it
// can be true while the value is missing and the text empty.
bool RadiusValue(const CSegment_Hybrid_Base& segment, LinkModel_Hybrid* owner, const char* property, float& value,
                 std::string& text) {
  std::string kind, name;
  const bool result = segment.GetProperty(property, kind, name);
  value = kMissing;
  text.clear();
  if (owner == nullptr) return result;
  std::string found;
  std::array<float, 3> location;
  owner->GetStaticItemLocation(name, found, kind, location);
  // A radius is a scalar, carried in the first component of the location.
  value = location[0];
  // A FLOAT property holds its number as text, so "0.05" is returned as it stands; for other kinds
  // the name is looked up as a metric.
  text = kind != "FLOAT" ? owner->modelMetrics.GetItemExpression(name) : name;
  return result;
}
}  // namespace

// The number becomes text and takes the same route as an expression. Like the other radius
// accessors, this also binds the segment to the owner passed in, even a null one.
void CSegment_Hybrid_Base::SetProximalRadiusMetric(LinkModel_Hybrid* owner, float value, bool computed) {
  model = owner;
  SetRadiusMetric(*this, owner, FormatModelNumber(value), computed, "_Proximal_Radius", "Proximal Radius");
}

void CSegment_Hybrid_Base::SetDistalRadiusMetric(LinkModel_Hybrid* owner, float value, bool computed) {
  model = owner;
  SetRadiusMetric(*this, owner, FormatModelNumber(value), computed, "_Distal_Radius", "Distal Radius");
}

void CSegment_Hybrid_Base::SetProximalRadiusExpression(LinkModel_Hybrid* owner, const std::string& expression,
                                                       bool computed) {
  model = owner;
  SetRadiusMetric(*this, owner, expression, computed, "_Proximal_Radius", "Proximal Radius");
}

void CSegment_Hybrid_Base::SetDistalRadiusExpression(LinkModel_Hybrid* owner, const std::string& expression,
                                                     bool computed) {
  model = owner;
  SetRadiusMetric(*this, owner, expression, computed, "_Distal_Radius", "Distal Radius");
}

bool CSegment_Hybrid_Base::GetProximalRadiusValue(float& value, std::string& text, LinkModel_Hybrid* owner) {
  model = owner;
  return RadiusValue(*this, owner, "Proximal Radius", value, text);
}

bool CSegment_Hybrid_Base::GetDistalRadiusValue(float& value, std::string& text, LinkModel_Hybrid* owner) {
  model = owner;
  return RadiusValue(*this, owner, "Distal Radius", value, text);
}

void CSegment_Hybrid_Base::SetTrackingPropertyFromCandidates(LinkModel_Hybrid* owner,
                                                             const std::vector<std::string>& candidates,
                                                             const std::string& propertyName) {
  if (owner == nullptr) return;
  // Targets are tried before virtual targets, and those before landmarks. Within a group the
  // model's order decides: with candidates A, B and targets listed B, A, the property becomes B.
  // Entry 0 of the target names is skipped. The candidate's spelling is stored, and with no match
  // the property stays unchanged.
  for (size_t t = 1; t < owner->staticTargetNames.size(); ++t) {
    for (const std::string& candidate : candidates) {
      if (EqualNoCase(candidate, owner->staticTargetNames[t])) return SetProperty(propertyName, "TARGET", candidate);
    }
  }
  for (const VirtualTarget& target : owner->virtualTargets) {
    for (const std::string& candidate : candidates) {
      if (EqualNoCase(candidate, target.name)) return SetProperty(propertyName, "VIRTUAL TARGET", candidate);
    }
  }
  for (const auto& landmark : owner->landmarks) {
    for (const std::string& candidate : candidates) {
      if (EqualNoCase(candidate, landmark->name)) return SetProperty(propertyName, "LANDMARK", candidate);
    }
  }
}

// ------------------------------------------------------------------------------------------------
// Pose

std::string CSegment_Hybrid_Base::GetTrackingTargetName(int index) const {
  return index >= 0 && static_cast<size_t>(index) < trackingTargetNames.size() ? trackingTargetNames[static_cast<size_t>(index)]
                                                                               : std::string();
}

bool CSegment_Hybrid_Base::GetTrackingTargetLocal(int index, std::array<float, 3>& local) const {
  // A bad index returns false and leaves the caller's array untouched.
  if (index < 0 || static_cast<size_t>(index) >= trackingLocalPositions.size()) return false;
  local = trackingLocalPositions[static_cast<size_t>(index)];
  return true;
}

bool CSegment_Hybrid_Base::GetTrackingTargetStanding(int index, std::array<float, 3>& position) const {
  if (index < 0 || static_cast<size_t>(index) >= trackingStandingPositions.size()) return false;
  position = trackingStandingPositions[static_cast<size_t>(index)];
  return true;
}

void CSegment_Hybrid_Base::SetTrackingTargetLocal(int index, const std::array<float, 3>& local) {
  // An index outside the list is ignored; the list never grows here.
  if (index >= 0 && static_cast<size_t>(index) < trackingLocalPositions.size())
    trackingLocalPositions[static_cast<size_t>(index)] = local;
}

float CSegment_Hybrid_Base::FitTrackingMarkers(const std::vector<TargetDataV2>& targets, float rotation[9],
                                               float origin[3], size_t minimum, int32_t* hints) const {
  // Three floats per marker, sized for the longest list SetTrackingTargets accepts.
  float measured[3 * kMaxTrackingTargets];
  float local[3 * kMaxTrackingTargets];
  const size_t count = GatherTrackingMarkers(targets, measured, local, hints);
  // Returning before the fit keeps the caller's rotation and origin as they were.
  if (count < minimum) return kMissing;
  return FitRigidBody(static_cast<int>(count), measured, local, rotation, origin);
}

// Found markers are packed without gaps: if markers 0 and 2 of three are present, they fill slots
// 0 and 1, so a slot number is not a tracking index. Measured and local positions share the slot,
// which is what the fit relies on.
size_t CSegment_Hybrid_Base::GatherTrackingMarkers(const std::vector<TargetDataV2>& targets, float* measured,
                                                   float* local, int32_t* hints, const TargetRecordKey* keys) const {
  int32_t noHints[kMaxTrackingTargets];
  if (hints == nullptr) {
    std::fill(noHints, noHints + kMaxTrackingTargets, -1);
    hints = noHints;
  }
  return GatherTrackingRecords(
      [&](size_t i) {
        // Given keys replace the names in the search, so they must follow the order of the
        // tracking names and be made anew when that list changes.
        return keys != nullptr ? FindTargetRecordByKey(targets, keys[i], hints[i])
                               : FindTargetRecordFrom(targets, trackingTargetNames[i], hints[i]);
      },
      measured, local);
}

float CSegment_Hybrid_Base::ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9],
                                               float origin[3]) {
  // An unbuilt segment returns 0 without writing rotation or origin.
  if (!isBuilt) return 0.0f;
  // A fixed pose is handed back from the stored values, with the frame's markers ignored and a
  // residual of 0.
  if (useFixedPose) {
    std::copy(currentOrigin.begin(), currentOrigin.end(), origin);
    std::copy(currentRotation.begin(), currentRotation.end(), rotation);
    return 0.0f;
  }
  // Three markers not on one line are the least that determine a rigid pose; with fewer found the
  // result is the missing value.
  return FitTrackingMarkers(targets, rotation, origin, 3);
}
