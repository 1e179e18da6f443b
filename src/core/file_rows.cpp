#include "core/file_rows.h"

#include <algorithm>
#include <vector>

namespace kw::core {

namespace {

bool IsRowBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view TrimmedRow(std::string_view text) {
  while (!text.empty() && IsRowBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsRowBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A field between double quotes without them.
std::string_view UnquotedCell(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') return TrimmedRow(field.substr(1, field.size() - 2));
  return field;
}

}  // namespace

bool EndsWithoutLineEnd(std::string_view text) {
  const size_t last = text.find_last_not_of(" \t\f\v");
  return last != std::string_view::npos && text[last] != '\n' && text[last] != '\r';
}

bool IsCutLastLine(std::string_view text, std::string_view line) {
  if (line.empty() || line.data() < text.data() || line.data() + line.size() > text.data() + text.size())
    return false;
  if (!EndsWithoutLineEnd(text)) return false;
  // Only blanks may follow the line.
  const size_t end = static_cast<size_t>(line.data() - text.data()) + line.size();
  return text.find_first_not_of(" \t\f\v", end) == std::string_view::npos;
}

size_t LineNumberOf(std::string_view text, std::string_view line) {
  const size_t start = std::min(static_cast<size_t>(line.data() - text.data()), text.size());
  size_t number = 1;
  for (size_t i = 0; i < start; ++i)
    number += text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
  return number;
}

std::string CutRowWarning(std::string_view text, std::string_view line, const std::string& what) {
  const size_t number = LineNumberOf(text, line);
  std::string quoted(line.substr(0, 60));
  for (char& c : quoted)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  if (line.size() > 60) quoted += "...";
  return "the file ends inside line " + std::to_string(number) + " without a line end, in the row of " +
         what + " (\"" + quoted + "\"), which is left out";
}

size_t TrailingTabs(std::string_view text, std::string_view line) {
  if (line.data() < text.data() || line.data() + line.size() > text.data() + text.size()) return 0;
  size_t tabs = 0;
  for (size_t i = static_cast<size_t>(line.data() - text.data()) + line.size(); i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\t' && c != ' ' && c != '\f' && c != '\v') break;
    tabs += c == '\t' ? 1 : 0;
  }
  return tabs;
}

size_t LeadingTabs(std::string_view text, std::string_view line) {
  if (line.data() < text.data() || line.data() > text.data() + text.size()) return 0;
  size_t tabs = 0;
  for (size_t i = static_cast<size_t>(line.data() - text.data()); i > 0; --i) {
    const char c = text[i - 1];
    if (c != '\t' && c != ' ' && c != '\f' && c != '\v') break;
    tabs += c == '\t' ? 1 : 0;
  }
  return tabs;
}

std::string_view WholeRow(std::string_view text, std::string_view line) {
  if (line.data() < text.data() || line.data() + line.size() > text.data() + text.size()) return line;
  size_t first = static_cast<size_t>(line.data() - text.data());
  size_t end = first + line.size();
  for (size_t i = first;
       i > 0 && (text[i - 1] == '\t' || text[i - 1] == ' ' || text[i - 1] == '\f' || text[i - 1] == '\v');
       --i)
    if (text[i - 1] == '\t') first = i - 1;
  for (size_t i = end;
       i < text.size() && (text[i] == '\t' || text[i] == ' ' || text[i] == '\f' || text[i] == '\v'); ++i)
    if (text[i] == '\t') end = i + 1;
  return text.substr(first, end - first);
}

namespace {

// The cells of a row as the last-row check compares them, empty ones kept: split at tabs,
// semicolons and bars (each encloses a field; runs of blanks separate once), or at commas where the
// row holds none of those nor a blank. The separators after line in text (which trimming took)
// enclose empty fields too.
void RowCells(std::string_view text, std::string_view line, std::vector<std::string_view>& cells) {
  cells.clear();
  // The separators trimming took from the line's end tell too ("21.25\t" is a row of tabs).
  std::string_view tail;
  if (line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size()) {
    tail = text.substr(static_cast<size_t>(line.data() - text.data()) + line.size());
    tail = tail.substr(0, std::min(tail.size(), tail.find_first_of("\r\n")));
  }
  const bool commas = line.find_first_of("\t ;|") == std::string_view::npos && tail.find_first_of("\t;|") == std::string_view::npos;
  auto hard = [commas](char c) { return commas ? c == ',' : c == '\t' || c == ';' || c == '|'; };
  size_t at = 0;
  while (at <= line.size()) {
    size_t end = at;
    while (end < line.size() && !hard(line[end]) && (commas || line[end] != ' ')) ++end;
    cells.push_back(line.substr(at, end - at));
    if (end >= line.size()) break;
    // Blanks beside a separator add no field; each separator after the first encloses an empty one.
    size_t separators = 0;
    while (end < line.size() && (hard(line[end]) || line[end] == ' ')) separators += hard(line[end++]) ? 1 : 0;
    for (size_t extra = 1; extra < separators; ++extra) cells.emplace_back();
    at = end;
  }
  if (line.data() < text.data() || line.data() + line.size() > text.data() + text.size()) return;
  for (size_t i = static_cast<size_t>(line.data() - text.data()) + line.size(); i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r' || (!hard(c) && c != ' ' && c != '\f' && c != '\v')) break;
    if (hard(c)) cells.emplace_back();
  }
}

// The digits of a plain number before and after its decimal mark ('.' or ','), and whether it has
// one; false for any other cell.
bool NumberShape(std::string_view cell, size_t& whole, size_t& fraction, bool& mark) {
  size_t i = !cell.empty() && (cell[0] == '-' || cell[0] == '+') ? 1 : 0;
  const size_t first = i;
  while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') ++i;
  whole = i - first;
  fraction = 0;
  mark = i < cell.size() && (cell[i] == '.' || cell[i] == ',');
  if (mark) {
    const size_t start = ++i;
    while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') ++i;
    fraction = i - start;
  }
  return i == cell.size() && whole + fraction > 0;
}

// The non-empty line before line (a view into text), trimmed; empty when there is none.
std::string_view LineBefore(std::string_view text, std::string_view line) {
  size_t end = static_cast<size_t>(line.data() - text.data());
  while (end > 0) {
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    size_t start = end;
    while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
    const std::string_view before = TrimmedRow(text.substr(start, end - start));
    if (!before.empty()) return before;
    end = start;
  }
  return {};
}

// Whether the last field of line, which the end of text follows at once, is cut: shorter than its
// column, that is empty where the row before holds a value, a sign or a mark without its digits, a
// quote without its close, fewer digits after the mark than the row before writes ("1" where it
// wrote "1122.11353", "12" where it wrote "12.25"), or an integer written narrower than the rows
// before write it at one width ("210" where they wrote "2097"; "-7" after "16" is as wide). why
// says which.
bool LastFieldCut(std::string_view text, std::string_view line, std::string& field, std::string& why) {
  std::vector<std::string_view> cells, before;
  RowCells(text, line, cells);
  if (cells.empty()) return false;
  const std::string_view last = cells.back();
  field = std::string(last.substr(0, 20));
  if (last == "-" || last == "+" || (last.size() > 1 && (last.back() == '.' || last.back() == ',')) ||
      (last.size() >= 1 && last.front() == '"' && (last.size() == 1 || last.back() != '"'))) {
    why = "is cut";
    return true;
  }
  const std::string_view previous = LineBefore(text, line);
  if (previous.empty()) return false;
  RowCells(text, previous, before);
  const size_t k = cells.size() - 1;
  if (k >= before.size() || before[k].empty()) return false;
  // An empty last field after a value: the end came just after a separator (a run of empty fields
  // at the end is a row's missing values, as a TRC writes a gap).
  if (last.empty()) {
    if (k == 0 || cells[k - 1].empty()) return false;
    why = "is empty where the row before holds \"" + std::string(before[k].substr(0, 20)) + "\"";
    return true;
  }
  size_t whole = 0, fraction = 0, wholeBefore = 0, fractionBefore = 0;
  bool mark = false, markBefore = false;
  const std::string_view a = UnquotedCell(last), b = UnquotedCell(before[k]);
  if (!NumberShape(a, whole, fraction, mark) || !NumberShape(b, wholeBefore, fractionBefore, markBefore)) return false;
  // Only a program that writes its numbers in a fixed form (every other field as the row before
  // writes it) tells a cut number from a short one: whether a row before writes the fields ahead
  // of the last one as the last row does.
  auto sameForm = [&](const std::vector<std::string_view>& row) {
    if (row.size() < cells.size()) return false;
    for (size_t i = 0; i < k; ++i) {
      size_t w = 0, f = 0, wb = 0, fb = 0;
      bool m = false, mb = false;
      const bool number = NumberShape(UnquotedCell(cells[i]), w, f, m);
      if (number != NumberShape(UnquotedCell(row[i]), wb, fb, mb)) return false;
      if (number && (m != mb || f != fb)) return false;
    }
    return true;
  };
  if (!sameForm(before)) return false;
  if (markBefore) {
    const bool shorter = !mark || fraction < fractionBefore;
    if (shorter) why = "is written shorter than the row before writes its column (\"" + std::string(b.substr(0, 20)) + "\")";
    return shorter;
  }
  if (mark) return false;
  // An integer's width follows its value ("-7" after "16"): it tells a cut only where the rows
  // before write the column at one width, sign and all ("2097", "2101" and then "210").
  const size_t width = b.size();
  if (a.size() >= width) return false;
  std::string_view row = previous;
  for (int more = 0; more < 2; ++more) {
    row = LineBefore(text, row);
    if (row.empty()) break;
    RowCells(text, row, before);
    if (!sameForm(before)) break;
    const std::string_view cell = UnquotedCell(before[k]);
    if (!NumberShape(cell, wholeBefore, fractionBefore, markBefore) || markBefore) break;
    if (cell.size() != width) return false;
  }
  why = "is written shorter than the row before writes its column (\"" + std::string(b.substr(0, 20)) + "\")";
  return true;
}

}  // namespace

LastRow CheckLastRow(std::string_view text, std::string_view line, size_t fields, size_t needed,
                     const std::string& what, bool tabsEncloseFields) {
  LastRow row;
  if (!IsCutLastLine(text, line)) return row;
  row.unended = true;
  if (tabsEncloseFields) fields += TrailingTabs(text, line);
  row.keep = fields >= needed;
  std::string warning = CutRowWarning(text, line, what);
  warning.resize(warning.size() - std::string_view(", which is left out").size());
  std::string field, why;
  if (row.keep && LastFieldCut(text, line, field, why)) {
    row.keep = false;
    row.warning = warning + ", whose last field \"" + field + "\" " + why + ", and is left out";
    return row;
  }
  if (row.keep) {
    warning += needed > 0 ? ", which holds all " + std::to_string(needed) + " fields of a row and is kept"
                          : ", which is kept";
  } else {
    warning += ", which holds " + std::to_string(fields) + " of the " + std::to_string(needed) +
               " fields of a row and is left out";
  }
  row.warning = std::move(warning);
  return row;
}

void UnplacedLines::Add(std::string_view text, std::string_view line, const std::string& why) {
  if (count_ == 0) {
    Add(LineNumberOf(text, line), line, why);
  } else {
    ++count_;
  }
}

void UnplacedLines::Add(size_t number, std::string_view line, const std::string& why) {
  if (count_++ > 0) return;
  std::string quoted(line.substr(0, 60));
  for (char& c : quoted)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  first_ = "line " + std::to_string(number) + " (\"" + quoted + (line.size() > 60 ? "..." : "") + "\") " + why;
}

std::string UnplacedLines::Warning() const {
  if (count_ == 0) return {};
  const bool one = count_ == 1;
  return (one ? std::string("1 line") : std::to_string(count_) + " lines") + " could not be placed and " +
         (one ? "was" : "were") + " passed over (" + (one ? "" : "the first, ") + first_ + "): the values " +
         (one ? "it" : "they") + " would give are missing.";
}

}  // namespace kw::core
