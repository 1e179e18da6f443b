/*
 * Keeps a window's log messages and turns them into coloured text lines. ResultsMessages passes
 * entries through Push, which keeps the counts and a kind beside each entry, so that AppendStream
 * can thin out stream lines and leave the rest alone. RenderResults walks the entries in order,
 * carrying nesting depth, meta-command state and block status along, while RenderPlain looks at
 * the text alone. Both number the error lines as they stand in the written text, and
 * ErrorNavigator steps through that list by index.
 */
#include "controls/results_render.h"

#include <algorithm>
#include <cctype>

namespace kw::controls {

void ResultsFilters::SetShownDefaults() {
  errors = warnings = info = summary = commands = true;
  recalc = false;
}

// droppedNote_ may keep its old value: it is used only once streamDropped_ is above zero, and the
// first drop after a clear sets it anew.
void ResultsMessages::Clear() {
  entries_.clear();
  kinds_.clear();
  errorCount_ = 0;
  warningCount_ = 0;
  streamLines_ = 0;
  streamDropped_ = 0;
}

// entries_ and kinds_ run in parallel, so whatever adds or removes an entry must do the same to
// both.
void ResultsMessages::Push(const std::string& text, int32_t severity, Kind kind) {
  entries_.push_back(CProcessingLogEntry{text, severity});
  kinds_.push_back(kind);
  if (severity == LOG_ERROR) ++errorCount_;
  if (severity == LOG_WARNING) ++warningCount_;
}

void ResultsMessages::Uncount(int32_t severity) {
  if (severity == LOG_ERROR) --errorCount_;
  if (severity == LOG_WARNING) --warningCount_;
}

void ResultsMessages::AppendEntry(const std::string& text, int32_t severity) { Push(text, severity, Kind::Other); }

void ResultsMessages::AppendStream(const CProcessingLog& log) {
  for (const CProcessingLogEntry& entry : log.entries) {
    Push(entry.text, entry.severity, Kind::Stream);
    if (++streamLines_ <= kStreamLinesKept) continue;
    // The oldest stream line goes; every stream line stands after the note, the first dropped one
    // becoming the note.
    size_t oldest = streamDropped_ > 0 ? droppedNote_ + 1 : 0;
    while (kinds_[oldest] != Kind::Stream) ++oldest;
    // Has to come before the branches below, which overwrite the severity or erase the entry; the
    // counts would otherwise keep an error or warning that is gone.
    Uncount(entries_[oldest].severity);
    if (streamDropped_ == 0) {
      droppedNote_ = oldest;
      kinds_[oldest] = Kind::DroppedNote;
      entries_[oldest].severity = LOG_INFORMATION;
    } else {
      // The erased entry stands after the note, so droppedNote_ still points at the note after the
      // shift.
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(oldest));
      kinds_.erase(kinds_.begin() + static_cast<std::ptrdiff_t>(oldest));
    }
    --streamLines_;
    ++streamDropped_;
    entries_[droppedNote_].text = std::to_string(streamDropped_) +
                                  (streamDropped_ == 1 ? " older line of the stream was" : " older lines of the stream were") +
                                  " dropped; the newest " + std::to_string(kStreamLinesKept) + " are kept.";
  }
}

void ResultsMessages::Append(const CProcessingLog& log) {
  for (const CProcessingLogEntry& entry : log.entries) AppendEntry(entry.text, entry.severity);
}

// word has to be given in upper case and must lie wholly within the prefix: with 11 characters,
// "ERROR!" is found if it starts at index 5 or before.
bool PrefixContains(const std::string& text, size_t prefixLength, const char* word) {
  std::string prefix = text.substr(0, prefixLength);
  for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return prefix.find(word) != std::string::npos;
}

// The severity that came with the entry is ignored. A text holding both words counts as an error,
// which is tested first.
void ResultsMessages::AppendClassified(const CProcessingLog& log) {
  for (const CProcessingLogEntry& entry : log.entries) {
    int32_t severity = LOG_PLAIN;
    if (PrefixContains(entry.text, 11, "ERROR!"))
      severity = LOG_ERROR;
    else if (PrefixContains(entry.text, 11, "WARNING!"))
      severity = LOG_WARNING;
    AppendEntry(entry.text, severity);
  }
}

namespace {

constexpr int32_t kNestStart = 6;
constexpr int32_t kNestEnd = 7;
constexpr int32_t kRecalc = 12;
constexpr int32_t kLandmarkFailure = 15;

// Status of the command block that starts at each entry (0 where no block starts).
std::vector<int> BlockStatuses(const std::vector<CProcessingLogEntry>& entries) {
  // A block runs from a command name up to the next one or the end. An error outranks a warning
  // wherever it stands; a block with neither gets LOG_PLAIN, which is not 0 and so lets
  // RenderResults end the colour of the block before.
  std::vector<int> status(entries.size(), 0);
  // Out of range until a command name is met, so close does nothing for entries before the first
  // command.
  size_t start = entries.size();
  auto close = [&](size_t end) {
    if (start >= entries.size()) return;
    int block = LOG_PLAIN;
    for (size_t i = start; i < end; ++i) {
      if (entries[i].severity == LOG_ERROR) block = LOG_ERROR;
      if (entries[i].severity == LOG_WARNING && block != LOG_ERROR) block = LOG_WARNING;
    }
    status[start] = block;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].severity != LOG_COMMAND_NAME) continue;
    close(i);
    start = i;
  }
  close(entries.size());
  return status;
}

// Table visibility; codes 13 to 16 return the Summary condition only.
bool TableVisible(int32_t severity, const ResultsFilters& f) {
  switch (severity) {
    case LOG_PLAIN: return f.info;
    case LOG_SEPARATOR: return f.summary;
    case LOG_COMMAND_TEXT: return f.commands;
    // With Summary and Commands both on, as SetShownDefaults leaves them, command names stay
    // hidden.
    case LOG_COMMAND_NAME: return f.summary && !f.commands;
    case LOG_META_COMMAND_NAME:
    case kNestStart:
    case kNestEnd: return f.summary;
    case LOG_FILE: return f.file;
    case LOG_INFORMATION: return f.info;
    case LOG_WARNING: return f.warnings;
    case LOG_ERROR: return f.errors;
    case kRecalc: return f.recalc;
    case LOG_LANDMARK:
    case LOG_SEGMENT:
    case kLandmarkFailure:
    case LOG_SEGMENT_FAILURE: return f.summary;
    case LOG_SIGNAL: return f.signalNames;
    default: return false;
  }
}

// Warnings get no format here; their colour comes from the block status, which RenderResults
// applies afterwards.
void ApplySeverityFormat(int32_t severity, bool insideMeta, RenderedLine& line) {
  switch (severity) {
    case LOG_COMMAND_NAME: line.colour = insideMeta ? kPurpleColour : kBlueColour; break;
    case LOG_META_COMMAND_NAME: line.colour = kPurpleColour; break;
    case kNestStart:
    case kNestEnd:
    case LOG_SEGMENT: line.bold = true; break;
    case LOG_ERROR:
    case kLandmarkFailure:
    case LOG_SEGMENT_FAILURE:
      line.colour = kRedColour;
      line.bold = true;
      break;
    case LOG_LANDMARK:
      line.colour = kBlueColour;
      line.bold = true;
      break;
    default: break;
  }
}

int LineBreaks(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

ResultsRender RenderResults(const std::vector<CProcessingLogEntry>& entries,
                            const ResultsFilters& filters) {
  ResultsRender render;
  const std::vector<int> blocks = BlockStatuses(entries);
  int depth = 0;
  bool insideMeta = false;
  int blockStatus = 0;
  bool previousHidden[2] = {false, false};  // landmark pair (13, 15), segment pair (14, 16)
  for (size_t i = 0; i < entries.size(); ++i) {
    const CProcessingLogEntry& entry = entries[i];
    const int32_t severity = entry.severity;
    // Block status, meta state and depth are followed for hidden entries too, so a filter does not
    // change the colour or indent of the lines that remain.
    if (blocks[i] != 0) blockStatus = blocks[i];
    bool visible = TableVisible(severity, filters);
    // With Info off, the entries of a pair alternate: the first is hidden and sets the flag, the
    // next is shown and clears it. The range test relies on the four codes being consecutive.
    if (visible && severity >= LOG_LANDMARK && severity <= LOG_SEGMENT_FAILURE) {
      bool& hidden = previousHidden[(severity == LOG_LANDMARK || severity == kLandmarkFailure) ? 0 : 1];
      visible = filters.info || hidden;
      hidden = !visible;
    }
    if (severity == LOG_META_COMMAND_NAME) insideMeta = !insideMeta;
    // Raised before the line is written and lowered after it at kNestEnd, so both marker lines
    // share the depth of what they enclose: no tab at depth 1, one at depth 2.
    if (severity == kNestStart) ++depth;
    if (visible) {
      RenderedLine line;
      if (depth > 1) line.text.assign(static_cast<size_t>(depth - 1), '\t');
      if (severity == LOG_META_COMMAND_NAME) line.text += "Meta-Command : ";
      line.text += entry.text;
      ApplySeverityFormat(severity, insideMeta, line);
      // Replaces the severity colour but leaves bold, so an error line in a block with errors is
      // dark red and bold.
      if (blockStatus == LOG_ERROR) line.colour = kDarkRedColour;
      if (blockStatus == LOG_WARNING) line.colour = kDarkGreenColour;
      render.lineCount += 1 + LineBreaks(line.text);
      // lineCount already includes this entry, so the number is that of its last text line: a
      // first entry of two lines is recorded as 1.
      if (severity == LOG_ERROR) render.errorLines.push_back(render.lineCount - 1);
      render.lines.push_back(std::move(line));
    }
    if (severity == kNestEnd) --depth;
  }
  return render;
}

ResultsRender RenderPlain(const std::vector<CProcessingLogEntry>& entries, size_t prefixLength) {
  ResultsRender render;
  for (const CProcessingLogEntry& entry : entries) {
    render.lineCount += 1 + LineBreaks(entry.text);
    if (PrefixContains(entry.text, prefixLength, "ERROR!"))
      render.errorLines.push_back(render.lineCount - 1);
    render.lines.push_back(RenderedLine{entry.text, kPlainColour, false});
  }
  return render;
}

// After Reset, with 3 errors, a first Next gives 0 and a first Previous gives 2; both wrap at the
// ends. The position belongs to one list of errors, so a new render calls for Reset.
int ErrorNavigator::Next(size_t count) {
  if (count == 0) return -1;
  current_ = (current_ + 1 >= static_cast<int>(count)) ? 0 : current_ + 1;
  return current_;
}

int ErrorNavigator::Previous(size_t count) {
  if (count == 0) return -1;
  current_ = (current_ - 1 < 0) ? static_cast<int>(count) - 1 : current_ - 1;
  return current_;
}

}  // namespace kw::controls
