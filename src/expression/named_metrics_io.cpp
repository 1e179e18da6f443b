// Persistence of named metric lists, the same records in both workspace flavours.
#include <cstdint>

#include "core/message_boxes.h"
#include "core/raw_stream.h"
#include "core/strings.h"
#include "core/tagged_records.h"
#include "expression/named_metrics.h"
#include "platform/archive.h"

namespace {

constexpr std::int32_t kListTag = 20040130;
constexpr std::int32_t kAuxTextTag = 20110330;
// Smallest stored item: six records of at least six bytes each.
constexpr std::uint64_t kMinimumItemBytes = 36;

struct ArchiveRecords {
  CArchive& ar;
  std::int32_t version;
  void Int(std::int32_t tag, std::int32_t v) { ArchiveWriteIntRecord(ar, v, tag); }
  void String(std::int32_t tag, const std::string& v) { ArchiveWriteStringRecord(ar, v, tag); }
  void Float(std::int32_t tag, float v) { ArchiveWriteFloatRecord(ar, v, tag); }
  void Bool(std::int32_t tag, bool v) { ArchiveWriteBoolRecord(ar, v, tag); }
  bool ReadInt(std::int32_t tag, std::int32_t& v) { return ArchiveReadIntRecord(version, ar, tag, v); }
  bool ReadString(std::int32_t tag, std::string& v) { return ArchiveReadStringRecord(version, ar, tag, v); }
  bool ReadFloat(std::int32_t tag, float& v) { return ArchiveReadFloatRecord(version, ar, tag, v); }
  bool ReadBool(std::int32_t tag, bool& v) { return ArchiveReadBoolRecord(version, ar, tag, v); }
  std::uint64_t BytesLeft() const { return ar.BytesLeft(); }
  bool Failed() const { return false; }
};

struct RawRecords {
  CRawStream& stream;
  std::int32_t version;
  void Int(std::int32_t tag, std::int32_t v) { stream.WriteIntRecord(tag, v); }
  void String(std::int32_t tag, const std::string& v) { stream.WriteStringRecord(tag, v); }
  void Float(std::int32_t tag, float v) { stream.WriteFloatRecord(tag, v); }
  void Bool(std::int32_t tag, bool v) { stream.WriteBoolRecord(tag, v); }
  bool ReadInt(std::int32_t tag, std::int32_t& v) { return stream.ReadIntRecord(version, tag, v); }
  bool ReadString(std::int32_t tag, std::string& v) { return stream.ReadStringRecord(version, tag, v); }
  bool ReadFloat(std::int32_t tag, float& v) { return stream.ReadFloatRecord(version, tag, v); }
  bool ReadBool(std::int32_t tag, bool& v) { return stream.ReadBoolRecord(version, tag, v); }
  std::uint64_t BytesLeft() const {
    return stream.BytesLeft() > 0 ? static_cast<std::uint64_t>(stream.BytesLeft()) : 0;
  }
  bool Failed() const { return stream.Failed(); }
};

float StoredValue(const CNamedMetric& item) {
  if (!item.value || item.value->values.empty() || item.value->values[0].empty()) return -999999.0f;
  return static_cast<float>(item.value->values[0][0]);
}

}  // namespace

template <typename Records>
void CNamedMetricList::WriteRecords(Records& out) const {
  out.Int(kListTag, static_cast<std::int32_t>(items.size()));
  for (const auto& item : items) {
    out.String(kListTag, item.name);
    out.String(kListTag, item.expression);
    out.String(kAuxTextTag, item.auxText);
    out.Float(kListTag, StoredValue(item));
    out.Bool(kListTag, item.locked);
    out.Bool(kListTag, item.renamable);
  }
}

template <typename Records>
void CNamedMetricList::ReadRecords(Records& in) {
  std::int32_t count = 0;
  if (m_FileVersion >= kListTag) in.ReadInt(kListTag, count);
  if (count < 0 || static_cast<std::uint64_t>(count) > in.BytesLeft() / kMinimumItemBytes) count = 0;
  items.clear();
  items.reserve(static_cast<size_t>(count));
  for (std::int32_t i = 0; i < count && !in.Failed(); ++i) {
    CNamedMetric item;
    float value = -999999.0f;
    if (m_FileVersion >= kListTag) {
      in.ReadString(kListTag, item.name);
      if (item.name == "Subject Mass") item.name = "Mass";
      if (item.name == "Subject Height") item.name = "Height";
      EraseAllChars(' ', item.name);
      ConvertLegacyParameterNames(item.name);
    }
    CNamedMetric* earlier = nullptr;
    for (auto& previous : items) {
      if (previous.name == item.name) {
        std::string text = FormatStdString(
            "Warning!  Metric item %s was renamed to conform with the naming convention used for metrics, "
            "however, there is already an item with that name.  You should manually go through and correct "
            "the segment and metric names to be unique.",
            item.name.c_str());
        ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
        earlier = &previous;
        break;
      }
    }
    if (m_FileVersion >= kListTag) {
      in.ReadString(kListTag, item.expression);
      ConvertSegmentParameterNames(item.expression);
    }
    if (m_FileVersion >= kAuxTextTag) in.ReadString(kAuxTextTag, item.auxText);
    if (m_FileVersion >= kListTag) {
      in.ReadFloat(kListTag, value);
      in.ReadBool(kListTag, item.locked);
      in.ReadBool(kListTag, item.renamable);
    }
    item.value = std::make_unique<CValueData>(CValueData::Number(static_cast<double>(value)));
    if (earlier) {
      earlier->locked = false;
      continue;
    }
    items.push_back(std::move(item));
  }
}

void CNamedMetricList::Serialize(CArchive& ar) {
  if (!SerializeVersion(m_FileVersion, ar)) return;
  ArchiveRecords records{ar, m_FileVersion};
  if (ar.IsStoring()) {
    WriteRecords(records);
  } else {
    ReadRecords(records);
  }
}

bool CNamedMetricList::SerializeRaw(CRawStream& stream) {
  if (!SerializeVersionRaw(m_FileVersion, stream)) return false;
  RawRecords records{stream, m_FileVersion};
  if (stream.IsStoring()) {
    WriteRecords(records);
  } else {
    ReadRecords(records);
  }
  return !stream.Failed();
}
