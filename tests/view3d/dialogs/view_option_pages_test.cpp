// The 3D view's option pages (386, 387): toggles and radios stored at once, the refresh from the
// record, the sensitivity conversion and the trail lengths.
#include "view3d/dialogs/view_option_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "core/scratch_folder.h"
#include "core/settings.h"

namespace {

// Builds each option page over one CViewOptions record, clicks or edits its controls, and reads
// the result back from the record, from the profile entries and from the widgets. The fixture
// points the settings at an ini file in its scratch folder before it makes the record, so what the
// pages store lands in a file of the test's own. The pages are never shown; Qt delivers clicks and
// text changes to them all the same.
class ViewOptionPagesTest : public ::testing::Test {
 protected:
  ViewOptionPagesTest() {
    kw::core::SetSettingsFilePath(folder.File("settings.ini"));
    kw::core::SetSettingsApplicationPresent(true);
    options = std::make_unique<CViewOptions>();
  }
  // The body runs before the members are destroyed, so the settings path has changed while the
  // scratch folder still exists.
  ~ViewOptionPagesTest() override { kw::core::SetSettingsFilePath(""); }
  // ASSERT_NE cannot be used in a function that returns a value, so a missing widget is recorded
  // by name and the null still goes back to the caller.
  template <class T>
  static T* Find(QWidget& page, const char* name) {
    T* widget = page.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  ScratchFolder folder;
  std::unique_ptr<CViewOptions> options;
};

TEST_F(ViewOptionPagesTest, ViewPageTogglesStoreAtOnceAndFollowTheRecord) {
  int redraws = 0;
  CPropertiesViewOptionsPP page(*options, nullptr, [&] { ++redraws; });
  EXPECT_EQ(page.objectName(), "IDD_386");
  auto* targets = Find<QCheckBox>(page, "IDC_1950");
  EXPECT_TRUE(targets->isChecked());
  targets->click();
  EXPECT_FALSE(options->Get(VIEW_OPTION_TARGETS));
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "ViewTargets"), "0");
  // Exactly one redraw: the click asked for it, building the page did not.
  EXPECT_EQ(redraws, 1);
  Find<QCheckBox>(page, "IDC_1987")->click();  // force platforms: this session only
  EXPECT_FALSE(options->Get(VIEW_OPTION_FORCE_PLATFORMS));
  Find<QRadioButton>(page, "IDC_1994")->click();
  EXPECT_TRUE(options->Get(VIEW_OPTION_SCS_AXES_AT_COM));
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "AxesAtCenterOfMass"), "1");
  Find<QRadioButton>(page, "IDC_1996")->click();
  EXPECT_EQ(options->BackgroundColor(), (std::array<float, 3>{1, 1, 1}));
  // A change made elsewhere shows at the next refresh; the muscle radios only with muscles on.
  options->Set(VIEW_OPTION_MUSCLES, true);
  options->SetBackgroundColor(0.5f, 0.5f, 0.5f);
  page.UpdateControls();
  EXPECT_TRUE(Find<QCheckBox>(page, "IDC_1949")->isChecked());
  // isHidden tells an explicitly hidden widget from one whose page was never shown; isVisible
  // would be false for both.
  EXPECT_FALSE(Find<QRadioButton>(page, "IDC_1991")->isHidden());
  EXPECT_TRUE(Find<QRadioButton>(page, "IDC_1995")->isChecked()) << "White only when all three are 1";
}

TEST_F(ViewOptionPagesTest, AnimationPageSensitivityAndTrails) {
  // The two conversions are not inverses: 0.5 goes to position 4, but position 4 stands for 0.45,
  // so releasing the untouched slider below turns 0.5 into 0.45.
  EXPECT_EQ(CProperties3DAnimationOptionsPP::SensitivityPosition(0.5f), 4);
  EXPECT_FLOAT_EQ(CProperties3DAnimationOptionsPP::SensitivityOfPosition(4), 0.45f);
  float sensitivity = 0.5f;
  CProperties3DAnimationOptionsPP page(*options, sensitivity);
  EXPECT_EQ(page.objectName(), "IDD_387");
  EXPECT_EQ(Find<QSlider>(page, "IDC_1005")->value(), 4);
  page.SensitivityReleased();
  EXPECT_FLOAT_EQ(sensitivity, 0.45f);
  EXPECT_EQ(GetProfileStdString("Settings", "mouseSensitivity"), "0.450000");
  // setText emits textChanged but not textEdited or editingFinished, so storing has to hang on
  // textChanged for this to pass.
  Find<QLineEdit>(page, "IDC_1561")->setText("25");
  EXPECT_EQ(options->TrailFramesBehind(), 25);
  EXPECT_EQ(Find<QSlider>(page, "IDC_1006")->value(), 25);
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "TrailFramesBehind"), "25");
  Find<QCheckBox>(page, "IDC_1962")->click();
  EXPECT_TRUE(options->Get(VIEW_OPTION_TARGET_TRAIL));
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "ViewTargetTrail"), "1");
}

}  // namespace
