// The workspace record of the device segments (both workspace flavours): the hybrid segment's
// values in the device kinds' order, with the KINARM friction, shoulder, joint and channel
// records and the linkage angles.
#include "core/record_io.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/record_refusal.h"
#include "models/core/segment_graphics_record.h"
#include "models/devices/segment_kinarm.h"

namespace {

constexpr int32_t kDeviceTag = 20030627;
constexpr int32_t kDeviceCgAxialTag = 20050321;
constexpr int32_t kDeviceCgTag = 20050316;
constexpr int32_t kDeviceRadiusTag = 20040406;
constexpr int32_t kDeviceFrictionTag = 20050719;
constexpr int32_t kDeviceInternalTag = 20040107;
constexpr int32_t kDeviceCalibrationTargetsTag = 20030926;
constexpr int32_t kDeviceKinarmTag = 20041013;
// The linkage angles follow the last record; older records lack them.
constexpr int32_t kDeviceAnglesTag = 20130530;
constexpr int16_t kDeviceFloatType = 4;
constexpr int32_t kDevicePropertyLimit = 4096;

const SegmentGraphicsFormat kDeviceGraphics{kDeviceTag, kDeviceTag, kDeviceTag, kDeviceTag, 20031003,
                                            kDeviceTag, kDeviceTag, 20060112,   false,    false,
                                            false};

float DeviceStoredValue(float value) { return value == kSegmentMissing ? 0.0f : value; }

void DeviceFloats(RecordIo& io, int32_t version, int32_t tag, float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (io.IsStoring()) {
      io.WriteFloat(tag, values[i]);
    } else {
      io.ReadFloat(version, tag, values[i]);
    }
  }
}

void DeviceString(RecordIo& io, int32_t version, int32_t tag, std::string& text) {
  if (io.IsStoring()) {
    io.WriteString(tag, text);
  } else {
    io.ReadString(version, tag, text);
  }
}

}  // namespace

void CSegment_KINARM::SerializeRecord(RecordIo& io) {
  if (!io.SerializeVersion(*this)) return;
  const int32_t v = m_FileVersion;
  const bool storing = io.IsStoring();
  // Identity and state.
  if (storing) {
    io.WriteString(kDeviceTag, name);
    io.WriteInt(kDeviceTag, isBuilt);
    io.WriteInt(kDeviceTag, kinematicOnly);
    io.WriteBool(kDeviceTag, useFixedPose);
    io.WriteFloat(kDeviceTag, DeviceStoredValue(mass));
    io.WriteFloat(kDeviceTag, DeviceStoredValue(inertiaXX));
    io.WriteFloat(kDeviceTag, DeviceStoredValue(inertiaYY));
    io.WriteFloat(kDeviceTag, DeviceStoredValue(inertiaZZ));
    io.WriteFloat(kDeviceTag, 0.0f);
    io.WriteString(kDeviceCgAxialTag, GetCGAxialExpression());
    io.WriteString(kDeviceCgTag, GetCGMLExpression());
    io.WriteString(kDeviceCgTag, GetCGAPExpression());
    io.WriteFloat(kDeviceRadiusTag, proximalRadius);
    io.WriteFloat(kDeviceRadiusTag, distalRadius);
  } else {
    name.clear();
    isBuilt = 0;
    kinematicOnly = 0;
    useFixedPose = false;
    io.ReadString(v, kDeviceTag, name);
    io.ReadInt(v, kDeviceTag, isBuilt);
    io.ReadInt(v, kDeviceTag, kinematicOnly);
    io.ReadBool(v, kDeviceTag, useFixedPose);
    float value = 0.0f;
    io.ReadFloat(v, kDeviceTag, value);
    SetMass(value);
    io.ReadFloat(v, kDeviceTag, inertiaXX);
    io.ReadFloat(v, kDeviceTag, inertiaYY);
    io.ReadFloat(v, kDeviceTag, inertiaZZ);
    ixxExpression = FormatStdString("%f", static_cast<double>(inertiaXX));
    iyyExpression = FormatStdString("%f", static_cast<double>(inertiaYY));
    izzExpression = FormatStdString("%f", static_cast<double>(inertiaZZ));
    float fraction = 0.5f;
    io.ReadFloat(v, kDeviceTag, fraction);
    std::string axial = "0.0";
    if (fraction != kSegmentMissing) {
      axial = FormatStdString("%f*%s_Seg_Length", static_cast<double>(fraction), name.c_str());
      ConvertLegacyParameterNames(axial);
    }
    io.ReadString(v, kDeviceCgAxialTag, axial);
    ConvertSegmentParameterNames(axial);
    SetCGAxialExpression(axial);
    std::string ml = "0.0", ap = "0.0";
    io.ReadString(v, kDeviceCgTag, ml);
    io.ReadString(v, kDeviceCgTag, ap);
    SetCGMLExpression(ml);
    SetCGAPExpression(ap);
    proximalRadius = distalRadius = 0.0f;
    io.ReadFloat(v, kDeviceRadiusTag, proximalRadius);
    io.ReadFloat(v, kDeviceRadiusTag, distalRadius);
  }
  // Geometry in the segment frame.
  DeviceFloats(io, v, kDeviceTag, pointC.data(), 3);
  DeviceFloats(io, v, kDeviceTag, pointB.data(), 3);
  DeviceFloats(io, v, kDeviceTag, pointA.data(), 3);
  if (storing) {
    io.WriteInt(kDeviceTag, inertiaShape);
    io.WriteFloat(kDeviceTag, segmentLength);
    io.WriteFloat(kDeviceTag, segmentDepth);
    io.WriteInt(kDeviceTag, segmentTypeCode);
  } else {
    io.ReadInt(v, kDeviceTag, inertiaShape);
    io.ReadFloat(v, kDeviceTag, segmentLength);
    io.ReadFloat(v, kDeviceTag, segmentDepth);
    io.ReadInt(v, kDeviceTag, segmentTypeCode);
  }
  DeviceFloats(io, v, kDeviceFrictionTag, &frictionU, 1);
  DeviceFloats(io, v, kDeviceFrictionTag, &frictionB, 1);
  // Properties.
  if (storing) {
    io.WriteInt(kDeviceTag, static_cast<int32_t>(properties.size()));
    for (const SegmentProperty& property : properties) {
      io.WriteString(kDeviceTag, property.name);
      io.WriteString(kDeviceTag, property.value);
      io.WriteString(kDeviceTag, property.kind);
      io.WriteBool(kDeviceInternalTag, property.internal);
    }
  } else {
    int32_t count = 0;
    if (!io.ReadBoundedCount(v, kDeviceTag, 21, count)) return;
    if (count > kDevicePropertyLimit) return FailUnexpectedFormat(io);
    properties.assign(static_cast<size_t>(count), SegmentProperty());
    for (SegmentProperty& property : properties) {
      io.ReadString(v, kDeviceTag, property.name);
      io.ReadString(v, kDeviceTag, property.value);
      io.ReadString(v, kDeviceTag, property.kind);
      if (CompareNoCase(property.kind, "VIRTUAL TARGET") == 0) property.kind = "LANDMARK";
      io.ReadBool(v, kDeviceInternalTag, property.internal);
      if (io.Failed()) return;
    }
  }
  // Tracking: names and kinds, then per target its local and its standing position.
  if (storing) {
    io.WriteBool(kDeviceTag, useOptimalTracking);
    io.WriteBool(kDeviceCalibrationTargetsTag, useCalibrationTargetsForTracking);
    const size_t m = trackingTargetNames.size();
    io.WriteInt(kDeviceTag, static_cast<int32_t>(m));
    for (size_t i = 0; i < m; ++i) {
      io.WriteString(kDeviceTag, trackingTargetNames[i]);
      io.WriteString(kDeviceTag, i < trackingTargetKinds.size() ? trackingTargetKinds[i] : std::string());
    }
    trackingLocalPositions.resize(m, {0.0f, 0.0f, 0.0f});
    trackingStandingPositions.resize(m, {0.0f, 0.0f, 0.0f});
    for (size_t i = 0; i < m; ++i) {
      DeviceFloats(io, v, kDeviceTag, trackingLocalPositions[i].data(), 3);
      DeviceFloats(io, v, kDeviceTag, trackingStandingPositions[i].data(), 3);
    }
  } else {
    useOptimalTracking = true;
    useCalibrationTargetsForTracking = true;
    io.ReadBool(v, kDeviceTag, useOptimalTracking);
    io.ReadBool(v, kDeviceCalibrationTargetsTag, useCalibrationTargetsForTracking);
    int32_t m = 0;
    if (!io.ReadBoundedCount(v, kDeviceTag, 14, m)) return;
    if (static_cast<size_t>(m) > kMaxTrackingTargets) return FailUnexpectedFormat(io);
    std::vector<std::string> names(static_cast<size_t>(m)), kinds(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
      io.ReadString(v, kDeviceTag, names[static_cast<size_t>(i)]);
      io.ReadString(v, kDeviceTag, kinds[static_cast<size_t>(i)]);
    }
    SetTrackingTargets(std::move(names), std::move(kinds));
    for (size_t i = 0; i < trackingLocalPositions.size(); ++i) {
      DeviceFloats(io, v, kDeviceTag, trackingLocalPositions[i].data(), 3);
      DeviceFloats(io, v, kDeviceTag, trackingStandingPositions[i].data(), 3);
    }
    if (io.Failed()) return;
    UpdateCGFromGeometry(nullptr, std::string());
  }
  if (io.Failed()) return;
  // Axes.
  DeviceFloats(io, v, kDeviceTag, axialDirection.data(), 3);
  DeviceFloats(io, v, kDeviceTag, mlDirection.data(), 3);
  DeviceFloats(io, v, kDeviceTag, apDirection.data(), 3);
  DeviceFloats(io, v, kDeviceTag, axisMatrix.data(), 9);
  // The device's own records.
  DeviceFloats(io, v, kDeviceKinarmTag, rightShoulderPosition.data(), 3);
  DeviceFloats(io, v, kDeviceKinarmTag, leftShoulderPosition.data(), 3);
  DeviceString(io, v, kDeviceKinarmTag, proximalJointName);
  DeviceString(io, v, kDeviceKinarmTag, distalJointName);
  DeviceString(io, v, kDeviceKinarmTag, angleChannel);
  DeviceString(io, v, kDeviceKinarmTag, angularVelocityChannel);
  DeviceString(io, v, kDeviceKinarmTag, angularAccelerationChannel);
  if (io.Failed()) return;
  // Graphics, then the standing pose.
  if (!SerializeSegmentGraphics(io, v, *this, kDeviceGraphics)) return;
  DeviceFloats(io, v, kDeviceTag, currentOrigin.data(), 3);
  DeviceFloats(io, v, kDeviceTag, currentRotation.data(), 9);
  DeviceFloats(io, v, kDeviceTag, proximalEndPosition.data(), 3);
  DeviceFloats(io, v, kDeviceTag, distalEndPosition.data(), 3);
  // The linkage angles.
  if (storing) {
    io.WriteFloat(kDeviceAnglesTag, rightL2L5Angle);
    io.WriteFloat(kDeviceAnglesTag, leftL2L5Angle);
    return;
  }
  if (io.Failed()) return;
  anglesStored = false;
  int32_t tag = 0;
  int16_t type = 0;
  if (io.BytesLeft() > 0 && io.PeekRecordHead(tag, type) && tag == kDeviceAnglesTag && type == kDeviceFloatType) {
    io.ReadFloat(v, kDeviceAnglesTag, rightL2L5Angle);
    io.ReadFloat(v, kDeviceAnglesTag, leftL2L5Angle);
    anglesStored = !io.Failed();
  }
}
