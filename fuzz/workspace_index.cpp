// Loads arbitrary bytes as a workspace-library index (either flavour) into a workspace, from
// memory; the workspace is cleared only when the index brought something into it.
#include <cstdint>
#include <memory>
#include <string>

#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/workspace_library.h"

namespace {
CKestrovaDoc& Document() {
  static std::unique_ptr<CKestrovaDoc> document = std::make_unique<CKestrovaDoc>();
  return *document;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CKestrovaDoc& document = Document();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (g_pWorkspaceLibrary->LoadIndexBytes("/tmp/fuzz.kwo.kwx", bytes) || !document.IsWorkspaceEmpty())
    document.ClearWorkspace();
  g_pWorkspaceLibrary->workspaces.clear();
  return 0;
}
