// Fuzz target: a C3D file read from arbitrary bytes (straight from memory, so that the work stays
// proportional to the input), its groups regenerated and written back into memory, the parameter
// section written parsed again, and the same bytes taken as a raw parameter section for the
// store's primitives; and the sample estimate of its header.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kw::platform::ScriptedUserInterface ui;
  ui.boxes.clear();
  {
    CDataTable table;
    C3DFile file(std::span<const uint8_t>(data, size), &table, "fuzz.c3d");
    // Files with frames are written back (a file without frames holds only names; its points
    // and channels are bounded by its size, and writing them again costs more than it reaches).
    if (file.m_OpenStatus == 0 && file.m_HeaderStatus == 0 && file.m_ParameterStatus == 0 &&
        file.m_FrameCount > 0 && file.m_FrameCount < 20000) {
      file.UpdateParameterGroups();
      std::string written;
      // Reading the whole file again costs a third of an execution and reaches about one edge in
      // a hundred more: its parameter section is parsed instead.
      if (file.SaveC3DToBytes(written) && written.size() >= 512) {
        const auto firstBlock = static_cast<std::size_t>(static_cast<uint8_t>(written[0]));
        const std::size_t start = firstBlock > 0 ? (firstBlock - 1) * 512 : written.size();
        if (start < written.size()) {
          C3DParameterSection parsed;
          parsed.Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(written.data()) + start,
                                                written.size() - start));
        }
      }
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
  // The estimate of the samples a many-file open places from the same header, its processor byte
  // taken as the reader takes it (byte 3 of the block the header's first byte names).
  if (size >= 512) {
    const std::size_t parameters = data[0] > 0 ? (static_cast<std::size_t>(data[0]) - 1) * 512 + 3 : size;
    (void)c3d::EstimatedSampleBytes(std::span<const uint8_t>(data, 512), parameters < size ? data[parameters] : 0, size);
  }
  return 0;
}
