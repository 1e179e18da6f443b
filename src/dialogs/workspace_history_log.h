// The text of the workspace history view: one processing log of plain lines that the modal
// results window shows under the title "Workspace History".
#pragma once

#include "core/processing_log.h"

class CWorkspaceHistory;

inline constexpr const char* kWorkspaceHistoryTitle = "Workspace History";

// Two separators and the heading, then per entry a separator, the action word (none for an
// unknown kind), the date and time, the program version and the file name; all of severity 1.
CProcessingLog BuildWorkspaceHistoryLog(const CWorkspaceHistory& history);
