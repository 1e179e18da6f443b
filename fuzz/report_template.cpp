// Opens arbitrary bytes (from memory) as a report template (either flavour, picked by the file's own header)
// into a workspace, replacing the report for even sizes and appending after page 3 for odd ones,
// then draws every page of the report. A damaged template must be refused without crashing, an
// append keeps the pages before it, and whatever the reader accepts draws without a crash.
#include <cstdint>
#include <string>

#include "document_fuzz_support.h"
#include "report_drawing_support.h"
#include "reports/items/report_item_classes.h"
#include "workspace/document/report_section.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool linked = (kw::reports::items::LinkAllReportItemClasses(), true);
  (void)linked;
  fuzzing::StartOffscreenApplication();
  CKestrovaDoc& document = fuzzing::QuietDocument();
  kw::reports::CInteractiveGraphView& view = fuzzing::ReportView();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool append = (size % 2) == 1;
  if (append) {
    g_pReport->pageItemCounts = {0, 1, 1, 1};
    g_pReport->pageTitles = {"", "a", "b", "c"};
  }
  document.ReadReportTemplateBytes("fuzz.rgt", bytes, 3, append);
  // Appending never touches the pages it follows.
  if (append && (g_pReport->pageTitles.size() < 4 || g_pReport->pageTitles[1] != "a" ||
                 g_pReport->pageTitles[3] != "c")) {
    __builtin_trap();
  }
  if (g_reportPageOffset != 0) __builtin_trap();
  fuzzing::DrawEveryPage(view);
  document.ClearWorkspace();
  return 0;
}
