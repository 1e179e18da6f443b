// A MATLAB plug-in: its commands are in Matlab/<name>.txt of the plug-in folder.
#include <cstdint>

#include "plugins/kestrova_plugin_abi.h"

extern "C" int32_t KestrovaPluginGetType(void) { return KESTROVA_PLUGIN_MATLAB; }
