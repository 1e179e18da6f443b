// Fuzz target: a C3D file read from arbitrary bytes, its groups regenerated and written back, and
// the same bytes taken as a raw parameter section for the store's primitives.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kw::platform::ScriptedUserInterface ui;
  ui.boxes.clear();
  static const std::string path = "/tmp/kestrova_fuzz_c3d_" + std::to_string(getpid()) + ".c3d";
  static const std::string out = "/tmp/kestrova_fuzz_c3d_" + std::to_string(getpid()) + "_out.c3d";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  {
    CDataTable table;
    C3DFile file(path, &table);
    if (file.m_OpenStatus == 0 && file.m_HeaderStatus == 0 && file.m_ParameterStatus == 0 &&
        file.m_FrameCount < 20000) {
      file.UpdateParameterGroups();
      file.SaveC3D(out);
      CDataTable again;
      C3DFile back(out, &again);
    }
  }
  {
    C3DParameterStore store;
    std::vector<uint8_t> section(data, data + size);
    section.resize((size / 512 + 1) * 512, 0);
    store.SetParameterSection(section);
    store.RepairParameterSection(4, 2, nullptr);
    std::vector<float> floats;
    std::vector<std::string> texts;
    int width = 0;
    store.GetParameterValues("POINT", "LABELS", floats, texts, width);
    store.GetParameterStrings("LABELS", "POINT", texts);
    store.WriteIntScalar("USED", "POINT", 3, "Point Used");
    store.DeleteParameter("RATE", "POINT");
    C3DParameterSection parsed;
    parsed.Parse(store.ParameterBytes());
    c3d::ConvertParameterSection(store.ParameterBytes(), 1, 3);
  }
  return 0;
}
