// One interface over the two workspace flavours (framework archive and raw stream) for the
// workspace blocks, so that each block is written and read by one piece of code.
//
// Archive failures raise CArchiveException, as the framework does; a raw stream stops at its
// first failed read (Failed()). Fail() ends a read in the flavour's own way.
#pragma once

#include <cstdint>
#include <string>

#include "core/record_format.h"

class CArchive;
class CRawStream;
class KWObject;
class KWSerializeObject;

class RecordIo {
 public:
  virtual ~RecordIo() = default;
  virtual bool IsStoring() const = 0;
  // True once a raw read has failed; an archive raises instead.
  virtual bool Failed() const = 0;
  // Bytes between the read position and the end.
  virtual uint64_t BytesLeft() const = 0;
  // Ends the read: the raw stream is marked failed (past-end message), an archive raises endOfFile.
  virtual void Fail() = 0;
  // Ends the read for a value the data holds but the reader refuses: the reason (which item, which
  // value, the limit) is what the refusal says, in place of the past-end message.
  virtual void Refuse(const std::string& /*reason*/) { Fail(); }
  // The path of the file under the archive or stream.
  virtual std::string Path() const = 0;

  // Tagged records (tag, int16 type code, value).
  virtual void WriteInt(int32_t tag, int32_t value) = 0;     // code 9
  virtual void WriteLong(int32_t tag, int32_t value) = 0;    // code 3
  virtual void WriteShort(int32_t tag, int16_t value) = 0;   // code 2
  virtual void WriteFloat(int32_t tag, float value) = 0;     // code 4
  virtual void WriteBool(int32_t tag, bool value) = 0;       // code 1
  virtual void WriteChar(int32_t tag, char value) = 0;       // code 6
  virtual void WriteString(int32_t tag, const std::string& text) = 0;  // code 7
  // code 5; a flavour without doubles fails.
  virtual void WriteDouble(int32_t /*tag*/, double /*value*/) { Fail(); }

  // Readers: nothing is read when the version is older than the tag; records of other tags are
  // skipped; the target changes only when the record is found with an accepted code.
  virtual bool ReadInt(int32_t version, int32_t tag, int32_t& value) = 0;  // 9 or 1
  virtual bool ReadLong(int32_t version, int32_t tag, int32_t& value) = 0;  // 3
  virtual bool ReadShort(int32_t version, int32_t tag, int16_t& value) = 0;
  virtual bool ReadFloat(int32_t version, int32_t tag, float& value) = 0;
  virtual bool ReadBool(int32_t version, int32_t tag, bool& value) = 0;  // 1 or 9
  virtual bool ReadChar(int32_t version, int32_t tag, char& value) = 0;
  virtual bool ReadString(int32_t version, int32_t tag, std::string& value) = 0;
  virtual bool ReadDouble(int32_t /*version*/, int32_t /*tag*/, double& /*value*/) {
    Fail();
    return false;
  }

  // Rectangles: code 7 holding left, top, right and bottom (the raw flavour puts 'R' first).
  virtual void WriteRect(int32_t tag, const CRect& rect) = 0;
  virtual bool ReadRect(int32_t version, int32_t tag, CRect& rect) = 0;
  // A code-10 record (tag 20060208): an int32 count, then the bytes.
  virtual void WriteBytes(const std::string& bytes) = 0;
  // The tag and type code of the record where the reader stands (no search); false at the end.
  virtual bool ReadRecordHead(int32_t& tag, int16_t& type) = 0;
  // The same without moving: the reader stays before the record.
  virtual bool PeekRecordHead(int32_t& tag, int16_t& type) = 0;
  // Steps over one value of the code (an unknown code ends the read).
  virtual void SkipValue(int16_t type) = 0;
  // The count and bytes of a code-10 value; false (the read failed) when they exceed the bytes left.
  virtual bool ReadBytesValue(std::string& bytes) = 0;

  // The item's own serialiser of this flavour.
  virtual void SerializeItem(KWObject& item) = 0;
  // The version header of an object that is not the document (writes nothing; reading takes the
  // document's version). False on a wrong header.
  virtual bool SerializeVersion(KWSerializeObject& object) = 0;
  // The position of the next record (an archive flushes first when storing).
  virtual int32_t Position() = 0;
  // Appends count character records (up to the first NUL) to text.
  virtual void ReadChars(int32_t version, std::string& text, int32_t count) = 0;

  // Reads a count whose items take at least itemBytes each; false (and refused, naming what it
  // counts, or the record when what is empty) when it is negative or the bytes left cannot hold it.
  bool ReadBoundedCount(int32_t version, int32_t tag, uint64_t itemBytes, int32_t& count,
                        const std::string& what = {});
  // True when count entries of at least bytesPerEntry bytes fit in the bytes left; otherwise the
  // read is refused naming what they are, the count and the bytes left.
  bool HoldsCount(const std::string& what, int64_t count, uint64_t bytesPerEntry);
};

class ArchiveRecordIo : public RecordIo {
 public:
  explicit ArchiveRecordIo(CArchive& ar) : ar_(ar) {}
  bool IsStoring() const override;
  bool Failed() const override { return false; }
  uint64_t BytesLeft() const override;
  void Fail() override;
  void Refuse(const std::string& reason) override;
  std::string Path() const override;
  void WriteInt(int32_t tag, int32_t value) override;
  void WriteLong(int32_t tag, int32_t value) override;
  void WriteShort(int32_t tag, int16_t value) override;
  void WriteFloat(int32_t tag, float value) override;
  void WriteBool(int32_t tag, bool value) override;
  void WriteChar(int32_t tag, char value) override;
  void WriteString(int32_t tag, const std::string& text) override;
  void WriteDouble(int32_t tag, double value) override;
  bool ReadInt(int32_t version, int32_t tag, int32_t& value) override;
  bool ReadLong(int32_t version, int32_t tag, int32_t& value) override;
  bool ReadShort(int32_t version, int32_t tag, int16_t& value) override;
  bool ReadFloat(int32_t version, int32_t tag, float& value) override;
  bool ReadBool(int32_t version, int32_t tag, bool& value) override;
  bool ReadChar(int32_t version, int32_t tag, char& value) override;
  bool ReadString(int32_t version, int32_t tag, std::string& value) override;
  bool ReadDouble(int32_t version, int32_t tag, double& value) override;
  void WriteRect(int32_t tag, const CRect& rect) override;
  bool ReadRect(int32_t version, int32_t tag, CRect& rect) override;
  void WriteBytes(const std::string& bytes) override;
  bool ReadRecordHead(int32_t& tag, int16_t& type) override;
  bool PeekRecordHead(int32_t& tag, int16_t& type) override;
  void SkipValue(int16_t type) override;
  bool ReadBytesValue(std::string& bytes) override;
  void SerializeItem(KWObject& item) override;
  bool SerializeVersion(KWSerializeObject& object) override;
  int32_t Position() override;
  void ReadChars(int32_t version, std::string& text, int32_t count) override;
  CArchive& Archive() { return ar_; }

 private:
  CArchive& ar_;
};

class RawRecordIo : public RecordIo {
 public:
  explicit RawRecordIo(CRawStream& stream) : stream_(stream) {}
  bool IsStoring() const override;
  bool Failed() const override;
  uint64_t BytesLeft() const override;
  void Fail() override;
  void Refuse(const std::string& reason) override;
  std::string Path() const override;
  void WriteInt(int32_t tag, int32_t value) override;
  void WriteLong(int32_t tag, int32_t value) override;
  void WriteShort(int32_t tag, int16_t value) override;
  void WriteFloat(int32_t tag, float value) override;
  void WriteBool(int32_t tag, bool value) override;
  void WriteChar(int32_t tag, char value) override;
  void WriteString(int32_t tag, const std::string& text) override;
  void WriteDouble(int32_t tag, double value) override;
  bool ReadInt(int32_t version, int32_t tag, int32_t& value) override;
  bool ReadLong(int32_t version, int32_t tag, int32_t& value) override;
  bool ReadShort(int32_t version, int32_t tag, int16_t& value) override;
  bool ReadFloat(int32_t version, int32_t tag, float& value) override;
  bool ReadBool(int32_t version, int32_t tag, bool& value) override;
  bool ReadChar(int32_t version, int32_t tag, char& value) override;
  bool ReadString(int32_t version, int32_t tag, std::string& value) override;
  bool ReadDouble(int32_t version, int32_t tag, double& value) override;
  void WriteRect(int32_t tag, const CRect& rect) override;
  bool ReadRect(int32_t version, int32_t tag, CRect& rect) override;
  void WriteBytes(const std::string& bytes) override;
  bool ReadRecordHead(int32_t& tag, int16_t& type) override;
  bool PeekRecordHead(int32_t& tag, int16_t& type) override;
  void SkipValue(int16_t type) override;
  bool ReadBytesValue(std::string& bytes) override;
  void SerializeItem(KWObject& item) override;
  bool SerializeVersion(KWSerializeObject& object) override;
  int32_t Position() override;
  void ReadChars(int32_t version, std::string& text, int32_t count) override;
  CRawStream& Stream() { return stream_; }

 private:
  CRawStream& stream_;
};
