// Reads arbitrary text as a popup-command file (the script list of the scripts menu), from memory,
// and reads every entry's name back by index.
#include <cstdint>
#include <string>

#include "pipeline/script_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptList list;
  ReadPopupCommandText(list, "/scripts/", std::string(reinterpret_cast<const char*>(data), size));
  const int count = static_cast<int>(list.entries.size());
  for (int i = -1; i <= count; ++i) (void)GetScriptListEntryName(list, i);
  return 0;
}
