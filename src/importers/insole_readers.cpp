#include "importers/insole_readers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/file_cells.h"
#include "core/header_numbers.h"
#include "core/strings.h"
#include "importers/ascii_import.h"
#include "importers/text_bytes.h"

namespace kw::importers {

namespace {

// The lines of a text as a text-mode stream reads them: a line ends at LF, a CR just before the LF
// is dropped, every other byte is kept. Once the end is reached every further read fails.
class StreamLines {
 public:
  explicit StreamLines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (ended_ || pos_ >= text_.size()) {
      ended_ = true;
      line = {};
      return false;
    }
    const char* start = text_.data() + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', text_.size() - pos_));
    const size_t length = lf != nullptr ? static_cast<size_t>(lf - start) : text_.size() - pos_;
    line = std::string_view(start, length);
    if (lf != nullptr && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ += length + (lf != nullptr ? 1 : 0);
    return true;
  }
  size_t Position() const { return pos_; }
  std::string_view Rest() const { return text_.substr(std::min(pos_, text_.size())); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool ended_ = false;
};

bool Contains(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

bool IsInsoleBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

const char* SkipInsoleBlanks(const char* p, const char* end) {
  while (p < end && IsInsoleBlank(*p)) ++p;
  return p;
}

constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A pressure field: read as atof reads it, stored as a float; an empty field and a value that is not
// finite are missing, counted (the first of each kind with its line of text). Plain decimals of up
// to 15 digits are read in one pass (the quotient of two exact doubles rounds as from_chars does).
float PressureValue(const char* p, const char* end, kw::core::FileCellTally& tally, std::string_view text) {
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
  uint64_t mantissa = 0;
  int digits = 0, fraction = 0;
  while (q < end && *q >= '0' && *q <= '9' && digits < 15) {
    mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
    ++digits;
  }
  if (q < end && *q == '.') {
    ++q;
    while (q < end && *q >= '0' && *q <= '9' && digits < 15) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
      ++digits;
      ++fraction;
    }
  }
  if (q == end && digits > 0) {
    const double value = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    return static_cast<float>(negative ? -value : value);
  }
  // Any other form by the rule for cells: one no number holds is missing, counted.
  float value = 0.0f;
  const kw::core::FileCell kind = kw::core::ReadFileCell(std::string_view(p, static_cast<size_t>(end - p)), value);
  if (kind == kw::core::FileCell::number) return value;
  const kw::core::FileCell counted = kind == kw::core::FileCell::empty || kw::core::IsCountedMissing(kind)
                                         ? kind
                                         : kw::core::FileCell::notANumber;
  tally.Count(counted, std::string_view(p, static_cast<size_t>(end - p)),
              tally.FirstOf(counted) ? LineNumberOf(text, std::string_view(p, 0)) : 0);
  return kInsoleMissing;
}

// The fields of a line split at tabs, empty fields left out unless kept.
void TabFields(std::string_view line, std::vector<std::string_view>& fields, bool keepEmpty = false) {
  fields.clear();
  size_t start = 0;
  while (start <= line.size()) {
    size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) tab = line.size();
    if (tab > start || keepEmpty) fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// A one-insole row's time and pressures by their places: the file may write an empty field after
// the time and a tab after the last pressure, which a row of more fields than that holds are taken
// to be; any other empty field is a pressure's (missing). False for a line of no field (empty, or
// tabs alone), which is no row.
bool PlacedInsoleFields(std::string_view line, size_t sensors, std::vector<std::string_view>& fields) {
  TabFields(line, fields, true);
  if (std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return TrimmedView(f).empty(); })) return false;
  if (fields.size() > sensors + 1 && TrimmedView(fields[1]).empty()) fields.erase(fields.begin() + 1);
  while (fields.size() > sensors + 1 && TrimmedView(fields.back()).empty()) fields.pop_back();
  return true;
}

// The sensor count of an insole line: the text between its last two commas, a whole count by the
// rule for header numbers; false with the reason when it is none.
bool SensorCountOf(std::string_view line, const char* insole, int32_t& count, std::string& error) {
  count = 0;
  const size_t last = line.rfind(',');
  const size_t before = last == std::string_view::npos || last == 0 ? std::string_view::npos : line.rfind(',', last - 1);
  if (before == std::string_view::npos) {
    error = FormatStdString("its %s line gives no sensor count between two commas", insole);
    return false;
  }
  const std::string_view text = line.substr(before + 1, last - before - 1);
  int64_t value = 0;
  if (!kw::core::ReadHeaderCount(text, value)) {
    error = kw::core::HeaderFieldReason(std::string(insole) + " sensor count", text, kw::core::HeaderKind::count);
    return false;
  }
  count = static_cast<int32_t>(value);
  return true;
}

struct InsoleTimes {
  bool seen = false;
  double total = 0.0;
  double interval = 0.0;
};

// The "total times" line: the total time begins at the 20th character of its first field, the
// sample interval at the 23rd character of its second.
bool ReadTotalTimes(std::string_view line, InsoleTimes& times, std::string& error) {
  std::vector<std::string_view> fields;
  TabFields(line, fields);
  if (fields.size() < 2 || fields[0].size() <= 19 || fields[1].size() <= 22) {
    error = "its \"total times\" line is too short to hold the total time and the sample interval";
    return false;
  }
  times.seen = true;
  // Each the whole rest of its field, by the rule for header numbers.
  const std::string_view total = fields[0].substr(19), interval = fields[1].substr(22);
  if (!kw::core::ReadHeaderNumber(total, kw::core::HeaderKind::number, times.total)) {
    error = kw::core::HeaderFieldReason("total time", total, kw::core::HeaderKind::number);
    return false;
  }
  if (!kw::core::ReadHeaderNumber(interval, kw::core::HeaderKind::number, times.interval)) {
    error = kw::core::HeaderFieldReason("sample interval", interval, kw::core::HeaderKind::number);
    return false;
  }
  if (!(times.interval > 0.0) || !std::isfinite(times.interval)) {
    error = "its sample interval is not a time above 0";
    return false;
  }
  const double rate = std::round(1.0 / times.interval);
  if (rate < 1.0 || rate > 1.0e6) {
    error = FormatStdString("its sample interval of %g s gives no sample rate of 1 Hz or more", times.interval);
    return false;
  }
  return true;
}

bool CheckSensorCount(int32_t count, const char* insole, std::string& error) {
  if (count >= 1 && count <= kMaxInsoleSensors) return true;
  error = FormatStdString("its %s has %d sensors; an insole has 1 to %d", insole, count, kMaxInsoleSensors);
  return false;
}

// The lines of a text that hold more than blanks.
size_t FilledLines(std::string_view text) {
  size_t lines = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = lf != nullptr ? lf : end;
    if (SkipInsoleBlanks(p, stop) < stop) ++lines;
    p = stop + 1;
  }
  return lines;
}

// The frame count and rate of the times, bounded by the data lines that follow and by what the
// text's size can hold for the sensors.
bool FramesAndRate(const InsoleTimes& times, std::string_view data, size_t textSize, int32_t sensors, int32_t& frames,
                   int32_t& rate, std::string& error) {
  // The samples the total time holds: a quotient within a millionth of a whole number is that number
  // (0.29 s at 0.01 s is 29 samples, though the binary quotient lies just below 29); any other is
  // truncated.
  const double quotient = times.total / times.interval;
  const double nearest = std::round(quotient);
  const double count = std::fabs(quotient - nearest) <= 1e-6 * std::max(1.0, nearest) ? nearest : std::trunc(quotient);
  if (!(count >= 1.0)) {
    error = "its \"total times\" line gives no frames";
    return false;
  }
  const size_t lines = FilledLines(data);
  if (count > static_cast<double>(lines)) {
    error = FormatStdString("its \"total times\" line gives %.0f frames, but %zu data lines follow", count, lines);
    return false;
  }
  if (static_cast<uint64_t>(count) * static_cast<uint64_t>(sensors) > CellLimitForText(textSize)) {
    error = "it claims more samples than its size can hold";
    return false;
  }
  frames = static_cast<int32_t>(count);
  rate = static_cast<int32_t>(std::round(1.0 / times.interval));
  return true;
}

void AllocatePressures(InsolePressures& side, int32_t sensors, int32_t frames) {
  side.sensors = sensors;
  side.frames = frames;
  side.values.assign(static_cast<size_t>(sensors) * static_cast<size_t>(frames), kInsoleMissing);
}

}  // namespace

bool ReadCombinedInsoleText(std::string_view text, InsoleRecording& recording, std::string& error) {
  recording = InsoleRecording();
  StreamLines lines(text);
  std::string_view line;
  bool left = false, right = false;
  int32_t leftCount = 0, rightCount = 0;
  InsoleTimes times;
  while (lines.Next(line)) {
    if (left && right) break;  // the line after both insole lines is dropped
    if (Contains(line, "left insole:")) {
      if (!SensorCountOf(line, "left insole", leftCount, error)) return false;
      left = true;
    } else if (Contains(line, "right insole:")) {
      if (!SensorCountOf(line, "right insole", rightCount, error)) return false;
      right = true;
    } else if (Contains(line, "total times")) {
      if (!ReadTotalTimes(line, times, error)) return false;
    }
  }
  if (!left || !right) {
    error = "it lacks its \"left insole:\" or its \"right insole:\" line";
    return false;
  }
  if (!times.seen) {
    error = "it has no \"total times\" line before its insole lines";
    return false;
  }
  if (!CheckSensorCount(leftCount, "left insole", error) || !CheckSensorCount(rightCount, "right insole", error))
    return false;
  // The column titles, and the line after them.
  size_t dataStart = lines.Position();
  while (lines.Next(line) && Contains(line, "time[secs]")) dataStart = lines.Position();
  int32_t frames = 0;
  if (!FramesAndRate(times, text.substr(std::min(dataStart, text.size())), text.size(), leftCount + rightCount, frames,
                     recording.rate, error))
    return false;
  AllocatePressures(recording.left, leftCount, frames);
  AllocatePressures(recording.right, rightCount, frames);

  // Tokens separated by tabs; a token holding a line feed ends the row (the rest of it, the next
  // row's time, is not stored; a value before the line feed is lost with it).
  const std::string_view data = lines.Rest();
  const char* p = data.data();
  const char* end = p + data.size();
  const size_t lc = static_cast<size_t>(leftCount), rc = static_cast<size_t>(rightCount);
  float* leftValues = recording.left.values.data();
  float* rightValues = recording.right.values.data();
  size_t column = 0, row = 0;
  const size_t rows = static_cast<size_t>(frames);
  kw::core::FileCellTally unreadable;
  while (p < end && row < rows) {
    const auto* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
    if (tab == nullptr) tab = end;
    if (std::memchr(p, '\n', static_cast<size_t>(tab - p)) != nullptr) {
      ++row;
      column = 1;
    } else {
      if (column > 0 && column <= lc) {
        leftValues[row * lc + column - 1] = PressureValue(p, tab, unreadable, text);
      } else if (column > lc && column - lc - 1 < rc) {
        rightValues[row * rc + column - lc - 1] = PressureValue(p, tab, unreadable, text);
      }
      ++column;
    }
    p = tab + 1;
  }
  // A last row the end of the file cut short of its time and pressures is left out (its samples
  // missing); one that holds them all is kept.
  if (row < rows && EndsWithoutLineEnd(data)) {
    const size_t lf = data.rfind('\n');
    const std::string_view lastLine = TrimmedView(data.substr(lf == std::string_view::npos ? 0 : lf + 1));
    const LastRow last = CheckLastRow(text, lastLine, column, 1 + lc + rc, "frame " + std::to_string(row + 1), false);
    if (!last.keep) {
      std::fill_n(leftValues + row * lc, lc, kInsoleMissing);
      std::fill_n(rightValues + row * rc, rc, kInsoleMissing);
    }
    if (last.unended) recording.warnings.push_back(last.warning);
  }
  if (unreadable.Any()) recording.warnings.push_back(unreadable.Warning("pressures"));
  return true;
}

bool ReadSingleInsoleText(std::string_view text, InsolePressures& side, int32_t& rate,
                          std::vector<std::string>& warnings, std::string& error) {
  side = InsolePressures();
  warnings.clear();
  StreamLines lines(text);
  std::string_view line;
  bool seen = false;
  int32_t count = 0;
  InsoleTimes times;
  while (lines.Next(line)) {
    if (seen) break;  // the line after the insole line is dropped
    if (Contains(line, " insole:")) {
      if (!SensorCountOf(line, "insole", count, error)) return false;
      seen = true;
    } else if (Contains(line, "total times")) {
      if (!ReadTotalTimes(line, times, error)) return false;
    }
  }
  if (!seen) {
    error = "it has no insole line";
    return false;
  }
  if (!times.seen) {
    error = "it has no \"total times\" line before its insole line";
    return false;
  }
  if (!CheckSensorCount(count, "insole", error)) return false;
  // Up to and including the column titles.
  while (lines.Next(line) && !Contains(line, "time[secs]")) {
  }
  int32_t frames = 0;
  int32_t fileRate = 0;
  if (!FramesAndRate(times, lines.Rest(), text.size(), count, frames, fileRate, error)) return false;
  AllocatePressures(side, count, frames);
  rate = fileRate;
  std::vector<std::string_view> fields;
  size_t row = 0;
  const size_t sensors = static_cast<size_t>(count);
  kw::core::FileCellTally unreadable;
  while (row < static_cast<size_t>(frames) && lines.Next(line)) {
    if (!PlacedInsoleFields(line, sensors, fields)) continue;
    // A last row the end of the file cut short of its time and pressures is left out.
    const bool cut = IsCutLastLine(text, TrimmedView(line));
    if (cut) {
      const LastRow last =
          CheckLastRow(text, TrimmedView(line), fields.size(), sensors + 1, "frame " + std::to_string(row + 1), false);
      warnings.push_back(last.warning);
      if (!last.keep) break;
    }
    for (size_t k = 1; k <= sensors; ++k) {
      if (k < fields.size()) {
        side.values[row * sensors + k - 1] =
            PressureValue(fields[k].data(), fields[k].data() + fields[k].size(), unreadable, text);
      } else if (!cut) {
        // A row short of its pressures lacks its last ones: missing, counted as empty cells.
        unreadable.Count(kw::core::FileCell::empty, {},
                         unreadable.FirstOf(kw::core::FileCell::empty) ? LineNumberOf(text, line) : 0);
      }
    }
    ++row;
  }
  if (unreadable.Any()) warnings.push_back(unreadable.Warning("pressures"));
  return true;
}

bool ReadSoleDefinitionText(std::string_view text, int32_t sensors, SoleDefinition& definition, std::string& error) {
  definition = SoleDefinition();
  if (sensors < 1 || sensors > kMaxInsoleSensors) {
    error = FormatStdString("%d sensors were asked for; an insole has 1 to %d", sensors, kMaxInsoleSensors);
    return false;
  }
  definition.areas.assign(static_cast<size_t>(sensors), 0);
  definition.sensors.assign(static_cast<size_t>(sensors), InsoleSensorOutline());
  // The file gives each point y then x, and its third and fourth points are the outline's fourth
  // and third corners.
  constexpr size_t kSlotOfToken[10] = {1, 0, 3, 2, 7, 6, 5, 4, 9, 8};
  StreamLines lines(text);
  std::string_view line;
  bool areaLine = true;
  int32_t sensor = 0;
  while (sensor < sensors && lines.Next(line)) {
    const char* end = line.data() + line.size();
    if (SkipInsoleBlanks(line.data(), end) == end) {
      areaLine = false;  // an empty line makes the next one a coordinate line
      continue;
    }
    const size_t s = static_cast<size_t>(sensor);
    // A last line the end of the file cuts leaves its sensor out: an area line (the coordinates
    // never come), or a coordinate line short of its ten integers.
    const bool unended = IsCutLastLine(text, line);
    if (unended && areaLine) {
      definition.areas[s] = 0;
      definition.warnings.push_back(
          CutRowWarning(text, TrimmedView(line), "sensor " + std::to_string(sensor + 1)));
      break;
    }
    if (areaLine) {
      std::string_view word = line.substr(0, line.find_last_not_of(" \t\r\f\v") + 1);
      const size_t blank = word.find_last_of(" \t");
      if (blank != std::string_view::npos) word.remove_prefix(blank + 1);
      int64_t area = 0;
      if (!kw::core::ReadHeaderCount(word, area)) {
        error = FormatStdString("the area of its sensor %d, \"%s\", is no whole number from 0 to 2147483647",
                                sensor + 1, std::string(word.substr(0, 40)).c_str());
        return false;
      }
      definition.areas[s] = static_cast<int32_t>(area);
      areaLine = false;
      continue;
    }
    size_t token = 0;
    const char* p = line.data();
    while (token < 10) {
      p = SkipInsoleBlanks(p, end);
      if (p == end) break;
      const char* stop = p;
      while (stop < end && !IsInsoleBlank(*stop)) ++stop;
      // A whole integer ("12abc" and "1.5" are none).
      int64_t value = 0;
      if (!kw::core::ReadHeaderInteger(std::string_view(p, static_cast<size_t>(stop - p)), value) ||
          std::string_view(p, static_cast<size_t>(stop - p)).find('.') != std::string_view::npos)
        break;
      definition.sensors[s].values[kSlotOfToken[token++]] = static_cast<int32_t>(value);
      p = stop;
    }
    if (unended) {
      const LastRow last =
          CheckLastRow(text, TrimmedView(line), token, 10, "sensor " + std::to_string(sensor + 1), false);
      definition.warnings.push_back(last.warning);
      if (!last.keep) {
        definition.areas[s] = 0;
        definition.sensors[s] = InsoleSensorOutline();
        break;
      }
    }
    if (token < 10) {
      error = FormatStdString("the coordinate line of its sensor %d holds %zu integers; ten are needed", sensor + 1,
                              token);
      return false;
    }
    ++sensor;
    areaLine = true;
  }
  definition.read = sensor;
  if (sensor == 0) {
    error = "it gives no sensor";
    return false;
  }
  return true;
}

}  // namespace kw::importers
