// The insole import dialogs and the insole display window offscreen: "Same as Left Files" and the
// browses, the sensor list ticked in order, the values the command takes back on OK only, and the
// colours the window paints as playback moves.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "commands/file_open_import/insole_import.h"
#include "commands/file_open_import/insole_import_command.h"
#include "core/processing_log.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "dialog_test_support.h"
#include "dialogs/insole_display_window.h"
#include "dialogs/insole_import_dialogs.h"
#include "pipeline/scripted_interaction.h"
#include "support/insole_trial.h"

namespace {

using kw::insole::InsoleInputValues;
using kw::insole::InsoleSensorSelection;

std::vector<int32_t> Ticked(QTreeWidget& list) {
  std::vector<int32_t> numbers;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    if (list.topLevelItem(i)->checkState(0) == Qt::Checked) numbers.push_back(list.topLevelItem(i)->text(0).toInt());
  return numbers;
}

TEST(InsoleInputDialog, SameAsLeftCopiesTheLeftBrowsesOnly) {
  InsoleInputValues values;
  values.motionFiles = {{"/d/walk.c3d", "walk"}, {"/d/shoe.c3d", "shoe"}};
  CInsoleInputDlg dialog(values);
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_474");
  auto* trial = Control<QComboBox>(dialog, "IDC_5271");
  ASSERT_EQ(trial->count(), 2);
  EXPECT_EQ(trial->itemText(0), "shoe");  // sorted by short name
  EXPECT_EQ(trial->currentIndex(), -1);
  EXPECT_TRUE(Control<QCheckBox>(dialog, "IDC_1022")->isChecked());

  kw::pipeline::ScriptedPipelineInteraction interaction;
  interaction.fileAnswers = {{"/d/both.asc"}, {"/d/left.def"}, {"/d/right.def"}, {"/d/other.def"}};
  Click(dialog, "IDC_5269");  // left output
  Click(dialog, "IDC_1033");  // left definition
  EXPECT_EQ(Text(dialog, "IDC_1747"), "/d/both.asc");
  EXPECT_EQ(Text(dialog, "IDC_1748"), "/d/left.def");
  Click(dialog, "IDC_5267");  // right definition: the left one stays
  EXPECT_EQ(Text(dialog, "IDC_1746"), "/d/left.def");
  EXPECT_EQ(Text(dialog, "IDC_1748"), "/d/right.def");
  Control<QCheckBox>(dialog, "IDC_1022")->setChecked(false);
  Click(dialog, "IDC_1033");  // unlinked: the right one stays
  EXPECT_EQ(Text(dialog, "IDC_1746"), "/d/other.def");
  EXPECT_EQ(Text(dialog, "IDC_1748"), "/d/right.def");

  trial->setCurrentIndex(1);
  Control<QComboBox>(dialog, "IDC_5303")->setCurrentIndex(0);
  // Options runs the sensor dialog from the defaults; its OK sets the numbers.
  kw::pipeline::ScriptedCommandDialog<InsoleSensorSelection> sensors;
  sensors.Accept([](InsoleSensorSelection& s) { s.Toggle(7, false); });
  Click(dialog, "IDC_5310");
  ASSERT_EQ(sensors.shown.size(), 1u);
  EXPECT_EQ(sensors.shown[0].numbers, InsoleSensorSelection::Defaults().numbers);
  Click(dialog, "IDC_1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Values().motionFile, "/d/walk.c3d");
  EXPECT_EQ(dialog.Values().shoeCalibrationFile, "/d/shoe.c3d");
  EXPECT_EQ(dialog.Values().targetNumbers, (std::vector<int32_t>{11, 28, 31, 35, 39, 83, 89}));
}

TEST(InsoleSensorsDialog, TicksKeepTheirOrder) {
  CInsoleSensorsDlg dialog(InsoleSensorSelection::Defaults());
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_482");
  auto* list = Control<QTreeWidget>(dialog, "IDC_5311");
  ASSERT_EQ(list->topLevelItemCount(), 99);
  EXPECT_EQ(Ticked(*list), (std::vector<int32_t>{7, 11, 28, 31, 35, 39, 83, 89}));
  list->topLevelItem(27)->setCheckState(0, Qt::Unchecked);
  list->topLevelItem(27)->setCheckState(0, Qt::Checked);
  list->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(dialog.Selection().numbers, (std::vector<int32_t>{7, 11, 31, 35, 39, 83, 89, 28, 2}));
}

TEST(InsoleImportCommand, EditParametersTakesTheValuesOnOkOnlyAndSortsTheNumbers) {
  CCommandImportPedarData command;
  command.SetValue("LEFT_DATA_FILE", "/d/keep.asc");
  kw::pipeline::ScriptedCommandDialog<InsoleInputValues> input;
  input.Cancel([](InsoleInputValues& v) { v.leftOutput = "/d/changed.asc"; });
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetValue("LEFT_DATA_FILE"), "/d/keep.asc");
  input.Accept([](InsoleInputValues& v) {
    v.leftOutput = "/d/both.asc";
    v.motionFile = "/d/walk.c3d";
    v.targetNumbers = {89, 7, 28};
  });
  ASSERT_TRUE(command.EditParameters());
  EXPECT_EQ(input.shown[1].leftOutput, "/d/keep.asc");
  EXPECT_EQ(command.GetValue("LEFT_DATA_FILE"), "/d/both.asc");
  EXPECT_EQ(command.GetValue("C3D_FILE"), "/d/walk.c3d");
  std::vector<int> numbers;
  command.GetIntListValue("INSOLE_TARGET_NUMBERS", numbers);
  EXPECT_EQ(numbers, (std::vector<int>{7, 28, 89}));
}

// A 100 Hz trial of 20 frames holding the insole signals of a 100 Hz recording of two 3-sensor
// insoles: right sensor 1 at 0, sensor 2 at 60 from frame 5 on, sensor 3 missing throughout.
struct InsoleTrial {
  InsoleTrial() {
    trial = C3DFile::CreateEmpty("/d/insole.c3d", &table, 10);
    table.AddFileEntry(trial->m_FileName);
    trial->SetPointRate(100.0f);
    trial->SetFrameRange(1, 20);
    EXPECT_TRUE(kw::test::AddInsoleSignals(*trial, table, 3, [](int32_t s, int32_t f) {
      return s == 0 ? 0.0f : s == 1 ? (f >= 4 ? 60.0f : 0.0f) : kw::importers::kInsoleMissing;
    }));
  }
  CDataTable table;
  std::unique_ptr<C3DFile> trial;
};

// The colour painted at the middle of the sensor's outline.
QColor ColourOf(const CInsoleDisplayWindow& window, size_t sensor) {
  const QImage picture = window.Picture();
  const auto outline = window.Model().Sensors()[sensor].outline;
  const double x = (outline[0] + outline[2] + outline[4] + outline[6]) / 4.0;
  const double y = (outline[1] + outline[3] + outline[5] + outline[7]) / 4.0;
  return picture.pixelColor(static_cast<int>((x + 1.0) * picture.width() / 2.0),
                            static_cast<int>((1.0 - y) * picture.height() / 2.0));
}

void ExpectColour(const QColor& colour, double red, double green, double blue) {
  EXPECT_NEAR(colour.redF(), red, 0.01);
  EXPECT_NEAR(colour.greenF(), green, 0.01);
  EXPECT_NEAR(colour.blueF(), blue, 0.01);
}

TEST(InsoleDisplayWindow, PaintsEachSensorInTheColourOfItsPressure) {
  InsoleTrial insoles;
  CInsoleDisplayWindow window;
  window.Load(insoles.trial.get(), &insoles.table);
  ASSERT_EQ(window.Model().Sensors().size(), 6u);
  window.SetFrame(1, 1);
  ExpectColour(ColourOf(window, 0), 0.4392, 0.5412, 1.0);
  ExpectColour(ColourOf(window, 1), 0.4392, 0.5412, 1.0);
  ExpectColour(ColourOf(window, 2), 0.0, 0.0, 0.0);
  window.SetFrame(1, 10);
  const kw::insole::InsoleColour sixty = kw::insole::InsolePressureColour(60.0f);
  ExpectColour(ColourOf(window, 1), sixty.red, sixty.green, sixty.blue);
  ExpectColour(ColourOf(window, 4), sixty.red, sixty.green, sixty.blue);  // the left insole's sensor 2
  // Back to frame 2: a refill with the step negated, sensor 2 unloaded again.
  window.SetFrame(-8, 2);
  ExpectColour(ColourOf(window, 1), 0.4392, 0.5412, 1.0);
  EXPECT_FALSE(window.Model().Forward());

  // A trial without insole signals paints black.
  window.Load(nullptr, nullptr);
  window.SetFrame(1, 3);
  const QImage empty = window.Picture();
  EXPECT_EQ(empty.pixelColor(empty.width() / 2, empty.height() / 2), QColor(Qt::black));
}

}  // namespace
