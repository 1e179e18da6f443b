// The settings of one event search, filled by an event command and handed by value to the
// search of every frame range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EventSearchSpec {
  std::string commandName;  // tells a search for maxima from one for minima
  std::string resultName;   // RESULT_NAME
  int32_t reserved3 = 0;
  float reserved4 = 0.0f;
  int32_t eventInstance = 0;  // EVENT_INSTANCE: 0 all, n > 0 the n-th, n < 0 counted from the last
  int32_t frameWindow = 0;    // FRAME_WINDOW, −999999 when empty
  int32_t reserved7 = 0;
  std::string reserved8;
  int32_t frameOffset = 0;  // FRAME_OFFSET, −999999 when empty
  float reserved10 = 0.0f;
  std::vector<int32_t> components;  // resolved component indices, each 0 or more
  std::string reserved12;
  std::string reserved13;
  std::string reserved14;
  std::string reserved15;
  float threshold = 0.0f;  // THRESHOLD (threshold commands only)
  std::string reserved17;
  float reserved18 = 0.0f;
  int32_t reserved19 = 0;
  bool reserved20 = false;
  std::string reserved21;
  std::string reserved22;
  bool reserved23 = false;
  int32_t reserved24 = 0;
  std::string reserved25;
  int32_t reserved26 = 0;
  float reserved27 = 0.0f;
  std::string reserved28;
  int32_t reserved29 = 0;
  bool reserved30 = false;
  bool reserved31 = false;
  bool reserved32 = false;
  bool reserved33 = false;
  bool reserved34 = false;
  std::string reserved35;
  int32_t reserved36 = 1;
  int32_t reserved37 = -1;
  bool onAscent = false;            // ON_ASCENT
  bool onDescent = false;           // ON_DESCENT
  bool ensureFramesBefore = false;  // ENSURE_FRAMES_BEFORE
  bool ensureFramesAfter = false;   // ENSURE_FRAMES_AFTER

  bool operator==(const EventSearchSpec&) const = default;
};
