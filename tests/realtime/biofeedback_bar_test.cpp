// The biofeedback bar's pipeline operations: where a process goes, what a category or nothing
// adds, removing, moving a selection and deleting graphs, and the full-screen toggle.
#include <gtest/gtest.h>

#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "realtime/biofeedback_bar.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/support/realtime_catalogue.h"

namespace kw::realtime {
namespace {

// The operations are tested as plain functions on a pipeline, without a window; the base class
// supplies the catalogue that the script text and AddProcess need.
class BiofeedbackBarTest : public testing::RealTimeCatalogueTest {
 protected:
  // A pipeline of n commands told apart by their LINE_WIDTH values 1 to n.
  static void Numbered(CPipeline& pipeline, int n) {
    // Loading text appends to the pipeline, so it is emptied first; a test can then call this once
    // per case. With n = 0 the pipeline stays empty.
    pipeline.DeleteCommands();
    for (int i = 1; i <= n; ++i)
      pipeline.LoadScriptText("Animated_Line\n/SIGNAL_NAMES=A\n/LINE_WIDTH=" + std::to_string(i) + "\n;\n");
  }
  // Reads the pipeline as a string with one digit per command, which is clear for up to nine
  // commands: "13254" means that 2 and 3, and 4 and 5, have changed places.
  static std::string Order(const CPipeline& pipeline) {
    std::string order;
    for (const auto& c : pipeline.Commands) order += c->GetValue("LINE_WIDTH");
    return order;
  }
  CPipeline pipeline;
};

TEST_F(BiofeedbackBarTest, ProcessTreeAndAddingProcesses) {
  const auto tree = ProcessTree(*catalogue_);
  bool found = false;
  for (const auto& category : tree)
    if (category.name == "Real Time and Biofeedback")
      found = std::find(category.commands.begin(), category.commands.end(), "Biofeedback_Graph") != category.commands.end();
  EXPECT_TRUE(found);

  int index = 0;
  EXPECT_EQ(AddProcess(pipeline, *catalogue_, "", -1, index), AddProcessResult::NothingSelected);
  // Categories and commands are matched without regard to case; a category is told apart from an
  // unknown name, and neither adds a command.
  EXPECT_EQ(AddProcess(pipeline, *catalogue_, "real time and biofeedback", -1, index), AddProcessResult::Category);
  EXPECT_EQ(AddProcess(pipeline, *catalogue_, "No_Such_Command", -1, index), AddProcessResult::Unknown);
  EXPECT_TRUE(pipeline.Commands.empty());
  Numbered(pipeline, 4);
  // Focus 0 (also nothing selected) appends; focus 2 inserts at 3.
  ASSERT_EQ(AddProcess(pipeline, *catalogue_, "modify_rtgraph_settings", 0, index), AddProcessResult::Added);
  EXPECT_EQ(index, 4);
  ASSERT_EQ(AddProcess(pipeline, *catalogue_, "Modify_RTGraph_Settings", 2, index), AddProcessResult::Added);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(pipeline.Commands[3]->ScriptName(), "Modify_RTGraph_Settings");
  // Four numbered commands plus the two added ones; the refused calls left nothing behind.
  EXPECT_EQ(pipeline.Commands.size(), 6u);
}

TEST_F(BiofeedbackBarTest, RemovingAndMovingSelections) {
  Numbered(pipeline, 5);
  // The topmost selected command is at the top already, so the whole selection stays, including
  // the command at 2 that had room to move.
  EXPECT_EQ(MoveCommands(pipeline, {0, 2}, -1), (std::vector<int>{0, 2}));
  EXPECT_EQ(Order(pipeline), "12345");
  // From 12345, the 2 at index 1 passes the 3 and the 4 at index 3 passes the 5, giving 13254. The
  // result is the new selection, ready for the next move.
  EXPECT_EQ(MoveCommands(pipeline, {1, 3}, 1), (std::vector<int>{2, 4}));
  EXPECT_EQ(Order(pipeline), "13254");
  EXPECT_EQ(MoveCommands(pipeline, {2, 4}, 1), (std::vector<int>{2, 4}));  // 4 at the bottom: nothing
  // Neighbours move as a block: in 13254 the 3 passes the 1, then the 2 passes the 1, giving
  // 32154.
  EXPECT_EQ(MoveCommands(pipeline, {1, 2}, -1), (std::vector<int>{0, 1}));
  EXPECT_EQ(Order(pipeline), "32154");
  // The result is the index to select next: -2 when nothing was selected, -1 when no command is
  // left, here 2 for the last of the three remaining.
  EXPECT_EQ(RemoveProcesses(pipeline, {}), -2);
  EXPECT_EQ(RemoveProcesses(pipeline, {4, 3}), 2);
  EXPECT_EQ(Order(pipeline), "321");
  EXPECT_EQ(RemoveProcesses(pipeline, {0, 1, 2}), -1);
}

TEST_F(BiofeedbackBarTest, DeletingGraphsSelectsTheNeighbour) {
  struct Case {
    int count, focus;
    bool done;
    int select;
    const char* left;
  };
  // After a delete the selection stays at the same index, or goes to the new last graph when the
  // last was deleted. Deleting the first graph selects nothing, even with two left.
  const Case cases[] = {{0, 0, false, -1, ""}, {3, -1, false, -1, "123"}, {3, 1, true, 1, "13"},
                        {3, 2, true, 1, "12"},  {3, 0, true, -1, "23"},   {1, 0, true, -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " " << c.focus);
    Numbered(pipeline, c.count);
    // Starts at a value no case expects, which shows that a refused call writes -1 too.
    int select = 7;
    EXPECT_EQ(DeleteGraph(pipeline, c.focus, select), c.done);
    EXPECT_EQ(select, c.select);
    EXPECT_EQ(Order(pipeline), c.left);
  }
}

TEST_F(BiofeedbackBarTest, FullScreenToggleAndFrameCounts) {
  RealTimeGraphSettings settings;
  ToggleFullScreen(settings, 1);
  EXPECT_TRUE(settings.fullScreenDisplay);
  EXPECT_EQ(settings.paneAxes, (std::array<int32_t, 2>{0, 1}));
  ToggleFullScreen(settings, 1);
  EXPECT_EQ(settings.paneAxes, (std::array<int32_t, 2>{1, 2}));
  // A typed count by the whole-number rule, clamped; any other text keeps the count before.
  const struct {
    const char* typed;
    int count;
  } cases[] = {{"600", 600}, {" 1e3 ", 1000}, {"0", 1}, {"99999999", 100000}, {"abc", 300},
               {"12abc", 300}, {"6,5", 300}, {"1.5", 300}, {"", 300}};
  // Spaces around the number and an exponent are accepted, while a fraction is not, even one that
  // would round. The quotes make an empty text visible in a failure message.
  for (const auto& c : cases) EXPECT_EQ(ReadFrameCount(c.typed, 300), c.count) << '"' << c.typed << '"';
}

}  // namespace
}  // namespace kw::realtime
