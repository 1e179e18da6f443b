// The lists of C3D trials from other labs as the batch program writes them again: hundreds of
// points, EMG channels past a word's sign, records locked by the program that wrote them. Each list
// the writer writes (labels, descriptions, scales, offsets, units of the points, analog and EMG
// channels) comes back whole, in NAME, NAME2 ... parts of at most 255 entries, in the independent
// decoder (tests/importers/c3d_decode.py) and in the program's own reading; or the export is
// refused with the file, the list and its count, and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "data/c3d/c3d_raw_trial.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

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
  // Texts "<prefix><i>" (i from 1) of the width, in parts of 255.
  void Texts(int id, const std::string& name, const std::string& prefix, int count, int width) {
    for (int first = 0, part = 1; first < count; first += 255, ++part) {
      const int n = std::min(255, count - first);
      std::string data;
      for (int i = first; i < first + n; ++i) {
        std::string t = prefix + std::to_string(i + 1);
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
    Float(1, "SCALE", -0.1f);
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
      for (float v : {static_cast<float>(i), 0.0f, 0.0f, valid ? 0.0f : -1.0f}) PutF(data, v);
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
// hold is refused with the file, the list and the count, and nothing is written.
TEST_F(BatchC3DListsTest, EveryListTheExportWritesComesBackWholeOrIsRefused) {
  const struct {
    int points, channels, emg;
    bool locked;
    const char* refused;  // what the section has no room for: "<count> labels of GROUP:LIST", or entries
  } cases[] = {
      {300, 255, 255, true, ""},
      {255, 256, 256, false, ""},
      {256, 300, 300, true, ""},
      {1, 0, 8000, false, "8000 entries of EMG:BASELINES"},
      {1, 0, 16000, true, "16000 entries of EMG:SCALE"},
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
    const bool refused = *c.refused != '\0';
    const std::string log =
        RunScript("lists.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=written.c3d\n;\n", refused ? 1 : 0);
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

}  // namespace

}  // namespace batch
