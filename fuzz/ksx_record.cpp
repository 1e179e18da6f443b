// A six-degree-of-freedom model's workspace record read from arbitrary bytes, in the flavour the
// first byte picks, beside a standing leg: names and subject, the laboratory axes, the classic
// segments with their end-target definitions, the virtual targets and the use table, the joints
// and the link-model base's records. Damage may only raise CArchiveException (archive) or fail
// the stream (raw); a model that reads takes its standing trial back and is written again, and
// that must read back.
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
  fuzzing::KsxWorkspace workspace(false);
  const bool raw = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  LinkModel_KSX model;
  if (!(raw ? fuzzing::ReadRecordRaw(model, bytes) : fuzzing::ReadRecordArchive(model, bytes))) return 0;
  workspace.AddStandingTrial();
  model.UpdateSegmentsAfterRead();
  CRawStream out;
  out.OpenMemoryForWriting();
  model.SerializeRaw(out);
  LinkModel_KSX again;
  // What the model wrote must read back.
  if (!fuzzing::ReadRecordRaw(again, out.WrittenBytes())) __builtin_trap();
  return 0;
}
