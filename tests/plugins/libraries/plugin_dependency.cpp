// The library needs_missing depends on; it is built where the loader does not look.
#include <cstdint>

int32_t PluginDependencyValue() { return 1; }
