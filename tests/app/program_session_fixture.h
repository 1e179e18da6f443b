// The options a test starts the whole program with.
#pragma once

#include <QApplication>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/model_document_commands.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/workshop_window.h"

// The window hidden, the session's document and the test's settings folder; once the main frame
// exists it gets the session and the test's dialogs, then whatever more the test does there.
inline kw::app::CKestrovaApp::Options ProgramSessionOptions(kw::app::ProgramSession& session,
                                                            IDocumentDialogs& dialogs, const std::string& folder,
                                                            std::function<void(CMainFrame&)> more = {}) {
  kw::app::CKestrovaApp::Options options;
  options.showWindow = false;
  options.document = &session.Adapter();
  options.programFolder = folder;
  options.frameCreated = [&session, &dialogs, more = std::move(more)](CMainFrame& created) {
    session.AttachFrame(created);
    session.SetDialogs(&dialogs);
    if (more) more(created);
  };
  return options;
}

// Starts the program on the files, its window hidden until the test shows it; the main frame, or
// null when it did not start.
inline CMainFrame* StartProgram(kw::app::CKestrovaApp& app, kw::app::ProgramSession& session, IDocumentDialogs& dialogs,
                                const std::string& folder, const std::vector<std::string>& files) {
  std::vector<std::string> args = {"kestrova", "-nologo"};
  args.insert(args.end(), files.begin(), files.end());
  return app.InitInstance(args, ProgramSessionOptions(session, dialogs, folder)) ? app.MainFrame() : nullptr;
}

// The program started on the files and shown at 1280 x 1024, its events handled; null when it
// did not start.
inline CMainFrame* StartShownProgram(kw::app::CKestrovaApp& app, kw::app::ProgramSession& session,
                                     IDocumentDialogs& dialogs, const std::string& folder,
                                     const std::vector<std::string>& files) {
  CMainFrame* frame = StartProgram(app, session, dialogs, folder, files);
  if (frame == nullptr) return nullptr;
  frame->resize(1280, 1024);
  frame->show();
  QApplication::processEvents();
  return frame;
}

// Ends the program and its session, the old document first; new ones wait to be started.
inline void EndProgram(std::unique_ptr<kw::app::CKestrovaApp>& app, std::unique_ptr<kw::app::ProgramSession>& session) {
  app->ExitInstance();
  app.reset();
  session.reset();
  session = std::make_unique<kw::app::ProgramSession>();
  app = std::make_unique<kw::app::CKestrovaApp>();
}

// Writes the script to path and runs it from the Workshop, as its recent-script list does; the
// text of the Workshop's results window.
inline std::string RunScriptInWorkshop(kw::app::ProgramSession& session, const std::string& path,
                                       const std::string& script) {
  std::ofstream(path, std::ios::binary) << script;
  session.Adapter().RunScriptFileInWorkshop(path);
  CPipelineProcessingDlg* workshop = session.Adapter().Workshop();
  if (workshop == nullptr) return "no workshop";
  auto* results = workshop->findChild<kw::pipeline::ui::CProcessingResultsDlg*>();
  return results != nullptr ? results->Text() : "no results";
}

// The open and save dialogs of File > Open/Add and Save As answered by the test (nothing chosen
// while empty); every other question is Base's.
template <class Base>
class AnsweredFileDialogs : public Base {
 public:
  std::vector<std::string> motionFiles;
  std::vector<std::string> ChooseMotionFiles(const std::string&, int32_t, const std::string&) override {
    return motionFiles;
  }
  std::optional<std::string> savePath;
  // Run as the save dialog is asked (a test makes it fail there).
  std::function<void()> onChooseSavePath;
  std::optional<std::string> ChooseSavePath(const std::string&) override {
    if (onChooseSavePath) onChooseSavePath();
    return savePath;
  }
};

// The model commands' open-file dialogs answered in turn from a queue (nothing once it is empty);
// every other question is the program's own dialog.
class QueuedModelFileDialogs : public kw::app::ModelDocumentDialogs {
 public:
  std::deque<std::string> openFiles;
  std::optional<std::string> ChooseModelFileToOpen(const ModelFileDialogRequest&) override {
    if (openFiles.empty()) return std::nullopt;
    std::string path = openFiles.front();
    openFiles.pop_front();
    return path;
  }
};
