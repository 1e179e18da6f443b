// The BioWare document reader over arbitrary bytes: a refusal or the whole document, never a
// read past the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "importers/bioware_file.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kw::platform::ScriptedUserInterface ui;
  kw::importers::CBioWareforWindowsDoc document;
  std::string error;
  if (document.Load(std::string_view(reinterpret_cast<const char*>(data), size), error)) {
    for (const kw::importers::CPlateEight& plate : document.plates)
      if (plate.forces.size() != 8 || plate.forcesOffset > size) __builtin_trap();
  }
  return 0;
}
