// A virtual-marker plug-in: registered, but without a calling contract.
#include <cstdint>

#include "plugins/kestrova_plugin_abi.h"

extern "C" int32_t KestrovaPluginGetType(void) { return KESTROVA_PLUGIN_CREATE_VIRTUAL_MARKERS; }
