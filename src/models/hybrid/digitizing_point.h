// A digitizing point of a hybrid model: a landmark whose location is taken from the pointer's tip
// in a pointer trial. It keeps the landmark's name, the tracking targets of the segment that will
// carry it, its sound prompt, whether it serves the calibration only, and the pointer event (by its
// 0-based index among the trial's "?" events) of the pointer trial it is associated with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RecordIo;

// Event index values of a point that has no event: not associated, and waiting for the next
// pointer event found.
inline constexpr int32_t kPointNotAssociated = -1;
inline constexpr int32_t kPointWaiting = -2;

struct CDigitizingPoint {
  std::string name;
  std::vector<std::string> trackingTargets;
  std::string soundPrompt;
  int32_t eventIndex = kPointWaiting;
  std::string trialName;
  bool calibrationOnly = true;

  bool operator==(const CDigitizingPoint&) const = default;
  // The point's records (both workspace flavours); reading takes version as the file's. Targets
  // read twice (letter case ignored) are kept once.
  void Serialize(RecordIo& io, int version);
};
