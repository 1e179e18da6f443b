// Tagged records of the raw flavour.
#include <algorithm>
#include <cstring>

#include "core/raw_stream.h"

using namespace kw;

namespace {

// Writes and reads records made of a 4-byte tag, a 2-byte type code and a value whose length
// follows from the code. The writers put this header out first and stop at the first failed write.
// The readers go through FindRecord, which leaves the stream at the value, and assign the target
// only once the whole value is read, so a default set by the caller survives a missing record.
// Scanning only moves forward, so records must be asked for in the order they were stored.
bool Header(CRawStream& stream, std::int32_t tag, RecordType code) {
  return stream.WriteInt(tag) && stream.WriteShort(code);
}

}  // namespace

// The value takes four bytes, like an int record, which lets ReadBoolRecord and ReadIntRecord
// accept either code.
bool CRawStream::WriteBoolRecord(std::int32_t tag, bool value) {
  return Header(*this, tag, kRecordBool) && WriteInt(value ? 1 : 0);
}

bool CRawStream::WriteIntRecord(std::int32_t tag, std::int32_t value) {
  return Header(*this, tag, kRecordInt) && WriteInt(value);
}

bool CRawStream::WriteLongRecord(std::int32_t tag, std::int32_t value) {
  return Header(*this, tag, kRecordLong) && WriteInt(value);
}

bool CRawStream::WriteShortRecord(std::int32_t tag, std::int16_t value) {
  return Header(*this, tag, kRecordShort) && WriteShort(value);
}

bool CRawStream::WriteFloatRecord(std::int32_t tag, float value) {
  return Header(*this, tag, kRecordFloat) && WriteFloat(value);
}

bool CRawStream::WriteDoubleRecord(std::int32_t tag, double value) {
  return Header(*this, tag, kRecordDouble) && WriteDouble(value);
}

bool CRawStream::WriteCharRecord(std::int32_t tag, char value) {
  return Header(*this, tag, kRecordChar) && WriteChar(value);
}

bool CRawStream::WriteStringRecord(std::int32_t tag, const std::string& text) {
  return Header(*this, tag, kRecordString) && WriteString(text);
}

// Stores the text up to its first NUL: "ab\0cd" becomes "ab". Without a NUL, find gives npos and
// substr keeps the whole text.
bool CRawStream::WriteCStringRecord(std::int32_t tag, const std::string& text) {
  return WriteStringRecord(tag, text.substr(0, text.find('\0')));
}

bool CRawStream::WriteRectRecord(std::int32_t tag, std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom) {
  // The rectangle goes out under the string code, so the marker byte is what lets RectAhead tell
  // the two apart.
  return Header(*this, tag, kRecordString) && WriteChar(kRawRectMarker) && WriteInt(left) && WriteInt(top) &&
         WriteInt(right) && WriteInt(bottom);
}

// Bad arguments are refused before anything is written. A null pointer is accepted with count 0,
// which stores just the header and the count.
bool CRawStream::WriteBytesRecord(std::int32_t count, const void* bytes) {
  if (count < 0 || (count > 0 && !bytes)) return false;
  if (!Header(*this, kByteArrayTag, kRecordBytes) || !WriteInt(count)) return false;
  return count == 0 || Put(bytes, static_cast<std::size_t>(count));
}

// Scans forward to the record with the tag. True when it has an accepted code (its value is next);
// false when the version predates the tag, the record has another code (its value skipped), or
// the stream has failed.
bool CRawStream::FindRecord(std::int32_t version, std::int32_t tag,
                            std::initializer_list<std::int16_t> accepted) {
  // Returns before reading anything, so the position stays put for the next record asked for.
  if (version < tag || tag == kUntaggedRecord) return false;
  for (;;) {
    std::int32_t foundTag = 0;
    std::int16_t code = 0;
    // A tag the version admits but the stream lacks is searched for up to the end, where this read
    // puts the stream in its failed state.
    if (!ReadInt(foundTag) || !ReadShort(code)) return false;
    if (foundTag == tag && std::find(accepted.begin(), accepted.end(), code) != accepted.end()) return true;
    // The value is skipped before the tags are compared, so that a record with the right tag but
    // another code is also consumed and the next search starts at a record boundary.
    if (!SkipValue(code) || foundTag == tag) return false;
  }
}

bool CRawStream::ReadBoolRecord(std::int32_t version, std::int32_t tag, bool& target) {
  std::int32_t value = 0;
  if (!FindRecord(version, tag, {kRecordBool, kRecordInt}) || !ReadInt(value)) return false;
  target = value != 0;
  return true;
}

// Takes a bool record too, but not a long one, although its value is also four bytes.
bool CRawStream::ReadIntRecord(std::int32_t version, std::int32_t tag, std::int32_t& target) {
  std::int32_t value = 0;
  if (!FindRecord(version, tag, {kRecordInt, kRecordBool}) || !ReadInt(value)) return false;
  target = value;
  return true;
}

bool CRawStream::ReadLongRecord(std::int32_t version, std::int32_t tag, std::int32_t& target) {
  std::int32_t value = 0;
  if (!FindRecord(version, tag, {kRecordLong}) || !ReadInt(value)) return false;
  target = value;
  return true;
}

bool CRawStream::ReadShortRecord(std::int32_t version, std::int32_t tag, std::int16_t& target) {
  std::int16_t value = 0;
  if (!FindRecord(version, tag, {kRecordShort}) || !ReadShort(value)) return false;
  target = value;
  return true;
}

bool CRawStream::ReadFloatRecord(std::int32_t version, std::int32_t tag, float& target) {
  float value = 0;
  if (!FindRecord(version, tag, {kRecordFloat}) || !ReadFloat(value)) return false;
  target = value;
  return true;
}

bool CRawStream::ReadDoubleRecord(std::int32_t version, std::int32_t tag, double& target) {
  double value = 0;
  if (!FindRecord(version, tag, {kRecordDouble}) || !ReadDouble(value)) return false;
  target = value;
  return true;
}

bool CRawStream::ReadCharRecord(std::int32_t version, std::int32_t tag, char& target) {
  char value = 0;
  if (!FindRecord(version, tag, {kRecordChar}) || !ReadChar(value)) return false;
  target = value;
  return true;
}

bool CRawStream::ReadStringRecord(std::int32_t version, std::int32_t tag, std::string& target) {
  std::string value;
  if (!FindRecord(version, tag, {kRecordString}) || !ReadString(value)) return false;
  target = std::move(value);
  return true;
}

bool CRawStream::ReadRectRecord(std::int32_t version, std::int32_t tag, CRect& target) {
  if (!FindRecord(version, tag, {kRecordString})) return false;
  // A plain string can stand under this code; skipping it leaves the stream at the next record.
  if (!RectAhead()) {
    SkipValue(kRecordString);
    return false;
  }
  char marker = 0;
  CRect rect;
  if (!ReadChar(marker) || !ReadInt(rect.left) || !ReadInt(rect.top) || !ReadInt(rect.right) ||
      !ReadInt(rect.bottom))
    return false;
  target = rect;
  return true;
}

// Moves past one value without keeping it. The sizes must match what the writers store, or the
// next tag would be read from the middle of a value.
bool CRawStream::SkipValue(std::int16_t code) {
  switch (code) {
    case kRecordShort:
      return SkipBytes(2);
    case kRecordBool:
    case kRecordLong:
    case kRecordFloat:
    case kRecordInt:
      return SkipBytes(4);
    case kRecordDouble:
      return SkipBytes(8);
    case kRecordChar:
      return SkipBytes(1);
    case kRecordString: {
      // The marker and four 4-byte edges make 17 bytes. This test comes before ReadString, which
      // would take the marker for a length byte.
      if (RectAhead()) return SkipBytes(17);
      // A string's length is known only by decoding its prefix: 200 characters are stored as "[[",
      // a byte of 20 and 's', then the text.
      std::string ignored;
      return ReadString(ignored);
    }
    case kRecordRect:
      return SkipBytes(17);
    case kRecordBytes: {
      std::int32_t count = 0;
      // ReadCount refuses a negative count or one larger than the bytes left.
      return ReadCount(count, 1) && SkipBytes(count);
    }
    default:
      // With an unknown code the value's length is unknown, so no later record can be located and
      // the whole stream fails.
      return Fail(kTextUnknownDataType);
  }
}
