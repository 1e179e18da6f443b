// Text exports of recording devices: keyword-header marker and analog tables, EMG text with raw
// converter channels, six-degree-of-freedom tracker text and Trigno EMG text.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/header_numbers.h"
#include "core/file_cells.h"
#include "core/strings.h"
#include "core/text_lines.h"
#include "data/signal_types.h"
#include "importers/ascii_import.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"
#include "numerics/interpolation.h"

namespace kw::importers {

using kw::data::kMissing;

namespace {

constexpr size_t kKeywordWindow = 101;

// The first line (of at most window lines from the start) whose field 0 is key; its fields.
bool FindKeyword(std::string_view text, std::string_view key, size_t window, std::vector<std::string_view>& fields) {
  TextLines lines(text);
  std::string_view line;
  for (size_t n = 0; n < window && lines.Next(line); ++n) {
    // The keyword ends at a blank or tab, or at the semicolon or comma of another locale; it and
    // its values may stand between quotes.
    if (!EqualsNoCase(Unquoted(line.substr(0, line.find_first_of(" \t;,"))), key)) continue;
    SplitFields(line, FieldSplit::tabsAndBlanks, fields);
    UnquoteFields(fields);
    return true;
  }
  fields.clear();
  return false;
}

bool StartsWithNumber(std::string_view field) {
  float value = 0.0f;
  return kw::core::ReadFileCell(field, value) == kw::core::FileCell::number;
}

// A line of data: one of its cells holds a number, a missing mark or a value no number holds.
bool IsDataLine(std::string_view line) {
  if (BeginsLikeANumber(line)) return true;
  std::vector<std::string_view> fields;
  SplitFields(line, FieldSplit::tabsAndBlanks, fields);
  for (std::string_view field : fields) {
    float value = 0.0f;
    const kw::core::FileCell kind = kw::core::ReadFileCell(field, value);
    if (kind == kw::core::FileCell::number || kind == kw::core::FileCell::unfit ||
        kind == kw::core::FileCell::missingMark)
      return true;
  }
  return false;
}

// A whole cell that is a number by the rule for cells, with a decimal point or a decimal comma.
bool ParseDecimalComma(std::string_view field, double& value) {
  using kw::core::FileCell;
  return kw::core::ReadFileCell(field, value) == FileCell::number ||
         kw::core::ReadFileCell(field, value, kw::core::NumberPrecision::kDouble, ',') == FileCell::number;
}

// The rate of sample times: (m - 1) / (last - first), rounded; false without two distinct times.
bool RateOfStamps(const std::vector<double>& times, double& rate) {
  if (times.size() < 2 || !(times.back() != times.front())) return false;
  const double r = static_cast<double>(times.size() - 1) / (times.back() - times.front());
  if (!std::isfinite(r) || r <= 0.0 || r > 1.0e7) return false;
  rate = RoundHalfAwayD(r);
  return rate > 0.0;
}

// Point scale and unit name of a length unit: m, cm, mm (or empty); false for any other unit.
bool LengthUnit(std::string_view unit, float& scale, std::string& name) {
  if (unit.empty() || EqualsNoCase(unit, "mm")) {
    scale = -0.001f;
    name = "mm";
  } else if (EqualsNoCase(unit, "cm")) {
    scale = -0.01f;
    name = "cm";
  } else if (EqualsNoCase(unit, "m")) {
    scale = -1.0f;
    name = "m";
  } else {
    return false;
  }
  return true;
}

}  // namespace

// ============================== Keyword-header marker and analog tables ==============================

bool KWAsciiBasedC3DFile::IsMarkerTsvFile() const {
  std::vector<std::string_view> fields;
  return FindKeyword(text_, "NO_OF_MARKERS", kKeywordWindow, fields) &&
         FindKeyword(text_, "FREQUENCY", kKeywordWindow, fields) &&
         FindKeyword(text_, "MARKER_NAMES", kKeywordWindow, fields);
}

bool KWAsciiBasedC3DFile::ReadMarkerTsvFile() {
  // Another locale's separators and decimal commas: read as the same with tabs and points.
  ReadInTabsAndPoints("MARKER_NAMES", 2);
  std::vector<std::string_view> fields;
  const size_t all = SIZE_MAX;
  std::string unitName;
  float scale = -0.001f;
  if (FindKeyword(text_, "UNITS", all, fields) && !LengthUnit(FieldAt(fields, 1), scale, unitName))
    return Refuse("its unit \"" + std::string(FieldAt(fields, 1).substr(0, 40)) + "\" is not one of m, cm or mm");
  if (unitName.empty()) unitName = "mm";
  int64_t markers = 0;
  if (!FindKeyword(text_, "NO_OF_MARKERS", all, fields)) return Refuse("its NO_OF_MARKERS is missing");
  if (!kw::core::ReadHeaderCount(FieldAt(fields, 1), markers))
    return Refuse(kw::core::HeaderFieldReason("NO_OF_MARKERS", FieldAt(fields, 1), kw::core::HeaderKind::count));
  double rate = 0.0;
  if (!FindKeyword(text_, "FREQUENCY", all, fields)) return Refuse("its FREQUENCY is missing");
  if (!kw::core::ReadHeaderRate(FieldAt(fields, 1), rate))
    return Refuse(kw::core::HeaderFieldReason("FREQUENCY", FieldAt(fields, 1), kw::core::HeaderKind::rate));
  SetPointRate(static_cast<float>(rate));
  double analogRate = 0.0;
  if (FindKeyword(text_, "ANALOG_FREQUENCY", all, fields) &&
      !kw::core::ReadHeaderNumber(FieldAt(fields, 1), kw::core::HeaderKind::number, analogRate))
    return Refuse(kw::core::HeaderFieldReason("ANALOG_FREQUENCY", FieldAt(fields, 1), kw::core::HeaderKind::number));
  SetAnalogRate(static_cast<float>(analogRate));
  if (FindKeyword(text_, "DATA_INCLUDED", all, fields) && EqualsNoCase(FieldAt(fields, 1), "2D"))
    return Refuse("it holds 2D data, which make no 3D markers");
  // The names line, and the data rows after it.
  TextLines lines(text_);
  std::string_view line;
  bool found = false;
  while (lines.Next(line)) {
    SplitFields(line, FieldSplit::tabsAndBlanks, fields);
    UnquoteFields(fields);
    if (EqualsNoCase(FieldAt(fields, 0), "MARKER_NAMES")) {
      found = true;
      break;
    }
  }
  if (!found) return Refuse("it has no MARKER_NAMES line");
  bool frameNumbers = EqualsNoCase(FieldAt(fields, 1), "Frames");
  // An empty name between two tabs is an unnamed marker, which keeps its columns, unless the names
  // without it are the NO_OF_MARKERS the file gives (a second tab between two names).
  const size_t firstName = frameNumbers ? 2 : 1;
  size_t named = 0;
  for (size_t i = firstName; i < fields.size(); ++i) named += fields[i].empty() ? 0 : 1;
  const bool emptyIsMarker = !(named == static_cast<uint64_t>(markers) && fields.size() - firstName != named);
  std::vector<std::string> names;
  for (size_t i = firstName; i < fields.size(); ++i)
    if (!fields[i].empty())
      names.push_back(std::string(fields[i]));
    else if (emptyIsMarker)
      names.push_back(UnnamedMarkerName(names.size() + 1));
  if (named == 0) return Refuse("its MARKER_NAMES line names no marker");
  // Markers of NO_OF_MARKERS past the last name (an unnamed last one) whose values the first row
  // holds are named by their numbers.
  if (std::string_view first; names.size() < static_cast<uint64_t>(markers) && TextLines(lines).Next(first)) {
    SplitRowFields(text_, first, NumberFormat{}, fields);
    const size_t held = (fields.size() - std::min<size_t>(fields.size(), frameNumbers ? 1 : 0)) / 3;
    while (names.size() < std::min<uint64_t>(static_cast<uint64_t>(markers), held))
      names.push_back(UnnamedMarkerName(names.size() + 1));
  }
  NameRepeatedMarkers(names);
  SetPointLabels(names, scale, unitName);
  FrameRows frames(pointData, names.size(), 4, kMissing, CountLineEnds(lines.Rest()) + 1, CellLimitForText(text_.size()));
  kw::core::FileCellTally unreadable;
  // Every line after the names is a row, a line that begins with no number among them too (it keeps
  // its place); lines of no number after the last row are passed over.
  std::vector<std::string_view> rowLines;
  size_t lastData = 0, textRows = 0;
  std::string_view firstText;
  while (lines.Next(line)) {
    rowLines.push_back(line);
    if (IsDataLine(line)) {
      lastData = rowLines.size();
    } else if (textRows++ == 0) {
      firstText = line;
    }
  }
  const size_t passedOver = rowLines.size() - lastData;
  rowLines.resize(lastData);
  size_t lastFields = 0;
  // A row short of the fields of a whole row: the coordinates it lacks are missing, said; all of
  // them where blanks alone cut it.
  SampleCells shortRows(text_);
  for (std::string_view row : rowLines) {
    // The tabs around the row enclose empty cells: an empty first coordinate moves no other.
    SplitRowFields(text_, row, NumberFormat{}, fields);
    lastFields = fields.size();
    const size_t f = frames.Next();
    if (f == SIZE_MAX) return Refuse("its rows are more than its size can hold");
    if (fields.size() - TrailingTabs(text_, row) > static_cast<size_t>(markers) * 3) frameNumbers = true;
    const size_t first = frameNumbers ? 1 : 0;
    const bool short_ = fields.size() < first + 3 * names.size() && !IsCutLastLine(text_, row);
    const bool unplaced = short_ && !shortRows.CutAtSeparators(row, NumberFormat{});
    if (short_) shortRows.CountShort(row, unplaced, fields.size());
    if (unplaced) fields.clear();
    for (size_t p = 0; p < names.size(); ++p) {
      float* v = pointData.At(p, f);
      for (size_t axis = 0; axis < 3; ++axis) {
        const size_t k = first + 3 * p + axis;
        const kw::core::FileCell kind = kw::core::ReadFileCell(FieldAt(fields, k), v[axis]);
        if (kind == kw::core::FileCell::number) continue;
        v[axis] = kMissing;
        // The export writes a missing marker as numbers: an empty cell among a row's cells is
        // counted (one past the row's end is a row short of markers).
        if (kw::core::IsCountedMissing(kind) || (kind == kw::core::FileCell::empty && k < fields.size()))
          CountCell(unreadable, kind, row, k);
      }
    }
    MarkMissingPoints(pointData, f);
  }
  const size_t whole = rowLines.empty() ? 0
                                        : WholeRows(frames.Count(), rowLines.back(), lastFields,
                                                    (frameNumbers ? 1 : 0) + 3 * names.size(), "frame");
  pointData.Resize(whole);
  const size_t rows = whole;
  if (rows == 0) return Refuse("no data row follows its MARKER_NAMES line");
  const size_t kept = textRows - std::min(textRows, passedOver);
  if (kept > 0)
    Warn(std::to_string(kept) + " rows begin with no number; each keeps its place as a frame, the first at line " +
         std::to_string(LineNumberOf(text_, firstText)));
  if (passedOver > 0)
    Warn(std::to_string(passedOver) + " lines of no number after the last row were passed over");
  if (unreadable.Any()) Warn(unreadable.Warning("coordinates"));
  for (const std::string& warning : shortRows.Warnings("coordinates", (frameNumbers ? 1 : 0) + 3 * names.size()))
    Warn(warning);
  firstFrame = 1;
  lastFrame = static_cast<int32_t>(rows);
  if (c3dgroup* point = FindGroup("POINT")) point->SetIntParameter("FRAMES", "Num Point Frames", lastFrame);
  return true;
}

bool KWAsciiBasedC3DFile::CheckCompanionAnalogTsvFile() {
  // Found as an ANC file beside a TRC file is: by its name (the merge says why one is not read).
  return FindCompanionAncFile(CompanionAnalogTsvPath(sourcePath_));
}

bool KWAsciiBasedC3DFile::IsAnalogTsvText(std::string_view text) {
  std::vector<std::string_view> fields;
  return FindKeyword(text, "FREQUENCY", kKeywordWindow, fields) &&
         FindKeyword(text, "TOT_NO_OF_CHAN", kKeywordWindow, fields) &&
         FindKeyword(text, "CHANNEL_NAMES", kKeywordWindow, fields);
}

bool KWAsciiBasedC3DFile::IsAnalogTsvFile() const { return IsAnalogTsvText(text_); }

bool KWAsciiBasedC3DFile::ReadAnalogTsvFile() {
  // The analog export is the keyword table the FSV import reads. Its values are those the gains
  // give already (the FSV import stores them over the gain with the gain as scale): they are
  // stored as written.
  AnalogFileRead read = ReadFsvAnalogText(text_);
  if (!read.ok) return Refuse(std::string(TrimmedView(read.refusal.text)));
  for (const ReaderNote& note : read.notes) {
    // The warning is given with the file's name before it.
    std::string_view text = TrimmedView(note.text);
    if (text.starts_with("Warning! ")) text.remove_prefix(9);
    Warn(std::string(text));
  }
  if (read.channels.empty()) return Refuse("its CHANNEL_NAMES line names no channel");
  if (read.sampleLines == 0) return Refuse("no sample line follows its CHANNEL_GAIN line");
  if (read.channels.size() > 65535) return Refuse("it names more channels than a trial holds");
  // The values no number holds are missing.
  for (AnalogFileChannel& channel : read.channels)
    for (float& v : channel.samples) v = std::isnan(v) ? kMissing : v;
  NameRepeatedMarkers(read.channels);
  FillAnalogModel(read.channels, read.rate);
  return true;
}

void KWAsciiBasedC3DFile::FillAnalogModel(std::vector<AnalogFileChannel>& channels, double rate) {
  const size_t n = channels.size();
  const int32_t count = static_cast<int32_t>(n);
  std::vector<std::string> labels, units;
  size_t samples = 0;
  for (const AnalogFileChannel& channel : channels) {
    labels.push_back(channel.label);
    units.push_back(channel.units.empty() ? std::string("V") : channel.units);
    samples = std::max(samples, channel.samples.size());
  }
  SetPointScale(-1.0f);
  ResetPointGroup();
  SetPointRate(static_cast<float>(rate));
  SetAnalogRate(static_cast<float>(rate));
  c3dgroup analog;
  GetGroup("ANALOG", analog);
  analog.SetStringArrayParameter("LABELS", "Analog Labels", labels);
  analog.SetStringArrayParameter("DESCRIPTIONS", "Analog Descriptions", labels);
  analog.SetStringArrayParameter("UNITS", "Analog Units", units);
  analog.SetFloatArrayParameter("SCALE", "Analog Scale", std::vector<float>(n, 1.0f), {count, 1});
  SetGroup(analog);
  SetIntParameter("ANALOG", "USED", count);
  SetAnalogGenScale(1.0f);
  SetAnalogFormat("SIGNED");
  analogSamplesPerFrame = 1;
  ResetAnalogGroup(count);
  analogData.Reset(n, 1);
  for (size_t c = 0; c < n; ++c) {
    channels[c].samples.resize(samples, 0.0f);
    analogData.Values(c) = std::move(channels[c].samples);
  }
  analogData.Resize(samples);
  SetFrameCount(static_cast<int32_t>(std::min<size_t>(samples, INT32_MAX)));
}

// ============================== EMG text with raw converter channels ==============================

bool KWAsciiBasedC3DFile::IsEmgRawAdcFile() const {
  TextLines lines(text_);
  std::string_view line;
  std::vector<std::string_view> fields;
  if (!lines.Next(line)) return false;
  SplitFields(line, FieldSplit::tabsAndBlanks, fields);
  if (!EqualsNoCase(FieldAt(fields, 0), "File") || !EqualsNoCase(FieldAt(fields, 1), "Name:")) return false;
  int channels = 0;
  while (lines.Next(line)) {
    SplitFields(line, FieldSplit::tabsAndBlanks, fields);
    if (!EqualsNoCase(FieldAt(fields, 0), "Channel")) break;
    if (line.find("values", 1) == std::string_view::npos) return false;
    const std::string_view number = FieldAt(fields, 1);
    if (!number.empty() && StartsWithNumber(number.substr(0, number.size() - 1))) ++channels;
  }
  if (channels == 0 || !lines.Next(line)) return false;
  // A row of numbers, in any locale's separators and decimal mark.
  return BeginsLikeANumber(line);
}

bool KWAsciiBasedC3DFile::ReadEmgRawAdcFile() {
  TextLines lines(text_);
  std::string_view line;
  std::vector<std::string_view> fields;
  lines.Next(line);
  std::vector<std::string> names, units;
  std::vector<int64_t> counts;
  bool data = false;
  size_t headerLines = 1;
  while (lines.Next(line)) {
    ++headerLines;
    SplitFields(line, FieldSplit::tabsAndBlanks, fields);
    if (!EqualsNoCase(FieldAt(fields, 0), "Channel")) {
      data = IsDataLine(line);
      break;
    }
    const std::string_view number = FieldAt(fields, 1).substr(0, std::max<size_t>(FieldAt(fields, 1).size(), 1) - 1);
    const size_t open = line.find('\'');
    const size_t close = open == std::string_view::npos ? open : line.find('\'', open + 1);
    std::string name = close == std::string_view::npos ? std::string() : std::string(line.substr(open + 1, close - open - 1));
    names.push_back(name.empty() ? std::string(number) : name);
    for (size_t i = 1; i < std::min<size_t>(fields.size(), 100); ++i) {
      if (fields[i] != "values,") continue;
      int64_t count = 0;
      if (!kw::core::ReadHeaderCount(fields[i - 1], count))
        return Refuse(kw::core::HeaderFieldReason("count of values of channel " + std::string(number), fields[i - 1],
                                                  kw::core::HeaderKind::count));
      counts.push_back(count);
      units.push_back(EqualsNoCase(FieldAt(fields, i + 1), "raw") && EqualsNoCase(FieldAt(fields, i + 2), "ADC,")
                          ? "Raw_ADC"
                          : std::string(FieldAt(fields, i + 1)));
      break;
    }
  }
  if (!data) return Refuse("its channel lines are not followed by data rows");
  if (counts.size() != names.size()) return Refuse("a channel line gives no count of values");
  // The channels with the most values are sampled at 1000 Hz; one with fewer values has another
  // rate, which the trial's channels cannot share.
  const int64_t largest = *std::max_element(counts.begin(), counts.end());
  if (largest <= 0) return Refuse("its channels hold no values");
  std::vector<size_t> kept;
  std::string dropped;
  for (size_t c = 0; c < names.size(); ++c) {
    if (counts[c] == largest) {
      kept.push_back(c);
    } else {
      dropped += (dropped.empty() ? "" : ", ") + names[c] + " (" + std::to_string(counts[c]) + ")";
    }
  }
  if (!dropped.empty())
    Warn("the channels " + dropped + " hold fewer values than the " + std::to_string(largest) +
         " of the others, so another rate; they are left out");
  if (static_cast<uint64_t>(largest) * kept.size() > CellLimitForText(text_.size()))
    return Refuse("its counts of values are more than its size can hold");
  std::vector<AnalogFileChannel> channels(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    channels[k].label = names[kept[k]];
    channels[k].units = units[kept[k]];
    channels[k].samples.reserve(static_cast<size_t>(largest));
  }
  // Rows written in another locale (semicolons or commas between their values, decimal commas) are
  // read as the same rows with tabs and points: a value of each channel kept a row.
  ReadInTabsAndPoints("", kept.size());
  lines = TextLines(text_);
  for (size_t k = 0; k < headerLines; ++k) lines.Next(line);
  size_t rows = 0, beyond = 0, lastFields = 0;
  // Each cell by the rule for cells: an empty one, nan, inf, a number beyond a float and text are
  // missing, counted; a row short of its channels lacks its last values, or all of them where
  // blanks alone cut it.
  SampleCells cells(text_);
  std::string_view lastRow;
  do {
    if (rows >= static_cast<size_t>(largest)) {
      ++beyond;
      continue;
    }
    lastRow = line;
    SplitRowFields(text_, line, NumberFormat{}, fields);
    lastFields = fields.size() - std::min(fields.size(), TrailingTabs(text_, line));
    // The fields the row must hold: up to the last channel that has a value in it. (A last row the
    // end of the file cuts is left out below.)
    size_t needed = 0;
    for (size_t c = 0; c < names.size(); ++c)
      if (counts[c] > static_cast<int64_t>(rows)) needed = c + 1;
    const bool short_ = fields.size() < needed && !IsCutLastLine(text_, line);
    const bool unplaced = short_ && !cells.CutAtSeparators(line, NumberFormat{});
    if (short_) cells.CountShort(line, unplaced, fields.size());
    for (size_t k = 0; k < kept.size(); ++k) {
      const float v = unplaced || kept[k] >= fields.size()
                          ? kMissing
                          : cells.Read(fields[kept[k]], line, NumberFormat{}, kMissing, kMissing);
      channels[k].samples.push_back(v);
    }
    ++rows;
  } while (lines.Next(line));
  // A last row the end of the file cut short of its channels is left out.
  if (WholeRows(rows, lastRow, lastFields, names.size(), "sample") < rows) {
    --rows;
    for (AnalogFileChannel& channel : channels) channel.samples.pop_back();
  }
  for (const std::string& warning : cells.Warnings("values", names.size())) Warn(warning);
  if (beyond > 0) Warn(std::to_string(beyond) + " rows past the channels' " + std::to_string(largest) + " values were left out");
  if (rows < static_cast<size_t>(largest))
    Warn("the file ends after " + std::to_string(rows) + " of its " + std::to_string(largest) +
         " rows; samples " + std::to_string(rows + 1) + " to " + std::to_string(largest) + " are 0");
  FillAnalogModel(channels, 1000.0);
  return true;
}

// ============================== Tracker text ==============================

namespace {

// The key of a tracker line (the text before its first colon, lower case) and its values, in the
// separators and decimal mark of the file's value lines.
struct TrackerLine {
  std::string key;
  NumberFormat format;
  std::vector<std::string_view> values;  // fields 1, 2, ... (field 0 is the key)
  std::string_view firstValue;           // field 1 taken at tabs only
};

void CutTrackerLine(std::string_view line, TrackerLine& out, std::string& scratch) {
  scratch.assign(line);
  std::replace(scratch.begin(), scratch.end(), ':', '\t');
  const std::string_view text = TrimmedView(scratch);
  std::vector<std::string_view> tabs;
  SplitFields(text, FieldSplit::tabsOnly, tabs);
  out.key = LowerCopy(FieldAt(tabs, 0));
  out.firstValue = FieldAt(tabs, 1);
  const std::string_view key = FieldAt(tabs, 0);
  SplitNumberFields(TrimmedView(text.substr(std::min(text.size(), key.size() + 1))), out.format, out.values);
  out.values.insert(out.values.begin(), key);
}

// Value i of a tracker line; NaN for one no number holds (counted) or absent.
float ValueAt(const TrackerLine& line, size_t i, kw::core::FileCellTally& tally) {
  float v = 0.0f;
  const kw::core::FileCell kind = ReadFormatCell(FieldAt(line.values, i), line.format, v);
  if (kind == kw::core::FileCell::number) return v;
  tally.Count(kind, FieldAt(line.values, i));
  return std::numeric_limits<float>::quiet_NaN();
}

// NaN as the missing value of the tracker's records.
float OrMissing(float v) { return std::isnan(v) ? kMissing : v; }

bool IsTrackerValueKey(std::string_view key) {
  return key.find("pos") != std::string_view::npos || key.find("quat") != std::string_view::npos ||
         key.find("mat") != std::string_view::npos || key.find("ang") != std::string_view::npos;
}

// The form of a tracker text's values: the values of its position, quaternion, matrix and angle
// lines (at least three a line) tell the separators and the decimal mark.
NumberFormat TrackerFormat(std::string_view text) {
  TextLines lines(text);
  kw::core::FormProbe probe;
  std::string_view line;
  while (probe.Wants() && lines.Next(line)) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || IsCutLastLine(text, line)) continue;
    if (!IsTrackerValueKey(LowerCopy(line.substr(0, colon)))) continue;
    probe.Add(TrimmedView(line.substr(colon + 1)));
  }
  return probe.Decide(3).value_or(NumberFormat{});
}

}  // namespace

bool KWAsciiBasedC3DFile::IsTrackerTextFile() const {
  TextLines lines(text_);
  std::string_view line;
  const std::vector<std::vector<const char*>> steps = {{"pos:"}, {"mat:", "quat:", "ang:"}, {"time:"}, {"end-frame:"}};
  for (const auto& step : steps) {
    bool found = false;
    for (size_t n = 0; n < kKeywordWindow && !found && lines.Next(line); ++n)
      for (const char* word : step) found = found || ContainsNoCase(line, word);
    if (!found) return false;
  }
  return true;
}

bool KWAsciiBasedC3DFile::ReadTrackerTextFile() {
  TextLines lines(text_);
  std::string_view line;
  TrackerLine cut;
  cut.format = TrackerFormat(text_);
  std::string scratch;
  // Times: the first "time" line of every block its end-frame line ends (a block the end of the
  // file cuts is left out, and so is its time).
  std::vector<double> times;
  bool blockTimed = false;
  double blockTime = 0.0;
  std::vector<std::string> labels;
  // The key's text before "pos" of each sensor of the first block, in file order.
  std::vector<std::string> prefixes;
  bool firstBlock = true;
  while (lines.Next(line)) {
    CutTrackerLine(line, cut, scratch);
    if (cut.key.find("time") != std::string::npos) {
      if (!blockTimed) {
        double t = 0.0;
        std::string stamp(cut.firstValue);
        if (cut.format.decimal == ',') std::replace(stamp.begin(), stamp.end(), ',', '.');
        if (!stamp.empty() && !ParseNumber(stamp, t))
          return Refuse("the time stamp \"" + std::string(cut.firstValue.substr(0, 40)) + "\" of line " +
                        std::to_string(LineNumberOf(text_, line)) + " is not a number");
        blockTime = t;
        blockTimed = true;
      }
    } else if (cut.key.find("end-frame") != std::string::npos) {
      if (blockTimed) times.push_back(blockTime);
      blockTimed = false;
      firstBlock = false;
    } else if (firstBlock && cut.key.find("pos") != std::string::npos) {
      const std::string prefix = cut.key.substr(0, cut.key.find("pos"));
      for (const char* end : {"_O", "_Z", "_X"}) labels.push_back("CH" + prefix + end);
      prefixes.push_back(prefix);
    }
  }
  double rate = 0.0;
  if (!RateOfStamps(times, rate)) return Refuse("it has fewer than two distinct time stamps to give its rate");
  if (labels.empty()) return Refuse("its first block places no sensor");
  SetFloatParameter("POINT", "RATE", static_cast<float>(rate));
  SetFloatParameter("ANALOG", "RATE", static_cast<float>(rate));
  SetIntParameter("ANALOG", "RATIO", 1);
  frameRate = static_cast<float>(rate);
  analogSamplesPerFrame = 1;
  const size_t n = labels.size(), s = n / 3;
  SetPointLabels(labels, -1.0f, "cm");
  c3dgroup analog;
  GetGroup("ANALOG", analog);
  analog.SetIntParameter("USED", "Num Analogs", 0);
  SetGroup(analog);
  if (static_cast<uint64_t>(times.size()) * n > CellLimitForText(text_.size()))
    return Refuse("its blocks and sensors are more than its size can hold");

  // One block's values: points (X, Y, Z, residual), quaternions (7), rotations (17), angles (6).
  FrameData* kinds[4] = {&pointData, &quaternionData, &rotationData, &angleData};
  const size_t counts[4] = {n, s, s, s};
  const size_t widths[4] = {4, 7, 17, 6};
  std::vector<float> block[4];
  for (int k = 0; k < 4; ++k) {
    kinds[k]->Reset(counts[k], widths[k]);
    block[k].assign(counts[k] * widths[k], 0.0f);
  }
  auto value = [&](int k, size_t item) { return block[k].data() + item * widths[k]; };
  auto clearBlock = [&] {
    // A sensor a block does not place is missing in that block, not left at its last place.
    std::fill(block[0].begin(), block[0].end(), kMissing);
  };
  clearBlock();
  // A line is placed at the sensor its key names: the next sensor of the key's prefix (the text
  // before "pos", "quat", "mat" or "ang") that the block has not given a line of that kind, so
  // that a line that cannot be placed moves no other.
  static constexpr const char* kKinds[4] = {"pos", "quat", "mat", "ang"};
  std::map<std::string, std::vector<size_t>> sensorsOf;
  for (size_t j = 0; j < s; ++j) sensorsOf[prefixes[j]].push_back(j);
  std::map<std::string, size_t> used[4];
  std::vector<bool> positioned(s, false);
  kw::core::UnplacedLines unplaced;
  auto sensorOf = [&](int kind, std::string_view line) -> size_t {
    const std::string prefix = cut.key.substr(0, cut.key.find(kKinds[kind]));
    const auto found = sensorsOf.find(prefix);
    if (found == sensorsOf.end()) {
      unplaced.Add(text_, line, "names no sensor of the first block");
      return SIZE_MAX;
    }
    size_t& n = used[kind][prefix];
    if (n >= found->second.size()) {
      unplaced.Add(text_, line, std::string("is one ") + kKinds[kind] + " line more than its block has sensors for");
      return SIZE_MAX;
    }
    return found->second[n++];
  };
  bool seen[4] = {false, false, false, false};
  bool inBlock = false;    // a value line since the last end-frame line
  bool blockOpen = false;  // any line since it
  size_t blockStart = 0;   // the line number of the block's first line
  size_t unpositioned = 0;  // sensors a block gives no position
  std::string firstUnpositioned;
  std::string_view lastLine;
  kw::core::FileCellTally unreadable;
  lines.Rewind();
  while (lines.Next(line)) {
    CutTrackerLine(line, cut, scratch);
    lastLine = line;
    const std::string& key = cut.key;
    int kind = -1;
    for (int k = 0; k < 4 && kind < 0; ++k)
      if (key.find(kKinds[k]) != std::string::npos) kind = k;
    if (!blockOpen) blockStart = LineNumberOf(text_, line);
    blockOpen = true;
    if (kind >= 0) inBlock = true;
    if (kind == 0) {
      const size_t j = sensorOf(kind, line);
      if (j == SIZE_MAX) continue;
      float* v = value(0, 3 * j);
      for (size_t k = 0; k < 3; ++k) v[k] = OrMissing(ValueAt(cut, k + 1, unreadable));
      v[3] = 0.0f;
      positioned[j] = true;
      seen[0] = true;
    } else if (kind == 1) {
      const size_t j = sensorOf(kind, line);
      if (j == SIZE_MAX) continue;
      const float x = ValueAt(cut, 1, unreadable), y = ValueAt(cut, 2, unreadable), z = ValueAt(cut, 3, unreadable),
                  w = ValueAt(cut, 4, unreadable);
      float* q = value(1, j);
      q[0] = OrMissing(x), q[1] = OrMissing(y), q[2] = OrMissing(z), q[3] = OrMissing(w);
      const float norm = w * w + x * x + y * y + z * z;
      const float k = norm > 0.0f ? 2.0f / norm : 0.0f;
      // Columns 2 and 3 of the quaternion's rotation matrix.
      const float c1[3] = {k * (x * y - w * z), 1.0f - k * (x * x + z * z), k * (y * z + w * x)};
      const float c2[3] = {k * (x * z + w * y), k * (y * z - w * x), 1.0f - k * (x * x + y * y)};
      float* zPoint = value(0, 3 * j + 1);
      float* xPoint = value(0, 3 * j + 2);
      // A quaternion with a missing value places no axis points.
      const bool whole = !std::isnan(norm);
      for (size_t i = 0; i < 3; ++i) {
        zPoint[i] = whole ? -10.0f * c2[i] : kMissing;
        xPoint[i] = whole ? 10.0f * c1[i] : kMissing;
      }
      zPoint[3] = xPoint[3] = 0.0f;
      seen[1] = true;
    } else if (kind == 2) {
      const size_t j = sensorOf(kind, line);
      if (j == SIZE_MAX) continue;
      float* m = value(2, j);
      for (size_t k = 0; k < 9; ++k) m[k] = OrMissing(ValueAt(cut, k + 1, unreadable));
      seen[2] = true;
    } else if (kind == 3) {
      const size_t j = sensorOf(kind, line);
      if (j == SIZE_MAX) continue;
      float* a = value(3, j);
      for (size_t k = 0; k < 3; ++k) a[k] = OrMissing(ValueAt(cut, k + 1, unreadable));
      seen[3] = true;
    } else if (key.find("end-frame") != std::string::npos) {
      for (auto& u : used) u.clear();
      for (size_t j = 0; j < s; ++j) {
        if (positioned[j]) continue;
        if (unpositioned++ == 0)
          firstUnpositioned = labels[3 * j] + " in the block of frame " + std::to_string(pointData.Frames() + 1) +
                              ", lines " + std::to_string(blockStart) + " to " +
                              std::to_string(LineNumberOf(text_, line));
      }
      std::fill(positioned.begin(), positioned.end(), false);
      inBlock = blockOpen = false;
      for (size_t i = 0; i < n; ++i) {
        float* v = value(0, i);
        v[3] = 0.0f;
        if (v[0] == kMissing || v[1] == kMissing || v[2] == kMissing) {
          v[0] = v[1] = v[2] = kMissing;
          v[3] = -1.0f;
        }
      }
      for (int k = 0; k < 4; ++k) {
        if (!seen[k]) continue;
        const size_t f = kinds[k]->AddFrame();
        for (size_t i = 0; i < counts[k]; ++i) std::copy_n(value(k, i), widths[k], kinds[k]->At(i, f));
      }
      clearBlock();
    } else if (key.find("time") == std::string::npos) {
      // A line of another key that holds a sensor's values (three numbers or more) is one whose
      // key is lost: it names no sensor.
      size_t numbers = 0;
      for (size_t i = 1; i < cut.values.size(); ++i) {
        float v = 0.0f;
        numbers += ReadFormatCell(cut.values[i], cut.format, v) == kw::core::FileCell::number ? 1 : 0;
      }
      if (numbers >= 3) unplaced.Add(text_, line, "names no sensor line (pos, quat, mat or ang)");
    }
  }
  if (const std::string warning = unplaced.Warning(); !warning.empty()) Warn(warning);
  if (unpositioned > 0)
    Warn(std::to_string(unpositioned) + (unpositioned == 1 ? " sensor position is" : " sensor positions are") +
         " not given in " + (unpositioned == 1 ? "its block" : "their blocks") + " (the first, " + firstUnpositioned +
         "): " + (unpositioned == 1 ? "its points are" : "their points are") + " missing");
  if (unreadable.Any()) Warn(unreadable.Warning("values"));
  // A block the end of the file cuts (no end-frame line after its values) is left out; an
  // end-frame line without its line end ends its block, said.
  if (inBlock) {
    Warn("the file ends inside the block of frame " + std::to_string(pointData.Frames() + 1) +
         ", before its end-frame line; the block is left out");
  } else if (const LastRow last = CheckLastRow(text_, lastLine, 0, 0, "the end of frame " + std::to_string(pointData.Frames()));
             last.unended) {
    Warn(last.warning);
  }
  SetFrameCount(static_cast<int32_t>(pointData.Frames()));
  return true;
}

// ============================== Trigno text ==============================

namespace {

// The titles of a Trigno title line: between tabs, or (in a line without tabs) another locale's
// semicolons or commas.
bool TrignoTitles(std::string_view line, std::vector<std::string_view>& titles) {
  titles.clear();
  const char separator = line.find('\t') != std::string_view::npos  ? '\t'
                         : line.find(';') != std::string_view::npos ? ';'
                                                                     : ',';
  for (size_t at; (at = line.find(separator)) != std::string_view::npos;) {
    titles.push_back(TrimmedView(line.substr(0, at)));
    line.remove_prefix(at + 1);
  }
  titles.push_back(TrimmedView(line));
  return true;
}

// The channel titles of a Trigno title line: "<any>: <name> [<unit>]" after the time title.
bool TrignoTitles(std::string_view line, std::vector<std::string>* labels) {
  std::vector<std::string_view> titles;
  TrignoTitles(line, titles);
  if (CountFilledFields(titles) < 2) return false;
  for (size_t i = 1; i < CountFilledFields(titles); ++i) {
    const std::string_view t = titles[i];
    const size_t colon = t.find(':');
    const size_t open = colon == std::string_view::npos ? colon : t.find('[', colon);
    const size_t close = open == std::string_view::npos ? open : t.find(']', open);
    if (close == std::string_view::npos) return false;
    if (labels != nullptr) {
      std::string name(TrimmedView(t.substr(colon + 1, open - colon - 1)));
      SpaceRunsToUnderscores(name);
      labels->push_back(name);
    }
  }
  return true;
}

}  // namespace

bool KWAsciiBasedC3DFile::IsTrignoTextFile() const {
  TextLines lines(text_);
  std::string_view title, row;
  if (!lines.Next(title) || !TrignoTitles(title, nullptr) || !lines.Next(row)) return false;
  double t = 0.0;
  return ParseDecimalComma(FirstFieldOf(row), t);
}

bool KWAsciiBasedC3DFile::ReadTrignoTextFile() {
  // A time and one value a channel at least.
  ReadInTabsAndPoints("", 2);
  TextLines lines(text_);
  std::string_view line;
  std::vector<std::string_view> fields;
  std::vector<std::string> labels;
  lines.Next(line);
  TrignoTitles(line, &labels);
  std::vector<double> times;
  std::vector<std::string_view> rows;
  while (lines.Next(line)) {
    SplitFields(line, FieldSplit::tabsAndBlanks, fields);
    double t = 0.0;
    if (!ParseDecimalComma(FieldAt(fields, 0), t)) return Refuse("a sample time is not a number");
    times.push_back(t);
    rows.push_back(line);
  }
  // A last row the end of the file cut short of its channels is left out.
  if (!rows.empty()) SplitFields(rows.back(), FieldSplit::tabsAndBlanks, fields);
  if (!rows.empty() && WholeRows(rows.size(), rows.back(), fields.size(), labels.size() + 1, "sample") < rows.size()) {
    rows.pop_back();
    times.pop_back();
  }
  double rate = 0.0;
  if (!RateOfStamps(times, rate)) return Refuse("it has fewer than two rows of distinct times to give its rate");
  if (static_cast<uint64_t>(rows.size()) * labels.size() > CellLimitForText(text_.size()))
    return Refuse("its rows and channels are more than its size can hold");
  SetPointRate(static_cast<float>(rate));
  SetAnalogRate(static_cast<float>(rate));
  SetIntParameter("POINT", "USED", 0);
  SetFloatParameter("POINT", "SCALE", -1.0f);
  SetStringParameter("POINT", "UNITS", "mm");
  c3dgroup analog;
  GetGroup("ANALOG", analog);
  const int32_t count = static_cast<int32_t>(labels.size());
  analog.SetStringArrayParameter("LABELS", "Analog Labels", labels);
  analog.SetStringArrayParameter("DESCRIPTIONS", "Analog Descriptions", labels);
  analog.SetFloatArrayParameter("SCALE", "Analog Scale", std::vector<float>(labels.size(), 1.0f), {count, 1});
  SetGroup(analog);
  SetIntParameter("ANALOG", "USED", count);
  SetFloatParameter("ANALOG", "GEN_SCALE", 1.0f);
  SetStringParameter("ANALOG", "FORMAT", "SIGNED");
  analogData.Reset(labels.size(), 1);
  analogData.Resize(rows.size());
  SampleCells cells(text_);
  for (size_t r = 0; r < rows.size(); ++r) {
    // The tabs around a row enclose its first and last cells: an empty cell is missing, counted.
    SplitRowFields(text_, rows[r], NumberFormat{}, fields);
    // Values past the channels have no place; a channel a row does not reach is missing in it, the
    // row said short (all of its values missing where blanks alone cut it).
    const bool short_ = fields.size() < labels.size() + 1 && !IsCutLastLine(text_, rows[r]);
    const bool unplaced = short_ && !cells.CutAtSeparators(rows[r], NumberFormat{});
    if (short_) cells.CountShort(rows[r], unplaced, fields.size());
    for (size_t c = 0; c < labels.size(); ++c)
      analogData.At(c, r)[0] = !unplaced && c + 1 < fields.size()
                                   ? cells.Read(fields[c + 1], rows[r], NumberFormat{}, kMissing, kMissing)
                                   : kMissing;
  }
  for (const std::string& warning : cells.Warnings("values", labels.size() + 1)) Warn(warning);
  analogSamplesPerFrame = 1;
  ResetAnalogGroup(count);
  SetFrameCount(static_cast<int32_t>(analogData.Frames()));
  return true;
}

}  // namespace kw::importers
