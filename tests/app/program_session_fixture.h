// The options a test starts the whole program with.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/model_document_commands.h"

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
