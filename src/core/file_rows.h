// The one rule for the last row of a data file that the end of the file cuts (a file written
// without its last line end, or shortened while it was written), for every reader of rows, and the
// line numbers that readers' warnings give.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kw::core {

// Whether the text's last line has no line end after it (blanks aside): a file cut short in a
// line, or one written without a last line end.
bool EndsWithoutLineEnd(std::string_view text);

// Whether line, a view into text, is the text's last line and the text ends without a line end
// after it: a row cut by the end of the file, whose last number may be cut too.
bool IsCutLastLine(std::string_view text, std::string_view line);

// The number (from 1) of the text's line that begins where line, a view into text, does: the line
// ends before it (LF, CR LF or a lone CR) and one.
size_t LineNumberOf(std::string_view text, std::string_view line);

// The warning for a row left out because the text ends inside it: where the file ends (the line
// number) and the row as it stands, e.g. the file ends inside line 12 without a line end, in the
// row of frame 4 ("4 0.03 1 2"), which is left out. what names the row ("frame 4").
std::string CutRowWarning(std::string_view text, std::string_view line, const std::string& what);

// The tabs right after line (a trimmed view into text) before its line end: the empty fields at
// the end of a row, which the trimming took.
size_t TrailingTabs(std::string_view text, std::string_view line);
// The tabs right before line (a trimmed view into text) after its line start: the empty fields at
// the start of a row ("\t12.5" leaves its first cell empty), which the trimming took.
size_t LeadingTabs(std::string_view text, std::string_view line);
// The line (a trimmed view into text) with the blanks around it that lie between it and the tabs
// the trimming took from its start and end: a row of tabs as it was written ("\t12.5\t" for
// "12.5"); the line itself when no tab stands around it.
std::string_view WholeRow(std::string_view text, std::string_view line);

// What becomes of the text's last row when no line end follows it. A row that holds every field
// a whole row has is kept (the file may just have been written without a last line end); one short
// of fields is left out, the end of the file having cut it, and so is one whose last field, right at
// the end of the file, is shorter than its column: empty where the row before holds a value (the end
// came just after a separator), a sign or a mark without digits, a quote without its close, fewer
// digits after its mark than the row before writes in that column, or an integer narrower than the
// rows before write that column at one width, sign and all (the end cut it inside the number; an
// integer's width otherwise follows its value). The warning says which, and that the row is left out.
struct LastRow {
  bool unended = false;  // line is the text's last and no line end follows it
  bool keep = true;
  std::string warning;   // when unended: where the file ends, the row, and what became of it
};
// fields: the fields the reader found in line (a trimmed view into text; where tabs enclose
// fields, the tabs the trimming took from its end enclose empty ones, counted too); needed: the
// fields of a whole row, 0 when the reader's rows have no set count (the row is kept). what names
// the row ("frame 200").
LastRow CheckLastRow(std::string_view text, std::string_view line, size_t fields, size_t needed,
                     const std::string& what, bool tabsEncloseFields = true);

// The lines of a file a reader could not place (a line of no port, or no frame counter, or of no
// sensor), said in one warning: how many, and the first with its number, its text and why.
class UnplacedLines {
 public:
  // line: a view into text; why follows the line's text ("names no port 00 or 01").
  void Add(std::string_view text, std::string_view line, const std::string& why);
  // The same for line number `number` of a text no longer held (line: its text, or the start of it).
  void Add(size_t number, std::string_view line, const std::string& why);
  size_t Count() const { return count_; }
  // Empty when every line was placed; else, e.g. "1 line could not be placed and was passed over
  // (line 4 ("abc 0 0 1") names no port 00 or 01): the values it would give are missing."
  std::string Warning() const;

 private:
  size_t count_ = 0;
  std::string first_;
};

}  // namespace kw::core
