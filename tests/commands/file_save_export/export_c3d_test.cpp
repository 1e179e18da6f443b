// Export_C3DFile: the output names, the three processor formats read back by our reader, the
// in-place export, the refusals and a write that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "commands/file_save_export/export_c3d_command.h"
#include "commands/file_save_export/export_fixture.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "platform/files_read.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

class ExportC3DTest : public ExportTest {
 protected:
  // The rows of one slot of a file, by name.
  static std::vector<const CRow*> Rows(CDataTable& table, const std::string& file, SignalType type) {
    std::vector<const CRow*> rows;
    for (CRow* row : FileRows(&table, file, type)) rows.push_back(row);
    return rows;
  }
  bool LoggedContaining(const std::string& part) const {
    return std::any_of(log.entries.begin(), log.entries.end(),
                       [&](const auto& entry) { return entry.text.find(part) != std::string::npos; });
  }
  std::string LogText() const {
    std::string text;
    for (const auto& entry : log.entries) text += entry.text + "\n";
    return text;
  }
  static size_t FilesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
  }
};

TEST(C3DExportPath, NamesFoldersAndSuffixes) {
  struct Case {
    const char* name;
    const char* newFileName;
    const char* suffix;
    const char* folder;
    const char* expected;
  };
  const Case cases[] = {
      {"/e/data/walk1.c3d", "", "_", "", "/e/data/walk1_.c3d"},
      {"/e/data/walk1.c3d", "", "_new", "", "/e/data/walk1_new.c3d"},
      {"/e/data/walk.mvnx", "", "_", "", "/e/data/walk_.c3d"},
      {"/e/data.v2/walk", "", "_", "", "/e/data.v2/walk_.c3d"},
      {"/e/data/walk1.c3d", "", "", "", "/e/data/walk1.c3d"},
      {"/e/data/walk1.c3d", "", "_", "/d/out/", "/d/out/walk1_.c3d"},
      {"/e/data/walk1.c3d", "", "_", "/d/out", "/d/out/walk1_.c3d"},
      {"/e/data/walk1.c3d", "/x/all.c3d", "_", "", "/x/all.c3d"},
      {"/e/data/walk1.c3d", "/x/all.c3d", "_", "/d/out", "/d/out/all.c3d"},
      // Relative names land beside the trial; ".." is taken as given.
      {"/e/data/walk1.c3d", "all.c3d", "_", "", "/e/data/all.c3d"},
      {"/e/data/walk1.c3d", "", "_", "out", "/e/data/out/walk1_.c3d"},
      {"/e/data/walk1.c3d", "all.c3d", "_", "out", "/e/data/out/all.c3d"},
      {"/e/data/walk1.c3d", "../all.c3d", "_", "", "../all.c3d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kw::exporters::C3DExportPath(c.name, c.newFileName, c.suffix, c.folder), c.expected) << c.name;
  EXPECT_EQ(kw::exporters::C3DEventLine("LHS", 0.5f, 100.0f), "LHS\t51\t0.500000");
  EXPECT_EQ(kw::exporters::C3DEventLine("LHS", 1.5f, 100.0f), "LHS\t151\t1.500000");
}

// What the independent decoder reads of a file's data: per frame, point label and channel label
// (each a name the slot's signal has: our reader's name of the slot, since a file may repeat a
// label), the decoded values as it prints them.
struct Decoded {
  std::map<std::string, std::vector<std::string>> points;  // "frame name" -> x, y, z, residual
  std::map<std::string, std::string> samples;              // "frame sample name" -> raw value
};
Decoded DecodedData(const std::string& path, const C3DFile& names) {
  Decoded out;
  std::istringstream decoded(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + path + "'"));
  const auto label = [](const std::vector<std::string>& list, size_t i) {
    return i < list.size() ? list[i].substr(0, list[i].find_last_not_of(' ') + 1) : std::string("?");
  };
  for (std::string line; std::getline(decoded, line);) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    if (cells.size() == 7 && cells[0] == "p")
      out.points[cells[1] + " " + label(names.m_PointLabels, std::stoul(cells[2]) + 1)] = {cells[3], cells[4], cells[5],
                                                                                          cells[6]};
    if (cells.size() == 5 && cells[0] == "a")
      out.samples[cells[1] + " " + cells[2] + " " + label(names.m_AnalogLabels, std::stoul(cells[3]))] = cells[4];
  }
  return out;
}

// Every public sample trial through each processor format: whole blocks, and our reader reads back
// every sample with the bits it read from the source. The independent decoder finds in the copies of two float trials
// into the other byte orders the source's very values (a point valid in the source exactly, an
// invalid one invalid; every analog word).
TEST_F(ExportC3DTest, EverySampleTrialKeepsEveryValueThroughEachProcessorFormat) {
  const fs::path root = fs::path(KESTROVA_TESTDATA) / "c3d";
  if (!fs::exists(root)) GTEST_SKIP() << "no sample trials under " << root;
  std::vector<std::string> trials;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && (entry.path().extension() == ".c3d" || entry.path().extension() == ".C3D"))
      trials.push_back(entry.path().string());
  std::sort(trials.begin(), trials.end());
  // The decoder reads the float trials of two byte orders (the walk, little-endian IEEE, and a VAX
  // trial) and their copies in the two other orders.
  const auto decodedToo = [](const std::string& trial) {
    return trial.find("Eb015vr") != std::string::npos || trial.find("Walking_Hybrid_2") != std::string::npos;
  };
  int exported = 0, decoded = 0;
  for (const std::string& trial : trials) {
    SCOPED_TRACE(trial);
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;
    auto* source = new C3DFile(trial, g_pDataTable);
    if (source->m_OpenStatus != 0) {
      delete source;
      continue;  // a file our reader refuses (an empty one) has nothing to export
    }
    workspace.files->AddFileToWorkspace(source);
    workspace.files->SetSelection("ALL_FILES", false);
    const Decoded original = decodedToo(trial) ? DecodedData(trial, *source) : Decoded();
    for (const int endian : {1, 2, 3}) {
      SCOPED_TRACE(endian);
      const std::string written = scratch.File("copy_" + std::to_string(endian) + ".c3d");
      Run("Export_C3DFile\n/OLD_FILE_NAME=" + trial + "\n/NEW_FILE_NAME=" + written + "\n/EXPORT_ENDIAN=" +
          std::to_string(endian) + "\n/EXPORT_EMPTY_TARGETS=TRUE\n;\n");
      ASSERT_TRUE(fs::exists(written)) << ErrorCount();
      EXPECT_EQ(fs::file_size(written) % 512, 0u) << "a C3D file is whole 512-byte blocks";
      CDataTable table;
      C3DFile copy(written, &table);
      ASSERT_EQ(copy.m_OpenStatus, 0) << copy.GetReadError();
      EXPECT_EQ(copy.GetInputProcessor(), endian);
      EXPECT_EQ(copy.m_FrameCount, source->m_FrameCount);
      for (const SignalType type : {SignalTypes::TARGET, SignalTypes::ANALOG}) {
        const std::vector<const CRow*> before = Rows(*g_pDataTable, trial, type);
        const std::vector<const CRow*> after = Rows(table, written, type);
        ASSERT_EQ(after.size(), before.size()) << SignalTypeName(type);
        for (size_t i = 0; i < before.size(); ++i) {
          ASSERT_EQ(after[i]->signalName, before[i]->signalName);
          ASSERT_EQ(after[i]->samples.size(), before[i]->samples.size()) << before[i]->signalName;
          ASSERT_EQ(std::memcmp(after[i]->samples.data(), before[i]->samples.data(),
                                before[i]->samples.size() * sizeof(float)),
                    0)
              << before[i]->signalName << " holds other bits";
        }
      }
      // Events and the platforms' signals (made from the platform parameters and the analog data)
      // come back the same, each platform parameter with its values. A signal without a sample (an
      // event whose times a damaged section lost) has nothing to write.
      for (const SignalType type :
           {SignalTypes::EVENT_LABEL, SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT}) {
        const auto held = [&](CDataTable& rows, const std::string& file) {
          std::map<std::string, std::vector<float>> out;
          for (const CRow* row : Rows(rows, file, type))
            if (!row->samples.empty()) out[row->signalName] = row->samples;
          return out;
        };
        const auto before = held(*g_pDataTable, trial), after = held(table, written);
        std::vector<std::string> names, namesBack;
        for (const auto& entry : before) names.push_back(entry.first);
        for (const auto& entry : after) namesBack.push_back(entry.first);
        ASSERT_EQ(namesBack, names) << SignalTypeName(type);
        for (const auto& [name, samples] : before) {
          const std::vector<float>& back = after.at(name);
          EXPECT_TRUE(back.size() == samples.size() &&
                      std::memcmp(back.data(), samples.data(), samples.size() * sizeof(float)) == 0)
              << SignalTypeName(type) << " " << name << " holds other values";
        }
      }
      for (const char* name : {"USED", "TYPE", "CORNERS", "ORIGIN", "CHANNEL", "CAL_MATRIX"}) {
        std::vector<float> was, is;
        const bool had = source->GetParameterFloats(name, "FORCE_PLATFORM", was);
        copy.GetParameterFloats(name, "FORCE_PLATFORM", is);
        // A trial without platforms is written with none (no group, or FORCE_PLATFORM:USED 0).
        if (!had)
          EXPECT_TRUE(is.empty() || (std::string(name) == "USED" && is == std::vector<float>{0.0f})) << name;
        else
          EXPECT_EQ(is, was) << "FORCE_PLATFORM:" << name;
      }
      ++exported;
      // The copy was read back with the program's reader; the next trial's export replaces it.
      kw::platform::ForgetFilesRead();
      if (!decodedToo(trial) || endian == source->GetInputProcessor()) continue;
      const Decoded again = DecodedData(written, copy);
      ASSERT_EQ(again.points.size(), original.points.size());
      ASSERT_EQ(again.samples, original.samples);
      int differing = 0;
      for (const auto& [key, was] : original.points) {
        const auto is = again.points.find(key);
        const bool valid = std::stod(was[3]) >= 0.0;
        if (is == again.points.end() || (valid ? is->second != was : std::stod(is->second[3]) >= 0.0)) {
          if (differing++ < 3)
            ADD_FAILURE() << key << " was " << was[0] << " " << was[1] << " " << was[2] << " " << was[3];
        }
      }
      EXPECT_EQ(differing, 0);
      ++decoded;
    }
  }
  EXPECT_GE(exported, 3 * 20);
  EXPECT_EQ(decoded, 2 * 2);
}

std::string WithoutTrailingBlanks(std::string text) {
  TrimRightWhitespace(text);
  return text;
}

// Channels an import adds under labels the reader would spell otherwise ("(", ")", a trailing
// blank, two names that differ in case only) keep every sample through an export, and come back
// each under a distinct name that finds its own samples.
TEST_F(ExportC3DTest, ChannelsOfAnyLabelKeepTheirSamplesAndADistinctName) {
  C3DFile* trial = OpenTrial("c3d.org/sample01/Eb015pr.c3d");
  if (trial == nullptr) GTEST_SKIP() << "no sample file " << Sample("c3d.org/sample01/Eb015pr.c3d");
  const int before = trial->m_AnalogUsed;
  const std::vector<std::string> labels = {"EMG (2)", "Fz(N)", "Left Foot ", "EMG1", "emg1"};
  std::vector<std::vector<float>> samples;
  for (size_t i = 0; i < labels.size(); ++i) {
    const int channel = trial->AddAnalogChannel(labels[i], "", "V", 1.0f);
    ASSERT_EQ(channel, before + static_cast<int>(i) + 1);
    CRow* row = g_pDataTable->FindSignal(trial->GetFileName(), WithoutTrailingBlanks(trial->GetAnalogLabel(channel - 1)),
                                         SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr) << labels[i];
    for (size_t j = 0; j < row->samples.size(); ++j) row->samples[j] = static_cast<float>(100 * (i + 1) + j % 50);
    samples.push_back(row->samples);
  }
  const std::string written = scratch.File("labels.c3d");
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + trial->GetFileName() + "\n/NEW_FILE_NAME=" + written + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  // The log: the file, the options, and the path once written (never before).
  std::vector<std::string> lines;
  for (const auto& entry : log.entries)
    if (entry.text.rfind("\tFile:", 0) == 0 || entry.text.rfind("\tExported File", 0) == 0 ||
        entry.text.rfind("\tEndian", 0) == 0)
      lines.push_back(entry.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"\tFile:      \t" + trial->GetFileName(), "\tEndian :\t\t1",
                                             "\tExported File :\t" + written}));
  CDataTable table;
  C3DFile copy(written, &table);
  ASSERT_EQ(copy.m_OpenStatus, 0) << copy.GetReadError();
  ASSERT_EQ(copy.m_AnalogUsed, before + static_cast<int>(labels.size()));
  std::vector<std::string> names;
  for (size_t i = 0; i < labels.size(); ++i) {
    const std::string name = WithoutTrailingBlanks(copy.GetAnalogLabel(before + static_cast<int>(i)));
    for (const std::string& other : names) EXPECT_NE(CompareNoCase(name, other), 0) << name << " twice";
    names.push_back(name);
    const CRow* row = table.FindSignal(written, name, SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->samples, samples[i]) << labels[i] << " read back as " << name;
  }
}

// The events of a decoded file, in the file's order: label and time.
std::vector<std::pair<std::string, double>> DecodedEvents(const std::string& path, int& used,
                                                          int& firstFrame) {
  std::vector<std::pair<std::string, double>> events;
  std::istringstream decoded(
      CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + path + "'"));
  used = -1;
  for (std::string line; std::getline(decoded, line);) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    if (cells.size() >= 4 && cells[0] == "event") events.emplace_back(cells[2], std::stod(cells[3]));
    if (cells.size() == 2 && cells[0] == "events") used = std::stoi(cells[1]);
    if (cells.size() == 4 && cells[0] == "frames") firstFrame = std::stoi(cells[1]);
  }
  return events;
}

// A trial of 600 events (three labels of 200; a file whose frames begin at 330): an export to a
// new file and one in place write every event (LABELS, LABELS2, LABELS3, TIMES ... with EVENT:USED
// the total); the independent decoder finds each time in the file's numbering, and our reader reads
// every label's times back as they were. Events the parameter section cannot hold (it has at most
// 255 blocks) are named in a warning, and the file holds the rest whole.
TEST_F(ExportC3DTest, EventsPast255SurviveEveryExport) {
  const std::string original = Sample("c3d.org/sample26/Walking_Hybrid_2.c3d");
  if (!fs::exists(original)) GTEST_SKIP() << "no sample file " << original;
  const std::string path = scratch.File("walk.c3d");
  fs::copy_file(original, path);
  // The sample may be read-only; the copy is the user's own file, to be written in place.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  auto* file = new C3DFile(path, g_pDataTable);
  workspace.files->AddFileToWorkspace(file);
  workspace.files->SetSelection("ALL_FILES", false);
  const float rate = file->GetPointRate();
  ASSERT_EQ(file->m_FrameCount, 541);
  auto timeOf = [&](int label, int i) { return static_cast<float>(i + label % 2) / rate; };
  auto label = [](int l, int width) {
    std::string name = "E" + std::to_string(l);
    return name +
           std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(name.size()))), 'x');
  };
  // Labels of width characters, perLabel events each.
  auto setEvents = [&](int labels, int perLabel, int width) {
    std::vector<std::pair<std::string, float>> events;
    for (const CRow* row : Rows(*g_pDataTable, path, SignalTypes::EVENT_LABEL))
      g_pDataTable->DeleteSignal(row->signalName, SignalTypes::EVENT_LABEL, path, false, "");
    for (int l = 0; l < labels; ++l) {
      std::vector<float> times;
      for (int i = 0; i < perLabel; ++i) {
        times.push_back(timeOf(l, i));
        events.emplace_back(label(l, width), times.back());
      }
      AddLabel(path, label(l, width), times);
    }
    return events;
  };
  auto check = [&](const std::string& written, const std::vector<std::pair<std::string, float>>& events,
                   std::size_t held) {
    int used = 0, first = 0;
    const auto decoded = DecodedEvents(written, used, first);
    EXPECT_EQ(used, static_cast<int>(held));
    ASSERT_EQ(decoded.size(), held);
    std::map<std::string, std::vector<float>> expected;
    for (std::size_t e = 0; e < held; ++e) {
      EXPECT_EQ(decoded[e].first, events[e].first) << e;
      EXPECT_NEAR(decoded[e].second, events[e].second + (first - 1) / rate, 1e-4) << e;
      expected[events[e].first].push_back(events[e].second);
    }
    CDataTable table;
    C3DFile reread(written, &table);
    ASSERT_EQ(reread.m_OpenStatus, 0) << reread.GetReadError();
    std::size_t read = 0;
    for (const CRow* row : Rows(table, written, SignalTypes::EVENT_LABEL)) {
      const std::vector<float>& times = expected[row->signalName];
      ASSERT_EQ(row->samples.size(), times.size()) << row->signalName;
      for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(row->samples[i], times[i], 1e-5) << row->signalName;
      read += row->samples.size();
    }
    EXPECT_EQ(read, held);
  };

  const auto events = setEvents(3, 200, 3);
  struct Case {
    const char* what;
    const char* suffix;
    std::string written;
  };
  for (const Case& c :
       {Case{"a new file", "_events", scratch.File("walk_events.c3d")}, Case{"in place", "", path}}) {
    SCOPED_TRACE(c.what);
    Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/SUFFIX=" + c.suffix + "\n;\n");
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_FALSE(LoggedContaining("are not written")) << LogText();
    check(c.written, events, events.size());
  }

  // 5,000 events of 40-character labels need about 240 KB of parameters: the file holds the first
  // parts of 255 events that fit, and a warning says how many of them.
  const auto many = setEvents(10, 500, 40);
  const std::string crowded = scratch.File("walk_crowded.c3d");
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/SUFFIX=_crowded\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  int used = 0, first = 0;
  const std::size_t held = DecodedEvents(crowded, used, first).size();
  EXPECT_GT(held, 255u);
  EXPECT_LT(held, many.size());
  EXPECT_EQ(held % 255, 0u);
  EXPECT_TRUE(LoggedContaining("Warning! " + crowded + ": its parameter section holds " +
                               std::to_string(held) + " of the 5000 events"))
      << LogText();
  check(crowded, many, held);

  // A section limited to 16 blocks keeps the first whole parts of the events that fit in it, every
  // list of them, and says how many; from the first frame or a later one.
  const auto limited = setEvents(4, 300, 8);
  for (const char* start : {"1", "2"}) {
    SCOPED_TRACE(start);
    const std::string sixteen = scratch.File("walk_sixteen" + std::string(start) + ".c3d");
    Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/SUFFIX=_sixteen" + start +
        "\n/TRUNCATE_PARAMETER_SECTION=TRUE\n/EXPORT_START_FRAME=" + start + "\n;\n");
    EXPECT_EQ(ErrorCount(), 0);
    std::ifstream in(sixteen, std::ios::binary);
    std::vector<char> head(516);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_LE(static_cast<unsigned char>(head[514]), 16u);  // the parameter section's blocks
    const std::size_t kept = DecodedEvents(sixteen, used, first).size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, limited.size());
    EXPECT_EQ(kept % 255, 0u);
    // From frame 2 the events before it are not the trial's to write.
    EXPECT_TRUE(LoggedContaining("Warning! " + sixteen + ": its parameter section holds " + std::to_string(kept) +
                                 (std::string(start) == "1" ? " of the 1200 events" : " of the ")))
        << LogText();
    EXPECT_FALSE(LoggedContaining("EVENT:")) << LogText();
    if (std::string(start) == "1") check(sixteen, limited, kept);
  }
}

TEST_F(ExportC3DTest, InPlaceRefusalsAndFailedWrites) {
  const std::string original = Sample("c3d.org/sample01/Eb015pi.c3d");
  if (!fs::exists(original)) GTEST_SKIP() << "no sample file " << original;
  const fs::path folder = fs::path(scratch.path()) / "in place";
  fs::create_directories(folder);
  const std::string path = (folder / "trial.c3d").string();
  fs::copy_file(original, path);
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);  // a read-only sample's copy
  auto* file = new C3DFile(path, g_pDataTable);
  workspace.files->AddFileToWorkspace(file);
  workspace.files->SetSelection("ALL_FILES", false);

  // In place: the file is replaced through a temporary that does not remain.
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/SUFFIX=\n/EXPORT_ENDIAN=2\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(FilesIn(folder.string()), 1u);
  {
    CDataTable table;
    C3DFile reread(path, &table);
    EXPECT_EQ(reread.m_OpenStatus, 0);
    EXPECT_EQ(reread.GetInputProcessor(), 2);
  }

  // A write that fails is an error, leaves the file as it was and no temporary.
  const std::string before = ReadFile(path);
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename);
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/SUFFIX=\n/EXPORT_ENDIAN=1\n;\n");
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_GT(ErrorCount(), 0);
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(FilesIn(folder.string()), 1u);

  // A trial that is not a C3D file is never overwritten with C3D bytes.
  const std::string mvnx = (folder / "walk.mvnx").string();
  std::ofstream(mvnx, std::ios::binary) << "<mvnx/>";
  AddFile(mvnx, 10, 100.0f);
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + mvnx + "\n/SUFFIX=\n;\n");
  EXPECT_TRUE(LoggedContaining("Error! " + mvnx)) << LogText();
  EXPECT_EQ(ReadFile(mvnx), "<mvnx/>");
  fs::remove(mvnx);

  // One NEW_FILE_NAME for several files writes the first; the second would replace it and is refused.
  const std::string second = (folder / "second.c3d").string();
  fs::copy_file(original, second);
  workspace.files->AddFileToWorkspace(new C3DFile(second, g_pDataTable));
  const int errors = ErrorCount();
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "+" + second + "\n/NEW_FILE_NAME=" + scratch.File("one.c3d") + "\n;\n");
  EXPECT_TRUE(Logged("\tError! " + scratch.File("one.c3d") +
                     " would replace the file this command has just written; it was not written."));
  EXPECT_GT(ErrorCount(), errors);

  Run("Export_C3DFile\n/OLD_FILE_NAME=nothing*\n;\n");
  EXPECT_TRUE(Logged("\tError! No File Exported"));
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/DESTINATION_FOLDER=" + scratch.File("absent") + "\n;\n");
  EXPECT_TRUE(Logged("\tError! File Export Failed!  Destination Folder Does Not Exist!"));
}

}  // namespace
