// Opens arbitrary bytes as a workspace file of either flavour (and, for odd sizes, as a report
// template) into one document, from memory. A damaged file must be refused without changing the
// workspace, which is only cleared after a file was read into it; the report of a file read is
// drawn, page by page, over the signals the file brought.
#include <cstdint>
#include <string>

#include "data/data_table.h"
#include "document_fuzz_support.h"
#include "report_drawing_support.h"
#include "reports/items/report_item_classes.h"
#include "workspace/file_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool linked = (kw::reports::items::LinkAllReportItemClasses(), true);
  (void)linked;
  fuzzing::StartOffscreenApplication();
  CKestrovaDoc& document = fuzzing::QuietDocument();
  kw::reports::CInteractiveGraphView& view = fuzzing::ReportView();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool raw = bytes.starts_with("BREVANTKWZ");
  document.m_bReportTemplate = (size % 2) == 1;
  const int32_t before = g_pWorkspaceFileList->GetRegisteredFileCount();
  const bool opened = document.OnOpenDocumentBytes(raw ? "fuzz.kwz" : "fuzz.kwo", bytes);
  if (!opened && g_pWorkspaceFileList->GetRegisteredFileCount() != before) __builtin_trap();
  document.m_bReportTemplate = false;
  if (opened) fuzzing::DrawEveryPage(view);
  if (opened || !document.IsWorkspaceEmpty()) document.ClearWorkspace();
  return 0;
}
