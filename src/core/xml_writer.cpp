/*
 * Serialises a tree of XML nodes to text and saves that text to a file. CreateXmlString walks the
 * tree twice through the same WriteNode code, first with an Output that only counts bytes, then
 * with one that appends to a string reserved to that count. WriteNode writes the tags and hands
 * the body to WriteContent, which calls WriteNode again for children. Texts and attribute values
 * go through WalkEscaped, whose idea of a character comes from the process-wide encoding.
 * WriteToFile also takes the byte order mark and the declared encoding from it, so that setting
 * has to stay the same for the whole call.
 */
#include "core/xml_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "core/safe_write.h"
#include "core/xml_encoding.h"
#include "core/xml_node.h"

namespace {

// A null result means the character is written as it stands. WalkEscaped asks only about one-byte
// characters, so a byte within a longer character is not mistaken for markup.
const char* EntityFor(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    default:
      return nullptr;
  }
}

// Receives the output, or only counts it in the measuring pass.
class Output {
 public:
  explicit Output(std::string* text, bool compact = false) : text_(text), compact_(compact) {}
  bool compact() const { return compact_; }
  void Newline() {
    if (!compact_) Put('\n');
  }
  void Put(std::string_view s) {
    size_ += s.size();
    if (text_ != nullptr) text_->append(s);
  }
  void Put(char c) { Put(std::string_view(&c, 1)); }
  void Tabs(int level) {
    if (compact_) return;
    for (int i = 0; i < level; ++i) Put('\t');
  }
  // ToXmlString appends to the string directly, bypassing Put, so the size is taken from the
  // string's growth. The measuring branch runs the same walk, which keeps both passes at the same
  // count.
  void Escaped(std::string_view s) {
    if (text_ != nullptr) {
      const std::size_t before = text_->size();
      ToXmlString(s, *text_);
      size_ += text_->size() - before;
    } else {
      size_ += ToXmlStringLength(s);
    }
  }
  std::size_t size() const { return size_; }

 private:
  std::string* text_;
  bool compact_;
  std::size_t size_ = 0;
};

// The length of the well-formed UTF-8 character at text[i] that XML may hold, or 0: a byte that
// starts none (a stray continuation, a sequence cut short, overlong or a surrogate), or a control
// character, U+FFFE or U+FFFF, which no XML document holds even as a reference.
std::size_t XmlUtf8CharLength(std::string_view text, std::size_t i) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  // Leads 0xC0 and 0xC1 could only begin overlong forms and are left out. The narrowed second byte
  // does the rest: from 0xA0 after 0xE0 and 0x90 after 0xF0 (overlong), up to 0x9F after 0xED
  // (surrogates) and 0x8F after 0xF4 (nothing above U+10FFFF).
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  // The length test must stand before the reads of byte i + 1, as a lead may be the last byte of
  // the text.
  if (length == 0 || i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  if (lead == 0xEF && byte(i + 1) == 0xBF && (byte(i + 2) == 0xBE || byte(i + 2) == 0xBF)) return 0;
  return length;
}

// The UTF-8 of a byte that starts no character XML may hold: a byte of 0x80 and above is the
// Latin-1 letter it is in the single-byte texts of other programs (a C3D label written on
// Windows), a control character the replacement character U+FFFD.
std::string_view XmlUtf8Replacement(unsigned char byte) {
  // Static because the returned view points into the table and outlives the call.
  static const auto kLatin1 = [] {
    std::array<char, 256 * 2> table{};
    for (unsigned b = 0x80; b < 0x100; ++b) {
      // For example 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
      table[2 * b] = static_cast<char>(0xC0 | (b >> 6));
      table[2 * b + 1] = static_cast<char>(0x80 | (b & 0x3F));
    }
    return table;
  }();
  if (byte < 0x80) return "\xEF\xBF\xBD";
  return std::string_view(&kLatin1[2 * byte], 2);
}

// Walks text by characters; calls emit(piece) for each character or entity. In UTF-8 every piece
// is a character XML holds, so that the document is well formed whatever bytes the text has.
template <typename Emit>
void WalkEscaped(std::string_view text, Emit emit) {
  if (GetGlobalCharEncoding() == XML_ENCODING_UTF8) {
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = XmlUtf8CharLength(text, i);
      if (length == 0) {
        emit(XmlUtf8Replacement(static_cast<unsigned char>(text[i])));
        // Only the one byte is given up, and the walk tries again at the next: E2 82 41 becomes C3
        // A2, then C2 82, then a plain 'A'.
        ++i;
        continue;
      }
      const char* entity = length == 1 ? EntityFor(text[i]) : nullptr;
      emit(entity != nullptr ? std::string_view(entity) : text.substr(i, length));
      i += length;
    }
    return;
  }
  const std::uint8_t* lengths = XmlCharLengthTable();
  std::size_t i = 0;
  while (i < text.size()) {
    // At least one byte, or a zero in the table would stall the loop; at most what is left, so a
    // character cut short at the end is passed on as its remaining bytes.
    const std::size_t length = std::min<std::size_t>(
        std::max<std::size_t>(lengths[static_cast<unsigned char>(text[i])], 1), text.size() - i);
    const char* entity = length == 1 ? EntityFor(text[i]) : nullptr;
    emit(entity != nullptr ? std::string_view(entity) : text.substr(i, length));
    i += length;
  }
}

void WriteNode(const XmlNodeData& node, int level, Output& out);

// The node must have a name, which is dereferenced unchecked.
void WriteOpeningTag(const XmlNodeData& node, int level, bool hasContent, bool inlineText, Output& out) {
  out.Tabs(level);
  out.Put('<');
  if (node.isDeclaration) out.Put('?');
  out.Put(*node.name);
  for (const XmlAttribute& attribute : node.attributes) {
    if (attribute.name.empty()) continue;
    out.Put(' ');
    out.Put(attribute.name);
    // An attribute without a value is written as its bare name, while an empty value still gives
    // name="".
    if (attribute.value) {
      out.Put("=\"");
      out.Escaped(*attribute.value);
      out.Put('"');
    }
  }
  if (node.isDeclaration) {
    out.Put("?>");
    out.Newline();
  } else if (hasContent) {
    out.Put('>');
    if (!inlineText) out.Newline();
  } else {
    out.Put("/>");
    out.Newline();
  }
}

void WriteContent(const XmlNodeData& node, int level, bool inlineText, Output& out) {
  // A declaration or nameless node adds no indentation level for its child nodes.
  const bool transparent = node.isDeclaration || !node.name;
  for (const int entry : node.order) {
    // An entry packs the index into its list and the kind of content as index * 4 + kind, so 9 is
    // item 2 of kind 1. Following order keeps texts, clears and children interleaved as they were.
    const auto index = static_cast<std::size_t>(entry / 4);
    switch (entry % 4) {
      case XML_CONTENT_TEXT:
        if (!inlineText) out.Tabs(level + 1);
        out.Escaped(node.texts[index]);
        if (!inlineText) out.Newline();
        break;
      case XML_CONTENT_CLEAR: {
        const XmlClear& clear = node.clears[index];
        out.Tabs(level + 1);
        out.Put(clear.openTag);
        // Written unescaped, between its own opening and closing tags.
        if (clear.value) out.Put(*clear.value);
        out.Put(clear.closeTag);
        out.Newline();
        break;
      }
      default:
        WriteNode(*node.children[index], transparent ? level : level + 1, out);
        break;
    }
  }
}

void WriteNode(const XmlNodeData& node, int level, Output& out) {
  const bool named = node.name.has_value();
  const bool hasContent = !node.order.empty();
  // A sole text stays on the line of its tags, since line breaks and tabs around it would become
  // part of the text.
  const bool inlineText =
      named && !node.isDeclaration && node.children.empty() && node.clears.empty() && node.texts.size() == 1;
  if (named) {
    WriteOpeningTag(node, level, hasContent, inlineText, out);
    // The opening tag has already been closed with "/>".
    if (!hasContent && !node.isDeclaration) return;
  }
  WriteContent(node, level, inlineText, out);
  if (named && !node.isDeclaration) {
    if (!inlineText) out.Tabs(level);
    out.Put("</");
    out.Put(*node.name);
    out.Put('>');
    out.Newline();
  }
}

// Whether the file needs a declaration of its own.
bool NeedsDeclaration(const XmlNode& node) {
  if (node.IsDeclaration()) return false;
  // A nameless node is a container, so its first child decides.
  return node.GetName() != nullptr || !node.GetChildNode(0).IsDeclaration();
}

const char* DeclaredEncoding() {
  switch (GetGlobalCharEncoding()) {
    case XML_ENCODING_UTF8:
      return "utf-8";
    case XML_ENCODING_SHIFT_JIS:
      return "SHIFT-JIS";
    default:
      return "ISO-8859-1";
  }
}

}  // namespace

// text must not view into out: appending can reallocate out while the walk still reads text.
void ToXmlString(std::string_view text, std::string& out) {
  WalkEscaped(text, [&out](std::string_view piece) { out.append(piece); });
}

std::string ToXmlString(std::string_view text) {
  std::string out;
  ToXmlString(text, out);
  return out;
}

std::size_t ToXmlStringLength(std::string_view text) {
  std::size_t length = 0;
  WalkEscaped(text, [&length](std::string_view piece) { length += piece.size(); });
  return length;
}

std::string XmlNode::CreateXmlString(std::size_t* length) const {
  std::string text = CreateXmlString(XmlLayout::indented);
  if (length != nullptr) *length = text.size();
  return text;
}

std::string XmlNode::CreateXmlString(XmlLayout layout) const {
  std::string text;
  if (data_ != nullptr) {
    const bool compact = layout == XmlLayout::compact;
    Output measure(nullptr, compact);
    WriteNode(*data_, 0, measure);
    text.reserve(measure.size());
    Output write(&text, compact);
    WriteNode(*data_, 0, write);
  }
  return text;
}

int XmlNode::WriteToFile(const std::string& path) const {
  // An empty node counts as success and leaves the path untouched.
  if (data_ == nullptr) return XML_NO_ERROR;
  std::string head;
  // The byte order mark has to precede the declaration, hence it starts the head.
  if (GetGlobalCharEncoding() == XML_ENCODING_UTF8) head = "\xEF\xBB\xBF";
  if (NeedsDeclaration(*this)) {
    head += "<?xml version=\"1.0\" encoding=\"";
    head += DeclaredEncoding();
    head += "\"?>\n";
  }
  const kw::core::SafeWriteResult result = kw::core::SafeWriteBytes(path, head + CreateXmlString());
  if (result) return XML_NO_ERROR;
  // Failure at any stage but creating the temporary file is reported as a write error.
  return result.stage == kw::core::SafeWriteStage::createTemporary ? XML_ERROR_CANNOT_OPEN_WRITE_FILE
                                                                   : XML_ERROR_CANNOT_WRITE_FILE;
}
