// Events, frame counts, missing values, what the writer stores and how it replaces files: each
// checked on a small trial made by our writer (or its bytes changed by hand) and, for the stored
// bytes, by a decoding of the file that does not use our reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>

#include "c3d_trial_fixture.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "platform/scripted_user_interface.h"

namespace {

// --- An independent decoding of Intel C3D files: header words, parameter records, frames ---

uint16_t Word(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
float Float(const std::vector<uint8_t>& b, std::size_t at) {
  float v = 0.0f;
  std::memcpy(&v, &b[at], 4);
  return v;
}

struct RawParameter {
  int type = 0;
  std::vector<int> dims;
  std::vector<uint8_t> data;
};

// "GROUP:NAME" of every parameter of the file's section.
std::map<std::string, RawParameter> RawParameters(const std::vector<uint8_t>& b) {
  std::map<std::string, RawParameter> out;
  std::map<int, std::string> groups;
  std::vector<std::pair<int, std::pair<std::string, RawParameter>>> pending;
  const std::size_t start = (static_cast<std::size_t>(b[0]) - 1) * 512;
  const std::size_t end = start + 512 * static_cast<std::size_t>(b[start + 2]);
  for (std::size_t pos = start + 4; pos + 2 < end;) {
    const int nameLength = std::abs(static_cast<int8_t>(b[pos]));
    if (nameLength == 0) break;
    const int id = static_cast<int8_t>(b[pos + 1]);
    const std::string name(reinterpret_cast<const char*>(&b[pos + 2]), static_cast<std::size_t>(nameLength));
    const std::size_t offsetAt = pos + 2 + static_cast<std::size_t>(nameLength);
    const uint16_t offset = Word(b, offsetAt);
    if (id < 0) {
      groups[-id] = name;
    } else {
      RawParameter p;
      p.type = static_cast<int8_t>(b[offsetAt + 2]);
      const int count = b[offsetAt + 3];
      std::size_t values = 1;
      for (int d = 0; d < count; ++d) {
        p.dims.push_back(b[offsetAt + 4 + static_cast<std::size_t>(d)]);
        values *= static_cast<std::size_t>(p.dims.back());
      }
      const std::size_t dataAt = offsetAt + 4 + static_cast<std::size_t>(count);
      const std::size_t bytes = values * static_cast<std::size_t>(std::abs(p.type));
      p.data.assign(b.begin() + static_cast<std::ptrdiff_t>(dataAt),
                    b.begin() + static_cast<std::ptrdiff_t>(dataAt + bytes));
      pending.push_back({id, {name, p}});
    }
    if (offset == 0) break;
    pos = offsetAt + offset;
  }
  for (auto& [id, named] : pending) out[groups[id] + ":" + named.first] = named.second;
  return out;
}

CRow* EventRow(Trial& t, const std::string& name) {
  return t.table->FindSignal(t.file->m_FileName, name, SignalTypes::EVENT_LABEL, false, "");
}

void AddEvent(Trial& t, const std::string& name, std::vector<float> times) {
  auto row = std::make_unique<CRow>(t.file->m_FileName, name, "", SignalTypes::EVENT_LABEL, 0);
  row->componentsStored = row->componentsUsed = 1;
  row->samples = std::move(times);
  ASSERT_TRUE(t.table->AddSignal(row.get()));
  row.release();
}

std::vector<float> AllEventTimes(Trial& t) {
  std::vector<float> times;
  int32_t entry = -1;
  if (!t.table->FindFileEntry(t.file->m_FileName, entry)) return times;
  for (const auto& row : *t.table->FileEntries[entry]->Slot(SignalTypes::EVENT_LABEL))
    times.insert(times.end(), row->samples.begin(), row->samples.end());
  std::sort(times.begin(), times.end());
  return times;
}

void ExpectTimes(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << i;
}

}  // namespace

TEST(C3DEvents, ARenumberedFileKeepsItsEventsWithoutTheCompanionParameters) {
  kw::platform::ScriptedUserInterface ui;
  // 100 frames at 100 Hz that were frames 101..200 of their recording: the file stores absolute
  // times (1.25 s is 0.25 s into these frames) and only EVENT:LABELS and EVENT:TIMES.
  Trial t = MakeTrial(1, 0, 100, 1, -1.0f);
  AddEvent(t, "Foot Strike", {0.25f, 0.75f});
  AddEvent(t, "Foot Off", {0.5f});
  t.file->m_OriginalFirstFrame = 101;
  t.file->UpdateParameterGroups();
  const fs::path path = TempPath("renumbered_events.c3d");
  ASSERT_TRUE(t.file->SaveC3D(path.string()));
  // A second save of the same object stores the same times (the first one leaves none moved).
  ASSERT_TRUE(t.file->SaveC3D(path.string()));
  const auto bytes = FileBytes(path);
  EXPECT_EQ(Word(bytes, c3d::header::kFirstFrame), 101);
  const auto raw = RawParameters(bytes);
  ASSERT_TRUE(raw.count("EVENT:TIMES"));
  EXPECT_FALSE(raw.count("EVENT:CONTEXTS"));
  const RawParameter& stored = raw.at("EVENT:TIMES");
  std::vector<float> seconds;
  for (std::size_t i = 4; i < stored.data.size(); i += 8) seconds.push_back(Float(stored.data, i));
  std::sort(seconds.begin(), seconds.end());
  ExpectTimes(seconds, {1.25f, 1.5f, 1.75f});

  Trial back = Read(path);
  EXPECT_EQ(back.file->m_FrameCount, 100);
  ExpectTimes(AllEventTimes(back), {0.25f, 0.5f, 0.75f});
  ASSERT_NE(EventRow(back, "Foot Off"), nullptr);

  // An export writes them back where they were, and they read back again.
  const fs::path exported = TempPath("renumbered_events_export.c3d");
  ASSERT_TRUE(back.file->ExportC3D(C3DExportOptions{}, exported.string()));
  Trial again = Read(exported);
  EXPECT_EQ(Word(FileBytes(exported), c3d::header::kFirstFrame), 101);
  ExpectTimes(AllEventTimes(again), {0.25f, 0.5f, 0.75f});
}

TEST(C3DEvents, TimesAsOneFlatListAndDamagedLabels) {
  kw::platform::ScriptedUserInterface ui;
  Trial t = MakeTrial(1, 0, 100, 1, -1.0f);
  C3DFile& f = *t.file;
  f.WriteIntScalar("USED", "EVENT", 3, "");
  // The third label holds bytes that are not text: its event is left out, with a warning.
  f.WriteTextListParameter("LABELS", "EVENT", {"LHS", "RHS", std::string("L\x01T\xfe\x80O", 6)}, 6, "");
  const float flat[6] = {0.0f, 0.1f, 0.0f, 0.2f, 0.0f, 0.3f};  // (minutes, seconds) x 3, one dimension
  const int dims[1] = {6};
  f.WriteFloatParameter("TIMES", "EVENT", dims, flat, "");
  f.InterpretParameters(nullptr);
  ExpectTimes(AllEventTimes(t), {0.1f, 0.2f});
  EXPECT_EQ(EventRow(t, "LTO"), nullptr);
  ExpectTimes(EventRow(t, "RHS")->samples, {0.2f});
  ASSERT_EQ(f.GetReadWarnings().size(), 1u);
  EXPECT_EQ(f.GetReadWarnings()[0], "Warning! C3D file " + f.m_FileName +
                                        ": the label of event 3 is not printable text; the event is left out");
}

TEST(C3DEvents, QualisysFileKeepsItsSevenEventsThroughAnExport) {
  const fs::path path = fs::path(KESTROVA_TESTDATA) / "c3d" / "ezc3d" / "Qualisys.c3d";
  if (!fs::exists(path)) GTEST_SKIP() << "no sample " << path;
  kw::platform::ScriptedUserInterface ui;
  Trial t = Read(path);
  const std::vector<float> times = AllEventTimes(t);
  ASSERT_EQ(times.size(), 7u);
  // The file's frames start at 705 (3.52 s at 200 Hz); the events lie inside its 340 frames.
  for (float time : times) {
    EXPECT_GE(time, 0.0f);
    EXPECT_LE(time, 340.0f / 200.0f);
  }
  const fs::path exported = TempPath("qualisys_export.c3d");
  ASSERT_TRUE(t.file->ExportC3D(C3DExportOptions{}, exported.string()));
  Trial back = Read(exported);
  ExpectTimes(AllEventTimes(back), times);
}

TEST(C3DFrames, AParameterSectionThatGrowsWhileReadingKeepsEveryFrame) {
  kw::platform::ScriptedUserInterface ui;
  // Reading a renumbered file adds KESTROVA:ORIGINAL_FIRST_FRAME; when the section is full that
  // takes a new block, which moves the data start of the next save but not the data read now.
  // One frame is exactly one block (32 float points), so a wrong data start loses a frame.
  bool grew = false;
  for (std::size_t slack = 8; slack <= 72 && !grew; slack += 8) {
    Trial t = MakeTrial(32, 0, 12, 1, -1.0f);
    t.file->m_OriginalFirstFrame = 21;
    t.file->UpdateParameterGroups();
    // Fill the section up to a few bytes with text parameters of at most 255 characters: each
    // record holds a name length, an id, "PADn", an offset, a type, one dimension and a
    // description length besides its characters.
    int needed = 0;
    const uint8_t* end = t.file->FindEndOfRecords(needed);
    ASSERT_NE(end, nullptr);
    const std::size_t room =
        t.file->ParameterBytes().size() - static_cast<std::size_t>(end - t.file->ParameterBytes().data()) - 1;
    const std::size_t record = 1 + 1 + 4 + 2 + 1 + 1 + 1 + 1;
    ASSERT_GT(room, record + slack);
    std::size_t left = room - slack;
    for (int n = 1; left > record; ++n) {
      const std::size_t characters = std::min<std::size_t>(left - record, 255);
      t.file->WriteTextParameter("PAD" + std::to_string(n), "POINT", std::string(characters, 'x'), "");
      left -= record + characters;
    }
    const fs::path path = TempPath("growing_section.c3d");
    ASSERT_TRUE(t.file->SaveC3D(path.string()));
    const int blocks = FileBytes(path)[512 + 2];
    Trial back = Read(path);
    if (back.file->GetParameterBlockCount() == blocks) continue;
    grew = true;
    EXPECT_EQ(back.file->m_ParameterStatus, 0);
    EXPECT_TRUE(back.file->GetReadError().empty()) << back.file->GetReadError();
    EXPECT_TRUE(back.file->GetReadWarnings().empty()) << back.file->GetReadWarnings()[0];
    EXPECT_EQ(back.file->m_FrameCount, 12);
    CRow* row = back.table->FindSignal(back.file->m_FileName, "M1", SignalTypes::TARGET, false, "");
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->GetValue(12, 0), PointValue(0, 11, 0), 1e-6f);
  }
  EXPECT_TRUE(grew) << "no padding made the section grow while reading";
}

TEST(C3DMissingValues, NotANumberOrInfinityReadsAsMissing) {
  kw::platform::ScriptedUserInterface ui;
  // Two float points and two analog channels at two samples per frame; frame 1 is valid.
  const fs::path path = SavedTrial("nan_values.c3d", 2, 2, 5, 2, -1.0f);
  auto bytes = FileBytes(path);
  const std::size_t data = (Word(bytes, c3d::header::kDataStart) - 1u) * 512;
  const std::size_t frame = (2 * 4 + 2 * 2) * 4;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::memcpy(&bytes[data + 0 * frame + 0], &nan, 4);      // point 1, frame 1, x
  std::memcpy(&bytes[data + 1 * frame + 16 + 8], &inf, 4);  // point 2, frame 2, z
  std::memcpy(&bytes[data + 0 * frame + 32], &nan, 4);      // channel 1, sample 1
  std::memcpy(&bytes[data + 0 * frame + 44], &inf, 4);      // channel 2, sample 2
  // 65535.0 as a fourth word, as some writers mark a gap: still invalid here.
  const float gap = 65535.0f;
  std::memcpy(&bytes[data + 3 * frame + 16 + 12], &gap, 4);  // point 2, frame 4
  WriteBytes(path, bytes);
  Trial t = Read(path);
  CRow* m1 = t.table->FindSignal(t.file->m_FileName, "M1", SignalTypes::TARGET, false, "");
  CRow* m2 = t.table->FindSignal(t.file->m_FileName, "M2", SignalTypes::TARGET, false, "");
  CRow* a1 = t.table->FindSignal(t.file->m_FileName, "A1", SignalTypes::ANALOG, false, "");
  CRow* a2 = t.table->FindSignal(t.file->m_FileName, "A2", SignalTypes::ANALOG, false, "");
  ASSERT_TRUE(m1 && m2 && a1 && a2);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(m1->GetValue(1, c), c3d::kMissing) << c;
    EXPECT_EQ(m2->GetValue(2, c), c3d::kMissing) << c;
  }
  EXPECT_LT(m1->GetValue(1, 3), 0.0f);
  EXPECT_LT(m2->GetValue(2, 3), 0.0f);
  EXPECT_NEAR(m1->GetValue(2, 0), PointValue(0, 1, 0), 1e-6f);  // its neighbours stay
  EXPECT_EQ(m2->GetValue(4, 0), c3d::kMissing);
  EXPECT_EQ(a1->samples[0], c3d::kMissing);
  EXPECT_EQ(a2->samples[1], c3d::kMissing);
  EXPECT_NEAR(a1->samples[1], AnalogValue(0, 1), 1e-5f);
}

TEST(C3DWriterBytes, InvalidPointsAnalogRateDescriptionsAndBlankPadding) {
  kw::platform::ScriptedUserInterface ui;
  // An importer's trial without ANALOG:RATE, descriptions of different lengths, gaps in its points.
  for (float scale : {-0.1f, 0.1f}) {
    SCOPED_TRACE(scale);
    Trial t = MakeTrial(2, 0, 10, 4, scale);
    t.file->AddAnalogChannel("EMG", "short", "V", 0.01f);
    t.file->AddAnalogChannel("FZ", "vertical force of the first platform", "N", 0.5f);
    t.file->SetPointUnits("mm");
    ASSERT_EQ(t.file->FindParameter("RATE", "ANALOG"), nullptr);
    t.file->UpdateParameterGroups();
    const fs::path path = TempPath("writer_bytes.c3d");
    ASSERT_TRUE(t.file->SaveC3D(path.string()));

    const auto bytes = FileBytes(path);
    const auto raw = RawParameters(bytes);
    ASSERT_TRUE(raw.count("ANALOG:RATE"));
    EXPECT_FLOAT_EQ(Float(raw.at("ANALOG:RATE").data, 0), 400.0f);
    const RawParameter& descriptions = raw.at("ANALOG:DESCRIPTIONS");
    ASSERT_EQ(descriptions.dims.size(), 2u);
    const std::size_t width = static_cast<std::size_t>(descriptions.dims[0]);
    EXPECT_EQ(std::string(descriptions.data.begin() + static_cast<std::ptrdiff_t>(width),
                          descriptions.data.begin() + static_cast<std::ptrdiff_t>(2 * width)),
              "vertical force of the first platform");
    for (const auto& [name, p] : raw)
      if (p.type == -1)
        EXPECT_EQ(std::count(p.data.begin(), p.data.end(), '\0'), 0) << name << " is padded with NULs";

    // Frames: points (4 words) then 4 samples of 2 channels. Point 1 has a gap in frame 4
    // (MakeTrial), point 2 in frame 3: their fourth word is negative.
    const std::size_t word = scale < 0 ? 4 : 2;
    const std::size_t data = (Word(bytes, c3d::header::kDataStart) - 1u) * 512;
    const std::size_t frame = (2 * 4 + 4 * 2) * word;
    const auto fourth = [&](int point, int f) {
      const std::size_t at = data + static_cast<std::size_t>(f) * frame + (static_cast<std::size_t>(point) * 4 + 3) * word;
      return word == 4 ? Float(bytes, at) : static_cast<float>(static_cast<int16_t>(Word(bytes, at)));
    };
    if (word == 4) EXPECT_EQ(fourth(0, 3), -1.0f);
    EXPECT_LT(fourth(0, 3), 0.0f);
    EXPECT_LT(fourth(1, 2), 0.0f);
    EXPECT_GE(fourth(0, 0), 0.0f);

    Trial back = Read(path);
    EXPECT_FLOAT_EQ(back.file->GetAnalogRate(), 400.0f);
    CRow* m1 = back.table->FindSignal(back.file->m_FileName, "M1", SignalTypes::TARGET, false, "");
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->GetValue(4, 0), c3d::kMissing);
    EXPECT_EQ(back.file->GetAnalogDescription(1), "vertical force of the first platform");
  }
}

// A point's description set past the byte an entry's width is (as the data tree's rename sets it):
// every point keeps its description in the file, the long one cut to 255 bytes with a warning that
// names it, and no list is said to lack room.
TEST(C3DWriterBytes, APointDescriptionPastTheWidthByteIsCutAndSaid) {
  kw::platform::ScriptedUserInterface ui;
  for (const std::size_t length : {255u, 256u, 300u}) {
    SCOPED_TRACE(length);
    Trial made = MakeTrial(2, 0, 10, 1, -0.1f);
    Trial t = SavedAndRead(made, "described_source.c3d");
    const std::string text = "d" + std::string(length - 1, 'e');
    t.file->SetPointDescription("M1", text);
    const fs::path path = TempPath("described.c3d");
    ASSERT_TRUE(t.file->SaveC3D(path.string()));
    std::vector<std::string> said = t.file->GetSaveWarnings();
    if (length > 255) {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0], "Warning! " + path.string() + ": a text of POINT:DESCRIPTIONS (\"" + text +
                             "\") is longer than the 255 bytes a C3D text holds; its first 255 bytes are written.");
    } else {
      EXPECT_TRUE(said.empty()) << said[0];
    }
    const auto raw = RawParameters(FileBytes(path));
    ASSERT_TRUE(raw.count("POINT:DESCRIPTIONS"));
    EXPECT_EQ(raw.at("POINT:DESCRIPTIONS").dims, (std::vector<int>{255, 2}));
    Trial back = Read(path);
    ASSERT_GE(back.file->m_PointDescriptions.size(), 3u);
    std::string first = back.file->m_PointDescriptions[1], second = back.file->m_PointDescriptions[2];
    EXPECT_EQ(TrimRightWhitespace(first), text.substr(0, 255));
    EXPECT_EQ(TrimRightWhitespace(second), "M2");
  }
}

TEST(C3DWriterBytes, MissingCoordinatesAreWrittenInvalid) {
  kw::platform::ScriptedUserInterface ui;
  // A processed-looking row: a missing coordinate whose residual says valid.
  Trial t = MakeTrial(1, 0, 4, 1, -1.0f);
  CRow* row = t.table->FindSignal(t.file->m_FileName, "M1", SignalTypes::TARGET, false, "");
  row->samples[1 * 5 + 1] = c3d::kMissing;
  row->samples[1 * 5 + 3] = 0.0f;
  row->samples[2 * 5 + 2] = std::numeric_limits<float>::quiet_NaN();
  t.file->UpdateParameterGroups();
  const fs::path path = TempPath("missing_coordinates.c3d");
  ASSERT_TRUE(t.file->SaveC3D(path.string()));
  Trial back = Read(path);
  CRow* read = back.table->FindSignal(back.file->m_FileName, "M1", SignalTypes::TARGET, false, "");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetValue(2, 0), c3d::kMissing);
  EXPECT_EQ(read->GetValue(3, 0), c3d::kMissing);
  EXPECT_NEAR(read->GetValue(1, 0), PointValue(0, 0, 0), 1e-6f);
}

TEST(C3DSafeSave, AFailedSaveLeavesTheTargetAndNoTemporary) {
  kw::platform::ScriptedUserInterface ui;
  const fs::path folder = TempPath("safe_save");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path target = folder / "trial.c3d";
  WriteBytes(target, {'o', 'l', 'd'});
  Trial t = MakeTrial(2, 1, 10, 2, -1.0f);
  t.file->UpdateParameterGroups();
  using kw::core::SafeWriteStage;
  for (SafeWriteStage stage :
       {SafeWriteStage::createTemporary, SafeWriteStage::write, SafeWriteStage::flush, SafeWriteStage::rename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    kw::core::InjectSafeWriteFault(stage);
    const bool saved = t.file->SaveC3D(target.string());
    const bool exported = t.file->ExportC3D(C3DExportOptions{}, target.string());
    kw::core::InjectSafeWriteFault(SafeWriteStage::none);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(exported);
    EXPECT_EQ(t.file->GetWriteError().rfind("Unable to write " + target.string() + ": ", 0), 0u);
    EXPECT_EQ(FileBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // The file object is as before the attempt.
    EXPECT_EQ(t.file->m_FrameCount, 10);
  }
  ASSERT_TRUE(t.file->SaveC3D(target.string()));
  EXPECT_TRUE(t.file->GetWriteError().empty());
  EXPECT_EQ(Read(target).file->m_FrameCount, 10);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(C3DPointRate, ChangePointRateResamplesThroughTheSpline) {
  kw::platform::ScriptedUserInterface ui;
  // x = sin(2 pi t) over 201 frames at 100 Hz. Linear interpolation between the samples would be
  // off by up to 5e-4 halfway between them; the spline is far closer.
  Trial made = MakeTrial(1, 1, 201, 10, -1.0f);
  CRow* row = made.table->FindSignal(made.file->m_FileName, "M1", SignalTypes::TARGET, false, "");
  for (int i = 0; i < 201; ++i) {
    float* s = &row->samples[static_cast<std::size_t>(i) * 5];
    s[0] = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 100.0f);
    s[1] = s[2] = 0.0f;
    s[3] = 0.0f;
  }
  made.file->UpdateParameterGroups();
  const fs::path path = TempPath("sine.c3d");
  ASSERT_TRUE(made.file->SaveC3D(path.string()));
  Trial t = Read(path);
  C3DFile& f = *t.file;
  f.ChangePointRate(200.0f);
  EXPECT_EQ(f.m_FrameCount, 402);
  EXPECT_EQ(f.m_AnalogSamplesPerFrame, 1);
  CRow* resampled = t.table->FindSignal(f.m_FileName, "M1", SignalTypes::TARGET, false, "");
  ASSERT_NE(resampled, nullptr);
  ASSERT_EQ(resampled->GetFrameCount(), 402);
  EXPECT_EQ(resampled->rate, 200.0f);
  double worst = 0.0;
  for (int j = 1; j <= 402; ++j) {
    // New frame j lies at old frame 1 + (j - 1) * 200 / 401.
    const double oldFrame = (j - 1) * 200.0 / 401.0;
    const double expected = std::sin(2.0 * std::numbers::pi * oldFrame / 100.0);
    worst = std::max(worst, std::fabs(resampled->GetValue(j, 0) - expected));
    EXPECT_GE(resampled->GetValue(j, 3), 0.0f);
  }
  EXPECT_LT(worst, 5e-5);
  // The time and frame rows describe the new frames.
  CRow* time = t.table->FindSignal(f.m_FileName, "TIME", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_NE(time, nullptr);
  ASSERT_EQ(time->samples.size(), 402u);
  EXPECT_FLOAT_EQ(time->samples[401], 401.0f / 200.0f);

  // 201 frames at 100 Hz halved: 100 frames (truncated), gaps stay gaps.
  Trial half = MakeTrial(1, 0, 201, 1, -1.0f);
  half.file->ChangePointRate(50.0f);
  EXPECT_EQ(half.file->m_FrameCount, 100);
  int ratio = 0;
  ASSERT_TRUE(half.file->GetParameterInt("RATIO", "ANALOG", ratio));
  EXPECT_EQ(ratio, 1);
}

TEST(C3DBufferInput, BytesInMemoryReadAsTheFileAndClaimsStayBoundedByThem) {
  kw::platform::ScriptedUserInterface ui;
  const fs::path path = SavedTrial("buffer_input.c3d", 3, 2, 40, 4, 0.1f);
  const std::vector<uint8_t> bytes = FileBytes(path);
  Trial fromFile = Read(path);
  Trial fromMemory;
  fromMemory.file = std::make_unique<C3DFile>(std::span<const uint8_t>(bytes), fromMemory.table.get(), "memory.c3d");
  EXPECT_EQ(fromMemory.file->m_HeaderStatus, 0);
  EXPECT_EQ(fromMemory.file->m_ParameterStatus, 0);
  EXPECT_EQ(fromMemory.file->m_FrameCount, 40);
  for (const char* name : {"M1", "M3"}) {
    const CRow* a = fromFile.table->FindSignal(fromFile.file->m_FileName, name, SignalTypes::TARGET, false, "");
    const CRow* b = fromMemory.table->FindSignal("memory.c3d", name, SignalTypes::TARGET, false, "");
    ASSERT_TRUE(a && b) << name;
    EXPECT_EQ(a->samples, b->samples) << name;
  }
  // What a save writes into memory is what it writes into a file.
  std::string written;
  ASSERT_TRUE(fromFile.file->SaveC3DToBytes(written));
  const fs::path again = TempPath("buffer_input_again.c3d");
  ASSERT_TRUE(fromFile.file->SaveC3D(again.string()));
  const std::vector<uint8_t> saved = FileBytes(again);
  EXPECT_EQ(std::string(saved.begin(), saved.end()), written);

  // A header that claims 65535 frames of nothing: the frame rows stay within the input's size.
  Trial empty = MakeTrial(0, 0, 1, 1, -1.0f);
  std::string header;
  ASSERT_TRUE(empty.file->SaveC3DToBytes(header));
  std::vector<uint8_t> claim(header.begin(), header.end());
  c3d::WriteWordAs(1, &claim[c3d::header::kLastFrame], 0xFFFF);
  Trial claimed;
  claimed.file = std::make_unique<C3DFile>(std::span<const uint8_t>(claim), claimed.table.get(), "claim.c3d");
  EXPECT_LE(static_cast<std::size_t>(claimed.file->m_FrameCount), claim.size());
  // A parameter section that claims 255 blocks in a file of a few takes the blocks the file holds,
  // says so, and reads its points as before.
  std::vector<uint8_t> blocks = FileBytes(SavedTrial("blocks.c3d", 2, 0, 3, 1, -1.0f));
  blocks[(static_cast<std::size_t>(blocks[0]) - 1) * 512 + 2] = 255;
  Trial bounded;
  bounded.file =
      std::make_unique<C3DFile>(std::span<const uint8_t>(blocks), bounded.table.get(), "blocks.c3d");
  EXPECT_EQ(bounded.file->m_ParameterStatus, 0);
  EXPECT_EQ(bounded.file->m_FrameCount, 3);
  const CRow* m2 = bounded.table->FindSignal("blocks.c3d", "M2", SignalTypes::TARGET, false, "");
  ASSERT_NE(m2, nullptr);
  EXPECT_FLOAT_EQ(m2->samples[0], PointValue(1, 0, 0));
  EXPECT_LE(bounded.file->ParameterBytes().size(), blocks.size());
  ASSERT_FALSE(bounded.file->GetReadWarnings().empty());
  EXPECT_NE(bounded.file->GetReadWarnings()[0].find("declares 255 blocks"), std::string::npos);
  // A path that is not a regular file (a device without end, a folder) is not opened.
  for (const char* path : {"/dev/zero", "/tmp"}) {
    Trial device;
    device.file = std::make_unique<C3DFile>(path, device.table.get());
    EXPECT_EQ(device.file->m_OpenStatus, -1) << path;
  }
  // An empty buffer is an empty file.
  Trial none;
  none.file = std::make_unique<C3DFile>(std::span<const uint8_t>(), none.table.get(), "none.c3d");
  EXPECT_EQ(none.file->m_HeaderStatus, -3);
  EXPECT_NE(none.file->GetReadError().find("empty"), std::string::npos);
}

namespace {

// Fills the parameter section of 255 blocks with records of the FILL group until about `leave`
// bytes are free past its records (the byte of the end mark kept).
std::size_t FreeBytes(C3DFile& f) {
  int needed = 0;
  const uint8_t* end = f.FindEndOfRecords(needed);
  return end ? 255u * 512u - static_cast<std::size_t>(end - f.ParameterBytes().data()) - 1 : 0;
}

void FillSection(C3DFile& f, std::size_t leave) {
  for (int part = 1; FreeBytes(f) > leave + 12; ++part) {
    const std::string name = "F" + std::to_string(part);
    const std::size_t room = FreeBytes(f) - leave;
    if (room >= 255 + 9 + name.size() + 255) {
      const std::size_t n = std::min<std::size_t>(255, (room - 9 - name.size()) / 255);
      ASSERT_NE(f.WriteTextListParameter(name, "FILL", std::vector<std::string>(n, std::string(255, 'f')), 255, ""),
                nullptr);
    } else {
      const std::size_t text = std::min<std::size_t>(255, room - 8 - name.size());
      ASSERT_NE(f.WriteTextParameter(name, "FILL", std::string(text, 'f'), ""), nullptr);
    }
  }
}

}  // namespace

// Each writer that replaces a record, rewriting one larger into a section all but full: the write
// fails and the section stands byte for byte as it was, the old record (every part of an old
// list) with it. A list of a group's subjects or channels whose count changed is no old value of
// the new one: it goes, and what the section holds of the new one (its whole first parts) stays.
TEST(C3DRewrites, AWriteWithoutRoomLeavesTheOldRecordAsItWas) {
  const std::string wide(250, 'w');
  const std::vector<std::string> two(300, "x");  // a list of two parts, its first of 255 entries
  const std::vector<std::string> longer(510, "y");  // whose first part is rewritten in place
  const int few[1] = {2};
  const int many[1] = {200};
  const std::vector<float> floats(200, 1.5f);
  const std::vector<int16_t> words(200, 7);
  struct Writer {
    const char* name;
    std::function<void(C3DFile&)> old, now;
    // The entries read back of a list whose count changed, each of them the new list's (null:
    // the old record stays).
    std::function<std::vector<float>(C3DFile&)> heldOfNew = nullptr;
  };
  const Writer writers[] = {
      {"a text", [](C3DFile& f) { f.WriteTextParameter("COMPANY", "MANUFACTURER", "Old", ""); },
       [&](C3DFile& f) { f.WriteTextParameter("COMPANY", "MANUFACTURER", wide, ""); }},
      {"floats", [&](C3DFile& f) { f.WriteFloatParameter("GAIN", "FILTER", few, floats.data(), ""); },
       [&](C3DFile& f) { f.WriteFloatParameter("GAIN", "FILTER", many, floats.data(), ""); }},
      {"words", [&](C3DFile& f) { f.WriteIntParameter("VERSION", "MANUFACTURER", few, words.data(), ""); },
       [&](C3DFile& f) { f.WriteIntParameter("VERSION", "MANUFACTURER", many, words.data(), ""); }},
      {"a list of one part", [](C3DFile& f) { f.WriteStringArrayParameter({"Old"}, "SUBJECTS", "MODELS", ""); },
       [&](C3DFile& f) { f.WriteStringArrayParameter({wide}, "SUBJECTS", "MODELS", ""); }},
      {"a list of two parts", [&](C3DFile& f) { f.WriteTextChain("NAMES", "SUBJECTS", two, 4, ""); },
       [&](C3DFile& f) { f.WriteTextChain("NAMES", "SUBJECTS", longer, 4, ""); },
       [](C3DFile& f) {
         std::vector<std::string> names;
         f.ReadStringArrayParameter(names, "SUBJECTS", "NAMES");
         std::vector<float> held;
         for (const std::string& n : names) held.push_back(n.starts_with("y") ? 1.5f : 0.0f);
         return held;
       }},
      {"point labels", [](C3DFile& f) { f.WritePointLabels({"M1"}); },
       [&](C3DFile& f) { f.WritePointLabels({wide}); }},
      {"point descriptions", [](C3DFile& f) { f.WritePointDescriptions({"old"}); },
       [&](C3DFile& f) { f.WritePointDescriptions({wide}); }},
      {"analog scales", [](C3DFile& f) { f.SetAnalogScales({1.0f, 2.0f}); },
       [&](C3DFile& f) { f.SetAnalogScales(floats); },
       [](C3DFile& f) {
         std::vector<float> scales, part;
         for (int n = 1; f.GetParameterFloats(C3DFile::ChainPartName("SCALE", n), "ANALOG", part); ++n)
           scales.insert(scales.end(), part.begin(), part.end());
         return scales;
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    Trial t = MakeTrial(1, 0, 2, 1, -1.0f);
    C3DFile& f = *t.file;
    w.old(f);
    FillSection(f, 16);
    ASSERT_LE(FreeBytes(f), 40u);
    const std::vector<uint8_t> before = f.ParameterBytes();
    w.now(f);
    if (!w.heldOfNew) {
      EXPECT_TRUE(f.ParameterBytes() == before) << "the section changed";
      continue;
    }
    for (const float v : w.heldOfNew(f)) EXPECT_EQ(v, 1.5f) << "an entry of the old list stays";
  }
}
