// The device models' records read from arbitrary bytes: the tester's (with its rod segment) or the
// locator's (with its jig segments), and the flavour, as the first byte picks. Damage may only
// raise CArchiveException (archive) or fail the stream (raw); a model that reads is written again
// and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calibration/calibration_install.h"
#include "calibration/locator_model.h"
#include "calibration/tester_model.h"
#include "core/raw_stream.h"
#include "data/data_table.h"
#include "platform/scripted_user_interface.h"
#include "record_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static kw::platform::ScriptedUserInterface ui;
  static const bool installed = [] {
    kw::calibration::InstallCalibration();
    return true;
  }();
  (void)installed;
  ui.boxes.clear();
  CDataTable table;
  const bool raw = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 2) {
    LinkModel_Tarvel model(&table);
    if (!(raw ? fuzzing::ReadRecordRaw(model, bytes) : fuzzing::ReadRecordArchive(model, bytes))) return 0;
    model.UpdateSegmentsAfterRead();
    model.IdentifyJigMarkers();
    CRawStream out;
    out.OpenMemoryForWriting();
    model.SerializeRaw(out);
    LinkModel_Tarvel again(&table);
    if (!fuzzing::ReadRecordRaw(again, out.WrittenBytes())) __builtin_trap();
    return 0;
  }
  LinkModel_Quorvin model(&table);
  if (!(raw ? fuzzing::ReadRecordRaw(model, bytes) : fuzzing::ReadRecordArchive(model, bytes))) return 0;
  model.UpdateSegmentsAfterRead();
  model.CalibrateFromStaticTrial(nullptr, 0);
  CRawStream out;
  out.OpenMemoryForWriting();
  model.SerializeRaw(out);
  LinkModel_Quorvin again(&table);
  if (!fuzzing::ReadRecordRaw(again, out.WrittenBytes())) __builtin_trap();
  return 0;
}
