// Modify_Point_Parameters, Modify_Analog_Parameters and Modify_Point_Rate written back over copies of
// sample trials of four processor kinds and over trials of our writer: the edited records change,
// every other parameter record, the header and the data read back as they were; a failing write
// leaves the original untouched.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#include "commands/file_management/file_command_support.h"
#include "core/safe_write.h"
#include "data/c3d/c3d_export_options.h"
#include "file_commands_fixture.h"
#include "raw_c3d.h"
#include "workspace/open_close.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSample01 = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample01";

// Every difference between two parameter sections outside the allowed records, as text.
std::vector<std::string> OtherDifferences(const RawC3D& before, const RawC3D& after,
                                          const std::vector<std::string>& edited) {
  std::vector<std::string> out;
  const auto allowed = [&](const std::string& key) {
    return std::find(edited.begin(), edited.end(), key) != edited.end();
  };
  for (const auto& [key, record] : before.parameters) {
    if (allowed(key)) continue;
    const auto found = after.parameters.find(key);
    if (found == after.parameters.end()) {
      out.push_back("lost " + key);
    } else if (!(found->second == record)) {
      out.push_back("changed " + key);
    }
  }
  for (const auto& [key, record] : after.parameters) {
    if (!allowed(key) && !before.parameters.contains(key)) out.push_back("added " + key);
  }
  return out;
}

// The samples of every unprocessed target and analog row of a file, by type and name.
std::map<std::string, std::vector<float>> Samples(const std::string& file) {
  std::map<std::string, std::vector<float>> out;
  for (SignalType type : {SignalTypes::TARGET, SignalTypes::ANALOG}) {
    for (CRow* row : FileRows(g_pDataTable, file, type)) {
      if (!row->processed) out[std::to_string(static_cast<int>(type)) + ":" + row->signalName] = row->samples;
    }
  }
  return out;
}

std::string Target(const std::string& name) { return std::to_string(static_cast<int>(SignalTypes::TARGET)) + ":" + name; }
std::string Analog(const std::string& name) { return std::to_string(static_cast<int>(SignalTypes::ANALOG)) + ":" + name; }

C3DFile* FindMotionFileForTest(const std::string& name) {
  return dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
}
void LoadDeferredForTest(const std::string& name) { kw::files::LoadDeferredRows(name); }

// The samples of the file's force signals, one after another.
std::vector<float> ForceSamples(const std::string& file) {
  std::vector<float> out;
  for (CRow* row : FileRows(g_pDataTable, file, SignalTypes::FORCE)) out.insert(out.end(), row->samples.begin(), row->samples.end());
  return out;
}

// The data section: everything after the parameter blocks the header points to.
std::string DataSection(const std::string& bytes, const RawC3D& raw) {
  const auto word = [&](size_t i) {
    const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    return raw.processor == 3 ? (a << 8 | b) : (a | b << 8);
  };
  const size_t start = (static_cast<size_t>(word(16)) - 1) * 512;
  return start < bytes.size() ? bytes.substr(start) : std::string();
}

// The bytes of a file's frames as its header counts them (points, analog samples per frame, first
// and last frame, the scale's sign for the word size); the rest of the last block is padding.
size_t FrameBytes(const std::string& bytes, const RawC3D& raw) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const auto word = [&](size_t i) {
    return raw.processor == 3 ? (byte(i) << 8 | byte(i + 1)) : (byte(i) | byte(i + 1) << 8);
  };
  // The scale's sign bit: little-endian IEEE, the VAX form's first word, big-endian IEEE.
  const bool floats = (raw.processor == 1 ? byte(15) : raw.processor == 2 ? byte(13) : byte(12)) & 0x80;
  const size_t frames = static_cast<size_t>(std::max(word(8) - word(6) + 1, 0));
  return frames * (4 * static_cast<size_t>(word(2)) + static_cast<size_t>(word(4))) * (floats ? 4 : 2);
}

// The data sections of two files agree over their frames, and hold them whole.
bool SameData(const std::string& a, const std::string& b) {
  const RawC3D ra = ParseRawC3D(a), rb = ParseRawC3D(b);
  const std::string x = DataSection(a, ra), y = DataSection(b, rb);
  const size_t n = FrameBytes(a, ra);
  return n > 0 && n == FrameBytes(b, rb) && x.size() >= n && y.size() >= n && x.compare(0, n, y, 0, n) == 0;
}

const fs::path kWalking =
    fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";

std::string Joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& item : list) out += (out.empty() ? "" : "+") + item;
  return out;
}

// The names of the file's points, slot by slot, and their samples.
std::vector<std::string> SlotNames(const C3DFile& file) {
  std::vector<std::string> out;
  for (int k = 1; k <= file.m_PointsUsed; ++k) out.push_back(TrimmedBlanks(file.GetTargetName(k)));
  return out;
}
std::vector<std::vector<float>> SlotSamples(const C3DFile& file) {
  std::vector<std::vector<float>> out;
  for (const std::string& name : SlotNames(file)) {
    const CRow* row = g_pDataTable->FindSignal(file.GetFileName(), name, SignalTypes::TARGET, false, "");
    out.push_back(row != nullptr ? row->samples : std::vector<float>{});
  }
  return out;
}

// The points of an Intel file's bytes, decoded without our reader: slot k is labelled labels[k] and
// holds, frame by frame, the coordinates of samples[k] (or is not valid where they are missing).
void ExpectPointsOnDisk(const std::string& bytes, const std::vector<std::string>& labels,
                        const std::vector<std::vector<float>>& samples) {
  const RawC3D raw = ParseRawC3D(bytes);
  ASSERT_TRUE(raw.ok && raw.parameters.contains("POINT:LABELS"));
  std::vector<std::string> stored = raw.parameters.at("POINT:LABELS").Texts();
  ASSERT_GE(stored.size(), labels.size());
  stored.resize(labels.size());
  EXPECT_EQ(stored, labels);
  const RawFrames frames = ParseRawFrames(bytes);
  ASSERT_EQ(frames.points, static_cast<int>(samples.size()));
  const float scale = IntelHeaderScale(bytes);
  // Samples are in metres; both files store millimetres.
  ASSERT_EQ(raw.parameters.at("POINT:UNITS").Texts(), std::vector<std::string>{"mm"});
  int wrong = 0;
  for (int slot = 0; slot < frames.points; ++slot) {
    const std::vector<float>& row = samples[static_cast<size_t>(slot)];
    ASSERT_EQ(row.size(), static_cast<size_t>(frames.frames) * 5) << labels[static_cast<size_t>(slot)];
    for (int f = 0; f < frames.frames; ++f) {
      std::array<float, 3> xyz{};
      const bool valid = frames.IntelPoint(f, slot, scale, xyz);
      for (float& v : xyz) v *= 0.001f;
      const float* s = row.data() + static_cast<size_t>(f) * 5;
      const bool same = valid ? s[0] == xyz[0] && s[1] == xyz[1] && s[2] == xyz[2] : s[0] == c3d::kMissing;
      if (!same) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "point records that do not hold their label's samples";
}

class C3DEditCommands : public FileCommandsTest {
 protected:
  // A scratch copy of a sample trial, opened and selected alone.
  std::string CopyAndOpen(const std::string& sample) {
    const std::string path = scratch.File(sample);
    fs::copy_file(kSample01 / sample, path, fs::copy_options::overwrite_existing);
    Open(path);
    g_pWorkspaceFileList->SetSelection(path, false);
    return path;
  }
  // Closes everything and opens the file again from disk.
  C3DFile* Reopen(const std::string& path) {
    CloseMotionFileByName(path);
    return Open(path);
  }
  // A scratch copy of any file, opened and selected alone.
  std::string CopyAndOpenFile(const fs::path& source, const std::string& name) {
    const std::string path = scratch.File(name);
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
    Open(path);
    g_pWorkspaceFileList->SetSelection(path, false);
    return path;
  }
  // Runs one command and returns what it returned.
  bool RunOne(const std::string& text) {
    log.entries.clear();
    pipeline.DeleteCommands();
    pipeline.LoadScriptText(text);
    if (pipeline.Commands.size() != 1) return false;
    // As a run of the pipeline runs it: its numbers held to their rules first.
    return pipeline.Commands[0]->Run(log, false, &pipeline);
  }
  static bool NoTemporaryBeside(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name != "settings.ini" && entry.path().extension() != ".c3d") return false;
    }
    return true;
  }
};

// Sample trials of four processor kinds, integer and float.
const char* const kSamples[] = {"Eb015pi.c3d", "Eb015pr.c3d", "Eb015vi.c3d", "Eb015si.c3d"};

TEST_F(C3DEditCommands, PointLabelSwapAndAnalogScaleRewriteOnlyTheirRecords) {
  if (!fs::exists(kSample01)) GTEST_SKIP() << "sample trials absent: " << kSample01;
  for (const char* sample : kSamples) {
    SCOPED_TRACE(sample);
    const std::string path = CopyAndOpen(sample);
    const std::string original = ReadFileBytes(path);
    const RawC3D before = ParseRawC3D(original);
    ASSERT_TRUE(before.ok);
    C3DFile* file = FindMotionFileForTest(path);
    ASSERT_NE(file, nullptr);
    std::vector<std::string> labels;
    for (int k = 1; k <= file->m_PointsUsed; ++k) labels.push_back(TrimmedBlanks(file->GetTargetName(k)));
    const auto rft1 = std::find(labels.begin(), labels.end(), "RFT1");
    const auto rft2 = std::find(labels.begin(), labels.end(), "RFT2");
    ASSERT_TRUE(rft1 != labels.end() && rft2 != labels.end());
    std::iter_swap(rft1, rft2);
    LoadDeferredForTest(path);
    const auto samplesBefore = Samples(path);

    // The swap: the two labels trade places, the samples stay where they were.
    std::string list;
    for (const std::string& label : labels) list += (list.empty() ? "" : "+") + label;
    EXPECT_TRUE(RunOne("Modify_Point_Parameters\n/POINT_LABELS=" + list + "\n/OVERWRITE_C3D_FILE=TRUE\n;\n"));
    EXPECT_EQ(ErrorCount(), 0);
    const std::string swapped = ReadFileBytes(path);
    const RawC3D afterSwap = ParseRawC3D(swapped);
    EXPECT_EQ(afterSwap.header, before.header);
    EXPECT_EQ(OtherDifferences(before, afterSwap, {"POINT:LABELS"}), std::vector<std::string>{});
    EXPECT_NE(afterSwap.parameters.at("POINT:LABELS").data, before.parameters.at("POINT:LABELS").data);
    EXPECT_TRUE(SameData(swapped, original));  // every slot kept its samples, float words bit for bit
    Reopen(path);
    g_pWorkspaceFileList->SetSelection(path, false);
    LoadDeferredForTest(path);
    const auto samplesSwapped = Samples(path);
    EXPECT_EQ(samplesSwapped.at(Target("RFT1")), samplesBefore.at(Target("RFT2")));
    EXPECT_EQ(samplesSwapped.at(Target("RFT2")), samplesBefore.at(Target("RFT1")));
    EXPECT_EQ(samplesSwapped.size(), samplesBefore.size());
    for (const auto& [key, samples] : samplesBefore) {
      if (key != Target("RFT1") && key != Target("RFT2")) EXPECT_EQ(samplesSwapped.at(key), samples) << key;
    }

    // FZ1 twice its scale and a new label: raw counts unchanged, values and force following.
    file = FindMotionFileForTest(path);
    ASSERT_NE(file, nullptr);
    std::vector<std::string> channels;
    for (int32_t i = 0; i < static_cast<int32_t>(file->m_AnalogUsed); ++i)
      channels.push_back(TrimmedBlanks(file->GetAnalogLabel(i)));
    const auto fz1 = std::find(channels.begin(), channels.end(), "FZ1");
    ASSERT_NE(fz1, channels.end());
    const size_t index = static_cast<size_t>(fz1 - channels.begin());
    std::string scales;
    for (size_t i = 0; i <= index; ++i) {
      const float scale = file->m_AnalogScales[i] * (i == index ? 2.0f : 1.0f);
      scales += (scales.empty() ? "" : "+") + FormatStdString("%.9g", scale);
    }
    channels[index] = "FZ1_NEW";
    list.clear();
    for (const std::string& channel : channels) list += (list.empty() ? "" : "+") + channel;
    const std::vector<float> forceBefore = ForceSamples(path);
    EXPECT_TRUE(RunOne("Modify_Analog_Parameters\n/ANALOG_LABELS=" + list + "\n/ANALOG_SCALE=" + scales +
                       "\n/UPDATE_C3D_FILE=TRUE\n;\n"));
    EXPECT_EQ(ErrorCount(), 0);
    const std::vector<float> forceEdited = ForceSamples(path);
    EXPECT_NE(forceEdited, forceBefore);
    const std::string rescaled = ReadFileBytes(path);
    const RawC3D afterScale = ParseRawC3D(rescaled);
    EXPECT_EQ(afterScale.header, before.header);
    EXPECT_EQ(OtherDifferences(afterSwap, afterScale, {"ANALOG:LABELS", "ANALOG:SCALE"}), std::vector<std::string>{});
    EXPECT_TRUE(SameData(rescaled, original));  // raw counts as they were
    Reopen(path);
    LoadDeferredForTest(path);
    const auto samplesScaled = Samples(path);
    ASSERT_TRUE(samplesScaled.contains(Analog("FZ1_NEW")));
    EXPECT_FALSE(samplesScaled.contains(Analog("FZ1")));
    const std::vector<float>& fzBefore = samplesBefore.at(Analog("FZ1"));
    const std::vector<float>& fzAfter = samplesScaled.at(Analog("FZ1_NEW"));
    ASSERT_EQ(fzAfter.size(), fzBefore.size());
    for (size_t i = 0; i < fzBefore.size(); ++i) {
      ASSERT_NEAR(fzAfter[i], 2.0f * fzBefore[i], 1e-4f * std::max(1.0f, std::fabs(fzBefore[i]))) << i;
    }
    EXPECT_EQ(ForceSamples(path), forceEdited);  // the force signals read back as computed
    CloseMotionFileByName(path);
  }
}

// Points renamed with repeated labels in the file or in the list: each point is renamed by its
// own slot, and a list that cannot name the points one to one is refused before anything changes.
TEST_F(C3DEditCommands, PointsAreRenamedByTheirSlots) {
  if (!fs::exists(kWalking) || !fs::exists(kSample01)) GTEST_SKIP() << "sample trials absent";
  // Eb015pi with its second label, RFT2, patched to repeat the first.
  const std::string patched = scratch.File("Eb015pi_repeat.c3d");
  {
    std::string bytes = ReadFileBytes((kSample01 / "Eb015pi.c3d").string());
    const RawParameter labels = ParseRawC3D(bytes).parameters.at("POINT:LABELS");
    ASSERT_EQ(labels.Texts().at(1), "RFT2");
    bytes.replace(labels.dataPos + static_cast<size_t>(labels.dimensions[0]), 4, "RFT1");
    std::ofstream(patched, std::ios::binary) << bytes;
  }
  std::vector<std::string> eb015Labels =
      ParseRawC3D(ReadFileBytes((kSample01 / "Eb015pi.c3d").string())).parameters.at("POINT:LABELS").Texts();
  eb015Labels.resize(26);
  std::vector<std::string> walkingLabels =
      ParseRawC3D(ReadFileBytes(kWalking.string())).parameters.at("POINT:LABELS").Texts();
  std::vector<std::string> walkingRenamed;
  for (size_t k = 0; k < walkingLabels.size(); ++k)
    walkingRenamed.push_back(walkingLabels[k] + "_" + std::to_string(k + 1));

  struct Case {
    const char* what;
    fs::path source;
    std::string list;                 // the POINT_LABELS given
    std::vector<std::string> labels;  // the points' labels after it, slot by slot; none: refused
  };
  const Case cases[] = {
      {"walking trial, three repeats of 24 labels renamed apart", kWalking, Joined(walkingRenamed),
       walkingRenamed},
      {"patched Eb015pi, the repeat repaired by the first two labels", patched, "RFT1+RFT2", eb015Labels},
      {"walking trial given its own repeated labels", kWalking, Joined(walkingLabels), {}},
      {"patched Eb015pi, a new label repeating a kept one", patched, "RFT1+RFT3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = CopyAndOpenFile(c.source, "renamed.c3d");
    const std::string original = ReadFileBytes(path);
    C3DFile* file = FindMotionFileForTest(path);
    ASSERT_NE(file, nullptr);
    LoadDeferredForTest(path);
    const std::vector<std::string> namesBefore = SlotNames(*file);
    const std::vector<std::vector<float>> samples = SlotSamples(*file);
    const bool ok =
        RunOne("Modify_Point_Parameters\n/POINT_LABELS=" + c.list + "\n/OVERWRITE_C3D_FILE=TRUE\n;\n");
    if (c.labels.empty()) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(LoggedContaining("Error! Modify_Point_Parameters:"));
      EXPECT_EQ(SlotNames(*file), namesBefore);
      EXPECT_EQ(SlotSamples(*file), samples);
      EXPECT_EQ(ReadFileBytes(path), original);
      CloseMotionFileByName(path);
      continue;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(ErrorCount(), 0);
    // In memory: slot k under its new name with its own samples, and no other point row.
    EXPECT_EQ(SlotNames(*file), c.labels);
    EXPECT_EQ(SlotSamples(*file), samples);
    EXPECT_EQ(Names(path, SignalTypes::TARGET).size(), c.labels.size());
    // On disk, decoded independently, and read back by our reader.
    const std::string written = ReadFileBytes(path);
    ExpectPointsOnDisk(written, c.labels, samples);
    EXPECT_EQ(ChangesOutside(original, written, {"POINT:LABELS"}), std::vector<std::string>{});
    file = Reopen(path);
    LoadDeferredForTest(path);
    EXPECT_EQ(SlotNames(*file), c.labels);
    EXPECT_EQ(SlotSamples(*file), samples);
    CloseMotionFileByName(path);
  }
}

// Each command that edits a C3D file in place, run over the walking trial (float data, two
// platforms): the records it edits change, every other record keeps its bytes, and the data
// section is copied bit for bit, also when the analog calibration changes.
TEST_F(C3DEditCommands, AnInPlaceEditRewritesOnlyTheRecordsItEdits) {
  if (!fs::exists(kWalking)) GTEST_SKIP() << "sample trial absent: " << kWalking;
  std::vector<std::string> points =
      ParseRawC3D(ReadFileBytes(kWalking.string())).parameters.at("POINT:LABELS").Texts();
  for (size_t k = 0; k < points.size(); ++k) points[k] = "P" + std::to_string(k + 1);
  const std::string overwrite = "\n/OVERWRITE_C3D_FILE=TRUE\n;\n";
  const std::string update = "\n/UPDATE_C3D_FILE=TRUE\n;\n";
  struct Edit {
    std::string script;
    std::vector<std::string> edited;  // the records that change; "GROUP:" for a group added
  };
  const Edit edits[] = {
      {"Modify_Point_Parameters\n/POINT_LABELS=" + Joined(points) + overwrite, {"POINT:LABELS"}},
      {"Modify_Point_Parameters" + overwrite, {}},
      {"Modify_Analog_Parameters\n/ANALOG_LABELS=FX1+FY1+FZ1" + update, {"ANALOG:LABELS"}},
      {"Modify_Analog_Parameters\n/ANALOG_SCALE=-134.5895081+-67.29475403" + update, {"ANALOG:SCALE"}},
      {"Modify_Analog_Parameters\n/ANALOG_OFFSET=5+0+-3" + update, {"ANALOG:OFFSET"}},
      {"Modify_Analog_Parameters\n/ANALOG_GEN_SCALE=2" + update, {"ANALOG:GEN_SCALE"}},
      {"Modify_Analog_Parameters" + update, {}},
      {"Modify_C3D_Subjects_Parameters\n/USED=1\n/NAMES=Walker" + overwrite, {"SUBJECTS:"}},
      {"Modify_C3D_Manufacturer\n/COMPANY=Lab\n/SOFTWARE=Capture\n/VERSION=1+2" + overwrite,
       {"MANUFACTURER:"}},
      {"Copy_Analog_Descriptions_To_Analog_Labels" + overwrite, {"ANALOG:LABELS"}},
      {"Copy_Point_Descriptions_To_Point_Labels" + overwrite, {"POINT:LABELS"}},
      {"Remove_Prefix_From_Point_Labels" + overwrite, {}},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.script);
    const std::string path = CopyAndOpenFile(kWalking, "walking.c3d");
    const std::string original = ReadFileBytes(path);
    EXPECT_TRUE(RunOne(edit.script));
    EXPECT_EQ(ErrorCount(), 0);
    const std::string written = ReadFileBytes(path);
    EXPECT_EQ(ChangesOutside(original, written, edit.edited), std::vector<std::string>{});
    EXPECT_EQ(UnchangedOf(original, written, edit.edited), std::vector<std::string>{});
    CloseMotionFileByName(path);
  }

  // The edits one after another on the open trial, each saved over the last: the data section
  // stays as it was, and the samples in memory are those the file gives when read again.
  const std::string path = CopyAndOpenFile(kWalking, "walking.c3d");
  const std::string original = ReadFileBytes(path);
  for (const Edit& edit : {edits[3], edits[4], edits[0], edits[5]})
    EXPECT_TRUE(RunOne(edit.script)) << edit.script;
  const std::string written = ReadFileBytes(path);
  EXPECT_EQ(ChangesOutside(original, written,
                           {"POINT:LABELS", "ANALOG:SCALE", "ANALOG:OFFSET", "ANALOG:GEN_SCALE"}),
            std::vector<std::string>{});
  const auto edited = Samples(path);
  Reopen(path);
  EXPECT_EQ(Samples(path), edited);
}

// The label commands name each trial once in their log, ahead of what they did to it.
TEST_F(C3DEditCommands, TheLabelCommandsNameEachTrialOnce) {
  if (!fs::exists(kWalking)) GTEST_SKIP() << "sample trial absent: " << kWalking;
  for (const char* command : {"Copy_Analog_Descriptions_To_Analog_Labels", "Copy_Point_Descriptions_To_Point_Labels",
                              "Remove_Prefix_From_Point_Labels"}) {
    SCOPED_TRACE(command);
    const std::string path = CopyAndOpenFile(kWalking, "walking.c3d");
    EXPECT_TRUE(RunOne(std::string(command) + "\n;\n"));
    int named = 0;
    for (const CProcessingLogEntry& entry : log.entries) named += entry.text.find("File:") != std::string::npos;
    EXPECT_EQ(named, 1);
    CloseMotionFileByName(path);
  }
}

TEST_F(C3DEditCommands, PointRateChangesAnAnalogOnlyFileAndRefusesOneWithTargets) {
  TrialSpec analogOnly;
  analogOnly.markers.clear();
  const std::string path = Trial("analog.c3d", analogOnly);
  const std::string original = ReadFileBytes(path);
  const RawC3D before = ParseRawC3D(original);
  Open(path);
  g_pWorkspaceFileList->SetSelection(path, false);
  LoadDeferredForTest(path);
  const auto samplesBefore = Samples(path);
  EXPECT_TRUE(RunOne("Modify_Point_Rate\n/POINT_RATE=50\n/ANALOG_RATE=200\n/OVERWRITE_C3D_FILE=TRUE\n;\n"));
  EXPECT_EQ(ErrorCount(), 0);
  const std::string written = ReadFileBytes(path);
  const RawC3D after = ParseRawC3D(written);
  EXPECT_EQ(OtherDifferences(before, after, {"POINT:RATE", "ANALOG:RATE"}), std::vector<std::string>{});
  EXPECT_NE(after.parameters.at("POINT:RATE").data, before.parameters.at("POINT:RATE").data);
  EXPECT_EQ(after.header.substr(0, 20), before.header.substr(0, 20));  // the rate sits after byte 20
  EXPECT_EQ(after.header.substr(24), before.header.substr(24));
  EXPECT_TRUE(SameData(written, original));
  C3DFile* file = Reopen(path);
  EXPECT_FLOAT_EQ(file->GetPointRate(), 50.0f);
  EXPECT_FLOAT_EQ(file->GetAnalogRate(), 200.0f);
  LoadDeferredForTest(path);
  EXPECT_EQ(Samples(path), samplesBefore);
  CRow* time = g_pDataTable->FindSignal(path, g_pDataTable->TimeSignalName, SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_NE(time, nullptr);
  ASSERT_GT(time->samples.size(), 1u);
  EXPECT_FLOAT_EQ(time->samples[1], 0.02f);

  // An analog rate that is no whole multiple changes nothing.
  EXPECT_TRUE(RunOne("Modify_Point_Rate\n/POINT_RATE=60\n/ANALOG_RATE=250\n;\n"));
  EXPECT_TRUE(LoggedContaining("is not a whole multiple"));
  EXPECT_FLOAT_EQ(file->GetPointRate(), 50.0f);
  // Nor does one that is a whole multiple past what a C3D frame holds, which says so.
  EXPECT_TRUE(RunOne("Modify_Point_Rate\n/POINT_RATE=60\n/ANALOG_RATE=6e6\n;\n"));
  EXPECT_TRUE(LoggedContaining("would put 100000 analog samples in each frame of 60 Hz, and a C3D file holds at most 65535"));
  EXPECT_FLOAT_EQ(file->GetPointRate(), 50.0f);

  // A file with targets is refused and stays as it was on disk.
  const std::string withTargets = Trial("targets.c3d");
  const std::string targetBytes = ReadFileBytes(withTargets);
  Open(withTargets);
  g_pWorkspaceFileList->SetSelection(withTargets, false);
  RunOne("Modify_Point_Rate\n/POINT_RATE=50\n/OVERWRITE_C3D_FILE=TRUE\n;\n");
  EXPECT_TRUE(Logged("\tError! Point rate data exists in the file, cannot change the point rate!"));
  EXPECT_EQ(ReadFileBytes(withTargets), targetBytes);
}

TEST_F(C3DEditCommands, AFailingWriteLeavesTheOriginalAndNoTemporary) {
  const std::string path = Trial("walk.c3d");
  const std::string original = ReadFileBytes(path);
  Open(path);
  g_pWorkspaceFileList->SetSelection(path, false);
  for (kw::core::SafeWriteStage stage : {kw::core::SafeWriteStage::write, kw::core::SafeWriteStage::rename}) {
    kw::core::InjectSafeWriteFault(stage);
    EXPECT_FALSE(RunOne("Modify_Point_Parameters\n/POINT_LABELS=P1+P2+P3\n/OVERWRITE_C3D_FILE=TRUE\n;\n"));
    EXPECT_GE(ErrorCount(), 1);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_TRUE(NoTemporaryBeside(path));
  }
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
}

TEST_F(C3DEditCommands, C3DBytesNeverReplaceASourceOfAnotherFormat) {
  // A C3D file entered under a non-C3D name: the in-place write is refused.
  const std::string path = Trial("walk.c3d");
  const std::string other = scratch.File("walk.trc");
  fs::copy_file(path, other);
  const std::string bytes = ReadFileBytes(other);
  Open(other);
  g_pWorkspaceFileList->SetSelection(other, false);
  EXPECT_FALSE(RunOne("Modify_Point_Parameters\n/POINT_LABELS=A+B\n/OVERWRITE_C3D_FILE=TRUE\n;\n"));
  EXPECT_TRUE(LoggedContaining("C3D data never overwrite a file of another format"));
  EXPECT_EQ(ReadFileBytes(other), bytes);
}

// The manufacturer's versions are read whole by the rule that checks them: a version that is no
// whole number from 0 to 65535, first, among or last in the list, refuses the edit and leaves the
// file as it was, where "1-2" passed the check and was written as 0 and 70000 as 4464; a version
// with a signed exponent is the one number it is ("0.01e+04" is 100), not cut at its sign.
TEST_F(C3DEditCommands, ManufacturerVersionsAreReadWholeOrRefused) {
  if (!fs::exists(kWalking)) GTEST_SKIP() << "sample trial absent: " << kWalking;
  const struct {
    const char* versions;
    std::vector<int> written;  // empty: refused
  } cases[] = {{"1e1+2+ 7 ", {10, 2, 7}}, {"3e2+65535", {300, 65535}}, {"1-2+1+1", {}}, {"1+70000+1", {}},
               {"1+1+1,5", {}},          {"1.5", {}},                 {"nan+1", {}},   {"1+1e", {}},
               {"0.01e+04+1", {100, 1}}, {"2+0.65535E+05", {2, 65535}}, {"1+0.7e+05", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.versions);
    const std::string path = CopyAndOpenFile(kWalking, "walking.c3d");
    const std::string original = ReadFileBytes(path);
    const bool ran = RunOne(std::string("Modify_C3D_Manufacturer\n/COMPANY=Lab\n/VERSION=") + c.versions +
                            "\n/OVERWRITE_C3D_FILE=TRUE\n;\n");
    if (c.written.empty()) {
      EXPECT_FALSE(ran);
      EXPECT_TRUE(ErrorWith("VERSION holds \"" + std::string(c.versions) + "\""));
      EXPECT_EQ(ReadFileBytes(path), original);
    } else {
      EXPECT_TRUE(ran);
      EXPECT_EQ(ErrorCount(), 0);
      C3DFile* file = Reopen(path);
      ASSERT_NE(file, nullptr);
      for (size_t i = 0; i < c.written.size(); ++i)
        EXPECT_EQ(static_cast<int>(file->m_ManufacturerVersion[i]) & 0xFFFF, c.written[i]) << i;
    }
    CloseMotionFileByName(path);
  }
}

// A manufacturer edit into a section all but full, not written to disk: the section has no room for
// the wider company, so the whole edit is refused, and neither the section nor the values the
// workspace shows and computes with (company, software) take any of it.
TEST_F(C3DEditCommands, AManufacturerEditWithoutRoomLeavesTheWorkspaceAsTheFileIs) {
  const std::string path = Trial("full.c3d");
  C3DFile* file = Open(path);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(RunOne("Modify_C3D_Manufacturer\n/COMPANY=OldCo\n/SOFTWARE=OldSoft\n;\n"));
  // FILL records, the widest first, until the section of 255 blocks takes no more.
  int part = 0;
  for (const std::size_t rows : {127u, 16u, 1u})
    while (file->WriteTextListParameter("F" + std::to_string(++part), "FILL",
                                        std::vector<std::string>(rows, std::string(255, 'f')), 255, "") != nullptr) {
    }
  for (const std::size_t bytes : {64u, 8u, 1u})
    while (file->WriteTextParameter("F" + std::to_string(++part), "FILL", std::string(bytes, 'f'), "") != nullptr) {
    }
  EXPECT_FALSE(RunOne("Modify_C3D_Manufacturer\n/COMPANY=" + std::string(200, 'n') + "\n/SOFTWARE=New\n;\n"));
  EXPECT_TRUE(ErrorWith("is left unchanged: a C3D parameter section of at most 255 blocks has no room for "
                        "MANUFACTURER:COMPANY"));
  EXPECT_EQ(file->GetCompany(), "OldCo");
  EXPECT_EQ(file->GetSoftware(), "OldSoft");
  std::string text;
  ASSERT_TRUE(file->GetParameterString("SOFTWARE", "MANUFACTURER", text));
  EXPECT_EQ(TrimmedBlanks(text), "OldSoft");
  CloseMotionFileByName(path);
}

// Fills the section of 255 blocks with FILL records, the widest first, until it takes no more.
void FillSection(C3DFile& file) {
  int part = 0;
  for (const std::size_t rows : {127u, 16u, 1u})
    while (file.WriteTextListParameter("F" + std::to_string(++part), "FILL",
                                       std::vector<std::string>(rows, std::string(255, 'f')), 255, "") != nullptr) {
    }
  for (const std::size_t bytes : {64u, 8u, 1u})
    while (file.WriteTextParameter("F" + std::to_string(++part), "FILL", std::string(bytes, 'f'), "") != nullptr) {
    }
}

C3DParameterWrite TextsWrite(const std::string& group, const std::string& name, const std::string& text) {
  C3DParameterWrite w;
  w.kind = C3DParameterWrite::kText;
  w.group = group;
  w.name = name;
  w.dimensions = {static_cast<int>(text.size()), 1};
  w.characters = text;
  return w;
}

std::vector<std::string> TrimmedTexts(const RawC3D& raw, const std::string& list) {
  std::vector<std::string> out;
  if (const auto it = raw.parameters.find(list); it != raw.parameters.end())
    for (const std::string& text : it->second.Texts()) out.push_back(TrimmedBlanks(text));
  return out;
}

// Every command that renames a trial's points or channels, into a section all but full. A longer
// label has no room: the command is refused with an error, the workspace keeps its names (and the
// calibration asked with them), and a later save writes the file as it was. A label of the same
// width fits, though the renames pass through wider temporary names.
TEST_F(C3DEditCommands, ALabelRenameWithoutRoomLeavesTheFileAndTheWorkspaceSaveable) {
  struct Case {
    const char* script;
    SignalType type;
    const char* from;
    const char* to;
    bool fits;
  };
  const Case cases[] = {
      {"Modify_Point_Parameters\n/POINT_LABELS=LFT1_RENAMED_LONG\n;\n", SignalTypes::TARGET, "LFT1", "LFT1_RENAMED_LONG", false},
      {"Modify_Point_Parameters\n/POINT_LABELS=LFT9\n;\n", SignalTypes::TARGET, "LFT1", "LFT9", true},
      {"Modify_Analog_Parameters\n/ANALOG_LABELS=FX1+FY1+FZ1_RENAMED_LONG\n/ANALOG_SCALE=0.25\n;\n",
       SignalTypes::ANALOG, "FZ1", "FZ1_RENAMED_LONG", false},
      {"Copy_Analog_Descriptions_To_Analog_Labels\n;\n", SignalTypes::ANALOG, "FX1", "FX1 description", false},
      {"Copy_Point_Descriptions_To_Point_Labels\n;\n", SignalTypes::TARGET, "LFT1", "LEFT FOOT MARKER", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string path = Trial("full.c3d");
    C3DFile* file = Open(path);
    ASSERT_NE(file, nullptr);
    file->SetPointDescription("LFT1", "LEFT FOOT MARKER");
    FillSection(*file);
    const auto samples = Samples(path);
    EXPECT_EQ(RunOne(c.script), c.fits);
    const std::string name = c.fits ? c.to : c.from;
    EXPECT_EQ(ErrorWith(path + " keeps its labels: a C3D parameter section of at most 255 blocks has no room for"),
              !c.fits);
    EXPECT_NE(g_pDataTable->FindSignal(path, name, c.type, false, ""), nullptr);
    if (!c.fits) {
      EXPECT_EQ(g_pDataTable->FindSignal(path, c.to, c.type, false, ""), nullptr);
      EXPECT_EQ(Samples(path), samples);
    }
    std::string bytes;
    ASSERT_TRUE(file->SaveC3DToBytes(bytes)) << file->GetWriteError();
    const RawC3D raw = ParseRawC3D(bytes);
    ASSERT_TRUE(raw.ok);
    const char* list = c.type == SignalTypes::TARGET ? "POINT:LABELS" : "ANALOG:LABELS";
    ASSERT_TRUE(raw.parameters.contains(list));
    std::vector<std::string> stored = raw.parameters.at(list).Texts();
    for (std::string& label : stored) label = TrimmedBlanks(label);
    EXPECT_NE(std::find(stored.begin(), stored.end(), name), stored.end()) << Joined(stored);
    CloseMotionFileByName(path);
  }
}

// An export's group of parameters into a section all but full, the one without room first or last:
// the exported file holds the group as the trial has it, and a warning names what had no room.
TEST_F(C3DEditCommands, AnExportWritesEachGroupWholeOrAsTheFileHoldsIt) {
  for (const bool wideFirst : {true, false}) {
    SCOPED_TRACE(wideFirst ? "the wide list first" : "the wide list last");
    const std::string path = Trial("subjects.c3d");
    C3DFile* file = Open(path);
    ASSERT_NE(file, nullptr);
    file->WriteStringArrayParameter({"OldSet"}, "SUBJECTS", "MARKER_SETS", "");
    file->WriteStringArrayParameter({"OldName"}, "SUBJECTS", "NAMES", "");
    FillSection(*file);
    C3DExportOptions options;
    const C3DParameterWrite set = TextsWrite("SUBJECTS", "MARKER_SETS", "NewSet");
    const C3DParameterWrite name = TextsWrite("SUBJECTS", "NAMES", std::string(200, 'n'));
    options.parameterWrites = wideFirst ? std::vector<C3DParameterWrite>{name, set} : std::vector<C3DParameterWrite>{set, name};
    std::string bytes;
    ASSERT_TRUE(file->ExportC3DToBytes(options, scratch.File("exported.c3d"), bytes)) << file->GetWriteError();
    const RawC3D raw = ParseRawC3D(bytes);
    ASSERT_TRUE(raw.ok);
    EXPECT_EQ(TrimmedTexts(raw, "SUBJECTS:MARKER_SETS"), std::vector<std::string>{"OldSet"});
    EXPECT_EQ(TrimmedTexts(raw, "SUBJECTS:NAMES"), std::vector<std::string>{"OldName"});
    const std::vector<std::string>& warnings = file->GetSaveWarnings();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
      return w.find("has no room for the 1 entries of SUBJECTS:NAMES; the group SUBJECTS is written as the file holds "
                    "it.") != std::string::npos;
    })) << Joined(warnings);
    CloseMotionFileByName(path);
  }
}

// A save or an export that stops midway (the write throws once the save has set its frame range,
// events and processor for the file written) leaves the trial as it was: the next save writes the
// same bytes as one made before it.
TEST_F(C3DEditCommands, ASaveThatStopsMidwayLeavesTheTrialAsItWas) {
  struct Case {
    const char* title;
    bool exported;
  };
  for (const Case& c : {Case{"a save of frames 11 to 15", false}, Case{"an export of frames 11 to 15 as DEC", true}}) {
    SCOPED_TRACE(c.title);
    const std::string path = Trial("stopped.c3d");
    C3DFile* file = Open(path);
    ASSERT_NE(file, nullptr);
    auto events = std::make_unique<CRow>(path, "LHS", "", SignalTypes::EVENT_LABEL, 0);
    events->componentsStored = events->componentsUsed = 1;
    events->samples = {0.02f, 0.12f, 0.18f};
    ASSERT_TRUE(g_pDataTable->AddSignal(events.release()));
    file->UpdateParameterGroups();  // the events in the file's section as a save writes them
    std::string before;
    ASSERT_TRUE(file->SaveC3DToBytes(before)) << file->GetWriteError();
    const int processor = file->GetOutputProcessor(), frames = file->m_FrameCount;
    {
      const kw::core::ScopedWriteGuard stops([](const std::string&) -> std::string { throw std::bad_alloc(); });
      if (c.exported) {
        C3DExportOptions options;
        options.startFrame = "11";
        options.endFrame = "15";
        options.processorType = 2;
        EXPECT_THROW(file->ExportC3D(options, scratch.File("exported.c3d")), std::bad_alloc);
      } else {
        file->SetSaveFirstFrameText("11");
        file->SetSaveLastFrameText("15");
        EXPECT_THROW(file->SaveC3D(path), std::bad_alloc);
      }
    }
    EXPECT_EQ(file->m_FrameCount, frames);
    EXPECT_EQ(file->GetOutputProcessor(), processor);
    EXPECT_EQ(file->GetSaveFirstFrameText(), "1");
    const CRow* held = g_pDataTable->FindSignal(path, "LHS", SignalTypes::EVENT_LABEL, false, "");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->samples, (std::vector<float>{0.02f, 0.12f, 0.18f}));
    std::string after;
    ASSERT_TRUE(file->SaveC3DToBytes(after)) << file->GetWriteError();
    EXPECT_TRUE(after == before) << "the save after the one stopped writes other bytes: "
                                 << Joined(OtherDifferences(ParseRawC3D(before), ParseRawC3D(after), {}))
                                 << (SameData(before, after) ? "" : " and the data");
    const RawFrames written = ParseRawFrames(after);
    EXPECT_EQ(written.frames, frames);
    CloseMotionFileByName(path);
  }
}

}  // namespace
}  // namespace kw::test
