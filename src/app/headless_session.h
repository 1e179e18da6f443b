// The program without a window: a workspace document with everything its commands need, as the
// main frame and the program's session install it for them, installed headless. A batch run
// builds one in place of the main frame, the bars, the model builder and the modeless windows;
// the user's questions go to the interactions its caller installs (the platform's user interface,
// the pipeline interaction, the document dialogs given here).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/language_modules.h"
#include "workspace/name_clash.h"

class CCommandProperties;
class CKestrovaDoc;
class CProcessingLog;
class CViewOptions;
class IDocumentDialogs;

namespace kw::plugins {
class CPluginHost;
}
namespace kw::realtime {
class CRealTimeEngine;
}
namespace kw::reports {
class CInteractiveGraphView;
}

namespace kw::app {

class HeadlessSession {
 public:
  // programFolder: where the locales, models and plug-ins are found (the executable's folder).
  HeadlessSession(IDocumentDialogs& dialogs, const std::string& programFolder);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  CKestrovaDoc& Document() { return *document_; }
  // Opens the files in order, as the command line does; the number read.
  int OpenFiles(const std::vector<std::string>& paths);
  // Loads the script into the document's main pipeline (replacing its commands); the number of
  // commands it holds.
  int LoadScript(const std::string& path);
  // Runs the main pipeline as the Workshop's Execute Pipeline does (halt on error off), with the
  // extra pipeline parameters (may be null), into the log.
  void RunLoadedScript(const CCommandProperties* extra, CProcessingLog& log);
  // The session's end takes back what it installed but leaves the workspace (trials, models,
  // pipelines: memory alone) to the process's end, which frees it at once: for a process that
  // ends when the session does. Nothing is written at the workspace's end either way.
  void LeaveWorkspaceToExit() { workspaceToExit_ = true; }

 private:
  // The one place where everything the window installs that commands need is installed
  // headless: the engine hooks, the command catalogue with every command class and the
  // plug-ins' commands, the report page model with its picture decoder, image writers and print
  // layer (unattended: every print a PDF file), the real-time engine, the 3D view options and the
  // model-assignment prompt. RemoveCommandServices takes back what it installed.
  void InstallCommandServices();
  void RemoveCommandServices();

  std::string programFolder_;
  std::unique_ptr<CKestrovaDoc> document_;
  LanguageModules languages_;
  std::unique_ptr<kw::plugins::CPluginHost> plugins_;
  std::unique_ptr<kw::realtime::CRealTimeEngine> realTime_;
  std::unique_ptr<CViewOptions> viewOptions_;
  std::unique_ptr<kw::reports::CInteractiveGraphView> reportPages_;
  bool workspaceToExit_ = false;
};

// How a headless session gets its drawing (the report's image and PDF writers, the picture
// decoder, the print layer) the first time a command needs it: the loader installs them into the
// engine's seams (kw::reports::SetReportImageExporter, kw::platform::SetImageDecoder,
// kw::reports::SetReportPrinter), or says why it cannot.
// The batch program loads Qt's drawing then; a program with Qt linked installs it at once.
using DrawingLoader = bool (*)(std::string& reason);
void SetDrawingLoader(DrawingLoader loader);

}  // namespace kw::app
