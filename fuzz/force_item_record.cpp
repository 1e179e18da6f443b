// A 764-byte force-platform record as a data-capture plug-in hands it over, followed by twelve
// channel values: the platform geometry and one computed sample.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "force/force_platform_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CForceItem item;
  if (!ForceItemParametersFromBytes(data, size, item)) return 0;
  float raw[12] = {};
  const size_t extra = size - 764;
  std::memcpy(raw, data + 764, extra < sizeof(raw) ? extra : sizeof(raw));
  item.ComputeGeometry();
  item.GetDominantNormalAxis();
  float force[3] = {}, cop[3] = {}, moment[3] = {};
  ComputeForcePlatformFrame(item, raw, 0.001f, 20.0f, force, cop, moment);
  const auto bytes = ForceItemParametersToBytes(item);
  CForce_Item_Parameters back;
  ForceItemParametersFromBytes(bytes.data(), bytes.size(), back);
  return 0;
}
