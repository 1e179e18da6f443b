// The program's streaming client connected through its sockets to the loopback server, as the
// server window connects it: true once the server has the client's three messages and the frame
// socket is open (bounded in time).
#pragma once

#include "event_pump.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/ui/qt_stream_transport.h"

namespace kw::realtime::testing {

inline bool ConnectToServer(CStreamingClient& client, const ui::QtStreamTransport& transport,
                            const LoopbackStreamServer& server) {
  if (!server.Listening()) return false;
  client.tcpPort = server.Port();
  return client.Connect("127.0.0.1", kServerPipelineScript) &&
         PumpUntil([&] { return server.Received().size() >= 3 && transport.UdpOpen(); });
}

}  // namespace kw::realtime::testing
