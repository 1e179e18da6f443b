// The robot-arm model's file and workspace records from arbitrary bytes; the first byte picks the
// reader: 0 the model file's text read into a model (a text that reads is written, and what was
// written must read back; with the parse's own checks), 1 the raw record,
// 2 the archive record. Damage to a record may only raise CArchiveException (archive) or fail the
// stream (raw), and a record that reads is written again and must read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"
#include "core/raw_stream.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "geometry/model_folder.h"
#include "models/classic/kinarm_arm_model.h"
#include "platform/scripted_user_interface.h"
#include "record_fuzz_support.h"

namespace {

// The text a new model writes after reading the text; false when it does not read or cannot be
// written.
bool ArmFileCycle(const std::string& text, std::string& written) {
  CDataTable table;
  LinkModel_KinArm model(&table);
  if (!model.ReadModelFileText(text)) return false;
  std::string reason;
  return model.ModelFileText(written, reason);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool catalogue = (CreateTextCatalogue(), true);
  (void)catalogue;
  const kw::platform::ScriptedUserInterface ui;  // the input's boxes go with it (no leak scan after it)
  const fuzzing::InputResults results;           // and its model results
  // The geometry files are looked up once for the whole run, as within one read: no geometry file
  // comes or goes while it runs. The scope is never ended: at exit the thread's lookups go first.
  static const auto* const lookups = new kw::geometry::ModelFileLookupScope;
  (void)lookups;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      // The parse's own checks and the read-back take one text in four each (by its size), so that
      // the target keeps its rate.
      if (bytes.size() % 4 == 1) fuzzing::ModelFileParseInput<LinkModel_KinArm>(bytes);
      std::string first, second;
      if (!ArmFileCycle(bytes, first) || bytes.size() % 4 != 0) return 0;
      if (!ArmFileCycle(first, second)) __builtin_trap();  // what the model wrote must read back
      return 0;
    }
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
