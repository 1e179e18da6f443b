/*
 * Reduces a VRML file to one line of text, parses its bracket blocks into a tree and answers
 * lookups on that tree. ReadBytes drives it: ReduceVrmlText normalises blanks and looks for the
 * header, BlockParser builds the nodes, and ParseFields classifies a block once its nested blocks
 * are done. Collect then lists the shapes, and the Find methods follow their children and USE
 * names on demand. Node texts are views into the reduced text or into the node's own string, so
 * neither may be moved or resized while the tree lives.
 */
#include "geometry/vrml_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/text_catalogue.h"
#include "geometry/model_folder.h"
#include "geometry/text_numbers.h"

namespace {

constexpr size_t kNone = std::string::npos;
// Counted in characters written to the reduced text; after that many, the comment text gathered so
// far is tested for the header and dropped.
constexpr size_t kChunkCharacters = 64765;
constexpr int32_t kMessageMissingBrackets = 21036;
constexpr int32_t kMessageNotVrml = 21037;

// The next number after a position: after the first blank at or after it, the first character
// that starts a number (a digit or '-', or a '+' or '.' that a digit, or ".digit", follows).
// kNone when there is none.
size_t NextNumberAt(std::string_view text, size_t position) {
  // Accepting kNone lets callers chain reads: after one read finds nothing, the following ones
  // find nothing either.
  if (position == kNone || position >= text.size()) return kNone;
  // Going to the next blank first skips the keyword or number that position stands on. In "point 1
  // 2", position 0 leads to the 1 at 6, and position 6 leads to the 2 at 8.
  const size_t blank = text.find(' ', position);
  if (blank == kNone) return kNone;
  const char* data = text.data();
  const size_t size = text.size();
  for (size_t i = blank + 1; i < size; ++i) {
    const char c = data[i];
    if ((c >= '0' && c <= '9') || c == '-') return i;
    if ((c == '.' || c == '+') && i + 1 < size) {
      const char d = data[i + 1];
      if ((d >= '0' && d <= '9') || (c == '+' && d == '.' && i + 2 < size && data[i + 2] >= '0' && data[i + 2] <= '9'))
        return i;
    }
  }
  return kNone;
}

// The number's text: from its start to the next blank (or the end of the text).
std::string_view NumberText(std::string_view text, size_t position) {
  const size_t end = text.find(' ', position);
  return text.substr(position, (end == kNone ? text.size() : end) - position);
}

// Reads the number after position; position moves to it. False (position kNone) when none.
bool NextDouble(std::string_view text, size_t& position, double& value) {
  position = NextNumberAt(text, position);
  if (position == kNone) return false;
  value = kw::geometry::ParseDouble(NumberText(text, position));
  return true;
}

bool NextInt(std::string_view text, size_t& position, int32_t& value) {
  position = NextNumberAt(text, position);
  if (position == kNone) return false;
  value = kw::geometry::ParseInt(NumberText(text, position));
  return true;
}

// Reads "keyword x y z [angle]": the four numbers of a rotation (missing ones 0).
void ReadRotation(std::string_view text, size_t position, float axis[3], float& angle) {
  double v[4] = {0, 0, 0, 0};
  size_t at = position;
  // When the text runs out, at becomes kNone, so the remaining values are 0 as well.
  for (double& x : v) {
    if (!NextDouble(text, at, x)) x = 0;
  }
  for (int i = 0; i < 3; ++i) axis[i] = static_cast<float>(v[i]);
  // The file gives the angle in radians and the record holds degrees: 1.5708 becomes about 90.
  angle = static_cast<float>(v[3] * 180.0 / 3.14159265359);
}

// Reads up to three numbers: x when found, y and z only when y is; the count found (0 to 2+).
int ReadTriple(std::string_view text, size_t position, float target[3]) {
  size_t at = position;
  double x = 0, y = 0, z = 0;
  if (!NextDouble(text, at, x)) return 0;
  target[0] = static_cast<float>(x);
  if (!NextDouble(text, at, y)) return 1;
  target[1] = static_cast<float>(y);
  // A missing z still counts as success with 0, so callers test for at least 2 and not for 3.
  target[2] = NextDouble(text, at, z) ? static_cast<float>(z) : 0.0f;
  return 2;
}

// A number after the keyword, or -1 when none.
float NumberOrMinusOne(std::string_view text, size_t position) {
  // The -1 overwrites the field's default, and GrModelVRML takes it as "not given" for ambient
  // intensity and shininess.
  double v = 0;
  size_t at = position;
  return NextDouble(text, at, v) ? static_cast<float>(v) : -1.0f;
}

// Takes the numbers in threes until the text ends: "0 0 0 1 0 0" gives two points. Two numbers
// left over make a point with z 0, and a single one is dropped.
void ReadPoints(VRMLNode& node, size_t position) {
  size_t at = position;
  for (;;) {
    double x = 0, y = 0, z = 0;
    if (!NextDouble(node.text, at, x)) return;
    if (!NextDouble(node.text, at, y)) return;
    const bool haveZ = NextDouble(node.text, at, z);
    node.points.push_back({static_cast<float>(x), static_cast<float>(y), haveZ ? static_cast<float>(z) : 0.0f});
    if (!haveZ) return;
  }
}

// An index of -1 closes a polygon, and only then is it stored: "0 1 2 -1 3 4 5 6 -1" gives one
// triangle and one quad. Polygons with fewer than three indices are skipped, and no more than four
// indices are collected for one polygon.
void ReadPolygons(VRMLNode& node, size_t position) {
  size_t at = position;
  int32_t collected[4];
  int count = 0;
  int32_t index = 0;
  while (NextInt(node.text, at, index)) {
    if (index != -1) {
      if (count < 4) collected[count++] = index;
      continue;
    }
    if (count == 3) node.triangles.push_back({collected[0], collected[1], collected[2]});
    if (count == 4) node.quads.push_back({collected[0], collected[1], collected[2], collected[3]});
    count = 0;
  }
}

// The first position (from the text's second character) of every keyword ParseFields looks for,
// found in one pass over the text.
class KeywordIndex {
 public:
  // The trailing blanks matter: "scale " must not match the start of "scaleOrientation". Matching
  // is case-sensitive, and a keyword that ParseFields asks for must be listed here, as Find gives
  // kNone for others. Positions in this table are held as uint8_t, which limits it to 256 entries.
  static constexpr const char* kKeywords[] = {"children ", "geometry ", "solid ", "Transform", "rotation", "translation", "scale ", "center ", "scaleOrientation", "Material", "diffuseColor", "ambientIntensity", "shininess", "transparency", "specularColor", "emissiveColor", "Viewpoint", "point", "TextureCoordinate", "texCoordIndex", "Coordinate", "coordIndex", "Shape ", "Appearance ", "Switch ", "WhichChoice "};
  static constexpr size_t kCount = sizeof kKeywords / sizeof kKeywords[0];

  explicit KeywordIndex(std::string_view text) {
    first_.fill(kNone);
    // Both tables depend on the keywords alone, so they are built at the first call and shared by
    // all later ones. Grouping by first letter leaves few comparisons for each character.
    static const auto byLetter = [] {
      std::array<std::vector<uint8_t>, 256> table{};
      for (size_t k = 0; k < kCount; ++k) table[static_cast<unsigned char>(kKeywords[k][0])].push_back(static_cast<uint8_t>(k));
      return table;
    }();
    static const auto lengths = [] {
      std::array<size_t, kCount> l{};
      for (size_t k = 0; k < kCount; ++k) l[k] = std::strlen(kKeywords[k]);
      return l;
    }();
    size_t missing = kCount;
    const char* data = text.data();
    // Skipping character 0 loses nothing in a nested block, whose text begins with the blank after
    // a bracket or the one an earlier sibling collapsed to. The scan ends early once all keywords
    // are found.
    for (size_t i = 1; i < text.size() && missing > 0; ++i) {
      const std::vector<uint8_t>& candidates = byLetter[static_cast<unsigned char>(data[i])];
      for (uint8_t k : candidates) {
        // Only the first position counts, and a keyword that would run past the end must not reach
        // memcmp.
        if (first_[k] != kNone || i + lengths[k] > text.size()) continue;
        if (std::memcmp(data + i, kKeywords[k], lengths[k]) == 0) {
          first_[k] = i;
          --missing;
        }
      }
    }
  }
  // The keyword's first position, kNone when absent.
  size_t Find(const char* keyword) const {
    for (size_t k = 0; k < kCount; ++k)
      if (std::strcmp(kKeywords[k], keyword) == 0) return first_[k];
    return kNone;
  }

 private:
  std::array<size_t, kCount> first_{};
};

void ForEachDescendant(VRMLNode& node, const auto& action) {
  for (auto& child : node.children) {
    action(*child);
    ForEachDescendant(*child, action);
  }
}

// Runs after the nested blocks are parsed. Text ahead of a nested block belongs to that block, so
// in "Transform { translation 1 2 3 children [ ... ] }" the translation is read by the "children"
// node. The tests are ordered: a later match replaces the kind set by an earlier one.
void ParseFields(VRMLNode& node) {
  const std::string_view t = node.text;
  const KeywordIndex index(t);
  auto Find = [&index](std::string_view /*text*/, const char* keyword) { return index.Find(keyword); };
  if (Find(t, "children ") != kNone) node.kind = kVrmlChildren;
  if (Find(t, "geometry ") != kNone) node.kind = kVrmlGeometry;
  if (const size_t s = Find(t, "solid "); s != kNone) {
    const size_t from = s + 6;
    // Both TRUE and FALSE end at the first E, so the slice up to it is the whole word; only "TRUE"
    // sets the flag.
    const size_t e = t.find('E', from);
    node.solid = e != kNone && t.substr(from, e - from + 1) == "TRUE";
  }
  if (Find(t, "Transform") != kNone) node.kind = kVrmlTransform;

  GeometryTransform record;
  bool add = false;
  if (const size_t r = Find(t, "rotation"); r != kNone) {
    ReadRotation(t, r, record.rotationAxis, record.rotationAngle);
    add = true;
  }
  // The call stands before "|| add" so that the triple is read even when a record is already due.
  if (const size_t r = Find(t, "translation"); r != kNone) add = ReadTriple(t, r, record.translation) >= 2 || add;
  if (const size_t r = Find(t, "scale "); r != kNone) add = ReadTriple(t, r, record.scale) >= 2 || add;
  if (const size_t r = Find(t, "center "); r != kNone) add = ReadTriple(t, r, record.center) >= 2 || add;
  if (const size_t r = Find(t, "scaleOrientation"); r != kNone) {
    ReadRotation(t, r, record.scaleOrientationAxis, record.scaleOrientationAngle);
    add = true;
  }
  if (add) node.transforms.push_back(record);
  if (!node.transforms.empty()) {
    const std::vector<GeometryTransform>& own = node.transforms;
    // Inner blocks are parsed before outer ones, so each enclosing block puts its record in front
    // of those already there. A shape under outer A and inner B ends with A, B.
    ForEachDescendant(node, [&own](VRMLNode& d) { d.transforms.insert(d.transforms.begin(), own.begin(), own.end()); });
  }

  // A material block returns at the end of this branch, so the tests for points and coordinates
  // below never change its kind.
  if (Find(t, "Material") != kNone) {
    node.kind = kVrmlMaterial;
    if (const size_t k = Find(t, "diffuseColor"); k != kNone) {
      // With no number at all the default colour stays. With only two, blue becomes -1, which
      // makes GrModelVRML ignore the whole diffuse colour.
      size_t at = k;
      double v = 0;
      if (NextDouble(t, at, v)) {
        node.diffuseColor[0] = static_cast<float>(v);
        if (NextDouble(t, at, v)) {
          node.diffuseColor[1] = static_cast<float>(v);
          node.diffuseColor[2] = NextDouble(t, at, v) ? static_cast<float>(v) : -1.0f;
        }
      }
    }
    if (const size_t k = Find(t, "ambientIntensity"); k != kNone) node.ambientIntensity = NumberOrMinusOne(t, k);
    if (const size_t k = Find(t, "shininess"); k != kNone) node.shininess = NumberOrMinusOne(t, k);
    if (const size_t k = Find(t, "transparency"); k != kNone) node.transparency = NumberOrMinusOne(t, k);
    // A missing colour number keeps the default of that component and of the ones after it.
    for (auto [keyword, target] : {std::pair{"specularColor", node.specularColor}, std::pair{"emissiveColor", node.emissiveColor}}) {
      const size_t k = Find(t, keyword);
      if (k == kNone) continue;
      size_t at = k;
      double v = 0;
      for (int i = 0; i < 3 && NextDouble(t, at, v); ++i) target[i] = static_cast<float>(v);
    }
    return;
  }
  // "Viewpoint" contains "point", so without this test a viewpoint block would be read as a point
  // list.
  if (Find(t, "Viewpoint") == kNone) {
    if (const size_t k = Find(t, "point"); k != kNone) {
      node.kind = kVrmlPointList;
      ReadPoints(node, k);
      return;
    }
  }
  // "TextureCoordinate" contains "Coordinate" and has to be tested first, or texture coordinates
  // would be taken for vertex coordinates.
  if (Find(t, "TextureCoordinate") != kNone) {
    node.kind = kVrmlTextureCoordinate;
  } else if (Find(t, "texCoordIndex") != kNone) {
    node.kind = kVrmlTexCoordIndex;
  } else if (Find(t, "Coordinate") != kNone) {
    node.kind = kVrmlCoordinate;
  } else if (const size_t k = Find(t, "coordIndex"); k != kNone) {
    node.kind = kVrmlCoordIndex;
    ReadPolygons(node, k);
  } else if (Find(t, "Shape ") != kNone) {
    node.kind = kVrmlShape;
  } else if (Find(t, "Appearance ") != kNone) {
    node.kind = kVrmlAppearance;
  } else if (Find(t, "Switch ") != kNone) {
    node.kind = kVrmlSwitch;
  } else if (const size_t k = Find(t, "WhichChoice "); k != kNone) {
    node.kind = kVrmlWhichChoice;
    size_t at = k;
    int32_t value = -1;
    node.choice = NextInt(t, at, value) ? value : -1;
  }
}

// Parses the block opening at `open` of the reduced text. The node's text starts at prefixStart
// (after one blank when an earlier sibling collapsed there). Returns the position of its closing
// bracket, kNone after message 21036.
class BlockParser {
 public:
  BlockParser(std::string& text, int32_t& failure) : text_(text), failure_(failure) {}

  size_t Parse(VRMLNode& node, size_t prefixStart, bool collapsedBefore, size_t open, int32_t depth) {
    // The limit bounds this recursion and also the later walks over the tree, which recurse once
    // for each level. Too deep a file gets the same message as a missing bracket.
    if (depth > VRMLFile::kMaxDepth) return Fail();
    const char closer = text_[open] == '{' ? '}' : ']';
    size_t position = open + 1;
    bool hadChild = false;
    size_t close = kNone;
    for (;;) {
      // Looks for the block's own closing bracket after the last finished child. If another block
      // opens before it, that one is parsed first: in "{ a [ 1 ] b }" the [ ] block comes first,
      // and the search resumes after its bracket.
      close = text_.find(closer, position);
      if (close == kNone) return Fail();
      const size_t next = text_.find_first_of("{[", position);
      if (next == kNone || next > close) break;
      auto child = std::make_unique<VRMLNode>();
      child->parent = &node;
      // Taken before the move, which leaves child null. The node itself stays at its heap address
      // when the vector grows.
      VRMLNode& added = *child;
      node.children.push_back(std::move(child));
      const size_t childClose = Parse(added, position, hadChild, next, depth + 1);
      if (childClose == kNone) return kNone;
      hadChild = true;
      position = childClose + 1;
    }
    const size_t prefixLength = open - prefixStart + 1;
    if (hadChild) {
      // Holds the text up to the opening bracket, one blank for all nested blocks and what follows
      // the last of them. Text between two children is absent here, since it forms the start of
      // the later child's text.
      std::string& t = node.ownText;
      t.reserve((collapsedBefore ? 1 : 0) + prefixLength + (close - position) + 2);
      if (collapsedBefore) t += ' ';
      t.append(text_, prefixStart, prefixLength);
      t += ' ';
      t.append(text_, position, close - position + 1);
      node.text = t;
    } else {
      // A block without nested blocks is a run of the text; the blank an earlier sibling collapsed
      // to takes the place of that sibling's closing bracket, as in the reduced text itself.
      size_t from = prefixStart;
      if (collapsedBefore) {
        // The sibling is classified by now, so changing the last character of its text alters none
        // of its fields. Writing in place keeps the length, and with it all positions and views.
        text_[prefixStart - 1] = ' ';
        from = prefixStart - 1;
      }
      node.text = std::string_view(text_).substr(from, close - from + 1);
    }
    ParseFields(node);
    return close;
  }

 private:
  size_t Fail() {
    // Only the first failure is kept; the enclosing calls just pass kNone on.
    if (failure_ == 0) failure_ = kMessageMissingBrackets;
    return kNone;
  }
  std::string& text_;
  int32_t& failure_;  // the message of the first failure, 0 while none
};

int32_t SwitchChoice(const VRMLNode& node) {
  const VRMLNode* n = &node;
  for (;;) {
    if (n->kind == kVrmlSwitch) return n->choice;
    if (n->children.empty()) return -1;
    n = n->children.front().get();
  }
}

void Collect(VRMLNode& node, std::vector<VRMLNode*>& shapes) {
  if (node.kind == kVrmlSwitch) {
    const int32_t choice = SwitchChoice(node);
    if (choice >= 0 && static_cast<size_t>(choice) < node.children.size())
      Collect(*node.children[static_cast<size_t>(choice)], shapes);
  } else {
    for (auto& child : node.children) Collect(*child, shapes);
  }
  // A shape is added after whatever lies beneath it, otherwise in file order. That order gives the
  // part numbers in GrModelVRML. The pointers are not owned and last only as long as topLevel.
  if (node.kind == kVrmlShape) shapes.push_back(&node);
}

// The name after "prefix" in text, up to the next blank; empty when prefix is absent.
std::string NameAfter(std::string_view text, const char* prefix) {
  const size_t at = text.find(prefix);
  if (at == kNone) return {};
  const size_t from = at + std::strlen(prefix);
  const size_t end = text.find(' ', from);
  return std::string(text.substr(from, end == kNone ? kNone : end - from));
}

// When several children have the kind, the last one wins here, while FirstChildOfKind takes the
// first.
VRMLNode* LastChildOfKind(VRMLNode* node, int32_t kind) {
  VRMLNode* found = nullptr;
  for (auto& child : node->children)
    if (child->kind == kind) found = child.get();
  return found;
}

VRMLNode* FirstChildOfKind(VRMLNode* node, int32_t kind) {
  for (auto& child : node->children)
    if (child->kind == kind) return child.get();
  return nullptr;
}

}  // namespace

namespace kw::geometry {

// Writes one blank for a run of blanks, commas and line ends and puts blanks around brackets:
// "a{b" becomes " a { b". The number and name searches rely on this, as they recognise the end of
// a word only by a blank.
std::string ReduceVrmlText(const std::string& bytes, bool& valid) {
  valid = false;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8 + 2);
  out += ' ';
  std::string comment;
  size_t written = 0;
  bool inComment = false;
  bool lastBlank = false;
  auto endChunk = [&] {
    // The header may stand in any comment, not just on the first line. Comment characters do not
    // count as written, so a chunk never ends inside a comment and cannot split the header.
    if (comment.find(VRMLFile::kHeader) != kNone) valid = true;
    comment.clear();
    written = 0;
  };
  auto put = [&](char c) {
    out += c;
    ++written;
  };
  const char* data = bytes.data();
  const size_t size = bytes.size();
  for (size_t i = 0; i < size; ++i) {
    if (written >= kChunkCharacters) endChunk();
    const char ch = data[i];
    // A NUL ends the file's text; anything after it is ignored.
    if (ch == '\0') break;
    // A run of ordinary characters (33 to 127 but for the special ones) is written at once.
    if (!inComment) {
      size_t end = i;
      // Stops the run at the chunk's end, so that the test at the top of the loop sees the exact
      // count.
      const size_t limit = std::min(size, i + (kChunkCharacters - written));
      while (end < limit) {
        const unsigned char u = static_cast<unsigned char>(data[end]);
        if (u <= 32 || u > 127 || u == '#' || u == ',' || u == '[' || u == ']' || u == '{' || u == '}') break;
        ++end;
      }
      if (end > i) {
        out.append(data + i, end - i);
        written += end - i;
        lastBlank = false;
        i = end - 1;
        continue;
      }
    }
    const char c = ch == '\t' ? ' ' : ch;
    if (inComment) {
      comment += c;
      if (c == '\n') {
        inComment = false;
        // The line end that closes a comment also separates the words on both sides of it.
        if (!lastBlank) put(' ');
        lastBlank = true;
      }
      continue;
    }
    if (c == '#') {
      inComment = true;
      comment += c;
    } else if (c == ' ' || c == ',' || c == '\n') {
      if (!lastBlank) put(' ');
      lastBlank = true;
    } else if (c == '[' || c == ']' || c == '{' || c == '}') {
      if (!lastBlank) put(' ');
      put(c);
      put(' ');
      lastBlank = true;
    } else {
      const unsigned char u = static_cast<unsigned char>(c);
      // Characters that the run above leaves, such as a carriage return or a byte above 127, are
      // dropped.
      if (u >= 32 && u <= 127) put(c);
      lastBlank = false;
    }
  }
  // Tests the comments of the last, unfilled chunk; without this a short file would never count as
  // valid.
  endChunk();
  return out;
}

}  // namespace kw::geometry

VRMLFile::VRMLFile(const std::string& fileName) {
  const std::string path = kw::geometry::FindModelFile(fileName);
  std::string bytes;
  // The return leaves readError empty too, so a file that did not open shows only in valid being
  // false.
  if (path.empty() || !kw::geometry::ReadWholeFile(path, bytes)) return;
  ReadBytes(bytes);
}

void VRMLFile::ReadBytes(const std::string& bytes) {
  // The old nodes go before the text they point into is replaced.
  topLevel.clear();
  shapes.clear();
  scene_ = std::make_unique<std::string>(kw::geometry::ReduceVrmlText(bytes, valid));
  std::string& text = *scene_;
  readError.clear();
  if (!valid) {
    readError = GetMessageText(kMessageNotVrml);
    return;
  }
  int32_t failure = 0;
  BlockParser parser(text, failure);
  size_t position = 1;
  bool collapsed = false;
  for (;;) {
    const size_t open = text.find_first_of("{[", position);
    if (open == kNone) break;
    auto node = std::make_unique<VRMLNode>();
    const size_t close = parser.Parse(*node, position, collapsed, open, 1);
    // A failed block is dropped with everything nested in it; only top-level blocks completed
    // before it supply shapes.
    if (close == kNone) break;
    topLevel.push_back(std::move(node));
    position = close + 1;
    collapsed = true;
  }
  if (failure != 0) readError = GetMessageText(failure);
  CollectShapes();
}

void VRMLFile::CollectShapes() {
  shapes.clear();
  for (auto& node : topLevel) Collect(*node, shapes);
}

int64_t VRMLFile::FindFirstOfChars(const std::string& text, int64_t start, const std::string& chars) {
  // The sign is tested first, because a negative start cast to unsigned would become a huge
  // position.
  if (start < 0 || static_cast<uint64_t>(start) >= text.size()) return -1;
  const size_t at = text.find_first_of(chars, static_cast<size_t>(start));
  return at == kNone ? -1 : static_cast<int64_t>(at);
}

VRMLNode* VRMLFile::FindNodeWithText(VRMLNode* root, std::string_view text) {
  if (root == nullptr) return nullptr;
  if (root->text.find(text) != kNone) return root;
  for (auto& child : root->children)
    if (VRMLNode* found = FindNodeWithText(child.get(), text)) return found;
  return nullptr;
}

VRMLNode* VRMLFile::FindInTrees(std::string_view text) const {
  for (const auto& node : topLevel)
    if (VRMLNode* found = FindNodeWithText(node.get(), text)) return found;
  return nullptr;
}

VRMLNode* VRMLFile::FindGeometry(VRMLNode* shape) const {
  const std::string name = NameAfter(shape->text, "geometry USE ");
  if (shape->text.find("geometry USE ") != kNone) {
    // The search text must match the reduced text blank for blank: "geometry USE G" looks for
    // "geometry DEF G IndexedFaceSet". An unresolved name gives the shape itself, the mark for
    // "none".
    VRMLNode* found = FindInTrees("geometry DEF " + name + " IndexedFaceSet");
    return found ? found : shape;
  }
  VRMLNode* geometry = LastChildOfKind(shape, kVrmlGeometry);
  return geometry ? geometry : shape;
}

VRMLNode* VRMLFile::FindCoordIndex(VRMLNode* shape) const {
  VRMLNode* geometry = FindGeometry(shape);
  VRMLNode* faces = LastChildOfKind(geometry, kVrmlCoordIndex);
  return faces ? faces : shape;
}

VRMLNode* VRMLFile::FindPointList(VRMLNode* shape) const {
  VRMLNode* geometry = FindGeometry(shape);
  if (geometry == shape && shape->text.find("geometry USE ") != kNone) return shape;
  if (VRMLNode* coordinate = LastChildOfKind(geometry, kVrmlCoordinate)) {
    VRMLNode* points = FirstChildOfKind(coordinate, kVrmlPointList);
    return points ? points : shape;
  }
  // The reference can stand in the geometry's own text or at the start of a nested block's text:
  // in "coord USE P coordIndex [ ... ]" the coordIndex child holds it. The last child that has it
  // takes precedence.
  VRMLNode* holder = geometry->text.find("coord USE ") != kNone ? geometry : nullptr;
  for (auto& child : geometry->children)
    if (child->kind != kVrmlCoordinate && child->text.find("coord USE ") != kNone) holder = child.get();
  if (holder == nullptr) return shape;
  const std::string name = NameAfter(holder->text, "coord USE ");
  VRMLNode* coordinate = FindInTrees("coord DEF " + name + " Coordinate");
  if (coordinate == nullptr) return shape;
  VRMLNode* points = FirstChildOfKind(coordinate, kVrmlPointList);
  return points ? points : shape;
}

VRMLNode* VRMLFile::FindMaterial(VRMLNode* node) const {
  // Climbs from the shape towards the root, so the nearest level with a material wins. At one
  // level an inline Material found first is preferred to a later USE, and an unresolved USE lets
  // the search go on.
  for (VRMLNode* n = node; n != nullptr; n = n->parent) {
    VRMLNode* candidate = nullptr;
    for (auto& child : n->children) {
      if (child->kind != kVrmlAppearance) continue;
      for (auto& grandchild : child->children)
        if (grandchild->kind == kVrmlMaterial) candidate = grandchild.get();
      if (candidate == nullptr && child->text.find("material USE ") != kNone) {
        const std::string name = NameAfter(child->text, "material USE ");
        if (VRMLNode* found = FindInTrees("material DEF " + name + " Material")) return found;
      }
    }
    if (candidate != nullptr) return candidate;
  }
  return nullptr;
}

// Lists that no shape uses are counted too, so this is an upper size for the vertex array; places
// that BuildFromFile does not fill stay zero.
size_t VRMLFile::CountPoints() const {
  size_t total = 0;
  for (const auto& node : topLevel) {
    auto count = [&total](auto& self, const VRMLNode& n) -> void {
      if (n.kind == kVrmlPointList && n.parent != nullptr && n.parent->kind == kVrmlCoordinate) total += n.points.size();
      for (const auto& child : n.children) self(self, *child);
    };
    count(count, *node);
  }
  return total;
}
