// Reads a VRML scene from arbitrary bytes and builds the VRML graphics model from it: brackets,
// DEF/USE names, numbers, nesting depth and face indices come from the data.
#include <cstdint>
#include <string>

#include "core/text_catalogue.h"
#include "geometry/vrml_model.h"
#include "geometry/vrml_reader.h"
#include "geometry_fuzz_support.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kw::platform::ScriptedUserInterface ui;
  static bool catalogue = (CreateTextCatalogue(), true);
  (void)catalogue;
  ui.boxes.clear();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  VRMLFile file;
  file.ReadBytes(bytes);
  GrModelVRML model;
  model.BuildFromFile(file, "fuzz.wrl");
  DrawEveryWay(model);
  return 0;
}
