// The C3D parameters the tool exports read from a motion file (the subject name of a Polygon
// export, the 3DSSPP group of a batch export) over an arbitrary parameter section, then the
// SUBJECTS group written back into it and read again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/c3d/c3d_parameters.h"
#include "exporters/tool_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize((bytes.size() + 511) / 512 * 512, 0);
  C3DParameterStore section;
  section.SetParameterSection(bytes);
  const int kind = bytes[3] - 83;
  section.SetProcessors(kind, kind);

  const kw::exporters::Stored3dssppValues stored = kw::exporters::Read3dssppGroup(section);
  (void)stored;
  const std::vector<C3DParameterWrite> writes =
      kw::exporters::PolygonSubjectWrites(section, "/data/trial", "trial");
  for (const C3DParameterWrite& write : writes) {
    while (section.DeleteParameter(write.name, write.group)) {
    }
    if (write.kind == C3DParameterWrite::kText)
      section.WriteCharParameter(write.name, write.group, write.dimensions, write.characters.data(),
                                 write.description.c_str(), false);
  }
  (void)kw::exporters::PolygonSubjectName(section);
  return 0;
}
