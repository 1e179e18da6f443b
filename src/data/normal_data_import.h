#pragma once

// Import of normal-data text files (".p2d", ".avg") into one GLOBAL P2D signal, and the entry points
// that run the GCD and PBR readers against the signal table.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDataTable;

// The n-th (0-based) white-space separated word of a line: from its first character to the next
// blank, or empty when the line has fewer than n + 1 words.
std::string GetNthWord(const std::string& line, int32_t n);

// The values of a normal-data text: one frame per data line, the abscissa followed by the values.
struct NormalDataTable {
  int32_t frames = 0;
  int32_t floatsPerFrame = 1;  // number of value columns + 1
  std::vector<float> samples;
};

// Largest accepted number of value columns and of floats in one file.
inline constexpr int32_t kNormalDataMaxColumns = 100000;
inline constexpr int64_t kNormalDataMaxFloats = int64_t{1} << 24;

// Reads a normal-data text. The header's line count is honoured only as far as the text has lines.
// False (table untouched) when the header asks for more columns or values than the limits above.
bool ParseNormalData(std::string_view text, NormalDataTable& table);

// Splits a path at its last '/' or '\': the file name becomes the signal name and the folder path the
// folder text of a processed signal; a path without a separator is an unprocessed signal's name.
void SplitNormalDataPath(const std::string& path, std::string& name, std::string& folder, bool& processed);

// Reads the file into the GLOBAL P2D signal named after it (replacing the samples of an existing
// signal of that identity) and marks the document modified. A file that cannot be opened or read is
// ignored silently.
void ImportNormalDataFile(const std::string& path);

// ---- GCD and PBR readers (implemented by the importers) ----

class CGcdFile {
 public:
  virtual ~CGcdFile() = default;
  // Adds the file's signals to the table it was made for; false when the file was refused.
  virtual bool Read() = 0;
  // Why the last Read refused the file (empty when it did not).
  virtual std::string ErrorText() const { return {}; }
};

class CRuntechBasedC3DFile {
 public:
  virtual ~CRuntechBasedC3DFile() = default;
  virtual bool Parse() = 0;
  // Run only after a successful Parse.
  virtual bool ReadData() = 0;
  // Why the last Parse refused the file (empty when it did not).
  virtual std::string ErrorText() const { return {}; }
};

class IImporterFactory {
 public:
  virtual ~IImporterFactory() = default;
  virtual std::unique_ptr<CGcdFile> MakeGcdFile(CDataTable& table, const std::string& path) = 0;
  virtual std::unique_ptr<CRuntechBasedC3DFile> MakeRuntechBasedC3DFile(CDataTable& table,
                                                                        const std::string& path,
                                                                        int32_t importer) = 0;
};

namespace kw::data {
inline constexpr int32_t kPbrImporter = 6;
// Installs the factory (not owned) and returns the previous one; without one the readers do nothing.
IImporterFactory* SetImporterFactory(IImporterFactory* factory);
}  // namespace kw::data

// Run the installed reader on the file: the reader's answer, the document marked modified only
// when it read the file, and the reason of a refusal in *reason (when given).
bool ImportGcdFile(const std::string& path, std::string* reason = nullptr);
bool ImportPbrFile(const std::string& path, std::string* reason = nullptr);
