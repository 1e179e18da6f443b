// A hybrid link model's record (device segments included) read from arbitrary bytes, in the flavour the first byte picks.
// Damage may only raise CArchiveException (archive) or fail the stream (raw); a model that reads
// is written again and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/raw_stream.h"
#include "data/data_table.h"
#include "models/devices/device_models.h"
#include "models/hybrid/hybrid_model.h"
#include "platform/scripted_user_interface.h"
#include "record_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static kw::platform::ScriptedUserInterface ui;
  // The device segment kinds are read too.
  static const bool devices = (kw::models::InstallDeviceModels(), true);
  (void)devices;
  ui.boxes.clear();
  CDataTable table;
  const bool raw = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  LinkModel_Hybrid model(&table);
  if (!(raw ? fuzzing::ReadRecordRaw(model, bytes) : fuzzing::ReadRecordArchive(model, bytes))) return 0;
  model.UpdateSegmentsAfterRead();
  CRawStream out;
  out.OpenMemoryForWriting();
  model.SerializeRaw(out);
  LinkModel_Hybrid again(&table);
  // What the model wrote must read back.
  if (!fuzzing::ReadRecordRaw(again, out.WrittenBytes())) __builtin_trap();
  return 0;
}
