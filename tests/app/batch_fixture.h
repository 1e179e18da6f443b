// What the batch tests share: the program started as a lab starts it (no display, a home and
// settings of its own, a working folder), the sample trials, copies of the samples in a scratch
// folder, and a script that runs every kind of command that writes a file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "exporters/odt_fixture.h"
#include "support/sample26.h"
#include "support/shell_test_support.h"
#include "kestrova_test_paths.h"

namespace batch {

using sample26::SampleFolder;
using sample26::Standing;
using sample26::Walking;

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of a text, each cut into its cells at every separator (a line without one is one cell).
inline std::vector<std::vector<std::string>> SplitRows(const std::string& text, char separator = '\t') {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    size_t begin = 0;
    for (size_t cut = line.find(separator); cut != std::string::npos; cut = line.find(separator, begin)) {
      cells.push_back(line.substr(begin, cut - begin));
      begin = cut + 1;
    }
    cells.push_back(line.substr(begin));
    rows.push_back(std::move(cells));
  }
  return rows;
}

// A signal's first column (its X component) of an exported table: the numbers of the first column
// whose header names the signal, frames without a value left out.
inline std::vector<double> ExportedColumn(const std::string& table, const std::string& name) {
  std::istringstream lines(table);
  std::string line;
  int column = -1;
  std::vector<double> values;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
    if (column < 0) {
      for (size_t i = 0; i < cells.size() && column < 0; ++i)
        if (cells[i] == name) column = static_cast<int>(i);  // its first column is X, the flexion
      continue;
    }
    if (static_cast<size_t>(column) >= cells.size()) continue;
    char* end = nullptr;
    const double value = std::strtod(cells[static_cast<size_t>(column)].c_str(), &end);
    if (end != cells[static_cast<size_t>(column)].c_str() && value != -999999.0 && std::isfinite(value))
      values.push_back(value);
  }
  return values;
}

// The rows of numbers of an exported table (its lines that begin with a digit), split at tabs.
inline std::vector<std::vector<std::string>> ExportedNumberRows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// An OpenDocument text with the metric table "results" and the chart "Knee" that the ODT writers
// merge into (the office format's zip: mimetype first and stored), zipped by python.
inline bool WriteOdtDocument(const std::filesystem::path& path) {
  const std::filesystem::path parts = path.string() + ".parts";
  std::filesystem::create_directories(parts);
  std::string names;
  int n = 0;
  for (const auto& [name, bytes] : odt_fixture::DocumentEntries()) {
    const std::filesystem::path part = parts / std::to_string(n++);
    std::ofstream(part, std::ios::binary) << bytes;
    names += " '" + name + "' '" + part.string() + "'";
  }
  const std::string command =
      "python3 -c 'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], \"w\")\nfor name, part in zip(sys.argv[2::2], "
      "sys.argv[3::2]):\n    z.write(part, name, zipfile.ZIP_STORED if name == \"mimetype\" else zipfile.ZIP_DEFLATED)\n"
      "z.close()' '" + path.string() + "'" + names;
  const bool ok = std::system(command.c_str()) == 0;
  std::filesystem::remove_all(parts);
  return ok;
}

// The lines of one kind of the independent C3D decoder's output (tests/importers/c3d_decode.py),
// each split into its tab-separated fields.
inline std::vector<std::vector<std::string>> DecoderLines(const std::string& decoded, const std::string& kind) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(decoded);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (!fields.empty() && fields[0] == kind) out.push_back(fields);
  }
  return out;
}

// The first Error! line of the log, or empty.
inline std::string FirstErrorLineOf(const std::string& out) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("Error!") != std::string::npos) return line;
  return {};
}

// True when a line of out holds every part.
inline bool LineHolding(const std::string& out, std::initializer_list<std::string> parts) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (std::all_of(parts.begin(), parts.end(), [&line](const std::string& p) { return line.find(p) != std::string::npos; }))
      return true;
  return false;
}

// The text with every from replaced by to.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The files a script of WritingCommands writes beside the trial Walking_Hybrid_2.c3d.
inline constexpr const char* kWrittenBesideTheTrial[] = {
    "ascii.txt",         "Walking_Hybrid_2_knee.txt", "export.c3d",     "Walking_Hybrid_2_suffix.c3d",
    "template.mdh",      "template.xml",              "graph.svg",      "graph.png",
    "out/Walking_Hybrid_2.htr", "animation.txt",      "signals.mat",    "workspace.kwo",
};

// After the model steps of the shipped script: every kind of command that writes a file, each
// with a relative name (and one that steps up, which is taken as given).
inline std::string WritingCommands() {
  return "Export_Data_To_Ascii_File\n/FILE_NAME=ascii.txt\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n"
         "Export_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_NAME&_knee.txt\n/SIGNAL_TYPES=LINK_MODEL_BASED\n"
         "/SIGNAL_NAMES=RKNEE_ANGLE\n;\n"
         "Export_Data_To_Ascii_File\n/FILE_NAME=../elsewhere/sub/up.txt\n/SIGNAL_TYPES=LINK_MODEL_BASED\n"
         "/SIGNAL_NAMES=RKNEE_ANGLE\n;\n"
         "Export_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=export.c3d\n;\n"
         "Export_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/SUFFIX=_suffix\n;\n"
         "Save_Model_Template\n/MODEL_TEMPLATE=template.mdh\n;\n"
         "Save_Model_Template_XML\n/MODEL_TEMPLATE=template.xml\n;\n"
         "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
         "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n;\n"
         "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=TRUE\n/EXPORT_FILENAME=graph.svg\n;\n"
         "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=TRUE\n/EXPORT_FILENAME=graph.png\n;\n"
         "Export_HTR_File\n/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n/DESTINATION_FOLDER=out\n;\n"
         "Test_Animation_Export\n/OUTPUT_FILE_NAME=animation.txt\n;\n"
         "Export_Data_To_Matfile\n/FILE_NAME=signals.mat\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n"
         "File_Save_As\n/FILE_NAME=workspace.kwo\n;\n";
}

class BatchTest : public ShellTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(Standing()) || !std::filesystem::exists(Walking()))
      GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    std::filesystem::create_directories(ConfigFolder());
  }
  std::string Home() const { return settings.folder.File("home"); }
  std::string ConfigFolder() const { return Home() + "/config/Kestrova"; }
  // The per-user settings file the program reads (XDG_CONFIG_HOME/Kestrova/Kestrova.ini).
  std::string ConfigFile() const { return ConfigFolder() + "/Kestrova.ini"; }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = settings.folder.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The environment of a lab's run: no display, the scratch home, the program on the PATH.
  std::string Environment() const {
    const std::string program = std::filesystem::path(KESTROVA_PROGRAM).parent_path().string();
    return "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + Home() + "' XDG_CONFIG_HOME='" + Home() + "/config' XDG_DATA_HOME='" +
           Home() + "/data' ASAN_OPTIONS=detect_leaks=0 PATH='" + program + "':\"$PATH\" ";
  }
  std::string BatchCommand(const std::string& arguments) const {
    return Environment() + "'" + std::string(KESTROVA_PROGRAM) + "' " + arguments + " > /dev/null 2>&1";
  }
  // A shell command line run in folder (the scratch folder when empty) with the environment;
  // its exit status.
  int Shell(const std::string& command, const std::string& folder = {}) const {
    const std::string where = folder.empty() ? settings.folder.path() : folder;
    const std::string line = "cd '" + where + "' && " + Environment() + "sh -c '" + Escaped(command) + "'";
    const int raw = std::system(line.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // Runs the program with the arguments in folder (under the wrapper, a command line that takes
  // the program's after it, when given); its exit status, its output in out.
  int Batch(const std::string& arguments, std::string& out, const std::string& folder = {},
            const std::string& wrapper = {}, const std::string& program = KESTROVA_PROGRAM) const {
    const std::string log = Home() + "/out.txt";
    const std::string where = folder.empty() ? settings.folder.path() : folder;
    const std::string command = "cd '" + where + "' && " + Environment() + wrapper + " '" + program + "' " +
                                arguments + " > '" + log + "' 2>&1";
    const int raw = std::system(command.c_str());
    out = ReadAll(log);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // Runs the script (written as script.kss) on the trials named; its log, the exit status expected.
  std::string RunScript(const std::string& trials, const std::string& script, int expected = 0) {
    Write("script.kss", script);
    std::string out;
    EXPECT_EQ(Batch(trials + " -s script.kss --batch", out), expected) << out;
    return out;
  }
  // The script exporting the walk's marker R_ASIS as signal text to file.
  static std::string ExportMarkerScript(const std::string& file) {
    return "Export_Data_To_Ascii_File\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n/FILE_NAME=" + file + "\n;\n";
  }
  // The walk copied into folder as w.c3d and its marker R_ASIS exported there as signal text to
  // file by a batch run: the text exported (empty, the run's log said as a failure, when the run
  // did not export it).
  std::string ExportedWalkMarker(const std::filesystem::path& folder, const std::string& file) const {
    std::filesystem::copy_file(Walking(), folder / "w.c3d", std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "export.kss") << ExportMarkerScript(file);
    std::string out;
    if (Batch("w.c3d -s export.kss --batch", out, folder.string()) != 0) {
      ADD_FAILURE() << out;
      return {};
    }
    return ReadAll((folder / file).string());
  }
  // Copies of the shipped samples (trials, template, gait script, their sub-folders) in a scratch
  // sub-folder.
  std::filesystem::path CopiedSamples(const std::string& name) const {
    const std::filesystem::path folder = std::filesystem::path(settings.folder.path()) / name;
    std::filesystem::create_directories(folder);
    std::filesystem::copy(KESTROVA_SAMPLES, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return folder;
  }
  // The shipped gait script of a folder of copied samples.
  static std::string SampleScript(const std::filesystem::path& folder) {
    return ReadAll((folder / "lower_body_gait.kss").string());
  }
  // The manual page's indented line that holds text, without its indent.
  static std::string ManualLine(const std::string& page, const std::string& text) {
    std::ifstream in(std::string(KESTROVA_MANUAL_SOURCE) + "/" + page);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("    ", 0) == 0 && line.find(text) != std::string::npos) return line.substr(4);
    }
    ADD_FAILURE() << page << " has no line with " << text;
    return "false";
  }
  static std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }
};

// The batch tests of trials they make themselves (no sample is needed): the scratch folder they are
// written in, and a script run on them.
class MadeTrialsBatchTest : public BatchTest {
 protected:
  void SetUp() override { std::filesystem::create_directories(ConfigFolder()); }
  std::filesystem::path Folder() const { return std::filesystem::path(settings.folder.path()); }
  // Runs the script on the trials (names in the scratch folder); its log.
  std::string Run(const std::string& trials, const std::string& script, int expected = 0) {
    Write("script.kss", script);
    std::string out;
    EXPECT_EQ(Batch(trials + " -s script.kss --batch", out), expected) << out;
    return out;
  }
};

}  // namespace batch
