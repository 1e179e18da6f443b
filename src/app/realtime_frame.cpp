// The main frame's part of real time: the engine and the streaming client made with the frame,
// the streaming-server window, the basic real-time bar (docked in the real-time slot) and the
// live data window made hidden with the frame's windows, and their release.
#include <QDockWidget>
#include <QStatusBar>

#include <cstdio>

#include "app/main_frame.h"
#include "controls/results_windows.h"
#include "core/processing_log.h"
#include "realtime/animation_commands.h"
#include "realtime/biofeedback_graph.h"
#include "calibration/live_rod_force.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "realtime/ui/biofeedback_bar_widget.h"
#include "realtime/ui/biofeedback_graph_dialog.h"
#include "realtime/ui/graph_settings_dialog.h"
#include "realtime/ui/live_data_window.h"
#include "realtime/ui/live_lines.h"
#include "realtime/ui/qt_stream_transport.h"
#include "realtime/ui/realtime_bar_widget.h"
#include "realtime/ui/realtime_model_sheet.h"
#include "realtime/ui/server_stream_dialog.h"
#include "workspace/live_lock.h"

namespace {

// The lines the stream or the engine said, kept where the user finds them after the status bar has
// moved on (the Pipeline Processing Results window, rewritten once for them when it is shown) and
// on the error stream; the window keeps the newest of them.
void LogRealTimeLines(CProcessingResultsModelessDlg& results, const std::vector<std::string>& lines) {
  CProcessingLog log;
  for (const std::string& text : lines) {
    std::fprintf(stderr, "Kestrova: %s\n", text.c_str());
    log.AddString(text, text.rfind("Warning!", 0) == 0 ? LOG_WARNING : LOG_INFORMATION);
  }
  results.AppendStreamMessages(log);
  if (results.isVisible()) results.Refresh();
}

}  // namespace

void CMainFrame::CreateRealTimeServices() {
  realTimeEngine_ = std::make_unique<kw::realtime::CRealTimeEngine>();
  realTimeEngine_->SetPluginHost(pluginHost_.get());
  streamTransport_ = std::make_unique<kw::realtime::ui::QtStreamTransport>();
  streamingClient_ = std::make_unique<kw::realtime::CStreamingClient>(streamTransport_.get());
  streamingClient_->stallTimeoutMs = kw::realtime::StallTimeoutMsFromSettings();
  if (kw::realtime::StreamingClient() == nullptr) kw::realtime::SetStreamingClient(streamingClient_.get());
  realTimeEngine_->SetClient(streamingClient_.get());
  // Notifications go to the status bar and the log, from whichever thread applied the frame that
  // gave them; nothing waits for the user inside a socket event, and no frame waits for them to be
  // shown (the log's window rewritten whole takes longer the longer the session's log).
  realTimeLines_ = std::make_unique<kw::realtime::ui::LiveLines>(this, [this](const std::vector<std::string>& lines) {
    statusBar()->showMessage(QString::fromStdString(lines.back()), 10000);
    LogRealTimeLines(*PipelineResults(), lines);
  });
  auto notify = [lines = realTimeLines_.get()](const std::string& text) { lines->Say(text); };
  streamingClient_->notify = notify;
  realTimeEngine_->notify = notify;
  frameTarget_.On(kw::realtime::ui::kViewRealTimeDataCommand, [this](int) {
    if (liveData_ == nullptr) return;
    ShowModeless(liveData_);
    // Filled at once, by the next event, which formats it without the live data lock.
    liveData_->RequestUpdate();
  });
}

void CMainFrame::CreateRealTimeWindows() {
  serverStream_ = new kw::realtime::ui::CKestrovaServerStream(this, streamingClient_.get(), realTimeEngine_.get());
  serverStream_->hide();
  liveData_ = new kw::realtime::ui::CRealTimeShowData(this, realTimeEngine_.get());
  liveData_->setWindowFlag(Qt::Tool, true);
  liveData_->hide();
  // After each frame, where it was applied (the frame socket's thread for the streaming client,
  // with the live data lock held): the live table follows the frames as the picture does, at most
  // every 0.04 s of stream time (a stream of 1,000 frames a second is not written into a table
  // 1,000 times a second; a frame held back is shown a little later unless another takes its place),
  // refreshed on the user-interface thread; the tester's live force and
  // the real-time model wizard's page in front take every frame.
  realTimeEngine_->afterFrame = [this, shown = -1.0]() mutable {
    const double time = realTimeEngine_->frameTime;
    if (liveData_ != nullptr) {
      const bool due = time < shown || time - shown >= 0.04;
      if (due) shown = time;
      liveData_->RequestUpdate(!due);
    }
    kw::calibration::DrawQuorvinLiveForce(*realTimeEngine_, realTimeEngine_->Model());
    if (auto* sheet = kw::realtime::ui::RealTimeModelBuildingSheet()) sheet->TakeFrame();
  };
  kw::realtime::SetGraphEditor(
      [this](kw::realtime::BiofeedbackGraphInfo& graph) { return kw::realtime::ui::EditBiofeedbackGraph(this, graph); });
  kw::realtime::SetGraphSettingsEditor(
      [this](kw::realtime::GraphSettingsForm& form) { return kw::realtime::ui::EditGraphSettings(this, form); });
  kw::realtime::SetServerWindowLauncher([this] {
    if (serverStream_ != nullptr) ShowModeless(serverStream_);
  });
  // The biofeedback bar carries the basic bar's streaming controls with its pipelines and graphs.
  auto* biofeedback =
      new kw::realtime::ui::CRT_Biofeedback_DlgBar(nullptr, realTimeEngine_.get(), pluginHost_.get());
  realTimeBar_ = biofeedback->Streaming();
  realTimeEngine_->SetBars(&realTimeBar_->EngineBars());
  auto* dock = new QDockWidget(this);
  dock->setObjectName(QString("DOCK_%1").arg(kw::realtime::ui::kRealTimeBarId));
  dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  dock->setWidget(biofeedback);
  addDockWidget(Qt::LeftDockWidgetArea, dock);
  dock->hide();
  InstallBar(kRealTimeBar, dock);
}

void CMainFrame::ReleaseRealTimeServices() {
  kw::realtime::SetServerWindowLauncher(nullptr);
  kw::realtime::SetGraphEditor(nullptr);
  kw::realtime::SetGraphSettingsEditor(nullptr);
  // The stream ends first: the frame socket's thread applies no frame after it. The frame's hooks
  // go under the live data lock all the same (the frame may go outside any event, a frame being
  // applied meanwhile).
  if (streamingClient_) {
    streamingClient_->Disconnect();
    if (kw::realtime::StreamingClient() == streamingClient_.get()) kw::realtime::SetStreamingClient(nullptr);
  }
  if (realTimeEngine_) {
    const kw::workspace::LiveLockGuard live;
    realTimeEngine_->afterFrame = nullptr;
    realTimeEngine_->SetBars(nullptr);
  }
  // The windows go before the engine and the client they refer to.
  delete serverStream_;
  serverStream_ = nullptr;
  delete liveData_;
  liveData_ = nullptr;
  if (realTimeBar_ != nullptr) {
    QWidget* dock = bars_[kRealTimeBar];
    bars_[kRealTimeBar] = nullptr;
    delete dock;  // the bar with it
    realTimeBar_ = nullptr;
  }
}
