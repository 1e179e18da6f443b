// The workspace record of a hybrid segment, in both workspace flavours: identity, mass and
// inertia, centre of mass, geometry, properties, tracking markers, axes, inverse-kinematics
// settings, graphics placement, standing pose and radii. The Helen Hayes and Coda kinds write the
// same record with a few records left out or moved (HybridRecordLayout).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/record_io.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/link_model_base.h"
#include "models/core/record_refusal.h"
#include "models/core/segment_graphics_record.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_ksx.h"

namespace {

// A field has to be written and read under the same tag, so changing a tag means changing both
// branches.
constexpr int32_t kTag = 20030627;
constexpr int32_t kExpressionTag = 20040218;
constexpr int32_t kCgAxialTag = 20050321;
constexpr int32_t kCgTag = 20050316;
constexpr int32_t kInternalTag = 20040107;
constexpr int32_t kCalibrationTargetsTag = 20030926;
constexpr int32_t kIKTag = 20090108;
constexpr int32_t kIKSecondTag = 20090409;
constexpr int32_t kScaleTag = 20031003;
constexpr int32_t kEmbeddedTag = 20060112;
constexpr int32_t kRadiusTag = 20060503;

constexpr int32_t kPropertyLimit = 4096;

const SegmentGraphicsFormat kHybridGraphics{kTag, kTag, kTag, kTag, kScaleTag, kTag, kTag, kEmbeddedTag, false, false, false};

// A missing value goes to the record as 0. The inertias are read back without the reverse step, so
// a missing one returns as 0 and no longer equals kSegmentMissing.
float StoredValue(float value) { return value == kSegmentMissing ? 0.0f : value; }

}  // namespace

// Works in both directions and neither stores nor reads a count: the number of entries is the size
// of the shorter list. Before reading, the caller must therefore have sized both lists to the
// marker count.
void SerializeTrackingPositions(RecordIo& io, int32_t version, std::vector<std::array<float, 3>>& local,
                                std::vector<std::array<float, 3>>& standing, bool interleaved) {
  const size_t m = std::min(local.size(), standing.size());
  // Two markers are laid out as local 0, standing 0, local 1, standing 1 when interleaved, and
  // otherwise as local 0, local 1, standing 0, standing 1.
  if (interleaved) {
    for (size_t i = 0; i < m; ++i) {
      SerializeSegmentFloats(io, version, kTag, local[i].data(), 3);
      SerializeSegmentFloats(io, version, kTag, standing[i].data(), 3);
    }
    return;
  }
  for (size_t i = 0; i < m; ++i) SerializeSegmentFloats(io, version, kTag, local[i].data(), 3);
  for (size_t i = 0; i < m; ++i) SerializeSegmentFloats(io, version, kTag, standing[i].data(), 3);
}

// Stores or reads a count followed by name, value, kind and internal flag for each property. The
// result is false only when reading, on a refused count or a failed stream; the list may then be
// partly filled, and the caller must stop.
bool SerializeHybridPropertyList(RecordIo& io, int32_t version, std::vector<SegmentProperty>& properties,
                                 bool convertValues) {
  if (io.IsStoring()) {
    io.WriteInt(kTag, static_cast<int32_t>(properties.size()));
    for (const SegmentProperty& property : properties) {
      io.WriteString(kTag, property.name);
      io.WriteString(kTag, property.value);
      io.WriteString(kTag, property.kind);
      io.WriteBool(kInternalTag, property.internal);
    }
    return true;
  }
  int32_t count = 0;
  // The count is checked against kPropertyLimit before the list is sized from it, so a damaged
  // count cannot ask for a huge allocation.
  if (!ReadCountUpTo(io, version, kTag, 21, kPropertyLimit, "properties of a segment", count)) return false;
  properties.assign(static_cast<size_t>(count), SegmentProperty());
  for (SegmentProperty& property : properties) {
    io.ReadString(version, kTag, property.name);
    io.ReadString(version, kTag, property.value);
    if (convertValues) ConvertLegacyParameterNames(property.value);
    io.ReadString(version, kTag, property.kind);
    // Renames the kind "VIRTUAL TARGET", in any letter case, while reading; the next store then
    // writes "LANDMARK".
    if (CompareNoCase(property.kind, "VIRTUAL TARGET") == 0) property.kind = "LANDMARK";
    io.ReadBool(version, kInternalTag, property.internal);
    if (io.Failed()) return false;
  }
  return true;
}

void CSegment_KSX::SerializeRecord(RecordIo& io) { SerializeHybridRecord(io, HybridRecordLayout()); }

// Neither kind writes the inertia expressions or the closing radii group; both write the radius
// values after the centre of mass. The Helen Hayes kind keeps property values as stored and its
// centre of mass as read; the Coda kind has no mass expression. Both flavours carry the same
// records.
void CSegment_HH::SerializeRecord(RecordIo& io) {
  HybridRecordLayout layout;
  layout.inertiaExpressions = false;
  // A nonzero tag does two jobs: it switches on the two radius values after the centre of mass,
  // and it is the tag they are written and read under.
  layout.radiusValuesTag = 20040330;
  layout.convertPropertyValues = false;
  layout.radiiGroup = false;
  layout.centreFromGeometry = false;
  SerializeHybridRecord(io, layout);
  // The suffix is not stored: it follows from the name.
  if (!io.IsStoring()) nameSuffix = HelenHayesSuffix(name);
}

void CSegment_Coda::SerializeRecord(RecordIo& io) {
  HybridRecordLayout layout;
  layout.massExpression = false;
  layout.inertiaExpressions = false;
  layout.radiusValuesTag = 20040406;
  layout.radiiGroup = false;
  layout.centreFromGeometry = false;
  SerializeHybridRecord(io, layout);
  // Has to follow the shared record, because the suffix is worked out from the name just read.
  if (!io.IsStoring()) nameSuffix = SegmentNameSuffix(name);
}

// Stores or reads the settings in one fixed order. It returns false if the list of integers is
// refused or the stream has failed, and the caller then abandons the rest of the record.
bool CSegment_Hybrid_Base::SerializeIKSettings(RecordIo& io, int32_t v) {
  for (int32_t& dof : ikDegreesOfFreedom) {
    if (io.IsStoring()) {
      io.WriteInt(kIKTag, dof);
    } else {
      io.ReadInt(v, kIKTag, dof);
    }
  }
  if (io.IsStoring()) {
    io.WriteInt(kIKTag, ikMinTrackingMarkers);
    io.WriteFloat(kIKTag, ikWeightFactor);
    io.WriteFloat(kIKTag, ikFilterFrequency);
    io.WriteString(kIKTag, ikParentName);
  } else {
    io.ReadInt(v, kIKTag, ikMinTrackingMarkers);
    io.ReadFloat(v, kIKTag, ikWeightFactor);
    io.ReadFloat(v, kIKTag, ikFilterFrequency);
    io.ReadString(v, kIKTag, ikParentName);
  }
  SerializeSegmentFloats(io, v, kIKTag, ikJointLocation.data(), 3);
  SerializeSegmentFloats(io, v, kIKTag, ikRotationAxes.data(), 9);
  if (!SerializeBoundedInts(io, v, kIKTag, ikIntList)) return false;
  SerializeSegmentFloats(io, v, kIKSecondTag, ikReservedVector.data(), 3);
  return !io.Failed();
}

// Handles both directions; the order of the calls is the format, so a field added to a storing
// branch needs its counterpart at the same place in the reading branch. The layout must also match
// the one used for storing. There is no result: an early return leaves the later members
// untouched, so a failed read can leave the segment partly filled.
void CSegment_Hybrid_Base::SerializeHybridRecord(RecordIo& io, const HybridRecordLayout& layout) {
  if (!io.SerializeVersion(*this)) return;
  const int32_t v = m_FileVersion;
  if (io.IsStoring()) {
    // Group 1: identity and state.
    io.WriteString(kTag, name);
    io.WriteInt(kTag, isBuilt);
    io.WriteInt(kTag, kinematicOnly);
    io.WriteBool(kTag, useFixedPose);
    // Group 2: mass and inertia.
    if (layout.massExpression) io.WriteString(kExpressionTag, massExpression);
    io.WriteFloat(kTag, StoredValue(mass));
    io.WriteFloat(kTag, StoredValue(inertiaXX));
    io.WriteFloat(kTag, StoredValue(inertiaYY));
    io.WriteFloat(kTag, StoredValue(inertiaZZ));
    if (layout.inertiaExpressions) {
      io.WriteString(kExpressionTag, ixxExpression);
      io.WriteString(kExpressionTag, iyyExpression);
      io.WriteString(kExpressionTag, izzExpression);
    }
    // Group 3: centre of mass.
    io.WriteFloat(kTag, 0.0f);
    // The number before this is always written as 0; the centre of mass travels in these three
    // expressions, which the reader takes after that number.
    io.WriteString(kCgAxialTag, GetCGAxialExpression());
    io.WriteString(kCgTag, GetCGMLExpression());
    io.WriteString(kCgTag, GetCGAPExpression());
    if (layout.radiusValuesTag != 0) {
      io.WriteFloat(layout.radiusValuesTag, proximalRadius);
      io.WriteFloat(layout.radiusValuesTag, distalRadius);
    }
  } else {
    // Reset before reading, so that a read which assigns nothing leaves these values and not the
    // earlier state of the segment.
    name.clear();
    isBuilt = 0;
    kinematicOnly = 0;
    useFixedPose = false;
    io.ReadString(v, kTag, name);
    io.ReadInt(v, kTag, isBuilt);
    io.ReadInt(v, kTag, kinematicOnly);
    io.ReadBool(v, kTag, useFixedPose);
    std::string expression;
    // Read ahead of the mass because it is stored first, but applied only after SetMass, since an
    // empty expression is replaced by the text of the mass: 7.5 gives "7.500000".
    if (layout.massExpression) io.ReadString(v, kExpressionTag, expression);
    float value = 0.0f;
    io.ReadFloat(v, kTag, value);
    SetMass(value);
    if (layout.massExpression) {
      if (expression.empty()) expression = FormatStdString("%f", static_cast<double>(mass));
      massExpression = expression;
    }
    io.ReadFloat(v, kTag, inertiaXX);
    io.ReadFloat(v, kTag, inertiaYY);
    io.ReadFloat(v, kTag, inertiaZZ);
    // The numbers just read back up the expressions: an empty text is replaced by its formatted
    // moment. When the layout has no inertia expressions the loop does not run and the three
    // members keep their contents.
    const float moments[3] = {inertiaXX, inertiaYY, inertiaZZ};
    std::string* expressions[3] = {&ixxExpression, &iyyExpression, &izzExpression};
    for (int i = 0; i < 3 && layout.inertiaExpressions; ++i) {
      std::string text;
      io.ReadString(v, kExpressionTag, text);
      if (text.empty()) text = FormatModelNumber(moments[i]);
      ConvertSegmentParameterNames(text);
      *expressions[i] = text;
    }
    // Turns the stored fraction into an expression on the segment length, for which the name must
    // already be read: 0.5 with the name RTH gives "0.500000*RTH_Seg_Length" before the parameter
    // names are converted. A missing fraction leaves "0.0".
    float fraction = 0.5f;
    io.ReadFloat(v, kTag, fraction);
    std::string axial = "0.0";
    if (fraction != kSegmentMissing) {
      axial = FormatStdString("%f*%s_Seg_Length", static_cast<double>(fraction), name.c_str());
      ConvertLegacyParameterNames(axial);
    }
    // The expression is read over the one derived from the fraction, so the derived text remains
    // only if this read assigns nothing. Conversion comes after the read so that it covers either
    // text.
    io.ReadString(v, kCgAxialTag, axial);
    ConvertSegmentParameterNames(axial);
    SetCGAxialExpression(axial);
    std::string ml = "0.0", ap = "0.0";
    io.ReadString(v, kCgTag, ml);
    io.ReadString(v, kCgTag, ap);
    ConvertSegmentParameterNames(ml);
    ConvertSegmentParameterNames(ap);
    SetCGMLExpression(ml);
    SetCGAPExpression(ap);
    if (layout.radiusValuesTag != 0) {
      // Both radii start from 0, so values from an earlier state cannot survive a read that
      // assigns nothing.
      proximalRadius = distalRadius = 0.0f;
      io.ReadFloat(v, layout.radiusValuesTag, proximalRadius);
      io.ReadFloat(v, layout.radiusValuesTag, distalRadius);
    }
  }
  // Group 4: geometry in the segment frame.
  SerializeSegmentFloats(io, v, kTag, pointC.data(), 3);
  // The points are stored C first, then B, then A; each call serves both storing and reading.
  SerializeSegmentFloats(io, v, kTag, pointB.data(), 3);
  SerializeSegmentFloats(io, v, kTag, pointA.data(), 3);
  if (io.IsStoring()) {
    io.WriteInt(kTag, inertiaShape);
    io.WriteFloat(kTag, segmentLength);
    io.WriteFloat(kTag, segmentDepth);
    io.WriteInt(kTag, segmentTypeCode);
  } else {
    io.ReadInt(v, kTag, inertiaShape);
    io.ReadFloat(v, kTag, segmentLength);
    io.ReadFloat(v, kTag, segmentDepth);
    io.ReadInt(v, kTag, segmentTypeCode);
  }
  // Group 5: properties.
  if (!SerializeHybridPropertyList(io, v, properties, layout.convertPropertyValues)) return;
  // Group 6: tracking.
  if (io.IsStoring()) {
    io.WriteBool(kTag, useOptimalTracking);
    io.WriteBool(kCalibrationTargetsTag, useCalibrationTargetsForTracking);
    const size_t m = trackingTargetNames.size();
    io.WriteInt(kTag, static_cast<int32_t>(m));
    for (size_t i = 0; i < m; ++i) {
      io.WriteString(kTag, trackingTargetNames[i]);
      // A missing kind is written as an empty string, since the reader expects exactly two strings
      // for each marker.
      io.WriteString(kTag, i < trackingTargetKinds.size() ? trackingTargetKinds[i] : std::string());
    }
    // Storing changes the segment here: both position lists are brought to the number of names.
    // With four names and three positions a zero triple is added; without this the shorter list
    // would decide how many are written, and the reader would lose its place.
    trackingLocalPositions.resize(m, {0.0f, 0.0f, 0.0f});
    trackingStandingPositions.resize(m, {0.0f, 0.0f, 0.0f});
    SerializeTrackingPositions(io, v, trackingLocalPositions, trackingStandingPositions, layout.interleavedTracking);
  } else {
    useOptimalTracking = true;
    useCalibrationTargetsForTracking = false;
    io.ReadBool(v, kTag, useOptimalTracking);
    io.ReadBool(v, kCalibrationTargetsTag, useCalibrationTargetsForTracking);
    int32_t m = 0;
    // The count is limited to kMaxTrackingTargets before the vectors are sized; a refused one
    // leaves the tracking markers of the segment unchanged.
    if (!ReadCountUpTo(io, v, kTag, 14, static_cast<int64_t>(kMaxTrackingTargets),
                       "tracking markers of the segment " + GetName(), m))
      return;
    std::vector<std::string> names(static_cast<size_t>(m)), kinds(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
      io.ReadString(v, kTag, names[static_cast<size_t>(i)]);
      io.ReadString(v, kTag, kinds[static_cast<size_t>(i)]);
    }
    // Must come before the positions are read: their number is taken from the sizes of the two
    // position lists, which this call is relied on to set to m.
    SetTrackingTargets(std::move(names), std::move(kinds));
    SerializeTrackingPositions(io, v, trackingLocalPositions, trackingStandingPositions, layout.interleavedTracking);
  }
  // Stops before the axes are touched if a marker name, kind or position could not be read.
  if (io.Failed()) return;
  // Group 7: axes.
  SerializeSegmentFloats(io, v, kTag, axialDirection.data(), 3);
  SerializeSegmentFloats(io, v, kTag, mlDirection.data(), 3);
  SerializeSegmentFloats(io, v, kTag, apDirection.data(), 3);
  SerializeSegmentFloats(io, v, kTag, axisMatrix.data(), 9);
  // Group 8: inverse-kinematics settings.
  if (layout.ikGroup && !SerializeIKSettings(io, v)) return;
  // Group 9: graphics.
  if (!SerializeSegmentGraphics(io, v, *this, kHybridGraphics)) return;
  // Group 10: the standing pose.
  SerializeSegmentFloats(io, v, kTag, currentOrigin.data(), 3);
  SerializeSegmentFloats(io, v, kTag, currentRotation.data(), 9);
  SerializeSegmentFloats(io, v, kTag, proximalEndPosition.data(), 3);
  SerializeSegmentFloats(io, v, kTag, distalEndPosition.data(), 3);
  // Group 11: radii.
  if (layout.radiiGroup) {
    // The radii are passed as arrays of one float. They have to be read before the centre of mass
    // is updated from the geometry at the end.
    SerializeSegmentFloats(io, v, kRadiusTag, &proximalRadius, 1);
    SerializeSegmentFloats(io, v, kRadiusTag, &distalRadius, 1);
  }
  // The centre of mass follows from the geometry once every value is read.
  if (!io.IsStoring() && !io.Failed() && layout.centreFromGeometry) UpdateCGFromGeometry(nullptr, std::string());
}
