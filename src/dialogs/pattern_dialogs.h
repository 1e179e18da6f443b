// The target-pattern dialogs: the pattern picker of Event_Save_TPR_Signal (292) and of the
// pattern search (275, which can also save the previewed pattern as a ".tps" file), and the
// pattern file dialog of Event_TPR_File (276). Each shows the pattern in a quick view beside it.
#pragma once

#include "commands/event_creation/pattern_commands.h"
#include "commands/event_creation/target_patterns.h"

class QWidget;

namespace kw::dialogs {


bool EditSaveTPRSignal(SaveTPRSignalDialogValues& values, QWidget* parent);
bool EditTPRSignal(TPRSignalDialogValues& values, QWidget* parent);
bool EditTPRFile(TPRFileDialogValues& values, QWidget* parent);

void InstallPatternDialogs();

}  // namespace kw::dialogs
