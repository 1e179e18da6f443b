#include "core/raw_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/archive.h"

namespace {

constexpr std::int32_t kStringRun = 90;       // bytes stood for by each '[' of the string encoding
constexpr std::size_t kBlockBytes = 1 << 15;  // the read block and the write buffer

std::int32_t ToPosition(std::int64_t offset) {
  if (offset < 0) return -1;
  return offset > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                           : static_cast<std::int32_t>(offset);
}

template <typename T>
T FromLittleEndian(const unsigned char* bytes) {
  using U = std::make_unsigned_t<std::conditional_t<
      std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>, T>>;
  U value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
  return std::bit_cast<T>(value);
}

template <typename T>
void ToLittleEndian(T value, unsigned char* bytes) {
  using U = std::make_unsigned_t<std::conditional_t<
      std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>, T>>;
  U bits = std::bit_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace

CRawStream::CRawStream() = default;

CRawStream::~CRawStream() {
  Close();
}

void CRawStream::Reset() {
  m_headerRead = false;
  m_path.clear();
  m_fileName.clear();
  m_outFile.reset();
  m_toMemory = false;
  m_outFailed = false;
  m_openError = 0;
  m_outBuffer.clear();
  m_written.clear();
  m_inFile.reset();
  m_fromMemory = false;
  m_memory.clear();
  m_window = nullptr;
  m_windowStart = 0;
  m_windowLength = 0;
  m_mode = modeClosed;
  m_position = 0;
  m_size = 0;
  m_owner = nullptr;
  m_headerVersion = 0;
  m_failed = false;
}

void CRawStream::Close() {
  if (IsStoring()) Flush();
  Reset();
}

// Takes the size of the input (-1 when a file could not be opened for reading).
void CRawStream::MeasureInput() {
  m_size = 0;
  if (m_fromMemory) {
    m_size = ToPosition(static_cast<std::int64_t>(m_memory.size()));
    m_window = m_memory.data();
    m_windowStart = 0;
    m_windowLength = static_cast<std::size_t>(m_size);
  } else if (m_inFile) {
    m_size = m_inFile->IsOpen() ? ToPosition(static_cast<std::int64_t>(m_inFile->GetLength())) : -1;
  }
  m_position = 0;
  if (m_size < 0) {
    m_position = m_size - 16;
    Fail(kw::kTextPastEnd);
  }
  m_owner = nullptr;
}

void CRawStream::SetPath(const std::string& path) {
  m_path = path;
  std::size_t slash = path.find_last_of('\\');
  m_fileName = slash == std::string::npos ? path : path.substr(slash + 1);
}

void CRawStream::Open(const std::string& path, std::int32_t mode) {
  Close();
  SetPath(path);
  m_mode = mode;
  if (mode == modeWrite || mode == modeReadWrite) {
    m_outFile = std::make_unique<CDiskFile>();
    if (!m_outFile->Open(path, CDiskFile::modeCreate)) {
      m_openError = m_outFile->LastError();
      m_outFile.reset();
    }
    m_outBuffer.reserve(kBlockBytes);
  }
  if (mode == modeRead || mode == modeReadWrite) {
    m_inFile = std::make_unique<CDiskFile>();
    m_inFile->Open(path, CDiskFile::modeRead);
  }
  MeasureInput();
}

void CRawStream::OpenMemory(std::string bytes) {
  Close();
  m_mode = modeRead;
  m_fromMemory = true;
  m_memory = std::move(bytes);
  MeasureInput();
}

void CRawStream::OpenMemoryForWriting() {
  Close();
  m_mode = modeWrite;
  m_toMemory = true;
}

std::string CRawStream::WrittenBytes() const {
  return m_toMemory ? m_written : std::string();
}

std::int32_t CRawStream::BytesLeft() const {
  return m_position >= 0 && m_position <= m_size ? m_size - m_position : 0;
}

bool CRawStream::FlushBuffer() {
  if (m_outBuffer.empty()) return !m_outFailed;
  if (!m_outFailed && !m_outFile->Write(m_outBuffer.data(), m_outBuffer.size())) m_outFailed = true;
  m_outBuffer.clear();
  return !m_outFailed;
}

int CRawStream::WriteError() const {
  if (!IsStoring() || m_toMemory) return 0;
  return m_outFile ? m_outFile->LastError() : m_openError;
}

bool CRawStream::Flush() {
  if (m_toMemory) return true;
  if (!m_outFile) return false;
  return FlushBuffer() && m_outFile->Flush();
}

bool CRawStream::Seek(std::int32_t offset) {
  if (m_failed) return false;
  if (IsStoring() || (!m_inFile && !m_fromMemory) || offset < 0 || offset > m_size)
    return Fail(kw::kTextPastEnd);
  m_position = offset;
  return true;
}

bool CRawStream::Fail(const std::string& text) {
  if (!m_failed) kw::ShowPersistenceMessage(text);
  m_failed = true;
  return false;
}

void CRawStream::SetHeaderWritten() {
  m_headerRead = true;
}

void CRawStream::SetHeaderRead(KWSerializeObject* owner, std::int32_t version) {
  m_headerRead = true;
  m_owner = owner;
  m_headerVersion = version;
}

// Moves the tracked position on by count bytes just read or written (saturating like ToPosition).
void CRawStream::Advance(std::size_t count) {
  if (m_position < 0) return;
  std::int64_t next = static_cast<std::int64_t>(m_position) + static_cast<std::int64_t>(count);
  m_position = ToPosition(next);
}

// -1 once the output has failed or when there is none.
std::int32_t CRawStream::OutputPosition() const {
  return (m_toMemory || m_outFile) && !m_outFailed ? m_position : -1;
}

// -1 when there is no input or its file could not be opened.
std::int32_t CRawStream::InputPosition() const {
  return m_fromMemory || (m_inFile && m_inFile->IsOpen()) ? m_position : -1;
}

// --- writes

bool CRawStream::Put(const void* data, std::size_t count) {
  if (m_toMemory) {
    m_written.append(static_cast<const char*>(data), count);
  } else {
    if (!m_outFile || m_outFailed) return false;
    if (m_outBuffer.size() + count > kBlockBytes && !FlushBuffer()) return false;
    if (count >= kBlockBytes) {
      if (!m_outFile->Write(data, count)) {
        m_outFailed = true;
        return false;
      }
    } else {
      m_outBuffer.append(static_cast<const char*>(data), count);
    }
  }
  Advance(count);
  return true;
}

bool CRawStream::WriteChar(char value) {
  return Put(&value, 1);
}

bool CRawStream::WriteShort(std::int16_t value) {
  unsigned char bytes[2];
  ToLittleEndian(value, bytes);
  return Put(bytes, sizeof bytes);
}

bool CRawStream::WriteInt(std::int32_t value) {
  unsigned char bytes[4];
  ToLittleEndian(value, bytes);
  return Put(bytes, sizeof bytes);
}

bool CRawStream::WriteFloat(float value) {
  unsigned char bytes[4];
  ToLittleEndian(value, bytes);
  bool written = Put(bytes, sizeof bytes);
  if (!written) m_position = OutputPosition();  // -1 after a failed write
  return written;
}

bool CRawStream::WriteFloats(const float* values, std::size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    if (count == 0) return OutputPosition() >= 0;
    bool written = Put(values, count * sizeof(float));
    if (!written) m_position = OutputPosition();
    return written;
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      if (!WriteFloat(values[i])) return false;
    }
    return true;
  }
}

bool CRawStream::WriteDouble(double value) {
  unsigned char bytes[8];
  ToLittleEndian(value, bytes);
  return Put(bytes, sizeof bytes);
}

bool CRawStream::WriteString(std::string text) {
  if (OutputPosition() < 0) return false;
  std::size_t n = text.size();
  std::size_t runs = n > kStringRun ? (n - kStringRun - 1) / kStringRun + 1 : 0;
  std::string encoded(runs, '[');
  encoded.push_back(static_cast<char>(n - kStringRun * runs));
  encoded.push_back('s');
  encoded += text;
  if (!Put(encoded.data(), encoded.size())) {
    m_position = OutputPosition();
    return false;
  }
  return true;
}

// --- reads

bool CRawStream::CheckPosition() {
  if (m_failed) return false;
  if (m_position > m_size) {
    m_position = m_size - 16;
    return Fail(kw::kTextPastEnd);
  }
  if (m_position < 0) {
    m_position = 0;
    return Fail(kw::kTextBeforeStart);
  }
  return true;
}

// Makes the window hold the input from offset on: at least `wanted` bytes (at most a block) and as
// many more as a block holds. A file is read on from where the window ends when the offset lies
// in it, so reading in order never seeks. False when the input does not hold the bytes wanted.
bool CRawStream::Load(std::int32_t offset, std::size_t wanted) {
  const std::int64_t from = offset;
  if (m_window != nullptr && from >= m_windowStart &&
      static_cast<std::uint64_t>(from - m_windowStart) + wanted <= m_windowLength)
    return true;
  if (!m_inFile || !m_inFile->IsOpen() || wanted > kBlockBytes) return false;
  m_block.resize(kBlockBytes);
  const std::int64_t windowEnd = m_windowStart + static_cast<std::int64_t>(m_windowLength);
  std::size_t kept = 0;
  if (m_window != nullptr && from >= m_windowStart && from < windowEnd &&
      m_inFile->GetPosition() == static_cast<std::uint64_t>(windowEnd)) {
    kept = static_cast<std::size_t>(windowEnd - from);
    std::memmove(m_block.data(), m_block.data() + (from - m_windowStart), kept);
  } else if (m_inFile->GetPosition() != static_cast<std::uint64_t>(from) &&
             !m_inFile->Seek(static_cast<std::uint64_t>(from))) {
    m_window = nullptr;
    return false;
  }
  m_window = m_block.data();
  m_windowStart = from;
  m_windowLength = kept + m_inFile->Read(m_block.data() + kept, m_block.size() - kept);
  return m_windowLength >= wanted;
}

// Copies count bytes of the input from offset (offset + count within the size), through the
// window, or straight from the file for more than a block. The position does not change.
bool CRawStream::Fetch(std::int32_t offset, void* buffer, std::size_t count) {
  if (count == 0) return true;
  if (count > kBlockBytes && !m_fromMemory) {
    if (!m_inFile || !m_inFile->IsOpen()) return false;
    if (m_inFile->GetPosition() != static_cast<std::uint64_t>(offset) &&
        !m_inFile->Seek(static_cast<std::uint64_t>(offset)))
      return false;
    return m_inFile->Read(buffer, count) == count;
  }
  if (!Load(offset, count)) return false;
  std::memcpy(buffer, m_window + (offset - m_windowStart), count);
  return true;
}

// Reads count bytes at the tracked position when that many are left; no message.
bool CRawStream::Take(void* buffer, std::size_t count) {
  if (m_failed || (!m_inFile && !m_fromMemory) || m_position < 0 || m_position > m_size) return false;
  if (count > static_cast<std::size_t>(m_size - m_position)) return false;
  if (!Fetch(m_position, buffer, count)) return false;
  Advance(count);
  return true;
}

bool CRawStream::ReadValue(void* buffer, std::size_t count) {
  if (!CheckPosition()) return false;
  return Take(buffer, count) || Fail(kw::kTextPastEnd);
}

bool CRawStream::ReadChar(char& value) {
  return ReadValue(&value, 1);
}

bool CRawStream::ReadByte(std::uint8_t& value) {
  return ReadValue(&value, 1);
}

bool CRawStream::ReadShort(std::int16_t& value) {
  unsigned char bytes[2];
  if (!ReadValue(bytes, sizeof bytes)) return false;
  value = FromLittleEndian<std::int16_t>(bytes);
  return true;
}

bool CRawStream::ReadInt(std::int32_t& value) {
  unsigned char bytes[4];
  if (!ReadValue(bytes, sizeof bytes)) return false;
  value = FromLittleEndian<std::int32_t>(bytes);
  return true;
}

bool CRawStream::ReadFloat(float& value) {
  unsigned char bytes[4];
  bool wasFailed = m_failed;
  if (!ReadValue(bytes, sizeof bytes)) {
    if (!wasFailed) m_position = InputPosition();
    return false;
  }
  value = FromLittleEndian<float>(bytes);
  return true;
}

bool CRawStream::ReadFloats(std::vector<float>& values, std::size_t count) {
  if (!CheckPosition()) return false;
  if (count > static_cast<std::size_t>(BytesLeft()) / sizeof(float)) return Fail(kw::kTextPastEnd);
  values.clear();
  values.reserve(count);
  // Taken from the window a block at a time, each piece while it is in the cache.
  while (values.size() < count) {
    if (!Load(m_position, sizeof(float))) return Fail(kw::kTextPastEnd);
    const std::size_t inWindow =
        (m_windowLength - static_cast<std::size_t>(m_position - m_windowStart)) / sizeof(float);
    const std::size_t take = std::min(count - values.size(), inWindow);
    const char* bytes = m_window + (m_position - m_windowStart);
    const std::size_t at = values.size();
    values.resize(at + take);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(values.data() + at, bytes, take * sizeof(float));
    } else {
      for (std::size_t i = 0; i < take; ++i)
        values[at + i] =
            FromLittleEndian<float>(reinterpret_cast<const unsigned char*>(bytes) + sizeof(float) * i);
    }
    Advance(take * sizeof(float));
  }
  return true;
}

bool CRawStream::ReadDouble(double& value) {
  unsigned char bytes[8];
  if (!ReadValue(bytes, sizeof bytes)) return false;
  value = FromLittleEndian<double>(bytes);
  return true;
}

bool CRawStream::ReadString(std::string& value) {
  if (!CheckPosition()) return false;
  std::int64_t length = 0;
  unsigned char byte = 0;
  if (!Take(&byte, 1)) return Fail(kw::kTextPastEnd);
  while (byte == '[') {
    length += kStringRun;
    if (!Take(&byte, 1)) return Fail(kw::kTextPastEnd);  // the input ends inside the run
  }
  length += static_cast<signed char>(byte);
  unsigned char marker = 0;
  if (!Take(&marker, 1)) return Fail(kw::kTextPastEnd);
  if (marker != 's' || length < 0) return Fail(kw::kTextBadStringMarker);
  if (length > BytesLeft()) return Fail(kw::kTextPastEnd);
  std::string text(static_cast<std::size_t>(length), '\0');
  if (!Take(text.data(), text.size())) return Fail(kw::kTextPastEnd);
  value = std::move(text);
  return true;
}

bool CRawStream::ReadCount(std::int32_t& count, std::size_t elementSize) {
  std::int32_t n = 0;
  if (!ReadInt(n)) return false;
  // A negative count is damage and says so; more values than the bytes left is the stream's end.
  if (n < 0) return Fail(kw::StoredCountRefusal("values of a stored array", n, 0, elementSize));
  if (elementSize && static_cast<std::uint64_t>(n) * elementSize > static_cast<std::uint64_t>(BytesLeft()))
    return Fail(kw::kTextPastEnd);
  count = n;
  return true;
}

// --- looking ahead without moving

bool CRawStream::Peek(std::int32_t offset, void* buffer, std::size_t count) {
  if (m_failed || (!m_inFile && !m_fromMemory) || offset < 0 || offset > m_size) return false;
  if (count > static_cast<std::size_t>(m_size - offset)) return false;
  return Fetch(offset, buffer, count);
}

bool CRawStream::SkipBytes(std::int32_t count) {
  if (!CheckPosition()) return false;
  if ((!m_inFile && !m_fromMemory) || count < 0 || count > m_size - m_position) return Fail(kw::kTextPastEnd);
  m_position += count;
  return true;
}

// True when the bytes at offset can open a tagged record (a date tag and a known code), or the
// file ends there.
bool CRawStream::RecordStartsAt(std::int32_t offset) {
  if (offset == m_size) return true;
  unsigned char bytes[6];
  if (!Peek(offset, bytes, sizeof bytes)) return false;
  std::int32_t tag = FromLittleEndian<std::int32_t>(bytes);
  std::int16_t code = FromLittleEndian<std::int16_t>(bytes + 4);
  return tag >= 19000101 && tag <= kw::kUntaggedRecord && code >= kw::kRecordBool && code <= kw::kRecordBytes;
}

// Whether the code-7 value at the position is a rectangle ('R' and four int32) rather than a string.
// A string's remainder byte is always followed by 's', so 'R' and any other byte is a rectangle;
// 'R' then 's' is either an 82-byte string or a rectangle whose left edge ends in 0x73: it is taken
// as a rectangle only when a record follows the rectangle and none follows the string.
bool CRawStream::RectAhead() {
  unsigned char head[2];
  if (!Peek(m_position, head, sizeof head) || head[0] != kw::kRawRectMarker) return false;
  if (head[1] != 's') return true;
  constexpr std::int32_t kRectBytes = 1 + 16, kStringBytes = 2 + 82;
  std::int64_t rectEnd = static_cast<std::int64_t>(m_position) + kRectBytes;
  std::int64_t stringEnd = static_cast<std::int64_t>(m_position) + kStringBytes;
  bool rectFits = rectEnd <= m_size && RecordStartsAt(static_cast<std::int32_t>(rectEnd));
  bool stringFits = stringEnd <= m_size && RecordStartsAt(static_cast<std::int32_t>(stringEnd));
  return rectFits && !stringFits;
}
