#include "plugins/mat_file.h"

#include <fcntl.h>
#include <matio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/safe_write.h"

namespace kw::plugins {

namespace {

constexpr size_t kMaxMatlabNameLength = 63;
constexpr size_t kMatHeaderSize = 128;
constexpr uint64_t kMaxCompressionRatio = 1032;

// libmatio reports through a logging function; its lines are dropped (every failure is reported
// by the caller with its own text).
void SilentMatioLog(int, char*) {}

void QuietMatio() {
  static const bool quiet = [] {
    Mat_LogInitFunc("kestrova", SilentMatioLog);
    return true;
  }();
  (void)quiet;
}

// The version word and byte-order mark of a version 5 file.
bool IsVersion5Header(const uint8_t* header) {
  const bool littleEndian = header[126] == 'I' && header[127] == 'M';
  const bool bigEndian = header[126] == 'M' && header[127] == 'I';
  if (littleEndian) return header[124] == 0x00 && header[125] == 0x01;
  if (bigEndian) return header[124] == 0x01 && header[125] == 0x00;
  return false;
}

// The MAT v5 type of a compressed element (its data is not padded to 8 bytes).
constexpr uint32_t kMiCompressed = 15;

uint32_t ReadWord32(const uint8_t* p, bool swap) {
  const uint32_t word = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return swap ? __builtin_bswap32(word) : word;
}

// Walks the top-level elements after the header: each must end within the file, so that no
// variable's data is read past the end of a cut file. At most maxElements elements.
bool ElementsFitFile(int descriptor, uint64_t size, bool swap, size_t maxElements, std::string& error) {
  uint64_t offset = kMatHeaderSize;
  size_t elements = 0;
  while (offset < size) {
    if (++elements > maxElements) {
      error = "it holds more variables than are read";
      return false;
    }
    uint8_t tag[8] = {};
    if (size - offset < sizeof tag || ::pread(descriptor, tag, sizeof tag, static_cast<off_t>(offset)) != sizeof tag) {
      error = "it is cut short";
      return false;
    }
    const uint32_t type = ReadWord32(tag, swap);
    uint64_t length = ReadWord32(tag + 4, swap);
    if ((type >> 16) != 0) length = 0;  // a small element: its data is in the tag
    if (length > size - offset - sizeof tag) {
      error = "it is cut short";
      return false;
    }
    // Elements other than compressed ones are padded to 8 bytes (a last one may lack it).
    offset += sizeof tag + (type == kMiCompressed ? length : (length + 7) / 8 * 8);
  }
  return true;
}

struct MatvarFree {
  void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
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
  mat_t* file = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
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
      matvar = Mat_VarCreate(variable.name.c_str(), MAT_C_CHAR, MAT_T_UINT8, 2, dims,
                             characters.empty() ? nullptr : characters.data(), 0);
    } else {
      if (value.numbers.size() != value.rows * value.columns) {
        error = "the values of " + variable.name + " do not fill its matrix";
        ok = false;
        break;
      }
      matvar = Mat_VarCreate(variable.name.c_str(), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims,
                             const_cast<double*>(value.numbers.empty() ? nullptr : value.numbers.data()), 0);
    }
    if (matvar == nullptr || Mat_VarWrite(file, matvar, MAT_COMPRESSION_NONE) != 0) {
      error = "the variable " + variable.name + " could not be written";
      ok = false;
    }
    if (matvar != nullptr) Mat_VarFree(matvar);
    if (!ok) break;
  }
  if (Mat_Close(file) != 0 && ok) {
    error = "the MAT file could not be closed";
    ok = false;
  }
  return ok;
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
  QuietMatio();
  for (const MatVariable& variable : variables) {
    if (!IsMatlabName(variable.name)) {
      error = "\"" + variable.name + "\" is not a MATLAB variable name";
      return false;
    }
  }
  std::string reason;
  const kw::core::SafeWriteResult result = kw::core::SafeWriteFile(
      path, [&](const std::string& temporary) { return WriteVariables(temporary, variables, reason); });
  if (!result) {
    error = reason.empty() ? result.Describe(path) : reason;
    return false;
  }
  return true;
}

struct MatFileReader::State {
  mat_t* file = nullptr;
  int memoryFile = -1;
  uint64_t size = 0;
};

MatFileReader::MatFileReader() : state_(std::make_unique<State>()) {}

MatFileReader::~MatFileReader() { Close(); }

void MatFileReader::Close() {
  if (state_->file != nullptr) Mat_Close(state_->file);
  state_->file = nullptr;
  if (state_->memoryFile >= 0) ::close(state_->memoryFile);
  state_->memoryFile = -1;
  state_->size = 0;
}

bool MatFileReader::Open(const std::string& path, std::string& error) {
  Close();
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "the file cannot be read";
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
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(state_->memoryFile, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      error = "the memory file could not be written";
      Close();
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return OpenChecked("/proc/self/fd/" + std::to_string(state_->memoryFile), bytes.size(), error);
}

bool MatFileReader::OpenChecked(const std::string& path, uint64_t size, std::string& error) {
  QuietMatio();
  uint8_t header[kMatHeaderSize] = {};
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool headerRead = descriptor >= 0 && ::pread(descriptor, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  if (!headerRead || !IsVersion5Header(header)) {
    if (descriptor >= 0) ::close(descriptor);
    error = "it is not a MAT file of version 5";
    return false;
  }
  const bool swap = header[126] == 'M';
  const bool fits = ElementsFitFile(descriptor, size, swap, kMaxVariables, error);
  ::close(descriptor);
  if (!fits) return false;
  state_->file = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
  if (state_->file == nullptr || Mat_GetVersion(state_->file) != MAT_FT_MAT5) {
    error = "it is not a MAT file of version 5";
    Close();
    return false;
  }
  state_->size = size;
  return true;
}

std::vector<std::string> MatFileReader::Names() {
  std::vector<std::string> names;
  if (state_->file == nullptr || Mat_Rewind(state_->file) != 0) return names;
  while (names.size() < kMaxVariables) {
    MatvarPointer info(Mat_VarReadNextInfo(state_->file));
    if (!info) break;
    if (info->name != nullptr) names.emplace_back(info->name);
  }
  return names;
}

bool MatFileReader::Read(const std::string& name, MatlabValue& value, std::string& error) {
  value = MatlabValue{};
  if (state_->file == nullptr) {
    error = "no MAT file is open";
    return false;
  }
  MatvarPointer info(Mat_VarReadInfo(state_->file, name.c_str()));
  if (!info) {
    error = "the file has no variable " + name;
    return false;
  }
  const bool text = info->class_type == MAT_C_CHAR;
  if (!text && !IsNumericClass(info->class_type)) {
    error = "the variable " + name + " is not a numeric or character matrix";
    return false;
  }
  if (info->isComplex) {
    error = "the variable " + name + " is complex";
    return false;
  }
  if (info->rank != 2 || info->dims == nullptr) {
    error = "the variable " + name + " is not two-dimensional";
    return false;
  }
  const size_t rows = info->dims[0];
  const size_t columns = info->dims[1];
  const size_t element = ClassElementSize(info->class_type);
  if (columns != 0 && rows > std::numeric_limits<uint64_t>::max() / columns / element) {
    error = "the variable " + name + " is larger than its file";
    return false;
  }
  const uint64_t bytes = static_cast<uint64_t>(rows) * columns * element;
  const bool compressed = info->compression != MAT_COMPRESSION_NONE;
  const uint64_t limit =
      compressed ? std::min(kMaxCompressedValueBytes, state_->size * kMaxCompressionRatio) : state_->size;
  // Stored as the smallest integer type, a value may take a quarter (or an eighth) of its
  // class's size in the file; a double never takes less than one byte.
  const uint64_t storedAtLeast = compressed ? bytes : static_cast<uint64_t>(rows) * columns;
  if (storedAtLeast > limit) {
    error = "the variable " + name + " is larger than its file";
    return false;
  }
  MatvarPointer variable(Mat_VarRead(state_->file, name.c_str()));
  if (!variable || variable->rank != 2 || variable->dims == nullptr || variable->dims[0] != rows ||
      variable->dims[1] != columns || variable->class_type != info->class_type) {
    error = "the values of " + name + " could not be read";
    return false;
  }
  const size_t count = rows * columns;
  value.rows = rows;
  value.columns = columns;
  if (text) {
    std::string characters;
    if (!CharactersOf(*variable, count, characters)) {
      error = "the characters of " + name + " could not be read";
      return false;
    }
    value.kind = MatlabValue::Kind::Text;
    value.text.assign(rows, std::string(columns, ' '));
    for (size_t c = 0; c < columns; ++c) {
      for (size_t r = 0; r < rows; ++r) value.text[r][c] = characters[c * rows + r];
    }
    return true;
  }
  if (!NumbersOf(*variable, count, value.numbers)) {
    error = "the values of " + name + " could not be read";
    return false;
  }
  return true;
}

}  // namespace kw::plugins
