// Text lists of more than 255 rows kept as a chain of parameters, NAME, NAME2, NAME3, ... of at
// most 255 rows each (a C3D dimension is one byte): the analog labels, descriptions and units.
#include <algorithm>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"

namespace {

// 65535 channels need at most 258 parts.
constexpr int kMostParts = 300;
constexpr int kRowsPerPart = 255;

std::string PartName(const char* name, int part) { return part == 1 ? std::string(name) : NumberedName(name, part); }

}  // namespace

bool C3DFile::ReadTextChain(const char* group, const char* name, const char* alternative,
                            std::vector<std::string>& out, int32_t* sizes) {
  if (!ReadTextRows(group, name, alternative, out)) return false;
  int32_t rows = m_LastFound.dimensions[1];
  int32_t width = m_LastFound.dimensions[0];
  std::vector<std::string> part;
  for (int n = 2; n <= kMostParts; ++n) {
    const std::string next = PartName(name, n);
    if (!ReadTextRows(group, next.c_str(), nullptr, part)) break;
    rows += m_LastFound.dimensions[1];
    width = std::max(width, m_LastFound.dimensions[0]);
    out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  if (sizes != nullptr) {
    sizes[0] = rows;
    sizes[1] = width;
  }
  return true;
}

void C3DFile::WriteTextChain(const char* name, const char* group, const std::vector<std::string>& texts, int width,
                             const char* description) {
  int part = 1;
  for (size_t first = 0; part == 1 || first < texts.size(); first += kRowsPerPart, ++part) {
    const auto from = texts.begin() + static_cast<std::ptrdiff_t>(std::min(first, texts.size()));
    const auto to = texts.begin() + static_cast<std::ptrdiff_t>(std::min(first + kRowsPerPart, texts.size()));
    WriteTextListParameter(PartName(name, part), group, std::vector<std::string>(from, to), width, description);
  }
  // Parts an earlier, longer list left go.
  DeleteTextChain(name, group, part);
}

void C3DFile::DeleteTextChain(const char* name, const char* group, int fromPart) {
  for (int part = fromPart; part <= kMostParts && DeleteParameter(PartName(name, part), group); ++part) {
  }
}
