// MAT files (format v5, through libmatio): the values that cross to and from MATLAB-language
// code, the writer (a temporary file replaced through the safe write) and the bounded reader.
// libmatio and zlib are mapped when the first MAT file is read or written; when one cannot be
// loaded, the writer and the reader's Open fail with a reason that names the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kw::plugins {

// A two-dimensional value: a numeric matrix (column-major doubles) or a character matrix (rows
// of equal width).
struct MatlabValue {
  enum class Kind { Numeric, Text };
  Kind kind = Kind::Numeric;
  size_t rows = 0;
  size_t columns = 0;
  std::vector<double> numbers;    // rows * columns, column-major
  std::vector<std::string> text;  // rows entries of columns characters

  static MatlabValue Matrix(size_t rows, size_t columns, std::vector<double> columnMajor);
  // One row of characters per text, blank-padded to the longest.
  static MatlabValue Texts(const std::vector<std::string>& rows);
  double At(size_t row, size_t column) const { return numbers[column * rows + row]; }
};

struct MatVariable {
  std::string name;
  MatlabValue value;
};

// A MATLAB variable name: a letter, then letters, digits and "_", at most 63 characters.
bool IsMatlabName(const std::string& name);

// Writes a MAT v5 file of the variables (uncompressed) through the safe write; false with the
// reason (the system's where it gave one; the target is then untouched). The file replaces the
// target only once it reads back whole.
bool WriteMatFile(const std::string& path, const std::vector<MatVariable>& variables, std::string& error);

// The most bytes a variable's values may take when its data is compressed.
inline constexpr uint64_t kMaxCompressedValueBytes = 256ull << 20;

// Reads variables of one MAT v5 file. Only version 5 files are opened, and only when each of
// their top-level elements ends within the file. The reader keeps its own directory of the
// variables (name, class, dimensions) from their array headers; a variable is read only when it
// is a real numeric or character matrix of rank 2 whose values fit its element (a compressed one:
// at most 1032 times the element's size and kMaxCompressedValueBytes), and libmatio then reads a
// file of that element alone, so that it never parses structs, cells or other elements.
class MatFileReader {
 public:
  MatFileReader();
  ~MatFileReader();
  MatFileReader(const MatFileReader&) = delete;
  MatFileReader& operator=(const MatFileReader&) = delete;

  bool Open(const std::string& path, std::string& error);
  // The bytes as a file (written to a memory file first).
  bool OpenBytes(std::span<const uint8_t> bytes, std::string& error);
  // The names of the file's variables, in file order (at most kMaxVariables).
  std::vector<std::string> Names();
  // The variable of that name; false with the reason.
  bool Read(const std::string& name, MatlabValue& value, std::string& error);

  static constexpr size_t kMaxVariables = 4096;

 private:
  bool OpenChecked(const std::string& path, uint64_t size, std::string& error);
  void Close();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kw::plugins
