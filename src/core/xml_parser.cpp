/*
 * Turns XML text into a node tree in one pass over the bytes, stepping by whole characters with
 * the length table of the process-wide encoding. NextToken splits the text, ParseElement and
 * ParseTag call each other's results down the element levels, and StoreText turns the stretch
 * between two tags into a text node. The levels share the read position, the start of the text not
 * yet stored, an end tag still looking for its element, and one result code. Warnings let the
 * parse go on and errors end it. ParseText then picks the node to return, and the file functions
 * settle encoding and byte order before parsing.
 */
#include "core/xml_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "core/paths.h"
#include "core/xml_encoding.h"
#include "platform/files_read.h"
#include "platform/user_interface.h"

namespace {

// The opening mark is matched exactly, case included, so "<pre>" is read as an ordinary element
// while "<PRE>" is copied verbatim.
struct ClearTag {
  std::string_view open;
  std::string_view close;
};

// Searched in this order.
constexpr ClearTag kClearTags[] = {
    {"<![CDATA[", "]]>"}, {"<!DOCTYPE", ">"}, {"<!--", "-->"}, {"<PRE>", "</PRE>"}};
// Index of the DOCTYPE entry above; it must follow that entry if the table is reordered.
constexpr std::size_t kDoctype = 1;

struct Entity {
  std::string_view text;
  char character;
};

// The ampersand and semicolon are part of the text compared, so "&amp" without its end is not
// taken as an entity.
constexpr Entity kEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the UTF-8 bytes of a code point (below 0x110000).
void AppendUtf8(unsigned code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // U+20AC as an example: the top bits give 0xE0 | 2 = 0xE2, the middle six 0x80 | 0x02 = 0x82,
    // the last six 0x80 | 0x2C = 0xAC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A numeric reference at text[i] ("&#...;"); on success appends its byte (its UTF-8 bytes with
// utf8) and moves i past it.
int DecodeNumericReference(std::string_view text, std::size_t& i, std::string& out, bool utf8) {
  // Skips "&#". In "&#x41;" the x selects base 16 and the digits give 4, then 4 * 16 + 1 = 65, the
  // byte 'A'.
  std::size_t j = i + 2;
  const bool hex = j < text.size() && (text[j] == 'x' || text[j] == 'X');
  if (hex) ++j;
  const unsigned limit = utf8 ? 0x110000u : 256u;
  unsigned value = 0;
  bool tooBig = false;
  for (;; ++j) {
    // A reference without its semicolon is an error. As i has not moved yet, the caller reports
    // the position of the ampersand.
    if (j >= text.size()) return XML_ERROR_UNKNOWN_CHARACTER_ENTITY;
    const char c = text[j];
    if (c == ';') break;
    const int digit = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return XML_ERROR_UNKNOWN_CHARACTER_ENTITY;
    value = value * (hex ? 16u : 10u) + static_cast<unsigned>(digit);
    // The loop goes on after an overflow, so a bad digit further on is still reported as an
    // unknown entity. In byte mode "&#300;" reaches 300, is held at 256 and ends as too big. With
    // the higher limit the next product is at most 0x110000 * 16 + 15, which fits 32 bits.
    if (value >= limit) {
      tooBig = true;
      value = limit;  // keeps the arithmetic bounded
    }
  }
  if (tooBig) return XML_ERROR_CHAR_CODE_ABOVE_255;
  if (utf8) {
    // Surrogate values are halves of UTF-16 pairs and no characters, so they have no valid UTF-8
    // form.
    if (value >= 0xD800 && value < 0xE000) return XML_ERROR_UNKNOWN_CHARACTER_ENTITY;
    AppendUtf8(value, out);
  } else {
    out += static_cast<char>(value);
  }
  i = j + 1;
  return XML_NO_ERROR;
}

int DecodeReference(std::string_view text, std::size_t& i, std::string& out, bool utf8) {
  // Numeric references go first; the named ones are compared without regard to case, so "&AMP;"
  // works too.
  if (i + 1 < text.size() && text[i + 1] == '#') return DecodeNumericReference(text, i, out, utf8);
  for (const Entity& entity : kEntities) {
    if (text.size() - i >= entity.text.size() &&
        XmlNamesEqual(text.substr(i, entity.text.size()), entity.text)) {
      out += entity.character;
      i += entity.text.size();
      return XML_NO_ERROR;
    }
  }
  return XML_ERROR_UNKNOWN_CHARACTER_ENTITY;
}

}  // namespace

// Decodes references and copies the rest by whole characters, so later bytes of a multi-byte
// character are not looked at as markup. text must not view the characters of out, which is
// cleared first. On failure out holds what was decoded up to then, and errorOffset, written in
// that case alone, is the offset in text of the reference or character at fault.
int FromXmlString(std::string_view text, std::string& out, std::size_t* errorOffset, bool utf8References) {
  const std::uint8_t* lengths = XmlCharLengthTable();
  out.clear();
  // A reference is longer than the bytes it stands for, so the result fits in this one allocation.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of one-byte characters goes over at once.
    std::size_t run = i;
    while (run < text.size() && text[run] != '&' && lengths[static_cast<unsigned char>(text[run])] <= 1) ++run;
    if (run > i) {
      out.append(text, i, run - i);
      i = run;
      continue;
    }
    int code = XML_NO_ERROR;
    if (text[i] == '&') {
      code = DecodeReference(text, i, out, utf8References);
    } else {
      // The minimum of 1 guarantees progress even for a table entry of 0.
      const std::size_t length = std::max<std::size_t>(lengths[static_cast<unsigned char>(text[i])], 1);
      if (length > text.size() - i) {
        code = XML_ERROR_TRUNCATED_CHARACTER;
      } else {
        out.append(text, i, length);
        i += length;
      }
    }
    if (code != XML_NO_ERROR) {
      if (errorOffset != nullptr) *errorOffset = i;
      return code;
    }
  }
  return XML_NO_ERROR;
}

namespace kw::xml {

// The recursive-descent reader behind XmlNode::ParseString.
class XmlParser {
 public:
  // Without a zero byte find gives npos and the minimum keeps the full length. The parser holds a
  // view, so the caller's buffer must outlive it. The length table is picked here, so the
  // process-wide encoding has to be set before and left alone during the parse.
  XmlParser(std::string_view text, const XmlParseOptions& options)
      : text_(text.substr(0, std::min(text.size(), text.find('\0')))),
        lengths_(XmlCharLengthTable()),
        options_(options) {}

  // Parses the document node's content; code() then tells the outcome.
  void ParseDocument(XmlNodeData* document) { ParseElement(document, 0); }

  // Zero, a warning (1 or 2) or an error (3 and up); the codes are compared by this order
  // throughout.
  int code() const { return code_; }
  std::size_t codePosition() const { return codePosition_; }
  std::size_t position() const { return pos_; }
  // Line and column of a position, counted by characters.
  void LineAndColumn(std::size_t position, int& line, int& column) const;

 private:
  enum class TokenKind {
    kEnd,
    kTruncated,
    kPlain,
    kQuoted,
    kShortClose,
    kTagOpen,
    kEndTagOpen,
    kDeclarationOpen,
    kClear,
    kEquals,
    kTagEnd,
  };
  struct Token {
    // begin and end are offsets in text_; for a quoted token they include both quotes.
    TokenKind kind;
    std::size_t begin;
    std::size_t end;
    std::size_t clear = 0;  // index in kClearTags for kClear
  };
  // kClosed means the element is complete, kContent that its start tag ended and content follows,
  // and kStopped that all levels must return, be it for an error or for the normal end of the
  // text.
  enum class Outcome { kClosed, kStopped, kContent };

  // Length of the character at p; 0 when it runs past the end of the data.
  std::size_t CharLength(std::size_t p) const {
    // p must lie inside the text. As the text was cut at its first zero byte, a result of 0 here
    // means a cut-off character.
    const std::size_t length = lengths_[static_cast<unsigned char>(text_[p])];
    return length <= text_.size() - p ? length : 0;
  }
  bool At(std::size_t p, char c) const { return p < text_.size() && text_[p] == c; }
  std::string_view Slice(std::size_t begin, std::size_t end) const {
    return text_.substr(begin, end - begin);
  }

  Token NextToken();
  Token QuotedOrPlain(std::size_t p);
  Token Plain(std::size_t p);
  // Finds needle at a character boundary from p; npos when absent, truncated set when a
  // character runs past the end first.
  std::size_t Find(std::size_t p, std::string_view needle, bool& truncated) const;

  Outcome ParseElement(XmlNodeData* node, int depth);
  Outcome ParseTag(XmlNodeData* node);
  bool AddAttribute(XmlNodeData* node, std::string name, const Token* value);
  bool StoreText(XmlNodeData* node, std::size_t upTo);
  bool ReadClear(XmlNodeData* node, const Token& token);
  bool Decode(std::size_t begin, std::size_t end, std::string& out);

  // Errors replace warnings and stop the parse; the first warning's position is kept.
  bool Fail(int code, std::size_t position) {
    // The first error stays; it may replace a warning but not another error. The false result lets
    // callers fail and return in one statement.
    if (code_ < XML_ERROR_NO_XML_DATA) {
      code_ = code;
      codePosition_ = position;
    }
    return false;
  }
  void Warn(std::size_t position) {
    if (code_ == XML_NO_ERROR) {
      code_ = XML_WARNING_UNMATCHED_END_TAG;
      codePosition_ = position;
    }
  }
  bool FailOnToken(int code, const Token& token) {
    // A cut-off character outranks the code the caller expected, and its token begins at that very
    // character, so the position fits too.
    return Fail(token.kind == TokenKind::kTruncated ? XML_ERROR_TRUNCATED_CHARACTER : code, token.begin);
  }

  std::string_view text_;
  const std::uint8_t* lengths_;
  XmlParseOptions options_;
  std::size_t pos_ = 0;
  // Offset where text not yet stored begins. It is set after each tag or clear section, blanks
  // included, and emptied by StoreText.
  std::optional<std::size_t> pendingText_;
  // Name of an end tag that did not fit the element it was read in; it is passed up the levels
  // until an element of that name is closed.
  std::optional<std::string> pendingEndTag_;
  int code_ = XML_NO_ERROR;
  std::size_t codePosition_ = 0;
};

XmlParser::Token XmlParser::NextToken() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  const std::size_t p = pos_;
  if (p >= text_.size()) return {TokenKind::kEnd, p, p};
  const char c = text_[p];
  auto single = [&](TokenKind kind, std::size_t length) {
    pos_ = p + length;
    return Token{kind, p, pos_};
  };
  switch (c) {
    case '"':
    case '\'':
      return QuotedOrPlain(p);
    case '/':
      if (At(p + 1, '>')) return single(TokenKind::kShortClose, 2);
      return Plain(p);
    case '<':
      // Checked before the other forms, since these marks start with '<' as well and would pass
      // for a start tag.
      for (std::size_t i = 0; i < std::size(kClearTags); ++i) {
        if (text_.compare(p, kClearTags[i].open.size(), kClearTags[i].open) == 0) {
          Token token = single(TokenKind::kClear, kClearTags[i].open.size());
          token.clear = i;
          return token;
        }
      }
      if (At(p + 1, '/')) return single(TokenKind::kEndTagOpen, 2);
      if (At(p + 1, '?')) return single(TokenKind::kDeclarationOpen, 2);
      return single(TokenKind::kTagOpen, 1);
    case '=':
      return single(TokenKind::kEquals, 1);
    case '>':
      return single(TokenKind::kTagEnd, 1);
    default:
      return Plain(p);
  }
}

// A quoted token reaches to the next equal quote; a zero byte or '<' first makes the quote
// an ordinary character.
XmlParser::Token XmlParser::QuotedOrPlain(std::size_t p) {
  const char quote = text_[p];
  std::size_t q = p + 1;
  while (q < text_.size() && text_[q] != '<') {
    // One-byte characters other than the quote are passed over without their length looked up.
    if (text_[q] != quote && static_cast<unsigned char>(text_[q]) < 0x80) {
      ++q;
      continue;
    }
    if (text_[q] == quote) {
      pos_ = q + 1;
      return {TokenKind::kQuoted, p, pos_};
    }
    const std::size_t length = CharLength(q);
    if (length == 0) break;
    q += length;
  }
  // Reads again from the quote itself, so an apostrophe that opens a word in running text does no
  // harm to the markup after it.
  return Plain(p);
}

// A plain token runs until a blank (consumed), "/>", '<', '>' or '='.
XmlParser::Token XmlParser::Plain(std::size_t p) {
  std::size_t q = p;
  while (q < text_.size()) {
    const char c = text_[q];
    if (IsBlank(c)) {
      // The blank is consumed but stays outside the token. Texts are cut by offsets and not by
      // tokens, so it is not lost there.
      pos_ = q + 1;
      return {TokenKind::kPlain, p, q};
    }
    // A '/' alone belongs to the token, so an unquoted value such as a/b stays whole while "b/>"
    // ends after b.
    if ((c == '/' && At(q + 1, '>')) || c == '<' || c == '>' || c == '=') break;
    const std::size_t length = CharLength(q);
    if (length == 0) {
      pos_ = q;
      return {TokenKind::kTruncated, q, q};
    }
    q += length;
  }
  pos_ = q;
  return {TokenKind::kPlain, p, q};
}

std::size_t XmlParser::Find(std::size_t p, std::string_view needle, bool& truncated) const {
  truncated = false;
  while (p < text_.size()) {
    // Compared at character starts, so a trailing byte that happens to equal the needle is not a
    // match.
    if (text_.compare(p, needle.size(), needle) == 0) return p;
    const std::size_t length = CharLength(p);
    if (length == 0) {
      truncated = true;
      return std::string_view::npos;
    }
    p += length;
  }
  return std::string_view::npos;
}

bool XmlParser::Decode(std::size_t begin, std::size_t end, std::string& out) {
  std::size_t offset = 0;
  const int code = FromXmlString(Slice(begin, end), out, &offset, options_.utf8References);
  // FromXmlString counts from the start of the slice; adding begin turns that into a position in
  // the whole text.
  return code == XML_NO_ERROR || Fail(code, begin + offset);
}

// Reads one element with all it contains; depth 0 is the document node, which has no start tag.
// Each level of nesting takes a recursion, so the depth limit also bounds the stack.
XmlParser::Outcome XmlParser::ParseElement(XmlNodeData* node, int depth) {
  if (depth > 0) {
    const Outcome outcome = ParseTag(node);
    if (outcome != Outcome::kContent) return outcome;
  }
  for (;;) {
    const Token token = NextToken();
    switch (token.kind) {
      case TokenKind::kTagOpen:
      case TokenKind::kDeclarationOpen: {
        // The text before the tag belongs to this node and must be stored before the child is
        // appended, or the order list would have them swapped.
        if (!StoreText(node, token.begin)) return Outcome::kStopped;
        const Token name = NextToken();
        if (name.kind != TokenKind::kPlain) {
          FailOnToken(XML_ERROR_MISSING_START_TAG_NAME, name);
          return Outcome::kStopped;
        }
        // The child would be at depth + 1, so a node at depth 256 may hold texts but no elements.
        if (depth >= kXmlMaxDepth) {
          Fail(XML_ERROR_NESTING_TOO_DEEP, token.begin);
          return Outcome::kStopped;
        }
        // Attached before it is read, because ParseTag looks at the child's parents, and so that a
        // parse ending early keeps what was read.
        XmlNodeData* child = kw::xml::AppendChildData(node, std::string(Slice(name.begin, name.end)),
                                                      token.kind == TokenKind::kDeclarationOpen);
        if (ParseElement(child, depth + 1) == Outcome::kStopped) return Outcome::kStopped;
        // In "<a><b></a>" the end tag is read inside b, which closes with a warning. Here in a the
        // name fits, so it is dropped and a closes as well. A name that fits no open element
        // travels up to the nameless document node and becomes an error there.
        if (pendingEndTag_) {
          if (!node->name) {
            Fail(XML_ERROR_UNMATCHED_END_TAG, pos_);
            return Outcome::kStopped;
          }
          if (XmlNamesEqual(*pendingEndTag_, *node->name)) pendingEndTag_.reset();
          return Outcome::kClosed;
        }
        break;
      }
      case TokenKind::kEndTagOpen: {
        if (!StoreText(node, token.begin)) return Outcome::kStopped;
        const Token name = NextToken();
        if (name.kind != TokenKind::kPlain) {
          FailOnToken(XML_ERROR_MISSING_END_TAG_NAME, name);
          return Outcome::kStopped;
        }
        const Token end = NextToken();
        if (end.kind != TokenKind::kTagEnd) {
          FailOnToken(XML_ERROR_MISSING_END_TAG_NAME, end);
          return Outcome::kStopped;
        }
        // The text after the end tag belongs to the parent, which stores it at its next tag.
        pendingText_ = pos_;
        const std::string_view endName = Slice(name.begin, name.end);
        if (!node->name || !XmlNamesEqual(endName, *node->name)) {
          Warn(pos_);
          pendingEndTag_ = std::string(endName);
        }
        return Outcome::kClosed;
      }
      case TokenKind::kClear:
        if (!StoreText(node, token.begin) || !ReadClear(node, token)) return Outcome::kStopped;
        pendingText_ = pos_;
        break;
      case TokenKind::kEnd:
        // An element still open at the end gives a warning. The document node has no end tag and
        // neither has a declaration, so both are exempt.
        if (!node->isDeclaration && node->parent != nullptr) Warn(pos_);
        StoreText(node, pos_);
        return Outcome::kStopped;
      case TokenKind::kTruncated:
        FailOnToken(XML_ERROR_TRUNCATED_CHARACTER, token);
        return Outcome::kStopped;
      // Quotes, '=', '>' and "/>" are ordinary characters between tags; just the start of the text
      // is noted.
      default:  // part of the text
        if (!pendingText_) pendingText_ = token.begin;
        break;
    }
  }
}

// The attributes of a start tag, up to its '>' (content follows) or "/>" (closed).
XmlParser::Outcome XmlParser::ParseTag(XmlNodeData* node) {
  int step = 0;  // 0 expecting a name, 1 have a name, 2 after '='
  std::string pendingName;
  for (;;) {
    const Token token = NextToken();
    const bool plain = token.kind == TokenKind::kPlain;
    if (step == 0) {
      if (plain) {
        pendingName = std::string(Slice(token.begin, token.end));
        step = 1;
      } else if (token.kind == TokenKind::kTagEnd) {
        pendingText_ = pos_;
        return Outcome::kContent;
      } else if (token.kind == TokenKind::kShortClose) {
        pendingText_ = pos_;
        return Outcome::kClosed;
      } else {
        FailOnToken(XML_ERROR_UNEXPECTED_TOKEN, token);
        return Outcome::kStopped;
      }
    } else if (step == 1) {
      if (plain) {
        // Two names in a row mean the first one has no value; without a value nothing is decoded,
        // so the result needs no check.
        AddAttribute(node, std::move(pendingName), nullptr);
        pendingName = std::string(Slice(token.begin, token.end));
      } else if (token.kind == TokenKind::kTagEnd || token.kind == TokenKind::kShortClose) {
        bool closed = token.kind == TokenKind::kShortClose;
        if (node->isDeclaration) {
          // In <?xml version="1.0"?> the final '?' arrives as a name of its own; with it removed
          // the name is empty and no attribute is added.
          if (!pendingName.empty() && pendingName.back() == '?') pendingName.pop_back();
          // A declaration directly below the document node stays open and takes the rest of the
          // text as its content, so the root element becomes its child. One nested deeper closes
          // at once.
          if (node->parent != nullptr && node->parent->parent != nullptr) closed = true;
        }
        if (!pendingName.empty()) AddAttribute(node, std::move(pendingName), nullptr);
        if (closed) {
          pendingText_ = pos_;
          return Outcome::kClosed;
        }
        pendingText_ = pos_;
        return Outcome::kContent;
      } else if (token.kind == TokenKind::kEquals) {
        step = 2;
      } else {
        FailOnToken(XML_ERROR_UNEXPECTED_TOKEN, token);
        return Outcome::kStopped;
      }
    } else {
      if (!plain && token.kind != TokenKind::kQuoted) {
        FailOnToken(XML_ERROR_UNEXPECTED_TOKEN, token);
        return Outcome::kStopped;
      }
      if (!AddAttribute(node, std::move(pendingName), &token)) return Outcome::kStopped;
      // The string was moved from, so its content is unspecified until it is cleared.
      pendingName.clear();
      step = 0;
    }
  }
}

// Adds an attribute (a null value token: no value); an empty name is skipped.
bool XmlParser::AddAttribute(XmlNodeData* node, std::string name, const Token* value) {
  XmlAttribute attribute;
  attribute.name = std::move(name);
  if (value != nullptr) {
    std::size_t begin = value->begin, end = value->end;
    // For an unquoted last value, as in version=1.0?>, the '?' is part of the token; a quoted one
    // ends in its quote and is left alone.
    if (node->isDeclaration && end > begin && text_[end - 1] == '?') --end;
    // At a length of 2 the value is an empty string, which differs from an attribute without any
    // value.
    if (value->kind == TokenKind::kQuoted && end - begin >= 2) {
      ++begin;
      --end;
    }
    std::string decoded;
    if (!Decode(begin, end, decoded)) return false;
    attribute.value = std::move(decoded);
  }
  if (!attribute.name.empty()) node->attributes.push_back(std::move(attribute));
  return true;
}

// Stores the pending text up to upTo: trimmed, decoded, and joined to the text before a
// comment that separates them.
bool XmlParser::StoreText(XmlNodeData* node, std::size_t upTo) {
  if (!pendingText_) return true;
  std::size_t begin = *pendingText_, end = upTo;
  pendingText_.reset();
  if (!options_.keepWhitespace) {
    while (begin < end && IsBlank(text_[begin])) ++begin;
    while (end > begin && IsBlank(text_[end - 1])) --end;
  }
  // Nothing is left after trimming, or two tags touch, so no empty text is stored.
  if (begin == end) return true;
  std::string text;
  if (!Decode(begin, end, text)) return false;
  const auto& order = node->order;
  const std::size_t n = order.size();
  // The last two entries must be a text and then a comment. "one<!--x-->two" thus ends as the
  // single text "onetwo" and the comment is dropped; other clear sections and comments next to
  // elements stay.
  if (n >= 2 && order[n - 1] % 4 == XML_CONTENT_CLEAR && order[n - 2] % 4 == XML_CONTENT_TEXT &&
      node->clears.back().openTag == "<!--") {
    node->clears.pop_back();
    node->order.pop_back();
    // order has lost its last entry by now, but n - 2 still names the text before it.
    node->texts[static_cast<std::size_t>(order[n - 2] / 4)] += text;
  } else {
    kw::xml::AppendTextData(node, std::move(text));
  }
  return true;
}

bool XmlParser::ReadClear(XmlNodeData* node, const Token& token) {
  const ClearTag& tag = kClearTags[token.clear];
  const std::size_t start = pos_;
  std::string_view close = tag.close;
  bool truncated = false;
  if (token.clear == kDoctype) {
    // An internal subset ('<' before '>') ends at "]>".
    if (Find(start, "<", truncated) < Find(start, ">", truncated)) close = "]>";
  }
  const std::size_t end = Find(start, close, truncated);
  if (end == std::string_view::npos) {
    // Reported at the opening mark, since the missing end has no position of its own.
    return Fail(truncated ? XML_ERROR_TRUNCATED_CHARACTER : XML_ERROR_UNMATCHED_CLEAR_TAG_END, token.begin);
  }
  XmlClear clear;
  // Taken over as written, with no references decoded.
  if (end > start) clear.value = std::string(Slice(start, end));
  clear.openTag = std::string(tag.open);
  clear.closeTag = std::string(close);
  kw::xml::AppendClearData(node, std::move(clear));
  pos_ = end + close.size();
  return true;
}

void XmlParser::LineAndColumn(std::size_t position, int& line, int& column) const {
  line = 1;
  column = 1;
  std::size_t p = 0;
  while (p < position && p < text_.size()) {
    if (text_[p] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    p += std::max<std::size_t>(CharLength(p), 1);
  }
}

}  // namespace kw::xml

XmlNode XmlNode::ParseString(const char* text, const char* firstTag, XmlResults* results) {
  if (text == nullptr) {
    if (results != nullptr) *results = {XML_ERROR_NO_ELEMENTS, 0, 0};
    return XmlNode();
  }
  return ParseString(std::string_view(text), firstTag, results);
}

XmlNode XmlNode::ParseString(std::string_view text, const XmlParseOptions& options, XmlResults* results) {
  return ParseText(text, nullptr, options, results);
}

XmlNode XmlNode::ParseString(std::string_view text, const char* firstTag, XmlResults* results) {
  return ParseText(text, firstTag, XmlParseOptions(), results);
}

XmlNode XmlNode::ParseText(std::string_view text, const char* firstTag, const XmlParseOptions& options,
                           XmlResults* results) {
  kw::xml::XmlParser parser(text, options);
  // Takes over the initial reference, so the document node is freed when this handle goes out of
  // scope, on whichever path.
  XmlNode document(new XmlNodeData, false);
  parser.ParseDocument(document.data_);
  int code = parser.code();
  std::size_t position = code != XML_NO_ERROR ? parser.codePosition() : parser.position();
  // Without an element, a result below the errors becomes the warning for a missing tag, placed
  // where the reading ended.
  if (document.data_->children.empty() && code < XML_ERROR_NO_XML_DATA) code = XML_WARNING_NO_XML_TAG;

  XmlNode top = document;
  const XmlNodeData* d = document.data_;
  // A sole element is returned itself. With a comment or text beside it, the nameless document
  // node is returned so that nothing is lost.
  if (d->children.size() == 1 && d->texts.empty() && d->clears.empty() && d->attributes.empty())
    top = document.GetChildNode(0);

  XmlResults outcome{code, 0, 0};
  if (code < XML_ERROR_NO_XML_DATA && firstTag != nullptr && *firstTag != '\0') {
    const char* name = top.GetName();
    // Looks at the top node and one level below. That is enough for a file with a declaration,
    // where the top node is the declaration and the wanted element its child.
    if (name == nullptr || !XmlNamesEqual(name, firstTag)) top = top.GetChildNode(firstTag);
    if (top.IsEmpty()) outcome.error = XML_ERROR_FIRST_TAG_NOT_FOUND;
  }
  // After an error no partial tree is returned; after a warning the tree is.
  if (outcome.error >= XML_ERROR_NO_XML_DATA) top = XmlNode();
  if (outcome.error != XML_NO_ERROR && outcome.error != XML_ERROR_FIRST_TAG_NOT_FOUND)
    parser.LineAndColumn(position, outcome.line, outcome.column);
  if (results != nullptr) *results = outcome;
  // The document node goes with its handle here, so the returned node is cut from its parents,
  // while its own content stays alive through its reference.
  return top;
}

XmlNode XmlNode::ParseFile(const std::string& path, const char* firstTag, XmlResults* results) {
  auto fail = [&](int code) {
    if (results != nullptr) *results = {code, 0, 0};
    return XmlNode();
  };
  std::string bytes;
  // A non-empty answer means the read failed; each such failure is reported as a file not found.
  if (!ReadWholeFile(path, bytes).empty()) return fail(XML_ERROR_FILE_NOT_FOUND);
  if (bytes.empty()) return fail(XML_ERROR_NO_XML_DATA);
  bool bigEndian = false;
  std::string_view text(bytes);
  std::string converted;
  if (LooksLikeUtf16(bytes.data(), bytes.size(), &bigEndian)) {
    std::size_t skip = 0;
    // The mark is optional, so it is checked again and skipped, as the converter expects text
    // without it. The casts matter where char is signed, since 0xFE would then compare as
    // negative.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == (bigEndian ? 0xFE : 0xFF) &&
        static_cast<unsigned char>(bytes[1]) == (bigEndian ? 0xFF : 0xFE))
      skip = 2;
    if (!ConvertUtf16ToProcessEncoding(bytes.data() + skip, bytes.size() - skip, bigEndian, converted))
      return fail(XML_ERROR_CHAR_CONVERSION);
    // text now views converted, which is declared outside this block to last until the parse ends;
    // the tree holds copies.
    text = converted;
  } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  return ParseString(text, firstTag, results);
}

XmlNode OpenMvnxXmlFile(const std::string& path, XmlResults* results) {
  if (std::FILE* file = kw::platform::OpenInputStream(path)) {
    unsigned char head[200];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    const int guess = GuessCharEncoding(head, got);
    // Must come before ParseFile, whose conversion and length table depend on it. A guess of 0
    // keeps the encoding in force, and a new one stays set after this function returns.
    if (guess >= XML_ENCODING_UTF8 && guess <= XML_ENCODING_GBK) SetGlobalCharEncoding(guess);
  }
  static const char kFirstTag[] = "mvnx";
  XmlResults outcome;
  XmlNode top = XmlNode::ParseFile(path, kFirstTag, &outcome);
  // Filled in before the message box, so the caller gets the code on success and on failure alike.
  if (results != nullptr) *results = outcome;
  // Stricter than ParseFile: a mere warning also shows the message and gives the empty node.
  if (outcome.error == XML_NO_ERROR) return top;

  const bool firstTagMissing = outcome.error == XML_ERROR_FIRST_TAG_NOT_FOUND;
  char line[64];
  // At most 19 fixed characters and two numbers of 11, so 41 and the final zero fit in 64.
  std::snprintf(line, sizeof line, "At line %i, column %i.\n", outcome.line, outcome.column);
  std::string text =
      "XML Parsing error inside file '" + path + "'.\n" + XmlErrorText(outcome.error) + "\n" + line;
  if (firstTagMissing) text += std::string("First Tag should be '") + kFirstTag + "'.\n";
  kw::platform::MessageBoxRequest request;
  request.text = std::move(text);
  request.caption = "XML Parsing error";
  request.style = kw::platform::MB_OK | kw::platform::MB_ICONERROR;
  kw::platform::UserInterface().ShowMessageBox(request);
  return XmlNode();
}
