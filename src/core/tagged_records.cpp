/*
 * Stores values as records of a tag, a type code and the value, and finds them again by tag. Plain
 * values go out through one small buffer; strings, rectangles and byte blocks write a header and
 * then their content. The readers share a scan that only moves forward over records with other
 * tags, so values have to be read in the order they were written. An unknown type code or an
 * impossible count ends a read with an exception.
 */
#include "core/tagged_records.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using namespace kw;

namespace {

void WriteHeader(CArchive& ar, std::int32_t tag, RecordType code) {
  ar << tag << static_cast<std::int16_t>(code);
}

// A record of a plain value in one write (a workspace holds hundreds of thousands): the tag
// (4 bytes), the code (2) and the value's bytes, each little-endian, as WriteHeader and << give.
void WriteValueRecord(CArchive& ar, std::int32_t tag, RecordType code, std::uint64_t value, int bytes) {
  // Room for the tag, the code and the widest value, 4 + 2 + 8 bytes, so bytes must not exceed 8.
  std::uint8_t record[14];
  const auto word = static_cast<std::uint32_t>(tag);
  const auto code16 = static_cast<std::uint16_t>(static_cast<std::int16_t>(code));
  // Shifting fixes the byte order whatever the machine's own is: tag 20000522, hex 01312F0A, is
  // stored as 0A 2F 31 01.
  for (int b = 0; b < 4; ++b) record[b] = static_cast<std::uint8_t>(word >> (8 * b));
  record[4] = static_cast<std::uint8_t>(code16);
  record[5] = static_cast<std::uint8_t>(code16 >> 8);
  for (int b = 0; b < bytes; ++b) record[6 + b] = static_cast<std::uint8_t>(value >> (8 * b));
  ar.Write(record, static_cast<std::size_t>(6 + bytes));
}

// Scans forward to the record with the tag; true when its code is accepted (its value is next).
bool FindRecord(std::int32_t version, CArchive& ar, std::int32_t tag,
                std::initializer_list<std::int16_t> accepted) {
  // Returning before any read keeps the archive's position. A search for a record that an older
  // file lacks would otherwise consume the records that follow.
  if (version < tag || tag == kUntaggedRecord) return false;
  // A tag that never turns up has no result of its own: the loop runs until a read or a skip
  // raises an exception.
  for (;;) {
    std::int32_t foundTag = 0;
    std::int16_t code = 0;
    ar >> foundTag >> code;
    if (foundTag == tag && std::find(accepted.begin(), accepted.end(), code) != accepted.end()) return true;
    // Skipping comes before the second look at the tag, so a record with the right tag but a wrong
    // code is passed over too and the next search begins after it.
    ArchiveSkipValue(ar, code);
    if (foundTag == tag) return false;
  }
}

template <typename T>
bool ReadPlainRecord(std::int32_t version, CArchive& ar, std::int32_t tag,
                     std::initializer_list<std::int16_t> codes, T& target) {
  if (!FindRecord(version, ar, tag, codes)) return false;
  // The value lands in a local first, so an exception during the read leaves target as it was. T
  // must be as wide as the value of each accepted code.
  T value{};
  ar >> value;
  target = value;
  return true;
}

}  // namespace

void ArchiveWriteStdString(CArchive& ar, const std::string& text) {
  ar.WriteString(text.substr(0, text.find('\0')));
}

void ArchiveReadStdString(CArchive& ar, std::string& text) {
  ar.ReadString(text);
}

std::string ArchiveReadStdString(CArchive& ar) {
  std::string text;
  ar.ReadString(text);
  return text;
}

void ArchiveWriteBoolRecord(CArchive& ar, bool value, std::int32_t tag) {
  WriteValueRecord(ar, tag, kRecordBool, value ? 1u : 0u, 4);
}

void ArchiveWriteShortRecord(CArchive& ar, std::int16_t value, std::int32_t tag) {
  WriteValueRecord(ar, tag, kRecordShort, static_cast<std::uint16_t>(value), 2);
}

void ArchiveWriteLongRecord(CArchive& ar, std::int32_t value, std::int32_t tag) {
  WriteValueRecord(ar, tag, kRecordLong, static_cast<std::uint32_t>(value), 4);
}

void ArchiveWriteIntRecord(CArchive& ar, std::int32_t value, std::int32_t tag) {
  WriteValueRecord(ar, tag, kRecordInt, static_cast<std::uint32_t>(value), 4);
}

void ArchiveWriteFloatRecord(CArchive& ar, float value, std::int32_t tag) {
  // The float's bits are stored unchanged: 1.0 is hex 3F800000 and goes out as 00 00 80 3F.
  WriteValueRecord(ar, tag, kRecordFloat, std::bit_cast<std::uint32_t>(value), 4);
}

void ArchiveWriteDoubleRecord(CArchive& ar, double value, std::int32_t tag) {
  WriteValueRecord(ar, tag, kRecordDouble, std::bit_cast<std::uint64_t>(value), 8);
}

void ArchiveWriteCharRecord(CArchive& ar, char value, std::int32_t tag) {
  WriteValueRecord(ar, tag, kRecordChar, static_cast<std::uint8_t>(value), 1);
}

void ArchiveWriteCharRecords(CArchive& ar, std::span<const std::uint8_t> bytes, std::int32_t tag) {
  constexpr std::size_t kRecord = 7;  // the tag (4 bytes), the code (2) and the byte, little-endian
  std::vector<std::uint8_t> records(bytes.size() * kRecord);
  const auto code = static_cast<std::uint16_t>(kRecordChar);
  const auto word = static_cast<std::uint32_t>(tag);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t* record = records.data() + i * kRecord;
    for (int b = 0; b < 4; ++b) record[b] = static_cast<std::uint8_t>(word >> (8 * b));
    record[4] = static_cast<std::uint8_t>(code);
    record[5] = static_cast<std::uint8_t>(code >> 8);
    record[6] = bytes[i];
  }
  // An empty span writes nothing, not even a header.
  if (!records.empty()) ar.Write(records.data(), records.size());
}

void ArchiveWriteStringRecord(CArchive& ar, const std::string& text, std::int32_t tag) {
  WriteHeader(ar, tag, kRecordString);
  ArchiveWriteStdString(ar, text);
}

void ArchiveWriteRectRecord(CArchive& ar, const CRect& rect, std::int32_t tag) {
  WriteHeader(ar, tag, kRecordString);
  ar << rect.left << rect.top << rect.right << rect.bottom;
}

void ArchiveWriteBytesRecord(CArchive& ar, const void* bytes, std::int32_t count) {
  // Checked before the header goes out, so a refused call leaves no partial record. A null pointer
  // is accepted with a count of 0.
  if (count < 0 || (count > 0 && !bytes)) throw CArchiveException(CArchiveException::generic);
  WriteHeader(ar, kByteArrayTag, kRecordBytes);
  ar << count;
  ar.Write(bytes, static_cast<std::size_t>(count));
}

bool ArchiveReadBoolRecord(std::int32_t version, CArchive& ar, std::int32_t tag, bool& target) {
  std::int32_t value = 0;
  // Both accepted codes carry four bytes, hence the int32; any nonzero value, 5 for instance,
  // reads as true.
  if (!ReadPlainRecord(version, ar, tag, {kRecordBool, kRecordInt}, value)) return false;
  target = value != 0;
  return true;
}

bool ArchiveReadIntRecord(std::int32_t version, CArchive& ar, std::int32_t tag, std::int32_t& target) {
  return ReadPlainRecord(version, ar, tag, {kRecordInt, kRecordBool}, target);
}

bool ArchiveReadLongRecord(std::int32_t version, CArchive& ar, std::int32_t tag, std::int32_t& target) {
  return ReadPlainRecord(version, ar, tag, {kRecordLong}, target);
}

bool ArchiveReadShortRecord(std::int32_t version, CArchive& ar, std::int32_t tag, std::int16_t& target) {
  return ReadPlainRecord(version, ar, tag, {kRecordShort}, target);
}

bool ArchiveReadFloatRecord(std::int32_t version, CArchive& ar, std::int32_t tag, float& target) {
  return ReadPlainRecord(version, ar, tag, {kRecordFloat}, target);
}

bool ArchiveReadDoubleRecord(std::int32_t version, CArchive& ar, std::int32_t tag, double& target) {
  return ReadPlainRecord(version, ar, tag, {kRecordDouble}, target);
}

bool ArchiveReadCharRecord(std::int32_t version, CArchive& ar, std::int32_t tag, char& target) {
  return ReadPlainRecord(version, ar, tag, {kRecordChar}, target);
}

bool ArchiveReadStringRecord(std::int32_t version, CArchive& ar, std::int32_t tag, std::string& target) {
  if (!FindRecord(version, ar, tag, {kRecordString})) return false;
  ArchiveReadStdString(ar, target);
  return true;
}

bool ArchiveReadRectRecord(std::int32_t version, CArchive& ar, std::int32_t tag, CRect& target) {
  if (!FindRecord(version, ar, tag, {kRecordString})) return false;
  // Filled completely before target is assigned, so a read that fails halfway leaves the old
  // rectangle.
  CRect rect;
  ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
  target = rect;
  return true;
}

void ArchiveReadCharArrayRecords(std::int32_t version, CArchive& ar, char* buffer, std::int32_t count) {
  if (version < kCharacterTag || !buffer) return;
  // Each character has its own search. A record of this tag with another code leaves its buffer
  // element as it was, and the loop goes on with the next. The buffer must have room for count
  // characters; no NUL is added.
  for (std::int32_t i = 0; i < count; ++i) ArchiveReadCharRecord(version, ar, kCharacterTag, buffer[i]);
}

// The fixed widths of the plain values have to match what the writers put after the code, since
// FindRecord relies on them to land on the next tag.
void ArchiveSkipValue(CArchive& ar, std::int16_t code) {
  switch (code) {
    case kRecordShort:
      ar.Skip(2);
      return;
    case kRecordBool:
    case kRecordLong:
    case kRecordFloat:
    case kRecordInt:
      ar.Skip(4);
      return;
    case kRecordDouble:
      ar.Skip(8);
      return;
    case kRecordChar:
      ar.Skip(1);
      return;
    case kRecordString:
      // The text's length is known only by reading it, so the string is read and thrown away.
      ArchiveReadStdString(ar);
      return;
    case kRecordRect:
      ar.Skip(16);
      return;
    case kRecordBytes:
      ar.Skip(static_cast<std::uint64_t>(ArchiveReadCount(ar, 1)));
      return;
    default:
      ShowPersistenceMessage(kTextUnknownDataType);
      throw CArchiveException(CArchiveException::badSchema, ar.GetFile() ? ar.GetFile()->GetFilePath() : "");
  }
}

std::int32_t ArchiveReadCount(CArchive& ar, std::size_t elementSize) {
  std::int32_t count = 0;
  ar >> count;
  std::string fileName = ar.GetFile() ? ar.GetFile()->GetFilePath() : "";
  // A negative count is damage and says so; more values than the bytes left is the file's end.
  if (count < 0)
    throw CArchiveException(CArchiveException::generic, fileName,
                            kw::StoredCountRefusal("values of a stored array", count, ar.BytesLeft(), elementSize));
  // The product is formed in 64 bits, so 600,000,000 elements of 8 bytes compare as 4,800,000,000
  // instead of wrapping at 32 bits. The negative test has to come first, because the cast would
  // turn -1 into a huge count.
  if (static_cast<std::uint64_t>(count) * elementSize > ar.BytesLeft())
    throw CArchiveException(CArchiveException::endOfFile, fileName);
  return count;
}
