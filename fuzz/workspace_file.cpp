// Opens arbitrary bytes as a workspace file of either flavour (and, for odd sizes, as a report
// template) into one document. A damaged file must be refused without changing the workspace.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "data/data_table.h"
#include "document_fuzz_support.h"
#include "reports/items/report_item_classes.h"
#include "workspace/file_list.h"

namespace {

std::string TempPath(bool raw) {
  return "/tmp/kestrova_fuzz_workspace_" + std::to_string(::getpid()) + (raw ? ".kwz" : ".kwo");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool linked = (kw::reports::items::LinkAllReportItemClasses(), true);
  (void)linked;
  CKestrovaDoc& document = fuzzing::QuietDocument();
  const bool raw = size >= 10 && std::string(reinterpret_cast<const char*>(data), 10) == "BREVANTKWZ";
  const std::string path = TempPath(raw);
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  document.m_bReportTemplate = (size % 2) == 1;
  const int32_t before = g_pWorkspaceFileList->GetRegisteredFileCount();
  if (!document.OnOpenDocument(path) && g_pWorkspaceFileList->GetRegisteredFileCount() != before) __builtin_trap();
  document.m_bReportTemplate = false;
  document.ClearWorkspace();
  std::remove(path.c_str());
  return 0;
}
