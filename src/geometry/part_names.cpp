/*
 * Cuts part names to a fixed field and moves a table of them through a record stream, one
 * character record per byte. Storing cuts each name again, so a longer one cannot spill into its
 * neighbour, and both directions walk parts and bytes in the same order.
 */
#include "geometry/part_names.h"

#include <cstdint>
#include <string>

#include "core/record_io.h"

namespace kw::geometry {

namespace {
constexpr int32_t kTag = 20050128;
}

std::string PartNameField(const std::string& text) {
  const size_t nul = text.find('\0');
  std::string cut = text.substr(0, nul);
  if (cut.size() > kPartNameBytes - 1) cut.resize(kPartNameBytes - 1);
  return cut;
}

void SerializePartNames(RecordIo& io, int32_t version, std::vector<std::string>& names, size_t parts) {
  if (io.IsStoring()) {
    for (size_t p = 0; p < parts; ++p) {
      const std::string name = p < names.size() ? PartNameField(names[p]) : std::string();
      for (size_t i = 0; i < kPartNameBytes; ++i) io.WriteChar(kTag, i < name.size() ? name[i] : '\0');
    }
    return;
  }
  // Sized before the early returns below, so an old version or a failed count still leaves one
  // empty name per part.
  names.assign(parts, std::string());
  if (version <= 20050127) return;
  // Each byte takes a record of seven bytes at least.
  if (!io.HoldsCount("name bytes of the geometry's " + std::to_string(parts) + " parts",
                     static_cast<int64_t>(parts) * static_cast<int64_t>(kPartNameBytes), 7))
    return;
  for (size_t p = 0; p < parts; ++p) {
    char bytes[kPartNameBytes] = {};
    for (size_t i = 0; i < kPartNameBytes; ++i) {
      char c = '\0';
      if (io.ReadChar(version, kTag, c)) bytes[i] = c;
    }
    bytes[kPartNameBytes - 1] = '\0';
    names[p] = bytes;
  }
}

}  // namespace kw::geometry
