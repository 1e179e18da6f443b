// The imports in a batch run, where no one answers a dialog: a file parameter left empty is an
// Error! line naming the command and the parameter, never a dialog (every command of the File
// Open/Import category, from the program's registry); an NDI file found from the trial's name is
// imported without asking; and values of a signal text that cannot be imported (a column of a type
// it cannot bring, rows past the trial, cells past the header) are said in a warning naming the
// file and where they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "batch_fixture.h"
#include "core/default_messages.h"
#include "core/text_catalogue.h"
#include "kestrova_test_paths.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_table.h"

namespace batch {

namespace fs = std::filesystem;

namespace file_parameters {

class BatchFileParametersTest : public BatchTest {
 protected:
  fs::path Place(const std::string& name) const {
    const fs::path place = fs::path(settings.folder.path()) / name;
    fs::create_directories(place);
    return place;
  }
  static void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};

struct ImportCommand {
  std::string name;
  std::vector<std::string> fileParameters;  // its parameters that name a file
  // What the program's registry says names what the command writes (kw::pipeline::CommandTableRow's
  // output): the parameter that decides its output's folder; empty for none.
  std::string output;
};

std::string RegisteredOutput(const std::string& name) {
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const std::string names = kw::pipeline::kCommandTable[i].names;
    if (names.substr(0, names.find('|')) == name)
      return kw::pipeline::kCommandTable[i].output != nullptr ? kw::pipeline::kCommandTable[i].output : "";
  }
  return {};
}

// The commands of the File Open/Import category and their parameters whose names speak of a file.
std::vector<ImportCommand> RegisteredImports() {
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::vector<ImportCommand> imports;
  for (const auto& prototype : catalogue.Prototypes) {
    if (prototype->GetCategory() != "File Open/Import") continue;
    ImportCommand command{prototype->ScriptName(), {}};
    for (const auto& parameter : prototype->Parameters)
      if (parameter.CanonicalName().find("FILE") != std::string::npos)
        command.fileParameters.push_back(parameter.CanonicalName());
    imports.push_back(command);
  }
  return imports;
}

// Every command of the registry that has a parameter whose name speaks of a file, a path or a
// folder, with those parameters.
std::vector<ImportCommand> RegisteredFileCommands() {
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::vector<ImportCommand> commands;
  for (const auto& prototype : catalogue.Prototypes) {
    ImportCommand command{prototype->ScriptName(), {}};
    for (const auto& parameter : prototype->Parameters) {
      bool file = false;
      for (const std::string& name : parameter.Names)
        file = file || name.find("FILE") != std::string::npos || name.find("PATH") != std::string::npos ||
               name.find("FOLDER") != std::string::npos || name.find("DIRECTORY") != std::string::npos;
      if (file) command.fileParameters.push_back(parameter.CanonicalName());
    }
    command.output = RegisteredOutput(command.name);
    if (!command.fileParameters.empty()) commands.push_back(command);
  }
  return commands;
}

// Bytes of a little-endian number.
template <class T>
std::string Bytes(T value) {
  std::string bytes(sizeof(T), '\0');
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

}  // namespace file_parameters

using file_parameters::BatchFileParametersTest;

// Every command of the registry with a file parameter, run without parameters in a batch run on
// the walk, and again on a workspace whose trial's folder is gone (an output placed beside the
// trial has no folder): none asks for a file or a folder; a command that wanted one says which of
// its own parameters names none, in the one line that says what happened (no line after it says
// again that nothing was chosen), and any other question it asks names the command. A folder no one
// can choose is named by the parameter that decides it: for a command that writes, the one the
// registry says names its output. Runs go four at a time.
class CommandsWithoutTheirFile : public BatchFileParametersTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CommandsWithoutTheirFile, AskNoDialogAndNameTheParameter) {
  const bool folderGone = GetParam();
  const std::vector<file_parameters::ImportCommand> commands = file_parameters::RegisteredFileCommands();
  ASSERT_GT(commands.size(), 60u);
  struct Run {
    std::string out;
    int status = -1;
  };
  std::vector<Run> runs(commands.size());
  std::vector<fs::path> places;
  std::string opened = "walk#01.c3d";
  if (folderGone) {
    // A workspace of the walk in sub/, saved, then sub/ moved away: each place gets a copy.
    const fs::path made = Place("made");
    fs::create_directories(made / "sub");
    fs::copy_file(Walking(), made / "sub" / "walk#01.c3d");
    WriteFile(made / "save.kss", "File_Save_As\n/FILE_NAME=" + (made / "ws.kwo").string() + "\n;\n");
    const std::string line = "cd '" + made.string() + "' && " + Environment() + "timeout 120 '" +
                             std::string(KESTROVA_PROGRAM) + "' sub/walk#01.c3d -s save.kss --batch > out.txt 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << ReadAll((made / "out.txt").string());
    ASSERT_TRUE(fs::exists(made / "ws.kwo"));
    opened = "ws.kwo";
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    places.push_back(Place("command_" + std::to_string(i)));
    if (folderGone) {
      for (const char* file : {"ws.kwo", "ws.kwo.kwx"})
        if (fs::exists(fs::path(settings.folder.path()) / "made" / file))
          fs::copy_file(fs::path(settings.folder.path()) / "made" / file, places[i] / file);
    } else {
      fs::copy_file(Walking(), places[i] / "walk#01.c3d");
    }
    WriteFile(places[i] / "run.kss", commands[i].name + "\n;\n");
  }
  std::atomic<size_t> next{0};
  std::vector<std::future<void>> workers;
  for (int w = 0; w < 4; ++w)
    workers.push_back(std::async(std::launch::async, [&] {
      for (size_t i = next++; i < commands.size(); i = next++) {
        const std::string line = "cd '" + places[i].string() + "' && " + Environment() + "timeout 120 '" +
                                 std::string(KESTROVA_PROGRAM) + "' " + opened + " -s run.kss --batch > out.txt 2>&1";
        const int raw = std::system(line.c_str());
        runs[i].status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        runs[i].out = ReadAll((places[i] / "out.txt").string());
      }
    }));
  for (auto& w : workers) w.get();
  for (size_t i = 0; i < commands.size(); ++i) {
    const Run& run = runs[i];
    const file_parameters::ImportCommand& c = commands[i];
    SCOPED_TRACE(c.name + " (exit " + std::to_string(run.status) + ")\n" + run.out);
    EXPECT_TRUE(run.status == 0 || run.status == 1);
    std::istringstream lines(run.out);
    std::string unchosen;  // the line that said no one can choose the file, once said
    for (std::string line; std::getline(lines, line);) {
      const size_t word = line.find_first_not_of('\t');
      const bool flagged = word != std::string::npos && (line.compare(word, 6, "Error!") == 0 ||
                                                         line.compare(word, 8, "Warning!") == 0);
      const bool unanswered = line.find("no one can choose one in a batch run") != std::string::npos ||
                              line.find("needs an answer") != std::string::npos;
      if (flagged && !unanswered && !unchosen.empty())
        ADD_FAILURE() << "a line after \"" << unchosen << "\" says more of the file not chosen: " << line;
      if (line.find("needs an answer") != std::string::npos) {
        for (const char* choice : {"file choice", "folder choice", "template choice"})
          EXPECT_EQ(line.find(choice), std::string::npos) << line;
        EXPECT_TRUE(line.find("asked by " + c.name + ",") != std::string::npos ||
                    line.find("the dialog of " + c.name + " ") != std::string::npos)
            << line;
      }
      if (line.find("no one can choose one in a batch run") == std::string::npos) continue;
      if (unchosen.empty()) unchosen = line.substr(word);
      bool own = false;
      for (const std::string& parameter : c.fileParameters)
        for (const char* what : {" names no file", " names no folder"})
          if (line.find("Error! " + c.name + ": " + parameter + what) != std::string::npos) {
            own = true;
            if (std::string(what) == " names no folder" && !c.output.empty())
              EXPECT_EQ(parameter, c.output) << "the folder is decided by " << c.output << ": " << line;
          }
      EXPECT_TRUE(own) << line;
    }
    // A question no one answered leaves no file written anyway (in the folder it would start in).
    if (unchosen.empty()) continue;
    std::vector<std::string> written;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(places[i])) {
      const std::string name = fs::relative(entry.path(), places[i]).string();
      if (entry.is_regular_file() && name != "walk#01.c3d" && name != "run.kss" && name != "out.txt" &&
          name != "ws.kwo" && name != "ws.kwo.kwx")
        written.push_back(name);
    }
    EXPECT_EQ(written, std::vector<std::string>{}) << unchosen;
  }
}

INSTANTIATE_TEST_SUITE_P(BatchFileParametersTest, CommandsWithoutTheirFile, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnAWorkspaceWhoseTrialsFolderIsGone" : "OnTheWalk";
                         });

// Each import of the registry run without parameters on a trial that has no file beside it: no
// dialog is asked for; a command that wanted a file says which of its parameters names none. The
// commands that asked for their file in a dialog are named: each says so.
TEST_F(BatchFileParametersTest, AnImportWithoutItsFileAsksNoDialogAndNamesTheParameter) {
  const std::vector<file_parameters::ImportCommand> imports = file_parameters::RegisteredImports();
  ASSERT_GT(imports.size(), 20u);
  const struct {
    const char* command;
    const char* parameter;
  } asked[] = {{"File_Open", "FILE_NAME"},
               {"Import_Analog_NDI_Signals", "IMPORT_FILE_NAME"},
               {"Import_Analog_SON_Signals", "FILE_NAME"},
               {"Import_Analog_Bioware_Signals", "FILE_NAME"},
               {"Import_Signals_From_C3D_File", "IMPORT_FILE_NAME"},
               {"Import_Data_From_Ascii_File", "FILE_NAME"},
               {"Merge_Aurora_Files", "INPUT_FILE_NAMES"}};
  struct Run {
    std::string out;
    int status = -1;
  };
  std::vector<Run> runs(imports.size());
  for (size_t i = 0; i < imports.size(); ++i) {
    const fs::path place = Place("import_" + std::to_string(i));
    fs::copy_file(Walking(), place / "walk#01.c3d");
    WriteFile(place / "run.kss", imports[i].name + "\n;\n");
    runs[i].status = Batch("walk#01.c3d -s run.kss --batch", runs[i].out, place.string());
  }
  for (size_t i = 0; i < imports.size(); ++i) {
    const Run& run = runs[i];
    const file_parameters::ImportCommand& c = imports[i];
    SCOPED_TRACE(c.name + " (exit " + std::to_string(run.status) + ")\n" + run.out);
    EXPECT_TRUE(run.status == 0 || run.status == 1);
    EXPECT_EQ(run.out.find("the file choice"), std::string::npos);
    EXPECT_EQ(run.out.find("needs an answer"), std::string::npos);
    // A parameter said to name no file is one of the command's own.
    for (size_t at = run.out.find(" names no file"); at != std::string::npos; at = run.out.find(" names no file", at + 1)) {
      const size_t start = run.out.rfind('\n', at) + 1;
      const std::string line = run.out.substr(start, at - start);
      bool own = false;
      for (const std::string& parameter : c.fileParameters)
        own = own || line.find("Error! " + c.name + ": " + parameter) != std::string::npos;
      EXPECT_TRUE(own) << line;
    }
    for (const auto& a : asked) {
      if (c.name != a.command) continue;
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.out.find(std::string("Error! ") + a.command + ": " + a.parameter + " names no file"),
                std::string::npos);
    }
  }
  for (const auto& a : asked) {
    bool registered = false;
    for (const file_parameters::ImportCommand& c : imports) registered = registered || c.name == a.command;
    EXPECT_TRUE(registered) << a.command;
  }
}

// A trial R#004.c3d with its NDI file V1#004.dat beside it: in a batch run the command without
// IMPORT_FILE_NAME imports the file it finds (no dialog, no Error!), its first channel A01 holding
// the file's samples (at the walk's own analog rate, one sample a frame, nothing resampled).
TEST_F(BatchFileParametersTest, AnNdiFileFoundFromTheTrialsNameIsImportedWithoutAsking) {
  const fs::path place = Place("ndi");
  fs::copy_file(Walking(), place / "R#004.c3d");
  constexpr int kRecords = 541;
  std::string bytes = " " + file_parameters::Bytes<int16_t>(2) + file_parameters::Bytes<int16_t>(1) +
                      file_parameters::Bytes<int32_t>(kRecords) + file_parameters::Bytes<float>(240.0f);
  bytes.resize(256, '\0');
  for (int r = 0; r < kRecords; ++r)
    bytes += file_parameters::Bytes<float>(0.5f + 0.25f * r) + file_parameters::Bytes<float>(-1.0f * r);
  WriteFile(place / "V1#004.dat", bytes);
  WriteFile(place / "run.kss",
            "Import_Analog_NDI_Signals\n;\n"
            "Export_Data_To_Ascii_File\n/FILE_NAME=ndi.txt\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=A01\n;\n");
  std::string out;
  EXPECT_EQ(Batch("R#004.c3d -s run.kss --batch", out, place.string()), 0) << out;
  EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
  EXPECT_TRUE(LineHolding(out, {"... Importing file: ", "V1#004.dat"})) << out;
  // The numbers of its column: the component row's 0, then one a frame.
  const std::vector<double> a01 = ExportedColumn(ReadAll((place / "ndi.txt").string()), "A01");
  ASSERT_EQ(a01.size(), static_cast<size_t>(kRecords) + 1) << out;
  EXPECT_DOUBLE_EQ(a01[1], 0.5);
  EXPECT_DOUBLE_EQ(a01[kRecords], 0.5 + 0.25 * (kRecords - 1));
}

// The walk's R_ASIS exported as signal text, one of its three columns (the first, middle or last)
// then typed LANDMARK, which a signal text cannot bring in: the two others are imported, and a
// warning names the file and the column left out. All three typed so: nothing is imported, an
// Error! naming the file.
TEST_F(BatchFileParametersTest, ASignalTextColumnThatCannotBeImportedIsSaidWhereverItStands) {
  const fs::path place = Place("landmark");
  const std::string exported = ExportedWalkMarker(place, "asis.txt");
  ASSERT_FALSE(exported.empty());
  std::string out;
  // The type row (the third line): an empty cell for the item, then one a column.
  std::vector<std::string> lines;
  std::istringstream in(exported);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 5u);
  const std::vector<std::vector<std::string>> typeRow = SplitRows(lines[2]);
  ASSERT_EQ(typeRow.size(), 1u);
  ASSERT_EQ(typeRow[0].size(), 4u) << lines[2];
  const auto typed = [&](const std::vector<size_t>& columns) {
    std::vector<std::string> cells = typeRow[0];
    for (size_t c : columns) cells[c] = "LANDMARK";
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == 2) {
        for (size_t c = 0; c < cells.size(); ++c) text += (c == 0 ? "" : "\t") + cells[c];
      } else {
        text += lines[i];
      }
      text += "\n";
    }
    return text;
  };
  const char* components[] = {"", "X", "Y", "Z"};
  for (size_t column = 1; column <= 3; ++column) {
    SCOPED_TRACE("LANDMARK in column " + std::to_string(column));
    const fs::path text = place / ("lm" + std::to_string(column) + ".txt");
    WriteFile(text, typed({column}));
    WriteFile(place / "import.kss", "Import_Data_From_Ascii_File\n/FILE_NAME=" + text.filename().string() + "\n;\n");
    EXPECT_EQ(Batch("w.c3d -s import.kss --batch", out, place.string()), 0) << out;
    EXPECT_TRUE(LineHolding(out, {"Warning!", text.filename().string(), "column " + std::to_string(column + 1), "LANDMARK",
                                  std::string("::") + components[column], "left out"}))
        << out;
    EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
  }
  const fs::path all = place / "lm_all.txt";
  WriteFile(all, typed({1, 2, 3}));
  WriteFile(place / "import.kss", "Import_Data_From_Ascii_File\n/FILE_NAME=lm_all.txt\n;\n");
  EXPECT_EQ(Batch("w.c3d -s import.kss --batch", out, place.string()), 1) << out;
  EXPECT_TRUE(LineHolding(out, {"Error!", all.filename().string(), "none of its columns"})) << out;
}

// A signal text that gives a signal some of its components: those it does not give are missing
// (an empty cell when exported again), never 0, and the others keep their values and places. The
// walk's R_ASIS exported, typed as a marker, a force or a derived signal, one column (the first,
// middle or last component) then cut from every line.
TEST_F(BatchFileParametersTest, AComponentASignalTextDoesNotGiveIsMissing) {
  const fs::path place = Place("components");
  const std::string exported = ExportedWalkMarker(place, "whole.txt");
  ASSERT_FALSE(exported.empty());
  std::string out;
  const std::vector<std::vector<std::string>> whole = ExportedNumberRows(exported);
  ASSERT_GT(whole.size(), 10u) << out;
  ASSERT_EQ(whole[5].size(), 4u);
  const struct {
    const char* type;
    const char* folder;
  } signals[] = {{"TARGET", "ORIGINAL"}, {"FORCE", "IMPORTED"}, {"DERIVED", "IMPORTED"}};
  for (const auto& signal : signals) {
    SCOPED_TRACE(signal.type);
    for (size_t cut = 1; cut <= 3; ++cut) {
      SCOPED_TRACE("component " + std::to_string(cut - 1) + " cut");
      std::string text;
      std::istringstream in(exported);
      int n = 0;
      for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream cellsOf(line);
        for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
        cells.resize(4);
        ++n;
        for (size_t c = 1; c <= 3; ++c) {
          if (n == 3) cells[c] = signal.type;
          if (n == 4) cells[c] = signal.folder;
        }
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(cut));
        for (size_t c = 0; c < cells.size(); ++c) text += (c == 0 ? "" : "\t") + cells[c];
        text += "\n";
      }
      WriteFile(place / "cut.txt", text);
      WriteFile(place / "again.kss", std::string("Import_Data_From_Ascii_File\n/FILE_NAME=cut.txt\n;\n"
                                                 "Export_Data_To_Ascii_File\n/SIGNAL_TYPES=") +
                                         signal.type + "\n/SIGNAL_FOLDER=" + signal.folder +
                                         "\n/SIGNAL_NAMES=R_ASIS\n/FILE_NAME=back.txt\n;\n");
      ASSERT_EQ(Batch("w.c3d -s again.kss --batch", out, place.string()), 0) << out;
      std::vector<std::vector<std::string>> back = ExportedNumberRows(ReadAll((place / "back.txt").string()));
      // A force is exported at the analog rate: the file's rows are its first samples.
      ASSERT_GE(back.size(), whole.size()) << out;
      for (size_t r : {size_t{0}, whole.size() / 2, whole.size() - 1}) {
        back[r].resize(4);  // an empty last cell ends the line
        for (size_t c = 1; c <= 3; ++c)
          EXPECT_EQ(back[r][c], c == cut ? std::string() : whole[r][c]) << "row " << r << " cell " << c;
      }
    }
  }
}

// Three channels of a marker text (TRC) and of an analog text (ANC) opened in a batch run, a name
// given twice wherever it stands (first and middle, first and last, middle and last), and the
// repeat's own number a later channel's name: each channel keeps the values of its own column,
// the repeat takes a name no other channel has, and a warning names the file.
TEST_F(BatchFileParametersTest, ARepeatedNameTakesAFreeNameWhereverItStands) {
  const fs::path place = Place("repeats");
  const struct {
    std::vector<std::string> given;
    std::vector<std::string> named;
  } cases[] = {{{"A", "A", "B"}, {"A", "A_2", "B"}},
               {{"A", "B", "A"}, {"A", "B", "A_2"}},
               {{"B", "A", "A"}, {"B", "A", "A_2"}},
               {{"A", "A", "A_2"}, {"A", "A_3", "A_2"}}};
  constexpr size_t kRows = 12;
  for (const bool markers : {true, false}) {
    for (size_t n = 0; n < std::size(cases); ++n) {
      const auto& c = cases[n];
      const std::string name = std::string(markers ? "m" : "a") + std::to_string(n) + (markers ? ".trc" : ".anc");
      SCOPED_TRACE(name);
      std::string text;
      if (markers) {
        text = "PathFileType\t4\t(X/Y/Z)\t" + name +
               "\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
               "100\t100\t" + std::to_string(kRows) + "\t3\tmm\t100\t1\t" + std::to_string(kRows) + "\nFrame#\tTime";
        for (const std::string& given : c.given) text += "\t" + given + "\t\t";
        text += "\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\tX3\tY3\tZ3\n\n";
      } else {
        text = "File_Type:\t1.00\tGeneration#:\t1.00\tChannels:\t3\nBoard_Type:\tNational\tPolarity:\tBipolar\n"
               "Trial_Name:\tv\tDuration(Sec.):\t0.110\t#Channels:\t3\nBitDepth:\t16\tPreciseRate:\t100.000\n\n\nName";
        for (const std::string& given : c.given) text += "\t" + given;
        text += "\nRate\t100\t100\t100\nRange\t10000\t10000\t10000\n";
      }
      // Channel k holds 100 (k + 1) + i in row i.
      for (size_t i = 0; i < kRows; ++i) {
        text += markers ? std::to_string(i + 1) + "\t" + std::to_string(i * 0.01) : std::to_string(i * 0.01);
        for (size_t k = 0; k < 3; ++k)
          for (size_t axis = 0; axis < (markers ? 3u : 1u); ++axis) text += "\t" + std::to_string(100 * (k + 1) + i + axis);
        text += "\n";
      }
      WriteFile(place / name, text);
      std::string names;
      for (const std::string& named : c.named) names += (names.empty() ? "" : "+") + named;
      WriteFile(place / "open.kss", "File_Open\n/FILE_NAME=" + name + "\n;\nExport_Data_To_Ascii_File\n/SIGNAL_TYPES=" +
                                        (markers ? "TARGET" : "ANALOG") + "\n/SIGNAL_NAMES=" + names +
                                        "\n/FILE_NAME=out.txt\n;\n");
      std::string out;
      EXPECT_EQ(Batch("-s open.kss --batch", out, place.string()), 0) << out;
      EXPECT_TRUE(LineHolding(out, {"Warning!", name, "the repeat is named"})) << out;
      const std::string exported = ReadAll((place / "out.txt").string());
      for (size_t k = 0; k < 3; ++k) {
        // An analog channel's component row (1) comes first; a marker's coordinates are in m.
        const std::vector<double> column = ExportedColumn(exported, c.named[k]);
        const size_t first = markers ? 0 : 1;
        ASSERT_EQ(column.size(), kRows + first) << c.named[k] << "\n" << exported;
        EXPECT_NEAR(column[first + 5], (100.0 * (k + 1) + 5) / (markers ? 1000.0 : 1.0), 1e-6)
            << c.named[k] << "\n" << exported;
      }
    }
  }
}

// The walk's R_ASIS exported as signal text, then given rows past the walk's 541 frames, a row
// with two cells past the three columns its header names, or its last column named X as its first
// is: the values that have no place are left out, each said in a warning naming the file and the
// first line or the column; the others are imported.
TEST_F(BatchFileParametersTest, SignalTextValuesPastTheTrialOrTheHeaderAreSaid) {
  const fs::path place = Place("past");
  const std::string exported = ExportedWalkMarker(place, "asis.txt");
  ASSERT_FALSE(exported.empty());
  std::string out;
  ASSERT_NE(exported.find("\n541\t"), std::string::npos);
  ASSERT_EQ(exported.find("\n542\t"), std::string::npos);
  std::string longer = exported;
  for (int frame = 542; frame <= 545; ++frame) longer += std::to_string(frame) + "\t2.0\t0.0\t0.8\n";
  // Line 10 is the row of frame 5; the five header lines come first.
  std::string wider;
  std::istringstream in(exported);
  int n = 0;
  for (std::string line; std::getline(in, line);) wider += line + (++n == 10 ? "\t5.5\t6.6\n" : "\n");
  // The last column named X as the first is: the first keeps its values.
  std::string twice;
  std::istringstream again(exported);
  n = 0;
  for (std::string line; std::getline(again, line);) {
    if (++n == 5) line = line.substr(0, line.rfind('\t')) + "\tX";
    twice += line + "\n";
  }
  const struct {
    const char* file;
    std::string text;
    std::vector<std::string> said;
  } cases[] = {{"longer.txt", longer, {"line 547", "TARGET::ORIGINAL::R_ASIS", "541 frames", "left out"}},
               {"wider.txt", wider, {"1 row holds 2 cells past the 3 columns", "line 10", "left out"}},
               {"twice.txt", twice, {"column 4", "R_ASIS::X", "column 2", "left out"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(place / c.file, c.text);
    WriteFile(place / "import.kss", std::string("Import_Data_From_Ascii_File\n/FILE_NAME=") + c.file + "\n;\n");
    EXPECT_EQ(Batch("w.c3d -s import.kss --batch", out, place.string()), 0) << out;
    std::vector<std::string> parts = {"Warning!", c.file};
    parts.insert(parts.end(), c.said.begin(), c.said.end());
    bool said = false;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      bool all = true;
      for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
      said = said || all;
    }
    EXPECT_TRUE(said) << out;
  }
  // After twice.txt, the marker's X is the first column's.
  WriteFile(place / "again.kss",
            "Import_Data_From_Ascii_File\n/FILE_NAME=twice.txt\n;\n" + ExportMarkerScript("back.txt"));
  EXPECT_EQ(Batch("w.c3d -s again.kss --batch", out, place.string()), 0) << out;
  EXPECT_EQ(ExportedColumn(ReadAll((place / "back.txt").string()), "R_ASIS"), ExportedColumn(exported, "R_ASIS"));
  // The file as exported reads without a word.
  WriteFile(place / "import.kss", "Import_Data_From_Ascii_File\n/FILE_NAME=asis.txt\n;\n");
  EXPECT_EQ(Batch("w.c3d -s import.kss --batch", out, place.string()), 0) << out;
  EXPECT_EQ(out.find("Warning!"), std::string::npos) << out;
}

}  // namespace batch

namespace batch {

// A batch run asks no one: no line of its log says a user was prompted. Every message of the
// catalogue that says so is one the prompt rule writes (UserPromptedMessages), and the commands
// that write one, run where they would ask, say the question they could not ask instead.
TEST_F(BatchFileParametersTest, ABatchRunSaysNoPromptItDidNotAsk) {
  const std::vector<int32_t>& rule = UserPromptedMessages();
  std::vector<std::string> texts;
  for (size_t i = 0; i < kDefaultMessageCount; ++i) {
    std::string text = kDefaultMessages[i].text;
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("prompted") == std::string::npos) continue;
    EXPECT_NE(std::find(rule.begin(), rule.end(), kDefaultMessages[i].id), rule.end())
        << kDefaultMessages[i].id << " \"" << text << "\" says a user was prompted outside the prompt rule";
    texts.push_back(text.substr(text.find_first_not_of('\t')));
  }
  ASSERT_EQ(texts.size(), rule.size());
  const struct {
    const char* script;
    const char* asked;  // the line of the question that could not be asked
  } runs[] = {
      {"File_Open\n;\n", "Error! File_Open: FILE_NAME names no file"},
      {"Create_Hybrid_Model\n/CALIBRATION_FILE=nothere.c3d\n;\n", "asked by Create_Hybrid_Model"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.script);
    const fs::path place = Place("prompted");
    WriteFile(place / "run.kss", run.script);
    std::string out;
    EXPECT_EQ(Batch("-s run.kss --batch", out, place.string()), 1) << out;
    EXPECT_NE(out.find(run.asked), std::string::npos) << out;
    for (const std::string& text : texts) EXPECT_EQ(out.find(text), std::string::npos) << out;
  }
}

}  // namespace batch

namespace batch {

// Every command of the registry, in a batch run, given a parameter it does not have: a Warning!
// names the command and the parameter, also where another of its parameters takes a pipeline
// parameter's value (the text then shown is made again from the values), and a parameter given
// twice is said there too. A command that passes its text on unread (Call_Plugin) is left out.
TEST_F(BatchFileParametersTest, AParameterACommandDoesNotHaveIsSaidWhateverElseItIsGiven) {
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  struct Run {
    std::string command;
    std::string first;  // its first parameter, given a pipeline parameter's value (empty: none)
    std::string value;  // that value: the parameter's default, so that the command does as without
    std::string out;
  };
  std::vector<Run> runs;
  for (const auto& prototype : catalogue.Prototypes) {
    if (prototype->KeepsTextVerbatim()) continue;
    runs.push_back({prototype->ScriptName(), "", "", ""});
    if (prototype->Parameters.empty()) continue;
    const CCommandParameter& first = prototype->Parameters.front();
    runs.push_back({prototype->ScriptName(), first.CanonicalName(), first.DefaultValue, ""});
  }
  ASSERT_GT(runs.size(), 400u);
  std::vector<fs::path> places;
  for (size_t i = 0; i < runs.size(); ++i) {
    places.push_back(Place("unknown_" + std::to_string(i)));
    std::string script;
    if (!runs[i].first.empty())
      script = "Set_Pipeline_Parameter\n/PARAMETER_NAME=P\n/PARAMETER_VALUE=" + runs[i].value + "\n;\n";
    script += runs[i].command + "\n";
    if (!runs[i].first.empty()) script += "/" + runs[i].first + "=::P\n/" + runs[i].first + "=::P\n";
    script += "/ZZ_NO_SUCH_PARAMETER=1\n;\n";
    WriteFile(places[i] / "run.kss", script);
  }
  std::atomic<size_t> next{0};
  std::vector<std::future<void>> workers;
  for (int w = 0; w < 4; ++w)
    workers.push_back(std::async(std::launch::async, [&] {
      for (size_t i = next++; i < runs.size(); i = next++) {
        const std::string line = "cd '" + places[i].string() + "' && " + Environment() + "timeout 120 '" +
                                 std::string(KESTROVA_PROGRAM) + "' -s run.kss --batch > out.txt 2>&1 < /dev/null";
        (void)std::system(line.c_str());
        runs[i].out = ReadAll((places[i] / "out.txt").string());
      }
    }));
  for (auto& w : workers) w.get();
  for (const Run& run : runs) {
    SCOPED_TRACE(run.command + (run.first.empty() ? std::string() : " /" + run.first + "=::P") + "\n" + run.out);
    EXPECT_NE(run.out.find("Warning! " + run.command + " has no parameter ZZ_NO_SUCH_PARAMETER; its value is not used."),
              std::string::npos);
    if (!run.first.empty())
      EXPECT_NE(run.out.find("Warning! " + run.command + " is given " + run.first + " more than once"),
                std::string::npos);
  }
}

}  // namespace batch
