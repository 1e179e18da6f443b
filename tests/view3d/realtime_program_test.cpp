// The program on an X server in real-time mode, the way a user gets there: Switch_to_Realtime_Mode,
// the real-time pipelines loaded by their commands, the streaming-server window's Connect to the
// loopback server, then a short burst of frames. The live scene applies every frame as it comes,
// draws the live targets, and shows the biofeedback graph over the scene or, in the full-screen
// display, alone.
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <regex>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/mode_tab_bar.h"
#include "controls/results_render.h"
#include "controls/results_windows.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "datatree/ui/data_tree_bar.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/ui/shell_hooks.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/ui/live_data_window.h"
#include "realtime/ui/qt_stream_transport.h"
#include "realtime/ui/realtime_bar_widget.h"
#include "realtime/ui/realtime_model_sheet.h"
#include "realtime/ui/server_stream_dialog.h"
#include "support/live_program_support.h"
#include "support/mode_tabs.h"
#include "support/recording_draw_sink.h"
#include "support/shell_test_support.h"
#include "view3d/view3d.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/live_lock.h"

namespace {

// Five markers of a standing subject (and the pointer's tip when asked); HEAD rises by 1 mm a
// frame.
std::vector<TargetDataV2> Markers(int32_t frame, bool tip = false) {
  const struct {
    const char* name;
    float x, y, z;
  } markers[] = {{"HEAD", 0, 0, 1.7f}, {"LASI", -0.12f, 0, 1.0f}, {"RASI", 0.12f, 0, 1.0f},
                 {"LANK", -0.1f, 0, 0.08f}, {"RANK", 0.1f, 0, 0.08f}};
  std::vector<TargetDataV2> records;
  for (const auto& m : markers) {
    TargetDataV2& record = records.emplace_back();
    record.SetName(m.name);
    record.x = m.x;
    record.y = m.y;
    record.z = m.z + (std::string(m.name) == "HEAD" ? 0.001f * static_cast<float>(frame % 100) : 0.0f);
    record.residual = 0.0f;
  }
  if (tip) {
    TargetDataV2& record = records.emplace_back();
    record.SetName("Tip");
    record.x = 0.3f;
    record.z = 1.0f;
    record.residual = 0.0f;
  }
  return records;
}

// Forty markers, given in reverse name order; M<m> lies at x = m cm, and y follows the frame.
std::vector<TargetDataV2> ManyMarkers(int32_t frame) {
  std::vector<TargetDataV2> records;
  for (int m = 39; m >= 0; --m) {
    TargetDataV2& record = records.emplace_back();
    char name[8];
    std::snprintf(name, sizeof name, "M%02d", m);
    record.SetName(name);
    record.x = 0.01f * static_cast<float>(m);
    record.y = 0.001f * static_cast<float>(frame);
    record.z = 1.0f;
    record.residual = 0.0f;
  }
  return records;
}

using CaptureDialogs = ProposedNameDialogs;

int CountPixels(const QImage& image, bool (*test)(const QColor&)) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += test(image.pixelColor(x, y)) ? 1 : 0;
  return count;
}

bool GraphGreen(const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; }
bool LineMagenta(const QColor& c) { return c.red() > 200 && c.blue() > 200 && c.green() < 80; }

class RealTimeProgramTest : public ShellTest {
 protected:
  RealTimeProgramTest() { CMainFrame::SetView3dFactory([](QWidget* parent) { return kw::view3d::CreateView3d(parent); }); }
  ~RealTimeProgramTest() override { CMainFrame::SetView3dFactory({}); }
  void TearDown() override { app.ExitInstance(); }

  // The program shown at 1280 x 1024, or null.
  CMainFrame* Start() {
    kw::app::CKestrovaApp::Options options;
    options.showWindow = true;
    options.document = &session->Adapter();
    options.programFolder = settings.folder.path();
    options.frameCreated = [this](CMainFrame& created) { session->AttachFrame(created); };
    if (!app.InitInstance({"kestrova", "-nologo"}, options)) return nullptr;
    CMainFrame* frame = app.MainFrame();
    frame->resize(1280, 1024);
    view = dynamic_cast<kw::view3d::CView3d*>(frame->View3d());
    return view != nullptr && QTest::qWaitForWindowExposed(frame) ? frame : nullptr;
  }
  bool Run(const std::string& script) { return RunsWithoutErrors(script); }
  // Real-time mode and the stream connected to the loopback server through the server window.
  bool ConnectTheStream(CMainFrame& frame, kw::realtime::testing::LoopbackStreamServer& server) {
    frame.StreamingClient()->tcpPort = server.Port();
    nextNumber = 1;
    if (!Run("Switch_to_Realtime_Mode\n;\nLaunch_Kestrova_Server_Dialog\n;\n")) return false;
    if (frame.ServerStreamWindow() == nullptr || !frame.ServerStreamWindow()->isVisible()) return false;
    frame.ServerStreamWindow()->ConnectButton()->click();
    return QTest::qWaitFor([&] { return server.Received().size() >= 3 && frame.StreamingClient()->IsConnected(); }, 5000) &&
           QTest::qWaitFor([&] { return frame.StreamingClient()->BroadcastPort() == server.FramePort(); }, 5000);
  }
  // The program shown, in real-time mode and streaming from the server; null when it is not.
  CMainFrame* StartStreaming(kw::realtime::testing::LoopbackStreamServer& server) {
    CMainFrame* frame = Start();
    if (frame == nullptr || !server.Listening() || !ConnectTheStream(*frame, server)) return nullptr;
    return frame;
  }
  // A burst of frames at 200 a second (or the rate); whether the engine applied them all.
  // (numbered on from the connection's frames before, as a server numbers them)
  bool StreamABurst(CMainFrame& frame, kw::realtime::testing::LoopbackStreamServer& server, int32_t frames,
                    bool tip = false, double rate = 200.0) {
    std::vector<std::string> datagrams;
    for (int32_t f = 1; f <= frames; ++f)
      datagrams.push_back(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(Markers(f, tip)), nextNumber++));
    return StreamDatagrams(frame, server, datagrams, rate);
  }
  bool StreamDatagrams(CMainFrame& frame, kw::realtime::testing::LoopbackStreamServer& server,
                       const std::vector<std::string>& datagrams, double rate) {
    const int64_t before = Applied(frame);
    server.StartReplay(datagrams, rate);
    const int64_t frames = static_cast<int64_t>(datagrams.size());
    const bool all = QTest::qWaitFor([&] { return Applied(frame) - before >= frames; }, 10000 + frames * 2000 / rate);
    server.StopReplay();
    return all;
  }
  // The rate typed into the real-time bar's box; whether the engine took it as its camera rate.
  static bool TypeFrameRate(CMainFrame& frame, const char* rate) {
    QLineEdit* box = frame.RealTimeBar()->findChild<QLineEdit*>("IDC_1701");
    if (box == nullptr) return false;
    box->selectAll();
    QTest::keyClicks(box, rate);
    const kw::workspace::LiveLockGuard live;
    return frame.RealTimeEngine()->cameraFrameRate == std::stof(rate);
  }
  // The frames the engine applied (on the frame socket's thread).
  static int64_t Applied(CMainFrame& frame) {
    const kw::workspace::LiveLockGuard live;
    return frame.RealTimeEngine()->frameSequence;
  }
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = settings.folder.File(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
  }

  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  kw::app::CKestrovaApp app;
  kw::view3d::CView3d* view = nullptr;
  // The server's number of the next frame of a burst.
  int32_t nextNumber = 1;
};

TEST_F(RealTimeProgramTest, TheStreamIsAppliedFrameByFrameAndDrawnInTheLiveScene) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  kw::realtime::testing::LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(ConnectTheStream(*frame, server));
  EXPECT_EQ(frame->CurrentMode(), kModeRealTime);
  EXPECT_EQ(view->SceneRef().SceneMode(), kw::view3d::kSceneRealTime);

  // Every frame of the burst is applied as it arrives, and the picture follows.
  ASSERT_TRUE(StreamABurst(*frame, server, 60)) << frame->RealTimeEngine()->frameSequence << " frames applied";
  EXPECT_GE(view->LiveFramesApplied(), 60);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->LivePicturesRequested() >= 2; }, 3000));
  EXPECT_EQ(frame->RealTimeEngine()->CurrentTargets().records.size(), 5u);
  // The live targets drawn: one sphere each.
  RecordingDrawSink sink;
  view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
  EXPECT_EQ(sink.Count("sphere "), 5);
  EXPECT_EQ(sink.Count("text [Select Streaming Plugin"), 0);

  // Leaving the mode leaves the live scene; frames wait until it is shown again.
  frame->SwitchToMode(kModeEventProcessing, false);
  EXPECT_EQ(view->SceneRef().SceneMode(), kw::view3d::kSceneAnimation);
  const int64_t applied = frame->RealTimeEngine()->frameSequence;
  ASSERT_TRUE(server.SendDatagram(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(Markers(1)), nextNumber++)));
  QTest::qWait(200);
  EXPECT_EQ(frame->RealTimeEngine()->frameSequence, applied);
  // Back in real-time mode the frame that waited is applied, and the stream goes on frame by frame.
  frame->SwitchToMode(kModeRealTime, false);
  EXPECT_EQ(view->SceneRef().SceneMode(), kw::view3d::kSceneRealTime);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Applied(*frame) == applied + 1; }, 3000));
  ASSERT_TRUE(StreamABurst(*frame, server, 20)) << Applied(*frame) - applied << " frames applied after the mode's return";
  frame->StreamingClient()->Disconnect();
}

// Outside real-time mode (here the model builder's) nothing follows the stream: its frames are
// dropped, and that is said once on the status bar and in the log, and counted in the server
// window; back in real-time mode the frames are applied again, and a new stretch outside it is
// said again.
TEST_F(RealTimeProgramTest, FramesDroppedOutsideRealTimeModeAreSaidOnce) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::realtime::testing::LoopbackStreamServer server;
  CMainFrame* frame = StartStreaming(server);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(StreamABurst(*frame, server, 20));
  kw::realtime::CStreamingClient* client = frame->StreamingClient();
  const auto logged = [&] {
    int64_t count = 0;
    for (const CProcessingLogEntry& entry : frame->PipelineResults()->Messages().Entries())
      count += entry.text == kw::realtime::kNotFollowedText;
    return count;
  };
  for (int stretch = 1; stretch <= 2; ++stretch) {
    SCOPED_TRACE(stretch);
    frame->SwitchToMode(kModeModelBuilder, false);
    EXPECT_NE(view->SceneRef().SceneMode(), kw::view3d::kSceneRealTime);
    const int64_t applied = Applied(*frame), before = client->FramesNotTaken();
    std::vector<std::string> datagrams;
    for (int32_t f = 1; f <= 200; ++f)
      datagrams.push_back(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(Markers(f)), nextNumber++));
    server.StartReplay(datagrams, 1000.0);
    // The first waits for the live scene; the others are dropped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->FramesNotTaken() - before == 199; }, 5000))
        << client->FramesNotTaken() - before << " not followed";
    server.StopReplay();
    EXPECT_EQ(Applied(*frame), applied);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame->statusBar()->currentMessage().toStdString() == kw::realtime::kNotFollowedText; }, 3000))
        << frame->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged() == stretch; }, 3000)) << logged() << " lines";
    const std::string counted = std::to_string(client->FramesNotTaken()) + " frames not followed";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame->ServerStreamWindow()->State()->text().toStdString() == "Connected; " + counted; }, 3000))
        << frame->ServerStreamWindow()->State()->text().toStdString();
    frame->SwitchToMode(kModeRealTime, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Applied(*frame) == applied + 1; }, 3000));
    ASSERT_TRUE(StreamABurst(*frame, server, 20));
  }
  EXPECT_EQ(logged(), 2);
  client->Disconnect();
}

// A UDP socket bound to the IPv4 address and port (0: any), or -1.
int BoundDatagramSocket(const char* address, uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  inet_pton(AF_INET, address, &where.sin_addr);
  if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// A streaming server on another computer: the server window connects to the address of the
// setting StreamServerAddress, and the server sends its frames to the program's address as the
// control connection shows it (a server at 127.0.0.2 is connected from 127.0.0.1). A server that
// sends them to its own address (as one on this computer does) and one over IPv6 stream too, and
// another sender on the frame port is still refused.
TEST_F(RealTimeProgramTest, AServerOnAnotherComputerStreamsToTheProgram) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  kw::realtime::CStreamingClient* client = frame->StreamingClient();
  const struct Case {
    const char* name;
    const char* address;
    bool framesToClient;
  } cases[] = {{"another computer", "127.0.0.2", true},
               {"this computer, frames to its own address", "127.0.0.2", false},
               {"another computer over IPv6", "::1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteProfileStdString(kw::realtime::ui::kServerAddressSection, kw::realtime::ui::kServerAddressKey,
                                      c.address));
    kw::realtime::testing::LoopbackStreamServer server({c.address, c.framesToClient, ""});
    if (!server.Listening()) GTEST_SKIP() << "no loopback address " << c.address << " here";
    ASSERT_TRUE(ConnectTheStream(*frame, server));
    EXPECT_EQ(client->ServerAddress(), c.address);
    EXPECT_TRUE(StreamABurst(*frame, server, 20)) << client->FramesArrived() << " frames arrived";
    if (std::strchr(c.address, ':') == nullptr) {
      // A sender at another address is refused.
      const int other = BoundDatagramSocket("127.0.0.3", 0);
      ASSERT_GE(other, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(server.FramePort());
      inet_pton(AF_INET, c.framesToClient ? "127.0.0.1" : c.address, &to.sin_addr);
      const std::string datagram =
          kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(Markers(99)), 99);
      ASSERT_EQ(sendto(other, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                static_cast<ssize_t>(datagram.size()));
      close(other);
      EXPECT_TRUE(QTest::qWaitFor([&] { return client->ForeignDatagrams() == 1; }, 3000));
    }
    frame->ServerStreamWindow()->ConnectButton()->click();
    EXPECT_FALSE(client->IsConnected());
  }
}

// The frame port the server names held by another program: said, naming the port and the
// system's reason, and the connection ends (no frame could come); an address in the setting that
// is no IP address is said, and nothing is connected.
TEST_F(RealTimeProgramTest, AFrameSocketThatCannotBeOpenedIsSaid) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  kw::realtime::CStreamingClient* client = frame->StreamingClient();
  kw::realtime::testing::LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  const int holder = BoundDatagramSocket("0.0.0.0", server.FramePort());
  ASSERT_GE(holder, 0);
  client->tcpPort = server.Port();
  ASSERT_TRUE(Run("Switch_to_Realtime_Mode\n;\nLaunch_Kestrova_Server_Dialog\n;\n"));
  frame->ServerStreamWindow()->ConnectButton()->click();
  const std::string said = "Error! Kestrova could not open the frame socket on UDP port " +
                           std::to_string(server.FramePort()) + ": " + std::generic_category().message(EADDRINUSE) +
                           ". No frame of the streaming server can arrive: the connection is closed.";
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage().toStdString() == said; }, 5000))
      << frame->statusBar()->currentMessage().toStdString();
  EXPECT_FALSE(client->IsConnected());
  EXPECT_EQ(frame->ServerStreamWindow()->StateText(), "Not connected");
  close(holder);

  ASSERT_TRUE(WriteProfileStdString(kw::realtime::ui::kServerAddressSection, kw::realtime::ui::kServerAddressKey,
                                    "lab-server"));
  frame->ServerStreamWindow()->ConnectButton()->click();
  EXPECT_FALSE(client->IsConnected());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return frame->statusBar()->currentMessage().toStdString() ==
               "Error! The setting StreamServerAddress (section Settings) is \"lab-server\", which is no IP address "
               "(such as 192.168.1.20): the streaming server was not connected.";
      },
      3000))
      << frame->statusBar()->currentMessage().toStdString();
}

// What Qt says while it is installed of an object used from a thread not its own.
class ThreadWarnings {
 public:
  ThreadWarnings() { previous_ = qInstallMessageHandler(&ThreadWarnings::Take); }
  ~ThreadWarnings() { qInstallMessageHandler(previous_); }
  static std::vector<std::string> Said() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return said_;
  }

 private:
  static void Take(QtMsgType, const QMessageLogContext&, const QString& text) {
    const std::string line = text.toStdString();
    if (line.find("thread") == std::string::npos && line.find("Thread") == std::string::npos) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    said_.push_back(line);
  }
  static inline std::mutex mutex_;
  static inline std::vector<std::string> said_;
  QtMessageHandler previous_ = nullptr;
};

// Every command of the program's catalogue in the real-time pipeline (the real-time forms with
// parameters that take them deep, every other as the catalogue makes it), graphs that play their
// warning sounds, the live data table open and a stream whose rate is not the camera frame rate:
// the frames are applied on the frame socket's thread, and nothing of that reaches a window (a
// debug build stops at once where a sink of the user-interface thread is called there, and Qt
// says so of an object of another thread) nor the data tree, whose checked signals are the batch
// commands'.
TEST_F(RealTimeProgramTest, TheRealTimePipelineOnTheFrameThreadReachesNoWindow) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  const std::string trial = std::string(KESTROVA_TESTDATA) + "/c3d/c3d.org/sample01/Eb015pi.c3d";
  if (!std::ifstream(trial).good()) GTEST_SKIP() << trial << " is not there";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(Run("File_Open\n/FILE_NAME=" + trial + "\n;\n"));
  // A marker of the trial checked in the data tree.
  kw::datatree::ui::CDataTreeDlg* tree = frame->DataTreeBar();
  ASSERT_NE(tree, nullptr);
  tree->RefreshDataTree();
  QTreeWidgetItem* checked = nullptr;
  for (int t = 0; t < tree->TreeWidget()->topLevelItemCount() && checked == nullptr; ++t) {
    QTreeWidgetItem* type = tree->TreeWidget()->topLevelItem(t);
    for (int f = 0; f < type->childCount() && checked == nullptr; ++f)
      if (type->text(0) == "TARGET" && type->child(f)->text(0) == "ORIGINAL" && type->child(f)->childCount() > 0)
        checked = type->child(f)->child(0);
  }
  ASSERT_NE(checked, nullptr);
  checked->setCheckState(0, Qt::Checked);
  tree->Tree().model.CollectCheckedSignals();
  ASSERT_EQ(tree->Tree().model.CheckedSignals().size(), 1u);

  std::string rts =
      "Evaluate_Expression\r\n/EXPRESSION=TARGET::ORIGINAL::HEAD::Z\r\n/RESULT_NAME=HEAD_HEIGHT\r\n"
      "/RESULT_FOLDER=PROCESSED\r\n;\r\n\r\n"
      "Compute_Planar_Angle\r\n/SIGNAL_TYPES=TARGET\r\n/SIGNAL_NAMES=LANK+LASI+HEAD\r\n/RESULT_NAME=LEAN\r\n"
      "/COMPUTE_3PT_ANGLE=TRUE\r\n/PROJECTION_PLANE=XZ\r\n;\r\n\r\n"
      "Event_Threshold\r\n/RESULT_EVENT_NAME=HEAD_UP\r\n/SIGNAL_TYPES=DERIVED\r\n/SIGNAL_NAMES=HEAD_HEIGHT\r\n"
      "/SIGNAL_FOLDER=PROCESSED\r\n/SELECT_X=TRUE\r\n/THRESHOLD=1.75\r\n/ON_ASCENT=TRUE\r\n;\r\n\r\n"
      "Automatic_Gait_Events\r\n/SELECT_Z=TRUE\r\n;\r\n\r\n"
      "Metric_Time_Between_Events\r\n/RESULT_METRIC_NAME=HEAD_CYCLE\r\n/EVENT_SEQUENCE=HEAD_UP+HEAD_UP\r\n;\r\n\r\n"
      "Metric_Signal_Value_At_Event\r\n/SIGNAL_TYPES=DERIVED\r\n/SIGNAL_NAMES=HEAD_HEIGHT\r\n"
      "/SIGNAL_FOLDER=PROCESSED\r\n/EVENT_NAME=HEAD_UP\r\n/RESULT_METRIC_NAME=HEAD_AT_UP\r\n;\r\n\r\n"
      "Metric_Mean\r\n/SIGNAL_TYPES=DERIVED\r\n/SIGNAL_NAMES=HEAD_HEIGHT\r\n/SIGNAL_FOLDER=PROCESSED\r\n"
      "/EVENT_SEQUENCE=HEAD_UP+HEAD_UP\r\n/METRIC_NAME=HEAD_MEAN\r\n;\r\n\r\n"
      // Without its signals named: a batch command would take the data tree's checked ones.
      "Metric_Maximum\r\n/METRIC_NAME=TREE_MAX\r\n;\r\n\r\n"
      "Metric_Compute_Temporal_Distance\r\n/RHS_EVENT=RON\r\n/LHS_EVENT=LON\r\n/RTO_EVENT=ROFF\r\n"
      "/LTO_EVENT=LOFF\r\n;\r\n\r\n"
      "Modify_One_Force_Platform\r\n/FP_SELECTED=1\r\n;\r\n\r\n"
      "Animated_Line\r\n/SIGNAL_NAMES=LANK+LASI+HEAD+RASI+RANK\r\n;\r\n\r\n"
      "Biofeedback_Graph\r\n/SIGNAL_NAME=HEAD_HEIGHT\r\n/SIGNAL_TYPE=DERIVED\r\n/SIGNAL_FOLDER=PROCESSED\r\n"
      "/WARN_SOUND_LESS_THAN=1.71\r\n/WARN_SOUND_GREATER_THAN=1.76\r\n;\r\n\r\n";
  const std::string agv = WriteFile("warn.agv",
                                    "Biofeedback_Graph\r\n/SIGNAL_NAME=HEAD_HEIGHT\r\n/SIGNAL_TYPE=DERIVED\r\n"
                                    "/SIGNAL_FOLDER=PROCESSED\r\n/WARN_SOUND_LESS_THAN=1.71\r\n"
                                    "/WARN_SOUND_GREATER_THAN=1.76\r\n;\r\n\r\n");
  kw::realtime::testing::LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  const ThreadWarnings warnings;
  ASSERT_TRUE(ConnectTheStream(*frame, server));
  ASSERT_TRUE(Run("Load_RT_Pipeline\n/FILE_NAME=" + WriteFile("live.rts", rts) + "\n;\nLoad_RT_Graph_Pipeline\n/FILE_NAME=" +
                  agv + "\n;\nModify_RTGraph_Settings\n/FRAMES_TO_GRAPH=300\n/MAXIMUM_GAP=30\n/PLAY_SOUNDS=TRUE\n;\n"));
  ASSERT_TRUE(frame->Router().Dispatch(kw::realtime::ui::kViewRealTimeDataCommand));
  // 250 frames at 200 a second: the camera's 50 gives way to the stream's rate.
  int64_t before = Applied(*frame);
  ASSERT_TRUE(StreamABurst(*frame, server, 250)) << Applied(*frame) - before << " applied";
  QLineEdit* rate = frame->RealTimeBar()->findChild<QLineEdit*>("IDC_1701");
  ASSERT_NE(rate, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rate->text() == "200"; }, 3000)) << rate->text().toStdString();
  {
    const kw::workspace::LiveLockGuard live;
    const CRow* height =
        frame->RealTimeEngine()->Table().FindSignal(kRealTimeFileName, "HEAD_HEIGHT", SignalTypes::DERIVED, true, "");
    ASSERT_NE(height, nullptr);
    EXPECT_NEAR(height->samples.back(), 1.7f + 0.001f * 48, 1e-5f);  // two frames behind frame 250
  }
  // Then every command of the catalogue, as it makes them, after those: a few frames (each
  // command's text is read again for every frame).
  ASSERT_NE(g_pCommandCatalogue, nullptr);
  size_t commands = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    std::string text = prototype->GetScriptText();
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\r\n");
    rts += text + "\r\n\r\n";
    ++commands;
  }
  ASSERT_GT(commands, 100u);
  ASSERT_TRUE(Run("Load_RT_Pipeline\n/FILE_NAME=" + WriteFile("every.rts", rts) + "\n;\n"));
  EXPECT_GT(frame->RealTimeEngine()->processingPipeline.Commands.size(), commands);
  before = Applied(*frame);
  EXPECT_TRUE(StreamABurst(*frame, server, 10, false, 20.0)) << Applied(*frame) - before << " applied";
  frame->StreamingClient()->Disconnect();
  EXPECT_EQ(ThreadWarnings::Said(), std::vector<std::string>{});
  // The tree's checked marker still names the folder the user checked, and no batch command is
  // told it took it.
  ASSERT_EQ(tree->Tree().model.CheckedSignals().size(), 1u);
  EXPECT_EQ(tree->Tree().model.CheckedSignals()[0].folder, "ORIGINAL");
  EXPECT_FALSE(tree->Tree().model.checkedSignalsUsed);
}

// A stream through a real-time pipeline whose commands make their live rows leaves the workspace
// as it was: not modified (nothing of it is to be saved), its window's title untouched.
TEST_F(RealTimeProgramTest, TheLiveRowsDoNotModifyTheWorkspace) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  kw::realtime::testing::LoopbackStreamServer server;
  ASSERT_TRUE(ConnectTheStream(*frame, server));
  ASSERT_TRUE(Run("Load_RT_Pipeline\n/FILE_NAME=" +
                  WriteFile("rows.rts",
                            "Evaluate_Expression\r\n/EXPRESSION=TARGET::ORIGINAL::HEAD::Z\r\n/RESULT_NAME=HEAD_HEIGHT\r\n"
                            "/RESULT_FOLDER=PROCESSED\r\n;\r\n\r\nAutomatic_Gait_Events\r\n/SELECT_Z=TRUE\r\n;\r\n\r\n") +
                  "\n;\n"));
  ASSERT_NE(g_pDocument, nullptr);
  g_pDocument->SetModifiedFlag(false);
  const std::string title = frame->windowTitle().toStdString();
  ASSERT_TRUE(StreamABurst(*frame, server, 40));
  {
    const kw::workspace::LiveLockGuard live;
    EXPECT_NE(frame->RealTimeEngine()->Table().FindSignal(kRealTimeFileName, "HEAD_HEIGHT", SignalTypes::DERIVED, true, ""),
              nullptr);
  }
  EXPECT_FALSE(g_pDocument->IsModified());
  EXPECT_EQ(frame->windowTitle().toStdString(), title);
  frame->StreamingClient()->Disconnect();
}

// Without a data-capture plug-in there is no Real-Time tab at start-up; real-time mode entered by
// its command keeps the tab, so that after leaving the mode its tab (or the mode menu) brings it
// back, the stream going on frame by frame.
TEST_F(RealTimeProgramTest, RealTimeModeWithoutAPluginHasItsWayBack) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  ASSERT_FALSE(frame->HasDataCapturePlugin());
  QTabBar* tabs = frame->ModeTabBar()->Tabs();
  for (int k = 0; k < tabs->count(); ++k) EXPECT_NE(tabs->tabText(k), "Real-Time");
  EXPECT_FALSE(frame->Router().State(kw::app::ID_SWITCH_REALTIME).enabled);
  kw::realtime::testing::LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(ConnectTheStream(*frame, server));
  ASSERT_EQ(tabs->tabText(3), "Real-Time");
  EXPECT_EQ(tabs->currentIndex(), 3);
  frame->SwitchToMode(kModeEventProcessing, false);
  EXPECT_EQ(view->SceneRef().SceneMode(), kw::view3d::kSceneAnimation);
  EXPECT_TRUE(frame->Router().State(kw::app::ID_SWITCH_REALTIME).enabled);
  // The tab, clicked, goes back.
  ASSERT_TRUE(kw::test::ClickTab(*tabs, "Real-Time"));
  EXPECT_EQ(frame->CurrentMode(), kModeRealTime);
  EXPECT_EQ(view->SceneRef().SceneMode(), kw::view3d::kSceneRealTime);
  EXPECT_FALSE(frame->Router().State(kw::app::ID_SWITCH_REALTIME).enabled);
  ASSERT_TRUE(StreamABurst(*frame, server, 20));
  // And so does the mode menu's item.
  frame->SwitchToMode(kModeEventProcessing, false);
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_SWITCH_REALTIME));
  EXPECT_EQ(frame->CurrentMode(), kModeRealTime);
  ASSERT_TRUE(StreamABurst(*frame, server, 20));
  frame->StreamingClient()->Disconnect();
}

// What the stream loses or refuses is said where the user looks: the status bar shows the
// newest warning and keeps it while the live pictures go on, the server window's state line
// counts the frames lost, the datagrams refused and those of another sender, and the log (the
// Pipeline Processing Results window) keeps every line said, so that each loss and its time stay
// after the status bar has moved on.
TEST_F(RealTimeProgramTest, WhatTheStreamLosesIsSaidOnTheStatusBarTheServerWindowAndTheLog) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::realtime::testing::LoopbackStreamServer server;
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  // A frame socket with room for a few dozen frames.
  frame->StreamTransport()->frameSocketBuffer = 65536;
  frame->StreamTransport()->frameQueueBytes = 65536;
  ASSERT_TRUE(ConnectTheStream(*frame, server));
  ASSERT_TRUE(StreamABurst(*frame, server, 40));
  EXPECT_EQ(frame->ServerStreamWindow()->StateText(), "Connected");
  // Two datagrams cut short, then good frames.
  const std::string whole = kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(Markers(41)), nextNumber++);
  ASSERT_TRUE(server.SendDatagram(whole.substr(0, whole.size() / 2)));
  ASSERT_TRUE(server.SendDatagram(whole.substr(0, whole.size() / 3)));
  ASSERT_TRUE(StreamABurst(*frame, server, 40));
  const std::string cut = kw::realtime::RefusalText(kw::realtime::FrameFault::NotWholeDatagram);
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage().toStdString() == cut; }, 3000))
      << frame->statusBar()->currentMessage().toStdString();
  QTest::qWait(600);  // the pictures after it keep it
  EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), cut);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return frame->ServerStreamWindow()->State()->text() == "Connected; 2 datagrams refused"; }, 3000))
      << frame->ServerStreamWindow()->State()->text().toStdString();
  // Frames the program could not read in time: a burst while the frame thread is held.
  kw::realtime::CStreamingClient* client = frame->StreamingClient();
  const int64_t before = Applied(*frame);
  std::vector<std::string> burst;
  for (int32_t f = 1; f <= 2000; ++f)
    burst.push_back(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(ManyMarkers(f)), nextNumber++));
  const size_t sentBefore = server.DatagramsSent();
  {
    const kw::workspace::LiveLockGuard live;
    server.StartReplay(burst, 0.0);
    QElapsedTimer waited;
    waited.start();
    // (a send the system refuses under the burst is not counted as sent)
    while (server.Replaying() && waited.elapsed() < 10000) QTest::qSleep(5);
    server.StopReplay();
  }
  // The frames that waited in the socket are applied, and those it had no room for are counted.
  ASSERT_TRUE(StreamABurst(*frame, server, 20));
  const int64_t sent = static_cast<int64_t>(server.DatagramsSent() - sentBefore);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Applied(*frame) - before + client->FramesLost() == sent; }, 10000))
      << Applied(*frame) - before << " applied, " << client->FramesLost() << " lost";
  ASSERT_GT(client->FramesLost(), 0) << "the burst fit the frame socket's buffer";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return frame->statusBar()->currentMessage().toStdString().find("frames of the stream were lost") != std::string::npos; },
      4000))
      << frame->statusBar()->currentMessage().toStdString();
  const std::string lost = std::to_string(client->FramesLost()) + " frames lost";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return frame->ServerStreamWindow()->State()->text().toStdString() == "Connected; " + lost + ", 2 datagrams refused"; },
      4000))
      << frame->ServerStreamWindow()->State()->text().toStdString();
  // The log: the refusal once, and lost lines whose counts are every frame lost, the last one
  // giving them in all.
  const std::regex lostLine("Warning! ([0-9]+) frames? of the stream (was|were) lost (at|between) [0-9.]+ s.* "
                            "\\(([0-9]+) in all since the connection\\): .*");
  struct Logged {
    int64_t refusals = 0, lost = 0, inAll = -1;
  };
  const auto logged = [&] {
    Logged said;
    for (const CProcessingLogEntry& entry : frame->PipelineResults()->Messages().Entries()) {
      std::smatch match;
      if (entry.text == cut && entry.severity == LOG_WARNING) ++said.refusals;
      if (std::regex_match(entry.text, match, lostLine) && entry.severity == LOG_WARNING) {
        said.lost += std::stoll(match[1]);
        said.inAll = std::stoll(match[4]);
      }
    }
    return said;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return logged().lost == client->FramesLost(); }, 4000))
      << logged().lost << " logged lost of " << client->FramesLost();
  EXPECT_EQ(logged().refusals, 1);
  EXPECT_EQ(logged().inAll, client->FramesLost());
  client->Disconnect();
}

// A stream that says a line a second for a day fills the Pipeline Processing Results window with
// no more than the newest of its lines, one line saying how many older ones were dropped; a run's
// log in the window keeps every line.
TEST_F(RealTimeProgramTest, TheResultsWindowKeepsTheNewestLinesOfTheStream) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  CProcessingLog run;
  for (int k = 1; k <= 5; ++k) run.AddString("run line " + std::to_string(k), LOG_INFORMATION);
  kw::pipeline::ui::Shell().pipelineRunLog(run);
  CProcessingResultsModelessDlg* results = frame->PipelineResults();
  results->show();
  constexpr size_t kept = kw::controls::ResultsMessages::kStreamLinesKept;
  int said = 0;
  for (const size_t lines : {kept + 10, 2 * kept + 20}) {
    SCOPED_TRACE(lines);
    for (; said < static_cast<int>(lines); ++said)
      frame->StreamingClient()->notify("Warning! stream line " + std::to_string(said + 1));
    const auto counted = [&](const char* prefix) {
      size_t count = 0;
      for (const CProcessingLogEntry& entry : results->Messages().Entries()) count += entry.text.rfind(prefix, 0) == 0;
      return count;
    };
    const std::string last = "Warning! stream line " + std::to_string(said);
    EXPECT_TRUE(QTest::qWaitFor([&] { return results->Messages().Entries().back().text == last; }, 5000));
    EXPECT_EQ(counted("Warning! stream line "), kept);
    EXPECT_EQ(counted("run line "), 5u);
    EXPECT_EQ(counted((std::to_string(lines - kept) + " older lines of the stream were dropped").c_str()), 1u);
    EXPECT_EQ(results->Messages().Entries().size(), kept + 6);
  }
}

// The biofeedback graph of a live signal, in green, is in the program's picture over the 3D scene
// with the real-time pipeline's animated line through the markers, and in the full-screen
// display, where neither the targets nor the line are drawn.
TEST_F(RealTimeProgramTest, TheBiofeedbackGraphIsOnTheScreen) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  const std::string rts = WriteFile("live.rts",
                                    "Evaluate_Expression\r\n/EXPRESSION=TARGET::ORIGINAL::HEAD::Z\r\n"
                                    "/RESULT_NAME=HEAD_HEIGHT\r\n/RESULT_FOLDER=PROCESSED\r\n;\r\n\r\n"
                                    "Animated_Line\r\n/SIGNAL_NAMES=LANK+LASI+HEAD+RASI+RANK\r\n/LINE_WIDTH=4\r\n"
                                    "/LINE_COLOR_RED=1\r\n/LINE_COLOR_GREEN=0\r\n/LINE_COLOR_BLUE=1\r\n;\r\n\r\n");
  const std::string agv = WriteFile("graph.agv",
                                    "Biofeedback_Graph\r\n/SIGNAL_NAME=HEAD_HEIGHT\r\n/SIGNAL_TYPE=DERIVED\r\n"
                                    "/SIGNAL_FOLDER=PROCESSED\r\n/GRAPH_COLOR_RED=0\r\n/GRAPH_COLOR_GREEN=1\r\n"
                                    "/GRAPH_COLOR_BLUE=0\r\n;\r\n\r\n");
  kw::realtime::testing::LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(ConnectTheStream(*frame, server));
  struct Layout {
    const char* name;
    const char* fullScreen;
    int spheres;
    bool line;  // the processing pipeline's Animated_Line
  };
  for (const Layout& layout : {Layout{"over the scene", "FALSE", 5, true}, Layout{"full screen", "TRUE", 0, false}}) {
    SCOPED_TRACE(layout.name);
    ASSERT_TRUE(Run("Load_RT_Pipeline\n/FILE_NAME=" + rts + "\n;\nLoad_RT_Graph_Pipeline\n/FILE_NAME=" + agv +
                    "\n/FULL_SCREEN_DISPLAY=" + layout.fullScreen + "\n;\n"));
    ASSERT_TRUE(StreamABurst(*frame, server, 60));
    RecordingDrawSink sink;
    view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
    EXPECT_EQ(sink.Count("sphere "), layout.spheres);
    const QImage picture = view->CaptureImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(CountPixels(picture, GraphGreen), 100) << "no graph line in the picture";
    EXPECT_EQ(CountPixels(picture, LineMagenta) > 50, layout.line) << "the animated line";
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS"))
      picture.save(QString(folder) + "/realtime_graph_" + layout.fullScreen + ".png");
  }
  frame->StreamingClient()->Disconnect();
}

// A stream hours and a day old at 1,000 frames a second (the rate typed in the real-time bar; each
// case a connection of its own, whose clock starts at the case's time): the live scene and the
// full-screen display show the newest frame's time to the hundredth, as it is (a single-precision
// time steps by 1 ms after 3 h and by 7.8 ms after a day).
TEST_F(RealTimeProgramTest, TheLiveSceneShowsTheTimeOfAStreamADayOld) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::realtime::testing::LoopbackStreamServer server;
  CMainFrame* frame = StartStreaming(server);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(TypeFrameRate(*frame, "1000"));
  kw::realtime::CRealTimeEngine* engine = frame->RealTimeEngine();
  const std::string agv = WriteFile("graph.agv",
                                    "Biofeedback_Graph\r\n/SIGNAL_NAME=HEAD_HEIGHT\r\n/SIGNAL_TYPE=DERIVED\r\n"
                                    "/SIGNAL_FOLDER=PROCESSED\r\n;\r\n\r\n");
  constexpr int32_t kFrames = 30;
  struct Case {
    const char* name;
    const char* fullScreen;
    double last;  // the newest frame's time
    const char* shown;
  };
  const Case cases[] = {
      {"3 h on, full screen", "TRUE", 10800.025, "text [10800.02s - "},
      {"a day on, full screen", "TRUE", 86400.004, "text [86400.00s - "},
      {"a day on, over the scene", "FALSE", 86400.004, "text [86400.00s - "},
  };
  std::vector<std::unique_ptr<kw::realtime::testing::LoopbackStreamServer>> servers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // (the case's frames the first of a connection, which the stream's times count on from)
    if (&c != cases) {
      frame->StreamingClient()->Disconnect();
      servers.push_back(std::make_unique<kw::realtime::testing::LoopbackStreamServer>());
      ASSERT_TRUE(ConnectTheStream(*frame, *servers.back()));
    }
    ASSERT_TRUE(Run("Load_RT_Graph_Pipeline\n/FILE_NAME=" + agv + "\n/FULL_SCREEN_DISPLAY=" + c.fullScreen + "\n;\n"));
    {
      const kw::workspace::LiveLockGuard live;
      frame->StreamingClient()->clock = [engine, first = c.last - (kFrames - 1) / 1000.0,
                                         from = engine->frameSequence] {
        return first + static_cast<double>(engine->frameSequence - from) / 1000.0;
      };
    }
    // (at the stream's own rate, which the client measures as the bar's)
    ASSERT_TRUE(StreamABurst(*frame, servers.empty() ? server : *servers.back(), kFrames, false, 1000.0));
    RecordingDrawSink sink;
    view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
    std::string texts;
    for (const std::string& call : sink.calls)
      if (call.rfind("text [", 0) == 0) texts += call + "\n";
    EXPECT_EQ(sink.Count(c.shown), 1) << texts;
    // (the measure of the stream's rate starts anew after a second without frames)
    QTest::qWait(1100);
  }
  EXPECT_EQ(engine->cameraFrameRate, 1000.0f);
  frame->StreamingClient()->Disconnect();
  frame->StreamingClient()->clock = nullptr;
}

// Model > Create > Hybrid Model from Real Time Streaming: the frames just streamed become the
// standing trial (a calibration file of the proposed name) of a new hybrid model, and the Real
// Time Model Building sheet opens; its pages take the following frames.
TEST_F(RealTimeProgramTest, AHybridModelIsBuiltOnTheStaticTrialCapturedFromTheStream) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  CaptureDialogs dialogs;
  session->SetDialogs(&dialogs);
  kw::realtime::testing::LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(ConnectTheStream(*frame, server));
  ASSERT_TRUE(StreamABurst(*frame, server, 40));

  ASSERT_TRUE(frame->Router().Dispatch(33041));
  ASSERT_EQ(dialogs.prompts, std::vector<std::string>{"Enter a name for the new model:"});
  EXPECT_EQ(dialogs.proposed.rfind("Capture_", 0), 0u);
  ZIdCapDataFile* trial = g_pWorkspaceFileList->FindCalibrationFileByPath(dialogs.proposed);
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->m_PointsUsed, 5);
  EXPECT_EQ(trial->m_FrameCount, 40);
  EXPECT_FLOAT_EQ(trial->GetPointRate(), frame->RealTimeEngine()->FrameRate());
  const CRow* head = g_pDataTable->FindSignal(dialogs.proposed, "HEAD", SignalTypes::TARGET, false, "");
  ASSERT_NE(head, nullptr);
  EXPECT_NEAR(head->GetValue(40, 2), 1.74f, 1e-5f);
  IWorkspaceLinkModel* model = g_pWorkspaceModelList->currentModel;
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetName(), dialogs.proposed);
  EXPECT_EQ(trial->GetModelName(), dialogs.proposed);
  kw::realtime::ui::CRTModelBuilderPropertySheet* sheet = kw::realtime::ui::RealTimeModelBuildingSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());

  // The digitizing-pointer page follows the stream: the tip is seen (the page shows what it took of
  // the frames on the user-interface thread, after them).
  sheet->Tabs()->setCurrentIndex(2);
  const auto status = [sheet] { return sheet->PointerPage()->Status()->text().toStdString(); };
  ASSERT_TRUE(StreamABurst(*frame, server, 10, true));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status() == "Pointer is visible"; }, 3000)) << status();
  ASSERT_TRUE(StreamABurst(*frame, server, 10, false));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status() == "Not enough markers visible"; }, 3000)) << status();
  sheet->CloseSheet();
  frame->StreamingClient()->Disconnect();
}

// View > View Real Time Data opened in the middle of a 240 frames/s stream of forty markers: the
// table lists them in name order, each with its place, and follows the stream to its end.
TEST_F(RealTimeProgramTest, TheLiveDataTableOpensDuringAFastStream) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::realtime::testing::LoopbackStreamServer server;
  CMainFrame* frame = StartStreaming(server);
  ASSERT_NE(frame, nullptr);
  constexpr int32_t kFrames = 480;  // 2 s
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= kFrames; ++f)
    datagrams.push_back(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(ManyMarkers(f)), f));
  const int64_t before = Applied(*frame);
  server.StartReplay(datagrams, 240.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Applied(*frame) - before >= 60; }, 10000));
  ASSERT_TRUE(frame->Router().Dispatch(kw::realtime::ui::kViewRealTimeDataCommand));
  kw::realtime::ui::CRealTimeShowData* window = frame->LiveDataWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Applied(*frame) - before >= kFrames; }, 20000))
      << Applied(*frame) - before << " frames applied";
  server.StopReplay();
  // The table keeps the pace of the picture, and ends at the stream's last frame.
  QTableWidget* table = window->Table();
  const auto lastY = [table] {
    const QTableWidgetItem* y = table->rowCount() == 40 ? table->item(0, 4) : nullptr;
    return y != nullptr ? y->text().toStdString() : std::string();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return lastY() == "   0.48"; }, 3000)) << lastY();
  for (int r = 0; r < 40; ++r) {
    char name[8];
    std::snprintf(name, sizeof name, "M%02d", r);
    ASSERT_NE(table->item(r, 2), nullptr) << r;
    EXPECT_EQ(table->item(r, 0)->text(), "Target") << r;
    EXPECT_EQ(table->item(r, 2)->text().toStdString(), name);
    EXPECT_NEAR(table->item(r, 3)->text().toDouble(), 0.01 * r, 1e-6) << r;
  }
  frame->StreamingClient()->Disconnect();
}

// The live scene without a stream rests: the stored trial's frame driver does not animate it, and
// no picture is drawn while nothing changes (every tick drew one: over 200 a second).
TEST_F(RealTimeProgramTest, TheIdleLiveSceneRests) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(view->FrameDriver(), nullptr);  // the animation bar's playback, as always
  ASSERT_TRUE(Run("Switch_to_Realtime_Mode\n;\n"));
  QTest::qWait(500);  // the mode's first pictures
  const int64_t before = view->PicturesShown();
  QElapsedTimer timer;
  timer.start();
  QTest::qWait(5000);
  const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
  const int64_t pictures = view->PicturesShown() - before;
  EXPECT_LE(static_cast<double>(pictures) / seconds, 30.0) << pictures << " pictures in " << seconds << " s";
  // It ticks at the display's pace, and says to choose a source.
  EXPECT_EQ(view->TimerInterval(), kw::view3d::kDisplayTickMs);
  RecordingDrawSink sink;
  view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
  EXPECT_EQ(sink.Count("text [Select Streaming Plugin"), 1);
}

// A stream that goes silent for 5 s says so once after the stall time, in the status bar, the
// streaming window and the live scene, stays connected, and recovers when frames come again.
TEST_F(RealTimeProgramTest, ASilentStreamIsSaidToStallAndRecovers) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::realtime::testing::LoopbackStreamServer server;
  CMainFrame* frame = StartStreaming(server);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(StreamABurst(*frame, server, 40));
  kw::realtime::CStreamingClient* client = frame->StreamingClient();
  EXPECT_FALSE(client->IsStalled());
  EXPECT_EQ(frame->ServerStreamWindow()->StateText(), "Connected");
  const std::string stalled = "Warning! The streaming server has sent no frame for 2 s: the stream is stalled.";
  QElapsedTimer silence;
  silence.start();
  // The burst's last pictures, drawn late on a busy machine, are not the silence's.
  int64_t shown = view->PicturesShown();
  for (int settled = 0; settled < 4 && silence.elapsed() < 1500;) {
    QTest::qWait(50);
    const int64_t now = view->PicturesShown();
    settled = now == shown ? settled + 1 : 0;
    shown = now;
  }
  ASSERT_FALSE(client->IsStalled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->IsStalled(); }, 5000));
  EXPECT_GE(silence.elapsed(), 1900);
  QTest::qWait(static_cast<int>(std::max<qint64>(0, 5000 - silence.elapsed())));  // the rest of 5 s
  EXPECT_TRUE(client->IsConnected());
  EXPECT_EQ(std::count(client->notifications.begin(), client->notifications.end(), stalled), 1);
  EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), stalled);
  EXPECT_EQ(frame->ServerStreamWindow()->StateText(), "Stream stalled: no frame for 2 s");
  // The live scene was drawn again to say so, and rests otherwise.
  const int64_t drawn = view->PicturesShown() - shown;
  EXPECT_GE(drawn, 1);
  EXPECT_LE(drawn, 10);
  RecordingDrawSink sink;
  view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
  EXPECT_EQ(sink.Count("text [Stream stalled: no frame for 2 s]"), 1);
  EXPECT_EQ(sink.Count("sphere "), 5);  // the last frame's targets stay
  // Frames again.
  ASSERT_TRUE(StreamABurst(*frame, server, 40));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !client->IsStalled(); }, 3000));
  EXPECT_EQ(client->notifications.back(), kw::realtime::kStreamRecoveredText);
  EXPECT_EQ(frame->ServerStreamWindow()->StateText(), "Connected");
  RecordingDrawSink after;
  view->SceneRef().Render(after, RenderMode::Normal, 800, 600);
  EXPECT_EQ(after.Count("text [Stream stalled"), 0);
  client->Disconnect();
  EXPECT_EQ(frame->ServerStreamWindow()->StateText(), "Not connected");
}

// A 240 frames/s stream with the camera frame rate left at its 50: the stream's rate is taken, a
// warning names both, and the bar's box shows 240 in full.
TEST_F(RealTimeProgramTest, TheStreamsRateReplacesADifferentCameraRateWithAWarning) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::realtime::testing::LoopbackStreamServer server;
  CMainFrame* frame = StartStreaming(server);
  ASSERT_NE(frame, nullptr);
  kw::realtime::CRealTimeEngine* engine = frame->RealTimeEngine();
  QLineEdit* box = frame->RealTimeBar()->findChild<QLineEdit*>("IDC_1701");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), "50");
  ASSERT_TRUE(StreamABurst(*frame, server, 360, false, 240.0));  // 1.5 s
  const std::string warning =
      "Warning! The camera frame rate is 50 frames/s, but the stream runs at 240 frames/s: 240 is used.";
  {
    const kw::workspace::LiveLockGuard live;
    EXPECT_EQ(engine->cameraFrameRate, 240.0f);
    EXPECT_EQ(engine->FrameRate(), 240.0f);
    EXPECT_EQ(std::count(engine->reportedLines.begin(), engine->reportedLines.end(), warning), 1);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->text() == "240"; }, 3000)) << box->text().toStdString();
  // Whole in the box: the text's width and the line edit's frame and margins.
  EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + 8, box->width());
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage().toStdString() == warning; }, 3000));
  frame->StreamingClient()->Disconnect();
}

// Model > Create > Hybrid Model from Real Time Streaming without a stream says it needs one.
TEST_F(RealTimeProgramTest, AModelFromTheStreamWithoutOneSaysItNeedsALiveStream) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->Router().Dispatch(33041));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kw::document::kNeedsLiveStreamText);
  EXPECT_EQ(ui.boxes[0].text.find("not available"), std::string::npos);
  EXPECT_EQ(g_pWorkspaceModelList->currentModel, nullptr);
}


// A modal dialog opened from an event while streaming (its own event loop inside the handler)
// leaves the frames applied as they come; closing it goes back to the program as before.
TEST_F(RealTimeProgramTest, FramesAreAppliedWhileAModalDialogIsOpen) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::realtime::testing::LoopbackStreamServer server;
  CMainFrame* frame = StartStreaming(server);
  ASSERT_NE(frame, nullptr);
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= 240; ++f)
    datagrams.push_back(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(Markers(f)), nextNumber++));
  const int64_t before = Applied(*frame);
  int64_t appliedWhileOpen = -1;
  bool closed = false;
  QTimer::singleShot(0, frame, [&] {
    QDialog dialog(frame);
    QTimer::singleShot(0, &dialog, [&] { server.StartReplay(datagrams, 480.0); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
      if (Applied(*frame) - before < 240 && server.DatagramsSent() < 240) return;
      QTest::qWait(100);  // the last datagrams
      appliedWhileOpen = Applied(*frame) - before;
      dialog.accept();
    });
    poll.start(20);
    QTimer::singleShot(10000, &dialog, [&] { dialog.reject(); });
    dialog.exec();
    closed = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 15000));
  server.StopReplay();
  EXPECT_EQ(appliedWhileOpen, 240);
  ASSERT_TRUE(StreamABurst(*frame, server, 20));
  frame->StreamingClient()->Disconnect();
}

// The program closed while a fast stream still comes in (outside any event, frames being applied
// on the frame socket's thread) ends cleanly: with the live table open, and with a real-time
// pipeline whose pass holds the live data lock for a long while (every command of the catalogue),
// the close coming while the frame thread holds it.
TEST_F(RealTimeProgramTest, TheProgramClosesDuringAFastStream) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  for (const bool slowPass : {false, true}) {
    SCOPED_TRACE(slowPass ? "a slow real-time pass" : "the live table open");
    if (slowPass) {
      // A new program with a workspace of its own.
      session.reset();
      session = std::make_unique<kw::app::ProgramSession>();
    }
    kw::realtime::testing::LoopbackStreamServer server;
    CMainFrame* frame = StartStreaming(server);
    ASSERT_NE(frame, nullptr);
    if (slowPass) {
      std::string rts;
      for (const auto& prototype : g_pCommandCatalogue->Prototypes) rts += prototype->GetScriptText() + "\n\n";
      ASSERT_TRUE(Run("Load_RT_Pipeline\n/FILE_NAME=" + WriteFile("slow.rts", rts) + "\n;\n"));
    } else {
      ASSERT_TRUE(frame->Router().Dispatch(kw::realtime::ui::kViewRealTimeDataCommand));
    }
    std::vector<std::string> datagrams;
    for (int32_t f = 1; f <= 5000; ++f)
      datagrams.push_back(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(ManyMarkers(f)), f));
    server.StartReplay(datagrams, 2000.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Applied(*frame) >= (slowPass ? 3 : 200); }, 10000));
    if (slowPass) {
      // Until the frame thread is in the middle of a pass.
      QElapsedTimer waited;
      waited.start();
      while (kw::workspace::LiveDataLock().try_lock()) {
        kw::workspace::LiveDataLock().unlock();
        if (waited.elapsed() > 5000) break;
        QTest::qSleep(1);
      }
    }
    app.ExitInstance();
    EXPECT_EQ(app.MainFrame(), nullptr);
    server.StopReplay();
  }
}

// The server stopped in the middle of a capture: the program says the connection is closed, and
// the static trial made from the stream afterwards holds every frame that was applied, up to the
// last one.
TEST_F(RealTimeProgramTest, AServerStoppedInTheMiddleOfACaptureLosesNoCapturedFrame) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  CaptureDialogs dialogs;
  session->SetDialogs(&dialogs);
  auto server = std::make_unique<kw::realtime::testing::LoopbackStreamServer>();
  ASSERT_TRUE(ConnectTheStream(*frame, *server));
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= 3000; ++f)
    datagrams.push_back(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(ManyMarkers(f)), f));
  server->StartReplay(datagrams, 1000.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Applied(*frame) >= 400; }, 10000));
  server.reset();  // the server stops: its replay, its frame socket and its control connection
  const std::string closed = "The streaming server connection has been closed: the server closed it.";
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage().toStdString() == closed; }, 5000))
      << frame->statusBar()->currentMessage().toStdString();
  EXPECT_FALSE(frame->StreamingClient()->IsConnected());
  int64_t last = 0;
  {
    const kw::workspace::LiveLockGuard live;
    last = frame->StreamingClient()->TakenFrameNumber();
  }
  ASSERT_GE(last, 400);
  ASSERT_TRUE(frame->Router().Dispatch(33041));
  ZIdCapDataFile* trial = g_pWorkspaceFileList->FindCalibrationFileByPath(dialogs.proposed);
  ASSERT_NE(trial, nullptr);
  ASSERT_EQ(trial->m_FrameCount, 250);
  EXPECT_EQ(trial->m_PointsUsed, 40);
  // M00's y is the frame number in mm: the newest 250 frames, the last the last applied.
  const CRow* marker = g_pDataTable->FindSignal(dialogs.proposed, "M00", SignalTypes::TARGET, false, "");
  ASSERT_NE(marker, nullptr);
  for (int32_t f = 1; f <= 250; ++f)
    ASSERT_NEAR(marker->GetValue(f, 1), 0.001f * static_cast<float>(last - 250 + f), 1e-5f) << "frame " << f;
}

}  // namespace
