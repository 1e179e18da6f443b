#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <utility>

#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"
#include "c3d_trial_fixture.h"

namespace {

void ExpectSameSignals(Trial& a, Trial& b, float pointTolerance, float analogTolerance) {
  for (int type : {SignalTypes::TARGET, SignalTypes::ANALOG}) {
    int32_t ea = -1, eb = -1;
    ASSERT_TRUE(a.table->FindFileEntry(a.file->m_FileName, ea));
    ASSERT_TRUE(b.table->FindFileEntry(b.file->m_FileName, eb));
    const auto& rows = *a.table->FileEntries[ea]->Slot(type);
    ASSERT_EQ(rows.size(), b.table->FileEntries[eb]->Slot(type)->size());
    for (const auto& ra : rows) {
      if (ra->processed) continue;
      const CRow* rb = b.table->FindSignalInFile(eb, type, ra->signalName, false, "");
      ASSERT_NE(rb, nullptr) << ra->signalName;
      ASSERT_EQ(rb->samples.size(), ra->samples.size()) << ra->signalName;
      for (std::size_t i = 0; i < ra->samples.size(); ++i) {
        if (type == SignalTypes::TARGET && i % 5 == 4) continue;  // camera mask
        const float tol = type == SignalTypes::TARGET ? pointTolerance : analogTolerance;
        if (type == SignalTypes::TARGET && i % 5 == 3) {
          EXPECT_EQ(ra->samples[i] < 0, rb->samples[i] < 0) << ra->signalName << " frame " << i / 5;
          continue;
        }
        ASSERT_NEAR(ra->samples[i], rb->samples[i], tol) << ra->signalName << " sample " << i;
      }
    }
  }
}

}  // namespace

TEST(C3DRoundTrip, EveryProcessorFormatReadsBackTheSameData) {
  kw::platform::ScriptedUserInterface ui;
  for (float scale : {-0.1f, 0.1f}) {
    for (int kind : {1, 2, 3}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + " kind " + std::to_string(kind));
      Trial t = MakeTrial(4, 3, 30, 5, scale);
      const fs::path path = TempPath("roundtrip_" + std::to_string(kind) + (scale < 0 ? "f" : "i") + ".c3d");
      C3DExportOptions options;
      options.keepProcessorType = false;
      options.processorType = kind;
      t.file->ExportC3D(options, path.string());
      // The export leaves the file in its own format.
      EXPECT_EQ(t.file->GetOutputProcessor(), 1);
      EXPECT_EQ(t.file->ParameterBytes()[3], 84);
      Trial back = Read(path);
      ASSERT_EQ(back.file->m_HeaderStatus, 0);
      EXPECT_EQ(back.file->GetInputProcessor(), kind);
      EXPECT_EQ(back.file->m_PointsUsed, 4);
      EXPECT_EQ(back.file->m_AnalogUsed, 3);
      EXPECT_EQ(back.file->m_FrameCount, 30);
      EXPECT_EQ(back.file->m_AnalogSamplesPerFrame, 5);
      EXPECT_FLOAT_EQ(back.file->m_PointRate, 100.0f);
      ExpectSameSignals(t, back, scale < 0 ? 1e-6f : 0.51e-4f, scale < 0 ? 1e-5f : 0.0051f);

      // Save again from what was read, and read once more: same data, parameters kept.
      const fs::path again = TempPath("roundtrip_again_" + std::to_string(kind) + ".c3d");
      back.file->UpdateParameterGroups();
      back.file->SaveC3D(again.string());
      Trial third = Read(again);
      ExpectSameSignals(back, third, 1e-6f, 1e-5f);
      EXPECT_EQ(third.file->GetInputProcessor(), kind);
    }
  }
}

TEST(C3DRoundTrip, UnknownParametersSurviveASave) {
  kw::platform::ScriptedUserInterface ui;
  Trial t = MakeTrial(2, 1, 10, 1, -1.0f);
  const float values[3] = {1.5f, 2.5f, 3.5f};
  const int dims[1] = {3};
  t.file->WriteFloatParameter("CUSTOM", "SUBJECTS", dims, values, "kept");
  Trial back = SavedAndRead(t, "custom.c3d");
  std::vector<float> read;
  ASSERT_TRUE(back.file->GetParameterFloats("CUSTOM", "SUBJECTS", read));
  EXPECT_EQ(read, (std::vector<float>{1.5f, 2.5f, 3.5f}));
}

TEST(C3DRoundTrip, EventsOfAnImportedFileAreNotShifted) {
  kw::platform::ScriptedUserInterface ui;
  Trial t = MakeTrial(1, 0, 100, 1, -1.0f);
  auto row = std::make_unique<CRow>(t.file->m_FileName, "LHS", "", SignalTypes::EVENT_LABEL, 0);
  row->componentsStored = row->componentsUsed = 1;
  row->samples = {0.5f, 0.75f};
  ASSERT_TRUE(t.table->AddSignal(row.release()));
  Trial back = SavedAndRead(t, "events.c3d");
  EXPECT_EQ(back.file->Header().firstFrame, 1);
  CRow* events = back.table->FindSignal(back.file->m_FileName, "LHS", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(events, nullptr);
  ASSERT_EQ(events->samples.size(), 2u);
  EXPECT_NEAR(events->samples[0], 0.5f, 1e-6);
  EXPECT_NEAR(events->samples[1], 0.75f, 1e-6);
}

TEST(C3DRoundTrip, MoreThan65535FramesAndMoreThan255Labels) {
  kw::platform::ScriptedUserInterface ui;
  {
    // Points and analog channels of 3.9 MB of frames: read in several blocks, the last one short.
    Trial t = MakeTrial(2, 3, 70000, 2, -1.0f);
    t.file->UpdateParameterGroups();
    const fs::path path = TempPath("long.c3d");
    t.file->SaveC3D(path.string());
    Trial back = Read(path);
    EXPECT_EQ(back.file->m_FrameCount, 70000);
    std::vector<uint8_t>& h = back.file->HeaderBytes();
    EXPECT_EQ(h[8], 0xFF);
    EXPECT_EQ(h[9], 0xFF);
    float longFrames = 0;
    ASSERT_TRUE(back.file->GetParameterFloat("LONG_FRAMES", "POINT", longFrames));
    EXPECT_EQ(longFrames, 70000.0f);
    ExpectSameSignals(t, back, 1e-5f, 1e-5f);
  }
  {
    Trial t = MakeTrial(300, 0, 3, 1, -1.0f, "Marker");
    t.file->UpdateParameterGroups();
    ASSERT_NE(t.file->FindParameter("LABELS2", "POINT"), nullptr);
    EXPECT_EQ(t.file->LastFound().dimensions[1], 45);
    const fs::path path = TempPath("labels.c3d");
    t.file->SaveC3D(path.string());
    Trial back = Read(path);
    ASSERT_EQ(back.file->m_PointsUsed, 300);
    // Points are listed in signal-table order; every label comes back.
    for (const char* name : {"Marker1", "Marker256", "Marker300"})
      EXPECT_GT(back.file->FindTargetNumber(name), 0) << name;
    ExpectSameSignals(t, back, 1e-6f, 1e-6f);
  }
}

// The frame rows of a file read: frame numbers from 1, times at the point rate, analog times at the
// point rate plus each sample's offset in its frame, bit for bit as those quotients give them.
TEST(C3DRoundTrip, FrameRowsHoldTheNumbersAndTimesOfTheFrames) {
  kw::platform::ScriptedUserInterface ui;
  Trial t = MakeTrial(1, 2, 37, 3, -1.0f);
  Trial back = SavedAndRead(t, "frame_rows.c3d");
  const float rate = back.file->GetPointRate();
  const auto samples = [&](const std::string& name) {
    const CRow* row = back.table->FindSignal(back.file->m_FileName, name, SignalTypes::FRAME_NUMBERS, false, "");
    return row ? row->samples : std::vector<float>{};
  };
  const std::vector<float> numbers = samples("FRAMES"), times = samples(back.table->TimeSignalName),
                           analogTimes = samples(back.table->AnalogTimeSignalName);
  ASSERT_EQ(numbers.size(), 37u);
  ASSERT_EQ(times.size(), 37u);
  ASSERT_EQ(analogTimes.size(), 37u * 3);
  for (int f = 0; f < 37; ++f) {
    EXPECT_EQ(numbers[f], static_cast<float>(f + 1));
    EXPECT_EQ(times[f], static_cast<float>(f) / rate);
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(analogTimes[f * 3 + s], static_cast<float>(f) / rate + static_cast<float>(s) / (3.0f * rate))
          << "frame " << f << " sample " << s;
  }
}

TEST(C3DRoundTrip, InvalidIntegerPointsStayInvalid) {
  kw::platform::ScriptedUserInterface ui;
  // A point scale above 2 used to round the fourth word of a gap to 0: a valid point at the origin.
  Trial t = MakeTrial(2, 0, 10, 1, 3.0f);
  Trial back = SavedAndRead(t, "gaps.c3d");
  CRow* row = back.table->FindSignal(back.file->m_FileName, "M1", SignalTypes::TARGET, false, "");
  ASSERT_NE(row, nullptr);
  EXPECT_LT(row->samples[3 * 5 + 3], 0.0f);  // frame 4 of point 1 is a gap
  EXPECT_EQ(row->samples[3 * 5 + 0], -999999.0f);
}


TEST(C3DReaderMends, HeaderEventsAreClampedToTheEighteenTheHeaderHolds) {
  kw::platform::ScriptedUserInterface ui;
  const fs::path path = SavedTrial("events18.c3d", 1, 0, 100, 1, -1.0f);
  auto bytes = FileBytes(path);
  c3d::WriteWordAs(1, &bytes[c3d::header::kEventCount], 500);
  for (int i = 0; i < 18; ++i) {
    c3d::WriteFloatAs(1, &bytes[c3d::header::kEventTimes + 4 * i], 0.1f * i);
    std::memcpy(&bytes[c3d::header::kEventLabels + 4 * i], i % 2 ? "R*S " : "LHS ", 4);
  }
  WriteBytes(path, bytes);
  Trial back = Read(path);
  EXPECT_EQ(back.file->GetHeaderEventCount(), 18);
  EXPECT_EQ(back.file->GetHeaderEventLabel(1), "R S ");  // an asterisk becomes a blank
  CRow* lhs = back.table->FindSignal(back.file->m_FileName, "LHS", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(lhs, nullptr);
  EXPECT_EQ(lhs->samples.size(), 9u);
  EXPECT_TRUE(std::is_sorted(lhs->samples.begin(), lhs->samples.end()));
}

TEST(C3DReaderMends, AnUnknownProcessorIsAskedThroughTheUserInterface) {
  CreateTextCatalogue();
  const fs::path path = SavedTrial("processor.c3d", 2, 1, 5, 1, -1.0f);
  auto bytes = FileBytes(path);
  bytes[512 + 3] = 99;
  WriteBytes(path, bytes);
  {
    kw::platform::ScriptedUserInterface ui;
    ui.boxAnswers.push_back(kw::platform::IDNO);
    Trial refused = Read(path);
    EXPECT_EQ(refused.file->m_HeaderStatus, -2);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("C3D file endian is not set to PC, VAX or SGI!"), std::string::npos);
  }
  {
    kw::platform::ScriptedUserInterface ui;
    ui.boxAnswers.push_back(kw::platform::IDYES);
    Trial read = Read(path);
    EXPECT_EQ(read.file->m_HeaderStatus, 0);
    EXPECT_EQ(read.file->GetInputProcessor(), 1);
    EXPECT_EQ(read.file->m_PointsUsed, 2);
  }
}

namespace {

// A float trial saved as `name` with 120 Hz points, 8 analog samples per frame in the header and
// ANALOG:RATE 1000: the rates disagree, and the reader shows a box about it before the data.
fs::path SavedWithDisagreeingRates(int points, int channels, int frames, const std::string& name) {
  Trial t = MakeTrial(points, channels, frames, 8, -1.0f);
  t.file->SetPointRate(120.0f);
  t.file->UpdateParameterGroups();
  t.file->SetAnalogRate(1000.0f);
  const fs::path path = TempPath(name);
  t.file->SaveC3D(path.string());
  return path;
}

}  // namespace

TEST(C3DReaderMends, NonMultipleAnalogRatesKeepTheHeaderLayout) {
  CreateTextCatalogue();
  kw::platform::ScriptedUserInterface ui;
  // The samples per frame computed from the rates would be 9 and misalign every frame after the
  // first.
  Trial back = Read(SavedWithDisagreeingRates(1, 2, 20, "rates.c3d"));
  EXPECT_EQ(back.file->m_AnalogSamplesPerFrame, 8);
  ASSERT_FALSE(ui.boxes.empty());  // 21041: the rates disagree
  EXPECT_NE(ui.boxes.back().text.find("ANALOG rate"), std::string::npos);
  CRow* a2 = back.table->FindSignal(back.file->m_FileName, "A2", SignalTypes::ANALOG, false, "");
  ASSERT_NE(a2, nullptr);
  ASSERT_EQ(a2->samples.size(), 160u);
  for (std::size_t i = 0; i < a2->samples.size(); ++i)
    ASSERT_NEAR(a2->samples[i], AnalogValue(1, static_cast<int>(i)), 1e-5);
}

namespace {

// Answers every box as the scripted interface does, and shortens the file being read when the first
// one shows: another program cutting the file while the reader holds it open.
class ShorteningUserInterface : public kw::platform::ScriptedUserInterface {
 public:
  ShorteningUserInterface(fs::path path, std::uintmax_t size) : path_(std::move(path)), size_(size) {}
  int ShowMessageBox(const kw::platform::MessageBoxRequest& request) override {
    if (boxes.empty()) fs::resize_file(path_, size_);
    return ScriptedUserInterface::ShowMessageBox(request);
  }

 private:
  fs::path path_;
  std::uintmax_t size_;
};

}  // namespace

TEST(C3DReaderMends, AFileShortenedWhileItIsReadIsRefusedNotFilledWithZeros) {
  CreateTextCatalogue();
  // The file loses its last half while the reader shows its box about the rates, between its
  // parameters and its data.
  const fs::path path = SavedWithDisagreeingRates(2, 2, 400, "shortened_while_read.c3d");
  const std::uintmax_t size = fs::file_size(path);
  ShorteningUserInterface ui(path, size / 2);
  Trial back = Read(path);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(fs::file_size(path), size / 2);
  EXPECT_FALSE(back.file->ReadSucceeded());
  EXPECT_NE(back.file->GetReadError().find("Error! C3D file"), std::string::npos) << back.file->GetReadError();
  EXPECT_NE(back.file->GetReadError().find("could not be read whole"), std::string::npos) << back.file->GetReadError();
}

TEST(C3DReaderMends, UnitsWithALeadingBlankKeepTheirMeaning) {
  kw::platform::ScriptedUserInterface ui;
  Trial t = MakeTrial(1, 0, 5, 1, -1.0f);
  t.file->SetPointUnits(" m");
  t.file->CleanPointUnits();
  std::string units;
  ASSERT_TRUE(t.file->GetParameterString("UNITS", "POINT", units));
  EXPECT_EQ(units, "m");
  const fs::path path = TempPath("units.c3d");
  t.file->UpdateParameterGroups();
  t.file->SaveC3D(path.string());
  Trial back = Read(path);
  EXPECT_FLOAT_EQ(back.file->m_PointUnitFactor, 1.0f);
}

TEST(C3DReaderMends, TruncatedAndOversizedDataAreBounded) {
  kw::platform::ScriptedUserInterface ui;
  const fs::path path = SavedTrial("truncated.c3d", 3, 2, 50, 4, -1.0f);
  auto bytes = FileBytes(path);
  // Cut the file in the middle of frame 21 (the data start at block 7).
  const std::size_t perFrame = (3 * 4 + 2 * 4) * 4;
  bytes.resize(6 * 512 + 20 * perFrame + perFrame / 2);
  WriteBytes(path, bytes);
  Trial back = Read(path);
  // The whole frames the file holds open (frame 21, cut short, is no frame: its missing half was
  // read as zeros, a marker at the origin), with a warning that names both counts and the cut.
  EXPECT_EQ(back.file->m_FrameCount, 20);
  EXPECT_TRUE(back.file->GetReadError().empty()) << back.file->GetReadError();
  ASSERT_EQ(back.file->GetReadWarnings().size(), 1u);
  EXPECT_NE(back.file->GetReadWarnings()[0].find("declares 50 frames but holds only 20 whole frames, the next cut "
                                                 "short after 40 of its 80 bytes; the 20 whole frames are read"),
            std::string::npos)
      << back.file->GetReadWarnings()[0];
  // A frame count far beyond the file: no giant allocation, the frames the file holds.
  auto huge = FileBytes(SavedTrial("huge.c3d", 3, 2, 50, 4, -1.0f));
  c3d::WriteWordAs(1, &huge[c3d::header::kLastFrame], 0xFFFF);
  // POINT:FRAMES too, or it would win over the header by itself: its value follows the offset
  // word, the type and the dimension count of the scalar record.
  C3DParameterSection section;
  section.Parse(std::span<const uint8_t>(huge).subspan(512, 5 * 512));
  C3DParameterRecord frames;
  ASSERT_TRUE(section.FindParameter("POINT", "FRAMES", frames));
  c3d::WriteWordAs(1, &huge[512 + static_cast<std::size_t>(frames.offsetPosition) + 4], 30000);
  const fs::path hugePath = TempPath("huge_patched.c3d");
  WriteBytes(hugePath, huge);
  Trial big = Read(hugePath);
  // The whole frames the bytes hold: the 50 written and those the zeros filling the last block make
  // up.
  EXPECT_LE(big.file->m_FrameCount, static_cast<int>((huge.size() - 6 * 512) / perFrame));
  EXPECT_GE(big.file->m_FrameCount, 50);
  // ANALOG:RATE 0 gives no samples per frame from the rates: the header's one per channel stands,
  // with a warning, and a file cut in frame 51 holds 50 whole frames of them.
  Trial noRate = MakeTrial(0, 8, 2000, 1, -1.0f);
  noRate.file->UpdateParameterGroups();
  noRate.file->SetAnalogRate(0.0f);
  const fs::path noRatePath = TempPath("no_analog_rate.c3d");
  noRate.file->SaveC3D(noRatePath.string());
  auto noRateBytes = FileBytes(noRatePath);
  noRateBytes.resize(6 * 512 + 50 * 8 * 4 + 16);
  WriteBytes(noRatePath, noRateBytes);
  Trial bounded = Read(noRatePath);
  EXPECT_EQ(bounded.file->m_AnalogSamplesPerFrame, 1);
  EXPECT_NE(bounded.file->GetReadWarnings().front().find("ANALOG:RATE of 0 cannot be a sampling rate"),
            std::string::npos);
  EXPECT_EQ(bounded.file->m_FrameCount, 50);
  // A section whose one frame would be far larger than the file is refused, not allocated.
  Trial emg = MakeTrial(1, 0, 1, 1, -1.0f);
  emg.file->UpdateParameterGroups();
  emg.file->WriteIntScalar("DATA_START", "EMG", 7, "EMG Data Start");
  emg.file->WriteIntScalar("USED", "EMG", 1000, "EMG Used");
  emg.file->WriteIntScalar("RATIO", "EMG", 30000, "EMG Ratio");
  const fs::path emgPath = TempPath("emg_frame.c3d");
  emg.file->SaveC3D(emgPath.string());
  Trial emgBack = Read(emgPath);
  EXPECT_EQ(emgBack.file->m_FrameCount, 1);
  EXPECT_EQ(emgBack.table->FindSignal(emgBack.file->m_FileName, "EMG1", SignalTypes::EMG, false, ""),
            nullptr);
  EXPECT_NE(emgBack.file->GetReadError().find("EMG data section"), std::string::npos);
  // A header point count that disagrees with POINT:USED and the labels gives way to POINT:USED.
  auto many = FileBytes(SavedTrial("many.c3d", 3, 0, 2, 1, -1.0f));
  c3d::WriteWordAs(1, &many[c3d::header::kPoints], 60000);
  const fs::path manyPath = TempPath("many_patched.c3d");
  WriteBytes(manyPath, many);
  Trial refused = Read(manyPath);
  EXPECT_EQ(refused.file->m_PointsUsed, 3);  // POINT:USED wins over the header word
}

// The value word of a scalar integer parameter of a saved file: after the offset word, the type and
// the dimension count of its record.
void PatchScalar(std::vector<uint8_t>& bytes, const char* group, const char* name, uint16_t value) {
  C3DParameterSection section;
  section.Parse(std::span<const uint8_t>(bytes).subspan(512, static_cast<std::size_t>(bytes[514]) * 512));
  C3DParameterRecord record;
  ASSERT_TRUE(section.FindParameter(group, name, record)) << group << ":" << name;
  c3d::WriteWordAs(1, &bytes[512 + static_cast<std::size_t>(record.offsetPosition) + 4], value);
}

TEST(C3DReaderMends, DeclaredPointAndChannelCountsAreBoundedByTheInputBeforeUse) {
  kw::platform::ScriptedUserInterface ui;
  struct Case {
    const char* group;    // whose USED is raised to 30000
    bool frames;          // the header keeps its one frame, or declares none
    const char* message;  // in the read error (refused) or the warning (read)
  };
  const Case cases[] = {
      {"POINT", true, "cannot hold one frame of 30000 points"},
      {"ANALOG", true, "cannot hold one frame of 30000 analog channels"},
      {"POINT", false, "declares 30000 points without frames"},
      {"ANALOG", false, "declares 30000 analog channels without frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + (c.frames ? " with a frame" : " without frames"));
    auto bytes = FileBytes(SavedTrial("declared_counts.c3d", 2, 2, 1, 1, -1.0f));
    PatchScalar(bytes, c.group, "USED", 30000);
    // The header's point count too, or the header and the labels would agree against POINT:USED.
    if (std::string(c.group) == "POINT") c3d::WriteWordAs(1, &bytes[c3d::header::kPoints], 30000);
    if (!c.frames) {
      c3d::WriteWordAs(1, &bytes[c3d::header::kLastFrame], 0);
      PatchScalar(bytes, "POINT", "FRAMES", 0);
    }
    CDataTable table;
    const C3DFile file(std::span<const uint8_t>(bytes), &table, "declared_counts.c3d");
    // Nothing is made for a point or channel the input cannot hold.
    EXPECT_LE(file.m_PointLabels.size(), bytes.size() + 1);
    EXPECT_LE(file.m_AnalogLabels.size(), bytes.size());
    if (c.frames) {
      EXPECT_EQ(file.m_ParameterStatus, -1);
      EXPECT_NE(file.GetReadError().find(c.message), std::string::npos) << file.GetReadError();
    } else {
      EXPECT_EQ(file.m_OpenStatus | file.m_HeaderStatus | file.m_ParameterStatus, 0) << file.GetReadError();
      ASSERT_FALSE(file.GetReadWarnings().empty());
      EXPECT_NE(file.GetReadWarnings()[0].find(c.message), std::string::npos) << file.GetReadWarnings()[0];
      // Without frames a point or channel is only its name: as many are read as the labels name.
      EXPECT_EQ(std::string(c.group) == "POINT" ? file.m_PointsUsed : file.m_AnalogUsed, 2);
    }
  }
}

TEST(C3DWriter, FrameRangeTexts) {
  kw::platform::ScriptedUserInterface ui;
  struct Case {
    const char* first;
    const char* last;
    int frames;
  };
  // 100 frames: "10".."3" saves 10 and 11; "150" saves frame 100 alone (not 100 and 101).
  for (Case c : {Case{"0", "EOF", 100}, Case{"-5", "eof", 100}, Case{"abc", "EOF", 100}, Case{"10", "3", 2},
                 Case{"150", "3", 1}, Case{"11", "20", 10}}) {
    Trial t = MakeTrial(1, 1, 100, 2, -1.0f);
    t.file->UpdateParameterGroups();
    t.file->SetSaveFirstFrameText(c.first);
    t.file->SetSaveLastFrameText(c.last);
    const fs::path path = TempPath("range.c3d");
    t.file->SaveC3D(path.string());
    EXPECT_EQ(t.file->GetSaveFirstFrameText(), "1");
    EXPECT_EQ(t.file->GetSaveLastFrameText(), "EOF");
    EXPECT_EQ(t.file->m_FrameCount, 100);
    Trial back = Read(path);
    EXPECT_EQ(back.file->m_FrameCount, c.frames) << c.first << " " << c.last;
  }
}
