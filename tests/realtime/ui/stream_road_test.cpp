// The sample26 walk streamed through the loopback server into the program: the server window
// connects, each frame's live poses of the hybrid model built on the standing trial equal the
// model's own poses of that frame of the walk, the live data window lists the walk's markers, and
// the second click disconnects and empties the live targets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <set>

#include "realtime/realtime_engine.h"
#include "event_pump.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/support/walk_markers.h"
#include "realtime/ui/live_data_window.h"
#include "realtime/ui/qt_stream_transport.h"
#include "realtime/ui/server_stream_dialog.h"
#include "road/road_fixture.h"
#include "road/road_model.h"

namespace kw::realtime::ui {
namespace {

using testing::PumpUntil;

using testing::MarkersAt;

TEST(StreamRoad, LivePosesOfTheStreamedWalkEqualTheModelsPosesOfThatFrame) {
  if (!road::fs::exists(road::StandingPath()) || !road::fs::exists(road::WalkingPath()))
    GTEST_SKIP() << "no sample26 trials under " << road::SampleFolder();
  road::RoadWorkspace w;
  LinkModel_Hybrid* model = road::CalibrateOnTheWalk(w);
  ASSERT_NE(model, nullptr);
  ZIdCapDataFile* walking = w.Walking();
  ASSERT_NE(walking, nullptr);
  g_pWorkspaceFileList->SetActiveFile(walking);

  QtStreamTransport transport;
  CStreamingClient client(&transport);
  CRealTimeEngine engine;
  engine.SetClient(&client);
  ASSERT_EQ(engine.Model(), model);
  CKestrovaServerStream dialog(nullptr, &client, &engine);
  testing::LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  client.tcpPort = server.Port();
  dialog.ConnectButton()->click();
  ASSERT_TRUE(client.IsConnected());
  ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= 3 && transport.UdpOpen(); }));

  CRealTimeShowData table(nullptr, &engine);
  table.show();
  const int32_t last = walking->m_FrameCount;
  int compared = 0, posed = 0;
  for (int32_t frame = 1; frame <= last && compared < 40; frame += std::max(1, last / 40)) {
    ASSERT_TRUE(server.SendDatagram(BuildFrameDatagram(BuildLabDocument(MarkersAt(*walking, frame)), frame)));
    ASSERT_TRUE(PumpUntil([&] { return client.FramePending(); })) << frame;
    ASSERT_TRUE(engine.StepFrame()) << frame;
    for (int32_t s = 1; s < static_cast<int32_t>(model->segments.size()); ++s) {
      const CSegment_Base& segment = *model->segments[static_cast<size_t>(s)];
      const float batch = walking->GetSegmentResidual(frame, s);
      if (batch == -999999.0f) {
        EXPECT_LT(segment.recentResiduals[4], 0.0f) << "frame " << frame << " segment " << s;
        continue;
      }
      ASSERT_GE(segment.recentResiduals[4], 0.0f) << "frame " << frame << " segment " << s;
      const float* r = walking->GetSegmentRotation(frame, s);
      const float* p = walking->GetSegmentPosition(frame, s);
      for (int k = 0; k < 9; ++k) EXPECT_NEAR(segment.recentRotations[4][static_cast<size_t>(k)], r[k], 1e-5f) << frame;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(segment.recentOrigins[4][static_cast<size_t>(k)], p[k], 1e-6f) << frame;
      ++posed;
    }
    ++compared;
  }
  EXPECT_GE(compared, 30);
  EXPECT_GT(posed, 5 * compared);  // most of the seven segments posed at most frames

  // The live data window lists the walk's markers.
  table.UpdateTable();
  std::set<std::string> listed;
  for (int r = 0; r < table.Table()->rowCount(); ++r) listed.insert(table.Table()->item(r, 2)->text().toStdString());
  const std::vector<TargetDataV2> streamed = MarkersAt(*walking, 1);
  EXPECT_GT(streamed.size(), 30u);
  for (const TargetDataV2& record : streamed) EXPECT_TRUE(listed.count(record.name)) << record.name;

  dialog.ConnectButton()->click();
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(engine.CurrentTargets().records.empty());
}

}  // namespace
}  // namespace kw::realtime::ui
