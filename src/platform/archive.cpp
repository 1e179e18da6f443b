/*
 * Stores numbers and length-prefixed strings as little-endian bytes in a file on disk or in
 * memory, and reads them back. CArchive does the encoding and passes the bytes to the file it was
 * given; it reports failure by throwing CArchiveException, while the file classes return false or
 * a short count. Disk writes collect in a buffer, go straight to the descriptor through WriteOut
 * and WriteWhole, and are announced to the listener set for the current thread. The first write
 * error is kept until the next Open, so a caller can close the file and then look at the outcome.
 */
#include "platform/archive.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <bit>
#include <cstring>
#include <limits>

#include <unistd.h>

#include "platform/files_read.h"

namespace {

const char* CauseText(CArchiveException::Cause cause) {
  switch (cause) {
    case CArchiveException::none:
      return "no error";
    case CArchiveException::generic:
      return "archive error";
    case CArchiveException::readOnly:
      return "write into a loading archive";
    case CArchiveException::endOfFile:
      return "end of file reached unexpectedly";
    case CArchiveException::writeOnly:
      return "read from a storing archive";
    case CArchiveException::badIndex:
      return "bad index";
    case CArchiveException::badClass:
      return "bad class";
    case CArchiveException::badSchema:
      return "bad schema";
  }
  // Reached for a value that none of the cases covers.
  return "archive error";
}

// Windows-1252 characters 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF have the same number in both sets. The rest is looked up by position:
// 0x20AC is entry 0 and gives 0x80, 0x0178 is entry 31 and gives 0x9F. The table's zeros never
// match, because unit 0 has already returned above.
char ToCodePage(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == unit) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// UTF-16 code units to single-byte text; a surrogate pair is one character ('?').
std::string Utf16ToCodePage(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() / 2);
  // Units are little-endian, so the bytes AC 20 give 0x20AC. An odd last byte is ignored.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    bool highSurrogate = unit >= 0xD800 && unit < 0xDC00;
    if (highSurrogate && i + 3 < bytes.size()) {
      char16_t next = static_cast<char16_t>(bytes[i + 2] | (bytes[i + 3] << 8));
      // Skips the low half, so that D83D DE00 yields one '?'. A high surrogate without its partner
      // also becomes one '?', and the unit after it is converted on its own.
      if (next >= 0xDC00 && next < 0xE000) i += 2;
    }
    text.push_back(unit >= 0xD800 && unit < 0xE000 ? '?' : ToCodePage(unit));
  }
  return text;
}

}  // namespace

CArchiveException::CArchiveException(Cause cause, std::string fileName, std::string reason)
    : m_cause(cause), m_strFileName(std::move(fileName)), m_reason(std::move(reason)) {
  // A given reason replaces the standard text, and the file name follows either one, as in "bad
  // index: a.dat".
  m_what = m_reason.empty() ? CauseText(cause) : m_reason;
  if (!m_strFileName.empty()) m_what += ": " + m_strFileName;
}

// --- CMemFile

CMemFile::CMemFile(const void* data, std::size_t size)
    : m_bytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size) {}

// Returns fewer bytes than asked at the end of the data, and 0 once there. The subtraction can't
// wrap, because Seek and Write keep the position within the size.
std::size_t CMemFile::Read(void* buffer, std::size_t count) {
  std::size_t n = std::min(count, m_bytes.size() - m_position);
  if (n) std::memcpy(buffer, m_bytes.data() + m_position, n);
  m_position += n;
  return n;
}

// Overwrites from the current position and grows the data only by what reaches past its end: 4
// bytes written at position 8 of 10 make it 12 long.
bool CMemFile::Write(const void* data, std::size_t count) {
  if (count == 0) return true;
  if (m_position + count > m_bytes.size()) m_bytes.resize(m_position + count);
  std::memcpy(m_bytes.data() + m_position, data, count);
  m_position += count;
  return true;
}

// A position past the end becomes the end, so a seek never creates a gap.
bool CMemFile::Seek(std::uint64_t position) {
  m_position = static_cast<std::size_t>(std::min<std::uint64_t>(position, m_bytes.size()));
  return true;
}

// --- CDiskFile

namespace {
constexpr std::size_t kWriteBufferBytes = std::size_t{1} << 20;
// Written bytes are sent to the disk in steps of this size while the rest is still written.
constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;
// One per thread: bytes that another thread writes are not reported to this listener.
thread_local IWrittenBytesListener* t_writtenBytesListener = nullptr;
// Shared by all threads; null means the system's own write is used.
CDiskFile::SystemWrite g_systemWrite = nullptr;
}  // namespace

void CDiskFile::SetSystemWriteForTests(SystemWrite write) {
  g_systemWrite = write;
}

// Repeats until all bytes are taken, since the system may accept only a part or be interrupted by
// a signal. A result of 0 counts as a failure with EIO, as it would otherwise loop forever. On
// success the error argument is left untouched.
bool WriteWhole(int fd, const char* bytes, std::size_t count, int& error) {
  while (count > 0) {
    const long n = g_systemWrite != nullptr ? g_systemWrite(fd, bytes, count) : static_cast<long>(::write(fd, bytes, count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 && errno != 0 ? errno : EIO;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// Scopes nest: the former listener comes back when this one ends. They must therefore end in
// reverse order and on the thread that made them, and the listener must outlive its scope.
ScopedWrittenBytesListener::ScopedWrittenBytesListener(IWrittenBytesListener& listener)
    : previous_(t_writtenBytesListener) {
  t_writtenBytesListener = &listener;
}

ScopedWrittenBytesListener::~ScopedWrittenBytesListener() {
  t_writtenBytesListener = previous_;
}

CDiskFile::~CDiskFile() {
  Close();
}

// Reading goes through the stream, while creating empties an existing file. Any file still open is
// closed first, and the errors are reset after that, so those of the previous file have to be
// fetched before opening again.
bool CDiskFile::Open(const std::string& path, OpenMode mode) {
  Close();
  m_error = 0;
  m_readError = 0;
  m_file = mode == modeRead ? kw::platform::OpenInputStream(path) : std::fopen(path.c_str(), "wb");
  if (!m_file) {
    m_error = errno;
    return false;
  }
  m_writing = mode == modeCreate;
  if (m_writing && !m_writeBuffer) m_writeBuffer.reset(new char[kWriteBufferBytes]);  // not cleared: written first
  m_path = path;
  m_position = 0;
  m_length = 0;
  m_buffered = 0;
  m_writtenBack = 0;
  m_handedEnd = 0;
  // The length is found once by seeking to the end and back; BytesLeft and the clamp in Seek
  // depend on it. If the end can't be determined, the length stays 0.
  if (mode == modeRead && std::fseek(m_file, 0, SEEK_END) == 0) {
    long end = std::ftell(m_file);
    m_length = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    std::fseek(m_file, 0, SEEK_SET);
  }
  return true;
}

// The buffer has to go out before fclose, which ends the descriptor, and before the path is
// cleared, which the listener is given. Harmless when nothing is open.
void CDiskFile::Close() {
  if (m_file && m_writing) (void)FlushBuffer();  // a failure is kept in m_error
  if (m_file && std::fclose(m_file) != 0 && m_error == 0) m_error = errno;
  m_file = nullptr;
  m_writing = false;
  m_buffered = 0;
  m_path.clear();
  m_position = m_length = 0;
}

std::size_t CDiskFile::Read(void* buffer, std::size_t count) {
  if (!m_file || count == 0 || m_writing) return 0;
  // Cleared so that an old value is not taken for the cause of this read's failure; EIO stands in
  // when none is set.
  errno = 0;
  std::size_t n = std::fread(buffer, 1, count, m_file);
  if (n < count && std::ferror(m_file) && m_readError == 0) m_readError = errno != 0 ? errno : EIO;
  m_position += n;
  return n;
}

bool CDiskFile::WriteOut(const char* bytes, std::size_t count) {
  const int fd = ::fileno(m_file);
  // The position already includes the buffered bytes, so this gives the file offset after the
  // block in both uses. Flushing 500 bytes at position 1500 gives 1500, a block from 1000 on; a
  // direct write of 2 MiB with an empty buffer gives the position plus 2 MiB.
  const std::uint64_t end = m_position - m_buffered + count;
  const std::size_t whole = count;
  int error = 0;
  if (!WriteWhole(fd, bytes, count, error)) {
    if (m_error == 0) m_error = error;
    return false;
  }
  // The highest offset handed over so far; rewriting an earlier part after a Seek doesn't lower
  // it.
  m_handedEnd = std::max(m_handedEnd, end);
  if (t_writtenBytesListener != nullptr) t_writtenBytesListener->Written(m_path, end - whole, whole);
  return true;
}

bool CDiskFile::FlushBuffer() {
  if (m_buffered == 0) return true;
  const bool ok = WriteOut(m_writeBuffer.get(), m_buffered);
  m_buffered = 0;  // bytes the system refused are not offered again: the error stays
  if (ok) StartWriteBack();
  return ok;
}

bool CDiskFile::Write(const void* data, std::size_t count) {
  if (!m_file) return false;
  if (count == 0) return true;
  if (!m_writing) {
    if (m_error == 0) m_error = EBADF;
    return false;
  }
  if (m_error != 0) return false;  // a write the system refused ends the file's writing
  const char* bytes = static_cast<const char*>(data);
  if (m_buffered + count > kWriteBufferBytes) {
    // Earlier bytes must reach the system first, or the new block would land before them.
    if (!FlushBuffer()) return false;
    if (count >= kWriteBufferBytes) {
      // Whole megabytes go to the system from where they lie.
      if (!WriteOut(bytes, count)) return false;
      // Advanced only after WriteOut, which works out the block's offset from the old position.
      m_position += count;
      m_length = std::max(m_length, m_position);
      StartWriteBack();
      return true;
    }
  }
  std::memcpy(m_writeBuffer.get() + m_buffered, bytes, count);
  m_buffered += count;
  m_position += count;
  m_length = std::max(m_length, m_position);
  return true;
}

// Starts sending finished pages early, so that less is left for a later sync. The listener can
// take this over for a path by answering true.
void CDiskFile::StartWriteBack() {
  if (t_writtenBytesListener != nullptr && t_writtenBytesListener->StartsWriteBack(m_path)) return;
#ifdef __linux__
  // Whole pages the system has, so that no page still being filled is sent.
  const std::uint64_t handed = m_handedEnd & ~std::uint64_t{4095};
  // With nothing sent yet and 8,390,000 bytes handed over, the page boundary is 8,388,608, exactly
  // one step, so the first range starts. The next one waits until 16,777,216.
  if (handed < m_writtenBack + kWriteBackStep) return;
  // Only a start: a failure here is the final sync's to report.
  (void)::sync_file_range(::fileno(m_file), static_cast<off_t>(m_writtenBack),
                          static_cast<off_t>(handed - m_writtenBack), SYNC_FILE_RANGE_WRITE);
  m_writtenBack = handed;
#endif
}

// A target past the end is moved to the end and still succeeds, so callers that must notice this
// check the length beforehand, as CArchive::Skip does.
bool CDiskFile::Seek(std::uint64_t position) {
  if (!m_file) return false;
  position = std::min(position, m_length);
  if (position > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return false;
  if (m_writing) {
    // Buffered bytes belong to the old offset, so they are written before the descriptor moves.
    if (!FlushBuffer()) return false;
    if (t_writtenBytesListener != nullptr) t_writtenBytesListener->Repositioned(m_path);
    // Writing bypasses the stream, so the descriptor itself is moved rather than using fseek.
    if (::lseek(::fileno(m_file), static_cast<off_t>(position), SEEK_SET) < 0) return false;
  } else if (std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0) {
    return false;
  }
  m_position = position;
  return true;
}

bool CDiskFile::Flush() {
  if (!m_file) return false;
  // The buffer may be empty after a refused write, so the kept error is tested too. Success means
  // the system has the bytes, not that they are on the disk.
  if (m_writing) return FlushBuffer() && m_error == 0;
  if (std::fflush(m_file) == 0) return true;
  if (m_error == 0) m_error = errno != 0 ? errno : EIO;
  return false;
}

// --- CDocument

KW_IMPLEMENT_DYNAMIC(CDocument, CObject)

// --- CArchive

CArchive::CArchive(CFile* file, unsigned mode, CDocument* document)
    : m_pDocument(document), m_file(file), m_mode(mode == load ? load : store) {}

// A destructor must not throw, so a failed flush goes unnoticed here. Call Close or Flush first to
// learn of it.
CArchive::~CArchive() {
  if (m_file && IsStoring()) m_file->Flush();
}

void CArchive::Flush() {
  if (m_file && IsStoring() && !m_file->Flush())
    throw CArchiveException(CArchiveException::generic, FileName());
}

// Only lets go of the file, which stays open and belongs to the caller. Reading or writing through
// the archive afterwards throws. If the flush throws, the file remains attached.
void CArchive::Close() {
  Flush();
  m_file = nullptr;
}

std::string CArchive::FileName() const {
  return m_file ? m_file->GetFilePath() : std::string();
}

// Gives 0 for a storing or closed archive, and also when the position is beyond the length, where
// the subtraction would wrap.
std::uint64_t CArchive::BytesLeft() const {
  if (!m_file || IsStoring()) return 0;
  std::uint64_t length = m_file->GetLength(), position = m_file->GetPosition();
  return length > position ? length - position : 0;
}

void CArchive::CheckLoading() const {
  if (!m_file) throw CArchiveException(CArchiveException::generic);
  if (!IsLoading()) throw CArchiveException(CArchiveException::writeOnly, FileName());
}

void CArchive::CheckStoring() const {
  if (!m_file) throw CArchiveException(CArchiveException::generic);
  if (!IsStoring()) throw CArchiveException(CArchiveException::readOnly, FileName());
}

void CArchive::CheckLength(std::uint64_t bytes) const {
  if (bytes > BytesLeft()) throw CArchiveException(CArchiveException::endOfFile, FileName());
}

// May return fewer bytes than asked; ReadExact is the variant that treats this as an error.
std::size_t CArchive::Read(void* buffer, std::size_t count) {
  CheckLoading();
  return m_file->Read(buffer, count);
}

void CArchive::ReadExact(void* buffer, std::size_t count) {
  if (Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile, FileName());
}

void CArchive::Skip(std::uint64_t count) {
  CheckLoading();
  // Needed before the seek, because the file's Seek would quietly stop at the end.
  CheckLength(count);
  if (!m_file->Seek(m_file->GetPosition() + count))
    throw CArchiveException(CArchiveException::generic, FileName());
}

void CArchive::Write(const void* data, std::size_t count) {
  CheckStoring();
  if (!m_file->Write(data, count)) throw CArchiveException(CArchiveException::generic, FileName());
}

// Lowest byte first on every machine: 0x1234 in 2 bytes is written as 34 12. The buffer allows at
// most 8 bytes.
CArchive& CArchive::WriteLittleEndian(std::uint64_t value, int bytes) {
  std::uint8_t buffer[8];
  for (int i = 0; i < bytes; ++i) buffer[i] = static_cast<std::uint8_t>(value >> (8 * i));
  Write(buffer, static_cast<std::size_t>(bytes));
  return *this;
}

std::uint64_t CArchive::ReadLittleEndian(int bytes) {
  std::uint8_t buffer[8];
  ReadExact(buffer, static_cast<std::size_t>(bytes));
  std::uint64_t value = 0;
  // Widened before the shift, since a byte promoted to int can't be shifted by 32 or more.
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(buffer[i]) << (8 * i);
  return value;
}

// Stores the bit pattern, so NaNs, infinities and negative zero survive the round trip.
CArchive& CArchive::operator<<(float value) {
  return WriteLittleEndian(std::bit_cast<std::uint32_t>(value), 4);
}
CArchive& CArchive::operator<<(double value) {
  return WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}

// Each extraction reads first and assigns afterwards, so a value keeps its old content when the
// archive ends too early. Narrowing restores the sign: FE FF read as 16 bits is 0xFFFE, which
// becomes -2.
CArchive& CArchive::operator>>(std::int8_t& value) {
  value = static_cast<std::int8_t>(ReadLittleEndian(1));
  return *this;
}
CArchive& CArchive::operator>>(std::uint8_t& value) {
  value = static_cast<std::uint8_t>(ReadLittleEndian(1));
  return *this;
}
CArchive& CArchive::operator>>(char& value) {
  value = static_cast<char>(ReadLittleEndian(1));
  return *this;
}
CArchive& CArchive::operator>>(std::int16_t& value) {
  value = static_cast<std::int16_t>(ReadLittleEndian(2));
  return *this;
}
CArchive& CArchive::operator>>(std::uint16_t& value) {
  value = static_cast<std::uint16_t>(ReadLittleEndian(2));
  return *this;
}
CArchive& CArchive::operator>>(std::int32_t& value) {
  value = static_cast<std::int32_t>(ReadLittleEndian(4));
  return *this;
}
CArchive& CArchive::operator>>(std::uint32_t& value) {
  value = static_cast<std::uint32_t>(ReadLittleEndian(4));
  return *this;
}
CArchive& CArchive::operator>>(std::int64_t& value) {
  value = static_cast<std::int64_t>(ReadLittleEndian(8));
  return *this;
}
CArchive& CArchive::operator>>(std::uint64_t& value) {
  value = ReadLittleEndian(8);
  return *this;
}
CArchive& CArchive::operator>>(float& value) {
  value = std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
  return *this;
}
CArchive& CArchive::operator>>(double& value) {
  value = std::bit_cast<double>(ReadLittleEndian(8));
  return *this;
}
CArchive& CArchive::operator>>(bool& value) {
  value = ReadLittleEndian(1) != 0;
  return *this;
}

// The length takes the shortest of three forms: 5 characters give 05, 300 give FF 2C 01, and
// 70,000 give FF FF FF 70 11 01 00. The 16-bit form stops below 0xFFFE, because ReadString takes
// that value as the mark of a UTF-16 string.
void CArchive::WriteString(const std::string& text) {
  std::uint64_t n = text.size();
  if (n < 0xFF) {
    *this << static_cast<std::uint8_t>(n);
  } else if (n < 0xFFFE) {
    *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(n);
  } else {
    if (n > std::numeric_limits<std::uint32_t>::max())
      throw CArchiveException(CArchiveException::generic, FileName());
    *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
          << static_cast<std::uint32_t>(n);
  }
  Write(text.data(), text.size());
}

// Accepts the three length forms of WriteString and also UTF-16 strings, which are converted to
// the code page. The text is assigned last, so it is unchanged if anything throws.
void CArchive::ReadString(std::string& text) {
  bool wide = false;
  std::uint64_t length = 0;
  std::uint8_t shortLength = 0;
  *this >> shortLength;
  length = shortLength;
  if (shortLength == 0xFF) {
    std::uint16_t midLength = 0;
    *this >> midLength;
    // After this mark the length starts again from its one-byte form: FF FE FF 03 announces 3
    // units, or 6 bytes.
    if (midLength == 0xFFFE) {
      wide = true;
      *this >> shortLength;
      length = shortLength;
      if (shortLength == 0xFF) *this >> midLength;
    }
    if (shortLength == 0xFF) {
      // The mark may appear only once; a second one is an error, not a length.
      if (midLength == 0xFFFE) throw CArchiveException(CArchiveException::generic, FileName());
      length = midLength;
      if (midLength == 0xFFFF) {
        std::uint32_t longLength = 0;
        *this >> longLength;
        length = longLength;
      }
    }
  }
  std::uint64_t bytes = wide ? length * 2 : length;
  // Checked before memory is reserved, so a damaged length can't ask for gigabytes that the file
  // doesn't hold.
  CheckLength(bytes);
  if (wide) {
    std::vector<std::uint8_t> units(static_cast<std::size_t>(bytes));
    ReadExact(units.data(), units.size());
    text = Utf16ToCodePage(units);
    return;
  }
  std::string result(static_cast<std::size_t>(bytes), '\0');
  ReadExact(result.data(), result.size());
  text = std::move(result);
}
