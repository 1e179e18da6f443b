/*
 * Opens the force-setting dialogs offscreen and checks what each one shows, what it refuses and
 * what it leaves behind. Most tests start from a command on the document: WithDialog runs the
 * command, and the second lambda works the controls while the dialog is open. IDC_1 accepts and
 * IDC_2 cancels. After closing, the tests compare the stored profile texts and, for some settings,
 * the values in GetDisplaySettings(), because accepting has to change both and cancelling neither.
 * The last test skips the document and works on the dialog class and QtDocumentDialogs directly.
 */
#include "dialogs/force_setting_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "dialog_test_support.h"
#include "dialogs/document_dialogs.h"
#include "platform/scripted_user_interface.h"
#include "settings_fixture.h"
#include "workspace/document/display_settings.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/workspace_history.h"

namespace {

// A document with the Qt dialogs installed, over a temporary settings file.
struct QtDialogsFixture {
  // The document is created here rather than in an initialiser, so the history is already cleared
  // and the temporary settings are in place when its constructor runs.
  QtDialogsFixture() {
    WorkspaceHistory().Clear();
    document = std::make_unique<CKestrovaDoc>();
    document->SetDialogs(&dialogs);
  }
  // Member order matters: destruction runs in reverse, so the document goes first, while the
  // dialogs it was given by pointer, the scripted interface and the settings still exist.
  TemporarySettings settings;
  kw::platform::ScriptedUserInterface ui;
  QtDocumentDialogs dialogs;
  std::unique_ptr<CKestrovaDoc> document;
};

void Type(QWidget& dialog, const char* name, const char* text) {
  Control<QLineEdit>(dialog, name)->setText(text);
}

TEST(ForceSettingDialogs, CorrectOriginCheckBoxAndCancel) {
  QtDialogsFixture f;
  // The text is read beforehand instead of being written as a literal, so the check after Cancel
  // holds whatever the temporary settings start with.
  const std::string stored = GetProfileStdString("laboratory", "checkFpOffset");
  WithDialog([&] { f.document->OnUseCorrectPlatformOrigin(); },
             [](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_205");
               EXPECT_EQ(d.windowTitle(), "Use correct FORCE_PLATFORM:ORIGIN vector");
               auto* box = Control<QCheckBox>(d, "IDC_1110");
               EXPECT_EQ(box->text(),
                         "Perform automatic correction (Always use a -VE FORCE_PLATFORM:ORIGIN z-value.)");
               EXPECT_TRUE(box->isChecked());
               box->setChecked(false);
               Click(d, "IDC_2");
             });
  EXPECT_TRUE(GetDisplaySettings().checkForcePlatformOffset);
  EXPECT_EQ(GetProfileStdString("laboratory", "checkFpOffset"), stored);

  WithDialog([&] { f.document->OnUseCorrectPlatformOrigin(); },
             [](QDialog& d) {
               Control<QCheckBox>(d, "IDC_1110")->setChecked(false);
               Click(d, "IDC_1");
             });
  // Accepting changes the flag in memory and the profile text together.
  EXPECT_FALSE(GetDisplaySettings().checkForcePlatformOffset);
  EXPECT_EQ(GetProfileStdString("laboratory", "checkFpOffset"), "false");
}

TEST(ForceSettingDialogs, HeightInMillimetresRefusesTextThatIsNotANumber) {
  QtDialogsFixture f;
  // The setting is held in metres while the dialog works in millimetres, so 0.012 must appear as
  // "12".
  SetObjectHeightOnForcePlatforms(0.012);
  const std::string stored = GetProfileStdString("dimensions", "fpOffset");
  WithDialog([&] { f.document->OnModifyObjectHeightOnPlatforms(); },
             [](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_208");
               EXPECT_EQ(d.windowTitle(), "Set the Vertical Height of Objects on the Force platform");
               EXPECT_NE(d.findChild<QLabel*>("IDC_STATIC"), nullptr);
               EXPECT_EQ(d.findChild<QLabel*>("IDC_STATIC")->text(), "Vertical Height (mm)");
               EXPECT_EQ(Text(d, "IDC_1000"), "12");
               Type(d, "IDC_1000", "45");
               Click(d, "IDC_2");
             });
  EXPECT_EQ(GetProfileStdString("dimensions", "fpOffset"), stored);
  EXPECT_DOUBLE_EQ(GetDisplaySettings().objectHeightOnForcePlatforms, 0.012);

  WithDialog([&] { f.document->OnModifyObjectHeightOnPlatforms(); },
             [&](QDialog& d) {
               // Each entry must keep the dialog open and raise one message box. "1.5x" begins
               // with a number but has text after it, "inf" and "0x10" are forms that C's strtod
               // would read, and "1e999" is too large for a double.
               for (const char* bad : {"", "abc", "1.5x", "inf", "0x10", "1e999"}) {
                 Type(d, "IDC_1000", bad);
                 Click(d, "IDC_1");
                 EXPECT_TRUE(d.isVisible()) << bad;
               }
               // Surrounding blanks are accepted. The profile keeps millimetres with six decimals,
               // "45.500000", while the display setting gets 45.5 / 1000 = 0.0455.
               Type(d, "IDC_1000", " 45.5 ");
               Click(d, "IDC_1");
             });
  // Six refused entries give six boxes, so the accepted seventh adds none. ASSERT stops the test
  // before the next line can index an empty list.
  ASSERT_EQ(f.ui.boxes.size(), 6u);
  EXPECT_EQ(f.ui.boxes[0].text, "Please enter a number.");
  EXPECT_EQ(GetProfileStdString("dimensions", "fpOffset"), "45.500000");
  EXPECT_DOUBLE_EQ(GetDisplaySettings().objectHeightOnForcePlatforms, 0.0455);
}

TEST(ForceSettingDialogs, CopDistanceStartsAtTheDefaultAndCancelKeepsTheSetting) {
  QtDialogsFixture f;
  WithDialog([&] { f.document->OnModifyCopDistanceToSegment(); },
             [](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_230");
               EXPECT_EQ(d.windowTitle(),
                         "Set the distance of FP Center of Force Presure to nearest segment");
               EXPECT_EQ(d.findChild<QLabel*>("IDC_STATIC")->text(), "Distance (m)");
               EXPECT_TRUE(Control<QLabel>(d, "IDC_1001")->text().contains("Segment_to_COFP_Distance"));
               // Nothing has been stored by this test yet, so 0.2 is the dialog's starting value.
               EXPECT_EQ(Text(d, "IDC_1000"), "0.2");
               Type(d, "IDC_1000", "0.5");
               Click(d, "IDC_2");
             });
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "Segment_Distance"), "");

  WithDialog([&] { f.document->OnModifyCopDistanceToSegment(); },
             [](QDialog& d) {
               Type(d, "IDC_1000", "0.35");
               Click(d, "IDC_1");
             });
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "Segment_Distance"), "0.350000");
  WithDialog([&] { f.document->OnModifyCopDistanceToSegment(); },
             [](QDialog& d) {
               // The stored "0.350000" is read back as a number and shown without its trailing
               // zeros.
               EXPECT_EQ(Text(d, "IDC_1000"), "0.35");
               Click(d, "IDC_2");
             });
}

TEST(ForceSettingDialogs, MinimumForceShowsTheDocumentsTextsAndCancelKeepsTheDefault) {
  QtDialogsFixture f;
  // Written before the dialog opens because the dialog shows this stored text unchanged, decimals
  // included, while the edit for the new value starts at 0.
  WriteProfileStdString("ForcePlatform", "FPMin", "20.000000");
  WithDialog([&] { f.document->OnModifyMinimumPlatformValue(); },
             [](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_229");
               EXPECT_EQ(Control<QLabel>(d, "IDC_1374")->text(), "20.000000");
               EXPECT_EQ(Control<QLabel>(d, "IDC_1376")->text(), "No active files");
               EXPECT_EQ(Text(d, "IDC_1375"), "0");
               auto* box = Control<QCheckBox>(d, "IDC_1377");
               EXPECT_EQ(box->text(), "Make this value the default");
               EXPECT_TRUE(box->isChecked());
               Type(d, "IDC_1375", "33");
               Click(d, "IDC_2");
             });
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "FPMin"), "20.000000");

  WithDialog([&] { f.document->OnModifyMinimumPlatformValue(); },
             [](QDialog& d) {
               // 1e300 fits a double but not a float, whose largest value is about 3.4e38. It is
               // refused with the same message as text that is no number, and the dialog stays
               // open for the 33 that follows.
               Type(d, "IDC_1375", "1e300");  // beyond a float
               Click(d, "IDC_1");
               EXPECT_TRUE(d.isVisible());
               Type(d, "IDC_1375", "33");
               Click(d, "IDC_1");
             });
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "FPMin"), "33.000000");
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "Please enter a number.");

  // With the box unticked, OK still closes the dialog, but 40 must not replace the stored default
  // of 33.
  WithDialog([&] { f.document->OnModifyMinimumPlatformValue(); },
             [](QDialog& d) {
               Control<QCheckBox>(d, "IDC_1377")->setChecked(false);
               Type(d, "IDC_1375", "40");
               Click(d, "IDC_1");
             });
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "FPMin"), "33.000000");
}

TEST(ForceSettingDialogs, MinimumForceCancelLeavesTheCallersValues) {
  MinimumForceDialog values{"5", "Varying Values for active files", 0.0f, false};
  CFPMinValue dialog;
  // The dialog edits its own member, so the 7.25 accepted below does not reach the local values,
  // which the second half needs still at 0 and false.
  dialog.values = values;
  RunModal(dialog, [](QDialog& d) {
    EXPECT_FALSE(Control<QCheckBox>(d, "IDC_1377")->isChecked());
    EXPECT_EQ(Control<QLabel>(d, "IDC_1376")->text(), "Varying Values for active files");
    Type(d, "IDC_1375", "7.25");
    Click(d, "IDC_1");
  });
  EXPECT_FLOAT_EQ(dialog.values.newMinimum, 7.25f);
  EXPECT_FALSE(dialog.values.makeDefault);

  QtDocumentDialogs dialogs;
  // ChooseMinimumForce blocks until its dialog closes, so the input has to be queued first. The
  // zero timer fires once the dialog's own event loop runs, when the dialog is the active modal
  // widget.
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      Control<QLineEdit>(*modal, "IDC_1375")->setText("99");
      Control<QCheckBox>(*modal, "IDC_1377")->setChecked(true);
      Control<QAbstractButton>(*modal, "IDC_2")->click();
    }
  });
  // Values are handed back only on acceptance: 99 and the tick were entered before the cancel, yet
  // the caller's structure stays as it was.
  EXPECT_FALSE(dialogs.ChooseMinimumForce(values));
  EXPECT_FLOAT_EQ(values.newMinimum, 0.0f);
  EXPECT_FALSE(values.makeDefault);
}

}  // namespace
