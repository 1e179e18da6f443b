// The framework archive: a one-direction binary stream of little-endian values over a file or a
// memory buffer, with the framework's string form, raising CArchiveException on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime_class.h"

class CArchiveException : public std::exception {
 public:
  enum Cause {
    none = 0,
    generic = 1,
    readOnly = 2,   // a write into a loading archive
    endOfFile = 3,  // the data ends before the value (or a length or count exceeds the bytes left)
    writeOnly = 4,  // a read from a storing archive
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };

  // `reason`: why a reader refused the data, when it is more than the cause says.
  explicit CArchiveException(Cause cause, std::string fileName = {}, std::string reason = {});
  const char* what() const noexcept override { return m_what.c_str(); }

  Cause m_cause;
  std::string m_strFileName;
  std::string m_reason;

 private:
  std::string m_what;
};

// The byte storage under an archive. Positions and lengths are in bytes from the start.
class CFile {
 public:
  virtual ~CFile() = default;
  // Reads up to count bytes; returns how many were read (fewer only at the end).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes every byte or returns false.
  virtual bool Write(const void* data, std::size_t count) = 0;
  virtual std::uint64_t GetPosition() const = 0;
  virtual std::uint64_t GetLength() const = 0;
  // Moves to position (clamped to the length); false when the file cannot seek.
  virtual bool Seek(std::uint64_t position) = 0;
  virtual bool Flush() { return true; }
  virtual std::string GetFilePath() const { return {}; }
};

// A file held in memory: empty for writing, or over given bytes for reading.
class CMemFile : public CFile {
 public:
  CMemFile() = default;
  explicit CMemFile(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  CMemFile(const void* data, std::size_t size);

  std::size_t Read(void* buffer, std::size_t count) override;
  bool Write(const void* data, std::size_t count) override;
  std::uint64_t GetPosition() const override { return m_position; }
  std::uint64_t GetLength() const override { return m_bytes.size(); }
  bool Seek(std::uint64_t position) override;

  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_position = 0;
};

// Told, on the thread it was installed on, what the disk files opened for writing there hand to
// the system: each run of bytes with its offset, once the system has it, and a reposition (after
// which the runs no longer give the file's bytes in order). The safe write's stamp of a temporary
// hashes the bytes so while they are written (core/safe_write.cpp) rather than reading them back.
class IWrittenBytesListener {
 public:
  virtual void Written(const std::string& path, std::uint64_t offset, std::size_t count) = 0;
  virtual void Repositioned(const std::string& path) = 0;
  // True where the listener starts the disk's writes of the file's bytes itself, from a thread of
  // its own, so that the writer does not (CDiskFile's write-back steps).
  virtual bool StartsWriteBack(const std::string& path) const {
    (void)path;
    return false;
  }

 protected:
  ~IWrittenBytesListener() = default;
};
// Installs the listener of this thread's disk files while it lives (one at a time).
class ScopedWrittenBytesListener {
 public:
  explicit ScopedWrittenBytesListener(IWrittenBytesListener& listener);
  ~ScopedWrittenBytesListener();
  ScopedWrittenBytesListener(const ScopedWrittenBytesListener&) = delete;
  ScopedWrittenBytesListener& operator=(const ScopedWrittenBytesListener&) = delete;

 private:
  IWrittenBytesListener* previous_;
};

// A file on disk, opened for reading or created (truncated) for writing.
// Hands all count bytes to the open file fd, offering again from where the system stopped; false,
// with error its errno (EIO for a call that took nothing, which would be offered the same bytes for
// ever), when the system refuses them. Every write of whole bytes to a file goes through it.
bool WriteWhole(int fd, const char* bytes, std::size_t count, int& error);

class CDiskFile : public CFile {
 public:
  enum OpenMode { modeRead, modeCreate };
  CDiskFile() = default;
  ~CDiskFile() override;
  CDiskFile(const CDiskFile&) = delete;
  CDiskFile& operator=(const CDiskFile&) = delete;

  bool Open(const std::string& path, OpenMode mode);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

  std::size_t Read(void* buffer, std::size_t count) override;
  bool Write(const void* data, std::size_t count) override;
  std::uint64_t GetPosition() const override { return m_position; }
  std::uint64_t GetLength() const override { return m_length; }
  bool Seek(std::uint64_t position) override;
  bool Flush() override;
  std::string GetFilePath() const override { return m_path; }
  // The system's error (errno) of the first open, write, flush or close that failed; 0 for none.
  // Kept after Close.
  int LastError() const { return m_error; }
  // The system's error (errno) of the first read that failed since Open; 0 for none (an end of
  // file is no error).
  int ReadError() const { return m_readError; }

  // For tests: the call that hands bytes to the system (null: write), to stand in for a system
  // that takes fewer bytes than offered or refuses them; it serves every WriteWhole.
  using SystemWrite = long (*)(int fd, const void* bytes, std::size_t count);
  static void SetSystemWriteForTests(SystemWrite write);

 private:
  std::FILE* m_file = nullptr;
  // A written file's buffer: archives write a value at a time (hundreds of thousands of values of
  // a few bytes in a workspace), so each is a copy here, and whole megabytes reach the system per
  // call. The buffer holds the bytes that follow the descriptor's position.
  std::unique_ptr<char[]> m_writeBuffer;
  std::size_t m_buffered = 0;
  bool m_writing = false;
  int m_error = 0;
  int m_readError = 0;
  std::string m_path;
  std::uint64_t m_position = 0;
  std::uint64_t m_length = 0;
  // Hands the buffered bytes to the system; false (m_error set) when it refuses them.
  bool FlushBuffer();
  bool WriteOut(const char* bytes, std::size_t count);
  // A large file's written bytes go to the disk while the rest is written (StartWriteBack), so
  // that the sync that follows waits for the last few megabytes only.
  void StartWriteBack();
  std::uint64_t m_writtenBack = 0;
  std::uint64_t m_handedEnd = 0;  // the end of the bytes the system has
};

// The document an archive belongs to; the workspace document derives from it.
class CDocument : public CObject {
 public:
  KW_DECLARE_DYNAMIC(CDocument);
};

class CArchive {
 public:
  enum Mode : unsigned { store = 0, load = 1 };

  // The archive does not own the file. Values are read and written at the file's position.
  CArchive(CFile* file, unsigned mode, CDocument* document = nullptr);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  ~CArchive();

  bool IsLoading() const { return m_mode == load; }
  bool IsStoring() const { return m_mode == store; }
  CFile* GetFile() const { return m_file; }
  // Flushes a storing archive's file; afterwards GetFile()->GetPosition() is the archive's place.
  void Flush();
  // Flushes and detaches from the file; later reads and writes raise generic.
  void Close();
  // Bytes between the current place and the end of the file (0 for a storing archive).
  std::uint64_t BytesLeft() const;

  // Reads up to count bytes and returns how many were read; fewer only at the end of the file.
  std::size_t Read(void* buffer, std::size_t count);
  // Reads exactly count bytes or raises endOfFile.
  void ReadExact(void* buffer, std::size_t count);
  // Steps over count bytes or raises endOfFile (nothing is skipped then).
  void Skip(std::uint64_t count);
  void Write(const void* data, std::size_t count);

  CArchive& operator<<(std::int8_t value) { return WriteLittleEndian(static_cast<std::uint8_t>(value), 1); }
  CArchive& operator<<(std::uint8_t value) { return WriteLittleEndian(value, 1); }
  CArchive& operator<<(char value) { return WriteLittleEndian(static_cast<std::uint8_t>(value), 1); }
  CArchive& operator<<(std::int16_t value) { return WriteLittleEndian(static_cast<std::uint16_t>(value), 2); }
  CArchive& operator<<(std::uint16_t value) { return WriteLittleEndian(value, 2); }
  CArchive& operator<<(std::int32_t value) { return WriteLittleEndian(static_cast<std::uint32_t>(value), 4); }
  CArchive& operator<<(std::uint32_t value) { return WriteLittleEndian(value, 4); }
  CArchive& operator<<(std::int64_t value) { return WriteLittleEndian(static_cast<std::uint64_t>(value), 8); }
  CArchive& operator<<(std::uint64_t value) { return WriteLittleEndian(value, 8); }
  CArchive& operator<<(float value);
  CArchive& operator<<(double value);
  CArchive& operator<<(bool value) { return WriteLittleEndian(value ? 1u : 0u, 1); }  // one byte 0 or 1

  CArchive& operator>>(std::int8_t& value);
  CArchive& operator>>(std::uint8_t& value);
  CArchive& operator>>(char& value);
  CArchive& operator>>(std::int16_t& value);
  CArchive& operator>>(std::uint16_t& value);
  CArchive& operator>>(std::int32_t& value);
  CArchive& operator>>(std::uint32_t& value);
  CArchive& operator>>(std::int64_t& value);
  CArchive& operator>>(std::uint64_t& value);
  CArchive& operator>>(float& value);
  CArchive& operator>>(double& value);
  CArchive& operator>>(bool& value);  // any non-zero byte is true

  // The framework string form: a length prefix (one byte below 0xFF; else 0xFF and a uint16 below
  // 0xFFFE; else 0xFF, 0xFFFF and a uint32), then the bytes. Every byte is written.
  void WriteString(const std::string& text);
  // Reads the framework string form; a 0xFF 0xFFFE prefix marks UTF-16 text, which is converted to
  // the single-byte code page (Windows-1252; '?' for what it cannot hold). Raises endOfFile when the
  // length exceeds the bytes left, generic for a malformed prefix.
  void ReadString(std::string& text);

  CDocument* m_pDocument;

 private:
  CArchive& WriteLittleEndian(std::uint64_t value, int bytes);
  std::uint64_t ReadLittleEndian(int bytes);
  void CheckLoading() const;
  void CheckStoring() const;
  void CheckLength(std::uint64_t bytes) const;
  std::string FileName() const;

  CFile* m_file;
  unsigned m_mode;
};
