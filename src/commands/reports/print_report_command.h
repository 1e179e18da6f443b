// Print_Report: prints the report from a script, optionally with its own paper, orientation and
// printer-dialog choice for this one print; the report view's settings and the application mode
// are restored afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandPrintFile : public CCommandBase {
 public:
  CCommandPrintFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }

  // "A4" 2, "LEGAL" 1, anything else 0 (Letter); letter case ignored.
  static int32_t PaperCode(const std::string& text);
};

namespace kw::reports {
class CInteractiveGraphView;
struct PrintResult;
}  // namespace kw::reports

namespace kw::commands::reports {
// Gives the catalogue the report commands' classes (before RegisterAllCommands runs).
void RegisterReportCommandFactories();
// Switches the application mode through the document, or directly when there is none.
void SwitchApplicationMode(int32_t mode);

// A mode of report pages for the lifetime of the scope, the mode it was in afterwards.
class PageModeScope {
 public:
  explicit PageModeScope(int32_t mode);
  ~PageModeScope();
  PageModeScope(const PageModeScope&) = delete;
  PageModeScope& operator=(const PageModeScope&) = delete;

 private:
  int32_t previous_;
};

// The mode whose pages File > Print and Print Preview print from the current mode: the calibration
// tester's own pages in its mode, the report in every other mode.
int32_t PrintedPageMode();

// Prints the report's pages whatever the mode (the job runs in PrintedPageMode).
kw::reports::PrintResult PrintReportPages(kw::reports::CInteractiveGraphView& view);
}  // namespace kw::commands::reports
