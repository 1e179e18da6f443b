/*
 * Checks how size texts become size codes and how a dialog's controls and its font member follow
 * each other. The dialog tests run modally: the callback given to RunModal finds controls by
 * object name, operates them and reads dialog.font right after. Changes from the controls reach
 * the font through Qt signals, while changes made to the font in code need RefreshFontControls.
 * The colour test also answers a second, nested dialog, whose answer must be queued before the
 * click that opens it.
 */
#include "controls/font_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "support/modal_dialog_driver.h"

namespace {

using namespace kw::controls;
using kw::test::Click;
using kw::test::Find;
using kw::test::RunModal;

// Negative codes are the named sizes and positive ones are plain numbers. Text that is neither a
// known name nor a usable number, such as "big" or "0", falls back to 14.
TEST(FontSizes, EntriesMapToSizes) {
  struct Case { const char* text; int size; };
  // The one size rule of the commands: any case, and the huge code as the command writes it.
  for (const Case c : {Case{"HUGE", -4}, Case{"SMALL", -1}, Case{"72", 72}, Case{"0", 14}, Case{"huge", -4},
                       Case{"-4", -4}, Case{"big", 14}})
    EXPECT_EQ(FontSizeFromText(c.text), c.size) << c.text;
  EXPECT_EQ(FontSizeText(-3), "LARGE");
  EXPECT_EQ(FontSizeText(12), "12");
  EXPECT_EQ(FontSizeEntries().size(), 20u);
}

TEST(FontControlsDialog, ControlsEditTheFont) {
  CFontControlsDialog dialog(469);
  dialog.font.color = MakeFontColour(10, 20, 30);
  dialog.font.alignment = 2;
  RunModal(dialog, [&] {
    EXPECT_EQ(dialog.objectName(), "IDD_469");
    auto* colours = Find<QComboBox>(dialog, "IDC_5246");
    EXPECT_EQ(colours->count(), 17);
    // The entry for this colour is named by its hex digits: 10, 20, 30 gives 0A, 14, 1E. It stays
    // in the list after Red is picked, so it can be chosen again below.
    EXPECT_EQ(colours->currentText(), "#0A141E");
    EXPECT_TRUE(Find<QToolButton>(dialog, "IDC_1027")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_5231")->isChecked());
    EXPECT_EQ(Find<QComboBox>(dialog, "IDC_5237")->currentText(), "14");

    // Changing the index in code does not emit activated, so the signal is sent by hand, as a
    // user's choice would.
    emit colours->activated(colours->findText("Red"));
    EXPECT_EQ(dialog.font.color, MakeFontColour(255, 0, 0));
    emit colours->activated(colours->findText("#0A141E"));
    EXPECT_EQ(dialog.font.color, MakeFontColour(10, 20, 30));

    auto* sizes = Find<QComboBox>(dialog, "IDC_5237");
    emit sizes->activated(sizes->findText("72"));
    EXPECT_EQ(dialog.font.size, 72);
    sizes->setEditText("30");  // typed text does not change the size
    EXPECT_EQ(dialog.font.size, 72);

    Click(dialog, "IDC_5238");
    Click(dialog, "IDC_5238");
    EXPECT_FALSE(dialog.font.bold);
    Click(dialog, "IDC_5239");
    EXPECT_TRUE(dialog.font.italic);
    Click(dialog, "IDC_5236");
    EXPECT_EQ(dialog.font.alignment, 1);
    Click(dialog, "IDC_5232");
    EXPECT_FALSE(dialog.font.alignTop);

    dialog.font.size = -2;
    dialog.font.color = MakeFontColour(0, 0, 255);
    // The two assignments above touch plain members, so the boxes show the new values only once
    // this call copies them over.
    dialog.RefreshFontControls();
    EXPECT_EQ(sizes->currentText(), "NORMAL");
    EXPECT_EQ(colours->currentText(), "Blue");
  });
}

TEST(FontControlsDialog, CustomColourAddsItsNameAndKeepsCustomColoursForTheRun) {
  CFontControlsDialog dialog(224);
  RunModal(dialog, [&] {
    // The colour dialog itself, answered offscreen.
    QTimer::singleShot(0, [] {
      // This runs inside the colour dialog's own event loop, since the click blocks until that
      // dialog closes. By then it is the active modal widget.
      auto* colourDialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(colourDialog, nullptr);
      EXPECT_EQ(colourDialog->currentColor(), QColor(0, 0, 0));
      // Qt keeps custom colours per application rather than per dialog, so the second opening
      // finds this slot still filled.
      QColorDialog::setCustomColor(0, QColor(1, 2, 3));
      colourDialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
      colourDialog->accept();
    });
    Click(dialog, "IDC_5245");
    EXPECT_EQ(dialog.font.color, MakeFontColour(0x12, 0x34, 0x56));
    EXPECT_EQ(Find<QComboBox>(dialog, "IDC_5246")->currentText(), "#123456");
    QTimer::singleShot(0, [] {
      auto* colourDialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(colourDialog, nullptr);
      // The second dialog starts from the colour accepted in the first, and rejecting it leaves
      // the font colour alone.
      EXPECT_EQ(colourDialog->currentColor(), QColor(0x12, 0x34, 0x56));
      EXPECT_EQ(QColorDialog::customColor(0), QColor(1, 2, 3));
      colourDialog->reject();
    });
    Click(dialog, "IDC_5245");
    EXPECT_EQ(dialog.font.color, MakeFontColour(0x12, 0x34, 0x56));
  });
}

}  // namespace
