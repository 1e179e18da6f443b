// A data-capture plug-in that takes units but gives no factor to metres; it records what it gets.
#include <string>

#include "plugins/kestrova_plugin_abi.h"

namespace {
std::string g_calls;
}  // namespace

extern "C" {
int32_t KestrovaPluginGetType(void) { return KESTROVA_PLUGIN_DATA_CAPTURE; }
void KestrovaPluginDataCaptureSetUnits(float units) { g_calls += "units " + std::to_string(units) + ";"; }
const char* TestRecorderCalls(void) { return g_calls.c_str(); }
}
