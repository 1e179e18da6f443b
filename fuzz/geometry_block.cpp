// Reads the geometry block of a segment from arbitrary bytes: embedded in the archive flavour
// (first byte picks the document's version), in the raw flavour, and as a binary geometry file;
// then draws the result. Counts, indices and sizes come from the data.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/persistent_object.h"
#include "core/raw_stream.h"
#include "core/text_catalogue.h"
#include "geometry/ksg_model.h"
#include "geometry_fuzz_support.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kw::platform::ScriptedUserInterface ui;
  static bool catalogue = (CreateTextCatalogue(), true);
  (void)catalogue;
  ui.boxes.clear();
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int32_t versions[] = {20050128, 20070102, 20090309, kw::kCurrentFileVersion};
  switch (data[0] % 3) {
    case 0: {
      KWSerializeDocument document;
      document.m_FileVersion = versions[(data[0] / 3) % 4];
      GraphicsModel model;
      CMemFile file(bytes.data(), bytes.size());
      CArchive ar(&file, CArchive::load, &document);
      try {
        model.Serialize(ar);
      } catch (const CArchiveException&) {
      }
      DrawEveryWay(model);
      break;
    }
    case 1: {
      GraphicsModel model;
      CRawStream stream;
      stream.OpenMemory(bytes);
      model.SerializeRaw(stream);
      DrawEveryWay(model);
      break;
    }
    default: {
      GrModelKSXBinary model;
      model.ReadFileBytes(bytes, "fuzz.ksg");
      DrawEveryWay(model);
      break;
    }
  }
  return 0;
}
