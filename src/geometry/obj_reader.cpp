// The Wavefront object-file reader of MayaModel: layout detection (exporter names or "G OBJ..."
// group pairs), part counts, the count pass, the allocation and the parse of the grouped or the
// general layout. The file is held in memory and read once per pass.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "geometry/part_names.h"
#include "geometry/text_numbers.h"
#include "geometry/wavefront_models.h"

namespace {

constexpr size_t kNotFound = std::string::npos;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Trims blanks (and trailing NULs) and turns every run of spaces into one tab, in place (as
// TrimBlanks and SpaceRunsToTabs do).
void TrimAndTabSpaceRuns(std::string& line) {
  while (!line.empty() && line.back() == '\0') line.pop_back();
  size_t a = 0, b = line.size();
  while (a < b && IsBlankChar(line[a])) ++a;
  while (b > a && IsBlankChar(line[b - 1])) --b;
  size_t w = 0;
  bool inRun = false;
  for (size_t i = a; i < b; ++i) {
    const char c = line[i];
    if (c == ' ') {
      inRun = true;
      continue;
    }
    if (inRun && w > 0) line[w++] = '\t';
    inRun = false;
    line[w++] = c;
  }
  line.resize(w);
  while (!line.empty() && IsBlankChar(line.back())) line.pop_back();
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool EqualNoCase(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return i == a.size() && b[i] == '\0';
}

// A cursor over the bytes of an object file with its three line readers.
class ObjLines {
 public:
  explicit ObjLines(const std::string& bytes) : bytes_(bytes) {}
  void Rewind() { position_ = 0; }

  // Up to a line feed, carriage return, NUL or the end; upper case, blanks for tabs, one blank per
  // run, characters below 32 and above 127 dropped; a blank at the end of a terminated line.
  bool UpperLine(std::string& line) {
    line.clear();
    if (position_ >= bytes_.size()) return false;
    bool terminated = false;
    while (position_ < bytes_.size()) {
      const char c = bytes_[position_++];
      if (c == '\n' || c == '\r' || c == '\0') {
        terminated = c != '\0';
        break;
      }
      const unsigned char u = static_cast<unsigned char>(c == '\t' ? ' ' : c);
      if (u < 32 || u >= 128) continue;
      if (u == ' ' && !line.empty() && line.back() == ' ') continue;
      line += Upper(static_cast<char>(u));
    }
    if (terminated && (line.empty() || line.back() != ' ')) line += ' ';
    return true;
  }

  // Up to a line feed; upper case, blanks for tabs, characters below 32 and above 127 dropped.
  bool BufferLine(std::string& line) {
    line.clear();
    if (position_ >= bytes_.size()) return false;
    while (position_ < bytes_.size()) {
      const char c = bytes_[position_++];
      if (c == '\n') break;
      const unsigned char u = static_cast<unsigned char>(c == '\t' ? ' ' : c);
      if (u < 32 || u >= 128) continue;
      line += Upper(static_cast<char>(u));
    }
    return !(line.empty() && position_ >= bytes_.size());
  }

  // The next non-empty line, trimmed, with every run of spaces turned into one tab (as
  // ReadTextLine with spaces to tabs): its fields are separated by `separator`. A plain line (single
  // blanks between fields) is given as it stands, with blanks as separators; false at the end.
  bool TextLine(std::string_view& view, char& separator) {
    const char* data = bytes_.data();
    const size_t size = bytes_.size();
    size_t start = position_;
    for (;;) {
      if (start >= size) {
        position_ = start;
        return false;
      }
      size_t end = start;
      while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
      size_t next = end;
      if (next < size) {
        next += data[next] == '\r' && next + 1 < size && data[next + 1] == '\n' ? 2 : 1;
      }
      if (end == start) {  // an empty line is skipped
        start = next;
        continue;
      }
      position_ = next;
      size_t a = start, b = end;
      while (b > a && data[b - 1] == '\0') --b;
      while (a < b && IsBlankChar(data[a])) ++a;
      while (b > a && IsBlankChar(data[b - 1])) --b;
      bool plain = true;
      for (size_t i = a; i < b && plain; ++i) {
        const char c = data[i];
        plain = !(c == '\t' || c == '\f' || c == '\v' || c == '\0' || (c == ' ' && data[i + 1] == ' '));
      }
      if (plain) {
        view = std::string_view(data + a, b - a);
        separator = ' ';
        return true;
      }
      line_.assign(data + start, end - start);
      TrimAndTabSpaceRuns(line_);
      view = line_;
      separator = '\t';
      return true;
    }
  }

  // True for a line that can hold neither an exporter name nor a group line: a vertex, normal,
  // texture or face line of numbers and references.
  bool NextLineIsNumeric() const {
    const char* data = bytes_.data();
    const size_t size = bytes_.size();
    size_t i = position_;
    while (i < size && (data[i] == ' ' || data[i] == '\t')) ++i;
    if (i >= size) return false;
    const char first = data[i] | 0x20;
    if (first != 'v' && first != 'f') return false;
    ++i;
    if (i < size && ((data[i] | 0x20) == 'n' || (data[i] | 0x20) == 't')) ++i;
    if (i >= size || (data[i] != ' ' && data[i] != '\t')) return false;
    for (; i < size && data[i] != '\n' && data[i] != '\r' && data[i] != '\0'; ++i) {
      const char c = data[i];
      if (!((c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '.' || c == '-' || c == '+' || c == '/' ||
            c == 'e' || c == 'E'))
        return false;
    }
    return true;
  }
  // Steps over the next line as UpperLine would.
  void SkipLine() {
    while (position_ < bytes_.size()) {
      const char c = bytes_[position_++];
      if (c == '\n' || c == '\r' || c == '\0') break;
    }
  }

 private:
  const std::string& bytes_;
  size_t position_ = 0;
  std::string line_;
};

// The first fields of a TextLine, each trimmed, and the CountLineFields count (of which only the
// first few matter here).
class Fields {
 public:
  static constexpr size_t kKept = 6;
  Fields(std::string_view line, char separator) {
    if (line.empty()) return;
    size_t start = 0;
    bool counting = true;
    for (size_t n = 0;; ++n) {
      const size_t cut = line.find(separator, start);
      const std::string_view raw = line.substr(start, (cut == kNotFound ? line.size() : cut) - start);
      size_t a = 0, b = raw.size();
      while (a < b && IsBlankChar(raw[a])) ++a;
      while (b > a && IsBlankChar(raw[b - 1])) --b;
      const std::string_view field = raw.substr(a, b - a);
      if (n < kKept) fields_[n] = field;
      // An empty field between two tabs is marked and counts; a blank one ends the count.
      if (counting && field.empty() && !raw.empty()) counting = false;
      if (counting) ++count_;
      if (cut == kNotFound || n + 1 >= kKept) break;
      start = cut + 1;
    }
  }
  std::string_view operator[](size_t n) const { return n < kKept ? fields_[n] : std::string_view(); }
  int32_t Count() const { return count_; }

 private:
  std::array<std::string_view, kKept> fields_{};
  int32_t count_ = 0;
};

// The first field of a TextLine, trimmed.
std::string_view FirstField(std::string_view line, char separator) {
  std::string_view field = line.substr(0, line.find(separator));
  size_t a = 0, b = field.size();
  while (a < b && IsBlankChar(field[a])) ++a;
  while (b > a && IsBlankChar(field[b - 1])) --b;
  return field.substr(a, b - a);
}

double FieldNumber(std::string_view field) { return kw::geometry::ParseDouble(field); }

int32_t FieldInt(std::string_view field) { return kw::geometry::ParseInt(field.substr(0, field.find('/'))); }

// The 0-based index of a 1-based reference (the least reference stays the least index).
int32_t ZeroBased(int32_t reference) {
  return reference == std::numeric_limits<int32_t>::min() ? reference : reference - 1;
}

// First field of a blank-separated upper-case line, and whether it has at most one field.
std::string_view BlankField0(const std::string& line) { return std::string_view(line).substr(0, line.find(' ')); }
int BlankFieldCount(const std::string& line) {
  int n = 0;
  size_t start = 0;
  for (;;) {
    const size_t blank = line.find(' ', start);
    const size_t end = blank == kNotFound ? line.size() : blank;
    if (end == start) break;
    ++n;
    if (blank == kNotFound) break;
    start = blank + 1;
  }
  return n;
}

// The position after the next blank, tab or '/' that no blank or tab follows; kNotFound when none.
size_t NextObjToken(const std::string& line, size_t position) {
  if (position == kNotFound) return kNotFound;
  for (size_t i = position; i + 1 < line.size(); ++i) {
    const char c = line[i];
    if ((c == ' ' || c == '\t' || c == '/') && line[i + 1] != ' ' && line[i + 1] != '\t') return i + 1;
  }
  return kNotFound;
}

double NumberAt(const std::string& line, size_t position) {
  return position == kNotFound ? 0.0 : kw::geometry::ParseDouble(line.c_str() + position);
}
int32_t IntAt(const std::string& line, size_t position) {
  return position == kNotFound ? 0 : kw::geometry::ParseInt(line.c_str() + position);
}

// The three numbers after a line's keyword ("v x y z", "vn x y z"); 0 for any that is missing.
void ThreeNumbersAfterKeyword(const std::string& line, float out[3]) {
  size_t at = NextObjToken(line, 0);
  for (int k = 0; k < 3; ++k) {
    out[k] = static_cast<float>(NumberAt(line, at));
    at = NextObjToken(line, at);
  }
}

constexpr const char* kGeneralExporters[] = {"SKETCHUP", "CHEETAH3D", "3DS", "MAX2OBJ",
                                             "WAVEFRONT", "LIGHTWAVE", "UVMAPPER", "HEADUS"};

}  // namespace

bool MayaModel::ReadObjText(const std::string& bytes) {
  graphicsType = kGraphicsMaya;
  crossroadsLayout = false;
  generalLayout = false;
  normalsMissing = false;
  ObjLines lines(bytes);
  std::string line;
  std::string_view view;
  char separator = ' ';

  // Layout detection.
  int32_t pairs = 0;
  {
    bool have = lines.UpperLine(line);
    for (int skipped = 0; have && skipped < 1000; ++skipped) {
      const std::string_view first = BlankField0(line);
      const bool hashes = !first.empty() && first.find_first_not_of('#') == std::string_view::npos;
      if (!(first.empty() || (hashes && BlankFieldCount(line) <= 1))) break;
      have = lines.UpperLine(line);
    }
    bool open = false;
    bool named = false;
    for (; have && !named; have = lines.UpperLine(line)) {
      // Lines of numbers name no exporter and open no group: step over them without reading.
      while (lines.NextLineIsNumeric()) lines.SkipLine();
      if (!open) {
        if (line.find("CROSSROADS") != kNotFound) {
          crossroadsLayout = true;
          named = true;
          break;
        }
        for (const char* exporter : kGeneralExporters) {
          if (line.find(exporter) != kNotFound) {
            generalLayout = true;
            named = true;
            break;
          }
        }
        if (named) break;
      }
      if (BlankField0(line) == "G") {
        const size_t second = line.find(' ');
        if (second != kNotFound && line.compare(second + 1, 3, "OBJ") == 0) {
          if (!open) ++pairs;
          open = !open;
        }
      }
    }
    if (!named && pairs == 0) generalLayout = true;
    if (named) pairs = -1;
  }
  const bool general = crossroadsLayout || generalLayout;

  // Part count.
  lines.Rewind();
  int32_t parts = pairs;
  if (crossroadsLayout) {
    int32_t blocks = 0, uses = 0;
    bool blockOpen = false;
    while (lines.BufferLine(line)) {
      if (StartsWith(line, "V ") && !blockOpen) {
        ++blocks;
        blockOpen = true;
      } else if (StartsWith(line, "G ")) {
        blockOpen = false;
      }
      if (StartsWith(line, "USE")) ++uses;
    }
    parts = std::max(blocks, uses);
  }

  // Count pass (with the general layout's part count: every usemtl line opens a part, a face
  // line the first part when none is open yet).
  std::vector<int32_t> counts(parts > 0 ? static_cast<size_t>(parts) : 0, 0);
  int64_t vertexTotal = 0, normalTotal = 0;
  lines.Rewind();
  if (general) {
    int64_t current = -1;
    int64_t opened = 0;
    while (lines.TextLine(view, separator)) {
      const std::string_view key = FirstField(view, separator);
      if (EqualNoCase(key, "v")) {
        ++vertexTotal;
      } else if (EqualNoCase(key, "vn")) {
        ++normalTotal;
      } else if (EqualNoCase(key, "usemtl")) {
        ++current;
        ++opened;
      } else if (EqualNoCase(key, "f")) {
        if (current < 0) current = 0;
        if (opened == 0) opened = 1;
        if (generalLayout && static_cast<size_t>(current) >= counts.size()) counts.resize(static_cast<size_t>(current) + 1, 0);
        if (current < static_cast<int64_t>(counts.size())) ++counts[static_cast<size_t>(current)];
      }
    }
    if (generalLayout) {
      parts = static_cast<int32_t>(std::min<int64_t>(opened, INT32_MAX));
      counts.resize(static_cast<size_t>(parts), 0);
    }
  } else {
    size_t current = 0;
    bool facesSinceVertex = false;
    while (lines.BufferLine(line)) {
      if (StartsWith(line, "V ")) {
        if (facesSinceVertex) ++current;
        facesSinceVertex = false;
        ++vertexTotal;
      } else if (StartsWith(line, "VN")) {
        ++normalTotal;
      } else if (StartsWith(line, "F ")) {
        facesSinceVertex = true;
        if (current < counts.size()) ++counts[current];
      }
    }
  }
  if (parts <= 0) {
    ClearMesh();
    return false;
  }
  const size_t p = static_cast<size_t>(parts);
  vertexTotal = std::min<int64_t>(vertexTotal, INT32_MAX / 3);
  normalTotal = std::min<int64_t>(normalTotal, INT32_MAX / 3);
  vertexCount = static_cast<int32_t>(vertexTotal);
  normalCount = static_cast<int32_t>(normalTotal);
  if (general && normalCount < vertexCount) {
    normalsMissing = true;
    normalCount = vertexCount;
  }

  // Allocation.
  AllocateParts(parts);
  partTransforms.clear();
  for (size_t i = 0; i < p; ++i) {
    faces[i].assign(static_cast<size_t>(counts[i]), GeometryFace{3, {0, 0, 0, 0}});
    faceNormals[i].assign(static_cast<size_t>(counts[i]), FaceNormals{0, 0, 0});
  }
  vertices.assign(static_cast<size_t>(vertexCount) * 3, 0.0f);
  normals.assign(static_cast<size_t>(normalCount) * 3, 0.0f);
  partNames.assign(p, std::string());
  partMaterialNames.assign(p, std::string());
  std::vector<int32_t> filled(p, 0);

  // Parse.
  lines.Rewind();
  if (general) {
    float centroid[3] = {0, 0, 0}, minimum[3] = {1e8f, 1e8f, 1e8f}, maximum[3] = {-1e8f, -1e8f, -1e8f};
    int32_t readVertices = 0, readNormals = 0;
    size_t current = 0;
    bool facesRead = false;
    int64_t named = -1;
    while (lines.TextLine(view, separator)) {
      const Fields f(view, separator);
      if (EqualNoCase(f[0], "v")) {
        if (readVertices >= vertexCount) continue;
        float* v = &vertices[static_cast<size_t>(readVertices) * 3];
        for (int c = 0; c < 3; ++c) {
          v[c] = static_cast<float>(FieldNumber(f[static_cast<size_t>(c) + 1]));
          minimum[c] = std::min(minimum[c], v[c]);
          maximum[c] = std::max(maximum[c], v[c]);
          centroid[c] = (v[c] + static_cast<float>(readVertices) * centroid[c]) / static_cast<float>(readVertices + 1);
        }
        ++readVertices;
      } else if (EqualNoCase(f[0], "vn")) {
        if (readNormals >= vertexCount || readNormals >= normalCount) continue;
        float* n = &normals[static_cast<size_t>(readNormals) * 3];
        for (int c = 0; c < 3; ++c) n[c] = static_cast<float>(FieldNumber(f[static_cast<size_t>(c) + 1]));
        ++readNormals;
      } else if (EqualNoCase(f[0], "f")) {
        while (current < p && filled[current] >= counts[current]) ++current;
        if (current >= p) continue;  // beyond the counted parts
        const int32_t references = std::clamp(f.Count() - 1, 0, 4);
        GeometryFace& face = faces[current][static_cast<size_t>(filled[current])];
        FaceNormals& triple = faceNormals[current][static_cast<size_t>(filled[current])];
        face.count = references;
        for (int32_t r = 0; r < references; ++r) {
          const int32_t index = ZeroBased(FieldInt(f[static_cast<size_t>(r) + 1]));
          face.index[r] = index;
          if (r < 3) triple[static_cast<size_t>(r)] = index;
        }
        ++filled[current];
        facesRead = true;
      } else if (EqualNoCase(f[0], "usemtl")) {
        named = named < 0 ? (facesRead ? 1 : 0) : named + 1;
        if (named < parts) partMaterialNames[static_cast<size_t>(named)] = kw::geometry::PartNameField(std::string(f[1]));
      }
    }
    const float extent = maximum[2] - minimum[2];
    if (extent > 10.0f) {
      for (int32_t k = 0; k < readVertices; ++k) {
        float* v = &vertices[static_cast<size_t>(k) * 3];
        v[0] = (v[0] - centroid[0]) / extent;
        v[1] = (v[1] - centroid[1]) / extent;
        v[2] = (v[2] - maximum[2]) / extent;
      }
    }
    std::copy_n(centroid, 3, vertexStatistics);
    std::copy_n(minimum, 3, vertexStatistics + 3);
    std::copy_n(maximum, 3, vertexStatistics + 6);
  } else {
    size_t current = 0;
    bool facesSinceVertex = false;
    int32_t readVertices = 0, readNormals = 0;
    int slashes = -1;  // decided at the first face line
    std::vector<bool> namedPart(p, false);
    auto closePart = [&] {
      if (current < p) partFaceCounts[current] = filled[current];
    };
    while (lines.BufferLine(line)) {
      if (StartsWith(line, "V ")) {
        if (facesSinceVertex) {
          closePart();
          ++current;
        }
        facesSinceVertex = false;
        float v[3];
        ThreeNumbersAfterKeyword(line, v);
        if (readVertices < vertexCount) std::copy_n(v, 3, &vertices[static_cast<size_t>(readVertices) * 3]);
        ++readVertices;
        if (current < p && !namedPart[current]) {
          namedPart[current] = true;
          partNames[current] = kw::geometry::PartNameField("Obj_Obj_1#" + std::to_string(parts - static_cast<int32_t>(current)));
        }
      } else if (StartsWith(line, "VN")) {
        float n[3];
        ThreeNumbersAfterKeyword(line, n);
        if (readNormals < normalCount) std::copy_n(n, 3, &normals[static_cast<size_t>(readNormals) * 3]);
        ++readNormals;
      } else if (StartsWith(line, "US")) {
        const size_t separator = line.find_first_of(" \t");
        if (current < p && separator != kNotFound)
          partMaterialNames[current] = kw::geometry::PartNameField(line.substr(separator + 1));
      } else if (StartsWith(line, "F ")) {
        facesSinceVertex = true;
        if (slashes < 0) slashes = line.find('/') != kNotFound ? 1 : 0;
        if (current >= p || filled[current] >= counts[current]) continue;
        int32_t v[3], n[3];
        size_t at = NextObjToken(line, 0);
        for (int r = 0; r < 3; ++r) {
          v[r] = ZeroBased(IntAt(line, at));
          if (slashes == 1) {
            at = NextObjToken(line, at);
            at = NextObjToken(line, at);
            n[r] = ZeroBased(IntAt(line, at));
          } else {
            n[r] = v[r];
          }
          at = NextObjToken(line, at);
        }
        bool kept = true;
        for (int r = 0; r < 3; ++r) kept = kept && v[r] >= 0 && v[r] < vertexCount;
        static constexpr int kTurns[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
        for (int t = 0; t < 3 && kept; ++t) {
          const int a = kTurns[t][0], b = kTurns[t][1], c = kTurns[t][2];
          if (n[b] < 0 || n[b] >= normalCount) {
            kept = false;
            break;
          }
          const float* va = &vertices[static_cast<size_t>(v[a]) * 3];
          const float* vb = &vertices[static_cast<size_t>(v[b]) * 3];
          const float* vc = &vertices[static_cast<size_t>(v[c]) * 3];
          const float e1[3] = {vb[0] - va[0], vb[1] - va[1], vb[2] - va[2]};
          const float e2[3] = {vc[0] - vb[0], vc[1] - vb[1], vc[2] - vb[2]};
          const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
          float* normal = &normals[static_cast<size_t>(n[b]) * 3];
          if (normal[0] * face[0] + normal[1] * face[1] + normal[2] * face[2] < 0.0f)
            for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
        }
        if (!kept) continue;
        GeometryFace& record = faces[current][static_cast<size_t>(filled[current])];
        record.count = 3;
        std::copy_n(v, 3, record.index);
        std::copy_n(n, 3, faceNormals[current][static_cast<size_t>(filled[current])].data());
        ++filled[current];
      }
    }
    closePart();
  }
  for (size_t i = 0; i < p; ++i) {
    faces[i].resize(static_cast<size_t>(filled[i]));
    faceNormals[i].resize(static_cast<size_t>(filled[i]));
    partFaceCounts[i] = filled[i];
  }
  if (general && normalsMissing)
    for (int32_t i = 0; i < parts; ++i) ComputeSmoothNormals(i);
  RotateGeometry();
  segmentScale[0] = segmentScale[1] = segmentScale[2] = 1.0f;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::copy_n(identity, 16, poseMatrix);
  ValidateMesh();
  return true;
}
