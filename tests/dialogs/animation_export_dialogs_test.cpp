// The video (458) and image (462) export dialogs on their values: presets, custom sizes, the
// event lists, the format combo and the append switch; Cancel leaves the values as they were.
#include "dialogs/animation_export_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "data/data_table.h"
#include "data/row.h"
#include "dialog_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

// Puts its own signal table behind the global pointer for the length of a test. RHS is in both
// files and LTO in one, so three rows hold two distinct labels.
class AnimationExportDialogsTest : public ::testing::Test {
 protected:
  AnimationExportDialogsTest() : previous_(g_pDataTable) {
    g_pDataTable = &table;
    for (const char* file : {"/a.c3d", "/b.c3d"}) EXPECT_TRUE(table.AddSignal(new CRow(file, "RHS", "", SignalTypes::EVENT_LABEL, 0)));
    EXPECT_TRUE(table.AddSignal(new CRow("/b.c3d", "LTO", "", SignalTypes::EVENT_LABEL, 0)));
  }
  // The destructor body runs before the members go, so the global pointer is restored while the
  // fixture's table still exists.
  ~AnimationExportDialogsTest() override { g_pDataTable = previous_; }
  CDataTable table;
  kw::platform::ScriptedUserInterface ui;

 private:
  CDataTable* previous_;
};

TEST_F(AnimationExportDialogsTest, VideoPresetsCustomSizesAndTheEventLists) {
  VideoExportValues values;
  // The blanks around 320 must not matter: the pair still selects the 320 x 240 preset, which
  // keeps the custom width field hidden.
  values.outputWidth = " 320 ";
  values.outputHeight = "240";
  values.currentFrameRate = 100.0f;
  values.excludeEvents = {"LTO"};
  // The first callable runs the modal edit, the second works on the dialog while it is open. IDC_1
  // accepts and IDC_2 cancels.
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditVideoExportDialog(values, nullptr)); },
             [&](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_458");
               EXPECT_EQ(Control<QLabel>(d, "IDC_5170")->text(), "Current Frame Rate = 100.000000");
               auto* size = Control<QComboBox>(d, "IDC_1906");
               EXPECT_EQ(size->currentText(), "320 x 240");
               EXPECT_TRUE(Control<QLineEdit>(d, "IDC_1450")->isHidden());
               auto* defined = Control<QListWidget>(d, "IDC_1410");
               ASSERT_EQ(defined->count(), 2) << "a label of two files is offered once";
               defined->setCurrentRow(0);  // LTO: excluded, and still added to the sequence
               Control<QPushButton>(d, "IDC_1411")->click();
               Control<QPushButton>(d, "IDC_1415")->click();  // in the sequence: refused
               EXPECT_EQ(ui.boxes.back().text, "Cannot add to exclude list, it is already in the include event sequence list!");
               size->setCurrentIndex(0);
               // QComboBox emits activated only on user interaction, not from setCurrentIndex, so
               // the test emits it to make the dialog react to row 0, the custom size.
               emit size->activated(0);
               EXPECT_FALSE(Control<QLineEdit>(d, "IDC_1450")->isHidden());
               Control<QLineEdit>(d, "IDC_1450")->setText("500");
               Control<QLineEdit>(d, "IDC_1014")->setText("400");
               Control<QLineEdit>(d, "IDC_1447")->setText("");
               // Likewise setText does not emit textEdited; without this line the frame rate label
               // would not be told of the emptied field.
               Control<QLineEdit>(d, "IDC_1447")->textEdited("");
               EXPECT_EQ(Control<QLabel>(d, "IDC_5170")->text(), "Current Frame Rate = Undefined");
               Control<QLineEdit>(d, "IDC_1448")->setText("/tmp/walk.avi");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(values.outputWidth, "500");
  EXPECT_EQ(values.outputHeight, "400");
  EXPECT_EQ(values.videoFileName, "/tmp/walk.avi");
  ASSERT_EQ(values.eventSequence.size(), 1u);
  // The refused button press added no second LTO, and moving LTO into the sequence did not take it
  // off the exclude list.
  EXPECT_EQ(values.excludeEvents, (std::vector<std::string>{"LTO"}));

  values.outputWidth = "";
  WithDialog([&] { EXPECT_FALSE(kw::dialogs::EditVideoExportDialog(values, nullptr)); },
             [&](QDialog& d) {
               // An empty width matches no preset and is not taken as custom either: the combo has
               // no current row.
               EXPECT_EQ(Control<QComboBox>(d, "IDC_1906")->currentIndex(), -1);
               Control<QLineEdit>(d, "IDC_1448")->setText("/tmp/other.avi");
               Control<QPushButton>(d, "IDC_2")->click();
             });
  EXPECT_EQ(values.videoFileName, "/tmp/walk.avi");

  // Sizes are read whole: "6.4e2" by "4.8e2" is the 640 x 480 preset, while "640abc" is a custom
  // size shown as typed and returned as typed, never the preset its leading digits name.
  const struct {
    // returnedWidth tells the two apart: a recognised preset writes its own number, so "6.4e2"
    // comes back as "640", while a custom text comes back as it was.
    const char *width, *height, *shown, *returnedWidth;
  } sizes[] = {{"6.4e2", "4.8e2", "640 x 480", "640"}, {"640abc", "480", "CUSTOM", "640abc"}};
  for (const auto& s : sizes) {
    values.outputWidth = s.width;
    values.outputHeight = s.height;
    WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditVideoExportDialog(values, nullptr)); },
               [&](QDialog& d) {
                 // No field is touched before OK, so the width returned comes purely from how the
                 // dialog read the incoming text.
                 EXPECT_EQ(Control<QComboBox>(d, "IDC_1906")->currentText(), s.shown) << s.width;
                 Control<QPushButton>(d, "IDC_1")->click();
               });
    EXPECT_EQ(values.outputWidth, s.returnedWidth);
  }
}

TEST_F(AnimationExportDialogsTest, ImageFileFormatAndAppendSwitch) {
  AnimationImageExportValues values;
  // This file is not in the table, yet the combo must show its name rather than drop it.
  values.fileName = "not open.c3d";
  values.imageFormat = "PNG";
  values.outputWidth = "640";
  values.outputHeight = "480";
  values.startFrame = "1";
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditImageExportDialog(values, nullptr)); },
             [&](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_462");
               EXPECT_EQ(Control<QComboBox>(d, "IDC_5209")->currentText(), "not open.c3d");
               auto* format = Control<QComboBox>(d, "IDC_5210");
               // The format is matched without regard to case: "PNG" selects the entry "png".
               EXPECT_EQ(format->currentText(), "png");
               EXPECT_TRUE(format->isHidden()) << "hidden without the append switch";
               auto* append = Control<QCheckBox>(d, "IDC_5336");
               // The append switch changes what the path means: it then names a folder for the
               // frames, and the format must be picked in the combo that now appears. click() is
               // used because it also emits clicked, which setChecked would not.
               append->click();
               EXPECT_FALSE(format->isHidden());
               EXPECT_EQ(Control<QLabel>(d, "IDC_5337")->text(), "Select Image Folder");
               // Row 3 is gif, as the returned format shows.
               format->setCurrentIndex(3);
               Control<QLineEdit>(d, "IDC_1448")->setText("/tmp/frames/");
               Control<QLineEdit>(d, "IDC_1075")->setText("20");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_TRUE(values.appendFrameToFileName);
  EXPECT_EQ(values.imageFormat, "gif");
  EXPECT_EQ(values.imageFileName, "/tmp/frames/");
  EXPECT_EQ(values.endFrame, "20");

  // The list has no tif entry, so this pass checks that opening and accepting the dialog does not
  // replace the format with one from the list.
  values.imageFormat = "tif";
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditImageExportDialog(values, nullptr)); },
             [&](QDialog& d) {
               EXPECT_EQ(Control<QComboBox>(d, "IDC_5210")->currentText(), "tif");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(values.imageFormat, "tif") << "a format the list lacks comes back unchanged";
}

}  // namespace
