// Answers of the update server. The parser is standard-library code of the shell, compiled in
// here directly because the shell's library itself needs Qt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/program_version.cpp"
#include "app/update_check.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  kw::app::LatestVersion latest;
  kw::app::ParseUpdateAnswer(answer, latest);
  const std::string text = kw::app::LatestVersionText(true, answer);
  if (text.find("Released: [") == std::string::npos) __builtin_trap();
  (void)kw::app::IsValidUpdateHost(answer);
  (void)kw::app::ParseProductVersion(answer);
  return 0;
}
