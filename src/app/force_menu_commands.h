// The main frame's Force-menu editors: "Modify Force Platform Parameters..." (32969) opens the
// force-platform editor in direct mode on the active file's platforms, and "Modify Force Structure
// Parameters..." (33055) the force-structure editor on the active file's structures, whose OK runs
// a fresh Modify_Force_Structure_Parameters. Each run's log goes to the Pipeline Processing Results
// window, and the data tree is refreshed.
#pragma once

class CMainFrame;
class CProcessingLog;

namespace kw::app {

class CommandTarget;

void RegisterForceFrameCommands(CommandTarget& target, CMainFrame& frame);

// 33055 (and the real-time tool bar's force-structure button): false when nothing ran (no active
// file, Cancel, or No to removing every structure).
bool ModifyForceStructuresFromMenu(bool modelBuilderMode, CProcessingLog& log);

}  // namespace kw::app
