// The binary stream of the raw workspace flavour (".kwz"): raw little-endian values, its own string
// encoding, a tracked position checked before every read, and the tagged-record layer on top.
// Reads and writes go through a block buffer of the stream's own; arrays stored contiguously are
// read and written in one piece.
//
// Reads never throw. The first read that fails shows one message box and marks the stream failed;
// every later read does nothing and returns false, so a damaged file gives one message, and callers
// check Failed() after reading an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/record_format.h"

class CDiskFile;
class KWSerializeObject;

class CRawStream {
 public:
  enum Mode : std::int32_t { modeRead = 0, modeWrite = 1, modeReadWrite = 2, modeClosed = 3 };

  CRawStream();
  ~CRawStream();
  CRawStream(const CRawStream&) = delete;
  CRawStream& operator=(const CRawStream&) = delete;

  // Opens the path in mode 0 (read), 1 (write: created or truncated) or 2 (both). A file that
  // cannot be read shows "ERROR - Attempting to read past EOF." and leaves the stream failed.
  void Open(const std::string& path, std::int32_t mode);
  // Mode 0 over the given bytes, or mode 1 into memory (see WrittenBytes); the path stays empty.
  void OpenMemory(std::string bytes);
  void OpenMemoryForWriting();
  // What a stream opened with OpenMemoryForWriting holds so far.
  std::string WrittenBytes() const;
  void Close();

  bool IsStoring() const { return m_mode == modeWrite || m_mode == modeReadWrite; }
  // Names an open stream after the file it is written for when it writes a temporary file first,
  // so that what records the stream's path (GetPath, GetFileName) records the final one.
  void SetPath(const std::string& path);
  std::string GetPath() const { return m_path; }
  std::string GetFileName() const { return m_fileName; }
  std::int32_t GetMode() const { return m_mode; }
  std::int32_t GetPosition() const { return m_position; }
  std::int32_t GetSize() const { return m_size; }
  // Bytes between the tracked position and the end of the file read (0 when outside).
  std::int32_t BytesLeft() const;
  // Writes what is buffered to the file; true when no write has failed.
  bool Flush();
  // The system's error (errno) of the first failed open or write of the output file; 0 for none.
  int WriteError() const;
  // Moves the read position of a reading stream to the offset, which must lie within the file
  // (the end included); otherwise the stream fails with the past-end message. The version header
  // of a stream moved past it is taken with SetHeaderRead.
  bool Seek(std::int32_t offset);

  // True once a read has failed since Open: nothing more is read from the stream.
  bool Failed() const { return m_failed; }
  // Marks the stream failed, showing the text unless a failure was already shown; returns false.
  bool Fail(const std::string& text);

  // Per-stream state of the version header.
  bool IsHeaderDone() const { return m_headerRead; }
  void SetHeaderWritten();
  void SetHeaderRead(KWSerializeObject* owner, std::int32_t version);
  KWSerializeObject* GetOwner() const { return m_owner; }
  // The version of the header read from this stream.
  std::int32_t GetHeaderVersion() const { return m_headerVersion; }

  bool WriteChar(char value);
  bool WriteShort(std::int16_t value);
  bool WriteInt(std::int32_t value);
  bool WriteFloat(float value);
  bool WriteDouble(double value);
  // '[' for every 90 bytes beyond the first 90, the remainder byte, 's', then the bytes as they are.
  bool WriteString(std::string text);
  // count floats, one after the other, as WriteFloat writes each.
  bool WriteFloats(const float* values, std::size_t count);

  bool ReadChar(char& value);
  bool ReadByte(std::uint8_t& value);
  bool ReadShort(std::int16_t& value);
  bool ReadInt(std::int32_t& value);
  bool ReadFloat(float& value);
  bool ReadDouble(double& value);
  // The string encoding; a length beyond the bytes left fails before anything is read.
  bool ReadString(std::string& value);
  // Reads an int32 count of elements of elementSize bytes each; fails (with the past-end message)
  // when it is negative or more elements than the bytes left can hold.
  bool ReadCount(std::int32_t& count, std::size_t elementSize);
  // Replaces values with count floats stored one after the other; fails (past-end message),
  // reading nothing, when the bytes left cannot hold them. After a failed read of the file the
  // values are not to be used.
  bool ReadFloats(std::vector<float>& values, std::size_t count);

  // Tagged records: tag, int16 type code, value.
  bool WriteBoolRecord(std::int32_t tag, bool value);
  bool WriteIntRecord(std::int32_t tag, std::int32_t value);
  bool WriteLongRecord(std::int32_t tag, std::int32_t value);
  bool WriteShortRecord(std::int32_t tag, std::int16_t value);
  bool WriteFloatRecord(std::int32_t tag, float value);
  bool WriteDoubleRecord(std::int32_t tag, double value);
  bool WriteCharRecord(std::int32_t tag, char value);
  bool WriteStringRecord(std::int32_t tag, const std::string& text);   // every byte
  bool WriteCStringRecord(std::int32_t tag, const std::string& text);  // up to the first NUL
  bool WriteRectRecord(std::int32_t tag, std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom);
  bool WriteBytesRecord(std::int32_t count, const void* bytes);  // tag 20060208

  // Readers: nothing is read when the version is older than the tag or the tag is 99991231;
  // otherwise records are skipped up to the one with the tag. The target changes only when that
  // record has an accepted code; the result tells whether it did.
  bool ReadBoolRecord(std::int32_t version, std::int32_t tag, bool& target);          // codes 1, 9
  bool ReadIntRecord(std::int32_t version, std::int32_t tag, std::int32_t& target);   // codes 9, 1
  bool ReadLongRecord(std::int32_t version, std::int32_t tag, std::int32_t& target);  // code 3
  bool ReadShortRecord(std::int32_t version, std::int32_t tag, std::int16_t& target);
  bool ReadFloatRecord(std::int32_t version, std::int32_t tag, float& target);
  bool ReadDoubleRecord(std::int32_t version, std::int32_t tag, double& target);
  bool ReadCharRecord(std::int32_t version, std::int32_t tag, char& target);
  bool ReadStringRecord(std::int32_t version, std::int32_t tag, std::string& target);
  // Code 7 in the rectangle form ('R' and four int32); a string under that tag is skipped.
  bool ReadRectRecord(std::int32_t version, std::int32_t tag, CRect& target);

  // Steps over one value of the code; an unknown code fails the stream with
  // "Fatal Read Error - Unknown Data Type". A code-7 value in the rectangle form is passed as one.
  bool SkipValue(std::int16_t code);

 private:
  void Reset();
  void MeasureInput();
  bool Put(const void* data, std::size_t count);
  bool FlushBuffer();
  bool CheckPosition();
  bool Load(std::int32_t offset, std::size_t wanted);
  bool Fetch(std::int32_t offset, void* buffer, std::size_t count);
  bool Take(void* buffer, std::size_t count);
  bool ReadValue(void* buffer, std::size_t count);
  bool Peek(std::int32_t offset, void* buffer, std::size_t count);
  bool SkipBytes(std::int32_t count);
  bool RecordStartsAt(std::int32_t offset);
  bool RectAhead();
  bool FindRecord(std::int32_t version, std::int32_t tag, std::initializer_list<std::int16_t> accepted);
  void Advance(std::size_t count);
  std::int32_t OutputPosition() const;
  std::int32_t InputPosition() const;

  bool m_headerRead = false;
  std::string m_path;
  std::string m_fileName;
  // Output: a file (through m_outBuffer) or memory (m_written). m_outFailed once a write failed.
  std::unique_ptr<CDiskFile> m_outFile;
  bool m_toMemory = false;
  bool m_outFailed = false;
  int m_openError = 0;
  std::string m_outBuffer;
  std::string m_written;
  // Input: a file read a block at a time into m_block, or memory (m_memory). m_window holds the
  // bytes of the file from m_windowStart on.
  std::unique_ptr<CDiskFile> m_inFile;
  bool m_fromMemory = false;
  std::string m_memory;
  std::string m_block;
  const char* m_window = nullptr;
  std::int64_t m_windowStart = 0;
  std::size_t m_windowLength = 0;
  std::int32_t m_mode = modeClosed;
  std::int32_t m_position = 0;
  std::int32_t m_size = 0;
  KWSerializeObject* m_owner = nullptr;
  std::int32_t m_headerVersion = 0;
  bool m_failed = false;
};
