// A filter plug-in named as a built-in command is in another letter case.
#include <cstdint>

#include "plugins/kestrova_plugin_abi.h"

extern "C" int32_t KestrovaPluginGetType(void) { return KESTROVA_PLUGIN_FILTER; }
