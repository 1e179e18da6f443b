// The recalc pipeline's workspace section from arbitrary bytes, in both flavours. Damaged
// archive data may only raise CArchiveException.
#include <cstdint>
#include <string>
#include <vector>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"
#include "workspace/document/recalc_script.h"

namespace {

// Feeds the same bytes to SerializeRecalcScriptRecords twice, through a raw stream and then an
// archive, each time into a new pipeline. The command catalogue is filled once and shared by every
// input.
struct Setup {
  Setup() {
    CreateTextCatalogue();
    RegisterAllCommands(catalogue);
  }
  kw::platform::ScriptedUserInterface ui;
  CCommandCatalogue catalogue;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  // The interface outlives each input, so boxes from earlier ones would pile up here.
  setup.ui.boxes.clear();
  {
    CRawStream stream;
    stream.OpenMemory(std::string(reinterpret_cast<const char*>(data), size));
    RawRecordIo io(stream);
    CPipeline recalc;
    SerializeRecalcScriptRecords(io, recalc, 20130530, false);
  }
  {
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    ArchiveRecordIo io(ar);
    CPipeline recalc;
    // Only this exception type is absorbed; another type, or one thrown by the raw pass, ends the
    // run.
    try {
      SerializeRecalcScriptRecords(io, recalc, 20130530, true);
    } catch (const CArchiveException&) {
    }
  }
  return 0;
}
