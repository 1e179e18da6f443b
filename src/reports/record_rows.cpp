/*
 * Each row method serves both directions: when storing it writes the field and returns, otherwise
 * it applies the fallback and then reads under the row's tag with the object's version. The
 * direction is fixed at construction, and the methods return the same object so that rows can be
 * chained. Once the stream has failed, later reads are skipped, so a chain can run to its end and
 * the caller tests for failure once. The list-like rows get their length through Count, which
 * bounds it before their loops run.
 */
#include "reports/record_rows.h"

#include <string>

#include "core/record_format.h"

namespace kw::reports {

RecordRows& RecordRows::Int(int32_t tag, int32_t& field, std::optional<int32_t> fallback) {
  if (storing_) {
    io_.WriteInt(tag, field);
    return *this;
  }
  // The default goes in before the failure test, so a failed stream still leaves the field with
  // its fallback. Without a fallback the field is not touched here.
  if (fallback) field = *fallback;
  if (!io_.Failed()) io_.ReadInt(version_, tag, field);
  return *this;
}

RecordRows& RecordRows::Long(int32_t tag, int32_t& field, std::optional<int32_t> fallback) {
  if (storing_) {
    io_.WriteLong(tag, field);
    return *this;
  }
  if (fallback) field = *fallback;
  if (!io_.Failed()) io_.ReadLong(version_, tag, field);
  return *this;
}

RecordRows& RecordRows::Flag(int32_t tag, bool& field, std::optional<bool> fallback) {
  if (storing_) {
    io_.WriteBool(tag, field);
    return *this;
  }
  if (fallback) field = *fallback;
  if (!io_.Failed()) io_.ReadBool(version_, tag, field);
  return *this;
}

RecordRows& RecordRows::FlagInt(int32_t tag, bool& field, std::optional<bool> fallback) {
  if (storing_) {
    io_.WriteBool(tag, field);
    return *this;
  }
  if (fallback) field = *fallback;
  // Reading goes through an int32 seeded from the flag, and the flag changes only when ReadInt
  // reports a value: 2 gives true, 0 gives false.
  int32_t value = field ? 1 : 0;
  if (!io_.Failed() && io_.ReadInt(version_, tag, value)) field = value != 0;
  return *this;
}

RecordRows& RecordRows::Float(int32_t tag, float& field, std::optional<float> fallback) {
  if (storing_) {
    io_.WriteFloat(tag, field);
    return *this;
  }
  if (fallback) field = *fallback;
  if (!io_.Failed()) io_.ReadFloat(version_, tag, field);
  return *this;
}

RecordRows& RecordRows::Text(int32_t tag, std::string& field, std::optional<std::string> fallback) {
  if (storing_) {
    io_.WriteString(tag, field);
    return *this;
  }
  if (fallback) field = *fallback;
  if (!io_.Failed()) io_.ReadString(version_, tag, field);
  return *this;
}

RecordRows& RecordRows::Rect(int32_t tag, CRect& field) {
  if (storing_) {
    io_.WriteRect(tag, field);
  } else if (!io_.Failed()) {
    io_.ReadRect(version_, tag, field);
  }
  return *this;
}

RecordRows& RecordRows::Chars(int32_t tag, std::string& field) {
  if (storing_) {
    io_.WriteInt(tag, static_cast<int32_t>(field.size()));
    for (char c : field) io_.WriteChar(tag, c);
    return *this;
  }
  int32_t length = 0;
  // A character record takes at least its tag, type and byte.
  if (!Count(tag, length, 0, 7)) return *this;
  field.clear();
  for (int32_t i = 0; i < length && !io_.Failed(); ++i) {
    char c = 0;
    // Zero characters are dropped, so a stored length of 3 holding A, 0, B reads back as the two
    // characters AB.
    if (io_.ReadChar(version_, tag, c) && c != '\0') field.push_back(c);
  }
  return *this;
}

RecordRows& RecordRows::TextList(int32_t tag, std::vector<std::string>& list) {
  if (storing_) {
    io_.WriteInt(tag, static_cast<int32_t>(list.size()));
    for (std::string& text : list) io_.WriteString(tag, text);
    return *this;
  }
  int32_t count = 0;
  if (!Count(tag, count, 0, 7)) return *this;
  // An object older than this row gets a count of 0 and keeps its list as it was.
  if (version_ >= tag) list.clear();
  for (int32_t i = 0; i < count && !io_.Failed(); ++i) {
    std::string text;
    io_.ReadString(version_, tag, text);
    list.push_back(std::move(text));
  }
  return *this;
}

// False means the stream has failed, so callers must not loop on the count then. True may still
// come with zero or a negative count, which their loops pass over.
bool RecordRows::Count(int32_t tag, int32_t& count, int32_t fallback, uint64_t itemBytes) {
  if (storing_) {
    io_.WriteInt(tag, count);
    return !io_.Failed();
  }
  count = fallback;
  if (io_.Failed()) return false;
  if (!Reads(tag)) return true;
  io_.ReadInt(version_, tag, count);
  if (io_.Failed()) return false;
  if (count <= 0) return true;
  // The bound comes before any item is read, so a damaged count cannot drive a huge loop.
  if (!io_.HoldsCount("entries of record " + std::to_string(tag), count, itemBytes)) {
    count = 0;
    return false;
  }
  return true;
}

}  // namespace kw::reports
