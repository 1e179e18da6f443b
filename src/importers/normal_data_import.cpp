#include "importers/normal_data_import.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/file_cells.h"
#include "core/header_numbers.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/workspace_services.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"

namespace kw::importers {

namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next line of the text (without its line break and a carriage return before it); false at the end.
bool NextLine(std::string_view text, std::size_t& position, std::string& line) {
  if (position >= text.size()) return false;
  const std::size_t end = text.find('\n', position);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  line.assign(text.substr(position, stop - position));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  position = end == std::string_view::npos ? text.size() : end + 1;
  return true;
}

}  // namespace

namespace {

// Where the first `most` words of a line start: a word starts at a character that is not white
// space and follows white space or the start of the line.
void FindWordStarts(const std::string& line, std::size_t most, std::vector<std::size_t>& starts) {
  starts.clear();
  bool inSpace = true;
  for (std::size_t i = 0; i < line.size() && starts.size() < most; ++i) {
    if (IsWhiteSpace(line[i])) {
      inSpace = true;
    } else if (inSpace) {
      inSpace = false;
      starts.push_back(i);
    }
  }
}

}  // namespace

std::string GetNthWord(const std::string& line, int32_t n) {
  if (n < 0) return std::string();
  std::vector<std::size_t> starts;
  FindWordStarts(line, static_cast<std::size_t>(n) + 1, starts);
  if (starts.size() <= static_cast<std::size_t>(n)) return std::string();
  const std::size_t start = starts.back();
  const std::size_t blank = line.find(' ', start);
  return line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
}

bool ParseNormalData(std::string_view text, NormalDataTable& table) {
  std::string error;
  return ParseNormalData(text, table, error);
}

bool ParseNormalData(std::string_view text, NormalDataTable& table, std::string& error) {
  const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a byte-order mark
  std::size_t position = start;
  std::string header;
  while (NextLine(text, position, header) && header.empty()) {
  }
  // Data lines of another locale (separators, decimal commas) are read as tabs and points, and the
  // header with them; the locale is told by the data lines alone, so that a header count written
  // "120,5" in a file of decimal points is refused, not read as 120.
  std::string owned;
  if (const std::optional<NumberFormat> format = OtherLocale(text, TrimmedView(header), 2)) {
    owned = WithTabsAndPoints(text, *format);
    text = owned;
    position = start;
    while (NextLine(text, position, header) && header.empty()) {
    }
  }
  // The row and column counts: the header's first two words, each a whole count by the rule for
  // header numbers.
  std::vector<std::size_t> headerStarts;
  FindWordStarts(header, 2, headerStarts);
  auto word = [&](std::size_t n) {
    if (n >= headerStarts.size()) return std::string_view();
    std::size_t end = headerStarts[n];
    while (end < header.size() && !IsWhiteSpace(header[end])) ++end;
    return std::string_view(header).substr(headerStarts[n], end - headerStarts[n]);
  };
  int64_t rows = 0, columns = 0;
  if (!kw::core::ReadHeaderCount(word(0), rows)) {
    error = kw::core::HeaderFieldReason("row count", word(0), kw::core::HeaderKind::count) + ".";
    return false;
  }
  if (!kw::core::ReadHeaderCount(word(1), columns)) {
    error = kw::core::HeaderFieldReason("column count", word(1), kw::core::HeaderKind::count) + ".";
    return false;
  }
  error = "its header asks for more columns or values than normal data hold.";
  if (columns > kNormalDataMaxColumns) return false;

  // Only lines present in the text become frames, so the header cannot ask for more than it holds.
  int64_t linesLeft = std::count(text.begin() + static_cast<std::ptrdiff_t>(position), text.end(), '\n');
  if (position < text.size() && text.back() != '\n') ++linesLeft;
  const int64_t frames = std::min(rows, linesLeft);
  if (frames * (columns + 1) > kNormalDataMaxFloats) return false;
  // The program's own export counts the abscissa among its columns: a file whose every data line
  // holds exactly the header's count of words has that many columns, the abscissa with them.
  if (columns > 0 && frames > 0) {
    std::size_t probe = position;
    std::string line;
    std::vector<std::string_view> fields;
    bool everyLineHoldsTheCount = true;
    for (int64_t r = 0; r < frames && everyLineHoldsTheCount; ++r) {
      const std::size_t lineStart = probe;
      if (!NextLine(text, probe, line)) break;
      SplitRowFields(text, TrimmedView(text.substr(lineStart, probe - lineStart)), NumberFormat{}, fields);
      everyLineHoldsTheCount = fields.size() == static_cast<std::size_t>(columns);
    }
    if (everyLineHoldsTheCount) --columns;
  }

  NormalDataTable result;
  result.floatsPerFrame = static_cast<int32_t>(columns) + 1;
  result.samples.reserve(static_cast<std::size_t>(frames * (columns + 1)));
  float lastNumber = 0.0f;
  // Each cell by the rule for cells: an empty one (between tabs), nan, inf, a number beyond a float
  // and text are missing, counted with the line of the first; a row short of its columns lacks its
  // last values, or all of them where blanks alone cut it, said.
  SampleCells cells(text);
  const size_t needed = static_cast<size_t>(columns) + 1;
  std::string line;
  std::vector<std::string_view> fields;
  for (int64_t r = 0; r < frames; ++r) {
    const std::size_t lineStart = position;
    if (!NextLine(text, position, line)) break;
    const std::string_view row = TrimmedView(text.substr(lineStart, position - lineStart));
    SplitRowFields(text, row, NumberFormat{}, fields);
    // A last line the end of the file cut short of its columns is left out.
    if (IsCutLastLine(text, row)) {
      const LastRow last =
          CheckLastRow(text, row, fields.size(), needed, "frame " + std::to_string(r + 1), false);
      result.warnings.push_back(last.warning + ".");
      if (!last.keep) break;
    }
    const bool short_ = !fields.empty() && fields.size() < needed && !IsCutLastLine(text, row);
    const bool unplaced = short_ && !cells.CutAtSeparators(row, NumberFormat{});
    if (short_) cells.CountShort(row, unplaced, fields.size());
    auto value = [&](size_t c) {
      return unplaced || c >= fields.size()
                 ? kw::data::kMissing
                 : cells.Read(fields[c], row, NumberFormat{}, kw::data::kMissing, kw::data::kMissing);
    };
    // A line without a word keeps the number of the line before as its first.
    if (!fields.empty()) lastNumber = value(0);
    result.samples.push_back(lastNumber);
    for (std::size_t c = 1; c < needed; ++c) result.samples.push_back(value(c));
    ++result.frames;
  }
  for (const std::string& warning : cells.Warnings("values", needed))
    result.warnings.push_back(warning + ".");
  table = std::move(result);
  error.clear();
  return true;
}

void SplitNormalDataPath(const std::string& path, std::string& name, std::string& folder, bool& processed) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) {
    name = path;
    folder.clear();
    processed = false;
    return;
  }
  name = path.substr(separator + 1);
  folder = path.substr(0, separator);
  processed = true;
}

bool ImportNormalDataFile(const std::string& path, std::string& error, std::vector<std::string>* warnings) {
  std::string text;
  if (g_pDataTable == nullptr) {
    error = "there is no signal table.";
    return false;
  }
  if (!ReadFileBytes(std::filesystem::path(path), text, error)) return false;
  NormalDataTable table;
  if (!ParseNormalData(text, table, error)) return false;
  if (warnings != nullptr) warnings->insert(warnings->end(), table.warnings.begin(), table.warnings.end());
  std::string name, folder;
  bool processed = false;
  SplitNormalDataPath(path, name, folder, processed);
  auto row = std::make_unique<CRow>("GLOBAL", name, folder, SignalTypes::P2D, processed ? 1 : 0);
  row->componentsStored = row->componentsUsed = table.floatsPerFrame;
  row->samples = std::move(table.samples);
  CRow* existing =
      g_pDataTable->FindSignal(row->fileName, row->signalName, SignalTypes::P2D, row->processed, row->folder);
  if (existing && CompareRowIdentity(*existing, *row) == 0) {
    // Opening the file again refreshes the signal it made before.
    existing->componentsStored = row->componentsStored;
    existing->componentsUsed = row->componentsUsed;
    existing->samples = std::move(row->samples);
  } else if (g_pDataTable->AddSignal(row.get())) {
    row.release();
  } else {
    error = "the signal table does not take its signal.";
    return false;
  }
  kw::data::Workspace().SetModifiedFlag(true);
  return true;
}

}  // namespace kw::importers
