/*
 * Builds the log lines of a workspace history and compares them with the exact text expected. A
 * history is a set of parallel lists, filled here through Add, and one index across them makes an
 * entry. The cases are an empty history, known and unknown kinds, and lists of unequal length.
 */
#include "dialogs/workspace_history_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspace/workspace_history.h"

namespace {

const std::string kSeparator(92, '-');

// Collects the text of the entries in order and checks on the way that they all have severity 1,
// so every test that compares lines also checks severity.
std::vector<std::string> Lines(const CProcessingLog& log) {
  std::vector<std::string> lines;
  for (const CProcessingLogEntry& entry : log.entries) {
    EXPECT_EQ(entry.severity, 1) << entry.text;
    lines.push_back(entry.text);
  }
  return lines;
}

// Appends to all five lists, which keeps them the same length; the last test breaks this on
// purpose.
void Add(CWorkspaceHistory& history, int16_t kind, int32_t date, int32_t time, float version,
         const std::string& path) {
  history.kinds.push_back(kind);
  history.dates.push_back(date);
  history.times.push_back(time);
  history.versions.push_back(version);
  history.paths.push_back(path);
}

TEST(WorkspaceHistoryLog, EmptyHistoryShowsTheHeadingOnly) {
  const CWorkspaceHistory history;
  EXPECT_EQ(Lines(BuildWorkspaceHistoryLog(history)),
            (std::vector<std::string>{kSeparator, kSeparator, "--     K W O    F I L E     H I S T O R Y"}));
  EXPECT_STREQ(kWorkspaceHistoryTitle, "Workspace History");
}

TEST(WorkspaceHistoryLog, OneBlockPerEntryAndNoActionLineForAnUnknownKind) {
  CWorkspaceHistory history;
  Add(history, CWorkspaceHistory::kindOpen, 20260101, 93015, 7.05f, "/data/walk.kwo");
  // Numbers are shown without padding or trailing zeros: time 0 stays 0 and version 7.0 becomes 7.
  Add(history, CWorkspaceHistory::kindSave, 20260102, 0, 7.0f, "/data/walk.kwo");
  Add(history, CWorkspaceHistory::kindInsert, 20260103, 235959, 6.125f, "C:\\old\\Error! name.kwo");
  // Kind 9 has no action name, so its block has four lines instead of five, going from the
  // separator straight to the date. The empty path still gets its KWO line.
  Add(history, 9, 1, 2, 5.5f, "");
  const std::vector<std::string> expected = {kSeparator,
                                             kSeparator,
                                             "--     K W O    F I L E     H I S T O R Y",
                                             kSeparator,
                                             "Open",
                                             "\tDate: 20260101\tTime: 93015",
                                             "\tKestrova Version: 7.05",
                                             "\tKWO: /data/walk.kwo",
                                             kSeparator,
                                             "Save",
                                             "\tDate: 20260102\tTime: 0",
                                             "\tKestrova Version: 7",
                                             "\tKWO: /data/walk.kwo",
                                             kSeparator,
                                             "Insert",
                                             "\tDate: 20260103\tTime: 235959",
                                             "\tKestrova Version: 6.125",
                                             "\tKWO: C:\\old\\Error! name.kwo",
                                             kSeparator,
                                             "\tDate: 1\tTime: 2",
                                             "\tKestrova Version: 5.5",
                                             "\tKWO: "};
  EXPECT_EQ(Lines(BuildWorkspaceHistoryLog(history)), expected);
}

TEST(WorkspaceHistoryLog, ListsOfDifferentLengthsStopAtTheShortest) {
  CWorkspaceHistory history;
  Add(history, CWorkspaceHistory::kindOpen, 1, 2, 3.0f, "a.kwo");
  // Kinds and paths now hold two values, the other lists one, so only the first entry is complete.
  history.kinds.push_back(CWorkspaceHistory::kindSave);
  history.paths.push_back("b.kwo");
  // Three heading lines plus one block of five: separator, action, date and time, version and
  // path. A second block would make thirteen.
  EXPECT_EQ(Lines(BuildWorkspaceHistoryLog(history)).size(), 3u + 5u);
}

}  // namespace
