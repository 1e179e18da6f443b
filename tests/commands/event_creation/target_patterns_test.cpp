/*
 * Checks how a short stretch of a signal, the pattern, is found again in other signals and how it
 * is kept in a binary file. The fixture builds one trial of 200 frames whose KNEE signal has bumps
 * at frames 40, 100 and 160, so the times to expect are known beforehand. Some tests call the
 * matcher and the byte reader directly; others pass whole command texts to Run and then look at
 * the label's times, the log or the bytes on disk. Labels and pattern files are reused within a
 * test, so the order of the steps matters.
 */
#include "commands/event_creation/target_patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "commands/event_creation/pattern_commands.h"
#include "commands/event_fixture.h"
#include "core/safe_write.h"

namespace {

// A bump of height h centred on frame c.
float Bump(int32_t frame, int32_t centre, float height = 10.0f) {
  // The quarter sets the width: 4 frames from the centre the bump has fallen to height ÷ e (3.68
  // of 10), and 8 frames away, at the edge of the pattern, to about 0.18.
  const float d = static_cast<float>(frame - centre) / 4.0f;
  return height * std::exp(-d * d);
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so the size or content checks of the callers fail instead of this helper.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Builds the 12 bytes in front of the samples: components stored, components used and frame count,
// each a 32-bit integer in the machine's own byte order. It checks nothing, so that the tests can
// also build headers the reader has to refuse.
std::string Header(int32_t stored, int32_t used, int32_t frames) {
  std::string bytes(12, '\0');
  std::memcpy(&bytes[0], &stored, 4);
  std::memcpy(&bytes[4], &used, 4);
  std::memcpy(&bytes[8], &frames, 4);
  return bytes;
}

class TargetPatternsTest : public EventTest {
 protected:
  TargetPatternsTest() {
    file = AddFile(kTrialA, 200, 100.0f);
    std::vector<float> samples(200);
    // Frames count from 1 and samples from 0, hence f - 1. The third bump is 11 high, so it
    // matches only if some scaling is allowed.
    for (int32_t f = 1; f <= 200; ++f) samples[static_cast<size_t>(f - 1)] = Bump(f, 40) + Bump(f, 100) + Bump(f, 160, 11.0f);
    signal = AddSignal(kTrialA, "KNEE", SignalTypes::DERIVED, samples);
    AddLabel(kTrialA, "MARK", {At(40)});
    label = AddLabel(kTrialA, "FOUND", {});
  }
  // A pattern row of the bump, radius 8, centre frame 9.
  static CRow BumpPattern(float height = 10.0f) {
    CRow pattern;
    pattern.componentsStored = pattern.componentsUsed = 1;
    // Radius 8 means 8 frames on each side of the centre: 2 × 8 + 1 = 17 samples.
    for (int32_t f = 1; f <= 17; ++f) pattern.samples.push_back(Bump(f, 9, height));
    return pattern;
  }
  // The settings keep a pointer to the pattern, not a copy, so the pattern has to outlive them; a
  // temporary must not be passed here.
  EventCommandSettings Settings(const CRow& pattern, float tolerance = 20.0f) {
    EventCommandSettings settings;
    settings.patternRow = &pattern;
    settings.patternRadius = 8;
    settings.eventFrame = 9;
    settings.patternTolerance = tolerance;
    settings.componentX = true;
    return settings;
  }
  std::vector<float> Match(const CRow& pattern, const CRow& searched, float tolerance = 20.0f) {
    // Emptied first, so that the result holds the events of this call alone and one test can match
    // several signals in turn.
    label->samples.clear();
    EventCommandSettings settings = Settings(pattern, tolerance);
    MatchTargetPattern(*label, settings, searched);
    return label->samples;
  }
  ZIdCapDataFile* file = nullptr;
  CRow* signal = nullptr;
  // Match writes through this pointer, so it may be called only while the FOUND row still exists.
  CRow* label = nullptr;
};

}  // namespace

TEST_F(TargetPatternsTest, MatchingPlacesOneEventPerRunOfGoodWindows) {
  const CRow pattern = BumpPattern();
  // Bumps of 10 and of 11 (a scale within 1 ± 20 %): each matched at its centre.
  EXPECT_EQ(Match(pattern, *signal), (std::vector<float>{At(40), At(100), At(160)}));
  // A bump twice the pattern's size lies outside the scale limits at 20 %, inside at 55 %.
  std::vector<float> tall(200);
  // This is twice the pattern plus a constant 5, so the match below also shows that a shifted
  // baseline doesn't count against a window. The limits at 55 % are 0.45 to 1.55: pattern over
  // signal, 10 ÷ 20 = 0.5, lies inside them, while the inverse, 2, would not.
  for (int32_t f = 1; f <= 200; ++f) tall[static_cast<size_t>(f - 1)] = Bump(f, 50, 20.0f) + 5.0f;
  const CRow* big = AddSignal(kTrialA, "TALL", SignalTypes::DERIVED, tall);
  EXPECT_TRUE(Match(pattern, *big).empty());
  EXPECT_EQ(Match(pattern, *big, 55.0f), std::vector<float>{At(50)});
  // A missing sample inside a window keeps that window from matching.
  std::vector<float> gapped(signal->samples);
  // Index 99 is frame 100, the centre of the second bump. Every window centred within 8 frames of
  // it contains the gap, so that bump loses its event while the other two keep theirs.
  gapped[99] = kNo;
  const CRow* holed = AddSignal(kTrialA, "HOLED", SignalTypes::DERIVED, gapped);
  EXPECT_EQ(Match(pattern, *holed), (std::vector<float>{At(40), At(160)}));
  // A pattern with a missing sample matches nothing.
  CRow broken = BumpPattern();
  // The last of the 17 samples: one gap at the very edge is enough to refuse the whole pattern.
  broken.samples[16] = kNo;
  label->samples.clear();
  EventCommandSettings settings = Settings(broken);
  // Called directly because Match drops the return value, and here the false matters as well as
  // the empty label.
  EXPECT_FALSE(MatchTargetPattern(*label, settings, *signal));
  EXPECT_TRUE(label->samples.empty());
  // Only SELECT_Y with a one-component pattern: no component takes part.
  settings = Settings(pattern);
  settings.componentX = false;
  settings.componentY = true;
  MatchTargetPattern(*label, settings, *signal);
  EXPECT_TRUE(label->samples.empty());
}

TEST_F(TargetPatternsTest, ShortSignalsAndAnalogFrames) {
  const CRow pattern = BumpPattern();
  std::vector<float> shortSamples;
  for (int32_t f = 1; f <= 18; ++f) shortSamples.push_back(Bump(f, 9));
  const CRow* oneWindow = AddSignal(kTrialA, "SHORT", SignalTypes::DERIVED, shortSamples);
  EXPECT_TRUE(Match(pattern, *oneWindow).empty());  // one window, a match still open at the end

  // Ten analog samples per point frame: analog frames 2 … 11 belong to point frame 2.
  file->m_AnalogSamplesPerFrame = 10;
  // 200 point frames of ten samples each make 2000 analog samples.
  std::vector<float> analog(2000, 0.0f);
  for (int32_t f = 1; f <= 2000; ++f) analog[static_cast<size_t>(f - 1)] = Bump(f, 505);
  const CRow* fast = AddSignal(kTrialA, "EMG", SignalTypes::ANALOG, analog);
  EXPECT_EQ(Match(pattern, *fast), std::vector<float>{At(52)});  // 1 + ⌈504 ÷ 10⌉
  file->m_AnalogSamplesPerFrame = 0;
  EXPECT_TRUE(Match(pattern, *fast).empty());  // no ratio: no point frame for the event
}

TEST_F(TargetPatternsTest, PatternFilesRoundTripAndAreBounded) {
  const std::string path = scratch.File("knee.tps");
  // MARK lies at frame 40, so radius 8 cuts out frames 32 to 48.
  Run("Event_Save_TPR_Signal\n/FILE_NAME=" + path + "\n/PATTERN_FILE=" + kTrialA +
      "\n/PATTERN_TYPE=DERIVED\n/PATTERN_SIGNAL=KNEE\n/PATTERN_EVENT_NAME=MARK\n/TPR_RADIUS=8\n;\n");
  std::string bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 12u + 4u * 17u);
  std::string reason;
  const std::unique_ptr<CRow> read = ReadTargetPatternFile(path, &reason);
  ASSERT_NE(read, nullptr) << reason;
  EXPECT_EQ(read->componentsStored, 1);
  EXPECT_EQ(read->GetFrameCount(), 17);
  // Compared bit by bit, since storing must not round. Offset 31 is frame 32, the first one cut
  // out.
  EXPECT_EQ(0, std::memcmp(read->samples.data(), signal->samples.data() + 31, 17 * sizeof(float)));
  // A TARGET with the default radius: 15 frames of 5 components; frames before the first are missing.
  std::vector<float> marker;
  // The first component equals the frame number, so a value read back tells which trial frame it
  // came from.
  for (int32_t f = 1; f <= 200; ++f) marker.insert(marker.end(), {1.0f * f, 2.0f, 3.0f, 0.0f, 0.0f});
  AddSignal(kTrialA, "LHEE", SignalTypes::TARGET, marker);
  // At 100 frames a second 0.02 s is frame 3; the default radius 7 then reaches from frame -4 to
  // frame 10, past the start of the trial.
  AddLabel(kTrialA, "EARLY", {0.02f});
  Run("Event_Save_TPR_Signal\n/FILE_NAME=" + path + "\n/PATTERN_FILE=" + kTrialA +
      "\n/PATTERN_TYPE=TARGET\n/PATTERN_SIGNAL=LHEE\n/PATTERN_EVENT_NAME=EARLY\n/PATTERN_FOLDER=FALSE\n;\n");
  const std::unique_ptr<CRow> target = ReadTargetPatternBytes(ReadBytes(path));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->componentsStored, 5);
  EXPECT_EQ(target->componentsUsed, 3);
  EXPECT_EQ(target->GetFrameCount(), 15);
  EXPECT_EQ(target->GetValue(1, 0), kNo);  // frame -4 of the trial
  // The centre of the 15 frames, which is trial frame 3.
  EXPECT_EQ(target->GetValue(8, 0), 3.0f);
  // Radius 0: one frame.
  Run("Event_Save_TPR_Signal\n/FILE_NAME=" + path + "\n/PATTERN_FILE=" + kTrialA +
      "\n/PATTERN_TYPE=DERIVED\n/PATTERN_SIGNAL=KNEE\n/PATTERN_EVENT_NAME=MARK\n/TPR_RADIUS=0\n;\n");
  // The header and a single four-byte sample.
  EXPECT_EQ(ReadBytes(path).size(), 16u);

  struct Bad {
    std::string bytes;
    const char* why;
  };
  // The sample bytes are sized so that the named fault is the one that shows: 18 components × 1
  // frame × 4 bytes are the 72 given, so only the component count can be at fault. For 2
  // components and 3 frames 24 bytes are due, and both 23 and 25 are refused.
  const std::vector<Bad> bad = {
      {"", "shorter"},
      {Header(0, 0, 1) + std::string(0, '\0'), "components"},
      {Header(18, 3, 1) + std::string(72, '\0'), "components"},
      {Header(2, 3, 1) + std::string(8, '\0'), "components"},
      {Header(1, 1, -1), "frames"},
      {Header(1, 1, 100001), "frames"},
      {Header(2, 2, 3) + std::string(23, '\0'), "bytes"},
      {Header(2, 2, 3) + std::string(25, '\0'), "bytes"},
  };
  for (const Bad& b : bad) {
    EXPECT_EQ(ReadTargetPatternBytes(b.bytes, &reason), nullptr) << b.why;
    EXPECT_NE(reason.find(b.why), std::string::npos) << reason;
  }
  // Zero frames is a valid count: the header alone gives an empty row, not a null pointer.
  const std::unique_ptr<CRow> empty = ReadTargetPatternBytes(Header(3, 3, 0));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->samples.empty());
}

TEST_F(TargetPatternsTest, SavingRefusals) {
  const std::string path = scratch.File("kept.tps");
  // Known content in the target file: if a refused save wrote anything, the comparison with "old"
  // further down would fail.
  kw::core::SafeWriteBytes(path, "old");
  // The text stops before the closing semicolon, so each case can add its own parameters.
  auto saveOf = [](const std::string& signalName) {
    return "Event_Save_TPR_Signal\n/PATTERN_FILE=" + std::string(kTrialA) +
           "\n/PATTERN_TYPE=DERIVED\n/PATTERN_SIGNAL=" + signalName + "\n/PATTERN_EVENT_NAME=MARK\n";
  };
  const std::string save = saveOf("KNEE");
  Run(save + "/PATTERN_EVENT_INSTANCE=0\n/FILE_NAME=" + path + "\n;\n");
  EXPECT_TRUE(Logged("\tError! PATTERN_EVENT_INSTANCE must be 1 or more!"));
  // MARK holds a single event, so there is no second instance.
  Run(save + "/PATTERN_EVENT_INSTANCE=2\n/FILE_NAME=" + path + "\n;\n");
  EXPECT_TRUE(Logged("\tPattern event instance does not exist!"));
  Run(saveOf("NONE") + "/FILE_NAME=" + path + "\n;\n");
  EXPECT_TRUE(Logged("\tPattern signal does not exist!"));
  Run(save + "/FILE_NAME=" + scratch.path() + "\n;\n");
  EXPECT_TRUE(Logged("\tError! The pattern file " + scratch.path() + " is a folder; nothing was written."));
  // No file name: the save dialog is asked; cancelled, nothing is written.
  Run(save + ";\n");
  ASSERT_EQ(interaction.saveTitles.size(), 1u);
  EXPECT_TRUE(Logged("\tError! No file name entered for Save_TPR_Signal command!"));
  EXPECT_EQ(ReadBytes(path), "old");
  // A failed write leaves the old file as it was.
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename);
  Run(save + "/FILE_NAME=" + path + "\n;\n");
  // The fault has to be cleared before the last save, which is expected to succeed.
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_EQ(ReadBytes(path), "old");
  // The answer is queued before the command runs, because the dialog is asked during the run. The
  // default radius 7 then gives 15 samples.
  interaction.saveAnswers.push_back(path);
  Run(save + ";\n");
  EXPECT_EQ(ReadBytes(path).size(), 12u + 4u * 15u);
}

TEST_F(TargetPatternsTest, PatternCommands) {
  const std::string search = "/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=KNEE\n/EVENT_NAME=FOUND\n/SELECT_X=TRUE\n";
  // The pattern cut from the file's own signal at its own MARK event.
  Run("Event_TPR_Signal\n/PATTERN_FILE=Rotate Through Active Files\n/PATTERN_TYPE=DERIVED\n/PATTERN_SIGNAL=KNEE\n"
      "/PATTERN_EVENT_NAME=MARK\n/TPR_WINDOW=8\n" + search + ";\n");
  EXPECT_EQ(Times(kTrialA, "FOUND"), (std::vector<float>{At(40), At(100), At(160)}));
  EXPECT_EQ(kw::events::FindEventLabel(kTrialA, "FOUND")->history.back().name, "Event_TPR_Signal");
  // A second trial with the signal but without the pattern event gets no event (none by the first
  // trial's event frame).
  {
    const std::string other = "/data/b.c3d";
    AddFile(other, 200, 100.0f);
    AddSignal(other, "KNEE", SignalTypes::DERIVED, signal->samples);
    Run("Event_TPR_Signal\n/PATTERN_FILE=Rotate Through Active Files\n/PATTERN_TYPE=DERIVED\n/PATTERN_SIGNAL=KNEE\n"
        "/PATTERN_EVENT_NAME=MARK\n/TPR_WINDOW=8\n" + search + ";\n");
    EXPECT_EQ(Times(kTrialA, "FOUND"), (std::vector<float>{At(40), At(100), At(160)}));
    EXPECT_FALSE(HasLabel(other, "FOUND"));
    // The cases below are checked on the first trial, so the selection goes back to it.
    workspace.files->SetSelection(kTrialA, false);
  }
  Run("Event_TPR_Signal\n/PATTERN_FILE=/data/nothing.c3d\n/PATTERN_TYPE=DERIVED\n/PATTERN_SIGNAL=KNEE\n"
      "/PATTERN_EVENT_NAME=MARK\n" + search + ";\n");
  EXPECT_TRUE(Logged("\tError! Pattern_File did not exist"));
  Run("Event_TPR_Signal\n/PATTERN_FILE=" + std::string(kTrialA) +
      "\n/PATTERN_TYPE=DERIVED\n/PATTERN_SIGNAL=KNEE\n"
      "/PATTERN_EVENT_NAME=NONE\n" +
      search + ";\n");
  EXPECT_TRUE(Logged("\tError! Pattern signal does not exist!"));
  // The upper limit itself is excluded: exactly 100 is refused.
  Run("Event_TPR_Signal\n/PATTERN_EVENT_NAME=MARK\n/TOLERANCE=100\n" + search + "/SELECT_X=FALSE\n;\n");
  EXPECT_TRUE(Logged("\tError! TOLERANCE must be greater than 0.0 and less than 100.0!"));

  // From a file; an even frame count leaves the window's last frame outside the pattern.
  const std::string path = scratch.File("bump.tps");
  ASSERT_TRUE(kw::core::SafeWriteBytes(path, TargetPatternBytes(*signal, 32, 48)));
  AddLabel(kTrialA, "FOUND", {});  // an empty label that gets nothing is removed
  // 12.5 % is narrow but enough for the third bump: 10 ÷ 11 = 0.91 lies within 0.875 to 1.125. It
  // also shows that a tolerance with a fraction is accepted.
  Run("Event_TPR_File\n/FILE_NAME=" + path + "\n/TOLERANCE=12.5\n" + search + ";\n");
  EXPECT_EQ(Times(kTrialA, "FOUND"), (std::vector<float>{At(40), At(100), At(160)}));
  // Both ends count, so 32 to 47 are 16 frames, while a window around a centre always has an odd
  // length, here 17.
  ASSERT_TRUE(kw::core::SafeWriteBytes(path, TargetPatternBytes(*signal, 32, 47)));
  // The events of the run before must go first; otherwise the check that FOUND doesn't exist would
  // see the old label.
  if (CRow* found = kw::events::FindEventLabel(kTrialA, "FOUND")) kw::events::RemoveEventLabelRow(*found);
  Run("Event_TPR_File\n/FILE_NAME=" + path + "\n" + search + ";\n");
  EXPECT_TRUE(Logged("\tWarning! The pattern holds missing samples; nothing was matched."));
  EXPECT_FALSE(HasLabel(kTrialA, "FOUND"));
  Run("Event_TPR_File\n/FILE_NAME=" + scratch.File("none.tps") + "\n" + search + ";\n");
  EXPECT_TRUE(Logged("\tError! The target pattern file " + scratch.File("none.tps") +
                     " cannot be used: the file cannot be opened."));

  // The dialogs keep a tolerance of 12.5.
  CCommandEventTPRFile fromFile;
  TPRFileDialogValues values = ReadTPRFileDialogValues(fromFile);
  // Read, changed and applied as the dialog does it: the fraction must come through as text, not
  // be cut to 12.
  values.tolerance = 12.5f;
  ApplyTPRFileDialogValues(fromFile, values);
  EXPECT_EQ(fromFile.GetValue("TOLERANCE"), "12.5");
  CCommandEventTPRSignal fromSignal;
  // PATTERN_FOLDER can hold TRUE instead of a folder name; the dialog values then give the folder
  // PROCESSED.
  fromSignal.SetValue("PATTERN_FOLDER", "TRUE");
  EXPECT_EQ(ReadTPRSignalDialogValues(fromSignal).patternFolder, "PROCESSED");
}
