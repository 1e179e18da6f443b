// A conventional gait model's workspace record read from arbitrary bytes, in the flavour the first
// byte picks, beside a standing trial: the names, subject and axes, the marker names with the
// tracking-name lists rebuilt from them, the measurements, the classic segments, the joint centres
// and the joints. Damage may only raise CArchiveException (archive) or fail the stream (raw); a
// model that reads takes its standing trial back and is written again, and that must read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"
#include "core/raw_stream.h"
#include "record_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static kw::platform::ScriptedUserInterface ui;
  ui.boxes.clear();
  fuzzing::ClassicWorkspace workspace(false);
  const bool raw = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  LinkModel_VCM model;
  if (!(raw ? fuzzing::ReadRecordRaw(model, bytes) : fuzzing::ReadRecordArchive(model, bytes))) return 0;
  workspace.AddStandingTrial();
  model.UpdateSegmentsAfterRead();
  CRawStream out;
  out.OpenMemoryForWriting();
  model.SerializeRaw(out);
  LinkModel_VCM again;
  // What the model wrote must read back.
  if (!fuzzing::ReadRecordRaw(again, out.WrittenBytes())) __builtin_trap();
  return 0;
}
