// A plug-in whose type code this program does not know.
#include <cstdint>

extern "C" int32_t KestrovaPluginGetType(void) { return 77; }
