// What the processing-results windows show: the window's own copy of log entries with their
// error and warning counts, the filtered and coloured render of those entries into lines, the
// plain renders, and the stepping through error lines. No window is involved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/processing_log.h"

namespace kw::controls {

struct ResultsFilters {
  bool errors = false;
  bool warnings = false;
  bool info = false;
  bool summary = false;
  bool commands = false;
  bool recalc = false;
  bool file = false;
  bool signalNames = false;
  // What showing the window sets: everything on but Recalc; File and Signal Names as they were.
  void SetShownDefaults();
};

struct TextColour {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const TextColour&) const = default;
};

inline constexpr TextColour kPlainColour{0, 0, 0};
inline constexpr TextColour kRedColour{150, 0, 0};
inline constexpr TextColour kBlueColour{0, 0, 150};
inline constexpr TextColour kPurpleColour{100, 0, 100};
inline constexpr TextColour kDarkRedColour{100, 0, 0};
inline constexpr TextColour kDarkGreenColour{0, 100, 0};

struct RenderedLine {
  std::string text;  // without the closing line break
  TextColour colour;
  bool bold = false;
};

struct ResultsRender {
  std::vector<RenderedLine> lines;
  std::vector<int> errorLines;  // text line numbers (from 0) of the error lines
  int lineCount = 0;            // text lines written (entries holding line breaks count more)
};

// The messages of one window with their counts.
class ResultsMessages {
 public:
  void Clear();
  // Copies every entry; severity 11 counts an error, 10 a warning.
  void Append(const CProcessingLog& log);
  void AppendEntry(const std::string& text, int32_t severity);
  // The modal variant's intake: the kind comes from the first 11 characters of the text.
  void AppendClassified(const CProcessingLog& log);
  // The lines a live stream says, among the others: only the newest kStreamLinesKept of them stay
  // (a stream that loses a frame a second says 86,400 lines a day), and one line, where the oldest
  // dropped one stood, says how many were dropped. No other line is ever dropped.
  void AppendStream(const CProcessingLog& log);
  static constexpr size_t kStreamLinesKept = 1000;

  const std::vector<CProcessingLogEntry>& Entries() const { return entries_; }
  int ErrorCount() const { return errorCount_; }
  int WarningCount() const { return warningCount_; }
  int64_t StreamLinesDropped() const { return streamDropped_; }

 private:
  enum class Kind : uint8_t { Other, Stream, DroppedNote };
  void Push(const std::string& text, int32_t severity, Kind kind);
  void Uncount(int32_t severity);

  std::vector<CProcessingLogEntry> entries_;
  std::vector<Kind> kinds_;
  size_t streamLines_ = 0;
  int64_t streamDropped_ = 0;
  // Where the line saying how many were dropped stands (once one was).
  size_t droppedNote_ = 0;
  int errorCount_ = 0;
  int warningCount_ = 0;
};

// The filtered render with severity formats and command-block colouring.
ResultsRender RenderResults(const std::vector<CProcessingLogEntry>& entries,
                            const ResultsFilters& filters);
// Every entry as it is; an entry whose first prefixLength characters, upper-cased, hold "ERROR!"
// is an error line (20 for the modeless window, 11 for the modal dialog).
ResultsRender RenderPlain(const std::vector<CProcessingLogEntry>& entries, size_t prefixLength);

// Whether the first prefixLength characters of text, upper-cased, contain word.
bool PrefixContains(const std::string& text, size_t prefixLength, const char* word);

// Stepping through the error lines; -1 after a render.
class ErrorNavigator {
 public:
  void Reset() { current_ = -1; }
  // The index into the error lines to select next, or -1 when there are none.
  int Next(size_t count);
  int Previous(size_t count);
  int Current() const { return current_; }

 private:
  int current_ = -1;
};

}  // namespace kw::controls
