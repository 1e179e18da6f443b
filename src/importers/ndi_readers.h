// Readers of NDI recordings: the binary floating-point files (Dudozazer marker files, whose names
// begin "c#", and the V# and O# analog files beside them), the Aurora tracker text (".ndi") with
// its per-tool exports, and the names of an NDO file. Each parses bytes into plain records and
// refuses, with the reason, a file it cannot read whole; the motion files are built from the
// records only, so a refused file leaves nothing behind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class C3DFile;
class CDataTable;

namespace kw::importers {

inline constexpr size_t kNdiHeaderBytes = 256;
// A stored value below this marks a missing coordinate or sample.
inline constexpr float kNdiMissingBelow = -3.0e28f;

// ---- Dudozazer marker files ----

struct DudozazerRecording {
  std::string title;  // the header's comment, trimmed
  int32_t markers = 0;
  int32_t frames = 0;
  float rate = 0.0f;
  // Frame-major X, Y, Z of every marker in metres (the file's millimetres × 0.001); -999999 where
  // the file marks a coordinate missing.
  std::vector<float> coordinates;
};
// The 256-byte header (type 0x20, markers, frames, rate, title) and every frame's coordinates.
// Refused: a header cut short, another file type, a rate that is not a number above 0, a
// negative frame count, or fewer bytes than the frames announce.
bool ParseDudozazerFile(std::string_view bytes, DudozazerRecording& recording, std::string& error);
// UP001 ... UP999, then UP1000 ...
std::string DudozazerLabel(int32_t marker);
// A motion file of one TARGET signal per marker, with its FRAMES, TIME and ANALOGTIME signals.
std::unique_ptr<C3DFile> MakeDudozazerMotionFile(const DudozazerRecording& recording, CDataTable* table,
                                                 const std::string& name);
// The analog files of a marker file: in its folder, for V1 ... V9 and then O1 ... O9 in place of
// its first character, the first file matching that name; each series stops at the first number
// without a match. Through a link they are those beside the file it names (kw::core::CompanionOf);
// a file of such a name beside the link is left, and said in notes.
std::vector<std::string> DudozazerCompanionFiles(const std::string& markerPath, std::vector<std::string>* notes = nullptr);

// ---- V# and O# analog files ----

struct NdiAnalogHeader {
  int32_t items = 0;
  int32_t subframes = 0;
  bool shortSamples = false;  // the subframes stand at byte 193 and the samples are int16
  int32_t frames = 0;
  float rate = 0.0f;
  int32_t Channels() const { return items * subframes; }
  size_t RecordBytes() const { return static_cast<size_t>(Channels()) * (shortSamples ? 2 : 4); }
};
// Refused: a header cut short, another file type (error "is not a floating point format"), items
// or subframes not above 0 or more than 65535 channels, a negative frame count, a frequency that
// is not a number above 0, or fewer records than the header's frame count.
bool ParseNdiAnalogHeader(std::string_view bytes, NdiAnalogHeader& header, std::string& error);
// The records 0 ... count - 1 as one sample list per channel: a value below -3e28 is -999999,
// and so is every sample of a record past the end of the file.
std::vector<std::vector<float>> ReadNdiAnalogRecords(std::string_view bytes, const NdiAnalogHeader& header,
                                                     size_t count);

// ---- Aurora tracker text ----

struct AuroraPort {
  std::string port;  // "00" or "01", the folder of its signals
  // Per frame: ORIGIN (3, metres), QUATERNION (4), ERROR (1) and the frame counter (TIME).
  // A MISSING line leaves -999999 in the pose and error; frames no line reached hold 0.
  std::vector<float> origin, quaternion, error, time;
};
struct AuroraRecording {
  float rate = 60.0f;  // 1000 / the counter step; 60 when the counters give no step
  int32_t frames = 0;
  std::vector<AuroraPort> ports;
  std::vector<std::string> warnings;  // a last line without a line end (left out when cut short)
};
// Refused: no usable line of port 00 or 01.
bool ParseAuroraText(std::string_view text, AuroraRecording& recording, std::string& error);
// The motion file: FRAMES, TIME and ANALOGTIME, then the processed LINK_MODEL_BASED ORIGIN,
// QUATERNION, ERROR and TIME signals of each port in the port's folder.
std::unique_ptr<C3DFile> MakeAuroraMotionFile(const AuroraRecording& recording, CDataTable* table,
                                              const std::string& name);

// One tool's export, as the merge of Aurora files reads it.
struct AuroraToolSample {
  float frame = 0.0f;
  bool framed = false;  // the frame field is a number
  bool missing = false;
  std::array<float, 4> quaternion{};
  std::array<float, 3> position{};  // × the units factor
  size_t line = 0;                   // its line number in the file
  std::string text;                  // its line (up to 60 bytes), for a warning
  size_t row = SIZE_MAX;             // its row of the merge (PlaceAuroraToolSamples)
  // The line is no sample (it holds another count of fields, said in a warning): it is missing and
  // takes no row of the merge, but holds its place where the samples fill the rows in order.
  bool misfit = false;
};
struct AuroraToolFile {
  std::string tool;       // fields 3 to 6 of line 1 joined by "_"
  std::string headerRow;  // line 3 as read
  bool headerOk = false;  // line 3 has 10 fields, the first FRAME
  bool tenFields = false;
  std::vector<AuroraToolSample> samples;  // the lines after line 3 (misfit: not of 10 fields)
  // A last line without a line end (left out when cut short), lines of another count of fields
  // (passed over), the cells made missing and samples that could not be placed.
  std::vector<std::string> warnings;
};
AuroraToolFile ParseAuroraToolText(std::string_view text, float unitsFactor);
// Places the tools' samples in the rows of the merge by their frame numbers, so that a line passed
// over moves no other sample: row k holds frame f0 + k x step, f0 the earliest first frame of the
// tools and step the smallest positive step between consecutive
// frames of a tool. A sample whose frame is no number or falls on no row, on a row its tool holds
// already or past twice the lines of the longest tool is passed over in a warning of its tool; a
// misfit line takes no row. Where the frames give no step, the samples of each tool fill the rows
// in order, a misfit line keeping its row empty. Answers the rows.
size_t PlaceAuroraToolSamples(std::vector<AuroraToolFile>& tools);

// ---- NDO files ----

// The kind NDO files are read as (kw::platform::ScopedReadKind): the platform relocation writes
// the one read back.
inline constexpr const char* kNdoFileKind = "force-platform setup";

struct NdoNames {
  std::vector<std::string> markers;   // "MarkerName" of "Marker n", else "Marker_n"
  std::vector<std::string> channels;  // "Description" of each "ODAUu_Ac" section found, in order
  std::vector<std::string> warnings;  // lines the INI reading passed over
  std::string error;                  // a count that is no whole count: nothing is read
};
// NumberOfMarkers is held to markerLimit; the channel sections are read once, whatever
// NumberOfOdaus claims. A count given that is no whole count of at least 0 ("2abc", "0x10", "1,5")
// refuses the file, by the rule for header numbers (error says which and why); an absent or empty
// one is 0.
NdoNames ReadNdoNames(std::string_view text, size_t markerLimit);

}  // namespace kw::importers
