// The report's page options from a script: Set_Report_Options (orientation, paper, margins, page
// numbers, tag line and the laboratory information), Set_Report_Page_Title and
// Search_and_Replace_Tags.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

class CCommandReportOptions : public CCommandBase {
 public:
  CCommandReportOptions();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandReportOptions>(); }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  // The value "-" leaves an option as it is (PAGE_LAYOUT included); the paper and margins are set
  // before the page is recomputed and checked against them.
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandReportPageTitle : public CCommandBase {
 public:
  CCommandReportPageTitle();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandReportPageTitle>(); }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  // A page below 1 or above kHighestTitledPage is refused with an error.
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  static constexpr int32_t kHighestTitledPage = 1000;
};

class CCommandReportSearchReplaceTag : public CCommandBase {
 public:
  CCommandReportSearchReplaceTag();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandReportSearchReplaceTag>();
  }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
