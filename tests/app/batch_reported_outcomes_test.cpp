// Lines of a batch run's log that would tell the user something untrue: an event label deleted that
// no trial had, an index said to be held by another program when it could not be read at all, a
// folder question said to be for a parameter that does not decide the folder, or for a folder no
// parameter gives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "batch_fixture.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

class BatchReportedOutcomesTest : public BatchTest {};

TEST_F(BatchReportedOutcomesTest, EventDeleteSaysWhenNoSelectedTrialHadTheLabel) {
  const fs::path folder(settings.folder.path());
  fs::copy_file(Walking(), folder / "w.c3d", fs::copy_options::overwrite_existing);
  const std::string made = "Event_Explicit\n/EVENT_NAME=MADE\n/FRAME=10\n;\n";
  struct Case {
    std::string script;
    bool warned;
  } cases[] = {
      {made + "Event_Delete\n/EVENT_NAME=NOSUCH\n;\n", true},
      {made + "Delete_Event\n/EVENT_NAME=MADE+NOSUCH\n;\n", true},
      {made + "Event_Delete\n/EVENT_NAME=MADE\n;\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Write("delete.kss", c.script);
    std::string log;
    EXPECT_EQ(Batch("w.c3d -s delete.kss --batch", log), 0) << log;
    const std::string warning = "Warning! No event label NOSUCH was found, nothing was deleted, in the selected trials: ";
    EXPECT_EQ(log.find(warning) != std::string::npos, c.warned) << log;
    EXPECT_EQ(log.find("No event label MADE"), std::string::npos) << log;
  }
}

TEST_F(BatchReportedOutcomesTest, AnIndexThatCannotBeReadSaysWhyNotThatSomeoneHoldsIt) {
  const fs::path folder(settings.folder.path());
  fs::copy_file(Walking(), folder / "w.c3d", fs::copy_options::overwrite_existing);
  fs::create_directories(folder / "lib");
  Write("save.kss", "File_Save_As\n/FILE_NAME=" + (folder / "lib" / "w.kwo").string() + "\n;\n");
  std::string log;
  ASSERT_EQ(Batch("w.c3d -s save.kss --batch", log), 0) << log;
  // An index that is no file (a pipe left where it lay): the reader refuses it without waiting.
  const std::string index = (folder / "lib" / "w.kwo.kwx").string();
  fs::remove(index);
  ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);
  Write("load.kss", "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (folder / "lib").string() +
                        "/\n;\nLoad_KWO_Library\n;\n");
  Batch("-s load.kss --batch", log);
  EXPECT_EQ(log.find("opened by someone else"), std::string::npos) << log;
  EXPECT_NE(log.find("Error! The index " + index + " could not be read: it is a pipe or socket, not a file."),
            std::string::npos)
      << log;
}

TEST_F(BatchReportedOutcomesTest, AFolderParameterWhoseFolderIsGoneIsTheOneTheUnansweredQuestionNames) {
  const fs::path folder(settings.folder.path());
  fs::copy_file(Walking(), folder / "w.c3d", fs::copy_options::overwrite_existing);
  const std::string gone = (folder / "gone").string();
  const std::string cases[] = {
      "/PARAMETER_VALUE=" + gone + "/\n",
      "/PARAMETER_VALUE=" + gone + "\n/PARAMETER_VALUE_APPEND=sub\n",
      "/PARAMETER_VALUE=" + gone + "/\n/PARAMETER_VALUE_SEARCH_FOR=x\n/PARAMETER_VALUE_REPLACE_WITH=y\n",
  };
  for (const std::string& parameters : cases) {
    SCOPED_TRACE(parameters);
    Write("folder.kss", "Set_Pipeline_Parameter_To_Folder_Path\n/PARAMETER_NAME=P\n" + parameters + ";\n");
    std::string log;
    Batch("w.c3d -s folder.kss --batch", log);
    EXPECT_NE(log.find("Error! Set_Pipeline_Parameter_To_Folder_Path: PARAMETER_VALUE names no folder, and no one "
                       "can choose one in a batch run."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("PARAMETER_VALUE_MOTION_FILE"), std::string::npos) << log;
  }
}

// A trial saved into its own folder by a force command (UPDATE_C3D_FILE) when that folder is gone
// (the workspace opened after the trial's folder was moved): no parameter gives the folder, so the
// line says which folder is missing and that nothing was saved, never a parameter to set nor an
// unnamed folder question; nothing is written.
TEST_F(BatchReportedOutcomesTest, ATrialWhoseOwnFolderIsGoneSaysSoWhenAForceCommandSavesIt) {
  const fs::path folder(settings.folder.path());
  fs::create_directories(folder / "sub");
  fs::copy_file(Walking(), folder / "sub" / "w.c3d", fs::copy_options::overwrite_existing);
  Write("save.kss", "File_Save_As\n/FILE_NAME=" + (folder / "ws.kwo").string() + "\n;\n");
  std::string saved;
  ASSERT_EQ(Batch("sub/w.c3d -s save.kss --batch", saved), 0) << saved;
  fs::rename(folder / "sub", folder / "moved");
  const std::string platform = "/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_ORIGIN=0+0+-40\n";
  const std::string corners = "/CORNER1=900+0+100\n/CORNER2=0+0+100\n/CORNER3=0+600+100\n/CORNER4=900+600+100\n";
  const struct {
    const char* command;
    std::string parameters;
  } cases[] = {
      {"Modify_Force_Platform_Parameters", "/FP_USED=1\n" + platform},
      {"Modify_One_Force_Platform", "/FP_SELECTED=1\n" + platform +
                                        "/FP_CORNER1=900+0+0\n/FP_CORNER2=0+0+0\n/FP_CORNER3=0+600+0\n/FP_CORNER4=900+600+0\n"},
      {"Modify_Force_Structure_Parameters", "/USED=1\n/TYPE=3\n/NUM_FP_IN=2\n/FP_INDEX=1+2\n/NUM_SURFACES_OUT=1\n" + corners},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Write("force.kss", std::string(c.command) + "\n" + c.parameters + "/UPDATE_C3D_FILE=TRUE\n;\n");
    std::string log;
    EXPECT_EQ(Batch("ws.kwo -s force.kss --batch", log), 1) << log;
    EXPECT_NE(log.find("Error! " + std::string(c.command) + ": sub/w.c3d was not saved: its folder " +
                       (folder / "sub").string() + "/ does not exist, and no one can choose another in a batch run."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("needs an answer"), std::string::npos) << log;
    EXPECT_EQ(log.find("names no folder"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(folder / "sub")) << log;
  }
}

}  // namespace

}  // namespace batch
