// The keyboard edits of the static trial: nudges, deletion with renumbering, the status text.
#include <gtest/gtest.h>

#include "view3d/scene/target_editing.h"

namespace kw::view3d {
namespace {

// Eleven file targets; virtual targets 12 (on 3), 13 (on 12) and 14 (on 5).
TargetEditModel Model() {
  // Target numbers start at 1 and run on from the file's targets into the virtual ones. Target 4
  // is therefore at index 3 of the labels and positions, and target 13 is virtualTargets[1], since
  // 13 - 11 - 1 = 1.
  TargetEditModel m;
  m.pointCount = 11;
  for (int i = 1; i <= 11; ++i) {
    m.pointLabels.push_back("T" + std::to_string(i));
    m.calibratedPositions.push_back({static_cast<float>(i), 0, 0});
  }
  m.virtualTargets = {{"V12", 3, {0, 0.1f, 0}}, {"V13", 12, {0, 0, 0.2f}}, {"V14", 5, {0.5f, 0, 0}}};
  // Flags are indexed by target number itself, so 11 file targets and 3 virtual ones need 15
  // entries, with entry 0 belonging to no target.
  m.displayFlags.assign(15, 0);
  // Both lists name all three virtual targets and one file target, so the deletion test can see
  // which entries are renumbered.
  m.segments = {{{12, 13, 14, 2}, {12, 13, 14, 2}}};
  m.axialAxis[0] = 0, m.axialAxis[1] = 0, m.axialAxis[2] = 1;
  return m;
}

// Keeps the order given, which matters: the last item counts as the latest selected.
IndexList List(std::initializer_list<int32_t> items) {
  IndexList list;
  for (int32_t i : items) list.push_back(i);
  return list;
}

TEST(TargetEditing, PositionsFollowTheParentChainAndALoopGivesNone) {
  TargetEditModel m = Model();
  float p[3];
  // Target 13 hangs on 12, which hangs on 3. The sum is (3, 0, 0) + (0, 0.1, 0) + (0, 0, 0.2) =
  // (3, 0.1, 0.2).
  ASSERT_TRUE(TargetPosition(m, 13, p));
  EXPECT_FLOAT_EQ(p[0], 3);
  EXPECT_FLOAT_EQ(p[1], 0.1f);
  EXPECT_FLOAT_EQ(p[2], 0.2f);
  m.virtualTargets[0].parent = 13;  // 12 -> 13 -> 12
  EXPECT_FALSE(TargetPosition(m, 13, p));
  EXPECT_EQ(TargetInfoText(m, List({})), "No Target selected");
  // The text describes the last selected target only: V14 lies at its parent's x of 5 plus 0.5.
  EXPECT_EQ(TargetInfoText(Model(), List({1, 14})), " V14 5.500000, 0.000000, 0.000000  ");
}

TEST(TargetEditing, NudgesMoveVirtualTargetsAndPlainLabLandmarks) {
  TargetEditModel m = Model();
  std::vector<std::string> messages;
  EXPECT_TRUE(NudgeSelection(m, List({12}), {}, 38, 3, true, 0, messages));  // Shift+Up x3, frontal
  // Three shifted steps of 0.01 go along the model's axial axis, here z. A plain step is 0.001, as
  // the landmark case below shows.
  EXPECT_FLOAT_EQ(m.virtualTargets[0].offset[2], 0.03f);

  EXPECT_FALSE(NudgeSelection(m, List({12}), {}, 37, 1, false, 2, messages));
  EXPECT_EQ(messages.back(), "Warning. The arrow keys only work in the Frontal or Sagittal view");
  EXPECT_FALSE(NudgeSelection(m, List({12}), {}, 37, 1, false, 3, messages));

  // A file target in the selection: nothing moves, and the message says why.
  const float before = m.virtualTargets[0].offset[2];
  // V12 comes before T4 in the list and still keeps its offset, so one file target refuses the
  // whole selection rather than just itself.
  EXPECT_FALSE(NudgeSelection(m, List({12, 4, 14}), {}, 38, 1, false, 0, messages));
  EXPECT_FLOAT_EQ(m.virtualTargets[0].offset[2], before);
  EXPECT_NE(messages.back().find("T4 is a target of the file"), std::string::npos);

  // The three landmarks differ in one respect each: the first can move, the second has an
  // expression as its y offset, and the third belongs to another segment.
  EditableLandmark lab;
  lab.name = "KNEE";
  lab.segmentName = "lab";
  lab.calibrationOnly = true;
  lab.offsetExpressions = {"0.0", "0.0", "0.0"};
  EditableLandmark expression = lab;
  expression.name = "ANKLE";
  expression.offsetExpressions[1] = "L_KNEE_WIDTH/2";
  EditableLandmark segment = lab;
  segment.name = "HIP";
  segment.segmentName = "RTH";
  m.landmarks = {lab, expression, segment};
  messages.clear();
  // Landmark indices start at 0, unlike target numbers. The result is true because one of the
  // three moved, even though the other two were refused with a message each.
  EXPECT_TRUE(NudgeSelection(m, {}, List({0, 1, 2}), 37, 1, false, 0, messages));
  EXPECT_EQ(m.landmarks[0].offsetExpressions[0], "0.001000");
  EXPECT_FLOAT_EQ(m.landmarks[0].location[0], 0.001f);
  EXPECT_EQ(m.landmarks[1].offsetExpressions[1], "L_KNEE_WIDTH/2") << "an expression is never replaced by a number";
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "\tWarning! Landmark :\tHIP\ncannot be moved using the arrow keys because it is not "
                         "relative to the LAB coordinate system.");
}

// An offset is moved only when its whole text is one number by the number rule; any other text
// stands for an expression, which the nudge refuses to replace, whichever of the three it is.
TEST(TargetEditing, ALandmarkOffsetMovesOnlyWhenItsWholeTextIsANumber) {
  // The number is read and written back with six decimals: "3e2" is 300, so it becomes
  // "300.001000" along x. As a y or z offset it does not move but is still rewritten, as
  // "300.000000". Forms such as "nan", "inf" and "0x10", which strtod would accept, count as
  // expressions, and so does "1e400", which overflows a double.
  const struct {
    const char* text;
    const char* moved;  // the offset's text after a nudge along x (+0.001); null when refused
    const char* kept;   // the same as a y or z offset (no move); null when refused
  } cases[] = {
      {"3e2", "300.001000", "300.000000"}, {" 7 ", "7.001000", "7.000000"}, {"+4", "4.001000", "4.000000"},
      {"-0", "0.001000", "0.000000"},     {"70000", "70000.001000", "70000.000000"},
      {"1,5", nullptr, nullptr},          {"12abc", nullptr, nullptr},       {"nan", nullptr, nullptr},
      {"inf", nullptr, nullptr},          {"1e400", nullptr, nullptr},       {"0x10", nullptr, nullptr},
      {"", nullptr, nullptr},             {"1e", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Each text is tried in all three places with plain zeros in the other two. The nudge is along
    // x, yet an expression in y or z must block it as well.
    for (size_t at = 0; at < 3; ++at) {
      TargetEditModel m = Model();
      EditableLandmark lab;
      lab.name = "KNEE";
      lab.segmentName = "LAB";
      lab.calibrationOnly = true;
      lab.offsetExpressions = {"0.0", "0.0", "0.0"};
      lab.offsetExpressions[at] = c.text;
      m.landmarks = {lab};
      std::vector<std::string> messages;
      const bool moved = NudgeSelection(m, {}, List({0}), 37, 1, false, 0, messages);
      const char* expected = at == 0 ? c.moved : c.kept;
      if (expected == nullptr) {
        EXPECT_FALSE(moved) << c.text << " at " << at;
        EXPECT_EQ(m.landmarks[0].offsetExpressions[at], c.text) << "an expression is kept as typed";
        ASSERT_EQ(messages.size(), 1u) << c.text;
        EXPECT_NE(messages[0].find("is defined by an expression"), std::string::npos) << c.text;
      } else {
        EXPECT_TRUE(moved) << c.text << " at " << at;
        EXPECT_EQ(m.landmarks[0].offsetExpressions[at], expected) << c.text << " at " << at;
      }
    }
  }
}

TEST(TargetEditing, DeletingRenumbersSelectionParentsTrackingPairsAndFlags) {
  TargetEditModel m = Model();
  // With V13 on target 3, neither of the deleted targets is the parent of the one that stays.
  m.virtualTargets[1].parent = 3;  // 13 no longer on 12
  std::vector<std::string> asked, messages;
  IndexList selected = List({14, 12});
  m.displayFlags[14] = 7;
  ASSERT_TRUE(DeleteSelectedVirtualTargets(m, selected, [&](const std::string& q) {
    asked.push_back(q);
    return true;
  }, messages));
  EXPECT_EQ(asked, (std::vector<std::string>{"Are you sure you want to delete virtual target V12?",
                                             "Are you sure you want to delete virtual target V14?"}))
      << "last selected first";
  EXPECT_TRUE(selected.empty());
  ASSERT_EQ(m.virtualTargets.size(), 1u);
  EXPECT_EQ(m.virtualTargets[0].name, "V13");
  // Two of the 15 flags go with their targets, including the 7 set for target 14.
  EXPECT_EQ(m.displayFlags.size(), 13u);
  EXPECT_EQ(m.displayFlags[3], 1) << "the parent is shown again";
  // 13 became 12: its tracking index and its pair together.
  EXPECT_EQ(m.segments[0].tracking[1], 12);
  EXPECT_EQ(m.segments[0].paired[1], 12);

  TargetEditModel p = Model();
  IndexList parent = List({12, 13});
  // Answering no to every question deletes nothing and returns false. The same model is used again
  // below with V13 and V14 still in it.
  EXPECT_FALSE(DeleteSelectedVirtualTargets(p, parent, [](const std::string&) { return false; }, messages));
  p.segmentsUsingTarget = [](int32_t t) { return t == 14 ? 2 : 0; };
  // Taken from the end, target 2 is refused first as a file target, then 14 because segments use
  // it. Agreeing to every question does not override either refusal.
  IndexList used = List({14, 2});
  messages.clear();
  EXPECT_FALSE(DeleteSelectedVirtualTargets(p, used, [](const std::string&) { return true; }, messages));
  EXPECT_EQ(messages, (std::vector<std::string>{" Error attempt to delete a nonVirtual Target",
                                                "Can not delete target V14 - Target used in 2 segments"}));
  IndexList renumber = List({13, 14});
  // Without the usage check, only the answer to the question keeps V14. One deletion out of two is
  // enough for a true result.
  p.segmentsUsingTarget = nullptr;
  ASSERT_TRUE(DeleteSelectedVirtualTargets(p, renumber, [](const std::string& q) { return q.find("V14") == std::string::npos; },
                                           messages));
  EXPECT_EQ(renumber.Items(), (std::vector<int32_t>{14 - 1})) << "14 kept and renumbered to 13";
}

}  // namespace
}  // namespace kw::view3d
