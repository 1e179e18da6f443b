/*
 * Stores and reloads the wand settings as tagged records in one fixed order shared by both halves
 * of the method. The marker and offset arrays have a fixed size and are stored without a count;
 * only the tracking markers carry one. Reading resets each field first, so nothing of the previous
 * wand survives.
 */
#include "models/hybrid/digitizing_wand.h"

#include "core/record_io.h"
#include "models/core/record_refusal.h"

namespace {
constexpr int32_t kWandTag = 20070730;
constexpr int32_t kSecondOffsetTag = 20070928;
constexpr int32_t kMarkerLimit = 1024;
}  // namespace

void CDigitizingWandConfig::Serialize(RecordIo& io, int version) {
  if (io.IsStoring()) {
    for (const std::string& marker : orientationMarkers) io.WriteString(kWandTag, marker);
    for (float value : tipOffset) io.WriteFloat(kWandTag, value);
    for (float value : secondOffset) io.WriteFloat(kSecondOffsetTag, value);
    io.WriteBool(kWandTag, hasSpring);
    for (const std::string& marker : triggerMarkers) io.WriteString(kWandTag, marker);
    io.WriteInt(kWandTag, static_cast<int32_t>(trackingMarkers.size()));
    for (const std::string& marker : trackingMarkers) io.WriteString(kWandTag, marker);
    return;
  }
  for (std::string& marker : orientationMarkers) {
    marker.clear();
    io.ReadString(version, kWandTag, marker);
  }
  // A file without offset records gives zero offsets, not the -0.127 tip offset of a newly made
  // wand.
  tipOffset = {0.0f, 0.0f, 0.0f};
  secondOffset = {0.0f, 0.0f, 0.0f};
  for (float& value : tipOffset) io.ReadFloat(version, kWandTag, value);
  for (float& value : secondOffset) io.ReadFloat(version, kSecondOffsetTag, value);
  hasSpring = false;
  io.ReadBool(version, kWandTag, hasSpring);
  for (std::string& marker : triggerMarkers) {
    marker.clear();
    io.ReadString(version, kWandTag, marker);
  }
  // Cleared before the count is read, so a refused count leaves an empty list.
  trackingMarkers.clear();
  int32_t count = 0;
  if (!ReadCountUpTo(io, version, kWandTag, 7, kMarkerLimit, "markers of a digitizing wand", count)) {
    return;
  }
  trackingMarkers.assign(static_cast<size_t>(count), std::string());
  for (std::string& marker : trackingMarkers) io.ReadString(version, kWandTag, marker);
}
