// The engine's hooks that the program fills at start-up: the C3D reader of the workspace, the
// pipeline's views of the signal text, C3D parameters and the document, the expression
// language's motion-file texts and the event-sequence and event-window searches. Plain functions over the engine; nothing here shows a window
// except through the platform user interface.
#pragma once

#include <string>

class ZIdCapDataFile;

namespace kw::app {

// Reads a C3D file as a new motion file of the workspace signal table. A file that cannot be
// read is reported ("Unable to open ...", with the reader's reason) and leaves the signal table
// as it was; null then. A name already in the workspace goes through the clash question; null
// when the user chose to drop the file. A given name is the workspace name to register it under,
// already cleared of clashes by the caller.
ZIdCapDataFile* ReadC3DIntoWorkspace(const std::string& path, const std::string& name = {});

// After the report changed (a template read, a page deleted): the pages laid out again, the view
// redrawn, the report-item list and the workspace status refreshed.
void RefreshReportView();

// Installs every engine hook (idempotent); RemoveEngineHooks restores the empty hooks.
void InstallEngineHooks();
void RemoveEngineHooks();

}  // namespace kw::app
