#include "importers/analog_readers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

#include "core/header_numbers.h"
#include "core/file_cells.h"
#include "importers/ascii_import.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"

namespace kw::importers {

namespace {

constexpr float kNotFound = std::numeric_limits<float>::quiet_NaN();
// The severity of an error line (the processing log's LOG_ERROR).
constexpr int32_t kErrorSeverity = 11;

enum class Split { tabsOnly, tabsAndBlanks };

bool IsSeparatorText(char c) { return c == ',' || kTextBlanks.find(c) != std::string_view::npos; }

// A line as the vendor readers take it: trimmed of blanks and, where commas separate fields, of
// commas too (a comma turned into a tab is trimmed as one).
std::string_view TrimmedLine(std::string_view line, bool commas) {
  if (!commas) return line;
  size_t first = 0;
  size_t last = line.size();
  while (first < last && IsSeparatorText(line[first])) ++first;
  while (last > first && IsSeparatorText(line[last - 1])) --last;
  return line.substr(first, last - first);
}

// The next line that is not empty once trimmed; false at the end of the text.
bool NextLine(TextLines& lines, bool commas, std::string_view& line) {
  while (lines.Next(line)) {
    line = TrimmedLine(line, commas);
    if (!line.empty()) return true;
  }
  return false;
}

// The fields of a trimmed line. Tabs (and commas, where they separate) are hard separators: each
// one separates. With blanks, a run of spaces separates too, and spaces beside a hard separator
// add no field ("a\t\tb" encloses an empty field, "a \t b" does not).
class LineFields {
 public:
  LineFields(std::string_view line, Split split, bool commas)
      : p_(line.data()), end_(line.data() + line.size()), split_(split), commas_(commas), done_(line.empty()) {}

  bool Next(std::string_view& field) {
    if (pendingEmpty_ > 0) {
      --pendingEmpty_;
      field = {};
      return true;
    }
    if (done_) return false;
    const char* start = p_;
    if (split_ == Split::tabsOnly) {
      while (p_ < end_ && !Hard(*p_)) ++p_;
      field = TrimmedView(std::string_view(start, static_cast<size_t>(p_ - start)));
      if (p_ >= end_)
        done_ = true;
      else
        ++p_;
      return true;
    }
    while (p_ < end_ && *p_ != ' ' && !Hard(*p_)) ++p_;
    field = std::string_view(start, static_cast<size_t>(p_ - start));
    if (p_ >= end_) {
      done_ = true;
      return true;
    }
    int hard = 0;
    while (p_ < end_ && (*p_ == ' ' || Hard(*p_))) hard += Hard(*p_++) ? 1 : 0;
    pendingEmpty_ = hard > 1 ? hard - 1 : 0;
    if (p_ >= end_) done_ = true;
    return true;
  }

 private:
  bool Hard(char c) const { return c == '\t' || (commas_ && c == ','); }

  const char* p_;
  const char* end_;
  Split split_;
  bool commas_;
  bool done_;
  int pendingEmpty_ = 0;
};

std::vector<std::string_view> FieldsOf(std::string_view line, Split split, bool commas) {
  std::vector<std::string_view> fields;
  LineFields cursor(line, split, commas);
  std::string_view field;
  while (cursor.Next(field)) fields.push_back(field);
  return fields;
}

std::string_view Field(const std::vector<std::string_view>& fields, size_t i) { return FieldAt(fields, i); }

// The refusal of a header field that breaks the one rule for header numbers (core/header_numbers.h).
AnalogFileRead Refused(AnalogFileRead read, std::string text, int32_t severity = 9, bool endsCommand = true);
AnalogFileRead HeaderRefused(AnalogFileRead read, std::string_view field, std::string_view text,
                             kw::core::HeaderKind kind) {
  return Refused(std::move(read),
                 "\tError! Processing aborted because " + kw::core::HeaderFieldReason(field, text, kind), 9, true);
}

// Half away from zero, as a double; the caller checks the range.
double RoundedHalfAway(double value) { return value < 0.0 ? std::ceil(value - 0.5) : std::floor(value + 0.5); }

AnalogFileRead Refused(AnalogFileRead read, std::string text, int32_t severity, bool endsCommand) {
  read.ok = false;
  read.refusal = {std::move(text), severity};
  read.refusalEndsCommand = endsCommand;
  read.channels.clear();
  return read;
}

// The bound on what a file of these bytes can make: channels × sample lines within the cells its
// bytes can hold. A file past it is refused before its samples grow.
class CellBudget {
 public:
  explicit CellBudget(std::string_view text) : limit_(CellLimitForText(text.size())) {}
  // Counts one more line of n cells; false when the file has gone past its bound.
  bool Take(size_t n) {
    used_ += std::max<uint64_t>(n, 1);
    return used_ <= limit_;
  }

 private:
  uint64_t limit_;
  uint64_t used_ = 0;
};

constexpr const char* kTooManyCells =
    "\tError! Processing aborted because the file's channels and sample lines are more than its bytes hold";

std::vector<AnalogFileChannel> DefaultChannels(const char* prefix, size_t count, bool numbered = true) {
  std::vector<AnalogFileChannel> channels(count);
  for (size_t k = 0; k < count; ++k) {
    channels[k].label = numbered ? NumberedChannelLabel(prefix, static_cast<int64_t>(k) + 1)
                                 : prefix + std::to_string(k + 1);
    channels[k].description = channels[k].label;
    channels[k].units = "V";
  }
  return channels;
}

// Whether line, the one just read (of fields of the needed fields of a whole row), is the last of a
// text that ends inside it and short of fields: then it is left out. A last line without a line end
// is named in a warning that quotes it, whether it is left out or kept.
bool LeftOutCutLine(const TextLines& lines, std::string_view line, size_t fields, size_t needed,
                    AnalogFileRead& read) {
  if (!IsCutLastLine(lines.Text(), line)) return false;
  const LastRow last =
      CheckLastRow(lines.Text(), line, fields, needed, "sample " + std::to_string(read.sampleLines + 1));
  if (!last.unended) return false;
  read.notes.push_back({"\tWarning! " + last.warning, 10});
  return !last.keep;
}

// Whether a line is one of samples: it begins with a number, a missing mark, or a value no number
// can hold (nan, inf, 1e400); or, where textFirst, its first cell alone is text, every other one a
// number (in either locale's form; empty cells, missing marks and unfit values aside): a sample
// whose first value is text keeps its place.
bool IsSampleLine(std::string_view line, bool textFirst = true) {
  if (BeginsLikeANumber(line)) return true;
  if (line.empty()) return false;
  float value = 0.0f;
  const kw::core::FileCell kind = kw::core::ReadFileCell(FirstFieldOf(line), value);
  if (kind == kw::core::FileCell::missingMark || kind == kw::core::FileCell::unfit) return true;
  if (!textFirst) return false;
  std::vector<std::string_view> fields;
  for (const NumberFormat form : {NumberFormat{';', ','}, NumberFormat{',', '.'}}) {
    SplitNumberFields(line, form, fields);
    size_t numbers = 0, others = 0;
    for (size_t k = 1; k < fields.size(); ++k) {
      const kw::core::FileCell cell = ReadFormatCell(fields[k], form, value);
      numbers += cell == kw::core::FileCell::number ? 1 : 0;
      others += cell == kw::core::FileCell::notANumber ? 1 : 0;
    }
    if (numbers > 0 && others == 0) return true;
  }
  return false;
}

// The cells of one file made missing, and its sample lines that do not fit, said in notes.
class CellCounter : public SampleCells {
 public:
  using SampleCells::SampleCells;
  void Note(AnalogFileRead& read, size_t needed) const {
    for (const std::string& warning : Warnings("sample values", needed))
      read.notes.push_back({"\tWarning! " + warning, 10});
  }
};

// Where a reader's sample lines stand and what they hold.
struct SampleLayout {
  // The fields a sample line holds at least (a time and one per channel).
  size_t minFields = 1;
  // The fields before it are no numbers the reader takes: they may hold anything.
  size_t firstNumber = 0;
  // Every line from the section's start is a sample line, whatever it begins with; otherwise only
  // the lines that begin with a number are, and the others are header lines.
  bool everyLine = false;
  // The format's rows are cut once trimmed: tabs before a row's first field enclose no empty one.
  bool trimmedRows = false;
};

// The sample lines of a text from a position on, read in the number format their first lines give
// (the separators and decimal mark of the laboratory's locale): no number is taken from half a
// field, and a file whose lines hold no number format is refused.
class SampleSection {
 public:
  SampleSection(const TextLines& from, size_t minFields) : SampleSection(from, SampleLayout{minFields}) {}
  SampleSection(const TextLines& from, const SampleLayout& layout) : start_(from), layout_(layout) {
    TextLines lines = from;
    kw::core::FormProbe probe;
    std::string_view line;
    std::string_view unended;
    while (probe.Wants() && lines.Next(line)) {
      // The form is taken from the lines that begin as samples do (no header line among them).
      if (!layout.everyLine && !IsSampleLine(line, false)) continue;
      if (IsCutLastLine(lines.Text(), line)) {
        unended = line;
        continue;
      }
      if (first_.empty()) first_ = line;
      probe.Add(layout.trimmedRows ? line : WholeRow(lines.Text(), line));
    }
    // A last line without a line end tells the format only when no other line does.
    if (probe.Empty() && !unended.empty()) probe.Add(first_ = unended);
    format_ = probe.Decide(layout.minFields, layout.firstNumber);
  }
  // Whether the section has sample lines in no format the readers know.
  bool Unreadable() const { return !first_.empty() && !format_; }
  std::string UnreadableReason() const {
    std::string quoted(first_.substr(0, 60));
    for (char& c : quoted)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "\tError! Processing aborted because line " + std::to_string(LineNumberOf(start_.Text(), first_)) +
           " (\"" + quoted + "\") and the sample lines after it are not " + std::to_string(layout_.minFields) +
           (layout_.firstNumber == 0 ? " numbers each"
                                     : " fields each, numbers from field " + std::to_string(layout_.firstNumber + 1) + " on") +
           ", separated by tabs, blanks, semicolons or commas";
  }
  NumberFormat Format() const { return format_.value_or(NumberFormat{}); }
  // The whole text the section is part of.
  std::string_view Text() const { return start_.Text(); }
  // The fields of a whole sample line (the layout's least count unless the reader names more): a
  // last line without a line end that holds fewer is left out.
  void NeedFields(size_t fields) { needed_ = fields; }
  size_t NeededFields() const { return needed_.value_or(layout_.minFields); }

  enum class End { done, overBudget, stopped };
  // Calls row(fields, format, line) for each sample line, in order; a row that answers false stops
  // the walk. A header line (for which header holds) is passed over silently wherever it stands.
  // Before the first sample line, a line that is no sample line is passed over (named in one
  // warning) unless every line is a sample line; among the sample lines, such a line keeps its
  // place as a sample (its cells read as they stand, named in a warning), so that no later sample
  // moves; after the last one, it is passed over. A last line that the end of the text cuts is left
  // out with a warning.
  template <typename Header, typename Row>
  End ForEach(AnalogFileRead& read, CellBudget& budget, Header header, Row row) {
    TextLines lines = start_;
    std::vector<std::string_view> fields, pending;
    std::string_view line, firstSkipped, firstKept;
    size_t skipped = 0, kept = 0;
    bool started = false;
    const NumberFormat format = Format();
    End end = End::done;
    bool cut = false;  // the last line, cut by the end of the text, was left out
    auto take = [&](std::string_view sample) {
      if (!budget.Take(read.channels.size())) return End::overBudget;
      if (layout_.trimmedRows)
        SplitNumberFields(sample, format, fields);
      else
        SplitRowFields(lines.Text(), sample, format, fields);
      // (The last-row rule counts the tabs after the row itself.)
      const size_t written =
          fields.size() -
          (layout_.trimmedRows ? 0 : std::min(fields.size(), TrailingTabs(lines.Text(), sample)));
      if (LeftOutCutLine(lines, sample, written, needed_.value_or(layout_.minFields), read)) {
        cut = true;
        return End::done;
      }
      ++read.sampleLines;
      return row(fields, format, sample) ? End::done : End::stopped;
    };
    while (end == End::done && !cut && lines.Next(line)) {
      if (header(line)) continue;
      if (!IsSample(line)) {
        if (started) {
          pending.push_back(line);
        } else if (skipped++ == 0) {
          firstSkipped = line;
        }
        continue;
      }
      started = true;
      for (std::string_view among : pending) {
        if (kept++ == 0) firstKept = among;
        if ((end = take(among)) != End::done) break;
      }
      pending.clear();
      if (end == End::done) end = take(line);
    }
    if (end == End::overBudget) return end;
    for (std::string_view after : pending)
      if (skipped++ == 0) firstSkipped = after;
    if (kept > 0) {
      std::string quoted(firstKept.substr(0, 40));
      for (char& c : quoted)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
      read.notes.push_back({"\tWarning! " + std::to_string(kept) +
                                " lines among the samples begin with no number; each keeps its place as a sample, "
                                "the first at line " +
                                std::to_string(LineNumberOf(start_.Text(), firstKept)) + " (\"" + quoted + "\")",
                            10});
    }
    if (skipped > 0) {
      std::string quoted(firstSkipped.substr(0, 40));
      for (char& c : quoted)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
      read.notes.push_back(
          {"\tWarning! " + std::to_string(skipped) +
               " lines among the samples hold no sample and were passed over, the first at line " +
               std::to_string(LineNumberOf(start_.Text(), firstSkipped)) + " (\"" + quoted + "\")",
           10});
    }
    return end;
  }

 private:
  bool IsSample(std::string_view line) const { return layout_.everyLine || IsSampleLine(line); }

  TextLines start_;
  SampleLayout layout_;
  std::string_view first_;
  std::optional<NumberFormat> format_;
  std::optional<size_t> needed_;
};

// A sample cell in a format, by the rule for cells: its number; a missing mark gives mark; an
// empty cell, nan, inf, a number beyond a float and text are missing (NaN, which the commands store
// as their missing value), counted.
float FormatCell(std::string_view field, NumberFormat format, float mark, CellCounter& counter,
                 std::string_view line) {
  return counter.Read(field, line, format, mark, kNotFound);
}

// Reads the section's sample lines through row (as SampleSection::ForEach calls it). False with the
// refusal in read for lines in no number format, for lines past the budget, and for a row that
// stopped the walk (which gives the refusal itself).
template <typename Header, typename Row>
bool ReadSampleRows(SampleSection& section, AnalogFileRead& read, CellBudget& budget, Header header, Row row) {
  if (!read.channels.empty() && section.Unreadable()) {
    read = Refused(std::move(read), section.UnreadableReason(), kErrorSeverity);
    return false;
  }
  switch (section.ForEach(read, budget, header, row)) {
    case SampleSection::End::done:
      return true;
    case SampleSection::End::overBudget:
      read = Refused(std::move(read), kTooManyCells);
      return false;
    case SampleSection::End::stopped:
      break;
  }
  read.channels.clear();
  read.ok = false;
  return false;
}

// How a reader takes the cells of its sample lines.
struct SampleColumns {
  // Channel k is field columns[k] of a line (first + k when columns is empty).
  std::vector<size_t> columns;
  size_t first = 0;
  // Channel k is field (the line's field count) - channels + k: the channels are the line's last
  // fields (a line with more fields before them feeds them still). Empty fields at the end past
  // wholeRow fields (a separator that ends the line) hold no channel.
  bool fromEnd = false;
  size_t wholeRow = 0;
  // What a missing mark (DATA_NOT_FOUND, NODATA) gives: 0, as the vendors' imports store it (an empty
  // field gives 0 too); the values no number holds are missing whatever this is.
  float mark = 0.0f;
  // Chart: a line whose time (field 0) is negative keeps its place with 0 in every channel.
  bool negativeTimeGivesZeros = false;
  // The fields of every whole row (its titles), 0 when not known: among commas with decimal points, a
  // row of more may hold a decimal comma, and none of its values has a known column.
  size_t titledFields = 0;
  // The values a line holds past its last channel are said (a Chart file's channels are those its
  // Range line counts): what the warning names them by, empty where they are not.
  std::string extraValuesOf;
};

// Reads the section's sample lines into the channels. False with the refusal in read for lines in
// no number format and for lines past the budget.
template <typename Header>
bool ReadSampleColumns(SampleSection& section, AnalogFileRead& read, CellBudget& budget,
                       const SampleColumns& how, Header header) {
  CellCounter counter(section.Text());
  const size_t n = read.channels.size();
  if (how.fromEnd) {
    section.NeedFields(std::max(how.wholeRow, n));
  } else if (how.columns.empty()) {
    section.NeedFields(how.first + n);
  } else {
    section.NeedFields(*std::max_element(how.columns.begin(), how.columns.end()) + 1);
  }
  const size_t needed = section.NeededFields();
  // Lines with values past the last channel: how many, their values, the first's line.
  size_t extraRows = 0, extraValues = 0, firstExtra = 0;
  if (!ReadSampleRows(section, read, budget, header,
                      [&](const std::vector<std::string_view>& fields, NumberFormat format, std::string_view line) {
                        float time = 0.0f;
                        const bool zeros = how.negativeTimeGivesZeros && !fields.empty() &&
                                           ParseFormatNumber(fields[0], format, time) && time < 0.0f;
                        size_t count = fields.size();
                        if (how.fromEnd)
                          while (count > how.wholeRow && fields[count - 1].empty()) --count;
                        // A line short of fields lacks its last values; where blanks alone cut it,
                        // none of its values has a known column.
                        const bool short_ = count < needed && !zeros;
                        const bool long_ = how.titledFields > 0 && format == NumberFormat{',', '.'} &&
                                           CountFilledFields(fields) > how.titledFields;
                        const bool unplaced = long_ || (short_ && !counter.CutAtSeparators(line, format));
                        if (short_) counter.CountShort(line, unplaced, count);
                        if (long_) counter.CountLong(line);
                        if (!how.extraValuesOf.empty() && !zeros) {
                          size_t filled = fields.size();
                          while (filled > needed && TrimmedView(fields[filled - 1]).empty()) --filled;
                          if (filled > needed) {
                            if (extraRows++ == 0) firstExtra = LineNumberOf(section.Text(), line);
                            extraValues += filled - needed;
                          }
                        }
                        for (size_t k = 0; k < n; ++k) {
                          float value = 0.0f;
                          if (unplaced) {
                            value = kNotFound;
                          } else if (how.fromEnd && short_) {
                            // A short line lacks its last values: its channels stand where a
                            // whole row's do.
                            const size_t column = needed - n + k;
                            value = column < count ? FormatCell(fields[column], format, how.mark, counter, line)
                                                   : kNotFound;
                          } else if (how.fromEnd) {
                            value = count + k >= n ? FormatCell(Field(fields, count + k - n), format,
                                                                how.mark, counter, line)
                                                   : kNotFound;
                          } else if (!zeros) {
                            const size_t column = how.columns.empty() ? how.first + k : how.columns[k];
                            value = column < count
                                        ? FormatCell(fields[column], format, how.mark, counter, line)
                                        : kNotFound;
                          }
                          read.channels[k].samples.push_back(value);
                        }
                        return true;
                      }))
    return false;
  counter.Note(read, needed);
  if (extraRows > 0)
    read.notes.push_back({"\tWarning! " + std::to_string(extraRows) + (extraRows == 1 ? " row holds " : " rows hold ") +
                              std::to_string(extraValues) + (extraValues == 1 ? " value" : " values") +
                              " past the " + std::to_string(n) + " channels of " + how.extraValuesOf + " (" +
                              (extraRows == 1 ? "line " : "the first on line ") + std::to_string(firstExtra) +
                              "): " + (extraValues == 1 ? "it is" : "they are") + " left out",
                          10});
  return true;
}

bool NoHeaderLines(std::string_view) {
  return false;
}

std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

// A column title without the blanks and the field separators (";", ",") of its line around it.
std::string TitleText(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v;,");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n\f\v;,") + 1 - first));
}

// The column titles of a line over sample lines in a format: titles may hold blanks ("EMG 1"), so
// only tabs and the format's separator divide them. Each is trimmed.
std::vector<std::string_view> TitleFields(std::string_view title, NumberFormat format) {
  std::vector<std::string_view> titles;
  const char separators[] = {'\t', format.separator, '\0'};
  for (size_t at; (at = title.find_first_of(separators)) != std::string_view::npos;) {
    titles.push_back(Unquoted(TrimmedView(title.substr(0, at))));
    title.remove_prefix(at + 1);
  }
  titles.push_back(Unquoted(TrimmedView(title)));
  return titles;
}

// The first line (from the start) for which found holds; false at the end of the text.
template <typename Test>
bool FindLine(std::string_view text, bool commas, Test found, std::string_view& line, TextLines* after = nullptr) {
  TextLines lines(text);
  while (NextLine(lines, commas, line)) {
    if (found(line)) {
      if (after != nullptr) *after = lines;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string NumberedChannelLabel(const char* prefix, int64_t k) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, k < 10 ? "%s00%lld" : k < 100 ? "%s0%lld" : "%s%lld", prefix,
                static_cast<long long>(k));
  return buffer;
}

// --- AMTI ---

namespace {

// Headerless columns: the first sample line's fields give the channels (prefix001 ...), and every
// sample line, the first included, is one sample of each; a missing field is 0. The lines are read
// in the separators and decimal mark they are written with; a line that does not begin with a
// number is no sample.
AnalogFileRead ReadHeaderlessColumns(std::string_view text, const char* prefix, const char* units,
                                     float mark = 0.0f) {
  AnalogFileRead read;
  read.ok = true;
  TextLines lines(text);
  SampleSection section(lines, 1);
  std::string_view line, first;
  // The columns are those the first sample line fills (a separator that ends every line encloses
  // none), and its empty last cells where the lines after it fill them. Where commas separate the
  // fields of numbers with decimal points, a line of more fields than the lines share may hold a
  // decimal comma: the columns are those the lines share, and such a line places no value.
  const NumberFormat format = section.Format();
  const bool commas = format == NumberFormat{',', '.'};
  std::vector<std::string_view> fields;
  std::vector<std::pair<std::string_view, size_t>> probe;  // a line and the fields it fills
  std::map<size_t, size_t> fills;                           // lines by the fields they fill
  for (size_t probed = 0; probed < 16 && lines.Next(line);) {
    if (!IsSampleLine(line)) continue;
    SplitRowFields(text, line, format, fields);
    probe.emplace_back(line, CountFilledFields(fields));
    ++fills[probe.back().second];
    ++probed;
  }
  if (probe.empty()) return read;
  size_t shared = SIZE_MAX;
  if (commas) {
    size_t most = 0;
    for (const auto& [count, lineCount] : fills)
      if (lineCount > most) most = lineCount, shared = count;
  }
  size_t filled = 0, written = 0, widest = 0;
  for (const auto& [probed, count] : probe) {
    if (count > shared) continue;
    if (first.empty()) {
      first = probed;
      SplitRowFields(text, probed, format, fields);
      filled = count;
      written = fields.size();
    }
    widest = std::max(widest, count);
  }
  // A first line cut short of its last values names no fewer columns than the lines share.
  size_t usual = 0, usualLines = 0;
  for (const auto& [count, lineCount] : fills)
    if (count <= shared && lineCount >= usualLines) usualLines = lineCount, usual = count;
  line = first;
  read.channels =
      DefaultChannels(prefix, std::max<size_t>({filled, std::min(std::max(written, usual), widest), 1}));
  const size_t expected = text.size() / (line.size() + 1) + 1;
  for (AnalogFileChannel& channel : read.channels) {
    channel.units = units;
    channel.samples.reserve(expected);
  }
  CellBudget budget(text);
  SampleColumns how;
  how.mark = mark;
  if (commas) how.titledFields = read.channels.size();
  if (!ReadSampleColumns(section, read, budget, how, NoHeaderLines)) return read;
  read.ok = true;
  return read;
}

}  // namespace

AnalogFileRead ReadAmtiAnalogText(std::string_view text) { return ReadHeaderlessColumns(text, "A", "V"); }

// --- Arsalis ---

namespace {

// The rate of an Arsalis file: column 4 of the third sample row, checked against the spacing of
// the column 5 times of rows 5 to 8, read in the rows' format (a last row without a line end that
// is short of the needed fields is none of them); 0 with the reason in notes when it cannot be
// established.
double ArsalisRate(TextLines rows, NumberFormat format, size_t needed, std::vector<ReaderNote>& notes) {
  std::vector<std::string_view> sample;
  std::vector<std::string_view> fields;
  std::string_view line;
  while (sample.size() < 8 && NextLine(rows, false, line)) {
    SplitNumberFields(line, format, fields);
    if (CheckLastRow(rows.Text(), line, fields.size(), needed, "").keep) sample.push_back(line);
  }
  if (sample.size() < 8) {
    notes.push_back({"Couldn't read enough data rows to compute the sampling Frequency", 9});
    return 0.0;
  }
  // A cell that is no number as a whole gives no frequency (nan).
  auto column = [&](size_t row, size_t c) {
    SplitNumberFields(sample[row], format, fields);
    float value = 0.0f;
    return ParseFormatNumber(Field(fields, c), format, value) ? static_cast<double>(value) : std::nan("");
  };
  const double header = RoundedHalfAway(column(2, 3));
  if (!std::isfinite(header) || !(header > 0.0)) {
    notes.push_back({"\tError! Processing aborted because the rate of the third data row, \"" +
                         std::string(Field(fields, 3)).substr(0, 40) + "\", is no rate (a number above 0)",
                     9});
    return 0.0;
  }
  const double t1 = column(4, 4);
  const double t4 = column(7, 4);
  const double spacing = (t4 - t1) / 3.0;
  if (!(spacing > 0.0) || !std::isfinite(spacing)) {
    notes.push_back({"Could not compute the analog sampling frequency", 9});
    return 0.0;
  }
  const double fromTimes = RoundedHalfAway(1000.0 / spacing);
  if (fromTimes != header) {
    notes.push_back({"The sampling frequency in the header is inconsistent with the Time (ms) column", 9});
    return 0.0;
  }
  return header;
}

}  // namespace

AnalogFileRead ReadArsalisAnalogText(std::string_view text) {
  AnalogFileRead read;
  TextLines lines(text);
  std::string_view title;
  if (!NextLine(lines, false, title)) return Refused(read, "Couldn't read the first line from the file header");
  // Every row after the title: the rate (column 4), the time in milliseconds (column 5) and the
  // channels, in the file's own separators and decimal mark; columns 1 to 3 may hold anything.
  SampleLayout layout;
  layout.minFields = 5;
  layout.firstNumber = 3;
  layout.everyLine = true;
  SampleSection section(lines, layout);
  const std::vector<std::string_view> titles = TitleFields(title, section.Format());
  if (!EqualsNoCase(Field(titles, 4), "Time (ms)"))
    return Refused(read, "\tWarning! Kestrova expects Time (ms) to be in column 5");
  read.rate = ArsalisRate(lines, section.Format(), titles.size(), read.notes);
  if (!(read.rate > 0.0))
    return Refused(read, "Warning! Kestrova expects the analog frequency to be greater than 0");
  if (titles.size() <= 5) return Refused(read, "No Analog Signals were added to the c3d file");
  for (size_t c = 5; c < titles.size(); ++c) {
    AnalogFileChannel channel;
    const std::string_view t = titles[c];
    const size_t open = t.find('(');
    if (t.empty()) {
      channel.label = NumberedChannelLabel("A", static_cast<int64_t>(c - 4));
      channel.description = channel.label;
      channel.units = "V";
    } else if (open == std::string_view::npos) {
      channel.label = channel.description = std::string(t);
      channel.units = "V";
    } else {
      channel.description = std::string(t);
      channel.label = Trimmed(t.substr(0, open));
      const size_t close = t.find(')', open + 1);
      channel.units = close == std::string_view::npos ? "V" : std::string(t.substr(open + 1, close - open - 1));
    }
    read.channels.push_back(std::move(channel));
  }
  // The channels are each row's last fields.
  SampleColumns how;
  how.fromEnd = true;
  how.wholeRow = titles.size();
  CellBudget budget(text);
  if (!ReadSampleColumns(section, read, budget, how, NoHeaderLines)) return read;
  read.ok = true;
  return read;
}

// --- ADInstruments Chart ---

namespace {

// The keyword and value of a "keyword=value" line (an "=" followed by another "=" does not
// split); a line without "=" gives the line without its first character as keyword.
void EqualsFields(std::string_view line, std::string_view& keyword, std::string_view& value) {
  size_t at = std::string_view::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '=' && (i + 1 >= line.size() || line[i + 1] != '=')) {
      at = i;
      break;
    }
  }
  if (at == std::string_view::npos) {
    keyword = TrimmedView(line.substr(std::min<size_t>(1, line.size())));
    value = {};
    return;
  }
  keyword = TrimmedView(line.substr(0, at));
  std::string_view rest = line.substr(at + 1);
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '=' && (i + 1 >= rest.size() || rest[i + 1] != '=')) {
      rest = rest.substr(0, i);
      break;
    }
  }
  value = TrimmedView(rest);
}

// Whether a field is a number (a word of a unit is not).
bool IsNumberText(std::string_view field) {
  double v = 0.0;
  return kw::core::ReadFileCell(field, v) == kw::core::FileCell::number ||
         kw::core::ReadFileCell(field, v, kw::core::NumberPrecision::kDouble, ',') ==
             kw::core::FileCell::number;
}

// The sample interval of a Chart "Interval=" value in milliseconds: its number in the unit that
// follows it ("ms", or none: milliseconds; "s" seconds; "us" or "µs" microseconds).
double ChartIntervalMs(std::string_view value) {
  value = TrimmedView(value);
  size_t end = 0;
  while (end < value.size() && (std::isdigit(static_cast<unsigned char>(value[end])) || value[end] == '.' ||
                                value[end] == ',' || value[end] == '-' || value[end] == '+' || value[end] == 'e' ||
                                value[end] == 'E'))
    ++end;
  double number = 0.0;
  if (!kw::core::ReadHeaderNumberEitherMark(value.substr(0, end), kw::core::HeaderKind::number, number))
    return std::nan("");
  const std::string unit = LowerCopy(TrimmedView(value.substr(end)));
  if (unit.empty() || unit.starts_with("ms") || unit.starts_with("msec")) return number;
  if (unit.starts_with("us") || unit.starts_with("\xC2\xB5s") || unit.starts_with("\xB5s")) return number / 1000.0;
  if (unit.starts_with("s")) return number * 1000.0;
  // Any other text after the number ("100abc", "0x10") makes it none.
  return std::nan("");
}

bool ChartKeyword(std::string_view line, std::string_view keyword, std::string_view* value = nullptr) {
  std::string_view k, v;
  EqualsFields(line, k, v);
  if (!EqualsNoCase(k, keyword)) return false;
  // The value without the separators of the file's locale around it ("Range=;10,000 V;10,000 V").
  while (!v.empty() && (v.front() == ';' || v.front() == ',' || v.front() == '\t' || v.front() == ' '))
    v.remove_prefix(1);
  while (!v.empty() && (v.back() == ';' || v.back() == ',' || v.back() == '\t' || v.back() == ' '))
    v.remove_suffix(1);
  if (value != nullptr) *value = v;
  return true;
}

}  // namespace

AnalogFileRead ReadChartAnalogText(std::string_view text) {
  AnalogFileRead read;
  std::string_view line, value;
  if (!FindLine(text, true, [&](std::string_view l) { return ChartKeyword(l, "Interval", &value); }, line))
    return Refused(read, "\tProcessing was aborted because the Sampling Frequency was not specified.", 1);
  // The interval in its unit: "ms" (or none), "s", "us".
  const double interval = ChartIntervalMs(value);
  if (std::isnan(interval)) return HeaderRefused(read, "Interval", value, kw::core::HeaderKind::number);
  const double rate = RoundedHalfAway(1000.0 / interval);
  if (!(interval > 0.0) || !std::isfinite(rate))
    return Refused(read, "\tError! Processing aborted because the sample Interval is not above 0", 9);
  read.rate = rate;
  if (!FindLine(text, true, [](std::string_view l) { return ChartKeyword(l, "DateTime"); }, line))
    read.notes.push_back({"\tWarning! Could not find DateTime Info", 1});
  if (!FindLine(text, true, [](std::string_view l) { return ChartKeyword(l, "TimeFormat"); }, line))
    read.notes.push_back({"\tWarning! Could not find TimeFormat Info", 1});
  TextLines data(text);
  if (!FindLine(text, true, [&](std::string_view l) { return ChartKeyword(l, "Range", &value); }, line, &data)) {
    read.notes.push_back({"\tWarning! Could not find Range Info", 1});
    read.ok = true;
    return read;
  }
  // One channel per range entry: a number, and the unit word after it when it has one ("10.000 V").
  // Tabs or semicolons separate the entries where the line has them; else blanks do, and commas
  // that stand between numbers with decimal points.
  const char split = value.find('\t') != std::string_view::npos  ? '\t'
                     : value.find(';') != std::string_view::npos ? ';'
                                                                 : ' ';
  size_t entries = 0;
  std::vector<std::string_view> words;
  SplitNumberFields(value, NumberFormat{split == ' ' ? '\t' : split, '.'}, words);
  // Entries between double quotes ("10,000 V","10,000 V") are one each, whatever separates them.
  if (value.find('"') != std::string_view::npos) {
    words.clear();
    for (size_t open = value.find('"'); open != std::string_view::npos; open = value.find('"', open + 1)) {
      const size_t close = value.find('"', open + 1);
      if (close == std::string_view::npos) break;
      const std::string_view entry = TrimmedView(value.substr(open + 1, close - open - 1));
      if (BeginsLikeANumber(entry)) ++entries;
      open = close;
    }
  }
  for (std::string_view word : words) {
    word = TrimmedView(word);
    if (split != ' ') word = word.substr(0, word.find(' '));
    if (IsNumberText(word)) {
      ++entries;
    } else if (word.find(',') != std::string_view::npos && word.find('.') != std::string_view::npos) {
      for (std::string_view part : FieldsOf(word, Split::tabsAndBlanks, true))
        entries += IsNumberText(part) ? 1 : 0;
    }
  }
  read.channels = DefaultChannels("A_", entries, false);
  // The sample lines: a time and one value per channel, in the file's own separators and decimal
  // mark. The keyword lines after Range (units, top and bottom values) and those of a later block
  // are header lines, no samples.
  SampleSection section(data, entries + 1);
  CellBudget budget(text);
  // A line with a negative time keeps its place with 0.
  SampleColumns how;
  how.first = 1;
  how.negativeTimeGivesZeros = true;
  how.extraValuesOf = "its Range line";
  if (!ReadSampleColumns(section, read, budget, how,
                         [](std::string_view l) { return l.find('=') != std::string_view::npos; }))
    return read;
  read.ok = true;
  return read;
}

// --- DASYLab ---

AnalogFileRead ReadDasylabAnalogText(std::string_view text) {
  AnalogFileRead read;
  std::string_view line;
  auto header = [&](std::string_view l) { return FieldsOf(l, Split::tabsAndBlanks, false); };
  if (!FindLine(text, false, [&](std::string_view l) { return EqualsNoCase(Field(header(l), 0), "DASYLab"); }, line))
    return Refused(read, "\tError! Processing aborted because Software wasn't found in the file header");
  if (!FindLine(text, false, [&](std::string_view l) { return EqualsNoCase(Field(header(l), 0), "DELTA"); }, line))
    return Refused(read, "\tError! Processing aborted because Delta wasn't found in the file header");
  const std::string_view delta = Field(header(line), 2);
  if (delta.empty()) return Refused(read, "Error! Processing aborted because DELTA does not exist");
  double interval = 0.0;
  if (!kw::core::ReadHeaderNumberEitherMark(delta, kw::core::HeaderKind::number, interval))
    return HeaderRefused(read, "DELTA", delta, kw::core::HeaderKind::number);
  if (interval == 0.0) return Refused(read, "Error! Processing aborted because DELTA = ZERO");
  const double rate = RoundedHalfAway(1.0 / interval);
  if (!(interval > 0.0) || !std::isfinite(rate))
    return Refused(read, "Error! Processing aborted because DELTA is not a positive number");
  read.rate = rate;
  auto countLine = [&](std::string_view l) {
    const auto f = header(l);
    return EqualsNoCase(Field(f, 0), "NUMBER") && EqualsNoCase(Field(f, 1), "OF") && EqualsNoCase(Field(f, 2), "CHANNELS");
  };
  if (!FindLine(text, false, countLine, line))
    return Refused(read, "\tError! Processing aborted because Number of Channels wasn't found in the file header");
  int64_t n = 0;
  if (!kw::core::ReadHeaderCount(Field(header(line), 4), n))
    return HeaderRefused(read, "NUMBER OF CHANNELS", Field(header(line), 4), kw::core::HeaderKind::count);
  if (n <= 0) {
    read.notes.push_back({"\tInfo! No channels were specified", 9});
    read.ok = true;
    return read;
  }
  auto titleLine = [&](std::string_view l) {
    const auto f = header(l);
    return EqualsNoCase(Field(f, 0), "ELAPSED") && StartsWithNoCase(Field(f, 1), "TIME");
  };
  CellBudget budget(text);
  TextLines lines(text);
  while (NextLine(lines, false, line)) {
    if (!titleLine(line)) continue;
    if (!budget.Take(static_cast<size_t>(n))) return Refused(read, kTooManyCells);
    // The time column's title ends at the first "]"; then one "name [units]" per channel. A tab
    // ends each title, so that two tabs in a row enclose an empty one: that channel is unnamed,
    // numbered, and the next title is the next channel's.
    std::string_view rest = line;
    if (const size_t close = rest.find(']'); close != std::string_view::npos) rest = rest.substr(close + 1);
    std::string units;
    for (int64_t k = 1; k <= n; ++k) {
      AnalogFileChannel channel;
      const size_t close = rest.find(']');
      const std::string_view blanks = rest.substr(0, std::min(rest.find_first_not_of(" \t"), rest.size()));
      const bool emptyTitle = std::count(blanks.begin(), blanks.end(), '\t') > 1;
      if (close == std::string_view::npos || emptyTitle) {
        channel.label = NumberedChannelLabel("A", k);
        if (emptyTitle) rest.remove_prefix(rest.find('\t') + 1);
      } else {
        const std::string_view segment = rest.substr(0, close + 1);
        const size_t open = segment.find('[');
        if (open == std::string_view::npos) {
          channel.label = TitleText(segment);
          units = std::string(segment.substr(0, close));
        } else {
          channel.label = TitleText(segment.substr(0, open));
          units = std::string(segment.substr(open + 1, close - open - 1));
        }
        rest = rest.substr(close + 1);
      }
      channel.description = channel.label;
      channel.units = Trimmed(units);
      read.channels.push_back(std::move(channel));
    }
  }
  read.notes.push_back({"\tInfo! Found " + std::to_string(read.channels.size()) + " channels in the header", 9});
  TextLines data(text);
  std::string_view found;
  if (!FindLine(text, false, [&](std::string_view l) { return EqualsNoCase(Field(header(l), 0), "Elapsed"); }, found,
                &data)) {
    read.ok = true;
    return read;
  }
  // The data lines: the elapsed time and one value per channel, in the file's own separators and
  // decimal mark (the locale that wrote "0,001" for DELTA may write "1,5;2,5").
  SampleSection section(data, static_cast<size_t>(n) + 1);
  SampleColumns how;
  how.first = 1;
  if (!ReadSampleColumns(section, read, budget, how, NoHeaderLines)) return read;
  read.ok = true;
  return read;
}

// --- Delsys EMGworks ---

namespace {

bool IsNumericText(std::string_view text) {
  text = Unquoted(TrimmedView(text));
  if (text.empty()) return false;
  const char c = text[0];
  if (!(c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9'))) return false;
  // A quoted field may hold a decimal comma ("0,0005").
  for (size_t i = 1; i < text.size(); ++i) {
    const char d = text[i];
    if (!((d >= '0' && d <= '9') || d == '.' || d == ',' || d == '-' || d == 'e' || d == 'E')) return false;
  }
  return true;
}

// The data column of each channel. A time column ("X[s]") is never a channel: the title line tells
// which columns are times (EMGworks writes one before each channel); without titles, rows of twice
// as many fields as channels pair a time with each channel; otherwise channel c is column c + 1.
std::vector<size_t> DelsysChannelColumns(std::string_view title, NumberFormat format, size_t rowFields,
                                         size_t channels, size_t& titled) {
  std::vector<size_t> columns;
  titled = 0;
  if (!title.empty()) {
    const std::vector<std::string_view> titles = TitleFields(title, format);
    for (size_t i = 0; i < titles.size(); ++i) {
      const std::string_view t = TrimmedView(titles[i]);
      const bool time = StartsWithNoCase(t, "X[") || EqualsNoCase(t, "X") || StartsWithNoCase(t, "Time");
      if (!time) columns.push_back(i);
    }
    if (columns.size() == channels && (channels == 0 || titles.size() > channels)) {
      titled = titles.size();
      return columns;
    }
    columns.clear();
  }
  const bool paired = channels > 1 && rowFields == 2 * channels;
  for (size_t c = 0; c < channels; ++c) columns.push_back(paired ? 2 * c + 1 : c + 1);
  return columns;
}

struct DelsysHeader {
  bool read = false;
  bool labelLayout = false;  // a "Label:" line came before the FILE ID line
  bool refused = false;      // a header number broke the rule (said in a note)
};

// The note of a Delsys header number that breaks the rule for header numbers.
void DelsysHeaderNote(AnalogFileRead& read, std::string_view field, std::string_view text, kw::core::HeaderKind kind) {
  read.notes.push_back(
      {"\tError! Processing aborted because " + kw::core::HeaderFieldReason(field, text, kind), 9});
}

DelsysHeader ReadDelsysHeaderBlock(std::string_view text, AnalogFileRead& read) {
  DelsysHeader result;
  auto fields = [](std::string_view l) { return FieldsOf(l, Split::tabsAndBlanks, false); };
  auto fail = [&](const char* what) {
    read.notes.push_back({std::string("\tError! Processing aborted because ") + what + " wasn't found in the file header", 1});
    return result;
  };
  std::string_view line;
  TextLines lines(text);
  bool fileId = false;
  while (NextLine(lines, false, line)) {
    const auto f = fields(line);
    if (EqualsNoCase(Field(f, 0), "LABEL:")) {
      result.labelLayout = true;
      return result;
    }
    if (EqualsNoCase(Field(f, 0), "FILE") && EqualsNoCase(Field(f, 1), "ID:")) {
      fileId = true;
      break;
    }
  }
  if (!fileId) return fail("FILE_ID");
  if (!FindLine(text, false, [&](std::string_view l) { return EqualsNoCase(Field(fields(l), 0), "EMGworks"); }, line))
    return fail("Software");
  auto rateLine = [&](std::string_view l) {
    const auto f = fields(l);
    return EqualsNoCase(Field(f, 0), "SAMPLING") && EqualsNoCase(Field(f, 1), "FREQUENCY:");
  };
  if (!FindLine(text, false, rateLine, line)) return fail("Frequency");
  double headerRate = 0.0;
  if (!kw::core::ReadHeaderNumberEitherMark(Field(fields(line), 2), kw::core::HeaderKind::rate, headerRate)) {
    DelsysHeaderNote(read, "Sampling frequency", Field(fields(line), 2), kw::core::HeaderKind::rate);
    result.refused = true;
    return result;
  }
  read.rate = RoundedHalfAway(headerRate);
  auto countLine = [&](std::string_view l) {
    const auto f = fields(l);
    return EqualsNoCase(Field(f, 0), "LABEL:") ||
           (EqualsNoCase(Field(f, 0), "NUMBER") && EqualsNoCase(Field(f, 1), "OF") &&
            EqualsNoCase(Field(f, 2), "CHANNELS:"));
  };
  if (!FindLine(text, false, countLine, line)) return fail("Number of Channels");
  // The channel blocks: each starts at a CHANNEL line; the scale carries over from the block before.
  float scale = 1.0f;
  TextLines blocks(text);
  bool inBlock = false;
  AnalogFileChannel channel;
  auto record = [&] {
    // A block without a LABEL line, or one of no words, is an unnamed channel, named by its number.
    if (channel.label.empty()) channel.label = NumberedChannelLabel("A", static_cast<int64_t>(read.channels.size()) + 1);
    channel.scale = scale;
    channel.description = channel.label;
    read.channels.push_back(std::move(channel));
    channel = AnalogFileChannel{};
  };
  while (NextLine(blocks, false, line)) {
    const auto f = fields(line);
    const std::string_view word = Field(f, 0);
    if (EqualsNoCase(word, "CHANNEL")) {
      if (inBlock) record();
      inBlock = true;
      continue;
    }
    if (!inBlock) continue;
    if (EqualsNoCase(word, "UNIT:")) {
      channel.units = std::string(Field(f, 1));
    } else if (EqualsNoCase(word, "SYSTEM") && EqualsNoCase(Field(f, 1), "GAIN:")) {
      double gain = 0.0;
      if (!kw::core::ReadHeaderNumberEitherMark(Field(f, 2), kw::core::HeaderKind::number, gain)) {
        DelsysHeaderNote(read, "System Gain", Field(f, 2), kw::core::HeaderKind::number);
        result.refused = true;
        return result;
      }
      // The gain multiplies the samples: one of 0 would make every sample of the channel 0.
      if (gain == 0.0) {
        read.notes.push_back({"\tError! Processing aborted because the System Gain \"" + std::string(Field(f, 2)) +
                                  "\" of channel " + std::to_string(read.channels.size() + 1) +
                                  " is 0, which would make each of its samples 0",
                              9});
        result.refused = true;
        return result;
      }
      scale = static_cast<float>(gain);
    } else if (EqualsNoCase(word, "LABEL:")) {
      std::string label;
      for (size_t i = 1; i < f.size(); ++i) label += (i > 1 ? "_" : "") + std::string(f[i]);
      channel.label = label;
    }
  }
  if (inBlock) record();
  read.notes.push_back({"\tInfo! Found " + std::to_string(read.channels.size()) + " channels in the header", 1});
  result.read = true;
  return result;
}

// The label lines ("Label:" then name, rate and units taken apart by the delimiter chain).
bool ReadDelsysLabelLines(std::string_view text, AnalogFileRead& read) {
  TextLines lines(text);
  std::string_view line;
  std::string previous;  // the piece a missing delimiter repeats
  while (NextLine(lines, false, line)) {
    if (!EqualsNoCase(Field(FieldsOf(line, Split::tabsAndBlanks, false), 0), "Label:")) return true;
    std::string_view rest = TrimmedView(line.substr(std::min<size_t>(6, line.size())));
    static constexpr const char* kDelimiters[] = {":", "->", ":", "N", ":", "X", ":", "U", ":", "D"};
    std::string pieces[10];
    for (int i = 0; i < 10; ++i) {
      const std::string_view delimiter = kDelimiters[i];
      const size_t p = rest.find(delimiter);
      pieces[i] = p != std::string_view::npos && p > 0 ? std::string(rest.substr(0, p)) : previous;
      if (p != std::string_view::npos) rest = rest.substr(delimiter == "N" ? p : p + 1);
      previous = pieces[i];
    }
    AnalogFileChannel channel;
    std::string label = pieces[0];
    label.erase(0, std::min(label.size(), label.find_first_not_of(kTextBlanks)));
    std::replace(label.begin(), label.end(), ' ', '_');
    if (label.empty()) label = NumberedChannelLabel("A", static_cast<int64_t>(read.channels.size()) + 1);
    channel.label = channel.description = label;
    channel.units = Trimmed(pieces[9]);
    read.channels.push_back(std::move(channel));
    double rate = 0.0;
    if (!kw::core::ReadHeaderNumberEitherMark(TrimmedView(pieces[3]), kw::core::HeaderKind::rate, rate)) {
      DelsysHeaderNote(read, "Sampling frequency", TrimmedView(pieces[3]), kw::core::HeaderKind::rate);
      return false;
    }
    if (!(read.rate > 0.0)) {
      read.rate = rate;
    } else if (rate != read.rate) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "\tWarning! sampling rate is inconsistent. Sampling Rate= %f will be used for all signals",
                    read.rate);
      read.notes.push_back({text, 1});
    }
    if (lines.AtEnd()) break;
  }
  read.channels.clear();
  read.notes.push_back({"\tError! Processing aborted because this file is not recognized", 1});
  return false;
}

}  // namespace

namespace {

// Whether line, a line after the title line whose first field is no number, is the first sample
// with its time lost: its fields after the first are numbers, and the line after it (from after)
// begins with a number and holds as many fields in its format.
bool LostTimeSample(TextLines after, std::string_view line) {
  std::string_view next;
  if (!IsSampleLine(line) || !NextLine(after, true, next) || !IsNumericText(FirstFieldOf(next))) return false;
  const std::optional<NumberFormat> format = DetectNumberFormat({next}, 2);
  if (!format) return false;
  std::vector<std::string_view> fields, nextFields;
  SplitNumberFields(line, *format, fields);
  SplitNumberFields(next, *format, nextFields);
  return fields.size() == nextFields.size();
}

}  // namespace

AnalogFileRead ReadDelsysAnalogText(std::string_view text) {
  AnalogFileRead read;
  read.rate = -1.0;
  const DelsysHeader header = ReadDelsysHeaderBlock(text, read);
  if (header.refused) return Refused(read, "");
  if (!header.read) {
    if (!header.labelLayout) {
      // The header reader ran to the end of the file: the label reader finds nothing there.
      read.notes.push_back({"\tError! Processing aborted because this file is not recognized", 1});
      return Refused(read, "");
    }
    if (!ReadDelsysLabelLines(text, read)) return Refused(read, "");
  }
  if (!(read.rate > 0.0) || !std::isfinite(read.rate))
    return Refused(read, "\tError! Processing aborted because the file gives no sampling rate", 1, false);
  // The data section: from the first line whose first field is a number, or, after a title line,
  // whose fields after a first one of text are numbers (a sample whose time is lost keeps its
  // place); the line before it titles its columns. Its fields are separated and its decimals marked
  // as the file's locale writes them ("0,0005;1,25" as well as "0.0005,1.25").
  TextLines data(text);
  std::string_view line, title;
  bool found = false;
  TextLines start = data;
  while (true) {
    start = data;
    if (!NextLine(data, true, line)) break;
    if (IsNumericText(FirstFieldOf(line)) || (!title.empty() && LostTimeSample(data, line))) {
      found = true;
      break;
    }
    title = line;
  }
  // Channels without one sample line are no data: they would be filled with zeros.
  if (!found && !read.channels.empty())
    return Refused(read,
                   "\tError! Processing aborted because no line of the file begins with a number: it holds no "
                   "sample of its " + std::to_string(read.channels.size()) + " channels",
                   kErrorSeverity, false);
  if (found) {
    SampleSection section(start, read.channels.size() + 1);
    std::vector<std::string_view> fields;
    SplitNumberFields(line, section.Format(), fields);
    SampleColumns how;
    how.columns =
        DelsysChannelColumns(title, section.Format(), fields.size(), read.channels.size(), how.titledFields);
    CellBudget budget(text);
    if (!ReadSampleColumns(section, read, budget, how, NoHeaderLines)) return read;
  }
  read.ok = true;
  return read;
}

// --- Microstrain ---

AnalogFileRead ReadMicrostrainAnalogText(std::string_view text, int64_t counterLimit) {
  AnalogFileRead read;
  // Keyword and channel lines: fields at tabs and commas, or the semicolons of another locale.
  auto fields = [](std::string_view l) {
    std::vector<std::string_view> out;
    for (size_t at; (at = l.find_first_of("\t,;")) != std::string_view::npos;) {
      out.push_back(TrimmedView(l.substr(0, at)));
      l.remove_prefix(at + 1);
    }
    out.push_back(TrimmedView(l));
    return out;
  };
  auto keyword = [&](const char* word) {
    return [&fields, word](std::string_view l) { return EqualsNoCase(Field(fields(l), 0), word); };
  };
  std::string_view line;
  static constexpr const char* kKeywords[][2] = {{"Port", "Port"},
                                                 {"Node", "Node"},
                                                 {"Channel Mask", "Channel Mask"},
                                                 {"Time", "Time"},
                                                 {"Applied Filters", "Applied Filter"}};
  TextLines channelLines(text);
  bool filters = false;
  for (size_t k = 0; k < std::size(kKeywords); ++k) {
    TextLines after(text);
    if (!FindLine(text, true, keyword(kKeywords[k][0]), line, &after)) {
      read.notes.push_back({std::string("\tWarning! Could not find ") + kKeywords[k][1] + " Info", 1});
    } else if (k + 1 == std::size(kKeywords)) {
      filters = true;
      channelLines = after;
    }
  }
  if (filters) {
    bool ended = false;
    while (NextLine(channelLines, true, line)) {
      const auto f = fields(line);
      if (!EqualsNoCase(Field(f, 0), "Channel")) {
        ended = true;
        break;
      }
      AnalogFileChannel channel;
      channel.label = channel.description = std::string(Field(f, 0)) + "_" + std::string(Field(f, 1));
      channel.units = "V";
      read.channels.push_back(std::move(channel));
    }
    if (!ended) return Refused(read, "\tWarning! Could not find any more channel Info", 1);
  }
  TextLines data(text);
  if (!FindLine(text, true, keyword("Acquisition Attempt"), line, &data))
    return Refused(read, "\tWarning! Could not find Acquisition Info", 1, false);
  if (read.channels.empty()) {
    read.ok = true;
    return read;
  }
  // The data lines: the sample counter and one value per channel, in the file's own separators
  // and decimal mark.
  SampleSection section(data, read.channels.size() + 1);
  CellBudget budget(text);
  int64_t count = 0;  // the lines read, with the counters a jump skipped
  int64_t previous = -1;
  int64_t wentBack = 0;
  int64_t firstBackFrom = 0;
  int64_t firstBackTo = 0;
  CellCounter cells(section.Text());
  std::string stop;
  const bool done = ReadSampleRows(
      section, read, budget, NoHeaderLines,
      [&](const std::vector<std::string_view>& f, NumberFormat format, std::string_view line) {
        float number = 0.0f;
        // A counter that is no number counts on from the one before (the line keeps its place).
        const kw::core::FileCell kind = ReadFormatCell(Field(f, 0), format, number);
        if (kw::core::IsCountedMissing(kind)) cells.Count(kind, Field(f, 0), line);
        const int64_t counter = kind == kw::core::FileCell::number
                                    ? static_cast<int64_t>(std::clamp(std::trunc(number), -1.0f, 4.0e9f))
                                    : previous + 1;
        if (counter < 0 || counter > counterLimit) {
          stop = "\tError! Processing aborted because the sample counter " + std::to_string(counter) +
                 " lies outside 0 to " + std::to_string(counterLimit);
          return false;
        }
        if (counter <= previous && wentBack++ == 0) {
          firstBackFrom = previous;
          firstBackTo = counter;
        }
        previous = counter;
        // Counters skipped leave 0.0; the sample of counter c lands at index c + 1.
        count = std::max(count, counter) + 1;
        const size_t index = static_cast<size_t>(counter) + 1;
        // A line short of channels lacks its last values; cut at blanks alone, all of them.
        const bool short_ = f.size() < read.channels.size() + 1;
        const bool unplaced = short_ && !cells.CutAtSeparators(line, format);
        if (short_) cells.CountShort(line, unplaced, f.size());
        for (size_t k = 0; k < read.channels.size(); ++k) {
          std::vector<float>& samples = read.channels[k].samples;
          if (samples.size() <= index) samples.resize(index + 1, 0.0f);
          samples[index] =
              k + 1 < f.size() && !unplaced ? FormatCell(f[k + 1], format, 0.0f, cells, line) : kNotFound;
        }
        return true;
      });
  if (!done) return stop.empty() ? read : Refused(std::move(read), stop);
  cells.Note(read, read.channels.size() + 1);
  if (wentBack > 0) {
    read.notes.push_back({"\tWarning! The sample counter went back " + std::to_string(wentBack) + " time(s), first from " +
                              std::to_string(firstBackFrom) + " to " + std::to_string(firstBackTo) +
                              "; the later samples replace the earlier ones",
                          10});
  }
  read.sampleLines = static_cast<size_t>(count);
  read.ok = true;
  return read;
}

// --- FSV ---

namespace {

AnalogFileRead ReadFsvTable(std::string_view text);

}  // namespace

AnalogFileRead ReadFsvAnalogText(std::string_view text) {
  // Another locale's separators and decimal commas: the same table with tabs and points.
  std::string owned;
  return ReadFsvTable(TextInTabsAndPoints(text, "CHANNEL_GAIN", 1, owned));
}

namespace {

AnalogFileRead ReadFsvTable(std::string_view text) {
  AnalogFileRead read;
  // Header fields a spreadsheet quoted are read unquoted.
  auto fields = [](std::string_view l) {
    std::vector<std::string_view> all = FieldsOf(l, Split::tabsAndBlanks, true);
    UnquoteFields(all);
    return all;
  };
  // The values of a header line of numbers: at tabs and blanks, where a comma stands inside a
  // value ("120,5" is refused whole, not read as 120); at commas too in a line of no tab or blank.
  auto headerValues = [&](std::string_view l) {
    std::vector<std::string_view> values = FieldsOf(l, Split::tabsAndBlanks, false);
    UnquoteFields(values);
    return values.size() >= 2 ? values : fields(l);
  };
  auto is = [&](std::string_view l, const char* word) { return EqualsNoCase(Field(fields(l), 0), word); };
  std::string_view line;
  // Looked for only before the CHANNEL_NAMES line (which ends the search too).
  auto beforeNames = [&](const char* word) {
    return FindLine(text, true, [&](std::string_view l) { return is(l, "CHANNEL_NAMES") || is(l, word); }, line);
  };
  if (!beforeNames("DESCRIPTION")) return Refused(read, "Couldn't read the file header rows");
  if (!beforeNames("NO_OF_SAMPLES"))
    read.notes.push_back({"Warning!! Couldn't read the NO_OF_SAMPLES in the file header rows", 9});
  auto anywhere = [&](const char* word, TextLines* after = nullptr) {
    return FindLine(text, true, [&](std::string_view l) { return is(l, word); }, line, after);
  };
  if (!anywhere("TOT_NO_OF_CHAN")) return Refused(read, "Couldn't read the TOT_NO_OF_CHAN in the file header rows");
  int64_t totalChannels = 0;
  if (!kw::core::ReadHeaderCount(Field(headerValues(line), 1), totalChannels, 65535)) totalChannels = 0;
  if (!anywhere("FREQUENCY")) return Refused(read, "Couldn't read the FREQUENCY from the file header rows");
  if (!kw::core::ReadHeaderRate(Field(headerValues(line), 1), read.rate))
    return HeaderRefused(read, "FREQUENCY", Field(headerValues(line), 1), kw::core::HeaderKind::rate);
  if (!beforeNames("TIME_STAMP")) return Refused(read, "Couldn't read the TIME_STAMP in the file header rows");
  if (!anywhere("CHANNEL_NAMES")) return Refused(read, "Couldn't read the signal names");
  const std::vector<std::string_view> names = fields(line);
  for (size_t i = 1; i < names.size(); ++i) {
    AnalogFileChannel channel;
    channel.label = channel.description = Trimmed(names[i]);
    read.channels.push_back(std::move(channel));
  }
  // Channels of TOT_NO_OF_CHAN past the last name (an unnamed last one) whose values the first
  // sample line holds are named by their numbers, as an unnamed one among the names is.
  for (size_t k = 0; k < read.channels.size(); ++k)
    if (read.channels[k].label.empty()) read.channels[k].label = NumberedChannelLabel("A", static_cast<int64_t>(k) + 1);
  if (TextLines samples(text); read.channels.size() < static_cast<uint64_t>(totalChannels) &&
                               FindLine(text, true, [&](std::string_view l) { return is(l, "CHANNEL_GAIN"); }, line,
                                        &samples) &&
                               NextLine(samples, true, line)) {
    const size_t held = fields(line).size();
    while (read.channels.size() < std::min<uint64_t>(static_cast<uint64_t>(totalChannels), held)) {
      AnalogFileChannel channel;
      channel.label = NumberedChannelLabel("A", static_cast<int64_t>(read.channels.size()) + 1);
      read.channels.push_back(std::move(channel));
    }
  }
  if (!anywhere("CHANNEL_UNITS")) return Refused(read, "Couldn't read the CHANNEL_UNITS");
  const std::vector<std::string_view> units = fields(line);
  for (size_t i = 0; i < read.channels.size(); ++i) {
    if (i + 1 < units.size()) {
      read.channels[i].units = Trimmed(units[i + 1]);
      continue;
    }
    if (i + 1 == std::max<size_t>(units.size(), 1))
      read.notes.push_back({"\tWarning! Not enough CHANNEL_UNITS were included. Topped up with V", 9});
    read.channels[i].units = "V";
  }
  TextLines data(text);
  if (!anywhere("CHANNEL_GAIN", &data)) return Refused(read, "Couldn't read the CHANNEL_GAIN");
  const std::vector<std::string_view> gains = headerValues(line);
  for (size_t i = 0; i < read.channels.size(); ++i) {
    if (i + 1 < gains.size()) {
      double gain = 0.0;
      if (!kw::core::ReadHeaderNumber(gains[i + 1], kw::core::HeaderKind::number, gain))
        return HeaderRefused(read, "CHANNEL_GAIN", gains[i + 1], kw::core::HeaderKind::number);
      read.channels[i].scale = static_cast<float>(gain);
      if (read.channels[i].scale == 0.0f)
        return Refused(read, "\tError! Processing aborted because the CHANNEL_GAIN of " + read.channels[i].label + " is 0");
      continue;
    }
    if (i + 1 == std::max<size_t>(gains.size(), 1))
      read.notes.push_back({"\tWarning! Not enough CHANNEL_GAIN were included. Topped up with 1.0", 9});
    read.channels[i].scale = 1.0f;
  }
  // One value per channel a line, in the file's own separators and decimal mark.
  SampleSection section(data, read.channels.size());
  CellBudget budget(text);
  if (!ReadSampleColumns(section, read, budget, SampleColumns{}, NoHeaderLines)) return read;
  read.ok = true;
  return read;
}

}  // namespace

// --- Derived columns ---

AnalogFileRead ReadDerivedColumnsText(std::string_view text) {
  // DATA_NOT_FOUND is missing here (NaN): the import stores its missing value for it.
  return ReadHeaderlessColumns(text, "D", "", kNotFound);
}

// --- Noraxon ---

std::vector<float> ReadNoraxonEmgSamples(std::string_view bytes) {
  std::vector<float> samples(bytes.size() / 2);
  for (size_t k = 0; k < samples.size(); ++k) {
    const auto low = static_cast<uint8_t>(bytes[2 * k]);
    const auto high = static_cast<uint8_t>(bytes[2 * k + 1]);
    samples[k] = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8))));
  }
  return samples;
}

// --- Run Technologies ---

namespace {

// The lines of a Runtech file as they stand: runs of CR and LF end them, so none is empty.
std::vector<std::string_view> RawLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    if (i > start) lines.push_back(text.substr(start, i - start));
  }
  return lines;
}

std::vector<std::string_view> TabFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == '\t') {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

}  // namespace

AnalogFileRead ReadRuntechAnalogText(std::string_view text) {
  AnalogFileRead read;
  const std::vector<std::string_view> lines = RawLines(text);
  if (lines.size() < 9) return Refused(read, "\tWarning! File does not contain appropriate header.\n");
  size_t at = 9;
  for (; at < lines.size(); ++at) {
    const std::vector<std::string_view> f = TabFields(lines[at]);
    if (Field(f, 1) == "#") {
      ++at;
      break;
    }
    std::string label;
    for (size_t i = 2; i < f.size() && !f[i].empty(); ++i) label += (i > 2 ? " " : "") + std::string(f[i]);
    if (TrimmedView(label).empty()) {
      return Refused(read, "\tError! Processing aborted because channel " + std::to_string(read.channels.size() + 1) +
                               " of the file has no label");
    }
    AnalogFileChannel channel;
    channel.label = std::move(label);
    read.channels.push_back(std::move(channel));
  }
  read.ok = true;
  if (at >= lines.size()) return read;
  // The sample lines, each a line of the file from there on: channel i in field i + 2, in the
  // file's own separators and decimal mark (fields 0 and 1 may hold anything).
  TextLines samples(text);
  std::string_view skipped;
  while (samples.Rest().data() < lines[at].data() && samples.NextRaw(skipped)) {
  }
  SampleLayout layout;
  layout.minFields = read.channels.size() + 2;
  layout.firstNumber = 2;
  layout.everyLine = true;
  layout.trimmedRows = true;
  SampleSection section(samples, layout);
  SampleColumns how;
  how.first = 2;
  CellBudget budget(text);
  if (!ReadSampleColumns(section, read, budget, how, NoHeaderLines)) return read;
  return read;
}

}  // namespace kw::importers
