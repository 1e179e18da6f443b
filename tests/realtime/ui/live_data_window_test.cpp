// The live data window's refreshes as the frames ask for them: a frame held back (it came too soon
// after the one shown) asks the user-interface thread once while its refresh waits, not once per
// frame, and the table still ends at the last frame.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include "event_pump.h"
#include "platform_qt/unlocked_call.h"
#include "realtime/realtime_engine.h"
#include "realtime/ui/live_data_window.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {
namespace {

using testing::PumpUntil;

// Counts the unlocked calls the application delivers.
class UnlockedCalls : public QObject {
 public:
  UnlockedCalls() { QCoreApplication::instance()->installEventFilter(this); }
  ~UnlockedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == kw::platform::UnlockedCallEventType()) ++count;
    return QObject::eventFilter(watched, event);
  }
  int count = 0;
};

TEST(LiveDataWindow, HeldBackFramesAskOneRefreshWhileItWaits) {
  CRealTimeEngine engine;
  CRealTimeShowData window(nullptr, &engine);
  window.show();
  {
    const kw::workspace::LiveLockGuard live;
    engine.cameraFrameRate = 10000.0f;
    engine.NumberFrame(1.0);
  }
  window.RequestUpdate();
  ASSERT_TRUE(PumpUntil([&] { return window.TimeText()->text() == "Time: 1.000"; }));
  UnlockedCalls calls;
  // 200 frames held back, the event loop turning between them as between frames of a stream.
  for (int k = 1; k <= 200; ++k) {
    {
      const kw::workspace::LiveLockGuard live;
      engine.NumberFrame(1.0 + 0.0001 * k);
    }
    window.RequestUpdate(true);
    QCoreApplication::processEvents();
  }
  EXPECT_LE(calls.count, 2);
  // The last frame is shown once the refresh's time has come.
  EXPECT_TRUE(PumpUntil([&] { return window.TimeText()->text() == "Time: 1.020"; }));
}

}  // namespace
}  // namespace kw::realtime::ui
