// The system's own signal text export read back as a motion file, and the P2D normal-data test.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/file_cells.h"
#include "core/number_text.h"
#include "core/sample_times.h"
#include "core/strings.h"
#include "data/signal_types.h"
#include "importers/ascii_import.h"
#include "importers/text_bytes.h"

namespace kw::importers {

using kw::data::kMissing;

namespace {

// Header and data rows are tab-separated (names may hold blanks); a row without a tab is split at
// blanks.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells) {
  SplitFields(line, line.find('\t') != std::string_view::npos ? FieldSplit::tabsOnly : FieldSplit::tabsAndBlanks,
              cells);
}

// The cells of a data row (a trimmed view into text) as it was written: the tabs the trimming took
// from its start and end enclose empty cells, so that a row whose ITEM or first value is empty
// keeps every other cell in its column.
void SplitRowCells(std::string_view text, std::string_view line, std::vector<std::string_view>& cells) {
  const std::string_view whole = WholeRow(text, line);
  if (whole.find('\t') == std::string_view::npos) return SplitCells(line, cells);
  cells.clear();
  for (size_t start = 0;;) {
    const size_t tab = whole.find('\t', start);
    cells.push_back(TrimmedView(whole.substr(start, tab == std::string_view::npos ? tab : tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
}

bool IsOneOf(std::string_view text, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (EqualsNoCase(text, n)) return true;
  return false;
}

// A component header cell, by the one component rule (X, Y, Z, R or a whole number from 0).
int32_t Component(std::string_view text) { return kw::core::ReadComponentText(std::string(text)); }

struct Header {
  std::vector<std::string_view> files, names, types, folders, components;
};

// The cells of header row (a trimmed view into text) after the ITEM column's, as it was written,
// when the trimming took an empty cell from either end (a column without a name first or last):
// the row of tabs holds a cell for each of the columns, its first (the ITEM column's) empty.
void KeepEmptyEndCells(std::string_view text, std::string_view row, size_t columns,
                       std::vector<std::string_view>& cells) {
  if (cells.size() == columns || row.find('\t') == std::string_view::npos) return;
  std::vector<std::string_view> whole;
  SplitRowCells(text, row, whole);
  if (whole.size() == columns + 1 && whole.front().empty()) cells.assign(whole.begin() + 1, whole.end());
}

// The five header rows; false when the text ends first.
bool ReadHeader(std::string_view text, TextLines& lines, Header& h) {
  std::string_view row[5];
  for (auto& r : row)
    if (!lines.Next(r)) return false;
  SplitFields(row[0], FieldSplit::tabsOnly, h.files);
  SplitCells(row[1], h.names);
  SplitCells(row[2], h.types);
  SplitCells(row[3], h.folders);
  SplitCells(row[4], h.components);
  // The component row begins with ITEM: a name for each column after it.
  if (!h.components.empty()) KeepEmptyEndCells(text, row[1], h.components.size() - 1, h.names);
  return true;
}

enum Kind { kPoint, kAnalog, kRotation, kEmg, kPressure, kKinds };
const char* const kKindGroups[kKinds] = {"POINT", "ANALOG", "ROTATION", "EMG", "PRESSURE"};
const char* const kKindTypes[kKinds] = {"TARGET", "ANALOG", "ROTATION", "EMG", "PRESSURE"};
const char* const kKindTimes[kKinds] = {"TIME", "ANALOGTIME", "ROTATIONTIME", "EMGTIME", "PRESSURETIME"};
const size_t kKindValues[kKinds] = {4, 0, 17, 0, 16};

int KindOfType(std::string_view type) {
  for (int k = 0; k < kKinds; ++k)
    if (EqualsNoCase(type, kKindTypes[k])) return k;
  return -1;
}

// The times a time column gives, each with its row (from 0): an empty cell is a row without a time,
// and the rows after it keep theirs.
struct Times {
  std::vector<double> times;
  std::vector<size_t> rows;
  int decimals = 0;  // the most any of its cells writes
  bool Empty() const { return times.empty(); }
  // The rows up to the last one that gives a time: the samples of its kind.
  size_t Samples() const { return rows.empty() ? 0 : rows.back() + 1; }
};

// Rate from sample times: the rows between the first and the last time over the time between
// them, to the precision the times are written with; -1 when it cannot be derived.
double RateFromTimes(const Times& t) {
  const std::vector<double>& times = t.times;
  if (times.size() < 2) return -1.0;
  const double rate = kw::core::RateOfWrittenTimes(times.front(), times.back(), t.rows.back() - t.rows.front(), t.decimals);
  return rate > 0.0 && rate < 1.0e7 ? rate : -1.0;
}

}  // namespace

bool KWAsciiBasedC3DFile::IsP2DNormalDataFile() const {
  TextLines lines(text_);
  std::string_view line;
  if (!lines.Next(line)) return false;
  std::vector<std::string_view> fields;
  SplitFields(line, FieldSplit::tabsAndBlanks, fields);
  if (CountFilledFields(fields) != 3 || fields.size() != 3) return false;
  double rows = 0.0, columns = 0.0;
  int64_t zero = 1;
  return ParseNumber(fields[0], rows) && rows > 0.0 && ParseNumber(fields[1], columns) && columns > 0.0 &&
         ParseInteger(fields[2], zero) && zero == 0;
}

bool KWAsciiBasedC3DFile::IsSignalTextFile() const {
  TextLines lines(text_);
  Header h;
  if (!ReadHeader(text_, lines, h)) return false;
  if (h.types.size() != h.names.size() || h.names.empty()) return false;
  for (std::string_view t : h.types) {
    if (!IsOneOf(t, {"ANALOG", "TARGET", "FRAME_NUMBERS", "P2D", "LINK_MODEL_BASED", "ROTATION", "DERIVED", "METRIC",
                     "EMG", "PRESSURE", "EVENT_LABEL"})) {
      return false;
    }
  }
  if (!EqualsNoCase(FieldAt(h.components, 0), "ITEM")) return false;
  for (size_t i = 1; i < h.components.size(); ++i)
    if (Component(h.components[i]) < 0) return false;
  return true;
}

bool KWAsciiBasedC3DFile::CheckSignalTextFile() const {
  TextLines lines(text_);
  Header h;
  if (!ReadHeader(text_, lines, h)) return false;
  for (std::string_view f : h.files)
    if (!EqualsNoCase(f, h.files.front())) return false;
  const size_t n = h.names.size();
  bool channel = false;
  for (size_t i = 0; i < h.types.size(); ++i) {
    if (!IsOneOf(h.types[i], {"TARGET", "ANALOG", "P2D", "FRAME_NUMBERS", "ROTATION", "EMG", "PRESSURE", "EVENT_LABEL"}))
      return false;
    const int kind = KindOfType(h.types[i]);
    channel = channel || ((kind == kPoint || kind == kAnalog || kind == kRotation) && !FieldAt(h.names, i).empty());
  }
  for (std::string_view f : h.folders)
    if (!EqualsNoCase(f, "ORIGINAL")) return false;
  if (h.components.size() != n + 1 || !EqualsNoCase(h.components[0], "ITEM")) return false;
  if (!channel) return false;
  for (size_t i = 1; i < h.components.size(); ++i)
    if (Component(h.components[i]) < 0) return false;
  return true;
}

bool KWAsciiBasedC3DFile::ReadSignalTextFile() {
  // Rows of another locale's decimal commas (a file saved again by a spreadsheet) read whole: a
  // row number and a time at least.
  ReadInTabsAndPoints("", 2);
  TextLines lines(text_);
  Header h;
  if (!ReadHeader(text_, lines, h)) return Refuse("it ends within its header");
  const size_t n = h.names.size();
  struct Column {
    std::string name;
    int kind = -1;      // channel kind, -1 for none
    int time = -1;      // the kind whose times it holds, -1 for none
    size_t channel = 0; // the channel of its kind it feeds
    int32_t component = 0;
  };
  std::vector<Column> columns(n);
  std::vector<std::string> labels[kKinds];
  // Of each kind: the channel of a name (lower-cased), the column of a channel's component.
  std::unordered_map<std::string, size_t> channelOf[kKinds];
  std::map<std::pair<size_t, int32_t>, size_t> columnOf[kKinds];
  for (size_t i = 0; i < n; ++i) {
    Column& c = columns[i];
    c.name = std::string(h.names[i]);
    // The export numbers the components of every type but TARGET from 1: the first value of an
    // ANALOG column is its component "1".
    c.component = std::max(ExportedComponentIndex(std::string(FieldAt(h.components, i + 1)),
                                                  SignalTypeFromName(std::string(TrimmedView(FieldAt(h.types, i))))),
                           0);
    for (int k = 0; k < kKinds; ++k)
      if (EqualsNoCase(c.name, kKindTimes[k])) c.time = k;
    if (c.time >= 0) continue;
    c.kind = KindOfType(FieldAt(h.types, i));
    if (c.kind < 0) continue;
    // Columns counted from ITEM's, 1.
    const std::string column = "column " + std::to_string(i + 2) + " (" + std::string(FieldAt(h.types, i)) +
                               "::" + c.name + "::" + std::string(FieldAt(h.components, i + 1)) + ")";
    if (c.name.empty()) {
      Warn(column + " has no name: its values are left out");
      c.kind = -1;
      continue;
    }
    // One case rule: names that differ only in case are one channel of their kind.
    std::vector<std::string>& list = labels[c.kind];
    const auto [found, added] = channelOf[c.kind].try_emplace(LowerCopy(c.name), list.size());
    c.channel = found->second;
    if (added) list.push_back(c.name);
    // A column that gives a component an earlier one gives already is left out: the first keeps
    // its values.
    const auto [earlier, first] = columnOf[c.kind].try_emplace({c.channel, c.component}, i);
    if (!first) {
      Warn(column + " is left out: column " + std::to_string(earlier->second + 2) +
           " gives the same component of this signal, and is kept");
      c.kind = -1;
      continue;
    }
    const size_t most = c.kind == kPoint ? 4 : c.kind == kRotation ? 17 : c.kind == kPressure ? 16 : 1u << 16;
    if (static_cast<size_t>(c.component) >= most) return Refuse("the column " + c.name + " names a component its kind lacks");
  }
  // The data rows and the sample times.
  std::vector<std::string_view> rows;
  Times times[kKinds];
  std::vector<std::string_view> cells;
  std::string_view line;
  while (lines.Next(line)) rows.push_back(line);
  // A last row the end of the file cut short of its columns is left out.
  if (!rows.empty()) {
    SplitRowCells(text_, rows.back(), cells);
    rows.resize(WholeRows(rows.size(), rows.back(), cells.size(), n + 1, "row"));
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    SplitRowCells(text_, rows[r], cells);
    for (size_t i = 0; i < n; ++i) {
      if (columns[i].time < 0) continue;
      const std::string_view cell = FieldAt(cells, i + 1);
      if (cell.empty() || EqualsNoCase(cell, "NODATA")) continue;
      double t = 0.0;
      if (!ParseNumber(cell, t)) return Refuse("the time \"" + std::string(cell.substr(0, 40)) + "\" is not a number");
      Times& kind = times[columns[i].time];
      kind.times.push_back(t);
      kind.rows.push_back(r);
      kind.decimals = std::max(kind.decimals, kw::core::WrittenDecimals(cell));
    }
  }
  size_t frameCount = 0;
  int timeKind = -1;
  for (int k : {kPoint, kAnalog, kEmg, kRotation, kPressure}) {
    if (!times[k].Empty()) {
      frameCount = times[k].Samples();
      timeKind = k;
      break;
    }
  }
  // The export writes a time column only when asked (FRAME_NUMBERS::TIME among its signals).
  if (timeKind < 0)
    return Refuse("it has no time column (TIME, ANALOGTIME, ...) to give its rates; an Export_Data_To_Ascii_File "
                  "that opens again exports the FRAME_NUMBERS signal TIME with its signals");
  double rates[kKinds];
  for (int k = 0; k < kKinds; ++k) rates[k] = RateFromTimes(times[k]);
  if (rates[timeKind] <= 0.0)
    return Refuse("its " + std::string(kKindTimes[timeKind]) + " column does not give a rate (two increasing times)");
  double pointRate = rates[kPoint] > 0.0 ? rates[kPoint] : rates[timeKind];
  if (rates[kAnalog] <= 0.0 && !labels[kAnalog].empty()) rates[kAnalog] = pointRate;
  // EMG without its own times takes the analog rate when it has two or more channels; else it
  // has no rate and is dropped below.
  if (rates[kEmg] <= 0.0 && labels[kEmg].size() >= 2) rates[kEmg] = rates[kAnalog];
  if (rates[kRotation] <= 0.0) rates[kRotation] = pointRate;
  if (rates[kPressure] <= 0.0) rates[kPressure] = pointRate;
  // The frames run at the point rate; a kind of another rate holds a whole number of samples per frame.
  if (rates[kPoint] <= 0.0) {
    pointRate = rates[timeKind];
    frameCount = times[timeKind].Samples();
  }
  size_t ratio[kKinds] = {1, 1, 1, 1, 1};
  for (int k = kAnalog; k < kKinds; ++k) {
    if (labels[k].empty()) continue;
    const double r = rates[k] / pointRate;
    if (!(r >= 1.0) || std::fabs(r - std::round(r)) > 1e-6 * r) {
      if (k == kEmg) {
        Warn(rates[k] > 0.0 ? "its EMG columns were dropped: their rate " + FormatStdString("%g", rates[k]) +
                                  " Hz is no whole multiple of the point rate"
                            : std::string("its EMG columns were dropped: no EMGTIME column gives their rate"));
        labels[k].clear();
        continue;
      }
      return Refuse(std::string("its ") + kKindTypes[k] + " rate " + FormatStdString("%g", rates[k]) +
                    " Hz is no whole multiple of its point rate " + FormatStdString("%g", pointRate) + " Hz");
    }
    ratio[k] = static_cast<size_t>(std::round(r));
  }
  if (rates[timeKind] != pointRate && timeKind != kPoint) {
    // Only a kind's own times: frames of that kind grouped at the point rate.
    frameCount = times[timeKind].Samples() / ratio[timeKind];
  }
  uint64_t cells64 = 0;
  for (int k = 0; k < kKinds; ++k)
    cells64 += static_cast<uint64_t>(frameCount) * labels[k].size() * std::max<size_t>(ratio[k], 1);
  if (cells64 > CellLimitForText(text_.size())) return Refuse("its frames and channels are more than its size can hold");

  // Parameters.
  SetPointScale(-1.0f);
  c3dgroup group;
  GetGroup("POINT", group);
  if (!labels[kPoint].empty()) {
    group.SetStringArrayParameter("LABELS", "Point Labels", labels[kPoint]);
    group.SetStringArrayParameter("DESCRIPTIONS", "Point Descriptions", labels[kPoint]);
  }
  SetGroup(group);
  SetIntParameter("POINT", "USED", static_cast<int32_t>(labels[kPoint].size()));
  SetFloatParameter("POINT", "SCALE", -1.0f);
  // The export writes the coordinates as the signal table holds them, in metres.
  SetStringParameter("POINT", "UNITS", "m");
  pointCount = static_cast<int32_t>(labels[kPoint].size());
  for (int k : {kAnalog, kEmg}) {
    const std::string g = kKindGroups[k];
    const std::string title = k == kAnalog ? "Analog" : "EMG";
    GetGroup(g, group);
    if (!labels[k].empty()) {
      const int32_t count = static_cast<int32_t>(labels[k].size());
      group.SetStringArrayParameter("LABELS", title + " Labels", labels[k]);
      group.SetStringArrayParameter("DESCRIPTIONS", title + " Descriptions", labels[k]);
      group.SetFloatArrayParameter("SCALE", k == kAnalog ? "Analog Scale" : "Emg Scale",
                                   std::vector<float>(labels[k].size(), 1.0f), {count, 1});
      group.SetStringArrayParameter("UNITS", k == kAnalog ? "Analog Units" : "Emg Units",
                                    std::vector<std::string>(labels[k].size(), "V"));
    }
    SetGroup(group);
    SetIntParameter(g, "USED", static_cast<int32_t>(labels[k].size()));
    if (!labels[k].empty()) {
      SetFloatParameter(g, "GEN_SCALE", 1.0f);
      SetStringParameter(g, "FORMAT", "SIGNED");
    }
  }
  for (int k : {kRotation, kPressure}) {
    const std::string title = k == kRotation ? "Rotation" : "Pressure";
    GetGroup(kKindGroups[k], group);
    if (!labels[k].empty()) {
      group.SetStringArrayParameter("LABELS", title + " Labels", labels[k]);
      group.SetStringArrayParameter("DESCRIPTIONS", title + " Descriptions", labels[k]);
    }
    SetGroup(group);
  }

  // Frames: row r (from 0) of a kind of ratio q is sample r % q of frame r / q.
  FrameData* kinds[kKinds] = {&pointData, &analogData, &rotationData, &emgData, &pressureData};
  for (int k = 0; k < kKinds; ++k) {
    if (labels[k].empty()) continue;
    const size_t values = kKindValues[k] != 0 ? kKindValues[k] : ratio[k];
    kinds[k]->Reset(labels[k].size(), values);
    kinds[k]->Resize(frameCount);
  }
  // An empty cell and NODATA are the export's missing value; any other cell that is no number is
  // missing too, and counted.
  kw::core::FileCellTally unreadable;
  // A row short of the cells of its columns: the values it lacks are missing, said; all of them
  // where blanks alone cut it.
  SampleCells shortRows(text_);
  for (size_t r = 0; r < rows.size(); ++r) {
    SplitRowCells(text_, rows[r], cells);
    const bool short_ = cells.size() < n + 1 && !IsCutLastLine(text_, rows[r]);
    if (short_) {
      const bool unplaced = !shortRows.CutAtSeparators(rows[r], NumberFormat{});
      shortRows.CountShort(rows[r], unplaced, cells.size());
      if (unplaced) cells.resize(std::min<size_t>(cells.size(), 1));
    }
    for (size_t i = 0; i < n; ++i) {
      const Column& c = columns[i];
      if (c.kind < 0 || labels[c.kind].empty()) continue;
      const size_t q = ratio[c.kind];
      const size_t frame = r / q;
      if (frame >= frameCount) continue;
      const std::string_view cell = FieldAt(cells, i + 1);
      float v = kMissing;
      if (const kw::core::FileCell kind = kw::core::ReadFileCell(cell, v);
          kind != kw::core::FileCell::number) {
        v = kMissing;
        if (kw::core::IsCountedMissing(kind))
          unreadable.Count(kind, cell, unreadable.FirstOf(kind) ? LineNumberOf(text_, rows[r]) : 0);
      }
      FrameData& data = *kinds[c.kind];
      const size_t slot = static_cast<size_t>(c.component) + (c.kind == kPoint || c.kind == kRotation || c.kind == kPressure ? 0 : r % q);
      if (slot < data.Width()) data.At(c.channel, frame)[slot] = v;
    }
  }
  // Rows that a kind's series lacks are missing.
  for (size_t f = rows.size(); f < frameCount; ++f) {
    for (int k : {kPoint, kRotation})
      if (!labels[k].empty())
        for (size_t i = 0; i < kinds[k]->Items(); ++i) kinds[k]->At(i, f)[0] = kMissing;
  }
  if (!labels[kPoint].empty())
    for (size_t f = 0; f < frameCount; ++f) MarkMissingPoints(pointData, f);
  if (!labels[kRotation].empty())
    for (size_t f = 0; f < frameCount; ++f) MarkMissingPoints(rotationData, f);
  if (unreadable.Any()) Warn(unreadable.Warning("values"));
  for (const std::string& warning : shortRows.Warnings("values", n + 1)) Warn(warning);

  SetFrameCount(static_cast<int32_t>(std::min<size_t>(frameCount, INT32_MAX)));
  SetPointRate(static_cast<float>(pointRate));
  SetAnalogRate(static_cast<float>(rates[kAnalog]));
  analogSamplesPerFrame = static_cast<int32_t>(ratio[kAnalog]);
  ResetAnalogGroup(static_cast<int32_t>(labels[kAnalog].size()));
  SetRotationUsed(static_cast<int32_t>(labels[kRotation].size()));
  SetRotationRate(static_cast<float>(rates[kRotation]));
  SetEmgUsed(static_cast<int32_t>(labels[kEmg].size()));
  SetEmgRate(static_cast<float>(rates[kEmg]));
  SetPressureUsed(static_cast<int32_t>(labels[kPressure].size()));
  SetPressureRate(static_cast<float>(rates[kPressure]));
  CompleteParameters();
  return true;
}

}  // namespace kw::importers
