// Language module files: string tables read from the locales folder.
// The reader is standard-library code of the shell; it is compiled in here directly because the
// shell's library itself needs Qt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/language_modules.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kw::app::ModuleStrings strings = kw::app::ParseModuleText(text);
  for (const auto& [id, value] : strings)
    if (value.size() > kw::app::kModuleTextLimit) __builtin_trap();
  (void)kw::app::MatchesModulePattern(text);
  return 0;
}
