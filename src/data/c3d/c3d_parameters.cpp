#include "data/c3d/c3d_parameters.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "core/untraced.h"

using c3d::RecordView;

namespace {

constexpr std::size_t kFirstRecord = 4;

// A name without leading white space and trailing white space or NULs.
KW_UNTRACED std::string_view TrimmedName(std::string_view text) {
  std::size_t a = 0;
  std::size_t b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && (std::isspace(static_cast<unsigned char>(text[b - 1])) || text[b - 1] == '\0')) --b;
  return text.substr(a, b - a);
}

// Whether the trimmed names match, ignoring case; allocates nothing (called once per record).
KW_UNTRACED bool SameName(std::string_view a, std::string_view b) {
  a = TrimmedName(a);
  b = TrimmedName(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A hash of the name trimmed and in lower case: equal for names SameName takes as one.
KW_UNTRACED uint32_t FoldedKey(std::string_view name) {
  uint32_t key = 2166136261u;
  for (const char c : TrimmedName(name)) {
    key ^= static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(c)));
    key *= 16777619u;
  }
  return key;
}

// Compares the first bytes of the section with the index's copy of them. Every lookup makes the
// comparison, so it is one library memcmp (a mismatch, which means the index is stale, is rare).
KW_UNTRACED bool SamePrefix(const std::vector<uint8_t>& copy, const std::vector<uint8_t>& section) {
  if (copy.size() > section.size()) return false;
  return copy.empty() || std::memcmp(copy.data(), section.data(), copy.size()) == 0;
}

// The most bytes past its first byte that reading one record looks at: the name-length and id
// bytes, a name of up to 127 characters, the offset word, type and dimension count, 255 dimensions.
constexpr std::size_t kRecordReach = 2 + 127 + 2 + 2 + 255;

KW_UNTRACED bool EqualUpper(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view NameOf(std::span<const uint8_t> s, const RecordView& r) {
  return {reinterpret_cast<const char*>(s.data() + r.position + 2), static_cast<std::size_t>(r.nameSize)};
}

// Visits the records from byte 4; the visitor returns false to stop.
template <typename Visit>
void WalkRecords(std::span<const uint8_t> s, int kind, std::size_t pos, Visit&& visit) {
  RecordView r;
  while (pos < s.size() && c3d::ParseRecord(s, kind, pos, r)) {
    if (!visit(r)) return;
    if (r.offset == 0 || r.Next() >= s.size()) return;
    pos = r.Next();
  }
}

template <typename Visit>
void WalkRecords(std::span<const uint8_t> s, int kind, Visit&& visit) {
  WalkRecords(s, kind, kFirstRecord, visit);
}

std::string TrimParameterText(std::string text) {
  const char* ws = " \t\n\r\f\v";
  const auto a = text.find_first_not_of(ws);
  if (a == std::string::npos) return {};
  const auto b = text.find_last_not_of(ws);
  return text.substr(a, b - a + 1);
}

}  // namespace

std::vector<std::string> CharParameterRows(const uint8_t* data, const C3DLastFoundParameter& found) {
  std::vector<std::string> rows;
  if (!data || found.type != -1 || found.dimensions.empty()) return rows;
  const std::size_t width = static_cast<std::size_t>(std::max(found.dimensions[0], 0));
  if (width == 0) return rows;
  const std::size_t count = found.valueCount / width;
  for (std::size_t i = 0; i < count; ++i)
    rows.emplace_back(reinterpret_cast<const char*>(data + i * width), width);
  return rows;
}

void C3DParameterStore::SetParameterSection(std::vector<uint8_t> bytes) {
  m_ParameterSection = std::move(bytes);
  m_ParameterBlocks = static_cast<int>(m_ParameterSection.size() / c3d::kBlockSize);
}

void C3DParameterStore::CreateParameterSection(int blocks, int kind) {
  blocks = std::clamp(blocks, 1, kMaxBlocks);
  m_ParameterSection.assign(static_cast<std::size_t>(blocks) * c3d::kBlockSize, 0);
  m_ParameterSection[0] = 1;
  m_ParameterSection[1] = c3d::kKey;
  m_ParameterSection[2] = static_cast<uint8_t>(blocks);
  m_ParameterSection[3] = static_cast<uint8_t>(c3d::kProcessorByteBase + kind);
  m_ParameterBlocks = blocks;
}

void C3DParameterStore::ClearParameterSection() {
  m_ParameterSection.clear();
  m_ParameterBlocks = 0;
}

void C3DParameterStore::SetDataStart(int block) {
  m_SectionDataStart = block;
  WriteIntScalar("DATA_START", "POINT", static_cast<int16_t>(block), "Point Data Start");
}

// The index's upkeep and lookups are bookkeeping over what ParseRecord read, whose branches the
// fuzzers trace: they stay out of the tracing, with the library code inlined into them.
KW_UNTRACED bool C3DParameterStore::IndexIsCurrent() const {
  return m_Index.made && m_Index.kind == m_InputProcessor && m_Index.size == m_ParameterSection.size() &&
         (m_TrustIndex || SamePrefix(m_Index.bytes, m_ParameterSection));
}

// For the length of one of the store's own changes, whose every step keeps the index current (a
// size change still makes it again), the index is compared with the section once, at the start.
class C3DParameterStore::TrustedIndex {
 public:
  explicit TrustedIndex(const C3DParameterStore& store) : store_(store), previous_(store.m_TrustIndex) {
    store.Records();
    store.m_TrustIndex = true;
  }
  ~TrustedIndex() { store_.m_TrustIndex = previous_; }
  TrustedIndex(const TrustedIndex&) = delete;
  TrustedIndex& operator=(const TrustedIndex&) = delete;

 private:
  const C3DParameterStore& store_;
  const bool previous_;
};

KW_UNTRACED const C3DParameterStore::RecordIndex& C3DParameterStore::Records() const {
  if (!IndexIsCurrent()) {
    m_Index.made = false;
    ReindexFrom(kFirstRecord);
  }
  return m_Index;
}

namespace {
// The furthest byte reading a record looked at: a damaged record's fields may lie past the next record.
KW_UNTRACED std::size_t ReadReach(const RecordView& r) {
  return r.IsParameter() ? std::max(r.offsetPos + 4, r.dimsPos + static_cast<std::size_t>(r.dimCount))
                         : r.offsetPos + 2;
}

// How many records from the first a change at position leaves as they were read: those before it
// whose fields do not reach it.
KW_UNTRACED std::size_t RecordsBefore(const std::vector<RecordView>& entries, std::size_t position) {
  std::size_t kept = 0;
  while (kept < entries.size() && entries[kept].position < position && ReadReach(entries[kept]) <= position)
    ++kept;
  return kept;
}
}  // namespace

KW_UNTRACED void C3DParameterStore::ReindexFrom(std::size_t position) const {
  RecordIndex& index = m_Index;
  const std::size_t size = m_ParameterSection.size();
  const bool partly = index.made && index.size == size && position <= size;
  if (partly) {
    // A damaged record is read again when its fields reach the change.
    const std::size_t kept = RecordsBefore(index.entries, position);
    if (kept < index.entries.size()) position = std::min(position, index.entries[kept].position);
    index.entries.resize(kept);
    index.tags.resize(kept);
  } else {
    index.entries.clear();
    index.tags.clear();
    position = kFirstRecord;
  }
  // A partial walk follows a change at or after its first position: the copy before it stands.
  WalkFrom(position, partly ? std::min(position, index.bytes.size()) : 0);
}

KW_UNTRACED void C3DParameterStore::WalkFrom(std::size_t position, std::size_t copyFrom) const {
  RecordIndex& index = m_Index;
  const std::size_t size = m_ParameterSection.size();
  index.kind = m_InputProcessor;
  index.size = size;
  index.made = true;
  // The walk depends only on the bytes it reads, all of them within kRecordReach of the last
  // position it tried: the index keeps a copy of the section up to there, and stays current while
  // those bytes do.
  const auto s = std::span<const uint8_t>(m_ParameterSection);
  std::size_t last = position;
  RecordView r;
  for (std::size_t pos = position; pos < size;) {
    last = pos;
    if (!c3d::ParseRecord(s, index.kind, pos, r)) break;
    const uint32_t key = r.IsParameter() || r.IsGroup() ? FoldedKey(NameOf(s, r)) : 0;
    index.entries.push_back(r);
    index.tags.push_back({r.id, key});
    if (r.offset == 0 || r.Next() >= size) break;
    pos = r.Next();
  }
  const std::size_t reach = std::min(size, last + kRecordReach);
  const std::size_t from = std::min(copyFrom, reach);
  index.bytes.resize(reach);
  std::copy(m_ParameterSection.begin() + static_cast<std::ptrdiff_t>(from),
            m_ParameterSection.begin() + static_cast<std::ptrdiff_t>(reach),
            index.bytes.begin() + static_cast<std::ptrdiff_t>(from));
}

namespace {
// Whether reading the record again after it moved up gives the same fields, moved: every byte it
// read lies before the end of the bytes that moved, and no field depends on where the section ends
// (a body that did not fit might fit once moved up).
KW_UNTRACED bool ReadsTheSameMoved(const RecordView& r, std::size_t usedEnd) {
  if (ReadReach(r) > usedEnd) return false;
  return !r.IsParameter() || r.bodyFits || c3d::ValueSize(r.type) == 0;
}

KW_UNTRACED void MoveUp(RecordView& r, std::size_t by) {
  r.position -= by;
  r.offsetPos -= by;
  if (r.dimsPos != 0) r.dimsPos -= by;
  if (r.dataPos != 0) r.dataPos -= by;
}
}  // namespace

KW_UNTRACED void C3DParameterStore::ReindexAfterRemoval(std::size_t position, std::size_t removed,
                                                        std::size_t usedEnd) const {
  RecordIndex& index = m_Index;
  auto& entries = index.entries;
  const std::size_t at = RecordsBefore(entries, position);
  // The removed record must be the next one walked, and the one after it where it ended.
  if (removed == 0 || !index.made || index.size != m_ParameterSection.size() || at + 1 >= entries.size() ||
      entries[at].position != position || entries[at + 1].position != position + removed) {
    ReindexFrom(position);
    return;
  }
  // The last record walked decided where the walk ended, which depends on the section's end: it is
  // read again, with every record that read past the bytes that moved.
  std::size_t moved = at + 1;
  while (moved + 1 < entries.size() && ReadsTheSameMoved(entries[moved], usedEnd)) {
    MoveUp(entries[moved], removed);
    ++moved;
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
  index.tags.erase(index.tags.begin() + static_cast<std::ptrdiff_t>(at));
  --moved;
  const std::size_t next = entries[moved].position - removed;
  entries.resize(moved);
  index.tags.resize(moved);
  WalkFrom(next, std::min(position, index.bytes.size()));
}

namespace {
// The scans below run for every lookup over records already parsed: their comparisons are of ids
// and name keys, not of the input's bytes, and stay out of the fuzzers' tracing.

// Names EqualUpper takes as one have one key: the key picks the groups worth comparing.
KW_UNTRACED int GroupIdIn(const std::vector<uint8_t>& bytes, const auto& index, std::string_view group) {
  const uint32_t key = FoldedKey(group);
  for (std::size_t i = 0; i < index.tags.size(); ++i)
    if (index.tags[i].id < 0 && index.tags[i].key == key &&
        EqualUpper(NameOf(bytes, index.entries[i]), group))
      return -index.tags[i].id;
  return 0;
}

// The first parameter of the group id with that name, or null.
KW_UNTRACED const RecordView* ParameterIn(const std::vector<uint8_t>& bytes, const auto& index, int id,
                                          std::string_view parameter) {
  const uint32_t key = FoldedKey(parameter);
  for (std::size_t i = 0; i < index.tags.size(); ++i)
    if (index.tags[i].id == id && index.tags[i].key == key &&
        SameName(NameOf(bytes, index.entries[i]), parameter))
      return &index.entries[i];
  return nullptr;
}
}  // namespace

KW_UNTRACED int C3DParameterStore::FindGroupId(std::string_view group) const {
  if (group.empty() || !HasParameterSection()) return 0;
  const RecordIndex& index = Records();
  return GroupIdIn(index.bytes, index, group);
}

KW_UNTRACED bool C3DParameterStore::FindRecord(std::string_view parameter, std::string_view group,
                                               RecordView& out) const {
  if (group.empty() || !HasParameterSection()) return false;
  // The first group of that name gives the id; the first parameter of that id and name is the
  // answer, whether it lies before or after its group.
  const RecordIndex& index = Records();
  const int id = GroupIdIn(index.bytes, index, group);
  if (id == 0) return false;
  const RecordView* found = ParameterIn(index.bytes, index, id, parameter);
  if (found) out = *found;
  return found != nullptr;
}

uint8_t* C3DParameterStore::FindParameter(std::string_view parameter, std::string_view group) {
  RecordView r;
  // A parameter whose data does not lie inside the section is never handed out.
  if (!FindRecord(parameter, group, r) || !r.bodyFits) return nullptr;
  m_LastFound.type = r.type;
  m_LastFound.storedDimensionCount = r.dimCount;
  m_LastFound.dimensionCount = std::max(r.dimCount, 2);
  m_LastFound.dimensions.assign(static_cast<std::size_t>(m_LastFound.dimensionCount), 1);
  for (int i = 0; i < r.dimCount; ++i) m_LastFound.dimensions[i] = m_ParameterSection[r.dimsPos + i];
  m_LastFound.valueCount = r.valueCount;
  return m_ParameterSection.data() + r.dataPos;
}

uint8_t* C3DParameterStore::FindParameterRecord(std::string_view parameter, std::string_view group) {
  RecordView r;
  if (!FindRecord(parameter, group, r)) return nullptr;
  return m_ParameterSection.data() + r.position;
}

uint8_t* C3DParameterStore::FindEndOfRecords(int& blocksNeeded) {
  blocksNeeded = 0;
  const std::size_t size = m_ParameterSection.size();
  // The indexed walk stopped where this one would: after a record that ends the chain, or at the
  // first position no record could be read from (the end mark, when its byte is zero).
  if (size > kFirstRecord && !Records().entries.empty()) {
    const RecordView& last = m_Index.entries.back();
    if (last.offset == 0) return nullptr;
    if (last.Next() >= size) {
      if (last.Next() == size) blocksNeeded = 1;
      return nullptr;
    }
    return m_ParameterSection[last.Next()] == 0 ? m_ParameterSection.data() + last.Next() : nullptr;
  }
  std::size_t pos = kFirstRecord;
  RecordView r;
  while (pos < size) {
    if (m_ParameterSection[pos] == 0) return m_ParameterSection.data() + pos;
    if (!c3d::ParseRecord(Bytes(), m_InputProcessor, pos, r) || r.offset == 0) return nullptr;
    if (r.Next() >= size) {
      // A record that ends exactly at the end of the section leaves no room for the end mark.
      if (r.Next() == size) blocksNeeded = 1;
      return nullptr;
    }
    pos = r.Next();
  }
  if (size > 0) blocksNeeded = static_cast<int>((pos - size) / c3d::kBlockSize + 1);
  return nullptr;
}

bool C3DParameterStore::GrowParameterSection(int blocks) {
  if (blocks <= 0 || !HasParameterSection()) return false;
  if (m_ParameterBlocks + blocks > kMaxBlocks) return false;
  const std::size_t oldSize = m_ParameterSection.size();
  m_ParameterBlocks += blocks;
  m_SectionDataStart = m_ParameterBlocks + 2;
  m_ParameterSection.resize(static_cast<std::size_t>(m_ParameterBlocks) * c3d::kBlockSize, 0);
  m_ParameterSection[oldSize] = 0;
  m_ParameterSection[2] = static_cast<uint8_t>(m_ParameterBlocks);
  return true;
}

uint8_t* C3DParameterStore::FindEndGrowing(bool& grew) {
  for (int attempt = 0; attempt < kGrowAttempts; ++attempt) {
    int needed = 0;
    if (uint8_t* end = FindEndOfRecords(needed)) return end;
    if (needed <= 0 || !GrowParameterSection(needed)) return nullptr;
    grew = true;
  }
  return nullptr;
}

uint8_t* C3DParameterStore::EnsureRoom(uint8_t* end, std::size_t bytes, bool& grew) {
  const std::size_t endPos = static_cast<std::size_t>(end - m_ParameterSection.data());
  const std::size_t recordEnd = endPos + bytes + 1;  // and the zero byte after it
  if (recordEnd <= m_ParameterSection.size()) return end;
  const auto blocks = static_cast<int>((recordEnd - m_ParameterSection.size()) / c3d::kBlockSize + 1);
  if (!GrowParameterSection(blocks)) return nullptr;
  grew = true;
  return m_ParameterSection.data() + endPos;
}

int C3DParameterStore::FreeGroupId() const {
  // An id a parameter holds is taken too: a new group must not adopt parameters left without
  // theirs, which lookups would then find before the ones written into it.
  bool used[128] = {};
  WalkRecords(Bytes(), m_InputProcessor, [&](const RecordView& r) {
    if (r.IsGroup() && -r.id < 128) used[-r.id] = true;
    if (r.IsParameter() && r.id < 128) used[r.id] = true;
    return true;
  });
  for (int i = 1; i <= 99; ++i)
    if (!used[i]) return i;
  return 0;
}

void C3DParameterStore::RestoreSection(SectionState state) {
  const bool moved = state.dataStart != m_SectionDataStart;
  m_ParameterSection = std::move(state.bytes);
  m_ParameterBlocks = state.blocks;
  m_SectionDataStart = state.dataStart;
  m_Index.made = false;
  // The bytes hold the old data start already; the file's own copies of it follow.
  if (moved && state.dataStart > 0 && !m_TrustIndex) SetDataStart(state.dataStart);
}

int C3DParameterStore::CreateGroup(std::string_view group, const char* description) {
  if (IsParameterSectionReadOnly() || !HasParameterSection() || group.empty()) return 0;
  if (!description) description = "no_description";
  const std::string_view name = group.substr(0, 127);
  const std::string_view desc = std::string_view(description).substr(0, 255);
  const int id = FreeGroupId();
  if (id == 0) return 0;
  bool grew = false;
  uint8_t* end = FindEndGrowing(grew);
  if (end) end = EnsureRoom(end, name.size() + desc.size() + 5, grew);
  if (!end) return 0;
  const bool indexed = !grew && IndexIsCurrent();
  uint8_t* p = end;
  *p++ = static_cast<uint8_t>(name.size());
  *p++ = static_cast<uint8_t>(static_cast<int8_t>(-id));
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  WriteWord(p, static_cast<uint16_t>(desc.size() + 3));
  p += 2;
  *p++ = static_cast<uint8_t>(desc.size());
  std::memcpy(p, desc.data(), desc.size());
  p += desc.size();
  *p = 0;
  if (indexed) ReindexFrom(static_cast<std::size_t>(end - m_ParameterSection.data()));
  if (grew) SetDataStart(m_ParameterBlocks + 2);
  return id;
}

bool C3DParameterStore::DeleteParameter(std::string_view parameter, std::string_view group) {
  if (IsParameterSectionReadOnly() || !HasParameterSection()) return false;
  const TrustedIndex trusted(*this);
  RecordView r;
  return FindRecord(parameter, group, r) && DeleteRecord(r);
}

int C3DParameterStore::DeleteParameters(std::span<const std::string> parameters, std::string_view group) {
  if (IsParameterSectionReadOnly() || !HasParameterSection()) return 0;
  const TrustedIndex trusted(*this);
  int deleted = 0;
  for (const std::string& parameter : parameters)
    for (RecordView r; FindRecord(parameter, group, r) && DeleteRecord(r);) ++deleted;
  return deleted;
}

bool C3DParameterStore::DeleteEmptyGroup(std::string_view group) {
  if (IsParameterSectionReadOnly() || !HasParameterSection()) return false;
  const TrustedIndex trusted(*this);
  const RecordIndex& index = Records();
  const int id = GroupIdIn(index.bytes, index, group);
  if (id == 0) return false;
  for (const auto& tag : index.tags)
    if (tag.id == id) return false;
  for (std::size_t i = 0; i < index.tags.size(); ++i)
    if (index.tags[i].id == -id) {
      const RecordView r = index.entries[i];
      return DeleteRecord(r);
    }
  return false;
}

void C3DParameterStore::CloseGroupGap(int freed) {
  if (IsParameterSectionReadOnly() || !HasParameterSection() || freed < 1) return;
  std::vector<std::size_t> ids;
  WalkRecords(Bytes(), m_InputProcessor, [&](const RecordView& r) {
    if (std::abs(r.id) > freed) ids.push_back(r.position + 1);
    return true;
  });
  for (const std::size_t at : ids) {
    const int id = static_cast<int8_t>(m_ParameterSection[at]);
    m_ParameterSection[at] = static_cast<uint8_t>(static_cast<int8_t>(id < 0 ? id + 1 : id - 1));
  }
}

void C3DParameterStore::FitParameterBlocks(int minimum) {
  if (IsParameterSectionReadOnly() || !HasParameterSection()) return;
  int needed = 0;
  const uint8_t* end = FindEndOfRecords(needed);
  if (end == nullptr) return;
  // The end mark lies inside the last block kept.
  const int blocks =
      std::max(static_cast<int>((end - m_ParameterSection.data()) / c3d::kBlockSize) + 1, minimum);
  if (blocks >= m_ParameterBlocks) return;
  m_ParameterBlocks = blocks;
  m_ParameterSection.resize(static_cast<std::size_t>(blocks) * c3d::kBlockSize);
  m_ParameterSection[2] = static_cast<uint8_t>(blocks);
}

bool C3DParameterStore::DeleteRecord(const RecordView& r) {
  int needed = 0;
  const uint8_t* endMark = FindEndOfRecords(needed);
  const std::size_t usedEnd =
      endMark ? static_cast<std::size_t>(endMark - m_ParameterSection.data()) : m_ParameterSection.size();
  const std::size_t recordSize = static_cast<std::size_t>(r.nameSize) + 2 + r.offset;
  // A damaged offset (0, or past the used bytes) would move bytes by a nonsense amount: the record
  // and everything after it are dropped instead.
  if (r.offset == 0 || r.position + recordSize > usedEnd) {
    m_ParameterSection[r.position] = 0;
  } else {
    auto first = m_ParameterSection.begin() + static_cast<std::ptrdiff_t>(r.position);
    const auto used = m_ParameterSection.begin() + static_cast<std::ptrdiff_t>(usedEnd);
    std::copy(first + static_cast<std::ptrdiff_t>(recordSize), used, first);
    // The vacated bytes are cleared whole: without an end mark the used part runs to the end of
    // the section, and a tail left standing would be pulled up again by the next removal.
    std::fill(used - static_cast<std::ptrdiff_t>(recordSize), used, uint8_t{0});
    ReindexAfterRemoval(r.position, recordSize, usedEnd);  // FindRecord left the index current
    return true;
  }
  ReindexFrom(r.position);
  return true;
}

uint8_t* C3DParameterStore::WriteRecord(std::string_view parameter, std::string_view group, int type,
                                        std::span<const int> dimensions, const void* values,
                                        const char* description) {
  if (IsParameterSectionReadOnly() || !HasParameterSection() || parameter.empty()) return nullptr;
  if (dimensions.size() > 255) return nullptr;
  // A dimension is one byte: a list longer than 255 is refused, never stored as another length.
  if (std::any_of(dimensions.begin(), dimensions.end(), [](int d) { return d < 0 || d > 255; })) return nullptr;
  const TrustedIndex trusted(*this);
  std::vector<uint8_t> dims(dimensions.begin(), dimensions.end());
  if (dims.empty() && (type == -1 || type == 1)) dims.push_back(1);
  std::size_t count = 1;
  for (uint8_t d : dims) count *= d;
  const int valueSize = c3d::ValueSize(type);
  const std::size_t dataBytes = count * static_cast<std::size_t>(valueSize);
  // A text's first dimension is its width: a text list has entries only past it.
  const std::size_t entries = dims.size() > (type == -1 ? 1u : 0u) ? dims.back() : 1;
  std::vector<uint8_t> data(dataBytes);
  if (type == 2) {
    const auto* v = static_cast<const int16_t*>(values);
    for (std::size_t i = 0; i < count; ++i)
      WriteWord(data.data() + 2 * i, static_cast<uint16_t>(v ? v[i] : 0));
  } else if (type == 4) {
    const auto* v = static_cast<const float*>(values);
    for (std::size_t i = 0; i < count; ++i) WriteFloat(data.data() + 4 * i, v ? v[i] : 0.0f);
  } else if (values && count) {
    std::memcpy(data.data(), values, count);
  } else {
    std::fill(data.begin(), data.end(), static_cast<uint8_t>(' '));
  }
  // A record of the same type and dimensions takes the values where it stands, with its own
  // description: an edit changes the data of the records it edits and nothing else.
  if (RecordView r; FindRecord(parameter, group, r) && r.bodyFits && r.type == type &&
                    r.dimCount == static_cast<int>(dims.size()) && r.dataBytes == dataBytes &&
                    std::equal(dims.begin(), dims.end(),
                               m_ParameterSection.begin() + static_cast<std::ptrdiff_t>(r.dimsPos))) {
    std::copy(data.begin(), data.end(), m_ParameterSection.begin() + static_cast<std::ptrdiff_t>(r.dataPos));
    // The walk never reads values, so the index stands; its copy of the bytes follows them.
    for (std::size_t i = 0; i < dataBytes && r.dataPos + i < m_Index.bytes.size(); ++i)
      m_Index.bytes[r.dataPos + i] = data[i];
    NoteRecordRoom(group, parameter, entries, RecordWrite::kWritten, false);
    return m_ParameterSection.data() + r.position;
  }
  // A record replaced by one of another size goes first, to give its room; when the new one
  // cannot be written the section is put back, the old record with it.
  std::optional<SectionState> before;
  if (RecordView r; FindRecord(parameter, group, r)) before = SectionNow();
  const auto refuse = [&](RecordWrite why) -> uint8_t* {
    if (before) RestoreSection(std::move(*before));
    NoteRecordRoom(group, parameter, entries, why, before.has_value());
    return nullptr;
  };
  // A locked parameter written anew stays locked.
  bool locked = false;
  for (RecordView r; FindRecord(parameter, group, r) && DeleteRecord(r);) locked = locked || r.locked;
  int id = FindGroupId(group);
  if (id == 0 && FreeGroupId() == 0) return refuse(RecordWrite::kNoGroupId);
  if (id == 0) id = CreateGroup(group, "no_description");
  if (id == 0) return refuse(RecordWrite::kNoRoom);  // no room for its group's record

  const std::string_view name = parameter.substr(0, 127);
  const std::string_view given = description ? description : "";
  // A description past the byte of its length is cut where a letter begins, and said.
  const std::string fitted = given.size() > 255 ? FittedText(given, 255, "the description of " + std::string(group) +
                                                                          ":" + std::string(parameter))
                                                : std::string();
  const std::string_view desc = given.size() > 255 ? std::string_view(fitted) : given;
  const std::size_t offset = dims.size() + dataBytes + desc.size() + 5;
  if (offset > 0xFFFF) {  // the offset word cannot reach past this record
    if (before) RestoreSection(std::move(*before));
    return nullptr;
  }
  const std::size_t recordSize = name.size() + dims.size() + dataBytes + desc.size() + 7;

  bool grew = false;
  uint8_t* end = FindEndGrowing(grew);
  if (end) end = EnsureRoom(end, recordSize, grew);
  if (!end) return refuse(RecordWrite::kNoRoom);
  const bool indexed = !grew && IndexIsCurrent();
  uint8_t* p = end;
  *p++ = static_cast<uint8_t>(locked ? -static_cast<int>(name.size()) : static_cast<int>(name.size()));
  *p++ = static_cast<uint8_t>(id);
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  WriteWord(p, static_cast<uint16_t>(offset));
  p += 2;
  *p++ = static_cast<uint8_t>(static_cast<int8_t>(type));
  *p++ = static_cast<uint8_t>(dims.size());
  for (uint8_t d : dims) *p++ = d;
  if (dataBytes) std::memcpy(p, data.data(), dataBytes);
  p += dataBytes;
  *p++ = static_cast<uint8_t>(desc.size());
  std::memcpy(p, desc.data(), desc.size());
  p += desc.size();
  *p = 0;
  const std::size_t recordPos = static_cast<std::size_t>(end - m_ParameterSection.data());
  if (indexed) ReindexFrom(recordPos);
  if (grew) SetDataStart(m_ParameterBlocks + 2);
  NoteRecordRoom(group, parameter, entries, RecordWrite::kWritten, false);
  return m_ParameterSection.data() + recordPos;
}

uint8_t* C3DParameterStore::WriteCharParameter(std::string_view parameter, std::string_view group,
                                               std::span<const int> dimensions, const char* bytes,
                                               const char* description, bool byteFlag) {
  return WriteRecord(parameter, group, byteFlag ? 1 : -1, dimensions, bytes, description);
}

uint8_t* C3DParameterStore::WriteIntParameter(std::string_view parameter, std::string_view group,
                                              std::span<const int> dimensions, const int16_t* values,
                                              const char* description) {
  return WriteRecord(parameter, group, 2, dimensions, values, description);
}

uint8_t* C3DParameterStore::WriteIntListParameter(std::string_view parameter, std::string_view group,
                                                  int count, const int16_t* values, const char* description) {
  const int dims[1] = {count};
  return WriteRecord(parameter, group, 2, dims, values, description);
}

uint8_t* C3DParameterStore::WriteFloatParameter(std::string_view parameter, std::string_view group,
                                                std::span<const int> dimensions, const float* values,
                                                const char* description) {
  return WriteRecord(parameter, group, 4, dimensions, values, description);
}

uint8_t* C3DParameterStore::WriteIntScalar(std::string_view parameter, std::string_view group, int16_t value,
                                           const char* description) {
  return WriteIntParameter(parameter, group, {}, &value, description);
}

uint8_t* C3DParameterStore::WriteFloatScalar(std::string_view parameter, std::string_view group, float value,
                                             const char* description) {
  return WriteFloatParameter(parameter, group, {}, &value, description);
}

uint8_t* C3DParameterStore::WriteTextParameter(std::string_view parameter, std::string_view group,
                                               const std::string& text, const char* description) {
  const std::string stored =
      text.empty() ? std::string(" ")
                   : FittedText(text, std::min<std::size_t>(text.size(), 255),
                                "the text of " + std::string(group) + ":" + std::string(parameter));
  const int dims[1] = {static_cast<int>(stored.size())};
  return WriteCharParameter(parameter, group, dims, stored.data(), description, false);
}

std::string C3DParameterStore::FittedText(std::string_view text, std::size_t width, const std::string& what) {
  std::size_t kept = std::min(text.size(), width);
  if (kept < text.size()) {
    // A UTF-8 letter the cut would split goes whole: back to its lead byte, when the bytes before
    // the cut are the start of a letter that reaches past it.
    for (std::size_t back = 1; back <= 3 && back <= kept; ++back) {
      const auto lead = static_cast<unsigned char>(text[kept - back]);
      if ((lead & 0xC0) == 0x80) continue;
      const std::size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
      bool letter = length > back && kept - back + length <= text.size();
      for (std::size_t i = 1; letter && i < length; ++i)
        letter = (static_cast<unsigned char>(text[kept - back + i]) & 0xC0) == 0x80;
      if (letter) kept -= back;
      break;
    }
    const bool noted = std::any_of(m_TextCuts.begin(), m_TextCuts.end(),
                                   [&](const TextCut& cut) { return cut.text == text && cut.what == what; });
    if (width >= 255 && !noted) m_TextCuts.push_back({what, std::string(text), kept});
  }
  std::string fitted(text.substr(0, kept));
  fitted.resize(width, ' ');
  return fitted;
}

uint8_t* C3DParameterStore::WriteTextListParameter(std::string_view parameter, std::string_view group,
                                                   const std::vector<std::string>& texts, int width,
                                                   const char* description) {
  if (width <= 0)
    for (const auto& t : texts) width = std::max(width, static_cast<int>(t.size()));
  width = std::clamp(width, 1, 255);
  // A dimension is one byte: a longer list goes in parts (C3DFile::WriteTextChain).
  if (texts.size() > 255) return nullptr;
  const int count = static_cast<int>(texts.size());
  const std::string what = "a text of " + std::string(group) + ":" + std::string(parameter);
  std::string bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(count), ' ');
  for (int i = 0; i < count; ++i)
    bytes.replace(static_cast<std::size_t>(i) * width, static_cast<std::size_t>(width),
                  FittedText(texts[i], static_cast<std::size_t>(width), what));
  if (count == 0) {
    const int dims[2] = {width, 0};
    return WriteCharParameter(parameter, group, dims, nullptr, description, false);
  }
  const int dims[2] = {width, count};
  return WriteCharParameter(parameter, group, dims, bytes.data(), description, false);
}

bool C3DParameterStore::GetParameterInts(std::string_view parameter, std::string_view group,
                                         std::vector<int>& out) {
  out.clear();
  const uint8_t* p = FindParameter(parameter, group);
  if (!p) return false;
  const std::size_t n = m_LastFound.valueCount;
  switch (m_LastFound.type) {
    case 2:
      for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<int16_t>(ReadWord(p + 2 * i)));
      return true;
    case 1:  // byte data: 0 to 255, as the section's other readers and the writers take it
      for (std::size_t i = 0; i < n; ++i) out.push_back(p[i]);
      return true;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        const float v = ReadFloat(p + 4 * i);
        out.push_back(v > -2.1e9f && v < 2.1e9f ? static_cast<int>(v) : 0);
      }
      return true;
    default:
      return false;
  }
}

bool C3DParameterStore::GetParameterFloats(std::string_view parameter, std::string_view group,
                                           std::vector<float>& out) {
  out.clear();
  const uint8_t* p = FindParameter(parameter, group);
  if (!p) return false;
  const std::size_t n = m_LastFound.valueCount;
  switch (m_LastFound.type) {
    case 4:
      for (std::size_t i = 0; i < n; ++i) out.push_back(ReadFloat(p + 4 * i));
      return true;
    case 2:
      for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<int16_t>(ReadWord(p + 2 * i)));
      return true;
    case 1:  // byte data: 0 to 255, as the section's other readers and the writers take it
      for (std::size_t i = 0; i < n; ++i) out.push_back(p[i]);
      return true;
    default:
      return false;
  }
}

bool C3DParameterStore::GetParameterStrings(std::string_view parameter, std::string_view group,
                                            std::vector<std::string>& out) {
  out.clear();
  const uint8_t* p = FindParameter(parameter, group);
  if (!p || m_LastFound.type != -1) return false;
  static constexpr std::string_view kTrailing(" \0\t\r\n", 5);
  out = CharParameterRows(p, m_LastFound);
  for (std::string& text : out) {
    const auto last = text.find_last_not_of(kTrailing);
    text.erase(last == std::string::npos ? 0 : last + 1);
  }
  return true;
}

bool C3DParameterStore::GetParameterString(std::string_view parameter, std::string_view group,
                                           std::string& out) {
  std::vector<std::string> texts;
  out.clear();
  if (!GetParameterStrings(parameter, group, texts)) return false;
  if (!texts.empty()) out = texts[0];
  return true;
}

bool C3DParameterStore::GetParameterInt(std::string_view parameter, std::string_view group, int& out) {
  std::vector<int> v;
  if (!GetParameterInts(parameter, group, v) || v.empty()) return false;
  out = v[0];
  return true;
}

bool C3DParameterStore::GetParameterFloat(std::string_view parameter, std::string_view group, float& out) {
  std::vector<float> v;
  if (!GetParameterFloats(parameter, group, v) || v.empty()) return false;
  out = v[0];
  return true;
}

bool C3DParameterStore::GetParameterValues(std::string_view group, std::string_view parameter,
                                           std::vector<float>& floats, std::vector<std::string>& texts,
                                           int& rowWidth) const {
  floats.clear();
  texts.clear();
  rowWidth = 0;
  if (!HasParameterSection()) return false;
  int currentGroup = 0;
  bool taken = false;
  const auto s = Bytes();
  WalkRecords(s, m_InputProcessor, [&](const RecordView& r) {
    const std::string_view name = NameOf(s, r);
    if (r.IsGroup()) {
      if (EqualUpper(name, group)) currentGroup = -r.id;
      return true;
    }
    if (!r.bodyFits) return true;
    const int width = r.dimCount == 2 ? s[r.dimsPos] : 1;
    if (r.id != currentGroup || !SameName(name, parameter)) return true;
    rowWidth = width;
    const uint8_t* p = s.data() + r.dataPos;
    if (r.type == 2) {
      for (std::size_t i = 0; i < r.valueCount; ++i)
        floats.push_back(static_cast<int16_t>(ReadWord(p + 2 * i)));
      taken = r.valueCount > 0;
    } else if (r.type == 4) {
      for (std::size_t i = 0; i < r.valueCount; ++i) floats.push_back(ReadFloat(p + 4 * i));
      taken = r.valueCount > 0;
    } else if (r.type == -1 && r.valueCount > 0) {
      const std::size_t w = r.dimCount >= 1 && s[r.dimsPos] > 0 ? s[r.dimsPos] : r.valueCount;
      for (std::size_t i = 0; i + w <= r.valueCount; i += w)
        texts.push_back(TrimParameterText(std::string(reinterpret_cast<const char*>(p + i), w)));
      taken = true;
    }
    return false;
  });
  return taken;
}

namespace {

// One zero block more for the end mark; false when the section already has 255 blocks.
bool AddEndBlock(std::vector<uint8_t>& s, int& blocks) {
  if (blocks >= C3DParameterStore::kMaxBlocks) return false;
  s.resize(s.size() + c3d::kBlockSize, 0);
  blocks = static_cast<int>(s.size() / c3d::kBlockSize);
  return true;
}

// Where a record should end by its own sizes (name, offset, body, description): its description
// length byte lies at dataEnd. SIZE_MAX when its sizes leave the section or its type is unknown.
struct RecordExtent {
  std::size_t dataEnd = SIZE_MAX;
  std::size_t end = SIZE_MAX;
};
RecordExtent ExtentOf(std::span<const uint8_t> s, const RecordView& r) {
  RecordExtent x;
  if (r.IsGroup()) {
    x.dataEnd = r.offsetPos + 2;
  } else if (r.IsParameter() && c3d::ValueSize(r.type) && r.bodyFits) {
    x.dataEnd = r.dataPos + r.dataBytes;
  }
  if (x.dataEnd < s.size()) x.end = x.dataEnd + 1 + s[x.dataEnd];
  return x;
}

// Whether a record a writer could have written starts at pos: a name of letters, digits and
// underscores, a group id or a known parameter type, and sizes that end inside the section.
bool PlausibleRecordAt(std::span<const uint8_t> s, int kind, std::size_t pos) {
  RecordView r;
  if (pos < kFirstRecord || pos >= s.size() || !c3d::ParseRecord(s, kind, pos, r) || r.id == 0) return false;
  for (char c : NameOf(s, r))
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  if (r.IsParameter() && (!c3d::ValueSize(r.type) || !r.bodyFits || r.dimCount > 7)) return false;
  const RecordExtent x = ExtentOf(s, r);
  return x.end != SIZE_MAX && x.end <= s.size();
}

}  // namespace

std::vector<std::string> C3DParameterStore::RepairParameterSection(int dataStartBlock, int firstParameterBlock,
                                                                   const std::function<bool(int)>& reread) {
  std::vector<std::string> notes;
  if (!HasParameterSection()) return notes;
  std::size_t pos = kFirstRecord;
  bool rereadDone = false;
  std::vector<std::pair<int, std::string>> groups;  // id, name: the records' names for the notes
  int records = 0;
  // "GROUP:NAME" (or the group's name) of a record, for a note.
  const auto nameOf = [&](const RecordView& r) {
    const std::string name(NameOf(m_ParameterSection, r));
    if (r.IsGroup()) return "the group " + name;
    for (const auto& [id, group] : groups)
      if (id == r.id) return group + ":" + name;
    return "the parameter " + name;
  };
  const auto brokenOffset = [&](const RecordView& r, std::size_t next, std::size_t end) {
    return nameOf(r) + " (record " + std::to_string(records) + ", at byte " + std::to_string(r.position + 1) +
           ") has a \"next\" offset of " + std::to_string(r.offset) + ", which " +
           (r.offset == 0 ? "ends the records where more follow"
            : next < end  ? "points into the record itself"
            : next >= m_ParameterSection.size() ? "points past the parameter section"
                                                : "points to bytes that hold no record");
  };
  for (;;) {
    auto& s = m_ParameterSection;
    if (pos >= s.size()) return notes;
    RecordView r;
    if (!c3d::ParseRecord(s, m_InputProcessor, pos, r)) {
      if (s[pos] != 0) s[pos] = 0;  // a record whose name or offset leaves the section is dropped
      return notes;
    }
    ++records;
    if (r.IsGroup()) groups.emplace_back(-r.id, std::string(NameOf(s, r)));
    const std::size_t P = r.offsetPos;
    std::size_t N = r.Next();
    // dataEnd: where the description length byte lies; E: where the next record should start.
    const RecordExtent extent = ExtentOf(s, r);
    const std::size_t dataEnd = extent.dataEnd;
    std::size_t E = N;
    if (dataEnd != SIZE_MAX) E = extent.end;
    if (r.IsParameter() && !c3d::ValueSize(r.type)) E = N;

    auto cutAfterData = [&]() {
      if (dataEnd != SIZE_MAX && dataEnd + 2 <= s.size()) {
        s[dataEnd] = 0;
        WriteWord(&s[P], static_cast<uint16_t>(dataEnd + 1 - P));
        s[dataEnd + 1] = 0;
      } else {
        s[r.position] = 0;
      }
    };
    // Records lie one after the other: where the offset cannot be right and a record (or the end
    // of the records) follows this one by its own sizes, the walk goes on there.
    auto followSizes = [&]() {
      if (E == SIZE_MAX || E + 1 > s.size() || E <= r.position) return false;
      if (s[E] != 0 && !PlausibleRecordAt(s, m_InputProcessor, E)) return false;
      notes.push_back(brokenOffset(r, N, E) + "; the records after it were found by its own sizes");
      WriteWord(&s[P], static_cast<uint16_t>(E - P));
      return true;
    };
    auto cutNoted = [&]() {
      if (E != SIZE_MAX && E < s.size() && s[E] != 0 && PlausibleRecordAt(s, m_InputProcessor, E))
        notes.push_back(brokenOffset(r, N, E) + "; the parameters after it are lost");
      else if (N != E && !(r.offset == 0 && (E == SIZE_MAX || E >= s.size() || s[E] == 0)))
        notes.push_back(brokenOffset(r, N, E) + "; the parameters after it, if any, are lost");
    };

    // 1. The section may be longer than its block count says: take the blocks before the data.
    const int wantedBlocks = dataStartBlock - firstParameterBlock;
    if (N >= s.size() && !rereadDone && wantedBlocks > m_ParameterBlocks && wantedBlocks <= kMaxBlocks &&
        N < static_cast<std::size_t>(wantedBlocks) * c3d::kBlockSize) {
      rereadDone = true;
      if (reread && reread(wantedBlocks)) {
        m_ParameterBlocks = static_cast<int>(m_ParameterSection.size() / c3d::kBlockSize);
        --records;
        if (r.IsGroup()) groups.pop_back();
        continue;  // parse the same record again in the longer section
      }
    }
    // 2. The next record lies beyond the section.
    if (N >= s.size()) {
      if (E != SIZE_MAX && E == s.size() && AddEndBlock(s, m_ParameterBlocks)) {
        // The record fills the section exactly: one zero block gives room for the end mark.
        WriteWord(&s[P], static_cast<uint16_t>(E - P));
        s[E] = 0;
        return notes;
      }
      if (followSizes()) {
        pos = E;
        continue;
      }
      cutNoted();
      cutAfterData();
      return notes;
    }
    // 3. An offset that points into the record (an offset of 0 included).
    if (E == SIZE_MAX || E > s.size()) {
      cutNoted();
      cutAfterData();
      return notes;
    }
    if (N < E) {
      if (E < s.size() && s[E] != 0 && followSizes()) {
        pos = E;
        continue;
      }
      cutNoted();
      WriteWord(&s[P], static_cast<uint16_t>(E - P));
      if (E + 2 <= s.size()) {
        s[E] = 0;
        s[E + 1] = 0;
      } else if (E < s.size()) {
        s[E] = 0;
      } else if (!AddEndBlock(s, m_ParameterBlocks)) {
        s[r.position] = 0;  // no room for an end mark after this record: it is dropped
      }
      return notes;
    }
    // 4 and 5. The record ends the section exactly, or the next record's name length is 0.
    if (E == s.size()) {
      if (AddEndBlock(s, m_ParameterBlocks))
        WriteWord(&s[P], static_cast<uint16_t>(E - P));
      else
        s[r.position] = 0;
      return notes;
    }
    if (s[E] == 0) {
      if (N != E) WriteWord(&s[P], static_cast<uint16_t>(E - P));
      return notes;
    }
    // An offset past the record's end into bytes that hold no record, where one follows by its sizes.
    if (N > E && !PlausibleRecordAt(s, m_InputProcessor, N) && s[N] != 0 && followSizes()) {
      pos = E;
      continue;
    }
    pos = N;
  }
}

// ---------------------------------------------------------------------------------------------
// Parsed copy

void C3DParameterSection::Clear() {
  m_Groups.clear();
  m_Parameters.clear();
}

void C3DParameterSection::Parse(std::span<const uint8_t> section) {
  Clear();
  if (section.size() < kFirstRecord) return;
  const int kind = section[3] - c3d::kProcessorByteBase;
  WalkRecords(section, kind, [&](const RecordView& r) {
    const std::string name(NameOf(section, r));
    if (r.IsGroup()) {
      C3DGroupRecord g;
      g.id = -r.id;
      g.name = name;
      g.locked = r.locked;
      const std::size_t d = r.offsetPos + 2;
      if (d < section.size() && d + 1 + section[d] <= section.size())
        g.description.assign(reinterpret_cast<const char*>(&section[d + 1]), section[d]);
      m_Groups.push_back(std::move(g));
      return true;
    }
    C3DParameterRecord p;
    p.locked = r.locked;
    p.groupId = r.id;
    p.name = name;
    p.offsetPosition = static_cast<int>(r.offsetPos);
    if (r.dimsPos != 0 && r.dimsPos + r.dimCount <= section.size()) {
      p.type = r.type;
      for (int i = 0; i < r.dimCount; ++i) p.dimensions.push_back(section[r.dimsPos + i]);
    }
    if (r.bodyFits) {
      p.valueCount = static_cast<int>(r.valueCount);
      const uint8_t* v = section.data() + r.dataPos;
      for (std::size_t i = 0; i < r.valueCount; ++i) {
        if (r.type == 2)
          p.shortValues.push_back(c3d::ReadShortAs(kind, v + 2 * i));
        else if (r.type == 4)
          p.floatValues.push_back(c3d::ReadFloatAs(kind, v + 4 * i));
        else if (r.type == 1)
          p.byteValues.push_back(v[i]);
        else
          p.charValues.push_back(static_cast<char>(v[i]));
      }
      const std::size_t d = r.dataPos + r.dataBytes;
      if (d < section.size() && d + 1 + section[d] <= std::min(section.size(), r.Next()))
        p.description.assign(reinterpret_cast<const char*>(&section[d + 1]), section[d]);
    }
    m_Parameters.push_back(std::move(p));
    return true;
  });
}

int C3DParameterSection::FindGroupId(const std::string& name) const {
  for (const auto& g : m_Groups)
    if (SameName(g.name, name)) return g.id;
  return -1;
}

bool C3DParameterSection::FindGroup(const std::string& name, C3DGroupRecord& out) const {
  for (const auto& g : m_Groups)
    if (SameName(g.name, name)) {
      out = g;
      return true;
    }
  return false;
}

bool C3DParameterSection::FindParameter(const std::string& group, const std::string& parameter,
                                        C3DParameterRecord& out) const {
  const int id = FindGroupId(group);
  if (id < 0) return false;
  for (const auto& p : m_Parameters)
    if (p.groupId == id && SameName(p.name, parameter)) {
      out = p;
      return true;
    }
  return false;
}
