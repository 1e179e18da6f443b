// The streaming client's control connection from arbitrary bytes: the framing state machine fed
// in pieces whose sizes the first byte picks, each whole message's elements handled by the
// client (its answers, the frame socket's port), then the server closing. The client must end
// disconnected or still connected, never holding half a message after an error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "stream_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = static_cast<size_t>(data[0] % 16) + 1;
  ++data;
  --size;

  // The reader alone, and each message it gives through the element parser.
  kw::realtime::StreamMessageReader reader;
  std::string text;
  for (size_t at = 0; at < size; at += piece) {
    reader.Append(reinterpret_cast<const char*>(data + at), std::min(piece, size - at));
    kw::realtime::StreamMessageReader::Status status;
    while ((status = reader.Next(text)) == kw::realtime::StreamMessageReader::Status::Message)
      (void)kw::realtime::ParseControlMessage(text);
    if (status == kw::realtime::StreamMessageReader::Status::Error) break;
  }

  // The client over the same bytes.
  fuzzing::LoopTransport transport;
  kw::realtime::CStreamingClient client(&transport);
  client.connectTimeoutMs = 1;
  if (!client.Connect("127.0.0.1", kw::realtime::kServerPipelineScript)) return 0;
  for (size_t at = 0; at < size && client.IsConnected(); at += piece) transport.Bytes(data + at, std::min(piece, size - at));
  transport.ServerCloses();
  if (client.IsConnected()) __builtin_trap();
  return 0;
}
