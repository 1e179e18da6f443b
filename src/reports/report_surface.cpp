/*
 * Supplies what drawing code shares whatever the surface: restoring drawing state, building fonts,
 * wrapping text, converting numbers and collecting problems. SelectFontOrReport passes a failed
 * font on to ReportDrawingProblem, which drops repeats before it stores the text and calls the
 * reporter. The stored texts, the set of seen ones and the reporter form one process-wide state.
 */
#include "reports/report_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace kw::reports {

SurfaceStateGuard::SurfaceStateGuard(ReportSurface& surface)
    : surface_(surface),
      pen_(surface.Pen()),
      brush_(surface.Brush()),
      font_(surface.Font()),
      align_(surface.TextAlignment()),
      textColor_(surface.TextColor()) {}

// The background mode and the current position are not saved, so code that changes them must set
// them back itself. The surface has to outlive the guard.
SurfaceStateGuard::~SurfaceStateGuard() {
  surface_.SetPen(pen_);
  surface_.SetBrush(brush_);
  surface_.SetFont(font_);
  surface_.SetTextAlign(align_);
  surface_.SetTextColor(textColor_);
}

// A strikeOut of 256 has a zero low byte and reads as false. outPrecision, clipPrecision and
// quality have no counterpart in ReportFont and are dropped.
ReportFont GraphFont::WithHeight(int32_t newHeight) const {
  ReportFont font;
  font.height = newHeight;
  font.width = width;
  font.escapement = escapement;
  font.orientation = orientation;
  font.weight = weight;
  font.italic = (italic & 0xFF) != 0;
  font.underline = (underline & 0xFF) != 0;
  font.strikeOut = (strikeOut & 0xFF) != 0;
  font.charSet = charSet & 0xFF;
  font.pitchAndFamily = pitchAndFamily & 0xFF;
  font.faceName = faceName;
  return font;
}

namespace {
struct Problems {
  std::vector<std::string> texts;
  std::set<std::string> seen;
  DrawingProblemReporter reporter;
};
Problems& TheProblems() {
  static Problems problems;
  return problems;
}
}  // namespace

void ReportDrawingProblem(const std::string& text) {
  Problems& problems = TheProblems();
  // The text is marked as seen before the reporter runs, so a reporter that raises the same
  // problem stops here instead of recursing. A text first met without a reporter is not passed to
  // one installed later, unless the list was cleared in between.
  if (!problems.seen.insert(text).second) return;
  problems.texts.push_back(text);
  if (problems.reporter) problems.reporter(text);
}

DrawingProblemReporter SetDrawingProblemReporter(DrawingProblemReporter reporter) {
  DrawingProblemReporter previous = std::move(TheProblems().reporter);
  TheProblems().reporter = std::move(reporter);
  return previous;
}

const std::vector<std::string>& DrawingProblems() { return TheProblems().texts; }

// Both containers must go together: a text left in seen would never be listed again. The reporter
// stays installed.
void ClearDrawingProblems() {
  TheProblems().texts.clear();
  TheProblems().seen.clear();
}

bool SelectFontOrReport(ReportSurface& surface, const ReportFont& font, const char* failureText) {
  if (surface.SetFont(font)) return true;
  ReportDrawingProblem(failureText);
  return false;
}

int32_t Truncate(double value) {
  // NaN would fail both comparisons below, and casting it or an out-of-range value to int32_t is
  // undefined, so these cases are settled before the cast.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

std::vector<std::string> WrapTextLines(const std::string& text, uint32_t format,
                                       const std::function<bool(const std::string& line)>& fits) {
  std::vector<std::string> paragraphs;
  if ((format & kDtSingleLine) != 0) {
    paragraphs.push_back(text);
  } else {
    size_t start = 0;
    while (true) {
      const size_t end = text.find('\n', start);
      // A trailing newline gives an empty last paragraph, and an empty text gives one empty line.
      paragraphs.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  if ((format & kDtWordBreak) == 0) return paragraphs;
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    size_t at = 0;
    while (at <= paragraph.size()) {
      size_t next = paragraph.find(' ', at);
      if (next == std::string::npos) next = paragraph.size();
      const std::string word = paragraph.substr(at, next - at);
      const std::string joined = line.empty() ? word : line + " " + word;
      // If fits accepts up to 7 characters, "one two three" grows to "one two", fails with "three"
      // added, and gives the lines "one two" and "three"; the blank at the break is lost.
      if (!line.empty() && !fits(joined)) {
        lines.push_back(line);
        line = word;
      } else {
        line = joined;
      }
      at = next + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace kw::reports
