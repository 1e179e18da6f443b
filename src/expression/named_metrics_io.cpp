// Persistence of named metric lists, the same records in both workspace flavours.
#include <cstdint>

#include "core/message_boxes.h"
#include "core/record_io.h"
#include "core/raw_stream.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "platform/archive.h"

namespace {

// Doubles as the tag written with the list's records and the lowest m_FileVersion at which
// ReadRecords looks for them.
constexpr std::int32_t kListTag = 20040130;
constexpr std::int32_t kAuxTextTag = 20110330;
// Smallest stored item: six records of at least six bytes each.
constexpr std::uint64_t kMinimumItemBytes = 36;

float StoredValue(const CNamedMetric& item) {
  // A text value has no components, so it is stored as missing. Of a number only the first sample
  // of the first component is kept.
  if (!item.value || item.value->values.empty() || item.value->values[0].empty()) return -999999.0f;
  return static_cast<float>(item.value->values[0][0]);
}

}  // namespace

void CNamedMetricList::WriteRecords(RecordIo& out) const {
  out.WriteInt(kListTag, static_cast<std::int32_t>(items.size()));
  for (const auto& item : items) {
    out.WriteString(kListTag, item.name);
    out.WriteString(kListTag, item.expression);
    out.WriteString(kAuxTextTag, item.auxText);
    out.WriteFloat(kListTag, StoredValue(item));
    out.WriteBool(kListTag, item.locked);
    out.WriteBool(kListTag, item.renamable);
  }
}

void CNamedMetricList::ReadRecords(RecordIo& in) {
  std::int32_t count = 0;
  if (m_FileVersion >= kListTag) in.ReadInt(m_FileVersion, kListTag, count);
  // A refused count becomes zero, so neither the reservation nor the loop runs on it.
  if (!in.HoldsCount("the model's metrics", count, kMinimumItemBytes)) count = 0;
  items.clear();
  items.reserve(static_cast<size_t>(count));
  for (std::int32_t i = 0; i < count && !in.Failed(); ++i) {
    CNamedMetric item;
    float value = -999999.0f;
    if (m_FileVersion >= kListTag) {
      in.ReadString(m_FileVersion, kListTag, item.name);
      // These renames compare the spaced spellings, so they have to come before the spaces are
      // removed.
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
    // The remaining records are read for a duplicate too, because the next item starts only after
    // them.
    if (m_FileVersion >= kListTag) {
      in.ReadString(m_FileVersion, kListTag, item.expression);
      ConvertSegmentParameterNames(item.expression);
    }
    if (m_FileVersion >= kAuxTextTag) in.ReadString(m_FileVersion, kAuxTextTag, item.auxText);
    if (m_FileVersion >= kListTag) {
      in.ReadFloat(m_FileVersion, kListTag, value);
      in.ReadBool(m_FileVersion, kListTag, item.locked);
      in.ReadBool(m_FileVersion, kListTag, item.renamable);
    }
    // -999999 is exact in a float, so a stored missing value still equals kMissingValue after
    // widening.
    item.value = std::make_unique<CValueData>(CValueData::Number(static_cast<double>(value)));
    // The duplicate is dropped: the earlier item keeps its expression and value and only loses its
    // lock.
    if (earlier) {
      earlier->locked = false;
      continue;
    }
    items.push_back(std::move(item));
  }
  // Clearing keeps the vector's storage, so rereading a list of the same length could leave both
  // length and address unchanged; the lookups must be dropped explicitly.
  Invalidate();
}

void CNamedMetricList::Serialize(CArchive& ar) {
  // The version comes first because ReadRecords decides by it which records to expect.
  if (!SerializeVersion(m_FileVersion, ar)) return;
  ArchiveRecordIo records(ar);
  if (ar.IsStoring()) {
    WriteRecords(records);
  } else {
    ReadRecords(records);
  }
}

bool CNamedMetricList::SerializeRaw(CRawStream& stream) {
  if (!SerializeVersionRaw(m_FileVersion, stream)) return false;
  RawRecordIo records(stream);
  if (stream.IsStoring()) {
    WriteRecords(records);
  } else {
    ReadRecords(records);
  }
  // The record functions return nothing, so a failure among the records shows up only here.
  return !stream.Failed();
}
