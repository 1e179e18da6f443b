// Write-backs and exports of batch runs as a lab runs them: a trial named without a folder is
// written back where it lies, a force-platform update changes in the file only the value edited
// (and an edit that does not fit leaves the file as it was), an export named after the run's trial
// holds that trial's data beside it, and an output that replaces a file says so. The files are
// read by the independent C3D decoder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

class BatchWriteBackTest : public BatchTest {
 protected:
  // A copy of the walk under the name in a folder of its own.
  fs::path Trial(const std::string& folder, const std::string& name) const {
    const fs::path place = fs::path(settings.folder.path()) / folder;
    fs::create_directories(place);
    fs::copy_file(Walking(), place / name, fs::copy_options::overwrite_existing);
    return place / name;
  }
  // The decoder's parameters of one group of a file, by "GROUP:NAME": type, dimensions, values.
  static std::map<std::string, std::vector<std::string>> Parameters(const fs::path& file, const std::string& group) {
    std::map<std::string, std::vector<std::string>> parameters;
    std::stringstream lines(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + file.string() +
                                          "' " + group));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("param\t", 0) != 0) continue;
      std::vector<std::string> cells;
      std::stringstream in(line);
      for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
      if (cells.size() >= 2) parameters[cells[1]] = {cells.begin() + 2, cells.end()};
    }
    return parameters;
  }
  static std::vector<std::string> Parameter(const fs::path& file, const std::string& name) {
    auto parameters = Parameters(file, name.substr(0, name.find(':')));
    return parameters[name];
  }
  // True when a line of the log holds every part.
  static bool LineWith(const std::string& out, std::initializer_list<std::string> parts) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (std::all_of(parts.begin(), parts.end(),
                      [&line](const std::string& part) { return line.find(part) != std::string::npos; }))
        return true;
    return false;
  }
  // The byte positions at which two files differ (and the size of each, if it differs).
  static std::vector<size_t> Differing(const std::string& a, const std::string& b) {
    std::vector<size_t> at;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) at.push_back(i);
    if (a.size() != b.size()) at.push_back(std::max(a.size(), b.size()));
    return at;
  }
};

// The force editor's record of platform 1 with its X origin moved from 120 to 130, the other
// values as the walk holds them; `origin` is how the Z origin is given, `zeros` the zero range
// (empty: the line left out, the range not edited).
std::string PlatformOneEdit(const std::string& command, const std::string& originZ,
                            const std::string& zeros = "1+10") {
  if (command == "Modify_Force_Platform_Parameters")
    return "Modify_Force_Platform_Parameters\n/FP_USED=2\n/FP_TYPE=3+3\n"
           "/FP_CHANNEL=1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16\n/FP_ORIGIN=130+200+" +
           originZ + "+120+200+" + originZ + "\n/UPDATE_C3D_FILE=TRUE\n;\n";
  return "Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=3\n/FP_CHANNEL=1+2+3+4+5+6+7+8\n/FP_ORIGIN=130+200+" +
         originZ + "\n" + (zeros.empty() ? std::string() : "/FP_ZEROS=" + zeros + "\n") +
         "/FP_CORNER1=-607.745972+-249.134995+-11.4295998\n"
         "/FP_CORNER2=-611.421021+132.671997+-12.0345001\n/FP_CORNER3=-32.3922005+135.794998+-12.6780996\n"
         "/FP_CORNER4=-27.7598+-243.923996+-12.2875996\n/UPDATE_C3D_FILE=TRUE\n;\n";
}

}  // namespace

// `kestrova t100.c3d -s edit.kss --batch`, the README's form: each write-back lands in the trial
// itself, in the folder the program runs in, without asking for a folder.
TEST_F(BatchWriteBackTest, ATrialNamedWithoutAFolderIsWrittenBackWhereItLies) {
  const struct {
    const char* script;
    const char* parameter;
    const char* value;  // the first value the decoder reads
  } edits[] = {
      {"Modify_C3D_Subjects_Parameters\n/USED=1\n/NAMES=Walker\n/OVERWRITE_C3D_FILE=TRUE\n;\n", "SUBJECTS:NAMES",
       "Walker"},
      {"Modify_Analog_Parameters\n/ANALOG_LABELS=B000\n/UPDATE_C3D_FILE=TRUE\n;\n", "ANALOG:LABELS", "B000"},
  };
  const std::string platform = PlatformOneEdit("Modify_One_Force_Platform", "-48");
  std::vector<std::tuple<std::string, std::string, std::string>> cases;
  for (const auto& edit : edits) cases.emplace_back(edit.script, edit.parameter, edit.value);
  cases.emplace_back(platform, "FORCE_PLATFORM:ORIGIN", "130");
  for (const auto& [script, parameter, value] : cases) {
    SCOPED_TRACE(script);
    const fs::path trial = Trial("here", "t100.c3d");
    Write("here/edit.kss", script);
    std::string out;
    EXPECT_EQ(Batch("t100.c3d -s edit.kss --batch", out, trial.parent_path().string()), 0) << out;
    EXPECT_EQ(out.find("needs an answer"), std::string::npos) << out;
    const std::vector<std::string> read = Parameter(trial, parameter);
    ASSERT_GE(read.size(), 3u) << parameter;
    EXPECT_EQ(read[2].substr(0, read[2].find_last_not_of(' ') + 1), value);
    EXPECT_EQ(fs::file_size(trial) % 512, 0u) << "a C3D file is whole blocks";
    EXPECT_EQ(batch::FilesIn(trial.parent_path().string()), (std::vector<std::string>{"edit.kss", "t100.c3d"}));
  }
}

// Update C3D File of an edit of platform 1's X origin, with the other values as the editor shows
// them (the Z origin as the program reads it, -48) or as the file holds them (+48), by both
// commands, on the trial named without a folder and by its full path, and with the zero range left
// out (the walk has no per-platform zeros; none are added): in place, the file differs from the
// walk in that one value's bytes and in nothing else (its events, its calibration records, its
// padding, its other platform).
TEST_F(BatchWriteBackTest, AForcePlatformUpdateWritesOnlyTheValueEditedInPlace) {
  const std::string walk = ReadAll(Walking());
  auto platforms = Parameters(Walking(), "FORCE_PLATFORM");
  platforms.erase("FORCE_PLATFORM:ORIGIN");
  std::vector<std::tuple<std::string, std::string, bool, std::string>> cases;
  for (const char* command : {"Modify_One_Force_Platform", "Modify_Force_Platform_Parameters"})
    for (const char* originZ : {"-48", "48"})
      for (const bool bare : {false, true}) cases.emplace_back(command, originZ, bare, "1+10");
  cases.emplace_back("Modify_One_Force_Platform", "48", false, "");
  for (const auto& [command, originZ, bare, zeros] : cases) {
    SCOPED_TRACE(command + " Z " + originZ + (bare ? " t100.c3d" : " by its full path") + " zeros " + zeros);
    const fs::path trial = Trial("plates", "t100.c3d");
    Write("plates/edit.kss", PlatformOneEdit(command, originZ, zeros));
    std::string out;
    EXPECT_EQ(Batch((bare ? std::string("t100.c3d") : "'" + trial.string() + "'") + " -s edit.kss --batch", out,
                    trial.parent_path().string()),
              0)
        << out;
    EXPECT_EQ(out.find("Warning!"), std::string::npos) << out;
    const std::string edited = ReadAll(trial.string());
    const std::vector<size_t> differing = Differing(walk, edited);
    EXPECT_FALSE(differing.empty()) << "the edit reached the file";
    EXPECT_EQ(edited.size(), walk.size());
    if (!differing.empty()) EXPECT_LT(differing.back() - differing.front(), 4u) << "one float's bytes";
    auto read = Parameters(trial, "FORCE_PLATFORM");
    EXPECT_EQ(read["FORCE_PLATFORM:ORIGIN"],
              (std::vector<std::string>{"4", "3,2", "130", "200", "48", "120", "200", "48"}));
    read.erase("FORCE_PLATFORM:ORIGIN");
    EXPECT_EQ(read, platforms) << "every other parameter of the group as the walk holds it";
    EXPECT_NE(out.find("The file " + trial.string() + " existed and was replaced."), std::string::npos) << out;
    EXPECT_EQ(FilesIn(trial.parent_path().string()), (std::vector<std::string>{"edit.kss", "t100.c3d"}));
  }
}

// An edit that needs records the file does not have (a third platform) leaves the trial as it
// was, says so, and writes the edited trial beside it, whole blocks, with three platforms.
TEST_F(BatchWriteBackTest, APlatformEditThatDoesNotFitTheFileIsWrittenBesideIt) {
  const fs::path trial = Trial("beside", "t100.c3d");
  std::string script = PlatformOneEdit("Modify_One_Force_Platform", "-48");
  script.replace(script.find("FP_SELECTED=1"), 13, "FP_SELECTED=3");
  Write("beside/edit.kss", script);
  std::string out;
  EXPECT_EQ(Batch("t100.c3d -s edit.kss --batch", out, trial.parent_path().string()), 0) << out;
  EXPECT_TRUE(ReadAll(trial.string()) == ReadAll(Walking())) << "the trial is left as it was";
  EXPECT_NE(out.find("Warning! The force platforms of t100.c3d do not fit the records it holds"), std::string::npos)
      << out;
  const fs::path beside = trial.parent_path() / "t100_edited.c3d";
  ASSERT_TRUE(fs::exists(beside)) << out;
  EXPECT_NE(out.find(beside.string()), std::string::npos) << "the log names it";
  EXPECT_EQ(fs::file_size(beside) % 512, 0u);
  EXPECT_EQ(Parameter(beside, "FORCE_PLATFORM:USED"), (std::vector<std::string>{"2", "", "3"}));
}

// A third platform's zero range, within a word and past it (a day-long trial's), through the edit
// written beside the walk: ZEROS is two frames a platform (dimensions 2 by 3, as other programs
// read it), in words where every frame fits one and as floats past it, and the program reads the
// range back as given (the report of a second edit of the written trial).
TEST_F(BatchWriteBackTest, AThirdPlatformsZeroRangeIsWrittenTwoFramesAPlatform) {
  const struct {
    const char* zeros;
    const char* type;
    const char* first;
    const char* last;
  } cases[] = {{"1+10", "2", "1", "10"}, {"39001+40000", "4", "39001", "40000"}, {"65536+16777216", "4", "65536", "16777216"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zeros);
    const fs::path trial = Trial("third", "t100.c3d");
    const fs::path beside = trial.parent_path() / "t100_edited.c3d";
    fs::remove(beside);
    std::string script = PlatformOneEdit("Modify_One_Force_Platform", "-48", c.zeros);
    script.replace(script.find("FP_SELECTED=1"), 13, "FP_SELECTED=3");
    Write("third/edit.kss", script);
    std::string out;
    EXPECT_EQ(Batch("t100.c3d -s edit.kss --batch", out, trial.parent_path().string()), 0) << out;
    EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
    ASSERT_TRUE(fs::exists(beside)) << out;
    const std::vector<std::string> zeros = Parameter(beside, "FORCE_PLATFORM:ZEROS");
    ASSERT_EQ(zeros.size(), 8u) << out;
    EXPECT_EQ(zeros[0], c.type);
    EXPECT_EQ(zeros[1], "2,3");
    EXPECT_EQ(std::vector<std::string>(zeros.begin() + 2, zeros.end()),
              (std::vector<std::string>{"1", "10", "1", "10", c.first, c.last}));
    // The trial written, edited again in its first platform: its report gives the third's range.
    Write("third/again.kss", PlatformOneEdit("Modify_One_Force_Platform", "-48", ""));
    EXPECT_EQ(Batch("t100_edited.c3d -s again.kss --batch", out, trial.parent_path().string()), 0) << out;
    EXPECT_TRUE(LineWith(out, {"ZEROS=\t\t" + std::string(c.first) + " , " + c.last})) << out;
  }
}

// `kestrova walk.c3d standing.c3d -s heel.kss --batch` with the trials in two folders: the export
// named after the run's trial (the first file named) holds the walk's frames and lies beside it.
TEST_F(BatchWriteBackTest, AnExportNamedAfterTheRunsTrialHoldsThatTrialsDataBesideIt) {
  const fs::path walk = Trial("walk", "Walking_Hybrid_2.c3d");
  const fs::path standing = fs::path(settings.folder.path()) / "standing" / "Standing_Hybrid_2.c3d";
  fs::create_directories(standing.parent_path());
  fs::copy_file(Standing(), standing, fs::copy_options::overwrite_existing);
  const std::string script = Write("heel.kss",
                                   "Export_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_NAME&_heel.txt\n/SIGNAL_TYPES=TARGET\n"
                                   "/SIGNAL_NAMES=R_ASIS\n;\n");
  std::string out;
  EXPECT_EQ(Batch("walk/Walking_Hybrid_2.c3d standing/Standing_Hybrid_2.c3d -s heel.kss --batch", out), 0) << out;
  const fs::path exported = walk.parent_path() / "Walking_Hybrid_2_heel.txt";
  ASSERT_TRUE(fs::exists(exported)) << out;
  const std::string table = ReadAll(exported.string());
  EXPECT_NE(table.find("Walking_Hybrid_2.c3d"), std::string::npos);
  EXPECT_EQ(table.find("Standing_Hybrid_2.c3d"), std::string::npos);
  // Five header lines, then one line a frame of the walk (541).
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5 + 541);
  EXPECT_EQ(FilesIn(standing.parent_path().string()), std::vector<std::string>{"Standing_Hybrid_2.c3d"});
}

// Outputs written over files of the same names: the first run writes them, the second replaces
// each and says so, naming the file; the report's PDF among them.
TEST_F(BatchWriteBackTest, AnOutputThatReplacesAFileSaysSo) {
  const fs::path walk = Trial("again", "Walking_Hybrid_2.c3d");
  const std::string script = Write(
      "again.kss",
      "Export_Data_To_Ascii_File\n/FILE_NAME=ascii.txt\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n"
      "Export_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=export.c3d\n;\n"
      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
      "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_ASIS\n/Y_DATA_COMPONENT=X\n;\n"
      "Print_Report\n;\n");
  const std::string outputs[] = {"ascii.txt", "export.c3d", "Walking_Hybrid_2.pdf"};
  for (const int run : {1, 2}) {
    SCOPED_TRACE(run);
    std::string out;
    EXPECT_EQ(Batch("'" + walk.string() + "' -s '" + script + "' --batch", out), 0) << out;
    for (const std::string& name : outputs) {
      const std::string path = (walk.parent_path() / name).string();
      EXPECT_TRUE(fs::exists(path)) << name;
      EXPECT_EQ(out.find("The file " + path + " existed and was replaced.") != std::string::npos, run == 2)
          << name << "\n" << out;
    }
  }
}

// A lab's names as long as a folder entry may be, of letters of three bytes (a subject's name in
// many languages): the trial written back over itself, an export and a workspace with its index are
// written as any others, and nothing is left beside them. A workspace whose index's name would be
// longer than an entry may be is saved without one, a warning says so, and it opens again.
TEST_F(BatchWriteBackTest, FilesNamedAsLongAsAFolderHoldsAreWritten) {
  std::string letters, longest;
  for (int i = 0; i < 75; ++i) letters += "\xe8\xa2\xab";  // 225 bytes
  for (int i = 0; i < 83; ++i) longest += "\xe8\xa2\xab";  // 249 bytes
  const fs::path walk = Trial("long", letters + ".c3d");
  const fs::path folder = walk.parent_path();
  const std::string exported = (folder / (letters + ".txt")).string(), workspace = (folder / (letters + ".kwo")).string();
  const std::string unindexed = (folder / (longest + ".kwo")).string();
  const std::string script = Write("long.kss", "Export_C3DFile\n/OLD_FILE_NAME=*" + letters + ".c3d\n/NEW_FILE_NAME=" +
                                                   walk.string() + "\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" + exported +
                                                   "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\nFile_Save_As\n/FILE_NAME=" +
                                                   workspace + "\n;\nFile_Save_As\n/FILE_NAME=" + unindexed + "\n;\n");
  std::string out;
  EXPECT_EQ(Batch("'" + walk.string() + "' -s '" + script + "' --batch", out), 0) << out;
  EXPECT_TRUE(LineWith(out, {"The file " + walk.string() + " existed and was replaced."})) << out;
  EXPECT_TRUE(LineWith(out, {"Warning!", unindexed, "longer than"})) << out;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{letters + ".c3d", letters + ".txt", letters + ".kwo", letters + ".kwo.kwx",
                                          longest + ".kwo"}));
  EXPECT_NE(ReadAll(exported).find("R_ASIS"), std::string::npos);
  const std::string check = Write("check.kss", "Select_Active_File\n/FILE_NAME=*" + letters + ".c3d\n;\n");
  EXPECT_EQ(Batch("'" + unindexed + "' -s '" + check + "' --batch", out), 0) << out;
}

// An edit written back into the trial refuses a number its file cannot hold, as any other text that
// is no number: a platform origin past a float's range or not a number, an analog scale the same,
// an offset that is no 16-bit whole number. The run ends with 1, an "Error!" names the value, and
// the trial keeps every byte.
TEST_F(BatchWriteBackTest, AnEditWithANumberTheFileCannotHoldLeavesTheTrialAsItWas) {
  const std::string walk = ReadAll(Walking());
  std::vector<std::pair<std::string, std::string>> cases;  // the script, the value refused
  for (const char* z : {"1e39", "1e400", "nan", "abc", "48mm"}) {
    cases.emplace_back(PlatformOneEdit("Modify_One_Force_Platform", z), z);
    cases.emplace_back(PlatformOneEdit("Modify_Force_Platform_Parameters", z), z);
  }
  for (const char* scale : {"1e39", "-inf", "nan", "abc"}) {
    for (const char* parameter : {"ANALOG_SCALE", "ANALOG_GEN_SCALE"})
      cases.emplace_back(std::string("Modify_Analog_Parameters\n/") + parameter + "=" + scale +
                             "\n/UPDATE_C3D_FILE=TRUE\n;\n",
                         scale);
  }
  for (const char* offset : {"abc", "70000", "1.5"})
    cases.emplace_back(
        std::string("Modify_Analog_Parameters\n/ANALOG_OFFSET=0+") + offset + "\n/UPDATE_C3D_FILE=TRUE\n;\n", offset);
  for (const auto& [script, value] : cases) {
    SCOPED_TRACE(script);
    const fs::path trial = Trial("unfit", "t100.c3d");
    Write("unfit/edit.kss", script);
    std::string out;
    EXPECT_EQ(Batch("t100.c3d -s edit.kss --batch", out, trial.parent_path().string()), kw::app::kBatchLoggedErrors)
        << out;
    EXPECT_TRUE(LineWith(out, {"Error!", "\"" + value + "\""})) << out;
    EXPECT_TRUE(ReadAll(trial.string()) == walk);
    EXPECT_EQ(FilesIn(trial.parent_path().string()), (std::vector<std::string>{"edit.kss", "t100.c3d"}));
  }
}

// A write the system refuses keeps the old file, leaves no partial file and says why: the run ends
// with 1, an "Error!" gives the file and the system's reason, and no line claims the file. A
// file-size limit (the program's alone: its log goes through a pipe) makes the writes fail as a
// full disk does, whoever runs the tests; 8 blocks are less than any of the outputs (the report's
// drawn pages among them, whose image and PDF writers would not see the cut).
TEST_F(BatchWriteBackTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  const std::string graph =
      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n"
      "/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_ASIS\n/Y_DATA_COMPONENT=X\n;\n";
  auto page = [&graph](const std::string& name) {
    return graph + "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=" + name + "\n;\n";
  };
  const struct {
    const char* output;
    std::string script;
    const char* claim;  // the words that log a written file
  } cases[] = {
      {"signals.mat", "Export_Data_To_Matfile\n/FILE_NAME=signals.mat\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n",
       "variables written"},
      {"export.c3d", "Export_C3DFile\n/OLD_FILE_NAME=*t100.c3d\n/NEW_FILE_NAME=export.c3d\n;\n", "Exported File"},
      // The report page drawn as an image, as a PDF and as SVG, and the report printed to its PDF.
      {"page.png", page("page.png"), "Exported File"},
      {"page.pdf", page("page.pdf"), "Exported File"},
      {"page.svg", page("page.svg"), "Exported File"},
      {"t100.pdf", graph + "Print_Report\n;\n", "Printed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const fs::path trial = Trial(std::string("limited_") + c.output, "t100.c3d");
    const fs::path output = trial.parent_path() / c.output;
    std::ofstream(output, std::ios::binary) << "the old file";
    Write(std::string("limited_") + c.output + "/write.kss", c.script);
    const std::string log = Home() + "/limited.txt", status = Home() + "/status.txt";
    Shell("(trap '' XFSZ; ulimit -f 8; '" + std::string(KESTROVA_PROGRAM) +
              "' t100.c3d -s write.kss --batch 2>&1; echo $? > '" + status + "') | cat > '" + log + "'",
          trial.parent_path().string());
    const std::string out = ReadAll(log);
    EXPECT_EQ(std::atoi(ReadAll(status).c_str()), kw::app::kBatchLoggedErrors) << out;
    EXPECT_TRUE(LineWith(out, {"Error!", output.string(), "File too large"})) << out;
    EXPECT_EQ(out.find(c.claim), std::string::npos) << out;
    EXPECT_TRUE(ReadAll(output.string()) == "the old file");
    std::vector<std::string> kept = {c.output, "t100.c3d", "write.kss"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FilesIn(trial.parent_path().string()), kept);
  }
}

// The Acclaim skeleton and motion belong together: when the motion cannot be written (a file-size
// limit above the skeleton's size, below the motion's), neither replaces its old file, and neither
// is claimed.
TEST_F(BatchWriteBackTest, AnAcclaimExportWritesItsTwoFilesTogetherOrNeither) {
  const fs::path trial = Trial("acclaim", "t100.c3d");
  for (const char* extension : {".asf", ".amc"})
    std::ofstream(trial.parent_path() / (std::string("t100") + extension), std::ios::binary) << "the old file";
  Write("acclaim/write.kss", "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() +
                                 "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + std::string(KESTROVA_SAMPLES) +
                                 "/lower_body.mdh\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=*t100.c3d\n;\n"
                                 "Export_Acclaim_File\n/C3D_FILE_NAME=*t100.c3d\n/DESTINATION_FOLDER=::TRIAL_FOLDER\n;\n");
  const std::string log = Home() + "/acclaim.txt", status = Home() + "/status.txt";
  Shell("(trap '' XFSZ; ulimit -f 8; '" + std::string(KESTROVA_PROGRAM) + "' t100.c3d -s write.kss --batch 2>&1; echo $? > '" +
            status + "') | cat > '" + log + "'",
        trial.parent_path().string());
  const std::string out = ReadAll(log);
  EXPECT_EQ(std::atoi(ReadAll(status).c_str()), kw::app::kBatchLoggedErrors) << out;
  EXPECT_TRUE(LineWith(out, {"Error!", (trial.parent_path() / "t100.amc").string(), "File too large"})) << out;
  EXPECT_EQ(out.find("Exported File"), std::string::npos) << out;
  for (const char* extension : {".asf", ".amc"})
    EXPECT_TRUE(ReadAll((trial.parent_path() / (std::string("t100") + extension)).string()) == "the old file") << extension;
  EXPECT_EQ(FilesIn(trial.parent_path().string()),
            (std::vector<std::string>{"t100.amc", "t100.asf", "t100.c3d", "write.kss"}));
}

// The Polygon C3D file and its marker set belong together too: a C3D past the file-size limit
// leaves the old marker set as well, and neither is claimed.
TEST_F(BatchWriteBackTest, APolygonExportWritesItsMarkerSetAndC3DTogetherOrNeither) {
  const fs::path trial = Trial("polygon", "t100.c3d");
  for (const char* name : {"out.mkr", "out.c3d"})
    std::ofstream(trial.parent_path() / name, std::ios::binary) << "the old file";
  Write("polygon/write.kss", "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() +
                                 "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + std::string(KESTROVA_SAMPLES) +
                                 "/lower_body.mdh\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=*t100.c3d\n;\n"
                                 "Export_Polygon_C3DFile\n/OLD_FILE_NAME=*t100.c3d\n/NEW_FILE_NAME=out.c3d\n"
                                 "/POLYGON_SEGMENT_ARRAY=PEL+RFE\n/KSX_SEGMENT_ARRAY=RPV+RTH\n;\n");
  const std::string log = Home() + "/polygon.txt", status = Home() + "/status.txt";
  Shell("(trap '' XFSZ; ulimit -f 8; '" + std::string(KESTROVA_PROGRAM) + "' t100.c3d -s write.kss --batch 2>&1; echo $? > '" +
            status + "') | cat > '" + log + "'",
        trial.parent_path().string());
  const std::string out = ReadAll(log);
  EXPECT_EQ(std::atoi(ReadAll(status).c_str()), kw::app::kBatchLoggedErrors) << out;
  EXPECT_TRUE(LineWith(out, {"Error!", (trial.parent_path() / "out.c3d").string(), "File too large"})) << out;
  EXPECT_EQ(out.find("Exported File"), std::string::npos) << out;
  EXPECT_EQ(out.find("Exported Successfully"), std::string::npos) << out;
  for (const char* name : {"out.mkr", "out.c3d"})
    EXPECT_TRUE(ReadAll((trial.parent_path() / name).string()) == "the old file") << name;
  EXPECT_EQ(FilesIn(trial.parent_path().string()),
            (std::vector<std::string>{"out.c3d", "out.mkr", "t100.c3d", "write.kss"}));

  // With room for both, both are written and claimed.
  std::string roomy;
  ASSERT_EQ(Batch("t100.c3d -s write.kss --batch", roomy, trial.parent_path().string()), 0) << roomy;
  EXPECT_TRUE(LineWith(roomy, {"Exported File", "out.mkr"})) << roomy;
  EXPECT_TRUE(LineWith(roomy, {"out.c3d", "Exported Successfully"})) << roomy;
  EXPECT_NE(ReadAll((trial.parent_path() / "out.mkr").string()), "the old file");
  EXPECT_EQ(ReadAll((trial.parent_path() / "out.c3d").string()).size() % 512, 0u);
}

// The Polygon export reads each event icon whole: an icon that is no number, first, among or last
// in the list, stops the export with an Error! naming it, and no file is written; a number in
// another form ("1e0", " 2 ") is the icon it reads as.
TEST_F(BatchWriteBackTest, APolygonExportReadsItsEventIconsWhole) {
  const fs::path trial = Trial("icons", "t100.c3d");
  const struct {
    const char* icons;
    const char* refused;  // nullptr: exported
  } cases[] = {{"1,5+1+2", "1,5"}, {"1+12abc+2", "12abc"}, {"1+2+nan", "nan"}, {"70000+1", "70000"},
               {"1e+2", "1e"},     {"1e0+ 2 +3e2", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icons);
    fs::remove(trial.parent_path() / "out.c3d");
    fs::remove(trial.parent_path() / "out.mkr");
    Write("icons/write.kss", "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() +
                                 "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + std::string(KESTROVA_SAMPLES) +
                                 "/lower_body.mdh\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=*t100.c3d\n;\n"
                                 "Export_Polygon_C3DFile\n/OLD_FILE_NAME=*t100.c3d\n/NEW_FILE_NAME=out.c3d\n"
                                 "/KSX_EVENT_NAME=RHS+LHS+RTO\n/POLYGON_EVENT_NAME=Foot Strike+Foot Strike+Foot Off\n"
                                 "/POLYGON_EVENT_ICON=" + std::string(c.icons) + "\n;\n");
    std::string out;
    const int status = Batch("t100.c3d -s write.kss --batch", out, trial.parent_path().string());
    if (c.refused == nullptr) {
      EXPECT_EQ(status, 0) << out;
      EXPECT_TRUE(fs::exists(trial.parent_path() / "out.c3d")) << out;
      continue;
    }
    EXPECT_EQ(status, kw::app::kBatchLoggedErrors) << out;
    EXPECT_TRUE(LineWith(out, {"Error!", "POLYGON_EVENT_ICON", std::string("\"") + c.refused + "\""})) << out;
    EXPECT_FALSE(fs::exists(trial.parent_path() / "out.c3d")) << out;
    EXPECT_FALSE(fs::exists(trial.parent_path() / "out.mkr")) << out;
  }
}

// An export of several trials to one fixed name writes the first and refuses the next, which would
// replace the file just written and claimed: an "Error!" names it, and it keeps the first trial's
// data.
TEST_F(BatchWriteBackTest, AnExportOfSeveralTrialsToOneNameKeepsTheFirst) {
  const fs::path trial = Trial("many", "t100.c3d");
  const fs::path standing = trial.parent_path() / "standing.c3d";
  fs::copy_file(Standing(), standing);
  const std::string walkFrames = Parameter(trial, "POINT:FRAMES").back();
  ASSERT_NE(walkFrames, Parameter(standing, "POINT:FRAMES").back());
  for (const std::string command : {"Export_C3DFile", "Export_Polygon_C3DFile"}) {
    SCOPED_TRACE(command);
    const fs::path output = trial.parent_path() / "export.c3d";
    fs::remove(output);
    Write("many/export.kss", command + "\n/OLD_FILE_NAME=*t100.c3d+*standing.c3d\n/NEW_FILE_NAME=export.c3d\n;\n");
    std::string out;
    EXPECT_EQ(Batch("t100.c3d standing.c3d -s export.kss --batch", out, trial.parent_path().string()),
              kw::app::kBatchLoggedErrors)
        << out;
    EXPECT_TRUE(LineWith(out, {"Error!", output.string(), "would replace the file this command has just written"}))
        << out;
    EXPECT_EQ(out.find("existed and was replaced"), std::string::npos) << out;
    EXPECT_EQ(Parameter(output, "POINT:FRAMES").back(), walkFrames);
    EXPECT_EQ(FilesIn(trial.parent_path().string()),
              (std::vector<std::string>{"export.c3d", "export.kss", "standing.c3d", "t100.c3d"}));
  }
}

// An output that would replace a file the run has open, however it is named (by its path, by a
// name placed beside the trial, through a link to its folder, through "sub/..", a symbolic or a
// hard link to it), is refused by every kind of writer, the C3D exports that write a trial's data
// among them: an "Error!" names the file, the run ends with 1, and the trials, the workspace and
// the script keep every byte.
TEST_F(BatchWriteBackTest, AnOutputNeverReplacesAFileTheRunHasOpen) {
  const fs::path trial = Trial("open", "t100.c3d");
  const fs::path folder = trial.parent_path();
  const fs::path standing = folder / "standing.c3d";
  const fs::path workspace = folder / "workspace.kwo";
  const fs::path script = folder / "out.kss";
  fs::create_directory_symlink(folder, fs::path(settings.folder.path()) / "link");
  // Other names of the trial, outside its folder.
  const fs::path outside(settings.folder.path());
  fs::create_directories(outside / "sub");
  std::string out;
  fs::copy_file(Standing(), standing);
  Write("open/out.kss", "File_Save_As\n/FILE_NAME=workspace.kwo\n;\n");
  ASSERT_EQ(Batch("t100.c3d standing.c3d -s out.kss --batch", out, folder.string()), 0) << out;
  const std::string ascii = "Export_Data_To_Ascii_File\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n/FILE_NAME=";
  const struct {
    std::string script;
    std::string files;  // named on the command line
    fs::path open;      // the file the output would replace
  } cases[] = {
      {ascii + trial.string() + "\n;\n", "t100.c3d standing.c3d", trial},
      {ascii + "t100.c3d\n;\n", "t100.c3d", trial},
      {"Export_Data_To_Matfile\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n/FILE_NAME=" + settings.folder.path() +
           "/link/t100.c3d\n;\n",
       "t100.c3d", trial},
      {"Export_C3DFile\n/OLD_FILE_NAME=*t100.c3d\n/NEW_FILE_NAME=standing.c3d\n;\n", "t100.c3d standing.c3d", standing},
      {"File_Save_As\n/FILE_NAME=" + standing.string() + "\n;\n", "t100.c3d standing.c3d", standing},
      {ascii + "out.kss\n;\n", "t100.c3d", script},
      {ascii + "workspace.kwo\n;\n", "workspace.kwo", workspace},
  };
  std::vector<std::tuple<std::string, std::string, fs::path>> named;  // script, files, the open file
  for (const auto& c : cases) named.emplace_back(c.script, c.files, c.open);
  const std::string polygon = "Export_Polygon_C3DFile\n/OLD_FILE_NAME=*t100.c3d\n/NEW_FILE_NAME=";
  for (const fs::path& other : {outside / "sub" / ".." / "open" / "t100.c3d", outside / "symbolic.c3d", outside / "hard.c3d"})
    named.emplace_back(polygon + other.string() + "\n;\n", "t100.c3d", trial);
  for (const fs::path& other : {outside / "symbolic.c3d", outside / "hard.c3d"})
    named.emplace_back("Export_C3DFile\n/OLD_FILE_NAME=*t100.c3d\n/NEW_FILE_NAME=" + other.string() + "\n;\n",
                       "t100.c3d", trial);
  const std::string walk = ReadAll(Walking()), still = ReadAll(Standing()), saved = ReadAll(workspace.string());
  for (const auto& [text, files, open] : named) {
    SCOPED_TRACE(text);
    fs::copy_file(Walking(), trial, fs::copy_options::overwrite_existing);
    fs::copy_file(Standing(), standing, fs::copy_options::overwrite_existing);
    for (const char* name : {"symbolic.c3d", "hard.c3d"}) fs::remove(outside / name);
    fs::create_symlink(trial, outside / "symbolic.c3d");
    fs::create_hard_link(trial, outside / "hard.c3d");
    Write("open/out.kss", text);
    EXPECT_EQ(Batch(files + " -s out.kss --batch", out, folder.string()), kw::app::kBatchLoggedErrors) << out;
    EXPECT_TRUE(LineWith(out, {"Error!", open.filename().string(), "would replace"})) << out;
    EXPECT_TRUE(ReadAll(trial.string()) == walk);
    EXPECT_TRUE(ReadAll(standing.string()) == still);
    EXPECT_TRUE(ReadAll(workspace.string()) == saved);
    EXPECT_EQ(ReadAll(script.string()), text);
    EXPECT_EQ(FilesIn(folder.string()),
              (std::vector<std::string>{"out.kss", "standing.c3d", "t100.c3d", "workspace.kwo", "workspace.kwo.kwx"}));
  }
}

// A write-back that changes nothing writes nothing: corners from landmarks without a location, or
// from landmarks at one point (no plane, and no force), leave the platform as it was, the run ends
// with 1 and the trial keeps every byte.
TEST_F(BatchWriteBackTest, ACornerUpdateThatUpdatedNothingWritesNothing) {
  struct Case {
    const char* landmarks;  // the definition of each of C1 to C4
    const char* error;
  };
  const Case cases[] = {
      // Landmarks of markers the standing trial does not have.
      {"/USE_TARGETS=TRUE\n/TARGET_TYPES=TARGET+TARGET+TARGET\n/TARGET_NAMES=NO1+NO2+NO3\n",
       "Error! Landmark C1 has no location; the corners of FP2 were left unchanged"},
      // Four landmarks at one place on the right shank.
      {"/SEGMENT_NAME=RSK\n/USE_PERCENTAGE=FALSE\n/MCSX=0.01\n/MCSY=-0.02\n/MCSZ=0.15\n",
       "Error! The landmarks C1, C2, C3 and C4 span no plane (they are at one place or on one line); the corners of "
       "FP2 were left unchanged"},
  };
  const fs::path trial = Trial("corners", "t100.c3d");
  const fs::path standing = trial.parent_path() / "standing.c3d";
  fs::copy_file(Standing(), standing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string script = "Create_Hybrid_Model\n/CALIBRATION_FILE=" + standing.string() +
                         "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + std::string(KESTROVA_SAMPLES) +
                         "/lower_body.mdh\n;\n";
    for (const char* name : {"C1", "C2", "C3", "C4"})
      script += std::string("Add_Landmark\n/LANDMARK_NAME=") + name + "\n" + c.landmarks + ";\n";
    script +=
        "Build_Model\n;\nUpdate_Force_Corners\n/CALIBRATION_FILE=*standing.c3d\n/MOTION_FILE_NAMES=*t100.c3d\n"
        "/FORCE_OBJECT_NAMES=FP2\n/CORNER_LANDMARK_1=C1\n/CORNER_LANDMARK_2=C2\n/CORNER_LANDMARK_3=C3\n"
        "/CORNER_LANDMARK_4=C4\n/UPDATE_C3D_FILE=TRUE\n;\n";
    Write("corners/corners.kss", script);
    std::string out;
    EXPECT_EQ(Batch("t100.c3d -s corners.kss --batch", out, trial.parent_path().string()),
              kw::app::kBatchLoggedErrors)
        << out;
    EXPECT_TRUE(LineWith(out, {c.error})) << out;
    EXPECT_EQ(out.find("Info : Updated FP2"), std::string::npos) << out;
    EXPECT_EQ(out.find("existed and was replaced"), std::string::npos) << out;
    EXPECT_TRUE(ReadAll(trial.string()) == ReadAll(Walking()));
  }
}

// A trial without frames is exported without frames: the header's range and POINT:FRAMES say no
// frame, and nothing follows the parameter section.
TEST_F(BatchWriteBackTest, ATrialWithoutFramesIsExportedWithoutFrames) {
  const fs::path trial = Trial("empty", "t100.c3d");
  std::string bytes = ReadAll(trial.string());
  bytes[8] = bytes[9] = 0;  // the header's last frame 0, before its first
  std::ofstream(trial, std::ios::binary | std::ios::trunc) << bytes;
  Write("empty/export.kss", "Export_C3DFile\n/OLD_FILE_NAME=*t100.c3d\n/NEW_FILE_NAME=export.c3d\n;\n");
  std::string out;
  EXPECT_EQ(Batch("t100.c3d -s export.kss --batch", out, trial.parent_path().string()), 0) << out;
  const fs::path exported = trial.parent_path() / "export.c3d";
  ASSERT_TRUE(fs::exists(exported)) << out;
  std::stringstream decoded(
      CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + exported.string() + "'"));
  std::string line;
  while (std::getline(decoded, line) && line.rfind("frames\t", 0) != 0) {
  }
  EXPECT_EQ(line.substr(line.rfind('\t') + 1), "0") << line;
  EXPECT_EQ(Parameter(exported, "POINT:FRAMES"), (std::vector<std::string>{"2", "", "0"}));
  const std::vector<std::string> start = Parameter(exported, "POINT:DATA_START");
  ASSERT_EQ(start.size(), 3u);
  EXPECT_EQ(fs::file_size(exported), (std::stoul(start[2]) - 1) * 512) << "no data bytes";
}

// Every kind of output named as a symbolic link to a file not made yet: the link stays and the file
// it names is made, with the workspace's index beside that file. A link into a folder that does not
// exist writes nothing: one Error! names the output and says why, and the link stays as it was.
TEST_F(BatchWriteBackTest, AnOutputThroughALinkToNothingMakesTheFileTheLinkNames) {
  const fs::path trials = CopiedSamples("trials");
  const fs::path real = trials / "real";
  fs::create_directories(real);
  fs::create_directories(trials / "out");
  fs::create_directories(fs::path(settings.folder.path()) / "elsewhere" / "sub");
  fs::create_directories(trials / "hops");
  std::vector<std::pair<fs::path, fs::path>> links;  // the link, the file it names
  int kind = 0;
  for (const char* name : kWrittenBesideTheTrial) {
    std::string flat = name;
    std::replace(flat.begin(), flat.end(), '/', '_');
    const fs::path link = trials / name, made = real / ("made_" + flat);
    links.emplace_back(link, made);
    // Named by its full path, relative to the link's folder, or through a link to it.
    switch (kind++ % 3) {
      case 0: fs::create_symlink(made, link); break;
      case 1: fs::create_symlink(fs::relative(made, link.parent_path()), link); break;
      case 2:
        fs::create_symlink(made, trials / "hops" / flat);
        fs::create_symlink(trials / "hops" / flat, link);
        break;
    }
  }
  const std::string script = Write("writers.kss", SampleScript(trials) + WritingCommands());
  std::string out;
  EXPECT_EQ(Batch("'" + (trials / "Walking_Hybrid_2.c3d").string() + "' -s '" + script + "' --batch", out,
                  trials.string()),
            0)
      << out;
  for (const auto& [link, made] : links) {
    SCOPED_TRACE(link.string());
    ASSERT_TRUE(fs::is_symlink(link)) << out;
    EXPECT_TRUE(fs::is_regular_file(made)) << out;
    EXPECT_TRUE(fs::equivalent(link, made));
  }
  EXPECT_TRUE(fs::is_regular_file(real / "made_workspace.kwo.kwx")) << "the index lies beside the workspace";
  EXPECT_FALSE(fs::exists(trials / "workspace.kwo.kwx"));

  const fs::path walk = Trial("nowhere", "walk.c3d");
  const fs::path missing = walk.parent_path() / "missing";
  const struct {
    std::string name;
    std::string command;
  } cases[] = {
      {"ascii.txt", "Export_Data_To_Ascii_File\n/FILE_NAME=ascii.txt\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n"},
      {"export.c3d", "Export_C3DFile\n/OLD_FILE_NAME=*walk.c3d\n/NEW_FILE_NAME=export.c3d\n;\n"},
      {"saved.kwo", "File_Save_As\n/FILE_NAME=saved.kwo\n;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path link = walk.parent_path() / c.name;
    fs::create_symlink(missing / c.name, link);
    Write("nowhere/out.kss", c.command);
    EXPECT_EQ(Batch("walk.c3d -s out.kss --batch", out, walk.parent_path().string()), kw::app::kBatchLoggedErrors)
        << out;
    EXPECT_TRUE(LineWith(out, {"Error!", link.string(), (missing / c.name).string(), "does not exist"})) << out;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(missing));
    std::vector<std::string> kept = {c.name, "out.kss", "walk.c3d"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FilesIn(walk.parent_path().string()), kept);
    fs::remove(link);
  }
}

// Every kind of output written again over the files of a first run, after another user was made
// their owner, in another group, with other permissions: each file replaced keeps its owner, group
// and permissions, the workspace's index among them.
TEST_F(BatchWriteBackTest, AReplacedOutputKeepsItsOwnerGroupAndPermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
  const fs::path trials = CopiedSamples("trials");
  fs::create_directories(trials / "out");
  fs::create_directories(fs::path(settings.folder.path()) / "elsewhere" / "sub");
  const std::string script = Write("writers.kss", SampleScript(trials) + WritingCommands());
  const std::string run = "'" + (trials / "Walking_Hybrid_2.c3d").string() + "' -s '" + script + "' --batch";
  std::string out;
  ASSERT_EQ(Batch(run, out, trials.string()), 0) << out;
  std::vector<std::string> names(std::begin(kWrittenBesideTheTrial), std::end(kWrittenBesideTheTrial));
  names.push_back("workspace.kwo.kwx");
  for (const std::string& name : names) {
    const fs::path file = trials / name;
    ASSERT_TRUE(fs::is_regular_file(file)) << name;
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0) << name;
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0) << name;
  }
  ASSERT_EQ(Batch(run, out, trials.string()), 0) << out;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path file = trials / name;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_NE(out.find("The file " + file.string() + " existed and was replaced."), std::string::npos) << out;
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
  }
}

// A second trial of one file (the tree's "walk.c3d Copy", the walk opened again with a suffix) is
// no owner of that file: exported over it, by any name of it, it is refused as any other trial's
// export would be, and the walk keeps every byte. Exported elsewhere, it is written.
TEST_F(BatchWriteBackTest, ASecondTrialOfAFileNeverReplacesThatFile) {
  const fs::path walk = Trial("copy", "walk.c3d");
  const std::string folder = walk.parent_path().string();
  const std::string bytes = ReadAll(walk.string());
  const std::string open = "File_Open\n/FILE_NAME=" + walk.string() + "\n/SUFFIX=Copy\n;\n";
  const std::string exportCopy = "Export_C3DFile\n/OLD_FILE_NAME=" + walk.string() +
                                 " Copy\n/EXPORT_START_FRAME=10\n/EXPORT_END_FRAME=20\n/NEW_FILE_NAME=";
  fs::create_symlink(walk, walk.parent_path() / "link.c3d");
  const struct {
    std::string script;
    std::string files;  // named on the command line
  } cases[] = {
      {open + exportCopy + walk.string() + "\n;\n", "walk.c3d"},
      {open + exportCopy + "walk.c3d\n;\n", "walk.c3d"},
      {open + exportCopy + (walk.parent_path() / "link.c3d").string() + "\n;\n", "walk.c3d"},
      // The first trial closed: the copy still reads its frames from the walk.
      {open + "File_Close\n/FILE_NAME=" + walk.string() + "\n;\n" + exportCopy + walk.string() + "\n;\n", "walk.c3d"},
  };
  std::string out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    fs::copy_file(Walking(), walk, fs::copy_options::overwrite_existing);
    Write("copy/out.kss", c.script);
    EXPECT_EQ(Batch(c.files + " -s out.kss --batch", out, folder), kw::app::kBatchLoggedErrors) << out;
    EXPECT_TRUE(LineWith(out, {"Error!", "would replace", "walk.c3d"})) << out;
    EXPECT_TRUE(ReadAll(walk.string()) == bytes);
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"link.c3d", "out.kss", "walk.c3d"}));
  }
  Write("copy/out.kss", open + exportCopy + "cut.c3d\n;\n");
  EXPECT_EQ(Batch("walk.c3d -s out.kss --batch", out, folder), 0) << out;
  EXPECT_TRUE(fs::is_regular_file(walk.parent_path() / "cut.c3d")) << out;
  EXPECT_TRUE(ReadAll(walk.string()) == bytes);
}

}  // namespace batch
