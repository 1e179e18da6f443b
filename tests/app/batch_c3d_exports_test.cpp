// C3D files that batch runs write, read as another program reads them and then by the program
// itself: every event (EVENT:TIMES and the header's event block) lies on the frame the header's
// numbering gives it, for a frame range from the start, the middle or the end of the walk; and every
// writer of C3D files of the catalogue writes the POINT parameters a reader takes the points
// by, also for a trial whose source had no parameter section at all. Written files are read by the
// independent decoder (tests/importers/c3d_decode.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "batch_fixture.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_sections_trial.h"
#include "pipeline/command_catalogue.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// The decoder's output for a file, with the parameters of the groups named.
std::string C3DDecoded(const fs::path& file, const std::string& groups = "") {
  return CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + file.string() + "' '" + groups + "'");
}

// label -> the frames of its events, in order.
using EventFrames = std::map<std::string, std::vector<int>>;

// The events of a decoded file of one kind ("parameter": EVENT:TIMES, "header": the header's
// block), on the file's own frame numbers.
EventFrames DecodedEvents(const std::string& decoded, const std::string& kind) {
  EventFrames events;
  for (const auto& f : DecoderLines(decoded, "event_frame"))
    if (f.size() == 4 && f[1] == kind) events[f[2]].push_back(std::stoi(f[3]));
  for (auto& [label, frames] : events) std::sort(frames.begin(), frames.end());
  return events;
}

// A script line that exports the event labels of the run's trial as text.
std::string EventTable(const std::string& file, const std::vector<std::string>& labels) {
  std::string types, names;
  for (const std::string& label : labels) {
    types += (types.empty() ? "" : "+") + std::string("EVENT_LABEL");
    names += (names.empty() ? "" : "+") + label;
  }
  return "Export_Data_To_Ascii_File\n/FILE_NAME=" + file + "\n/SIGNAL_TYPES=" + types + "\n/SIGNAL_NAMES=" + names +
         "\n;\n";
}

// The events of an exported event table, as the frames (counted from 1) of the trial the program
// read, at the rate given: the columns are named by the table's second line, the times are in the
// rows that begin with a number.
EventFrames TableEvents(const std::string& table, float rate) {
  EventFrames events;
  std::istringstream lines(table);
  std::vector<std::string> names;
  int row = 0;
  for (std::string line; std::getline(lines, line); ++row) {
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
    if (row == 1) names = cells;
    if (row < 5 || cells.empty() || cells[0].empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0])))
      continue;
    for (size_t c = 1; c < cells.size() && c < names.size(); ++c) {
      if (cells[c].empty()) continue;
      events[names[c]].push_back(static_cast<int>(std::floor(std::stod(cells[c]) * rate + 0.5)) + 1);
    }
  }
  for (auto& [label, frames] : events) std::sort(frames.begin(), frames.end());
  return events;
}

std::string ExplicitEventAt(const std::string& label, int frame) {
  return "Event_Explicit\n/EVENT_NAME=" + label + "\n/FRAME=" + std::to_string(frame) + "\n;\n";
}

class BatchC3DExportsTest : public BatchTest {
 protected:
  fs::path Folder() const { return fs::path(settings.folder.path()); }
  // Runs the script on the trials named; its log.
  std::string Run(const std::string& trials, const std::string& script, int expected = 0) {
    Write("script.kss", script);
    std::string out;
    EXPECT_EQ(Batch(trials + " -s script.kss --batch", out), expected) << out;
    return out;
  }
  // The forces of the walk's two platforms the program reads from a trial: frame -> FP1 x, y, z,
  // FP2 x, y, z.
  std::map<int, std::vector<double>> PlatformForces(const fs::path& trial) {
    const std::string table = (Folder() / "forces.txt").string();
    fs::remove(table);
    Run("'" + trial.string() + "'", "Export_Data_To_Ascii_File\n/FILE_NAME=" + table +
                                        "\n/SIGNAL_TYPES=FORCE+FORCE\n/SIGNAL_NAMES=FP1+FP2\n;\n");
    std::map<int, std::vector<double>> rows;
    std::istringstream lines(ReadAll(table));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> cells;
      std::stringstream cellsOf(line);
      for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
      if (cells.size() != 7 || cells[0].empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0]))) continue;
      for (size_t c = 1; c < cells.size(); ++c) rows[std::stoi(cells[0])].push_back(std::stod(cells[c]));
    }
    return rows;
  }
  // The events the program reads back from a trial, as frames of its own.
  EventFrames ReadBack(const fs::path& trial, const std::vector<std::string>& labels, float rate) {
    const std::string table = (Folder() / "events.txt").string();
    fs::remove(table);
    Run("'" + trial.string() + "'", EventTable(table, labels));
    return TableEvents(ReadAll(table), rate);
  }
};

// Frames 100 to 400 of the walk (numbered from 330 in its file) and the other ranges, with and
// without USE_ORIGINAL_START_FRAME: each written event stands at the frame its data were written in,
// in EVENT:TIMES and in the header's block alike, and the program reads it back there, while the
// events outside the range are left out. The platforms give the force the walk gives at those
// frames: their zero ranges (frames 1 to 10 of the walk) lie in no range but the first, so the
// file's FORCE_PLATFORM:ZERO names frames it holds, or none and its ANALOG:BASELINES the offsets.
TEST_F(BatchC3DExportsTest, EventsOfAFrameRangeLieOnTheFramesTheHeaderNumbers) {
  fs::copy_file(Walking(), Folder() / "walk.c3d");
  const std::map<int, std::vector<double>> walkForces = PlatformForces(Folder() / "walk.c3d");
  ASSERT_EQ(walkForces.size(), 541u);
  const std::map<std::string, std::vector<int>> placed = {{"RHS", {50, 150, 350, 520}}, {"LHS", {100, 250, 400, 450}}};
  std::string events;
  for (const auto& [label, frames] : placed)
    for (int frame : frames) events += ExplicitEventAt(label, frame);
  struct Range {
    const char* start;
    const char* end;
    int first, last;  // the walk's frames written
    int headerFirst;  // the first frame number the header gives them
  };
  const Range ranges[] = {{"1", "200", 1, 200, 330}, {"100", "400", 100, 400, 100}, {"300", "EOF", 300, 541, 300}};
  const float rate = 240.0f;
  for (const Range& range : ranges) {
    for (const char* original : {"FALSE", "TRUE"}) {
      const std::string name = std::string("range_") + range.start + "_" + original + ".c3d";
      SCOPED_TRACE(name);
      Run("walk.c3d", events + "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=" + name +
                          "\n/EXPORT_START_FRAME=" + range.start + "\n/EXPORT_END_FRAME=" + range.end +
                          "\n/USE_ORIGINAL_START_FRAME=" + original + "\n/EXPORT_OLD_EVENT_LABELS=TRUE\n;\n");
      EventFrames onFile, read;
      for (const auto& [label, frames] : placed)
        for (int frame : frames)
          if (frame >= range.first && frame <= range.last) {
            onFile[label].push_back(range.headerFirst + frame - range.first);
            read[label].push_back(frame - range.first + 1);
          }
      const std::string decoded = C3DDecoded(Folder() / name);
      const auto frames = DecoderLines(decoded, "frames");
      ASSERT_EQ(frames.size(), 1u) << decoded;
      EXPECT_EQ(frames[0][1], std::to_string(range.headerFirst));
      EXPECT_EQ(frames[0][2], std::to_string(range.headerFirst + range.last - range.first));
      EXPECT_EQ(DecodedEvents(decoded, "parameter"), onFile);
      EXPECT_EQ(DecodedEvents(decoded, "header"), onFile);
      EXPECT_EQ(ReadBack(Folder() / name, {"RHS", "LHS"}, rate), read);
      const auto zero = DecoderLines(C3DDecoded(Folder() / name, "FORCE_PLATFORM"), "param");
      for (const auto& f : zero) {
        if (f.size() != 6 || f[1] != "FORCE_PLATFORM:ZERO") continue;
        const int a = std::stoi(f[4]), b = std::stoi(f[5]);
        EXPECT_TRUE((a == 0 && b == 0) || (a >= 1 && a <= b && b <= range.last - range.first + 1))
            << "ZERO " << a << " to " << b;
      }
      const std::map<int, std::vector<double>> forces = PlatformForces(Folder() / name);
      ASSERT_EQ(forces.size(), static_cast<size_t>(range.last - range.first + 1));
      double worst = 0.0;
      int at = 0;
      for (const auto& [frame, values] : forces) {
        const std::vector<double>& walk = walkForces.at(frame + range.first - 1);
        for (size_t c = 0; c < values.size() && c < walk.size(); ++c)
          if (std::fabs(values[c] - walk[c]) > worst) {
            worst = std::fabs(values[c] - walk[c]);
            at = frame;
          }
      }
      EXPECT_LT(worst, 0.01) << "the platforms' force is " << worst << " N off at frame " << at;
    }
  }
}

// A C3D file (processor 84, float data) of one marker at 100 Hz, its frames numbered from first, with
// the parameter blocks given and the header's event block holding the events given (seconds, label
// of four characters), if any.
std::string OneMarkerTrial(int first, int frames, const std::string& parameters,
                           const std::vector<std::pair<float, std::string>>& headerEvents = {}) {
  std::string bytes(512, '\0');
  auto word = [&bytes](size_t at, int v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto real = [&bytes](size_t at, float v) { std::memcpy(&bytes[at], &v, 4); };
  bytes[0] = 2;
  bytes[1] = 0x50;
  word(2, 1);
  word(6, first);
  word(8, first + frames - 1);
  real(12, -1.0f);
  word(16, static_cast<int>(2 + parameters.size() / 512));
  real(20, 100.0f);
  if (!headerEvents.empty()) {
    word(298, 12345);
    word(300, static_cast<int>(headerEvents.size()));
  }
  for (size_t i = 0; i < headerEvents.size(); ++i) {
    real(304 + 4 * i, headerEvents[i].first);
    bytes[376 + i] = 1;
    std::memcpy(&bytes[396 + 4 * i], headerEvents[i].second.data(), 4);
  }
  bytes += parameters;
  for (int f = 0; f < frames; ++f)
    for (float v : {static_cast<float>(f), 2.0f, 3.0f, 0.0f}) {
      bytes.append(4, '\0');
      real(bytes.size() - 4, v);
    }
  bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
  return bytes;
}

// The parameter section of a C3D file (processor 84), record by record: groups, then parameters of
// text rows, 16-bit words or floats.
class ParameterSection {
 public:
  int Group(const std::string& name) {
    Record(-static_cast<int>(++groups_), name, "");
    return static_cast<int>(groups_);
  }
  void Texts(int group, const std::string& name, const std::vector<std::string>& rows) {
    size_t width = 1;
    for (const std::string& row : rows) width = std::max(width, row.size());
    std::string data;
    for (std::string row : rows) data += row.append(width - row.size(), ' ');
    Record(group, name, Value(-1, {static_cast<int>(width), static_cast<int>(rows.size())}, data));
  }
  void Words(int group, const std::string& name, const std::vector<int>& values, bool scalar = false) {
    std::string data;
    for (int v : values) data += {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    Record(group, name, Value(2, scalar ? std::vector<int>{} : std::vector<int>{static_cast<int>(values.size())}, data));
  }
  void Bytes(int group, const std::string& name, const std::vector<int>& values) {
    std::string data;
    for (int v : values) data += static_cast<char>(v & 0xFF);
    Record(group, name, Value(1, {static_cast<int>(values.size())}, data));
  }
  void Reals(int group, const std::string& name, const std::vector<float>& values, std::vector<int> dims) {
    std::string data(4 * values.size(), '\0');
    std::memcpy(data.data(), values.data(), data.size());
    Record(group, name, Value(4, std::move(dims), data));
  }
  // The section in whole blocks, its last record ending the chain.
  std::string Blocks() const {
    std::string section = std::string{1, 0x50, 0, 84} + records_;
    const size_t last = last_ + 4;
    section[last] = section[last + 1] = 0;
    section.resize((section.size() + 511) / 512 * 512, '\0');
    section[2] = static_cast<char>(section.size() / 512);
    return section;
  }

 private:
  static std::string Value(int type, std::vector<int> dims, const std::string& data) {
    std::string value{static_cast<char>(type), static_cast<char>(dims.size())};
    for (int d : dims) value += static_cast<char>(d);
    return value + data;
  }
  void Record(int id, const std::string& name, const std::string& value) {
    const std::string rest = value + std::string(1, '\0');  // no description
    last_ = records_.size() + 2 + name.size();
    const size_t next = 2 + rest.size();
    records_ += std::string{static_cast<char>(name.size()), static_cast<char>(id)} + name +
                std::string{static_cast<char>(next & 0xFF), static_cast<char>(next >> 8)} + rest;
  }
  std::string records_;
  size_t last_ = 0;  // where the last record's offset stands
  size_t groups_ = 0;
};

// An event of EventTrial: its frame of the trial (counted from 1), its lists' entries.
struct TrialEvent {
  int frame;
  const char* context;
  const char* label;
  const char* description;
  const char* subject;
  int icon;
  int flag;
  float seconds = 0.0f;  // added to the frame's time
};

// Right and left foot strikes, every third frame: each description names its event alone.
const TrialEvent kTrialEvents[] = {
    {3, "Right", "Foot Strike", "RFS one", "Ann", 1, 1}, {6, "Left", "Foot Strike", "LFS one", "Ann", 2, 0},
    {9, "Right", "Foot Strike", "RFS two", "Bob", 3, 1}, {12, "Left", "Foot Strike", "LFS two", "Bob", 4, 0},
    {15, "Right", "Foot Strike", "RFS three", "Cy", 5, 1}, {18, "Left", "Foot Strike", "LFS three", "Cy", 6, 0},
};

// A C3D file as a capture system writes it: one marker, 20 frames numbered 101 to 120 at 100 Hz, and
// the events of kTrialEvents with every list of the EVENT group (icons and flags as 16-bit words, or
// as bytes), but the one named by without, as another program may leave it out.
std::string EventTrial(const std::string& without = {}, bool byteLists = false,
                       std::span<const TrialEvent> events = kTrialEvents) {
  ParameterSection section;
  const int point = section.Group("POINT");
  section.Words(point, "USED", {1}, true);
  section.Words(point, "FRAMES", {20}, true);
  section.Words(point, "DATA_START", {3}, true);
  section.Reals(point, "SCALE", {-1.0f}, {});
  section.Reals(point, "RATE", {100.0f}, {});
  section.Texts(point, "LABELS", {"M1"});
  section.Texts(point, "UNITS", {"mm"});
  const int event = section.Group("EVENT");
  std::vector<std::string> contexts, labels, descriptions, subjects;
  std::vector<float> times;
  std::vector<int> icons, flags;
  for (const TrialEvent& e : events) {
    contexts.push_back(e.context);
    labels.push_back(e.label);
    descriptions.push_back(e.description);
    subjects.push_back(e.subject);
    times.push_back(0.0f);
    times.push_back(static_cast<float>(100 + e.frame - 1) / 100.0f + e.seconds);
    icons.push_back(e.icon);
    flags.push_back(e.flag);
  }
  section.Words(event, "USED", {static_cast<int>(events.size())}, true);
  if (without != "CONTEXTS") section.Texts(event, "CONTEXTS", contexts);
  section.Texts(event, "LABELS", labels);
  section.Reals(event, "TIMES", times, {2, static_cast<int>(times.size() / 2)});
  if (without != "DESCRIPTIONS") section.Texts(event, "DESCRIPTIONS", descriptions);
  if (without != "SUBJECTS") section.Texts(event, "SUBJECTS", subjects);
  if (without != "ICON_IDS") byteLists ? section.Bytes(event, "ICON_IDS", icons) : section.Words(event, "ICON_IDS", icons);
  if (without != "GENERIC_FLAGS")
    byteLists ? section.Bytes(event, "GENERIC_FLAGS", flags) : section.Words(event, "GENERIC_FLAGS", flags);
  return OneMarkerTrial(101, 20, section.Blocks());
}

// A trial whose events carry every list of the EVENT group, exported over a range that leaves some
// out: each event written keeps its own context, label, description, subject, icon and flag, as
// the outside decoder reads them, on the frame the header numbers it; the program reads each back
// under its context and label, at its frame.
// Event labels renamed by Rename_Signals (the first and the last of its list) are written under
// their new names only: the trial's EVENT group follows the rename, where the group of the old names
// made them again beside the new ones. An unrenamed label between them is written as it was.
TEST_F(BatchC3DExportsTest, ARenamedEventLabelIsWrittenUnderItsNewNameOnly) {
  fs::copy_file(Walking(), Folder() / "walk.c3d");
  const std::string events = ExplicitEventAt("RHS", 50) + ExplicitEventAt("RHS", 150) +
                             ExplicitEventAt("MID", 90) + ExplicitEventAt("LHS", 100);
  Run("walk.c3d", events +
                      "Rename_Signals\n/SIGNAL_TYPES=EVENT_LABEL\n/SIGNAL_NAMES=RHS+LHS\n"
                      "/NEW_SIGNAL_NAME=R_STRIKE+L_STRIKE\n;\n"
                      "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=renamed.c3d\n;\n");
  const EventFrames expected = {{"R_STRIKE", {379, 479}}, {"MID", {419}}, {"L_STRIKE", {429}}};
  EXPECT_EQ(DecodedEvents(C3DDecoded(Folder() / "renamed.c3d"), "parameter"), expected);
}

TEST_F(BatchC3DExportsTest, EveryListOfAnEventStaysWithItsEventOverAFrameRange) {
  Write("events.c3d", EventTrial());
  struct Range {
    const char* start;
    const char* end;
    int first, last;  // the trial's frames written
    int headerFirst;  // the first frame number the header gives them
  };
  const Range ranges[] = {{"1", "10", 1, 10, 101}, {"5", "15", 5, 15, 5}, {"8", "EOF", 8, 20, 8}, {"1", "EOF", 1, 20, 101}};
  for (const Range& range : ranges) {
    for (const char* original : {"FALSE", "TRUE"}) {
      const std::string name = std::string("lists_") + range.start + "_" + original + ".c3d";
      SCOPED_TRACE(name);
      Run("events.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=" + name +
                            "\n/EXPORT_START_FRAME=" + range.start + "\n/EXPORT_END_FRAME=" + range.end +
                            "\n/USE_ORIGINAL_START_FRAME=" + original + "\n;\n");
      // The frame the header numbers each event on -> its context, label, description, subject, icon
      // and flag, as decoded and as due.
      std::map<int, std::vector<std::string>> decoded, due;
      EventFrames read;
      for (const TrialEvent& e : kTrialEvents) {
        if (e.frame < range.first || e.frame > range.last) continue;
        due[range.headerFirst + e.frame - range.first] = {e.context, e.label, e.description, e.subject,
                                                          std::to_string(e.icon), std::to_string(e.flag)};
        read[std::string(e.context) + " " + e.label].push_back(e.frame - range.first + 1);
      }
      const std::string text = C3DDecoded(Folder() / name);
      for (std::vector<std::string> f : DecoderLines(text, "event")) {
        f.resize(9);  // a list that ends before the event leaves its fields empty
        const int frame = static_cast<int>(std::floor(std::stod(f[3]) * 100.0 + 0.5)) + 1;
        EXPECT_EQ(decoded.count(frame), 0u) << "two events at frame " << frame;
        decoded[frame] = {f[4], f[2], f[5], f[6], f[7], f[8]};
      }
      EXPECT_EQ(decoded, due) << text;
      for (auto& [label, frames] : read) std::sort(frames.begin(), frames.end());
      EXPECT_EQ(ReadBack(Folder() / name, {"Right Foot Strike", "Left Foot Strike"}, 100.0f), read);
    }
  }
}

// A trial of another program whose EVENT group lacks one of its lists, saved over itself (a
// write-back) and exported: every event keeps its context, label, description, subject, icon and
// flag as the outside decoder reads them, and the list the source lacked is written with one entry
// per event (blank texts, icon 0, the flag '0' of an event the program makes), as a reader of the
// group expects of every list.
TEST_F(BatchC3DExportsTest, AnEventGroupWithoutOneOfItsListsKeepsEveryOtherList) {
  const std::string saves[][2] = {
      {"Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=saved.c3d\n;\n", "saved.c3d"},
      {"Modify_C3D_Trial_Parameters\n/NOTES=walk\n/OVERWRITE_C3D_FILE=TRUE\n;\n", "events.c3d"},
  };
  for (const char* without : {"SUBJECTS", "CONTEXTS", "DESCRIPTIONS", "ICON_IDS", "GENERIC_FLAGS"}) {
    for (const auto& [script, written] : saves) {
      SCOPED_TRACE(std::string(without) + " missing, " + written);
      Write("events.c3d", EventTrial(without));
      fs::remove(Folder() / "saved.c3d");
      Run("events.c3d", script);
      // The frame of each event -> its context, label, description, subject, icon and flag.
      const char* const names[] = {"CONTEXTS", "LABELS", "DESCRIPTIONS", "SUBJECTS", "ICON_IDS", "GENERIC_FLAGS"};
      std::map<int, std::vector<std::string>> due, decoded;
      for (const TrialEvent& e : kTrialEvents) {
        std::vector<std::string> lists = {e.context, e.label, e.description, e.subject, std::to_string(e.icon),
                                          std::to_string(e.flag)};
        for (size_t k = 0; k < lists.size(); ++k)
          if (names[k] == std::string(without)) lists[k] = k == 5 ? "48" : k == 4 ? "0" : "";
        due[100 + e.frame] = lists;
      }
      const std::string text = C3DDecoded(Folder() / written, "EVENT");
      for (std::vector<std::string> f : DecoderLines(text, "event")) {
        f.resize(9);
        decoded[static_cast<int>(std::floor(std::stod(f[3]) * 100.0 + 0.5)) + 1] = {f[4], f[2], f[5], f[6], f[7], f[8]};
      }
      EXPECT_EQ(decoded, due) << text;
      // Every list has an entry for each of the six events.
      for (const auto& p : DecoderLines(text, "param")) {
        if (p[1] == "EVENT:USED" || p[1] == "EVENT:TIMES") continue;
        EXPECT_EQ(p.size(), 4u + std::size(kTrialEvents)) << p[1];
      }
      std::set<std::string> lists;
      for (const auto& p : DecoderLines(text, "param")) lists.insert(p[1]);
      for (const char* list : names) EXPECT_EQ(lists.count(std::string("EVENT:") + list), 1u) << list;
    }
  }
}

// Icons and flags another program stores as bytes, past 127 among them: a byte is 0 to 255, so the
// export (and a write-back) keeps each event's icon and flag as the outside decoder reads the source.
TEST_F(BatchC3DExportsTest, IconsAndFlagsStoredAsBytesKeepTheirValuesPast127) {
  const TrialEvent events[] = {
      {3, "Right", "Foot Strike", "a", "Ann", 0, 255}, {6, "Left", "Foot Strike", "b", "Ann", 127, 128},
      {9, "Right", "Foot Strike", "c", "Bob", 128, 127}, {12, "Left", "Foot Strike", "d", "Bob", 200, 1},
      {15, "Right", "Foot Strike", "e", "Cy", 255, 200},
  };
  const std::string saves[][2] = {
      {"Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=saved.c3d\n;\n", "saved.c3d"},
      {"Modify_C3D_Trial_Parameters\n/NOTES=walk\n/OVERWRITE_C3D_FILE=TRUE\n;\n", "bytes.c3d"},
  };
  for (const auto& [script, written] : saves) {
    SCOPED_TRACE(written);
    Write("bytes.c3d", EventTrial({}, true, events));
    std::map<int, std::vector<std::string>> due, decoded;
    for (const std::vector<std::string>& f : DecoderLines(C3DDecoded(Folder() / "bytes.c3d", "EVENT"), "event"))
      due[static_cast<int>(std::floor(std::stod(f[3]) * 100.0 + 0.5)) + 1] = {f[2], f[7], f[8]};
    ASSERT_EQ(due.size(), std::size(events));
    EXPECT_EQ(due.begin()->second, (std::vector<std::string>{"Foot Strike", "0", "255"}));
    fs::remove(Folder() / "saved.c3d");
    Run("bytes.c3d", script);
    for (std::vector<std::string> f : DecoderLines(C3DDecoded(Folder() / written, "EVENT"), "event")) {
      f.resize(9);
      decoded[static_cast<int>(std::floor(std::stod(f[3]) * 100.0 + 0.5)) + 1] = {f[2], f[7], f[8]};
    }
    EXPECT_EQ(decoded, due);
  }
}

// Every occurrence of a mapped event is one entry of each EVENT list the Polygon export writes, one
// parameter each: 255 are written whole; 256 are refused, the reason naming the count and the limit.
TEST_F(BatchC3DExportsTest, APolygonEventListPastOneParameterIsRefusedForItsTrueReason) {
  ParameterSection section;
  const int point = section.Group("POINT");
  section.Words(point, "USED", {1}, true);
  section.Words(point, "FRAMES", {300}, true);
  section.Words(point, "DATA_START", {3}, true);
  section.Reals(point, "SCALE", {-1.0f}, {});
  section.Reals(point, "RATE", {100.0f}, {});
  section.Texts(point, "LABELS", {"M1"});
  section.Texts(point, "UNITS", {"mm"});
  Write("many.c3d", OneMarkerTrial(1, 300, section.Blocks()));
  for (const int count : {255, 256}) {
    SCOPED_TRACE(std::to_string(count) + " events");
    std::string script;
    for (int f = 1; f <= count; ++f) script += ExplicitEventAt("RHS", f);
    script += "Export_Polygon_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=polygon.c3d\n/KSX_EVENT_NAME=RHS\n"
              "/POLYGON_EVENT_NAME=Foot Strike\n/POLYGON_EVENT_CONTEXT=Right\n;\n";
    fs::remove(Folder() / "polygon.c3d");
    const bool refused = count > 255;
    const std::string log = Run("many.c3d", script, refused ? 1 : 0);
    EXPECT_EQ(LineHolding(log, {"Error! ", "polygon.c3d was not written: the mappings give 256 events, and each EVENT "
                                           "list is written as one C3D parameter, of at most 255 entries"}),
              refused)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    EXPECT_EQ(fs::exists(Folder() / "polygon.c3d"), !refused);
    if (!refused) EXPECT_EQ(DecoderLines(C3DDecoded(Folder() / "polygon.c3d", "EVENT"), "event").size(), 255u);
  }
}

// A C3D file of a header and data alone (its parameter section holds no record): one marker, ten
// frames numbered 101 to 110 at 100 Hz, the header's events RHS at frame 105 and LHS at 108.
std::string HeaderOnlyTrial() {
  const std::string noRecord = std::string{1, 0x50, 1, 84} + std::string(508, '\0');
  return OneMarkerTrial(101, 10, noRecord, {{1.04f, "RHS "}, {1.07f, "LHS "}});
}

// A command of the catalogue that writes C3D files, as a run gives it.
struct C3DWriter {
  const char* command;
  const char* script;    // {S}: the source trial's path, {C} another copy of it
  const char* trial;     // the trial the run opens
  const char* written;   // the file it writes
};

// Every command of the catalogue that writes C3D files (named for them, or given a switch to write
// the trial back), but those EveryC3DWriterWritesThePointGroupAndItsEventsOnItsFrames names as
// others, each run on source.c3d (or on other.c3d, reading source.c3d).
const std::vector<C3DWriter>& CatalogueC3DWriters() {
  static const std::vector<C3DWriter> writers = {
      {"Export_C3DFile", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=export.c3d\n;\n", "source.c3d",
       "export.c3d"},
      {"Export_Polygon_C3DFile", "Export_Polygon_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=polygon.c3d\n;\n",
       "source.c3d", "polygon.c3d"},
      {"Fix_Hulbos_C3DFile", "Fix_Hulbos_C3DFile\n/OLD_FILE_NAME=*source.c3d\n/SUFFIX=_hulbos\n;\n", "source.c3d",
       "source_hulbos.c3d"},
      {"Open_MAC_C3DFile", "Open_MAC_C3DFile\n/FILE_NAME={S}\n;\n", "other.c3d", "sourcea.c3d"},
      {"Open_Peak_C3DFile", "Open_Peak_C3DFile\n/FILE_NAME={S}\n/CAL_FILE_NAME={C}\n;\n", "other.c3d", "sourcea.c3d"},
      {"Fix_MAC_Eva7_C3DFile", "Fix_MAC_Eva7_C3DFile\n/FILE_NAME={S}\n/SUFFIX=_eva7\n;\n", "other.c3d",
       "source_eva7.c3d"},
      {"Modify_C3D_Manufacturer", "Modify_C3D_Manufacturer\n/COMPANY=Lab\n/OVERWRITE_C3D_FILE=TRUE\n;\n", "source.c3d",
       "source.c3d"},
      {"Modify_C3D_Subjects_Parameters",
       "Modify_C3D_Subjects_Parameters\n/USED=1\n/NAMES=Sam\n/OVERWRITE_C3D_FILE=TRUE\n;\n", "source.c3d", "source.c3d"},
      {"Modify_C3D_Trial_Parameters", "Modify_C3D_Trial_Parameters\n/NOTES=walk\n/OVERWRITE_C3D_FILE=TRUE\n;\n",
       "source.c3d", "source.c3d"},
      {"Modify_Point_Parameters", "Modify_Point_Parameters\n/POINT_LABELS=M1\n/OVERWRITE_C3D_FILE=TRUE\n;\n",
       "source.c3d", "source.c3d"},
      {"Modify_Analog_Parameters", "Modify_Analog_Parameters\n/UPDATE_C3D_FILE=TRUE\n;\n", "source.c3d", "source.c3d"},
      {"Copy_Point_Descriptions_To_Point_Labels",
       "Copy_Point_Descriptions_To_Point_Labels\n/OVERWRITE_C3D_FILE=TRUE\n;\n", "source.c3d", "source.c3d"},
      {"Copy_Analog_Descriptions_To_Analog_Labels",
       "Copy_Analog_Descriptions_To_Analog_Labels\n/OVERWRITE_C3D_FILE=TRUE\n;\n", "source.c3d", "source.c3d"},
      {"Remove_Prefix_From_Point_Labels", "Remove_Prefix_From_Point_Labels\n/OVERWRITE_C3D_FILE=TRUE\n;\n",
       "source.c3d", "source.c3d"},
  };
  return writers;
}

// Every command of the catalogue that writes C3D files (named for them, or given a switch to write
// the trial back), on a trial whose source had no parameter section: each file written holds the
// POINT parameters a reader takes its points by, its events stand at frames 105 and 108 of its own
// numbering (wherever it writes them), and the program reads them back at frames 5 and 8.
TEST_F(BatchC3DExportsTest, EveryC3DWriterWritesThePointGroupAndItsEventsOnItsFrames) {
  const std::vector<C3DWriter>& writers = CatalogueC3DWriters();
  // The others, and why this trial does not try them: they write no C3D file, or a trial without
  // points only, or import another file into the trial before they save it through the same writer,
  // or patch the platforms into the bytes of the file as it was read (every other byte kept).
  const std::map<std::string, std::string> others = {
      {"Import_Signals_From_C3D_File", "reads"},
      {"Metric_From_C3D_Parameter", "reads"},
      {"Modify_Point_Rate", "a trial without points"},
      {"Import_Analog_ANB_Signals", "imports a file"},
      {"Import_Analog_NDI_Signals", "imports a file"},
      {"Import_Info_From_NDO_File", "imports a file"},
      {"Modify_Force_Platform_Parameters", "patches the platforms"},
      {"Modify_One_Force_Platform", "patches the platforms"},
      {"Modify_Force_Structure_Parameters", "patches the platforms"},
      {"Update_Force_Corners", "patches the platforms"},
  };
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  for (const auto& prototype : catalogue.Prototypes) {
    const std::string name = prototype->ScriptName();
    const bool writes = name.find("C3D") != std::string::npos || prototype->Find("OVERWRITE_C3D_FILE") != nullptr ||
                        prototype->Find("UPDATE_C3D_FILE") != nullptr;
    if (!writes || others.count(name) != 0) continue;
    EXPECT_TRUE(std::any_of(writers.begin(), writers.end(), [&](const C3DWriter& w) { return name == w.command; }))
        << name << " writes C3D files: give it a case here";
  }
  const std::string trial = HeaderOnlyTrial();
  const EventFrames onFile = {{"LHS", {108}}, {"RHS", {105}}};
  const EventFrames read = {{"LHS", {8}}, {"RHS", {5}}};
  for (const C3DWriter& w : writers) {
    SCOPED_TRACE(w.command);
    fs::remove(Folder() / w.written);
    for (const char* copy : {"source.c3d", "other.c3d", "calibration.c3d"}) Write(copy, trial);
    std::string script = Replaced(w.script, "{S}", (Folder() / "source.c3d").string());
    script = Replaced(script, "{C}", (Folder() / "calibration.c3d").string());
    Run(w.trial, script);
    const fs::path written = Folder() / w.written;
    ASSERT_TRUE(fs::exists(written));
    ASSERT_NE(ReadAll(written.string()), trial) << "nothing was written";
    const std::string decoded = C3DDecoded(written, "POINT");
    std::set<std::string> point;
    for (const auto& p : DecoderLines(decoded, "param")) point.insert(p[1]);
    for (const char* parameter : {"USED", "FRAMES", "SCALE", "RATE", "DATA_START", "UNITS", "LABELS"})
      EXPECT_EQ(point.count(std::string("POINT:") + parameter), 1u) << parameter << "\n" << decoded;
    const auto frames = DecoderLines(decoded, "frames");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][1], "101");
    EXPECT_EQ(frames[0][2], "110");
    // Each place that holds events holds both, on the file's frames.
    const EventFrames parameter = DecodedEvents(decoded, "parameter"), header = DecodedEvents(decoded, "header");
    EXPECT_FALSE(parameter.empty() && header.empty()) << decoded;
    if (!parameter.empty()) EXPECT_EQ(parameter, onFile);
    if (!header.empty()) EXPECT_EQ(header, onFile);
    EXPECT_EQ(ReadBack(written, {"RHS", "LHS"}, 100.0f), read);
  }
}

// Events another program labelled with a name of GLOBAL's event labels (first, in the middle and
// last of the group; the prefix in the label or in the context, in either case), among the trial's
// own: the trial holds none of them as its event (they would name GLOBAL's labels), and the read
// warning says that each stays in the file. Every C3D writer of the catalogue, an export of some
// frames, an export of a workspace that holds the trial and an export of an export each write every
// such event its frames hold with its context, label, description, subject, icon and flag, on the
// frame the header numbers it, as the outside decoder reads them.
TEST_F(BatchC3DExportsTest, EventsNamedAsGlobalOnesAreKeptInEveryExport) {
  const TrialEvent events[] = {
      {3, "", "GLOBAL::Q", "q one", "Ann", 7, 1},       {6, "Left", "Foot Strike", "LFS one", "Ann", 2, 0},
      {9, "global::", "R", "r one", "Bob", 8, 1},        {12, "Right", "Foot Strike", "RFS one", "Bob", 3, 1},
      {15, "GLOBAL::Right", "Foot Off", "s one", "Cy", 9, 0},
  };
  const std::string to = "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=";
  const auto decoded = [&](const fs::path& file) {
    std::map<int, std::vector<std::string>> out;
    for (std::vector<std::string> f : DecoderLines(C3DDecoded(file, "EVENT"), "event")) {
      f.resize(9);
      out[static_cast<int>(std::floor(std::stod(f[3]) * 100.0 + 0.5)) + 1] = {f[4], f[2], f[5], f[6], f[7], f[8]};
    }
    return out;
  };
  const auto due = [&](int first, int last, int headerFirst) {
    std::map<int, std::vector<std::string>> out;
    for (const TrialEvent& e : events)
      if (e.frame >= first && e.frame <= last)
        out[headerFirst + e.frame - first] = {e.context, e.label, e.description, e.subject, std::to_string(e.icon),
                                              std::to_string(e.flag)};
    return out;
  };
  const auto warned = [](const std::string& log) {
    for (const char* name : {"GLOBAL::Q", "global:: R", "GLOBAL::Right Foot Off"})
      EXPECT_TRUE(LineHolding(log, {"Warning!", "source.c3d", std::string(name) + " names an event label of GLOBAL",
                                    "they stay in the file's EVENT group, and an export or a save writes them as read"}))
          << name << "\n" << log;
  };
  // Every writer of the catalogue; the export of some frames.
  std::vector<C3DWriter> writers = CatalogueC3DWriters();
  writers.push_back({"Export_C3DFile of frames 5 to 15",
                     "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=range.c3d\n/EXPORT_START_FRAME=5\n"
                     "/EXPORT_END_FRAME=15\n;\n",
                     "source.c3d", "range.c3d"});
  for (const C3DWriter& w : writers) {
    SCOPED_TRACE(w.command);
    fs::remove(Folder() / w.written);
    for (const char* copy : {"source.c3d", "other.c3d", "calibration.c3d"}) Write(copy, EventTrial({}, false, events));
    std::string script = Replaced(w.script, "{S}", (Folder() / "source.c3d").string());
    script = Replaced(script, "{C}", (Folder() / "calibration.c3d").string());
    warned(Run(w.trial, script));
    const bool range = std::string(w.written) == "range.c3d";
    // The Polygon export writes the events its mappings name, none here.
    const bool mapped = std::string(w.command) == "Export_Polygon_C3DFile";
    EXPECT_EQ(decoded(Folder() / w.written), mapped ? decltype(due(1, 1, 1)){} : range ? due(5, 15, 5) : due(1, 20, 101));
  }
  // The trial kept in a workspace, exported from it; an export read and exported again.
  Write("source.c3d", EventTrial({}, false, events));
  Run("source.c3d", "File_Save_As\n/FILE_NAME=kept.kwo\n;\n" + to + "whole.c3d\n;\n");
  Run("kept.kwo", to + "from_workspace.c3d\n;\n");
  EXPECT_EQ(decoded(Folder() / "from_workspace.c3d"), due(1, 20, 101));
  Run("whole.c3d", to + "again.c3d\n;\n");
  EXPECT_EQ(decoded(Folder() / "again.c3d"), due(1, 20, 101));
  // The trial as the entry of a workspace library, written by a command that takes the library.
  fs::create_directories(Folder() / "lib");
  Run("source.c3d", "File_Save_As\n/FILE_NAME=" + (Folder() / "lib" / "w.kwo").string() + "\n;\n");
  Run("", "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (Folder() / "lib").string() +
              "/\n;\nLoad_KWO_Library\n;\nFix_Hulbos_C3DFile\n/OLD_FILE_NAME=EACH_KWO_WORKSPACE\n;\n");
  EXPECT_EQ(decoded(Folder() / "lib" / "source_.c3d"), due(1, 20, 101));
}

// Events another program placed before the trial's first frame and after its last (first and last
// in the group), and one within half a frame of another of its label (in the middle): the trial
// holds none of them, and the read warning names each by its frame in the file's numbering. An
// export of the whole trial, a write-back, an export of a workspace that holds the trial and an
// export of an export each write the events outside the frames as they were read, as the outside
// decoder finds them; the one within half a frame is the other event, said as left out. An export
// of some frames writes the events that lie in them. Such an event goes with the trial's event
// label of its name: Rename_Signals renames it, Event_Delete of the label deletes it.
TEST_F(BatchC3DExportsTest, EventsOutsideTheTrialsFramesAreKeptAndSaid) {
  const TrialEvent events[] = {
      {-49, "Left", "Foot Strike", "early", "Ann", 1, 1},  {5, "Left", "Foot Strike", "LFS", "Ann", 2, 0},
      {5, "Left", "Foot Strike", "near", "Ann", 3, 0, 0.002f}, {10, "Right", "Foot Off", "RFO", "Bob", 4, 1},
      {400, "Left", "Foot Off", "late", "Cy", 5, 0},
  };
  // The events of a file by their time in milliseconds: context, label, description.
  const auto decoded = [&](const fs::path& file) {
    std::map<long, std::vector<std::string>> out;
    for (std::vector<std::string> f : DecoderLines(C3DDecoded(file, "EVENT"), "event")) {
      f.resize(9);
      out[std::lround(std::stod(f[3]) * 1000.0)] = {f[4], f[2], f[5]};
    }
    return out;
  };
  const std::map<long, std::vector<std::string>> whole = {{500, {"Left", "Foot Strike", "early"}},
                                                          {1040, {"Left", "Foot Strike", "LFS"}},
                                                          {1090, {"Right", "Foot Off", "RFO"}},
                                                          {4990, {"Left", "Foot Off", "late"}}};
  const std::map<long, std::vector<std::string>> range = {{40, {"Left", "Foot Strike", "LFS"}},
                                                          {90, {"Right", "Foot Off", "RFO"}}};
  const std::string to = "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=";
  const struct {
    std::string script;
    const char* written;
    const std::map<long, std::vector<std::string>>& due;
  } saves[] = {
      {to + "whole.c3d\n;\n", "whole.c3d", whole},
      {to + "range.c3d\n/EXPORT_START_FRAME=5\n/EXPORT_END_FRAME=15\n;\n", "range.c3d", range},
      {"Modify_C3D_Trial_Parameters\n/NOTES=walk\n/OVERWRITE_C3D_FILE=TRUE\n;\n", "source.c3d", whole},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.written);
    Write("source.c3d", EventTrial({}, false, events));
    const std::string log = Run("source.c3d", save.script);
    for (const char* said : {"the event Left Foot Strike at frame 51 lies outside the trial's frames (101 to 120): it is "
                             "no event of the trial; it stays in the file's EVENT group, and an export or a save "
                             "writes it as read",
                             "the event Left Foot Off at frame 500 lies outside the trial's frames (101 to 120)",
                             "the event Left Foot Strike at frame 105 lies within half a frame of another event of its "
                             "label: the trial holds the other, and this one is left out"})
      EXPECT_TRUE(LineHolding(log, {"Warning! C3D file source.c3d: ", said})) << said << "\n" << log;
    EXPECT_EQ(decoded(Folder() / save.written), save.due);
  }
  Write("source.c3d", EventTrial({}, false, events));
  Run("source.c3d", "File_Save_As\n/FILE_NAME=kept.kwo\n;\n" + to + "whole.c3d\n;\n");
  Run("kept.kwo", to + "from_workspace.c3d\n;\n");
  EXPECT_EQ(decoded(Folder() / "from_workspace.c3d"), whole);
  Run("whole.c3d", to + "again.c3d\n;\n");
  EXPECT_EQ(decoded(Folder() / "again.c3d"), whole);
  fs::create_directories(Folder() / "lib");
  Run("source.c3d", "File_Save_As\n/FILE_NAME=" + (Folder() / "lib" / "w.kwo").string() + "\n;\n");
  Run("", "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (Folder() / "lib").string() +
              "/\n;\nLoad_KWO_Library\n;\nFix_Hulbos_C3DFile\n/OLD_FILE_NAME=EACH_KWO_WORKSPACE\n;\n");
  EXPECT_EQ(decoded(Folder() / "lib" / "source_.c3d"), whole);
  // Such an event goes with the trial's label of its name: renamed with it, deleted with it.
  std::map<long, std::vector<std::string>> renamed = whole, deleted = whole;
  renamed[4990] = {"Left", "L_OFF", "late"};
  deleted.erase(4990);
  Write("source.c3d", EventTrial({}, false, events));
  Run("source.c3d", "Rename_Signals\n/SIGNAL_TYPES=EVENT_LABEL\n/SIGNAL_NAMES=Left Foot Off\n/NEW_SIGNAL_NAME=L_OFF\n;\n" +
                        to + "renamed.c3d\n;\n");
  EXPECT_EQ(decoded(Folder() / "renamed.c3d"), renamed);
  Run("source.c3d", "Event_Delete\n/EVENT_NAME=Left Foot Off\n;\n" + to + "deleted.c3d\n;\n");
  EXPECT_EQ(decoded(Folder() / "deleted.c3d"), deleted);
}


}  // namespace
// Analog samples an integer trial cannot hold in a word: the walk's integer sibling (16-bit words,
// offsets 2048) with a channel imported from a text of +-1e6 in its first 300 samples and 1.5 after.
// The export writes each of those samples as the nearest word the file's format holds (never the
// low 16 bits of its count), says so once with the channel and the count, and leaves the rest.
TEST_F(BatchC3DExportsTest, AnalogSamplesAnIntegerWordCannotHoldAreWrittenClampedAndSaid) {
  const fs::path integer = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample02" / "pc_int.c3d";
  if (!fs::exists(integer)) GTEST_SKIP() << "no " << integer;
  fs::copy_file(integer, Folder() / "pc_int.c3d");
  std::string columns;
  const int samples = 89 * 4;  // 89 frames of 4 samples at 200 Hz
  for (int i = 0; i < samples; ++i)
    columns += std::to_string(i / 200.0) + "," + (i < 300 ? (i % 2 == 0 ? "1000000" : "-1000000") : "1.5") + "\n";
  Write("pc_int_a.txt", columns);
  const std::string log = Run("pc_int.c3d", "Import_Analog_Signals_From_Amti_Ascii_File\n/FREQUENCY=200\n;\n"
                                            "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=out.c3d\n;\n");
  EXPECT_TRUE(LineHolding(log, {"Warning! ", "out.c3d: the analog channel A002 has 300 samples past what its offset and "
                                "scale hold in a word; they are written as the nearest value it holds."}))
      << log;
  EXPECT_FALSE(LineHolding(log, {"the analog channel A001 has"})) << log;
  const std::string decoded = C3DDecoded(Folder() / "out.c3d", "ANALOG");
  bool isUnsigned = false;
  int channel = -1;
  for (const auto& f : DecoderLines(decoded, "param"))
    if (f.size() >= 5 && f[1] == "ANALOG:FORMAT") isUnsigned = f[4].rfind("UNSIGNED", 0) == 0;
  for (const auto& f : DecoderLines(decoded, "channel"))
    if (f.size() == 3 && f[2] == "A002") channel = std::stoi(f[1]);
  ASSERT_GE(channel, 0) << decoded;
  const int high = isUnsigned ? 65535 : 32767, low = isUnsigned ? 0 : -32768;
  int checked = 0;
  for (const auto& f : DecoderLines(decoded, "a")) {
    if (f.size() != 5 || std::stoi(f[3]) != channel) continue;
    const int i = (std::stoi(f[1]) - 1) * 4 + std::stoi(f[2]);
    const int word = isUnsigned ? (std::stoi(f[4]) & 0xFFFF) : std::stoi(f[4]);
    if (i < 300) {
      EXPECT_EQ(word, i % 2 == 0 ? high : low) << "sample " << i;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 300);
}

// Labels cut to 4 characters that come out the same are said, each with the number of signals
// written under it as the decoder counts them; labels of 4 characters or fewer are not.
TEST_F(BatchC3DExportsTest, LabelsCutToFourCharactersThatComeOutTheSameAreSaid) {
  const fs::path integer = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample02" / "pc_int.c3d";
  const struct {
    fs::path trial;
    bool clashes;
  } trials[] = {{Walking(), true}, {integer, false}};
  for (const auto& t : trials) {
    SCOPED_TRACE(t.trial.string());
    if (!fs::exists(t.trial)) continue;
    fs::copy_file(t.trial, Folder() / "trial.c3d", fs::copy_options::overwrite_existing);
    const std::string log = Run("trial.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=cut.c3d\n"
                                             "/TRUNCATE_POINT_LABELS=TRUE\n;\n");
    std::map<std::string, int> written;
    for (const auto& f : DecoderLines(C3DDecoded(Folder() / "cut.c3d"), "label")) {
      ASSERT_EQ(f.size(), 3u);
      EXPECT_LE(f[2].size(), 4u);
      ++written[f[2]];
    }
    int same = 0;
    for (const auto& [label, count] : written) {
      const std::string said = "labels cut to 4 characters write " + std::to_string(count) + " points as \"" + label +
                               "\"; no reader can tell them apart.";
      EXPECT_EQ(LineHolding(log, {"Warning! ", "cut.c3d: " + said}), count > 1) << label << "\n" << log;
      if (count > 1) ++same;
    }
    EXPECT_EQ(same > 0, t.clashes);
  }
}


namespace {

// The sections trial (points, ROTATION R1 and R2) turned into integer data at a point scale of 0.1:
// every float word of its POINT and ROTATION records written as the nearest count.
std::string IntegerSectionsTrial(int frames) {
  const c3dsections::Layout layout = c3dsections::Sections(frames, {"POINT", "ROTATION"});
  std::string bytes = layout.bytes;
  const auto floatAt = [&](std::size_t at) {
    float v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  // The scale in the header and in POINT:SCALE, the only -0.1 before the data.
  const std::size_t dataBegin = layout.sections.at("POINT").offset;
  std::string negative(4, '\0'), positive(4, '\0');
  const float low = -0.1f, high = 0.1f;
  std::memcpy(negative.data(), &low, 4);
  std::memcpy(positive.data(), &high, 4);
  for (std::size_t at = bytes.find(negative); at != std::string::npos && at < dataBegin; at = bytes.find(negative, at + 4))
    bytes.replace(at, 4, positive);
  std::size_t end = 0;
  for (const char* group : {"POINT", "ROTATION"}) {
    const c3dsections::Section& section = layout.sections.at(group);
    const std::size_t words = section.perFrame / 4 * static_cast<std::size_t>(frames);
    std::string ints;
    for (std::size_t w = 0; w < words; ++w) {
      const float v = floatAt(section.offset + 4 * w);
      // A point record's coordinates and every rotation word are scaled; the point's fourth word
      // (residual and cameras) and the analog samples are stored as they are.
      const std::size_t inFrame = w % (section.perFrame / 4);
      const bool scaled = std::string(group) == "ROTATION" || inFrame < 3;
      c3draw::Put16(ints, static_cast<int>(std::lround(scaled ? v / 0.1f : v)));
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(section.offset),
              bytes.begin() + static_cast<std::ptrdiff_t>(section.offset + words * 4), '\0');
    bytes.replace(section.offset, ints.size(), ints);
    end = std::max(end, section.offset + ints.size());
  }
  bytes.resize(end);
  return bytes;
}

}  // namespace

// An integer trial's rotations exported after R1 is removed: the section still holds R1's records,
// each word the nearest to a missing value a word holds (never the low 16 bits of its count, which
// read back as a plausible angle), and R2 written as it was read.
TEST_F(BatchC3DExportsTest, AnIntegerTrialsRotationWordsNeverKeepTheLowBitsOfTheirCount) {
  constexpr int kFrames = 5;
  Write("rot.c3d", IntegerSectionsTrial(kFrames));
  const std::string log = Run("rot.c3d", "Remove_Signals\n/SIGNAL_TYPES=ROTATION\n/SIGNAL_NAMES=R1\n;\n"
                                         "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=rot_out.c3d\n;\n");
  int checked = 0;
  for (const auto& f : DecoderLines(C3DDecoded(Folder() / "rot_out.c3d"), "rot")) {
    ASSERT_EQ(f.size(), 5u);
    const int frame = std::stoi(f[1]), r = std::stoi(f[2]), i = std::stoi(f[3]);
    ASSERT_LT(r, c3dsections::kRotations);
    const int expected =
        r == 0 ? -32768 : static_cast<int>(std::lround(c3dsections::Stored("ROTATION", r, frame - 1, i) * 10.0));
    EXPECT_EQ(std::stoi(f[4]), expected) << "frame " << frame << " R" << r + 1 << " value " << i << "\n" << log;
    ++checked;
  }
  EXPECT_EQ(checked, kFrames * c3dsections::kRotations * 17);
}

// A trial whose analog samples a frame (channels x samples per frame) pass the header's word: 255
// channels of 300 samples, 76,500. The export writes the word as 65535, never its low 16 bits
// (10,964), and says so with the file and the count; the decoder reads every channel and sample
// from the parameters, as the trial holds them, and the program reads the export back silently.
TEST_F(BatchC3DExportsTest, AnalogSamplesAFramePastTheHeadersWordAreSaidNotWrapped) {
  c3draw::Options o;
  o.frames = 2;
  o.rate = 10.0f;
  o.spf = 300;
  o.channels = 255;
  const auto stored = [](int c, int f, int s) { return static_cast<float>(c + 1000 * f + s % 7); };
  o.analog = stored;
  Write("wide.c3d", c3draw::Trial(o));
  const std::string log = Run("wide.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=wide_out.c3d\n;\n");
  EXPECT_TRUE(LineHolding(log, {"Warning! ", "wide_out.c3d: the header's word of analog samples a frame cannot hold "
                                "76500 (255 channels of 300 samples); it is written as 65535"}))
      << log;
  const std::string decoded = C3DDecoded(Folder() / "wide_out.c3d");
  const auto counts = DecoderLines(decoded, "header_counts");
  ASSERT_EQ(counts.size(), 1u) << decoded.substr(0, 2000);
  EXPECT_EQ(counts[0][2], "65535");
  const auto analog = DecoderLines(decoded, "analog");
  ASSERT_EQ(analog.size(), 1u);
  EXPECT_EQ(analog[0], (std::vector<std::string>{"analog", "255", "300"}));
  int checked = 0;
  for (const auto& f : DecoderLines(decoded, "a")) {
    ASSERT_EQ(f.size(), 5u);
    const int frame = std::stoi(f[1]) - 1, sample = std::stoi(f[2]), channel = std::stoi(f[3]);
    if (channel % 127 != 0 || sample % 149 != 0) continue;  // first, middle and last of each
    EXPECT_EQ(std::stof(f[4]), stored(channel, frame, sample)) << frame << " " << sample << " " << channel;
    ++checked;
  }
  EXPECT_EQ(checked, 2 * 3 * 3);
  const std::string again = Run("wide_out.c3d", "Export_Data_To_Ascii_File\n/FILE_NAME=wide.txt\n/SIGNAL_TYPES=ANALOG\n"
                                                "/SIGNAL_NAMES=A255\n;\n");
  EXPECT_FALSE(LineHolding(again, {"Warning!"})) << again;
  const auto rows = ExportedNumberRows(ReadAll((Folder() / "wide.txt").string()));
  ASSERT_EQ(rows.size(), 600u) << again;
  ASSERT_GE(rows.back().size(), 2u);
  EXPECT_EQ(std::stof(rows.back()[1]), stored(254, 1, 299));
}

// The counts of a trial the export writes, at the edges of a list's part (255, 256), of a signed
// word (32767, 32768) and of a word (65535), for points and analog channels: a trial whose labels
// the parameter section holds is written whole, every count unsigned where the decoder reads it
// (the header, POINT:USED, ANALOG:USED, the labels over their parts); one whose labels a section of
// 255 blocks cannot hold is refused with the file, the list and the count, and nothing is written.
TEST_F(BatchC3DExportsTest, EveryCountTheExportWritesIsHeldOrRefused) {
  const struct {
    int points, channels;
    const char* refused;  // the list the section has no room for
  } cases[] = {{255, 1, ""},   {256, 1, ""},   {1, 255, ""},    {1, 256, ""},         {32767, 1, "POINT:LABELS"},
               {32768, 1, "POINT:LABELS"}, {65535, 1, "POINT:LABELS"}, {1, 32768, "ANALOG:LABELS"}, {1, 65535, "ANALOG:LABELS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.channels) + " channels");
    Write("counts.c3d", c3draw::CountTrial(c.points, c.channels));
    fs::remove(Folder() / "counted.c3d");
    const bool refused = *c.refused != '\0';
    const std::string log = Run("counts.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=counted.c3d\n;\n",
                                refused ? 1 : 0);
    if (refused) {
      const int count = std::string(c.refused) == "POINT:LABELS" ? c.points : c.channels;
      EXPECT_TRUE(LineHolding(log, {"Error! ", "counted.c3d was not written: ", "has no room for the " +
                                                                                  std::to_string(count) + " labels of " +
                                                                                  c.refused}))
          << log;
      EXPECT_FALSE(fs::exists(Folder() / "counted.c3d"));
      continue;
    }
    EXPECT_FALSE(LineHolding(log, {"Warning!"})) << log;
    const std::string decoded = C3DDecoded(Folder() / "counted.c3d");
    const auto first = [&](const char* kind) {
      const auto lines = DecoderLines(decoded, kind);
      return lines.empty() ? std::vector<std::string>() : lines[0];
    };
    EXPECT_EQ(first("points"), (std::vector<std::string>{"points", std::to_string(c.points)}));
    EXPECT_EQ(first("analog"), (std::vector<std::string>{"analog", std::to_string(c.channels), "1"}));
    EXPECT_EQ(first("header_counts"),
              (std::vector<std::string>{"header_counts", std::to_string(c.points), std::to_string(c.channels)}));
    std::set<std::string> labels, channels;
    for (const auto& f : DecoderLines(decoded, "label")) labels.insert(f.back());
    for (const auto& f : DecoderLines(decoded, "channel")) channels.insert(f.back());
    EXPECT_EQ(static_cast<int>(labels.size()), c.points) << "a label of its own for each point";
    EXPECT_EQ(static_cast<int>(channels.size()), c.channels) << "a label of its own for each channel";
  }
}

}  // namespace batch
