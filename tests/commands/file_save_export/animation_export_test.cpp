// Export_3D_Animation_To_Image and Export_3D_Animation_To_Video against a recording 3D view.
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/file_save_export/animation_export_commands.h"
#include "commands/file_save_export/export_fixture.h"
#include "core/safe_write.h"
#include "core/scratch_folder.h"
#include "workspace/animation_view.h"

namespace {

namespace fs = std::filesystem;

// One prepared image: the path as the command asked for it, before any extension is added, and the
// frame the view stood on at that moment.
struct Capture {
  std::string path;
  int32_t frame, width, height;
};

// One object answers for both interfaces, so the frame set through SetCurrentFrame is the frame a
// later capture records. Requests are stored in plain members that the tests read back, and the
// flags let a test choose how the view responds.
class FakeAnimationView : public kw::workspace::IAnimationView, public kw::workspace::IAnimationControl {
 public:
  bool Exists() const override { return true; }
  int32_t CurrentFrame() const override { return frame; }
  void SetCurrentFrame(int32_t f) override { frame = f; }
  // Prepares and commits in one step. The entry in captures is added during preparation, so it
  // stays there even when the commit fails.
  bool CaptureImage(const std::string& path, int32_t width, int32_t height, std::string& written,
                    std::string& error) override {
    kw::core::PreparedWrite prepared;
    if (!PrepareImage(path, width, height, {}, prepared, written, error)) return false;
    if (const kw::core::SafeWriteResult result = prepared.Commit(); !result) {
      // A refusal with a reason of its own keeps that wording; otherwise the message of the error
      // code is passed on, so the caller gets a text either way.
      error = result.reason.empty() ? result.error.message() : result.reason;
      return false;
    }
    return true;
  }
  // Prepared as the real view prepares its images, through the safe write.
  bool PrepareImage(const std::string& path, int32_t width, int32_t height, const std::string&,
                    kw::core::PreparedWrite& prepared, std::string& written, std::string& error) override {
    // Tested before anything is recorded or prepared, so a failing view leaves captures as it was.
    if (failCaptures) {
      error = "the disk is full";
      return false;
    }
    // Only a lower-case ".png" ending is kept; everything else gains ".jpg", so "walk_3.gif" is
    // written as "walk_3.gif.jpg". The length test must come first: for a path under four
    // characters, size() - 4 would wrap around and substr would throw.
    const std::string target = path.size() >= 4 && path.substr(path.size() - 4) == ".png" ? path : path + ".jpg";
    // The content is the plain word "image", so tests can check names, frames and sizes but not
    // pixels.
    prepared = kw::core::PrepareSafeWriteBytes(target, "image");
    if (!prepared) {
      const kw::core::SafeWriteResult& result = prepared.Result();
      error = result.reason.empty() ? result.error.message() : result.reason;
      return false;
    }
    // Recorded once the write is prepared, not once it is committed. The entry keeps the requested
    // path, while the caller learns the real file name through written.
    captures.push_back({path, frame, width, height});
    written = target;
    return true;
  }
  bool ArmRecording(const kw::workspace::VideoRecordingRequest& request, std::string&) override {
    recordings.push_back(request);
    // With keepArmed false the request is accepted and stored, yet RecordingArmed answers false
    // straight afterwards.
    armed = keepArmed;
    return true;
  }
  bool RecordingArmed() const override { return armed; }
  // The recording ends as the view ends it: written, or with the reason it was not.
  bool FinishRecording(std::string& outcome) override {
    // Disarmed on both outcomes, so a failed recording does not leave the view armed for the next
    // command.
    armed = false;
    outcome = recordingFails.empty() ? "AVI Capture completed." : recordingFails;
    return recordingFails.empty();
  }
  void SetPlaying(bool on) override { playing = on; }
  void SetSpeedPosition(int32_t p) override { speed = p; }
  void SetFrameBox(int32_t f) override { frameBox = f; }

  // Speed and frame box start at -1, a value none of the tests expect, so a command that never set
  // them would be noticed.
  int32_t frame = 1, speed = -1, frameBox = -1;
  bool playing = false, armed = false, keepArmed = true, failCaptures = false;
  std::string recordingFails;  // the view's reason, when the recording is not written
  std::vector<Capture> captures;
  std::vector<kw::workspace::VideoRecordingRequest> recordings;
};

class AnimationExportTest : public ExportTest {
 protected:
  // The registered pointers refer to the member view, which is already constructed when this body
  // runs.
  AnimationExportTest() {
    kw::workspace::SetAnimationView(&view);
    kw::workspace::SetAnimationControl(&view);
    folder = scratch.path();
  }
  // The destructor body runs before the members are destroyed, so both registrations are cleared
  // while view still exists and no later test finds a dangling pointer.
  ~AnimationExportTest() override {
    kw::workspace::SetAnimationView(nullptr);
    kw::workspace::SetAnimationControl(nullptr);
  }
  FakeAnimationView view;
  ScratchFolder scratch;
  fs::path folder;
};

// One IMAGE_FILE_NAME for several files: the first file's image is written, the second's would
// replace it and is refused with an "Error!" naming it.
TEST_F(AnimationExportTest, ImageOfTheStartFrameOfEachFileKeepsTheFirstWhenTheyShareOnePath) {
  // The two numbers are the frame count and the frame rate: the video tests find 200 as the last
  // frame of such a file, and place an event at 0.5 s on frame 51.
  AddFile("walk", 200, 100);
  AddFile("run", 50, 100);
  const std::string path = (folder / "frame.png").string();
  Run("Export_3D_Animation_To_Image\n/FILE_NAME=ALL_FILES\n/IMAGE_FILE_NAME=" + path + "\n/START_FRAME=7\n;\n");
  // One capture for two files shows that the second was refused before the view was asked to
  // prepare its image.
  ASSERT_EQ(view.captures.size(), 1u);
  EXPECT_EQ(view.captures[0].frame, 7) << "an empty END_FRAME is the start frame";
  EXPECT_EQ(view.captures[0].width, 640);
  EXPECT_EQ(view.captures[0].height, 480);
  EXPECT_TRUE(Logged("\tExported File :\t" + path));
  EXPECT_TRUE(Logged("\tError! " + path + " would replace the file this command has just written; it was not written."));
  EXPECT_TRUE(PipelineTest::Lines(LOG_WARNING).empty());
}

TEST_F(AnimationExportTest, FramesOfTheSequenceAndTheRangeUnderGeneratedNames) {
  AddFile("walk.c3d", 20, 10);
  // Time becomes a frame by time * rate + 1: at 10 frames a second, 0.2 s is frame 3 and 0.4 s is
  // frame 5.
  AddLabel("walk.c3d", "RHS", {0.2f, 0.4f});
  // The closing slash makes this a folder, so the file names are generated from the trial's name
  // without its extension and the frame number, as in "walk_3.gif".
  const std::string prefix = folder.string() + "/";
  Run("Export_3D_Animation_To_Image\n/FILE_NAME=walk.c3d\n/IMAGE_FILE_NAME=" + prefix +
      "\n/APPEND_FRAME_TO_FILENAME=TRUE\n/IMAGE_FORMAT=GIF\n/START_FRAME=4\n/END_FRAME=25\n/EVENT_SEQUENCE=RHS+RHS\n"
      "/OUTPUT_WIDTH=2*160\n/OUTPUT_HEIGHT=240\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_FALSE(view.captures.empty());
  // RHS at 0.2 s and 0.4 s: frames 3 to 5, then the range 4..25 without those, cut at the last frame.
  std::vector<int32_t> frames;
  for (const Capture& c : view.captures) frames.push_back(c.frame);
  // Frame 3 lies before START_FRAME=4 and is still exported, because the event sequence is not cut
  // to the range. Frames 4 and 5 belong to both and appear once, which gives 3 + 15 = 18 images.
  std::vector<int32_t> expected{3, 4, 5};
  for (int32_t f = 6; f <= 20; ++f) expected.push_back(f);
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(view.captures[0].path, prefix + "walk_3.gif");
  EXPECT_EQ(view.captures[0].width, 320);
  int skipped = 0;
  for (const std::string& line : PipelineTest::Lines(LOG_INFORMATION)) skipped += line == "\tWarning! Frame doesn't exist for file.";
  EXPECT_EQ(skipped, 5) << "frames 21 to 25 lie past the last frame";
}

TEST_F(AnimationExportTest, ImageRefusals) {
  AddFile("walk", 20, 10);
  // Each row pairs parameters with the line they must log. A path ending in a slash is refused as
  // a folder only without APPEND_FRAME_TO_FILENAME; with it the path is taken as a folder, which
  // then has to exist.
  const struct {
    std::string parameters;
    std::string line;
  } cases[] = {
      {"/FILE_NAME=nothing\n/IMAGE_FILE_NAME=a.png\n", "\tError! Processing aborted because there are no input files."},
      {"/FILE_NAME=walk\n/IMAGE_FILE_NAME=" + folder.string() + "/\n", "\tError! IMAGE_FILE_NAME is a folder, not a file"},
      {"/FILE_NAME=walk\n/IMAGE_FILE_NAME=" + folder.string() + "/none/a.png\n", "\tError! Output Directory Does Not Exist"},
      {"/FILE_NAME=walk\n/IMAGE_FILE_NAME=" + folder.string() + "/none/\n/APPEND_FRAME_TO_FILENAME=TRUE\n",
       "\tError! Output Directory Does Not Exist"},
      {"/FILE_NAME=walk\n/IMAGE_FILE_NAME=a.png\n/OUTPUT_WIDTH=\n",
       "\tError! Processing aborted because no output width was specified"},
      {"/FILE_NAME=walk\n", "\tError! Processing aborted because there are no output files."},
  };
  for (const auto& c : cases) {
    Run("Export_3D_Animation_To_Image\n" + c.parameters + ";\n");
    EXPECT_TRUE(Logged(c.line)) << c.parameters;
    EXPECT_GE(ErrorCount(), 1) << c.parameters;
  }
  // The rows above must all be refused before the view is reached.
  EXPECT_TRUE(view.captures.empty());
  view.failCaptures = true;
  Run("Export_3D_Animation_To_Image\n/FILE_NAME=walk\n/IMAGE_FILE_NAME=" + (folder / "x.png").string() + "\n;\n");
  EXPECT_EQ(ErrorCount(), 1) << "a failed save is one error";
}

// A size given by an expression is held to the largest side for each file: with the selection's
// value taken before the run, the file whose value passes it (here the last) is refused naming the
// parameter and the limit, and the others go on.
TEST_F(AnimationExportTest, AnExpressionsSizeAboveTheLargestSideRefusesItsFile) {
  AddFile("walk", 20, 10);
  AddFile("run", 20, 10);
  AddSignal("walk", "SIDE", SignalTypes::METRIC, {100.0f}, 1, true);
  AddSignal("run", "SIDE", SignalTypes::METRIC, {10000.0f}, 1, true);
  // With walk selected, the value taken before the run is 100 and passes. The 10000 of run is only
  // met when that file's turn comes.
  workspace.files->SetSelection("walk", false);
  const std::string refusal = "\tError! OUTPUT_HEIGHT holds \"METRIC::PROCESSED::SIDE\", which gives 10000 for run, "
                              "and is above 8192; nothing was done for run.";
  Run("Export_3D_Animation_To_Image\n/FILE_NAME=ALL_FILES\n/IMAGE_FILE_NAME=" + folder.string() +
      "/\n/APPEND_FRAME_TO_FILENAME=TRUE\n/OUTPUT_HEIGHT=METRIC::PROCESSED::SIDE\n;\n");
  EXPECT_TRUE(Logged(refusal));
  EXPECT_EQ(ErrorCount(), 1);
  ASSERT_EQ(view.captures.size(), 1u);
  EXPECT_EQ(view.captures[0].height, 100);
  EXPECT_TRUE(PipelineTest::Lines(LOG_WARNING).empty());
  // The selection is still walk, so the video command too passes the first check and refuses run
  // by the same line, before arming the view.
  Run("Export_3D_Animation_To_Video\n/FILE_NAME=run\n/VIDEO_FILE_NAME=" + (folder / "run.avi").string() +
      "\n/OUTPUT_HEIGHT=METRIC::PROCESSED::SIDE\n;\n");
  EXPECT_TRUE(Logged(refusal));
  EXPECT_TRUE(view.recordings.empty());
}

TEST_F(AnimationExportTest, VideoArmsTheViewForTheWholeFileByDefault) {
  AddFile("walk", 200, 100);
  AddFile("walk2", 200, 100);
  Run("Export_3D_Animation_To_Video\n/FILE_NAME=ALL_FILES\n/VIDEO_FILE_NAME=/tmp/w.avi\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  // Both files name the same video, and only the first is recorded; the second accounts for the
  // single warning checked below.
  ASSERT_EQ(view.recordings.size(), 1u);
  const auto& request = view.recordings[0];
  EXPECT_EQ(request.startFrame, 1);
  EXPECT_EQ(request.endFrame, 200);
  EXPECT_EQ(request.divisor, 1);
  EXPECT_EQ(request.width, 320);
  EXPECT_EQ(request.height, 240);
  EXPECT_EQ(view.frameBox, 200) << "from frame 1 the bar starts on the last frame";
  EXPECT_EQ(view.speed, 2);
  EXPECT_TRUE(view.playing);
  EXPECT_TRUE(Logged("\tExported File :\t/tmp/w.avi"));
  EXPECT_EQ(PipelineTest::Lines(LOG_WARNING).size(), 1u) << "the video holds the first file's recording";
}

TEST_F(AnimationExportTest, VideoRangeBetweenEventsAndRefusals) {
  AddFile("walk", 200, 100);
  AddLabel("walk", "ON", {0.5f});
  AddLabel("walk", "OFF", {1.2f});
  view.keepArmed = false;
  Run("Export_3D_Animation_To_Video\n/FILE_NAME=walk\n/VIDEO_FILE_NAME=/tmp/w.avi\n/EVENT_SEQUENCE=ON+OFF\n"
      "/OUTPUT_FRAME_RATE_DIVISOR=2\n;\n");
  ASSERT_EQ(view.recordings.size(), 1u);
  // At 100 frames a second, ON at 0.5 s is frame 0.5 * 100 + 1 = 51 and OFF at 1.2 s is frame 121.
  EXPECT_EQ(view.recordings[0].startFrame, 51);
  EXPECT_EQ(view.recordings[0].endFrame, 121);
  EXPECT_EQ(view.recordings[0].divisor, 2);
  // The bar is set one frame before the start, here 51 - 1 = 50. A start at frame 1 has no frame
  // before it, so there the bar goes to the last frame.
  EXPECT_EQ(view.frameBox, 50);
  // Plain numbers log their value once, before the files; an expression logs its result per file.
  const auto results = [this] {
    std::vector<std::string> lines;
    for (const std::string& line : PipelineTest::Lines(LOG_INFORMATION))
      if (line.find("Expression") != std::string::npos) lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(results(), (std::vector<std::string>{"\tOUTPUT_FRAME_RATE_DIVISOR \tExpression Result :\t2",
                                                 "\tOUTPUT_WIDTH \tExpression Result :\t320",
                                                 "\tOUTPUT_HEIGHT \tExpression Result :\t240"}));
  // Emptied so that results() gives only the lines of the next run.
  log.entries.clear();
  Run("Export_3D_Animation_To_Video\n/FILE_NAME=walk\n/VIDEO_FILE_NAME=/tmp/w.avi\n/EVENT_SEQUENCE=ON+OFF\n"
      "/OUTPUT_WIDTH=2*160\n;\n");
  // The width leaves its place among the plain numbers and comes last, under another label,
  // because it is worked out when the file is processed.
  EXPECT_EQ(results(), (std::vector<std::string>{"\tOUTPUT_FRAME_RATE_DIVISOR \tExpression Result :\t1",
                                                 "\tOUTPUT_HEIGHT \tExpression Result :\t240",
                                                 "\tOutput Width \tExpression :\t2*160",
                                                 "\tOutput Width \tExpression Result :\t320"}));
  ASSERT_EQ(view.recordings.size(), 2u);
  // Drops the second run's request, so the count of 1 after the refusals proves that none of them
  // armed the view.
  view.recordings.pop_back();

  // The parameters are added to an otherwise valid command. The error flag separates refusals from
  // the missing event range, which logs a warning and no error.
  const struct {
    const char* parameters;
    const char* line;
    bool error;
  } cases[] = {
      {"/OUTPUT_WIDTH=0\n", "\tError! OUTPUT_WIDTH holds \"0\", which is below 1; the command was not run.", true},
      {"/OUTPUT_HEIGHT=\n", "\tError! Processing aborted because no output height was specified", true},
      {"/OUTPUT_FRAME_RATE_DIVISOR=0\n",
       "\tError! OUTPUT_FRAME_RATE_DIVISOR holds \"0\", which is below 1; the command was not run.", true},
      // An expression is tried on the selected files before the command runs.
      {"/OUTPUT_WIDTH=1-5\n", "\tError! OUTPUT_WIDTH holds \"1-5\", which is below 1; the command was not run.", true},
      {"/EVENT_SEQUENCE=NONE\n", "\tWarning! No valid event range was found", false},
  };
  for (const auto& c : cases) {
    Run(std::string("Export_3D_Animation_To_Video\n/FILE_NAME=walk\n/VIDEO_FILE_NAME=/tmp/w.avi\n") + c.parameters +
        ";\n");
    if (c.line != nullptr) EXPECT_TRUE(Logged(c.line)) << c.parameters;
    EXPECT_EQ(ErrorCount() > 0, c.error) << c.parameters;
    if (c.line == nullptr) EXPECT_EQ(PipelineTest::Lines(LOG_WARNING).size(), 1u) << c.parameters << " refuses the file";
  }
  EXPECT_EQ(view.recordings.size(), 1u);
}

// A recording whose file is not written (the view cut it short) says why and claims no file, and
// a video whose folder does not exist is refused before anything is recorded.
TEST_F(AnimationExportTest, AVideoThatIsNotWrittenIsAnErrorAndClaimsNoFile) {
  AddFile("walk", 200, 100);
  const std::string video = (folder / "w.avi").string();
  // The fake hands this text back as the outcome, and the command must repeat it after its own
  // prefix.
  view.recordingFails = "The recording of " + video + " stopped before its last frame; the file was not written.";
  Run("Export_3D_Animation_To_Video\n/FILE_NAME=walk\n/VIDEO_FILE_NAME=" + video + "\n;\n");
  EXPECT_TRUE(Logged("\tError! The video " + video + " was not written: " + view.recordingFails));
  EXPECT_FALSE(Logged("\tExported File :\t" + video));
  // The view was armed here; the failure only shows when the recording finishes.
  ASSERT_EQ(view.recordings.size(), 1u);

  log.entries.clear();
  // Cleared so that the next error can come only from the missing folder.
  view.recordingFails.clear();
  const std::string nowhere = (folder / "none" / "w.avi").string();
  Run("Export_3D_Animation_To_Video\n/FILE_NAME=walk\n/VIDEO_FILE_NAME=" + nowhere + "\n;\n");
  EXPECT_TRUE(Logged("\tError! The video " + nowhere + " cannot be recorded: its folder does not exist."));
  EXPECT_FALSE(Logged("\tExported File :\t" + nowhere));
  // The one request is still that of the first run.
  EXPECT_EQ(view.recordings.size(), 1u) << "nothing was armed";
}

}  // namespace
