// Loads arbitrary bytes as a workspace-library index (either flavour) into a workspace.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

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
  const std::string path = "/tmp/kestrova_fuzz_index_" + std::to_string(::getpid()) + ".kwo.kwx";
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  g_pWorkspaceLibrary->LoadIndex(path);
  g_pWorkspaceLibrary->workspaces.clear();
  document.ClearWorkspace();
  std::remove(path.c_str());
  return 0;
}
