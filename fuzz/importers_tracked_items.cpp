// The SkillTech item and MRI knee readers over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "importers/tracked_item_readers.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kw::platform::ScriptedUserInterface ui;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  kw::importers::SkillTechRecording recording;
  if (kw::importers::ParseSkillTechText(text, recording, error)) {
    // Each item of an accepted recording must hold three origin values per frame, so 10 frames
    // need 30; the cast comes first so that the product is formed in size_t, not int.
    for (const kw::importers::SkillTechItem& item : recording.items)
      if (item.origin.size() != static_cast<size_t>(recording.frames) * 3) __builtin_trap();
  }
  kw::importers::MriKneePoses poses;
  // The size is compared only after a successful parse; a refused text is a normal outcome.
  if (kw::importers::ParseMriKneeText(text, poses, error) &&
      poses.blocks.size() != static_cast<size_t>(poses.frames) * kw::importers::kMriBones)
    __builtin_trap();
  return 0;
}
