// The pipeline files of real-time mode: a saved processing or graph pipeline opens into the same
// commands and saves again to the same bytes (CR LF, an empty line after each command); opening
// appends; cancelled and failed choices change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "core/paths.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/support/realtime_catalogue.h"
#include "realtime/realtime_files.h"

namespace kw::realtime {
namespace {

// Drives OpenRealTimeFile and SaveRealTimeFile against real files in a temporary folder, with the
// dialogs answered from queues. Each test loads script text into one of the engine's two
// pipelines, queues a path on the scripted interaction, makes the call, then compares the
// commands, the bytes on disk and the remembered folder. An answer has to be queued before the
// call that uses it, since a dialog with none counts as cancelled. Bytes reads in binary mode so
// that line ends reach the comparisons unchanged.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RealTimeFilesTest : public testing::RealTimeCatalogueTest {
 protected:
  // The process id keeps test processes running at the same time out of each other's folder. The
  // "sub" folder is made here because the first test saves into it.
  RealTimeFilesTest() {
    folder = std::filesystem::temp_directory_path() / ("kw_rtfiles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "sub");
  }
  // Tests run in one process share the same folder name, so removing it keeps files from reaching
  // the next test.
  ~RealTimeFilesTest() override { std::filesystem::remove_all(folder); }
  std::string Path(const std::string& name) const { return (folder / name).string(); }

  std::filesystem::path folder;
  CRealTimeEngine engine;
  // Neither scripted object is passed to the open and save calls, which take only the engine and
  // the file kind. As members they exist before a test body starts.
  kw::pipeline::ScriptedPipelineInteraction interaction;
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(RealTimeFilesTest, ProcessingPipelineRoundTripsByteForByte) {
  engine.processingPipeline.LoadScriptText(
      "Animated_Line\n/SIGNAL_NAMES=LASI+RASI\n/LINE_WIDTH=3\n;\nModify_RTGraph_Settings\n;\n");
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 2u);
  interaction.saveAnswers.push_back(Path("sub/a.rts"));
  ASSERT_TRUE(SaveRealTimeFile(engine, RealTimeFileKind::Pipeline));
  const std::string bytes = Bytes(Path("sub/a.rts"));
  // "Animated_Line" is 13 characters, and CR LF makes 15.
  EXPECT_EQ(bytes.substr(0, 15), "Animated_Line\r\n");
  EXPECT_NE(bytes.find("/LINE_WIDTH=3\r\n"), std::string::npos);
  // Five bytes: the semicolon, its CR LF, and the CR LF of the empty line.
  EXPECT_EQ(bytes.substr(bytes.size() - 5), ";\r\n\r\n");
  // The first LF must belong to the first CR LF; a bare LF ahead of it would give a smaller
  // position.
  EXPECT_EQ(bytes.find('\n', 0), bytes.find("\r\n", 0) + 1);

  // Opening appends after the commands already there, and remembers the folder.
  engine.processingPipeline.DeleteCommands();
  // One command stays in place, so the two from the file land at indexes 1 and 2.
  engine.processingPipeline.LoadScriptText("Modify_RTGraph_Settings\n;\n");
  int loaded = 0;
  engine.processingPipelineLoaded = [&] { ++loaded; };
  interaction.fileAnswers.push_back({Path("sub/a.rts")});
  ASSERT_TRUE(OpenRealTimeFile(engine, RealTimeFileKind::Pipeline));
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 3u);
  EXPECT_EQ(engine.processingPipeline.Commands[1]->ScriptName(), "Animated_Line");
  EXPECT_EQ(engine.processingPipeline.Commands[1]->GetValue("LINE_WIDTH"), "3");
  // The script never set this parameter, so 1.0 is what the command gives when none is written.
  EXPECT_EQ(engine.processingPipeline.Commands[1]->GetValue("LINE_COLOR_RED"), "1.0");
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ScriptPath"), FolderWithSeparator(Path("sub/a.rts")));

  // Dropping the command that was there before the open leaves just the two from the file, so
  // their bytes can be compared with the saved ones.
  engine.processingPipeline.Commands.erase(engine.processingPipeline.Commands.begin());
  EXPECT_EQ(PipelineFileBytes(engine.processingPipeline), bytes);
}

TEST_F(RealTimeFilesTest, GraphPipelineReopensWithTheSameGraphs) {
  engine.graphPipeline.LoadScriptText(
      "Biofeedback_Graph\n/SIGNAL_NAME=LKneeAngle\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n"
      "/USE_BAR_CHART_FORMAT=TRUE\n/WARN_SOUND_GREATER_THAN=40\n;\n"
      "Biofeedback_Graph\n/SIGNAL_NAME=RKneeAngle\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n/ROW=2\n;\n");
  // Needed after loading script text directly. The open below is not followed by this call, yet
  // the Graph fields are read, so opening has to fill them itself.
  engine.ReloadGraphDescriptions();
  interaction.saveAnswers.push_back(Path("g.agv"));
  ASSERT_TRUE(SaveRealTimeFile(engine, RealTimeFileKind::Graphs));
  // Read after the save, so the comparison at the end covers the open.
  const std::string saved = GetProfileStdString("Recent Folder", "ScriptPath");

  engine.graphPipeline.DeleteCommands();
  interaction.fileAnswers.push_back({Path("g.agv")});
  ASSERT_TRUE(OpenRealTimeFile(engine, RealTimeFileKind::Graphs));
  const auto graphs = GraphCommandsOf(engine.graphPipeline);
  ASSERT_EQ(graphs.size(), 2u);
  EXPECT_EQ(graphs[0]->GetListLabel(), "LKneeAngle\tLINK_MODEL_BASED");
  EXPECT_EQ(graphs[0]->Graph.GraphKind, 2);
  EXPECT_FLOAT_EQ(graphs[0]->Graph.WarnSoundGreaterThan, 40.0f);
  EXPECT_EQ(graphs[1]->Graph.Row, 2);
  EXPECT_EQ(PipelineFileBytes(engine.graphPipeline), Bytes(Path("g.agv")));
  // Graph files leave the script folder alone.
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ScriptPath"), saved);
}

TEST_F(RealTimeFilesTest, CancelledAndFailedChoicesChangeNothing) {
  engine.processingPipeline.LoadScriptText("Modify_RTGraph_Settings\n;\n");
  // Cancelled dialogs.
  EXPECT_FALSE(OpenRealTimeFile(engine, RealTimeFileKind::Pipeline));
  // Nothing has been queued on the interaction yet, which is what makes both dialogs cancel.
  EXPECT_FALSE(SaveRealTimeFile(engine, RealTimeFileKind::Graphs));
  EXPECT_EQ(engine.processingPipeline.Commands.size(), 1u);
  // A file that cannot be written: the message, and the old file stays whole.
  {
    // The temporary stream closes at the end of this statement, so "old" is on disk before the
    // save starts.
    std::ofstream(Path("keep.rts"), std::ios::binary) << "old";
  }
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename);
  interaction.saveAnswers.push_back(Path("keep.rts"));
  EXPECT_FALSE(SaveRealTimeFile(engine, RealTimeFileKind::Pipeline));
  // The fault is set through a free function, not the fixture, so it must be cleared before the
  // later save that has to succeed. The check above is an EXPECT, so this line runs even if it
  // fails.
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_EQ(Bytes(Path("keep.rts")), "old");
  // One box in total also shows that the cancelled dialogs raised none.
  ASSERT_EQ(ui.boxes.size(), 1u);
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(ui.boxes[0].text.rfind(kPipelineNotWrittenText, 0), 0u) << ui.boxes[0].text;
  EXPECT_NE(ui.boxes[0].text.find("Unable to write " + Path("keep.rts")), std::string::npos) << ui.boxes[0].text;
  // A missing file opens nothing.
  interaction.fileAnswers.push_back({Path("none.rts")});
  EXPECT_FALSE(OpenRealTimeFile(engine, RealTimeFileKind::Pipeline));
  EXPECT_EQ(engine.processingPipeline.Commands.size(), 1u);
  // An empty pipeline saves an empty file.
  engine.graphPipeline.DeleteCommands();
  interaction.saveAnswers.push_back(Path("empty.agv"));
  EXPECT_TRUE(SaveRealTimeFile(engine, RealTimeFileKind::Graphs));
  // Bytes also returns an empty string for a file it cannot open; the successful open below shows
  // that the file exists.
  EXPECT_EQ(Bytes(Path("empty.agv")), "");
  interaction.fileAnswers.push_back({Path("empty.agv")});
  EXPECT_TRUE(OpenRealTimeFile(engine, RealTimeFileKind::Graphs));
  EXPECT_TRUE(engine.graphPipeline.Commands.empty());
}

}  // namespace
}  // namespace kw::realtime
