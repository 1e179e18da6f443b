// Segment colour maps: the control colours a user edits and the colour table built from them,
// colour map files (".cmf", one table) and colour assignment files (".caf", every mapping of a
// model), and the signal range and value a mapped segment or muscle is coloured by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/safe_write.h"

class CDataTable;
class CIniFile;
class GraphicsModel;
class IDrawableLinkModel;
class ZIdCapDataFile;

namespace kw::view3d {

// Packed colours: red in the low byte, then green, then blue.
inline uint32_t PackColour(int r, int g, int b) {
  return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) | (static_cast<uint32_t>(b & 0xFF) << 16);
}

struct ColourMap {
  std::vector<uint32_t> colours;   // at each control point
  std::vector<int32_t> positions;  // the table index of each control point, ascending
};

// Red at 0, green at 127, blue at 255.
ColourMap DefaultColourMap();
// The colours between neighbouring control points, interpolated and truncated; the last control
// colour is not itself an entry. Needs two control points (else an empty table).
std::vector<uint32_t> BuildColorTable(const ColourMap& map);
// Control points derived from a loaded table (entries 0, (N - 1) / 2 and N - 1); fewer than two
// entries give the default map.
ColourMap DeriveColourMap(const std::vector<uint32_t>& table);

// ".cmf": one "%3d %3d %3d\n" line per entry.
std::string ColourMapFileText(const std::vector<uint32_t>& table);
// Decimal integers three at a time until a group is incomplete; only the low 8 bits count.
std::vector<uint32_t> ParseColourMapText(const std::string& text);
// The kinds the two files are read as (kw::platform::ScopedReadKind): a file of either, read, is
// written back by its own save.
inline constexpr const char* kColourMapFileKind = "colour map";
inline constexpr const char* kColourAssignmentFileKind = "colour assignment";
kw::core::SafeWriteResult SaveColourMapFile(const std::string& path, const std::vector<uint32_t>& table);
// False (table unchanged) when the file cannot be read.
bool LoadColourMapFile(const std::string& path, std::vector<uint32_t>& table);

// ".caf": the segment sections of every mapped segment geometry, the segment names, the muscle
// sections and the muscle names.
std::string ColourAssignmentText(IDrawableLinkModel& model);
kw::core::SafeWriteResult SaveColourAssignmentFile(const std::string& path, IDrawableLinkModel& model);
// Applies every mapping the file names to the model's segments and muscles; counts from the file
// are clamped to what the file can hold. False when the file cannot be read.
bool LoadColourAssignmentFile(const std::string& path, IDrawableLinkModel& model);
void ApplyColourAssignments(const CIniFile& file, IDrawableLinkModel& model);

// The range and current value a mapping colours by: the minimum and maximum over the file of the
// mapped component (3: the resultant), and its value at the frame (times the analog samples per
// frame for a signal at the analog rate). A missing signal gives 0, 1 and 0.5.
struct ColourValue {
  float minimum = 0.0f;
  float maximum = 1.0f;
  float value = 0.5f;
  bool found = false;
};
ColourValue MappedSignalValue(const ZIdCapDataFile& file, const std::string& signalName, int32_t signalType,
                              bool processed, const std::string& folder, int32_t component, int32_t frame);

}  // namespace kw::view3d
