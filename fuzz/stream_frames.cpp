// Frame datagrams from arbitrary bytes: the datagram's values, the base64 payload and the lab
// document of its targets, read directly and through a connected streaming client.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "stream_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<TargetDataV2> targets;
  const kw::realtime::DatagramPayload payload = kw::realtime::ParseFrameDatagram(bytes);
  if (payload.frame) (void)kw::realtime::ParseLabDocument(payload.lastResult, 0.5f, targets);
  (void)kw::realtime::ParseLabDocument(bytes, 0.5f, targets);
  (void)kw::realtime::Base64Decode(bytes);

  // The client takes a datagram only after the server gave the frame port.
  fuzzing::LoopTransport transport;
  kw::realtime::CStreamingClient client(&transport);
  client.connectTimeoutMs = 1;
  if (!client.Connect("127.0.0.1", kw::realtime::kServerPipelineScript)) return 0;
  std::string port;
  if (!kw::realtime::EncodeStreamMessage(
          "<acquire3d from=\"server\"><connect broadcastport=\"12100\" /></acquire3d>", port))
    return 0;
  transport.Bytes(reinterpret_cast<const uint8_t*>(port.data()), port.size());
  transport.Datagram(data, size);
  targets.clear();
  (void)client.ParseLabFrame(targets);
  return 0;
}
