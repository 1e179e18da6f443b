/*
 * Stores and reloads one digitizing point as a fixed sequence of tagged records. Storing and
 * reading share one method, and the reading half must take the fields in the order the storing
 * half writes them. The marker list is stored as a count followed by that many names, so the count
 * is checked before anything is sized from it.
 */
#include "models/hybrid/digitizing_point.h"

#include "core/record_io.h"
#include "models/core/name_compare.h"
#include "models/core/record_refusal.h"

namespace {
constexpr int32_t kPointTag = 20070724;
constexpr int32_t kSoundTag = 20070727;
constexpr int32_t kCalibrationOnlyTag = 20080710;
constexpr int32_t kEventTag = 20070921;
constexpr int32_t kPointTargetLimit = 1024;
}  // namespace

void CDigitizingPoint::Serialize(RecordIo& io, int version) {
  if (io.IsStoring()) {
    io.WriteString(kPointTag, name);
    io.WriteInt(kPointTag, static_cast<int32_t>(trackingTargets.size()));
    for (const std::string& target : trackingTargets) io.WriteString(kPointTag, target);
    io.WriteString(kSoundTag, soundPrompt);
    // The calibration flag entered the format after the event records but stands before them.
    io.WriteBool(kCalibrationOnlyTag, calibrationOnly);
    io.WriteInt(kEventTag, eventIndex);
    io.WriteString(kEventTag, trialName);
    return;
  }
  name.clear();
  io.ReadString(version, kPointTag, name);
  int32_t count = 0;
  trackingTargets.clear();
  if (!ReadCountUpTo(io, version, kPointTag, 7, kPointTargetLimit, "markers of a digitizing point", count)) return;
  std::vector<std::string> read(static_cast<size_t>(count));
  // Every counted name is read before duplicates are dropped, which keeps the following records in
  // step.
  for (std::string& target : read) io.ReadString(version, kPointTag, target);
  for (const std::string& target : read) {
    bool seen = false;
    for (const std::string& kept : trackingTargets) seen = seen || EqualNoCase(kept, target);
    // The first spelling wins and order is kept: "M1", "m1", "M2" becomes "M1", "M2".
    if (!seen) trackingTargets.push_back(target);
  }
  soundPrompt.clear();
  io.ReadString(version, kSoundTag, soundPrompt);
  calibrationOnly = true;
  io.ReadBool(version, kCalibrationOnlyTag, calibrationOnly);
  // Without an event record the point reads as not associated, not as waiting like a new one.
  eventIndex = kPointNotAssociated;
  io.ReadInt(version, kEventTag, eventIndex);
  io.ReadString(version, kEventTag, trialName);
}
