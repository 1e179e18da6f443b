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

// A frame number: 1 to 18 decimal digits, blanks around them aside; -1 without one (null). A
// text that is no such number gives -1 and why: a minus sign before its digits, more digits than
// 18, or no whole number at all. A number from -2^31 to -1 (a signed 32-bit counter past 2^31 - 1
// writes one) is refused as below 0 but gives its 32 bits as an unsigned number, which the client
// takes where it follows the numbering.
int64_t FrameNumberOf(const char* text, FrameFault& fault) {
  if (text == nullptr) return -1;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  const bool negative = *p == '-';
  if (negative) ++p;
  int64_t value = 0;
  size_t digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits)
    if (digits < 18) value = value * 10 + (*p - '0');
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  if (digits == 0 || *p != '\0') fault = FrameFault::BadFrameNumber;
  else if (negative) {
    fault = FrameFault::NegativeFrameNumber;
    constexpr int64_t kWord = int64_t{1} << 32;
    if (digits <= 10 && value >= 1 && value <= kWord / 2) return kWord - value;
  } else if (digits > 18) {
    fault = FrameFault::FrameNumberTooLarge;
  } else {
    return value;
  }
  return -1;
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

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Whether two texts are equal but for the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// What a marker value's text is: a number (its nearest single-precision value), a value that is
// no finite number ("nan", "inf", the "1.#QNAN" and "-1.#IND" a Windows server prints, a value
// beyond single precision), or no number at all (nothing, or anything after the number but blanks).
enum class ValueKind { Number, NotFinite, NotANumber };

ValueKind ReadReal(std::string_view value_text, float& value) {
  const char* text = value_text.data();
  const char* end = text + value_text.size();
  while (text < end && IsBlankByte(*text)) ++text;
  if (text < end && *text == '+' && (text + 1 == end || (text[1] != '-' && text[1] != '+'))) ++text;
  // The nearest float read at once (no double rounding), and with it the Windows not-a-number
  // forms; a value beyond a float's range is read again as a double.
  float narrow = 0.0f;
  // not the number rule: read whole below; what is no number here, the rule refuses too
  const auto result = std::from_chars(text, end, narrow, std::chars_format::general);
  if (result.ptr == text) return ValueKind::NotANumber;
  const char* rest = result.ptr;
  bool finite = true;
  if (rest < end && *rest == '#') {
    // The digits of "1.#QNAN0" and the like after the number.
    const char* word = rest + 1;
    const char* after = word;
    while (after < end && ((*after >= 'A' && *after <= 'Z') || (*after >= 'a' && *after <= 'z'))) ++after;
    const std::string_view name(word, static_cast<size_t>(after - word));
    if (!EqualsNoCase(name, "QNAN") && !EqualsNoCase(name, "SNAN") && !EqualsNoCase(name, "IND") &&
        !EqualsNoCase(name, "INF"))
      return ValueKind::NotANumber;
    while (after < end && *after >= '0' && *after <= '9') ++after;
    rest = after;
    finite = false;
  }
  while (rest < end && IsBlankByte(*rest)) ++rest;
  if (rest != end) return ValueKind::NotANumber;
  if (!finite) return ValueKind::NotFinite;
  if (result.ec == std::errc() && std::isfinite(narrow)) {
    value = narrow;
    return ValueKind::Number;
  }
  if (result.ec == std::errc()) return ValueKind::NotFinite;  // nan, inf
  // Beyond a float's range: too small is 0 (or the float nearest the double), too large no
  // finite number.
  double wide = 0.0;
  // not the number rule: the same whole number read again only for its range
  const auto again = std::from_chars(text, result.ptr, wide, std::chars_format::general);
  if (again.ec == std::errc::result_out_of_range) {
    const std::string_view number(text, static_cast<size_t>(result.ptr - text));
    const size_t exponent = number.find_first_of("eE");
    if (exponent == std::string_view::npos || exponent + 1 >= number.size() || number[exponent + 1] != '-')
      return ValueKind::NotFinite;
    value = 0.0f;
    return ValueKind::Number;
  }
  if (again.ec != std::errc() || !std::isfinite(wide) || std::fabs(wide) > 3.4028234663852886e38)
    return ValueKind::NotFinite;
  value = static_cast<float>(wide);
  return ValueKind::Number;
}

// The text without the zero bytes a server may send after it (the terminator of a C string).
std::string_view WithoutTrailingZeros(std::string_view text) {
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  return text;
}

constexpr float kMissingValue = -999999.0f;

// What the values of one target read so far say.
struct TargetValues {
  bool residualRead = false;
  bool finite = true;
  bool bad = false;
};

// Value index (X, Y, Z, residual) of the record from its text.
void TakeValue(std::string_view text, int index, TargetDataV2& record, TargetValues& read) {
  float* values[4] = {&record.x, &record.y, &record.z, &record.residual};
  float number = 0.0f;
  switch (ReadReal(text, number)) {
    case ValueKind::Number:
      *values[index] = number;
      if (index == 3) read.residualRead = true;
      break;
    case ValueKind::NotFinite: read.finite = false; break;
    case ValueKind::NotANumber: read.bad = true; break;
  }
}

// A target read whole: valid with a residual of 0 or more; missing (not valid, its coordinates
// -999999, and counted) with a value that is no finite number.
void FinishTarget(TargetDataV2& record, const TargetValues& read, int32_t& notFinite) {
  record.valid = read.residualRead && record.residual >= 0.0f ? 1 : 0;
  if (read.finite) return;
  record.x = record.y = record.z = kMissingValue;
  record.residual = -1.0f;
  record.valid = 0;
  ++notFinite;
}

// After an attribute's name: blanks, '=', blanks and the opening quote (whose character it gives);
// false when they are not there.
bool ValueOpens(std::string_view text, size_t& pos, char& quote) {
  const auto blanks = [&] {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) ++pos;
  };
  blanks();
  if (pos >= text.size() || text[pos] != '=') return false;
  ++pos;
  blanks();
  if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) return false;
  quote = text[pos++];
  return true;
}

// The strict reading of a well-formed XML document (a subset of XML 1.0 that every frame a server
// writes keeps to): names start with a letter, '_', ':' or a byte of a multi-byte character;
// attribute values are quoted; '&' begins one of the five entities or a character reference; no
// control character but tab, line feed and carriage return; no document type.
class WellFormedCheck {
 public:
  explicit WellFormedCheck(std::string_view text) : text_(text) {}

  bool Document() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    if (!Misc()) return false;
    if (!Element()) return false;
    if (!Misc()) return false;
    return pos_ == text_.size();
  }

 private:
  static constexpr size_t kMaxDepth = 256;
  bool At(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
  static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  static bool NameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
  }
  static bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
  // A byte allowed in text and attribute values.
  static bool TextByte(char c) { return static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }
  void SkipBlanks() {
    while (pos_ < text_.size() && Blank(text_[pos_])) ++pos_;
  }
  std::string_view Name() {
    const size_t start = pos_;
    if (pos_ >= text_.size() || !NameStart(text_[pos_])) return {};
    while (pos_ < text_.size() && NameChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Up to and past the closing text; false when it does not come or a byte is not allowed.
  bool Through(std::string_view close) {
    for (; pos_ < text_.size(); ++pos_) {
      if (At(close)) {
        pos_ += close.size();
        return true;
      }
      if (!TextByte(text_[pos_])) return false;
    }
    return false;
  }
  // A comment or a processing instruction at pos_ read (taken); false when it is malformed.
  bool CommentOrInstruction(bool& taken) {
    taken = true;
    if (At("<!--")) {
      pos_ += 4;
      return Through("-->");
    }
    if (At("<?")) {
      pos_ += 2;
      return !Name().empty() && Through("?>");
    }
    taken = false;
    return true;
  }
  // Blanks, comments and processing instructions (the declaration among them).
  bool Misc() {
    for (bool taken = true; taken;) {
      SkipBlanks();
      if (!CommentOrInstruction(taken)) return false;
    }
    return true;
  }
  // "&name;" or "&#digits;" or "&#xhex;" at pos_.
  bool Reference() {
    ++pos_;
    const size_t semicolon = text_.find(';', pos_);
    if (semicolon == std::string_view::npos || semicolon - pos_ > 10) return false;
    const std::string_view name = text_.substr(pos_, semicolon - pos_);
    pos_ = semicolon + 1;
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    uint32_t code = 0;
    // not the number rule: an XML character reference, its digits read whole in XML's own base
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    return read.ec == std::errc() && read.ptr == digits.data() + digits.size() && code != 0 && code <= 0x10FFFF;
  }
  // "<name attributes" then "/>" (closed true) or ">".
  bool StartTag(std::string_view& name, bool& closed) {
    ++pos_;
    name = Name();
    if (name.empty()) return false;
    for (;;) {
      const size_t before = pos_;
      SkipBlanks();
      if (pos_ >= text_.size()) return false;
      if (text_[pos_] == '>' || At("/>")) {
        closed = text_[pos_] == '/';
        pos_ += closed ? 2 : 1;
        return true;
      }
      char quote = '"';
      if (pos_ == before || Name().empty() || !ValueOpens(text_, pos_, quote)) return false;
      for (;;) {
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == quote) break;
        if (c == '<' || !TextByte(c)) return false;
        if (c == '&') {
          if (!Reference()) return false;
        } else {
          ++pos_;
        }
      }
      ++pos_;
    }
  }
  // One element and everything in it, with the names of the open elements on a list (no recursion).
  bool Element() {
    if (pos_ >= text_.size() || text_[pos_] != '<') return false;
    std::vector<std::string_view> open;
    std::string_view name;
    bool closed = false;
    if (!StartTag(name, closed)) return false;
    if (closed) return true;
    open.push_back(name);
    while (!open.empty()) {
      if (pos_ >= text_.size()) return false;
      const char c = text_[pos_];
      if (c == '&') {
        if (!Reference()) return false;
      } else if (c != '<') {
        if (!TextByte(c)) return false;
        ++pos_;
      } else if (At("</")) {
        pos_ += 2;
        if (Name() != open.back()) return false;
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '>') return false;
        ++pos_;
        open.pop_back();
      } else if (At("<![CDATA[")) {
        pos_ += 9;
        if (!Through("]]>")) return false;
      } else {
        bool taken = false;
        if (!CommentOrInstruction(taken)) return false;
        if (taken) continue;
        if (open.size() >= kMaxDepth || !StartTag(name, closed)) return false;
        if (!closed) open.push_back(name);
      }
    }
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each character of the alphabet, -1 for every other byte.
struct SextetTable {
  std::array<int8_t, 256> values{};
  constexpr SextetTable() {
    for (int c = 0; c < 256; ++c) {
      values[static_cast<size_t>(c)] = c >= 'A' && c <= 'Z'   ? static_cast<int8_t>(c - 'A')
                                       : c >= 'a' && c <= 'z' ? static_cast<int8_t>(c - 'a' + 26)
                                       : c >= '0' && c <= '9' ? static_cast<int8_t>(c - '0' + 52)
                                       : c == '+'             ? int8_t{62}
                                       : c == '/'             ? int8_t{63}
                                                              : int8_t{-1};
    }
  }
};
constexpr SextetTable kSextets;

int Sextet(unsigned char c) { return kSextets.values[c]; }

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
  std::string out(text.size() / 4 * 3 + 2, '\0');
  size_t size = 0;
  // Whole groups of four while every character is in the alphabet.
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  size_t at = 0;
  for (; at + 4 <= text.size(); at += 4) {
    const int a = Sextet(in[at]), b = Sextet(in[at + 1]), c = Sextet(in[at + 2]), d = Sextet(in[at + 3]);
    if ((a | b | c | d) < 0) break;
    const uint32_t group = (static_cast<uint32_t>(a) << 18) | (static_cast<uint32_t>(b) << 12) |
                           (static_cast<uint32_t>(c) << 6) | static_cast<uint32_t>(d);
    out[size++] = static_cast<char>((group >> 16) & 0xFF);
    out[size++] = static_cast<char>((group >> 8) & 0xFF);
    out[size++] = static_cast<char>(group & 0xFF);
  }
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text.substr(at)) {
    const int value = Sextet(static_cast<unsigned char>(c));
    if (value < 0) break;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      out[size++] = static_cast<char>((bits >> 16) & 0xFF);
      out[size++] = static_cast<char>((bits >> 8) & 0xFF);
      out[size++] = static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  if (count == 2) {
    out[size++] = static_cast<char>((bits >> 4) & 0xFF);
  } else if (count == 3) {
    out[size++] = static_cast<char>((bits >> 10) & 0xFF);
    out[size++] = static_cast<char>((bits >> 2) & 0xFF);
  }
  out.resize(size);
  return out;
}

bool WholeXmlDocument(std::string_view text) { return WellFormedCheck(WithoutTrailingZeros(text)).Document(); }

namespace {

// The fault of a datagram read whole: none for a frame, its frame number's, or no frame value.
void SettleDatagramFault(DatagramPayload& payload, FrameFault numberFault) {
  if (numberFault != FrameFault::None) {
    payload.fault = numberFault;
    payload.frame = false;
    // A number below 0 keeps its 32 bits (a signed counter's wrap).
    if (numberFault != FrameFault::NegativeFrameNumber) payload.frameNumber = -1;
  } else if (!payload.frame) {
    payload.fault = FrameFault::NoFrameValue;
  }
}

}  // namespace

DatagramPayload ParseFrameDatagramTree(std::string_view text) {
  DatagramPayload payload;
  text = WithoutTrailingZeros(text);
  if (!WellFormedCheck(text).Document()) {
    payload.fault = FrameFault::NotWholeDatagram;
    return payload;
  }
  XmlResults results;
  const XmlNode message = XmlNode::ParseString(text, "acquire3d", &results);
  if (results.error >= XML_ERROR_NO_XML_DATA && results.error != XML_ERROR_FIRST_TAG_NOT_FOUND) {
    payload.fault = FrameFault::NotWholeDatagram;
    return payload;
  }
  FrameFault numberFault = FrameFault::None;
  for (int i = 0; !message.IsEmpty() && i < message.ChildNodeCount(); ++i) {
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
      FrameFault fault = FrameFault::None;
      payload.frameNumber = FrameNumberOf(result.GetAttribute("frameno"), fault);
      if (fault != FrameFault::None && numberFault == FrameFault::None) numberFault = fault;
    } else {
      payload.lastResult = value;
    }
  }
  SettleDatagramFault(payload, numberFault);
  return payload;
}

namespace {

// The bytes an attribute value of the plain form holds, quotes aside: no entity, no markup, no
// control character that the XML reader would change, nothing outside ASCII.
struct PlainValueBytes {
  std::array<bool, 256> plain{};
  constexpr PlainValueBytes() {
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '&' && c != '<' && c != '"' && c != '\'';
  }
};
constexpr PlainValueBytes kPlainValueBytes;

// The plain form of XML servers write, read in one pass without a document tree: elements with
// attributes in quotes and blanks between them. A reader built on it leaves any other construct
// (an entity, a comment, a declaration, text, a name or value out of the plain set, a mismatched
// end tag, more than one top-level element) to the XML reader.
class PlainXmlCursor {
 protected:
  explicit PlainXmlCursor(std::string_view text) : text_(text) {}

  static constexpr int kMaxDepth = 64;
  static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  static bool NameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
  }
  void SkipBlanks() {
    while (pos_ < text_.size() && Blank(text_[pos_])) ++pos_;
  }
  std::string_view Name() {
    const size_t start = pos_;
    // A name begins with a letter, '_' or ':'.
    if (pos_ >= text_.size() || (text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '-' || text_[pos_] == '.')
      return {};
    while (pos_ < text_.size() && NameChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // "<name attributes" then ">" (open_ true) or "/>" (open_ false); of each attribute name wanted
  // (any case), the first such attribute's value, and whether there was one.
  template <size_t N>
  bool OpenTag(const std::array<const char*, N>& wanted, std::array<std::string_view, N>& values,
               std::array<bool, N>& found) {
    if (pos_ >= text_.size() || text_[pos_] != '<') return false;
    ++pos_;
    name_ = Name();
    if (name_.empty()) return false;
    values = {};
    found = {};
    for (;;) {
      const size_t before = pos_;
      SkipBlanks();
      if (pos_ >= text_.size()) return false;
      if (text_[pos_] == '>') {
        ++pos_;
        open_ = true;
        return true;
      }
      if (text_[pos_] == '/') {
        if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '>') return false;
        pos_ += 2;
        open_ = false;
        return true;
      }
      if (pos_ == before) return false;  // an attribute follows its name or value after a blank
      const std::string_view attribute = Name();
      char quote = '"';
      if (attribute.empty() || !ValueOpens(text_, pos_, quote)) return false;
      const size_t start = pos_;
      for (;;) {
        while (pos_ < text_.size() && kPlainValueBytes.plain[static_cast<unsigned char>(text_[pos_])]) ++pos_;
        // The other quote stands for itself; any other byte that stopped the run is not plain.
        if (pos_ < text_.size() && text_[pos_] != quote && (text_[pos_] == '"' || text_[pos_] == '\'')) {
          ++pos_;
          continue;
        }
        break;
      }
      if (pos_ >= text_.size() || text_[pos_] != quote) return false;
      const std::string_view value = text_.substr(start, pos_ - start);
      ++pos_;
      for (size_t k = 0; k < N; ++k)
        if (!found[k] && EqualsNoCase(attribute, wanted[k])) {
          values[k] = value;
          found[k] = true;
          break;
        }
    }
  }
  // Before the next child or the end tag of the element named name: true at the end tag (read).
  bool AtEndTag(std::string_view name, bool& ok) {
    SkipBlanks();
    ok = true;
    if (pos_ + 1 >= text_.size() || text_[pos_] != '<' || text_[pos_ + 1] != '/') return false;
    pos_ += 2;
    ok = Name() == name;
    SkipBlanks();
    if (ok && (pos_ >= text_.size() || text_[pos_] != '>')) ok = false;
    if (ok) ++pos_;
    return true;
  }
  // The whole text read: nothing but blanks after the element.
  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string_view name_;
  bool open_ = false;
};

// A reader of the lab documents servers write: a single "lab" element (any letter case) in the
// plain form. What it reads, it reads as ParseLabDocumentTree does.
class LabScanner : PlainXmlCursor {
 public:
  enum class Outcome { Read, NoTargets, BadValue, Unsure };

  LabScanner(std::string_view text, float timestamp, std::vector<TargetDataV2>& targets)
      : PlainXmlCursor(text), timestamp_(timestamp), targets_(targets) {}

  Outcome Scan() {
    SkipBlanks();
    if (!Open()) return Outcome::Unsure;
    if (!EqualsNoCase(name_, "lab")) return Outcome::Unsure;
    if (!Element(1)) return Outcome::Unsure;
    if (!AtEnd()) return Outcome::Unsure;
    if (!found_) return Outcome::NoTargets;
    if (bad_) return Outcome::BadValue;
    targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(used_), targets_.end());
    return Outcome::Read;
  }
  // The markers of the group read that were made missing for a value that is no finite number.
  int32_t NotFinite() const { return notFinite_; }

 private:
  // A tag with the first attribute of each of the names v and d (any case).
  bool Open() {
    std::array<std::string_view, 2> values;
    std::array<bool, 2> found{};
    if (!OpenTag(std::array<const char*, 2>{"v", "d"}, values, found)) return false;
    v_ = values[0];
    d_ = values[1];
    hasV_ = found[0];
    hasD_ = found[1];
    return true;
  }
  // The children of the element just opened (named name_, at depth), through its end tag. The
  // element's role comes from its depth and its parent's: 1 lab, 2 cmdt, 3 o, 4 t, 5 the target
  // list (the first child of a TARGET t), 6 a target, 7 its values.
  bool Element(int depth) {
    if (depth > kMaxDepth) return false;
    const std::string_view name = name_;
    const Role role = roleOf_;
    const bool target = role == Role::Target;
    TargetDataV2* record = target ? &StartTarget() : nullptr;
    int children = 0;
    TargetValues read;
    if (open_) {
      for (;;) {
        bool ok = true;
        if (AtEndTag(name, ok)) {
          if (!ok) return false;
          break;
        }
        if (!Open()) return false;
        roleOf_ = ChildRole(role, children, name_);
        if (role == Role::Target && children < 4 && hasD_) TakeValue(d_, children, *record, read);
        ++children;
        if (!Element(depth + 1)) return false;
      }
    }
    if (record != nullptr) {
      FinishTarget(*record, read, notFinite_);
      if (read.bad) bad_ = true;
    }
    return true;
  }
  enum class Role { Lab, Command, Object, Kind, TargetKind, List, Target, Other };
  Role ChildRole(Role parent, int index, std::string_view name) {
    switch (parent) {
      case Role::Lab: return name == "cmdt" ? Role::Command : Role::Other;
      case Role::Command: return name == "o" ? Role::Object : Role::Other;
      case Role::Object:
        if (name != "t") return Role::Other;
        return hasV_ && v_ == "TARGET" ? Role::TargetKind : Role::Kind;
      case Role::TargetKind:
        if (index != 0) return Role::Other;
        // The target list: the group's records replace those of earlier groups.
        found_ = true;
        used_ = 0;
        notFinite_ = 0;
        return Role::List;
      case Role::List: return Role::Target;
      default: return Role::Other;
    }
  }
  // The next record, a new one's fields (the records of an earlier reading are taken again: a
  // record made costs its whole name cleared).
  TargetDataV2& StartTarget() {
    if (used_ == targets_.size()) targets_.emplace_back();
    TargetDataV2& record = targets_[used_++];
    record.valid = 0;
    record.rate = -1.0f;
    record.uniqueId = -1;
    record.timestamp = timestamp_;
    record.name[0] = '\0';
    if (hasV_) record.SetName(v_);
    record.x = record.y = record.z = 0.0f;
    record.residual = -1.0f;
    return record;
  }
  float timestamp_;
  std::vector<TargetDataV2>& targets_;
  std::string_view v_, d_;
  bool hasV_ = false, hasD_ = false, found_ = false, bad_ = false;
  // The records of the current target group, from the first of targets_.
  size_t used_ = 0;
  int32_t notFinite_ = 0;
  Role roleOf_ = Role::Lab;
};

// A reader of the frame datagrams servers write: a single "acquire3d" element (any letter case)
// in the plain form, whose children named "pipelineget" each give the first of their children
// named "result" (any case). What it reads, it reads as ParseFrameDatagramTree does.
class DatagramScanner : PlainXmlCursor {
 public:
  explicit DatagramScanner(std::string_view text) : PlainXmlCursor(text) {}

  // False when the datagram is left to the XML reader.
  bool Scan(DatagramPayload& payload) {
    SkipBlanks();
    if (!Open() || !EqualsNoCase(name_, "acquire3d")) return false;
    const std::string_view message = name_;
    if (!open_) return AtEnd();
    for (;;) {
      bool ok = true;
      if (AtEndTag(message, ok)) return ok && AtEnd();
      if (!Open() || !(name_ == "pipelineget" ? PipelineGet(payload) : Skip(2))) return false;
    }
  }

 private:
  enum Attribute { kValue, kEncoding, kFrameNumber };
  bool Open() { return OpenTag(std::array<const char*, 3>{"value", "encoding", "frameno"}, values_, found_); }
  // The children of the element just opened (at depth), through its end tag, unread.
  bool Skip(int depth) {
    if (depth > kMaxDepth) return false;
    if (!open_) return true;
    const std::string_view name = name_;
    for (;;) {
      bool ok = true;
      if (AtEndTag(name, ok)) return ok;
      if (!Open() || !Skip(depth + 1)) return false;
    }
  }
  // A pipelineget element just opened: its first result child's value.
  bool PipelineGet(DatagramPayload& payload) {
    if (!open_) return true;
    bool taken = false;
    for (;;) {
      bool ok = true;
      if (AtEndTag("pipelineget", ok)) return ok;
      if (!Open()) return false;
      if (!taken && EqualsNoCase(name_, "result")) {
        taken = true;
        if (found_[kValue]) Take(payload);
      }
      if (!Skip(3)) return false;
    }
  }
  void Take(DatagramPayload& payload) {
    payload.anyValue = true;
    if (found_[kEncoding] && values_[kEncoding] == "base64") {
      payload.lastResult = Base64Decode(values_[kValue]);
      payload.frame = true;
      const std::string number(values_[kFrameNumber]);
      FrameFault fault = FrameFault::None;
      payload.frameNumber = FrameNumberOf(found_[kFrameNumber] ? number.c_str() : nullptr, fault);
      if (fault != FrameFault::None && numberFault_ == FrameFault::None) numberFault_ = fault;
    } else {
      payload.lastResult.assign(values_[kValue]);
    }
  }

 public:
  // Why the first frame number of the datagram's that is no number is none (None: there is none).
  FrameFault NumberFault() const { return numberFault_; }

 private:
  std::array<std::string_view, 3> values_;
  std::array<bool, 3> found_{};
  FrameFault numberFault_ = FrameFault::None;
};

}  // namespace

DatagramPayload ParseFrameDatagram(std::string_view text) {
  text = WithoutTrailingZeros(text);
  DatagramPayload payload;
  DatagramScanner scanner(text);
  if (!scanner.Scan(payload)) return ParseFrameDatagramTree(text);
  SettleDatagramFault(payload, scanner.NumberFault());
  return payload;
}

LabReading ParseLabDocument(std::string_view document, float timestamp, std::vector<TargetDataV2>& targets) {
  document = WithoutTrailingZeros(document);
  // Read into a list of its own, so that a document refused, or left to the XML reader, leaves
  // the caller's records as they were.
  static thread_local std::vector<TargetDataV2> scanned;
  LabScanner scanner(document, timestamp, scanned);
  switch (scanner.Scan()) {
    case LabScanner::Outcome::Read:
      targets.swap(scanned);
      return {FrameFault::None, scanner.NotFinite()};
    case LabScanner::Outcome::NoTargets: return {FrameFault::NoTargetGroup, 0};
    case LabScanner::Outcome::BadValue: return {FrameFault::BadValue, 0};
    case LabScanner::Outcome::Unsure: break;
  }
  return ParseLabDocumentTree(document, timestamp, targets);
}

LabReading ParseLabDocumentTree(std::string_view document, float timestamp, std::vector<TargetDataV2>& targets) {
  document = WithoutTrailingZeros(document);
  if (!WellFormedCheck(document).Document()) return {FrameFault::NotWholeDocument, 0};
  XmlResults results;
  const XmlNode lab = XmlNode::ParseString(document, "lab", &results);
  if (results.error >= XML_ERROR_NO_XML_DATA && results.error != XML_ERROR_FIRST_TAG_NOT_FOUND)
    return {FrameFault::NotWholeDocument, 0};
  if (lab.IsEmpty()) return {FrameFault::NoTargetGroup, 0};
  static thread_local std::vector<TargetDataV2> read;
  read.clear();
  bool found = false, bad = false;
  int32_t notFinite = 0;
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
        read.clear();
        notFinite = 0;
        for (int k = 0; k < list.ChildNodeCount(); ++k) {
          const XmlNode target = list.GetChildNode(k);
          TargetDataV2& record = read.emplace_back();
          record.uniqueId = -1;
          record.timestamp = timestamp;
          if (const char* name = target.GetAttribute("v")) record.SetName(name);
          TargetValues values;
          for (int d = 0; d < 4 && d < target.ChildNodeCount(); ++d)
            if (const char* text = target.GetChildNode(d).GetAttribute("d")) TakeValue(text, d, record, values);
          FinishTarget(record, values, notFinite);
          if (values.bad) bad = true;
        }
      }
    }
  }
  if (!found) return {FrameFault::NoTargetGroup, 0};
  if (bad) return {FrameFault::BadValue, 0};
  targets.swap(read);
  return {FrameFault::None, notFinite};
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

std::string BuildFrameDatagram(const std::string& document, int64_t frameNumber) {
  return BuildXmlTag(TagKind::Start, "acquire3d", {{"from", "server"}}) + BuildXmlTag(TagKind::Start, "pipelineget") +
         BuildXmlTag(TagKind::Empty, "result",
                     {{"name", "LABDATA"},
                      {"encoding", "base64"},
                      {"value", Base64Encode(document)},
                      {"frameno", std::to_string(frameNumber)}}) +
         BuildXmlTag(TagKind::End, "pipelineget") + BuildXmlTag(TagKind::End, "acquire3d");
}

}  // namespace kw::realtime
