// Set_Animate_Multiple_Files against a recording synchronised-files panel.
#include <gtest/gtest.h>

#include <tuple>

#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_services.h"
#include "commands/file_management/file_commands_fixture.h"
#include "workspace/animation_view.h"

namespace {

// All calls go into one list of strings, so a single comparison checks which calls were made,
// their arguments and their order.
class RecordingPanel : public kw::workspace::ISyncFilesPanel {
 public:
  void RefreshList() override { calls.push_back("refresh"); }
  void ClearSynchronizedFiles() override { calls.push_back("clear"); }
  void SetFileStartFrame(const std::string& name, int32_t frame) override {
    // Only the part after the last slash is kept, so the expected text does not depend on the
    // scratch folder. A name without a slash stays whole, since npos + 1 wraps to 0.
    calls.push_back("start " + name.substr(name.find_last_of('/') + 1) + " " + std::to_string(frame));
  }
  void Show() override { calls.push_back("show"); }
  std::vector<std::string> calls;
};

class AnimateMultipleFilesTest : public kw::test::FileCommandsTest {
 protected:
  AnimateMultipleFilesTest() {
    kw::workspace::SetSyncFilesPanel(&panel);
    kw::events::InstallEventSearches();
  }
  ~AnimateMultipleFilesTest() override {
    // The destructor body runs before the panel member is destroyed, so the global pointer is
    // reset while its target still exists and the next test does not inherit it.
    kw::events::RemoveEventSearches();
    kw::workspace::SetSyncFilesPanel(nullptr);
  }
  RecordingPanel panel;
};

TEST_F(AnimateMultipleFilesTest, FirstFileActiveOverItsRangeTheOthersSynchronised) {
  kw::test::TrialSpec spec;
  spec.frames = 40;
  C3DFile* first = Open(Trial("a.c3d", spec));
  spec.frames = 30;
  C3DFile* second = Open(Trial("b.c3d", spec));
  Run("Set_Animate_Multiple_Files\n/FILE_NAME=" + first->m_FileName + "+" + second->m_FileName + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), first);
  // With no event sequence given, the range is the whole file, here frames 1 to 40.
  EXPECT_EQ(first->m_PlayFirstFrame, 1);
  EXPECT_EQ(first->m_PlayLastFrame, 40);
  EXPECT_EQ(first->m_CurrentFrame, 1);
  EXPECT_TRUE(Logged("\t\tEvent Frame Range : 1 to 40"));
  EXPECT_TRUE(Logged("\t\tEvent Frame Range : 1 to 30"));
  // Only b gets a start frame, as a is the active file that the others follow. Both ranges begin
  // at 1, which gives 1 - 1 + 1 = 1.
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"refresh", "clear", "start b.c3d 1", "refresh", "show"}));

  panel.calls.clear();
  Run("Set_Animate_Multiple_Files\n/FILE_NAME=none.c3d\n;\n");
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"refresh", "clear"})) << "nothing matched: cleared, not shown";
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), first);

  // Emptying the record limits the next comparison to this run. A single file leaves no other to
  // synchronise, so no start entry is expected, and VIEW_DIALOG=FALSE drops the final show.
  panel.calls.clear();
  Run("Set_Animate_Multiple_Files\n/FILE_NAME=" + second->m_FileName + "\n/VIEW_DIALOG=FALSE\n;\n");
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"refresh", "clear", "refresh"}));
}

// Drawn at start frame + the active file's frame - 1, the other file's instance of the sequence
// lines up with the active file's: frame 4 of b shows at frame 11 of a, a start frame of -6.
TEST_F(AnimateMultipleFilesTest, TheStartFrameLinesTheOtherFilesSequenceUpWithTheActiveFiles) {
  kw::test::TrialSpec spec;
  spec.frames = 40;
  C3DFile* first = Open(Trial("a.c3d", spec));
  C3DFile* second = Open(Trial("b.c3d", spec));
  for (const auto& [file, start, stop] : {std::tuple{first, 11, 30}, std::tuple{second, 4, 23}}) {
    // Frames count from 1 and times from 0, at 100 frames a second: frame 11 becomes 0.10 s and
    // frame 4 becomes 0.03 s. Both sequences span 20 frames.
    ASSERT_EQ(kw::events::AddEventTimeToNamedLabel(file->m_FileName, "ON", (start - 1) / 100.0f, 0), 1);
    ASSERT_EQ(kw::events::AddEventTimeToNamedLabel(file->m_FileName, "OFF", (stop - 1) / 100.0f, 0), 1);
  }
  Run("Set_Animate_Multiple_Files\n/FILE_NAME=" + first->m_FileName + "+" + second->m_FileName +
      "\n/EVENT_SEQUENCE=ON+OFF\n/VIEW_DIALOG=FALSE\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(first->m_PlayFirstFrame, 11);
  EXPECT_EQ(first->m_PlayLastFrame, 30);
  EXPECT_TRUE(Logged("\t\tEvent Frame Range : 4 to 23")) << "the log keeps the file's own frames";
  // The value is 4 - 11 + 1 = -6, so a start frame may be negative. The ends agree as well: -6 +
  // 30 - 1 = 23.
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"refresh", "clear", "start b.c3d -6", "refresh"}));
}

}  // namespace
