// The 3D view's picking, image capture and AVI recording on a real OpenGL context (Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/safe_write.h"
#include "core/strings.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"
#include "road/road_fixture.h"
#include "road/road_model.h"
#include "view3d/scene/avi_writer.h"
#include "view3d/scene/pick_followers.h"
#include "view3d/scene/scene_fixture.h"
#include "view3d/view3d.h"
#include "workspace/animation_view.h"
#include "workspace/model_drawing.h"
#include "workspace/open_close.h"

namespace scene_test {
namespace {

namespace fs = std::filesystem;

// Shows a CView3d in a real window, projects known scene points through the view's own camera to
// pixels, sends clicks or keys there, and compares the status text, the selection lists, the
// written files or the model. ViewInteractionTest gives the view a copy of the fixture's
// workspace, so a test sets up workspace and options before ShowView and afterwards works through
// view->SceneRef(). Recordings advance one Tick at a time while Stepper moves the frame. The tests
// on sample 26 use real trials, with g_pViewOptions pointing at a local record, and skip when the
// trials or the X server are absent.
class StatusViews : public IWorkspaceViews {
 public:
  void SetStatusText(const std::string& text) override { status = text; }
  std::string status;
};

// Steps the view's frames 1..3 round, one at a time, while playing.
class Stepper : public kw::view3d::IFrameDriver {
 public:
  explicit Stepper(kw::view3d::Scene& scene) : scene_(scene) {}
  void StepFrame() override { StepOneFrame(); }
  // The frames run 1, 2, 3, 1; a current frame above 3 also goes back to 1.
  void StepOneFrame() override { scene_.currentFrame = scene_.currentFrame >= 3 ? 1 : scene_.currentFrame + 1; }
  bool Playing() const override { return playing; }
  // Cleared by a test to act as the user stopping the playback; the view learns of it at its next
  // Tick.
  bool playing = true;

 private:
  // The scene belongs to the view, and the view outlives a Stepper local to a test, so the test
  // detaches the driver with SetFrameDriver(nullptr) before it ends.
  kw::view3d::Scene& scene_;
};

class ViewInteractionTest : public SceneTest {
 protected:
  ViewInteractionTest() {
    // With the floor, the axes and the platforms off, a click beside the markers meets nothing and
    // must give "Ready".
    options->Set(VIEW_OPTION_LAB, false);
    options->Set(VIEW_OPTION_LAB_AXES, false);
    options->Set(VIEW_OPTION_FORCE_PLATFORMS, false);
    model.calibrated = {{0, 0, 0, 1}};  // a static calibration: picks are described
    workspace.model = &model;
    previousViews = kw::workspace::SetViews(&views);
  }
  // The registered views are global; without this they would still point at the destroyed fixture
  // in the next test.
  ~ViewInteractionTest() override { kw::workspace::SetViews(previousViews); }

  // Shows the view over a copy of the fixture's workspace; false without an X server.
  bool ShowView() {
    // False also comes back when the window is not exposed in time or the view has no context;
    // callers skip in each case.
    if (QGuiApplication::platformName() == "offscreen") return false;
    // The view owns this copy, so a later assignment to a member of workspace, such as mode, does
    // not reach it.
    auto owned = std::make_unique<FakeWorkspace>(workspace);
    auto* layout = new QVBoxLayout(&window);
    // Without margins the view fills the window: a 400 x 300 window gives a view 400 wide, which
    // the image test relies on.
    layout->setContentsMargins(0, 0, 0, 0);
    view = new kw::view3d::CView3d(&window, std::move(owned));
    layout->addWidget(view);
    window.resize(400, 300);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    view->SceneRef().camera.ResetCameraToDefault();
    view->SceneRef().State().camera.zoom = 4.0f;
    // With no frames moved, a Tick settles at the idle period instead of the fast one.
    view->SceneRef().framesMoved = 0;
    // Draw once before any test projects a point or clicks, so that the camera and the picture
    // belong to the window's present size.
    view->repaint();
    QTest::qWait(20);
    return view->context() != nullptr;
  }
  // Gives the pixel for a click at a scene point. Rounding to the nearest matters: 199.6 becomes
  // 200, where a bare cast would give 199. The result holds until the camera, the scene mode or
  // the drawn size changes, so project again after any of these.
  QPoint Project(float x, float y, float z) {
    const auto p = view->SceneRef().camera.ProjectToWindow(x, y, z);
    return {static_cast<int>(std::lround(p[0])), static_cast<int>(std::lround(p[1]))};
  }

  // Members go in reverse order, so the window, which deletes the view as its Qt child, is
  // destroyed while this object still exists.
  StatusViews views;
  IWorkspaceViews* previousViews = nullptr;
  QWidget window;
  kw::view3d::CView3d* view = nullptr;
};

// The plain click starts the list with target 1 and the Shift click appends target 2, so the order
// of the items is the order of picking.
TEST_F(ViewInteractionTest, AClickNamesAndSelectsAMarkerShiftAddsOneAndTheFloorIsReady) {
  if (!ShowView()) GTEST_SKIP() << "needs an X server with OpenGL";
  const QPoint rhee = Project(0.1f, 0.2f, 0.3f), lhee = Project(0.5f, 0.2f, 0.3f);
  QTest::mouseClick(view, Qt::LeftButton, {}, rhee);
  EXPECT_EQ(views.status, " Target: RHEE : 0.1000, 0.2000, 0.3000");
  EXPECT_EQ(view->SceneRef().selectedTargets.Items(), (std::vector<int32_t>{1}));
  QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, lhee);
  EXPECT_EQ(view->SceneRef().selectedTargets.Items(), (std::vector<int32_t>{1, 2}));
  // rfind with position 0 is a starts-with test: it returns 0 only when the text begins with this
  // prefix. The distance that follows is left unchecked.
  EXPECT_EQ(views.status.rfind(" Target: LHEE : 0.5000, 0.2000, 0.3000  Dist to sel: ", 0), 0u) << views.status;
  // Three pixels in from the top left corner, away from both markers.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(views.status, "Ready");
  EXPECT_EQ(view->SceneRef().selectedTargets.size(), 2u) << "a click on nothing changes no list";
}

// A click in event processing takes the marker's position at the view's frame and gives it, with
// the marker's name, to a shown Add Muscle dialog.
TEST_F(ViewInteractionTest, AClickedMarkerGoesWithItsPositionToTheShownAddMuscleDialog) {
  // Stands in for the dialog: it reports itself visible and keeps each point it is given as one
  // line of text, so the name and the position are compared together.
  struct MuscleDialog : kw::view3d::IPickFollowers {
    bool AddMuscleVisible() const override { return true; }
    void GiveMusclePoint(const std::string& name, const std::array<float, 3>& position) override {
      given.push_back(name + FormatStdString(" %.2f %.2f %.2f", position[0], position[1], position[2]));
    }
    std::vector<std::string> given;
  } dialog;
  // The registration is global and the dialog is a local, so it is withdrawn on both ways out:
  // before the skip, which returns at once, and right after the click.
  kw::view3d::SetPickFollowers(&dialog);
  // Set before ShowView, which copies the workspace into the view.
  workspace.mode = 1;
  if (!ShowView()) {
    kw::view3d::SetPickFollowers(nullptr);
    GTEST_SKIP() << "needs an X server with OpenGL";
  }
  QTest::mouseClick(view, Qt::LeftButton, {}, Project(0.5f, 0.2f, 0.3f));
  kw::view3d::SetPickFollowers(nullptr);
  EXPECT_EQ(dialog.given, (std::vector<std::string>{"LHEE 0.50 0.20 0.30"}));
  // The comparison is exact, so the position has to be the marker's own data; one worked back from
  // the rounded pixel would hardly give 0.5, 0.2 and 0.3 to the last bit.
  EXPECT_EQ(view->PickedPosition(), (std::array<float, 3>{0.5f, 0.2f, 0.3f}));
}

TEST_F(ViewInteractionTest, ASegmentOfTrianglesAndQuadsIsPickedWithoutDisplayLists) {
  // A box of quads with a triangle fan on top: lists of mixed primitives crash Mesa in selection.
  GraphicsModel& g = *model.geometry;
  // Half the edge of the box: corners 0 to 7 lie at plus or minus 0.08, and vertex 8, the tip of
  // the fan, at (0, 0, 0.16).
  const float s = 0.08f;
  g.vertices = {-s, -s, -s, s, -s, -s, s, s, -s, -s, s, -s, -s, -s, s, s, -s, s, s, s, s, -s, s, s, 0, 0, 2 * s};
  // Each vertex's position doubles as its normal, pointing away from the box's centre, so vertex
  // and normal share one index.
  g.normals = g.vertices;
  // 27 floats make 9 vertices; the counts are kept apart from the arrays and must agree with them.
  g.vertexCount = g.normalCount = 9;
  // A face is its corner count, then zero-based vertex indices. The five quads are the bottom and
  // the four sides; the top is closed by triangles 4-5, 5-6, 6-7 and 7-4, each meeting at vertex
  // 8. A triangle's fourth index is a filler 0.
  g.faces = {{GeometryFace{4, {0, 1, 2, 3}}, GeometryFace{4, {0, 1, 5, 4}}, GeometryFace{4, {1, 2, 6, 5}},
              GeometryFace{4, {2, 3, 7, 6}}, GeometryFace{4, {3, 0, 4, 7}}, GeometryFace{3, {4, 5, 8, 0}},
              GeometryFace{3, {5, 6, 8, 0}}, GeometryFace{3, {6, 7, 8, 0}}, GeometryFace{3, {7, 4, 8, 0}}}};
  // One entry for each face in the same order, so a face added above needs one here. Each holds
  // three normals, also for a quad: face {0, 1, 5, 4} takes 0, 1, 5.
  g.faceNormals = {{FaceNormals{0, 1, 2}, FaceNormals{0, 1, 5}, FaceNormals{1, 2, 6}, FaceNormals{2, 3, 7},
                    FaceNormals{3, 0, 4}, FaceNormals{4, 5, 8}, FaceNormals{5, 6, 8}, FaceNormals{6, 7, 8},
                    FaceNormals{7, 4, 8}}};
  // Called once the vertices, counts, faces and normals are all in place.
  g.ValidateMesh();
  PoseTheShank();
  // A marker in front of the shank could otherwise take the click.
  options->Set(VIEW_OPTION_TARGETS, false);
  options->Set(VIEW_OPTION_SEGMENTS, true);
  options->Set(VIEW_OPTION_SEGMENT_GEOMETRY, true);
  if (!ShowView()) GTEST_SKIP() << "needs an X server with OpenGL";
  view->SetCurrentFrame(1);
  view->repaint();  // compiles the geometry's display list in render mode
  QTest::qWait(20);
  // This point has to lie on the shank as PoseTheShank places it; change the pose and the point
  // together.
  const QPoint shank = Project(0.1f, 0.5f, 0.4f);
  QTest::mouseClick(view, Qt::LeftButton, {}, shank);
  EXPECT_EQ(views.status, " Segment: Shank");
  EXPECT_EQ(view->SceneRef().selectedSegments.Items(), (std::vector<int32_t>{1}));
}

// Reads a whole file unchanged: binary mode and the stream buffer iterator keep line ends and
// blanks. A file that cannot be opened gives an empty vector, so two absent files would compare
// equal; the recording test checks that the video is valid before it compares.
std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ViewInteractionTest, ImagesOfEachFormatAtTheAskedSizeWithTheMarkerWhereItIsDrawn) {
  if (!ShowView()) GTEST_SKIP() << "needs an X server with OpenGL";
  const fs::path folder = fs::path(settings.path()) / "images";
  fs::create_directories(folder);
  // The interface's CaptureImage writes a file; CView3d also has one without arguments that
  // returns a QImage, so the call goes through the interface.
  kw::workspace::IAnimationView& animation = kw::workspace::AnimationView();
  ASSERT_EQ(&animation, static_cast<kw::workspace::IAnimationView*>(view));
  // The names cover an upper-case extension, which is accepted, and ".jpeg", which is not taken as
  // a known one: ".jpg" is appended, giving frame.jpeg.jpg.
  for (const char* name : {"frame.png", "frame.JPG", "frame.bmp", "frame.gif", "frame.jpeg"}) {
    std::string written, error;
    ASSERT_TRUE(animation.CaptureImage((folder / name).string(), 320, 200, written, error)) << error;
    if (std::string(name) == "frame.jpeg") EXPECT_EQ(written, (folder / "frame.jpeg.jpg").string());
    QImageReader reader(QString::fromStdString(written));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << written << ": " << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(320, 200)) << name;
    // Read from the file's contents, so a file with the right extension but another format inside
    // fails.
    const QByteArray format = QImageReader::imageFormat(QString::fromStdString(written));
    // substr(6) drops "frame.", leaving "png" for frame.png. JPG and jpeg are mapped by hand
    // because Qt calls that format "jpeg".
    EXPECT_EQ(format.toStdString(), std::string(name).substr(6) == "JPG" || std::string(name) == "frame.jpeg" ? "jpeg"
                                                                                                           : std::string(name).substr(6))
        << name;
    // The camera of the 320 x 200 frame puts the marker here.
    const QPoint marker = Project(0.1f, 0.2f, 0.3f);
    // Projected inside the loop, after the capture, since the pixel belongs to the captured frame
    // and not to the 400 x 300 window.
    const QColor c = image.pixelColor(marker);
    EXPECT_GT(c.red(), 50) << name;
    // The marker is grey, so red and green agree; the margin is wide because JPEG is lossy and GIF
    // holds at most 256 colours.
    EXPECT_NEAR(c.red(), c.green(), 24) << name;
    // Near the lower right corner, whose last pixel is (319, 199).
    EXPECT_LT(image.pixelColor(317, 197).red(), 20) << name << " background";
  }
  EXPECT_EQ(view->width(), 400) << "the window keeps its size";
  std::string written, error;
  // A folder that does not exist makes the capture fail with a reason; it is not created.
  EXPECT_FALSE(animation.CaptureImage((folder / "none" / "x.png").string(), 32, 32, written, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ViewInteractionTest, ARecordingWritesTheRangeOneFramePerTickAndFfprobeAgrees) {
  if (!ShowView()) GTEST_SKIP() << "needs an X server with OpenGL";
  Stepper stepper(view->SceneRef());
  view->SetFrameDriver(&stepper);
  const fs::path path = fs::path(settings.path()) / "walk.avi";
  // Frames 2 to 3 at 162 x 120, a width chosen to be no multiple of 4.
  kw::workspace::VideoRecordingRequest request{kPath, path.string(), 2, 3, 1, 162, 120};
  std::string error;
  ASSERT_TRUE(view->ArmRecording(request, error)) << error;
  EXPECT_FALSE(view->ArmRecording(request, error)) << "one recording at a time";
  // Playback starts one frame before the range, so frame 1 must not be counted among the two
  // written.
  view->SetCurrentFrame(1);
  // The limit of ten ticks turns a recording that never ends into a failure on the next line
  // instead of a hang.
  for (int tick = 0; tick < 10 && view->RecordingArmed(); ++tick) view->Tick();
  EXPECT_FALSE(view->RecordingArmed());
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text, "AVI Capture completed.");
  const kw::view3d::AviFileInfo info = kw::view3d::ReadAviFile(Bytes(path));
  ASSERT_TRUE(info.valid) << info.error;
  // 162 / 4 is 40 whole, and 40 x 4 is 160.
  EXPECT_EQ(info.width, 160u) << "the width cut to a multiple of 4";
  EXPECT_EQ(info.height, 120u);
  EXPECT_EQ(info.frames, 2u);
  // Rate over scale is the frame rate: 100 / 1 is 100 frames a second, which ffprobe reports as
  // 100/1.
  EXPECT_EQ(info.rate, 100u);
  EXPECT_EQ(info.scale, 1u);

  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  // Without ffprobe on the path this cross-check is passed over and the test can still succeed.
  if (!ffprobe.isEmpty()) {
    QProcess probe;
    // Counting the frames makes ffprobe read the stream, so the 2 does not rest on the header
    // alone.
    probe.start(ffprobe, {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                          "stream=codec_name,width,height,nb_read_frames,r_frame_rate", "-of", "csv=p=0",
                          QString::fromStdString(path.string())});
    ASSERT_TRUE(probe.waitForFinished(20000));
    // ffprobe prints the fields in its own order, not the order asked for: the frame rate comes
    // before the frame count.
    EXPECT_EQ(probe.readAllStandardOutput().trimmed().toStdString(), "rawvideo,160,120,100/1,2");
  }

  std::string outcome;
  // The outcome can still be fetched after the recording has ended and shown its box.
  EXPECT_TRUE(view->FinishRecording(outcome));
  EXPECT_EQ(outcome, "AVI Capture completed.");

  // Stopping the playback while armed cuts the recording short: it is not written, the old video
  // stays whole, and the command waiting is told so (no box).
  const std::vector<uint8_t> recorded = Bytes(path);
  view->SetCurrentFrame(1);
  stepper.playing = true;
  // Three frames are asked for and the playback stops after one tick, so the range cannot be
  // complete.
  ASSERT_TRUE(view->ArmRecording({kPath, path.string(), 1, 3, 1, 64, 48}, error));
  view->Tick();
  stepper.playing = false;
  // The stop takes effect here: this tick finds Playing() false and ends the recording.
  view->Tick();
  EXPECT_FALSE(view->RecordingArmed());
  EXPECT_FALSE(view->FinishRecording(outcome));
  EXPECT_EQ(outcome, "The recording of " + path.string() + " stopped before its last frame; the file was not written.");
  // The new recording has the same path as the finished one, so equal bytes show that nothing was
  // written over it; the next line shows that no temporary file was left beside it.
  EXPECT_EQ(Bytes(path), recorded);
  EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(path.string()).empty());
  // The stepper is a local and the view lives on in the fixture, so the pointer is cleared before
  // the stepper goes.
  view->SetFrameDriver(nullptr);
}

// Neither a recording nor a picture of the view replaces a file the program has read, nor one in a
// folder that is not there: each is refused before anything is drawn, saying why.
TEST_F(ViewInteractionTest, ARecordingOrAPictureNeverReplacesAFileTheProgramHasRead) {
  if (!ShowView()) GTEST_SKIP() << "needs an X server with OpenGL";
  const fs::path read = fs::path(settings.path()) / "read.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is opened for reading, and that opening is what notes it as read.
  std::ofstream(read, std::ios::binary) << "read by the program";
  { std::ifstream noted = kw::platform::OpenInputFile(read); }
  std::string error;
  EXPECT_FALSE(view->ArmRecording({kPath, read.string(), 1, 3, 1, 64, 48}, error));
  EXPECT_EQ(error, "it would replace the file " + read.string() + ", which the program has read");
  EXPECT_FALSE(view->RecordingArmed());
  EXPECT_FALSE(view->ArmRecording({kPath, (fs::path(settings.path()) / "none" / "v.avi").string(), 1, 3, 1, 64, 48}, error));
  EXPECT_EQ(error, "its folder does not exist");
  std::string written;
  kw::workspace::IAnimationView& animation = *view;
  const fs::path picture = fs::path(settings.path()) / "read.png";
  std::ofstream(picture, std::ios::binary) << "a picture read";
  { std::ifstream noted = kw::platform::OpenInputFile(picture); }
  {
    // In force up to the closing brace; the refusal of the picture is tested under this guard,
    // while the recordings above are refused without one here.
    const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
    EXPECT_FALSE(animation.CaptureImage(picture.string(), 32, 32, written, error));
  }
  EXPECT_NE(error.find("which the program has read"), std::string::npos) << error;
  // The refusal has to leave the contents alone, not merely return false.
  std::ifstream in(picture, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a picture read");
  // The noted files outlast this test, so they are forgotten here and do not affect later ones.
  kw::platform::ForgetFilesRead();
}

}  // namespace
}  // namespace scene_test

namespace {

// The walking trial of sample 26 with the lower-body hybrid model calibrated on the standing trial.
TEST(ViewInteractionOnSample26, AClickOnAMarkerOfTheWalkingTrialNamesItAndTheFloorIsReady) {
  if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs an X server";
  if (!std::filesystem::exists(road::StandingPath()) || !std::filesystem::exists(road::WalkingPath()))
    GTEST_SKIP() << "the trials of sample 26 are absent";
  road::RoadWorkspace w;
  LinkModel_Hybrid* model = road::CalibrateOnTheWalk(w);
  ASSERT_NE(model, nullptr);
  ZIdCapDataFile* walking = w.Walking();
  ASSERT_NE(walking, nullptr);
  CViewOptions options;
  // A global pointer to a local record. The inner block destroys the window and its view first,
  // and the pointer is cleared at the end, before the record itself goes.
  g_pViewOptions = &options;
  options.Set(VIEW_OPTION_LAB, false);
  options.Set(VIEW_OPTION_FORCE_PLATFORMS, false);
  auto scenery = std::make_unique<kw::view3d::DocumentSceneWorkspace>();
  scenery->SetActiveFile(walking);
  scenery->SetSceneReady();
  {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new kw::view3d::CView3d(&window, std::move(scenery));
    layout->addWidget(view);
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    kw::view3d::Scene& scene = view->SceneRef();
    scene.SetSceneMode(kw::view3d::kSceneAnimation);
    scene.framesMoved = 0;
    // The same frame as in the sample lookup below; with different ones the click would miss a
    // moving marker.
    view->SetCurrentFrame(200);
    view->repaint();
    QTest::qWait(20);
    // The first marker present at the frame.
    int32_t marker = 0;
    float p[3] = {0, 0, 0};
    // Targets are numbered from 1, and 0 means none found yet. The loop ends as soon as marker is
    // set, so p still holds that marker's coordinates afterwards.
    for (int32_t i = 1; i <= walking->m_PointsUsed && marker == 0; ++i) {
      for (int c = 0; c < 3; ++c) p[c] = walking->GetTargetSample(i, 200, c, false);
      // A coordinate of -999999 marks a missing sample. Targets without a name are passed over
      // too, since the expected text is built from the name.
      if (p[0] != -999999.0f && !walking->GetTargetName(i).empty()) marker = i;
    }
    ASSERT_GT(marker, 0);
    const auto at = scene.camera.ProjectToWindow(p[0], p[1], p[2]);
    const QPoint point(static_cast<int>(std::lround(at[0])), static_cast<int>(std::lround(at[1])));
    QTest::mouseClick(view, Qt::LeftButton, {}, point);
    const std::string expected = " Target: " + walking->GetTargetName(marker) + " : ";
    EXPECT_EQ(view->LastDescription().rfind(expected, 0), 0u) << view->LastDescription();
    EXPECT_EQ(scene.selectedTargets.size(), 1u);
    // Near the lower right corner of the 640 x 480 view.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(637, 477));
    EXPECT_EQ(view->LastDescription(), "Ready");

    // The building view of the standing trial: a landmark of the model.
    options.Set(VIEW_OPTION_TARGETS, false);
    options.Set(VIEW_OPTION_LANDMARKS, true);
    scene.SetSceneMode(kw::view3d::kSceneBuilding);
    view->repaint();
    QTest::qWait(20);
    view->repaint();
    QTest::qWait(20);
    const CLandmarkItem* landmark = nullptr;
    // The first landmark with a location serves; empty entries are stepped over.
    for (const auto& item : model->landmarks)
      if (item && item->HasLocation() && landmark == nullptr) landmark = item.get();
    ASSERT_NE(landmark, nullptr);
    // Projected after the switch to the building scene and its redraws, since the earlier pixels
    // belong to the animation scene.
    const auto l = scene.camera.ProjectToWindow(landmark->location[0], landmark->location[1], landmark->location[2]);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(static_cast<int>(std::lround(l[0])), static_cast<int>(std::lround(l[1]))));
    EXPECT_EQ(view->LastDescription(), " Landmark: " + TrimmedBlanks(landmark->name));
    EXPECT_EQ(scene.selectedLandmarks.size(), 1u);
  }
  g_pViewOptions = nullptr;
}

}  // namespace

namespace {

// The keyboard edits of the standing trial of sample 26 in the frontal view: the model takes back
// what the arrow keys and Delete changed.
TEST(ViewInteractionOnSample26, ArrowKeysMoveAVirtualTargetAndALabLandmarkAndDeleteRemovesIt) {
  if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs an X server";
  if (!std::filesystem::exists(road::StandingPath())) GTEST_SKIP() << "the trials of sample 26 are absent";
  road::RoadWorkspace w;
  LinkModel_Hybrid* model = road::BuildOnTheStandingTrial(w);
  ASSERT_NE(model, nullptr);
  ZIdCapDataFile* standing = w.Standing();
  ASSERT_NE(standing, nullptr);
  const int32_t points = standing->m_PointsUsed;
  const float offset[3] = {0.1f, 0.0f, 0.0f};
  // Taken before the addition: it gives the new target's number below and the size expected after
  // the deletion.
  const size_t virtuals = model->virtualTargets.size();
  ASSERT_EQ(model->AddNamedVirtualTarget("vKEY", 1, offset, 0), -1);  // it hides its parent
  // Virtual targets are numbered on from the file's, counting from 1: with 40 file points and 2
  // virtual targets already there, the new one is 43.
  const int32_t number = points + 1 + static_cast<int32_t>(virtuals);
  CLandmarkItem* lab = model->AddLandmark("KEY_LAB", "lab", {"0.0", "0.5", "x + 1"}, false);
  ASSERT_NE(lab, nullptr);
  lab->calibrationOnly = true;
  // Written directly, so the values compared below do not depend on evaluating the expressions.
  lab->location = {0.0f, 0.5f, 1.0f};
  const int32_t labIndex = model->FindLandmarkIndex("KEY_LAB");
  {  // what a pick of the landmark reads: its location, also as the standing-trial location
    IDrawableLinkModel* drawn = kw::workspace::AsDrawableModel(model);
    ASSERT_NE(drawn, nullptr);
    float at[3] = {0, 0, 0}, standingAt[3] = {0, 0, 0};
    EXPECT_EQ(drawn->TargetDisplayFlag(1), 0) << "the virtual target's parent is hidden";
    EXPECT_EQ(drawn->TargetDisplayFlag(number), 1);
    ASSERT_TRUE(drawn->LandmarkLocation(labIndex, at));
    EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    ASSERT_TRUE(drawn->StaticLandmarkLocation("KEY_LAB", standingAt));
    EXPECT_EQ(std::vector<float>(standingAt, standingAt + 3), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // A negative index and an unknown name both return false.
    EXPECT_FALSE(drawn->LandmarkLocation(-1, at));
    EXPECT_FALSE(drawn->StaticLandmarkLocation("NO_SUCH_LANDMARK", at));
  }

  CViewOptions options;
  g_pViewOptions = &options;
  auto scenery = std::make_unique<kw::view3d::DocumentSceneWorkspace>();
  scenery->SetSceneReady();
  kw::platform::ScriptedUserInterface& ui = w.ui;
  // Boxes raised while the model was built are dropped, so the counts below start from zero.
  ui.boxes.clear();
  {
    auto* view = new kw::view3d::CView3d(nullptr, std::move(scenery));
    // The view has no Qt parent to delete it, so this pointer does, at the end of the block and
    // before g_pViewOptions is cleared.
    std::unique_ptr<kw::view3d::CView3d> owner(view);
    view->resize(320, 240);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    kw::view3d::Scene& scene = view->SceneRef();
    scene.SetSceneMode(kw::view3d::kSceneFrontal);
    scene.selectedTargets.push_back(number);
    // Elements 2, 5 and 8 of the 3 x 3 lab orientation form the direction in which Up moves; for
    // an identity matrix it is (0, 0, 1).
    const float axial[3] = {model->labOrientation[2], model->labOrientation[5], model->labOrientation[8]};

    // With Shift a step is 0.01, without it 0.001. For an identity orientation the offset goes
    // from (0.1, 0, 0) to (0.1, 0, 0.01).
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    const VirtualTarget& moved = model->virtualTargets.back();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(moved.offset[static_cast<size_t>(c)], offset[c] + 0.01f * axial[c], 1e-6f);
    EXPECT_TRUE(ui.boxes.empty());

    // A file target in the selection moves nothing and says why.
    scene.selectedTargets.push_back(1);
    QTest::keyClick(view, Qt::Key_Up);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("Nothing was moved."), std::string::npos);
    // Still a single step: one target that cannot move holds back the whole selection, the virtual
    // target included.
    EXPECT_NEAR(model->virtualTargets.back().offset[2], offset[2] + 0.01f * axial[2], 1e-6f);
    scene.selectedTargets.clear();
    ui.boxes.clear();

    // The LAB landmark moves; its offset expression is kept and it says so.
    scene.selectedLandmarks.push_back(labIndex);
    // A plain number can take the step and is written back with six decimals: along (0, 0, 1),
    // "0.25" becomes "0.251000".
    lab->offsetExpressions[2] = "0.25";
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(lab->offsetExpressions[0], FormatStdString("%f", 0.001 * axial[0]));
    EXPECT_EQ(lab->offsetExpressions[2], FormatStdString("%f", 0.25 + 0.001 * axial[2]));
    // The location moves along with the expression, here from 1 to 1.001 for an identity
    // orientation.
    EXPECT_NEAR(lab->location[2], 1.0f + 0.001f * axial[2], 1e-6f);
    // A formula is not a number a step can be added to, so its text stays and one box is raised.
    lab->offsetExpressions[1] = "ANKLE_WIDTH / 2";
    QTest::keyClick(view, Qt::Key_Up);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(lab->offsetExpressions[1], "ANKLE_WIDTH / 2");
    scene.selectedLandmarks.clear();
    ui.boxes.clear();

    // The animation view leaves the keys alone; Delete asks, and Yes removes the virtual target.
    scene.SetSceneMode(kw::view3d::kSceneAnimation);
    scene.selectedTargets.push_back(number);
    // Nothing is asked in this mode either: the boxes were cleared above, and the count of one
    // after the second Delete leaves no room for another.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(model->virtualTargets.size(), virtuals + 1);
    scene.SetSceneMode(kw::view3d::kSceneFrontal);
    // Cleared first so that the target stands in the list once, whatever the mode switches left
    // there.
    scene.selectedTargets.clear();
    scene.selectedTargets.push_back(number);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Are you sure you want to delete virtual target vKEY?");
    EXPECT_EQ(model->virtualTargets.size(), virtuals);
    // The number would otherwise refer to a target that no longer exists.
    EXPECT_TRUE(scene.selectedTargets.empty());
    EXPECT_EQ(kw::workspace::AsDrawableModel(model)->TargetDisplayFlag(1), 1) << "the parent is shown again";
  }
  g_pViewOptions = nullptr;
}

}  // namespace
