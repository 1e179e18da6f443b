// The text-import chain over arbitrary bytes (TRC, ANC, keyword-header tables, EMG, tracker, Trigno
// and signal text): the model a reader fills is written as C3D bytes and read back by the C3D
// reader, as the dispatcher does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/ascii_import.h"
#include "importers/dispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CDataTable table;
  std::string error;
  std::vector<std::string> warnings;
  // No companion file lies beside this path, so the chain alone decides.
  std::unique_ptr<C3DFile> file =
      kw::importers::ImportTextMotionBytes(text, "/nonexistent/fuzz/input.trc", &table, "input", error, warnings);
  if (file == nullptr && error.empty()) __builtin_trap();  // a refusal always says why
  if (file != nullptr && file->m_FrameCount < 0) __builtin_trap();
  return 0;
}
