// Import_Signals_From_C3D_File: a second recording's channels lined up with the active trial by a
// pulse both hold, or copied unshifted as DERIVED::EMG signals; what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/file_open_import/import_fixture.h"

namespace {

namespace fs = std::filesystem;

// The channel that moves furthest from its first sample, and the level halfway to that extreme.
struct Pulse {
  std::string label;
  float threshold = 0.0f;
  bool ascending = true;
  size_t index = 0;  // the first sample past the threshold
};

class C3DSignalsImport : public kw::test::ImportTest {
 protected:
  static Pulse FindPulse(const C3DFile& trial);
};

Pulse C3DSignalsImport::FindPulse(const C3DFile& trial) {
  Pulse pulse;
  float widest = -1.0f;
  for (const std::string& label : AnalogLabels(trial)) {
    const CRow* row = Analog(trial, label);
    if (row == nullptr || row->samples.empty()) continue;
    const float base = row->samples[0];
    for (float v : row->samples) {
      if (std::fabs(v - base) <= widest) continue;
      widest = std::fabs(v - base);
      pulse.label = label;
      pulse.ascending = v > base;
      pulse.threshold = base + 0.5f * (v - base);
    }
  }
  const CRow* row = Analog(trial, pulse.label);
  for (size_t i = 0; row != nullptr && i < row->samples.size(); ++i) {
    if (pulse.ascending ? row->samples[i] > pulse.threshold : row->samples[i] < pulse.threshold) {
      pulse.index = i;
      break;
    }
  }
  return pulse;
}

std::string SynchLines(const Pulse& p, const char* prefix) {
  const std::string direction = p.ascending ? "TRUE" : "FALSE";
  return "\n/" + std::string(prefix) + "ANALOG_SYNCH=" + p.label + "\n/" + prefix +
         "ANALOG_THRESHOLD=" + std::to_string(p.threshold) + "\n/" + prefix + "ANALOG_ASCENDING=" + direction;
}

}  // namespace

TEST_F(C3DSignalsImport, AShiftedCopyLinesUpSampleForSample) {
  const fs::path walking = fs::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample26/Walking_Hybrid_2.c3d";
  if (!fs::exists(walking)) GTEST_SKIP() << "no " << walking;
  fs::copy_file(walking, scratch.File("walk.c3d"));
  C3DFile* walk = Open(scratch.File("walk.c3d"));
  const std::vector<std::string> labels = AnalogLabels(*walk);
  const Pulse pulse = FindPulse(*walk);
  const auto ratio = static_cast<size_t>(walk->m_AnalogSamplesPerFrame);
  // k frames before the pulse (the first foot contact) are left out of the copy.
  const size_t k = pulse.index / ratio / 2;
  ASSERT_GT(k, 0u) << pulse.label;
  fs::create_directories(scratch.File("out"));
  Run("Export_C3DFile\n/OLD_FILE_NAME=" + walk->GetFileName() + "\n/DESTINATION_FOLDER=" + scratch.File("out") +
      "\n/SUFFIX=_copy\n/EXPORT_START_FRAME=" + std::to_string(k + 1) + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  const std::string copyPath = (fs::path(scratch.File("out")) / "walk_copy.c3d").string();
  ASSERT_TRUE(fs::exists(copyPath));

  // The copy is open as well: its own signals must stay as they are.
  C3DFile* copy = Open(copyPath);
  std::vector<std::vector<float>> copied;
  for (const std::string& label : labels) copied.push_back(Analog(*copy, label)->samples);
  g_pWorkspaceFileList->SetSelection(walk->GetFileName(), false);
  Run("Import_Signals_From_C3D_File\n/IMPORT_FILE_NAME=" + copyPath + SynchLines(pulse, "MOCAP_") +
      SynchLines(pulse, "") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  ASSERT_EQ(walk->m_AnalogUsed, static_cast<int32_t>(2 * labels.size()));
  const size_t d = k * ratio;
  for (const std::string& label : labels) {
    const CRow* original = Analog(*walk, label);
    const CRow* shifted = Analog(*walk, label + "_");
    ASSERT_NE(shifted, nullptr) << label;
    ASSERT_EQ(shifted->samples.size(), original->samples.size()) << label;
    for (size_t i = 0; i < d; ++i) ASSERT_EQ(shifted->samples[i], -999999.0f) << label << " " << i;
    for (size_t i = d; i < original->samples.size(); ++i)
      ASSERT_NEAR(shifted->samples[i], original->samples[i], 1e-5 + 1e-5 * std::fabs(original->samples[i]))
          << label << " " << i;
  }
  for (size_t c = 0; c < labels.size(); ++c) EXPECT_EQ(Analog(*copy, labels[c])->samples, copied[c]) << labels[c];
  // The gap the shift leaves before the copy's first sample is said.
  EXPECT_TRUE(LoggedContaining("\tWarning! " + std::to_string(d) + " samples a channel of " +
                               walk->GetFileName() + " have no sample of " + copyPath +
                               " once lined up by the pulse and are missing"));

  // Unshifted, into DERIVED::EMG.
  Run("Import_Signals_From_C3D_File\n/IMPORT_FILE_NAME=" + copyPath + SynchLines(pulse, "MOCAP_") +
      SynchLines(pulse, "") + "\n/IMPORT_AS_DERIVED=TRUE\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  for (size_t c = 0; c < labels.size(); ++c) {
    const CRow* emg = g_pDataTable->FindSignal(walk->GetFileName(), labels[c], SignalTypes::DERIVED, true, "EMG");
    ASSERT_NE(emg, nullptr) << labels[c];
    EXPECT_EQ(emg->samples, copied[c]) << labels[c];
  }
  EXPECT_EQ(walk->m_AnalogUsed, static_cast<int32_t>(2 * labels.size()));

  // The whole trial into its copy: the samples before the copy's first frame are left out, and said.
  g_pWorkspaceFileList->SetSelection(copy->GetFileName(), false);
  Run("Import_Signals_From_C3D_File\n/IMPORT_FILE_NAME=" + walk->GetFileName() + SynchLines(pulse, "MOCAP_") +
      SynchLines(pulse, "") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(LoggedContaining("\tWarning! " + std::to_string(d) + " samples a channel of " +
                               walk->GetFileName() + " fall outside the frames of " + copy->GetFileName() +
                               " once lined up by the pulse and were left out"));
}

TEST_F(C3DSignalsImport, ScalesKeepTheCountsMeaningAndRefusalsChangeNothing) {
  // A second recording of two channels at 4 samples per frame (general scale 1, scale 0.5).
  C3DFile* second = OpenTrial("second.c3d", 10, 100.0f, {"EMG1", "EMG2"}, 4);
  const std::string secondPath = second->GetFileName();
  C3DFile* active = OpenTrial("active.c3d", 10, 100.0f, {"FX1"}, 4);
  active->SetAnalogGenScale(4.0f);
  Run("Import_Signals_From_C3D_File\n/IMPORT_FILE_NAME=" + secondPath + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  // s × Gi ÷ Ga; no pulse named, so sample for sample.
  const int32_t emg1 = active->FindAnalogIndex("EMG1");
  ASSERT_GE(emg1, 0);
  EXPECT_FLOAT_EQ(active->m_AnalogScales[static_cast<size_t>(emg1)], 0.5f * 1.0f / 4.0f);
  EXPECT_EQ(Analog(*active, "EMG2")->samples, Analog(*second, "EMG2")->samples);

  const std::string before = SavedBytes(*active);
  const struct Case {
    const char* name;
    std::string script;
    const char* line;
  } cases[] = {
      {"two files", "/IMPORT_FILE_NAME=" + secondPath + "+" + secondPath,
       "\tWarning! Command aborted. Only one File can be imported at a time."},
      {"no file chosen", "/IMPORT_FILE_NAME=", "\tError! No C3D file was chosen to import from"},
      {"no analog data", "/IMPORT_FILE_NAME=" + scratch.File("none.c3d"),
       "\tWarning! Command aborted. There was no analog data in the file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("Import_Signals_From_C3D_File\n" + c.script + "\n;\n");
    EXPECT_TRUE(Logged(c.line));
    EXPECT_GE(ErrorCount(), 1);
    EXPECT_EQ(SavedBytes(*active), before);
  }
  // Another rate: 8 samples per frame against the active trial's 4.
  C3DFile* faster = OpenTrial("faster.c3d", 10, 100.0f, {"X"}, 8);
  const std::string fasterPath = faster->GetFileName();
  g_pWorkspaceFileList->SetSelection(active->GetFileName(), false);
  Run("Import_Signals_From_C3D_File\n/IMPORT_FILE_NAME=" + fasterPath + "\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Command aborted. the analog rate is different in the two files."));
  EXPECT_EQ(SavedBytes(*active), before);
  // A trial without channels takes the rate only as a whole multiple of its point rate: 800 Hz
  // against 120 Hz is refused.
  C3DFile* bare = OpenTrial("bare.c3d", 10, 120.0f);
  const std::string bareBefore = SavedBytes(*bare);
  Run("Import_Signals_From_C3D_File\n/IMPORT_FILE_NAME=" + fasterPath + "\n;\n");
  EXPECT_TRUE(Logged("\tWarning! The analog rate is not an integer multiple of the POINT rate, resulting file is wrong."));
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_EQ(SavedBytes(*bare), bareBefore);
}
