// Modify_Point_Parameters, Modify_Analog_Parameters and Modify_Point_Rate written back over copies of
// sample trials of four processor kinds and over trials of our writer: the edited records change,
// every other parameter record, the header and the data read back as they were; a failing write
// leaves the original untouched.
#include <cmath>
#include <filesystem>

#include "commands/file_management/file_command_support.h"
#include "file_commands_fixture.h"
#include "raw_c3d.h"
#include "workspace/open_close.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSample01 = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample01";

// Records that every save writes: the data start and frame range kept in step with the header, the
// writer's own stamp, and what reading settles (point descriptions one per point, the analog sign
// and ratio, the platforms' zeroing ranges).
bool WrittenBySave(const std::string& key) {
  static const char* const kSaved[] = {"POINT:DATA_START",      "POINT:FRAMES",   "TRIAL:ACTUAL_START_FIELD",
                                       "TRIAL:ACTUAL_END_FIELD", "POINT:DESCRIPTIONS", "ANALOG:FORMAT",
                                       "ANALOG:RATIO",           "FORCE_PLATFORM:ZEROS"};
  for (const char* saved : kSaved) {
    if (key == saved) return true;
  }
  return key.starts_with("KESTROVA:") || key.starts_with("MANUFACTURER:");
}

// Every difference between two parameter sections outside the allowed records, as text.
std::vector<std::string> OtherDifferences(const RawC3D& before, const RawC3D& after,
                                          const std::vector<std::string>& edited) {
  std::vector<std::string> out;
  const auto allowed = [&](const std::string& key) {
    return WrittenBySave(key) || std::find(edited.begin(), edited.end(), key) != edited.end();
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

// The data sections of two files agree over the frames (the end of the last block is padding).
bool SameData(const std::string& a, const std::string& b) {
  const std::string x = DataSection(a, ParseRawC3D(a)), y = DataSection(b, ParseRawC3D(b));
  const size_t n = std::min(x.size(), y.size());
  return n > 0 && x.compare(0, n, y, 0, n) == 0 && std::max(x.size(), y.size()) - n < 512;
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
  // Runs one command and returns what it returned.
  bool RunOne(const std::string& text) {
    log.entries.clear();
    pipeline.DeleteCommands();
    pipeline.LoadScriptText(text);
    if (pipeline.Commands.size() != 1) return false;
    return pipeline.Commands[0]->Execute(log, false);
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

// The trials and whether they hold integer data (float data is scaled on reading, so only the
// samples read back are compared for those).
const std::pair<const char*, bool> kSamples[] = {
    {"Eb015pi.c3d", true}, {"Eb015pr.c3d", false}, {"Eb015vi.c3d", true}, {"Eb015si.c3d", true}};

TEST_F(C3DEditCommands, PointLabelSwapAndAnalogScaleRewriteOnlyTheirRecords) {
  if (!fs::exists(kSample01)) GTEST_SKIP() << "sample trials absent: " << kSample01;
  for (const auto& [sample, integer] : kSamples) {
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
    if (integer) EXPECT_TRUE(SameData(swapped, original));  // every slot kept its samples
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
    if (integer) EXPECT_TRUE(SameData(rescaled, original));  // raw counts as they were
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
    EXPECT_FALSE(RunOne("Modify_Point_Parameters\n/POINT_LABELS=RFT2+RFT1\n/OVERWRITE_C3D_FILE=TRUE\n;\n"));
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

}  // namespace
}  // namespace kw::test
