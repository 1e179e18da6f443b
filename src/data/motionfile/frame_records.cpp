/*
 * Holds the marker and analog records of one frame, finds them by name and writes them as XML.
 * Marker lookups go through FindTargetIndex, which sorts a frame on first need and then searches
 * it by halves; analog lookups walk the records in arrival order. Constructors and the destructor
 * keep process-wide counters. Code that appends to a marker frame has to clear its sorted flag,
 * because the lookups look at that flag alone.
 */
#include "data/motionfile/frame_records.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ostream>

#include "core/strings.h"
#include "core/xml_writer.h"
#include "data/text_fold.h"

namespace {
// Counted from the frame thread and read from the user interface's: relaxed atomics, no ordering needed.
std::atomic<int64_t> g_targetRecords{0};
std::atomic<int64_t> g_liveRecords{0};

constexpr float kRecordMissing = -999999.0f;

// The text without its leading and trailing white space.
std::string TrimmedKey(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  return text;
}

// Trimmed and cut at 1023 characters (the record's room), up to the first NUL.
std::string TrimmedRecordName(const char* name) {
  return TrimmedKey(std::string(name, strnlen(name, sizeof(KWDataV2::name) - 1)));
}

void WriteLine(std::ostream& out, const std::string& prefix, const std::string& text) {
  out << prefix << text << '\n';
  out.flush();
}

template <typename Value>
void WriteField(std::ostream& out, const std::string& prefix, const char* tag, const Value& value) {
  out << prefix << '<' << tag << '>' << value << "</" << tag << ">\n";
  out.flush();
}

void WriteCommonFields(std::ostream& out, const std::string& prefix, const KWDataV2& record) {
  // Turned into an int first: a uint8_t sent to a stream prints as a character, not as a number.
  WriteField(out, prefix, "valid", record.valid != 0 ? 1 : 0);
  WriteField(out, prefix, "datarate", record.rate);
  WriteField(out, prefix, "uniqueid", record.uniqueId);
  WriteField(out, prefix, "timestamp", record.timestamp);
  WriteField(out, prefix, "name", ToXmlString(std::string(record.name, strnlen(record.name, sizeof(record.name)))));
  // The count of all live records at the moment of writing, not a property of this record.
  WriteField(out, prefix, "objcount", kw::motionfile::LiveRecordCount());
}

std::string Indent(int indent, int level) {
  return std::string(static_cast<size_t>(std::max(indent, 0)) * static_cast<size_t>(std::max(level, 0)), ' ');
}

// The frames' order: lower-cased names byte by byte, the shorter first on a tie.
int CompareRecordNames(const std::string& a, const std::string& b) { return kw::data::CompareLowerFold(a, b); }
}  // namespace

KWDataV2::KWDataV2() { g_liveRecords.fetch_add(1, std::memory_order_relaxed); }
// Lists its fields by hand, so a field added to KWDataV2 has to be added here too; the defaulted
// assignment picks it up by itself. Assignment leaves the live count alone, as no record appears
// or goes.
KWDataV2::KWDataV2(const KWDataV2& other)
    : valid(other.valid), rate(other.rate), uniqueId(other.uniqueId), timestamp(other.timestamp) {
  std::memcpy(name, other.name, sizeof(name));
  g_liveRecords.fetch_add(1, std::memory_order_relaxed);
}
KWDataV2::~KWDataV2() { g_liveRecords.fetch_sub(1, std::memory_order_relaxed); }

void KWDataV2::WriteXml(std::ostream& out, int indent, int level) const {
  const std::string base = Indent(indent, level), inner = base + Indent(indent, 1);
  WriteLine(out, base, "<kwdatav2>");
  WriteCommonFields(out, inner, *this);
  WriteLine(out, base, "</kwdatav2>");
}

void TargetDataV2::WriteXml(std::ostream& out, int indent, int level) const {
  const std::string base = Indent(indent, level), inner = base + Indent(indent, 1);
  WriteLine(out, base, "<target>");
  WriteField(out, inner, "targx", x);
  WriteField(out, inner, "targy", y);
  WriteField(out, inner, "targz", z);
  WriteField(out, inner, "targr", residual);
  WriteCommonFields(out, inner, *this);
  WriteLine(out, base, "</target>");
}

void AnalogDataV2::WriteXml(std::ostream& out, int indent, int level) const {
  const std::string base = Indent(indent, level), inner = base + Indent(indent, 1);
  WriteLine(out, base, "<analog>");
  WriteField(out, inner, "value", value);
  WriteCommonFields(out, inner, *this);
  WriteLine(out, base, "</analog>");
}

int64_t kw::motionfile::LiveRecordCount() { return g_liveRecords.load(std::memory_order_relaxed); }

TargetFrameV2::TargetFrameV2() { records.reserve(1024); }

// The copy of an unsorted frame is sorted at once while the source stays as it was, so an index
// into one need not fit the other.
TargetFrameV2::TargetFrameV2(const TargetFrameV2& other)
    : records(other.records), frameNumber(other.frameNumber), sorted(other.sorted) {
  if (!sorted) SortByName();
}

TargetFrameV2& TargetFrameV2::operator=(const TargetFrameV2& other) {
  if (this == &other) return *this;
  records = other.records;
  frameNumber = other.frameNumber;
  sorted = other.sorted;
  if (!sorted) SortByName();
  return *this;
}

void TargetFrameV2::SortByName() {
  if (records.empty()) return;
  std::vector<std::string> names;
  names.reserve(records.size());
  for (TargetDataV2& record : records) {
    names.push_back(TrimmedRecordName(record.name));
    // The trimmed name goes back into the record because FindTargetIndex compares the stored name
    // as it is.
    record.SetName(names.back());
  }
  // By lower-cased name, keeping the first record of each name.
  std::vector<size_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so records with equal names stay in arrival order and the first to arrive is the one
  // kept below.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return CompareRecordNames(names[a], names[b]) < 0; });
  // The records put in that order where they are, each cycle of the order through one record aside
  // (a frame of a live stream sorts its records each time: nothing is made anew), then the later
  // records of a name dropped. The list keeps room for 1024 records, as a new frame's has.
  std::vector<bool> placed(order.size(), false);
  // order[k] is the old place of the record that belongs at k. With C, a, B it is 1, 2, 0: C is
  // set aside, a moves to 0, B to 1, and C fills 2, which closes the cycle.
  for (size_t start = 0; start < order.size(); ++start) {
    if (placed[start]) continue;
    placed[start] = true;
    if (order[start] == start) continue;
    const TargetDataV2 aside = records[start];
    size_t at = start;
    for (;;) {
      const size_t from = order[at];
      placed[at] = true;
      if (from == start) {
        records[at] = aside;
        break;
      }
      records[at] = records[from];
      at = from;
    }
  }
  // names still follows the old places, so order is compacted along with the records. With b, A, a
  // the order is 1, 2, 0: A stays, a is dropped as its equal, and b moves to place 1.
  size_t kept = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (kept > 0 && CompareRecordNames(names[order[kept - 1]], names[order[k]]) == 0) continue;
    if (kept != k) records[kept] = records[k];
    order[kept++] = order[k];
  }
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(kept), records.end());
  if (records.capacity() < 1024) records.reserve(1024);
  sorted = true;
}

// May reorder the frame and drop duplicates, so indexes taken before the call can go stale. On a
// miss the index can equal the record count: with a and c, B gives 1 and D gives 2, both false.
bool TargetFrameV2::FindTargetIndex(const std::string& name, int32_t& index) {
  index = 0;
  if (records.empty()) return false;
  if (!sorted) SortByName();
  const std::string key = TrimmedKey(name);
  const auto position = std::lower_bound(records.begin(), records.end(), key, [](const TargetDataV2& item, const std::string& k) {
    return kw::data::CompareLowerFold(item.name, k) < 0;
  });
  index = static_cast<int32_t>(position - records.begin());
  return position != records.end() && kw::data::CompareLowerFold(position->name, key) == 0;
}

bool TargetFrameV2::GetTargetPosition(const std::string& name, float& x, float& y, float& z) {
  x = y = z = kRecordMissing;
  int32_t index = 0;
  if (!FindTargetIndex(name, index)) return false;
  const TargetDataV2& record = records[static_cast<size_t>(index)];
  if (record.valid == 0) return false;
  x = record.x;
  y = record.y;
  z = record.z;
  return true;
}

AnalogFrameV2::AnalogFrameV2() { records.reserve(1024); }

// The frame's search trims the name.
bool FindTargetPosition(const std::string& name, TargetFrameV2& frame, float& x, float& y, float& z) {
  return frame.GetTargetPosition(name, x, y, z);
}

// Trims each stored name as it goes, because an analog frame is neither sorted nor rewritten.
bool FindAnalogValue(const std::string& name, const AnalogFrameV2& frame, float& value) {
  const std::string key = TrimmedKey(name);
  for (const AnalogDataV2& record : frame.records) {
    if (CompareNoCase(TrimmedRecordName(record.name), key) != 0) continue;
    value = record.value;
    return true;
  }
  return false;
}

// Although const, this can sort the frame it points to.
bool CPointTracker::IsTargetVisible(const std::string& name) const {
  if (frame == nullptr) return false;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  return FindTargetPosition(name, *frame, x, y, z) && x != kRecordMissing;
}

// The text must not lie inside this record's own name, as memcpy does not allow overlap. Bytes
// after the new NUL keep their old content, so readers have to stop at the first NUL.
void KWDataV2::SetName(std::string_view text) {
  const size_t length = std::min<size_t>(text.size(), sizeof(name) - 1);
  std::memcpy(name, text.data(), length);
  name[length] = '\0';
}

// Runs for default construction only; a copy uses the implicit copy constructor, which raises the
// live count but not this one.
TargetDataV2::TargetDataV2() {
  g_targetRecords.fetch_add(1, std::memory_order_relaxed);
}

int64_t kw::motionfile::TargetRecordsConstructed() {
  return g_targetRecords.load(std::memory_order_relaxed);
}

std::string TargetRecordName(const std::string& text) {
  // Cut before trimming, so leading blanks use up room: 1000 blanks and 100 letters leave 23
  // letters.
  std::string key(text.data(), std::min<size_t>(std::strlen(text.c_str()), sizeof(KWDataV2::name) - 1));
  TrimLeftWhitespace(key);
  TrimRightWhitespace(key);
  return key;
}

// The list must already be in strcmp order. That order minds letter case, unlike a frame's: B
// comes before a, and Heel and HEEL are two records.
void InsertSortedTargetData(std::vector<TargetDataV2>& list, const TargetDataV2& record) {
  const std::string key = TargetRecordName(record.name);
  auto position = std::lower_bound(
      list.begin(), list.end(), key,
      [](const TargetDataV2& item, const std::string& k) { return std::strcmp(item.name, k.c_str()) < 0; });
  if (position != list.end() && key == position->name) {
    *position = record;
    position->SetName(key);
    return;
  }
  position = list.insert(position, record);
  position->SetName(key);
}
