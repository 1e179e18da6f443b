// The pipeline commands that set when the results windows pop up, show or hide the popup
// favourites window and choose processed analog data for the force platforms.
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

class CCommandSetUseProcessedAnalog : public CCommandBase {
 public:
  CCommandSetUseProcessedAnalog();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

}  // namespace kw::app
