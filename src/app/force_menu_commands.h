// The main frame's Force-menu editors: "Modify Force Platform Parameters..." (32969) opens the
// force-platform editor in direct mode on the active file's platforms, and "Modify Force Structure
// Parameters..." (33055) the force-structure editor on the active file's structures, whose OK runs
// a fresh Modify_Force_Structure_Parameters. Each run's log goes to the Pipeline Processing Results
// window, and the data tree is refreshed.
#pragma once

#include <functional>

class CKestrovaDoc;
class CMainFrame;
class CProcessingLog;

namespace kw::app {

class CommandTarget;

void RegisterForceFrameCommands(CommandTarget& target, CMainFrame& frame);
// The document's force items: the real-time tool bar's platform and structure buttons (33024,
// 33056), the segment-to-force assignments (32873) and the Force menu's settings (32828, 32829,
// 32868, 32872). After each runs `afterCommand` (the frame's refresh).
void RegisterForceDocumentCommands(CommandTarget& target, CKestrovaDoc& document, std::function<CMainFrame*()> frame,
                                   std::function<void()> afterCommand);

// 32969 (and the real-time tool bar's platform button): the force-platform editor in direct mode
// on the edited file's platforms; Done runs Modify_Force_Platform_Parameters once with log. False
// when nothing ran (no file, Cancel).
bool ModifyForcePlatformsFromMenu(bool modelBuilderMode, CProcessingLog& log);

// 33055 (and the real-time tool bar's force-structure button): false when nothing ran (no active
// file, Cancel, or No to removing every structure).
bool ModifyForceStructuresFromMenu(bool modelBuilderMode, CProcessingLog& log);

}  // namespace kw::app
