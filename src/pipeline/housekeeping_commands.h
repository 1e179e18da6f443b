// Commands on the workspace as a whole: append a report template, clear the recalc pipeline,
// remove the workspace history.
#pragma once

#include <functional>
#include <string>

#include "pipeline/command_base.h"

namespace kw::pipeline {

// What these commands need of the workspace document; installed by the document.
struct DocumentServices {
  CPipeline* recalcPipeline = nullptr;
  std::function<void()> clearHistory;
  // Reads the report section of the template into the current report after its last page (the
  // document's append mode and page offset set around the read); false when it cannot be read.
  std::function<bool(const std::string& path)> appendReportTemplate;
  // Page layout, report item list, views and status bar after the report changed.
  std::function<void()> refreshReport;
  // The warning of the last template read (signals no open trial has), empty when none.
  std::function<std::string()> reportTemplateWarning;
};
void SetDocumentServices(DocumentServices services);
const DocumentServices& GetDocumentServices();

}  // namespace kw::pipeline

class CCommandAppendReportTemplate : public CCommandBase {
 public:
  CCommandAppendReportTemplate();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  // The template path: a bare name is taken from the remembered template folder.
  static std::string TemplatePath(const std::string& value);
};

class CCommandClearRecalcPipeline : public CCommandBase {
 public:
  CCommandClearRecalcPipeline();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandRemoveHistory : public CCommandBase {
 public:
  CCommandRemoveHistory();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};
