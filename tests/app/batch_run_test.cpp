// Batch runs: the program started with files, a script and --batch, without a display, as a lab
// runs a study overnight. Its exit status says whether the run logged an error or could not read
// its input; its numbers are those of the same script run in the Workshop; it writes nothing but
// what its script writes, settings included; relative output names land beside their trials.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/batch_run.h"
#include "app/headless_drawing.h"
#include "app/headless_session.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "batch_fixture.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "support/command_output.h"
#include "program_session_fixture.h"
#include "support/shell_test_support.h"
#include "workspace/document/brevant_doc.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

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

class BatchRunTest : public BatchTest {};

// The tutorial's report: the knee angle and the ankle moment over the right gait cycles on page 1,
// a picture beside the knee, a balloon on it, the laboratory's collector and address, the page as
// SVG, and the print.
std::string ReportScript(const std::string& svg, const std::string& picture) {
  const std::string graph =
      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=%d\n/USE_EVENT_RANGE=TRUE\n/START_EVENT_LABEL=RHS\n"
      "/END_EVENT_LABEL=RHS\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n"
      "/Y_DATA_NAME=%s\n/Y_DATA_COMPONENT=X\n;\n";
  return "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
         std::string(KESTROVA_SAMPLES) + "/lower_body.mdh\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=*Walking_Hybrid_2.c3d\n;\n"
         "Select_Active_File\n/FILE_NAME=*Walking_Hybrid_2.c3d\n;\n"
         "Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n/REFERENCE_SEGMENT=RTH\n;\n"
         "Compute_Model_Based_Data\n/RESULT_NAME=RANKLE_MOMENT\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RFT\n"
         "/REFERENCE_SEGMENT=RSK\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n;\n"
         "Automatic_Gait_Events\n/SELECT_Z=TRUE\n/USE_TPR=TRUE\n;\n" +
         FormatStdString(graph.c_str(), 1, "RKNEE_ANGLE") + FormatStdString(graph.c_str(), 2, "RANKLE_MOMENT") +
         "Make_Image_Item\n/IMAGE_FILE=" + picture + "\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n;\n"
         "Make_Text_Annotation\n/ANNOTATION_NAME=NOTE\n/PAGE_NUMBER=1\n/X_POS=30\n/Y_POS=40\n/BALLOON_TEXT=Stance ends\n;\n"
         "Set_Report_Options\n/COLLECTOR=Dr. Ada Lovelace\n/ADDRESS_LINE_1=12 Gait Street\n/PAGE_TAG_LINE_2=-\n"
         "/PAGE_TAG_LINE_3=-\n/PAGE_TAG_LINE_4=-\n;\n"
         "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=" + svg + "\n;\n"
         "Print_Report\n;\n";
}

// A page picture in grey levels, and what a report cell of it holds.
struct Page {
  QImage image;
  // The dark pixels of a box (fractions of the page), darker than the grey level, and the rows that
  // hold one.
  int Dark(double left, double top, double right, double bottom, int* rows = nullptr, int grey = 224) const {
    int dark = 0;
    int darkRows = 0;
    for (int y = static_cast<int>(top * image.height()); y < static_cast<int>(bottom * image.height()); ++y) {
      bool row = false;
      for (int x = static_cast<int>(left * image.width()); x < static_cast<int>(right * image.width()); ++x) {
        if (qGray(image.pixel(x, y)) < grey) {
          ++dark;
          row = true;
        }
      }
      darkRows += row ? 1 : 0;
    }
    if (rows != nullptr) *rows = darkRows;
    return dark;
  }
};

Page ReadPage(const std::string& png) {
  Page page;
  page.image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  return page;
}

}  // namespace

// The report of a batch run goes to a PDF beside the trial, as nothing can answer a printer
// dialog there: one page with both curves and the laboratory's lines. The page's SVG, drawn by
// rsvg-convert, shows what the PDF shows, item by item.
TEST_F(BatchRunTest, TheReportPrintsToAPdfBesideTheTrialAndItsSvgDrawsTheSamePage) {
  const std::string folder = settings.folder.File("lab");
  fs::create_directories(folder);
  fs::copy_file(Walking(), folder + "/Walking_Hybrid_2.c3d");
  const std::string svg = folder + "/page.svg";
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(QColor(20, 40, 160));
  ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/logo.png")));
  std::ofstream(folder + "/report.kss", std::ios::binary) << ReportScript(svg, folder + "/logo.png");
  std::string out;
  // Under strace: printing to a file connects to no print system, nor to anything else. (Without
  // XDG_RUNTIME_DIR, as here, Qt's start-up looks the user up for its runtime folder, which the C
  // library tries through the name-service cache's socket; that is all.)
  const std::string connections = settings.folder.File("connect.txt");
  ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s report.kss --batch", out, folder,
                  "strace -f -qq -e trace=connect -o '" + connections + "'"),
            kw::app::kBatchSucceeded)
      << out;
  std::istringstream traced(ReadAll(connections));
  for (std::string call; std::getline(traced, call);)
    if (call.find("connect(") != std::string::npos && call.find("/nscd/socket\"") == std::string::npos)
      ADD_FAILURE() << call;
  const std::string pdf = folder + "/Walking_Hybrid_2.pdf";
  EXPECT_NE(out.find("\tPrinted page 1 of the report to " + pdf), std::string::npos) << out;
  std::vector<std::string> pdfs;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
  ASSERT_EQ(pdfs, std::vector<std::string>{pdf});

  const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
  if (info.empty()) GTEST_SKIP() << "poppler's tools are not installed";
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("Dr. Ada Lovelace, 12 Gait Street"), std::string::npos) << text;
  EXPECT_NE(text.find("Stance ends"), std::string::npos) << text;

  // xmllint reads the page's SVG: each id is defined once and each reference names one of them.
  const std::string ids = CommandOutput("xmllint --nonet --noout --xpath '//@id' '" + svg + "' 2>&1");
  ASSERT_NE(ids.find("id=\"item_1-1\""), std::string::npos) << ids;
  std::map<std::string, int> defined;
  const std::regex id("id=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(ids.begin(), ids.end(), id); it != std::sregex_iterator(); ++it) ++defined[(*it)[1]];
  for (const auto& [name, count] : defined) EXPECT_EQ(count, 1) << "the id " << name;
  const std::string references = CommandOutput("xmllint --nonet --noout --xpath '//@fill | //@*[local-name()=\"href\"]' '" +
                                               svg + "' 2>&1");
  const std::regex reference("(?:url\\(|href=\")#([^\")]+)", std::regex::icase);
  int referenced = 0;
  for (auto it = std::sregex_iterator(references.begin(), references.end(), reference); it != std::sregex_iterator(); ++it) {
    EXPECT_EQ(defined.count((*it)[1]), 1u) << "the reference #" << (*it)[1];
    ++referenced;
  }
  EXPECT_GE(referenced, 4) << references;  // the page's items placed by their groups

  // The printed page at 40 dots per inch, less the quarter inch round the printable area, beside
  // the SVG drawn at that size: 10.5 x 8 inches of Letter landscape.
  CommandOutput("pdftoppm -png -r 40 -singlefile '" + pdf + "' '" + folder + "/printed'");
  Page printed = ReadPage(folder + "/printed.png");
  ASSERT_EQ(printed.image.size(), QSize(440, 340));
  printed.image = printed.image.copy(10, 10, 420, 320);
  ASSERT_EQ(std::system(("rsvg-convert -w 420 -h 320 -b white '" + svg + "' -o '" + folder + "/drawn.png'").c_str()), 0);
  const Page drawn = ReadPage(folder + "/drawn.png");
  ASSERT_EQ(drawn.image.size(), QSize(420, 320));

  // Each graph's plot (its middle, clear of its axes and labels) holds a curve that climbs and falls
  // over many rows, in both pictures alike; the picture fills its cell in both.
  struct Cell {
    const char* name;
    double left, top, right, bottom;
  } cells[] = {{"knee angle", 0.17, 0.2, 0.45, 0.42}, {"ankle moment", 0.17, 0.63, 0.45, 0.88}};
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.name);
    int printedRows = 0;
    int drawnRows = 0;
    const int printedDark = printed.Dark(cell.left, cell.top, cell.right, cell.bottom, &printedRows);
    const int drawnDark = drawn.Dark(cell.left, cell.top, cell.right, cell.bottom, &drawnRows);
    const int height = static_cast<int>((cell.bottom - cell.top) * 320);
    EXPECT_GT(printedRows, height / 2) << printedDark;
    EXPECT_GT(drawnRows, height / 2) << drawnDark;
    EXPECT_NEAR(drawnDark, printedDark, printedDark / 3 + 10);
  }
  const int pictureArea = static_cast<int>(0.3 * 420) * static_cast<int>(0.3 * 320);
  EXPECT_GT(printed.Dark(0.62, 0.15, 0.92, 0.45), pictureArea * 9 / 10);
  EXPECT_GT(drawn.Dark(0.62, 0.15, 0.92, 0.45), pictureArea * 9 / 10);
  // Row by row the two pictures hold their ink in the same places.
  int differing = 0;
  int inked = 0;
  for (int y = 0; y < 320; y += 4) {
    for (int x = 0; x < 420; x += 4) {
      const bool a = printed.Dark(x / 420.0, y / 320.0, (x + 4) / 420.0, (y + 4) / 320.0) > 0;
      const bool b = drawn.Dark(x / 420.0, y / 320.0, (x + 4) / 420.0, (y + 4) / 320.0) > 0;
      inked += a || b ? 1 : 0;
      differing += a != b ? 1 : 0;
    }
  }
  EXPECT_LT(differing, inked / 4) << differing << " of " << inked << " inked blocks differ";

  // The curves show as clearly as the printed page's: where its lines are black enough to read
  // (darker than mid-grey), so are the SVG's.
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.name);
    const int printedClear = printed.Dark(cell.left, cell.top, cell.right, cell.bottom, nullptr, 160);
    const int drawnClear = drawn.Dark(cell.left, cell.top, cell.right, cell.bottom, nullptr, 160);
    EXPECT_GT(drawnClear, printedClear * 4 / 5);
  }
}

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

// A script naming a command the program does not know runs the rest, names it and ends with 1 (so
// does one whose parse says an error); a script that cannot be read, a file, no script after -s and
// a script without a command end with 2, saying so, before anything runs.
TEST_F(BatchRunTest, ExitStatusSaysWhatWentWrong) {
  const std::string unknown = Write("unknown.kss", "No_Such_Command\n/VALUE=1\n;\nSelect_Active_File\n/FILE_NAME=" +
                                                       Walking() + "\n;\nExit_Workspace\n;\n");
  std::string out;
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + unknown + "' --batch", out), kw::app::kBatchLoggedErrors) << out;
  EXPECT_NE(out.find("Error! " + unknown + ": the command No_Such_Command is not known"), std::string::npos) << out;
  EXPECT_NE(out.find("Select_Active_File"), std::string::npos) << out;
  // An error the script's parse says (a ";" that cuts an optional value short) gives 1 as well,
  // though every command runs without one.
  const std::string cut = Write("cut.kss", "Export_Data_To_Ascii_File\n/FILE_NAME=" + settings.folder.File("cut.txt") +
                                               "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_ASIS_3\n"
                                               "/SIGNAL_PRECISION=3; by mistake\n;\n");
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + cut + "' --batch", out), kw::app::kBatchLoggedErrors) << out;
  EXPECT_NE(out.find("Parse Script Results:\n\tError! The \";\" in \"/SIGNAL_PRECISION=3; by mistake\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Exported File :"), std::string::npos) << out;

  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + settings.folder.File("missing.kss") + "' --batch", out),
            kw::app::kBatchUnreadable);
  EXPECT_NE(out.find("cannot be read"), std::string::npos) << out;
  const std::string select = Write("select.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n");
  EXPECT_EQ(Batch("'" + settings.folder.File("missing.c3d") + "' -s '" + select + "' --batch", out),
            kw::app::kBatchUnreadable)
      << out;
  EXPECT_NE(out.find(settings.folder.File("missing.c3d") +
                     " failed to open!  File may have been deleted! (No such file or directory)"),
            std::string::npos)
      << out;

  // "-s" with nothing after it but the switch: no window, no script taken for "--batch".
  EXPECT_EQ(Batch("'" + Walking() + "' -s --batch", out), kw::app::kBatchUnreadable) << out;
  EXPECT_NE(out.find("-s specified with no script filename given!"), std::string::npos) << out;
  for (const char* text : {"", "! only a comment\n", "Select_Active_File\n/FILE_NAME=ALL_FILES\n"}) {
    const std::string empty = Write("empty.kss", text);
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + empty + "' --batch", out), kw::app::kBatchUnreadable) << text;
    EXPECT_NE(out.find("the script " + empty + " holds no command; nothing was run."), std::string::npos) << out;
  }
}

// The same trial named twice on the command line (by its name again, by a symbolic link to it or
// a hard link) is one file: it is opened once, the run says so and goes on, and its commands see
// one file.
TEST_F(BatchRunTest, TheSameTrialNamedTwiceIsOpenedOnce) {
  const std::string trial = settings.folder.File("walk.c3d");
  fs::copy_file(Walking(), trial);
  fs::create_symlink(trial, settings.folder.File("linked.c3d"));
  fs::create_hard_link(trial, settings.folder.File("hard.c3d"));
  const std::string script =
      Write("each.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\nEvent_Explicit\n/EVENT_NAME=MARK\n/FRAME=10\n;\n");
  for (const char* again : {"walk.c3d", "linked.c3d", "hard.c3d"}) {
    SCOPED_TRACE(again);
    std::string out;
    EXPECT_EQ(Batch("walk.c3d " + std::string(again) + " -s '" + script + "' --batch", out), kw::app::kBatchSucceeded)
        << out;
    EXPECT_EQ(out.find("needs an answer"), std::string::npos) << out;
    EXPECT_NE(out.find("\tInfo! Batch run: " + std::string(again)), std::string::npos) << out;
    EXPECT_NE(out.find("it is opened once."), std::string::npos) << out;
    size_t files = 0;
    for (size_t at = out.find("\tFile:      \t"); at != std::string::npos; at = out.find("\tFile:      \t", at + 1))
      ++files;
    EXPECT_EQ(files, 1u) << out;
  }
}

// A run stopped midway has shown what it did: each line of its log is on the output as it is made.
// The second command exports into a pipe that the test holds open and never reads, so the run
// waits there, once the pipe is full, until it is killed.
TEST_F(BatchRunTest, ARunKilledMidwayHasPrintedWhatItDid) {
  const std::string pipe = settings.folder.File("waits.txt");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string script =
      Write("stopped.kss", "Select_Active_File\n/FILE_NAME=" + Walking() +
                               "\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" + pipe + "\n/SIGNAL_TYPES=ANALOG\n;\n");
  const std::string output = settings.folder.File("stopped.txt");
  const std::string command = "cd '" + settings.folder.path() + "' && exec " + Environment() + "'" +
                              std::string(KESTROVA_PROGRAM) + "' '" + Walking() + "' -s '" + script + "' --batch > '" +
                              output + "' 2>&1";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until the second command has begun, the run has ended, or a minute has passed.
  std::string out;
  bool running = true;
  int status = 0;
  for (int wait = 0; wait < 1200 && out.find("Export_Data_To_Ascii_File") == std::string::npos; ++wait) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      running = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out = ReadAll(output);
  }
  if (running) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(running && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ::close(reader);
  out = ReadAll(output);
  for (const std::string& line :
       {std::string("Select_Active_File"), "/FILE_NAME=" + Walking(), std::string("Export_Data_To_Ascii_File")})
    EXPECT_NE(out.find(line), std::string::npos) << line << " not in:\n" << out;
}

// A batch run reads the settings but writes none: the user's settings file, with its recent files
// and folders, is byte for byte what it was, after one run and after sixteen at once.
TEST_F(BatchRunTest, TheSettingsFileStaysByteForByte) {
  const std::string ini = ConfigFile();
  const std::string prepared =
      "[Recent File List]\r\nFile1=/home/me/study/s01.c3d\r\nFile2=/home/me/study/s02.c3d\r\n"
      "[Recent Folder]\r\nFilePath=/home/me/study/\r\n[Recent Script Files]\r\nFile1=/home/me/gait.kss\r\n"
      "[GUI_Properties]\r\nLongFilename=1\r\n";
  std::ofstream(ini, std::ios::binary) << prepared;
  const std::string exported = settings.folder.File("knee_settings.txt");
  const std::string script = Write("settings.kss", KneeScript(exported));
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' '" + Standing() + "' -s '" + script + "' --batch", out), 0) << out;
  EXPECT_TRUE(ReadAll(ini) == prepared) << ReadAll(ini);
  EXPECT_FALSE(ReadAll(exported).empty());

  const int parallel = Shell("for i in $(seq 16); do " + BatchCommand("'" + Walking() + "' -s '" + script + "' --batch") +
                             " & done; wait");
  EXPECT_EQ(parallel, 0);
  EXPECT_TRUE(ReadAll(ini) == prepared) << ReadAll(ini);
  EXPECT_EQ(FilesIn(ConfigFolder()), std::vector<std::string>{"Kestrova.ini"}) << "no temporary left beside it";
}

// With the working folder elsewhere, every command that writes a file puts a relative name beside
// its trial (the trial of each file, or the active one) and the log names the full path; "..",
// or an absolute name, is taken as given.
TEST_F(BatchRunTest, RelativeOutputNamesLandBesideTheirTrial) {
  const fs::path trials = CopiedSamples("trials");
  const fs::path elsewhere = fs::path(settings.folder.path()) / "elsewhere";
  fs::create_directories(elsewhere / "sub");
  fs::create_directories(trials / "out");
  const std::string script = Write("writers.kss", SampleScript(trials) + WritingCommands());
  std::string out;
  const int status = Batch("'" + (trials / "Walking_Hybrid_2.c3d").string() + "' -s '" + script + "' --batch", out,
                           elsewhere.string());
  EXPECT_EQ(status, 0) << out;
  for (const char* name : kWrittenBesideTheTrial) {
    EXPECT_TRUE(fs::exists(trials / name)) << name << "\n" << out;
    EXPECT_NE(out.find((trials / name).string()), std::string::npos) << "the log names " << name;
  }
  EXPECT_TRUE(fs::exists(elsewhere / "sub" / "up.txt")) << "../ is taken as given";
  EXPECT_EQ(FilesIn(elsewhere.string()), std::vector<std::string>{"sub"}) << "nothing else in the working folder";
}

// A workspace saved under a name without an extension gets the workspace extension (the log says
// so), so that the program opens what it wrote; a name with an extension is written as given.
TEST_F(BatchRunTest, AWorkspaceSavedWithoutAnExtensionOpensAgain) {
  const fs::path folder = fs::path(settings.folder.path()) / "saved";
  fs::create_directories(folder);
  fs::copy_file(Walking(), folder / "Walking_Hybrid_2.c3d");
  Write("saved/save.kss", "File_Save_As\n/FILE_NAME=Walking_Hybrid_2\n;\nFile_Save_As\n/FILE_NAME=copy.kwz\n;\n");
  std::string out;
  ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s save.kss --batch", out, folder.string()), 0) << out;
  const std::string workspace = (folder / "Walking_Hybrid_2.kwo").string();
  EXPECT_NE(out.find("Walking_Hybrid_2 has no extension; the workspace is saved as " + workspace), std::string::npos)
      << out;
  EXPECT_NE(out.find("Workspace saved to " + workspace), std::string::npos) << out;
  EXPECT_EQ(FilesIn(folder.string()),
            (std::vector<std::string>{"Walking_Hybrid_2.c3d", "Walking_Hybrid_2.kwo", "Walking_Hybrid_2.kwo.kwx",
                                      "copy.kwz", "copy.kwz.kwx", "save.kss"}));
  Write("saved/export.kss", "Export_Data_To_Ascii_File\n/FILE_NAME=heel.txt\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n;\n");
  std::vector<std::vector<double>> heels;
  for (const char* name : {"Walking_Hybrid_2.kwo", "copy.kwz"}) {
    EXPECT_EQ(Batch(std::string(name) + " -s export.kss --batch", out, folder.string()), 0) << name << "\n" << out;
    heels.push_back(ExportedColumn(ReadAll((folder / "heel.txt").string()), "R_HEEL"));
  }
  EXPECT_GT(heels[0].size(), 500u);
  EXPECT_EQ(heels[0], heels[1]);
}

// Four trials of one folder, four processes of the manual's xargs line, one output each, named
// after its trial.
TEST_F(BatchRunTest, EachTrialOfAFolderWritesItsOwnOutput) {
  const fs::path study = fs::path(settings.folder.path()) / "study";
  const fs::path trials = study / "trials";
  fs::create_directories(trials);
  for (int i = 1; i <= 4; ++i)
    fs::copy_file(Walking(), trials / ("walk" + std::to_string(i) + ".c3d"), fs::copy_options::overwrite_existing);
  std::ofstream(study / "gait.kss") << "Export_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_NAME&_pelvis.txt\n"
                                       "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS+L_ASIS\n;\n";
  EXPECT_EQ(Shell(ManualLine("batch.md", "xargs -P 4"), study.string()), 0);
  for (int i = 1; i <= 4; ++i) {
    const fs::path written = trials / ("walk" + std::to_string(i) + "_pelvis.txt");
    EXPECT_TRUE(fs::exists(written)) << written;
    EXPECT_NE(ReadAll(written.string()).find(("walk" + std::to_string(i) + ".c3d")), std::string::npos) << written;
  }
}

// The manual's and the samples' runs: the shipped gait script on the walk alone and on both
// trials builds its model, exits 0, and gives knee angles of a walk.
TEST_F(BatchRunTest, TheShippedScriptRunsOnTheWalkAloneAndOnBothTrials) {
  const fs::path samples = CopiedSamples("samples");
  std::string out;
  for (const std::string& trials : {std::string("Walking_Hybrid_2.c3d"),
                                    std::string("Walking_Hybrid_2.c3d Standing_Hybrid_2.c3d")}) {
    EXPECT_EQ(Batch(trials + " -s lower_body_gait.kss --batch", out, samples.string()), 0) << out;
    EXPECT_EQ(out.find("needs an answer"), std::string::npos) << out;
    EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
    EXPECT_NE(out.find("RKNEE_ANGLE"), std::string::npos) << out;
  }
  // The knee over the walk, exported after the shipped script: flexion of a walk, each side. The
  // walk opened by a relative name is found by its full path too.
  const std::string script =
      Write("knee_after_gait.kss", ReadAll((samples / "lower_body_gait.kss").string()) +
                                       "Assign_Model_File\n/MOTION_FILE_NAMES=" +
                                       (samples / "Walking_Hybrid_2.c3d").string() + "\n;\n"
                                       "Export_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_NAME&_knee.txt\n"
                                       "/SIGNAL_TYPES=LINK_MODEL_BASED+LINK_MODEL_BASED\n"
                                       "/SIGNAL_NAMES=RKNEE_ANGLE+LKNEE_ANGLE\n;\n");
  ASSERT_EQ(Batch("Walking_Hybrid_2.c3d Standing_Hybrid_2.c3d -s '" + script + "' --batch", out, samples.string()), 0)
      << out;
  const std::string table = ReadAll((samples / "Walking_Hybrid_2_knee.txt").string());
  for (const char* knee : {"RKNEE_ANGLE", "LKNEE_ANGLE"}) {
    const std::vector<double> flexion = ExportedColumn(table, knee);
    ASSERT_GT(flexion.size(), 50u) << knee << "\n" << table.substr(0, 600);
    const auto [low, high] = std::minmax_element(flexion.begin(), flexion.end());
    // Knee flexion over a walk: near straight at heel strike, 50 to 75 degrees in swing, either sign.
    const double straight = std::min(std::fabs(*low), std::fabs(*high));
    const double bent = std::max(std::fabs(*low), std::fabs(*high));
    EXPECT_LT(straight, 20.0) << knee;
    EXPECT_GT(bent, 40.0) << knee;
    EXPECT_LT(bent, 85.0) << knee;
    EXPECT_GT(*high - *low, 35.0) << knee;
  }
}

// The library's index of a workspace as it was before its last save added a copy of the walk
// whose name comes first: the standing trial's position there holds that copy's record now. A batch run
// rebuilds the index from the workspace file for the run alone and writes none: the standing trial
// exports its own marker, every frame of it, and the index on disk is left as it was.
TEST_F(BatchRunTest, AnUntrustedLibraryIndexIsRebuiltForTheRunAndNotWritten) {
  const std::string library = settings.folder.File("lib") + "/";
  fs::create_directories(library);
  const std::string workspace = library + "session.kwo";
  const std::string save = Write("save.kss", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
  std::string out;
  ASSERT_EQ(Batch("'" + Standing() + "' '" + Walking() + "' -s '" + save + "' --batch", out), 0) << out;
  const std::string stale = ReadAll(workspace + ".kwx");
  const std::string copy = settings.folder.File("approach.c3d");
  fs::copy_file(Walking(), copy);
  ASSERT_EQ(Batch("'" + copy + "' '" + Standing() + "' '" + Walking() + "' -s '" + save + "' --batch", out),
            0)
      << out;
  ASSERT_NE(ReadAll(workspace + ".kwx"), stale);
  std::ofstream(workspace + ".kwx", std::ios::binary | std::ios::trunc) << stale;
  std::ofstream(ConfigFile(), std::ios::binary) << "[Recent Folder]\r\nKWOLibraryPath=" + library + "\r\n";

  const std::string exported = settings.folder.File("standing.txt");
  const std::string script =
      Write("library.kss",
            "Load_KWO_Library\n;\nSelect_Active_File\n/FILE_NAME=*Standing_Hybrid_2.c3d\n;\n"
            "Export_Data_To_Ascii_File\n/FILE_NAME=" +
                exported + "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n");
  EXPECT_EQ(Batch("-s '" + script + "' --batch", out), 0) << out;
  EXPECT_NE(out.find("Warning! The index " + workspace +
                     ".kwx was not used: it did not describe the workspace file " + workspace +
                     " as it is now; it was rebuilt from the workspace file for this run only; the index "
                     "file is left as it is."),
            std::string::npos)
      << out;
  EXPECT_EQ(ReadAll(workspace + ".kwx"), stale);
  // The standing trial's R_ASIS as an independent decoder reads it from the C3D file.
  ASSERT_EQ(Shell("python3 '" + std::string(KESTROVA_C3D_DECODER) + "' '" + Standing() + "' > decoded.txt"),
            0);
  std::vector<double> expected;
  std::istringstream lines(ReadAll(settings.folder.File("decoded.txt")));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind;
    int frame = 0, point = -1;
    double x = 0, y = 0, z = 0, residual = -1;
    if (fields >> kind >> frame >> point >> x >> y >> z >> residual && kind == "p" && point == 0 &&
        residual >= 0)
      expected.push_back(x);
  }
  ASSERT_GT(expected.size(), 541u);  // more than the walk has frames
  const std::vector<double> values = ExportedColumn(ReadAll(exported), "R_ASIS");
  ASSERT_EQ(values.size(), expected.size()) << ReadAll(exported).substr(0, 400);
  // Exported in metres, stored in millimetres.
  for (size_t i = 0; i < values.size(); i += 100) EXPECT_NEAR(values[i] * 1000.0, expected[i], 0.01) << i;
}

// The session a batch run builds has what commands need and no window: the model, the angle, a
// report page drawn into a picture, and not one widget made on the way.
TEST_F(BatchRunTest, TheHeadlessSessionBuildsNoWindow) {
  const size_t widgets = QApplication::allWidgets().size();
  const std::string picture = settings.folder.File("knee_page.png");
  kw::app::SetDrawingLoader(kw::app::InstallHeadlessDrawing);  // this process has Qt already
  {
    IDocumentDialogs dialogs;
    kw::app::HeadlessSession session(dialogs, std::string(KESTROVA_PROGRAM) + "/..");
    EXPECT_EQ(g_pMainFrame, nullptr);
    ASSERT_EQ(session.OpenFiles({Walking()}), 1);
    const std::string script =
        Write("headless.kss", KneeScript(settings.folder.File("knee_headless.txt")) +
                                  "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n"
                                  "/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n"
                                  "/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n;\nExport_Graph\n/PAGE_NUMBER=1\n"
                                  "/EXPORT_PAGE=TRUE\n/EXPORT_FILENAME=" + picture + "\n;\n");
    ASSERT_EQ(session.LoadScript(script), 8);
    CProcessingLog log;
    session.RunLoadedScript(nullptr, log);
    for (const CProcessingLogEntry& entry : log.entries) EXPECT_NE(entry.severity, LOG_ERROR) << entry.text;
  }
  kw::app::SetDrawingLoader(nullptr);
  ASSERT_TRUE(fs::exists(picture));
  EXPECT_GT(fs::file_size(picture), 1000u);
  EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

// A lab whose locale writes a decimal comma: the numbers a run reads from its script and writes to
// an export are those of a run in the C locale, byte for byte: in the window (whose application
// object takes the environment's locale at start) and in a batch run once it has drawn a page (the
// drawing brings an application object mid-run).
TEST_F(BatchRunTest, ACommaLocaleChangesNoNumberReadOrWritten) {
  const std::string locales = settings.folder.File("locales");
  fs::create_directories(locales);
  if (Shell("localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "localedef cannot make the de_DE.UTF-8 locale here";
  const std::string comma = "env LOCPATH='" + locales + "' LC_ALL=de_DE.UTF-8";
  // The script's export, run in the window (stopped once the export is there) or as a batch run.
  const auto run = [&](const std::string& name, const std::string& wrapper, bool window) {
    const std::string exported = settings.folder.File(name + ".txt");
    const std::string script = Write(
        name + ".kss", "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n"
                       "/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_ASIS\n"
                       "/Y_DATA_COMPONENT=X\n;\nExport_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=TRUE\n/EXPORT_FILENAME=" +
                           settings.folder.File(name + ".png") +
                           "\n;\nLowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n/RESULT_FOLDER=SMOOTH\n"
                           "/FREQUENCY_CUTOFF=6.5\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" + exported +
                           "\n/SIGNAL_TYPES=TARGET+TARGET\n/SIGNAL_NAMES=R_ASIS+R_ASIS\n"
                           "/SIGNAL_FOLDER=ORIGINAL+SMOOTH\n;\n");
    if (window) {
      EXPECT_EQ(Shell(wrapper + " QT_QPA_PLATFORM=offscreen timeout 120 '" + std::string(KESTROVA_PROGRAM) + "' '" +
                      Walking() + "' -s '" + script + "' > /dev/null 2>&1 & pid=$!; i=0; while [ ! -f '" + exported +
                      "' ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i + 1)); done; kill $pid; wait $pid; [ -f '" +
                      exported + "' ]"),
                0);
    } else {
      std::string out;
      EXPECT_EQ(Batch("'" + Walking() + "' -s '" + script + "' --batch", out, {}, wrapper), 0) << out;
      EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
    }
    EXPECT_TRUE(fs::exists(settings.folder.File(name + ".png"))) << name;
    return ReadAll(exported);
  };
  const std::string plain = run("batch_c", "env LC_ALL=C", false);
  ASSERT_NE(plain.find("SMOOTH"), std::string::npos) << plain.substr(0, 400);
  for (const auto& [name, window] : {std::pair{"batch_comma", false}, std::pair{"window_comma", true}}) {
    const std::string text = run(name, comma, window);
    // The first line that differs, if any.
    std::istringstream a(plain), b(text);
    std::string lineA, lineB;
    int line = 0;
    while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB) ++line;
    EXPECT_TRUE(text == plain) << name << ", line " << line + 1 << ": \"" << lineB << "\" against \"" << lineA << "\"";
  }
}

// A batch run in a lab's locale keeps the C library's locale when a command brings the drawing's
// application object mid-run: a save that fails after a drawing gives the system's reason as one
// that fails before it does.
TEST_F(BatchRunTest, ABatchRunThatDrawsKeepsItsLocale) {
  const std::string locales = settings.folder.File("locales");
  fs::create_directories(locales);
  if (Shell("localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "localedef cannot make the de_DE.UTF-8 locale here";
  const std::string absent = settings.folder.File("absent");
  const std::string saveBefore = "File_Save_As\n/FILE_NAME=" + absent + "/before.kwo\n;\n";
  const std::string script =
      Write("draws.kss", saveBefore +
                             "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
                             "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_ASIS\n/Y_DATA_COMPONENT=X\n;\n"
                             "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=TRUE\n/EXPORT_FILENAME=" +
                             settings.folder.File("drawn.png") + "\n;\n" + Replaced(saveBefore, "before", "after"));
  std::string out;
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + script + "' --batch", out, {},
                  "env LOCPATH='" + locales + "' LC_ALL=de_DE.UTF-8"),
            kw::app::kBatchLoggedErrors)
      << out;
  ASSERT_TRUE(fs::exists(settings.folder.File("drawn.png"))) << out;
  for (const char* name : {"before", "after"})
    EXPECT_TRUE(LineHolding(out, {"Error!", absent + "/" + name + ".kwo", "No such file or directory"})) << name << "\n" << out;
}

}  // namespace batch

namespace batch {
namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace

// What a batch run could not do is said on its log, once, with the file and the reason: a damaged
// workspace named on the command line, a save the system refuses, a model template refused, a
// plug-in command that clashes with a built-in one.
TEST_F(BatchRunTest, RefusalsAreLoggedOnceWithTheFileAndTheReason) {
  std::string out;
  const std::string workspace = settings.folder.File("walk.kwo");
  const std::string save = Write("save.kss", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + save + "' --batch", out), 0) << out;
  fs::resize_file(workspace, fs::file_size(workspace) / 2);
  const std::string select = Write("select.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n");
  EXPECT_EQ(Batch("'" + workspace + "' -s '" + select + "' --batch", out), kw::app::kBatchUnreadable) << out;
  EXPECT_NE(out.find("Error! The workspace " + workspace + " was not opened ("), std::string::npos) << out;

  // A file-size limit below the workspace: the system's reason once, in the command's error line.
  const std::string small = settings.folder.File("small.kwo");
  const std::string saveSmall = Write("small.kss", "File_Save_As\n/FILE_NAME=" + small + "\n;\n");
  const int limited = Shell("trap '' XFSZ; ulimit -f 64; '" + std::string(KESTROVA_PROGRAM) + "' '" + Walking() +
                            "' -s '" + saveSmall + "' --batch > '" + Home() + "/limited.txt' 2>&1");
  out = ReadAll(Home() + "/limited.txt");
  EXPECT_EQ(limited, kw::app::kBatchLoggedErrors) << out;
  EXPECT_EQ(Occurrences(out, "File too large"), 1u) << out;
  EXPECT_NE(out.find("Error! The workspace was not saved. Unable to write " + small + ": File too large"),
            std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(small));

  // A model template the reader refuses: the reason is in the command's log.
  const std::string template_ = Write("bad.mdh", "Call_EXE\n/EXE_NAME=/bin/true\n;\n");
  const std::string apply = Write("apply.kss", "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() +
                                                   "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + template_ + "\n;\n");
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + apply + "' --batch", out), kw::app::kBatchLoggedErrors) << out;
  EXPECT_NE(out.find("Error! Line 1 of " + template_ + " holds the command Call_EXE, which this file may not hold"),
            std::string::npos)
      << out;

  // A meta-command named like a built-in command is not registered, and the log says so.
  const std::string plugins = settings.folder.File("Plugins");
  fs::create_directories(plugins + "/Meta-Commands");
  std::ofstream(plugins + "/Meta-Commands/Call_Script.ksm") << "! BEGIN_META\n! END_META\n\nComment\n;\n";
  std::ofstream(ConfigFile(), std::ios::binary) << "[Recent Folder]\r\nPluginPath=" + plugins + "\r\n";
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + select + "' --batch", out), 0) << out;
  EXPECT_EQ(Occurrences(out, "\tWarning! The command Call_Script of the plug-in Call_Script is not registered: its "
                             "name equals the command Call_Script."),
            1u)
      << out;
}

// A stored count a block of the workspace cannot hold is refused with its true reason, in both
// flavours: the block and what it counts, the count and the bytes left (not a file that ends
// early), for the first block (the history), a middle one (the model's metrics, the report's
// pages) and the last ones (the recalculation pipeline, the data tree's graphs). A file cut inside
// its first, a middle and its last block is refused naming it.
TEST_F(BatchRunTest, AStoredCountABlockCannotHoldIsRefusedWithItsReason) {
  const fs::path folder = CopiedSamples("samples");
  Write("save.kss", SampleScript(folder) +
                        "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
                        "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=L_HEEL\n/Y_DATA_COMPONENT=Z\n;\n"
                        "File_Save_As\n/FILE_NAME=walk.kwo\n;\nFile_Save_As\n/FILE_NAME=walk.kwz\n;\n");
  std::string out;
  ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s '" + settings.folder.File("save.kss") + "' --batch", out, folder.string()), 0)
      << out;
  const std::string select = Write("select.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n");
  // The int record (tag, type 9, value) of a tag: its first or last place in the file.
  const auto place = [](const std::string& bytes, int32_t tag, bool last) {
    std::string head(6, '\0');
    const int16_t type = 9;
    std::memcpy(head.data(), &tag, 4);
    std::memcpy(head.data() + 4, &type, 2);
    return last ? bytes.rfind(head) : bytes.find(head);
  };
  const auto open = [&](const std::string& name, const std::string& bytes) {
    const std::string damaged = (folder / ("damaged" + fs::path(name).extension().string())).string();
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
    std::error_code ignored;
    fs::copy_file(folder / (name + ".kwx"), damaged + ".kwx", fs::copy_options::overwrite_existing, ignored);
    EXPECT_EQ(Batch("'" + damaged + "' -s '" + select + "' --batch", out), kw::app::kBatchUnreadable) << out;
    const size_t at = out.find("Error! The workspace " + damaged + " was not opened (");
    EXPECT_NE(at, std::string::npos) << out;
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  const struct {
    const char* block;
    int32_t tag;
    bool last;
    int32_t count;
    std::vector<std::string> said;
  } cases[] = {
      {"history", 20070116, false, -1, {"count of entries of the workspace history, -1, is negative"}},
      {"model metrics", 20040130, false, 70000, {"count of the model's metrics, 70000, is more than the", "bytes left"}},
      {"a trial's tags", 20010216, false, -1, {"count of tags of ", "Walking_Hybrid_2.c3d, -1, is negative"}},
      {"report pages", 20000712, false, 1 << 30, {"count of pages, 1073741824, is more than the"}},
      {"recalculation", 20050525, false, 70000, {"count of commands of the recalculation pipeline, 70000, is more"}},
      {"tree graphs", 20130530, true, 1, {"count of signals graphed from the data tree, 1, is more than the 0 bytes"}},
  };
  for (const char* name : {"walk.kwo", "walk.kwz"}) {
    const std::string bytes = ReadAll((folder / name).string());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.block);
      const size_t at = place(bytes, c.tag, c.last);
      ASSERT_NE(at, std::string::npos);
      std::string damaged = bytes;
      std::memcpy(damaged.data() + at + 6, &c.count, 4);
      const std::string line = open(name, damaged);
      for (const std::string& part : c.said) EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
      EXPECT_EQ(line.find("End of File"), std::string::npos) << line;
      EXPECT_EQ(line.find("past EOF"), std::string::npos) << line;
    }
    // Cut inside the first block, the middle of the file and the last block but one (the data tree's
    // graphs may be absent, as in older files).
    for (const size_t cut : {place(bytes, 20070116, false) + 12, bytes.size() / 2, place(bytes, 20050525, false) + 40}) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
      EXPECT_FALSE(open(name, bytes.substr(0, cut)).empty());
    }
  }
}

// "--version" and "--help" answer on the output and end, without a display and without a window
// (no platform named either: a window program started here would abort, or wait on an offscreen
// platform; the time limit ends it).
TEST_F(BatchRunTest, VersionAndHelpAnswerWithoutAWindow) {
  const auto run = [&](const char* option, std::string& out) {
    const std::string log = Home() + "/answer.txt";
    const int status = Shell("unset QT_QPA_PLATFORM; timeout 60 '" + std::string(KESTROVA_PROGRAM) + "' " + option +
                             " > '" + log + "' 2>&1");
    out = ReadAll(log);
    return status;
  };
  std::string out;
  EXPECT_EQ(run("--version", out), 0) << out;
  EXPECT_EQ(out.rfind("Kestrova ", 0), 0u) << out;
  EXPECT_EQ(Occurrences(out, "\n"), 1u) << out;
  EXPECT_EQ(run("--help", out), 0) << out;
  EXPECT_NE(out.find("Usage: kestrova [file...] [-s script] [-nologo]"), std::string::npos) << out;
  EXPECT_NE(out.find("--batch"), std::string::npos) << out;
}

// A batch run has no 3D view: the animation exports say so, whatever their parameters name (no
// FILE_NAME as well), and the run ends with 1.
TEST_F(BatchRunTest, TheAnimationExportsSayThereIsNo3DViewWhateverTheirParameters) {
  const struct {
    const char* command;
    const char* line;
  } cases[] = {
      {"Export_3D_Animation_To_Image\n;\n", "Error! There is no 3D view to draw the image."},
      {"Export_3D_Animation_To_Image\n/FILE_NAME=ALL_FILES\n/IMAGE_FILE_NAME=frame.png\n;\n",
       "Error! There is no 3D view to draw the image."},
      {"Export_3D_Animation_To_Video\n;\n", "Error! There is no 3D view to record the animation."},
  };
  for (const auto& c : cases) {
    const std::string script = Write("animation.kss", c.command);
    std::string out;
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + script + "' --batch", out), kw::app::kBatchLoggedErrors) << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(out.find("no input files"), std::string::npos) << out;
  }
}

}  // namespace batch
