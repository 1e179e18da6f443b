// The signal commands edited through their dialogs' values: each edited command's script text runs
// and gives what the same command typed as text gives; Cancel leaves the text untouched; the
// write-back keeps what the dialog could not show; the planar-angle OK checks.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_filter/cutoff_filters.h"
#include "commands/signal_math/planar_angle.h"
#include "commands/signal_math/signal_math_base.h"
#include "commands/signal_process/gap_filling.h"
#include "core/text_catalogue.h"
#include "pipeline/scripted_interaction.h"
#include "commands/signal_commands_fixture.h"

namespace {

// Checks that editing a signal command through its dialog is equivalent to typing the same
// parameters. Edit builds a command from script text, lets a scripted dialog change the values and
// accept or cancel, and returns the command's new text. ExpectSameResults runs that text and a
// typed one in turn, with TakeResults emptying the processed rows between them so that both start
// from the same original signals. The remaining tests look at the parameter texts directly: what
// survives a cancel or an unchanged OK, how planar-angle points are checked, and how they are
// split into names, types and folders.
constexpr const char* kWalk = "/data/walk.c3d";

class DialogEditTest : public SignalCommandTest {
 protected:
  DialogEditTest() {
    AddFile(kWalk, 12, 100.0f);
    // Frames 4 and 5 are missing, a gap of two frames for the Interpolate case to fill; the other
    // commands meet it as missing input.
    AddSeries(kWalk, "S", SignalTypes::ANALOG, {1, 3, 2, kNo, kNo, 6, 5, 7, 9, 8, 10, 12}, 100.0f);
    // The three points stay still for all 12 frames and form a right angle at P2 in the XY plane,
    // the plane the angle case projects on.
    AddRow(kWalk, "P1", SignalTypes::TARGET, std::vector<std::vector<float>>(12, {1, 0, 0}), 100.0f);
    AddRow(kWalk, "P2", SignalTypes::TARGET, std::vector<std::vector<float>>(12, {0, 0, 0}), 100.0f);
    AddRow(kWalk, "P3", SignalTypes::TARGET, std::vector<std::vector<float>>(12, {0, 1, 0}), 100.0f);
  }

  // The processed rows the last run made (by file, type, name and folder), removed from the table.
  std::map<std::string, std::vector<float>> TakeResults() {
    std::map<std::string, std::vector<float>> results;
    // Rows are gathered first and deleted in a second loop, because deleting inside the first
    // would change the slots while they are being walked.
    std::vector<CRow*> rows;
    for (const auto& entry : g_pDataTable->FileEntries)
      for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type)
        for (const auto& row : *entry->Slot(type))
          if (row->processed) rows.push_back(row.get());
    for (CRow* row : rows) {
      // The key holds everything that tells two rows apart, so a result in the wrong folder or of
      // the wrong type shows up as a difference. The samples are copied before the row goes.
      results[row->fileName + "|" + std::to_string(row->type) + "|" + row->signalName + "|" + row->folder] =
          row->samples;
      g_pDataTable->DeleteSignal(row->signalName, row->type, row->fileName, true, row->folder);
    }
    return results;
  }

  // Values selects which dialog is scripted and must be the one the command opens. The command's
  // name is the first line of the text. The returned text is read after a cancel too, so a caller
  // can check that nothing changed.
  template <class Values>
  std::string Edit(const std::string& text, std::function<void(Values&)> edit, bool accept = true) {
    std::unique_ptr<CCommandBase> command = kw::events::CreateCommandByName(text.substr(0, text.find('\n')));
    EXPECT_NE(command, nullptr);
    std::string copy = text;
    ParseCommandText(copy, *command);
    kw::pipeline::ScriptedCommandDialog<Values> dialog;
    if (accept)
      dialog.Accept(edit);
    else
      dialog.Cancel(edit);
    EXPECT_EQ(command->EditParameters(), accept);
    // Without this, a command that never opened its dialog could pass unnoticed with its text
    // unedited.
    EXPECT_EQ(dialog.shown.size(), 1u);
    return command->GetScriptText();
  }

  // The edited text and the typed one give the same result rows, without errors.
  void ExpectSameResults(const std::string& edited, const std::string& typed) {
    RunText(edited);
    EXPECT_EQ(ErrorCount(), 0) << edited;
    const auto fromDialog = TakeResults();
    RunText(typed);
    EXPECT_EQ(ErrorCount(), 0) << typed;
    const auto fromText = TakeResults();
    // Two runs that both produced nothing would compare equal, so the typed text has to yield at
    // least one row.
    EXPECT_FALSE(fromText.empty()) << typed;
    EXPECT_EQ(fromDialog, fromText) << edited;
  }
};

TEST_F(DialogEditTest, EditedPipelinesMatchTypedOnes) {
  const std::string lowpass = "Lowpass_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/RESULT_SUFFIX=_F\n;\n";
  // The typed text names the parameter each field must reach: passes goes to
  // NUM_BIDIRECTIONAL_PASSES and criticallyDamped becomes FILTER_CLASS. Only the results are
  // compared, so the order of the parameters in the text does not matter.
  ExpectSameResults(Edit<CutoffFilterDialogValues>(lowpass,
                                                   [](CutoffFilterDialogValues& v) {
                                                     v.cutoff = 10;
                                                     v.passes = 2;
                                                     v.numberReflected = 3;
                                                     v.totalBufferSize = 5;
                                                     v.criticallyDamped = true;
                                                   }),
                    "Lowpass_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/RESULT_SUFFIX=_F\n/FILTER_CLASS="
                    "CRITICALLY_DAMPED\n/FREQUENCY_CUTOFF=10\n/NUM_REFLECTED=3\n/TOTAL_BUFFER_SIZE=5\n"
                    "/NUM_BIDIRECTIONAL_PASSES=2\n;\n");

  const std::string interpolate = "Interpolate\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/RESULT_SUFFIX=_I\n;\n";
  ExpectSameResults(Edit<InterpolateDialogValues>(interpolate,
                                                  [](InterpolateDialogValues& v) {
                                                    // The gap in S is exactly two frames long, so a
                                                    // maximum of 2 still lets it be filled.
                                                    v.maximumGap = "2";
                                                    v.numFit = "2";
                                                    // The lowest order the command takes; with NUM_FIT
                                                    // at 2 the rule 2 x NUM_FIT > order holds as 4 > 2.
                                                    v.polynomialOrder = "2";
                                                  }),
                    "Interpolate\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/RESULT_SUFFIX=_I\n/MAXIMUM_GAP=2\n"
                    "/NUM_FIT=2\n/POLYNOMIAL_ORDER=2\n;\n");

  const std::string multiply = "Multiply_Signals_By_Constant\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n;\n";
  ExpectSameResults(Edit<SignalMathDialogValues>(multiply,
                                                 [](SignalMathDialogValues& v) {
                                                   // This runs while the dialog is being answered, so
                                                   // it checks what the user would be shown before
                                                   // anything is edited.
                                                   EXPECT_TRUE(v.showValue);
                                                   v.valueText = "3";
                                                   v.resultNames = {"S3"};
                                                   v.folder = "MATH";
                                                 }),
                    "Multiply_Signals_By_Constant\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/RESULT_NAMES=S3\n"
                    "/RESULT_FOLDER=MATH\n/CONSTANT=3\n;\n");

  const std::string angle = "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=P1+P2+P3\n/RESULT_NAME=A\n;\n";
  ExpectSameResults(Edit<PlanarAngleDialogValues>(angle,
                                                  [](PlanarAngleDialogValues& v) {
                                                    // A point is shown as type, folder and name,
                                                    // although the script gave the folder nowhere:
                                                    // ORIGINAL is filled in.
                                                    EXPECT_EQ(v.points[0], "TARGET::ORIGINAL::P1");
                                                    v.projectionPlane = "XY";
                                                    v.zeroTo360 = "FALSE";
                                                    // Bare and full names are mixed on purpose. A bare
                                                    // name counts as TARGET and ORIGINAL, so all three
                                                    // points agree with the single type of the typed
                                                    // text.
                                                    v.points = {"P3", "P2", "TARGET::ORIGINAL::P1"};
                                                  }),
                    "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=P3+P2+P1\n/RESULT_NAME=A\n"
                    "/PROJECTION_PLANE=XY\n/USE_0_TO_360_DEGREES=FALSE\n;\n");
}

TEST_F(DialogEditTest, CancelLeavesTheTextAndUnchangedValuesKeepTheirText) {
  const std::string lowpass =
      "Lowpass_Filter\n/SIGNAL_TYPES=ANALOG+ANALOG\n/SIGNAL_NAMES=S+T\n/FREQUENCY_CUTOFF=6+8\n"
      "/NUM_REFLECTED=4+5\n/FILTER_CLASS=critically_damped\n;\n";
  std::unique_ptr<CCommandBase> reference = kw::events::CreateCommandByName("Lowpass_Filter");
  std::string copy = lowpass;
  ParseCommandText(copy, *reference);
  // The comparison uses the command's own rendering of the parsed text, not the raw string, so
  // differences in formatting cannot fail the test.
  const std::string before = reference->GetScriptText();
  EXPECT_EQ(Edit<CutoffFilterDialogValues>(lowpass, [](CutoffFilterDialogValues& v) { v.cutoff = 99; }, false),
            before);

  // OK without changes: the per-signal lists stay; the class is written upper-case.
  std::unique_ptr<CCommandBase> command = kw::events::CreateCommandByName("Lowpass_Filter");
  // Filled again so that this parse does not depend on what the first one left in the string.
  copy = lowpass;
  ParseCommandText(copy, *command);
  kw::pipeline::ScriptedCommandDialog<CutoffFilterDialogValues> dialog;
  dialog.Accept([](CutoffFilterDialogValues& v) {
    // For a list the dialog shows the first entry, here 6 of 6+8.
    EXPECT_EQ(v.cutoff, 6.0f);
    EXPECT_TRUE(v.criticallyDamped);
  });
  ASSERT_TRUE(command->EditParameters());
  // The value comes back as the 6 that was shown, so it counts as unchanged and the 8 for signal T
  // is not lost.
  EXPECT_EQ(command->GetValue("FREQUENCY_CUTOFF"), "6+8");
  EXPECT_EQ(command->GetValue("NUM_REFLECTED"), "4+5");
  EXPECT_EQ(command->GetValue("FILTER_CLASS"), "CRITICALLY_DAMPED");
  // A changed value replaces the list.
  dialog.Accept([](CutoffFilterDialogValues& v) { v.cutoff = 7; });
  ASSERT_TRUE(command->EditParameters());
  // 7 differs from the shown 6, so the single value now stands for both signals.
  EXPECT_EQ(command->GetValue("FREQUENCY_CUTOFF"), "7");

  // Without an installed dialog the text editor opens (scripted: cancelled), nothing changes.
  std::unique_ptr<CCommandBase> plain = kw::events::CreateCommandByName("Interpolate");
  const std::string plainText = plain->GetScriptText();
  // The scripted dialog still alive here serves the cutoff filters only, so Interpolate has none.
  // The result is false, as for a cancel.
  EXPECT_FALSE(plain->EditParameters());
  EXPECT_EQ(plain->GetScriptText(), plainText);
}

TEST(PlanarAngleDialogRules, PointChecksAndProjection) {
  // This test has no fixture, so it creates the text catalogue itself before the messages are
  // asked for.
  CreateTextCatalogue();
  struct Case {
    std::vector<std::string> boxes;
    bool fourPoint;
    std::string message;
  };
  // With three points no name may repeat; with four, one may appear twice if three different names
  // remain. A, A, A, B breaks both four-point rules and gets the message about the repeated name.
  // An empty message means the points are accepted.
  const std::vector<Case> cases = {
      {{"A", "B", "A", ""}, false, "\tError!\tTarget A has been used more than once."},
      {{"A", "B", "C", "A"}, false, ""},  // point 4 is not used in three-point mode
      {{"A", "B", "B", "D"}, true, ""},
      {{"A", "A", "A", "B"}, true, "\tError!\tTarget A has been used more than twice."},
      {{"A", "B", "A", "B"}, true, "\tError!\tAt least 3 unique tracking targets are required."},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so no case can affect the next. C and D are not among the choices,
    // yet they draw no message.
    std::vector<std::string> choices = PlanarAngleChoices({"A", "B"});
    EXPECT_EQ(CheckPlanarAnglePoints(choices, c.boxes, c.fourPoint), c.message) << c.boxes[0] << c.boxes[2];
  }
  // Texts differing only in case are one point, named as the choice has it.
  std::vector<std::string> choices = PlanarAngleChoices({"a", "A", "b"});
  EXPECT_EQ(choices.size(), 2u);
  EXPECT_EQ(CheckPlanarAnglePoints(choices, {"A", "B", "a", ""}, false),
            "\tError!\tTarget a has been used more than once.");
  EXPECT_EQ(PlanarProjectionButton("xz"), 1);
  EXPECT_EQ(PlanarProjectionText(PlanarProjectionButton("xz"), "xz"), "XZ");
  // An unknown projection checks no button and stays as it was unless the user picks one.
  EXPECT_EQ(PlanarProjectionButton("SAGITTAL"), -1);
  EXPECT_EQ(PlanarProjectionText(-1, "SAGITTAL"), "SAGITTAL");
  // A picked button wins over the old text, even an unknown one.
  EXPECT_EQ(PlanarProjectionText(4, "SAGITTAL"), "3DWN");
}

TEST_F(DialogEditTest, PlanarAngleWriteBackSplitsPointsAndCollapsesLists) {
  CCommandSignalMathPlanarAngle command;
  // Reading from a fresh command fills the other fields with its defaults, so that only the points
  // differ in what is written back.
  PlanarAngleDialogValues values = ReadPlanarAngleDialogValues(command);
  values.points = {"P1", "target::original::P2", "MARKER::PROCESSED::P3"};
  WritePlanarAngleDialogValues(command, values);
  EXPECT_EQ(command.GetValue("SIGNAL_NAMES"), "P1+P2+P3");
  // The types differ, so the list keeps one entry per point. The spelling typed in the box is
  // kept, and the bare P1 gets TARGET.
  EXPECT_EQ(command.GetValue("SIGNAL_TYPES"), "TARGET+target+MARKER");
  EXPECT_EQ(command.GetValue("SIGNAL_FOLDER"), "ORIGINAL+original+PROCESSED");
  values.points = {"P1", "target::original::P2", "P3"};
  WritePlanarAngleDialogValues(command, values);
  // Now TARGET, target and TARGET differ only in case, so they collapse into one entry with the
  // first spelling; the folders do the same.
  EXPECT_EQ(command.GetValue("SIGNAL_TYPES"), "TARGET");
  EXPECT_EQ(command.GetValue("SIGNAL_FOLDER"), "ORIGINAL");
  // The real-time editor: names alone, one TARGET and one ORIGINAL per point.
  values.namesOnly = true;
  WritePlanarAngleDialogValues(command, values);
  EXPECT_EQ(command.GetValue("SIGNAL_TYPES"), "TARGET+TARGET+TARGET");
  // In this mode a box is not split: the whole text of the second one is taken as the name, and
  // the equal types are not collapsed.
  EXPECT_EQ(command.GetValue("SIGNAL_NAMES"), "P1+target::original::P2+P3");
}

}  // namespace
