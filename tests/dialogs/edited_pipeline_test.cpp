// A pipeline whose commands were set up through their dialogs runs to the same signals and
// metrics as the same pipeline typed as text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cmath>
#include <map>
#include <tuple>

#include "commands/signal_commands_fixture.h"
#include "dialog_test_support.h"
#include "dialogs/metric_command_dialogs.h"
#include "dialogs/signal_command_dialogs.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"

namespace {

const std::string kTrial = "/data/walk.c3d";

// Every row of the trial and of GLOBAL: identity to samples.
using Snapshot = std::map<std::tuple<SignalType, std::string, std::string, bool>, std::vector<float>>;

// Registers the signal and metric dialogs for the length of one test; the destructor removes them
// again, so later tests in the same program do not find them.
class EditedPipelineTest : public SignalCommandTest {
 protected:
  EditedPipelineTest() {
    kw::dialogs::InstallSignalCommandDialogs();
    kw::dialogs::InstallMetricCommandDialogs();
    // 200 frames at 100 Hz: a marker swinging at 1 Hz with a seven-frame gap, three markers for a
    // planar angle, and heel strikes one second apart.
    AddFile(kTrial, 200, 100.0f);
    std::vector<std::vector<float>> m, a, b, c;
    for (int f = 1; f <= 200; ++f) {
      // Frames count from 1 and time from 0: frame 1 is 0 s and frame 200 is 1.99 s.
      const float t = static_cast<float>(f - 1) / 100.0f;
      const float s = std::sin(2.0f * 3.14159265f * t);
      // Both ends belong to the gap: 86 - 80 + 1 = 7 frames, more than the MAXIMUM_GAP of 5 that
      // the pipeline sets.
      const bool gap = f >= 80 && f <= 86;
      m.push_back(gap ? std::vector<float>{kNo, kNo, kNo} : std::vector<float>{s - 0.2f, 2.0f * s, 0.1f * t});
      // A and B stand still and C swings along x, so a change in the computed angle comes from C
      // alone.
      a.push_back({0.0f, 0.0f, 1.0f});
      b.push_back({0.0f, 0.0f, 0.5f});
      c.push_back({0.3f * s, 0.0f, 0.0f});
    }
    AddRow(kTrial, "M", SignalTypes::TARGET, m, 100.0f);
    AddRow(kTrial, "A", SignalTypes::TARGET, a, 100.0f);
    AddRow(kTrial, "B", SignalTypes::TARGET, b, 100.0f);
    AddRow(kTrial, "C", SignalTypes::TARGET, c, 100.0f);
    // Three strikes, the last before the trial's end at 1.99 s, give the sequence RHS+RHS
    // consecutive pairs to work on.
    AddEvents(kTrial, "RHS", {0.1f, 1.1f, 1.9f});
  }
  ~EditedPipelineTest() override { kw::pipeline::RemoveCommandDialogs(); }

  // Copies the samples, so the first snapshot keeps its values when the second run writes to the
  // same table. File and name share one key field, as in "/data/walk.c3d|PEAK". GLOBAL is read
  // too, so a result stored there is compared as well.
  static Snapshot Take() {
    Snapshot rows;
    for (const std::string& file : {kTrial, std::string("GLOBAL")}) {
      for (SignalType type = 1; type <= SignalTypes::LAST_SLOT; ++type) {
        for (CRow* row : FileRows(g_pDataTable, file, type))
          rows[{type, file + "|" + row->signalName, row->folder, row->processed}] = row->samples;
      }
    }
    return rows;
  }

  kw::platform::ScriptedUserInterface ui;
};

TEST_F(EditedPipelineTest, RunsLikeTheTypedPipeline) {
  // The first four commands form a chain: M is interpolated, filtered to M_LP, rectified to M_ABS
  // and measured as PEAK. A parameter lost early therefore also shows in the later rows.
  const std::string typed =
      "Interpolate\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/MAXIMUM_GAP=5\n;\n"
      "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/SIGNAL_FOLDER=PROCESSED\n/RESULT_SUFFIX=_LP\n"
      "/FREQUENCY_CUTOFF=4\n;\n"
      "Rectify\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M_LP\n/SIGNAL_FOLDER=PROCESSED\n/RESULT_NAMES=M_ABS\n;\n"
      "Metric_Maximum\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M_ABS\n/SIGNAL_FOLDER=PROCESSED\n/METRIC_NAME=PEAK\n"
      "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=TRUE\n;\n"
      "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=A+B+C\n/RESULT_NAME=ANGLE\n;\n";
  // The same commands with only what their dialogs do not show; the rest is set in the dialogs.
  const std::string bare =
      "Interpolate\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n;\n"
      "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/SIGNAL_FOLDER=PROCESSED\n/RESULT_SUFFIX=_LP\n;\n"
      "Rectify\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M_LP\n/SIGNAL_FOLDER=PROCESSED\n;\n"
      "Metric_Maximum\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M_ABS\n/SIGNAL_FOLDER=PROCESSED\n;\n"
      "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=A+B+D\n/RESULT_NAME=ANGLE\n;\n";

  RunText(typed);
  const Snapshot fromTyped = Take();
  // Makes sure the typed run produced its results; two runs that both failed would otherwise give
  // equal snapshots.
  ASSERT_TRUE(fromTyped.count({SignalTypes::METRIC, kTrial + "|PEAK", "", true})) << typed;
  ASSERT_TRUE(fromTyped.count({SignalTypes::TARGET, kTrial + "|M_ABS", "", true}));

  CPipeline edited;
  edited.LoadScriptText(bare);
  // The steps below index the commands by position, so a wrong count has to stop the test here.
  ASSERT_EQ(edited.Commands.size(), 5u);
  WithDialog([&] { EXPECT_TRUE(edited.Commands[0]->EditParameters()); },
             [](QDialog& d) {
               // Supplies the MAXIMUM_GAP=5 that the bare text leaves out; the next dialog does
               // the same for FREQUENCY_CUTOFF=4.
               Control<QLineEdit>(d, "IDC_1460")->setText("5");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  WithDialog([&] { EXPECT_TRUE(edited.Commands[1]->EditParameters()); },
             [](QDialog& d) {
               Control<QLineEdit>(d, "IDC_1467")->setText("4");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  WithDialog([&] { EXPECT_TRUE(edited.Commands[2]->EditParameters()); },
             [](QDialog& d) {
               auto* table = Control<QTreeWidget>(d, "IDC_1486");
               // One signal name in the command gives one row, whose first column takes the result
               // name.
               ASSERT_EQ(table->topLevelItemCount(), 1);
               table->topLevelItem(0)->setText(0, "M_ABS");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  WithDialog([&] { EXPECT_TRUE(edited.Commands[3]->EditParameters()); },
             [](QDialog& d) {
               ASSERT_EQ(d.objectName(), "IDD_333");
               auto* defined = Control<QListWidget>(d, "IDC_1410");
               const auto found = defined->findItems("RHS", Qt::MatchExactly);
               ASSERT_EQ(found.size(), 1);
               defined->setCurrentItem(found[0]);
               // Two clicks append the same event twice and give RHS+RHS. GENERATE_MEAN_AND_STDDEV
               // is in neither the bare text nor these steps, so the final comparison also covers
               // what the dialog leaves for it.
               Control<QPushButton>(d, "IDC_1411")->click();
               Control<QPushButton>(d, "IDC_1411")->click();
               Control<QLineEdit>(d, "IDC_1186")->setText("PEAK");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  WithDialog([&] { EXPECT_TRUE(edited.Commands[4]->EditParameters()); },
             [](QDialog& d) {
               // The bare text names A+B+D and the trial has no D; replacing the third marker
               // makes it A+B+C.
               Control<QComboBox>(d, "IDC_1030")->setEditText("C");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  // Goes back through the script text, so the run also depends on the dialogs' values being
  // written out and read in again.
  const std::string editedText = edited.GetScriptText();

  RunText(editedText);
  // Rerunning writes the same rows from the same ORIGINAL inputs: no row more, none changed.
  const Snapshot fromEdited = Take();
  // Equal sizes, together with finding each typed key below, prove that both runs hold the same
  // set of rows.
  ASSERT_EQ(fromEdited.size(), fromTyped.size()) << editedText;
  for (const auto& [key, samples] : fromTyped) {
    SCOPED_TRACE(std::get<1>(key));
    ASSERT_TRUE(fromEdited.count(key));
    // Compared without a tolerance, since the same computation on the same inputs has to give the
    // same floats.
    EXPECT_EQ(fromEdited.at(key), samples);
  }
}

}  // namespace
