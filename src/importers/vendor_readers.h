// The readers of vendor formats that are not in the text-import chain: GCD gait-cycle curves and
// Runtech PBR headers into the signal table, MVNX inertial files and SIMM motion tables as motion
// files. Each refuses a file it cannot read with the reason (in `error`) and leaves nothing of it
// behind. Every reader has an entry over bytes, which the fuzz targets drive.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class C3DFile;
class CDataTable;
class CWorkspaceFileList;
class IWorkspaceLinkModel;
class ZIdCapDataFile;

namespace kw::importers {

// ---- GCD ----

struct GcdVariable {
  std::string name;
  std::vector<float> first;   // field 0 of each value line
  std::vector<float> second;  // field 1 (0 when empty or missing)
};
struct GcdContent {
  std::vector<std::string> prefixes;  // up to two, from the lines after "$PREFIX"
  std::vector<GcdVariable> variables;
  std::vector<std::string> warnings;  // a last value line without a line end (left out when cut short)
};
// The header check and the variables; false with the reason when the first line is not "#!DST"
// (any case) or no variable line follows.
bool ParseGcdText(std::string_view text, GcdContent& content, std::string& error);
// The signal folder of a GCD file: its name without the folder path, in lower case.
std::string GcdFolderName(const std::string& path);
// Stores every variable in the GLOBAL entry (processed P2D of 3 components for 51 values, else
// METRIC of 2), folder = GcdFolderName. A variable read again is emptied before it is written.
void StoreGcdVariables(const GcdContent& content, const std::string& path, CDataTable& table);
// Values written in another locale (decimal commas, semicolons between them) read whole; warnings
// (when given) receives the content's warnings.
bool ReadGcdText(std::string_view text, const std::string& path, CDataTable& table, std::string& error,
                 std::vector<std::string>* warnings = nullptr);
bool ReadGcdIntoTable(const std::string& path, CDataTable& table, std::string& error,
                      std::vector<std::string>* warnings = nullptr);

// ---- PBR ----

inline constexpr size_t kPbrHeaderBytes = 1208;
inline constexpr int kPbrMaxChannels = 64;

struct PbrHeader {
  std::vector<std::string> names;  // one per channel
  std::vector<float> gains;
  int32_t rate = 0;  // Hz, 1 to 32767
};
// The fixed header (bytes past the end read as zeros); false with the reason for more than 64
// channels or a rate outside 1 to 32767 Hz (computed in 64 bits).
bool ParsePbrHeader(std::string_view bytes, PbrHeader& header, std::string& error);
// The header path in lower case, its file name (after the last separator) and the data path (up to
// the last ".pbr", then ".dat").
struct PbrPaths {
  std::string header;
  std::string fileName;
  std::string data;
};
PbrPaths PbrPathsFor(const std::string& path);
// One ANALOG channel row per channel under the path, with the ANALOG rate, gain scales and one
// point frame per second of samples. A refused header creates no row.
bool ReadPbrBytes(std::string_view bytes, const std::string& path, CDataTable& table, std::string& error,
                  int parameterBlocks = 6);
bool ReadPbrIntoTable(const std::string& path, CDataTable& table, std::string& error, int parameterBlocks = 6);
// Whether the data file of a header path opens (its samples are not read).
bool PbrDataFileOpens(const std::string& path);

// The position of the last occurrence of find in text, or -1.
int64_t FindLast(std::string_view find, std::string_view text);
// out = folder + name + "_" + number + "." + extension (the folder ends with its separator).
void ComposeNumberedFileName(std::string& out, const std::string& folder, const std::string& name,
                             const std::string& extension, int number);

// ---- MVNX ----

struct CMvnSegment {
  virtual ~CMvnSegment() = default;
  std::string label;
  std::string offset;    // the offset element's text, as written
  std::string rotation;  // the rotation element's text, as written
  int32_t id = 0;
  std::array<float, 3> numbers{};
  std::array<float, 9> block{};
};
// A motion file of one frame at the last subject's frame rate, with its FRAMES, TIME and
// ANALOGTIME signals; the segments of every subject, in order, into *segments when given.
// Refused (null) for malformed XML, a root other than mvnx or a root without a version.
std::unique_ptr<C3DFile> ReadMvnxBytes(std::string_view text, CDataTable* table, const std::string& name,
                                       std::string& error, std::vector<CMvnSegment>* segments = nullptr);
std::unique_ptr<C3DFile> ReadMvnxMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                            std::string& error, std::vector<CMvnSegment>* segments = nullptr);

// ---- SIMM ----

inline constexpr int kSimmColumns = 9;

struct SimmTable {
  bool hasColumns = false;          // a "datacolumns" header line was seen
  int64_t announcedRows = 0;        // the "datarows" number
  std::vector<std::string> names;   // the first nine column names
  std::vector<float> values;        // frames × 9, -999999 where a value is missing or not a number
  int32_t Frames() const { return static_cast<int32_t>(values.size() / kSimmColumns); }
};
// Header, names and data lines; the rows are bounded by the lines present (a warning says when
// fewer than announced). False with the reason for a file that ends before its names line, a
// "datarows" value that is no count, or a names line of fewer than nine names.
bool ParseSimmText(std::string_view text, SimmTable& table, std::string& error, std::vector<std::string>& warnings);
// The motion file of a table: nine ANALOG signals over frames 1..N (when the header has columns;
// without a "datacolumns" line no signal is made). It holds no points.
std::unique_ptr<C3DFile> MakeSimmMotionFile(const SimmTable& table, CDataTable* signals, const std::string& name);
// Poses RPV, RTH, RSK, RFT, LTH, LSK and LFT of the model in the file's pose buffers (slot f for
// frame f). A segment whose inputs are missing at a frame keeps status -999999 there; a segment
// the model lacks is skipped, and so are the ones below it that need its length.
void PoseSimmModel(ZIdCapDataFile& file, const SimmTable& table, const IWorkspaceLinkModel& model);
// The whole import: the source is the motion file of the selection; its model (found by name
// among the workspace objects) is assigned and posed. No model: a warning, the signals stay.
std::unique_ptr<C3DFile> ReadSimmText(std::string_view text, CDataTable* table, const std::string& name,
                                      ZIdCapDataFile& source, CWorkspaceFileList& files, std::string& error,
                                      std::vector<std::string>& warnings);
std::unique_ptr<C3DFile> ReadSimmMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                            ZIdCapDataFile& source, CWorkspaceFileList& files, std::string& error,
                                            std::vector<std::string>& warnings);
// Rx(a)·Ry(b)·Rz(c) of angles in radians, row by row.
std::array<double, 9> XYZAnglesToMatrix(double a, double b, double c);

}  // namespace kw::importers
