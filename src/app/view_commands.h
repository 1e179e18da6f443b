// The pipeline commands that set when the results windows pop up and show or hide the popup
// favourites window.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

namespace kw::app {

void RegisterViewCommandFactories();

class CCommandSetViewProcessingResults : public CCommandBase {
 public:
  CCommandSetViewProcessingResults();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandShowHideWizard : public CCommandBase {
 public:
  CCommandShowHideWizard();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

}  // namespace kw::app
