// The colour combo box (its colours, its blinking) and the two radius dialogs, offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "modelbuilder/ui/colour_combo_box.h"
#include "modelbuilder/ui/radius_dialogs.h"
#include "platform/scripted_user_interface.h"
#include "support/modal_dialog_driver.h"

namespace {

using kw::modelbuilder::ui::CColorCtrl;
using kw::modelbuilder::ui::CDistalRadiusDialog;
using kw::modelbuilder::ui::CProximalRadiusDialog;
using kw::modelbuilder::ui::CRadiusDialog;

// Red sits in the low byte, green in the next and blue above it, so Rgb(255, 128, 128) is 255 +
// 32768 + 8388608 = 8421631. Nothing is masked: a component over 255 would carry into the next
// one.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r + 256u * g + 65536u * b; }

TEST(ColourComboBox, DefaultColoursPaintOrdinarilyAndABackgroundTakesTheWindowText) {
  CColorCtrl box(1601, nullptr);
  box.Repaint();
  EXPECT_TRUE(box.styleSheet().isEmpty());
  box.SetColour(Rgb(255, 128, 128));
  const QString sheet = box.styleSheet();
  EXPECT_TRUE(sheet.contains("QComboBox { color: palette(text); background-color: rgb(255, 128, 128); }")) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains("QComboBox QAbstractItemView {")) << "the drop-down list too";
}

TEST(ColourComboBox, ABackgroundBlinkingFromTheStartAlternatesItsTwoColours) {
  CColorCtrl blinking(1601, nullptr);
  // Both blink members are set before show(), because the timer is asserted right after it.
  blinking.backgroundBlinks = true;
  blinking.backgroundBlinkColours = {Rgb(255, 255, 255), Rgb(255, 255, 0)};
  blinking.show();
  ASSERT_TRUE(blinking.BlinkTimerRunning());
  blinking.Repaint();
  EXPECT_TRUE(blinking.styleSheet().contains("rgb(255, 255, 255)"));
  // The tick is called by hand and no events are processed in between, so the test doesn't wait on
  // the clock: phase 0 paints white, phase 1 yellow, and the second call brings white back.
  blinking.OnBlinkTimer();
  EXPECT_EQ(blinking.Phase(), 1);
  EXPECT_TRUE(blinking.styleSheet().contains("rgb(255, 255, 0)"));
  blinking.OnBlinkTimer();
  EXPECT_TRUE(blinking.styleSheet().contains("rgb(255, 255, 255)"));

  // Switched on after the window exists, blinking starts no timer.
  CColorCtrl late(1601, nullptr);
  late.show();
  late.backgroundBlinks = true;
  // Hiding and showing again checks that a later show does not pick up the changed flag either.
  late.hide();
  late.show();
  EXPECT_FALSE(late.BlinkTimerRunning());
}

TEST(RadiusDialogs, OkTakesTheNumberRefusesAnEmptyBoxAndCancelGivesNone) {
  kw::platform::ScriptedUserInterface ui;
  struct Case {
    const char* text;
    bool accepted;
    float radius;
    const char* refusal;  // the box's text after the radius's name ("" for the empty text's)
  };
  // A refused entry must leave the radius at -999999, the value also expected for the empty box.
  // The "0,05" text stops mid-sentence because refusals are compared as prefixes.
  for (const Case& c : {Case{"0.05", true, 0.05f, ""}, Case{"", false, -999999.0f, ""},
                        Case{"thick", false, -999999.0f, " holds \"thick\", which is not a number; no radius was set."},
                        Case{"0,05", false, -999999.0f, " holds \"0,05\", which is not a number (decimals are written"},
                        Case{"-0.05", false, -999999.0f, " holds \"-0.05\", which is below 0; no radius was set."}}) {
    for (const bool proximal : {true, false}) {
      std::unique_ptr<CRadiusDialog> dialog;
      if (proximal) {
        dialog = std::make_unique<CProximalRadiusDialog>();
      } else {
        dialog = std::make_unique<CDistalRadiusDialog>();
      }
      // One ui serves all ten runs (five texts, two dialogs), so boxes left from an earlier run
      // would break the count of one below.
      ui.boxes.clear();
      bool open = false;
      const int result = kw::test::RunModal(*dialog, [&] {
        dialog->RadiusEdit()->setText(c.text);
        kw::test::Click(*dialog, "IDC_1");
        // Visibility is read inside the callback, straight after the click; once RunModal has
        // returned, the dialog is closed whatever the answer was.
        open = dialog->isVisible();
      });
      SCOPED_TRACE(std::string(c.text) + (proximal ? " proximal" : " distal"));
      EXPECT_EQ(result == QDialog::Accepted, c.accepted);
      EXPECT_EQ(open, !c.accepted);
      EXPECT_FLOAT_EQ(dialog->radius, c.radius);
      if (!c.accepted) {
        ASSERT_EQ(ui.boxes.size(), 1u);
        // The accepted "0.05" also has an empty refusal but never gets here, so this branch is the
        // empty text's alone. The other branch uses rfind from position 0, which gives 0 only if
        // the message starts with the expected words.
        if (*c.refusal == '\0')
          EXPECT_EQ(ui.boxes[0].text, proximal ? "Error: Segment requires a Proximal Radius to Build"
                                               : "Error: Segment requires a Distal Radius to Build");
        else
          EXPECT_EQ(ui.boxes[0].text.rfind(std::string(proximal ? "Error! Proximal Radius" : "Error! Distal Radius") +
                                               c.refusal,
                                           0),
                    0u)
              << ui.boxes[0].text;
      }
    }
  }
}

}  // namespace
