// The laboratory text readers over arbitrary bytes: ".anc" files of both layouts, Surrey
// force-platform files and Winternet sectioned files; no channel passes the sample limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "importers/lab_text_readers.h"
#include "platform/scripted_user_interface.h"

namespace {

constexpr size_t kLimit = 5000;

void CheckLengths(const std::vector<std::vector<float>>& channels) {
  for (const std::vector<float>& channel : channels)
    if (channel.size() > kLimit) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kw::platform::ScriptedUserInterface ui;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  kw::importers::QuenvarFile quenvar;
  if (kw::importers::ParseQuenvarText(text, kLimit, quenvar, error)) CheckLengths(quenvar.samples);
  kw::importers::SurreyFile surrey;
  if (kw::importers::ParseSurreyText(text, kLimit, surrey, error)) CheckLengths(surrey.samples);
  kw::importers::WinternetFile winternet;
  if (kw::importers::ParseWinternetText(text, kLimit, winternet, error)) CheckLengths(winternet.samples);
  return 0;
}
