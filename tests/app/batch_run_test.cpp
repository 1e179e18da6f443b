// Batch runs: the program started with files, a script and --batch, without a display, as a lab
// runs a study overnight. Its exit status says whether the run logged an error or could not read
// its input; its numbers are those of the same script run in the Workshop.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "app/batch_run.h"
#include "app/kestrova_application.h"
#include "program_session_fixture.h"
#include "support/command_output.h"
#include "support/shell_test_support.h"
#include "workspace/document/brevant_doc.h"

namespace fs = std::filesystem;

namespace {

fs::path SampleFolder() { return fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26"; }
std::string Standing() { return (SampleFolder() / "Standing_Hybrid_2.c3d").string(); }
std::string Walking() { return (SampleFolder() / "Walking_Hybrid_2.c3d").string(); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The model of the shipped template on the standing trial, the right knee's angle of the walk and
// its export to a text file.
std::string KneeScript(const std::string& exported) {
  return "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
         std::string(KESTROVA_SAMPLES) + "/lower_body.mdh\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" + Walking() +
         "\n;\nSelect_Active_File\n/FILE_NAME=" + Walking() +
         "\n;\nCompute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
         "/REFERENCE_SEGMENT=RTH\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" +
         exported + "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n";
}

class BatchRunTest : public ShellTest {
 protected:
  void SetUp() override {
    if (!fs::exists(Standing()) || !fs::exists(Walking())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = settings.folder.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs the program with no display and settings of its own; its exit status, output in out.
  int Batch(const std::string& arguments, std::string& out) {
    const std::string home = settings.folder.File("home");
    fs::create_directories(home);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home + "' XDG_CONFIG_HOME='" + home +
                                "/config' XDG_DATA_HOME='" + home + "/data' ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(KESTROVA_PROGRAM) + "' " + arguments + " > '" + home + "/out.txt' 2>&1";
    const int raw = std::system(command.c_str());
    out = ReadAll(home + "/out.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

}  // namespace

// The batch run writes the numbers that the Workshop's run of the same script writes.
TEST_F(BatchRunTest, WritesWhatTheWorkshopWrites) {
  const std::string batchFile = settings.folder.File("knee_batch.txt");
  const std::string script = Write("knee_batch.kss", KneeScript(batchFile));
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + script + "' --batch", out), kw::app::kBatchSucceeded) << out;
  EXPECT_NE(out.find("Exported File :\t" + batchFile), std::string::npos) << out;

  const std::string workshopFile = settings.folder.File("knee_workshop.txt");
  const std::string workshopScript = Write("knee_workshop.kss", KneeScript(workshopFile));
  {
    kw::app::ProgramSession session;
    kw::app::CKestrovaApp app;
    IDocumentDialogs dialogs;
    ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo", Walking()},
                                 ProgramSessionOptions(session, dialogs, settings.folder.path())));
    session.Adapter().RunScriptFileInWorkshop(workshopScript);
    app.ExitInstance();
  }
  const std::string batch = ReadAll(batchFile);
  ASSERT_FALSE(batch.empty());
  EXPECT_TRUE(batch == ReadAll(workshopFile));
}

// A script naming a command the program does not know runs the rest, names it and ends with 1; a
// script that cannot be read, or a file, ends with 2 before anything runs.
TEST_F(BatchRunTest, ExitStatusSaysWhatWentWrong) {
  const std::string unknown = Write("unknown.kss", "No_Such_Command\n/VALUE=1\n;\nSelect_Active_File\n/FILE_NAME=" +
                                                       Walking() + "\n;\nExit_Workspace\n;\n");
  std::string out;
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + unknown + "' --batch", out), kw::app::kBatchLoggedErrors) << out;
  EXPECT_NE(out.find("Error! " + unknown + ": the command No_Such_Command is not known"), std::string::npos) << out;
  EXPECT_NE(out.find("Select_Active_File"), std::string::npos) << out;

  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + settings.folder.File("missing.kss") + "' --batch", out),
            kw::app::kBatchUnreadable);
  EXPECT_NE(out.find("cannot be read"), std::string::npos) << out;
  const std::string empty = Write("select.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n");
  EXPECT_EQ(Batch("'" + settings.folder.File("missing.c3d") + "' -s '" + empty + "' --batch", out),
            kw::app::kBatchUnreadable)
      << out;
}

// A prompt in a batch run is an unanswered "Error!" line: the status is 1, not a hang.
TEST(BatchExitStatus, ErrorsAndPromptsGiveOneAndUnreadInputTwo) {
  EXPECT_EQ(kw::app::BatchExitStatus(true, 0, 0), 0);
  EXPECT_EQ(kw::app::BatchExitStatus(true, 2, 0), 1);
  EXPECT_EQ(kw::app::BatchExitStatus(true, 0, 1), 1);
  EXPECT_EQ(kw::app::BatchExitStatus(false, 0, 0), 2);
}
