// A small XML document model: reference-counted nodes holding child elements, texts, clear
// sections (copied verbatim: CDATA, comments, DOCTYPE, PRE) and attributes, with a lenient
// parser and a tab-indented writer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum XmlError : int {
  XML_NO_ERROR = 0,
  XML_WARNING_UNMATCHED_END_TAG = 1,
  XML_WARNING_NO_XML_TAG = 2,
  XML_ERROR_NO_XML_DATA = 3,
  XML_ERROR_MISSING_START_TAG_NAME = 4,
  XML_ERROR_MISSING_END_TAG_NAME = 5,
  XML_ERROR_UNMATCHED_END_TAG = 6,
  XML_ERROR_UNMATCHED_CLEAR_TAG_END = 7,
  XML_ERROR_UNEXPECTED_TOKEN = 8,
  XML_ERROR_NO_ELEMENTS = 9,
  XML_ERROR_FILE_NOT_FOUND = 10,
  XML_ERROR_FIRST_TAG_NOT_FOUND = 11,
  XML_ERROR_UNKNOWN_CHARACTER_ENTITY = 12,
  XML_ERROR_CHAR_CODE_ABOVE_255 = 13,
  XML_ERROR_CHAR_CONVERSION = 14,
  XML_ERROR_CANNOT_OPEN_WRITE_FILE = 15,
  XML_ERROR_CANNOT_WRITE_FILE = 16,
  XML_WARNING_BASE64_LENGTH = 17,
  XML_ERROR_BASE64_ILLEGAL_CHARACTER = 18,
  XML_WARNING_BASE64_TRUNCATED = 19,
  XML_ERROR_BASE64_OUTPUT_TOO_SMALL = 20,
  XML_ERROR_NESTING_TOO_DEEP = 21,
  XML_ERROR_TRUNCATED_CHARACTER = 22,
};

// Elements nested deeper than this (the top element is at depth 1) give
// XML_ERROR_NESTING_TOO_DEEP.
constexpr int kXmlMaxDepth = 256;

// The text of an error code ("Unknown" for codes without one).
const char* XmlErrorText(int code);

struct XmlResults {
  int error = XML_NO_ERROR;
  int line = 0;    // from 1; 0 where the error has no position
  int column = 0;  // from 1, one per character
};

struct XmlAttribute {
  std::string name;
  std::optional<std::string> value;  // none for an attribute written without "="
};

struct XmlClear {
  std::optional<std::string> value;  // none when empty
  std::string openTag;               // e.g. "<![CDATA["
  std::string closeTag;              // e.g. "]]>", or "]>" for a DOCTYPE with an internal subset
};

// Content kinds in XmlNodeData::order: entry = index within its own array * 4 + kind.
enum XmlContentKind : int { XML_CONTENT_CHILD = 0, XML_CONTENT_TEXT = 2, XML_CONTENT_CLEAR = 3 };

struct XmlNodeData {
  std::optional<std::string> name;  // none for the document node a parse starts with
  bool isDeclaration = false;       // opened with "<?"
  XmlNodeData* parent = nullptr;
  std::vector<XmlNodeData*> children;  // one reference held on each
  std::vector<std::string> texts;      // entities decoded
  std::vector<XmlClear> clears;
  std::vector<XmlAttribute> attributes;
  std::vector<int> order;  // children, texts and clear sections in document order
  int refCount = 1;
};

// How ParseString reads texts. By default the blanks around every text are dropped and a
// character reference gives one byte. A document read to be written back unchanged (a part of an
// office document, where blanks inside a paragraph are text) keeps every text as written,
// blank-only texts included, and writes each character reference as its UTF-8 bytes.
struct XmlParseOptions {
  bool keepWhitespace = false;
  bool utf8References = false;
};

// The writer's layout: tab-indented lines, or every node written straight after the one before,
// with nothing added between them (the only blanks are those the texts hold).
enum class XmlLayout { indented, compact };

// A handle on node data, or the empty node (the answer of every lookup that finds nothing:
// operations on it do nothing and give empty results).
class XmlNode {
 public:
  XmlNode() = default;
  XmlNode(const XmlNode& other);
  XmlNode(XmlNode&& other) noexcept;
  XmlNode& operator=(const XmlNode& other);
  XmlNode& operator=(XmlNode&& other) noexcept;
  ~XmlNode();

  // Parsing. The text ends at its first zero byte; it is not kept.
  static XmlNode ParseString(const char* text, const char* firstTag = nullptr, XmlResults* results = nullptr);
  static XmlNode ParseString(std::string_view text, const char* firstTag = nullptr,
                             XmlResults* results = nullptr);
  static XmlNode ParseFile(const std::string& path, const char* firstTag = nullptr,
                           XmlResults* results = nullptr);
  static XmlNode ParseString(std::string_view text, const XmlParseOptions& options, XmlResults* results = nullptr);

  bool IsEmpty() const { return data_ == nullptr; }
  const XmlNodeData* Data() const { return data_; }
  bool IsSameNode(const XmlNode& other) const { return data_ == other.data_; }

  // Reading.
  const char* GetName() const;  // null for the empty node and the document node
  bool IsDeclaration() const;
  XmlNode GetParentNode() const;
  int ChildNodeCount() const;
  int TextCount() const;
  int ClearCount() const;
  int AttributeCount() const;
  XmlNode GetChildNode(int index) const;
  // The first child at or after *position named name (ignoring case); *position then becomes
  // the index after it.
  XmlNode GetChildNode(const char* name, int* position = nullptr) const;
  // The (n+1)-th child named name, or the last one for n < 0.
  XmlNode GetChildNode(const char* name, int n) const;
  int ChildCount(const char* name) const;
  const char* GetText(int index) const;                 // null when out of range
  const XmlAttribute* GetAttributeAt(int index) const;  // null when out of range
  const XmlClear* GetClear(int index) const;            // null when out of range
  // The value of the first attribute at or after *position named name (ignoring case); null
  // when there is none or it has no value. *position then becomes the index after it.
  const char* GetAttribute(const char* name, int* position = nullptr) const;

  // Changing (texts are copied).
  XmlNode AddChild(const char* name, bool isDeclaration = false);
  void AddAttribute(const char* name, const char* value);
  void UpdateAttribute(const char* name, const char* value);
  void AddText(const char* text);
  void UpdateText(const char* text);
  // Null tags stand for "<![CDATA[" and "]]>".
  void AddClear(const char* value, const char* openTag = nullptr, const char* closeTag = nullptr);
  // Removes the node from its parent and frees its content; remaining handles see a node
  // without name or content.
  void DeleteNode();

  // Writing: the node and everything below it as text (empty for the empty node).
  std::string CreateXmlString(std::size_t* length = nullptr) const;
  std::string CreateXmlString(XmlLayout layout) const;
  // 0 on success and for the empty node (no file is then created), 15 or 16 on failure.
  int WriteToFile(const std::string& path) const;

 private:
  static XmlNode ParseText(std::string_view text, const char* firstTag, const XmlParseOptions& options,
                           XmlResults* results);
  explicit XmlNode(XmlNodeData* data, bool addReference);
  static void AddReference(XmlNodeData* data);
  static void Release(XmlNodeData* data);

  XmlNodeData* data_ = nullptr;
};

// Compares two names ignoring the case of ASCII letters.
bool XmlNamesEqual(std::string_view a, std::string_view b);

// Building blocks shared by the parser and the node operations.
namespace kw::xml {
// A new child appended to parent's content; parent holds its one reference.
XmlNodeData* AppendChildData(XmlNodeData* parent, std::optional<std::string> name, bool isDeclaration);
void AppendTextData(XmlNodeData* node, std::string text);
void AppendClearData(XmlNodeData* node, XmlClear clear);
}  // namespace kw::xml
