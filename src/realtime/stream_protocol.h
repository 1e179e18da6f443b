// The streaming server's wire format, as bytes: control messages on TCP (a big-endian total
// length, the frame marker, an XML text), the client's three messages, the elements of the
// server's control messages, the frame datagrams with their base64 payloads and the "lab"
// document of a frame's targets. Pure functions and a framing state machine; no sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/motionfile/frame_records.h"

namespace kw::realtime {

inline constexpr uint16_t kDefaultStreamPort = 12099;
inline constexpr uint32_t kStreamFrameMarker = 1123581321u;  // 0x42F87D89
// The longest XML text of a control message, and the room of a datagram.
inline constexpr size_t kMaxStreamText = 131071;
inline constexpr size_t kStreamHeaderSize = 8;
inline constexpr size_t kDatagramRoom = 131072;
// The one-command script the client hands the server.
inline constexpr const char* kServerPipelineScript =
    "Compute_Model_Based_Data/RESULT_NAME=LABDATA/FUNCTION=CLIENT_SYSTEM;";

// --- Writing ---
enum class TagKind { Start = 0, Empty = 1, End = 2 };
using XmlAttributes = std::vector<std::pair<std::string, std::string>>;
// A tag: "<name a="v">", "<name a="v" />" or "</name>" (an end tag takes no attributes). Values
// are written with '&', '<', '>' and '"' as entities.
std::string BuildXmlTag(TagKind kind, const std::string& element, const XmlAttributes& attributes = {});
std::string ConnectMessageText();
std::string SystemsAnswerText();
std::string PipelineAnswerText(const std::string& script);
// One TCP message: the total length (text + 8) and the marker, big-endian, then the text. False
// (out untouched) for a text of 131072 bytes or more.
bool EncodeStreamMessage(const std::string& text, std::string& out);

// --- Reading the control connection ---
// The framing state machine over the bytes as they arrive: whole messages come out in order; a
// length word below 8 or above 131079 and a wrong marker are protocol errors, after which the
// reader takes nothing more (the connection must be closed).
class StreamMessageReader {
 public:
  enum class Status { NeedMore, Message, Error };
  void Append(const char* data, size_t size);
  // The next whole message's text (Message), or NeedMore, or Error with the reason.
  Status Next(std::string& text);
  const std::string& Error() const { return error_; }
  // Bytes held that do not yet make a message.
  size_t Pending() const { return buffer_.size() - offset_; }
  void Reset();

 private:
  std::string buffer_;
  size_t offset_ = 0;
  std::string error_;
};

// What a control message asks of the client, element by element.
struct ControlElement {
  enum Kind { Connect, SystemsGet, SystemsSet } kind = Connect;
  // Connect: the broadcast port, 0 when the attribute is missing, has no value or no port in
  // 1 to 65535.
  uint16_t port = 0;
};
// The children of the message's acquire3d element that the client handles, in order; none when
// the text has no acquire3d element.
std::vector<ControlElement> ParseControlMessage(std::string_view text);

// --- Reading frames ---
// Decodes base64 (RFC 4648 alphabet) up to the first '=', the first character outside the
// alphabet or the end; a final single character gives nothing.
std::string Base64Decode(std::string_view text);

// Why a datagram, or the frame document it carries, gives no frame; None: it is one whole frame.
enum class FrameFault : uint8_t {
  None = 0,
  // The datagram is not one whole, well-formed XML document (cut short, malformed, or with bytes
  // after its end).
  NotWholeDatagram,
  // It carries no base64 result (no acquire3d element, no pipelineget result, another encoding).
  NoFrameValue,
  // A frame number that is no whole number.
  BadFrameNumber,
  // The frame document is not one whole, well-formed XML document.
  NotWholeDocument,
  // The frame document has no TARGET group.
  NoTargetGroup,
  // A marker value (X, Y, Z or residual) that is no number.
  BadValue,
  // A frame number below 0 (one from -2^31 to -1, the wrap of a signed 32-bit counter, is taken
  // where its 32 bits follow the numbering), and one of more than 18 digits.
  NegativeFrameNumber,
  FrameNumberTooLarge,
};
inline constexpr size_t kFrameFaultCount = 9;

// Whether the text is one whole, well-formed XML document: an optional declaration, comments and
// processing instructions around one element, and nothing else but blanks; no document type.
// Trailing zero bytes (a server that sends the terminator of its text) do not count.
bool WholeXmlDocument(std::string_view text);

// What one datagram holds: the last result value (a base64 one decoded), and whether any value
// came base64-encoded, which makes it a frame.
struct DatagramPayload {
  bool anyValue = false;
  bool frame = false;
  std::string lastResult;
  // The server's number of the frame (the frameno of the value decoded last); -1 without one. A
  // number from -2^31 to -1 (fault NegativeFrameNumber) is given as its 32 bits, unsigned.
  int64_t frameNumber = -1;
  // None when the datagram is a frame datagram (frame set), else why it is not.
  FrameFault fault = FrameFault::None;
  void swap(DatagramPayload& other) noexcept {
    std::swap(anyValue, other.anyValue);
    std::swap(frame, other.frame);
    lastResult.swap(other.lastResult);
    std::swap(frameNumber, other.frameNumber);
    std::swap(fault, other.fault);
  }
};
// The datagram's text is exactly its bytes (trailing zero bytes aside).
DatagramPayload ParseFrameDatagram(std::string_view text);
// The same read through the XML reader's document tree: what ParseFrameDatagram falls back on for
// a datagram outside the plain form servers write, and what it must agree with.
DatagramPayload ParseFrameDatagramTree(std::string_view text);

// What a lab document gave: its targets (fault None), or why it gave none; and how many of its
// markers were made missing for a position or residual that is no finite number ("nan", "inf", a
// value beyond single precision).
struct LabReading {
  FrameFault fault = FrameFault::None;
  int32_t notFinite = 0;
  explicit operator bool() const { return fault == FrameFault::None; }
  bool operator==(const LabReading&) const = default;
};
// The targets of a lab document: the records of its last TARGET group, or (any fault) the records
// left as they were. Names are cut to 1023 characters; a record is valid only with a finite
// residual of 0 or more and finite coordinates; a marker with a value that is no finite number is
// missing (not valid, its coordinates -999999). Each value must be a whole number (blanks around
// it aside).
LabReading ParseLabDocument(std::string_view document, float timestamp, std::vector<TargetDataV2>& targets);
// The same read through the XML reader's document tree: what ParseLabDocument falls back on for a
// document outside the plain form servers write, and what it must agree with.
LabReading ParseLabDocumentTree(std::string_view document, float timestamp, std::vector<TargetDataV2>& targets);
// The text of a lab document for the records (the server's side; tests and benchmarks).
std::string BuildLabDocument(const std::vector<TargetDataV2>& targets);
// A frame datagram carrying the document base64-encoded.
std::string BuildFrameDatagram(const std::string& document, int64_t frameNumber);

}  // namespace kw::realtime
