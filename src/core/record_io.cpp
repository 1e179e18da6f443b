/*
 * Forwards tagged-record calls to the Archive... helpers for one flavour and to CRawStream's own
 * methods for the other. The adapters hold only a reference, so position and failure state live in
 * the archive or stream. A failed archive read leaves by exception, while a raw one is remembered
 * in the stream and control returns, so shared block code has to check results or Failed() before
 * using values. Code that walks records of unknown tag calls ReadRecordHead, then consumes the
 * value with ReadBytesValue or SkipValue. Stored counts are checked against the bytes left through
 * HoldsCount and StoredCountRefusal.
 */
#include "core/record_io.h"

#include <algorithm>

#include "core/persistent_object.h"
#include "core/raw_stream.h"
#include "core/record_format.h"
#include "core/tagged_records.h"
#include "platform/archive.h"

// ---------------------------------------------------------------------------------------------
// Archive flavour

bool ArchiveRecordIo::IsStoring() const { return ar_.IsStoring(); }
uint64_t ArchiveRecordIo::BytesLeft() const { return ar_.BytesLeft(); }
// Control does not come back from here, unlike the raw counterpart. An archive without a file
// reports an empty path.
void ArchiveRecordIo::Fail() {
  throw CArchiveException(CArchiveException::endOfFile, ar_.GetFile() != nullptr ? ar_.GetFile()->GetFilePath() : "");
}
// Uses the same endOfFile cause as Fail(), so a handler that looks only at the cause treats both
// alike; the reason travels as the extra argument.
void ArchiveRecordIo::Refuse(const std::string& reason) {
  throw CArchiveException(CArchiveException::endOfFile, ar_.GetFile() != nullptr ? ar_.GetFile()->GetFilePath() : "",
                          reason);
}
std::string ArchiveRecordIo::Path() const { return ar_.GetFile() != nullptr ? ar_.GetFile()->GetFilePath() : ""; }

// The archive helpers take the value before the tag, the reverse of this interface. With an int32
// value both arguments have the same type, so swapping them would still compile.
void ArchiveRecordIo::WriteInt(int32_t tag, int32_t value) { ArchiveWriteIntRecord(ar_, value, tag); }
void ArchiveRecordIo::WriteLong(int32_t tag, int32_t value) { ArchiveWriteLongRecord(ar_, value, tag); }
void ArchiveRecordIo::WriteShort(int32_t tag, int16_t value) { ArchiveWriteShortRecord(ar_, value, tag); }
void ArchiveRecordIo::WriteFloat(int32_t tag, float value) { ArchiveWriteFloatRecord(ar_, value, tag); }
void ArchiveRecordIo::WriteDouble(int32_t tag, double value) { ArchiveWriteDoubleRecord(ar_, value, tag); }
bool ArchiveRecordIo::ReadDouble(int32_t version, int32_t tag, double& value) {
  return ArchiveReadDoubleRecord(version, ar_, tag, value);
}
void ArchiveRecordIo::WriteBool(int32_t tag, bool value) { ArchiveWriteBoolRecord(ar_, value, tag); }
void ArchiveRecordIo::WriteChar(int32_t tag, char value) { ArchiveWriteCharRecord(ar_, value, tag); }
void ArchiveRecordIo::WriteString(int32_t tag, const std::string& text) { ArchiveWriteStringRecord(ar_, text, tag); }

bool ArchiveRecordIo::ReadInt(int32_t version, int32_t tag, int32_t& value) {
  return ArchiveReadIntRecord(version, ar_, tag, value);
}
bool ArchiveRecordIo::ReadLong(int32_t version, int32_t tag, int32_t& value) {
  return ArchiveReadLongRecord(version, ar_, tag, value);
}
bool ArchiveRecordIo::ReadShort(int32_t version, int32_t tag, int16_t& value) {
  return ArchiveReadShortRecord(version, ar_, tag, value);
}
bool ArchiveRecordIo::ReadFloat(int32_t version, int32_t tag, float& value) {
  return ArchiveReadFloatRecord(version, ar_, tag, value);
}
bool ArchiveRecordIo::ReadBool(int32_t version, int32_t tag, bool& value) {
  return ArchiveReadBoolRecord(version, ar_, tag, value);
}
bool ArchiveRecordIo::ReadChar(int32_t version, int32_t tag, char& value) {
  return ArchiveReadCharRecord(version, ar_, tag, value);
}
bool ArchiveRecordIo::ReadString(int32_t version, int32_t tag, std::string& value) {
  return ArchiveReadStringRecord(version, ar_, tag, value);
}
void ArchiveRecordIo::WriteRect(int32_t tag, const CRect& rect) { ArchiveWriteRectRecord(ar_, rect, tag); }
bool ArchiveRecordIo::ReadRect(int32_t version, int32_t tag, CRect& rect) {
  return ArchiveReadRectRecord(version, ar_, tag, rect);
}
// There is no tag parameter because type-10 records share kByteArrayTag. The count is stored as an
// int32, which bounds the size of one block.
void ArchiveRecordIo::WriteBytes(const std::string& bytes) {
  ArchiveWriteBytesRecord(ar_, bytes.data(), static_cast<int32_t>(bytes.size()));
}
// A head is 6 bytes: a 4-byte tag and a 2-byte type code. With 0 to 5 bytes left this returns
// false instead of raising, so a loop over records can end normally. On success the reader stands
// on the value, which the caller must consume before asking for another head.
bool ArchiveRecordIo::ReadRecordHead(int32_t& tag, int16_t& type) {
  if (ar_.BytesLeft() < 6) return false;
  ar_ >> tag >> type;
  return true;
}
// Reads the head and seeks the file back to where it began. Moving the file alone is enough
// because the archive holds no bytes of its own. Without a file, or when storing, there is nothing
// to peek at and the result is false.
bool ArchiveRecordIo::PeekRecordHead(int32_t& tag, int16_t& type) {
  CFile* file = ar_.GetFile();
  if (!ar_.IsLoading() || file == nullptr || ar_.BytesLeft() < 6) return false;
  const uint64_t at = file->GetPosition();
  ar_ >> tag >> type;
  return file->Seek(at);
}
void ArchiveRecordIo::SkipValue(int16_t type) { ArchiveSkipValue(ar_, type); }
// Expects the head to have been read already, leaving the reader on the count. Earlier contents of
// bytes are replaced, and a count of zero gives an empty string without a read.
bool ArchiveRecordIo::ReadBytesValue(std::string& bytes) {
  const int32_t count = ArchiveReadCount(ar_, 1);
  bytes.assign(static_cast<size_t>(count), '\0');
  if (count > 0) ar_.ReadExact(bytes.data(), bytes.size());
  return true;
}
// The item gets the archive itself, so it reads or writes at the same position the record calls
// use.
void ArchiveRecordIo::SerializeItem(KWObject& item) { item.Serialize(ar_); }
bool ArchiveRecordIo::SerializeVersion(KWSerializeObject& object) {
  return object.SerializeVersion(object.m_FileVersion, ar_);
}
int32_t ArchiveRecordIo::Position() {
  // The archive keeps no bytes of its own and its file counts what it was given, so the place is
  // known without a flush (one per row sent each row's bytes to the system apart).
  return static_cast<int32_t>(ar_.GetFile()->GetPosition());
}
// The buffer starts as NULs, so a character whose record is not found ends the text there. Records
// after a NUL are still requested, to move past the whole run: 'A', 'B', NUL, 'C' with count 4
// appends "AB".
void ArchiveRecordIo::ReadChars(int32_t version, std::string& text, int32_t count) {
  std::string buffer(static_cast<size_t>(count), '\0');
  ArchiveReadCharArrayRecords(version, ar_, buffer.data(), count);
  text += buffer.c_str();
}

// ---------------------------------------------------------------------------------------------
// Raw flavour

bool RawRecordIo::IsStoring() const { return stream_.IsStoring(); }
bool RawRecordIo::Failed() const { return stream_.Failed(); }
// A failed stream reports 0, so any positive count checked afterwards is refused. The clamp comes
// before the cast because -1 as uint64_t would be the largest value and let nearly any count
// through.
uint64_t RawRecordIo::BytesLeft() const {
  return stream_.Failed() ? 0 : static_cast<uint64_t>(std::max<int32_t>(stream_.BytesLeft(), 0));
}
// Returns to the caller after marking the stream, so the caller has to stop reading by itself.
void RawRecordIo::Fail() { stream_.Fail(kw::kTextPastEnd); }
void RawRecordIo::Refuse(const std::string& reason) { stream_.Fail(reason); }
std::string RawRecordIo::Path() const { return stream_.GetPath(); }

// The stream's bool results are dropped in these writers; a failed write is learned from the
// stream's Flush() or WriteError().
void RawRecordIo::WriteInt(int32_t tag, int32_t value) { stream_.WriteIntRecord(tag, value); }
void RawRecordIo::WriteLong(int32_t tag, int32_t value) { stream_.WriteLongRecord(tag, value); }
void RawRecordIo::WriteShort(int32_t tag, int16_t value) { stream_.WriteShortRecord(tag, value); }
void RawRecordIo::WriteFloat(int32_t tag, float value) { stream_.WriteFloatRecord(tag, value); }
void RawRecordIo::WriteDouble(int32_t tag, double value) { stream_.WriteDoubleRecord(tag, value); }
bool RawRecordIo::ReadDouble(int32_t version, int32_t tag, double& value) {
  return stream_.ReadDoubleRecord(version, tag, value);
}
void RawRecordIo::WriteBool(int32_t tag, bool value) { stream_.WriteBoolRecord(tag, value); }
void RawRecordIo::WriteChar(int32_t tag, char value) { stream_.WriteCharRecord(tag, value); }
// Uses the record form that keeps every byte, so text with embedded NULs is stored whole, which
// WriteCStringRecord would cut.
void RawRecordIo::WriteString(int32_t tag, const std::string& text) { stream_.WriteStringRecord(tag, text); }

bool RawRecordIo::ReadInt(int32_t version, int32_t tag, int32_t& value) {
  return stream_.ReadIntRecord(version, tag, value);
}
bool RawRecordIo::ReadLong(int32_t version, int32_t tag, int32_t& value) {
  return stream_.ReadLongRecord(version, tag, value);
}
bool RawRecordIo::ReadShort(int32_t version, int32_t tag, int16_t& value) {
  return stream_.ReadShortRecord(version, tag, value);
}
bool RawRecordIo::ReadFloat(int32_t version, int32_t tag, float& value) {
  return stream_.ReadFloatRecord(version, tag, value);
}
bool RawRecordIo::ReadBool(int32_t version, int32_t tag, bool& value) {
  return stream_.ReadBoolRecord(version, tag, value);
}
bool RawRecordIo::ReadChar(int32_t version, int32_t tag, char& value) {
  return stream_.ReadCharRecord(version, tag, value);
}
bool RawRecordIo::ReadString(int32_t version, int32_t tag, std::string& value) {
  return stream_.ReadStringRecord(version, tag, value);
}
void RawRecordIo::WriteRect(int32_t tag, const CRect& rect) {
  stream_.WriteRectRecord(tag, rect.left, rect.top, rect.right, rect.bottom);
}
bool RawRecordIo::ReadRect(int32_t version, int32_t tag, CRect& rect) {
  return stream_.ReadRectRecord(version, tag, rect);
}
void RawRecordIo::WriteBytes(const std::string& bytes) {
  stream_.WriteBytesRecord(static_cast<int32_t>(bytes.size()), bytes.data());
}
// The length is tested first because a ReadInt at the end of the file would show the message box
// and mark the stream failed, where reaching the end is a normal result here.
bool RawRecordIo::ReadRecordHead(int32_t& tag, int16_t& type) {
  if (stream_.Failed() || stream_.BytesLeft() < 6) return false;
  return stream_.ReadInt(tag) && stream_.ReadShort(type);
}
// IsStoring() is also true in modeReadWrite, so peeking works in read mode only.
bool RawRecordIo::PeekRecordHead(int32_t& tag, int16_t& type) {
  if (stream_.IsStoring() || stream_.Failed() || stream_.BytesLeft() < 6) return false;
  const int32_t at = stream_.GetPosition();
  return stream_.ReadInt(tag) && stream_.ReadShort(type) && stream_.Seek(at);
}
// An unknown code is visible afterwards only through Failed(), since the result is not passed on.
void RawRecordIo::SkipValue(int16_t type) { stream_.SkipValue(type); }
// ReadCount refuses a negative count or one above the bytes left before the buffer is sized from
// it. If a later read fails, the rest of bytes is still zero filled, so use it only when the
// result is true.
bool RawRecordIo::ReadBytesValue(std::string& bytes) {
  int32_t count = 0;
  if (!stream_.ReadCount(count, 1)) return false;
  bytes.assign(static_cast<size_t>(count), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!stream_.ReadChar(bytes[i])) return false;
  }
  return true;
}
void RawRecordIo::SerializeItem(KWObject& item) { item.SerializeRaw(stream_); }
bool RawRecordIo::SerializeVersion(KWSerializeObject& object) {
  return object.SerializeVersionRaw(object.m_FileVersion, stream_);
}
int32_t RawRecordIo::Position() {
  return stream_.GetPosition();
}
void RawRecordIo::ReadChars(int32_t version, std::string& text, int32_t count) {
  std::string buffer(static_cast<size_t>(count), '\0');
  // Stops at the first failure; what was read until then is still appended below, so callers check
  // Failed().
  for (int32_t i = 0; i < count && !stream_.Failed(); ++i)
    stream_.ReadCharRecord(version, kw::kCharacterTag, buffer[static_cast<size_t>(i)]);
  text += buffer.c_str();
}

// A missing record is not an error: count stays 0, which fits, and the result is true. False means
// the read has failed or the count was refused.
bool RecordIo::ReadBoundedCount(int32_t version, int32_t tag, uint64_t itemBytes, int32_t& count,
                                const std::string& what) {
  count = 0;
  ReadInt(version, tag, count);
  // Tested before the size check, because a failed read leaves count at 0, which would pass as a
  // valid empty list.
  if (Failed()) return false;
  if (!HoldsCount(what.empty() ? "entries of record " + std::to_string(tag) : what, count, itemBytes)) {
    count = 0;
    return false;
  }
  return true;
}

// Compares with the bytes left at the moment of the call, so call it before reading the entries.
// Only a flavour whose Refuse() returns reaches the false result; an archive throws.
bool RecordIo::HoldsCount(const std::string& what, int64_t count, uint64_t bytesPerEntry) {
  const std::string refusal = kw::StoredCountRefusal(what, count, BytesLeft(), bytesPerEntry);
  if (refusal.empty()) return true;
  Refuse(refusal);
  return false;
}

std::string kw::StoredCountRefusal(const std::string& what, std::int64_t count, std::uint64_t bytesLeft,
                                   std::uint64_t bytesPerEntry) {
  // Tested before the unsigned cast below, which would turn a negative count into a huge one and
  // give it the wrong message.
  if (count < 0) return "the count of " + what + ", " + std::to_string(count) + ", is negative";
  // Dividing the bytes left avoids the overflow that count times size could cause, and the minimum
  // of 1 prevents division by zero. With 100 bytes left and 4 per entry the limit is 25: a count
  // of 25 passes and 26 is refused.
  if (static_cast<std::uint64_t>(count) <= bytesLeft / std::max<std::uint64_t>(bytesPerEntry, 1)) return {};
  return "the count of " + what + ", " + std::to_string(count) + ", is more than the " + std::to_string(bytesLeft) +
         " bytes left can hold" +
         (bytesPerEntry > 1 ? " at " + std::to_string(bytesPerEntry) + " bytes or more each" : std::string()) +
         ": the file ends early or the count is damaged";
}
