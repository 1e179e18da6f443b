// Picking lists, the AVI writer and the export decisions of the 3D view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/safe_write.h"
#include "core/scratch_folder.h"
#include "view3d/scene/animation_export.h"
#include "view3d/scene/avi_writer.h"
#include "view3d/scene/picking.h"

namespace kw::view3d {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, which the AVI reader reports as not valid.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files the tests write, in a folder removed with them when the process ends.
fs::path Scratch(const char* name) {
  static const ScratchFolder folder;
  return fs::path(folder.path()) / name;
}

TEST(Picking, NamesFallInTheirRanges) {
  std::array<std::array<int32_t, 2>, 6> ranges{};
  // A range whose last name is below its first holds nothing, so kinds absent from the scene never
  // match a name.
  for (auto& r : ranges) r = {0, -1};
  ranges[0] = {1, 40};   // targets
  ranges[2] = {41, 47};  // segments
  ranges[4] = {48, 60};  // landmarks
  EXPECT_EQ(ClassifyPickName(ranges, 1).kind, PickKind::target);
  EXPECT_EQ(ClassifyPickName(ranges, 40).index, 40) << "a target is its number";
  // 42 is the second name of 41 to 47, so 42 - 41 + 1 = 2.
  EXPECT_EQ(ClassifyPickName(ranges, 42).index, 2) << "segments count from 1";
  EXPECT_EQ(ClassifyPickName(ranges, 41).kind, PickKind::segment);
  // Landmarks count from 0, unlike segments: 50 - 48 = 2 is the third landmark.
  EXPECT_EQ(ClassifyPickName(ranges, 50).index, 2);
  EXPECT_EQ(ClassifyPickName(ranges, 0).kind, PickKind::none);
  EXPECT_EQ(ClassifyPickName(ranges, 0xFFFFFFFFu).kind, PickKind::none);
  EXPECT_EQ(HitsFromName(ranges, -1, 3).target, -1) << "an overflowed buffer is no hit";
  EXPECT_EQ(HitsFromName(ranges, 2, 3).target, 3);
}

TEST(Picking, ClickRulesOfEachKind) {
  SelectionLists lists;
  // The braces give the number of hits first, then the target, then the segment, with the landmark
  // in sixth place; -1 marks a kind that was not hit.
  PickHits target{1, 4};
  EXPECT_EQ(PickAt(lists, target, false, false).result, 4);
  PickHits other{1, 7};
  PickAt(lists, other, true, false);  // Shift adds
  EXPECT_EQ(lists.targets.Items(), (std::vector<int32_t>{4, 7}));
  PickAt(lists, other, true, false);  // Shift on a selected one removes only it
  EXPECT_EQ(lists.targets.Items(), (std::vector<int32_t>{4}));
  PickAt(lists, target, false, false);  // a selected one without Shift empties the list
  EXPECT_TRUE(lists.targets.empty());

  PickHits both{2, 3, 1};  // target and segment at once: only the target list changes
  PickAt(lists, both, false, false);
  EXPECT_TRUE(lists.segments.empty());
  EXPECT_EQ(lists.targets.size(), 1u);

  PickHits segment{1, -1, 2};
  PickAt(lists, segment, false, false);
  // The last argument is keepExisting: the segment is already selected, and a plain click would
  // take it out, as the click after this one does.
  const PickOutcome kept = PickAt(lists, segment, false, true);
  EXPECT_EQ(kept.result, 2);
  EXPECT_FALSE(kept.added || kept.removed);
  EXPECT_EQ(lists.segments.size(), 1u) << "keepExisting keeps a picked segment";
  EXPECT_TRUE(PickAt(lists, segment, false, false).removed);
  EXPECT_TRUE(lists.segments.empty());
  PickAt(lists, segment, false, false);

  PickHits landmarkA{1, -1, -1, -1, -1, 5}, landmarkB{1, -1, -1, -1, -1, 6};
  PickAt(lists, landmarkA, true, false);
  PickAt(lists, landmarkB, true, false);
  EXPECT_EQ(lists.landmarks.Items(), (std::vector<int32_t>{6})) << "landmarks never accumulate";
  // Target 3 was selected by the double hit above, so a pick of another kind since then has
  // cleared the target list.
  EXPECT_TRUE(lists.targets.empty());

  // Clicking on nothing returns -1 and leaves the selection alone, even without Shift.
  const SelectionLists before = lists;
  EXPECT_EQ(PickAt(lists, PickHits{}, false, false).result, -1);
  EXPECT_EQ(lists.landmarks.Items(), before.landmarks.Items());
}

TEST(Picking, DescribesWhatWasHit) {
  auto described = [](PickKind kind, const char* name) {
    PickDescription description;
    description.kind = kind;
    description.name = name;
    return description;
  };
  PickDescription target = described(PickKind::target, "RTOE");
  target.hasPosition = true;
  // These values are chosen for their rounding: 0.03125 is exact in binary and lies halfway
  // between 0.0312 and 0.0313, and the four-decimal text takes the even digit, 0.0312.
  target.position[0] = 0.1f, target.position[1] = 0.25f, target.position[2] = 0.03125f;
  EXPECT_EQ(DescribePick(target), " Target: RTOE : 0.1000, 0.2500, 0.0312");
  target.hasDistance = true;
  target.distance = 0.5f;
  EXPECT_EQ(DescribePick(target), " Target: RTOE : 0.1000, 0.2500, 0.0312  Dist to sel: 0.5000");
  EXPECT_EQ(DescribePick(described(PickKind::segment, "Right Thigh")), " Segment: Right Thigh");
  EXPECT_EQ(DescribePick(described(PickKind::landmark, "RKNEE")), " Landmark: RKNEE");
  // A default description has no kind, which yields the idle text of the status line.
  EXPECT_EQ(DescribePick({}), "Ready");
}

TEST(AviWriter, WritesAFileOurReaderAndTheIndexAgreeOn) {
  const fs::path path = Scratch("three.avi");
  fs::remove(path);
  // The width is cut from 803 to 800, so a row takes 800 * 3 = 2400 bytes, a multiple of four, and
  // needs none of the padding that bitmap rows otherwise carry.
  const int32_t width = AviFrameWidth(803), height = 6;
  EXPECT_EQ(width, 800);
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3);
  {
    // A point rate of 100 with every third frame kept is stored as rate 100 over scale 3, about
    // 33.3 frames a second, with no rounding.
    AviWriter writer(path.string(), AviTimingFor(100.0, 3));
    for (int i = 0; i < 3; ++i) {
      // Each frame is filled with its own number, so the read-back can tell whether frames were
      // kept in order: the second frame must start with 2.
      std::fill(frame.begin(), frame.end(), static_cast<uint8_t>(i + 1));
      ASSERT_EQ(writer.AddFrame(frame.data(), width, height), AviWriter::AddResult::added);
    }
    // The first frame fixes the size. A frame of another width is refused without ending the
    // recording and is not counted, so the file holds 3 + 1 = 4 frames.
    EXPECT_EQ(writer.AddFrame(frame.data(), 400, height), AviWriter::AddResult::refusedSize);
    EXPECT_EQ(writer.AddFrame(frame.data(), width, height), AviWriter::AddResult::added) << "the recording goes on";
    EXPECT_FALSE(fs::exists(path)) << "the target appears only when the file is complete";
    ASSERT_TRUE(writer.Close());
  }
  // Reading with true as the second argument is what this test needs to look into the frame data;
  // the other tests read without it.
  const AviFileInfo info = ReadAviFile(ReadBytes(path), true);
  ASSERT_TRUE(info.valid) << info.error;
  EXPECT_EQ(info.width, 800u);
  EXPECT_EQ(info.height, 6u);
  EXPECT_EQ(info.frames, 4u);
  // The index must list every frame written, so it is compared with the same count as the frames.
  EXPECT_EQ(info.indexEntries, 4u);
  EXPECT_EQ(info.streamType, "vids");
  EXPECT_EQ(info.handler, "DIB ");
  EXPECT_EQ(info.bitCount, 24u);
  EXPECT_EQ(info.scale, 3u);
  EXPECT_EQ(info.rate, 100u);
  ASSERT_EQ(info.frameData.size(), 4u);
  EXPECT_EQ(info.frameData[1].front(), 2);
  EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(path.string()).empty());
}

// A recording killed before it closes: the file recorded before keeps its bytes, and the frames
// streamed so far lie in a temporary of the target that the next recording of it removes.
TEST(AviWriter, ARecordingKilledBeforeItClosesLeavesNoFileTheNextWriteKeeps) {
  const fs::path path = Scratch("killed.avi");
  const std::vector<uint8_t> frame(8 * 4 * 3, 7);
  // Makes one complete recording and returns false if a frame was not added or the file could not
  // be closed.
  const auto record = [&](int frames) {
    AviWriter writer(path.string(), AviTimingFor(50, 1));
    for (int i = 0; i < frames; ++i)
      if (writer.AddFrame(frame.data(), 8, 4) != AviWriter::AddResult::added) return false;
    return writer.Close();
  };
  ASSERT_TRUE(record(2));
  const std::vector<uint8_t> before = ReadBytes(path);
  const fs::path folder = path.parent_path();
  // Lists what lies beside the target. The folder is shared with the other tests of this process,
  // so only names containing killed are taken.
  const auto others = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().find("killed") != std::string::npos && entry.path() != path)
        names.push_back(entry.path().filename().string());
    return names;
  };
  // The recording has to die without its destructor or Close running, which only a separate
  // process can do while the test goes on.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AviWriter writer(path.string(), AviTimingFor(50, 1));
    for (int i = 0; i < 5; ++i) writer.AddFrame(frame.data(), 8, 4);
    // SIGKILL discards whatever still sits in stdio buffers, so they are written out first.
    std::fflush(nullptr);
    ::kill(::getpid(), SIGKILL);
    // Reached only if the kill did not work. _exit runs no static destructors, so the child would
    // not delete the scratch folder the parent still uses.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child must have died by the signal; an ordinary exit with code 3 would mean the
  // interrupted state was never created.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(ReadBytes(path), before) << "the recording before is kept";
  ASSERT_EQ(others().size(), 1u) << "the killed recording's frames lie beside the target";
  // The new recording goes to the same target, and it must both succeed and clear away the frames
  // left by the dead process.
  ASSERT_TRUE(record(3));
  EXPECT_TRUE(others().empty()) << "left beside the target: " << (others().empty() ? "" : others().front());
  const AviFileInfo info = ReadAviFile(ReadBytes(path));
  ASSERT_TRUE(info.valid) << info.error;
  EXPECT_EQ(info.frames, 3u);
}

TEST(AviWriter, TimingIsExactForFractionalRates) {
  const AviTiming whole = AviTimingFor(120.0, 2);
  // The pair is kept as given, not reduced: 120 over 2 plays at 60 frames a second.
  EXPECT_EQ(whole.scale, 2u);
  EXPECT_EQ(whole.rate, 120u);
  const AviTiming fractional = AviTimingFor(59.94, 1);
  // A fractional rate is scaled by 1000 to stay whole: 59.94 becomes 59940 over 1000.
  EXPECT_EQ(fractional.scale, 1000u);
  EXPECT_EQ(fractional.rate, 59940u);
  EXPECT_EQ(AviTimingFor(0.0, 0).rate, 1u) << "a zero rate is one frame a second, a step below 1 is 1";
}

TEST(AviWriter, StopsBeforeTheLimitWithAValidFileAndReportsAFailedWrite) {
  const fs::path path = Scratch("full.avi");
  fs::remove(path);
  std::vector<uint8_t> frame(4 * 4 * 3, 9);
  AviWriter writer(path.string(), AviTimingFor(50, 1));
  // Room for exactly two frames: each takes an 8-byte chunk header and 4 * 4 * 3 = 48 bytes, and
  // the index takes 8 bytes plus 16 for each frame. With the remaining 224 bytes that is 376 in
  // all, so a third frame, needing 72 more, is reported as full.
  writer.SetSizeLimitForTest(224 + 2 * (8 + 48) + 8 + 32);
  EXPECT_EQ(writer.AddFrame(frame.data(), 4, 4), AviWriter::AddResult::added);
  EXPECT_EQ(writer.AddFrame(frame.data(), 4, 4), AviWriter::AddResult::added);
  EXPECT_EQ(writer.AddFrame(frame.data(), 4, 4), AviWriter::AddResult::full);
  // Being full is not an error: the file still closes normally and holds the two frames accepted
  // before the limit.
  ASSERT_TRUE(writer.Close());
  const AviFileInfo info = ReadAviFile(ReadBytes(path));
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.frames, 2u);

  const fs::path refused = Scratch("refused.avi");
  // Makes the last stage of the safe write fail, so the frames are accepted but Close cannot put
  // the file in place.
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename);
  AviWriter failing(refused.string(), AviTimingFor(50, 1));
  failing.AddFrame(frame.data(), 4, 4);
  EXPECT_FALSE(failing.Close());
  // The injected fault is global, so it is switched off here; otherwise it could reach later
  // writes in this process.
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_FALSE(failing.Error().empty());
  EXPECT_FALSE(fs::exists(refused));
}

TEST(AviReader, RefusesDamagedFiles) {
  EXPECT_FALSE(ReadAviFile({}).valid);
  // A 20-byte file whose list claims 0xFFFF = 65535 bytes; the reader must compare the claimed
  // size with what is there before following it.
  std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 100, 0, 0, 0, 'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T', 0xFF, 0xFF, 0, 0};
  EXPECT_FALSE(ReadAviFile(bytes).valid);
}

TEST(AnimationExport, FrameRateChoicesAndStep) {
  // The choices are the point rate divided by 1, 2, 3 and so on. For 100 the list ends at 100 / 6
  // = 16.67, since 100 / 7 = 14.29 is left out, while 120 / 8 = 15 is still offered.
  const FrameRateChoices hundred = FrameRateChoicesFor(100.0f);
  EXPECT_EQ(hundred.entries, (std::vector<std::string>{"100.000000", "50.000000", "33.333332", "25.000000",
                                                       "20.000000", "16.666666"}));
  // The selected index counts from 0, so 5 is the last and slowest of the six entries.
  EXPECT_EQ(hundred.selected, 5);
  const FrameRateChoices hundredTwenty = FrameRateChoicesFor(120.0f);
  ASSERT_EQ(hundredTwenty.entries.size(), 8u);
  EXPECT_EQ(hundredTwenty.entries[6], "17.142857");
  EXPECT_EQ(hundredTwenty.entries[7], "15.000000");
  EXPECT_EQ(FrameRateChoicesFor(0.0f).entries, (std::vector<std::string>{"1.000000"}));

  // The step is the point rate over the chosen rate, rounded: 100 / 33.333332 is slightly more
  // than 3 and gives 3. A rate of 0 means every frame, a point rate of 0 counts as 1, and a rate
  // that is negative or above the point rate is refused.
  const struct {
    float pointRate;
    double rate;
    bool ok;
    int32_t step;
  } cases[] = {{100, 100, true, 1}, {100, 0, true, 1}, {100, 50, true, 2}, {100, 33.333332, true, 3},
               {0, 1, true, 1},     {100, 150, false, 0}, {100, -1, false, 0}};
  for (const auto& c : cases) {
    int32_t step = 0;
    std::string error;
    EXPECT_EQ(FrameStepFor(c.pointRate, c.rate, step, error), c.ok) << c.rate;
    if (c.ok) EXPECT_EQ(step, c.step) << c.rate;
    if (!c.ok) EXPECT_EQ(error, "Invalid frame rate.");
  }
}

TEST(AnimationExport, VideoSizePresets) {
  // An index of 1 or more is a preset, 0 is a custom size, and -1 is a size that is empty or zero,
  // including the text -0.
  const struct {
    const char *width, *height;
    int32_t index;
  } cases[] = {{"640", "480", 5}, {" 320 ", "240\t", 8}, {"500", "400", 0}, {"", "480", -1},
               {"0", "480", -1},  {"720", "576", 1},     {"500", "0", -1},
               // Each size read whole by the number rule: "6.4e2" is 640; a text that is no whole
               // number ("640abc", "6,4", "nan", an expression) is a custom size to edit as it stands.
               {"6.4e2", "4.8e2", 5}, {"+320", "240", 8}, {"640abc", "480", 0}, {"640", "480abc", 0},
               {"6,4", "480", 0},     {"nan", "480", 0},  {"640", "2*240", 0},  {"70000", "480", 0},
               {"-0", "480", -1},     {"640", "-0", -1}};
  for (const auto& c : cases) {
    // The lookup takes both texts by reference and trims them, so each case works on its own
    // copies.
    std::string w = c.width, h = c.height;
    EXPECT_EQ(VideoSizePresetIndex(w, h), c.index) << c.width << " x " << c.height;
  }
  std::string w = " 320 ", h = "240 ";
  VideoSizePresetIndex(w, h);
  EXPECT_EQ(w, "320");
  EXPECT_EQ(h, "240");
}

TEST(AnimationExport, RecordingWritesEveryDivisorthFrameOfTheRange) {
  RecordingSession session;
  // The arguments are the first frame, the last frame and the divisor: from 3 by 2 gives 3, 5 and
  // 7. Frame 8 is inside the range but not on the step, and frame 2 comes before the start and is
  // only waited through.
  session.Arm(3, 8, 2);
  std::vector<int32_t> written;
  bool finished = false;
  for (int32_t frame = 2; frame <= 10 && !finished; ++frame) {
    const auto step = session.OnFrame(frame);
    if (step == RecordingSession::Step::write || step == RecordingSession::Step::writeAndFinish)
      written.push_back(frame);
    finished = step == RecordingSession::Step::writeAndFinish || step == RecordingSession::Step::finish;
  }
  EXPECT_EQ(written, (std::vector<int32_t>{3, 5, 7}));
  EXPECT_TRUE(finished);
  // The session disarms itself when it finishes; no separate call to stop it is needed.
  EXPECT_FALSE(session.Armed());

  session.Arm(1, 3, 1);  // from frame 1: the bar sits on the last frame first and wraps
  EXPECT_EQ(session.OnFrame(100), RecordingSession::Step::waiting);
  EXPECT_EQ(session.OnFrame(1), RecordingSession::Step::write);
  EXPECT_EQ(session.OnFrame(2), RecordingSession::Step::write);
  EXPECT_EQ(session.OnFrame(5), RecordingSession::Step::finish) << "past the end: it ends, the frame not written";

  session.Arm(4, 4, 1);
  EXPECT_EQ(session.OnFrame(4), RecordingSession::Step::writeAndFinish) << "end equal to start";
  session.Arm(4, 9, 1);
  // Once a frame has been written, a frame below the start no longer means waiting: playback has
  // gone round, and recording on would write the range twice.
  session.OnFrame(4);
  EXPECT_EQ(session.OnFrame(2), RecordingSession::Step::finish) << "the start reached again";
}

TEST(AnimationExport, VideoFollowsTheAnimation) {
  // While the animation runs, the video is started if it is not playing or if the animation is at
  // its first frame, and is otherwise left alone. When the animation stands still, the video is
  // moved to the frame instead, whether it was playing or not.
  const struct {
    bool animating, playing;
    int32_t frame, first;
    VideoAction action;
  } cases[] = {{true, true, 5, 1, VideoAction::none},  {true, true, 1, 1, VideoAction::play},
               {true, false, 5, 1, VideoAction::play}, {false, true, 5, 1, VideoAction::seek},
               {false, false, 1, 1, VideoAction::seek}};
  for (const auto& c : cases) EXPECT_EQ(VideoActionFor(c.animating, c.playing, c.frame, c.first), c.action);
  EXPECT_EQ(SynchronizedDefaultColour(2), 0xFF0900u);
  EXPECT_EQ(SynchronizedDefaultColour(6), 0xFFFFFFu);
}

}  // namespace
}  // namespace kw::view3d

#include "view3d/scene/time_slider.h"

namespace kw::view3d {
namespace {

TEST(PlayRangeMarkers, PressesGrabTheNearerMarkerAndDragsKeepThemApart) {
  // A channel of 500 pixels from x = 10 over 1000 frames: 2 frames a pixel.
  EXPECT_EQ(FrameUnderPointer(260, 10, 510, 1000), 500);
  // The pair is the first and last frame of the range. A press picks a marker only if it lies
  // close enough to it in frames.
  PlayRangeMarkers m{100, 900};
  m.Press(61, false, 10, 510, 1000);  // frame 102, within 3 + 5 of the start
  EXPECT_TRUE(m.startGrabbed);
  m.Press(61, true, 10, 510, 1000);
  EXPECT_FALSE(m.startGrabbed) << "a press inside the channel grabs nothing";
  m.Press(200, false, 10, 510, 1000);  // frame 380: too far from both
  EXPECT_FALSE(m.startGrabbed || m.endGrabbed);
  // The pointer at 458 gives (458 - 10) * 2 = 896, which is 4 frames from the end marker at 900.
  m.Press(458, false, 10, 510, 1000);  // frame 896
  ASSERT_TRUE(m.endGrabbed);
  m.Drag(5, 10, 510, 1000);  // before the start, clamped to 1: the start is pushed below it
  EXPECT_EQ(m.first, 1);
  EXPECT_EQ(m.last, 2);
  m.Release();
  // With no marker grabbed, a drag reports that it changed nothing.
  EXPECT_FALSE(m.Drag(300, 10, 510, 1000));
  // The two flags after the range are the grabbed states, so the start marker is already held
  // without a press.
  PlayRangeMarkers s{10, 20, true, false};
  s.Drag(510, 10, 510, 1000);  // past the end: the start at 1000 pushes the end to it
  EXPECT_EQ(s.last, 1000);
  EXPECT_EQ(s.first, 999);
}

TEST(PlayRangeMarkers, TypedRangesAndTheReleasedThumbStayInsideTheRange) {
  EXPECT_EQ(CommitFirstFrame(0, 1, 50), 1);
  // The first frame has to stay below the last one, so typing 50 when the range ends at 50 gives
  // 49.
  EXPECT_EQ(CommitFirstFrame(50, 1, 50), 49);
  EXPECT_EQ(CommitFirstFrame(7, 1, 1), 1) << "a one-frame range keeps frame 1";
  // In the same way the last frame stays above the first: 10 typed over a start of 10 becomes 11.
  EXPECT_EQ(CommitLastFrame(10, 10, 300), 11);
  EXPECT_EQ(CommitLastFrame(999, 10, 300), 300);
  // The limit of the file wins over the gap of one frame: 1 + 1 = 2 would lie past the only frame
  // there is.
  EXPECT_EQ(CommitLastFrame(1, 1, 1), 1);
  // A thumb let go outside the range goes to the nearer end; both ends belong to the range.
  EXPECT_EQ(ReleasedFrame(3, 10, 20), 10);
  EXPECT_EQ(ReleasedFrame(20, 10, 20), 20);
  EXPECT_EQ(ReleasedFrame(15, 10, 20), 15);
}

}  // namespace
}  // namespace kw::view3d
