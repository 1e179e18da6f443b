// TRC point files and ANC analog files.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/header_numbers.h"
#include "core/strings.h"
#include "data/signal_types.h"
#include "importers/ascii_import.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"

namespace kw::importers {

using kw::data::kMissing;

namespace {

constexpr size_t kTestLines = 101;
// The rows' text is given back every this many bytes read.
constexpr size_t kReleaseStep = size_t{8} << 20;
// ANALOG:USED and the header's count of analog values a frame are 16-bit words.
constexpr size_t kMostChannels = 65535;

// Field 0 of the line taken at tabs and blanks, or at the semicolons and commas of other locales.
std::string_view FirstField(std::string_view line) { return Unquoted(FirstFieldOf(line)); }

// Whether field 0 of one of the first `window` lines (from the start) equals key, ignoring case.
bool FindKeyLine(std::string_view text, std::string_view key, size_t window, std::string_view* found = nullptr) {
  TextLines lines(text);
  std::string_view line;
  for (size_t n = 0; n < window && lines.Next(line); ++n) {
    if (EqualsNoCase(FirstField(line), key)) {
      if (found != nullptr) *found = line;
      return true;
    }
  }
  return false;
}

// A field that reads as the start of a number line: a number as its cell is read (one no float
// holds among them), so that a line of dashes or signs is no row.
bool IsNumericField(std::string_view field) {
  float value = 0.0f;
  const kw::core::FileCell kind = kw::core::ReadFileCell(field, value);
  return kind == kw::core::FileCell::number || kind == kw::core::FileCell::unfit;
}

// Moves to the first row after the header's last line: the next line whose first field is a
// number, or whose fields after a first one of text are all numbers (a row whose frame number or
// time is lost keeps its place: the rows after it keep their frames). False at the end of the text.
bool NextRowLine(TextLines& lines, std::string_view& line) {
  std::vector<std::string_view> fields;
  while (lines.Next(line)) {
    if (IsNumericField(FirstField(line))) return true;
    SplitFields(line, FieldSplit::tabsAndBlanks, fields);
    size_t numbers = 0, others = 0;
    for (size_t k = 1; k < fields.size(); ++k) {
      float value = 0.0f;
      const kw::core::FileCell kind = kw::core::ReadFileCell(fields[k], value);
      numbers += kind == kw::core::FileCell::number ? 1 : 0;
      others += kind == kw::core::FileCell::notANumber ? 1 : 0;
    }
    if (numbers > 0 && others == 0) return true;
  }
  return false;
}

struct TrcColumn {
  size_t marker = 0;  // index in the marker list
  int axis = 0;
  size_t column = 0;
};

}  // namespace

void KWAsciiBasedC3DFile::CountCell(kw::core::FileCellTally& tally, kw::core::FileCell kind, std::string_view line,
                                    size_t field) {
  // The first of each kind is named with its line.
  if (!tally.FirstOf(kind)) {
    tally.Count(kind, {});
    return;
  }
  std::vector<std::string_view> fields;
  SplitRowFields(text_, line, NumberFormat{}, fields);
  tally.Count(kind, FieldAt(fields, field), LineNumberOf(text_, line));
}

size_t KWAsciiBasedC3DFile::ReadRowCells(std::string_view line, size_t count, float* values,
                                         CellKind* cells) const {
  // The tabs around the line enclose its first and last cells, empty.
  const size_t leading = std::min(LeadingTabs(text_, line), count);
  for (size_t i = 0; i < leading; ++i) cells[i] = CellKind::empty;
  size_t n = leading + ReadRowValues(line, count - leading, values + leading, cells + leading);
  if (n < count)
    for (size_t trailing = TrailingTabs(text_, line); trailing > 0 && n < count; --trailing)
      cells[n++] = CellKind::empty;
  return n;
}

std::string KWAsciiBasedC3DFile::UnnamedMarkerName(size_t number) {
  return NumberedChannelLabel("M", static_cast<int64_t>(number));
}

void KWAsciiBasedC3DFile::NameRepeatedMarkers(std::vector<std::string>& names) {
  for (const std::string& warning : NameRepeatsSaid(names, "markers or channels")) Warn(warning);
}

void KWAsciiBasedC3DFile::NameRepeatedMarkers(std::vector<AnalogFileChannel>& channels) {
  std::vector<std::string> labels;
  for (const AnalogFileChannel& channel : channels) labels.push_back(channel.label);
  NameRepeatedMarkers(labels);
  for (size_t k = 0; k < channels.size(); ++k) {
    if (channels[k].description == channels[k].label) channels[k].description = labels[k];
    channels[k].label = labels[k];
  }
}

size_t KWAsciiBasedC3DFile::WholeRows(size_t rows, std::string_view lastLine, size_t fields, size_t needed,
                                      const char* what) {
  // A text that ends without a line end may end inside its last row: a row short of fields is left
  // out; one that holds them all is kept.
  if (rows == 0) return rows;
  const LastRow last = CheckLastRow(text_, lastLine, fields, needed, std::string(what) + " " + std::to_string(rows));
  if (!last.unended) return rows;
  Warn(last.warning);
  return last.keep ? rows : rows - 1;
}

size_t KWAsciiBasedC3DFile::CountRowsAhead(const TextLines& lines) {
  const size_t rows = CountLineEnds(lines.Rest()) + 1;
  // The count read the whole text; the rows read it again part by part.
  ReleaseTextBefore(text_.data() + text_.size());
  return rows;
}

void KWAsciiBasedC3DFile::ReadInTabsAndPoints(std::string_view after, size_t minFields) {
  if (const std::optional<NumberFormat> format = OtherLocale(text_, after, minFields)) ReadInTabsAndPoints(*format);
}

void KWAsciiBasedC3DFile::ReadInTabsAndPoints(NumberFormat format) {
  if (format == NumberFormat{}) return;
  owned_ = WithTabsAndPoints(text_, format);
  // The file's own text is not read again.
  ReleaseTextBefore(text_.data() + text_.size());
  text_ = owned_;
}

void KWAsciiBasedC3DFile::SetCountParameter(const std::string& group, const std::string& name,
                                            int64_t count) {
  // A C3D integer holds 16 bits: a larger count is kept whole as a float.
  if (count >= -32768 && count <= 32767) {
    SetIntParameter(group, name, static_cast<int32_t>(count));
  } else {
    SetFloatParameter(group, name, static_cast<float>(count));
  }
}

// ============================== TRC ==============================

bool KWAsciiBasedC3DFile::IsTrcFile() const { return FindKeyLine(text_, "PathFileType", kTestLines); }

bool KWAsciiBasedC3DFile::ReadTrcFile() {
  // A frame number and a time at least.
  ReadInTabsAndPoints("Frame#", 2);
  TextLines lines(text_);
  std::vector<std::string_view> fields;
  std::string_view line;
  int64_t fileType = 0;
  bool pathLine = false;
  while (lines.Next(line)) {
    SplitFields(line, FieldSplit::tabsAndBlanks, fields);
    if (EqualsNoCase(Unquoted(FieldAt(fields, 0)), "PathFileType")) {
      pathLine = true;
      break;
    }
  }
  if (!pathLine) return Refuse("it has no PathFileType line");
  if (!kw::core::ReadHeaderInteger(FieldAt(fields, 1), fileType, -32768, 32767))
    return Refuse(kw::core::HeaderFieldReason("PathFileType", FieldAt(fields, 1), kw::core::HeaderKind::integer, -32768,
                                              32767));
  SetIntParameter("MANUFACTURER", "FILE_TYPE", fileType);
  std::string_view keyLine, valueLine;
  if (!lines.Next(keyLine) || !lines.Next(valueLine)) return Refuse("it ends before its header values");
  std::vector<std::string_view> keys, values;
  SplitFields(keyLine, FieldSplit::tabsAndBlanks, keys);
  SplitFields(valueLine, FieldSplit::tabsAndBlanks, values);
  auto valueOf = [&](std::string_view key, std::string_view& value) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (EqualsNoCase(Unquoted(keys[i]), key)) {
        value = Unquoted(FieldAt(values, i));
        return true;
      }
    }
    return false;
  };
  std::string_view value;
  double dataRate = 0.0, cameraRate = 0.0;
  if (!valueOf("DataRate", value)) return Refuse("its header has no DataRate");
  if (!kw::core::ReadHeaderRate(value, dataRate) || dataRate > 1.0e6)
    return Refuse("its DataRate \"" + std::string(value.substr(0, 40)) + "\" is not a rate");
  SetPointRate(static_cast<float>(dataRate));
  if (!valueOf("CameraRate", value)) return Refuse("its header has no CameraRate");
  if (!kw::core::ReadHeaderNumber(value, kw::core::HeaderKind::number, cameraRate))
    return Refuse("its CameraRate \"" + std::string(value.substr(0, 40)) + "\" is not a number");
  SetFloatParameter("MANUFACTURER", "CAMERA_RATE", static_cast<float>(cameraRate));
  if (!valueOf("NumFrames", value)) return Refuse("its header has no NumFrames");
  // The frames are the rows the file holds; NumFrames only checks them.
  int64_t numFrames = -1;
  if (!kw::core::ReadHeaderCount(value, numFrames))
    return Refuse(kw::core::HeaderFieldReason("NumFrames", value, kw::core::HeaderKind::count));
  if (!valueOf("NumMarkers", value)) return Refuse("its header has no NumMarkers");
  // The markers are those the coordinate labels name; NumMarkers only checks them.
  int64_t numMarkers = -1;
  if (!kw::core::ReadHeaderCount(value, numMarkers))
    return Refuse(kw::core::HeaderFieldReason("NumMarkers", value, kw::core::HeaderKind::count));
  if (!valueOf("Units", value)) return Refuse("its header has no Units");
  const std::string units(value);
  float unitScale = -0.001f;
  if (EqualsNoCase(units, "m")) {
    unitScale = -1.0f;
  } else if (EqualsNoCase(units, "cm")) {
    unitScale = -0.01f;
  } else if (!units.empty() && !EqualsNoCase(units, "mm")) {
    return Refuse("its unit \"" + units.substr(0, 40) + "\" is not one of m, cm or mm");
  }
  // The original rate, frames and start frame only describe the recording: each may be left out
  // (or empty), and one that is given is a number.
  double origRate = 0.0;
  int64_t origFrames = 0, origStart = 0;
  if (valueOf("OrigDataRate", value) && !TrimmedView(value).empty() && !kw::core::ReadHeaderRate(value, origRate))
    return Refuse(kw::core::HeaderFieldReason("OrigDataRate", value, kw::core::HeaderKind::rate));
  if (valueOf("OrigNumFrames", value) && !TrimmedView(value).empty() && !kw::core::ReadHeaderCount(value, origFrames))
    return Refuse(kw::core::HeaderFieldReason("OrigNumFrames", value, kw::core::HeaderKind::count));
  if (valueOf("OrigDataStartFrame", value) && !TrimmedView(value).empty() &&
      !kw::core::ReadHeaderInteger(value, origStart))
    return Refuse(kw::core::HeaderFieldReason("OrigDataStartFrame", value, kw::core::HeaderKind::integer));
  SetFloatParameter("MANUFACTURER", "ORIGINAL_RATE", static_cast<float>(origRate));
  SetCountParameter("MANUFACTURER", "ORIGINAL_FRAMES", static_cast<int32_t>(origFrames));
  SetCountParameter("MANUFACTURER", "ORIGINAL_START_FRAME", static_cast<int32_t>(origStart));

  std::string_view namesLine, labelLine;
  if (!lines.Next(namesLine)) return Refuse("it ends before its marker names");
  lines.Next(labelLine);
  std::vector<std::string_view> nameFields;
  SplitFields(namesLine, FieldSplit::tabsOnly, nameFields);
  bool frameField = false, timeField = false;
  for (std::string_view f : nameFields) {
    frameField = frameField || EqualsNoCase(Unquoted(f), "Frame#");
    timeField = timeField || EqualsNoCase(Unquoted(f), "Time");
  }
  if (!frameField || !timeField) return Refuse("its names line lacks the Frame# or Time column");
  // The coordinate labels: marker number, axis and data column of each.
  std::vector<std::string_view> labels;
  SplitFields(labelLine, FieldSplit::tabsAndBlanks, labels);
  struct Label {
    size_t number;
    int axis;
    size_t column;
  };
  std::vector<Label> coordinates;
  bool shifted = false;
  for (size_t k = 0; k < labels.size(); ++k) {
    const std::string_view label = Unquoted(labels[k]);
    if (label == "(s)") {
      shifted = true;
      continue;
    }
    if (label.size() < 2) continue;
    const char axisLetter = static_cast<char>(label[0] & ~0x20);
    const int axis = axisLetter == 'X' ? 0 : axisLetter == 'Y' ? 1 : axisLetter == 'Z' ? 2 : -1;
    int64_t number = 0;
    if (axis < 0 || !ParseInteger(label.substr(1), number) || number < 1) continue;
    coordinates.push_back({static_cast<size_t>(number), axis, shifted ? k + 1 : k + 2});
  }
  // A marker's name stands above the first column of its coordinates, as writers place them
  // ("A<tab><tab><tab>B"): there an empty name is an unnamed marker, which keeps its columns and
  // is named by its number. Names that stand elsewhere ("A<tab>B") are counted as they come.
  std::map<size_t, size_t> firstColumn;  // by marker number
  for (const Label& c : coordinates) {
    auto [at, added] = firstColumn.emplace(c.number, c.column);
    if (!added) at->second = std::min(at->second, c.column);
  }
  std::set<size_t> nameColumns;
  for (const auto& [number, column] : firstColumn) nameColumns.insert(column);
  bool aligned = true;
  for (size_t i = 2; aligned && i < nameFields.size(); ++i)
    aligned = Unquoted(nameFields[i]).empty() || nameColumns.count(i) > 0;
  std::vector<std::string> names;  // the names as they come
  for (size_t i = 2; i < nameFields.size(); ++i)
    if (!Unquoted(nameFields[i]).empty()) names.push_back(UpperCopy(Unquoted(nameFields[i])));
  if (names.empty()) return Refuse("its names line names no marker");
  auto nameOf = [&](size_t number) {
    if (!aligned) return names[number - 1];
    const std::string name = UpperCopy(Unquoted(FieldAt(nameFields, firstColumn[number])));
    return name.empty() ? UnnamedMarkerName(number) : name;
  };

  std::vector<TrcColumn> columns;
  std::vector<std::string> markers;
  std::map<size_t, size_t> markerOfNumber;
  for (const Label& c : coordinates) {
    // Counted names: a label past them names no marker, and its column is not read.
    if (!aligned && c.number > names.size()) continue;
    auto [at, added] = markerOfNumber.emplace(c.number, markers.size());
    if (added) markers.push_back(nameOf(c.number));
    columns.push_back({at->second, c.axis, c.column});
  }
  if (markers.empty()) return Refuse("its coordinate labels name no marker");
  if (numMarkers >= 0 && static_cast<size_t>(numMarkers) != markers.size())
    Warn("its header gives NumMarkers " + std::to_string(numMarkers) + ", and its coordinate labels name " +
         std::to_string(markers.size()) + " markers: the markers they name are read");
  NameRepeatedMarkers(markers);
  // A marker whose labels give no column for one of its coordinates (a file of X and Y alone) is
  // missing in every frame, said.
  std::vector<unsigned> axes(markers.size(), 0);
  for (const TrcColumn& c : columns) axes[c.marker] |= 1u << c.axis;
  std::string partial;
  size_t partialCount = 0;
  for (size_t m = 0; m < markers.size(); ++m) {
    if (axes[m] == 7u) continue;
    if (partialCount++ < 4) partial += (partial.empty() ? "" : ", ") + markers[m];
  }
  if (partialCount > 0)
    Warn(std::to_string(partialCount) + (partialCount == 1 ? " marker lacks" : " markers lack") +
         " a column for X, Y or Z (line " + std::to_string(LineNumberOf(text_, labelLine)) + ": " +
         partial + (partialCount > 4 ? ", ..." : "") + "): " + (partialCount == 1 ? "its" : "their") +
         " points are missing in every frame");

  // The data: the first row after the first "Frame#" line (its coordinate labels are no row).
  lines.Rewind();
  bool afterNames = false;
  while (!afterNames && lines.Next(line)) afterNames = EqualsNoCase(FirstField(line), "Frame#");
  if (!afterNames || !NextRowLine(lines, line)) return Refuse("no data line follows its header");

  SetPointLabels(markers, unitScale, units);

  // The marker and axis each field of a row gives (-1: none), by field number.
  size_t lastColumn = 0;
  for (const TrcColumn& c : columns) lastColumn = std::max(lastColumn, c.column);
  std::vector<int32_t> target(lastColumn + 1, -1);
  for (const TrcColumn& c : columns) target[c.column] = static_cast<int32_t>(c.marker * 4 + static_cast<size_t>(c.axis));

  const uint64_t limit = CellLimitForText(text_.size());
  // Five values a point frame, as a marker's signal holds them (X, Y, Z, residual and a fifth the
  // writer leaves out), so that the frames can become the signals where they are.
  FrameRows rows(pointData, markers.size(), 5, kMissing, CountRowsAhead(lines), limit);
  std::vector<float> rowValues(lastColumn + 1);
  std::vector<CellKind> cells(lastColumn + 1);
  kw::core::FileCellTally unreadable;
  // A row short of the fields of a whole row: the coordinates it lacks are missing, said; all of
  // them where blanks alone cut it (no coordinate's column is known).
  SampleCells shortRows(text_);
  std::string_view lastLine;
  size_t lastFields = 0;
  const char* releaseAt = line.data() + kReleaseStep;
  do {
    const size_t f = rows.Next();
    if (f == SIZE_MAX) return Refuse("it claims more frames and markers than its size can hold");
    lastLine = line;
    if (line.data() >= releaseAt) {
      ReleaseTextBefore(line.data());
      releaseAt = line.data() + kReleaseStep;
    }
    const size_t fieldsRead = ReadRowCells(line, lastColumn + 1, rowValues.data(), cells.data());
    lastFields = fieldsRead;
    const bool short_ = fieldsRead < lastColumn + 1 && !IsCutLastLine(text_, line);
    const bool unplaced = short_ && !shortRows.CutAtSeparators(line, NumberFormat{});
    if (short_) shortRows.CountShort(line, unplaced, fieldsRead);
    size_t odd = 0;  // cells that hold no number (an empty one is a gap: it stays missing)
    for (size_t index = 0; index < (unplaced ? 0 : fieldsRead); ++index) {
      const int32_t to = target[index];
      if (to < 0 || cells[index] == CellKind::empty) continue;
      const bool number = cells[index] == CellKind::number;
      odd += number ? 0 : 1;
      pointData.At(static_cast<size_t>(to) / 4, f)[to % 4] = number ? rowValues[index] : kMissing;
    }
    // The rows that hold cells no number holds are counted apart, off the common path.
    if (odd > 0)
      for (size_t index = 0; index < fieldsRead; ++index)
        if (target[index] >= 0 && kw::core::IsCountedMissing(cells[index]))
          CountCell(unreadable, cells[index], line, index);
    MarkMissingPoints(pointData, f);
  } while (lines.Next(line));
  // The last-row rule counts the tabs after the row itself.
  lastFields -= std::min(lastFields, TrailingTabs(text_, lastLine));
  const size_t frames = WholeRows(rows.Count(), lastLine, lastFields, lastColumn + 1, "frame");
  pointData.Resize(frames);
  if (frames == 0) return Refuse("no whole data row follows its header");
  if (unreadable.Any()) Warn(unreadable.Warning("coordinates"));
  for (const std::string& warning : shortRows.Warnings("coordinates", lastColumn + 1)) Warn(warning);
  if (numFrames >= 0 && static_cast<size_t>(numFrames) != frames)
    Warn("its header gives NumFrames " + std::to_string(numFrames) + ", and it holds " +
         std::to_string(frames) + " frames: the frames it holds are read");
  firstFrame = 1;
  lastFrame = static_cast<int32_t>(std::min<size_t>(frames, INT32_MAX));
  if (c3dgroup* point = FindGroup("POINT")) point->SetIntParameter("FRAMES", "Num Point Frames", lastFrame);
  return true;
}

// ============================== ANC ==============================

bool KWAsciiBasedC3DFile::IsAncText(std::string_view text) {
  for (const char* key : {"File_Type:", "Board_Type:", "Trial_Name:", "Name", "Range"})
    if (!FindKeyLine(text, key, kTestLines)) return false;
  // Its key lines make it one: a Rate line whose rates are no numbers, or differ, is refused by
  // the reader naming them.
  return FindKeyLine(text, "Rate", kTestLines);
}

bool KWAsciiBasedC3DFile::ReadAncFile() {
  // A sample time and one value at least.
  ReadInTabsAndPoints("", 2);
  TextLines lines(text_);
  std::vector<std::string_view> fields;
  std::string_view line;
  auto seek = [&](std::string_view key) {
    while (lines.Next(line)) {
      if (EqualsNoCase(FirstField(line), key)) return true;
    }
    return false;
  };
  if (!seek("File_Type:")) return Refuse("it has no File_Type: line");
  SplitFields(line, FieldSplit::tabsAndBlanks, fields);
  // The file type is a label ("Analog R/C ASCII" or "1.00"): its leading number, else 0.
  SetIntParameter("MANUFACTURER", "FILE_GENERATION", LeadingInt32(FieldAt(fields, 1)));
  if (!seek("Board_Type:")) return Refuse("it has no Board_Type: line after its File_Type: line");
  if (!seek("Trial_Name:")) return Refuse("it has no Trial_Name: line after its Board_Type: line");
  // The header's duration and channel count (each value in the field after its key), which only
  // check what the rows hold.
  SplitFields(line, FieldSplit::tabsAndBlanks, fields);
  std::string_view durationText, channelsText;
  for (size_t i = 0; i + 1 < fields.size(); ++i) {
    if (EqualsNoCase(Unquoted(fields[i]), "Duration(Sec.):")) durationText = Unquoted(fields[i + 1]);
    if (EqualsNoCase(Unquoted(fields[i]), "#Channels:")) channelsText = Unquoted(fields[i + 1]);
  }
  double duration = -1.0;
  if (!durationText.empty() && !kw::core::ReadHeaderNumber(durationText, kw::core::HeaderKind::number, duration))
    return Refuse(kw::core::HeaderFieldReason("Duration(Sec.):", durationText, kw::core::HeaderKind::number));
  int64_t headerChannels = -1;
  if (!channelsText.empty() && !kw::core::ReadHeaderCount(channelsText, headerChannels))
    return Refuse(kw::core::HeaderFieldReason("#Channels:", channelsText, kw::core::HeaderKind::count));
  lines.Rewind();
  if (!seek("Name")) return Refuse("it has no Name line");
  // Channel names are split at tabs only ("L Rectus" is one name).
  std::vector<std::string_view> nameFields;
  SplitFields(line, FieldSplit::tabsOnly, nameFields);
  size_t channels = CountFilledFields(nameFields) > 0 ? CountFilledFields(nameFields) - 1 : 0;
  if (channels == 0) return Refuse("its Name line names no channel");
  lines.Rewind();
  if (!seek("Rate")) return Refuse("it has no Rate line");
  SplitFields(line, FieldSplit::tabsAndBlanks, fields);
  // The Rate line gives each channel its rate: a channel rated past the last name is unnamed.
  const size_t rated = fields.size() - std::min<size_t>(fields.size(), 1);
  if (std::max(channels, rated) > kMostChannels)
    return Refuse(std::string(rated > channels ? "its Rate line rates " : "its Name line names ") +
                  std::to_string(std::max(channels, rated)) + " channels; a trial holds at most " +
                  std::to_string(kMostChannels));
  channels = std::max(channels, rated);
  std::vector<std::string> names;
  for (size_t k = 0; k < channels; ++k) {
    std::string name = UpperCopy(Unquoted(FieldAt(nameFields, k + 1)));
    if (name.empty()) name = FormatStdString("A%03d", static_cast<int>(k + 1));
    names.push_back(name);
  }
  int64_t rate = 0;
  if (fields.size() < 2) return Refuse("its Rate line holds no rate");
  if (!kw::core::ReadHeaderCount(fields[1], rate, 1000000))
    return Refuse(kw::core::HeaderFieldReason("Rate", fields[1], kw::core::HeaderKind::count, 0, 1000000));
  for (size_t i = 2; i < fields.size(); ++i) {
    int64_t other = 0;
    if (!kw::core::ReadHeaderCount(fields[i], other, 1000000))
      return Refuse(kw::core::HeaderFieldReason("Rate", fields[i], kw::core::HeaderKind::count, 0, 1000000));
    if (other != rate) return Refuse("its channels have different rates");
  }
  // An empty cell at the line's end (the trimming took it) is refused as one inside it; a named
  // channel the line gives no cell takes the common rate, and is said.
  if (const size_t empty = TrailingTabs(text_, line); empty > 0 && rated < channels)
    return Refuse(kw::core::HeaderFieldReason("Rate", "", kw::core::HeaderKind::count, 0, 1000000) + " (channel " +
                  names[rated] + ")");
  if (rated < channels) {
    std::string unrated;
    for (size_t k = rated; k < channels; ++k) unrated += (k > rated ? ", " : "") + names[k];
    Warn("its Rate line gives no rate for " + unrated + ": " + (channels - rated > 1 ? "they are" : "it is") +
         " read at the rate " + std::to_string(rate) + " the line gives");
  }
  if (rate <= 0 || rate > 1000000) return Refuse("its rate " + std::to_string(rate) + " is not a rate");
  lines.Rewind();
  if (!seek("Range")) return Refuse("it has no Range line");

  if (GetIntParameter("POINT", "USED", 0) == 0) {
    SetFloatParameter("POINT", "RATE", static_cast<float>(rate));
    frameRate = static_cast<float>(rate);
    SetIntParameter("ANALOG", "RATIO", 1);
    analogSamplesPerFrame = 1;
    analogValuesPerFrame = static_cast<int32_t>(channels);
  }
  SetFloatParameter("ANALOG", "RATE", static_cast<float>(rate));

  // The samples: the rows after the Range line.
  if (!NextRowLine(lines, line)) return Refuse("it holds no sample line");

  c3dgroup analog;
  GetGroup("ANALOG", analog);
  analog.SetStringArrayParameter("LABELS", "Point Labels", names);
  analog.SetStringArrayParameter("DESCRIPTIONS", "Point Labels", names);
  analog.SetIntParameter("USED", "Num Analogs", static_cast<int32_t>(channels));
  analog.SetFloatParameter("GEN_SCALE", "Global Scale Factor", 1.0f);
  analog.SetFloatArrayParameter("SCALE", "Analog Scale", std::vector<float>(channels, 1.0f),
                                {static_cast<int32_t>(channels), 1});
  analog.SetStringParameter("FORMAT", "Format", "SIGNED");
  SetGroup(analog);

  const uint64_t limit = CellLimitForText(text_.size());
  FrameRows rows(analogData, channels, 1, 0.0f, CountRowsAhead(lines), limit);
  std::vector<float> values(channels + 1);
  std::vector<CellKind> cells(channels + 1);
  // Each channel's array (found again when the frames grow).
  std::vector<float*> channel(channels);
  size_t framesMapped = 0;
  std::string_view lastLine;
  size_t lastFields = 0;
  kw::core::FileCellTally notNumbers;
  // A row short of the values of its channels: the values it lacks are missing, said; all of them
  // where blanks alone cut it.
  SampleCells shortRows(text_);
  const char* releaseAt = line.data() + kReleaseStep;
  do {
    const size_t f = rows.Next();
    if (f == SIZE_MAX) return Refuse("it claims more samples and channels than its size can hold");
    lastLine = line;
    if (line.data() >= releaseAt) {
      ReleaseTextBefore(line.data());
      releaseAt = line.data() + kReleaseStep;
    }
    // Field 0 is the sample time. An empty cell, and a value no number holds (nan, inf, beyond a
    // float, text), is missing and counted; an absent cell (a row short of values) is missing too.
    size_t fieldsRead = ReadRowCells(line, channels + 1, values.data(), cells.data());
    lastFields = fieldsRead;
    if (f == 0 || analogData.Frames() != framesMapped) {
      for (size_t k = 0; k < channels; ++k) channel[k] = analogData.At(k, 0);
      framesMapped = analogData.Frames();
    }
    const bool short_ = fieldsRead < channels + 1 && !IsCutLastLine(text_, line);
    const bool unplaced = short_ && !shortRows.CutAtSeparators(line, NumberFormat{});
    if (short_) shortRows.CountShort(line, unplaced, fieldsRead);
    if (unplaced) fieldsRead = std::min<size_t>(fieldsRead, 1);
    for (size_t k = fieldsRead == 0 ? 0 : fieldsRead - 1; k < channels; ++k) channel[k][f] = kMissing;
    size_t odd = 0;  // cells that hold no number
    for (size_t k = 0; k + 1 < fieldsRead; ++k) {
      const bool number = cells[k + 1] == CellKind::number;
      odd += number ? 0 : 1;
      channel[k][f] = number ? values[k + 1] : kMissing;
    }
    // Counted apart, off the common path; counts have no missing mark: DATA_NOT_FOUND is text there.
    if (odd > 0)
      for (size_t k = 0; k + 1 < fieldsRead; ++k)
        if (const CellKind kind = cells[k + 1]; kind != CellKind::number)
          CountCell(notNumbers,
                    kind == CellKind::unfit || kind == CellKind::empty ? kind : CellKind::notANumber, line,
                    k + 1);
  } while (lines.Next(line));
  lastFields -= std::min(lastFields, TrailingTabs(text_, lastLine));
  const size_t samples = WholeRows(rows.Count(), lastLine, lastFields, channels + 1, "sample");
  analogData.Resize(samples);
  if (samples == 0) return Refuse("it holds no whole sample line");
  if (notNumbers.Any()) Warn(notNumbers.Warning("values"));
  for (const std::string& warning : shortRows.Warnings("values", channels + 1)) Warn(warning);
  if (headerChannels >= 0 && static_cast<size_t>(headerChannels) != channels)
    Warn("its header gives #Channels: " + std::string(channelsText) + ", and its Name line names " +
         std::to_string(channels) + " channels: the named channels are read");
  // The duration is the time of the last sample or the span of all of them: the rows fall short of
  // it when they are fewer than duration x rate.
  if (duration >= 0.0) {
    const double expected = std::floor(duration * static_cast<double>(rate) + 0.5);
    if (expected <= 1.0e12 && static_cast<double>(samples) < expected)
      Warn("its header gives Duration(Sec.): " + std::string(durationText) + ", " +
           FormatStdString("%.0f", expected) + " samples at " + std::to_string(rate) + " Hz, and it holds " +
           std::to_string(samples) + " samples: the samples it holds are read");
  }
  SetFrameCount(static_cast<int32_t>(std::min<size_t>(samples, INT32_MAX)));
  return true;
}

}  // namespace kw::importers
