// Text files and names that are no readable file, as a lab's batch run meets them: a Delsys export
// whose numbers a spreadsheet quoted, an ANC file shorter than its header, a TRC file whose last
// whole row lacks its line end, and a directory, a FIFO or a file without read permission named as
// a trial on the command line or to File_Open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "support/as_nobody.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

const fs::path kBtkData = fs::path(KESTROVA_TESTDATA) / "importers/btkdata";

class BatchTextImportsTest : public BatchTest {
 protected:
  fs::path Place(const std::string& name) const {
    const fs::path place = fs::path(settings.folder.path()) / name;
    fs::create_directories(place);
    return place;
  }
  static void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // The frames of a C3D file by the independent decoder.
  static int DecodedFrames(const fs::path& file) {
    std::stringstream lines(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + file.string() + "'"));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("frames\t", 0) != 0) continue;
      return std::stoi(line.substr(line.rfind('\t') + 1));
    }
    return -1;
  }
};

// A Delsys label-line export of two channels at the walk's 240 Hz, its 541 rows written by row
// (a time, then the two samples).
std::string DelsysExport(const std::function<std::string(double)>& number, const std::string& separator) {
  const std::string label = " Sensor 1->Sampling frequency: 240 Number of points: 541 start: 0 Unit: V Domain Unit: s\n";
  std::string text = "Label: EMG1:" + label + "Label: EMG2:" + label + "X[s]" + separator + "EMG1" + separator + "EMG2\n";
  for (int i = 0; i < 541; ++i)
    text += number(i / 240.0) + separator + number(0.5 + 0.001 * i) + separator + number(-0.25 - 0.002 * i) + "\n";
  return text;
}

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

}  // namespace

// The same rows with their numbers between quotes, as a spreadsheet saves them, give the same
// channels and samples as the rows without quotes (with points, and with decimal commas between
// semicolons).
TEST_F(BatchTextImportsTest, ADelsysExportWithQuotedNumbersGivesTheSamplesOfTheUnquotedOne) {
  auto quoted = [](double v) { return "\"" + Fixed(v) + "\""; };
  auto comma = [](double v) {
    std::string text = Fixed(v);
    text[text.find('.')] = ',';
    return "\"" + text + "\"";
  };
  const struct {
    const char* what;
    std::string text;
  } files[] = {{"unquoted", DelsysExport(Fixed, ",")},
               {"quoted", DelsysExport(quoted, ",")},
               {"quoted decimal commas", DelsysExport(comma, ";")}};
  const std::string script =
      "Import_Analog_Signals_From_Delsys_Ascii_File\n;\n"
      "Export_Data_To_Ascii_File\n/FILE_NAME=emg.txt\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG1+EMG2\n;\n";
  std::vector<std::string> exported;
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    const fs::path place = Place(std::string("delsys_") + std::to_string(exported.size()));
    fs::copy_file(Walking(), place / "w.c3d");
    WriteFile(place / "w.csv", file.text);
    WriteFile(place / "import.kss", script);
    std::string out;
    EXPECT_EQ(Batch("w.c3d -s import.kss --batch", out, place.string()), 0) << out;
    EXPECT_EQ(out.find("Warning!"), std::string::npos) << out;
    exported.push_back(ReadAll((place / "emg.txt").string()));
    // The column's component number (1), then its 541 samples.
    const std::vector<double> emg1 = ExportedColumn(exported.back(), "EMG1");
    ASSERT_EQ(emg1.size(), 542u) << exported.back().substr(0, 400);
    EXPECT_NEAR(emg1[1], 0.5, 1e-6);
    EXPECT_NEAR(emg1[541], 1.04, 1e-6);
    const std::vector<double> emg2 = ExportedColumn(exported.back(), "EMG2");
    ASSERT_EQ(emg2.size(), 542u);
    EXPECT_NEAR(emg2[541], -1.33, 1e-6);
  }
  EXPECT_EQ(exported[1], exported[0]);
  EXPECT_EQ(exported[2], exported[0]);
}

// The walk's R_ASIS exported as signal text, its numbers then put between quotes as a spreadsheet
// saves them, and read back over the marker with Import_Data_From_Ascii_File: the marker keeps
// its samples (exported again, the same text as before).
TEST_F(BatchTextImportsTest, SignalTextWithQuotedNumbersReadsBackTheSameSamples) {
  const fs::path place = Place("signal_text");
  const std::string exported = ExportedWalkMarker(place, "asis.txt");
  ASSERT_FALSE(exported.empty());
  std::string out;
  // Every cell of the rows after the five header lines, the row number too.
  std::string quoted;
  std::istringstream lines(exported);
  int row = 0;
  for (std::string line; std::getline(lines, line); ++row) {
    if (row >= 5) {
      std::string cells = "\"";
      for (char c : line) cells += c == '\t' ? std::string("\"\t\"") : std::string(1, c);
      line = cells + "\"";
    }
    quoted += line + "\n";
  }
  ASSERT_GT(row, 500);
  WriteFile(place / "quoted.txt", quoted);
  WriteFile(place / "import.kss", "Import_Data_From_Ascii_File\n/FILE_NAME=quoted.txt\n;\n" + ExportMarkerScript("back.txt"));
  EXPECT_EQ(Batch("w.c3d -s import.kss --batch", out, place.string()), 0) << out;
  EXPECT_EQ(out.find("Warning!"), std::string::npos) << out;
  EXPECT_TRUE(ReadAll((place / "back.txt").string()) == exported) << ReadAll((place / "back.txt").string()).substr(0, 600);
}

// BTKData's Truncated.anc: its header gives 5.345 s at 1000 Hz, its rows hold 5 samples. It opens
// with its 5 samples and a warning that names it and both counts.
TEST_F(BatchTextImportsTest, AnAncFileShorterThanItsHeaderIsNamedInAWarning) {
  const fs::path truncated = kBtkData / "ANCSamples/Truncated.anc";
  if (!fs::exists(truncated)) GTEST_SKIP() << "no BTKData ANC sample at " << truncated;
  const fs::path place = Place("anc");
  fs::copy_file(truncated, place / "Truncated.anc");
  WriteFile(place / "export.kss", "Export_C3DFile\n/OLD_FILE_NAME=*Truncated.anc\n/NEW_FILE_NAME=t.c3d\n;\n");
  std::string out;
  EXPECT_EQ(Batch("Truncated.anc -s export.kss --batch", out, place.string()), 0) << out;
  EXPECT_NE(out.find("Warning! Truncated.anc: its header gives Duration(Sec.): 5.345000, 5345 samples at 1000 Hz, and it holds 5 samples"),
            std::string::npos)
      << out;
  EXPECT_EQ(DecodedFrames(place / "t.c3d"), 5);
}

// Every TRC and ANC file of BTKData, opened by a batch run and exported: one that is refused is
// named in an "Error!" with the reason; one that opens is read as the outside decoder finds its
// export, and every count of its header that the file's rows or labels do not match (TRC NumMarkers
// and NumFrames, ANC #Channels) is said in a "Warning!" naming the file, the field and what is
// read, while a count they match is not. BTKData's Gait.trc gives NumMarkers 66 and labels 33.
TEST_F(BatchTextImportsTest, EveryHeaderCountOfASampleTextFileTheRowsDoNotMatchIsSaid) {
  if (!fs::exists(kBtkData)) GTEST_SKIP() << "no BTKData samples at " << kBtkData;
  std::vector<fs::path> samples;
  for (const auto& entry : fs::recursive_directory_iterator(kBtkData)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".trc" || extension == ".anc")) samples.push_back(entry.path());
  }
  std::sort(samples.begin(), samples.end());
  ASSERT_GE(samples.size(), 8u);
  int mismatched = 0;
  for (const fs::path& sample : samples) {
    const std::string name = sample.filename().string();
    SCOPED_TRACE(sample.string());
    const fs::path place = Place("counts/" + sample.stem().string() + sample.extension().string().substr(1));
    fs::copy_file(sample, place / name);
    WriteFile(place / "export.kss", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=out.c3d\n;\n");
    std::string out;
    const int status = Batch("'" + name + "' -s export.kss --batch", out, place.string());
    if (status != 0) {
      EXPECT_TRUE(LineHolding(out, {"Error! ", name})) << out;
      EXPECT_FALSE(fs::exists(place / "out.c3d"));
      continue;
    }
    // The header's counts: a TRC's by the names of its second line, an ANC's after their keys.
    std::map<std::string, std::string> header;
    std::vector<std::vector<std::string>> rows = SplitRows(Replaced(ReadAll(sample.string()), "\r", ""));
    if (sample.extension() == ".trc") {
      for (size_t k = 0; k < rows.at(1).size() && k < rows.at(2).size(); ++k) header[rows[1][k]] = rows[2][k];
    } else {
      for (size_t k = 0; k + 1 < rows.at(2).size(); ++k) header[rows[2][k]] = rows[2][k + 1];
    }
    const std::string decoded = CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" +
                                              (place / "out.c3d").string() + "'");
    const auto field = [&](const std::string& kind, size_t at) { return std::stoi(DecoderLines(decoded, kind).at(0).at(at)); };
    const std::map<std::string, int> read =
        sample.extension() == ".trc"
            ? std::map<std::string, int>{{"NumMarkers", field("points", 1)}, {"NumFrames", field("frames", 3)}}
            : std::map<std::string, int>{{"#Channels:", field("analog", 1)}};
    for (auto& [key, value] : header) {
      value.erase(0, value.find_first_not_of(' '));
      value.erase(value.find_last_not_of(' ') + 1);
    }
    for (const auto& [key, count] : read) {
      ASSERT_EQ(header.count(key), 1u) << key;
      const bool differs = std::stoi(header[key]) != count;
      mismatched += differs ? 1 : 0;
      const std::string said = key == "NumMarkers" ? "its coordinate labels name " + std::to_string(count) + " markers"
                               : key == "NumFrames" ? "it holds " + std::to_string(count) + " frames"
                                                    : "its Name line names " + std::to_string(count) + " channels";
      EXPECT_EQ(LineHolding(out, {"Warning! " + name, "its header gives " + key + " " + header[key], said}), differs)
          << key << " " << header[key] << ", read " << count << "\n" << out;
      if (!differs) EXPECT_FALSE(LineHolding(out, {"Warning! " + name, "its header gives " + key})) << out;
    }
  }
  EXPECT_GE(mismatched, 1);  // Gait.trc
}

// BTKData's Knee.trc (200 frames) with its last line end taken away, and a copy of it whose last
// row is cut inside a number: the whole row, its empty cells written as tabs, is kept (200 frames),
// the cut one left out (199), each named in a warning.
TEST_F(BatchTextImportsTest, ATrcWhoseLastWholeRowLacksItsLineEndKeepsThatRow) {
  const fs::path knee = kBtkData / "TRCSamples/Knee.trc";
  if (!fs::exists(knee)) GTEST_SKIP() << "no BTKData TRC sample at " << knee;
  std::string text = ReadAll(knee.string());
  ASSERT_TRUE(text.ends_with("\r\n"));
  text.resize(text.size() - 2);
  // Cut inside the row's last number, "166.16909" (its empty cells after it go with the cut).
  std::string cut = text.substr(0, text.find_last_not_of(" \t") + 1);
  cut.resize(cut.size() - 3);
  const struct {
    const char* name;
    std::string text;
    int frames;
    const char* warning;
  } files[] = {{"whole.trc", text, 200, "in the row of frame 200 (\"200 0.995 241.51562"},
               {"cut.trc", cut, 199, "which holds 179 of the 215 fields of a row and is left out"}};
  const fs::path place = Place("trc");
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    WriteFile(place / file.name, file.text);
    WriteFile(place / "export.kss",
              std::string("Export_C3DFile\n/OLD_FILE_NAME=*") + file.name + "\n/NEW_FILE_NAME=k.c3d\n;\n");
    std::string out;
    EXPECT_EQ(Batch(std::string(file.name) + " -s export.kss --batch", out, place.string()), 0) << out;
    EXPECT_NE(out.find("Warning! " + std::string(file.name) + ": the file ends inside line 206 without a line end"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(file.warning), std::string::npos) << out;
    EXPECT_EQ(DecodedFrames(place / "k.c3d"), file.frames);
  }
}

// A TRC whose labels give two markers X and Y alone, beside one of all three: the third's
// coordinates are read, the two are missing in every frame (no 0 for Z), said in a warning naming
// the file, the labels' line and the markers.
TEST_F(BatchTextImportsTest, ATrcMarkerWithoutAZColumnIsMissingAndSaid) {
  std::string text =
      "PathFileType\t4\t(X/Y/Z)\txy.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
      "OrigDataStartFrame\tOrigNumFrames\n100\t100\t3\t3\tmm\t100\t1\t3\nFrame#\tTime\tA\t\tB\t\t\tC\t\n"
      "\t\tX1\tY1\tX2\tY2\tZ2\tX3\tY3\n\n";
  for (int f = 1; f <= 3; ++f) text += std::to_string(f) + "\t0.0" + std::to_string(f - 1) + "\t1\t2\t3\t4\t5\t6\t7\n";
  const fs::path place = Place("xy");
  WriteFile(place / "xy.trc", text);
  WriteFile(place / "export.kss", "Export_Data_To_Ascii_File\n/FILE_NAME=out.txt\n/SIGNAL_TYPES=TARGET\n;\n");
  std::string out;
  EXPECT_EQ(Batch("xy.trc -s export.kss --batch", out, place.string()), 0) << out;
  EXPECT_TRUE(LineHolding(out, {"Warning! xy.trc", "2 markers lack a column for X, Y or Z (line 5: A, C)",
                                "missing in every frame"}))
      << out;
  std::istringstream rows(ReadAll((place / "out.txt").string()));
  std::vector<std::string> last;
  for (std::string line; std::getline(rows, line);) {
    last.clear();
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) last.push_back(cell);
  }
  last.resize(10);
  // ITEM, then A, B and C: only B (3, 4, 5 mm) holds values.
  EXPECT_EQ(last[0], "3");
  for (size_t c : {1u, 2u, 3u, 7u, 8u, 9u}) EXPECT_EQ(last[c], "") << "cell " << c;
  EXPECT_EQ(last[4], "0.003000");
  EXPECT_EQ(last[6], "0.005000");
}

// A directory, a FIFO and a file of mode 000 named as trials, on the command line and to
// File_Open: each is refused with the system's reason and its name, and the FIFO's refusal does
// not wait for a writer. Root reads files of mode 000: that run is made as user nobody.
TEST_F(BatchTextImportsTest, NamesThatAreNoReadableFileAreRefusedWithTheSystemsReason) {
  // A folder of /tmp itself (the tests' own temporary folder is private), so that user nobody may
  // enter every folder above it.
  std::string pattern = "/tmp/kestrova-refusals-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path place = pattern;
  const fs::path home = place / "home";
  fs::create_directories(home);
  fs::permissions(place, fs::perms::owner_all | fs::perms::group_exec | fs::perms::group_read |
                             fs::perms::others_exec | fs::perms::others_read);
  fs::permissions(home, fs::perms::all);
  fs::create_directories(place / "folder.c3d");
  ASSERT_EQ(::mkfifo((place / "pipe.c3d").c_str(), 0644), 0);
  fs::copy_file(Walking(), place / "locked.c3d");
  fs::permissions(place / "locked.c3d", fs::perms::none);
  WriteFile(place / "nothing.kss", "Set_Pipeline_Parameter\n/PARAMETER_NAME=X\n/PARAMETER_VALUE=1\n;\n");
  // Runs as nobody when root; bounded in time, so that a FIFO that blocked would fail the test.
  // User nobody may not enter the build folder (a clone under /root), so the program it runs is a
  // link to (or a copy of) this build's program in the folder of /tmp.
  const NobodyRun nobody = AsNobody(place, KESTROVA_PROGRAM);
  std::string asReader = "timeout 120";
  const std::string program = nobody.program;
  if (!nobody.wrapper.empty())
    asReader += " " + nobody.wrapper + " env HOME='" + home.string() + "' XDG_CONFIG_HOME='" + home.string() +
                "/config' XDG_DATA_HOME='" + home.string() + "/data'";
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"folder.c3d", "It is a directory."},
               {"pipe.c3d", "It is not a regular file (a FIFO)."},
               {"locked.c3d", "It cannot be read: permission denied."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (place / c.name).string();
    std::string out;
    EXPECT_EQ(Batch("'" + path + "' -s '" + (place / "nothing.kss").string() + "' --batch", out, place.string(),
                    asReader, program),
              2)
        << out;
    EXPECT_NE(out.find(path + " failed to open!  " + c.reason), std::string::npos) << out;

    WriteFile(place / "open.kss", "File_Open\n/FILE_NAME=" + path + "\n;\n");
    EXPECT_EQ(Batch("-s '" + (place / "open.kss").string() + "' --batch", out, place.string(), asReader, program), 1)
        << out;
    EXPECT_NE(out.find("Error! " + path + " failed to open!  " + c.reason), std::string::npos) << out;
  }
  fs::remove_all(place);
}

// File_Open of a name that is not there asks for a file, which no one answers in a batch run: the
// log names the file that was not found and why, before the question that failed.
TEST_F(BatchTextImportsTest, AFileOpenOfANameThatIsNotThereNamesIt) {
  const fs::path place = Place("missing");
  const std::string path = (place / "missing.c3d").string();
  WriteFile(place / "open.kss", "File_Open\n/FILE_NAME=" + path + "\n;\n");
  std::string out;
  EXPECT_EQ(Batch("-s open.kss --batch", out, place.string()), 1) << out;
  EXPECT_NE(out.find(path + " failed to open!  File may have been deleted! (No such file or directory)"),
            std::string::npos)
      << out;
}

// A signal text opened as a trial, or imported into the walk, whose header leaves a signal's
// column without a name, or names it as an earlier column of the same component, in its first, a
// middle or its last column (the time column between them): every other column is read with its
// values, and the column left out is said in a warning naming the file and the column, the
// earlier of a repeated name kept. An empty name at either end of the header line was refused with
// the whole file ("no text motion format recognised it", "the number of entries in all lines of
// the header are inconsistent"); opened, one within it was left out without a word, and a repeat
// replaced the earlier column's values in silence.
TEST_F(BatchTextImportsTest, ASignalTextColumnWithoutANameOrNamedTwiceIsSaidWhereverItStands) {
  // The columns after ITEM: three signals around the time column.
  const std::vector<std::string> plain = {"A", "TIME", "B", "C"};
  const auto value = [](size_t column, int row) { return Fixed(100.0 * (column + 1) + row + 0.25); };
  const struct {
    const char* what;
    size_t column;     // the column (from 0, after ITEM) whose name the case changes
    const char* name;  // its name in the case
  } cases[] = {
      {"no name first", 0, ""},
      {"no name in the middle", 2, ""},
      {"no name last", 3, ""},
      {"the first named again in the middle", 2, "A"},
      {"the middle named again last", 3, "B"},
      {"the first named again last", 3, "A"},
  };
  // File_Open of the text as a trial of its analog channels; Import_Data_From_Ascii_File of its
  // derived signals into the walk.
  for (const bool import : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(import ? "imported, " : "opened, ") + c.what);
      const fs::path place = Place(std::string(import ? "import_" : "open_") + std::to_string(&c - cases));
      if (import) fs::copy_file(Walking(), place / "w.c3d", fs::copy_options::overwrite_existing);
      std::vector<std::string> names = plain;
      names[c.column] = c.name;
      std::string lines[5] = {"", "", "", "", "ITEM"};
      for (const std::string& name : names) {
        lines[0] += "\t" + (import ? (place / "w.c3d").string() : std::string("/lab/walk.c3d"));
        lines[1] += "\t" + name;
        lines[2] += name == "TIME" ? "\tFRAME_NUMBERS" : import ? "\tDERIVED" : "\tANALOG";
        lines[3] += name == "TIME" || !import ? "\tORIGINAL" : "\tIMPORTED";
        lines[4] += "\t1";
      }
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      for (int r = 0; r < 12; ++r) {
        text += std::to_string(r + 1);
        for (size_t k = 0; k < names.size(); ++k) text += "\t" + (names[k] == "TIME" ? Fixed(r * 0.01) : value(k, r));
        text += "\n";
      }
      WriteFile(place / "in.txt", text);
      const std::string exportScript = std::string("Export_Data_To_Ascii_File\n/FILE_NAME=out.txt\n/SIGNAL_TYPES=") +
                                       (import ? "DERIVED\n/SIGNAL_FOLDER=IMPORTED\n;\n" : "ANALOG\n;\n");
      WriteFile(place / "run.kss",
                (import ? "Import_Data_From_Ascii_File\n/FILE_NAME=" + (place / "in.txt").string() + "\n;\n" : std::string()) +
                    exportScript);
      std::string out;
      const std::string opened = import ? "'" + (place / "w.c3d").string() + "'" : std::string("in.txt");
      EXPECT_EQ(Batch(opened + " -s run.kss --batch", out, place.string()), 0) << out;
      const std::string exported = ReadAll((place / "out.txt").string());
      // Each signal of the plain file but the changed column, with its values.
      for (size_t k = 0; k < plain.size(); ++k) {
        if (plain[k] == "TIME" || k == c.column) continue;
        const std::vector<double> column = ExportedColumn(exported, plain[k]);
        EXPECT_GE(column.size(), 13u) << plain[k] << "\n" << exported.substr(0, 400) << out;
        if (column.size() < 13u) continue;
        for (int r : {0, 6, 11})
          EXPECT_NEAR(column[static_cast<size_t>(r) + 1], std::stod(value(k, r)), 1e-6) << plain[k];
      }
      EXPECT_TRUE(ExportedColumn(exported, plain[c.column]).empty()) << exported.substr(0, 400);
      EXPECT_TRUE(LineHolding(out, {"Warning!", "in.txt", "column " + std::to_string(c.column + 2)})) << out;
    }
  }
}

}  // namespace batch
