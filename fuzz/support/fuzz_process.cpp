// Linked into every fuzz target: the process reads and writes no settings file, so that a run
// depends only on its input (each setting takes its default). A target that exercises the
// settings file turns it back on with its own path.
#include "core/settings.h"

namespace {

const bool kSettingsOff = [] {
  kw::core::SetSettingsApplicationPresent(false);
  return true;
}();

}  // namespace
