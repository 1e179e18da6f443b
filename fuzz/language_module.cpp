// Language module files: string tables, menu and dialog texts read from the locales folder.
// The reader is standard-library code of the shell; it is compiled in here directly because the
// shell's library itself needs Qt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/language_modules.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const kw::app::LanguageModuleTexts module = kw::app::ParseLanguageModule(text);
  auto check = [](const std::string& value) {
    if (value.size() > kw::app::kModuleTextLimit) __builtin_trap();
  };
  for (const auto& [id, value] : module.strings) check(value);
  for (const auto& [id, value] : module.menuItems) check(value);
  for (const auto& [title, value] : module.popups) check(value);
  for (const auto& [resource, dialog] : module.dialogs) {
    if (dialog.caption) check(*dialog.caption);
    for (const auto& [id, value] : dialog.controls) check(value);
    for (const auto& [label, value] : dialog.labels) check(value);
  }
  (void)kw::app::MatchesModulePattern(text);
  return 0;
}
