// Delete_Report_Item removes the items standing at places of the report pages (all of them or the
// n-th), Delete_Report_Page removes whole pages. Both change the report itself; the report-item
// list window, while it lives, is refreshed.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

class CCommandReportDeleteItem : public CCommandBase {
 public:
  CCommandReportDeleteItem();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandReportDeleteItem>(); }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandReportDeletePage : public CCommandBase {
 public:
  CCommandReportDeletePage();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandReportDeletePage>(); }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  // The pages are deleted from the highest original number down, so each number names the page
  // it named when the command started.
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
