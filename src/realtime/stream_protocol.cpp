#include "realtime/stream_protocol.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/strings.h"
#include "core/xml_node.h"

namespace kw::realtime {

namespace {

void AppendEscaped(std::string& out, const std::string& value) {
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

void AppendBigEndian(std::string& out, uint32_t word) {
  out += static_cast<char>((word >> 24) & 0xFF);
  out += static_cast<char>((word >> 16) & 0xFF);
  out += static_cast<char>((word >> 8) & 0xFF);
  out += static_cast<char>(word & 0xFF);
}

uint32_t ReadBigEndian(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}

// The message element: the single top-level element of the name (any case), else the first
// child of that name.
XmlNode MessageElement(std::string_view text, const char* name) {
  return XmlNode::ParseString(text, name);
}

bool NamedExactly(const XmlNode& node, const char* name) {
  const char* own = node.GetName();
  return own != nullptr && std::strcmp(own, name) == 0;
}

// The leading decimal digits of the text as a port: 0 when there are none or it lies outside
// 1 to 65535.
uint16_t PortOf(const char* text) {
  uint32_t value = 0;
  size_t digits = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p, ++digits) {
    value = value * 10 + static_cast<uint32_t>(*p - '0');
    if (value > 65535) return 0;
  }
  return digits == 0 || value == 0 ? 0 : static_cast<uint16_t>(value);
}

// A decimal real as the frame document writes it: leading white space skipped, the longest
// numeric prefix, as the nearest single-precision value; false when there is none. finite is
// false for "nan", "inf" and values beyond single precision.
bool ReadReal(const char* text, float& value, bool& finite) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') ++text;
  if (*text == '+' && text[1] != '-' && text[1] != '+') ++text;
  const char* end = text + std::strlen(text);
  double wide = 0.0;
  const auto result = std::from_chars(text, end, wide, std::chars_format::general);
  if (result.ptr == text) return false;
  finite = result.ec == std::errc() && std::isfinite(wide) && std::fabs(wide) <= 3.4028234663852886e38;
  if (!finite) return true;
  // The text read as a float directly (a double rounded again could miss the nearest float).
  float narrow = 0.0f;
  const auto exact = std::from_chars(text, result.ptr, narrow, std::chars_format::general);
  value = exact.ec == std::errc() ? narrow : static_cast<float>(wide);
  return true;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string BuildXmlTag(TagKind kind, const std::string& element, const XmlAttributes& attributes) {
  std::string tag = "<";
  if (kind == TagKind::End) return tag + "/" + element + ">";
  tag += element;
  for (const auto& [name, value] : attributes) {
    if (name.empty()) break;
    tag += ' ';
    tag += name;
    tag += "=\"";
    AppendEscaped(tag, value);
    tag += '"';
  }
  if (kind == TagKind::Empty) tag += " /";
  return tag + ">";
}

std::string ConnectMessageText() {
  return BuildXmlTag(TagKind::Start, "acquire3d", {{"from", "client"}}) +
         BuildXmlTag(TagKind::Empty, "connect",
                     {{"protocol", "Biofeedback"},
                      {"name", "Kestrova"},
                      {"version", "5.0.0.13"},
                      {"date", "24-Jul-2013"},
                      {"environment", ""}}) +
         BuildXmlTag(TagKind::End, "acquire3d");
}

std::string SystemsAnswerText() {
  return BuildXmlTag(TagKind::Start, "acquire3d", {{"from", "client"}, {"status", "ok"}}) +
         BuildXmlTag(TagKind::Start, "systemsset") +
         BuildXmlTag(TagKind::Empty, "system", {{"name", "NDI First Principles"}}) +
         BuildXmlTag(TagKind::End, "systemsset") + BuildXmlTag(TagKind::End, "acquire3d");
}

std::string PipelineAnswerText(const std::string& script) {
  return BuildXmlTag(TagKind::Start, "acquire3d", {{"from", "client"}, {"status", "ok"}}) +
         BuildXmlTag(TagKind::Empty, "pipelineset", {{"value", script}}) + BuildXmlTag(TagKind::End, "acquire3d");
}

bool EncodeStreamMessage(const std::string& text, std::string& out) {
  if (text.size() > kMaxStreamText) return false;
  out.clear();
  out.reserve(text.size() + kStreamHeaderSize);
  AppendBigEndian(out, static_cast<uint32_t>(text.size() + kStreamHeaderSize));
  AppendBigEndian(out, kStreamFrameMarker);
  out += text;
  return true;
}

void StreamMessageReader::Append(const char* data, size_t size) {
  if (!error_.empty() || size == 0) return;
  // Consumed bytes go before the buffer grows, so it holds at most one message and a header.
  if (offset_ > 0 && offset_ >= buffer_.size() / 2) {
    buffer_.erase(0, offset_);
    offset_ = 0;
  }
  buffer_.append(data, size);
}

StreamMessageReader::Status StreamMessageReader::Next(std::string& text) {
  if (!error_.empty()) return Status::Error;
  const size_t available = buffer_.size() - offset_;
  if (available < kStreamHeaderSize) return Status::NeedMore;
  const char* header = buffer_.data() + offset_;
  const uint32_t length = ReadBigEndian(header);
  const uint32_t marker = ReadBigEndian(header + 4);
  if (marker != kStreamFrameMarker) {
    error_ = "the message does not carry the frame marker";
  } else if (length < kStreamHeaderSize || length > kMaxStreamText + kStreamHeaderSize) {
    error_ = "the message length " + std::to_string(length) + " lies outside 8 to 131079 bytes";
  }
  if (!error_.empty()) {
    buffer_.clear();
    offset_ = 0;
    return Status::Error;
  }
  if (available < length) return Status::NeedMore;
  text.assign(header + kStreamHeaderSize, length - kStreamHeaderSize);
  offset_ += length;
  if (offset_ == buffer_.size()) {
    buffer_.clear();
    offset_ = 0;
  }
  return Status::Message;
}

void StreamMessageReader::Reset() {
  buffer_.clear();
  offset_ = 0;
  error_.clear();
}

std::vector<ControlElement> ParseControlMessage(std::string_view text) {
  std::vector<ControlElement> elements;
  const XmlNode message = MessageElement(text, "acquire3d");
  if (message.IsEmpty()) return elements;
  for (int i = 0; i < message.ChildNodeCount(); ++i) {
    const XmlNode child = message.GetChildNode(i);
    if (NamedExactly(child, "connect")) {
      ControlElement element;
      element.kind = ControlElement::Connect;
      if (const char* port = child.GetAttribute("broadcastport")) element.port = PortOf(port);
      elements.push_back(element);
    } else if (NamedExactly(child, "systemsget")) {
      elements.push_back({ControlElement::SystemsGet, 0});
    } else if (NamedExactly(child, "systemsset")) {
      elements.push_back({ControlElement::SystemsSet, 0});
    }
  }
  return elements;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const int value = Sextet(static_cast<unsigned char>(c));
    if (value < 0) break;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      out += static_cast<char>((bits >> 16) & 0xFF);
      out += static_cast<char>((bits >> 8) & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  if (count == 2) {
    out += static_cast<char>((bits >> 4) & 0xFF);
  } else if (count == 3) {
    out += static_cast<char>((bits >> 10) & 0xFF);
    out += static_cast<char>((bits >> 2) & 0xFF);
  }
  return out;
}

DatagramPayload ParseFrameDatagram(std::string_view text) {
  DatagramPayload payload;
  const XmlNode message = MessageElement(text, "acquire3d");
  if (message.IsEmpty()) return payload;
  for (int i = 0; i < message.ChildNodeCount(); ++i) {
    const XmlNode child = message.GetChildNode(i);
    if (!NamedExactly(child, "pipelineget")) continue;
    const XmlNode result = child.GetChildNode("result");
    if (result.IsEmpty()) continue;
    const char* value = result.GetAttribute("value");
    if (value == nullptr) continue;
    payload.anyValue = true;
    const char* encoding = result.GetAttribute("encoding");
    if (encoding != nullptr && std::strcmp(encoding, "base64") == 0) {
      payload.lastResult = Base64Decode(value);
      payload.frame = true;
    } else {
      payload.lastResult = value;
    }
  }
  return payload;
}

bool ParseLabDocument(std::string_view document, float timestamp, std::vector<TargetDataV2>& targets) {
  const XmlNode lab = MessageElement(document, "lab");
  if (lab.IsEmpty()) return false;
  bool found = false;
  for (int c = 0; c < lab.ChildNodeCount(); ++c) {
    const XmlNode command = lab.GetChildNode(c);
    if (!NamedExactly(command, "cmdt")) continue;
    for (int o = 0; o < command.ChildNodeCount(); ++o) {
      const XmlNode object = command.GetChildNode(o);
      if (!NamedExactly(object, "o")) continue;
      for (int t = 0; t < object.ChildNodeCount(); ++t) {
        const XmlNode kind = object.GetChildNode(t);
        if (!NamedExactly(kind, "t")) continue;
        const char* v = kind.GetAttribute("v");
        if (v == nullptr || std::strcmp(v, "TARGET") != 0 || kind.ChildNodeCount() == 0) continue;
        const XmlNode list = kind.GetChildNode(0);
        found = true;
        targets.clear();
        for (int k = 0; k < list.ChildNodeCount(); ++k) {
          const XmlNode target = list.GetChildNode(k);
          TargetDataV2& record = targets.emplace_back();
          record.uniqueId = -1;
          record.timestamp = timestamp;
          if (const char* name = target.GetAttribute("v")) record.SetName(name);
          float* values[4] = {&record.x, &record.y, &record.z, &record.residual};
          bool finite = true, residualRead = false;
          for (int d = 0; d < 4 && d < target.ChildNodeCount(); ++d) {
            const char* text = target.GetChildNode(d).GetAttribute("d");
            if (text == nullptr) continue;
            float number = 0.0f;
            bool numberFinite = true;
            const bool numeric = ReadReal(text, number, numberFinite);
            if (d == 3) residualRead = numeric;
            if (!numberFinite) finite = false;
            *values[d] = numeric && numberFinite ? number : (d == 3 ? -1.0f : 0.0f);
          }
          record.valid = residualRead && finite && record.residual >= 0.0f ? 1 : 0;
        }
      }
    }
  }
  return found;
}

std::string BuildLabDocument(const std::vector<TargetDataV2>& targets) {
  std::string text = "<lab><cmdt><o><t v=\"TARGET\"><targets>";
  char number[64];
  for (const TargetDataV2& record : targets) {
    text += "<target v=\"";
    AppendEscaped(text, record.name);
    text += "\">";
    for (const float value : {record.x, record.y, record.z, record.residual}) {
      const auto result = std::to_chars(number, number + sizeof number, value);
      text += "<c d=\"";
      text.append(number, result.ptr);
      text += "\" />";
    }
    text += "</target>";
  }
  return text + "</targets></t></o></cmdt></lab>";
}

std::string BuildFrameDatagram(const std::string& document, int32_t frameNumber) {
  return BuildXmlTag(TagKind::Start, "acquire3d", {{"from", "server"}}) + BuildXmlTag(TagKind::Start, "pipelineget") +
         BuildXmlTag(TagKind::Empty, "result",
                     {{"name", "LABDATA"},
                      {"encoding", "base64"},
                      {"value", Base64Encode(document)},
                      {"frameno", std::to_string(frameNumber)}}) +
         BuildXmlTag(TagKind::End, "pipelineget") + BuildXmlTag(TagKind::End, "acquire3d");
}

}  // namespace kw::realtime
