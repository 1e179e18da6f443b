// Lists of more than 255 entries kept as a chain of parameters, NAME, NAME2, NAME3, ... of at most
// 255 entries each (a C3D dimension is one byte), fewer where the entries are wide: the analog and EMG labels, descriptions and
// units, their scales, offsets and baselines, the POINT type lists and the EVENT group's lists.
// Each chain written notes whether the section had room for it whole, and how much of it a reader
// finds (NoteListRoom), so that a save says what it could not hold.
#include <algorithm>
#include <span>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"

namespace {

constexpr int kMostParts = C3DFile::kMostChainParts;
// A record's "next" offset counts its dimensions (2 bytes), data, description (up to 255) and 5
// bytes more; read as a signed word it reaches 32767.
constexpr std::size_t kMostPartData = 32767 - 5 - 2 - 255;

std::string PartName(const char* name, int part) { return C3DFile::ChainPartName(name, part); }

// Calls write(part name, first entry, entries) for each part of a list of count entries of
// entryBytes each (an empty list is one empty part) and answers the number of the part after the
// last written; written is cleared when a write answers false (the section had no room for the
// part) or the chain would need more parts than a reader looks for. A reader stops at the first
// missing part, so none is written after it: held counts the entries of the parts before it.
template <typename Write>
int ForEachPart(const char* name, std::size_t count, std::size_t entryBytes, bool& written, std::size_t& held,
                Write write) {
  const std::size_t perPart = C3DFile::ChainPartEntries(entryBytes);
  int part = 1;
  written = true;
  held = 0;
  for (std::size_t first = 0; part == 1 || first < count; first += perPart, ++part) {
    const std::size_t entries = std::min(perPart, count - std::min(first, count));
    if (part > kMostParts || !write(PartName(name, part), first, entries)) {
      written = false;
      break;
    }
    held += entries;
  }
  return part;
}

// Whether each of values past the first held is the one a reader takes for a channel's entry it
// does not find: a scale of 1, an offset or baseline of 0. Lists without such a value never.
template <typename T>
bool UnheldReadTheSame(std::string_view group, std::string_view name, const std::vector<T>& values, std::size_t held) {
  if ((group != "ANALOG" && group != "EMG") || (name != "SCALE" && name != "OFFSET" && name != "BASELINES"))
    return false;
  const T missing = name == "SCALE" ? T(1) : T(0);
  return std::all_of(values.begin() + static_cast<std::ptrdiff_t>(std::min(held, values.size())), values.end(),
                     [&](T v) { return v == missing; });
}

}  // namespace

std::size_t C3DFile::ChainPartEntries(std::size_t entryBytes) {
  return std::clamp<std::size_t>(kMostPartData / std::max<std::size_t>(entryBytes, 1), 1, 255);
}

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

bool C3DFile::WriteTextChain(const char* name, const char* group, const std::vector<std::string>& texts,
                             int width, const char* description) {
  if (width <= 0)
    for (const auto& t : texts) width = std::max(width, static_cast<int>(std::min<std::size_t>(t.size(), 255)));
  width = std::clamp(width, 1, 255);
  bool written = true;
  OldList old;
  std::size_t held = 0;
  WriteChainKeepingOld(name, group, texts.size(), true, [&] {
    const int next = ForEachPart(
        name, texts.size(), static_cast<std::size_t>(width), written, held,
        [&](const std::string& part, std::size_t first, std::size_t count) {
          const auto from = texts.begin() + static_cast<std::ptrdiff_t>(first);
          return WriteTextListParameter(
                     part, group, std::vector<std::string>(from, from + static_cast<std::ptrdiff_t>(count)),
                     width, description) != nullptr;
        });
    // Parts an earlier, longer list left go.
    DeleteChain(name, group, next);
    return written;
  }, old);
  NoteListRoom(std::string(group) + ":" + name, texts.size(), written, held, old);
  return written;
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

bool C3DFile::WriteFloatChain(const char* name, const char* group, const std::vector<float>& values,
                              const char* description, int perEntry) {
  perEntry = std::max(perEntry, 1);
  const std::size_t step = static_cast<std::size_t>(perEntry);
  bool written = true;
  OldList old;
  std::size_t held = 0;
  WriteChainKeepingOld(name, group, values.size() / step, false, [&] {
    DeleteChain(name, group, ForEachPart(name, values.size() / step, step * 4, written, held,
                                 [&](const std::string& part, std::size_t first, std::size_t count) {
                                   const int pairs[2] = {perEntry, static_cast<int>(count)};
                                   const int list[1] = {static_cast<int>(count)};
                                   const std::span<const int> dims =
                                       perEntry > 1 ? std::span<const int>(pairs) : std::span<const int>(list);
                                   return WriteFloatParameter(part, group, dims, values.data() + first * step,
                                                              description) != nullptr;
                                 }));
    return written;
  }, old);
  NoteListRoom(std::string(group) + ":" + name, values.size() / step, written, held, old,
               step == 1 && UnheldReadTheSame(group, name, values, held));
  return written;
}

bool C3DFile::WriteIntChain(const char* name, const char* group, const std::vector<int16_t>& values,
                            const char* description) {
  bool written = true;
  OldList old;
  std::size_t held = 0;
  WriteChainKeepingOld(name, group, values.size(), false, [&] {
    DeleteChain(name, group, ForEachPart(name, values.size(), 2, written, held,
                                 [&](const std::string& part, std::size_t first, std::size_t count) {
                                   return WriteIntListParameter(part, group, static_cast<int>(count),
                                                                values.data() + first, description) != nullptr;
                                 }));
    return written;
  }, old);
  NoteListRoom(std::string(group) + ":" + name, values.size(), written, held, old,
               UnheldReadTheSame(group, name, values, held));
  return written;
}

bool C3DFile::WriteByteChain(const char* name, const char* group, const std::vector<uint8_t>& values,
                             const char* description) {
  bool written = true;
  OldList old;
  std::size_t held = 0;
  WriteChainKeepingOld(name, group, values.size(), false, [&] {
    DeleteChain(name, group, ForEachPart(
        name, values.size(), 1, written, held, [&](const std::string& part, std::size_t first, std::size_t count) {
          const int dims[1] = {static_cast<int>(count)};
          return WriteCharParameter(part, group, dims, reinterpret_cast<const char*>(values.data() + first),
                                    description, true) != nullptr;
        }));
    return written;
  }, old);
  NoteListRoom(std::string(group) + ":" + name, values.size(), written, held, old);
  return written;
}

void C3DFile::DeleteChain(const char* name, const char* group, int fromPart) {
  for (int part = fromPart; part <= kMostParts && DeleteParameter(PartName(name, part), group); ++part) {
  }
  // A list deleted whole needs no room.
  if (fromPart <= 1) NoteListRoom(std::string(group) + ":" + name, 0, true);
}
