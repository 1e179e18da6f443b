#include "core/xml_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/safe_write.h"
#include "core/xml_encoding.h"
#include "core/xml_node.h"

namespace {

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

// Walks text by characters; calls emit(piece) for each character or entity.
template <typename Emit>
void WalkEscaped(std::string_view text, Emit emit) {
  const std::uint8_t* lengths = XmlCharLengthTable();
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = std::min<std::size_t>(
        std::max<std::size_t>(lengths[static_cast<unsigned char>(text[i])], 1), text.size() - i);
    const char* entity = length == 1 ? EntityFor(text[i]) : nullptr;
    emit(entity != nullptr ? std::string_view(entity) : text.substr(i, length));
    i += length;
  }
}

void WriteNode(const XmlNodeData& node, int level, Output& out);

void WriteOpeningTag(const XmlNodeData& node, int level, bool hasContent, bool inlineText, Output& out) {
  out.Tabs(level);
  out.Put('<');
  if (node.isDeclaration) out.Put('?');
  out.Put(*node.name);
  for (const XmlAttribute& attribute : node.attributes) {
    if (attribute.name.empty()) continue;
    out.Put(' ');
    out.Put(attribute.name);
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
  const bool transparent = node.isDeclaration || !node.name;
  for (const int entry : node.order) {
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
  const bool inlineText =
      named && !node.isDeclaration && node.children.empty() && node.clears.empty() && node.texts.size() == 1;
  if (named) {
    WriteOpeningTag(node, level, hasContent, inlineText, out);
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
  if (data_ == nullptr) return XML_NO_ERROR;
  std::string head;
  if (GetGlobalCharEncoding() == XML_ENCODING_UTF8) head = "\xEF\xBB\xBF";
  if (NeedsDeclaration(*this)) {
    head += "<?xml version=\"1.0\" encoding=\"";
    head += DeclaredEncoding();
    head += "\"?>\n";
  }
  const kw::core::SafeWriteResult result = kw::core::SafeWriteBytes(path, head + CreateXmlString());
  if (result) return XML_NO_ERROR;
  return result.stage == kw::core::SafeWriteStage::createTemporary ? XML_ERROR_CANNOT_OPEN_WRITE_FILE
                                                                   : XML_ERROR_CANNOT_WRITE_FILE;
}
