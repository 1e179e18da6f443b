#include "importers/lab_text_readers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/file_cells.h"
#include "core/header_numbers.h"
#include "core/strings.h"
#include "importers/analog_readers.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"
#include "importers/trimmed_lines.h"

namespace kw::importers {

namespace {

// The refusal of a header number that breaks the one rule for header numbers.
std::string HeaderError(std::string_view field, std::string_view text, kw::core::HeaderKind kind) {
  return "\tError! Processing aborted because " + kw::core::HeaderFieldReason(field, text, kind);
}


constexpr std::string_view kDataNotFound = "DATA_NOT_FOUND";

// The missing sample of the trials' signals.
constexpr float kLabMissingSample = -999999.0f;

// The sample rows of a file in a form (the text's own once read in tabs or commas and points), by
// the rule for cells: each row cut as it was written (the tabs around it enclose its first and
// last cells); a cell's number, 0 for DATA_NOT_FOUND, and missing for an empty cell, nan, inf, a
// number beyond a float and text, counted; a row short of fields lacks its last values (all of
// them where blanks alone cut it), said.
class LabRows {
 public:
  LabRows(std::string_view text, NumberFormat format) : cells_(text), text_(text), format_(format) {}
  // The fields of a row; needed is the fields of a whole row.
  const std::vector<std::string_view>& Cut(std::string_view line, size_t needed) {
    line_ = line;
    SplitRowFields(text_, line, format_, fields_);
    unplaced_ = false;
    if (fields_.size() < needed) {
      unplaced_ = !cells_.CutAtSeparators(line, format_);
      cells_.CountShort(line, unplaced_, fields_.size());
    }
    return fields_;
  }
  // All values of the row cut last are missing (a row whose fields cannot be placed).
  void Unplace() {
    unplaced_ = true;
    cells_.CountLong(line_);
  }
  // The value of field i of the row cut last.
  float Value(size_t i) {
    if (unplaced_ || i >= fields_.size()) return kLabMissingSample;
    return cells_.Read(fields_[i], line_, format_, 0.0f, kLabMissingSample);
  }
  void Warn(std::vector<std::string>& warnings, const std::string& prefix, size_t needed) const {
    for (const std::string& w : cells_.Warnings("sample values", needed)) warnings.push_back(prefix + w);
  }

 private:
  SampleCells cells_;
  std::string_view text_;
  NumberFormat format_;
  std::vector<std::string_view> fields_;
  std::string_view line_;
  bool unplaced_ = false;
};

size_t CountTabFields(std::string_view line) {
  return line.empty() ? 0 : static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
}

// Whether a last line without a line end is left out (short of the needed fields); its warning
// goes to warnings either way, after prefix.
bool LeftOutLastLine(std::string_view text, std::string_view line, size_t fields, size_t needed, size_t sample,
                     const std::string& prefix, std::vector<std::string>& warnings) {
  if (!IsCutLastLine(text, line)) return false;
  const LastRow last = CheckLastRow(text, line, fields, needed, "sample " + std::to_string(sample));
  if (last.unended) warnings.push_back(prefix + last.warning);
  return !last.keep;
}

// The most values a file's sample lines can give: a line holds a field, and a separator, per value;
// lines far shorter than the channels they feed are refused before they are padded out.
size_t ValueBudget(std::string_view text) { return 2 * text.size() + 65536; }

std::vector<std::vector<float>> Channels(size_t count, size_t sampleLimit, std::string_view text) {
  std::vector<std::vector<float>> channels(count);
  const size_t reserve = std::min(sampleLimit, ValueBudget(text) / std::max<size_t>(count, 1) + 1);
  for (std::vector<float>& c : channels) c.reserve(reserve);
  return channels;
}

// False, with the refusal, when one more line of values for count channels would pass the budget.
bool WithinBudget(size_t lines, size_t count, std::string_view text, std::string& error) {
  if ((lines + 1) * count <= ValueBudget(text)) return true;
  error = "\tError! Processing aborted because the sample lines hold far fewer values than the file's " +
          std::to_string(count) + " channels";
  return false;
}

// The channel names of a title row: its tab fields 1 to the last one that holds a name, and as
// many more as the first sample line has values past them; a field without a name (an unnamed
// channel between named ones or after them) gets the default label A001, A002 ...
std::vector<std::string> TitledChannels(std::string_view row, std::string_view firstSample) {
  std::vector<std::string_view> fields, values;
  SplitFields(row, FieldSplit::tabsOnly, fields);
  SplitFields(firstSample, FieldSplit::tabsOnly, values);
  const size_t columns = std::max(CountFilledFields(fields), CountFilledFields(values));
  std::vector<std::string> names;
  for (size_t k = 1; k < columns; ++k) {
    const std::string_view name = FieldAt(fields, k);
    names.emplace_back(name.empty() ? NumberedChannelLabel("A", static_cast<int64_t>(k)) : std::string(name));
  }
  return names;
}

// The line after the reader's position (empty at the end of the text).
std::string_view PeekLine(TrimmedLineReader lines) {
  std::string_view line;
  while (lines.ReadTrimmedLine(line) && line.empty()) {
  }
  return line;
}

}  // namespace

// ===================================== ".anc" =====================================

bool ParseQuenvarText(std::string_view text, size_t sampleLimit, QuenvarFile& file, std::string& error) {
  file = QuenvarFile();
  std::string normalized;
  text = TextInTabsAndPoints(text, "", 2, normalized);
  TrimmedLineReader lines(text);
  std::string_view line;
  if (!lines.ReadTrimmedLine(line)) {
    error = "Couldn't read the file header rows";
    return false;
  }
  const std::string first = RemoveQuotesAndBlanks(line);
  file.timeColumn = EqualsNoCase(GetTabField(first, 0), "time");
  if (file.timeColumn) {
    file.names = TitledChannels(first, PeekLine(lines));
    std::string_view second, third;
    double t0 = 0.0, t1 = 0.0;
    if (lines.ReadTrimmedLine(second) && lines.ReadTrimmedLine(third)) {
      // The rate comes from the two times: each the whole field, a number.
      const std::string firstTime(GetTabField(RemoveQuotesAndBlanks(second), 0));
      const std::string secondTime(GetTabField(RemoveQuotesAndBlanks(third), 0));
      for (const std::string* time : {&firstTime, &secondTime}) {
        double value = 0.0;
        if (!kw::core::ReadHeaderNumber(*time, kw::core::HeaderKind::number, value)) {
          error = HeaderError("time", *time, kw::core::HeaderKind::number) + ", which the rate is taken from";
          return false;
        }
        (time == &firstTime ? t0 : t1) = value;
      }
    }
    if (!(t1 > t0) || !std::isfinite(1.0 / (t1 - t0))) {
      error = "\tError! Processing aborted because the times of the second and third lines do not increase";
      return false;
    }
    file.rate = 1.0 / (t1 - t0);
    lines.Rewind();
    lines.ReadTrimmedLine(line);
  } else {
    for (int i = 0; i < 2; ++i) {
      if (!lines.ReadTrimmedLine(line)) {
        error = "Couldn't read the file header rows";
        return false;
      }
    }
    auto seek = [&](std::string_view key, const char* failure) {
      while (lines.ReadTrimmedLine(line))
        if (EqualsNoCase(TrimmedView(GetTabField(line, 0)), key)) return true;
      error = failure;
      return false;
    };
    if (!seek("NAME", "Couldn't read the signal names")) return false;
    const std::string_view names = line;
    if (!seek("RATE", "Couldn't read the Rate row")) return false;
    if (!kw::core::ReadHeaderRate(GetTabField(line, 1), file.rate)) {
      error = HeaderError("Rate", GetTabField(line, 1), kw::core::HeaderKind::rate);
      return false;
    }
    if (!seek("RANGE", "Couldn't read the Range row")) return false;
    file.names = TitledChannels(names, PeekLine(lines));
  }
  file.samples = Channels(file.names.size(), sampleLimit, text);
  LabRows rows(text, NumberFormat{});
  for (size_t s = 0; s < sampleLimit && lines.ReadTrimmedLine(line); ++s) {
    if (!WithinBudget(s, file.names.size(), text, error)) return false;
    if (LeftOutLastLine(text, line, CountTabFields(line), file.names.size() + 1, s + 1, "", file.warnings)) break;
    rows.Cut(line, file.names.size() + 1);
    for (size_t k = 0; k < file.names.size(); ++k) file.samples[k].push_back(rows.Value(k + 1));
  }
  rows.Warn(file.warnings, "", file.names.size() + 1);
  return true;
}

// ===================================== Surrey =====================================

std::string FillEmptyFields(std::string_view line, int platforms, int columnsPerPlatform) {
  const int64_t total = int64_t{platforms} * columnsPerPlatform;
  const int64_t expected = int64_t{platforms} * (columnsPerPlatform + 1) - 1;
  if (static_cast<int64_t>(CountLeadingCommaFields(line)) == expected) return std::string(line);
  std::string out;
  out.reserve(line.size() + 16);
  int64_t k = 0;
  const std::string fill = ",DATA_NOT_FOUND";
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c != ',') {
      out += c;
      continue;
    }
    ++k;
    if (i + 1 == line.size()) {
      out += fill;
      break;
    }
    if (line[i + 1] == ',') {
      if (k <= total && columnsPerPlatform > 0 && k % columnsPerPlatform != 0) out += fill;
      continue;
    }
    out += c;
  }
  for (; k < total; ++k) out += fill;
  return out;
}

bool ParseSurreyText(std::string_view text, size_t sampleLimit, SurreyFile& file, std::string& error) {
  file = SurreyFile();
  // Rows of another locale (semicolons or tabs between the six values a platform, decimal commas)
  // read as the same rows with commas and points.
  std::string owned;
  if (const std::optional<NumberFormat> format = OtherLocale(text, "vertical force", 6);
      format && *format != NumberFormat{',', '.'}) {
    owned = WithTabsAndPoints(text, *format);
    std::replace(owned.begin(), owned.end(), '\t', ',');
    text = owned;
  }
  TrimmedLineReader lines(text);
  std::string_view line;
  int64_t platforms = 0;
  bool header = false;
  while (!header && lines.ReadTrimmedLine(line)) {
    for (size_t at = line.find("Platform"); at != std::string_view::npos; at = line.find("Platform", at + 1))
      ++platforms;
    if (StartsWithNoCase(line, "sampling rate")) {
      const size_t equals = line.find('=');
      file.hasRate = true;
      const std::string_view rate = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
      if (!kw::core::ReadHeaderRate(rate, file.rate)) {
        error = HeaderError("sampling rate", rate, kw::core::HeaderKind::rate);
        return false;
      }
    }
    header = StartsWithNoCase(line, "vertical force");
  }
  if (!header) {
    error = "\tError! Processing aborted because the force platform file has no column header line (Vertical Force ...)";
    return false;
  }
  if (platforms == 0) {
    error = "\tError! Processing aborted because the force platform file names no Platform";
    return false;
  }
  file.platforms = static_cast<int>(std::min<int64_t>(platforms, 10000));
  const size_t channels = static_cast<size_t>(file.platforms) * 6;
  const std::string names = FillEmptyFields(line, file.platforms, 6);
  const size_t fields = CountLeadingCommaFields(names);
  for (size_t c = 0; c < fields && file.labels.size() < channels; ++c) {
    const std::string_view field = GetCommaField(names, c);
    if (EqualsNoCase(field, kDataNotFound)) continue;
    file.labels.push_back(std::string(field) + "_" + std::to_string(c / 6 + 1));
  }
  file.samples = Channels(file.labels.size(), sampleLimit, text);
  LabRows rows(text, NumberFormat{',', '.'});
  // Column c of a whole row; between platforms an empty field may stand, which holds no channel.
  const size_t separated = channels + static_cast<size_t>(file.platforms) - 1;
  std::vector<size_t> columns;
  for (size_t s = 0; s < sampleLimit && lines.ReadTrimmedLine(line); ++s) {
    if (!WithinBudget(s, file.labels.size(), text, error)) return false;
    // A whole row holds six values a platform (with or without an empty field between platforms).
    const size_t fields = static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1;
    if (LeftOutLastLine(text, line, fields, channels, s + 1, "", file.warnings)) break;
    const std::vector<std::string_view>& cells = rows.Cut(line, channels);
    bool between = file.platforms > 1 && cells.size() >= separated;
    for (size_t c = 6; between && c < separated; c += 7) between = cells[c].empty();
    size_t filled = cells.size();
    while (filled > 0 && cells[filled - 1].empty()) --filled;
    // More values than the row's columns: one perhaps with a decimal comma among the commas.
    if (filled > (between ? separated : channels)) rows.Unplace();
    for (size_t i = 0; i < file.labels.size(); ++i)
      file.samples[i].push_back(rows.Value(between ? i + i / 6 : i));
  }
  rows.Warn(file.warnings, "", channels);
  return true;
}

// ===================================== Winternet =====================================

bool ParseWinternetText(std::string_view text, size_t sampleLimit, WinternetFile& file, std::string& error) {
  file = WinternetFile();
  std::string owned;
  text = TextInTabsAndPoints(text, "[DATA]", 1, owned);
  TrimmedLineReader lines(text);
  std::string_view line;
  auto find = [&](std::string_view section) {
    lines.Rewind();
    while (lines.ReadTrimmedLine(line))
      if (EqualsNoCase(line, section)) return true;
    return false;
  };
  // Lines of a section up to count, ending early at the next section line.
  auto sectionLines = [&](std::string_view section, size_t count) {
    std::vector<std::string> found;
    if (!find(section)) return found;
    while (found.size() < count && lines.ReadTrimmedLine(line) && (line.empty() || line.front() != '['))
      found.emplace_back(line);
    return found;
  };
  if (!find("[DEFINITIONS]")) {
    error = "Couldn't read the DEFINITIONS";
    return false;
  }
  int64_t channels = 0;
  const char* keys[5] = {"ChannelCount", "DataType", "SamplingFreq", "FirstSampleTime", "PhaseName"};
  for (const char* key : keys) {
    if (!lines.ReadTrimmedLine(line)) break;
    std::string normalised;
    for (char c : line)
      if (c != ' ') normalised += c == '=' ? '\t' : c;
    if (!EqualsNoCase(GetTabField(normalised, 0), key)) continue;
    const std::string_view value = GetTabField(normalised, 1);
    if (key == keys[0]) {
      int64_t count = 0;
      if (!kw::core::ReadHeaderCount(value, count)) {
        error = HeaderError("ChannelCount", value, kw::core::HeaderKind::count);
        return false;
      }
      channels = count;
    }
    if (key == keys[2]) {
      file.hasRate = true;
      if (!kw::core::ReadHeaderRate(value, file.rate)) {
        error = HeaderError("SamplingFreq", value, kw::core::HeaderKind::rate);
        return false;
      }
    }
  }
  if (channels < 1 || channels > 65535) {
    error = "\tError! Processing aborted because the ChannelCount of the Winternet file is not 1 to 65535";
    return false;
  }
  file.channels = static_cast<int>(channels);
  const size_t n = static_cast<size_t>(channels);
  if (!find("[COMMENT]")) {
    error = "Couldn't read the COMMENT";
    return false;
  }
  std::vector<std::string> names = sectionLines("[SOURCE NAMES]", n);
  const std::vector<std::string> sides = sectionLines("[SIDE INFO]", n);
  const std::vector<std::string> units = sectionLines("[UNITS]", n);
  for (size_t k = 0; k < n; ++k) {
    std::string name = k < names.size() && !EqualsNoCase(names[k], "no name") ? names[k] : "UA" + std::to_string(k + 1);
    if (k < sides.size() && !sides[k].empty()) name = sides[k] + "_" + name;
    file.labels.push_back(name);
    const std::string unit = k < units.size() ? units[k] : "V";
    file.units.push_back(unit);
    if (EqualsNoCase(unit, "V")) {
      file.scales.push_back(1.0f);
    } else if (EqualsNoCase(unit, "mV")) {
      file.scales.push_back(1000.0f);
    } else if (EqualsNoCase(unit, "uV")) {
      file.scales.push_back(1000000.0f);
    } else {
      file.scales.push_back(1.0f);
      file.warnings.push_back("\tWarning! The unit " + unit + " of " + name + " is not V, mV or uV: its scale is 1");
    }
  }
  if (!find("[DATA]")) {
    error = "Couldn't find the start of the DATA";
    return false;
  }
  file.samples = Channels(n, sampleLimit, text);
  LabRows rows(text, NumberFormat{});
  for (size_t s = 0; s < sampleLimit && lines.ReadTrimmedLine(line); ++s) {
    if (!WithinBudget(s, n, text, error)) return false;
    if (LeftOutLastLine(text, line, CountTabFields(line), n, s + 1, "\tWarning! ", file.warnings)) break;
    rows.Cut(line, n);
    for (size_t j = 0; j < n; ++j) file.samples[j].push_back(rows.Value(j));
  }
  rows.Warn(file.warnings, "\tWarning! ", n);
  return true;
}

}  // namespace kw::importers
