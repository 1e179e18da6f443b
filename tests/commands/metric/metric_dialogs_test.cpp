// The metric dialogs' values: read from and written to a command's parameters, the accept rules
// with their messages, the component boxes, the signal choices of a two-file table and the gait
// statistics table.
#include "commands/metric/metric_dialogs.h"

#include <gtest/gtest.h>

#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"

using namespace kw::metrics;

namespace {

// A command with the parameters the metric dialogs exchange, under the script name given.
class MetricParameters : public CCommandBase {
 public:
  // Parameters are declared with AddParameter before a test sets or reads them by name. One class
  // covers every dialog in these tests, so a single instance carries names that a given dialog may
  // not use.
  explicit MetricParameters(const std::string& name) {
    SetNames({name});
    for (const char* p : {"EVENT_SEQUENCE", "EXCLUDE_EVENTS", "METRIC_NAME", "METRIC_FOLDER", "SIGNAL_COMPONENTS",
                          "RESULT_METRIC_NAME", "RESULT_METRIC_FOLDER", "USE_FRAMES_TYPE", "EVENT_NAME",
                          "RESULT_FOLDER", "RESULT_NAME_SUFFIX", "COMPUTE_LEFT_SIDE", "COMPUTE_RIGHT_SIDE"})
      AddParameter(p, PARAM_TEXT, "", true);
    // Switches start as FALSE, so a test that wants to see one read as on, or overwritten, has to
    // set it to TRUE first.
    for (const char* p : {"GENERATE_MEAN_AND_STDDEV", "APPEND_TO_EXISTING_VALUES", "CREATE_GLOBAL_MAXIMUM",
                          "GENERATE_COUNT_TOTAL_IN_GLOBAL", "APPEND_COMPONENT_TO_RESULT_NAME"})
      AddParameter(p, PARAM_SWITCH, "FALSE", true);
    AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
    AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
    AddAliasedParameter(g_SignalFolderAliases, "", PARAM_TEXT, true);
  }
  // The checks and the run just report success: these tests exercise only the exchange between
  // parameters and dialog values, and no metric is computed.
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  // The new instance gets the script name alone, so it starts with the default parameter values
  // and not with those set on this one.
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<MetricParameters>(ScriptName());
  }
  bool Execute(CProcessingLog&, bool) override { return true; }
};

TEST(MetricDialogs, SimpleMetricComponentsAndAccept) {
  struct Case {
    std::string components;
    bool all, x, y, z;
    std::string written;
  };
  // Each case goes from parameter text to boxes and back to text. Lower-case "x+z" ticks X and Z
  // and is written back as "X+Z". "R" has no box, so nothing is ticked on reading, and writing
  // with nothing ticked gives ALL_COMPONENTS.
  const std::vector<Case> cases = {
      {"x+z", false, true, false, true, "X+Z"},
      {"R", false, false, false, false, "ALL_COMPONENTS"},
      {"ALL_COMPONENTS", true, false, false, false, "ALL_COMPONENTS"},
  };
  for (const Case& c : cases) {
    MetricParameters command("Metric_Mean");
    command.SetValue("SIGNAL_COMPONENTS", c.components);
    MetricSimpleDialogValues values = ReadMetricSimpleDialogValues(command);
    EXPECT_EQ(values.allComponents, c.all) << c.components;
    EXPECT_EQ(values.x, c.x) << c.components;
    EXPECT_EQ(values.z, c.z) << c.components;
    values.metricName = "M";
    WriteMetricSimpleDialogValues(command, values);
    EXPECT_EQ(command.GetValue("SIGNAL_COMPONENTS"), c.written) << c.components;
  }

  // The boxes keep one rule: either "all" is ticked or one or two axes are, but not both and not
  // neither. The steps below reach each edge of it in turn, and each step starts from the state
  // the previous one left.
  MetricSimpleDialogValues values;
  values.SetAxis(0, true);
  values.SetAxis(1, true);
  EXPECT_FALSE(values.allComponents);
  values.SetAxis(2, true);  // all three become "All Components"
  EXPECT_TRUE(values.allComponents);
  EXPECT_FALSE(values.x || values.y || values.z);
  values.SetAllComponents(false);  // none left: checked again
  EXPECT_TRUE(values.allComponents);
  // Ticking Y turns "all" off; unticking it again leaves no axis, so "all" must come back by
  // itself.
  values.SetAxis(1, true);
  values.SetAxis(1, false);
  EXPECT_TRUE(values.allComponents);

  // The name is the only thing this dialog insists on. The folder was not set in this test, yet it
  // reads PROCESSED once the values are accepted.
  EXPECT_EQ(values.Accept(), kNeedMetricNameMessage);
  values.metricName = "PEAK";
  EXPECT_EQ(values.Accept(), "");  // no sequence needed
  EXPECT_EQ(values.metricFolder, "PROCESSED");

  MetricParameters maximum("Metric_Maximum");
  maximum.SetValue("CREATE_GLOBAL_MAXIMUM", "TRUE");
  // Mixed case shows that the order ignores case: Bad, ltO, RTO. A plain character sort would put
  // RTO before ltO, because capitals sort before small letters.
  maximum.SetValue("EXCLUDE_EVENTS", "RTO+ltO+Bad");
  MetricSimpleDialogValues max = ReadMetricSimpleDialogValues(maximum);
  EXPECT_EQ(max.GlobalExtremeText(), "Compute Maximum of the Maximums");
  EXPECT_TRUE(max.globalExtreme);
  // The wording of the global box follows the command's script name. Values that were not read
  // from a command have no such text.
  EXPECT_EQ(ReadMetricSimpleDialogValues(MetricParameters("Metric_Minimum")).GlobalExtremeText(),
            "Compute Minimum of the Minimums");
  EXPECT_EQ(MetricSimpleDialogValues{}.GlobalExtremeText(), "");
  // The command still holds TRUE from above, so this shows that an unticked box is written out as
  // FALSE and does not leave the old value standing.
  max.globalExtreme = false;
  WriteMetricSimpleDialogValues(maximum, max);
  EXPECT_EQ(maximum.GetValue("CREATE_GLOBAL_MAXIMUM"), "FALSE");
  EXPECT_EQ(maximum.GetValue("EXCLUDE_EVENTS"), "Bad+ltO+RTO");  // the list box's order
}

TEST(MetricDialogs, DoneChecksInOrder) {
  // Accept reports one problem at a time, the first it meets, so each expectation below repairs
  // just the fault reported before it.
  MetricEventSequenceCountDialogValues count;
  EXPECT_EQ(count.Accept(), kNeedSequenceMessage);  // before the empty name
  count.events.sequence = {"RHS", "RHS"};
  EXPECT_EQ(count.Accept(), kNeedMetricNameMessage);
  count.metricName = "CYCLES";
  EXPECT_EQ(count.Accept(), "");
  EXPECT_EQ(count.metricFolder, "PROCESSED");
  MetricParameters command("Metric_Event_Sequence_Count");
  // Both parameters are given values that the dialog does not hold. Writing must replace them, the
  // switch with FALSE and the exclusion list with an empty text; otherwise old settings would
  // survive an edit.
  command.SetValue("GENERATE_COUNT_TOTAL_IN_GLOBAL", "TRUE");
  command.SetValue("EXCLUDE_EVENTS", "LTO");
  WriteMetricEventSequenceCountDialogValues(command, count);
  EXPECT_EQ(command.GetValue("GENERATE_COUNT_TOTAL_IN_GLOBAL"), "FALSE");
  EXPECT_EQ(command.GetValue("EXCLUDE_EVENTS"), "");
  EXPECT_EQ(command.GetValue("METRIC_FOLDER"), "PROCESSED");

  MetricTimeBetweenEventsDialogValues time;
  EXPECT_EQ(time.Accept(), kNeedSequenceMessage);
  time.events.sequence = {"A", "B"};
  time.metricName = "T";
  EXPECT_EQ(time.Accept(), "");

  MetricParameters values("Metric_Signal_Values_In_Sequence");
  // Only 1 and 2 come out as frame types: 0 and 7 both end as 1, while 2 is kept. The value is
  // checked after Accept, so the test does not tell whether reading or accepting corrects it.
  for (const char* type : {"0", "7", "2"}) {
    values.SetValue("USE_FRAMES_TYPE", type);
    MetricSignalValuesInSequenceDialogValues read = ReadMetricSignalValuesInSequenceDialogValues(values);
    read.Accept();  // nothing refused: an empty name or sequence is accepted
    EXPECT_EQ(read.framesType, std::string(type) == "2" ? 2 : 1) << type;
  }
}

TEST(MetricDialogs, SignalChoicesOfTwoFiles) {
  CDataTable table;
  // ASSERT_TRUE returns from the lambda only, so a row that cannot be added marks the test as
  // failed but the lines after the call still run.
  auto add = [&](const std::string& file, const std::string& name, SignalType type, bool processed,
                 const std::string& folder) {
    ASSERT_TRUE(table.AddSignal(new CRow(file, name, folder, type, processed ? 1 : 0)));
  };
  // Seven rows shrink to two signal choices and one event. RASI and rasi merge under the first
  // spelling, the processed RASI stays separate, the frame numbers and the P2D curve are left out,
  // and the event labels go to their own list without repeats.
  add("/a.c3d", "RASI", SignalTypes::TARGET, false, "");
  add("/b.c3d", "rasi", SignalTypes::TARGET, false, "");  // the same signal in another file
  add("/a.c3d", "RASI", SignalTypes::TARGET, true, "");   // processed, empty folder
  add("/a.c3d", "FRAMES", SignalTypes::FRAME_NUMBERS, false, "");
  add("/a.c3d", "CURVE", SignalTypes::P2D, false, "");
  add("/a.c3d", "RHS", SignalTypes::EVENT_LABEL, false, "");
  add("/b.c3d", "RHS", SignalTypes::EVENT_LABEL, false, "");
  std::vector<std::string> events;
  const std::vector<MetricSignalChoice> choices = CollectMetricSignalChoices(&table, events);
  ASSERT_EQ(choices.size(), 2u);
  // Both rows have an empty folder; the text shown in its place comes from the processed flag.
  EXPECT_EQ(choices[0].Line(), "TARGET: RASI   Folder: ORIGINAL");
  EXPECT_EQ(choices[1].Line(), "TARGET: RASI   Folder: PROCESSED");
  EXPECT_EQ(events, std::vector<std::string>{"RHS"});
  // The search ignores case in type, name and folder, and returns a position in the list, or -1
  // when nothing matches.
  EXPECT_EQ(FindMetricSignalChoice(choices, "target", "rasi", "processed"), 1);
  EXPECT_EQ(FindMetricSignalChoice(choices, "TARGET", "RASI", ""), -1);  // an empty folder matches nothing

  MetricAtEventDialogValues at;
  EXPECT_EQ(at.Accept(choices, -1, "RHS"), kNeedSignalMessage);
  EXPECT_EQ(at.Accept(choices, 1, ""), kNeedEventMessage);
  // The signal is copied before the event is checked, so a refused Accept can already have changed
  // the values.
  EXPECT_EQ(at.signalFolder, "PROCESSED");
  EXPECT_EQ(at.Accept(choices, 1, "RHS"), kNeedMetricNameMessage);
  at.metricName = "AT";
  EXPECT_EQ(at.Accept(choices, 1, "RHS"), "");
  EXPECT_EQ(at.metricFolder, "PROCESSED");

  MetricLengthInSequenceDialogValues length;
  // The two numbers are positions in the choices for the start and end signals, with -1 for none
  // chosen. They are checked before the sequence and the name.
  EXPECT_EQ(length.Accept(choices, -1, 0), kNeedStartSignalMessage);
  EXPECT_EQ(length.Accept(choices, 0, -1), kNeedEndSignalMessage);
  EXPECT_EQ(length.Accept(choices, 0, 0), kNeedSequenceMessage);  // start and end may be one signal
  length.events.sequence = {"RHS", "RHS"};
  length.metricName = "STEP";
  EXPECT_EQ(length.Accept(choices, 0, 0), "");
  EXPECT_EQ(length.endName, "RASI");
}

TEST(MetricDialogs, GaitStatisticsTable) {
  MetricParameters command("Metric_Compute_Gait_Signal_Stats");
  struct Case {
    std::string components, left;
    std::vector<int> component;
    std::vector<bool> leftFlags;
  };
  // Two signals are read against lists of various lengths. A single entry serves both signals, and
  // two entries go one to each. With three entries the count fits neither, and both signals get
  // component 0 or a cleared left flag. An empty list gives -1 for the component and FALSE for the
  // side.
  const std::vector<Case> cases = {
      {"", "TRUE", {-1, -1}, {true, true}},
      {"Y", "TRUE+FALSE", {1, 1}, {true, false}},
      {"X+Z", "TRUE+FALSE+TRUE", {0, 2}, {false, false}},
      {"X+Y+Z", "", {0, 0}, {false, false}},
  };
  for (const Case& c : cases) {
    command.SetValue("SIGNAL_TYPES", "FORCE+ANALOG");
    command.SetValue("SIGNAL_NAMES", "FP1+EMG");
    command.SetValue("SIGNAL_FOLDER", "ORIGINAL");
    command.SetValue("SIGNAL_COMPONENTS", c.components);
    command.SetValue("COMPUTE_LEFT_SIDE", c.left);
    command.RefreshScriptText();
    const SignalStatsDialogValues values = ReadSignalStatsDialogValues(command);
    // This must stop the test, as the loop below indexes both entries.
    ASSERT_EQ(values.entries.size(), 2u) << c.components;
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(values.entries[i].component, c.component[i]) << c.components << i;
      EXPECT_EQ(values.entries[i].left, c.leftFlags[i]) << c.components << i;
    }
  }

  // The command still holds the last case, so the table starts with FP1 and EMG, both with
  // component 0 and no side ticked.
  SignalStatsDialogValues values = ReadSignalStatsDialogValues(command);
  // A typed 7 is component 6; an unknown type, an empty name or folder are refused by Add and Modify.
  const SignalStatsEntry typed = ReadSignalStatsEntry("ANALOG", "ORIGINAL", "EMG2", -1, "7", true, false);
  EXPECT_EQ(typed.component, 6);
  EXPECT_EQ(values.Add(typed), "");
  // The row shows the stored, zero-based 6 and not the 7 that was typed.
  EXPECT_EQ(values.RowTexts(2), (std::vector<std::string>{"ANALOG", "ORIGINAL", "EMG2", "6", "YES", "NO"}));
  const SignalStatsEntry force = ReadSignalStatsEntry("FORCE", "ORIGINAL", "FP2", 2, "", false, true);
  EXPECT_EQ(values.Modify(2, force), "");
  EXPECT_EQ(values.RowTexts(2)[3], "Z");
  for (const SignalStatsEntry& bad : {ReadSignalStatsEntry("NOPE", "ORIGINAL", "X", 0, "", false, false),
                                      ReadSignalStatsEntry("ANALOG", "", "X", 0, "", false, false),
                                      ReadSignalStatsEntry("ANALOG", "ORIGINAL", "", 0, "", false, false)}) {
    EXPECT_EQ(values.Add(bad), kEntryNotAddedMessage);
    EXPECT_EQ(values.Modify(0, bad), kEntryNotModifiedMessage);
  }
  // Two entries were read and one was added; the refused ones neither grew the table nor replaced
  // row 0.
  EXPECT_EQ(values.entries.size(), 3u);
  values.Remove(0);
  WriteSignalStatsDialogValues(command, values);
  EXPECT_EQ(command.GetValue("SIGNAL_NAMES"), "EMG+FP2");
  // Removing FP1 leaves EMG and FP2. The signal type decides how a component is written: the
  // ANALOG entry gives the number 0, the FORCE entry the letter Z for component 2.
  EXPECT_EQ(command.GetValue("SIGNAL_COMPONENTS"), "0+Z");
  EXPECT_EQ(command.GetValue("COMPUTE_RIGHT_SIDE"), "FALSE+TRUE");

  CDataTable table;
  table.IndexTypeNames = {"EVENT_LABEL", "TARGET", "METRIC"};
  // Every type slot gets a folder, and the added one makes LAST_SLOT itself a valid index. Since
  // all slots have the same folder, EVENT_LABEL and METRIC are dropped for their type and not for
  // an empty folder list.
  table.IndexFolders.assign(SignalTypes::LAST_SLOT + 1, {"ORIGINAL"});
  EXPECT_EQ(SignalStatsTypeChoices(&table), std::vector<std::string>{"TARGET"});
}

}  // namespace
