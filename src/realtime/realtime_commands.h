// The pipeline commands that prepare real-time mode from a script: loading the real-time
// processing pipeline (".rts") and the graph pipeline (".agv") into the engine, choosing the
// data-capture plug-in through the real-time bar, and showing the streaming-server window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

namespace kw::realtime {

class CRealTimeEngine;

// Shared by the two pipeline loaders: FILE_NAME, its file chooser and the choice of one file.
class CCommandLoadRealTimeFile : public CCommandBase {
 public:
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::string GetCategory() const override { return "Real Time and Biofeedback"; }

 protected:
  CCommandLoadRealTimeFile(const char* title, const char* filter) : title_(title), filter_(filter) {}
  // The one file the command loads; empty (with the reason logged) when there is none.
  std::string ChooseFile(CProcessingLog& log);
  std::string PromptForFile() const;
  // The chosen file (path) loaded into the engine's processing or graph pipeline, emptied first:
  // the engine, or null with the reason logged.
  CRealTimeEngine* LoadChosenFile(bool graph, CProcessingLog& log, std::string& path);

 private:
  const char* title_;
  const char* filter_;
};

class CCommandLoadRTPipeline : public CCommandLoadRealTimeFile {
 public:
  CCommandLoadRTPipeline();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandLoadRTGraphPipeline : public CCommandLoadRealTimeFile {
 public:
  CCommandLoadRTGraphPipeline();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandLoadRTPlugin : public CCommandBase {
 public:
  CCommandLoadRTPlugin();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Real Time and Biofeedback"; }
};

class CCommandLaunchKestrovaServerDlg : public CCommandBase {
 public:
  CCommandLaunchKestrovaServerDlg();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

// What shows the streaming-server window (the main frame installs it); returns the previous one.
std::function<void()> SetServerWindowLauncher(std::function<void()> launcher);

inline constexpr const char* kMoreThanOneRealTimeFileText =
    "\tError! Processing Aborted because more that one RT Pipeline file were found satisfying the request";
inline constexpr const char* kRealTimePipelineMissingText = "\tError! Real Time Pipeline was not specified";

// Gives the catalogue the four commands.
void AddRealTimeCommandFactories();

}  // namespace kw::realtime
