// The digitizing wand of a hybrid model: the markers that define the pointer, the offsets of its
// tip and the spring mechanism. Kept with the model and stored with it.
#pragma once

#include <array>
#include <string>
#include <vector>

class RecordIo;

struct CDigitizingWandConfig {
  std::array<std::string, 3> orientationMarkers;
  std::array<float, 3> tipOffset{0.0f, 0.0f, -0.127f};
  std::array<float, 3> secondOffset{0.0f, 0.0f, 0.0f};
  bool hasSpring = true;
  std::array<std::string, 2> triggerMarkers;
  std::vector<std::string> trackingMarkers;

  bool operator==(const CDigitizingWandConfig&) const = default;
  // The wand's records (both workspace flavours); reading takes version as the file's.
  void Serialize(RecordIo& io, int version);
};
