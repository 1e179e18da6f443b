// Lists of more than 255 entries kept as a chain of parameters, NAME, NAME2, NAME3, ... of at most
// 255 entries each (a C3D dimension is one byte): the analog and EMG labels, descriptions and
// units, their scales, offsets and baselines, and the POINT type lists.
#include <algorithm>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"

namespace {

constexpr int kMostParts = C3DFile::kMostChainParts;
constexpr std::size_t kEntriesPerPart = 255;

std::string PartName(const char* name, int part) { return C3DFile::ChainPartName(name, part); }

// Calls write(part name, first entry, entries) for each part of a list of count entries (an empty
// list is one empty part) and answers the number of the part after the last.
template <typename Write>
int ForEachPart(const char* name, std::size_t count, Write write) {
  int part = 1;
  for (std::size_t first = 0; part == 1 || first < count; first += kEntriesPerPart, ++part)
    write(PartName(name, part), first, std::min(kEntriesPerPart, count - std::min(first, count)));
  return part;
}

}  // namespace

std::string C3DFile::ChainPartName(const std::string& name, int part) {
  return part == 1 ? name : NumberedName(name, part);
}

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
  const int next =
      ForEachPart(name, texts.size(), [&](const std::string& part, std::size_t first, std::size_t count) {
        const auto from = texts.begin() + static_cast<std::ptrdiff_t>(first);
        WriteTextListParameter(part, group,
                               std::vector<std::string>(from, from + static_cast<std::ptrdiff_t>(count)),
                               width, description);
      });
  // Parts an earlier, longer list left go.
  DeleteChain(name, group, next);
}

bool C3DFile::ReadNumberChain(const char* group, const char* name, std::vector<float>& out) {
  out.clear();
  std::vector<float> part;
  for (int n = 1; n <= kMostParts; ++n) {
    if (!GetParameterFloats(PartName(name, n), group, part)) return n > 1;
    out.insert(out.end(), part.begin(), part.end());
  }
  return true;
}

void C3DFile::WriteFloatChain(const char* name, const char* group, const std::vector<float>& values,
                              const char* description) {
  const int next =
      ForEachPart(name, values.size(), [&](const std::string& part, std::size_t first, std::size_t count) {
        const int dims[1] = {static_cast<int>(count)};
        WriteFloatParameter(part, group, dims, values.data() + first, description);
      });
  DeleteChain(name, group, next);
}

void C3DFile::WriteIntChain(const char* name, const char* group, const std::vector<int16_t>& values,
                            const char* description) {
  const int next =
      ForEachPart(name, values.size(), [&](const std::string& part, std::size_t first, std::size_t count) {
        WriteIntListParameter(part, group, static_cast<int>(count), values.data() + first, description);
      });
  DeleteChain(name, group, next);
}

void C3DFile::DeleteChain(const char* name, const char* group, int fromPart) {
  for (int part = fromPart; part <= kMostParts && DeleteParameter(PartName(name, part), group); ++part) {
  }
}
