// Set_Animation_Draw_Size: the draw-size words, the per-file target lists and the log lines.
#include <gtest/gtest.h>

#include "app/animation_draw_size_command.h"
#include "graphical_state_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

// Two selected files hold the same markers at different positions, so a size stored under one
// file's index for both would show up as a wrong entry.
class AnimationDrawSizeTest : public GraphicalStateTest {
 protected:
  AnimationDrawSizeTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    a = workspace.Add("/data/a.c3d");
    b = workspace.Add("/data/b.c3d");
    // RHEE is index 1 here, with a trailing space that the lookup by name has to ignore, and index
    // 2 in the other file.
    a->m_PointLabels = {"ORIGIN", "RHEE ", "LHEE", "RTOE"};
    b->m_PointLabels = {"ORIGIN", "LHEE", "RHEE", "X", "Y", "Z", "W", "RTOE"};
    Select({"/data/a.c3d", "/data/b.c3d"});
  }
  void Select(const std::vector<std::string>& names) {
    // Everything is deselected first, so that a selection made earlier does not add to the named
    // files.
    workspace.files->SetSelection("ALL_FILES", false);
    workspace.files->SelectFiles("", names);
  }
  void Run(const std::string& names, const std::string& types, const std::string& size) {
    CCommandSignalSetAnimationDrawSize command;
    command.SetValue("SIGNAL_NAMES", names);
    command.SetValue("SIGNAL_TYPES", types);
    command.SetValue("DRAW_SIZE", size);
    // Cleared just before the run, so the entries a test counts come from this command alone.
    // Execute is expected to return true in every use, including the one with an unknown size.
    log.entries.clear();
    EXPECT_TRUE(command.Execute(log, true));
  }

  WorkspaceFixture workspace;
  ZIdCapDataFile* a = nullptr;
  ZIdCapDataFile* b = nullptr;
};

TEST_F(AnimationDrawSizeTest, DeclaresTheSignalSelectionAndTheSize) {
  const CCommandBase* prototype = catalogue.FindPrototype("Set_Animation_Draw_Size");
  ASSERT_NE(dynamic_cast<const CCommandSignalSetAnimationDrawSize*>(prototype), nullptr);
  EXPECT_EQ(prototype->Description,
            "Set the size of the sphere that is drawn in the 3D animation viewer.\nOptions: SMALL, MEDIUM, LARGE, DON'T DRAW");
  ASSERT_EQ(prototype->Parameters.size(), 4u);
  EXPECT_EQ(prototype->Parameters[0].Names, (std::vector<std::string>{"SIGNAL_TYPES", "SIGNAL_TYPE", "SIGNALTYPES", "SIGNALTYPE"}));
  EXPECT_FALSE(prototype->Parameters[0].IsOptional);
  EXPECT_EQ(prototype->Parameters[2].DefaultValue, "ORIGINAL");
  EXPECT_EQ(prototype->Parameters[3].CanonicalName(), "DRAW_SIZE");
  EXPECT_EQ(prototype->Parameters[3].DefaultValue, "MEDIUM");
}

// Covers the word-to-code mapping, with case and surrounding white space ignored.
TEST_F(AnimationDrawSizeTest, SizeWords) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"SMALL", 1}, {" large ", 2}, {"don't draw", 3}, {"Medium", 0}, {"\tSMALL\n", 1}};
  for (const auto& [word, code] : cases) {
    // 9 is none of the four codes. It shows that MEDIUM really writes its 0, and that the
    // neighbouring LHEE entry is left alone. Refilling on each pass keeps the previous word's code
    // from satisfying the check.
    a->m_PointDisplayModes.assign(4, 9);
    Run("RHEE", "TARGET", word);
    EXPECT_EQ(a->m_PointDisplayModes[1], code) << word;
    EXPECT_EQ(a->m_PointDisplayModes[2], 9) << word;
    // This file's list is not refilled between words, but no two neighbouring cases share a code
    // (1, 2, 3, 0, 1), so a value left from the previous word would fail here.
    EXPECT_EQ(b->GetPointDisplayMode("RHEE"), code) << word;
  }
  // The lookup answers -1 for text that is no size word; the apostrophe in DON'T DRAW is required.
  EXPECT_EQ(AnimationDrawSizeCode("HUGE"), -1);
  EXPECT_EQ(AnimationDrawSizeCode("DONT DRAW"), -1);
}

TEST_F(AnimationDrawSizeTest, AnUnknownSizeIsReportedAndChangesNothing) {
  Run("RHEE", "TARGET", "HUGE");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text,
            "\tError! DRAW_SIZE holds \"HUGE\", which is no target size (SMALL, MEDIUM, LARGE or DON'T DRAW); the command "
            "was not run.");
  // Both lists are still empty, so the size is refused before any list is grown, not merely before
  // a code is stored.
  EXPECT_TRUE(a->m_PointDisplayModes.empty());
  EXPECT_TRUE(b->m_PointDisplayModes.empty());

  // A pipeline running it goes on.
  RunText("Set_Animation_Draw_Size\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RHEE\n/DRAW_SIZE=HUGE\n;\n"
          "Set_Animation_Draw_Size\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RHEE\n/DRAW_SIZE=LARGE\n;\n");
  // 2 is the code of LARGE, which only the second command asks for, so the refused first one did
  // not stop the pipeline.
  EXPECT_EQ(a->GetPointDisplayMode("RHEE"), 2);
}

TEST_F(AnimationDrawSizeTest, EachSelectedFileIsLoggedAndItsListGrows) {
  Run("RTOE", "TARGET", "SMALL");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"\tTarget Size : SMALL", "\tFile:      \t/data/a.c3d",
                                               "\tFile:      \t/data/b.c3d"}));
  EXPECT_EQ(log.entries[0].severity, LOG_INFORMATION);
  EXPECT_EQ(log.entries[1].severity, LOG_FILE);
  // The lists start empty and grow to 4 and 8 entries. The gaps are filled with 0, the code of
  // MEDIUM, and SMALL's 1 lands at RTOE's own index, 3 in one file and 7 in the other.
  EXPECT_EQ(a->m_PointDisplayModes, (std::vector<int32_t>{0, 0, 0, 1}));
  EXPECT_EQ(b->m_PointDisplayModes, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 1}));

  // A target a file lacks is skipped there without a message.
  Run("Z", "TARGET", "LARGE");
  // One size line and two file lines again: the file without Z is still listed, but its mode list
  // keeps its length.
  EXPECT_EQ(log.entries.size(), 3u);
  EXPECT_EQ(a->m_PointDisplayModes.size(), 4u);
  EXPECT_EQ(b->m_PointDisplayModes[5], 2);
}

TEST_F(AnimationDrawSizeTest, OnlyTargetsAreSet) {
  // Names and types pair up by position, making RHEE a TARGET and EMG1 an ANALOG signal. The
  // ANALOG one only draws the warning; the target beside it is still set in both files.
  Run("RHEE+EMG1", "TARGET+ANALOG", "LARGE");
  int warnings = 0;
  for (const auto& entry : log.entries) {
    if (entry.text == "\tWarning! No Action taken because only TARGETS are allowed") {
      ++warnings;
      EXPECT_EQ(entry.severity, LOG_WARNING);
    }
  }
  EXPECT_EQ(warnings, 2);  // once per selected file
  EXPECT_EQ(a->GetPointDisplayMode("RHEE"), 2);
  EXPECT_EQ(b->GetPointDisplayMode("RHEE"), 2);
}

TEST_F(AnimationDrawSizeTest, EmptySelectionLogsOnlyTheSize) {
  // The reset discards the fixture's files, so a and b must not be used from here on.
  workspace.ResetWorkspace();
  g_pDataTable = new CDataTable;
  ASSERT_EQ(workspace.files->GetSelectedCount(), 0);
  Run("RHEE", "TARGET", "LARGE");
  // The size line does not depend on the file loop, so it appears even with nothing selected, and
  // no error or warning joins it.
  EXPECT_EQ(Texts(), std::vector<std::string>{"\tTarget Size : LARGE"});
}

}  // namespace
