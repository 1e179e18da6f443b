// Frame datagrams from arbitrary bytes: the datagram's values, the base64 payload and the lab
// document of its targets (the one-pass readers of both agreeing with the XML reader's tree, in
// what they read and in what they refuse), read directly and through a connected streaming client.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "stream_fuzz_support.h"

namespace {
// The one-pass lab reader and the XML reader's tree give the same records, or the same refusal.
void ExpectTheTreesReading(std::string_view document) {
  std::vector<TargetDataV2> fast(1), tree(1);
  fast[0].SetName("BEFORE");
  tree[0].SetName("BEFORE");
  const kw::realtime::LabReading a = kw::realtime::ParseLabDocument(document, 0.5f, fast);
  const kw::realtime::LabReading b = kw::realtime::ParseLabDocumentTree(document, 0.5f, tree);
  bool same = a == b && fast.size() == tree.size();
  for (size_t i = 0; same && i < fast.size(); ++i)
    same = std::strcmp(fast[i].name, tree[i].name) == 0 && fast[i].valid == tree[i].valid &&
           std::memcmp(&fast[i].x, &tree[i].x, 4 * sizeof(float)) == 0 && fast[i].timestamp == tree[i].timestamp;
  if (!same) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<TargetDataV2> targets;
  const kw::realtime::DatagramPayload payload = kw::realtime::ParseFrameDatagram(bytes);
  // The one-pass datagram reader agrees with the tree too.
  const kw::realtime::DatagramPayload tree = kw::realtime::ParseFrameDatagramTree(bytes);
  if (payload.anyValue != tree.anyValue || payload.frame != tree.frame || payload.lastResult != tree.lastResult ||
      payload.frameNumber != tree.frameNumber || payload.fault != tree.fault)
    std::abort();
  // A datagram read whole is well formed, and one that is not is refused.
  if (payload.fault != kw::realtime::FrameFault::NotWholeDatagram && !kw::realtime::WholeXmlDocument(bytes)) std::abort();
  if (payload.frame) ExpectTheTreesReading(payload.lastResult);
  ExpectTheTreesReading(bytes);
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
