// The recalc pipeline's workspace section from arbitrary bytes, in both flavours. Damaged
// archive data may only raise CArchiveException.
#include <cstdint>
#include <string>
#include <vector>

#include "core/raw_stream.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/recalc_script.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"

namespace {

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
  setup.ui.boxes.clear();
  {
    CRawStream stream;
    stream.OpenMemory(std::string(reinterpret_cast<const char*>(data), size));
    CPipeline recalc;
    SerializeRecalcScriptRaw(stream, recalc, 20130530);
  }
  {
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    CPipeline recalc;
    try {
      SerializeRecalcScript(ar, recalc, 20130530);
    } catch (const CArchiveException&) {
    }
  }
  return 0;
}
