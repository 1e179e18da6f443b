/*
 * Builds colour tables from control colours, stores tables and whole-model mappings as text, and
 * looks up the signal value that a mapping colours by. A colour assignment is written as one
 * section per mapped item plus two lists of names, and loading works back from those lists to the
 * sections. Segment mappings are changed in place through the geometry pointer, while muscle
 * mappings are fetched as a record, changed and handed back. Loading and saving a file use the
 * same kind constant, which ties the write back to the earlier read.
 */
#include "view3d/scene/colour_maps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/motionfile/motion_file.h"
#include "geometry/graphics_model.h"
#include "geometry/model_folder.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"
#include "workspace/model_drawing.h"

namespace kw::view3d {

namespace {
// The shift is 0 for red, 8 for green and 16 for blue, matching PackColour. For 0x00FF8000 a shift
// of 8 gives 0x80, so green is 128.
int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// A numeric key of a colour assignment file: the leading decimal number of its text, 0 when it has
// none (or the key is missing), the file kind's own rule, which the files it writes with "%d" keep.
int32_t KeyInteger(const CIniFile& file, const std::string& section, const std::string& key) {
  return kw::core::ParseIntPrefix(file.GetString(section, key, "0"));  // not the number rule: as said above
}

struct MappingFields {
  bool* on;
  std::vector<uint32_t>* colours;
  std::string* name;
  int32_t* type;
  bool processedFlag;
  std::string* folder;
  int32_t* component;
};

// The processed flag has no key of its own: it is folded into SIGNAL_FOLDER by FolderNameFromFlag,
// and ReadSection takes it out again. Key names here and in ReadSection must change together.
void WriteSection(std::string& out, const char* kind, const std::string& name, const std::string& signal,
                  int32_t type, bool processed, const std::string& folder, int32_t component,
                  const std::vector<uint32_t>& colours) {
  out += FormatStdString("\n[%s %s]\n", kind, name.c_str());
  out += FormatStdString("SIGNAL_NAME=%s\n", signal.c_str());
  out += FormatStdString("SIGNAL_TYPE=%s\n", SignalTypeName(static_cast<SignalType>(type)).c_str());
  out += FormatStdString("SIGNAL_FOLDER=%s\n", FolderNameFromFlag(processed, folder).c_str());
  out += FormatStdString("SIGNAL_COMPONENT=%d\n", component);
  out += FormatStdString("COLORMAP_ENTRIES=%d\n", static_cast<int>(colours.size()));
  for (size_t i = 0; i < colours.size(); ++i) {
    out += FormatStdString("COLOR_%d_RED=%d\n", static_cast<int>(i), Channel(colours[i], 0));
    out += FormatStdString("COLOR_%d_GREEN=%d\n", static_cast<int>(i), Channel(colours[i], 8));
    out += FormatStdString("COLOR_%d_BLUE=%d\n", static_cast<int>(i), Channel(colours[i], 16));
  }
}

// The count of a key, at least 0 and at most what the section can hold (limit keys).
int32_t ClampedCount(const CIniFile& file, const std::string& section, const std::string& key, int32_t limit) {
  const int32_t count = KeyInteger(file, section, key);
  // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
  // its bounds are reversed.
  return std::clamp(count, 0, std::max(limit, 0));
}

// One section in neutral form, so that the same reader serves both the geometry fields and the
// muscle record.
struct ReadMapping {
  std::string name;
  int32_t type = 0;
  bool processed = false;
  std::string folder;
  int32_t component = 0;
  std::vector<uint32_t> colours;
};

ReadMapping ReadSection(const CIniFile& file, const std::string& section) {
  ReadMapping m;
  m.name = file.GetString(section, "SIGNAL_NAME", "");
  m.type = SignalTypeFromName(file.GetString(section, "SIGNAL_TYPE", ""));
  const std::string folder = file.GetString(section, "SIGNAL_FOLDER", "");
  m.processed = IsProcessedFolderName(folder);
  // ORIGINAL and PROCESSED, in any case, only express the processed flag, so the stored folder
  // becomes empty; other text is kept as the folder's name.
  m.folder = (CompareNoCase(folder, "ORIGINAL") == 0 || CompareNoCase(folder, "PROCESSED") == 0) ? std::string() : folder;
  m.component = KeyInteger(file, section, "SIGNAL_COMPONENT");
  // Three keys per entry: no more entries than the section has keys for.
  const int32_t entries = ClampedCount(file, section, "COLORMAP_ENTRIES", file.GetKeyCount(section) / 3);
  // The count is already limited by the number of keys, so a huge COLORMAP_ENTRIES in the file
  // cannot cause a huge allocation here.
  m.colours.reserve(static_cast<size_t>(entries));
  for (int32_t i = 0; i < entries; ++i) {
    const int r = KeyInteger(file, section, FormatStdString("COLOR_%d_RED", i));
    const int g = KeyInteger(file, section, FormatStdString("COLOR_%d_GREEN", i));
    const int b = KeyInteger(file, section, FormatStdString("COLOR_%d_BLUE", i));
    m.colours.push_back(PackColour(r, g, b));
  }
  return m;
}

// Names come back in file order, and a numbered key that is missing gives an empty string in its
// place, so positions still match the key numbers.
std::vector<std::string> ListedNames(const CIniFile& file, const char* section, const char* keyFormat) {
  const int32_t count = ClampedCount(file, section, "Number_Of_Names", file.GetKeyCount(section));
  std::vector<std::string> names;
  for (int32_t j = 0; j < count; ++j) names.push_back(file.GetString(section, FormatStdString(keyFormat, j), ""));
  return names;
}

}  // namespace

ColourMap DefaultColourMap() {
  return ColourMap{{PackColour(255, 0, 0), PackColour(0, 255, 0), PackColour(0, 0, 255)}, {0, 127, 255}};
}

// Each span yields as many entries as the distance between its two positions, starting with the
// left colour itself. The default map gives 127 entries from red towards green and 128 from green
// towards blue, 255 in all. Entry 127 is pure green, and the last one, with weights 1/128 and
// 127/128, truncates to 0, 1, 253.
std::vector<uint32_t> BuildColorTable(const ColourMap& map) {
  std::vector<uint32_t> table;
  // When the two lists differ in length, the surplus colours or positions are ignored.
  const size_t points = std::min(map.colours.size(), map.positions.size());
  if (points < 2) return table;
  for (size_t i = 0; i + 1 < points; ++i) {
    const uint32_t a = map.colours[i], b = map.colours[i + 1];
    // The subtraction is done in 64 bits so that far apart positions cannot overflow. Equal or
    // descending positions make n zero or negative, and the span then adds nothing.
    const int64_t n = static_cast<int64_t>(map.positions[i + 1]) - map.positions[i];
    // The cap of 1000000 entries holds for the whole table, not per span, and bounds memory
    // whatever the positions are.
    for (int64_t l = 0; l < n && table.size() < 1000000; ++l) {
      const double wa = static_cast<double>(n - l) / static_cast<double>(n), wb = static_cast<double>(l) / static_cast<double>(n);
      auto mix = [&](int shift) { return static_cast<int>(wa * Channel(a, shift) + wb * Channel(b, shift)); };
      table.push_back(PackColour(mix(0), mix(8), mix(16)));
    }
  }
  return table;
}

// A table of 255 entries gives positions 0, 127 and 254. With two entries the middle index is 0,
// so the first two control points coincide and the first span is empty.
ColourMap DeriveColourMap(const std::vector<uint32_t>& table) {
  if (table.size() < 2) return DefaultColourMap();
  const int32_t n = static_cast<int32_t>(table.size());
  const int32_t m = (n - 1) / 2;
  return ColourMap{{table[0], table[static_cast<size_t>(m)], table.back()}, {0, m, n - 1}};
}

std::string ColourMapFileText(const std::vector<uint32_t>& table) {
  std::string text;
  for (uint32_t c : table) text += FormatStdString("%3d %3d %3d\n", Channel(c, 0), Channel(c, 8), Channel(c, 16));
  return text;
}

// Reading stops at the first group without three numbers, and the complete groups before it are
// kept. Line breaks carry no meaning: six numbers on one line are two entries. A value of 300 is
// stored as 44 and -1 as 255.
std::vector<uint32_t> ParseColourMapText(const std::string& text) {
  std::vector<uint32_t> table;
  const char* p = text.c_str();
  const char* end = p + text.size();
  for (;;) {
    long long v[3];
    int got = 0;
    for (; got < 3; ++got) {
      while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
      char* stop = nullptr;
      // not the number rule: the colour map file's own read, white-space separated decimal integers
      // as scanf's "%d" reads them, of which the low 8 bits count
      v[got] = std::strtoll(p, &stop, 10);
      // No digits were consumed, which happens both at the end of the text and at a character that
      // starts no number.
      if (stop == p) break;
      p = stop;
    }
    if (got < 3) break;
    table.push_back(PackColour(static_cast<int>(v[0] & 0xFF), static_cast<int>(v[1] & 0xFF), static_cast<int>(v[2] & 0xFF)));
  }
  return table;
}

kw::core::SafeWriteResult SaveColourMapFile(const std::string& path, const std::vector<uint32_t>& table) {
  // The guard must stay alive until the write below has finished, so it is a named local and not a
  // temporary.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kColourMapFileKind);
  return kw::core::SafeWriteBytes(path, ColourMapFileText(table));
}

// True means only that the file was read: text without numbers still succeeds and replaces the
// table with an empty one.
bool LoadColourMapFile(const std::string& path, std::vector<uint32_t>& table) {
  const kw::platform::ScopedReadKind reading(kColourMapFileKind);
  std::string text;
  if (!kw::geometry::ReadWholeFile(path, text)) return false;
  table = ParseColourMapText(text);
  return true;
}

std::string ColourAssignmentText(IDrawableLinkModel& model) {
  std::string out;
  std::vector<std::string> segments;
  // Segments are taken from index 1, so segment 0 is never written, whereas the muscle loop below
  // starts at 0.
  for (int32_t i = 1; i < model.SegmentListSize(); ++i) {
    DrawnSegment segment;
    if (!model.GetSegment(i, segment) || segment.geometry == nullptr || !segment.geometry->colorBySignal) continue;
    const GraphicsModel& g = *segment.geometry;
    WriteSection(out, "Segment", segment.name, g.colorSignalName, g.colorSignalType, g.colorSignalProcessed != 0,
                 g.colorSignalFolder, g.colorSignalComponent, g.valueColors);
    // The name is noted only after its section is written, so the list holds exactly the mapped
    // segments. The loader finds sections through this list alone.
    segments.push_back(segment.name);
  }
  out += "\n[Segment Names]\n";
  // The count is written even when it is 0, so both name sections are present in a file without
  // mappings.
  out += FormatStdString("Number_Of_Names=%d\n", static_cast<int>(segments.size()));
  for (size_t j = 0; j < segments.size(); ++j) out += FormatStdString("SEGMENT_%d=%s\n", static_cast<int>(j), segments[j].c_str());
  std::vector<std::string> muscles;
  for (int32_t m = 0; m < model.MuscleCount(); ++m) {
    ColourMappingRecord r;
    if (!model.GetMuscleColourMapping(m, r) || !r.mappingOn) continue;
    const std::string name = model.MuscleName(m);
    WriteSection(out, "Muscle", name, r.signalName, r.signalType, r.processed, r.folder, r.component, r.colours);
    muscles.push_back(name);
  }
  out += "\n[Muscle Names]\n";
  out += FormatStdString("Number_Of_Names=%d\n", static_cast<int>(muscles.size()));
  for (size_t j = 0; j < muscles.size(); ++j) out += FormatStdString("MUSCLE_%d=%s\n", static_cast<int>(j), muscles[j].c_str());
  return out;
}

kw::core::SafeWriteResult SaveColourAssignmentFile(const std::string& path, IDrawableLinkModel& model) {
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kColourAssignmentFileKind);
  return kw::core::SafeWriteBytes(path, ColourAssignmentText(model));
}

// Names the model does not know are skipped, and items the file does not name keep the mapping
// they had. Loading therefore adds to or replaces mappings but does not clear the others.
void ApplyColourAssignments(const CIniFile& file, IDrawableLinkModel& model) {
  for (const std::string& name : ListedNames(file, "Segment Names", "SEGMENT_%d")) {
    const int32_t index = model.FindSegment(name);
    DrawnSegment segment;
    if (index < 0 || !model.GetSegment(index, segment) || segment.geometry == nullptr) continue;
    const ReadMapping m = ReadSection(file, "Segment " + name);
    GraphicsModel& g = *segment.geometry;
    g.colorBySignal = true;
    g.colorSignalName = m.name;
    g.colorSignalType = m.type;
    g.colorSignalProcessed = m.processed ? 1 : 0;
    g.colorSignalFolder = m.folder;
    g.colorSignalComponent = m.component;
    g.valueColors = m.colours;
  }
  for (const std::string& name : ListedNames(file, "Muscle Names", "MUSCLE_%d")) {
    const int32_t index = model.FindMuscle(name);
    ColourMappingRecord r;
    if (index < 0 || !model.GetMuscleColourMapping(index, r)) continue;
    const ReadMapping m = ReadSection(file, "Muscle " + name);
    r.mappingOn = true;
    r.signalName = m.name;
    r.signalType = m.type;
    r.processed = m.processed;
    r.folder = m.folder;
    r.component = m.component;
    r.colours = m.colours;
    // The record r is a local copy, so without this call the changes would be lost; the segments
    // above need no such step.
    model.SetMuscleColourMapping(index, r);
  }
}

bool LoadColourAssignmentFile(const std::string& path, IDrawableLinkModel& model) {
  const kw::platform::ScopedReadKind reading(kColourAssignmentFileKind);
  std::vector<std::string> messages;
  CIniFile file(false);
  if (!file.Read(path, messages)) return false;
  // Reached only after a successful read, so a file that cannot be read leaves the model's
  // mappings untouched.
  ApplyColourAssignments(file, model);
  return true;
}

// Each early return hands back the defaults of ColourValue with found false, so a caller can
// colour with the middle of the range or test the flag.
ColourValue MappedSignalValue(const ZIdCapDataFile& file, const std::string& signalName, int32_t signalType,
                              bool processed, const std::string& folder, int32_t component, int32_t frame) {
  ColourValue result;
  CDataTable* table = file.m_pDataTable;
  // The type may come from a file's text, so it is checked before it is used to look up a row.
  if (table == nullptr || !IsStorageSlot(static_cast<SignalType>(signalType))) return result;
  const CRow* row = table->FindSignal(file.m_FileName, signalName, static_cast<SignalType>(signalType), processed, folder);
  if (row == nullptr) return result;
  result.found = true;
  int64_t index = frame;
  const int64_t analogFrames = static_cast<int64_t>(file.m_AnalogSamplesPerFrame) * file.m_FrameCount;
  // A row counts as analog only when its length is exactly samples per frame times frames. With 10
  // samples and 200 frames, a row of 2000 values is read at index 500 for frame 50, the first
  // sample of that frame, while a row of 200 values is read at 50.
  if (file.m_AnalogSamplesPerFrame > 1 && row->GetFrameCount() == analogFrames) index *= file.m_AnalogSamplesPerFrame;
  // The product is limited before narrowing, so a large frame number cannot wrap round to an
  // unrelated index.
  const int32_t at = static_cast<int32_t>(std::clamp<int64_t>(index, INT32_MIN, INT32_MAX));
  if (component == 3) {
    result.minimum = row->GetResultantMinimum();
    result.maximum = row->GetResultantMaximum();
    result.value = row->GetResultantAtFrame(at);
  } else {
    // Component 3 was handled above; other values outside the range are pulled in, so -1 reads
    // component 0 and 7 reads component 2.
    const int32_t c = std::clamp(component, 0, 2);
    result.minimum = row->GetComponentMinimum(c);
    result.maximum = row->GetComponentMaximum(c);
    result.value = row->GetValue(at, c);
  }
  return result;
}

}  // namespace kw::view3d
