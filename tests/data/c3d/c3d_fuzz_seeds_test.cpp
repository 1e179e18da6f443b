// The C3D reader's fuzz seeds: each under 4 KB and a file our reader takes whole. With
// KESTROVA_WRITE_FUZZ_SEEDS set, the seeds of the other processor formats are first written again
// by our writer, cut to their first frames, so that they stay small, and the seeds of the event,
// force-platform and rotation sections are written from small trials.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "c3d_sections_trial.h"
#include "c3d_trial_fixture.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"
#include "kestrova_test_paths.h"

namespace {

const fs::path kSeeds = fs::path(KESTROVA_FUZZ_SEEDS) / "c3d_reader";

// Reads the seed and writes it again through the writer, keeping frames 1 to lastFrame.
void RewriteShort(const fs::path& seed, const char* lastFrame) {
  const std::vector<uint8_t> bytes = FileBytes(seed);
  CDataTable table;
  C3DFile file(std::span<const uint8_t>(bytes), &table, seed.filename().string());
  ASSERT_EQ(file.m_OpenStatus | file.m_HeaderStatus | file.m_ParameterStatus, 0) << seed;
  file.SetSaveLastFrameText(lastFrame);
  file.UpdateParameterGroups();
  std::string written;
  ASSERT_TRUE(file.SaveC3DToBytes(written)) << seed;
  WriteBytes(seed, std::vector<uint8_t>(written.begin(), written.end()));
}

void AddRow(Trial& t, const std::string& name, SignalType type, int components, std::vector<float> samples) {
  auto row = std::make_unique<CRow>(t.file->m_FileName, name, "", type, 0);
  row->componentsStored = row->componentsUsed = components;
  row->samples = std::move(samples);
  ASSERT_TRUE(t.table->AddSignal(row.get()));
  row.release();
}

std::string Written(Trial& t) {
  t.file->UpdateParameterGroups();
  std::string written;
  EXPECT_TRUE(t.file->SaveC3DToBytes(written));
  return written;
}

void Save(Trial& t, const fs::path& seed) {
  const std::string written = Written(t);
  WriteBytes(seed, std::vector<uint8_t>(written.begin(), written.end()));
}

// Two events on a float trial of three frames.
void WriteEventSeed(const fs::path& seed) {
  Trial t = MakeTrial(2, 0, 3, 1, -1.0f);
  AddRow(t, "Foot Strike", SignalTypes::EVENT_LABEL, 1, {0.01f});
  AddRow(t, "Foot Off", SignalTypes::EVENT_LABEL, 1, {0.02f});
  Save(t, seed);
}

// Two type-2 platforms over twelve channels of an integer trial.
void WritePlatformSeed(const fs::path& seed) {
  Trial t = MakeTrial(1, 12, 2, 2, 0.1f);
  SetForcePlatformUsed(*t.file, 2);
  SetForcePlatformTypes(*t.file, {2, 2});
  SetForcePlatformChannels(*t.file, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  SetForcePlatformOrigins(*t.file, {0, 0, -40, 1, 2, -40});
  SetForcePlatformCorners(*t.file, {500, 0, 0, 0, 0, 0, 0, 600, 0, 500, 600, 0,
                                    1000, 0, 0, 500, 0, 0, 500, 600, 0, 1000, 600, 0});
  Save(t, seed);
}

// One rotation of a float trial of two frames, its section written behind the points.
Trial RotationTrial() {
  Trial t = MakeTrial(1, 0, 2, 1, -1.0f);
  t.file->WriteIntScalarParameter("ROTATION", "USED", "Rotations Used", 1);
  t.file->WriteStringArrayParameter({"Pelvis"}, "ROTATION", "LABELS", "Rotation Labels");
  t.file->m_RotationsUsed = 1;
  t.file->m_RotationLabels = {"Pelvis"};
  std::vector<float> samples(2 * 17);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * static_cast<float>(i % 17);
  AddRow(t, "Pelvis", SignalTypes::ROTATION, 17, samples);
  return t;
}

void WriteRotationSeed(const fs::path& seed) {
  Trial t = RotationTrial();
  Save(t, seed);
}

// Every section read frame by frame, three frames each, the last section cut in its last frame.
void WriteCutSectionsSeed(const fs::path& seed) {
  const c3dsections::Layout layout = c3dsections::Sections(3, {"POINT", "ROTATION", "EMG", "PRESSURE"});
  const std::string bytes = layout.bytes.substr(0, layout.bytes.size() - 5);
  WriteBytes(seed, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// A point section of 30 frames past the block of the 2 its header declares.
void WriteFramesPastCountSeed(const fs::path& seed) {
  c3draw::Options o;
  o.frames = 30;
  o.framesValue = 2;
  o.headerLast = 2;
  const std::string bytes = c3draw::Trial(o);
  WriteBytes(seed, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Three frames whose every record is locked (its name length negative), POINT:DESCRIPTIONS going
// on in DESCRIPTIONS2.
void WriteLockedChainSeed(const fs::path& seed) {
  c3draw::Options o;
  o.frames = 3;
  o.more = [](c3draw::Records& r) {
    std::vector<std::string> first(255, "d"), second(1, "last");
    r.Texts(1, "DESCRIPTIONS", first);
    r.Texts(1, "DESCRIPTIONS2", second);
  };
  std::string bytes = c3draw::Trial(o);
  const std::size_t start = (static_cast<uint8_t>(bytes[0]) - 1) * 512;
  for (std::size_t at = start + 4; at + 4 <= bytes.size() && bytes[at] > 0;) {
    const int name = bytes[at];
    const std::size_t offsetAt = at + 2 + static_cast<std::size_t>(name);
    const int next = static_cast<uint8_t>(bytes[offsetAt]) | (static_cast<uint8_t>(bytes[offsetAt + 1]) << 8);
    bytes[at] = static_cast<char>(-name);
    if (next == 0) break;
    at = offsetAt + static_cast<std::size_t>(next);
  }
  WriteBytes(seed, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

int RowCount(const C3DFile& file, CDataTable& table, SignalType type) {
  int32_t entry = -1;
  if (!table.FindFileEntry(file.m_FileName, entry)) return 0;
  return static_cast<int>(table.FileEntries[entry]->Slot(type)->size());
}

TEST(C3DFuzzSeeds, AreSmallFilesTheReaderTakes) {
  kw::platform::ScriptedUserInterface ui;
  if (std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr) {
    for (const char* name : {"dec_float.c3d", "mips_int.c3d", "no_analog_rate.c3d"})
      RewriteShort(kSeeds / name, "2");
    WriteEventSeed(kSeeds / "events.c3d");
    WritePlatformSeed(kSeeds / "force_platforms.c3d");
    WriteRotationSeed(kSeeds / "rotations.c3d");
    WriteCutSectionsSeed(kSeeds / "sections_cut.c3d");
    WriteFramesPastCountSeed(kSeeds / "frames_past_count.c3d");
    WriteLockedChainSeed(kSeeds / "locked_chain.c3d");
  }
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(kSeeds)) {
    ++seeds;
    EXPECT_LT(entry.file_size(), 4096u) << entry.path();
    const std::vector<uint8_t> bytes = FileBytes(entry.path());
    CDataTable table;
    C3DFile file(std::span<const uint8_t>(bytes), &table, entry.path().filename().string());
    EXPECT_EQ(file.m_OpenStatus | file.m_HeaderStatus | file.m_ParameterStatus, 0) << entry.path();
  }
  EXPECT_GE(seeds, 9);
}

// The section seeds hold what they are named for.
TEST(C3DFuzzSeeds, SectionSeedsHoldTheirSection) {
  kw::platform::ScriptedUserInterface ui;
  const auto open = [](const char* name, CDataTable& table) {
    const std::vector<uint8_t> bytes = FileBytes(kSeeds / name);
    return std::make_unique<C3DFile>(std::span<const uint8_t>(bytes), &table, name);
  };
  CDataTable events, platforms, rotations;
  EXPECT_EQ(RowCount(*open("events.c3d", events), events, SignalTypes::EVENT_LABEL), 2);
  EXPECT_EQ(open("force_platforms.c3d", platforms)->m_ForceItems.used, 2);
  const auto rotated = open("rotations.c3d", rotations);
  ASSERT_EQ(RowCount(*rotated, rotations, SignalTypes::ROTATION), 1);
  const CRow* pelvis = rotations.FindSignal(rotated->m_FileName, "Pelvis", SignalTypes::ROTATION, false, "");
  ASSERT_NE(pelvis, nullptr);
  EXPECT_FLOAT_EQ(pelvis->samples[17 + 2], 0.5f);
  // Every frame section, two whole frames of three.
  CDataTable cutTable;
  const auto cut = open("sections_cut.c3d", cutTable);
  EXPECT_EQ(cut->m_FrameCount, 2);
  EXPECT_EQ(cut->GetReadWarnings().size(), 1u);
  for (SignalType type : {SignalTypes::ROTATION, SignalTypes::EMG, SignalTypes::PRESSURE})
    EXPECT_EQ(RowCount(*cut, cutTable, type), 2) << type;
  CDataTable pastTable;
  const auto past = open("frames_past_count.c3d", pastTable);
  EXPECT_EQ(past->m_FrameCount, 2);
  ASSERT_EQ(past->GetReadWarnings().size(), 1u);
  EXPECT_NE(past->GetReadWarnings()[0].find("past the 2 frames"), std::string::npos) << past->GetReadWarnings()[0];
  // Locked records read by their names' lengths, the chain whole.
  CDataTable lockedTable;
  const auto locked = open("locked_chain.c3d", lockedTable);
  EXPECT_EQ(locked->m_FrameCount, 3);
  std::vector<std::string> descriptions, more;
  ASSERT_TRUE(locked->GetParameterStrings("DESCRIPTIONS", "POINT", descriptions));
  ASSERT_TRUE(locked->GetParameterStrings("DESCRIPTIONS2", "POINT", more));
  EXPECT_EQ(descriptions.size(), 255u);
  EXPECT_EQ(more, (std::vector<std::string>{"last"}));
  EXPECT_NE(lockedTable.FindSignal(locked->m_FileName, "M1", SignalTypes::TARGET, false, ""), nullptr);
}

// A header declaring no frames leaves every data section empty: the reader reads nothing from the
// bytes (it once copied zero bytes to a null target, which the sanitizers refuse).
TEST(C3DReader, SectionsOfAFileWithoutFramesReadNothing) {
  kw::platform::ScriptedUserInterface ui;
  Trial t = RotationTrial();
  std::string bytes = Written(t);
  ASSERT_GE(bytes.size(), 512u);
  bytes[8] = 0;  // last frame 0, before the first
  bytes[9] = 0;
  CDataTable table;
  const C3DFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
                     "no_frames.c3d");
  EXPECT_EQ(file.m_OpenStatus | file.m_HeaderStatus | file.m_ParameterStatus, 0);
  EXPECT_EQ(file.m_FrameCount, 0);
  const CRow* pelvis = table.FindSignal(file.m_FileName, "Pelvis", SignalTypes::ROTATION, false, "");
  ASSERT_NE(pelvis, nullptr);
  EXPECT_TRUE(pelvis->samples.empty());
}

// Rotations written into memory read back as they were: the records begin at a block past the
// point data (a memory stream cannot seek there) and keep their units.
TEST(C3DWriter, RotationsReadBackAsWritten) {
  kw::platform::ScriptedUserInterface ui;
  Trial t = RotationTrial();
  const std::string bytes = Written(t);
  ASSERT_FALSE(bytes.empty());
  CDataTable table;
  const C3DFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
                     "rotations.c3d");
  const CRow* pelvis = table.FindSignal(file.m_FileName, "Pelvis", SignalTypes::ROTATION, false, "");
  ASSERT_NE(pelvis, nullptr);
  ASSERT_EQ(pelvis->samples.size(), 2u * 17);
  for (std::size_t i = 0; i < pelvis->samples.size(); ++i)
    EXPECT_FLOAT_EQ(pelvis->samples[i], 0.25f * static_cast<float>(i % 17)) << i;
}

}  // namespace
