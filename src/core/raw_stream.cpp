#include "core/raw_stream.h"

#include <bit>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

constexpr std::int32_t kStringRun = 90;  // bytes stood for by each '[' of the string encoding

std::int32_t ToPosition(std::streamoff offset) {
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
  m_out.reset();
  m_in.reset();
  m_mode = modeClosed;
  m_position = 0;
  m_size = 0;
  m_owner = nullptr;
  m_headerVersion = 0;
  m_failed = false;
}

void CRawStream::Close() {
  if (m_out && IsStoring()) m_out->flush();
  Reset();
}

void CRawStream::MeasureInput() {
  m_size = 0;
  if (m_in) {
    m_in->seekg(0, std::ios::end);
    m_size = ToPosition(m_in->tellg());
    m_in->seekg(0, std::ios::beg);
  }
  m_position = 0;
  if (m_size < 0) {
    m_position = m_size - 16;
    Fail(kw::kTextPastEnd);
  }
  m_owner = nullptr;
}

void CRawStream::Open(const std::string& path, std::int32_t mode) {
  Close();
  m_path = path;
  std::size_t slash = path.find_last_of('\\');
  m_fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  m_mode = mode;
  if (mode == modeWrite || mode == modeReadWrite) {
    m_out = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::out | std::ios::trunc);
  }
  if (mode == modeRead || mode == modeReadWrite) {
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary | std::ios::in);
    in->unsetf(std::ios::skipws);
    m_in = std::move(in);
  }
  MeasureInput();
}

void CRawStream::OpenMemory(std::string bytes) {
  Close();
  m_mode = modeRead;
  m_in = std::make_unique<std::istringstream>(std::move(bytes), std::ios::binary | std::ios::in);
  MeasureInput();
}

void CRawStream::OpenMemoryForWriting() {
  Close();
  m_mode = modeWrite;
  m_out = std::make_unique<std::ostringstream>(std::ios::binary | std::ios::out);
}

std::string CRawStream::WrittenBytes() const {
  auto* memory = dynamic_cast<std::ostringstream*>(m_out.get());
  return memory ? memory->str() : std::string();
}

std::int32_t CRawStream::BytesLeft() const {
  return m_position >= 0 && m_position <= m_size ? m_size - m_position : 0;
}

bool CRawStream::Flush() {
  if (!m_out) return false;
  m_out->flush();
  return static_cast<bool>(*m_out);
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

// Moves the tracked position on by count bytes just read or written (saturating like ToPosition),
// so no stream position has to be asked of the file for every value.
void CRawStream::Advance(std::size_t count) {
  if (m_position < 0) return;
  std::int64_t next = static_cast<std::int64_t>(m_position) + static_cast<std::int64_t>(count);
  m_position = ToPosition(next);
}

std::int32_t CRawStream::OutputPosition() const {
  return m_out ? ToPosition(m_out->tellp()) : -1;
}

std::int32_t CRawStream::InputPosition() const {
  return m_in ? ToPosition(m_in->tellg()) : -1;
}

// --- writes

bool CRawStream::Put(const void* data, std::size_t count) {
  if (!m_out) return false;
  m_out->write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
  if (!*m_out) return false;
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

bool CRawStream::WriteDouble(double value) {
  unsigned char bytes[8];
  ToLittleEndian(value, bytes);
  return Put(bytes, sizeof bytes);
}

bool CRawStream::WriteString(std::string text) {
  if (!m_out) return false;
  std::size_t n = text.size();
  std::size_t runs = n > kStringRun ? (n - kStringRun - 1) / kStringRun + 1 : 0;
  std::string prefix(runs, '[');
  prefix.push_back(static_cast<char>(n - kStringRun * runs));
  m_out->write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
  if (!*m_out) return false;
  m_out->put('s');
  m_out->write(text.data(), static_cast<std::streamsize>(n));
  if (!*m_out) {
    m_position = OutputPosition();
    return false;
  }
  Advance(prefix.size() + 1 + n);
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

// Reads count bytes at the tracked position when that many are left; no message.
bool CRawStream::Take(void* buffer, std::size_t count) {
  if (m_failed || !m_in || m_position < 0 || m_position > m_size) return false;
  if (count > static_cast<std::size_t>(m_size - m_position)) return false;
  if (count == 0) return true;
  m_in->read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
  if (!*m_in) {
    m_in->clear();
    m_in->seekg(m_position);
    return false;
  }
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
  if (n < 0 ||
      (elementSize && static_cast<std::uint64_t>(n) * elementSize > static_cast<std::uint64_t>(BytesLeft())))
    return Fail(kw::kTextPastEnd);
  count = n;
  return true;
}

// --- looking ahead without moving

bool CRawStream::Peek(std::int32_t offset, void* buffer, std::size_t count) {
  if (m_failed || !m_in || offset < 0 || offset > m_size) return false;
  if (count > static_cast<std::size_t>(m_size - offset)) return false;
  m_in->seekg(offset);
  m_in->read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
  bool ok = static_cast<bool>(*m_in);
  m_in->clear();
  m_in->seekg(m_position);
  return ok;
}

bool CRawStream::SkipBytes(std::int32_t count) {
  if (!CheckPosition()) return false;
  if (!m_in || count < 0 || count > m_size - m_position) return Fail(kw::kTextPastEnd);
  m_position += count;
  m_in->seekg(m_position);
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
