// The lists of C3D trials from other labs as the batch program writes them again: hundreds of
// points, EMG channels past a word's sign, records locked by the program that wrote them. Each list
// the writer writes (labels, descriptions, scales, offsets, units of the points, analog and EMG
// channels) comes back whole, in NAME, NAME2 ... parts of at most 255 entries, in the independent
// decoder (tests/importers/c3d_decode.py) and in the program's own reading; or the export is
// refused with the file, the list and its count, and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "data/c3d/c3d_raw_trial.h"
#include "kestrova_test_paths.h"
#include "pipeline/command_table.h"
#include "support/command_output.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

using c3draw::Put16;
using c3draw::PutF;

// A trial of one frame written byte by byte from the format's public description (Intel, float
// data): points M1 ... (X = its number from 0; the points from `validPoints` on without a valid
// frame), analog channels A1 ... and EMG channels E1 ... (sample = number from 0). Up to 300 items a
// kind carry their labels, descriptions and scales in parts of 255; more carry their counts only.
struct ListTrial {
  int points = 1;
  int validPoints = -1;  // all
  int channels = 0;
  int emg = 0;
  bool locked = false;  // every record's name length negative, as a locking writer stores it
  // The entry of this number (from 0) of the list of Label's prefix widePrefix is wideWidth wide.
  std::string widePrefix;
  int wideAt = -1;
  int wideWidth = 0;
  bool pointScale = true;
  std::string company;       // MANUFACTURER:COMPANY, when given
  std::string models;        // SUBJECTS:MODELS of one subject, when given
  int lastGroupId = 0;       // empty groups G3 ... up to this id, in every id no other group holds
  std::size_t sectionTo = 0;  // FILL:F1 ... records fill the parameter section up to about this many bytes
  std::vector<int> offsets;   // ANALOG:OFFSET, when given (words)
  std::vector<std::string> names;  // the first points' labels, in place of M1 ...
  bool spread = false;             // point i at (i, i * i, i % 3), no three on a line

  struct Record {
    int id;
    std::string name;
    std::string body;  // after the offset word
  };
  std::vector<Record> records;

  void Param(int id, const std::string& name, int type, const std::vector<int>& dims, const std::string& data) {
    std::string body{static_cast<char>(type), static_cast<char>(dims.size())};
    for (int d : dims) body += static_cast<char>(d);
    records.push_back({id, name, body + data + '\0'});
  }
  void Word(int id, const std::string& name, int v) {
    std::string data;
    Put16(data, v);
    Param(id, name, 2, {}, data);
  }
  void Float(int id, const std::string& name, float v) {
    std::string data;
    PutF(data, v);
    Param(id, name, 4, {}, data);
  }
  static std::string Part(const std::string& name, int part) { return part == 1 ? name : name + std::to_string(part); }
  // The label of item i (from 0): "<prefix><i + 1>", filled with x to wideWidth at wideAt.
  std::string Label(const std::string& prefix, int i) const {
    if (prefix == "M" && static_cast<std::size_t>(i) < names.size()) return names[static_cast<std::size_t>(i)];
    std::string t = prefix + std::to_string(i + 1);
    if (i == wideAt && prefix == widePrefix) t.resize(static_cast<std::size_t>(wideWidth), 'x');
    return t;
  }
  // Texts Label(prefix, i) of the width (wider where the wide one is), in parts of 255.
  void Texts(int id, const std::string& name, const std::string& prefix, int count, int width) {
    if (prefix == widePrefix && wideAt >= 0 && wideAt < count) width = std::max(width, wideWidth);
    for (int first = 0, part = 1; first < count; first += 255, ++part) {
      const int n = std::min(255, count - first);
      std::string data;
      for (int i = first; i < first + n; ++i) {
        std::string t = Label(prefix, i);
        t.resize(static_cast<std::size_t>(width), ' ');
        data += t;
      }
      Param(id, Part(name, part), -1, {width, n}, data);
    }
  }
  void Floats(int id, const std::string& name, int count, float v) {
    for (int first = 0, part = 1; first < count; first += 255, ++part) {
      const int n = std::min(255, count - first);
      std::string data;
      for (int i = 0; i < n; ++i) PutF(data, v);
      Param(id, Part(name, part), 4, {n}, data);
    }
  }

  std::string Bytes() {
    records.clear();
    records.push_back({-1, "POINT", std::string(1, '\0')});
    records.push_back({-2, "ANALOG", std::string(1, '\0')});
    if (emg > 0) records.push_back({-3, "EMG", std::string(1, '\0')});
    Word(1, "USED", points);
    if (pointScale) Float(1, "SCALE", -0.1f);
    Float(1, "RATE", 100.0f);
    Word(1, "DATA_START", 0);  // set below
    Word(1, "FRAMES", 1);
    Param(1, "UNITS", -1, {2}, "mm");
    if (points <= 3000) {
      Texts(1, "LABELS", "M", points, 5);
      Texts(1, "DESCRIPTIONS", "marker ", points, 11);
    }
    Word(2, "USED", channels);
    Float(2, "RATE", 100.0f);
    Float(2, "GEN_SCALE", 1.0f);
    if (channels > 0 && channels <= 300) {
      Texts(2, "LABELS", "A", channels, 4);
      Floats(2, "SCALE", channels, 1.0f);
    }
    if (!offsets.empty()) {
      std::string data;
      for (int v : offsets) Put16(data, v);
      Param(2, "OFFSET", 2, {static_cast<int>(offsets.size())}, data);
    }
    if (emg > 0) {
      Word(3, "DATA_START", 0);  // set below
      Word(3, "USED", emg);
      Float(3, "RATE", 100.0f);
      Word(3, "RATIO", 1);
      if (emg <= 300) {
        Texts(3, "LABELS", "E", emg, 4);
        Floats(3, "SCALE", emg, 1.0f);
      }
    }
    if (!company.empty()) {
      records.push_back({-4, "MANUFACTURER", std::string(1, '\0')});
      Param(4, "COMPANY", -1, {static_cast<int>(company.size())}, company);
    }
    if (!models.empty()) {
      records.push_back({-5, "SUBJECTS", std::string(1, '\0')});
      Word(5, "USED", 1);
      Param(5, "MODELS", -1, {static_cast<int>(models.size()), 1}, models);
    }
    if (sectionTo > 0) {
      records.push_back({-6, "FILL", std::string(1, '\0')});
      const auto used = [&] {
        std::size_t n = 4 + 2;  // the section's first bytes and the end
        for (const Record& r : records) n += 4 + r.name.size() + r.body.size();
        return n;
      };
      // Texts of 255 bytes, 255 a record, then one of the bytes left (each record takes 12 bytes more).
      for (int part = 1; used() + 12 < sectionTo; ++part) {
        const std::size_t room = sectionTo - used() - 12;
        const int n = static_cast<int>(std::min<std::size_t>(255, room / 255));
        if (n > 0) Param(6, "F" + std::to_string(part), -1, {255, n}, std::string(static_cast<std::size_t>(n) * 255, 'f'));
        else Param(6, "F" + std::to_string(part), -1, {static_cast<int>(room)}, std::string(room, 'f'));
      }
    }
    for (int id = 3; id <= lastGroupId; ++id)
      if (std::none_of(records.begin(), records.end(), [&](const Record& r) { return r.id == -id; }))
        records.push_back({-id, "G" + std::to_string(id), std::string(1, '\0')});
    std::string body;
    std::vector<std::size_t> dataStarts;
    for (const Record& r : records) {
      const int n = static_cast<int>(r.name.size());
      body += static_cast<char>(locked ? -n : n);
      body += static_cast<char>(r.id);
      body += r.name;
      Put16(body, static_cast<int>(r.body.size()) + 2);
      if (r.name == "DATA_START") dataStarts.push_back(body.size() + 2);  // past type and no dimensions
      body += r.body;
    }
    body += std::string(2, '\0');
    const int blocks = static_cast<int>((body.size() + 4 + 511) / 512);
    const int pointStart = 2 + blocks;
    const std::size_t frameBytes = static_cast<std::size_t>(points) * 16 + static_cast<std::size_t>(channels) * 4;
    const int emgStart = pointStart + static_cast<int>((frameBytes + 511) / 512);
    for (std::size_t k = 0; k < dataStarts.size(); ++k) {
      const int start = k == 0 ? pointStart : emgStart;
      body[dataStarts[k]] = static_cast<char>(start & 0xFF);
      body[dataStarts[k] + 1] = static_cast<char>(start >> 8);
    }
    std::string section = std::string{1, 0x50, static_cast<char>(blocks), 84} + body;
    section.resize(static_cast<std::size_t>(blocks) * 512, '\0');
    const std::string header = c3draw::OneFrameHeader(points, channels, pointStart);
    std::string data;
    for (int i = 0; i < points; ++i) {
      const bool valid = validPoints < 0 || i < validPoints;
      const float y = spread ? static_cast<float>(i * i) : 0.0f, z = spread ? static_cast<float>(i % 3) : 0.0f;
      for (float v : {static_cast<float>(i), y, z, valid ? 0.0f : -1.0f}) PutF(data, v);
    }
    for (int c = 0; c < channels; ++c) PutF(data, static_cast<float>(c));
    data.resize((data.size() + 511) / 512 * 512, '\0');
    std::string emgData;
    for (int c = 0; c < emg; ++c) PutF(emgData, static_cast<float>(c));
    emgData.resize((emgData.size() + 511) / 512 * 512, '\0');
    return header + section + data + emgData;
  }
};

// The decoder's parameters of a group: "GROUP:NAME" -> the values of each record.
std::map<std::string, std::vector<std::string>> DecodedParameters(const fs::path& file, const std::string& groups) {
  std::map<std::string, std::vector<std::string>> out;
  const std::string decoded =
      CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + file.string() + "' '" + groups + "'");
  for (auto& p : DecoderLines(decoded, "param")) out[p[1]] = std::vector<std::string>(p.begin() + 4, p.end());
  return out;
}

// The entries of a list over its parts NAME, NAME2 ..., texts trimmed; and the parts it has.
std::vector<std::string> Chain(const std::map<std::string, std::vector<std::string>>& params, const std::string& list,
                               int* parts = nullptr) {
  std::vector<std::string> out;
  int n = 1;
  for (;; ++n) {
    const auto it = params.find(n == 1 ? list : list + std::to_string(n));
    if (it == params.end()) break;
    for (std::string v : it->second) out.push_back(v.erase(v.find_last_not_of(' ') + 1));
  }
  if (parts != nullptr) *parts = n - 1;
  return out;
}

std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  std::sort(out.begin(), out.end());
  return out;
}

// The texts of a list in order of their text (the writer writes the points in its signals' order,
// each point's data with its label).
std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

class BatchC3DListsTest : public BatchTest {
 protected:
  fs::path Folder() const { return fs::path(settings.folder.path()); }
};

// Counts at the edges of a list's part (255, 256, 300) and of a signed word (32767, 32768), for
// points, analog and EMG channels, with locked records in the file read, and EMG channels whose
// labels the section holds but not their scales or baselines (8000, 16000): a trial whose lists the
// parameter section holds is written with every list whole (the first, middle and last point read
// back by its label, as many scales as channels); one whose lists a section of 255 blocks cannot
// hold is refused with the file, the list and the count, and nothing is written; a scale or
// baseline list the trial was read without, all 1 or 0 as a reader takes it then, is said in a
// warning and the trial written with its labels whole.
TEST_F(BatchC3DListsTest, EveryListTheExportWritesComesBackWholeOrIsRefused) {
  const struct {
    int points, channels, emg;
    bool locked;
    const char* refused;  // what the section has no room for: "<count> labels of GROUP:LIST", or entries
    bool readsSame = false;  // the list left out reads the same: said, and the trial written
  } cases[] = {
      {300, 255, 255, true, ""},
      {255, 256, 256, false, ""},
      {256, 300, 300, true, ""},
      {1, 0, 8000, false, "8000 entries of EMG:BASELINES", true},
      {1, 0, 16000, true, "16000 entries of EMG:SCALE", true},
      {1, 0, 32767, false, "32767 labels of EMG:LABELS"},
      {1, 0, 32768, true, "32768 labels of EMG:LABELS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.channels) + " channels, " +
                 std::to_string(c.emg) + " EMG channels");
    ListTrial trial;
    trial.points = c.points;
    trial.channels = c.channels;
    trial.emg = c.emg;
    trial.locked = c.locked;
    Write("lists.c3d", trial.Bytes());
    fs::remove(Folder() / "written.c3d");
    const bool refused = *c.refused != '\0' && !c.readsSame;
    const std::string log =
        RunScript("lists.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=written.c3d\n;\n", refused ? 1 : 0);
    if (c.readsSame) {
      EXPECT_TRUE(LineHolding(log, {"Warning! ", "written.c3d: ", std::string("has no room for the ") + c.refused,
                                    "read the same without it."}))
          << log;
      EXPECT_FALSE(LineHolding(log, {"Error!"})) << log;
      // Past 300 the trial has no labels: the program names its channels.
      EXPECT_EQ(Sorted(Chain(DecodedParameters(Folder() / "written.c3d", "EMG"), "EMG:LABELS")), Numbered("EMG", c.emg));
      continue;
    }
    if (refused) {
      EXPECT_TRUE(LineHolding(log, {"Error! ", "written.c3d was not written: ", std::string("has no room for the ") + c.refused}))
          << log;
      EXPECT_FALSE(fs::exists(Folder() / "written.c3d"));
      continue;
    }
    EXPECT_FALSE(LineHolding(log, {"Warning!"})) << log;
    EXPECT_FALSE(LineHolding(log, {"Error!"})) << log;
    const auto params = DecodedParameters(Folder() / "written.c3d", "POINT,ANALOG,EMG");
    EXPECT_EQ(Sorted(Chain(params, "POINT:LABELS")), Numbered("M", c.points));
    EXPECT_EQ(Sorted(Chain(params, "POINT:DESCRIPTIONS")), Numbered("marker ", c.points));
    EXPECT_EQ(Sorted(Chain(params, "ANALOG:LABELS")), Numbered("A", c.channels));
    EXPECT_EQ(Chain(params, "ANALOG:SCALE").size(), static_cast<std::size_t>(c.channels));
    EXPECT_EQ(Sorted(Chain(params, "EMG:LABELS")), Numbered("E", c.emg));
    EXPECT_EQ(Chain(params, "EMG:SCALE").size(), static_cast<std::size_t>(c.emg));
    // The program reads the first, middle and last point back by its label, with its values.
    const std::string first = "M1", middle = "M" + std::to_string(c.points / 2 + 1), last = "M" + std::to_string(c.points);
    RunScript("written.c3d", "Export_Data_To_Ascii_File\n/FILE_NAME=points.txt\n/SIGNAL_TYPES=TARGET+TARGET+TARGET\n"
                       "/SIGNAL_NAMES=" + first + "+" + middle + "+" + last + "\n;\n");
    const std::string table = ReadAll((Folder() / "points.txt").string());
    // X in millimetres, read in metres.
    EXPECT_EQ(ExportedColumn(table, first), (std::vector<double>{0.0}));
    EXPECT_EQ(ExportedColumn(table, middle), (std::vector<double>{(c.points / 2) / 1000.0}));
    EXPECT_EQ(ExportedColumn(table, last), (std::vector<double>{(c.points - 1) / 1000.0}));
  }
}

// The texts the program writes as lists of its own or of a trial, with counts at the edge of a part
// (255, 256, 300) and one entry 127, 128 or 255 bytes wide standing first, in the middle or last: the
// points' and channels' labels of a trial read, the file's tags (Assign_Tags_To_Files) and the
// subjects' names (Modify_C3D_Subjects_Parameters, at most 255). Each list comes back whole and in
// order in the decoder, in parts whose record a reader taking the "next" offset as a signed word
// still follows (their data within 32505 bytes, room for a description of 255), and the program
// reads every entry back: the file opened again and given one tag more is written with all of them.
// One list a run has the wide entry, so that the others leave the section room for it.
TEST_F(BatchC3DListsTest, EveryTextListTheProgramWritesComesBackWholeInRecordsAReaderFollows) {
  const char* const lists[] = {"M", "A", "t", "s"};  // the prefixes of POINT, ANALOG, TAGS, SUBJECTS
  const int counts[] = {255, 256, 300};
  const int widths[] = {127, 128, 255};
  for (int l = 0; l < 4; ++l)
    for (int w = 0; w < 3; ++w) {
      const int count = counts[(l + w) % 3];
      const int at = (l + 2 * w) % 3;  // first, middle, last
      ListTrial trial;
      trial.points = count;
      trial.channels = count;
      trial.widePrefix = lists[l];
      trial.wideWidth = widths[w];
      trial.wideAt = at == 0 ? 0 : at == 1 ? count / 2 : count - 1;
      // SUBJECTS:USED is at most 255: the last subject is the wide one there.
      if (l == 3) trial.wideAt = std::min(trial.wideAt, 254);
      SCOPED_TRACE(std::string(lists[l]) + ": " + std::to_string(count) + " entries, number " +
                   std::to_string(trial.wideAt) + " of them " + std::to_string(widths[w]) + " wide");
      Write("texts.c3d", trial.Bytes());
      std::vector<std::string> tags, subjects, points, channels;
      std::string tagList, subjectList;
      for (int i = 0; i < count; ++i) {
        points.push_back(trial.Label("M", i));
        channels.push_back(trial.Label("A", i));
        tags.push_back(trial.Label("t", i));
        tagList += (i ? "+" : "") + tags.back();
        if (i >= 255) continue;
        subjects.push_back(trial.Label("s", i));
        subjectList += (i ? "+" : "") + subjects.back();
      }
      fs::remove(Folder() / "written.c3d");
      const std::string log = RunScript(
          "texts.c3d", "Assign_Tags_To_Files\n/MOTION_FILE_NAMES=ALL_FILES\n/TAGS=" + tagList +
                           "\n;\nSelect_Active_File\n/FILE_NAME=ALL_FILES\n;\nModify_C3D_Subjects_Parameters\n/USED=" +
                           std::to_string(subjects.size()) + "\n/IS_STATIC=0\n/USES_PREFIXES=0\n/NAMES=" + subjectList +
                           "\n;\nExport_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=written.c3d\n;\n");
      EXPECT_FALSE(LineHolding(log, {"Warning!"})) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      EXPECT_FALSE(LineHolding(log, {"Error!"})) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      ASSERT_TRUE(fs::exists(Folder() / "written.c3d"));
      // Opened again by the program, tagged once more and written.
      fs::remove(Folder() / "again.c3d");
      RunScript("written.c3d", "Assign_Tags_To_Files\n/MOTION_FILE_NAMES=ALL_FILES\n/TAGS=more\n;\n"
                               "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=again.c3d\n;\n");
      std::vector<std::string> moreTags = tags;
      moreTags.push_back("more");
      for (const char* file : {"written.c3d", "again.c3d"}) {
        SCOPED_TRACE(file);
        const std::string decoded = CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" +
                                                  (Folder() / file).string() + "' 'POINT,ANALOG,KESTROVA,SUBJECTS'");
        std::map<std::string, std::vector<std::string>> params;
        for (const auto& p : DecoderLines(decoded, "param")) {
          params[p[1]] = std::vector<std::string>(p.begin() + 4, p.end());
          std::size_t bytes = p[2] == "4" ? 4 : p[2] == "2" ? 2 : 1;
          std::stringstream dims(p[3]);
          for (std::string d; std::getline(dims, d, ',');) bytes *= static_cast<std::size_t>(std::stoul(d));
          EXPECT_LE(bytes, 32505u) << p[1] << " of dimensions " << p[3];
        }
        EXPECT_EQ(Sorted(Chain(params, "POINT:LABELS")), Sorted(points));
        EXPECT_EQ(Sorted(Chain(params, "ANALOG:LABELS")), Sorted(channels));
        EXPECT_EQ(Chain(params, "KESTROVA:TAGS"), std::string(file) == "written.c3d" ? tags : moreTags);
        EXPECT_EQ(Chain(params, "SUBJECTS:NAMES"), subjects);
      }
    }
}

// A text past the 255 bytes a C3D text holds, given to the program's own lists (the commands that
// write a single text refuse one): the export writes its first 255 bytes and the warning names the
// parameter it was cut in.
TEST_F(BatchC3DListsTest, ATextCutToFitNamesTheParameterItWasCutIn) {
  const std::string text = "z" + std::string(299, 'w');
  const std::string exported = "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=written.c3d\n;\n";
  const struct {
    std::string script;  // @: the text
    const char* written;
    const char* parameter;
    const char* said;
  } cases[] = {
      {"Assign_Tags_To_Files\n/MOTION_FILE_NAMES=ALL_FILES\n/TAGS=first+@\n;\n" + exported, "written.c3d",
       "KESTROVA:TAGS", "a text of KESTROVA:TAGS"},
      {"Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M1\n/NEW_SIGNAL_NAME=@\n;\n" + exported, "written.c3d",
       "POINT:LABELS", "a text of POINT:LABELS"},
      {"Event_Explicit\n/EVENT_NAME=@\n/FRAME=1\n;\n" + exported, "written.c3d", "EVENT:LABELS",
       "a text of EVENT:LABELS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " in " + c.written);
    ListTrial trial;
    Write("cut.c3d", trial.Bytes());
    std::string script = c.script;
    script.replace(script.find('@'), 1, text);
    fs::remove(Folder() / "written.c3d");
    const std::string log = RunScript("cut.c3d", script);
    const std::string written = (Folder() / c.written).string();
    EXPECT_TRUE(LineHolding(log, {"Warning! ", written + ": " + c.said + " (\"" + text +
                                                 "\") is longer than the 255 bytes a C3D text holds; its first 255 bytes are written."}))
        << log;
    const auto params = DecodedParameters(Folder() / c.written, "KESTROVA,POINT,EVENT");
    const std::vector<std::string> texts = Chain(params, c.parameter);
    EXPECT_NE(std::find(texts.begin(), texts.end(), text.substr(0, 255)), texts.end()) << c.parameter;
  }
}

// A command that rewrites the file in place says what its section had no room for: labels 255 wide
// of 300 points leave room for the first part of SUBJECTS:NAMES (names as wide) and of 420 points
// for none. The error line names the list and its count; no part of it is written (the subjects'
// names in part would stand beside a USED of 255), and the points' labels stay whole.
TEST_F(BatchC3DListsTest, ARewriteInPlaceSaysWhatTheSectionHadNoRoomFor) {
  for (const int points : {300, 420}) {
    SCOPED_TRACE(std::to_string(points) + " points");
    ListTrial trial;
    trial.points = points;
    trial.widePrefix = "M";
    trial.wideAt = 0;
    trial.wideWidth = 255;
    const std::string path = Write("full.c3d", trial.Bytes());
    std::string names;
    for (int i = 0; i < 255; ++i) names += (i ? "+" : "") + (i == 0 ? std::string(255, 's') : "s" + std::to_string(i + 1));
    const std::string log = RunScript(
        "full.c3d", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\nModify_C3D_Subjects_Parameters\n/USED=255\n"
                    "/IS_STATIC=0\n/USES_PREFIXES=0\n/NAMES=" + names + "\n/OVERWRITE_C3D_FILE=TRUE\n;\n", 1);
    const auto params = DecodedParameters(path, "POINT,SUBJECTS");
    EXPECT_TRUE(LineHolding(log, {"Error! Modify_C3D_Subjects_Parameters: ", " is left unchanged: a C3D parameter section "
                                  "of at most 255 blocks has no room for the 255 entries of SUBJECTS:NAMES."}))
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    std::size_t stored = 0;  // in every part the file holds
    for (const auto& [name, values] : params)
      if (name.starts_with("SUBJECTS:")) stored += values.size();
    EXPECT_EQ(stored, 0u);
    EXPECT_EQ(Sorted(Chain(params, "POINT:LABELS")).size(), static_cast<std::size_t>(points));
  }
}

// A record written alone into a section all but full (300 points of labels 255 wide, then a filler
// as long as leaves from a few hundred bytes free to none): the manufacturer's company comes back in
// the file rewritten, or the error line says the file is left without it (no room for the company,
// or none for a list a save needs beside it).
TEST_F(BatchC3DListsTest, ARecordASectionHasNoRoomForIsSaidNotWritten) {
  const std::string company(200, 'c');
  int unwritten = 0;
  for (int free = 400; free >= 0; free -= 8) {
    SCOPED_TRACE(std::to_string(free) + " bytes free");
    ListTrial trial;
    trial.points = 300;
    trial.widePrefix = "M";
    trial.wideAt = 0;
    trial.wideWidth = 255;
    trial.sectionTo = 255 * 512 - static_cast<std::size_t>(free);
    const std::string path = Write("full.c3d", trial.Bytes());
    Write("script.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\nModify_C3D_Manufacturer\n/COMPANY=" + company +
                            "\n/OVERWRITE_C3D_FILE=TRUE\n;\n");
    std::string log;
    Batch("full.c3d -s script.kss --batch", log);
    const auto params = DecodedParameters(path, "MANUFACTURER");
    const auto it = params.find("MANUFACTURER:COMPANY");
    if (it != params.end() && it->second == std::vector<std::string>{company}) continue;
    ++unwritten;
    EXPECT_EQ(params.count("MANUFACTURER:COMPANY"), 0u);
    const std::string said = "Error! Modify_C3D_Manufacturer: ";
    EXPECT_TRUE(LineHolding(log, {said, " is left unchanged: a C3D parameter section of at most 255 blocks has no room for "
                                        "MANUFACTURER:COMPANY."}) ||
                LineHolding(log, {said, " is left unchanged: a C3D parameter section of at most 255 blocks has no room for ",
                                  " beside it, as a save writes the file."}))
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  }
  EXPECT_GT(unwritten, 0) << "no size left the section without room for the company";
}

// A record or a list rewritten in place of a section all but full (from 1200 bytes free to none):
// the new value comes back in the file rewritten, or the old one does, whole, and the error line
// says the file is left unchanged.
TEST_F(BatchC3DListsTest, ARewriteTheSectionHasNoRoomForKeepsTheOldValue) {
  const std::string wide(200, 'n');
  struct Case {
    std::string list, group, script, said;
  };
  const Case cases[] = {
      {"MANUFACTURER:COMPANY", "MANUFACTURER", "Modify_C3D_Manufacturer\n/COMPANY=" + wide + "\n",
       "MANUFACTURER:COMPANY"},
      {"SUBJECTS:MODELS", "SUBJECTS",
       "Modify_C3D_Subjects_Parameters\n/USED=1\n/IS_STATIC=0\n/USES_PREFIXES=0\n/MODELS=" + wide + "\n",
       "the 1 entries of SUBJECTS:"},  // MODELS, or a list of the group the section has no room for beside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    int kept = 0;
    for (std::size_t free = 1200; free >= 40 && kept == 0; free -= 40) {
      SCOPED_TRACE(std::to_string(free) + " bytes free");
      ListTrial trial;
      trial.company = "OldCo";
      trial.models = "OldModel";
      trial.sectionTo = 255 * 512 - free;
      const std::string path = Write("full.c3d", trial.Bytes());
      Write("script.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + c.script + "/OVERWRITE_C3D_FILE=TRUE\n;\n");
      std::string log;
      Batch("full.c3d -s script.kss --batch", log);
      const std::vector<std::string> now = Chain(DecodedParameters(path, c.group), c.list);
      if (now == std::vector<std::string>{wide}) continue;
      ++kept;
      EXPECT_EQ(now, (std::vector<std::string>{c.list == "MANUFACTURER:COMPANY" ? "OldCo" : "OldModel"}));
      // No room for the value, or for a list a save needs beside it.
      EXPECT_TRUE(LineHolding(log, {"Error! ", " is left unchanged: a C3D parameter section of at most 255 blocks has "
                                               "no room for " + c.said}) ||
                  LineHolding(log, {"Error! ", " is left unchanged: a C3D parameter section of at most 255 blocks has "
                                               "no room for ", " beside it, as a save writes the file."}))
          << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
    EXPECT_GT(kept, 0) << "every rewrite had room";
  }
}

// A trial of 10 points in a section all but full, exported with a point of a long name added (and
// M1 removed, or not), as many bytes free as leave room for the wider labels but not always for the
// descriptions: every description a reader finds is that of the point beside it, and a list shorter
// than the points is said as such. The old list, written for other points, is never kept.
TEST_F(BatchC3DListsTest, AListKeptOldStillDescribesThePointsItStandsBeside) {
  const std::string added(60, 'N');
  for (const bool removeFirst : {true, false}) {
    SCOPED_TRACE(removeFirst ? "M1 removed" : "none removed");
    int unwritten = 0;
    for (std::size_t free = 1500; free >= 20 && unwritten < 3; free -= 20) {
      SCOPED_TRACE(std::to_string(free) + " bytes free");
      ListTrial trial;
      trial.points = 10;
      trial.sectionTo = 255 * 512 - free;
      Write("full.c3d", trial.Bytes());
      fs::remove(Folder() / "out.c3d");
      Write("script.kss", std::string(removeFirst ? "Remove_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M1\n;\n" : "") +
                              "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::M2\n/RESULT_NAME=" + added +
                              "\n/RESULT_TYPE=TARGET\n;\nExport_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/EXPORT_PROCESSED_DATA=TRUE\n"
                              "/NEW_FILE_NAME=out.c3d\n;\n");
      std::string log;
      Batch("full.c3d -s script.kss --batch", log);
      if (!fs::exists(Folder() / "out.c3d")) continue;  // no room for the labels: refused
      const auto params = DecodedParameters(Folder() / "out.c3d", "POINT");
      const std::vector<std::string> labels = Chain(params, "POINT:LABELS");
      const std::vector<std::string> descriptions = Chain(params, "POINT:DESCRIPTIONS");
      ASSERT_EQ(labels.size(), removeFirst ? 10u : 11u) << log;
      ASSERT_LE(descriptions.size(), labels.size());
      for (std::size_t i = 0; i < descriptions.size(); ++i) {
        const std::string own = labels[i] == added ? added : "marker " + labels[i].substr(1);
        EXPECT_EQ(descriptions[i], own) << "the description of " << labels[i];
      }
      if (descriptions.size() == labels.size()) continue;
      ++unwritten;
      const std::string said = descriptions.empty() ? std::string("; it is not written.")
                                                    : "; it is written in part (its first " +
                                                          std::to_string(descriptions.size()) + " entries).";
      EXPECT_TRUE(LineHolding(log, {"Warning! ", "has no room for the " + std::to_string(labels.size()) +
                                                     " entries of POINT:DESCRIPTIONS", said}))
          << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
    EXPECT_GT(unwritten, 0) << "every export had room for the descriptions, or none for the labels";
  }
}

// Each Modify_C3D_ command of the program's table, writing two records of its group (one larger than
// before, one new) into a section all but full (from 1200 bytes free to none), with the file
// rewritten in place: the group comes back in the file all new, or all as it was with an error
// line that names the command, the file and what had no room; the file read again and exported
// holds what the file holds, never a value only the workspace got.
TEST_F(BatchC3DListsTest, AModifyCommandWritesItsGroupWholeOrLeavesItAsItWas) {
  const std::string wide(200, 'n');
  struct Case {
    std::string group, script;
    std::map<std::string, std::vector<std::string>> before, after;  // the group's lists
  };
  const std::map<std::string, Case> cases = {
      {"Modify_C3D_Manufacturer",
       {"MANUFACTURER", "/COMPANY=" + wide + "\n/SOFTWARE=NewSoft\n",
        {{"MANUFACTURER:COMPANY", {"OldCo"}}, {"MANUFACTURER:SOFTWARE", {}}},
        {{"MANUFACTURER:COMPANY", {wide}}, {"MANUFACTURER:SOFTWARE", {"NewSoft"}}}}},
      {"Modify_C3D_Subjects_Parameters",
       {"SUBJECTS", "/USED=2\n/IS_STATIC=0\n/USES_PREFIXES=0\n/NAMES=s1+s2\n/MODELS=" + wide + "+m2\n",
        {{"SUBJECTS:USED", {"1"}}, {"SUBJECTS:MODELS", {"OldModel"}}, {"SUBJECTS:NAMES", {}}},
        {{"SUBJECTS:USED", {"2"}}, {"SUBJECTS:MODELS", {wide, "m2"}}, {"SUBJECTS:NAMES", {"s1", "s2"}}}}},
      {"Modify_C3D_Trial_Parameters",
       {"TRIAL", "/NOTES=" + wide + "\n/DESCRIPTIONS=d1\n",
        {{"TRIAL:NOTES", {}}, {"TRIAL:DESCRIPTION", {}}},
        {{"TRIAL:NOTES", {wide}}, {"TRIAL:DESCRIPTION", {"d1"}}}}},
  };
  int commands = 0;
  for (std::size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const std::string names = kw::pipeline::kCommandTable[i].names;
    const std::string command = names.substr(0, names.find('|'));
    if (!command.starts_with("Modify_C3D_")) continue;
    SCOPED_TRACE(command);
    ++commands;
    const auto it = cases.find(command);
    ASSERT_NE(it, cases.end()) << command << " has no case here";
    const Case& c = it->second;
    // The group's lists as the decoder reads them from the file (a list the file lacks: empty).
    const auto lists = [&](const fs::path& file) {
      const auto params = DecodedParameters(file, c.group);
      std::map<std::string, std::vector<std::string>> out;
      for (const auto& [list, values] : c.before) out[list] = Chain(params, list);
      return out;
    };
    int unchanged = 0;
    for (std::size_t free = 1200; free >= 40 && unchanged == 0; free -= 40) {
      SCOPED_TRACE(std::to_string(free) + " bytes free");
      ListTrial trial;
      trial.company = "OldCo";
      trial.models = "OldModel";
      trial.sectionTo = 255 * 512 - free;
      const std::string path = Write("full.c3d", trial.Bytes());
      Write("script.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + command + "\n" + c.script +
                              "/OVERWRITE_C3D_FILE=TRUE\n;\n");
      std::string log;
      const int status = Batch("full.c3d -s script.kss --batch", log);
      const auto now = lists(path);
      const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      if (now == c.after) {
        EXPECT_FALSE(LineHolding(log, {"Error!"})) << tail;
        continue;
      }
      ++unchanged;
      EXPECT_EQ(now, c.before) << "the group is written in part";
      EXPECT_NE(status, 0) << tail;
      EXPECT_TRUE(LineHolding(log, {"Error! ", command + ": ", " is left unchanged: ", "has no room for "})) << tail;
      // What the workspace holds of the file after the refused edit is what the file holds.
      fs::remove(Folder() / "again.c3d");
      Write("script.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + command + "\n" + c.script +
                              ";\nExport_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=again.c3d\n;\n");
      Batch("full.c3d -s script.kss --batch", log);
      ASSERT_TRUE(fs::exists(Folder() / "again.c3d")) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      EXPECT_EQ(lists(Folder() / "again.c3d"), c.before);
    }
    EXPECT_GT(unchanged, 0) << "every edit had room";
  }
  EXPECT_EQ(commands, static_cast<int>(cases.size()));
}

// A record whose group is new to a section that holds a group in every id a new group may take
// (1 to 99): the error line says so, not that there was no room.
TEST_F(BatchC3DListsTest, ARecordWithoutAFreeGroupIdIsSaidSo) {
  ListTrial trial;
  trial.lastGroupId = 99;
  const std::string path = Write("groups.c3d", trial.Bytes());
  const std::string log = RunScript(
      "groups.c3d", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\nModify_C3D_Manufacturer\n/COMPANY=Acme\n"
                    "/OVERWRITE_C3D_FILE=TRUE\n;\n", 1);
  EXPECT_TRUE(LineHolding(log, {"Error! Modify_C3D_Manufacturer: ", " is left unchanged: the C3D parameter section holds a "
                                "group in every id from 1 to 99, so the group MANUFACTURER cannot be made for "
                                "MANUFACTURER:COMPANY."}))
      << log;
  EXPECT_EQ(log.find("no room"), std::string::npos) << log;
  EXPECT_EQ(DecodedParameters(path, "MANUFACTURER").count("MANUFACTURER:COMPANY"), 0u);
}

// A single record a save must add (POINT:SCALE, which the file lacks) into a section all but full:
// the export is refused in the words of a single record, not of a channel's list.
TEST_F(BatchC3DListsTest, ASingleRecordWithoutRoomIsRefusedAsOne) {
  int refused = 0;
  for (std::size_t free = 400; free >= 20 && refused == 0; free -= 20) {
    SCOPED_TRACE(std::to_string(free) + " bytes free");
    ListTrial trial;
    trial.pointScale = false;
    trial.sectionTo = 255 * 512 - free;
    Write("noscale.c3d", trial.Bytes());
    fs::remove(Folder() / "out.c3d");
    Write("script.kss", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=out.c3d\n;\n");
    std::string log;
    Batch("noscale.c3d -s script.kss --batch", log);
    if (fs::exists(Folder() / "out.c3d")) continue;
    ++refused;
    EXPECT_TRUE(LineHolding(log, {"Error! ", "out.c3d was not written: ", "has no room for POINT:SCALE, and the values "
                                                                          "it applies to would be read without it"}))
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(log.find("a channel without its entry"), std::string::npos);
  }
  EXPECT_GT(refused, 0) << "every export had room";
}

// A trial of 2600 points (POINT:LABELS to LABELS11) whose last points have no valid frame, written
// by the Polygon export with the points it keeps (2295: nine parts, or 300: two): the parts of the
// longer list that the file had past those go, so that no reader takes them for labels of its
// points; the labels written are those of the points kept.
TEST_F(BatchC3DListsTest, AListWrittenShorterLeavesNoPartOfTheLongerOne) {
  for (const int kept : {2295, 300}) {
    SCOPED_TRACE(kept);
    ListTrial trial;
    trial.points = 2600;
    trial.validPoints = kept;
    Write("long.c3d", trial.Bytes());
    fs::remove(Folder() / "polygon.c3d");
    const std::string log =
        RunScript("long.c3d", "Export_Polygon_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=polygon.c3d\n;\n");
    ASSERT_TRUE(fs::exists(Folder() / "polygon.c3d")) << log;
    const auto params = DecodedParameters(Folder() / "polygon.c3d", "POINT");
    for (const char* list : {"POINT:LABELS", "POINT:DESCRIPTIONS"}) {
      SCOPED_TRACE(list);
      int parts = 0;
      const std::vector<std::string> entries = Chain(params, list, &parts);
      EXPECT_EQ(parts, (kept + 254) / 255);
      EXPECT_EQ(entries.size(), static_cast<std::size_t>(kept));
      for (int n = parts + 1; n <= 11; ++n)
        EXPECT_EQ(params.count(std::string(list) + std::to_string(n)), 0u) << list << n << " is left of the longer list";
    }
    EXPECT_EQ(Sorted(Chain(params, "POINT:LABELS")), Numbered("M", kept));
  }
}

// A rename of a point in a section all but full, by each command that renames a trial's points: the
// label with no room is refused with an error, and the trial is left as it was, so that a later
// rename that fits writes the file back (the refused one held in memory would refuse every later
// save of the trial).
TEST_F(BatchC3DListsTest, ALabelWithoutRoomLeavesTheTrialSaveable) {
  const std::string wide(60, 'L');
  std::string offsets;
  for (int c = 1; c <= 40; ++c) offsets += (c > 1 ? "+" : "") + std::to_string(c);
  const std::string labels = "a C3D parameter section of at most 255 blocks has no room for the 3 labels of POINT:LABELS.";
  const std::pair<std::string, std::string> cases[] = {
      {"Modify_Point_Parameters\n/POINT_LABELS=M1+M2+" + wide + "\n/OVERWRITE_C3D_FILE=TRUE\n;\n",
       "Modify_Point_Parameters: full.c3d keeps its labels: " + labels},
      {"Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M3\n/NEW_SIGNAL_NAME=" + wide + "\n;\n",
       "Rename_Signals: full.c3d keeps its signal names: " + labels},
      // A calibration list the trial lacks, and no room to add it.
      {"Modify_Analog_Parameters\n/ANALOG_OFFSET=" + offsets + "\n/UPDATE_C3D_FILE=TRUE\n;\n",
       "Modify_Analog_Parameters: full.c3d keeps its channels' calibration: a C3D parameter section of at most 255 blocks has no room for the 40 "
       "entries of ANALOG:OFFSET."},
  };
  for (const auto& [rename, said] : cases) {
    SCOPED_TRACE(rename);
    ListTrial trial;
    trial.points = 3;
    trial.channels = 40;
    trial.sectionTo = 255 * 512 - 100;
    const std::string path = Write("full.c3d", trial.Bytes());
    const std::string log = RunScript("full.c3d", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + rename +
                                                      "Modify_Point_Parameters\n/POINT_LABELS=M9\n/OVERWRITE_C3D_FILE=TRUE\n;\n",
                                      1);
    EXPECT_TRUE(LineHolding(log, {"\tError! " + said}))
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    const auto params = DecodedParameters(path, "POINT,ANALOG");
    EXPECT_EQ(Chain(params, "POINT:LABELS"), (std::vector<std::string>{"M9", "M2", "M3"}))
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(params.count("ANALOG:OFFSET"), 0u);
  }
}

}  // namespace

}  // namespace batch

namespace batch {

namespace {

// Each command of the program's table that adds points or channels to a C3D trial, run on a trial of
// 3 points (the gait model's markers for its joint centres) and 40 channels in a section all but full
// (from 3000 bytes free to 200; for the joint centres' few short labels from 500 to 50), the trial exported
// after it: the command adds them and the export writes them, or it says why it cannot and the trial is
// exported as it was. Never an add that leaves every later save of the trial refused.
TEST_F(BatchC3DListsTest, AnAddTheSectionHasNoRoomForLeavesTheTrialSaveable) {
  const std::string wide(200, 'W');
  const fs::path folder = Folder();
  // A signal text of the columns (file, name, type, folder, component) and one row of values.
  const auto text = [](const std::vector<std::array<std::string, 5>>& columns, const std::string& values) {
    std::string lines[5];
    for (const auto& c : columns)
      for (int i = 0; i < 5; ++i) lines[i] += (i == 4 ? "" : "\t") + c[static_cast<std::size_t>(i)] + (i == 4 ? "\t" : "");
    lines[4] = "ITEM\t" + lines[4].substr(0, lines[4].size() - 1);
    return lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n" + lines[4] + "\n1\t" + values + "\n";
  };
  std::vector<std::array<std::string, 5>> pose, targets, channels;
  for (int k = 0; k < 9; ++k) pose.push_back({"full.c3d", "POSE", "LINK_MODEL_BASED", "ROTATION", std::to_string(k)});
  for (const char* axis : {"X", "Y", "Z"}) pose.push_back({"full.c3d", "POSE", "LINK_MODEL_BASED", "ORIGIN", axis});
  // The velocity form reads ROTATION and ORIGIN signals in the folder it is given.
  for (int k = 0; k < 9; ++k) pose.push_back({"full.c3d", "ROTATION", "LINK_MODEL_BASED", "POSE", std::to_string(k)});
  for (const char* axis : {"X", "Y", "Z"}) pose.push_back({"full.c3d", "ORIGIN", "LINK_MODEL_BASED", "POSE", axis});
  for (const char* axis : {"X", "Y", "Z"}) targets.push_back({"full.c3d", wide, "TARGET", "ORIGINAL", axis});
  for (int c = 1; c <= 12; ++c) channels.push_back({"full.c3d", wide.substr(0, 20) + std::to_string(c), "ANALOG", "ORIGINAL", "1"});
  const std::string poseRow = "1\t0\t0\t0\t1\t0\t0\t0\t1\t0.1\t0.2\t0.3";
  Write("pose.txt", text(pose, poseRow + "\t" + poseRow));
  Write("targets.txt", text(targets, "1\t2\t3"));
  Write("channels.txt", text(channels, "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12"));
  ListTrial second;
  second.channels = 40;
  Write("second.c3d", second.Bytes());
  // The rotation commands read the pose an import before them gives.
  const std::string poseImport = "Import_Data_From_Ascii_File\n/FILE_NAME=" + (folder / "pose.txt").string() + "\n;\n";
  // A model on a standing trial of the same markers with a landmark on its first three, built and
  // assigned to the trial: the trial's ORIGINAL landmark follows them.
  ListTrial still;
  still.points = 3;
  still.spread = true;
  Write("still.c3d", still.Bytes());
  const std::string landmarkModel =
      "Create_Hybrid_Model\n/CALIBRATION_FILE=" + (folder / "still.c3d").string() +
      "\n;\nAdd_Landmark\n/LANDMARK_NAME=LM\n/USE_TARGETS=TRUE\n/TARGET_TYPES=TARGET+TARGET+TARGET\n"
      "/TARGET_NAMES=M1+M2+M3\n;\nBuild_Model\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" +
      (folder / "full.c3d").string() + "\n;\nSelect_Active_File\n/FILE_NAME=" + (folder / "full.c3d").string() +
      "\n;\n";
  const std::vector<std::string> helenHayes = {"RASI", "LASI", "SACR", "RTHI", "RKNE", "RTIB", "RANK", "RHEE",
                                               "RTOE", "LTHI", "LKNE", "LTIB", "LANK", "LHEE", "LTOE"};
  ListTrial hh;
  hh.points = static_cast<int>(helenHayes.size());
  hh.names = helenHayes;
  hh.spread = true;
  Write("hh.c3d", hh.Bytes());
  struct Case {
    std::string command, script;
    std::string before;              // the commands run first
    std::vector<std::string> names;  // the trial's point labels (M1 to M3 when empty)
    int most = 3000, step = 200;     // the bytes free in the trial's section, from most down to step
  };
  const Case cases[] = {
      {"Import_Signals_From_C3D_File", "/IMPORT_FILE_NAME=" + (folder / "second.c3d").string() + "\n"},
      {"Import_Data_From_Ascii_File", "/FILE_NAME=" + (folder / "targets.txt").string() + "\n"},
      {"Import_Data_From_Ascii_File", "/FILE_NAME=" + (folder / "channels.txt").string() + "\n"},
      {"Create_Targets_For_LinkModelBased_Rotations", "/SIGNAL_FOLDERS=POSE\n", poseImport},
      {"Create_Targets_For_LinkModelBased_Rotations_From_Velocity", "/SIGNAL_FOLDERS=POSE\n", poseImport},
      {"Create_Marker_From_Landmark", "/LANDMARK_NAME=LM\n/NEW_MARKER_NAME=" + wide + "\n", landmarkModel},
      // The conventional gait model's joint centres, made in each trial it is assigned to.
      {"Assign_Model_File", "/MOTION_FILE_NAMES=" + (folder / "full.c3d").string() + "\n",
       "Create_HH_Derived_Model\n/CALIBRATION_FILE=" + (folder / "hh.c3d").string() + "\n;\n", helenHayes, 500, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.script);
    bool listed = false;
    for (std::size_t i = 0; i < kw::pipeline::kCommandTableSize && !listed; ++i) {
      const std::string names = kw::pipeline::kCommandTable[i].names;
      listed = names.substr(0, names.find('|')) == c.command;
    }
    ASSERT_TRUE(listed) << c.command << " is not in the program's table";
    const std::string script = c.before + c.command + "\n" + c.script + ";\n";
    const std::vector<std::string> labels = c.names.empty() ? std::vector<std::string>{"M1", "M2", "M3"} : c.names;
    int refused = 0, added = 0;
    for (int free = c.most; free >= c.step; free -= c.step) {
      SCOPED_TRACE(std::to_string(free) + " bytes free");
      ListTrial trial;
      trial.points = static_cast<int>(labels.size());
      trial.names = labels;
      trial.spread = true;
      trial.channels = 40;
      trial.sectionTo = 255 * 512 - static_cast<std::size_t>(free);
      Write("full.c3d", trial.Bytes());
      fs::remove(folder / "out.c3d");
      // The trial by its name: a calibration trial is none of ALL_FILES.
      const std::string trialPath = (folder / "full.c3d").string();
      Write("script.kss", script + "Select_Active_File\n/FILE_NAME=" + trialPath + "\n;\nExport_C3DFile\n/OLD_FILE_NAME=" +
                              trialPath + "\n/NEW_FILE_NAME=out.c3d\n;\n");
      std::string log;
      Batch("full.c3d -s script.kss --batch", log);
      const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      if (!fs::exists(folder / "out.c3d")) {
        ADD_FAILURE() << "the trial is left unsaveable\n" << tail;
        continue;
      }
      const auto params = DecodedParameters(folder / "out.c3d", "POINT,ANALOG");
      const std::size_t points = Chain(params, "POINT:LABELS").size();
      const std::size_t analog = Chain(params, "ANALOG:LABELS").size();
      if (!LineHolding(log, {"Error! ", "full.c3d is left "})) {
        ++added;
        EXPECT_GT(points + analog, labels.size() + 40u) << tail;
        continue;
      }
      ++refused;
      EXPECT_TRUE(LineHolding(log, {"\tError! " + c.command + ": ", "full.c3d is left ", "has no room for "})) << tail;
      EXPECT_EQ(Sorted(Chain(params, "POINT:LABELS")), Sorted(labels)) << tail;
      EXPECT_EQ(analog, 40u);
    }
    EXPECT_GT(refused, 0) << "every add had room";
    EXPECT_GT(added, 0) << "no add had room";
  }
}

// A trial of another lab whose section is all but full, exported with the landmarks of a model with
// a landmark of a long name: the model's standing trial itself (alone in the run, or beside a walk),
// and a walk the model is assigned to; with and without a file already there. An export the section
// has room for writes the landmark as a point and tells of no file it replaced but one that was
// there; one it has no room for is refused naming the list, the run fails and the file there keeps
// its bytes (none is left where there was none): a standing trial is never first written as it is
// where the export goes, nothing is left beside it, and no label is made up. Written in place, the
// trial holds each point once.
TEST_F(BatchC3DListsTest, ATrialExportedWithLandmarksWritesTheExportOrNothing) {
  const fs::path folder = Folder();
  const std::string landmark(120, 'L');
  const std::string output = (folder / "out.c3d").string();
  // The model on the standing trial of that path, and the export of the trial of that path.
  const auto script = [&](const std::string& standing, const std::string& trial, const std::string& naming) {
    return "Create_Hybrid_Model\n/CALIBRATION_FILE=" + (folder / standing).string() +
           "\n;\nAdd_Landmark\n/LANDMARK_NAME=" + landmark +
           "\n/USE_TARGETS=TRUE\n/TARGET_TYPES=TARGET+TARGET+TARGET\n/"
           "TARGET_NAMES=M1+M2+M3\n;\nBuild_Model\n;\n" +
           (standing == trial
                ? std::string()
                : "Assign_Model_File\n/MOTION_FILE_NAMES=" + (folder / trial).string() + "\n;\n") +
           "Export_C3DFile\n/OLD_FILE_NAME=" + (folder / trial).string() + "\n" + naming +
           "/EXPORT_ALL_LANDMARKS=TRUE\n;\n";
  };
  const struct Route {
    std::string what, trial, arguments, script;
  } routes[] = {
      {"the standing trial alone", "still.c3d", "-s script.kss --batch",
       script("still.c3d", "still.c3d", "/NEW_FILE_NAME=out.c3d\n")},
      {"the standing trial beside a walk", "still.c3d", "walk.c3d -s script.kss --batch",
       script("still.c3d", "still.c3d", "/NEW_FILE_NAME=out.c3d\n")},
      {"a walk given the model", "full.c3d", "full.c3d -s script.kss --batch",
       script("cal.c3d", "full.c3d", "/NEW_FILE_NAME=out.c3d\n")},
  };
  ListTrial roomy;
  roomy.points = 3;
  roomy.spread = true;
  Write("walk.c3d", ListTrial().Bytes());
  Write("cal.c3d", roomy.Bytes());
  const auto NamesBesideTheOutput = [&folder] {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    names.erase("out.c3d");
    return names;
  };
  for (const Route& route : routes) {
    int refused = 0, written = 0;
    for (int free = 1200; free >= 0; free -= 100) {
      for (const bool older : {false, true}) {
        SCOPED_TRACE(route.what + ", " + std::to_string(free) + " bytes free" +
                     (older ? ", a file there" : ""));
        ListTrial tight = roomy;
        tight.sectionTo = 255 * 512 - static_cast<std::size_t>(free);
        Write(route.trial, tight.Bytes());
        Write("script.kss", route.script);
        const std::string before = "an older file\n";
        fs::remove(output);
        if (older) Write("out.c3d", before);
        const std::set<std::string> others = NamesBesideTheOutput();
        std::string log;
        const int status = Batch(route.arguments, log);
        const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        EXPECT_EQ(NamesBesideTheOutput(), others) << "a file was left beside the output\n" << tail;
        if (LineHolding(log, {"Error! ", output, "was not written"})) {
          ++refused;
          EXPECT_EQ(status, 1) << tail;
          EXPECT_TRUE(LineHolding(log, {"Error! ", output, "was not written: ", "has no room for "})) << tail;
          if (older)
            EXPECT_TRUE(ReadAll(output) == before) << "the file there was replaced\n" << tail;
          else
            EXPECT_FALSE(fs::exists(output)) << tail;
          continue;
        }
        ++written;
        EXPECT_EQ(status, 0) << tail;
        EXPECT_EQ(LineHolding(log, {"The file " + output + " existed and was replaced."}), older) << tail;
        const std::vector<std::string> labels = Chain(DecodedParameters(output, "POINT"), "POINT:LABELS");
        EXPECT_EQ(Sorted(labels), Sorted({"M1", "M2", "M3", landmark})) << tail;
      }
    }
    EXPECT_GT(refused, 0) << route.what << ": every export had room";
    EXPECT_GT(written, 0) << route.what << ": no export had room";
    // In place, the trial written holds each of its points and the landmark once.
    SCOPED_TRACE(route.what + ", in place");
    Write(route.trial, roomy.Bytes());
    Write("script.kss", Replaced(route.script, "/NEW_FILE_NAME=out.c3d\n", "/SUFFIX=\n"));
    std::string log;
    EXPECT_EQ(Batch(route.arguments, log), 0) << log;
    EXPECT_EQ(Sorted(Chain(DecodedParameters(folder / route.trial, "POINT"), "POINT:LABELS")),
              Sorted({"M1", "M2", "M3", landmark}))
        << log;
  }
}

}  // namespace

}  // namespace batch

namespace batch {

namespace {

// An export of a trial as it was read, in a section with little room left: the lists the trial
// lacks (ANALOG:OFFSET and BASELINES, EMG:OFFSET and BASELINES) read, when left out, as the zeros
// they would hold, so the export is written and reads back with the values it was read with; a
// trial whose offsets differ from those zeros (an OFFSET list shorter than its channels) is still
// refused where the section cannot hold the whole list, and nothing is written.
TEST_F(BatchC3DListsTest, AnUnchangedTrialIsExportedWhereItsMissingListsReadTheSame) {
  const fs::path folder = Folder();
  const struct {
    int channels, emg;
    std::vector<int> offsets;
    std::vector<std::size_t> free;
    bool refused;  // at the last free size
  } cases[] = {
      {40, 0, {}, {900, 500, 200}, false},
      {300, 0, {}, {900, 500, 200}, false},
      {40, 20, {}, {900, 500, 200}, false},
      {40, 0, std::vector<int>(10, 5), {900, 40}, true},
  };
  for (const auto& c : cases) {
    for (const std::size_t free : c.free) {
      SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.emg) + " EMG, " +
                   std::to_string(c.offsets.size()) + " offsets, " + std::to_string(free) + " bytes free");
      ListTrial trial;
      trial.points = 3;
      trial.channels = c.channels;
      trial.emg = c.emg;
      trial.offsets = c.offsets;
      trial.sectionTo = 255 * 512 - free;
      const std::string path = Write("full.c3d", trial.Bytes());
      fs::remove(folder / "out.c3d");
      Write("script.kss", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=out.c3d\n;\n");
      std::string log;
      Batch("full.c3d -s script.kss --batch", log);
      const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      if (c.refused && free == c.free.back()) {
        EXPECT_FALSE(fs::exists(folder / "out.c3d")) << tail;
        EXPECT_TRUE(LineHolding(log, {"Error! ", "out.c3d", "ANALOG:OFFSET", "would be read with other values"})) << tail;
        continue;
      }
      if (!fs::exists(folder / "out.c3d")) {
        ADD_FAILURE() << "the export is refused\n" << tail;
        continue;
      }
      EXPECT_FALSE(LineHolding(log, {"Error! "})) << tail;
      const auto decoded = [](const fs::path& file, const char* kind) {
        return DecoderLines(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + file.string() +
                                          "' '' values"),
                            kind);
      };
      const auto values = decoded(path, "v");
      ASSERT_EQ(values.size(), static_cast<std::size_t>(c.channels));
      EXPECT_EQ(decoded(folder / "out.c3d", "v"), values);
      EXPECT_EQ(decoded(folder / "out.c3d", "p"), decoded(path, "p"));
    }
  }
}

}  // namespace

}  // namespace batch

namespace batch {

namespace {

// Each command of the program's table that rewrites a C3D trial's groups without adding to it (its
// names, calibration, records, events, platforms, frame count and rates), run on a trial of 3 points
// and 40 channels (or no channels, or no points, where the command needs it) whose
// section has from none to a few hundred bytes free
// (only where the trial alone exports), the trial exported after it: the export is written and reads
// back, with the command's change and as many frames as the command made or, when the command said
// why it could not in a line led by its name and the trial, as the trial was.
TEST_F(BatchC3DListsTest, AGroupRewriteOnAFullSectionLeavesTheTrialSaveable) {
  const std::string wide(200, 'W');
  const fs::path folder = Folder();
  std::string offsets, scales;
  for (int c = 0; c < 40; ++c) {
    offsets += (c ? "+" : "") + std::to_string(c + 1);
    scales += (c ? "+" : "") + std::string("0.5");
  }
  struct Case {
    std::string command, script;
    std::string group, list, value;  // a value the export holds when the command is not refused
    int frames = 1;                  // the frames the export holds then
    int channels = 40;
    int points = 3;  // M1 ...
  };
  const Case cases[] = {
      {"Rename_Signals", "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M1\n/NEW_SIGNAL_NAME=" + wide.substr(0, 40) + "\n", "POINT",
       "POINT:LABELS", wide.substr(0, 40)},
      {"Remove_Signals", "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M1\n"},
      {"Modify_Analog_Parameters", "/ANALOG_OFFSET=" + offsets + "\n", "ANALOG", "ANALOG:OFFSET", "40"},
      {"Modify_Analog_Parameters", "/ANALOG_SCALE=" + scales + "\n"},
      {"Modify_C3D_Trial_Parameters", "/NOTES=" + wide + "\n", "TRIAL", "TRIAL:NOTES", wide},
      {"Modify_C3D_Manufacturer", "/COMPANY=" + wide + "\n", "MANUFACTURER", "MANUFACTURER:COMPANY", wide},
      {"Event_Explicit", "/EVENT_NAME=" + wide.substr(0, 30) + "\n/FRAME=1\n", "EVENT", "EVENT:LABELS", wide.substr(0, 30)},
      {"Modify_Force_Platform_Parameters", "/FP_USED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_ORIGIN=0+0+-40\n",
       "FORCE_PLATFORM", "FORCE_PLATFORM:USED", "1"},
      {"Modify_Force_Structure_Parameters", "/USED=1\n/TYPE=3\n/NUM_FP_IN=2\n/FP_INDEX=1+2\n/NUM_SURFACES_OUT=1\n"
       "/CORNER1=900+0+100\n/CORNER2=0+0+100\n/CORNER3=0+600+100\n/CORNER4=900+600+100\n",
       "FORCE_STRUCTURE", "FORCE_STRUCTURE:USED", "1"},
      {"Event_Delete", "/EVENT_NAME=NONE\n/TIME=-1\n"},
      {"Modify_One_Force_Platform", "/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_ORIGIN=0+0+-40\n"
       "/FP_CORNER1=900+0+0\n/FP_CORNER2=0+0+0\n/FP_CORNER3=0+600+0\n/FP_CORNER4=900+600+0\n",
       "FORCE_PLATFORM", "FORCE_PLATFORM:USED", "1"},
      // Past 65535 frames the count needs POINT:LONG_FRAMES and the TRIAL fields; a new ratio, ANALOG:RATIO.
      {"Upsample_Point_Data_To_Analog_Rate", "/ANALOG_RATE=7000000\n", "POINT", "POINT:LONG_FRAMES", "70000", 70000, 0},
      {"Resample_Data", "/SIGNAL_TYPES=ANALOG\n/NEW_DATA_RATE=200\n", "ANALOG", "ANALOG:RATIO", "2"},
      {"Modify_Point_Rate", "/POINT_RATE=100\n/ANALOG_RATE=300\n", "ANALOG", "ANALOG:RATIO", "3", 1, 40, 0},
  };
  const std::string trialPath = (folder / "full.c3d").string();
  const std::string exportScript = "Select_Active_File\n/FILE_NAME=" + trialPath + "\n;\nExport_C3DFile\n/OLD_FILE_NAME=" +
                                   trialPath + "\n/NEW_FILE_NAME=out.c3d\n;\n";
  const auto trialOf = [&](const Case& c, std::size_t free) {
    ListTrial trial;
    trial.points = c.points;
    trial.spread = true;
    trial.channels = c.channels;
    trial.sectionTo = 255 * 512 - free;
    return trial.Bytes();
  };
  // The sizes at which the trial alone exports, for each kind of trial.
  std::map<std::pair<int, int>, std::vector<std::size_t>> sizesOf;
  const auto exportingSizes = [&](const Case& c) -> const std::vector<std::size_t>& {
    std::vector<std::size_t>& sizes = sizesOf[{c.channels, c.points}];
    if (!sizes.empty()) return sizes;
    for (std::size_t free = 0; free <= 600; free += free < 40 ? 4 : 40) {
      Write("full.c3d", trialOf(c, free));
      fs::remove(folder / "out.c3d");
      Write("script.kss", exportScript);
      std::string log;
      Batch("full.c3d -s script.kss --batch", log);
      if (fs::exists(folder / "out.c3d")) sizes.push_back(free);
    }
    return sizes;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.script.substr(0, 60));
    bool listed = false;
    for (std::size_t i = 0; i < kw::pipeline::kCommandTableSize && !listed; ++i) {
      const std::string names = kw::pipeline::kCommandTable[i].names;
      listed = names.substr(0, names.find('|')) == c.command;
    }
    ASSERT_TRUE(listed) << c.command << " is not in the program's table";
    const std::vector<std::size_t>& sizes = exportingSizes(c);
    ASSERT_FALSE(sizes.empty()) << "the trial exports at no size";
    int refused = 0, written = 0;
    for (const std::size_t free : sizes) {
      SCOPED_TRACE(std::to_string(free) + " bytes free");
      Write("full.c3d", trialOf(c, free));
      fs::remove(folder / "out.c3d");
      Write("script.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + c.command + "\n" + c.script + ";\n" +
                              exportScript);
      std::string log;
      const int status = Batch("full.c3d -s script.kss --batch", log);
      const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
      if (!fs::exists(folder / "out.c3d")) {
        ADD_FAILURE() << "the trial is left unsaveable\n" << tail;
        continue;
      }
      // One decoding: the parameters of the groups looked at, and the frames the file holds.
      const std::string decoded = CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" +
                                                (folder / "out.c3d").string() + "' 'POINT,ANALOG," + c.group + "'");
      std::map<std::string, std::vector<std::string>> params;
      for (auto& p : DecoderLines(decoded, "param")) params[p[1]] = std::vector<std::string>(p.begin() + 4, p.end());
      const auto framesLines = DecoderLines(decoded, "frames");
      ASSERT_EQ(framesLines.size(), 1u) << decoded.substr(0, 2000);
      const int frames = std::stoi(framesLines[0][3]);
      EXPECT_EQ(Chain(params, "ANALOG:LABELS").size(), static_cast<std::size_t>(c.channels)) << tail;
      const std::vector<std::string> held = c.list.empty() ? std::vector<std::string>() : Chain(params, c.list);
      if (LineHolding(log, {"Error! ", "full.c3d"})) {
        ++refused;
        // The command says so in a line led by its name and the trial, and fails.
        EXPECT_TRUE(LineHolding(log, {"\tError! " + c.command + ": full.c3d ", "has no room for "})) << tail;
        EXPECT_NE(status, 0) << tail;
        EXPECT_EQ(frames, 1) << tail;
        EXPECT_EQ(Sorted(Chain(params, "POINT:LABELS")), Numbered("M", c.points)) << tail;
        EXPECT_EQ(std::find(held.begin(), held.end(), c.value), held.end()) << c.list << " holds the change\n" << tail;
      } else {
        ++written;
        EXPECT_EQ(frames, c.frames) << tail;
        if (!c.list.empty())
          EXPECT_NE(std::find(held.begin(), held.end(), c.value), held.end()) << c.list << "\n" << tail;
      }
    }
    // A change the test can see is both written and refused over the sizes.
    if (!c.list.empty()) {
      EXPECT_GT(refused, 0) << "every size had room";
      EXPECT_GT(written, 0) << "no size had room";
    }
  }
}

}  // namespace

}  // namespace batch

namespace batch {

namespace {

// Events made on a trial whose section has less and less room, the trial exported after them: an
// event the EVENT group has room for is added and exported; one it has none for is not added, the
// command says so naming the trial and fails, and the export holds the events as they were, every
// one of them.
TEST_F(BatchC3DListsTest, AnEventTheSectionHasNoRoomForIsNotAdded) {
  const std::string wide(30, 'V');
  const fs::path folder = Folder();
  const std::string trialPath = (folder / "full.c3d").string();
  int refused = 0, added = 0;
  for (std::size_t free = 640; free >= 40; free -= 40) {
    SCOPED_TRACE(std::to_string(free) + " bytes free");
    ListTrial trial;
    trial.points = 3;
    trial.channels = 40;
    trial.sectionTo = 255 * 512 - free;
    Write("full.c3d", trial.Bytes());
    fs::remove(folder / "out.c3d");
    Write("script.kss", "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\nEvent_Explicit\n/EVENT_NAME=E1\n/FRAME=1\n;\n"
                        "Event_Explicit\n/EVENT_NAME=" + wide + "\n/FRAME=1\n;\nExport_C3DFile\n/OLD_FILE_NAME=" +
                            trialPath + "\n/NEW_FILE_NAME=out.c3d\n;\n");
    std::string log;
    const int status = Batch("full.c3d -s script.kss --batch", log);
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    if (!fs::exists(folder / "out.c3d")) continue;  // the trial alone has no room to export
    const std::vector<std::string> labels = Chain(DecodedParameters(folder / "out.c3d", "EVENT"), "EVENT:LABELS");
    EXPECT_FALSE(LineHolding(log, {"holds ", " events; the other "})) << "an event is left out of the export\n" << tail;
    // How a save lays the lists out in blocks makes room for one event where a narrower had none.
    bool missing = false;
    for (const std::string& name : {std::string("E1"), wide}) {
      const bool held = std::find(labels.begin(), labels.end(), name) != labels.end();
      (held ? added : refused) += 1;
      missing = missing || !held;
    }
    if (!missing) {
      EXPECT_EQ(status, 0) << tail;
      EXPECT_FALSE(LineHolding(log, {"Error! "})) << tail;
      continue;
    }
    EXPECT_NE(status, 0) << tail;
    EXPECT_TRUE(LineHolding(log, {"Error! Event_Explicit: ", "full.c3d is left with its events as they were: ",
                                  "has no room for "}))
        << tail;
  }
  EXPECT_GT(refused, 0) << "every event had room";
  EXPECT_GT(added, 0) << "no event had room";
}

}  // namespace

}  // namespace batch

namespace batch {

namespace {

// Another lab's long recording: its frames in a float POINT:FRAMES only (no LONG_FRAMES, no TRIAL
// fields), M1 (X = frame number) and channels A1, A2 (frame f's samples 1000 f), with or without
// ANALOG:USED (the header's words give the channels then), in a parameter section of 255 blocks
// filled up to `free` bytes.
std::string FullLongTrial(int frames, std::size_t free, bool analogUsed) {
  c3draw::Options o;
  o.frames = frames;
  o.framesKind = c3draw::Options::Frames::Float;
  o.spf = 1;
  o.channels = 2;
  o.analogUsed = analogUsed;
  o.more = [free](c3draw::Records& p) {
    p.Group(9, "FILL");
    const std::size_t target = 255 * 512 - free;
    for (int k = 0;; ++k) {
      const std::size_t used = 4 + p.Bytes(std::nullopt).size();
      if (used >= target) break;
      const std::size_t room = target - used;
      char name[8];
      std::snprintf(name, sizeof name, "F%03d", k);
      // A record of a 4-letter name takes 12 bytes besides its values (13 of two dimensions).
      if (room >= 13 + 255) {
        const int rows = static_cast<int>(std::min<std::size_t>(255, (room - 13) / 255));
        p.Param(9, name, 1, {255, rows}, std::string(static_cast<std::size_t>(rows) * 255, 'f'));
      } else if (room >= 13) {
        p.Param(9, name, 1, {static_cast<int>(room - 12)}, std::string(room - 12, 'f'));
      } else {
        break;
      }
    }
  };
  return c3draw::Trial(o);
}

// The decoder's reading of a long trial's file: its frame range, and, where the channels are read
// back, point M1 and channels A1 and A2 at the last frame, as FullLongTrial made them (of the other
// sign where negated).
void ExpectEveryFrameDecoded(const std::string& file, int frames, bool channels, const std::string& tail,
                             bool negated = false) {
  const std::string n = std::to_string(frames);
  const std::string decoded =
      CommandOutput("python3 " + std::string(KESTROVA_C3D_DECODER) + " '" + file +
                    "' | awk -F '\t' '$1 == \"frames\" || $1 == \"analog\" || (($1 == \"p\" || $1 == \"a\") && $2 == " +
                    n + ")'");
  EXPECT_NE(decoded.find("frames\t1\t" + n + "\t" + n + "\n"), std::string::npos) << decoded << tail;
  if (!channels) return;
  EXPECT_NE(decoded.find("p\t" + n + "\t0\t" + n + "\t"), std::string::npos) << decoded << tail;
  EXPECT_NE(decoded.find("analog\t2\t1\n"), std::string::npos) << decoded << tail;
  EXPECT_NE(decoded.find("a\t" + n + "\t0\t1\t" + (negated ? "-" : "") + n + "000\n"), std::string::npos)
      << decoded << tail;
}

}  // namespace

// Each writer of C3D files (the exports and a command's write-back of the trial) on a long trial of
// another lab whose section is all but full: a record a reader needs to read back what the trial
// holds (its frame count past a header word; its channel count) that the section has no room for
// refuses the write with an "Error!" line naming the file and the record, the run fails and the
// file there keeps its bytes; else the decoder reads every frame and channel back.
TEST_F(BatchC3DListsTest, ASaveWithoutRoomForWhatAReaderNeedsIsRefused) {
  const fs::path folder = Folder();
  struct Writer {
    std::string command, script, output;  // output: the file written, "" for the trial itself
    bool negates = false;                 // a repair that gives the channels the other sign
    std::size_t room = 0;                 // the more bytes its records take: one size past the case's
  };
  const Writer writers[] = {
      {"Export_C3DFile", "/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=out.c3d\n", "out.c3d"},
      {"Export_Polygon_C3DFile", "/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=out.c3d\n", "out.c3d"},
      {"Remove_Prefix_From_Point_Labels", "/OVERWRITE_C3D_FILE=TRUE\n", ""},
      // A repair of the trial open in the run: its parameters rewritten and read again, then a copy.
      {"Open_MAC_C3DFile", "/FILE_NAME=long.c3d\n", "longa.c3d"},
      // The same beside a short calibration trial, whose copy it writes first.
      {"Open_Peak_C3DFile", "/FILE_NAME=long.c3d\n/CAL_FILE_NAME=cal.c3d\n", "longa.c3d", true, 200},
  };
  Write("cal.c3d", FullLongTrial(10, 4000, true));
  struct Case {
    int frames;
    bool analogUsed;
    std::string record;  // the record a refusal names ("": none may be refused for a reader)
    std::size_t mostFree;
  };
  const Case cases[] = {
      {65535, true, "", 136},                   // a header word holds the count
      {65536, true, "POINT:LONG_FRAMES", 136},  // the first count past it
      {70000, true, "POINT:LONG_FRAMES", 136},
      {200, false, "ANALOG:USED", 200},  // the channels the header's words gave
  };
  std::map<int, int> refusedOf;  // of each case, by its frames
  for (const Writer& w : writers) {
    bool listed = false;
    for (std::size_t i = 0; i < kw::pipeline::kCommandTableSize && !listed; ++i) {
      const std::string names = kw::pipeline::kCommandTable[i].names;
      listed = names.substr(0, names.find('|')) == w.command;
    }
    ASSERT_TRUE(listed) << w.command << " is not in the program's table";
    for (const Case& c : cases) {
      int written = 0;
      for (std::size_t free = 0; free <= c.mostFree + w.room;
           free += free < c.mostFree ? 8 : std::max(w.room, std::size_t{8})) {
        SCOPED_TRACE(w.command + ", " + std::to_string(c.frames) + " frames" +
                     (c.analogUsed ? "" : ", no ANALOG:USED") + ", " + std::to_string(free) + " bytes free");
        const std::string trial = FullLongTrial(c.frames, free, c.analogUsed);
        Write("long.c3d", trial);
        const std::string output = (folder / (w.output.empty() ? "long.c3d" : w.output)).string();
        // A repair names its copy as the trial is named in its script.
        const std::string named = w.output.empty() ? output : w.output;
        const std::string before = "an older file\n";
        if (!w.output.empty()) Write(w.output, before);
        Write("script.kss",
              "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + w.command + "\n" + w.script + ";\n");
        std::string log;
        const int status = Batch("long.c3d -s script.kss --batch", log);
        const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        const std::string bytes = ReadAll(output);
        if (bytes == (w.output.empty() ? trial : before)) {
          EXPECT_NE(status, 0) << tail;
          // A save refused for a list of labels the section has no room for is another rule's.
          if (!LineHolding(log, {"Error! ", named, "a reader would find"})) continue;
          ++refusedOf[c.frames];
          ASSERT_FALSE(c.record.empty()) << "refused though nothing a reader needs went unwritten\n" << tail;
          EXPECT_TRUE(LineHolding(
              log, {"Error! ", named, "has no room for " + c.record + ", and a reader would find"}))
              << tail;
          continue;
        }
        ++written;
        // A write-back rewrites no ANALOG record: a file read without ANALOG:USED stays as it was (and
        // the decoder reads its frames without their channels, as it reads the trial).
        ExpectEveryFrameDecoded(output, c.frames, c.analogUsed || !w.output.empty(), tail, w.negates);
      }
      EXPECT_GT(written, 0) << w.command << ", " << c.frames << " frames: no size had room";
    }
  }
  // A write-back keeps the records the trial was read with where they still hold what it holds
  // (a float POINT:FRAMES): the exports, which write the groups anew, meet each record's refusal.
  for (const Case& c : cases)
    if (!c.record.empty()) EXPECT_GT(refusedOf[c.frames], 0) << c.frames << " frames: every size had room";
}

}  // namespace batch

namespace batch {

// A long trial of another lab whose section is all but full, saved in a workspace and exported by a
// second run that opens the workspace, or that loads it as a library's workspace and exports its
// entry: the trial keeps the frames its rows hold. Where the section cannot state them the export
// is refused naming the file and the record, the run fails and the file there keeps its bytes; else
// the decoder reads every frame and channel back.
TEST_F(BatchC3DListsTest, ALongTrialReopenedFromAWorkspaceKeepsItsFrames) {
  const fs::path folder = Folder();
  fs::create_directories(folder / "lib");
  // The trial's workspace, the export run's arguments, its script's start and the export's files.
  struct Route {
    std::string what, workspace, arguments, load, exported;
  };
  const std::string library = (folder / "lib").string() + "/";
  const Route routes[] = {
      {"the workspace opened", "w.kwo", "w.kwo -s export.kss --batch", "",
       "ALL_FILES\n/NEW_FILE_NAME=out.c3d"},
      {"its library entry", library + "w.kwo", "-s export.kss --batch",
       "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + library + "\n;\nLoad_KWO_Library\n;\n",
       "*long.c3d\n/DESTINATION_FOLDER=" + folder.string() + "/\n/NEW_FILE_NAME=out.c3d"},
  };
  struct Case {
    int frames;
    std::string record;  // the record a refusal names ("": none may be refused for a reader)
  };
  const Case cases[] = {
      {65535, ""},  // a header word holds the count
      {65536, "POINT:LONG_FRAMES"},
      {70000, "POINT:LONG_FRAMES"},
  };
  std::map<int, int> refusedOf, writtenOf;  // of each case, by its frames
  const std::string output = (folder / "out.c3d").string();
  for (const Route& route : routes) {
    refusedOf.clear(), writtenOf.clear();
    for (const Case& c : cases) {
      for (std::size_t free = 0; free <= 136; free += 8) {
        SCOPED_TRACE(route.what + ", " + std::to_string(c.frames) + " frames, " + std::to_string(free) +
                     " bytes free");
        fs::remove(folder / route.workspace);
        Write("long.c3d", FullLongTrial(c.frames, free, true));
        Write("save.kss", "File_Save_As\n/FILE_NAME=" + route.workspace + "\n;\n");
        std::string log;
        ASSERT_EQ(Batch("long.c3d -s save.kss --batch", log), 0)
            << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        const std::string before = "an older file\n";
        Write("out.c3d", before);
        Write("export.kss", route.load +
                                "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n"
                                "Export_C3DFile\n/OLD_FILE_NAME=" +
                                route.exported + "\n;\n");
        const int status = Batch(route.arguments, log);
        const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        if (ReadAll(output) == before) {
          EXPECT_EQ(status, 1) << tail;
          // A save refused for a list of labels the section has no room for is another rule's.
          if (!LineHolding(log, {"Error! ", output, "a reader would find"})) continue;
          ASSERT_FALSE(c.record.empty()) << "refused though nothing a reader needs went unwritten\n" << tail;
          EXPECT_TRUE(
              LineHolding(log, {"Error! ", output, "has no room for " + c.record, "a reader would find"}))
              << tail;
          ++refusedOf[c.frames];
          continue;
        }
        EXPECT_EQ(status, 0) << tail;
        ++writtenOf[c.frames];
        ExpectEveryFrameDecoded(output, c.frames, true, tail);
      }
      EXPECT_GT(writtenOf[c.frames], 0) << route.what << ", " << c.frames << " frames: no size had room";
      if (!c.record.empty())
        EXPECT_GT(refusedOf[c.frames], 0) << route.what << ", " << c.frames << " frames: every size had room";
    }
  }
}

}  // namespace batch
