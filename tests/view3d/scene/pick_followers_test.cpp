/*
 * Checks a pick in two separate stages: PickedPointOf turns a PickOutcome into a position, a name
 * and a forMuscle flag, and FollowPick passes the outcome and that point on to whichever windows
 * are visible. The first stage runs against a workspace whose mode, active file and open files
 * change from case to case. The second uses hand-made points and a recorder in place of the
 * windows, so it depends on no scene data.
 */
#include "view3d/scene/pick_followers.h"

#include "scene_fixture.h"

namespace scene_test {
namespace {

using kw::view3d::PickedPoint;
using kw::view3d::PickKind;
using kw::view3d::PickOutcome;

// Every source holds different coordinates, and the static file's labels carry an S_ prefix, so a
// result shows which source it was read from.
class PickedPoints : public SceneTest {
 protected:
  PickedPoints() {
    // Target numbers start at 1: picking target 2 gives {4, 5, 6}. Landmark indices start at 0.
    model.calibrated = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    // The first triple is expected outside the model builder when no file signal is used, the
    // second in mode 2.
    model.landmarks = {{"R_HIP", {7, 8, 9}, {10, 11, 12}}};
    workspace.model = &model;
    // Three frames of x, y, z; only frame 2 is non-zero, so reading a neighbouring frame would
    // give zeros.
    AddRow("R_HIP", SignalTypes::LANDMARK, "", 3, {0, 0, 0, 0.71f, 0.81f, 0.91f, 0, 0, 0});
    staticFile.m_FileName = kStaticPath;
    staticFile.m_PointsUsed = 2;
    // The empty entry at index 0 lines the labels up with the target numbers, so target 2 is
    // S_LHEE.
    staticFile.m_PointLabels = {"", "S_RHEE", "S_LHEE"};
  }
  // Asks at frame 2 throughout; the outcome's fourth member keeps its default.
  PickedPoint Of(PickKind kind, int32_t index, bool added = true) {
    return kw::view3d::PickedPointOf(PickOutcome{index, kind, added}, workspace, 2);
  }
  ZIdCapDataFile staticFile;
};

TEST_F(PickedPoints, EachModeTakesThePositionFromItsSource) {
  const struct {
    const char* what;
    int32_t mode;
    bool active, staticOpen;
    PickKind kind;
    int32_t index;
    std::array<float, 3> position;
    const char* name;
    bool forMuscle;
  } cases[] = {
      {"event processing: the active file's marker at the frame", 1, true, false, PickKind::target, 2, {0.5f, 0.2f, 0.3f}, "LHEE", true},
      {"event processing without an active file", 1, false, false, PickKind::target, 2, {0, 0, 0}, "", false},
      {"model builder: the calibrated target, named by the static file", 2, true, true, PickKind::target, 2, {4, 5, 6}, "S_LHEE", true},
      {"model builder without the static file open", 2, true, false, PickKind::target, 2, {4, 5, 6}, "", false},
      {"another mode: no position", 7, true, true, PickKind::target, 2, {0, 0, 0}, "", false},
      {"event processing: the file's landmark signal", 1, true, false, PickKind::landmark, 0, {0.71f, 0.81f, 0.91f}, "R_HIP", true},
      {"event processing without a file: the landmark's location", 1, false, false, PickKind::landmark, 0, {7, 8, 9}, "R_HIP", true},
      {"model builder: the standing-trial location", 2, true, false, PickKind::landmark, 0, {10, 11, 12}, "R_HIP", true},
      {"another mode: the landmark's location, not for the muscle", 7, true, false, PickKind::landmark, 0, {7, 8, 9}, "R_HIP", false},
      {"a segment has no position", 1, true, false, PickKind::segment, 1, {0, 0, 0}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    workspace.mode = c.mode;
    workspace.active = c.active ? &file : nullptr;
    // The list is rebuilt for each case, otherwise a static file added by an earlier case would
    // still count as open.
    workspace.files = {&file};
    if (c.staticOpen) workspace.files.push_back(&staticFile);
    const PickedPoint point = Of(c.kind, c.index);
    for (size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(point.position[k], c.position[k]) << k;
    EXPECT_EQ(point.name, c.name);
    EXPECT_EQ(point.forMuscle, c.forMuscle);
  }
  workspace.mode = 1;
  workspace.active = &file;
  // With added set, this same pick gives {0.5, 0.2, 0.3} in the table's first case; without it the
  // point stays at zero and is not offered to the muscle.
  EXPECT_EQ(Of(PickKind::target, 2, false).position, (std::array<float, 3>{0, 0, 0})) << "a deselection";
  EXPECT_FALSE(Of(PickKind::target, 2, false).forMuscle);
}

// Joins the calls into one string, so a single comparison checks which calls were made, their
// order and that there were no others.
class RecordingFollowers : public kw::view3d::IPickFollowers {
 public:
  bool SegmentBarVisible() const override { return bar; }
  bool SegmentListPageVisible() const override { return page; }
  void SelectSegmentInBar(int32_t segment) override { Add("bar " + std::to_string(segment)); }
  void SelectSegmentInListPage(int32_t segment) override { Add("page " + std::to_string(segment)); }
  void RefreshLandmarkPage() override { Add("landmark page"); }
  bool AddMuscleVisible() const override { return muscle; }
  void GiveMusclePoint(const std::string& name, const std::array<float, 3>& p) override {
    // Only x is recorded, which is why a point at 0.7 reads "muscle R_HIP 0.7".
    Add("muscle " + name + FormatStdString(" %g", p[0]));
  }
  // The separator goes in only between calls, so a pick that reaches nothing leaves an empty
  // string.
  void Add(const std::string& call) { calls += (calls.empty() ? "" : ", ") + call; }
  bool bar = false, page = false, muscle = false;
  std::string calls;
};

// Removing segment 3 is expected as "bar 0", not "bar 3": zero clears the selection. With both bar
// and page visible, only the bar is told.
TEST(PickFollowers, ThePickReachesTheWindowsThatAreShown) {
  PickedPoint hip;
  hip.name = "R_HIP";
  hip.position = {0.7f, 0, 0};
  hip.forMuscle = true;
  // Left at its defaults, it stands for a pick without a usable position, which must not reach the
  // muscle dialog even when that is visible.
  const PickedPoint none;
  const struct {
    const char* what;
    PickOutcome outcome;
    const PickedPoint& point;
    bool bar, page, muscle;
    const char* calls;
  } cases[] = {
      {"a new segment: the bar first", {3, PickKind::segment, true}, none, true, true, false, "bar 3"},
      {"a new segment: the list page when the bar is hidden", {3, PickKind::segment, true}, none, false, true, false, "page 3"},
      {"a new segment with neither shown", {3, PickKind::segment, true}, none, false, false, false, ""},
      {"a deselected segment clears the bar", {3, PickKind::segment, false, true}, none, true, true, false, "bar 0"},
      {"a segment kept picked changes nothing", {3, PickKind::segment, false, false}, none, true, true, false, ""},
      {"a target goes to the shown Add Muscle dialog", {1, PickKind::target, true}, hip, false, false, true, "muscle R_HIP 0.7"},
      {"not while it is hidden", {1, PickKind::target, true}, hip, false, false, false, ""},
      {"nor a target without a source", {1, PickKind::target, true}, none, false, false, true, ""},
      {"a landmark: the dialog and the landmark page", {0, PickKind::landmark, true}, hip, false, false, true,
       "muscle R_HIP 0.7, landmark page"},
      {"a deselected landmark refreshes the page only", {0, PickKind::landmark, false, true}, hip, false, false, true,
       "landmark page"},
      {"joints and muscles follow nothing", {2, PickKind::muscle, true}, hip, true, true, true, ""},
  };
  for (const auto& c : cases) {
    // A new recorder per case, since calls accumulate in its string.
    RecordingFollowers followers;
    followers.bar = c.bar, followers.page = c.page, followers.muscle = c.muscle;
    kw::view3d::FollowPick(c.outcome, c.point, followers);
    EXPECT_EQ(followers.calls, c.calls) << c.what;
  }
}

}  // namespace
}  // namespace scene_test
