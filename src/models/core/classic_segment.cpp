/*
 * Keeps the data of a classic segment and derives its centre of mass and standard values from it.
 * The constructors run the base class first, then clear the fields, and only then fill in the code
 * or the fractions. Tracking targets live in three parallel lists, where one entry index stands
 * for the same target in each. ComputeLocalGeometry turns shape and radii into fractions, and
 * fractions, length and directions into points. HasStandardParameters combines the table of
 * standard rows with a fresh inertia computation to tell whether a segment still has its standard
 * values.
 */
#include "models/core/classic_segment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "core/untraced.h"

namespace {

// The code is matched against the two characters after the side letter; the fraction is multiplied
// by the body mass.
struct ClassicStandardRow {
  const char* code;
  float fraction;
  int32_t shape;
};
// The hand holds shape 4, not the sphere new hand segments get: an unedited hand does not pass.
constexpr ClassicStandardRow kClassicStandardRows[] = {
    {"FT", 0.0145f, kShapeCone},     {"SK", 0.0465f, kShapeCone},     {"TH", 0.100f, kShapeCone},
    {"HA", 0.006f, kShapeEllipsoid}, {"FA", 0.016f, kShapeCone},      {"AR", 0.028f, kShapeCone},
    {"PV", 0.142f, kShapeCylinder},  {"TA", 0.355f, kShapeCylinder}, {"HE", 0.081f, kShapeEllipsoid},
    {"TK", 0.497f, kShapeCylinder},
};

// The fraction a text gives, read whole as one plain number a float holds; the fraction stays when
// the text is no such number.
bool SetFractionFromText(const std::string& text, float& fraction) {
  double value = 0.0;
  if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, value) != kw::core::NumberReading::kFits)
    return false;
  fraction = static_cast<float>(value);
  return true;
}

std::string FractionText(float value) { return FormatStdString("%f", static_cast<double>(value)); }

}  // namespace

// "RFT" is matched by its F and T and gives 0.0145 and a cone. Characters after the third are
// ignored, and on false both outputs are left untouched.
bool ClassicStandardParameters(const std::string& code, float& massFraction, int32_t& shape) {
  if (code.size() < 3 || (code[0] != 'R' && code[0] != 'L')) return false;
  for (const ClassicStandardRow& row : kClassicStandardRows) {
    if (code[1] == row.code[0] && code[2] == row.code[1]) {
      massFraction = row.fraction;
      shape = row.shape;
      return true;
    }
  }
  return false;
}

CSegment::CSegment() : CSegment_Base() {
  CSegment::SetDefaults(nullptr);
  cgFromProxAxial = 0.5f;
  cgFromProxML = 0.0f;
  cgFromProxAP = 0.0f;
}

CSegment::CSegment(const std::string& code, float totalMass, const float* axes) : CSegment_Base(code, totalMass, axes) {
  CSegment::SetDefaults(axes);
  std::string trimmed = code;
  TrimLeftWhitespace(trimmed);
  // The code is copied after SetDefaults, which zeroes it. A short code is padded with zeros, and
  // " RFTX" is kept as "RFT".
  for (size_t i = 0; i < 3; ++i) segmentCode[i] = i < trimmed.size() ? trimmed[i] : '\0';
  segmentCode[3] = '\0';
}

void CSegment::SetDefaults(const float* /*axes*/) {
  proximalRadius = distalRadius = 0.0f;
  modelFileProximalRadius = modelFileDistalRadius = 0.0f;
  trackingTargetNumbers.clear();
  calibratedTargetPositions.clear();
  standingTargetPositions.clear();
  // The indices start as undefined and not as 0, because 0 would mean a local point.
  endTargetIndices.fill(kEndUndefined);
  endTargetWorkingCopies.fill(0);
  endTargetDefinitions.fill(0);
  for (auto& offset : endTargetOffsets) offset = {0.0f, 0.0f, 0.0f};
  segmentCode.fill('\0');
}

KW_UNTRACED std::string CSegment::GetName() const {
  std::string code;
  for (size_t i = 0; i < 3 && segmentCode[i] != '\0'; ++i) code += segmentCode[i];
  TrimRightWhitespace(code);
  return code;
}

// An index out of range gives kEndUndefined, which cannot be mistaken for a listed target because
// AddTrackingTarget refuses numbers of 0 or less.
int CSegment::GetTrackingTargetNumber(int index) const {
  return index >= 0 && index < GetTrackingTargetCount() ? trackingTargetNumbers[static_cast<size_t>(index)]
                                                        : kEndUndefined;
}

void CSegment::SetDistalRadius(float radius) {
  distalRadius = radius;
  modelFileDistalRadius = radius;
}

void CSegment::SetProximalRadius(float radius) {
  proximalRadius = radius;
  modelFileProximalRadius = radius;
}

bool CSegment::AddTrackingTarget(int32_t number) {
  if (number <= 0) return false;
  if (std::find(trackingTargetNumbers.begin(), trackingTargetNumbers.end(), number) != trackingTargetNumbers.end())
    return false;
  if (trackingTargetNumbers.size() >= kMaxTrackingTargets) return false;
  // Room for a segment's usual few markers at once, rather than a step per marker.
  if (trackingTargetNumbers.empty()) {
    trackingTargetNumbers.reserve(4);
    calibratedTargetPositions.reserve(4);
    standingTargetPositions.reserve(4);
  }
  trackingTargetNumbers.push_back(number);
  const size_t n = trackingTargetNumbers.size();
  // The position lists are only ever lengthened here. If they already reach this entry, the new
  // target takes over the position kept there and is not reset to zero.
  if (calibratedTargetPositions.size() < n) calibratedTargetPositions.resize(n, {0.0f, 0.0f, 0.0f});
  if (standingTargetPositions.size() < n) standingTargetPositions.resize(n, {0.0f, 0.0f, 0.0f});
  return true;
}

// All three lists are emptied together; positions left behind would be picked up by the next
// targets added.
void CSegment::ClearTrackingTargets() {
  trackingTargetNumbers.clear();
  calibratedTargetPositions.clear();
  standingTargetPositions.clear();
}

// The returned reference holds only until the same list grows or is cleared, so it should not be
// kept across calls that add targets or entries.
std::array<float, 3>& CSegment::TrackingLocalPosition(size_t entry) {
  if (calibratedTargetPositions.size() <= entry) calibratedTargetPositions.resize(entry + 1, {0.0f, 0.0f, 0.0f});
  return calibratedTargetPositions[entry];
}

std::array<float, 3>& CSegment::TrackingStandingPosition(size_t entry) {
  if (standingTargetPositions.size() <= entry) standingTargetPositions.resize(entry + 1, {0.0f, 0.0f, 0.0f});
  return standingTargetPositions[entry];
}

bool CSegment::SetProxCGAxialText(const std::string& text) { return SetFractionFromText(text, cgFromProxAxial); }
bool CSegment::SetProxCGMLText(const std::string& text) { return SetFractionFromText(text, cgFromProxML); }
bool CSegment::SetProxCGAPText(const std::string& text) { return SetFractionFromText(text, cgFromProxAP); }
std::string CSegment::GetProxCGAxialText() const { return FractionText(cgFromProxAxial); }
std::string CSegment::GetProxCGMLText() const { return FractionText(cgFromProxML); }
std::string CSegment::GetProxCGAPText() const { return FractionText(cgFromProxAP); }

void CSegment::ComputeLocalGeometry(bool updatePoints, const std::string& /*context*/) {
  if (inertiaShape != kShapeCustom) {
    // A cylinder, like any shape not named below, keeps 0.5; a sphere or ellipsoid gets 1, which
    // puts the centre of mass at pointB.
    float a = 0.5f;
    if (inertiaShape == kShapeCone) {
      a = static_cast<float>(FrustumCentreFraction(proximalRadius, distalRadius));
    } else if (inertiaShape == kShapeSphere || inertiaShape == kShapeEllipsoid) {
      a = 1.0f;
    }
    cgFromProxAxial = a;
    cgFromProxML = 0.0f;
    cgFromProxAP = 0.0f;
  }
  // The fractions are settled before this point because pointA is computed from them. Without
  // updatePoints the three points keep their earlier values.
  if (!updatePoints) return;
  const float length = segmentLength;
  for (size_t k = 0; k < 3; ++k) {
    pointC[k] = 0.0f;
    // With length 0.4, axial direction (0, 0, 1) and fractions 0.5, 0 and 0, pointB is (0, 0,
    // -0.4) and pointA is (0, 0, -0.2).
    pointB[k] = -length * axialDirection[k];
    pointA[k] = length * (cgFromProxML * mlDirection[k] - cgFromProxAxial * axialDirection[k] +
                          cgFromProxAP * apDirection[k]);
  }
}

bool CSegment::HasStandardParameters(float bodyMass) {
  float fraction = 0.0f;
  int32_t shape = 0;
  if (!ClassicStandardParameters(GetName(), fraction, shape)) return false;
  const float difference = mass - fraction * bodyMass;
  // The squared difference allows about 0.001 of mass either way: for "RTH" and a body mass of 70
  // the standard is 7, so 7.0005 passes and 7.002 does not.
  if (difference * difference > 1e-6f) return false;
  if (inertiaShape != shape) return false;
  // ComputeInertia overwrites the moments, so the present ones are saved for the comparison and
  // put back if any of the three differs by more than 1e-6.
  const float kept[3] = {inertiaXX, inertiaYY, inertiaZZ};
  ComputeInertia();
  if (std::fabs(inertiaXX - kept[0]) > 1e-6f || std::fabs(inertiaYY - kept[1]) > 1e-6f ||
      std::fabs(inertiaZZ - kept[2]) > 1e-6f) {
    inertiaXX = kept[0];
    inertiaYY = kept[1];
    inertiaZZ = kept[2];
    return false;
  }
  return true;
}
