// The processing log: the ordered lines, each with a severity code, that pipeline commands,
// the runner and model computations write. A log with minimum severity 0 is switched off:
// it stores nothing and does no formatting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_catalogue.h"

// Severity codes of log lines and catalogue messages.
enum LogSeverity : int32_t {
  LOG_NOT_STORED = 0,
  LOG_PLAIN = 1,
  LOG_SEPARATOR = 2,
  LOG_COMMAND_TEXT = 3,
  LOG_COMMAND_NAME = 4,
  LOG_META_COMMAND_NAME = 5,
  LOG_FILE = 8,
  LOG_INFORMATION = 9,
  LOG_WARNING = 10,
  LOG_ERROR = 11,
  LOG_LANDMARK = 13,
  LOG_SEGMENT = 14,
  LOG_SEGMENT_FAILURE = 16,
  LOG_SIGNAL = 17,
};

struct CProcessingLogEntry {
  std::string text;
  int32_t severity = 0;
  // Set when the log stored the line: its severity is then LOG_ERROR whenever its text begins with
  // "Error!", so that a search for error lines needs no look at its text. Clear on a line that
  // other code put into the entries.
  bool severityDecided = false;

  // Two lines are equal in text and severity.
  bool operator==(const CProcessingLogEntry& other) const {
    return severity == other.severity && text == other.text;
  }
};

// A line a command stores again and again unchanged (one per signal), with the severity the log
// gives it decided once: CProcessingLog::MakeLine and MakeMessageLine make it, AddLine stores it.
struct CProcessingLogLine {
  std::string text;
  int32_t severity = 0;
};

// The lines of a log, as a vector. Emptying it with clear keeps the storage of short texts (up to a
// bound) for the lines made next, each line taking that of the line that stood in its place (a run
// made again stores lines of the same lengths there), so that a log emptied and filled again does
// not allocate a text for each line. A log that ends leaves that storage to the next log
// that runs out of its own (one store for the process), so that a log made for each run does not
// allocate either.
class CProcessingLogEntries : public std::vector<CProcessingLogEntry> {
 public:
  CProcessingLogEntries() = default;
  ~CProcessingLogEntries();
  CProcessingLogEntries(const CProcessingLogEntries& other) : std::vector<CProcessingLogEntry>(other) {}
  CProcessingLogEntries(CProcessingLogEntries&&) noexcept = default;
  CProcessingLogEntries(std::initializer_list<CProcessingLogEntry> lines)
      : std::vector<CProcessingLogEntry>(lines) {}
  CProcessingLogEntries& operator=(const CProcessingLogEntries& other) {
    std::vector<CProcessingLogEntry>::operator=(other);
    return *this;
  }
  CProcessingLogEntries& operator=(CProcessingLogEntries&&) noexcept = default;
  CProcessingLogEntries& operator=(const std::vector<CProcessingLogEntry>& lines) {
    std::vector<CProcessingLogEntry>::operator=(lines);
    return *this;
  }
  CProcessingLogEntries& operator=(std::initializer_list<CProcessingLogEntry> lines) {
    std::vector<CProcessingLogEntry>::operator=(lines);
    return *this;
  }

  void clear();
  // An empty text, with the storage of a line cleared before when one is kept.
  std::string TakeText();
  // A text of size characters for the caller to overwrite: kept storage is not cleared first, so a
  // text as long as the one it held before is not written twice.
  std::string TakeText(size_t size);
  // Adds a line of that severity, decided, whose text is size characters of kept storage for the
  // caller to overwrite in place.
  CProcessingLogEntry& AddForOverwrite(int32_t severity, size_t size);

 private:
  // Lets go of the lines past the bound and of the long texts, for storage kept for later lines.
  static void Trim(std::vector<CProcessingLogEntry>& lines);
  // Takes the storage an ended log left, when there is some. False when there is none.
  bool TakeEndedStorage();
  // The kept text for the line stored next, or null when none is kept for its place.
  std::string* KeptTextForNextLine();
  static constexpr size_t kKeptTexts = 4096;
  static constexpr size_t kLongestKept = 256;
  // The texts kept (of the lines cleared, or of an ended log): line i takes the text of kept_[i].
  std::vector<CProcessingLogEntry> kept_;
};

// A resource id of the program's string table (see string_table.h), for name arguments.
struct StringResourceId {
  uint32_t id = 0;
};

// A name argument of the log: a text, or a string-table entry. Null or id 0 is the empty text.
// It refers to the caller's text (nothing is copied until a line is made), so it is meant to be
// passed straight to the log, not kept.
class LogName {
 public:
  LogName(const char* text) : text_(text ? text : "") {}
  LogName(const std::string& text) : text_(text) {}
  LogName(StringResourceId resource) : resource_(resource.id), isResource_(true) {}
  LogName(std::nullptr_t) {}

  std::string Text() const;

 private:
  std::string_view text_;
  uint32_t resource_ = 0;
  bool isResource_ = false;
};

// The two names a signal path needs from the signal data model; the data layer installs them.
struct SignalPathNames {
  std::string (*signalTypeName)(int32_t typeId) = nullptr;  // "" when unknown
  std::string (*folderNameFromFlag)(bool processed, const std::string& folder) = nullptr;
};
// Installs the names (null members fall back: no type names, the ORIGINAL/PROCESSED rule).
void SetSignalPathNames(const SignalPathNames& names);

class CProcessingLog {
 public:
  CProcessingLog();
  ~CProcessingLog();
  CProcessingLog(const CProcessingLog&) = default;
  CProcessingLog& operator=(const CProcessingLog&) = default;

  CProcessingLogEntries entries;
  int32_t minimumSeverity = 1;  // 0 switches the log off
  int32_t secondFlag = 1;       // kept for callers; the log never reads it
  CTextCatalogue* catalogue = nullptr;

  bool IsOff() const { return minimumSeverity == 0; }

  // Stores a copy of text when the log is on and severity >= minimumSeverity. Returns true.
  // A text that IsErrorText accepts is stored as an error (LOG_ERROR), whatever severity the
  // caller gave, so that halt-on-error and the error counts see it.
  bool AddEntry(const std::string& text, int32_t severity);
  bool AddEntry(std::string&& text, int32_t severity);

  // True when text begins with "Error!" after any leading tabs and blanks.
  static bool IsErrorText(const std::string& text);
  // True when some entry's text holds "ERROR!" in any letter case.
  bool HasErrorLine() const;
  // The lines stored as errors: every "Error!" line, whoever wrote it (a command, the runner, or a
  // message a batch run takes into its log), and those stored with LOG_ERROR.
  int32_t ErrorLineCount() const;

  // Catalogue messages: the id's text with its placeholders filled, at the id's severity.
  bool AddMessage(int32_t id);
  bool AddMessageArg(int32_t id, const std::string& t1);
  bool AddMessageArgs(int32_t id, const std::string& t1, const std::string& t2);
  bool AddMessageFloat(int32_t id, float v);
  bool AddMessageFloats(int32_t id, float v1, float v2);
  bool AddMessageInt(int32_t id, int32_t n);
  bool AddMessageInts(int32_t id, int32_t n1, int32_t n2);
  bool AddMessageArgInt(int32_t id, const std::string& t1, int32_t n);
  bool AddMessageBool(int32_t id, bool b);
  bool AddMessageName(int32_t id, const LogName& r1);
  bool AddMessageNames(int32_t id, const LogName& r1, const LogName& r2);
  bool AddMessageNameArg(int32_t id, const LogName& r1, const std::string& t2);
  bool AddMessageNameFloat(int32_t id, const LogName& r1, float v);
  bool AddMessageNameInt(int32_t id, const LogName& r1, int32_t n);
  // The line AddString(s, severity) stores, and the line AddMessageArg(id, t1) stores; AddLine
  // stores such a line as that call would, without formatting it or deciding its severity again.
  // A log switched off makes empty lines: its switch must not change between making and adding.
  CProcessingLogLine MakeLine(const std::string& s, int32_t severity);
  CProcessingLogLine MakeMessageLine(int32_t id, const std::string& t1);
  bool AddLine(const CProcessingLogLine& line);

  // Catalogue messages with a fixed id.
  bool AddSegmentOrientation(const std::string& t1, const std::string& t2, const std::string& t3);
  bool AddEventTimeInvalid(const std::string& t1, float v);
  bool AddMetricFrameTime(int32_t n, float v);
  bool AddRemoveAssignment(const LogName& r1, const LogName& r2, int32_t n1, int32_t n2);

  // Free text (cut to kFormatStringLimit characters).
  bool AddText(const char* s, int32_t severity);
  bool AddString(const std::string& s, int32_t severity);
  bool AddTextPair(const char* s1, const std::string& s2, int32_t severity);
  bool AddTextTriple(const char* s1, const std::string& s2, const char* s3);  // severity 9
  bool AddTextInt(const char* s, int32_t n, int32_t severity);
  bool AddTextFloat(const char* s, float v, int32_t severity);
  bool AddTextFloats(const char* s, float v1, float v2);  // severity 9

  // "type::folder::name" paths for log lines; empty when the log is off.
  std::string FormatSignalPath(const std::string& type, const std::string& folder,
                               const std::string& name) const;
  std::string FormatSignalPath4(const std::string& a, const std::string& b, const std::string& c,
                                const std::string& d) const;
  std::string FormatSignalPathFromIds(int32_t typeId, bool processed, const std::string& folder,
                                      const std::string& name) const;

 private:
  friend class CSignalPathLines;
  // AddEntry for a text known not to change its severity (IsErrorText decided for it).
  bool StoreEntry(std::string&& text, int32_t severity);
  bool AddCatalogueText(int32_t id, std::string&& text);
  CTextCatalogue& Catalogue();
};

// The lines of one catalogue message whose argument is a "type::folder::name" path, for one signal
// after another: the text is split at its "%1"s once, and SetPath makes the "type::folder::" part
// that the names of the AddName calls after it share. SetPath then AddName stores what
// AddMessageArg(id, FormatSignalPath(type, folder, name)) stores. Neither the catalogue nor the
// log's switch may change while the object is used.
class CSignalPathLines {
 public:
  CSignalPathLines(CProcessingLog& log, int32_t id);
  void SetPath(const std::string& type, const std::string& folder);
  void AddName(const std::string& name);

 private:
  CProcessingLog& log_;
  std::vector<std::string> pieces_;  // the text around its "%1"s; empty for a log switched off
  int32_t severity_ = 0;
  int32_t lineSeverity_ = -1;  // every line's severity where the text alone decides it, else -1
  std::string prefix_;  // "type::folder::" as the path begins
  std::string head_;    // the text before the path and prefix_, for a text with one path
};
