// Batch runs: the program started with files, a script and --batch, without a display, as a lab
// runs a study overnight. Its exit status says whether the run logged an error or could not read
// its input; its numbers are those of the same script run in the Workshop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/batch_run.h"
#include "app/kestrova_application.h"
#include "core/strings.h"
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
  int Batch(const std::string& arguments, std::string& out, const std::string& folder = ".") {
    const std::string home = settings.folder.File("home");
    fs::create_directories(home);
    const std::string command = "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home + "' XDG_CONFIG_HOME='" + home +
                                "/config' XDG_DATA_HOME='" + home + "/data' ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(KESTROVA_PROGRAM) + "' " + arguments + " > '" + home + "/out.txt' 2>&1";
    const int raw = std::system(command.c_str());
    out = ReadAll(home + "/out.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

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
  // The dark pixels of a box (fractions of the page) and the rows that hold one.
  int Dark(double left, double top, double right, double bottom, int* rows = nullptr) const {
    int dark = 0;
    int darkRows = 0;
    for (int y = static_cast<int>(top * image.height()); y < static_cast<int>(bottom * image.height()); ++y) {
      bool row = false;
      for (int x = static_cast<int>(left * image.width()); x < static_cast<int>(right * image.width()); ++x) {
        if (qGray(image.pixel(x, y)) < 224) {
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
  ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s report.kss --batch", out, folder), kw::app::kBatchSucceeded) << out;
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
