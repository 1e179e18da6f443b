// A hybrid link model's record read from arbitrary bytes, in the flavour the first byte picks.
// Damage may only raise CArchiveException (archive) or fail the stream (raw); a model that reads
// is written again and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/raw_stream.h"
#include "data/data_table.h"
#include "models/hybrid/hybrid_model.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"

namespace {

bool ReadRaw(LinkModel_Hybrid& model, const std::string& bytes) {
  CRawStream stream;
  stream.OpenMemory(bytes);
  return model.SerializeRaw(stream) && !stream.Failed();
}

bool ReadArchive(LinkModel_Hybrid& model, const std::string& bytes) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  try {
    model.Serialize(ar);
  } catch (const CArchiveException&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static kw::platform::ScriptedUserInterface ui;
  ui.boxes.clear();
  CDataTable table;
  const bool raw = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  LinkModel_Hybrid model(&table);
  if (!(raw ? ReadRaw(model, bytes) : ReadArchive(model, bytes))) return 0;
  model.UpdateSegmentsAfterRead();
  CRawStream out;
  out.OpenMemoryForWriting();
  model.SerializeRaw(out);
  LinkModel_Hybrid again(&table);
  if (!ReadRaw(again, out.WrittenBytes())) __builtin_trap();  // what the model wrote must read back
  return 0;
}
