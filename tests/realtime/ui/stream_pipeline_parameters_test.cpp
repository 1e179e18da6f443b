// The processing pipeline streamed through the program's sockets from the loopback server: a
// parameter its commands do not have, or one given twice, is said as a batch run of the pipeline
// says it, once for the pipeline loaded (not at every frame) and again for a new connection, and
// the commands still run at every frame; a number a command's rule refuses is said once, naming
// the command. The graph pipeline, which no pass runs, says the same of its commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "event_pump.h"
#include "pipeline/command_catalogue.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/ui/qt_stream_transport.h"
#include "support/recording_draw_sink.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {
namespace {

using testing::LoopbackStreamServer;
using testing::PumpUntil;

std::string FrameDatagram(int32_t f) {
  TargetDataV2 record;
  record.SetName("M");
  record.x = static_cast<float>(f);
  record.y = 0.5f;
  record.z = 1.0f;
  record.residual = 0.0f;
  return BuildFrameDatagram(BuildLabDocument({record}), f);
}

size_t LinesWith(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

// A connection to a loopback server as the server window makes it, and `count` frames from `first`
// through it, each applied as it arrives.
void StreamFrames(CRealTimeEngine& engine, CStreamingClient& client, QtStreamTransport& transport,
                  const int64_t& applied, int32_t first, int32_t count) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  engine.Reset();
  client.tcpPort = server.Port();
  ASSERT_TRUE(client.Connect("127.0.0.1", kServerPipelineScript) &&
              PumpUntil([&] { return server.Received().size() >= 3 && transport.UdpOpen(); }));
  const int64_t before = applied;
  for (int32_t f = first; f < first + count; ++f) {
    ASSERT_TRUE(server.SendDatagram(FrameDatagram(f)));
    ASSERT_TRUE(PumpUntil([&] {
      const kw::workspace::LiveLockGuard live;
      return applied > before + (f - first);
    })) << "frame " << f;
  }
  client.Disconnect();
}

// A catalogue of the commands registered so far, and an engine over a client of its own that
// counts the frames it applies.
struct LoopbackPass {
  LoopbackPass() {
    RegisterAllCommands(catalogue);
    engine.SetClient(&client);
    engine.cameraFrameRate = 100.0f;
    engine.SetFrameAppliedHandler([this] { ++applied; });
  }
  ~LoopbackPass() { engine.SetFrameAppliedHandler(nullptr); }
  void Stream(int32_t first, int32_t count) { StreamFrames(engine, client, transport, applied, first, count); }

  CCommandCatalogue catalogue;
  QtStreamTransport transport;
  CStreamingClient client{&transport};
  CRealTimeEngine engine;
  int64_t applied = 0;
};

TEST(StreamPipelineParameters, AParameterTheCommandDoesNotTakeIsSaidOnceAStreamNotAtEveryFrame) {
  kw::commands::AddSignalMathCommandFactories();
  LoopbackPass pass;
  CRealTimeEngine& engine = pass.engine;
  // The first command's typing slip, the second's value given twice.
  engine.processingPipeline.LoadScriptText(
      "Evaluate_Expression\n/EXPRESION=2\n/EXPRESSION=TARGET::ORIGINAL::M::X\n/RESULT_NAME=MX\n;\n"
      "Evaluate_Expression\n/EXPRESSION=1\n/RESULT_NAME=ONE\n/RESULT_NAME=TWO\n;\n");
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 2u);

  const auto stream = [&](int32_t first) { pass.Stream(first, 20); };
  const char* const unknown = "Warning! Evaluate_Expression has no parameter EXPRESION; its value is not used.";
  const char* const twice =
      "Warning! Evaluate_Expression is given RESULT_NAME more than once; its first value \"ONE\" is used and the others "
      "are not.";
  stream(1);
  EXPECT_EQ(LinesWith(engine.reportedLines, unknown), 1u);
  EXPECT_EQ(LinesWith(engine.reportedLines, twice), 1u);
  // The commands ran at every frame with the values they take.
  const CRow* mx = engine.Table().FindSignal(kRealTimeFileName, "MX", SignalTypes::DERIVED, true, "");
  ASSERT_NE(mx, nullptr);
  EXPECT_FLOAT_EQ(mx->samples.back(), 18.0f);  // the delayed frame, two before the newest
  EXPECT_NE(engine.Table().FindSignal(kRealTimeFileName, "ONE", SignalTypes::DERIVED, true, ""), nullptr);

  // A new connection says them again, once.
  stream(21);
  EXPECT_EQ(LinesWith(engine.reportedLines, unknown), 2u);
  EXPECT_EQ(LinesWith(engine.reportedLines, twice), 2u);
}

// A number the command's rule refuses, or a blank name of what it makes, leaves its live form undone
// at every frame: the first pass of the stream says so, naming the command, and the passes after it
// say nothing more.
TEST(StreamPipelineParameters, ANumberTheRuleRefusesIsSaidOnceNamingTheCommand) {
  kw::commands::AddSignalMathCommandFactories();
  kw::events::AddEventCreationCommandFactories();
  LoopbackPass pass;
  CRealTimeEngine& engine = pass.engine;
  engine.processingPipeline.LoadScriptText(
      "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::M::X\n/RESULT_NAME=MX\n;\n"
      "Event_Threshold\n/RESULT_EVENT_NAME=UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=MX\n/SIGNAL_FOLDER=PROCESSED\n"
      "/SELECT_X=TRUE\n/THRESHOLD=5.5\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=-2\n;\n"
      "Evaluate_Expression\n/EXPRESSION=1\n/RESULT_NAME= \n;\n");
  pass.Stream(1, 20);
  if (HasFatalFailure()) return;
  EXPECT_EQ(LinesWith(engine.reportedLines, "Error! Event_Threshold: FRAME_WINDOW holds \"-2\", which is below 0"), 1u);
  EXPECT_EQ(LinesWith(engine.reportedLines, "Error! Evaluate_Expression: RESULT_NAME is blank"), 1u);
  // The command's own check says first what it finds, as in a run of the pipeline.
  EXPECT_EQ(LinesWith(engine.reportedLines, "Error! Evaluate_Expression: Parameter RESULT_NAME is not specified"), 1u);
  EXPECT_EQ(LinesWith(engine.reportedLines, "Error!"), 3u) << ::testing::PrintToString(engine.reportedLines);
  EXPECT_NE(engine.Table().FindSignal(kRealTimeFileName, "MX", SignalTypes::DERIVED, true, ""), nullptr);
  int32_t entry = -1;
  ASSERT_TRUE(engine.Table().FindFileEntry(kRealTimeFileName, entry));
  if (const auto* rows = engine.Table().FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::DERIVED))
    for (const auto& row : *rows) EXPECT_FALSE(row->signalName.empty()) << "a row without a name";
}

// The graph pipeline is drawn from, never run: what its commands' texts name that they do not
// take, give twice, or give as a number the rule refuses is said as for the processing pipeline,
// once for the pipeline loaded and again for a new connection, naming the command.
TEST(StreamPipelineParameters, TheGraphPipelinesParametersAreSaidOnceAStream) {
  kw::realtime::AddRealTimeCommandFactories();
  LoopbackPass pass;
  CRealTimeEngine& engine = pass.engine;
  // The slips in the first graph, the middle one's parameter and the last one's.
  const std::string graph = "Biofeedback_Graph\n/SIGNAL_NAME=MX\n/SIGNAL_TYPE=DERIVED\n/SIGNAL_FOLDER=PROCESSED\n";
  engine.graphPipeline.LoadScriptText(graph + "/COLOUMN=2\n/ROW=2\n/ROW=3\n;\n" + graph +
                                      "/USER_DEFINED_MAX=1e2\n/COLUMN_SPAN=2,5\n/ROW=2\n;\n" + graph +
                                      "/COLUMN=2\n/UPDATE_ON_EVENT_NUMBER=three\n;\n");
  ASSERT_EQ(engine.graphPipeline.Commands.size(), 3u);
  engine.ReloadGraphDescriptions();  // as the graph file's open does
  const std::vector<std::string> said = {
      "Warning! Biofeedback_Graph has no parameter COLOUMN; its value is not used.",
      "Warning! Biofeedback_Graph is given ROW more than once; its first value \"2\" is used and the others are not.",
      "Error! Biofeedback_Graph: COLUMN_SPAN holds \"2,5\"",
      "Error! Biofeedback_Graph: UPDATE_ON_EVENT_NUMBER holds \"three\"",
  };
  for (int32_t connection = 1; connection <= 2; ++connection) {
    SCOPED_TRACE(connection);
    pass.Stream(1 + 20 * (connection - 1), 20);
    if (HasFatalFailure()) return;
    for (const std::string& line : said)
      EXPECT_EQ(LinesWith(engine.reportedLines, line), static_cast<size_t>(connection))
          << line << "\n" << ::testing::PrintToString(engine.reportedLines);
    // Nothing else: the graph's plain numbers are taken.
    EXPECT_EQ(LinesWith(engine.reportedLines, "Error!"), 2u * static_cast<size_t>(connection))
        << ::testing::PrintToString(engine.reportedLines);
  }
  // A graph a number of which its rule refuses is not drawn (as some other number, "2,5" as 2): the
  // first graph alone is laid out, over the whole view.
  const std::vector<CCommandBiofeedbackGraph*> graphs = GraphCommandsOf(engine.graphPipeline);
  ASSERT_EQ(graphs.size(), 3u);
  BiofeedbackGraphInfo alone = graphs[0]->Graph;
  LayoutBiofeedbackGraphs({&alone});
  RecordingDrawSink sink;
  engine.DrawOverlays(sink);
  const BiofeedbackGraphInfo& drawn = graphs[0]->Graph;
  EXPECT_FLOAT_EQ(drawn.cellLeft, alone.cellLeft);
  EXPECT_FLOAT_EQ(drawn.cellRight, alone.cellRight);
  EXPECT_FLOAT_EQ(drawn.cellBottom, alone.cellBottom);
  EXPECT_FLOAT_EQ(drawn.cellTop, alone.cellTop);
}

}  // namespace
}  // namespace kw::realtime::ui
