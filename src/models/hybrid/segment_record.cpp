// The workspace record of a generic hybrid segment, in both workspace flavours: identity, mass and
// inertia, centre of mass, geometry, properties, tracking markers, axes, inverse-kinematics
// settings, graphics placement, standing pose and radii.
#include <cmath>

#include "core/record_io.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "geometry/geometry_factory.h"
#include "models/core/link_model_base.h"
#include "models/core/record_refusal.h"
#include "models/hybrid/segment_ksx.h"
#include "workspace/document/document_globals.h"

namespace {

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
constexpr int32_t kNameLimit = 1 << 16;

float StoredValue(float value) { return value == kSegmentMissing ? 0.0f : value; }

void WriteChars(RecordIo& io, const std::string& text) {
  io.WriteInt(kTag, static_cast<int32_t>(text.size()));
  for (char c : text) io.WriteChar(kTag, c);
}

// Reads a length and that many character records; false (the read failed) for a length the bytes
// left cannot hold.
bool ReadChars(RecordIo& io, int32_t version, std::string& text) {
  int32_t length = 0;
  if (!io.ReadBoundedCount(version, kTag, 7, length)) return false;
  if (length > kNameLimit) {
    FailUnexpectedFormat(io);
    return false;
  }
  text.clear();
  for (int32_t i = 0; i < length && !io.Failed(); ++i) {
    char character = 0;
    io.ReadChar(version, kTag, character);
    if (character != 0) text += character;
  }
  return !io.Failed();
}

void SerializeFloats(RecordIo& io, int32_t version, int32_t tag, float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (io.IsStoring()) {
      io.WriteFloat(tag, values[i]);
    } else {
      io.ReadFloat(version, tag, values[i]);
    }
  }
}

}  // namespace

void CSegment_KSX::SerializeRecord(RecordIo& io) {
  if (!io.SerializeVersion(*this)) return;
  const int32_t v = m_FileVersion;
  if (io.IsStoring()) {
    // Group 1: identity and state.
    io.WriteString(kTag, name);
    io.WriteInt(kTag, isBuilt);
    io.WriteInt(kTag, kinematicOnly);
    io.WriteBool(kTag, useFixedPose);
    // Group 2: mass and inertia.
    io.WriteString(kExpressionTag, massExpression);
    io.WriteFloat(kTag, StoredValue(mass));
    io.WriteFloat(kTag, StoredValue(inertiaXX));
    io.WriteFloat(kTag, StoredValue(inertiaYY));
    io.WriteFloat(kTag, StoredValue(inertiaZZ));
    io.WriteString(kExpressionTag, ixxExpression);
    io.WriteString(kExpressionTag, iyyExpression);
    io.WriteString(kExpressionTag, izzExpression);
    // Group 3: centre of mass.
    io.WriteFloat(kTag, 0.0f);
    io.WriteString(kCgAxialTag, GetCGAxialExpression());
    io.WriteString(kCgTag, GetCGMLExpression());
    io.WriteString(kCgTag, GetCGAPExpression());
  } else {
    name.clear();
    isBuilt = 0;
    kinematicOnly = 0;
    useFixedPose = false;
    io.ReadString(v, kTag, name);
    io.ReadInt(v, kTag, isBuilt);
    io.ReadInt(v, kTag, kinematicOnly);
    io.ReadBool(v, kTag, useFixedPose);
    std::string expression;
    io.ReadString(v, kExpressionTag, expression);
    float value = 0.0f;
    io.ReadFloat(v, kTag, value);
    SetMass(value);
    if (expression.empty()) expression = FormatStdString("%f", static_cast<double>(mass));
    massExpression = expression;
    io.ReadFloat(v, kTag, inertiaXX);
    io.ReadFloat(v, kTag, inertiaYY);
    io.ReadFloat(v, kTag, inertiaZZ);
    const float moments[3] = {inertiaXX, inertiaYY, inertiaZZ};
    std::string* expressions[3] = {&ixxExpression, &iyyExpression, &izzExpression};
    for (int i = 0; i < 3; ++i) {
      std::string text;
      io.ReadString(v, kExpressionTag, text);
      if (text.empty()) text = FormatModelNumber(moments[i]);
      ConvertSegmentParameterNames(text);
      *expressions[i] = text;
    }
    float fraction = 0.5f;
    io.ReadFloat(v, kTag, fraction);
    std::string axial = "0.0";
    if (fraction != kSegmentMissing) {
      axial = FormatStdString("%f*%s_Seg_Length", static_cast<double>(fraction), name.c_str());
      ConvertLegacyParameterNames(axial);
    }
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
  }
  // Group 4: geometry in the segment frame.
  SerializeFloats(io, v, kTag, pointC.data(), 3);
  SerializeFloats(io, v, kTag, pointB.data(), 3);
  SerializeFloats(io, v, kTag, pointA.data(), 3);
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
  if (io.IsStoring()) {
    io.WriteInt(kTag, static_cast<int32_t>(properties.size()));
    for (const SegmentProperty& property : properties) {
      io.WriteString(kTag, property.name);
      io.WriteString(kTag, property.value);
      io.WriteString(kTag, property.kind);
      io.WriteBool(kInternalTag, property.internal);
    }
  } else {
    int32_t count = 0;
    if (!io.ReadBoundedCount(v, kTag, 21, count)) return;
    if (count > kPropertyLimit) return FailUnexpectedFormat(io);
    properties.assign(static_cast<size_t>(count), SegmentProperty());
    for (SegmentProperty& property : properties) {
      io.ReadString(v, kTag, property.name);
      io.ReadString(v, kTag, property.value);
      ConvertLegacyParameterNames(property.value);
      io.ReadString(v, kTag, property.kind);
      if (CompareNoCase(property.kind, "VIRTUAL TARGET") == 0) property.kind = "LANDMARK";
      io.ReadBool(v, kInternalTag, property.internal);
      if (io.Failed()) return;
    }
  }
  // Group 6: tracking.
  if (io.IsStoring()) {
    io.WriteBool(kTag, useOptimalTracking);
    io.WriteBool(kCalibrationTargetsTag, useCalibrationTargetsForTracking);
    const size_t m = trackingTargetNames.size();
    io.WriteInt(kTag, static_cast<int32_t>(m));
    for (size_t i = 0; i < m; ++i) {
      io.WriteString(kTag, trackingTargetNames[i]);
      io.WriteString(kTag, i < trackingTargetKinds.size() ? trackingTargetKinds[i] : std::string());
    }
    trackingLocalPositions.resize(m, {0.0f, 0.0f, 0.0f});
    trackingStandingPositions.resize(m, {0.0f, 0.0f, 0.0f});
    for (size_t i = 0; i < m; ++i) SerializeFloats(io, v, kTag, trackingLocalPositions[i].data(), 3);
    for (size_t i = 0; i < m; ++i) SerializeFloats(io, v, kTag, trackingStandingPositions[i].data(), 3);
  } else {
    useOptimalTracking = true;
    useCalibrationTargetsForTracking = false;
    io.ReadBool(v, kTag, useOptimalTracking);
    io.ReadBool(v, kCalibrationTargetsTag, useCalibrationTargetsForTracking);
    int32_t m = 0;
    if (!io.ReadBoundedCount(v, kTag, 14, m)) return;
    if (static_cast<size_t>(m) > kMaxTrackingTargets) return FailUnexpectedFormat(io);
    std::vector<std::string> names(static_cast<size_t>(m)), kinds(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
      io.ReadString(v, kTag, names[static_cast<size_t>(i)]);
      io.ReadString(v, kTag, kinds[static_cast<size_t>(i)]);
    }
    SetTrackingTargets(std::move(names), std::move(kinds));
    for (auto& position : trackingLocalPositions) SerializeFloats(io, v, kTag, position.data(), 3);
    for (auto& position : trackingStandingPositions) SerializeFloats(io, v, kTag, position.data(), 3);
  }
  if (io.Failed()) return;
  // Group 7: axes.
  SerializeFloats(io, v, kTag, axialDirection.data(), 3);
  SerializeFloats(io, v, kTag, mlDirection.data(), 3);
  SerializeFloats(io, v, kTag, apDirection.data(), 3);
  SerializeFloats(io, v, kTag, axisMatrix.data(), 9);
  // Group 8: inverse-kinematics settings.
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
  SerializeFloats(io, v, kIKTag, ikJointLocation.data(), 3);
  SerializeFloats(io, v, kIKTag, ikRotationAxes.data(), 9);
  if (!SerializeBoundedInts(io, v, kIKTag, ikIntList)) return;
  SerializeFloats(io, v, kIKSecondTag, ikReservedVector.data(), 3);
  // Group 9: graphics.
  if (io.IsStoring()) {
    GraphicsModel* g = graphicsModel.get();
    const int32_t kind = g != nullptr && graphicsType >= 1 && graphicsType <= 6 ? graphicsType : 0;
    io.WriteInt(kTag, kind);
    if (kind != 0) {
      SerializeFloats(io, v, kTag, axisMatrix.data(), 9);
      WriteChars(io, graphicsFile);
      WriteChars(io, materialFile);
      GeometryPlacement placement = g->Placement();
      SerializeFloats(io, v, kTag, placement.rotation.data(), 3);
      SerializeFloats(io, v, kTag, placement.scale.data(), 3);
      SerializeFloats(io, v, kTag, placement.offset.data(), 3);
      io.WriteFloat(kScaleTag, placement.uniformScale);
      // The colour map.
      io.WriteBool(kTag, g->colorBySignal);
      if (g->colorBySignal) {
        io.WriteInt(kTag, static_cast<int32_t>(g->valueColors.size()));
        for (uint32_t colour : g->valueColors) io.WriteInt(kTag, static_cast<int32_t>(colour));
        io.WriteString(kTag, g->colorSignalName);
        io.WriteInt(kTag, g->colorSignalProcessed);
        io.WriteString(kTag, g->colorSignalFolder);
        io.WriteInt(kTag, g->colorSignalType);
        io.WriteInt(kTag, g->colorSignalComponent);
      }
      io.WriteBool(kEmbeddedTag, g_bEmbedSegmentGraphics);
      if (g_bEmbedSegmentGraphics) g->SerializeEmbedded(io);
    }
  } else {
    int32_t kind = 0;
    io.ReadInt(v, kTag, kind);
    if (kind < 1 || kind > 6) kind = 0;
    if (kind != 0) {
      float orientation[9];
      SerializeFloats(io, v, kTag, orientation, 9);
      if (!ReadChars(io, v, graphicsFile) || !ReadChars(io, v, materialFile)) return;
      GeometryPlacement placement;
      SerializeFloats(io, v, kTag, placement.rotation.data(), 3);
      SerializeFloats(io, v, kTag, placement.scale.data(), 3);
      SerializeFloats(io, v, kTag, placement.offset.data(), 3);
      io.ReadFloat(v, kScaleTag, placement.uniformScale);
      bool mapped = false;
      std::vector<int32_t> colours;
      std::string signalName, signalFolder;
      int32_t processed = 0, signalType = 0, component = 0;
      io.ReadBool(v, kTag, mapped);
      if (mapped) {
        if (!SerializeBoundedInts(io, v, kTag, colours)) return;
        io.ReadString(v, kTag, signalName);
        io.ReadInt(v, kTag, processed);
        io.ReadString(v, kTag, signalFolder);
        io.ReadInt(v, kTag, signalType);
        io.ReadInt(v, kTag, component);
      }
      bool embedded = false;
      io.ReadBool(v, kEmbeddedTag, embedded);
      if (io.Failed()) return;
      // Embedded geometry is read instead of the file; otherwise the file is loaded.
      graphicsModel.reset();
      DetermineGraphicsType();
      if (embedded) {
        graphicsModel = kw::geometry::CreateGraphicsModel(kind);
        if (!graphicsModel)
          return FailNotSupported(io, "segment geometry of kind " + std::to_string(kind) + " (segment " + name + ")");
        graphicsType = kind;
        graphicsModel->SetLoadRotation(axisMatrix.data());
        graphicsModel->m_FileVersion = v;
        graphicsModel->SerializeEmbedded(io);
        if (io.Failed()) return;
        graphicsNeedsReload = false;
      } else {
        graphicsNeedsReload = true;
        ReloadGraphicsModel();
      }
      if (GraphicsModel* g = graphicsModel.get()) {
        g->SetPlacement(placement);
        g->colorBySignal = mapped;
        g->valueColors.assign(colours.begin(), colours.end());
        g->colorSignalName = signalName;
        g->colorSignalProcessed = processed;
        g->colorSignalFolder = signalFolder;
        g->colorSignalType = signalType;
        g->colorSignalComponent = component;
      }
    }
  }
  if (io.Failed()) return;
  // Group 10: the standing pose.
  SerializeFloats(io, v, kTag, currentOrigin.data(), 3);
  SerializeFloats(io, v, kTag, currentRotation.data(), 9);
  SerializeFloats(io, v, kTag, proximalEndPosition.data(), 3);
  SerializeFloats(io, v, kTag, distalEndPosition.data(), 3);
  // Group 11: radii.
  SerializeFloats(io, v, kRadiusTag, &proximalRadius, 1);
  SerializeFloats(io, v, kRadiusTag, &distalRadius, 1);
  // The centre of mass follows from the geometry once every value is read.
  if (!io.IsStoring() && !io.Failed()) UpdateCGFromGeometry(nullptr, std::string());
}
