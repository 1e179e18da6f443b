// An arbitrary ".enf" trial information text read for its TRIAL_INFO entries; an accepted text's
// entries are written as one-row TRIAL parameters and must read back as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/file_management/trial_parameters_command.h"
#include "data/c3d/c3d_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Sorting is quadratic in the number of entries: keep to small texts.
  if (size > 8192) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kw::files::TrialInfo info;
  std::string refusal;
  if (!kw::files::ParseTrialInfo(bytes, info, refusal)) {
    if (refusal.empty()) std::abort();
    return 0;
  }
  C3DParameterStore store;
  store.CreateParameterSection(2, 84);
  const std::pair<const char*, const std::string*> entries[] = {
      {"NOTES", &info.notes}, {"DESCRIPTION", &info.description}, {"SUBJECTS", &info.subjects},
      {"CREATION_DATE", &info.creationDate}};
  for (const auto& [name, text] : entries) {
    if (text->empty()) continue;
    if (text->size() > kw::files::kMaxTrialText) std::abort();
    if (store.WriteTextListParameter(name, "TRIAL", {*text}, 0, name) == nullptr) std::abort();
    std::string back;
    if (!store.GetParameterString(name, "TRIAL", back)) std::abort();
    if (back != text->substr(0, text->find_last_not_of(std::string(" \0", 2)) + 1)) std::abort();
  }
  return 0;
}
