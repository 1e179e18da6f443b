// "Map Colors to Signal Values" opened on a signal: the data tree fills the signal it was opened
// on and runs kw::pipeline::RunCommandDialog(preset); the program installs the dialog, which
// works on the active link model at once (nothing is handed back). An empty name selects no signal.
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

}  // namespace kw::workspace
