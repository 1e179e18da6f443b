#include "plugins/mat_file.h"

#include <fcntl.h>
#include <matio.h>
#include <zlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "core/on_demand_library.h"
#include "core/safe_write.h"
#include "platform/archive.h"
#include "platform/file_access.h"
#include "platform/files_read.h"

namespace kw::plugins {

namespace {

constexpr size_t kMaxMatlabNameLength = 63;
constexpr size_t kMatHeaderSize = 128;
constexpr uint64_t kMaxCompressionRatio = 1032;

// libmatio reports through a logging function; its lines are dropped (every failure is reported
// by the caller with its own text).
void SilentMatioLog(int, char*) {}

// The libmatio and zlib functions this file calls. Both libraries are mapped the first time a MAT
// file is read or written, so that a run which never touches one loads neither of them, nor the
// HDF5 chain libmatio brings (which would cost every run its loading at the program's start).
#define KW_MATIO_FUNCTIONS(X) \
  X(Mat_LogInitFunc) X(Mat_CreateVer) X(Mat_Open) X(Mat_Close) X(Mat_VarCreate) X(Mat_VarWrite) \
  X(Mat_VarReadNext) X(Mat_VarFree)
#define KW_ZLIB_FUNCTIONS(X) X(inflateInit_) X(inflate) X(inflateEnd)

struct MatLibraries {
#define KW_MEMBER(function) decltype(&::function) function = nullptr;
  KW_MATIO_FUNCTIONS(KW_MEMBER)
  KW_ZLIB_FUNCTIONS(KW_MEMBER)
#undef KW_MEMBER
};

MatLibraries g_mat;

// Maps and binds the libraries on the first call (libmatio's log then silenced); false with the
// reason, which names the library, when one cannot be loaded or lacks a function. Every entry
// point calls it before anything below uses g_mat.
bool LoadMatLibraries(std::string& error) {
  static kw::core::OnDemandLibrary matio(KESTROVA_MATIO_LIBRARY), zlib(KESTROVA_ZLIB_LIBRARY);
  static std::string failure;
  static const bool loaded = [] {
    MatLibraries bound;
    bool ok = true;
#define KW_BIND_MATIO(function) ok = ok && matio.Bind(#function, bound.function, failure);
#define KW_BIND_ZLIB(function) ok = ok && zlib.Bind(#function, bound.function, failure);
    KW_MATIO_FUNCTIONS(KW_BIND_MATIO)
    KW_ZLIB_FUNCTIONS(KW_BIND_ZLIB)
#undef KW_BIND_MATIO
#undef KW_BIND_ZLIB
    if (!ok) return false;
    bound.Mat_LogInitFunc("kestrova", SilentMatioLog);
    g_mat = bound;
    return true;
  }();
  if (!loaded) error = failure;
  return loaded;
}

// The version word and byte-order mark of a version 5 file.
bool IsVersion5Header(const uint8_t* header) {
  const bool littleEndian = header[126] == 'I' && header[127] == 'M';
  const bool bigEndian = header[126] == 'M' && header[127] == 'I';
  if (littleEndian) return header[124] == 0x00 && header[125] == 0x01;
  if (bigEndian) return header[124] == 0x01 && header[125] == 0x00;
  return false;
}

// MAT v5 element types and array classes the directory reads.
constexpr uint32_t kMiInt8 = 1;
constexpr uint32_t kMiInt32 = 5;
constexpr uint32_t kMiUint32 = 6;
constexpr uint32_t kMiMatrix = 14;
constexpr uint32_t kMiCompressed = 15;
constexpr uint8_t kCharClass = 4;
constexpr uint8_t kFirstNumericClass = 6;  // double; single and the integer classes follow
constexpr uint8_t kLastNumericClass = 15;  // uint64
constexpr uint32_t kComplexFlag = 0x0800;
// The bytes of an element's start read (or inflated) for its array header, and the most
// dimensions a header may give.
constexpr size_t kArrayHeaderBytes = 4096;
constexpr size_t kMaxRank = 32;
constexpr size_t kMaxNameBytes = 4096;

uint32_t ReadWord32(const uint8_t* p, bool swap) {
  const uint32_t word = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return swap ? __builtin_bswap32(word) : word;
}

bool ReadAt(int descriptor, uint64_t offset, size_t count, std::vector<uint8_t>& bytes) {
  bytes.resize(count);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(descriptor, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// What the compressed data inflates to, up to limit bytes: with partial, the first bytes (at
// least one); else all of it, which must be less than limit.
bool Inflate(const std::vector<uint8_t>& compressed, uint64_t limit, bool partial, std::vector<uint8_t>& out) {
  z_stream stream{};
  if (g_mat.inflateInit_(&stream, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  out.clear();
  int result = Z_OK;
  while (result == Z_OK && out.size() < limit) {
    const size_t before = out.size();
    out.resize(before + static_cast<size_t>(std::min<uint64_t>(1 << 16, limit - before)));
    stream.next_out = out.data() + before;
    stream.avail_out = static_cast<uInt>(out.size() - before);
    result = g_mat.inflate(&stream, Z_NO_FLUSH);
    out.resize(out.size() - stream.avail_out);
    if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // the data ends without its stream end
  }
  g_mat.inflateEnd(&stream);
  if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
  return partial ? !out.empty() : out.size() < limit;
}

// One data element inside a buffer: its type, the position and size of its data, and where the
// next one starts. False when it does not fit the buffer.
struct SubElement {
  uint32_t type = 0;
  size_t data = 0;
  size_t size = 0;
  size_t next = 0;
};
bool ReadSubElement(const std::vector<uint8_t>& bytes, size_t position, size_t end, bool swap, SubElement& element) {
  if (position > end || end - position < 8) return false;
  const uint32_t first = ReadWord32(bytes.data() + position, swap);
  if ((first >> 16) != 0) {  // the small format: size and type in one word, data in the next four bytes
    element.type = first & 0xFFFF;
    element.size = first >> 16;
    element.data = position + 4;
    element.next = position + 8;
    return element.size <= 4;
  }
  element.type = first;
  element.size = ReadWord32(bytes.data() + position + 4, swap);
  element.data = position + 8;
  if (element.size > end - element.data) return false;
  const size_t padded = (element.size + 7) / 8 * 8;
  element.next = padded > end - element.data ? end : element.data + padded;
  return true;
}

}  // namespace

// A top-level variable as the directory found it.
struct MatDirectoryEntry {
  std::string name;
  uint8_t arrayClass = 0;
  bool complex = false;
  std::vector<uint64_t> dims;
  uint64_t offset = 0;  // of the element's tag
  uint64_t length = 0;  // of the tag and the data
  bool compressed = false;
};

namespace {

// Reads the array header of an element (flags, dimensions, name) from its first bytes, which
// start with the miMATRIX tag; false when they do not make one.
bool ReadArrayHeader(const std::vector<uint8_t>& bytes, bool swap, MatDirectoryEntry& entry, size_t* afterName = nullptr) {
  if (bytes.size() < 8 || ReadWord32(bytes.data(), swap) != kMiMatrix) return false;
  const uint64_t declared = ReadWord32(bytes.data() + 4, swap);
  const size_t end = static_cast<size_t>(std::min<uint64_t>(bytes.size(), 8 + declared));
  SubElement flags, dims, name;
  if (!ReadSubElement(bytes, 8, end, swap, flags) || flags.type != kMiUint32 || flags.size != 8) return false;
  const uint32_t flagWord = ReadWord32(bytes.data() + flags.data, swap);
  entry.arrayClass = static_cast<uint8_t>(flagWord & 0xFF);
  entry.complex = (flagWord & kComplexFlag) != 0;
  if (!ReadSubElement(bytes, flags.next, end, swap, dims) || dims.type != kMiInt32 || dims.size % 4 != 0 ||
      dims.size < 8 || dims.size / 4 > kMaxRank)
    return false;
  entry.dims.clear();
  for (size_t i = 0; i < dims.size / 4; ++i) {
    const auto value = static_cast<int32_t>(ReadWord32(bytes.data() + dims.data + 4 * i, swap));
    if (value < 0) return false;
    entry.dims.push_back(static_cast<uint64_t>(value));
  }
  if (!ReadSubElement(bytes, dims.next, end, swap, name) || name.type != kMiInt8 || name.size > kMaxNameBytes) return false;
  entry.name.assign(reinterpret_cast<const char*>(bytes.data() + name.data), name.size);
  if (afterName != nullptr) *afterName = name.next;
  return true;
}

// The element types that may hold a numeric or character array's values.
bool IsValueType(uint32_t type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 12: case 13: case 16: case 17: case 18:
      return true;
    default:
      return false;
  }
}

// The top-level elements after the header, each bounded by the file; the variables among them
// with their array headers. A file whose elements run past its end, or that holds more than
// maxElements, is refused.
bool ReadDirectory(int descriptor, uint64_t size, bool swap, size_t maxElements, std::vector<MatDirectoryEntry>& entries,
                   std::string& error) {
  uint64_t offset = kMatHeaderSize;
  size_t elements = 0;
  while (offset < size) {
    if (++elements > maxElements) {
      error = "it holds more elements than are read";
      return false;
    }
    std::vector<uint8_t> tag;
    if (size - offset < 8 || !ReadAt(descriptor, offset, 8, tag)) {
      error = "it is cut short";
      return false;
    }
    const uint32_t type = ReadWord32(tag.data(), swap);
    uint64_t length = ReadWord32(tag.data() + 4, swap);
    if ((type >> 16) != 0) length = 0;  // a small element: its data is in the tag
    if (length > size - offset - 8) {
      error = "it is cut short";
      return false;
    }
    MatDirectoryEntry entry;
    entry.offset = offset;
    entry.length = 8 + length;
    entry.compressed = type == kMiCompressed;
    std::vector<uint8_t> head;
    bool named = false;
    if (type == kMiMatrix) {
      named = ReadAt(descriptor, offset, static_cast<size_t>(std::min<uint64_t>(entry.length, kArrayHeaderBytes)), head) &&
              ReadArrayHeader(head, swap, entry);
    } else if (entry.compressed && length > 0) {
      std::vector<uint8_t> compressed;
      std::vector<uint8_t> inflated;
      named = ReadAt(descriptor, offset + 8, static_cast<size_t>(std::min<uint64_t>(length, 64 * kArrayHeaderBytes)),
                     compressed) &&
              Inflate(compressed, kArrayHeaderBytes, true, inflated) && ReadArrayHeader(inflated, swap, entry);
    }
    // Elements other than compressed ones are padded to 8 bytes (a last one may lack it).
    offset += 8 + (entry.compressed ? length : (length + 7) / 8 * 8);
    if (named) entries.push_back(std::move(entry));
  }
  return true;
}

struct MatvarFree {
  void operator()(matvar_t* variable) const { g_mat.Mat_VarFree(variable); }
};
using MatvarPointer = std::unique_ptr<matvar_t, MatvarFree>;

bool IsNumericClass(matio_classes type) {
  switch (type) {
    case MAT_C_DOUBLE:
    case MAT_C_SINGLE:
    case MAT_C_INT8:
    case MAT_C_UINT8:
    case MAT_C_INT16:
    case MAT_C_UINT16:
    case MAT_C_INT32:
    case MAT_C_UINT32:
    case MAT_C_INT64:
    case MAT_C_UINT64:
      return true;
    default:
      return false;
  }
}

// Bytes of one element of a numeric or character class as read into memory.
size_t ClassElementSize(matio_classes type) {
  switch (type) {
    case MAT_C_DOUBLE:
    case MAT_C_INT64:
    case MAT_C_UINT64:
      return 8;
    case MAT_C_SINGLE:
    case MAT_C_INT32:
    case MAT_C_UINT32:
      return 4;
    case MAT_C_INT16:
    case MAT_C_UINT16:
    case MAT_C_CHAR:
      return 2;
    default:
      return 1;
  }
}

template <typename T>
void AppendAs(const void* data, size_t count, std::vector<double>& out) {
  const auto* p = static_cast<const T*>(data);
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<double>(p[i]));
}

// The values of a read variable as doubles; false when its stored type is not a number type or
// its data is short.
bool NumbersOf(const matvar_t& variable, size_t count, std::vector<double>& out) {
  if (variable.data == nullptr && count > 0) return false;
  size_t size = 0;
  switch (variable.data_type) {
    case MAT_T_DOUBLE: size = sizeof(double); break;
    case MAT_T_SINGLE: size = sizeof(float); break;
    case MAT_T_INT8: case MAT_T_UINT8: size = 1; break;
    case MAT_T_INT16: case MAT_T_UINT16: size = 2; break;
    case MAT_T_INT32: case MAT_T_UINT32: size = 4; break;
    case MAT_T_INT64: case MAT_T_UINT64: size = 8; break;
    default: return false;
  }
  if (count > 0 && variable.nbytes / size < count) return false;
  out.reserve(count);
  switch (variable.data_type) {
    case MAT_T_DOUBLE: AppendAs<double>(variable.data, count, out); break;
    case MAT_T_SINGLE: AppendAs<float>(variable.data, count, out); break;
    case MAT_T_INT8: AppendAs<int8_t>(variable.data, count, out); break;
    case MAT_T_UINT8: AppendAs<uint8_t>(variable.data, count, out); break;
    case MAT_T_INT16: AppendAs<int16_t>(variable.data, count, out); break;
    case MAT_T_UINT16: AppendAs<uint16_t>(variable.data, count, out); break;
    case MAT_T_INT32: AppendAs<int32_t>(variable.data, count, out); break;
    case MAT_T_UINT32: AppendAs<uint32_t>(variable.data, count, out); break;
    case MAT_T_INT64: AppendAs<int64_t>(variable.data, count, out); break;
    case MAT_T_UINT64: AppendAs<uint64_t>(variable.data, count, out); break;
    default: return false;
  }
  return true;
}

// The characters of a read character variable, column-major; characters above 255 become '?'.
bool CharactersOf(const matvar_t& variable, size_t count, std::string& out) {
  if (variable.data == nullptr && count > 0) return false;
  const size_t size = variable.data_type == MAT_T_UINT16 || variable.data_type == MAT_T_UTF16 ? 2
                      : variable.data_type == MAT_T_UINT8 || variable.data_type == MAT_T_UTF8 || variable.data_type == MAT_T_INT8
                          ? 1
                          : 0;
  if (size == 0 || (count > 0 && variable.nbytes / size < count)) return false;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    unsigned value = 0;
    if (size == 1) {
      value = static_cast<const uint8_t*>(variable.data)[i];
    } else {
      uint16_t word = 0;
      std::memcpy(&word, static_cast<const uint8_t*>(variable.data) + 2 * i, 2);
      value = word;
    }
    out[i] = value < 256 ? static_cast<char>(value) : '?';
  }
  return true;
}

bool WriteVariables(const std::string& path, const std::vector<MatVariable>& variables, std::string& error) {
  mat_t* file = g_mat.Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
  if (file == nullptr) {
    error = "the MAT file could not be created";
    return false;
  }
  bool ok = true;
  for (const MatVariable& variable : variables) {
    const MatlabValue& value = variable.value;
    size_t dims[2] = {value.rows, value.columns};
    matvar_t* matvar = nullptr;
    std::vector<uint8_t> characters;
    if (value.kind == MatlabValue::Kind::Text) {
      characters.assign(value.rows * value.columns, ' ');
      for (size_t r = 0; r < value.rows && r < value.text.size(); ++r) {
        for (size_t c = 0; c < value.columns && c < value.text[r].size(); ++c)
          characters[c * value.rows + r] = static_cast<uint8_t>(value.text[r][c]);
      }
      matvar = g_mat.Mat_VarCreate(variable.name.c_str(), MAT_C_CHAR, MAT_T_UINT8, 2, dims,
                             characters.empty() ? nullptr : characters.data(), 0);
    } else {
      if (value.numbers.size() != value.rows * value.columns) {
        error = "the values of " + variable.name + " do not fill its matrix";
        ok = false;
        break;
      }
      matvar = g_mat.Mat_VarCreate(variable.name.c_str(), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims,
                             const_cast<double*>(value.numbers.empty() ? nullptr : value.numbers.data()), 0);
    }
    if (matvar == nullptr || g_mat.Mat_VarWrite(file, matvar, MAT_COMPRESSION_NONE) != 0) {
      error = "the variable " + variable.name + " could not be written";
      ok = false;
    }
    if (matvar != nullptr) g_mat.Mat_VarFree(matvar);
    if (!ok) break;
  }
  if (g_mat.Mat_Close(file) != 0 && ok) {
    error = "the MAT file could not be closed";
    ok = false;
  }
  return ok;
}

// True for the failures of a write that leave a file short.
bool IsWriteFailure(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO; }

// True when the file holds the variables, in order, each of its size with every value.
bool ReadsBackWhole(const std::string& path, const std::vector<MatVariable>& variables, std::string& error) {
  MatFileReader reader;
  if (!reader.Open(path, error)) return false;
  std::vector<std::string> names;
  for (const MatVariable& variable : variables) names.push_back(variable.name);
  if (reader.Names() != names) {
    error = "not every variable is in it";
    return false;
  }
  for (const MatVariable& variable : variables) {
    MatlabValue value;
    if (!reader.Read(variable.name, value, error)) return false;
    if (value.rows != variable.value.rows || value.columns != variable.value.columns) {
      error = "the variable " + variable.name + " is not of the size written";
      return false;
    }
  }
  return true;
}

}  // namespace

MatlabValue MatlabValue::Matrix(size_t rows, size_t columns, std::vector<double> columnMajor) {
  MatlabValue value;
  value.rows = rows;
  value.columns = columns;
  value.numbers = std::move(columnMajor);
  return value;
}

MatlabValue MatlabValue::Texts(const std::vector<std::string>& rows) {
  MatlabValue value;
  value.kind = Kind::Text;
  value.rows = rows.size();
  for (const std::string& row : rows) value.columns = std::max(value.columns, row.size());
  for (const std::string& row : rows) value.text.push_back(row + std::string(value.columns - row.size(), ' '));
  return value;
}

bool IsMatlabName(const std::string& name) {
  if (name.empty() || name.size() > kMaxMatlabNameLength) return false;
  const auto letter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(static_cast<unsigned char>(name.front()))) return false;
  return std::all_of(name.begin(), name.end(), [&](unsigned char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

bool WriteMatFile(const std::string& path, const std::vector<MatVariable>& variables, std::string& error) {
  for (const MatVariable& variable : variables) {
    if (!IsMatlabName(variable.name)) {
      error = "\"" + variable.name + "\" is not a MATLAB variable name";
      return false;
    }
  }
  if (!LoadMatLibraries(error)) return false;
  std::string reason;
  const kw::core::SafeWriteResult result = kw::core::SafeWriteFile(path, [&](const std::string& temporary) {
    errno = 0;
    const bool written = WriteVariables(temporary, variables, reason);
    const int system = errno;
    if (!written) return false;
    // libmatio does not report every failed write (on a full disk it cuts a variable short and
    // sizes it as cut): the file counts as written only when it reads back whole, every variable
    // in its place with all its values.
    std::string unread;
    if (ReadsBackWhole(temporary, variables, unread)) return true;
    const int failure = IsWriteFailure(system) ? system : 0;
    if (failure == 0) reason = "the file written does not read back whole (" + unread + ")";
    errno = failure;  // the system's reason, for the result
    return false;
  });
  if (!result) {
    // The reason alone: the caller names the file.
    const std::string described = result.Describe(path), prefix = "Unable to write " + path + ": ";
    error = !reason.empty() ? reason : described.rfind(prefix, 0) == 0 ? described.substr(prefix.size()) : described;
    return false;
  }
  return true;
}

struct MatFileReader::State {
  int descriptor = -1;
  int memoryFile = -1;
  uint64_t size = 0;
  bool swap = false;
  std::vector<uint8_t> header;
  std::vector<MatDirectoryEntry> entries;
};

MatFileReader::MatFileReader() : state_(std::make_unique<State>()) {}

MatFileReader::~MatFileReader() { Close(); }

void MatFileReader::Close() {
  if (state_->descriptor >= 0) ::close(state_->descriptor);
  if (state_->memoryFile >= 0) ::close(state_->memoryFile);
  *state_ = State{};
}

bool MatFileReader::Open(const std::string& path, std::string& error) {
  Close();
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    // The system's reason: a folder, a FIFO, a file that is not there.
    const std::string why = kw::platform::WhyFileUnreadable(path);
    error = why.empty() ? "the file cannot be read" : "it " + why;
    return false;
  }
  return OpenChecked(path, static_cast<uint64_t>(status.st_size), error);
}

bool MatFileReader::OpenBytes(std::span<const uint8_t> bytes, std::string& error) {
  Close();
  state_->memoryFile = ::memfd_create("kestrova-mat", MFD_CLOEXEC);
  if (state_->memoryFile < 0) {
    error = "no memory file could be made";
    return false;
  }
  int writeError = 0;
  if (!WriteWhole(state_->memoryFile, reinterpret_cast<const char*>(bytes.data()), bytes.size(), writeError)) {
    error = "the memory file could not be written";
    Close();
    return false;
  }
  return OpenChecked("/proc/self/fd/" + std::to_string(state_->memoryFile), bytes.size(), error);
}

bool MatFileReader::OpenChecked(const std::string& path, uint64_t size, std::string& error) {
  if (!LoadMatLibraries(error)) {
    Close();
    return false;
  }
  // A file of the disk is noted as read; the memory file of OpenBytes is not an input of the disk.
  state_->descriptor = state_->memoryFile >= 0 ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)  // not an input: memory
                                               : kw::platform::OpenInputDescriptor(path);
  if (state_->descriptor < 0 || size < kMatHeaderSize || !ReadAt(state_->descriptor, 0, kMatHeaderSize, state_->header) ||
      !IsVersion5Header(state_->header.data())) {
    Close();
    error = "it is not a MAT file of version 5";
    return false;
  }
  state_->size = size;
  state_->swap = state_->header[126] == 'M';
  if (!ReadDirectory(state_->descriptor, size, state_->swap, kMaxVariables, state_->entries, error)) {
    Close();
    return false;
  }
  return true;
}

std::vector<std::string> MatFileReader::Names() {
  std::vector<std::string> names;
  for (const MatDirectoryEntry& entry : state_->entries) names.push_back(entry.name);
  return names;
}

bool MatFileReader::Read(const std::string& name, MatlabValue& value, std::string& error) {
  value = MatlabValue{};
  if (state_->descriptor < 0) {
    error = "no MAT file is open";
    return false;
  }
  const auto found = std::find_if(state_->entries.begin(), state_->entries.end(),
                                  [&](const MatDirectoryEntry& entry) { return entry.name == name; });
  if (found == state_->entries.end()) {
    error = "the file has no variable " + name;
    return false;
  }
  const MatDirectoryEntry& entry = *found;
  const bool text = entry.arrayClass == kCharClass;
  if (!text && (entry.arrayClass < kFirstNumericClass || entry.arrayClass > kLastNumericClass)) {
    error = "the variable " + name + " is not a numeric or character matrix";
    return false;
  }
  if (entry.complex) {
    error = "the variable " + name + " is complex";
    return false;
  }
  if (entry.dims.size() != 2) {
    error = "the variable " + name + " is not two-dimensional";
    return false;
  }
  const uint64_t rows = entry.dims[0];
  const uint64_t columns = entry.dims[1];
  const uint64_t elementSize = ClassElementSize(static_cast<matio_classes>(entry.arrayClass));
  if (columns != 0 && rows > std::numeric_limits<uint64_t>::max() / columns / elementSize) {
    error = "the variable " + name + " is larger than its file";
    return false;
  }
  // Stored as the smallest integer type a value takes at least a byte; compressed, its values
  // may take at most kMaxCompressionRatio times the element's bytes and kMaxCompressedValueBytes.
  const uint64_t count = rows * columns;
  const uint64_t limit = entry.compressed ? std::min(kMaxCompressedValueBytes, entry.length * kMaxCompressionRatio)
                                          : entry.length;
  // An empty matrix may not claim more rows or columns than that either (its text rows are made).
  if ((entry.compressed ? count * elementSize : count) > limit || rows > limit || columns > limit) {
    error = "the variable " + name + " is larger than its file";
    return false;
  }
  // The element as an uncompressed miMATRIX: its array header read again, and its values' element
  // within it. libmatio then reads a file of this element alone, never inflating or parsing
  // anything else.
  std::vector<uint8_t> element;
  if (entry.compressed) {
    std::vector<uint8_t> compressed;
    if (!ReadAt(state_->descriptor, entry.offset + 8, static_cast<size_t>(entry.length - 8), compressed) ||
        !Inflate(compressed, limit + kArrayHeaderBytes, false, element)) {
      error = "the values of " + name + " could not be inflated";
      return false;
    }
  } else if (!ReadAt(state_->descriptor, entry.offset, static_cast<size_t>(entry.length), element)) {
    error = "the values of " + name + " could not be read";
    return false;
  }
  MatDirectoryEntry again;
  size_t afterName = 0;
  SubElement values;
  const uint64_t declared = element.size() >= 8 ? ReadWord32(element.data() + 4, state_->swap) : 0;
  if (element.size() < 8 || declared > element.size() - 8 || !ReadArrayHeader(element, state_->swap, again, &afterName) ||
      again.name != name || again.arrayClass != entry.arrayClass || again.dims != entry.dims ||
      !ReadSubElement(element, afterName, static_cast<size_t>(8 + declared), state_->swap, values) ||
      !IsValueType(values.type)) {
    error = "the values of " + name + " are not laid out as a matrix's";
    return false;
  }
  element.resize(static_cast<size_t>(8 + declared));
  const int single = ::memfd_create("kestrova-mat-variable", MFD_CLOEXEC);
  int writeError = 0;
  const bool copied =
      single >= 0 &&
      WriteWhole(single, reinterpret_cast<const char*>(state_->header.data()), kMatHeaderSize, writeError) &&
      WriteWhole(single, reinterpret_cast<const char*>(element.data()), element.size(), writeError);
  mat_t* file = copied ? g_mat.Mat_Open(("/proc/self/fd/" + std::to_string(single)).c_str(), MAT_ACC_RDONLY) : nullptr;
  MatvarPointer variable(file != nullptr ? g_mat.Mat_VarReadNext(file) : nullptr);
  if (file != nullptr) g_mat.Mat_Close(file);
  if (single >= 0) ::close(single);
  const size_t wanted = static_cast<size_t>(count);
  if (!variable || variable->rank != 2 || variable->dims == nullptr || variable->dims[0] != rows ||
      variable->dims[1] != columns || variable->isComplex || variable->name == nullptr || name != variable->name) {
    error = "the values of " + name + " could not be read";
    return false;
  }
  value.rows = static_cast<size_t>(rows);
  value.columns = static_cast<size_t>(columns);
  if (text) {
    std::string characters;
    if (variable->class_type != MAT_C_CHAR || !CharactersOf(*variable, wanted, characters)) {
      error = "the characters of " + name + " could not be read";
      return false;
    }
    value.kind = MatlabValue::Kind::Text;
    value.text.assign(value.rows, std::string(value.columns, ' '));
    for (size_t c = 0; c < value.columns; ++c) {
      for (size_t r = 0; r < value.rows; ++r) value.text[r][c] = characters[c * value.rows + r];
    }
    return true;
  }
  if (!IsNumericClass(variable->class_type) || !NumbersOf(*variable, wanted, value.numbers)) {
    error = "the values of " + name + " could not be read";
    return false;
  }
  return true;
}

}  // namespace kw::plugins
