// "Rotate / Scale Segments" (232): each mode's sliders into the segment's geometry, typed values,
// reset of one mode, the units and the truncation on loading.
#include "view3d/dialogs/geometry_transform_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "geometry/graphics_model.h"
#include "platform/scripted_user_interface.h"
#include "support/modal_dialog_driver.h"

namespace {

using kw::view3d::GeometryTransformMode;

class TwoSegments : public IDrawableLinkModel {
 public:
  int32_t SegmentCount() const override { return 3; }
  bool GetSegment(int32_t index, DrawnSegment& segment) const override {
    static const char* names[] = {"LAB", "THIGH", "SHANK"};
    if (index < 0 || index > 2) return false;
    segment.name = names[index];
    segment.geometry = index == 2 ? &shank : nullptr;
    return true;
  }
  int32_t FindSegment(const std::string& name) const override {
    return name == "THIGH" ? 1 : name == "SHANK" ? 2 : -1;
  }
  mutable GraphicsModel shank;
};

TEST(GeometryTransformDialog, EachModeSetsItsOwnFieldsOfTheSelectedSegment) {
  kw::platform::ScriptedUserInterface ui;
  TwoSegments model;
  model.shank.placementScale[0] = 0.994f;
  CRotateScaleSegment dialog(&model, "SHANK");
  EXPECT_EQ(dialog.objectName(), "IDD_232");
  EXPECT_EQ(kw::test::Find<QComboBox>(dialog, "IDC_1000")->count(), 2) << "the laboratory is not listed";
  EXPECT_EQ(kw::test::Find<QLabel>(dialog, "IDC_1210")->text(), "Horizontal Rotation");

  // Rotate: H 45 sets the rotation about y and edit 1206.
  dialog.Slider(0)->setValue(45);
  dialog.ApplySliders();
  EXPECT_FLOAT_EQ(model.shank.placementRotation[1], 45.0f);
  EXPECT_EQ(dialog.Edit(0)->text(), "45");

  // Scale: the loaded 0.994 shows as 99; typing 250 into 1037 sets V and the scale along z.
  dialog.SetMode(GeometryTransformMode::scale);
  EXPECT_EQ(dialog.Slider(0)->value(), 99);
  dialog.EditValue(1, "250");
  EXPECT_EQ(dialog.Slider(1)->value(), 250);
  EXPECT_FLOAT_EQ(model.shank.placementScale[2], 2.5f);
  dialog.EditValue(1, "");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Value must be between 1 and 500!");
  EXPECT_FLOAT_EQ(model.shank.placementScale[2], 2.5f);
  // A text that is no whole number is refused the same way, the slider where it was.
  for (const char* text : {"2,5", "0x10", "99abc"}) {
    ui.boxes.clear();
    dialog.EditValue(1, text);
    EXPECT_EQ(ui.boxes.size(), 1u) << text;
    EXPECT_EQ(dialog.Slider(1)->value(), 250) << text;
    EXPECT_FLOAT_EQ(model.shank.placementScale[2], 2.5f) << text;
  }
  ui.boxes.clear();
  dialog.Reset();
  for (float s : model.shank.placementScale) EXPECT_FLOAT_EQ(s, 1.0f);
  EXPECT_FLOAT_EQ(model.shank.placementRotation[1], 45.0f) << "reset leaves the other modes";

  // Move: -100 and 100 are -1 and 1; a switch back shows the translations times 100.
  dialog.SetMode(GeometryTransformMode::move);
  dialog.Slider(1)->setValue(-100);
  dialog.Slider(2)->setValue(100);
  dialog.ApplySliders();
  EXPECT_FLOAT_EQ(model.shank.placementOffset[0], -1.0f);
  EXPECT_FLOAT_EQ(model.shank.placementOffset[2], 1.0f);
  dialog.SetMode(GeometryTransformMode::rotate);
  dialog.SetMode(GeometryTransformMode::move);
  EXPECT_EQ(dialog.Edit(1)->text(), "-100");

  dialog.ChangeUnits("0");
  EXPECT_FLOAT_EQ(model.shank.placementUniformScale, 1.0f) << "0 leaves the units";
  dialog.ChangeUnits("0.001");
  EXPECT_FLOAT_EQ(model.shank.placementUniformScale, 0.001f);

  // A segment without geometry changes nothing.
  kw::test::Find<QComboBox>(dialog, "IDC_1000")->setCurrentIndex(0);
  dialog.Slider(1)->setValue(50);
  dialog.ApplySliders();
  EXPECT_FLOAT_EQ(model.shank.placementOffset[0], -1.0f);
  EXPECT_EQ(kw::test::RunModal(dialog, [&] { kw::test::Click(dialog, "IDC_1"); }), QDialog::Accepted);
}

}  // namespace
