// Files the program writes and reads again, other than C3D: for every such format of the command
// table (signal text opened as a trial, signal text imported into an open trial, the signal text
// Call_EXE hands to an outside program and takes back, MAT files, workspaces, P2D normal data), a
// batch run writes a trial of hostile-but-valid names and values, a second run reads the file and
// writes it again.
// Every name comes back as written (or as the writer said it wrote it), every value to the
// precision the format states, and the second file is the first one byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "exporters/signal_files.h"
#include "pipeline/command_table.h"
#include "support/command_output.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// A trial: its point rate, frames, markers and analog channels (one sample a frame). value gives
// the X of marker m (Y and Z the X plus 0.25 and 0.5) or the sample of channel m - markers.size()
// at frame f (from 0).
struct RoundTripTrial {
  float rate = 1000.0f;
  int frames = 10;
  std::vector<std::string> markers;
  std::vector<std::string> channels;
  std::function<float(size_t signal, int frame)> value;
  std::function<bool(size_t marker, int frame)> missing;  // when given and true, the marker is not seen
};

// Writes the trial; with empty true, the same trial (rate, frames) with only the marker and the
// channel Keep_ (zeros), which kRemoveKept removes, in place of its signals.
void WriteRoundTripTrial(const fs::path& path, const RoundTripTrial& given, bool empty = false) {
  RoundTripTrial spec = given;
  if (empty) {
    spec.markers = {"Keep_"};
    spec.channels = {"Keep_"};
    spec.value = [](size_t, int) { return 0.0f; };
  }
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path.string(), &table, 5);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(spec.rate);
  file->SetAnalogToPointRatio(1);
  file->SetFrameRange(1, spec.frames);
  file->SetPointScale(-1.0f);
  for (size_t m = 0; m < spec.markers.size(); ++m) {
    file->CreateEmptyTarget(false, spec.markers[m], "");
    CRow* marker = table.FindSignal(file->m_FileName, spec.markers[m], SignalTypes::TARGET, false, "");
    ASSERT_NE(marker, nullptr) << spec.markers[m];
    for (int f = 0; f < spec.frames; ++f) {
      float* s = &marker->samples[static_cast<size_t>(f) * 5];
      s[0] = spec.value(m, f);
      s[1] = s[0] + 0.25f;
      s[2] = s[0] + 0.5f;
      s[3] = spec.missing && spec.missing(m, f) ? -1.0f : 0.5f;
      s[4] = 1.0f;
    }
  }
  for (size_t c = 0; c < spec.channels.size(); ++c) {
    file->AddAnalogChannel(spec.channels[c], "", "V", 1.0f);
    CRow* channel = table.FindSignal(file->m_FileName, spec.channels[c], SignalTypes::ANALOG, false, "");
    ASSERT_NE(channel, nullptr) << spec.channels[c];
    for (size_t i = 0; i < channel->samples.size(); ++i)
      channel->samples[i] = spec.value(spec.markers.size() + c, static_cast<int>(i));
  }
  file->UpdateParameterGroups();
  ASSERT_TRUE(file->SaveC3D(path.string())) << path;
}

// The rows of a tab-separated text as python's csv reader gives them.
std::vector<std::vector<std::string>> CsvTabRows(const fs::path& path) {
  const std::string out = CommandOutput(
      "python3 -c 'import csv, sys\nfor row in csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\"), "
      "delimiter=\"\\t\", quoting=csv.QUOTE_NONE):\n    print(\"\\x1f\".join(row))' '" +
      path.string() + "'");
  return SplitRows(out, '\x1f');
}

std::string PrintfFixed(float value) {
  char text[400];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

// The last 2000 bytes of a log.
std::string Tail(const std::string& log) { return log.size() > 2000 ? log.substr(log.size() - 2000) : log; }

// Empty when the texts are equal, else their first line that differs (its number and both texts,
// cut to 300 bytes).
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  std::istringstream as(a), bs(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ga = static_cast<bool>(std::getline(as, la)), gb = static_cast<bool>(std::getline(bs, lb));
    if (!ga && !gb) return "the texts differ in their line ends";
    if (la != lb || ga != gb)
      return "line " + std::to_string(line) + ":\n  " + la.substr(0, 300) + "\n  " + lb.substr(0, 300);
  }
}

// A format the program writes and reads: the script that writes {OUT} of the trial, the script that
// reads {IN} and writes {OUT} again, and what the second run opens: the written file itself (a trial
// of its own), the trial, or the trial without its signals, at the same path, that the file is read
// into.
struct WrittenFormat {
  const char* name;
  std::string write;
  std::string read;
  enum Opens { theFile, theTrial, theEmptyTrial } opens;
  const char* extension;
};

constexpr const char* kRemoveKept = "Remove_Signals\n/SIGNAL_TYPES=TARGET+ANALOG\n/SIGNAL_NAMES=Keep_+Keep_\n;\n";

std::string SignalTextExport(const std::string& more = {}) {
  return "Export_Data_To_Ascii_File\n/FILE_NAME={OUT}\n/SIGNAL_TYPES=FRAME_NUMBERS+TARGET+ANALOG+FRAME_NUMBERS\n"
         "/SIGNAL_NAMES=TIME+++ANALOGTIME\n" +
         more + ";\n";
}

std::vector<WrittenFormat> WrittenFormats(const RoundTripTrial& spec) {
  // Call_EXE and MAT files take the names from the script, whose values hold no tab; MAT files give
  // back values in processed folders only, and no analog channel: the markers.
  std::vector<std::string> types, names, folders, markerNames, variables;
  for (size_t i = 0; i < spec.markers.size() + spec.channels.size(); ++i) {
    const bool marker = i < spec.markers.size();
    const std::string& name = marker ? spec.markers[i] : spec.channels[i - spec.markers.size()];
    if (name.find('\t') != std::string::npos) continue;
    types.push_back(marker ? "TARGET" : "ANALOG");
    names.push_back(Replaced(name, ";", "&::SEMICOLON&"));
    folders.push_back("ORIGINAL");
    if (!marker) continue;
    markerNames.push_back(names.back());
    variables.push_back("v" + std::to_string(variables.size() + 1));
  }
  const auto join = [](const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "" : "+") + item;
    return list;
  };
  const auto each = [&](const std::string& word) { return join(std::vector<std::string>(markerNames.size(), word)); };
  const std::string exchange = "Call_EXE\n/EXE_FILE_NAME=true\n/OUTPUT_FILE={OUT}\n/OUTPUT_SIGNAL_TYPES=" + join(types) +
                               "\n/OUTPUT_SIGNAL_NAMES=" + join(names) + "\n/OUTPUT_SIGNAL_FOLDER=" + join(folders) + "\n;\n";
  const auto mat = [&](const std::string& folder) {
    return "Export_Data_To_Matfile\n/FILE_NAME={OUT}\n/SIGNAL_TYPES=" + each("TARGET") + "\n/SIGNAL_FOLDER=" +
           each(folder) + "\n/SIGNAL_NAMES=" + join(markerNames) + "\n/MATLAB_NAMES=" + join(variables) + "\n;\n";
  };
  return {
      {"signal text opened as a trial", SignalTextExport(), SignalTextExport(), WrittenFormat::theFile, ".txt"},
      {"signal text imported into the trial", SignalTextExport("/USE_SHORT_FILENAME=TRUE\n"),
       kRemoveKept + std::string("Import_Data_From_Ascii_File\n/FILE_NAME={IN}\n;\n") +
           SignalTextExport("/USE_SHORT_FILENAME=TRUE\n"),
       WrittenFormat::theEmptyTrial, ".txt"},
      {"Call_EXE's signal text", exchange,
       kRemoveKept + std::string("Call_EXE\n/EXE_FILE_NAME=true\n/INPUT_FILE={IN}\n;\n") + exchange, WrittenFormat::theEmptyTrial, ".txt"},
      {"MAT file", mat("ORIGINAL"),
       "Import_Data_From_Matfile\n/FILE_NAME={IN}\n/SIGNAL_TYPES=" + each("TARGET") + "\n/SIGNAL_FOLDER=" +
           each("PROCESSED") + "\n/SIGNAL_NAMES=" + join(markerNames) + "\n/MATLAB_NAMES=" + join(variables) +
           "\n;\n" + mat("PROCESSED"),
       WrittenFormat::theTrial, ".mat"},
      {"workspace", "File_Save_As\n/FILE_NAME={OUT}\n;\n", "File_Save_As\n/FILE_NAME={OUT}\n;\n", WrittenFormat::theFile, ".kwo"},
      // Normal data hold no names: the values, opened as the GLOBAL curve of the file's name and
      // folder, written again as that one curve.
      {"P2D normal data", "Export_Data_To_Ascii_File\n/FILE_NAME={OUT}\n/USE_P2D_FORMAT=TRUE\n/SIGNAL_TYPES=TARGET+ANALOG\n;\n",
       "File_Open\n/FILE_NAME={IN}\n;\nExport_Data_To_Ascii_File\n/FILE_NAME={OUT}\n/USE_P2D_FORMAT=TRUE\n/SIGNAL_TYPES=P2D\n"
       "/SIGNAL_FOLDER={IN_FOLDER}\n/SIGNAL_NAMES={IN_NAME}\n;\n",
       WrittenFormat::theTrial, ".p2d"},
  };
}

// The variables of a MAT file as scipy reads them: a line "<name>\t<shape>\t<hex of each value>".
std::string ScipyMatVariables(const fs::path& path) {
  return CommandOutput(
      "/usr/bin/python3 -c 'import sys, scipy.io\nm = scipy.io.loadmat(sys.argv[1])\nfor k in sorted(m):\n"
      "    if k.startswith(\"__\"): continue\n    v = m[k]\n"
      "    print(k, v.shape, \" \".join(float(x).hex() for x in v.flatten(order=\"F\")), sep=\"\\t\")' '" +
      path.string() + "' 2>&1");
}

class BatchRoundTripsTest : public MadeTrialsBatchTest {
 protected:
  // Runs every format over the trial; calls check with the format, the first file and the two
  // runs' logs after the second file was compared with the first.
  void RunFormats(const RoundTripTrial& spec,
                  const std::function<void(const WrittenFormat&, const fs::path&, const std::string&)>& check = {}) {
    const fs::path full = Folder() / "full.c3d", empty = Folder() / "empty.c3d", trial = Folder() / "trial.c3d";
    ASSERT_NO_FATAL_FAILURE(WriteRoundTripTrial(full, spec));
    ASSERT_NO_FATAL_FAILURE(WriteRoundTripTrial(empty, spec, true));
    for (const WrittenFormat& format : WrittenFormats(spec)) {
      SCOPED_TRACE(format.name);
      const fs::path one = Folder() / (std::string("one") + format.extension);
      const fs::path two = Folder() / (std::string("two") + format.extension);
      fs::remove(one);
      fs::remove(two);
      fs::copy_file(full, trial, fs::copy_options::overwrite_existing);
      const std::string written = Run("trial.c3d", Replaced(format.write, "{OUT}", one.string()));
      ASSERT_TRUE(fs::exists(one)) << Tail(written);
      if (format.opens == WrittenFormat::theEmptyTrial) fs::copy_file(empty, trial, fs::copy_options::overwrite_existing);
      const std::string read = Run(
          format.opens == WrittenFormat::theFile ? one.filename().string() : "trial.c3d",
          Replaced(Replaced(Replaced(Replaced(format.read, "{IN_FOLDER}", one.parent_path().string()), "{IN_NAME}",
                                     one.filename().string()),
                            "{IN}", one.string()),
                   "{OUT}", two.string()));
      ASSERT_TRUE(fs::exists(two)) << Tail(read);
      const std::string first = ReadAll(one.string()), second = ReadAll(two.string());
      if (std::string(format.extension) == ".mat") {
        const std::string a = ScipyMatVariables(one), b = ScipyMatVariables(two);
        EXPECT_NE(a.find('\t'), std::string::npos) << a;
        EXPECT_EQ(FirstDifference(a, b), "") << "the MAT file read back differs\n" << Tail(read);
      } else if (std::string(format.extension) == ".kwo") {
        // Both exported as signal text.
        const std::string text = SignalTextExport();
        Run(one.filename().string(), Replaced(text, "{OUT}", (Folder() / "one_kwo.txt").string()));
        Run(two.filename().string(), Replaced(text, "{OUT}", (Folder() / "two_kwo.txt").string()));
        const std::string a = ReadAll((Folder() / "one_kwo.txt").string()),
                          b = ReadAll((Folder() / "two_kwo.txt").string());
        ASSERT_NE(a.find('\n'), std::string::npos);
        EXPECT_EQ(FirstDifference(a.substr(a.find('\n')), b.substr(b.find('\n'))), "");
      } else if (std::string(format.extension) == ".p2d") {
        // The curve's abscissa, the row number written first, comes back as a value ("1.000000").
        const std::vector<std::vector<std::string>> a = SplitRows(first, ' '), b = SplitRows(second, ' ');
        ASSERT_EQ(a.size(), static_cast<size_t>(spec.frames) + 1) << Tail(written);
        ASSERT_EQ(b.size(), a.size()) << Tail(read);
        EXPECT_EQ(b[0], a[0]);
        for (size_t r = 1; r < a.size(); ++r) {
          ASSERT_EQ(b[r].size(), a[r].size()) << "line " << r + 1;
          EXPECT_EQ(std::stod(b[r][0]), std::stod(a[r][0])) << "line " << r + 1;
          EXPECT_EQ(std::vector<std::string>(b[r].begin() + 1, b[r].end()), std::vector<std::string>(a[r].begin() + 1, a[r].end()))
              << "line " << r + 1;
        }
      } else if (format.opens == WrittenFormat::theFile) {
        // The first line names the file read.
        ASSERT_NE(first.find('\n'), std::string::npos);
        EXPECT_EQ(FirstDifference(first.substr(first.find('\n')), second.substr(second.find('\n'))), "") << Tail(read);
      } else {
        EXPECT_EQ(FirstDifference(first, second), "") << Tail(read);
      }
      if (check) check(format, one, written + read);
    }
  }
};

}  // namespace

// Names of the format's separators and quotes, a name of two scopes, a UTF-8 letter and a tab;
// values a float holds at their ends of range, a negative zero, a subnormal and numbers of many
// digits, in the first, a middle and the last signal and on the first, a middle and the last frame;
// at 2000.5 Hz. Each text is read by python's csv reader: every line holds the cells its header
// names, the names as written (a tab a blank, said in a warning naming the file and the name), each
// value as "%f" writes it (markers within a float's rounding of their millimetres).
TEST_F(BatchRoundTripsTest, EveryFormatGivesBackTheNamesAndValuesItWrote) {
  RoundTripTrial spec;
  spec.rate = 2000.5f;
  spec.frames = 2001;
  spec.markers = {"Gelenkwinkel_Kn\xC3\xB6" "chel", "a,b", "M\"q", "x::y", "Tab\tName"};
  spec.channels = {"F;1", "Volt 2"};
  const float special[] = {-0.0f, 1.0e-40f, 3.0e35f, 0.1f, 1.0f / 3.0f, -3.0e35f, 123456.789f, 3.4e38f};
  const std::vector<int> rows = {0, spec.frames / 2, spec.frames - 1};
  spec.value = [&](size_t signal, int frame) {
    const bool picked = frame == rows[0] || frame == rows[1] || frame == rows[2];
    const float v = special[(signal + static_cast<size_t>(frame)) % 8];
    // 3.4e38 in millimetres is more than a float: markers are held to 3e35.
    if (picked && (signal >= spec.markers.size() || std::fabs(v) < 1.0e36f)) return v;
    return static_cast<float>(signal) + static_cast<float>(frame) * 0.001f;
  };
  RunFormats(spec, [&](const WrittenFormat& format, const fs::path& one, const std::string& log) {
    if (std::string(format.extension) != ".txt") return;
    const std::vector<std::vector<std::string>> cells = CsvTabRows(one);
    ASSERT_EQ(cells.size(), 5u + static_cast<size_t>(spec.frames));
    for (size_t r = 0; r < cells.size(); ++r) ASSERT_EQ(cells[r].size(), cells[1].size()) << "line " << r + 1;
    // Each marker's X, Y and Z, each channel's column, under its name as written (Call_EXE's those its
    // script names).
    const bool scripted = std::string(format.name).find("Call_EXE") != std::string::npos;
    const auto named = [&](const std::string& name) { return !scripted || name.find('\t') == std::string::npos; };
    std::vector<std::string> expected, names(cells[1].begin() + 1, cells[1].end());
    for (const std::string& m : spec.markers)
      if (named(m)) expected.insert(expected.end(), 3, Replaced(m, "\t", " "));
    for (const std::string& c : spec.channels) expected.push_back(c);
    names.erase(std::remove(names.begin(), names.end(), "TIME"), names.end());
    names.erase(std::remove(names.begin(), names.end(), "ANALOGTIME"), names.end());
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    if (!scripted) EXPECT_TRUE(LineHolding(log, {"Warning!", one.string(), "Tab\\tName", "Tab Name"})) << Tail(log);
    // The picked frames of the first, a middle and the last marker's X, and of every channel.
    const auto column = [&](const std::string& name) {
      const auto at = std::find(cells[1].begin(), cells[1].end(), Replaced(name, "\t", " "));
      return static_cast<size_t>(at - cells[1].begin());
    };
    for (size_t m : {size_t{0}, size_t{3}, spec.markers.size() - 1}) {
      if (!named(spec.markers[m])) continue;
      ASSERT_LT(column(spec.markers[m]), cells[1].size()) << spec.markers[m];
      for (int r : rows) {
        const float written = spec.value(m, r);
        const std::string& cell = cells[5 + static_cast<size_t>(r)][column(spec.markers[m])];
        EXPECT_NEAR(std::stod(cell), static_cast<double>(written), std::fabs(written) * 1e-6 + 5e-7)
            << spec.markers[m] << " frame " << r;
      }
    }
    for (size_t c = 0; c < spec.channels.size(); ++c) {
      ASSERT_LT(column(spec.channels[c]), cells[1].size()) << spec.channels[c];
      for (int r : rows) {
        EXPECT_EQ(cells[5 + static_cast<size_t>(r)][column(spec.channels[c])],
                  PrintfFixed(spec.value(spec.markers.size() + c, r)))
            << spec.channels[c] << " frame " << r;
      }
    }
  });
}

// Counts past 16 bits: a trial of 70,000 frames at 1000 Hz, and one of 300 markers.
TEST_F(BatchRoundTripsTest, LongTrialsAndManySignalsComeBackWhole) {
  RoundTripTrial longTrial;
  longTrial.frames = 70000;
  longTrial.markers = {"M"};
  longTrial.channels = {"A"};
  longTrial.value = [](size_t signal, int frame) { return static_cast<float>(frame) + 0.5f * static_cast<float>(signal); };
  RunFormats(longTrial);
  RoundTripTrial wide;
  wide.rate = 2000.0f;
  for (int m = 0; m < 300; ++m) wide.markers.push_back("M" + std::to_string(m));
  wide.channels = {"A"};
  wide.value = [](size_t signal, int frame) { return static_cast<float>(signal) * 10.0f + static_cast<float>(frame); };
  RunFormats(wide);
}

// Where blanks alone separate the cells (P2D), a missing value is a word of its own: markers unseen on
// the first, a middle and the last frame, in the first, a middle and the last place of a line, and a
// frame none is seen on, keep every value after them in its column; the file read back by the
// program is written again as it was.
TEST_F(BatchRoundTripsTest, AMissingValueKeepsItsPlaceWhereBlanksSeparateTheCells) {
  RoundTripTrial spec;
  spec.frames = 9;
  spec.markers = {"A_First", "B_Middle", "C_Last"};  // in the order the export writes them
  spec.value = [](size_t signal, int frame) { return 10.0f * static_cast<float>(signal) + static_cast<float>(frame); };
  spec.missing = [](size_t m, int f) { return (m == 0 && f == 0) || (m == 1 && f == 4) || (m == 2 && f == 8) || f == 6; };
  const fs::path trial = Folder() / "trial.c3d";
  ASSERT_NO_FATAL_FAILURE(WriteRoundTripTrial(trial, spec));
  size_t blankSeparated = 0;
  for (const WrittenFormat& format : WrittenFormats(spec)) {
    if (std::string(format.extension) != ".p2d") continue;
    SCOPED_TRACE(format.name);
    ++blankSeparated;
    const fs::path one = Folder() / "one.p2d", two = Folder() / "two.p2d";
    const std::string written = Run("trial.c3d", Replaced(format.write, "{OUT}", one.string()));
    const std::string read = Run(
        "trial.c3d", Replaced(Replaced(Replaced(Replaced(format.read, "{IN_FOLDER}", one.parent_path().string()),
                                                "{IN_NAME}", one.filename().string()),
                                       "{IN}", one.string()),
                              "{OUT}", two.string()));
    const std::vector<std::vector<std::string>> a = SplitRows(ReadAll(one.string()), ' '),
                                                b = SplitRows(ReadAll(two.string()), ' ');
    ASSERT_EQ(a.size(), 1u + static_cast<size_t>(spec.frames)) << Tail(written);
    ASSERT_EQ(b.size(), a.size()) << Tail(read);
    for (int f = 0; f < spec.frames; ++f) {
      const std::vector<std::string>& line = a[static_cast<size_t>(f) + 1];
      ASSERT_EQ(line.size(), 1u + 3u * spec.markers.size()) << "frame " << f;
      for (size_t m = 0; m < spec.markers.size(); ++m) {
        for (size_t axis = 0; axis < 3; ++axis) {
          const std::string& cell = line[1 + 3 * m + axis];
          if (spec.missing(m, f)) {
            EXPECT_EQ(cell, "NODATA") << spec.markers[m] << " frame " << f;
          } else {
            // Within a float's rounding of the millimetres the trial holds.
            EXPECT_NEAR(std::stod(cell), spec.value(m, f) + 0.25 * static_cast<double>(axis), 1e-5)
                << spec.markers[m] << " frame " << f;
          }
        }
      }
      const std::vector<std::string>& again = b[static_cast<size_t>(f) + 1];
      ASSERT_EQ(again.size(), line.size()) << "frame " << f;
      EXPECT_EQ(std::vector<std::string>(again.begin() + 1, again.end()), std::vector<std::string>(line.begin() + 1, line.end()))
          << "frame " << f << "\n" << Tail(read);
    }
  }
  EXPECT_EQ(blankSeparated, 1u);
}

// The formats above are the command table's: each writer of the table is a row's writer, or its
// files are C3D (read back by their own tests), or the program reads them as no trial's values and
// names, or no reader of the program opens them.
TEST_F(BatchRoundTripsTest, EveryWriterOfTheCommandTableIsPlaced) {
  const std::map<std::string, const char*> placed = {
      {"File_Save", "the workspace file, as File_Save_As writes it"},
      {"Export_C3DFile", "C3D"}, {"Export_Polygon_C3DFile", "C3D"}, {"Open_Peak_C3DFile", "C3D"},
      {"Open_MAC_C3DFile", "C3D"}, {"Fix_MAC_Eva7_C3DFile", "C3D"}, {"Fix_Hulbos_C3DFile", "C3D"},
      {"Merge_Aurora_Files", "signal text of the active trial, from Aurora files a batch run lacks"},
      {"Event_Save_TPR_Signal", "a pattern for the event search, no trial"},
      {"Locate_Force_Platform_Corners", "a force-platform setup, no trial's values (read back by its rewrite's tests)"},
      {"Save_Model_Template", "a model"}, {"Save_Model_Template_XML", "a model"},
      {"Save_Landmark_To_Qelvo_Database", "a landmark database"},
      {"Call_MFile", "a MAT file for the M-file, as Export_Data_To_Matfile writes it"},
      {"Export_Data_To_Matlab", "the MATLAB session, no file"},
      {"Export_3D_Animation_To_Image", "not read"}, {"Export_3D_Animation_To_Video", "not read"},
      {"Export_3DSSPP_Batch_File", "not read"}, {"Export_Acclaim_File", "not read"}, {"Export_FBX_File", "not read"},
      {"Export_HTR_File", "not read"}, {"Test_Animation_Export", "not read"},
      {"Export_Signals_To_XML_Graph", "not read"}, {"Export_Metric_Table_To_ODT", "not read"},
      {"Export_Signals_To_ODT_Graph", "not read"}, {"Export_Graph", "not read"},
      {"Export_Signals_To_XML_Metric_Table", "not read"}, {"Export_Metric_Table", "not read"},
      {"Print_Report", "not read"},
      {"Covariance_Matrix", "a prior the Bayesian pose reads, no trial's values (read back in its command's tests)"},
  };
  RoundTripTrial spec;
  spec.markers = {"M"};
  std::set<std::string> rows;
  for (const WrittenFormat& format : WrittenFormats(spec)) rows.insert(format.write.substr(0, format.write.find('\n')));
  std::set<std::string> writers;
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    if (kw::pipeline::kCommandTable[i].output == nullptr) continue;
    const std::string names = kw::pipeline::kCommandTable[i].names;
    const std::string name = names.substr(0, names.find('|'));
    writers.insert(name);
    EXPECT_NE(rows.count(name) + placed.count(name), 0u) << name << " writes a format no row reads back";
    EXPECT_FALSE(rows.count(name) != 0 && placed.count(name) != 0) << name;
  }
  for (const auto& [name, why] : placed) EXPECT_EQ(writers.count(name), 1u) << name << " (" << why << ")";
}

// A trial whose file name holds a tab, written by each writer of signal text (the export, Call_EXE's
// text for its outside program): every line has the cells of its header, the name is the file's
// with a blank for the tab, and a warning names the text and the name as it was.
TEST_F(BatchRoundTripsTest, AFileNameWithATabKeepsEveryColumnOfTheSignalText) {
  RoundTripTrial spec;
  spec.markers = {"M"};
  spec.channels = {"A"};
  spec.value = [](size_t signal, int frame) { return static_cast<float>(signal * 100 + static_cast<size_t>(frame)); };
  ASSERT_NO_FATAL_FAILURE(WriteRoundTripTrial(Folder() / "lab\ttrial.c3d", spec));
  const fs::path text = Folder() / "x.txt";
  const struct {
    const char* writer;
    std::string script;
  } writers[] = {
      {"Export_Data_To_Ascii_File", Replaced(SignalTextExport(), "{OUT}", text.string())},
      {"Call_EXE", "Call_EXE\n/EXE_FILE_NAME=true\n/OUTPUT_FILE=" + text.string() +
                       "\n/OUTPUT_SIGNAL_TYPES=TARGET+ANALOG\n/OUTPUT_SIGNAL_NAMES=M+A\n"
                       "/OUTPUT_SIGNAL_FOLDER=ORIGINAL+ORIGINAL\n;\n"},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.writer);
    fs::remove(text);
    const std::string log = Run("'lab\ttrial.c3d'", writer.script);
    const std::vector<std::vector<std::string>> cells = CsvTabRows(text);
    ASSERT_EQ(cells.size(), 5u + 10u) << Tail(log);
    for (size_t r = 0; r < cells.size(); ++r) EXPECT_EQ(cells[r].size(), cells[1].size()) << "line " << r + 1;
    const std::string& file = cells[0].at(1);
    EXPECT_EQ(file.substr(file.size() - std::min<size_t>(file.size(), 13)), "lab trial.c3d");
    EXPECT_TRUE(LineHolding(log, {"Warning!", text.string(), "lab\\ttrial.c3d", "lab trial.c3d"})) << Tail(log);
  }
}

// Every signal type of the program's type names, in signal text as Export_Data_To_Ascii_File
// labels its components (X to R, then a number; a number from 1 for the types without X, Y, Z):
// imported into a trial with Import_Data_From_Ascii_File, handed to an outside program by Call_EXE
// and taken back, and exported again, the text comes back as it was, each value under its own
// component (the first, a middle and the last of six, on the first, a middle and the last row; a
// missing value in the middle); a type the import does not take is refused, said. Read as the
// index itself, "1" put the first component's values into the second, one more at each pass;
// components past R were written without a label, and past Z Call_EXE's text left them without a
// cell, which refused the text taken back whole.
TEST_F(BatchRoundTripsTest, ImportedSignalTextKeepsEveryComponentItsWritersLabel) {
  RoundTripTrial spec;
  spec.rate = 100.0f;
  spec.frames = 12;
  spec.markers = {"M"};
  spec.channels = {"A"};  // the trial's analog rate
  spec.value = [](size_t, int frame) { return static_cast<float>(frame); };
  const fs::path trial = Folder() / "trial.c3d";
  ASSERT_NO_FATAL_FAILURE(WriteRoundTripTrial(trial, spec));
  size_t imported = 0;
  for (SignalType type = 1; type <= 26; ++type) {
    const std::string name = SignalTypeName(type);
    // Time columns give rates and are never imported.
    if (name.empty() || type == SignalTypes::FRAME_NUMBERS) continue;
    SCOPED_TRACE(name);
    // One component where a signal of the type has one sample a row, X, Y and Z where it has those.
    const bool single = type == SignalTypes::ANALOG || type == SignalTypes::EMG || type == SignalTypes::EVENT_LABEL;
    const bool xyz = HasXyzComponents(type) && type != SignalTypes::LINK_MODEL_BASED;
    const int components = single ? 1 : xyz ? 3 : 6;
    std::string lines[5] = {"", "", "", "", "ITEM"};
    for (int c = 0; c < components; ++c) {
      lines[0] += "\t" + trial.string();
      lines[1] += "\tS";
      lines[2] += "\t" + name;
      lines[3] += "\tIMPORTED";
      lines[4] += "\t" + kw::exporters::TextComponentLabel(c, type);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    for (int r = 0; r < spec.frames; ++r) {
      text += std::to_string(r + 1);
      for (int c = 0; c < components; ++c) {
        // Event times rise with the rows, on frames of the trial.
        const double value = type == SignalTypes::EVENT_LABEL ? r * 0.01 : 100.0 * (c + 1) + r + 0.25;
        text += "\t" + (r == spec.frames / 2 && c == components / 2 && !single ? std::string() : PrintfFixed(static_cast<float>(value)));
      }
      text += "\n";
    }
    const fs::path in = Folder() / "in.txt", out = Folder() / "out.txt";
    fs::remove(out);
    Write("in.txt", text);
    const fs::path exchange = Folder() / "exchange.txt";
    Write("script.kss", "Import_Data_From_Ascii_File\n/FILE_NAME=" + in.string() +
                            "\n;\nCall_EXE\n/EXE_FILE_NAME=true\n/OUTPUT_FILE=" + exchange.string() +
                            "\n/OUTPUT_SIGNAL_TYPES=" + name + "\n/OUTPUT_SIGNAL_NAMES=S\n/OUTPUT_SIGNAL_FOLDER=IMPORTED\n"
                            "/INPUT_FILE=" + exchange.string() +
                            "\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" + out.string() + "\n/SIGNAL_TYPES=" + name +
                            "\n/SIGNAL_NAMES=S\n/SIGNAL_FOLDER=IMPORTED\n;\n");
    std::string log;
    const int status = Batch("'" + trial.string() + "' -s script.kss --batch", log);
    // A type the import does not take is refused, each column said.
    if (log.find("Imported Signal") == std::string::npos) {
      EXPECT_TRUE(LineHolding(log, {"Error!", in.string(), "none of its columns could be imported"})) << Tail(log);
      continue;
    }
    ++imported;
    EXPECT_EQ(status, 0) << Tail(log);
    EXPECT_EQ(FirstDifference(text, ReadAll(out.string())), "") << Tail(log);
  }
  // TARGET, ANALOG, FORCE, COFP, FREEMOMENT, LINK_MODEL_BASED, P2D, DERIVED, METRIC, EVENT_LABEL,
  // EMG, ROTATION and PRESSURE.
  EXPECT_EQ(imported, 13u);
}

}  // namespace batch
