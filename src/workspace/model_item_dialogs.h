// The dialogs that work on the active link model's segments at once (nothing is handed back),
// opened through kw::pipeline::RunCommandDialog with their request; the program installs them.
// "Map Colors to Signal Values" opened on a signal: the data tree fills the signal it was opened
// on (an empty name selects no signal). "Rotate / Scale Segments" opened on a segment: the segment
// pages name the segment to select.
#pragma once

#include <cstdint>
#include <string>

namespace kw::workspace {

struct ColourMapSignalPreset {
  bool processed = false;
  std::string name;
  std::string folder;  // the user folder; empty for ORIGINAL and PROCESSED
  int32_t type = 0;    // signal type id
  int32_t component = 0;
};

struct SegmentGeometryRequest {
  std::string segment;  // the segment selected at start; empty: none
};

}  // namespace kw::workspace
