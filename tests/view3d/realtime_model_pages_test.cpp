// The program's live model-building pages as a user drives them: the program shown at 1280 x 1024
// in real-time mode, the streaming-server window's Connect to the loopback server, a standing
// subject streamed, Model > Create > Hybrid Model from Real Time Streaming (or the "Model" wizard's
// snapshot choice) with a template of a pelvis, a thigh, the hip's functional joint and a pointer
// landmark; then the Real Time Model Building sheet's pages fed by the stream, each frame applied
// on the frame socket's thread. The hip centre is computed when the collection completes and the
// pointer landmark is digitised, each shown in its results window and on its page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/document_adapter.h"
#include "app/program_session_fixture.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/model_document_commands.h"
#include "controls/object_names.h"
#include "controls/results_windows.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "digitizing/joint_centre_search.h"
#include "digitizing/live_joint_model.h"
#include "modelbuilder/ui/hybrid_model_bar.h"
#include "modelbuilder/ui/model_wizard.h"
#include "models/hybrid/digitizing_point.h"
#include "models/hybrid/model_template.h"
#include "pipeline/pipeline.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/ui/realtime_model_sheet.h"
#include "realtime/ui/server_stream_dialog.h"
#include "support/live_program_support.h"
#include "support/shell_test_support.h"
#include "view3d/view3d.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {
namespace {

using jointtrial::Vec;
using kw::realtime::testing::LoopbackStreamServer;

const Vec kTipInPelvis{0.05f, 0.02f, 0.2f};

// The pointer's tip held on the standing subject's pelvis.
Vec StandingTip() {
  const jointtrial::Frame pose = jointtrial::PoseAt(-1, 1);
  return jointtrial::Add(jointtrial::Apply(pose.pelvisR, kTipInPelvis), pose.pelvisT);
}

// The standing subject, with the pointer's tip when asked.
std::vector<TargetDataV2> Standing(bool tip) {
  std::vector<TargetDataV2> records;
  for (const std::string& name : jointtrial::AllMarkers()) records.push_back(livejoint::LiveRecord(name, jointtrial::StandingPosition(name, 1)));
  if (tip) records.push_back(livejoint::LiveRecord("Tip", StandingTip()));
  return records;
}

// The model's template: the pelvis and the thigh on their markers, a mass, the hip's functional
// joint RHIP_FJ (tracked by the pelvis, moved by the thigh) and the pointer landmark LIVE_LM on
// three pelvis markers.
std::string HipTemplate(const std::string& path) {
  CDataTable table;
  LinkModel_Hybrid model(&table);
  CProcessingLog log;
  kw::models::SetModelMetric(model, "Mass", "70", log);
  kw::models::DefineHybridSegment(model, livejoint::ThreeMarkerSegment("PELVIS", {"PA", "PB", "PC", "PD"}), log);
  kw::models::DefineHybridSegment(model, livejoint::ThreeMarkerSegment("THIGH", {"T1", "T4", "T3", "T2"}), log);
  CFunctionalJoint hip;
  hip.name = "RHIP_FJ";
  hip.trackingSegmentName = "PELVIS";
  hip.otherSegmentName = "THIGH";
  kw::models::DefineFunctionalJoint(model, hip, log);
  CDigitizingPoint point;
  point.name = "LIVE_LM";
  point.trackingTargets = {"PA", "PB", "PC"};
  point.calibrationOnly = false;
  kw::models::DefineDigitizingPoint(model, point, log);
  const std::optional<std::string> text = kw::models::ModelTemplateText(model, log);
  std::ofstream(path, std::ios::binary) << text.value_or("");
  return text ? path : std::string();
}

// The item of the main window's menus at the path of texts (each item's text begins with its own).
QAction* MenuItem(CMainFrame& frame, const std::vector<QString>& path) {
  QList<QAction*> actions = frame.menuBar()->actions();
  for (size_t k = 0; k < path.size(); ++k) {
    QAction* found = nullptr;
    for (QAction* action : actions)
      if (action->text().remove('&').startsWith(path[k])) found = action;
    if (found == nullptr) return nullptr;
    if (k + 1 == path.size()) return found;
    if (found->menu() == nullptr) return nullptr;
    actions = found->menu()->actions();
  }
  return nullptr;
}

// The title and text of the next modal results window, which is closed.
struct ModalResults {
  std::string title, text;
  bool seen = false;
};
void CloseNextResults(ModalResults& results) {
  OnNextModal([&results](QWidget* modal) {
    results.seen = true;
    results.title = modal->windowTitle().toStdString();
    if (auto* dialog = qobject_cast<CProcessingResultsDlg*>(modal)) {
      if (const auto* text = dialog->findChild<QTextEdit*>()) results.text = text->toPlainText().toStdString();
      dialog->accept();
    } else if (auto* other = qobject_cast<QDialog*>(modal)) {
      other->reject();
    }
  });
}

class RealTimeModelPagesTest : public ShellTest {
 protected:
  RealTimeModelPagesTest() {
    CMainFrame::SetView3dFactory([](QWidget* parent) { return kw::view3d::CreateView3d(parent); });
  }
  ~RealTimeModelPagesTest() override { CMainFrame::SetView3dFactory({}); }
  void SetUp() override { previousRandom = kw::digitizing::SetSearchRandom(&random); }
  void TearDown() override {
    if (frame != nullptr && frame->StreamingClient() != nullptr) frame->StreamingClient()->Disconnect();
    app.ExitInstance();
    kw::digitizing::SetSearchRandom(previousRandom);
  }

  // The program shown at 1280 x 1024 in real-time mode.
  bool StartInRealTimeMode() {
    kw::app::CKestrovaApp::Options options = ProgramSessionOptions(*session, dialogs, settings.folder.path());
    options.showWindow = true;
    if (!app.InitInstance({"kestrova", "-nologo"}, options)) return false;
    frame = app.MainFrame();
    frame->resize(1280, 1024);
    return QTest::qWaitForWindowExposed(frame) && Run("Switch_to_Realtime_Mode\n;\n");
  }
  // Connected to the loopback server through the streaming-server window.
  bool Connect() {
    if (!server.Listening()) return false;
    frame->StreamingClient()->tcpPort = server.Port();
    if (!Run("Launch_Kestrova_Server_Dialog\n;\n")) return false;
    if (frame->ServerStreamWindow() == nullptr || !frame->ServerStreamWindow()->isVisible()) return false;
    QTest::mouseClick(frame->ServerStreamWindow()->ConnectButton(), Qt::LeftButton);
    return QTest::qWaitFor([&] { return server.Received().size() >= 3 && frame->StreamingClient()->IsConnected(); }, 5000) &&
           QTest::qWaitFor([&] { return frame->StreamingClient()->BroadcastPort() == server.FramePort(); }, 5000);
  }
  bool StartStreaming() { return StartInRealTimeMode() && Connect(); }
  bool Run(const std::string& script) { return RunsWithoutErrors(script); }
  int64_t Applied() const {
    const kw::workspace::LiveLockGuard live;
    return frame->RealTimeEngine()->frameSequence;
  }
  // The frames streamed at the rate; whether the engine applied every one.
  bool Stream(const std::vector<std::vector<TargetDataV2>>& frames, double rate) {
    std::vector<std::string> datagrams;
    for (size_t k = 0; k < frames.size(); ++k)
      datagrams.push_back(kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(frames[k]),
                                                           static_cast<int32_t>(++streamed)));
    const int64_t before = Applied();
    server.StartReplay(datagrams, rate);
    const bool all = QTest::qWaitFor([&] { return Applied() - before >= static_cast<int64_t>(frames.size()); },
                                     static_cast<int>(5000 + 3000.0 * static_cast<double>(frames.size()) / rate));
    server.StopReplay();
    return all;
  }
  // The model of the standing subject made from the stream by Model > Create > Hybrid Model from
  // Real Time Streaming, with the hip template applied; the sheet shown.
  LinkModel_Hybrid* ModelFromTheStream() {
    if (!Stream(std::vector<std::vector<TargetDataV2>>(40, Standing(false)), 200.0)) return nullptr;
    QAction* item = MenuItem(*frame, {"Model", "Create", "Hybrid Model from Real Time Streaming"});
    if (item == nullptr || item != frame->Action(kw::app::kCmdModelFromRealTimeStream)) return nullptr;
    item->trigger();
    auto* model = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel);
    const std::string path = HipTemplate(settings.folder.File("hip.mdh"));
    if (model == nullptr || path.empty() || !Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + path + "\n;\n")) return nullptr;
    return model->FindBodySegment("THIGH") != nullptr ? model : nullptr;
  }
  CRTModelBuilderPropertySheet* Sheet() const { return RealTimeModelBuildingSheet(); }
  // The sheet's tab clicked.
  void ClickTab(int index) {
    QTabBar* tabs = Sheet()->Tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  kw::app::CKestrovaApp app;
  ProposedNameDialogs dialogs;
  CMainFrame* frame = nullptr;
  LoopbackStreamServer server;
  int64_t streamed = 0;
  kw::digitizing::SeededRandomSource random{11};
  kw::digitizing::IRandomSource* previousRandom = nullptr;
};

// Create Functional Joints, RHIP_FJ ticked, Start Collecting Frames with "Compute when done": the
// collection completes on the stream and the hip centre is computed and shown (the frame thread
// built the model and cleared the results window, and the program died).
TEST_F(RealTimeModelPagesTest, TheLiveFunctionalJointIsComputedWhenTheCollectionCompletes) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  ASSERT_TRUE(StartStreaming());
  LinkModel_Hybrid* model = ModelFromTheStream();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(Sheet(), nullptr);
  ASSERT_TRUE(Sheet()->isVisible());
  ClickTab(1);
  CRT_Functional_Joints_PP* page = Sheet()->FunctionalJointsPage();
  ASSERT_TRUE(page->isVisible());
  ASSERT_EQ(page->Joints()->count(), 1);
  EXPECT_EQ(page->Joints()->item(0)->text(), "RHIP_FJ");
  page->Joints()->item(0)->setCheckState(Qt::Checked);
  Type(page->FramesToCollect(), "80");
  EXPECT_TRUE(page->ComputeWhenDone()->isChecked());
  QTest::mouseClick(page->StartButton(), Qt::LeftButton);
  EXPECT_EQ(page->StartButton()->text(), "Collecting Frames...");

  ModalResults results;
  CloseNextResults(results);
  const jointtrial::MovingTrial trial(600, 0.0f, 40);
  std::vector<std::vector<TargetDataV2>> frames;
  for (int f = 1; f <= trial.Frames(); ++f) {
    std::vector<TargetDataV2>& records = frames.emplace_back();
    for (const std::string& name : jointtrial::AllMarkers()) records.push_back(livejoint::LiveRecord(name, trial(name, f)));
  }
  ASSERT_TRUE(Stream(frames, 300.0)) << Applied() << " frames applied";
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.seen; }, 10000)) << page->Counts()->text().toStdString();
  EXPECT_EQ(results.title, "Compute Functional Joints Results");
  EXPECT_NE(results.text.find("RHIP_FJ"), std::string::npos) << results.text;
  EXPECT_EQ(page->Counts()->text().toStdString(), "80\tRHIP_FJ\n");
  EXPECT_EQ(page->StartButton()->text(), "Start Collecting Frames");
  const kw::workspace::LiveLockGuard live;
  EXPECT_TRUE(page->Rules().computed);
  const Vec hip = livejoint::Location(*model, "RHIP_FJ");
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(hip, jointtrial::StandingHip())), 0.002f)
      << hip[0] << " " << hip[1] << " " << hip[2];
}

// The Digitizing Pointer page with the pointer's tip streamed: Digitize Landmark digitises LIVE_LM
// at the tip over the next frames and says so (the program died 0.3 s after the click).
TEST_F(RealTimeModelPagesTest, ThePointerLandmarkIsDigitisedFromTheStream) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  ASSERT_TRUE(StartStreaming());
  LinkModel_Hybrid* model = ModelFromTheStream();
  ASSERT_NE(model, nullptr);
  ClickTab(2);
  CRT_Digitizing_Pointer_PP* page = Sheet()->PointerPage();
  ASSERT_TRUE(page->isVisible());
  EXPECT_EQ(page->Landmark()->text(), "Landmark 1 of 1: LIVE_LM");
  ASSERT_TRUE(Stream(std::vector<std::vector<TargetDataV2>>(20, Standing(true)), 100.0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->Status()->text() == "Pointer is visible"; }, 3000));
  ASSERT_TRUE(page->DigitizeButton()->isEnabled());
  Type(page->FramesToAverage(), "3");
  ModalResults results;
  CloseNextResults(results);
  QTest::mouseClick(page->DigitizeButton(), Qt::LeftButton);
  ASSERT_TRUE(Stream(std::vector<std::vector<TargetDataV2>>(10, Standing(true)), 100.0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.seen; }, 5000)) << page->Landmark()->text().toStdString();
  EXPECT_EQ(results.title, "Digitizing Pointer Results");
  EXPECT_NE(results.text.find("Success: Create Landmark LIVE_LM"), std::string::npos) << results.text;
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->Landmark()->text() == "Landmark 1 of 1: LIVE_LM (digitized)"; }, 3000))
      << page->Landmark()->text().toStdString();
  const kw::workspace::LiveLockGuard live;
  const Vec landmark = livejoint::Location(*model, "LIVE_LM");
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(landmark, StandingTip())), 1e-4f) << landmark[0] << " " << landmark[1] << " " << landmark[2];
}

// The "Model" wizard's snapshot choice, both choices offered: without a stream the page says so;
// with one, Next captures the standing trial from the stream, makes the model of the name asked
// with the template's segments and joint, and shows the Real Time Model Building sheet on its
// snapshot page.
TEST_F(RealTimeModelPagesTest, TheModelWizardsSnapshotChoiceMakesTheModelFromTheStream) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  ASSERT_TRUE(StartInRealTimeMode());
  QAction* wizardItem = frame->Action(kw::app::kCmdShowStaticModelSheet);
  ASSERT_NE(wizardItem, nullptr);
  wizardItem->trigger();
  kw::modelbuilder::ui::CHybridModelDialogBar* bar = kw::modelbuilder::ui::HybridModelBar();
  ASSERT_NE(bar, nullptr);
  kw::modelbuilder::ui::CModelWizardPropertySheet* wizard = bar->ModelWizard();
  ASSERT_TRUE(wizard->isVisible());
  kw::modelbuilder::ui::CStaticModelMethodPP* method = wizard->MethodPage();
  ASSERT_NE(method, nullptr);
  EXPECT_TRUE(method->SnapshotChoice()->isEnabled());
  EXPECT_TRUE(method->SavedFileChoice()->isEnabled());
  EXPECT_TRUE(method->SnapshotChoice()->isChecked());
  EXPECT_FALSE(method->CalibrationFileEdit()->isVisible());
  EXPECT_TRUE(method->LiveStreamState()->isVisible());
  EXPECT_EQ(method->LiveStreamState()->text().toStdString(), kw::modelbuilder::ui::kNoLiveStreamText);

  // The stream connected and a standing subject streamed: the page says the stream is there.
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Stream(std::vector<std::vector<TargetDataV2>>(40, Standing(false)), 200.0));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return method->LiveStreamState()->text().toStdString() == kw::modelbuilder::ui::kLiveStreamText; }, 3000));
  const std::string path = HipTemplate(settings.folder.File("hip.mdh"));
  ASSERT_FALSE(path.empty());
  QTest::keyClicks(method->TemplateEdit(), QString::fromStdString(path));
  auto* next = method->findChild<QPushButton*>(QString::fromStdString(kw::controls::ControlName(2078)));
  ASSERT_NE(next, nullptr);
  QTest::mouseClick(next, Qt::LeftButton);

  EXPECT_FALSE(wizard->isVisible());
  ASSERT_EQ(dialogs.prompts, std::vector<std::string>{"Enter a name for the new model:"});
  auto* model = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetName(), dialogs.proposed);
  const ZIdCapDataFile* trial = g_pWorkspaceFileList->FindCalibrationFileByPath(dialogs.proposed);
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->m_FrameCount, 40);
  EXPECT_NE(model->FindBodySegment("PELVIS"), nullptr) << "the template's segments";
  EXPECT_NE(model->FindBodySegment("THIGH"), nullptr);
  ASSERT_EQ(model->functionalJoints.size(), 1u);
  EXPECT_EQ(model->functionalJoints[0].name, "RHIP_FJ");
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_TRUE(Sheet()->isVisible());
  EXPECT_EQ(Sheet()->Tabs()->currentIndex(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Sheet()->SnapshotPage()->Status()->text().startsWith("Live frames kept: "); }, 3000))
      << Sheet()->SnapshotPage()->Status()->text().toStdString();
  // The sheet's Create Functional Joints page lists the template's joint.
  ClickTab(1);
  ASSERT_EQ(Sheet()->FunctionalJointsPage()->Joints()->count(), 1);
  EXPECT_EQ(Sheet()->FunctionalJointsPage()->Joints()->item(0)->text(), "RHIP_FJ");
}

// The snapshot choice without a live stream says what the snapshot needs, makes no model, and
// leaves the Real Time Model Building sheet on its snapshot page, where the stream can be started.
TEST_F(RealTimeModelPagesTest, TheModelWizardsSnapshotChoiceWithoutAStreamSaysItNeedsOne) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  ASSERT_TRUE(StartInRealTimeMode());
  frame->Action(kw::app::kCmdShowStaticModelSheet)->trigger();
  kw::modelbuilder::ui::CModelWizardPropertySheet* wizard = kw::modelbuilder::ui::HybridModelBar()->ModelWizard();
  kw::modelbuilder::ui::CStaticModelMethodPP* method = wizard->MethodPage();
  ASSERT_NE(method, nullptr);
  ASSERT_TRUE(method->SnapshotChoice()->isChecked());
  QTest::mouseClick(method->findChild<QPushButton*>(QString::fromStdString(kw::controls::ControlName(2078))),
                    Qt::LeftButton);
  EXPECT_FALSE(wizard->isVisible());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kw::document::kNeedsLiveStreamText);
  EXPECT_TRUE(dialogs.prompts.empty());
  EXPECT_EQ(g_pWorkspaceModelList->currentModel, nullptr);
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_TRUE(Sheet()->isVisible());
  EXPECT_EQ(Sheet()->Tabs()->currentIndex(), 0);
  EXPECT_EQ(Sheet()->SnapshotPage()->Status()->text(), "No live frames: start streaming first.");
}

}  // namespace
}  // namespace kw::realtime::ui
