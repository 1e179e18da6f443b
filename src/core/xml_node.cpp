/*
 * Keeps the node tree behind the XmlNode handles: builds it, searches it, changes it and frees it
 * by reference count. A parent holds one reference on each child and a handle holds one on its
 * node, while the pointer from child to parent is not counted, so a child kept by a handle can
 * outlive its parent. Children, texts and clear sections sit in one array per kind, and the order
 * list records their sequence, so an array and the list have to change together. Lookups on an
 * empty handle see a count of 0 and so end in an empty result.
 */
#include "core/xml_node.h"

#include <algorithm>
#include <utility>

namespace {

// Indexed by the XmlError value, so the texts must stay in the order of that enum, one for each
// code from 0 to 22.
const char* const kErrorTexts[] = {
    "No error",
    "Warning: Unmatched end tag",
    "Warning: No XML tag found",
    "Error: No XML data",
    "Error: Missing start tag name",
    "Error: Missing end tag name",
    "Error: Unmatched end tag",
    "Error: Unmatched clear tag end",
    "Error: Unexpected token found",
    "Error: No elements found",
    "Error: File not found",
    "Error: First Tag not found",
    "Error: Unknown character entity",
    "Error: Character code above 255 is forbidden in MultiByte char mode.",
    "Error: unable to convert between WideChar and MultiByte chars",
    "Error: unable to open file for writing",
    "Error: cannot write into file",
    "Warning: Base64-string length is not a multiple of 4",
    "Error: Base64-string contains an illegal character",
    "Warning: Base64-string is truncated",
    "Error: Base64 decode output buffer is too small",
    "Error: Elements nested too deeply",
    "Error: Truncated multi-byte character",
};

// Works on the ASCII range and not on the locale, so bytes from 0x80 up come back unchanged.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// A node without a name matches nothing, and neither does a null name, so the lookups need no
// checks of their own.
bool NameIs(const XmlNodeData* node, const char* name) {
  return node->name && name != nullptr && XmlNamesEqual(*node->name, name);
}

// Frees texts, attributes and clear sections and releases the children.
void ClearContent(XmlNodeData* node, std::vector<XmlNodeData*>& released) {
  // The children go to the caller's list instead of being released here, which keeps the freeing
  // free of recursion. With its parent pointer cleared, a child that a handle still holds lives on
  // as the top of its own tree.
  for (XmlNodeData* child : node->children) {
    child->parent = nullptr;
    released.push_back(child);
  }
  node->children.clear();
  node->texts.clear();
  node->clears.clear();
  node->attributes.clear();
  node->order.clear();
}

// Takes child out of its parent's children and order (the parent's reference is not released).
void Unlink(XmlNodeData* child) {
  XmlNodeData* parent = child->parent;
  if (parent == nullptr) return;
  auto it = std::find(parent->children.begin(), parent->children.end(), child);
  if (it != parent->children.end()) {
    const int index = static_cast<int>(it - parent->children.begin());
    parent->children.erase(it);
    auto& order = parent->order;
    // Indexes above the removed one drop by one, which is 4 in an entry. With child 1 removed, the
    // entries 0, 4, 2, 8 (child 0, child 1, text 0, child 2) become 0, 2, 4.
    order.erase(std::remove(order.begin(), order.end(), index * 4 + XML_CONTENT_CHILD), order.end());
    for (int& entry : order)
      if (entry % 4 == XML_CONTENT_CHILD && entry / 4 > index) entry -= 4;
  }
  child->parent = nullptr;
}

}  // namespace

const char* XmlErrorText(int code) {
  constexpr int count = static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0]);
  return (code >= 0 && code < count) ? kErrorTexts[code] : "Unknown";
}

bool XmlNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

namespace kw::xml {

XmlNodeData* AppendChildData(XmlNodeData* parent, std::optional<std::string> name, bool isDeclaration) {
  // The node starts with a count of 1, which is the parent's reference; a caller that wants a
  // handle on it must add another.
  auto* child = new XmlNodeData;
  child->name = std::move(name);
  child->isDeclaration = isDeclaration;
  child->parent = parent;
  // Computed before the push, while the size is still the new child's index: a third child gets 2
  // * 4 + 0 = 8.
  parent->order.push_back(static_cast<int>(parent->children.size()) * 4 + XML_CONTENT_CHILD);
  parent->children.push_back(child);
  return child;
}

void AppendTextData(XmlNodeData* node, std::string text) {
  // By the same rule the second text gets 1 * 4 + 2 = 6.
  node->order.push_back(static_cast<int>(node->texts.size()) * 4 + XML_CONTENT_TEXT);
  node->texts.push_back(std::move(text));
}

void AppendClearData(XmlNodeData* node, XmlClear clear) {
  node->order.push_back(static_cast<int>(node->clears.size()) * 4 + XML_CONTENT_CLEAR);
  node->clears.push_back(std::move(clear));
}

}  // namespace kw::xml

// Without addReference the handle takes over a reference that already exists, such as the initial
// count of a node just created.
XmlNode::XmlNode(XmlNodeData* data, bool addReference) : data_(data) {
  if (addReference) AddReference(data_);
}

XmlNode::XmlNode(const XmlNode& other) : data_(other.data_) {
  AddReference(data_);
}

XmlNode::XmlNode(XmlNode&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}

XmlNode& XmlNode::operator=(const XmlNode& other) {
  if (data_ != other.data_) {
    // The new reference is taken before the old one is dropped, and data_ already points to the
    // new node when Release runs.
    AddReference(other.data_);
    Release(std::exchange(data_, other.data_));
  }
  return *this;
}

XmlNode& XmlNode::operator=(XmlNode&& other) noexcept {
  // Takes over other's reference uncounted. If both handles were on one node, its count falls by
  // one, since one handle fewer refers to it.
  if (this != &other) Release(std::exchange(data_, std::exchange(other.data_, nullptr)));
  return *this;
}

XmlNode::~XmlNode() {
  Release(data_);
}

void XmlNode::AddReference(XmlNodeData* data) {
  // A plain int, so handles on one tree must not be copied or dropped by several threads at once.
  if (data != nullptr) ++data->refCount;
}

// Iterative, so that freeing a deep tree cannot exhaust the stack.
void XmlNode::Release(XmlNodeData* data) {
  std::vector<XmlNodeData*> pending;
  if (data != nullptr) pending.push_back(data);
  while (!pending.empty()) {
    XmlNodeData* node = pending.back();
    pending.pop_back();
    // A node still held elsewhere keeps its content. Otherwise its children join the list and lose
    // their parent's reference in a later round.
    if (--node->refCount > 0) continue;
    Unlink(node);
    ClearContent(node, pending);
    delete node;
  }
}

const char* XmlNode::GetName() const {
  return (data_ != nullptr && data_->name) ? data_->name->c_str() : nullptr;
}

bool XmlNode::IsDeclaration() const {
  return data_ != nullptr && data_->isDeclaration;
}

XmlNode XmlNode::GetParentNode() const {
  return data_ != nullptr ? XmlNode(data_->parent, true) : XmlNode();
}

int XmlNode::ChildNodeCount() const {
  return data_ ? static_cast<int>(data_->children.size()) : 0;
}
int XmlNode::TextCount() const {
  return data_ ? static_cast<int>(data_->texts.size()) : 0;
}
int XmlNode::ClearCount() const {
  return data_ ? static_cast<int>(data_->clears.size()) : 0;
}
int XmlNode::AttributeCount() const {
  return data_ ? static_cast<int>(data_->attributes.size()) : 0;
}

XmlNode XmlNode::GetChildNode(int index) const {
  if (index < 0 || index >= ChildNodeCount()) return XmlNode();
  return XmlNode(data_->children[static_cast<std::size_t>(index)], true);
}

XmlNode XmlNode::GetChildNode(const char* name, int* position) const {
  const int count = ChildNodeCount();
  // position gives the start and moves past the match, so repeated calls with the same variable
  // visit the children of that name in turn. On a miss it stays as it was.
  for (int i = position != nullptr ? std::max(*position, 0) : 0; i < count; ++i) {
    if (NameIs(data_->children[static_cast<std::size_t>(i)], name)) {
      if (position != nullptr) *position = i + 1;
      return GetChildNode(i);
    }
  }
  return XmlNode();
}

XmlNode XmlNode::GetChildNode(const char* name, int n) const {
  const int count = ChildNodeCount();
  int last = -1;
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    if (!NameIs(data_->children[static_cast<std::size_t>(i)], name)) continue;
    // With children a, b, a and n = 1, the first a is number 0 and the second is number 1, so
    // index 2 is returned. A negative n equals no number, so the loop runs through and last ends
    // at the final match, or at -1, which gives the empty node.
    if (seen++ == n) return GetChildNode(i);
    last = i;
  }
  return n < 0 ? GetChildNode(last) : XmlNode();
}

int XmlNode::ChildCount(const char* name) const {
  const int count = ChildNodeCount();
  int matches = 0;
  for (int i = 0; i < count; ++i)
    if (NameIs(data_->children[static_cast<std::size_t>(i)], name)) ++matches;
  return matches;
}

const char* XmlNode::GetText(int index) const {
  if (index < 0 || index >= TextCount()) return nullptr;
  // Points into the stored string, so it is valid until the node's texts change or the node is
  // freed.
  return data_->texts[static_cast<std::size_t>(index)].c_str();
}

const XmlAttribute* XmlNode::GetAttributeAt(int index) const {
  if (index < 0 || index >= AttributeCount()) return nullptr;
  // Points into the array, which AddAttribute may move.
  return &data_->attributes[static_cast<std::size_t>(index)];
}

const XmlClear* XmlNode::GetClear(int index) const {
  if (index < 0 || index >= ClearCount()) return nullptr;
  return &data_->clears[static_cast<std::size_t>(index)];
}

const char* XmlNode::GetAttribute(const char* name, int* position) const {
  if (name == nullptr) return nullptr;
  const int count = AttributeCount();
  for (int i = position != nullptr ? std::max(*position, 0) : 0; i < count; ++i) {
    const XmlAttribute& attribute = data_->attributes[static_cast<std::size_t>(i)];
    if (!XmlNamesEqual(attribute.name, name)) continue;
    if (position != nullptr) *position = i + 1;
    // The search ends at the first match even when it has no value; the moved position then tells
    // this null from that of a missing attribute.
    return attribute.value ? attribute.value->c_str() : nullptr;
  }
  return nullptr;
}

XmlNode XmlNode::AddChild(const char* name, bool isDeclaration) {
  if (data_ == nullptr) return XmlNode();
  std::optional<std::string> copy;
  // A null name stays absent, which differs from an empty one: GetName gives null for it, not "".
  if (name != nullptr) copy = name;
  // The new node now has a count of 2, one for the parent and one for the returned handle.
  return XmlNode(kw::xml::AppendChildData(data_, std::move(copy), isDeclaration), true);
}

void XmlNode::AddAttribute(const char* name, const char* value) {
  if (data_ == nullptr) return;
  XmlAttribute attribute;
  attribute.name = name != nullptr ? name : "";
  if (value != nullptr) attribute.value = value;
  // Names are not checked for duplicates; a search from the start finds the earlier one.
  data_->attributes.push_back(std::move(attribute));
}

void XmlNode::UpdateAttribute(const char* name, const char* value) {
  if (data_ == nullptr) return;
  for (XmlAttribute& attribute : data_->attributes) {
    // A null name matches nothing, so such a call appends an attribute with an empty name below.
    if (name != nullptr && XmlNamesEqual(attribute.name, name)) {
      attribute.value = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      return;
    }
  }
  AddAttribute(name, value);
}

void XmlNode::AddText(const char* text) {
  if (data_ != nullptr) kw::xml::AppendTextData(data_, text != nullptr ? text : "");
}

void XmlNode::UpdateText(const char* text) {
  if (data_ == nullptr) return;
  if (data_->texts.empty()) {
    AddText(text);
  } else {
    // Replaces the first text and leaves further ones, and the order list, as they are.
    data_->texts.front() = text != nullptr ? text : "";
  }
}

void XmlNode::AddClear(const char* value, const char* openTag, const char* closeTag) {
  if (data_ == nullptr) return;
  XmlClear clear;
  // An empty value is stored as none, the same form the parser gives an empty section.
  if (value != nullptr && *value != '\0') clear.value = value;
  clear.openTag = openTag != nullptr ? openTag : "<![CDATA[";
  clear.closeTag = closeTag != nullptr ? closeTag : "]]>";
  kw::xml::AppendClearData(data_, std::move(clear));
}

void XmlNode::DeleteNode() {
  if (data_ == nullptr) return;
  std::vector<XmlNodeData*> released;
  if (data_->parent != nullptr) {
    Unlink(data_);
    released.push_back(data_);  // the parent's reference; ours keeps the data alive
  }
  // Clearing the node itself, not just this handle, is what lets other handles on it see it
  // emptied.
  ClearContent(data_, released);
  data_->name.reset();
  data_->isDeclaration = false;
  // Released once the node is already unlinked and empty; a child that another handle holds goes
  // on as a separate tree.
  for (XmlNodeData* node : released) Release(node);
}
