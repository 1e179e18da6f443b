// Program start-up and shutdown: the application object runs the start-up steps in order
// (version object, settings, languages, command line, help path, model folder, main frame, the
// command-line files, show, language menu, display switches; then, once the window is on the
// screen, the splash closed and the windows it does not show) and the exit steps.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/language_modules.h"
#include "app/program_commands.h"
#include "app/recent_file_list.h"
#include "app/startup_rules.h"

class QObject;

class CMainFrame;
class QMainWindow;
namespace kw::workspace {
class FileSamplePlacement;
}
namespace kw::pipeline {
class ScopedWindowWriteGuard;
}

namespace kw::app {

class IFrameDocument;

class CKestrovaApp {
 public:
  struct Options {
    bool showWindow = true;
    IFrameDocument* document = nullptr;  // the workspace document, when one is built
    std::string programFolder;           // empty: the executable's folder
    // Runs once the main frame exists, before the command-line files are opened.
    std::function<void(CMainFrame&)> frameCreated;
    // Runs the command line's script ("-s") at the end of start-up (a batch run runs it itself).
    bool runScript = true;
  };

  CKestrovaApp();
  ~CKestrovaApp();
  CKestrovaApp(const CKestrovaApp&) = delete;
  CKestrovaApp& operator=(const CKestrovaApp&) = delete;

  // False when the main frame can't be created (nothing is shown then), or when a step before it
  // fails (said in an error message). A later step that fails is said and start-up goes on.
  bool InitInstance(const std::vector<std::string>& args, const Options& options);
  int ExitInstance();

  CMainFrame* MainFrame() const { return frame_.get(); }
  LanguageModules& Languages() { return languages_; }
  RecentFileList& RecentFiles() { return recentFiles_; }
  const CommandLine& ParsedCommandLine() const { return commandLine_; }
  const std::string& HelpPath() const { return helpPath_; }
  // How many of the command line's files were opened.
  int OpenedFileCount() const { return openedFiles_; }
  const std::string& LaboratoryName() const { return laboratoryName_; }
  // The steps start-up ran, in order (names as in the code below).
  const std::vector<std::string>& StartupTrace() const { return trace_; }

 private:
  void Step(const char* name) { trace_.emplace_back(name); }
  // Start-up up to the main frame built (false when it can't be); then the rest, the window shown.
  bool BuildMainFrame(const std::vector<std::string>& args, const Options& options);
  void ShowMainFrame(const Options& options);
  void OpenCommandLineFiles();

  std::string laboratoryName_ = "Brevant";
  LanguageModules languages_;
  RecentFileList recentFiles_;  // read at start-up, written at exit
  CommandLine commandLine_;
  // The command line's trials' memory, mapped beside the window's construction until they are read.
  std::unique_ptr<kw::workspace::FileSamplePlacement> commandLinePlacement_;
  // The files of the command line as they are opened (trailing blanks trimmed).
  std::vector<std::string> CommandLineFiles() const;
  std::string helpPath_;
  int openedFiles_ = 0;
  std::unique_ptr<CMainFrame> frame_;
  // No writer of the window replaces a file the workspace has open or the program has read.
  std::unique_ptr<kw::pipeline::ScopedWindowWriteGuard> writeGuard_;
  IFrameDocument* document_ = nullptr;
  std::vector<std::string> trace_;
  // Puts the loaded language module's texts on the dialogs while a module is loaded.
  std::unique_ptr<QObject> moduleDialogTexts_;
};

// The process-wide application object; null while none exists.
extern CKestrovaApp* g_pKestrovaApp;


// Builds the main window (not shown); the caller owns it.
QMainWindow* CreateMainWindow();

// Runs the program; returns the exit code.
int RunKestrova(int argc, char** argv);

}  // namespace kw::app
