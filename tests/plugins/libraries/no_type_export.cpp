// A library without KestrovaPluginGetType: never a plug-in.
#include <cstdint>

extern "C" int32_t SomethingElse(void) { return 1; }
