// Force-platform signals of the public sample trials.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "platform/scripted_user_interface.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org";

// The file is built on a raw pointer to the table, so the table is declared first and destroyed
// last. Holding it by unique_ptr also keeps its address unchanged when the struct is moved out of
// OpenSample.
struct SampleTrial {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
  // Needs file to be set, as the lookup goes by the name the reader stored; OpenSample sees to
  // that.
  CRow* Row(const std::string& name, SignalType type) {
    return table->FindSignal(file->m_FileName, name, type, false, "");
  }
};

SampleTrial OpenSample(const fs::path& path) {
  SampleTrial t;
  t.file = std::make_unique<C3DFile>(path.string(), t.table.get());
  return t;
}

// Frames count from 1 but components from 0, so component 2 is the third. Samples of -999999 mark
// missing data and are skipped; if nothing is left the result is -1e30, which fails the callers'
// checks.
float MaximumComponent(const CRow& row, int component) {
  float best = -1e30f;
  for (int f = 1; f <= row.GetFrameCount(); ++f) {
    const float v = row.GetValue(f, component);
    if (v != -999999.0f && v > best) best = v;
  }
  return best;
}

}  // namespace

TEST(C3DForceSamples, SameForcesInEveryNumberFormat) {
  if (!fs::exists(kSamples / "sample01")) GTEST_SKIP() << "no C3D samples at " << kSamples;
  CreateTextCatalogue();
  kw::platform::ScriptedUserInterface ui;
  SampleTrial reference = OpenSample(kSamples / "sample01" / "Eb015pr.c3d");
  ASSERT_GE(reference.file->m_ForceItems.used, 1);
  CRow* fz = reference.Row("FP1", SignalTypes::FORCE);
  ASSERT_NE(fz, nullptr);
  const float peak = MaximumComponent(*fz, 2);
  EXPECT_GT(peak, 200.0f);  // a walking subject, upwards in the laboratory
  EXPECT_LT(peak, 3000.0f);
  for (const char* name : {"Eb015pi.c3d", "Eb015sr.c3d", "Eb015si.c3d", "Eb015vr.c3d", "Eb015vi.c3d"}) {
    SampleTrial other = OpenSample(kSamples / "sample01" / name);
    CRow* row = other.Row("FP1", SignalTypes::FORCE);
    ASSERT_NE(row, nullptr) << name;
    ASSERT_EQ(row->GetFrameCount(), fz->GetFrameCount()) << name;
    // The tolerance scales with the reference peak: a peak of 800 lets the other formats differ by
    // 16.
    EXPECT_NEAR(MaximumComponent(*row, 2), peak, 0.02f * peak) << name;
  }
}

TEST(C3DForceSamples, KistlerPlatformCentreOfPressureLiesOnThePlate) {
  const fs::path path = kSamples / "sample10" / "TYPE-3.c3d";
  if (!fs::exists(path)) GTEST_SKIP() << "no sample " << path;
  CreateTextCatalogue();
  kw::platform::ScriptedUserInterface ui;
  SampleTrial trial = OpenSample(path);
  ASSERT_GE(trial.file->m_ForceItems.used, 1);
  const CForceItem& plate = trial.file->m_ForceItems.items[0];
  EXPECT_EQ(plate.type, 3);
  CRow* cop = trial.Row("FP1", SignalTypes::COFP);
  ASSERT_NE(cop, nullptr);
  // The bounds start inside out, so the first corner replaces both.
  float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
  for (const auto& corner : plate.corners)
    for (int r = 0; r < 3; ++r) {
      low[r] = std::min(low[r], corner[r]);
      high[r] = std::max(high[r], corner[r]);
    }
  int loaded = 0;
  for (int f = 1; f <= cop->GetFrameCount(); ++f) {
    // Frames without a centre of pressure carry the missing-data marker, which would fail the
    // bounds below.
    if (cop->GetValue(f, 0) == -999999.0f) continue;
    ++loaded;
    for (int r = 0; r < 2; ++r) {
      EXPECT_GE(cop->GetValue(f, r), low[r] - 0.05f) << f;
      EXPECT_LE(cop->GetValue(f, r), high[r] + 0.05f) << f;
    }
    // Stops after the first bad frame instead of repeating the failure for the rest of the trial.
    if (HasFailure()) break;
  }
  // Without this the test would pass when all frames were skipped.
  EXPECT_GT(loaded, 0);
}

// The walking trial with its analog general scale negated: every plate's loads push out of the
// plate, read as no force (the threshold decides so) and the reader warns of each platform.
TEST(C3DForceSamples, PlatformsWhoseLoadsPushOutOfThePlateAreReported) {
  const fs::path path = kSamples / "sample01" / "Eb015pr.c3d";
  if (!fs::exists(path)) GTEST_SKIP() << "no sample " << path;
  CreateTextCatalogue();
  kw::platform::ScriptedUserInterface ui;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // The GEN_SCALE record: name length, group, name, offset (2), type 4, no dimensions, the float.
  const std::string name = "GEN_SCALE";
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  // The search ends on the first letter of the name. Nine letters, two offset bytes, the type and
  // the dimension count lie before the float, so it starts 13 bytes on; the two checks below
  // confirm the layout before a byte is changed.
  const size_t value = static_cast<size_t>(at - bytes.begin()) + name.size() + 4;
  ASSERT_EQ(bytes[value - 2], 4);
  ASSERT_EQ(bytes[value - 1], 0);
  // In this file's byte order the sign is the top bit of the fourth byte, so the magnitude of the
  // scale stays as it was.
  bytes[value + 3] ^= 0x80;  // the float's sign
  CDataTable table;
  const C3DFile flipped(std::span<const uint8_t>(bytes), &table, "flipped.c3d");
  ASSERT_EQ(flipped.GetReadError(), "");
  ASSERT_EQ(flipped.m_ForceItems.used, 2);
  int warned = 0;
  for (const std::string& warning : flipped.GetReadWarnings())
    warned += warning.find("flipped.c3d: force platform ") != std::string::npos &&
              warning.find(" pushes out of the plate under load") != std::string::npos;
  EXPECT_EQ(warned, 2);
  const CRow* force = table.FindSignal("flipped.c3d", "FP1", SignalTypes::FORCE, false, "");
  ASSERT_NE(force, nullptr);
  // Exactly zero also shows that valid samples exist, since a row of missing ones would give
  // -1e30.
  EXPECT_EQ(MaximumComponent(*force, 2), 0.0f);

  // The unchanged file is the control: its silence ties the warnings to the flipped sign.
  SampleTrial original = OpenSample(path);
  EXPECT_TRUE(original.file->GetReadWarnings().empty());
}
