// The pipeline commands that switch the application mode and the one that ends the program.
// They reach the shell through IShellModes, which the main frame installs.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

namespace kw::app {

class IShellModes {
 public:
  virtual ~IShellModes() = default;
  virtual void SwitchToMode(int mode, bool force) = 0;
  // The report-mode command: the animation beside the report, or the report alone.
  virtual void SwitchToReportMode(bool showAnimation) = 0;
  // Sets the report page bar's page and applies it.
  virtual void ShowReportPage(int page) = 0;
  // The post-processing view with the sheet's page (0 digitizing pointer, 1 functional joints).
  virtual void ShowPostProcessing(int page) = 0;
  // Closes the main window through its own close order, once the running message is done.
  virtual void RequestExit() = 0;
};

// The installed shell; null while none (the commands then do nothing but succeed).
IShellModes* ShellModes();
IShellModes* SetShellModes(IShellModes* shell);

// Registers the factories of the commands below with the pipeline's command table.
void RegisterModeCommandFactories();

class CCommandSwitchToMode : public CCommandBase {
 public:
  CCommandSwitchToMode(const char* name, const char* description, int mode, bool hidden);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  int Mode() const { return mode_; }

 private:
  int mode_;
};

class CCommandSwitchToReportMode : public CCommandBase {
 public:
  CCommandSwitchToReportMode();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandSwitchToPostProcess : public CCommandBase {
 public:
  CCommandSwitchToPostProcess();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandWorkspaceExit : public CCommandBase {
 public:
  CCommandWorkspaceExit();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

}  // namespace kw::app
