// A plug-in that needs a library the loader cannot find.
#include <cstdint>

int32_t PluginDependencyValue();

extern "C" int32_t KestrovaPluginGetType(void) { return PluginDependencyValue() > 0 ? 1 : 0; }
