// Linked into every fuzz target: the process reads and writes no settings file, so that a run
// depends only on its input (each setting takes its default). A target that exercises the
// settings file turns it back on with its own path. An ended log keeps no texts for the next: each
// input frees what it allocated, as the fuzzer's leak check expects (an input that does not is run
// again under the leak checker).
#include "core/log_storage.h"
#include "core/settings.h"

namespace {

const bool kSettingsOff = [] {
  kw::core::SetSettingsApplicationPresent(false);
  kw::core::SetEndedLogStorageKept(false);
  return true;
}();

}  // namespace
