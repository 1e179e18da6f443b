// The biofeedback graph command's parameters and description, the grid layout, the line graph's
// gaps, the bar chart, the warning sounds, the animated line and the graph settings command, each
// on the engine's live table and a recording draw sink.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "fake_transport.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "platform/scripted_user_interface.h"
#include "realtime/animation_commands.h"
#include "realtime/biofeedback_bar.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/support/realtime_catalogue.h"
#include "support/recording_draw_sink.h"
#include "workspace/real_time_signals.h"

namespace kw::realtime {
namespace {

// The sample value that stands for a missing frame.
constexpr float kGap = -999999.0f;

// Holds one engine whose live table and settings the tests fill by hand, with script text loaded
// through the catalogue of the base class. No motion data arrives by itself: a test sets the
// samples or targets and then asks the engine to draw.
class BiofeedbackTest : public testing::RealTimeCatalogueTest {
 protected:
  BiofeedbackTest() {
    engine.SetModel(nullptr);
    // Ten frames fit the ten-sample rows used below. It is also the bar count expected when
    // BAR_CHART_FRAMES_TO_GRAPH is -1.
    engine.graphSettings.framesToGraph = 10;
  }
  // A live angle row (LINK_MODEL_BASED, PROCESSED) whose X values are the given frames.
  CRow& Angle(const std::vector<float>& xs) {
    CRow* row = kw::workspace::LiveRow(engine, "KNEE", SignalTypes::LINK_MODEL_BASED, true, "", 3);
    EXPECT_NE(row, nullptr);
    // Old samples are dropped, so each call replaces the whole row. The row belongs to the
    // engine's table; the reference returned lets a test change the samples between steps.
    row->samples.clear();
    for (const float x : xs) row->samples.insert(row->samples.end(), {x, 0.0f, 0.0f});
    return *row;
  }
  // Parsing fills just the command's parameters; the load that follows turns them into the Graph
  // description the tests look at.
  static std::unique_ptr<CCommandBiofeedbackGraph> Graph(const std::string& parameters) {
    auto graph = std::make_unique<CCommandBiofeedbackGraph>();
    std::string text = "Biofeedback_Graph\n" + parameters + "\n;\n";
    ParseCommandText(text, *graph);
    graph->LoadGraphInfoFromParameters();
    return graph;
  }
  // Ends with a line end, so that more parameters can be appended directly.
  static constexpr const char* kKnee = "/SIGNAL_NAME=KNEE\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n";

  CRealTimeEngine engine;
};

// The line strips of the graph's own line (width 2), not of its labels.
int GraphStrips(const RecordingDrawSink& sink) {
  int strips = 0;
  // A width call holds for the begins that follow it, until the next width call. For "width 2",
  // "begin 1", "width 1", "begin 1" the count is 1.
  bool line = false;
  for (const std::string& call : sink.calls) {
    if (call.rfind("width ", 0) == 0) line = call == "width 2";
    if (line && call == "begin 1") ++strips;
  }
  return strips;
}

TEST_F(BiofeedbackTest, NewGraphScriptListsRequiredParametersAndCommentedDefaults) {
  CCommandBiofeedbackGraph graph;
  const std::string text = graph.GetScriptText();
  EXPECT_NE(text.find("/SIGNAL_NAME="), std::string::npos);
  EXPECT_NE(text.find("/SIGNAL_TYPE="), std::string::npos);
  EXPECT_NE(text.find("/SIGNAL_FOLDER="), std::string::npos);
  // The position is checked before it is compared, since a text not found would give the largest
  // size_t value.
  const size_t component = text.find("! /SIGNAL_COMPONENTS=X");
  ASSERT_NE(component, std::string::npos) << text;
  EXPECT_LT(component, text.find("! /GRAPH_P2D_STANDARD_DEVIATION=FALSE"));
  EXPECT_NE(text.find("! /BAR_CHART_FRAMES_TO_GRAPH=20"), std::string::npos);
  EXPECT_NE(text.find("! /CHANGE_ENTIRE_SCREEN_BACKGROUND=FALSE"), std::string::npos);
  EXPECT_EQ(graph.GetCategory(), "Real Time and Biofeedback") << text;
  CProcessingLog log;
  // A graph with no signal named yet is no error when the command runs.
  EXPECT_TRUE(graph.Execute(log, true));
}

// Each case goes from text to description and back to text, so it checks both the value used and
// the value written.
TEST_F(BiofeedbackTest, ParametersLoadAndStoreBackWithClamps) {
  struct Case {
    const char* parameters;
    const char* expectStored;  // a line the stored text holds
    int kind, barFrames, row, column;
    bool barGiven;
  };
  // Kind 1 is the line graph and 2 the bar chart. A bar count of -1 means not given: 10 frames are
  // used, yet -1 is stored back. A count left out altogether loads as 20 and does count as given.
  // HIGHLIGHT_MEAN is read but stored under the name HIGHLIGHT_METRIC_MEAN, and a column that is
  // no number becomes 1.
  const Case cases[] = {
      {"/BAR_CHART_FRAMES_TO_GRAPH=-1", "/BAR_CHART_FRAMES_TO_GRAPH=-1", 1, 10, 1, 1, false},
      {"/BAR_CHART_FRAMES_TO_GRAPH=20", "/BAR_CHART_FRAMES_TO_GRAPH=20", 1, 20, 1, 1, true},
      {"/USE_BAR_CHART_FORMAT=yEs", "/USE_BAR_CHART_FORMAT=TRUE", 2, 20, 1, 1, true},
      {"/HIGHLIGHT_MEAN=TRUE", "/HIGHLIGHT_METRIC_MEAN=TRUE", 1, 20, 1, 1, true},
      // Sizes are kept within 1 to 100,000.
      {"/BAR_CHART_FRAMES_TO_GRAPH=0\n/ROW=0\n/COLUMN=-4", "/ROW=1", 1, 1, 1, 1, true},
      {"/ROW=999999999\n/COLUMN=abc\n/BAR_CHART_FRAMES_TO_GRAPH=5000000", "/ROW=100000", 1, 100000, 100000, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    auto graph = Graph(c.parameters);
    EXPECT_EQ(graph->Graph.GraphKind, c.kind);
    EXPECT_EQ(graph->Graph.BarChartFrames, c.barFrames);
    EXPECT_EQ(graph->Graph.BarChartFramesGiven, c.barGiven);
    EXPECT_EQ(graph->Graph.Row, c.row);
    EXPECT_EQ(graph->Graph.Column, c.column);
    graph->StoreGraphInfoToParameters();
    EXPECT_NE(graph->GetScriptText().find(c.expectStored), std::string::npos) << graph->GetScriptText();
  }
}

TEST_F(BiofeedbackTest, DescriptionSurvivesScriptTextRoundTrip) {
  auto graph = Graph(kKnee);
  BiofeedbackGraphInfo& g = graph->Graph;
  // Both thresholds have exact binary fractions, so writing them as text and reading them again
  // loses nothing.
  g.WarnSoundLessThan = -12.5f;
  g.WarnSoundGreaterThan = 40.25f;
  g.SoundFileWhenLessThan = "/tmp/low.wav";
  g.SoundFileWhenGreaterThan = "";
  g.EventsToAnnotate = {"RHS", "LHS"};
  g.RedThresholdBackground = {1.0f, 0.0f, 0.5f};
  g.Component = 1;
  g.GraphKind = 0;  // no graph: stored as a line graph
  graph->StoreGraphInfoToParameters();
  CPipeline pipeline;
  pipeline.LoadScriptText(graph->GetScriptText());
  ASSERT_EQ(pipeline.Commands.size(), 1u);
  // The pipeline keeps ownership of the command, so this pointer is good for as long as the
  // pipeline holds it.
  auto* again = dynamic_cast<CCommandBiofeedbackGraph*>(pipeline.Commands[0].get());
  ASSERT_NE(again, nullptr);
  // Loading a script fills the parameters and not the description, so the description has to be
  // loaded before it is compared.
  again->LoadGraphInfoFromParameters();
  const BiofeedbackGraphInfo& h = again->Graph;
  EXPECT_FLOAT_EQ(h.WarnSoundLessThan, -12.5f);
  EXPECT_FLOAT_EQ(h.WarnSoundGreaterThan, 40.25f);
  EXPECT_EQ(h.SoundFileWhenLessThan, "/tmp/low.wav");
  EXPECT_EQ(h.SoundFileWhenGreaterThan, "");
  EXPECT_EQ(h.EventsToAnnotate, (std::vector<std::string>{"RHS", "LHS"}));
  EXPECT_EQ(h.RedThresholdBackground, (std::array<float, 3>{1.0f, 0.0f, 0.5f}));
  EXPECT_EQ(h.Component, 1);
  EXPECT_EQ(h.GraphKind, 1);
  EXPECT_EQ(again->GetListLabel(), "KNEE\tLINK_MODEL_BASED");

  // A type that names no signal type is stored empty and loads as 0.
  auto untyped = Graph("/SIGNAL_NAME=X\n/SIGNAL_TYPE=NOT_A_TYPE");
  EXPECT_EQ(untyped->Graph.SignalTypeId, 0);
  untyped->StoreGraphInfoToParameters();
  EXPECT_EQ(untyped->GetValue("SIGNAL_TYPE"), "");
}

// The view runs from -1 to 1 both ways, with row 1 at the top. The largest row and column are 2,
// so each cell is 1 wide and 1 high: a spans both columns of the upper half, and b fills the lower
// right cell.
TEST_F(BiofeedbackTest, LayoutSplitsTheViewByTheLargestRowAndColumn) {
  BiofeedbackGraphInfo a, b;
  a.Row = 1, a.Column = 1, a.ColumnSpan = 2;
  b.Row = 2, b.Column = 2, b.RowSpan = 0;  // a span below 1 counts as 1
  LayoutBiofeedbackGraphs({&a, &b});
  EXPECT_FLOAT_EQ(a.cellLeft, -1.0f);
  EXPECT_FLOAT_EQ(a.cellRight, 1.0f);
  EXPECT_FLOAT_EQ(a.cellTop, 1.0f);
  EXPECT_FLOAT_EQ(a.cellBottom, 0.0f);
  EXPECT_FLOAT_EQ(b.cellLeft, 0.0f);
  EXPECT_FLOAT_EQ(b.cellTop, 0.0f);
  EXPECT_FLOAT_EQ(b.cellBottom, -1.0f);
}

TEST_F(BiofeedbackTest, LineGraphBreaksAtMaximumGapMissingFrames) {
  engine.graphSettings.maximumGap = 3;
  // Two missing frames are bridged; three break the line.
  Angle({1, 2, kGap, kGap, 3, 4, kGap, kGap, kGap, 5});
  engine.graphPipeline.LoadScriptText(std::string("Biofeedback_Graph\n") + kKnee + ";\n");
  // The graphs are drawn from their descriptions, so these are reloaded after the script text of
  // the graph pipeline changes.
  engine.ReloadGraphDescriptions();
  RecordingDrawSink sink;
  engine.DrawOverlays(sink);
  // The run of two missing frames is shorter than the limit of 3 and is bridged; the run of three
  // reaches it. One strip goes from 1 to 4 and a second one holds the 5.
  EXPECT_EQ(GraphStrips(sink), 2);

  // The limit is read at drawing time, so a change needs no reload. The sink adds up its calls and
  // has to be reset before the next count.
  engine.graphSettings.maximumGap = 4;
  sink.Reset();
  engine.DrawOverlays(sink);
  EXPECT_EQ(GraphStrips(sink), 1);

  // No row for the signal: nothing.
  engine.graphPipeline.DeleteCommands();
  engine.graphPipeline.LoadScriptText("Biofeedback_Graph\n/SIGNAL_NAME=NONE\n/SIGNAL_TYPE=METRIC\n;\n");
  engine.ReloadGraphDescriptions();
  sink.Reset();
  engine.DrawOverlays(sink);
  // Without a row not even a frame or a label is begun.
  EXPECT_EQ(sink.Count("begin"), 0);
}

// Graphs of the processing pipeline take another way than those of the graph pipeline: ApplyFrame
// collects them for the paint, and their descriptions are loaded here by hand.
TEST_F(BiofeedbackTest, ProcessingGraphsDrawAfterTheFrameAndKeepTheirGridPosition) {
  Angle({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  engine.processingPipeline.LoadScriptText(std::string("Biofeedback_Graph\n") + kKnee +
                                           "/USE_BAR_CHART_FORMAT=TRUE\n/BAR_CHART_FRAMES_TO_GRAPH=4\n/ROW=5\n/"
                                           "COLUMN=7\n;\n");
  auto graphs = GraphCommandsOf(engine.processingPipeline);
  ASSERT_EQ(graphs.size(), 1u);
  graphs[0]->LoadGraphInfoFromParameters();
  // The counter goes on across tests, so the growth is checked and not the value.
  const int64_t before = BarChartsDrawn();
  engine.NumberFrame(0.0);
  engine.ApplyFrame(nullptr);
  RecordingDrawSink sink;
  engine.DrawOverlays(sink);
  EXPECT_EQ(BarChartsDrawn(), before + 1);
  // Four bars, plus the target/band quads none of which are on.
  EXPECT_EQ(sink.Count("begin 3"), 4);
  // Row 5 and column 7 stay as set although this is the one graph drawn; the layout does not
  // renumber them.
  EXPECT_EQ(graphs[0]->Graph.Row, 5);
  EXPECT_EQ(graphs[0]->Graph.Column, 7);
  // Nothing drawn for the kind "no graph".
  graphs[0]->Graph.GraphKind = 0;
  engine.ApplyFrame(nullptr);
  sink.Reset();
  engine.DrawOverlays(sink);
  EXPECT_EQ(sink.Count("begin"), 0);
}

// A graph of the processing pipeline taken out of it (the bar's Remove and Clear) between a frame
// and the next paint: the paint draws no graph of it.
TEST_F(BiofeedbackTest, AGraphTakenOutOfThePipelineIsNotDrawnByTheNextPaint) {
  Angle({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const std::string graph = std::string("Biofeedback_Graph\n") + kKnee + ";\n";
  // The two ways a graph can leave the pipeline: by its index, and by clearing the whole pipeline.
  // Either empties it, so the next turn of the loop starts with one graph again.
  const std::function<void()> takeOut[] = {
      [this] { RemoveProcesses(engine.processingPipeline, {0}); },
      [this] { engine.processingPipeline.DeleteCommands(); },
  };
  for (size_t k = 0; k < std::size(takeOut); ++k) {
    SCOPED_TRACE(k);
    engine.processingPipeline.LoadScriptText(graph);
    ASSERT_EQ(GraphCommandsOf(engine.processingPipeline).size(), 1u);
    GraphCommandsOf(engine.processingPipeline)[0]->LoadGraphInfoFromParameters();
    engine.NumberFrame(0.0);
    engine.ApplyFrame(nullptr);
    RecordingDrawSink sink;
    engine.DrawOverlays(sink);
    // Shows that the graph was there to be drawn; otherwise the zero below would prove nothing.
    EXPECT_GT(GraphStrips(sink), 0);
    // No frame is applied between this and the paint. The paint must not rely on graphs remembered
    // from the last frame, since their commands are gone.
    takeOut[k]();
    sink.Reset();
    engine.DrawOverlays(sink);
    EXPECT_EQ(GraphStrips(sink), 0);
  }
}

TEST_F(BiofeedbackTest, WarningSoundPlaysOnceWhenTheValueCrossesAThreshold) {
  // Stands in for the platform and records the sounds and beeps asked for.
  platform::ScriptedUserInterface ui;
  CRow& row = Angle({0});
  auto graph = Graph(std::string(kKnee) + "/WARN_SOUND_LESS_THAN=-5\n/WARN_SOUND_GREATER_THAN=5\n"
                                          "/WARN_SOUND_FILE_WHEN_GREATER_THAN=/tmp/high.wav");
  RealTimeGraphSettings settings;
  settings.playSounds = true;
  // Puts one frame into the live row and returns whether a sound was started for it.
  const auto step = [&](float x) {
    row.samples = {x, 0, 0};
    return PlayBiofeedbackWarningSounds(graph->Graph, settings, engine.Table());
  };
  EXPECT_FALSE(step(0));
  EXPECT_TRUE(step(6));
  EXPECT_FALSE(step(7));  // still above: no new sound
  // From 7 straight to -6 the other threshold is crossed, which counts as a new crossing. No file
  // is set for the lower side, hence a beep and not a second entry in soundsPlayed.
  EXPECT_TRUE(step(-6));  // below: the system sound
  EXPECT_EQ(ui.soundsPlayed, (std::vector<std::string>{"/tmp/high.wav"}));
  EXPECT_EQ(ui.beeps.size(), 1u);
  settings.playSounds = false;
  // The 9 lies above the threshold again after -6, so the switched-off setting is what keeps it
  // silent.
  EXPECT_FALSE(step(9));
}

TEST_F(BiofeedbackTest, AnimatedLineJoinsOnlyConsecutiveKnownMarkers) {
  using testing::Target;
  struct Case {
    const char* parameters;
    std::vector<TargetDataV2> targets;
    int segments;
    const char* cylinder;
  };
  // With M2 missing, M1 and M3 are not joined across it, so three names give no segment at all. A
  // cylinder's radii are the line width divided by 1000: 2.0 gives 0.002 at both ends.
  const Case cases[] = {
      {"/SIGNAL_NAMES=LASI+RASI", {Target("LASI", 0, 0, 0), Target("RASI", 1, 0, 0)}, 1, nullptr},
      {"/SIGNAL_NAMES=LASI+RASI", {Target("LASI", 0, 0, 0)}, 0, nullptr},
      {"/SIGNAL_NAMES=M1+M2+M3", {Target("M1", 0, 0, 0), Target("M3", 1, 0, 0)}, 0, nullptr},
      {"/SIGNAL_NAMES=LASI+RASI\n/DRAW_AS_CYLINDER=TRUE\n/LINE_WIDTH=2.0",
       {Target("LASI", 0, 0, 0), Target("RASI", 1, 0, 0)}, 1, "cylinder 0.002 0.002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    engine.processingPipeline.DeleteCommands();
    engine.processingPipeline.LoadScriptText(std::string("Animated_Line\n") + c.parameters + "\n;\n");
    engine.currentTargets.records = c.targets;
    // The records were replaced by hand in any order, so the list must not be taken as sorted.
    engine.currentTargets.sorted = false;
    engine.ApplyFrame(nullptr);
    RecordingDrawSink sink;
    engine.DrawOverlays(sink);
    // A cylinder is one call for each segment, while a plain line gives two vertices.
    if (c.cylinder != nullptr) EXPECT_EQ(sink.Count(c.cylinder), c.segments);
    else EXPECT_EQ(sink.Count("vertex"), 2 * c.segments);
  }
  CCommandAnimationLine line;
  EXPECT_EQ(line.GetListLabel(), "Animated Line");
  std::string text = "Animated_Line\n/SIGNAL_NAMES=LASI+RASI+LPSI\n;\n";
  ParseCommandText(text, line);
  // The label is checked after the script text has been refreshed from the parsed parameters. It
  // shows the first two of the three names, each with the type and folder a bare name stands for.
  line.RefreshScriptText();
  EXPECT_EQ(line.GetListLabel(), "Animated Line - TARGET::ORIGINAL::LASI - TARGET::ORIGINAL::RASI");
  CCommandAnimationSurface surface;
  CProcessingLog log;
  EXPECT_TRUE(surface.Execute(log, true));
}

// The engine holds the settings in use and the shown ones. They differ in full screen: the
// settings in use get the axes 0 and 1 and no vertical switch, while the shown ones keep the YZ
// pane and the switch as given.
TEST_F(BiofeedbackTest, GraphSettingsCommandAppliesAndLogsEachValue) {
  struct Case {
    const char* parameters;
    bool ok;
    int frames, gap;
    std::array<int32_t, 2> pane, shownPane;
    bool vertical, shownVertical, sounds, full;
    const char* line;  // a log line
  };
  // Parameters left out take their defaults, 300 frames and a gap of 30, and ZY is read as YZ. Yes
  // and 1 mean true, but ON does not. An empty number stops the command where it stands: with
  // MAXIMUM_GAP empty, the 120 frames are already applied and the values after it are untouched.
  const Case cases[] = {
      {"", true, 300, 30, {1, 2}, {1, 2}, false, false, false, false, "\t\tGraph_Display_Pane = YZ"},
      {"/GRAPH_DISPLAY_PANE=xz", true, 300, 30, {0, 2}, {0, 2}, false, false, false, false,
       "\t\tGraph_Display_Pane = XZ"},
      {"/GRAPH_DISPLAY_PANE=ZY", true, 300, 30, {1, 2}, {1, 2}, false, false, false, false,
       "\t\tGraph_Display_Pane = YZ"},
      {"/FULL_SCREEN_DISPLAY=TRUE\n/GRAPH_DISPLAY_PANE=YZ\n/SWITCH_VERTICAL_AXIS=TRUE", true, 300, 30, {0, 1}, {1, 2},
       false, true, false, true, "\t\tFull_Screen_Display = TRUE"},
      {"/PLAY_SOUNDS=Yes", true, 300, 30, {1, 2}, {1, 2}, false, false, true, false, "\t\tPlay_Sounds = TRUE"},
      {"/PLAY_SOUNDS=1", true, 300, 30, {1, 2}, {1, 2}, false, false, true, false, "\t\tPlay_Sounds = TRUE"},
      {"/PLAY_SOUNDS=ON", true, 300, 30, {1, 2}, {1, 2}, false, false, false, false, "\t\tPlay_Sounds = FALSE"},
      // Frame counts are kept within 1 to 100,000.
      {"/FRAMES_TO_GRAPH=0\n/MAXIMUM_GAP=-3", true, 1, 1, {1, 2}, {1, 2}, false, false, false, false,
       "\t\tFrames_To_Graph = 1"},
      {"/FRAMES_TO_GRAPH=900000000", true, 100000, 30, {1, 2}, {1, 2}, false, false, false, false,
       "\t\tFrames_To_Graph = 100000"},
      {"/FRAMES_TO_GRAPH=", false, 77, 77, {0, 0}, {0, 0}, false, false, false, false,
       "\tError! Processing aborted because FRAMES_TO_GRAPH is empty"},
      {"/FRAMES_TO_GRAPH=120\n/MAXIMUM_GAP=", false, 120, 77, {0, 0}, {0, 0}, false, false, false, false,
       "\tError! Processing aborted because MAXIMUM_GAP is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    // Both copies start each case from 77 and the axes {0, 0}, which no default gives, so a value
    // the command did not write can be told from one it did.
    engine.graphSettings = RealTimeGraphSettings{77, 77, {0, 0}, false, false, false, false};
    engine.shownGraphSettings = engine.graphSettings;
    CCommandModifyRTGraphSettings command;
    std::string text = std::string("Modify_RTGraph_Settings\n") + c.parameters + "\n;\n";
    ParseCommandText(text, command);
    CProcessingLog log;
    // The command is handed no engine, yet the changes are expected in the fixture's own.
    EXPECT_EQ(command.Execute(log, false), c.ok);
    const RealTimeGraphSettings& s = engine.graphSettings;
    EXPECT_EQ(s.framesToGraph, c.frames);
    EXPECT_EQ(s.maximumGap, c.gap);
    EXPECT_EQ(s.paneAxes, c.pane);
    EXPECT_EQ(engine.shownGraphSettings.paneAxes, c.shownPane);
    EXPECT_EQ(s.switchVerticalAxis, c.vertical);
    EXPECT_EQ(engine.shownGraphSettings.switchVerticalAxis, c.shownVertical);
    EXPECT_EQ(s.playSounds, c.sounds);
    EXPECT_EQ(s.fullScreenDisplay, c.full);
    bool found = false, error = false;
    for (const CProcessingLogEntry& e : log.entries) {
      found = found || e.text == c.line;
      error = error || e.severity == LOG_ERROR;
    }
    EXPECT_TRUE(found) << c.line;
    // A run that succeeds logs the same number of entries whichever parameters were given, as
    // defaults are logged too.
    if (c.ok) EXPECT_EQ(log.entries.size(), 7u);
    EXPECT_EQ(error, !c.ok);
  }
  // Spaces and letter case do not matter, and a word that names no pane falls back to YZ.
  EXPECT_EQ(PaneWord("  xy "), "XY");
  EXPECT_EQ(PaneWord("zz"), "YZ");
}

}  // namespace
}  // namespace kw::realtime
