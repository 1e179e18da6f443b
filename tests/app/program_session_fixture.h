// The options a test starts the whole program with.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"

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
