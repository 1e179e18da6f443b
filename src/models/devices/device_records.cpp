// The workspace record of the device segments (both workspace flavours): the hybrid segment's
// values in the device kinds' order, with the KINARM friction, shoulder, joint and channel
// records and the linkage angles.
#include "core/record_io.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/record_refusal.h"
#include "models/core/segment_graphics_record.h"
#include "models/devices/segment_kinarm.h"
#include "models/devices/segment_lokomat.h"

namespace {

// These tags are part of the stored format: they are written with the values and passed again,
// with the record's version, on reading, so a changed number no longer matches existing records.
constexpr int32_t kDeviceTag = 20030627;
constexpr int32_t kDeviceCgAxialTag = 20050321;
constexpr int32_t kDeviceCgTag = 20050316;
constexpr int32_t kDeviceRadiusTag = 20040406;
constexpr int32_t kDeviceFrictionTag = 20050719;
constexpr int32_t kDeviceCalibrationTargetsTag = 20030926;
constexpr int32_t kDeviceKinarmTag = 20041013;
// The linkage angles follow the last record; older records lack them.
constexpr int32_t kDeviceAnglesTag = 20130530;
constexpr int16_t kDeviceFloatType = 4;

const SegmentGraphicsFormat kDeviceGraphics{kDeviceTag, kDeviceTag, kDeviceTag, kDeviceTag,
                                            20031003,   kDeviceTag, kDeviceTag, 20060112,
                                            false,      false,      false};

// A missing value goes into the record as 0, so after loading it can no longer be told from a real
// zero.
float DeviceStoredValue(float value) {
  return value == kSegmentMissing ? 0.0f : value;
}

// One call serves both directions, so the order of writing and reading cannot drift apart.
void DeviceString(RecordIo& io, int32_t version, int32_t tag, std::string& text) {
  if (io.IsStoring()) {
    io.WriteString(tag, text);
  } else {
    io.ReadString(version, tag, text);
  }
}
// The record of both device kinds; the KINARM kind adds its friction, shoulder, joint and channel
// records and the linkage angles.
void SerializeDeviceRecord(CSegment_Hybrid_Base& s, RecordIo& io, CSegment_KINARM* kinarm) {
  // Has to come first, since the version used by every later read is taken from the segment right
  // after it.
  if (!io.SerializeVersion(s)) return;
  const int32_t v = s.m_FileVersion;
  const bool storing = io.IsStoring();
  // Identity and state.
  if (storing) {
    io.WriteString(kDeviceTag, s.name);
    io.WriteInt(kDeviceTag, s.isBuilt);
    io.WriteInt(kDeviceTag, s.kinematicOnly);
    io.WriteBool(kDeviceTag, s.useFixedPose);
    io.WriteFloat(kDeviceTag, DeviceStoredValue(s.mass));
    io.WriteFloat(kDeviceTag, DeviceStoredValue(s.inertiaXX));
    io.WriteFloat(kDeviceTag, DeviceStoredValue(s.inertiaYY));
    io.WriteFloat(kDeviceTag, DeviceStoredValue(s.inertiaZZ));
    // A placeholder for the axial fraction that the reader takes at this position. Leaving it out
    // would shift every later value; the expression written next carries the real axial position.
    io.WriteFloat(kDeviceTag, 0.0f);
    io.WriteString(kDeviceCgAxialTag, s.GetCGAxialExpression());
    io.WriteString(kDeviceCgTag, s.GetCGMLExpression());
    io.WriteString(kDeviceCgTag, s.GetCGAPExpression());
    io.WriteFloat(kDeviceRadiusTag, s.proximalRadius);
    io.WriteFloat(kDeviceRadiusTag, s.distalRadius);
  } else {
    // Reset before reading, so that a value the record does not supply is not left over from the
    // segment's earlier state.
    s.name.clear();
    s.isBuilt = 0;
    s.kinematicOnly = 0;
    s.useFixedPose = false;
    io.ReadString(v, kDeviceTag, s.name);
    io.ReadInt(v, kDeviceTag, s.isBuilt);
    io.ReadInt(v, kDeviceTag, s.kinematicOnly);
    io.ReadBool(v, kDeviceTag, s.useFixedPose);
    float value = 0.0f;
    io.ReadFloat(v, kDeviceTag, value);
    s.SetMass(value);
    io.ReadFloat(v, kDeviceTag, s.inertiaXX);
    io.ReadFloat(v, kDeviceTag, s.inertiaYY);
    io.ReadFloat(v, kDeviceTag, s.inertiaZZ);
    // The record holds the inertias as numbers only, so their expressions are rebuilt as text with
    // six decimals: 0.0123456 becomes "0.012346", while the float field keeps its own precision.
    s.ixxExpression = FormatStdString("%f", static_cast<double>(s.inertiaXX));
    s.iyyExpression = FormatStdString("%f", static_cast<double>(s.inertiaYY));
    s.izzExpression = FormatStdString("%f", static_cast<double>(s.inertiaZZ));
    float fraction = 0.5f;
    io.ReadFloat(v, kDeviceTag, fraction);
    std::string axial = "0.0";
    if (fraction != kSegmentMissing) {
      // Needs the name read above: fraction 0.5 and name "ARM" give "0.500000*ARM_Seg_Length"
      // before the name conversion. A missing fraction keeps "0.0".
      axial = FormatStdString("%f*%s_Seg_Length", static_cast<double>(fraction), s.name.c_str());
      ConvertLegacyParameterNames(axial);
    }
    // The text built from the fraction is the starting value here, and a stored expression takes
    // its place; the conversion below then runs on whichever of the two is left.
    io.ReadString(v, kDeviceCgAxialTag, axial);
    ConvertSegmentParameterNames(axial);
    s.SetCGAxialExpression(axial);
    std::string ml = "0.0", ap = "0.0";
    io.ReadString(v, kDeviceCgTag, ml);
    io.ReadString(v, kDeviceCgTag, ap);
    s.SetCGMLExpression(ml);
    s.SetCGAPExpression(ap);
    s.proximalRadius = s.distalRadius = 0.0f;
    io.ReadFloat(v, kDeviceRadiusTag, s.proximalRadius);
    io.ReadFloat(v, kDeviceRadiusTag, s.distalRadius);
  }
  // Geometry in the segment frame.
  SerializeSegmentFloats(io, v, kDeviceTag, s.pointC.data(), 3);
  // The stored order is C, B, A. The same calls write and read, so reordering them would swap the
  // points of existing records without an error.
  SerializeSegmentFloats(io, v, kDeviceTag, s.pointB.data(), 3);
  SerializeSegmentFloats(io, v, kDeviceTag, s.pointA.data(), 3);
  if (storing) {
    io.WriteInt(kDeviceTag, s.inertiaShape);
    io.WriteFloat(kDeviceTag, s.segmentLength);
    io.WriteFloat(kDeviceTag, s.segmentDepth);
    io.WriteInt(kDeviceTag, s.segmentTypeCode);
  } else {
    io.ReadInt(v, kDeviceTag, s.inertiaShape);
    io.ReadFloat(v, kDeviceTag, s.segmentLength);
    io.ReadFloat(v, kDeviceTag, s.segmentDepth);
    io.ReadInt(v, kDeviceTag, s.segmentTypeCode);
  }
  // Only the KINARM record has these two values, so a record has to be read by the kind of segment
  // that wrote it.
  if (kinarm != nullptr) {
    SerializeSegmentFloats(io, v, kDeviceFrictionTag, &kinarm->frictionU, 1);
    SerializeSegmentFloats(io, v, kDeviceFrictionTag, &kinarm->frictionB, 1);
  }
  // Properties: the hybrid segment's list, values as stored.
  if (!SerializeHybridPropertyList(io, v, s.properties, false)) return;
  // Tracking: names and kinds, then per target its local and its standing position.
  if (storing) {
    io.WriteBool(kDeviceTag, s.useOptimalTracking);
    io.WriteBool(kDeviceCalibrationTargetsTag, s.useCalibrationTargetsForTracking);
    const size_t m = s.trackingTargetNames.size();
    io.WriteInt(kDeviceTag, static_cast<int32_t>(m));
    for (size_t i = 0; i < m; ++i) {
      io.WriteString(kDeviceTag, s.trackingTargetNames[i]);
      // The count comes from the names, so a missing kind is written as an empty string to keep
      // the pairs complete: two names with one kind give name, kind, name, "".
      io.WriteString(kDeviceTag, i < s.trackingTargetKinds.size() ? s.trackingTargetKinds[i] : std::string());
    }
    // Storing changes the segment here: both lists are cut or filled with zeros to the number of
    // names, so that exactly that many pairs of positions follow.
    s.trackingLocalPositions.resize(m, {0.0f, 0.0f, 0.0f});
    s.trackingStandingPositions.resize(m, {0.0f, 0.0f, 0.0f});
    for (size_t i = 0; i < m; ++i) {
      SerializeSegmentFloats(io, v, kDeviceTag, s.trackingLocalPositions[i].data(), 3);
      SerializeSegmentFloats(io, v, kDeviceTag, s.trackingStandingPositions[i].data(), 3);
    }
  } else {
    // Both flags start as true, which is what a record without them leaves.
    s.useOptimalTracking = true;
    s.useCalibrationTargetsForTracking = true;
    io.ReadBool(v, kDeviceTag, s.useOptimalTracking);
    io.ReadBool(v, kDeviceCalibrationTargetsTag, s.useCalibrationTargetsForTracking);
    int32_t m = 0;
    // The count is checked here and against kMaxTrackingTargets before the vectors are sized by
    // it, so a damaged count ends the read instead of asking for huge storage.
    if (!io.ReadBoundedCount(v, kDeviceTag, 14, m)) return;
    if (!HoldsAtMost(io, "tracking markers of the segment " + s.GetName(), m, static_cast<int64_t>(kMaxTrackingTargets)))
      return;
    std::vector<std::string> names(static_cast<size_t>(m)), kinds(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
      io.ReadString(v, kDeviceTag, names[static_cast<size_t>(i)]);
      io.ReadString(v, kDeviceTag, kinds[static_cast<size_t>(i)]);
    }
    s.SetTrackingTargets(std::move(names), std::move(kinds));
    // Relies on SetTrackingTargets having given both position lists one entry per stored target;
    // with another length, every later read would start at the wrong place.
    for (size_t i = 0; i < s.trackingLocalPositions.size(); ++i) {
      SerializeSegmentFloats(io, v, kDeviceTag, s.trackingLocalPositions[i].data(), 3);
      SerializeSegmentFloats(io, v, kDeviceTag, s.trackingStandingPositions[i].data(), 3);
    }
    // Checked before the centre of gravity is updated, so that it is not derived from a partly
    // read segment. The update also has to wait until the expressions, points and length above are
    // in.
    if (io.Failed()) return;
    s.UpdateCGFromGeometry(nullptr, std::string());
  }
  if (io.Failed()) return;
  // Axes.
  SerializeSegmentFloats(io, v, kDeviceTag, s.axialDirection.data(), 3);
  SerializeSegmentFloats(io, v, kDeviceTag, s.mlDirection.data(), 3);
  SerializeSegmentFloats(io, v, kDeviceTag, s.apDirection.data(), 3);
  SerializeSegmentFloats(io, v, kDeviceTag, s.axisMatrix.data(), 9);
  // The KINARM kind's own records.
  if (kinarm != nullptr) {
    SerializeSegmentFloats(io, v, kDeviceKinarmTag, kinarm->rightShoulderPosition.data(), 3);
    SerializeSegmentFloats(io, v, kDeviceKinarmTag, kinarm->leftShoulderPosition.data(), 3);
    // The five strings share one tag, so only their order tells them apart; swapping two lines
    // would, for example, load a velocity channel's name as the angle channel.
    DeviceString(io, v, kDeviceKinarmTag, kinarm->proximalJointName);
    DeviceString(io, v, kDeviceKinarmTag, kinarm->distalJointName);
    DeviceString(io, v, kDeviceKinarmTag, kinarm->angleChannel);
    DeviceString(io, v, kDeviceKinarmTag, kinarm->angularVelocityChannel);
    DeviceString(io, v, kDeviceKinarmTag, kinarm->angularAccelerationChannel);
    if (io.Failed()) return;
  }
  // Graphics, then the standing pose.
  if (!SerializeSegmentGraphics(io, v, s, kDeviceGraphics)) return;
  SerializeSegmentFloats(io, v, kDeviceTag, s.currentOrigin.data(), 3);
  SerializeSegmentFloats(io, v, kDeviceTag, s.currentRotation.data(), 9);
  SerializeSegmentFloats(io, v, kDeviceTag, s.proximalEndPosition.data(), 3);
  SerializeSegmentFloats(io, v, kDeviceTag, s.distalEndPosition.data(), 3);
  // The linkage angles.
  if (kinarm == nullptr) return;
  if (storing) {
    io.WriteFloat(kDeviceAnglesTag, kinarm->rightL2L5Angle);
    io.WriteFloat(kDeviceAnglesTag, kinarm->leftL2L5Angle);
    return;
  }
  if (io.Failed()) return;
  // Cleared first, so a record without angles is reported as such; the angle fields themselves
  // then keep the values they had.
  kinarm->anglesStored = false;
  int32_t tag = 0;
  int16_t type = 0;
  // Looks at the next record head without reading it, because when the angles are absent the
  // stream may be at its end or at data that belongs to whatever follows. Tag and type must both
  // match before anything is consumed.
  if (io.BytesLeft() > 0 && io.PeekRecordHead(tag, type) && tag == kDeviceAnglesTag &&
      type == kDeviceFloatType) {
    io.ReadFloat(v, kDeviceAnglesTag, kinarm->rightL2L5Angle);
    io.ReadFloat(v, kDeviceAnglesTag, kinarm->leftL2L5Angle);
    // True only when both reads went through; after a failure the flag stays false, even if the
    // right angle was already read.
    kinarm->anglesStored = !io.Failed();
  }
}

}  // namespace

// Passes itself twice, as the common hybrid segment and as the KINARM part that switches on the
// additional records.
void CSegment_KINARM::SerializeRecord(RecordIo& io) {
  SerializeDeviceRecord(*this, io, this);
}

void CSegment_LOKOMAT::SerializeRecord(RecordIo& io) {
  // The null leaves out friction, shoulder positions, joint and channel names and the linkage
  // angles, so this record ends with the pose.
  SerializeDeviceRecord(*this, io, nullptr);
}
