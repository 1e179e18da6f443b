// The history and object blocks of a workspace read from arbitrary bytes, in the flavour the first
// byte picks. Damage may only raise CArchiveException (archive) or fail the stream (raw).
#include <cstddef>
#include <cstdint>
#include <string>

#include "reports/items/report_item_classes.h"
#include "workspace/workspace_history.h"
#include "workspace_fuzz_support.h"

namespace fuzzing {
KW_IMPLEMENT_DYNCREATE(FuzzMotionFile, ZIdCapDataFile)
KW_IMPLEMENT_DYNCREATE(FuzzModel, KWObject)
}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool linked = (kw::reports::items::LinkAllReportItemClasses(), true);
  (void)linked;
  fuzzing::FuzzWorkspace workspace;
  workspace.ui.textAnswers.push_back(std::string("Copy"));
  const bool raw = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CWorkspaceHistory history;
  bool renamed = false;
  if (raw) {
    CRawStream stream;
    stream.OpenMemory(bytes);
    history.SerializeRaw(stream);
    workspace.objects->SerializeObjectsRaw(stream, renamed);
  } else {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    try {
      history.Serialize(ar);
      workspace.objects->SerializeObjects(ar, renamed);
    } catch (const CArchiveException&) {
    }
  }
  return 0;
}
