// Merges arbitrary bytes as an NDO file with the force-plate block of a motion file; merging the
// result again must give it unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/force/ndo_file.h"
#include "data/motionfile/motion_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ZIdCapDataFile file;
  file.m_PointUnits = "mm";
  const int platforms = size > 0 ? data[0] % 4 : 2;
  file.m_ForceItems.used = static_cast<uint16_t>(platforms);
  file.m_ForceItems.items.resize(static_cast<size_t>(platforms));
  for (int p = 0; p < platforms; ++p) file.m_ForceItems.items[static_cast<size_t>(p)].type = static_cast<int16_t>(2 + 3 * p);
  const int relocated = size > 1 ? data[1] % 5 : 1;
  std::vector<std::string> notices;
  const std::string merged = kw::force::MergeNdoForcePlates(kw::force::ReadNdoLines(bytes), file, relocated, notices);
  if (kw::force::MergeNdoForcePlates(kw::force::ReadNdoLines(merged), file, relocated, notices) != merged) std::abort();
  return 0;
}
