// Open_Report_Template: resolves the path of a report layout template (asking for it when the
// script names none, relative names in the template folder) and loads it into the report.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandOpenReportTemplate : public CCommandBase {
 public:
  CCommandOpenReportTemplate();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandOpenReportTemplate>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
};

namespace kw::reports {
// The path of a template value: a path with a drive (":\"), a share ("\\") or from the root
// ('/') is used as it is; a name is taken in the template folder ("Recent Folder"
// "ReportTemplatePath", else the shared data folder's "Scripts/").
std::string ReportTemplatePath(const std::string& value);
// Registers Open_Report_Template with the catalogue.
void AddOpenReportTemplateFactory();
}  // namespace kw::reports
