/*
 * Drives the functions that add, move, remove and delete event times on a label row, and the
 * helpers that work by label name. The tests start from a fixture file of 100 frames at 100 Hz, so
 * times from 0 to 1.0 s are valid in it. The checks read the returned code, the row's samples and
 * the growth of a running counter of event group rewrites.
 */
#include "commands/event_creation/event_labels.h"

#include <gtest/gtest.h>

#include "commands/event_fixture.h"

namespace {

class EventLabelsTest : public EventTest {
 protected:
  EventLabelsTest() { file = AddFile(kWalkTrial, 100, 100.0f); }
  CRow& Label(const std::vector<float>& times = {}) { return *AddLabel(kWalkTrial, "RHS", times); }
  ZIdCapDataFile* file = nullptr;
};

struct IdleEditor : IEventEditorState {
  bool HasPendingEdits() const override { return pending; }
  bool pending = true;
};

}  // namespace

TEST_F(EventLabelsTest, AddKeepsTimesSortedInsideTheFileAndHalfAFrameApart) {
  struct Case {
    float rate;
    std::vector<float> before;
    float time;
    // Counted in frames and added to the time before the checks: 0.99 s plus 2 frames at 100 Hz is
    // 1.01 s, past the 1.0 s end, hence -1.
    int32_t offset;
    // 1 means added, -1 outside the file, -2 too close to a time already held.
    int32_t result;
    std::vector<float> after;
  };
  // Half a frame at 128 Hz. These fractions are exact in a float, so the cases can sit right on
  // the limit: 1/256 s away is accepted, 1/512 s away gives -2.
  const float half128 = 1.0f / 256.0f;
  const std::vector<Case> cases = {
      {100.0f, {}, 0.0f, 0, 1, {0.0f}},
      {100.0f, {}, 1.0f, 0, 1, {1.0f}},  // frames ÷ rate: one interval after the last frame
      {100.0f, {}, 1.0001f, 0, -1, {}},
      {100.0f, {}, -0.0001f, 0, -1, {}},
      {100.0f, {0.1f, 0.5f}, 0.3f, 0, 1, {0.1f, 0.3f, 0.5f}},
      {100.0f, {}, 0.5f, 3, 1, {0.5f + 3.0f / 100.0f}},
      {100.0f, {}, 0.99f, 2, -1, {}},
      {128.0f, {0.5f}, 0.5f + 1.0f / 512.0f, 0, -2, {0.5f}},
      {128.0f, {0.5f}, 0.5f + half128, 0, 1, {0.5f, 0.5f + half128}},
      {128.0f, {0.5f}, 0.5f - half128, 0, 1, {0.5f - half128, 0.5f}},
      {0.0f, {}, 42.0f, 0, 1, {42.0f}},  // a stored rate of 0 counts as 1: 100 frames are 100 s
  };
  for (const Case& c : cases) {
    file->m_PointRate = c.rate;
    file->m_FrameCount = 100;
    CRow& label = Label(c.before);
    const int64_t rewrites = kw::events::EventGroupRewriteCount();
    EXPECT_EQ(AddEventTime(label, c.time, c.offset), c.result) << c.rate << " " << c.time;
    // A refused time must leave the label as it was, so the after column is read only where the
    // result is 1.
    const std::vector<float> expected = c.result == 1 ? c.after : c.before;
    EXPECT_EQ(label.samples, expected) << c.rate << " " << c.time;
    EXPECT_EQ(kw::events::EventGroupRewriteCount() - rewrites, c.result == 1 ? 1 : 0);
  }
}

TEST_F(EventLabelsTest, RemoveMoveAndDelete) {
  CRow& label = Label({0.31f});
  EXPECT_FALSE(RemoveEventTime(label, 0.3f));  // exact times only
  EXPECT_TRUE(RemoveEventTime(label, 0.31f));
  EXPECT_TRUE(label.samples.empty());

  label.samples = {0.3f, 0.5f};
  // 0.503 lies 0.003 s from 0.5, less than the half frame of 0.005 s at 100 Hz.
  EXPECT_EQ(MoveEventTime(label, 0.3f, 0.503f), -2);  // next to 0.50: the old time is put back
  EXPECT_EQ(label.samples, (std::vector<float>{0.3f, 0.5f}));
  EXPECT_EQ(MoveEventTime(label, 0.3f, 2.0f), -1);
  EXPECT_EQ(label.samples, (std::vector<float>{0.3f, 0.5f}));
  // The new time passes 0.5, so the event must also change its place in the order.
  EXPECT_EQ(MoveEventTime(label, 0.3f, 0.7f), 1);
  EXPECT_EQ(label.samples, (std::vector<float>{0.5f, 0.7f}));
  // An old time the label does not hold changes nothing and adds nothing.
  EXPECT_EQ(MoveEventTime(label, 0.25f, 0.1f), 0);
  EXPECT_EQ(label.samples, (std::vector<float>{0.5f, 0.7f}));

  const int64_t rewrites = kw::events::EventGroupRewriteCount();
  EXPECT_FALSE(RemoveAllEventTimes(label));
  EXPECT_TRUE(label.samples.empty());
  EXPECT_EQ(kw::events::EventGroupRewriteCount() - rewrites, 1);  // once for all its times
  label.samples = {0.1f};
  DeleteEventLabel(label);
  EXPECT_FALSE(HasLabel(kWalkTrial, "RHS"));
}

TEST_F(EventLabelsTest, NamedLabelsAppearOnlyWithTheirFirstEventAndTemporaryNamesAreFree) {
  CRow* label = nullptr;
  // 5.0 s is past the file's end, so no label row may be created for it and the pointer stays
  // null.
  EXPECT_EQ(kw::events::AddEventTimeToNamedLabel(kWalkTrial, "LTO", 5.0f, 0, &label), -1);
  EXPECT_EQ(label, nullptr);
  EXPECT_FALSE(HasLabel(kWalkTrial, "LTO"));
  EXPECT_EQ(kw::events::AddEventTimeToNamedLabel(kWalkTrial, "LTO", 0.2f, 0, &label), 1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(Times(kWalkTrial, "LTO"), std::vector<float>{0.2f});
  EXPECT_EQ(kw::events::AddEventTimeToNamedLabel("/data/none.c3d", "LTO", 0.2f, 0), -1);

  EXPECT_EQ(kw::events::FreeEventLabelName(kWalkTrial, "XXX_MIN_XXX"), "XXX_MIN_XXX");
  AddLabel(kWalkTrial, "XXX_MIN_XXX", {});
  AddLabel(kWalkTrial, "XXX_MIN_XXX0", {});
  // The bare name and the one ending in 0 are both taken, so the number counts up to 1.
  EXPECT_EQ(kw::events::FreeEventLabelName(kWalkTrial, "XXX_MIN_XXX"), "XXX_MIN_XXX1");

  IdleEditor editor;
  kw::events::SetEventEditorState(&editor);
  EXPECT_TRUE(kw::events::RefuseWhileEditorPending(log, true));
  EXPECT_TRUE(Logged(
      "\tError! Processing aborted because you must commit event label changes in the Edit Events dialog before "
      "deleting events!"));
  editor.pending = false;
  EXPECT_FALSE(kw::events::RefuseWhileEditorPending(log, false));
}
