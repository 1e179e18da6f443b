/*
 * Runs the corner location command on small synthetic trials and checks what it leaves behind. A
 * test adds a trial, then landmark rows that carry the trial's file name, then perhaps an NDO file
 * in the scratch folder, and runs a script built as text. The trial's platform items and
 * parameters, the log and the NDO file's bytes are compared afterwards. Workspace, global data
 * table and log are shared within a test, so loops that repeat a run reset what they compare. A
 * second fixture needs no command or workspace: it passes NDO text straight to the merge functions
 * with a file object filled in memory.
 */
#include "commands/force/platform_corners.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "commands/force/ndo_file.h"
#include "core/ini_file.h"
#include "force_fixture.h"

namespace {

using Point = std::array<float, 3>;

// Platform numbers in scripts and messages count from 1, while the items array counts from 0:
// platform 2, the one most tests relocate, is items[1].
class PlatformCornersTest : public ForceTest {
 protected:
  // The load is zero throughout, since these tests look at geometry and not at forces. Platform 1
  // is there to show that relocating platform 2 leaves its neighbour alone.
  C3DFile* AddTrial(const std::string& name, const std::string& units = "mm") {
    C3DFile* file = AddPlateTrial(name, 5, 1, 2, [](int, int) { return VerticalLoad(0.0f); });
    if (units != "mm") {
      // Units are changed on the finished trial, so the parameter groups have to be brought up to
      // date afterwards; otherwise they would still describe the trial as first built.
      file->SetPointUnits(units);
      file->UpdateParameterGroups();
    }
    return file;
  }
  // Coordinates are in metres. A failed ASSERT in this void helper ends the helper alone, and the
  // calling test goes on without the landmark.
  void AddLandmark(const ZIdCapDataFile& file, const std::string& name, const Point& at) {
    auto* row = new CRow(file.GetFileName(), name, "", SignalTypes::LANDMARK, 0);
    row->componentsStored = row->componentsUsed = 3;
    // Two samples of three components, both the same point, so the landmark stands still.
    row->samples = {at[0], at[1], at[2], at[0], at[1], at[2]};
    ASSERT_TRUE(g_pDataTable->AddSignal(row));
  }
  // The landmarks of platform 2 turned by 90 degrees about the vertical and moved: its own X runs
  // along the laboratory y and its Y along the laboratory x, centre at (1.0, 0.5, 0) m.
  void AddTurnedLandmarks(const ZIdCapDataFile& file) {
    // Millimetres in the platform's own axes, and the same four pairs that Script passes as
    // LANDMARKn_FP_COORDS; the two lists must stay equal. L1 at (100, 150) lands at x = 1.0 +
    // 0.150 and y = 0.5 + 0.100, thus (1.15, 0.6, 0) m. The points form no rectangle.
    const Point local[4] = {{100, 150, 0}, {-120, 150, 0}, {-100, -170, 0}, {130, -150, 0}};
    for (int n = 0; n < 4; ++n)
      AddLandmark(file, "L" + std::to_string(n + 1),
                  {1.0f + local[n][1] / 1000.0f, 0.5f + local[n][0] / 1000.0f, 0.0f});
  }
  // Lengths in the script are in the trial's point units, so unitsScale turns the millimetre
  // figures into them: "0.1" gives a width of 40, a length of 60 and L1 at 10+15+0 for a
  // centimetre trial. The extra text goes in before the closing semicolon and must end in a
  // newline of its own. LANDMARK1 gets a fourth element, 99, which must have no effect on the
  // result.
  static std::string Script(const std::string& unitsScale = "1", const std::string& extra = "", int platform = 2) {
    const double k = std::atof(unitsScale.c_str());
    // Components are joined by '+', also before a negative one: (-100, -170) becomes -100+-170+0.
    auto coord = [k](double x, double y) { return FormatStdString("%g+%g+0", x * k, y * k); };
    return "Locate_Force_Platform_Corners\n/FORCE_PLATFORM_NUMBER=" + std::to_string(platform) + "\n/FORCE_PLATFORM_WIDTH=" + FormatStdString("%g", 400 * k) +
           "\n/FORCE_PLATFORM_LENGTH=" + FormatStdString("%g", 600 * k) +
           "\n/LANDMARK1=L1\n/LANDMARK2=L2\n/LANDMARK3=L3\n/LANDMARK4=L4\n/LANDMARK1_FP_COORDS=" + coord(100, 150) +
           "+99\n/LANDMARK2_FP_COORDS=" + coord(-120, 150) + "\n/LANDMARK3_FP_COORDS=" + coord(-100, -170) +
           "\n/LANDMARK4_FP_COORDS=" + coord(130, -150) + "\n" + extra + ";\n";
  }
};

// The same physical setup is run in two point units and must give the same corners in metres.
TEST_F(PlatformCornersTest, FourLandmarksGiveTheCornersOfTheChosenPlatform) {
  for (const char* units : {"mm", "cm"}) {
    SCOPED_TRACE(units);
    workspace.ResetWorkspace();
    // Both passes use the same trial and landmark names, so the second needs an empty table, or it
    // would meet the rows of the first.
    g_pDataTable = new CDataTable;
    C3DFile* file = AddTrial("trial.c3d", units);
    AddTurnedLandmarks(*file);
    // Four corners of three floats lie one after another, so twelve values from the first address
    // cover the whole of platform 1.
    const std::vector<float> before(&file->m_ForceItems.items[0].corners[0][0],
                                    &file->m_ForceItems.items[0].corners[0][0] + 12);
    Run(Script(units == std::string("mm") ? "1" : "0.1"));
    EXPECT_EQ(ErrorCount(), 0) << LogText();
    // Corner 1 is at (+200, +300) mm in the platform's axes. With those axes turned, that is x =
    // 1.0 + 0.3 and y = 0.5 + 0.2, the (1.3, 0.7) expected below.
    const auto& corners = file->m_ForceItems.items[1].corners;
    // Corner k at (+-W/2, +-L/2) of the platform: X along the laboratory y, Y along x.
    const Point expected[4] = {{1.3f, 0.7f, 0}, {1.3f, 0.3f, 0}, {0.7f, 0.3f, 0}, {0.7f, 0.7f, 0}};
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(corners[k][c], expected[k][c], 1e-4f) << k << " " << c;
    EXPECT_EQ(std::vector<float>(&file->m_ForceItems.items[0].corners[0][0],
                                 &file->m_ForceItems.items[0].corners[0][0] + 12),
              before);
    // The parameter must follow the corners in memory. It holds 2 platforms x 4 corners x 3 values
    // = 24, so index 12 is the x of platform 2's first corner. It is kept in the trial's units:
    // 1300 in millimetres or 130 in centimetres, both 1.3 m.
    std::vector<float> stored;
    file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", stored);
    ASSERT_EQ(stored.size(), 24u);
    EXPECT_NEAR(stored[12] * (units == std::string("mm") ? 0.001f : 0.01f), 1.3f, 1e-4f);
  }
}

// Each run stops for a different reason, and the landmarks are added halfway, so the order of the
// blocks matters: the early runs count on an empty set of landmarks.
TEST_F(PlatformCornersTest, RefusalsAndSkips) {
  C3DFile* file = AddTrial("trial.c3d");
  // Reads the corner afresh at each call, so it can be compared with the value taken before the
  // first run.
  const auto unchanged = [file] { return file->m_ForceItems.items[1].corners[0][0]; };
  const float start = unchanged();
  // Naming one landmark of four, without platform coordinates, brings both the missing-landmark
  // warning and one about too few elements, and counts as an error.
  Run("Locate_Force_Platform_Corners\n/LANDMARK1=L1\n;\n");
  EXPECT_TRUE(Logged("WARNING! - One or more of the Landmarks is Missing!"));
  EXPECT_TRUE(Logged("\tWarning! Landmark3 in the Force Platform Coordinate System has fewer than 3 elements!"));
  EXPECT_GE(ErrorCount(), 1);
  Run("Locate_Force_Platform_Corners\n/FORCE_PLATFORM_WIDTH=0\n/LANDMARK1=L1\n;\n");
  EXPECT_TRUE(Logged("\tError! FORCE_PLATFORM_WIDTH holds \"0\", which is not above 0; the command was not run."));

  // All four coordinates have their three elements here, so the run gets past that check and stops
  // at the first landmark, which is not named.
  Run("Locate_Force_Platform_Corners\n/LANDMARK1_FP_COORDS=0+0+0\n/LANDMARK2_FP_COORDS=0+0+0\n"
      "/LANDMARK3_FP_COORDS=0+0+0\n/LANDMARK4_FP_COORDS=0+0+0\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Processing aborted. Landmark1 was not found")) << LogText();

  // The trial has two platforms, so number 3 is out of range. None of L1 to L4 exists yet, and the
  // platform number is still what gets reported.
  Run(Script("1", "", 3));
  EXPECT_TRUE(Logged("\tWarning! No action taken because the Force Platform Number is greater that the number of "
                     "force platforms in the file"));

  // All four landmarks now exist, but L1 holds -999999 in each component; a set with such a point
  // must give no position instead of corners far away.
  AddLandmark(*file, "L1", {-999999.0f, -999999.0f, -999999.0f});
  AddLandmark(*file, "L2", {1, 0, 0});
  AddLandmark(*file, "L3", {1, 1, 0});
  AddLandmark(*file, "L4", {0, 1, 0});
  Run(Script());
  EXPECT_TRUE(Logged("\tWarning! The landmarks give no position of force platform 2 in " + file->GetFileName() +
                     "; its corners were left unchanged."));
  // The start value dates from before the first run, so this one comparison spans all the refusals
  // above.
  EXPECT_EQ(unchanged(), start);

  // L1 is still without a usable position, yet the NDO complaint appears: a bad NDO path is
  // reported whether or not the landmarks could be solved.
  Run(Script("1", "/NDO_FILENAME=" + scratch.File("none.ndo") + "\n"));
  EXPECT_TRUE(Logged("\tWarning! Processing aborted because NDO file specified could not be found"));
  // The words users know, then an Error! line that names the file missing.
  const std::string missing = "Error! The NDO file " + scratch.File("none.ndo") + " does not exist";
  EXPECT_NE(LogText().find(missing), std::string::npos) << LogText();
  // The file exists and holds a valid block header, so its extension is the sole ground for
  // refusal. Its bytes are compared afterwards to show that it was not rewritten.
  const std::string other = scratch.Write("plates.txt", "[ForcePlates]\r\n");
  Run(Script("1", "/NDO_FILENAME=" + other + "\n"));
  EXPECT_TRUE(Logged("\tError! Processing aborted because the NDO file " + other + " does not end in .ndo"));
  EXPECT_EQ(scratch.ReadBytes("plates.txt"), "[ForcePlates]\r\n");
}

// Corners the trial's section has no room for: the command says so, naming itself and the trial,
// fails, and the trial keeps the platforms and records it had.
TEST_F(PlatformCornersTest, CornersWithoutRoomLeaveTheTrialAsItWas) {
  C3DFile* file = AddTrial("trial.c3d");
  // Must come before the run: it takes CORNERS away and leaves the section without the room to put
  // it back.
  DropCornersAndFillSection(*file);
  AddTurnedLandmarks(*file);
  // Copies the twelve floats by value, so the earlier state survives whatever the command does to
  // the platform.
  const auto cornersNow = [file] {
    return std::vector<float>(&file->m_ForceItems.items[1].corners[0][0], &file->m_ForceItems.items[1].corners[0][0] + 12);
  };
  const std::vector<float> before = cornersNow();
  Run(Script());
  EXPECT_TRUE(ErrorWith("Error! Locate_Force_Platform_Corners: " + file->GetFileName() +
                        " is left unchanged: a C3D parameter section of at most 255 blocks has no room for "
                        "FORCE_PLATFORM:CORNERS"))
      << LogText();
  // Both sides are checked: neither the corners in memory nor the parameter may change, or the
  // trial would disagree with its own records.
  EXPECT_EQ(cornersNow(), before);
  EXPECT_EQ(file->FindParameterByName("CORNERS", "FORCE_PLATFORM"), nullptr);
}

// A plate half a millimetre wide has corners at one point: it would carry no force, and keeps its
// corners.
TEST_F(PlatformCornersTest, CornersThatCarryNoPlateAreSaidAndLeaveThePlatform) {
  C3DFile* file = AddTrial("trial.c3d");
  AddTurnedLandmarks(*file);
  const float start = file->m_ForceItems.items[1].corners[0][0];
  // At this width corners 1 and 2 lie at +0.25 and -0.25 mm along the platform's X, half a
  // millimetre apart, which the command treats as one point.
  std::string script = Script();
  const std::string width = "/FORCE_PLATFORM_WIDTH=400\n";
  // Guards the replacement below: if Script ever writes the width differently, the test stops here
  // with a clear failure, where replace would throw on a position of npos.
  ASSERT_NE(script.find(width), std::string::npos);
  script.replace(script.find(width), width.size(), "/FORCE_PLATFORM_WIDTH=0.5\n");
  Run(script);
  EXPECT_TRUE(Logged("\tWarning! The corners the landmarks give force platform 2 in " + file->GetFileName() +
                     " carry no plate (corners 1 and 2 are one point); its corners were left unchanged."))
      << LogText();
  EXPECT_EQ(file->m_ForceItems.items[1].corners[0][0], start);
}

// An NDO file that is there but is no file to read is named with the reason, not called missing.
TEST_F(PlatformCornersTest, AnNdoFileThatIsThereButUnreadableIsRefusedWithItsReason) {
  // No landmarks are added, so the reason for the unreadable file has to be reported without a
  // solved position.
  AddTrial("trial.c3d");
  const std::string fifo = scratch.File("plates.ndo"), folder = scratch.File("folder.ndo");
  // Opening a FIFO for reading normally blocks until a writer appears, so the kind of file must be
  // found out before it is opened; otherwise this test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(folder);
  struct Case {
    std::string path, reason;
  };
  std::vector<Case> cases = {{fifo, "is not a regular file (a FIFO)"}, {folder, "is a directory"}};
  if (::geteuid() != 0) {  // a superuser reads any file
    const std::string locked = scratch.Write("locked.ndo", "[ForcePlates]\r\n");
    ::chmod(locked.c_str(), 0);
    cases.push_back({locked, "cannot be read: permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Emptied for each case, so that the message, the absent warning and the error count below all
    // belong to this run.
    log.entries.clear();
    Run(Script("1", "/NDO_FILENAME=" + c.path + "\n"));
    EXPECT_TRUE(Logged("\tError! " + c.path + " could not be read: it " + c.reason + "; processing aborted"))
        << LogText();
    EXPECT_FALSE(Logged("\tWarning! Processing aborted because NDO file specified could not be found"));
    EXPECT_GE(ErrorCount(), 1);
  }
}

TEST_F(PlatformCornersTest, TheNdoFileFollowsTheRelocatedPlatform) {
  C3DFile* file = AddTrial("trial.c3d");
  AddTurnedLandmarks(*file);
  // Sections before and after the block must survive. Type=9 stands in both platform sections to
  // tell kept lines from new ones, and [Markers] has a Count key of its own that must not be
  // mistaken for the block's.
  const std::string ndo = scratch.Write(
      "setup.ndo", "[Setup]\r\nName=Lab\r\n[ForcePlates]\r\nZero=1,10\r\nCount=2\r\n[ForcePlate1]\r\nType=9\r\n"
                   "[ForcePlate2]\r\nType=9\r\n[Markers]\r\nCount=4\r\n");
  Run(Script("1", "/NDO_FILENAME=" + ndo + "\n"));
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  const std::vector<std::string> lines = kw::force::ReadNdoLines(scratch.ReadBytes("setup.ndo"));
  // Five lines up to Count, two sections of six lines (a header and five keys) and the two marker
  // lines make 19.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "[Setup]");
  // The zero range comes from the trial and replaces the 1,10 that stood in the file.
  EXPECT_EQ(lines[3], "Zero=0,0");
  // Platform 1 was not relocated, but its section had no Corners line, so one is filled in from
  // the trial, in millimetres.
  EXPECT_EQ(lines[6], "Corners=400.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,600.000000,0.000000,"
                      "400.000000,600.000000,0.000000");
  EXPECT_EQ(lines[7], "Type=9");   // kept from the old section
  EXPECT_EQ(lines[11], "[ForcePlate2]");
  // Sixteen characters reach the third decimal of the first value, 1.3 m written as millimetres;
  // later digits depend on float rounding and are not compared.
  EXPECT_EQ(lines[12].substr(0, 16), "Corners=1300.000");
  EXPECT_EQ(lines[13], "Type=2");  // the relocated platform's lines are all new
  EXPECT_EQ(lines[17], "[Markers]");
}

// The block is found as the INI reading of NDO files finds it: blanks around a line, inside its
// brackets or before a key's '=' (a file another program or a hand wrote) name the same header and
// key, so the relocated platform has one section and one line of each key, the new ones, wherever
// the blanks stand (the block header, the platform's header, the first or last key).
TEST_F(PlatformCornersTest, BlanksAroundNamesOfTheNdoBlockNameTheSameLines) {
  // Every case holds the value 9 in platform 2's Corners, Type and CalMatrix lines, so any old
  // line that survives shows up as a 9 or as a second line of that key.
  const struct {
    const char* what;
    std::string block;
  } cases[] = {
      {"a blank after the block header", "[ForcePlates] \r\nZero=1,10\r\nCount=2\r\n[ForcePlate2]\r\nCorners=9\r\n"
                                        "Type=9\r\nCalMatrix=9\r\n"},
      {"a tab before the block header", "\t[ForcePlates]\r\nZero = 1,10\r\nCount = 2\r\n[ForcePlate2]\r\nCorners=9\r\n"
                                       "Type=9\r\nCalMatrix=9\r\n"},
      {"blanks inside the platform's brackets", "[ForcePlates]\r\nZero=1,10\r\nCount=2\r\n[ ForcePlate2 ] \r\n"
                                               "Corners=9\r\nType=9\r\nCalMatrix=9\r\n"},
      {"blanks before the first key's '='", "[ForcePlates]\r\nZero=1,10\r\nCount=2\r\n[ForcePlate2]\r\n"
                                          "Corners =9\r\nType=9\r\nCalMatrix=9\r\n"},
      {"blanks around the last key", "[ForcePlates]\r\nZero=1,10\r\nCount=2\r\n[ForcePlate2]\r\nCorners=9\r\n"
                                     "Type=9\r\n  CalMatrix\t= 9\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;
    C3DFile* file = AddTrial("trial.c3d");
    AddTurnedLandmarks(*file);
    const std::string ndo = scratch.Write("blanks.ndo", "[Setup]\r\nName=Lab\r\n" + c.block + "[Markers]\r\nCount=4\r\n");
    Run(Script("1", "/NDO_FILENAME=" + ndo + "\n"));
    EXPECT_EQ(ErrorCount(), 0) << LogText();
    // The result is checked twice: through the INI reader for the values a program would get, and
    // line by line for duplicates, which a lookup by key would hide.
    CIniFile ini(false);
    std::vector<std::string> messages;
    ini.ParseText(scratch.ReadBytes("blanks.ndo"), messages);
    const std::vector<std::string> lines = kw::force::ReadNdoLines(scratch.ReadBytes("blanks.ndo"));
    // Blanks and tabs are dropped before the prefix is compared, so a leftover such as "[
    // ForcePlate2 ] " or "  CalMatrix\t= 9" is counted together with the newly written line.
    auto count = [&lines](const std::string& name) {
      return std::count_if(lines.begin(), lines.end(), [&name](const std::string& line) {
        std::string bare;
        for (char ch : line)
          if (ch != ' ' && ch != '\t') bare += ch;
        return bare.rfind(name, 0) == 0;
      });
    };
    EXPECT_EQ(count("[ForcePlates]"), 1);
    EXPECT_EQ(count("[ForcePlate2]"), 1);
    EXPECT_EQ(count("Count="), 2);  // the block's and the markers'
    // One for each platform: platform 1 had no section in the file and gets a complete one.
    EXPECT_EQ(count("Corners="), 2);
    EXPECT_EQ(count("CalMatrix="), 2);
    EXPECT_EQ(ini.GetString("ForcePlate2", "Type", ""), "2");
    EXPECT_EQ(ini.GetString("ForcePlate2", "CalMatrix", ""), "");
    EXPECT_EQ(ini.GetString("ForcePlate2", "Corners", "").substr(0, 7), "1300.00");
    EXPECT_EQ(ini.GetString("ForcePlates", "Count", ""), "2");
  }
}

// An NDO file that is there but cannot be read (a FIFO in its place, a folder) is not replaced by a
// merge of nothing: the update refuses it with the reason, and the file stays what it was.
TEST_F(PlatformCornersTest, AnNdoFileThatCannotBeReadIsLeftAsItIs) {
  // Calls the update directly instead of through the command, so the refusal must come from the
  // update itself and not from a check made ahead of it.
  C3DFile* file = AddTrial("trial.c3d");
  const std::string fifo = scratch.File("fifo.ndo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string folder = scratch.File("folder.ndo");
  std::filesystem::create_directories(folder);
  for (const std::string& path : {fifo, folder}) {
    SCOPED_TRACE(path);
    std::string reason;
    EXPECT_FALSE(kw::force::UpdateNdoFile(path, *file, 1, reason));
    EXPECT_FALSE(reason.empty());
    std::error_code error;
    // A rewrite would have left a regular file under this name. The overload with an error code
    // reports failure without throwing.
    EXPECT_FALSE(std::filesystem::is_regular_file(path, error));
  }
  std::string reason;
  EXPECT_FALSE(kw::force::UpdateNdoFile(fifo, *file, 1, reason));
  EXPECT_NE(reason.find("FIFO"), std::string::npos) << reason;
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A file of two platforms of types 2 and 5 (millimetres) for the merge rules.
class NdoMergeTest : public ::testing::Test {
 protected:
  // Channels are set for platform 2 alone: 1 to 12 there and zeros for platform 1 tell the two
  // sections apart in the output.
  NdoMergeTest() {
    file.m_PointUnits = "mm";
    file.m_ForceItems.used = 2;
    file.m_ForceItems.items.resize(2);
    file.m_ForceItems.items[0].type = 2;
    file.m_ForceItems.items[1].type = 5;
    file.m_ForceItems.defaultZeroRange[0] = 1;
    file.m_ForceItems.defaultZeroRange[1] = 10;
    for (int c = 0; c < 12; ++c) file.m_ForceItems.items[1].channels[c] = static_cast<int16_t>(c + 1);
  }
  // Text goes in and lines come out: the merge returns one text, which is split again for
  // comparison. The relocated number counts from 1; that platform's section is written anew, while
  // the others keep the lines they have. Notices are cleared so that they describe the latest
  // merge.
  std::vector<std::string> Merge(const std::string& text, int relocated = 2) {
    notices.clear();
    return kw::force::ReadNdoLines(kw::force::MergeNdoForcePlates(kw::force::ReadNdoLines(text), file, relocated, notices));
  }
  ZIdCapDataFile file;
  std::vector<std::string> notices;
};

TEST_F(NdoMergeTest, TheMergeRulesOfTheBlock) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;  // prefixes of the lines; empty entries skip a line
  };
  // Together the cases cover all three line endings: lone CR, CR LF and lone LF. In the second one
  // Zero=3,4 becomes 1,10 and Count=1 becomes 2, the note stays, the empty line goes, and platform
  // 1 keeps Type=7 and Origin=9 while its missing keys are added in their places. Eight of the
  // twelve channels are written.
  const Case cases[] = {
      {"no block: the whole block is appended", "[Other]\rKey=1",
       {"[Other]", "Key=1", "[ForcePlates]", "Zero=1,10", "Count=2", "[ForcePlate1]", "Corners=", "Type=2", "Origin=",
        "Channels=0,0,0,0,0,0,0,0", "CalMatrix=0.000000,", "[ForcePlate2]", "", "Type=5", "", "Channels=1,2,3,4,5,6,7,8", ""}},
      {"old lines kept, a missing one new; carry-over before the sections; the next section after them",
       "[ForcePlates]\r\nZero=3,4\r\nCount=1\r\n; note\r\n\r\n[ForcePlate1]\r\nType=7\r\nOrigin=9\r\n[Video]\r\nA=1",
       {"[ForcePlates]", "Zero=1,10", "Count=2", "; note", "[ForcePlate1]", "Corners=", "Type=7", "Origin=9",
        "Channels=0,0,0,0,0,0,0,0", "CalMatrix=", "[ForcePlate2]", "", "", "", "", "", "[Video]", "A=1"}},
      {"sections matched by number wherever they stand; one beyond the platforms kept after them",
       "[ForcePlates]\nZero=1,1\nCount=3\n[ForcePlate3]\nType=4\n[ForcePlate1]\nType=6\nExtra=1\n",
       {"[ForcePlates]", "Zero=1,10", "Count=2", "[ForcePlate1]", "Corners=", "Type=6", "", "", "", "Extra=1",
        "[ForcePlate2]", "", "", "", "", "", "[ForcePlate3]", "Type=4"}},
      {"a byte-order mark before the block: the block is still the file's one, the mark kept first",
       "\xEF\xBB\xBF[ForcePlates]\r\nZero=3,4\r\nCount=1\r\n[ForcePlate1]\r\nType=7\r\n",
       {"\xEF\xBB\xBF[ForcePlates]", "Zero=1,10", "Count=2", "[ForcePlate1]", "Corners=", "Type=7", "", "", "",
        "[ForcePlate2]", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = Merge(c.text);
    // The counts must agree exactly, so a line that an empty entry skips still has to exist;
    // stopping here also keeps the index below in range.
    ASSERT_EQ(lines.size(), c.expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].substr(0, c.expected[i].size()), c.expected[i]) << "line " << i;
    EXPECT_TRUE(notices.empty());
  }
  // A 6 x 8 matrix: 48 values.
  const std::vector<std::string> lines = Merge("");
  EXPECT_EQ(std::count(lines[14].begin(), lines[14].end(), ','), 47);
}

TEST_F(NdoMergeTest, LinesThatAreNeitherZeroNorCountAreKeptWithANotice) {
  const std::vector<std::string> lines = Merge("[ForcePlates]\nCount=2\nMode=1\n[ForcePlate1]\n");
  EXPECT_EQ(notices, (std::vector<std::string>{"Error in ndo output, either zero or count were not found"}));
  // Mode=1 is at index 3 because the missing Zero line was supplied ahead of it, beside Count.
  EXPECT_EQ(lines[3], "Mode=1");
  EXPECT_EQ(lines[4], "[ForcePlate1]");
  // Merging a merged file gives it again.
  std::string merged;
  for (const std::string& line : lines) merged += line + "\r\n";
  std::vector<std::string> unused;
  // Compared as one text, not as lines, so order, line endings and the final line break must also
  // come out the same. The second merge has its own list of notices, since its messages are not
  // under test.
  EXPECT_EQ(kw::force::MergeNdoForcePlates(kw::force::ReadNdoLines(merged), file, 2, unused), merged);
}

}  // namespace
