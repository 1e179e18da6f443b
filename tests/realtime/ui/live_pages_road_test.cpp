// The Real Time Model Building sheet's pages fed by the loopback stream, as the program wires
// them: each frame applied where it arrives (the frame socket's thread) and taken by the page in
// front. The functional-joints page collects the synthetic hip trial and computes the hip centre,
// which equals the search over the frames it kept and the centre Add_Functional_Joint_Landmark
// finds in the same trial as a motion file; the digitizing-pointer page digitises a landmark at a
// pointer tip fixed to the pelvis, equal to the landmark made offline from the same frame.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <atomic>
#include <cmath>

#include "commands/model_building/model_building_commands.h"
#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "digitizing/functional_joint_inputs.h"
#include "digitizing/joint_centre_search.h"
#include "digitizing/joint_trials.h"
#include "digitizing/live_joint_model.h"
#include "digitizing/pointer_landmarks.h"
#include "event_pump.h"
#include "models/hybrid/digitizing_point.h"
#include "models/hybrid/model_definitions.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/ui/qt_stream_transport.h"
#include "realtime/ui/realtime_model_sheet.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {
namespace {

using jointtrial::Vec;

constexpr const char* kHip = "/trials/hip.c3d";
// In the pelvis's own axes: the pointer test turns it by the pelvis's rotation and adds the
// pelvis's position to get the tip it streams.
const Vec kTipInPelvis{0.05f, 0.02f, 0.2f};

// Builds the whole road for each test, from the loopback server to the sheet. The order of the
// members matters: client is built on transport and sheet on engine, so each comes after what it
// points to and is destroyed before it.
class LivePagesRoad : public ::testing::Test {
 protected:
  LivePagesRoad() : trial(600, 0.0f, 40) {}
  void SetUp() override {
    CreateTextCatalogue();
    kw::models::AddModelBuildingCommandFactories();
    RegisterAllCommands(catalogue);
    model = livejoint::HipModel(workspace);
    hybridtest::Trial hipTrial;
    hipTrial.path = kHip;
    hipTrial.labels = jointtrial::AllMarkers();
    hipTrial.frames = trial.Frames();
    // The motion file's samples are read from the same trial the tests stream, by marker name and
    // frame, so a difference between a live and a batch result cannot come from the input.
    hip = workspace.Add(hipTrial, [this](const std::string& name, int32_t f) { return trial(name, f); }, false);
    model->AssignToMotionFile(*hip);
    // The search draws from a source with a fixed seed. The source is a member of the fixture, so
    // the one it replaces is kept and put back in TearDown; otherwise the search would be left
    // with a pointer to a destroyed object.
    previous = kw::digitizing::SetSearchRandom(&random);

    engine.SetClient(&client);
    engine.SetModel(model);
    // As the program has it: the frame applied as it arrives, then taken by the page in front.
    engine.afterFrame = [this] { sheet.TakeFrame(); };
    engine.SetFrameAppliedHandler([this] { ++applied; });
    // Keeps what the sheet reports: the titles, which the tests wait for and compare, and the
    // entries' texts, which are printed when an expectation fails.
    sheet.showResults = [this](const std::string& title, const CProcessingLog& log) {
      results.push_back(title);
      for (const CProcessingLogEntry& entry : log.entries) messages += entry.text + "\n";
    };
    client.tcpPort = server.Port();
    // A fatal failure from here on skips the test's body but not TearDown, which is why the random
    // source is swapped before these checks.
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(client.Connect("127.0.0.1", kServerPipelineScript));
    // Frames sent before the frame port is open would be lost, and Stream counts on every one
    // being applied.
    ASSERT_TRUE(testing::PumpUntil([&] { return server.Received().size() >= 3 && transport.UdpOpen(); }));
    sheet.show();
  }
  void TearDown() override {
    // The connection goes first, so that no frame is on its way while the handlers, which use this
    // fixture, are taken off and the sheet is closed.
    client.Disconnect();
    engine.SetFrameAppliedHandler(nullptr);
    engine.afterFrame = nullptr;
    sheet.CloseSheet();
    kw::digitizing::SetSearchRandom(previous);
    // The global outlives the fixture, so it is cleared for the next test.
    g_pWorkspaceModelList = nullptr;
  }
  // Streams the frames at the rate; whether every one was applied.
  bool Stream(const std::vector<std::vector<TargetDataV2>>& frames, double rate) {
    // (numbered on from the frames before, as the server numbers them)
    std::vector<std::string> datagrams;
    for (size_t k = 0; k < frames.size(); ++k) datagrams.push_back(BuildFrameDatagram(BuildLabDocument(frames[k]), ++number));
    // The count runs on over the whole test, so each call measures from where it stood before its
    // own replay began.
    const int64_t before = applied.load();
    server.StartReplay(datagrams, rate);
    // The time allowed is 5 s and three times the length of the stream: 20 frames at 100 a second
    // last 200 ms and get 5000 + 600 = 5600 ms.
    const bool all = testing::PumpUntil([&] { return applied.load() - before >= static_cast<int64_t>(frames.size()); },
                                        static_cast<int>(5000 + 3000.0 * frames.size() / rate));
    server.StopReplay();
    return all;
  }

  // The last frame number sent. The pointer test's two streams carry 1 to 20 and 21 to 30; a
  // second one starting at 1 again would not follow the numbering, and frames of it would be
  // dropped.
  int32_t number = 0;
  jointtrial::MovingTrial trial;
  hybridtest::Workspace workspace;
  CCommandCatalogue catalogue;
  LinkModel_Hybrid* model = nullptr;
  ZIdCapDataFile* hip = nullptr;
  kw::digitizing::SeededRandomSource random{11};
  kw::digitizing::IRandomSource* previous = nullptr;
  testing::LoopbackStreamServer server;
  QtStreamTransport transport;
  CStreamingClient client{&transport};
  CRealTimeEngine engine;
  CRTModelBuilderPropertySheet sheet{&engine};
  // Atomic because the frame socket's thread adds to it while the test's thread reads it in
  // Stream.
  std::atomic<int64_t> applied{0};
  std::vector<std::string> results;
  std::string messages;
};

TEST_F(LivePagesRoad, FunctionalJointsFromTheStreamEqualTheirBatchForms) {
  // Only the page in front takes the frames, so it is brought there before anything is streamed.
  sheet.Tabs()->setCurrentIndex(1);
  CRT_Functional_Joints_PP* page = sheet.FunctionalJointsPage();
  ASSERT_EQ(page->Joints()->count(), 1);
  EXPECT_EQ(page->Joints()->item(0)->text(), "RHJC");
  page->Joints()->item(0)->setCheckState(Qt::Checked);
  // Fewer than the trial streams, so the page has to stop collecting by itself; the counts line
  // and the kept frames below rest on the same 80.
  page->FramesToCollect()->setText("80");
  page->StartButton()->click();
  ASSERT_TRUE(page->Rules().collecting);
  std::vector<std::vector<TargetDataV2>> frames;
  for (int f = 1; f <= trial.Frames(); ++f) {
    std::vector<TargetDataV2>& records = frames.emplace_back();
    for (const std::string& name : jointtrial::AllMarkers()) records.push_back(livejoint::LiveRecord(name, trial(name, f)));
  }
  ASSERT_TRUE(Stream(frames, 300.0)) << applied.load() << " frames applied";
  // All frames being applied does not mean that the result is out, so the event loop is run on
  // until the sheet reports it.
  ASSERT_TRUE(testing::PumpUntil([&] { return !results.empty(); })) << page->Counts()->text().toStdString();
  EXPECT_EQ(results, std::vector<std::string>{"Compute Functional Joints Results"});
  // Taken only once nothing more is waited for: the frame thread needs this lock to apply a frame,
  // and would stand still while the test held it.
  const kw::workspace::LiveLockGuard live;
  ASSERT_TRUE(page->Rules().computed);
  EXPECT_EQ(page->Counts()->text().toStdString(), "80\tRHJC\n");
  // A copy, since the landmark RHJC is made again below and the model rebuilt before the two are
  // compared.
  const Vec streamed = livejoint::Location(*model, "RHJC");
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(streamed, jointtrial::StandingHip())), 0.0005f);

  // The search over the frames the page kept gives that very centre.
  const kw::digitizing::LiveFunctionalJointState& state = page->Rules().state;
  // The first 80 entries of the first joint's buffer, which must hold at least that many.
  std::vector<kw::digitizing::MarkerFrame> kept(state.frameBuffers[0].begin(), state.frameBuffers[0].begin() + 80);
  std::vector<kw::digitizing::JointPoint> points, directions;
  CProcessingLog log;
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(log, page->Rules().joints[0], kept, points, directions));
  ASSERT_TRUE(kw::digitizing::CreateFunctionalLandmarks(*model, "PELVIS", page->Rules().joints[0], points, directions));
  model->BuildModel(log);
  const Vec searched = livejoint::Location(*model, "RHJC");
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(searched[i], streamed[i]);

  // Add_Functional_Joint_Landmark over the same trial as a motion file finds the same centre.
  CPipeline pipeline;
  // The result gets a name of its own, so RHJC stays as it is, and the motion file is named by the
  // path under which SetUp added the trial to the workspace.
  pipeline.LoadScriptText(std::string("Add_Functional_Joint_Landmark\n/LANDMARK_NAME=RHJC_BATCH\n"
                                      "/TRACKING_SEGMENT_NAME=PELVIS\n/SIGNAL_NAMES=T1+T2+T3+T4\n/SIGNAL_TYPES=TARGET\n"
                                      "/APPROXIMATE_NUMBER_OF_COMBINATIONS_USED=100000\n/MOTION_FILE=") +
                          kHip + "\n;\n");
  pipeline.Run(nullptr, log, false, false);
  model->BuildModel(log);
  const Vec batch = livejoint::Location(*model, "RHJC_BATCH");
  // The command searches the motion file and not the 80 kept frames, so the centres are compared
  // by distance and not as equal floats.
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(batch, streamed)), 0.0005f)
      << batch[0] << " " << batch[1] << " " << batch[2] << " against " << streamed[0] << " " << streamed[1] << " "
      << streamed[2];
}

TEST_F(LivePagesRoad, APointerLandmarkFromTheStreamEqualsTheOneMadeOfflineFromTheFrame) {
  CDigitizingPoint point;
  point.name = "LIVE_LM";
  point.trackingTargets = {"PA", "PB", "PC"};
  point.calibrationOnly = false;
  CProcessingLog log;
  ASSERT_TRUE(kw::models::DefineDigitizingPoint(*model, point, log));
  sheet.Tabs()->setCurrentIndex(2);
  CRT_Digitizing_Pointer_PP* page = sheet.PointerPage();
  EXPECT_EQ(page->Landmark()->text(), "Landmark 1 of 1: LIVE_LM");
  // The subject stands still with the pointer's tip held on the pelvis.
  const jointtrial::Frame standing = jointtrial::PoseAt(-1, 1);
  // From the pelvis's axes to the laboratory's: rotated first, then moved.
  const Vec tip = jointtrial::Add(jointtrial::Apply(standing.pelvisR, kTipInPelvis), standing.pelvisT);
  std::vector<TargetDataV2> still;
  for (const std::string& name : jointtrial::AllMarkers()) still.push_back(livejoint::LiveRecord(name, jointtrial::StandingPosition(name, 1)));
  still.push_back(livejoint::LiveRecord("Tip", tip));
  // This first stream only makes the pointer visible, which the page has to report before the
  // button is tried.
  ASSERT_TRUE(Stream(std::vector<std::vector<TargetDataV2>>(20, still), 100.0));
  ASSERT_TRUE(testing::PumpUntil([&] { return page->Status()->text() == "Pointer is visible"; }));
  EXPECT_TRUE(page->DigitizeButton()->isEnabled());
  page->FramesToAverage()->setText("3");
  page->DigitizeButton()->click();
  // The frames to digitise from come after the click, ten where three are needed. They are all
  // alike, so their average is the single frame the offline landmark is made from.
  ASSERT_TRUE(Stream(std::vector<std::vector<TargetDataV2>>(10, still), 100.0));
  ASSERT_TRUE(testing::PumpUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<std::string>{"Digitizing Pointer Results"}) << messages;
  const kw::workspace::LiveLockGuard live;
  EXPECT_EQ(page->Rules().created, 1) << messages;
  EXPECT_EQ(page->Rules().failed, 0) << messages;
  // Three numbers for each tracking target, in the order of trackingTargets: PA at 0 to 2, PB at 3
  // to 5, PC at 6 to 8.
  float positions[9], tipAt[3];
  for (int k = 0; k < 3; ++k) {
    const Vec p = jointtrial::StandingPosition(point.trackingTargets[static_cast<size_t>(k)], 1);
    std::copy(p.begin(), p.end(), positions + 3 * k);
  }
  std::copy(tip.begin(), tip.end(), tipAt);
  const auto landmark = livejoint::PelvisPointerLandmark("LIVE_LM");
  ASSERT_TRUE(kw::digitizing::CreateLandmarkFromPointerTip(*model, "OFFLINE_LM", landmark.references,
                                                           landmark.referenceKinds, positions, tipAt, false));
  model->BuildModel(log);
  const Vec streamed = livejoint::Location(*model, "LIVE_LM");
  const Vec offline = livejoint::Location(*model, "OFFLINE_LM");
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(streamed[i], offline[i]);
  // The two landmarks could agree and both be wrong, so the streamed one is also held against the
  // tip itself.
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(streamed, tip)), 1e-4f);
}

}  // namespace
}  // namespace kw::realtime::ui
