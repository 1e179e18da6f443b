// The FORCE_PLATFORM and FORCE_STRUCTURE readers over an arbitrary parameter section, then the
// platform geometry and one computed sample per platform, and the in-place write of a platform
// edit into the input read as a whole file.
#include "data/c3d/c3d_force_parameters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"
#include "data/c3d/c3d_parameters.h"
#include "force/force_platform_frame.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kw::platform::ScriptedUserInterface* ui = [] {
    kw::core::SetSettingsApplicationPresent(false);
    return new kw::platform::ScriptedUserInterface();
  }();
  ui->boxes.clear();
  if (size < 4) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize((bytes.size() + 511) / 512 * 512, 0);
  C3DParameterStore section;
  section.SetParameterSection(bytes);
  const int kind = bytes[3] - 83;
  section.SetProcessors(kind, kind);

  C3DForceParameterAccess access(section);
  C3DForceFileContext file;
  file.manufacturerCompany = "qualisys";
  CForceItems items;
  ReadForcePlatformParameters(access, items, file);
  CForceStructureItems structures;
  ReadForceStructureParameters(access, structures, file);

  items.ComputeGeometry();
  const float raw[12] = {1, 2, -300, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (const CForceItem& item : items.items) {
    float force[3], cop[3], moment[3];
    ComputeForcePlatformFrame(item, raw, file.lengthFactor, items.threshold, force, cop, moment);
  }
  // The in-place write of an edit into the input taken as a whole file (header, section, data).
  ForcePlatformSnapshot before = SnapshotForcePlatformParameters(section);
  ForcePlatformSnapshot after = before;
  for (auto& [name, entry] : after)
    for (float& v : entry.data.values) v += 1.0f;
  ForceParameterEntry& origin = after["ORIGIN"];
  origin.data.kind = C3DForceParameterKind::Float;
  origin.data.dims = {3, 1};
  origin.data.values = {1.0f, 2.0f, 3.0f};
  std::string whole(reinterpret_cast<const char*>(data), size);
  std::string why;
  PatchForcePlatformSection(whole, before, after, why);

  if (items.used > 0 && items.used < 64) UpdateForcePlatformParameters(access, items, file);
  WriteForceStructureParameters(access, structures, file);
  return 0;
}
