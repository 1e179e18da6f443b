// The robot-arm model's file and workspace records from arbitrary bytes; the first byte picks the
// reader: 0 the model file's text, parsed as the model's reader takes it (no model built, so that
// the target keeps a fuzzing rate; the model tests read and write whole files), 1 the raw record,
// 2 the archive record. Damage to a record may only raise CArchiveException (archive) or fail the
// stream (raw), and a record that reads is written again and must read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"
#include "core/raw_stream.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "models/classic/kinarm_arm_model.h"
#include "platform/scripted_user_interface.h"
#include "record_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool catalogue = (CreateTextCatalogue(), true);
  (void)catalogue;
  static kw::platform::ScriptedUserInterface ui;
  ui.boxes.clear();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      fuzzing::ModelFileParseInput<LinkModel_KinArm>(bytes);
      return 0;
    default: {
      LinkModel_KinArm model;
      if (!(data[0] % 3 == 1 ? fuzzing::ReadRecordRaw(model, bytes) : fuzzing::ReadRecordArchive(model, bytes)))
        return 0;
      CRawStream out;
      out.OpenMemoryForWriting();
      model.SerializeRaw(out);
      LinkModel_KinArm again;
      if (!fuzzing::ReadRecordRaw(again, out.WrittenBytes())) __builtin_trap();
      return 0;
    }
  }
}
