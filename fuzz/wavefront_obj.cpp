// Reads a Wavefront object file and a material text from arbitrary bytes (the first byte picks a
// material library or a colour file; the material text follows the first NUL), then draws the
// model. Vertex, normal and face references and every count come from the data.
#include <cstdint>
#include <string>

#include "geometry/wavefront_models.h"
#include "geometry_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t nul = all.find('\0');
  const std::string object = all.substr(0, nul);
  const std::string material = nul == std::string::npos ? std::string() : all.substr(nul + 1);
  MayaModel model;
  if (model.ReadObjText(object)) {
    if (data[0] & 1) {
      model.ParseColText(material);
    } else {
      model.ParseMtlText(material);
    }
  }
  DrawEveryWay(model);
  return 0;
}
