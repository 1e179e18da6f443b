#include "core/processing_log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/log_line_watch.h"
#include "core/log_storage.h"
#include "core/string_table.h"
#include "core/strings.h"

namespace {

SignalPathNames g_signalPathNames;

const CProcessingLog* g_watchedLog = nullptr;
kw::core::LogLineWatcher g_lineWatcher = nullptr;
void* g_lineWatchContext = nullptr;

// The entry a line of a decided severity (IsErrorText had its say) is stored in, made with a text of
// size characters of kept storage for the caller to overwrite in place; null when the log stores no
// such line.
// StoredLine follows the writing, as StoreEntry does after it stores.
CProcessingLogEntry* NewLine(CProcessingLog& log, int32_t severity, size_t size) {
  if (log.minimumSeverity == 0 || severity < log.minimumSeverity) return nullptr;
  return &log.entries.AddForOverwrite(severity, size);
}

void StoredLine(CProcessingLog& log) {
  if (&log == g_watchedLog) g_lineWatcher(log, g_lineWatchContext);
}

std::string Number(int32_t n) {
  std::string s;
  return FormatString(s, "%d", n);
}

std::string Number(float v) {
  std::string s;
  return FormatString(s, "%f", static_cast<double>(v));
}

std::string FolderName(bool processed, const std::string& folder) {
  if (g_signalPathNames.folderNameFromFlag) return g_signalPathNames.folderNameFromFlag(processed, folder);
  if (!processed) return "ORIGINAL";
  if (folder.empty() || CompareNoCase(folder, "TRUE") == 0) return "PROCESSED";
  return folder;
}

std::string TypeName(int32_t typeId) {
  return g_signalPathNames.signalTypeName ? g_signalPathNames.signalTypeName(typeId) : std::string();
}

// Room left in a line held to kFormatStringLimit characters.
size_t RoomIn(const std::string& line) {
  const size_t limit = static_cast<size_t>(kFormatStringLimit);
  return limit - std::min(line.size(), limit);
}

// Appends text up to its first NUL, the whole line held to kFormatStringLimit characters (what
// FormatString's "%s" makes of it, without the formatting).
void AppendUpToLimit(std::string& line, std::string_view text) {
  const size_t size = std::min(text.size(), RoomIn(line));
  const void* nul = std::memchr(text.data(), '\0', size);
  line.append(text.data(), nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : size);
}

void AppendUpToLimit(std::string& line, const char* text) {
  if (text) line.append(text, strnlen(text, RoomIn(line)));
}

// "type::folder::name", each part up to its first NUL, the whole held to kFormatStringLimit.
void AppendSignalPath(std::string& path, const std::string& type, const std::string& folder,
                      const std::string& name) {
  AppendUpToLimit(path, type);
  AppendUpToLimit(path, "::");
  AppendUpToLimit(path, folder);
  AppendUpToLimit(path, "::");
  AppendUpToLimit(path, name);
}

}  // namespace

namespace {

// The texts an ended log leaves for the next one. It is never destroyed, so that a log ending at
// exit still finds it. `count` is the number of texts, read without the lock by a log that ends or
// runs out of texts of its own.
struct EndedLogStorage {
  std::mutex mutex;
  std::vector<CProcessingLogEntry> texts;
  std::atomic<size_t> count{0};
  std::atomic<bool> kept{true};
};
EndedLogStorage& Ended() {
  static EndedLogStorage* const ended = new EndedLogStorage;
  return *ended;
}

}  // namespace

void kw::core::SetEndedLogStorageKept(bool kept) {
  EndedLogStorage& ended = Ended();
  ended.kept.store(kept, std::memory_order_relaxed);
  if (kept) return;
  std::vector<CProcessingLogEntry> texts;
  const std::lock_guard lock(ended.mutex);
  texts.swap(ended.texts);
  ended.count.store(0, std::memory_order_relaxed);
}

bool CProcessingLogEntries::TakeEndedStorage() {
  EndedLogStorage& ended = Ended();
  if (ended.count.load(std::memory_order_relaxed) == 0) return false;
  const std::lock_guard lock(ended.mutex);
  if (ended.texts.empty()) return false;
  // This log's own texts are all handed out: their vector goes to the store, emptied.
  kept_.swap(ended.texts);
  ended.texts.clear();
  ended.count.store(0, std::memory_order_relaxed);
  // A log that takes the texts of an ended run is likely to store as many lines: room for them is
  // made at once rather than by doubling as they come.
  reserve(size() + kept_.size());
  return true;
}

CProcessingLogEntries::~CProcessingLogEntries() {
  // A log of a few lines is not worth handing on; a log of a run is.
  constexpr size_t kHandedOnFrom = 64;
  std::vector<CProcessingLogEntry>& lines = *this;
  EndedLogStorage& ended = Ended();
  if (lines.size() < kHandedOnFrom || lines.size() <= ended.count.load(std::memory_order_relaxed) ||
      !ended.kept.load(std::memory_order_relaxed))
    return;
  Trim(lines);
  const std::lock_guard lock(ended.mutex);
  // The larger store is kept; the other is freed with this log.
  if (lines.size() <= ended.texts.size()) return;
  ended.texts.swap(lines);
  ended.count.store(ended.texts.size(), std::memory_order_relaxed);
}

void CProcessingLogEntries::Trim(std::vector<CProcessingLogEntry>& lines) {
  // The first lines themselves are kept, their long texts let go.
  if (lines.size() > kKeptTexts) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kKeptTexts), lines.end());
  for (CProcessingLogEntry& entry : lines) {
    if (entry.text.capacity() > kLongestKept) std::string().swap(entry.text);
  }
}

void CProcessingLogEntries::clear() {
  std::vector<CProcessingLogEntry>& lines = *this;
  Trim(lines);
  kept_.swap(lines);
  lines.clear();
}

std::string* CProcessingLogEntries::KeptTextForNextLine() {
  // Line i of the log emptied before, or of an ended log, held what line i of this one is likely to.
  const size_t at = size();
  if (at >= kept_.size() && (!TakeEndedStorage() || at >= kept_.size())) return nullptr;
  // The kept texts lie wherever they were first made, out of cache after a pass over many rows: the
  // storage a few lines ahead is fetched now, so that writing that line later does not wait for it.
  if (at + 8 < kept_.size()) __builtin_prefetch(kept_[at + 8].text.data(), 1);
  return &kept_[at].text;
}

std::string CProcessingLogEntries::TakeText() {
  std::string text = TakeText(0);
  text.clear();
  return text;
}

std::string CProcessingLogEntries::TakeText(size_t size) {
  std::string text;
  if (std::string* kept = KeptTextForNextLine()) text = std::move(*kept);
  // Shorter or as long: only the length is set. Longer: only the characters past the old end are
  // filled before the caller writes them.
  text.resize(size);
  return text;
}

CProcessingLogEntry& CProcessingLogEntries::AddForOverwrite(int32_t severity, size_t size) {
  // Taking an ended log's storage may move the lines: it is taken before the line is added.
  std::string* kept = KeptTextForNextLine();
  // Made in place: no line is made first and moved in.
  CProcessingLogEntry& entry = emplace_back();
  if (kept != nullptr) entry.text = std::move(*kept);
  entry.severity = severity;
  entry.severityDecided = true;
  entry.text.resize(size);
  return entry;
}

std::string LogName::Text() const {
  if (!isResource_) return std::string(text_);
  return resource_ == 0 ? std::string() : LoadResourceString(resource_);
}

void SetSignalPathNames(const SignalPathNames& names) {
  g_signalPathNames = names;
}

CProcessingLog::CProcessingLog() : catalogue(g_pTextCatalogue) {}

CProcessingLog::~CProcessingLog() {
  catalogue = nullptr;
}

CTextCatalogue& CProcessingLog::Catalogue() {
  // A log made before the catalogue exists takes the process-wide one when it is first needed.
  if (!catalogue) catalogue = &CreateTextCatalogue();
  return *catalogue;
}

bool CProcessingLog::IsErrorText(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.size() - start >= 6 && std::memcmp(text.data() + start, "Error!", 6) == 0;
}

bool CProcessingLog::HasErrorLine() const {
  for (const CProcessingLogEntry& entry : entries) {
    std::string upper = entry.text;
    MakeUpper(upper);
    if (upper.find("ERROR!") != std::string::npos) return true;
  }
  return false;
}

int32_t CProcessingLog::ErrorLineCount() const {
  int32_t errors = 0;
  for (const CProcessingLogEntry& entry : entries) errors += entry.severity == LOG_ERROR ? 1 : 0;
  return errors;
}

bool CProcessingLog::AddEntry(const std::string& text, int32_t severity) {
  std::string line = entries.TakeText();
  line.assign(text);
  return AddEntry(std::move(line), severity);
}

bool CProcessingLog::AddEntry(std::string&& text, int32_t severity) {
  return StoreEntry(std::move(text), IsErrorText(text) ? LOG_ERROR : severity);
}

bool CProcessingLog::StoreEntry(std::string&& text, int32_t severity) {
  if (minimumSeverity != 0 && severity >= minimumSeverity) {
    // Made in place: the text is moved once.
    entries.emplace_back(CProcessingLogEntry{std::move(text), severity, true});
    if (this == g_watchedLog) g_lineWatcher(*this, g_lineWatchContext);
  }
  return true;
}

bool CProcessingLog::AddCatalogueText(int32_t id, std::string&& text) {
  return AddEntry(std::move(text), Catalogue().GetSeverity(id));
}

bool CProcessingLog::AddMessage(int32_t id) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().GetText(id));
}

bool CProcessingLog::AddMessageArg(int32_t id, const std::string& t1) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText1(id, t1));
}

CProcessingLogLine CProcessingLog::MakeLine(const std::string& s, int32_t severity) {
  CProcessingLogLine line;
  if (IsOff()) return line;
  AppendUpToLimit(line.text, s);
  line.severity = IsErrorText(line.text) ? LOG_ERROR : severity;
  return line;
}

CProcessingLogLine CProcessingLog::MakeMessageLine(int32_t id, const std::string& t1) {
  if (IsOff()) return {};
  CProcessingLogLine line{Catalogue().FormatText1(id, t1), 0};
  line.severity = IsErrorText(line.text) ? LOG_ERROR : Catalogue().GetSeverity(id);
  return line;
}

bool CProcessingLog::AddLine(const CProcessingLogLine& line) {
  // Written straight into its entry.
  CProcessingLogEntry* entry = NewLine(*this, line.severity, line.text.size());
  if (entry == nullptr) return true;
  if (!line.text.empty()) std::memcpy(entry->text.data(), line.text.data(), line.text.size());
  StoredLine(*this);
  return true;
}

bool CProcessingLog::AddMessageArgs(int32_t id, const std::string& t1, const std::string& t2) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText2(id, t1, t2));
}

bool CProcessingLog::AddMessageFloat(int32_t id, float v) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText1(id, Number(v)));
}

bool CProcessingLog::AddMessageFloats(int32_t id, float v1, float v2) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText2(id, Number(v1), Number(v2)));
}

bool CProcessingLog::AddMessageInt(int32_t id, int32_t n) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText1(id, Number(n)));
}

bool CProcessingLog::AddMessageInts(int32_t id, int32_t n1, int32_t n2) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText2(id, Number(n1), Number(n2)));
}

bool CProcessingLog::AddMessageArgInt(int32_t id, const std::string& t1, int32_t n) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText2(id, t1, Number(n)));
}

bool CProcessingLog::AddMessageBool(int32_t id, bool b) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText1(id, b ? "TRUE" : "FALSE"));
}

bool CProcessingLog::AddMessageName(int32_t id, const LogName& r1) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText1(id, r1.Text()));
}

bool CProcessingLog::AddMessageNames(int32_t id, const LogName& r1, const LogName& r2) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText2(id, r1.Text(), r2.Text()));
}

bool CProcessingLog::AddMessageNameArg(int32_t id, const LogName& r1, const std::string& t2) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText2(id, r1.Text(), t2));
}

bool CProcessingLog::AddMessageNameFloat(int32_t id, const LogName& r1, float v) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText2(id, r1.Text(), Number(v)));
}

bool CProcessingLog::AddMessageNameInt(int32_t id, const LogName& r1, int32_t n) {
  if (IsOff()) return true;
  return AddCatalogueText(id, Catalogue().FormatText2(id, r1.Text(), Number(n)));
}

bool CProcessingLog::AddSegmentOrientation(const std::string& t1, const std::string& t2,
                                           const std::string& t3) {
  if (IsOff()) return true;
  return AddCatalogueText(24159, Catalogue().FormatSegmentOrientationText(t1, t2, t3));
}

bool CProcessingLog::AddEventTimeInvalid(const std::string& t1, float v) {
  if (IsOff()) return true;
  return AddCatalogueText(24037, Catalogue().FormatText2(24037, t1, Number(v)));
}

bool CProcessingLog::AddMetricFrameTime(int32_t n, float v) {
  if (IsOff()) return true;
  return AddCatalogueText(24266, Catalogue().FormatText2(24266, Number(n), Number(v)));
}

bool CProcessingLog::AddRemoveAssignment(const LogName& r1, const LogName& r2, int32_t n1, int32_t n2) {
  if (IsOff()) return true;
  std::string text = Catalogue().FormatRemoveAssignmentText(r1.Text(), r2.Text(), Number(n1), Number(n2));
  return AddCatalogueText(25114, std::move(text));
}

bool CProcessingLog::AddText(const char* s, int32_t severity) {
  if (IsOff()) return true;
  std::string line = entries.TakeText();
  AppendUpToLimit(line, s);
  return AddEntry(std::move(line), severity);
}

bool CProcessingLog::AddString(const std::string& s, int32_t severity) {
  if (IsOff()) return true;
  std::string line = entries.TakeText();
  AppendUpToLimit(line, s);
  return AddEntry(std::move(line), severity);
}

bool CProcessingLog::AddTextPair(const char* s1, const std::string& s2, int32_t severity) {
  if (IsOff()) return true;
  std::string line;
  return AddEntry(FormatString(line, "%s %s", s1 ? s1 : "", s2.c_str()), severity);
}

bool CProcessingLog::AddTextTriple(const char* s1, const std::string& s2, const char* s3) {
  if (IsOff()) return true;
  std::string line;
  return AddEntry(FormatString(line, "%s %s %s", s1 ? s1 : "", s2.c_str(), s3 ? s3 : ""), LOG_INFORMATION);
}

bool CProcessingLog::AddTextInt(const char* s, int32_t n, int32_t severity) {
  if (IsOff()) return true;
  std::string line;
  return AddEntry(FormatString(line, "%s %d", s ? s : "", n), severity);
}

bool CProcessingLog::AddTextFloat(const char* s, float v, int32_t severity) {
  if (IsOff()) return true;
  std::string line;
  return AddEntry(FormatString(line, "%s %f", s ? s : "", static_cast<double>(v)), severity);
}

bool CProcessingLog::AddTextFloats(const char* s, float v1, float v2) {
  if (IsOff()) return true;
  std::string line;
  return AddEntry(
      FormatString(line, "%s %f %f", s ? s : "", static_cast<double>(v1), static_cast<double>(v2)),
      LOG_INFORMATION);
}

std::string CProcessingLog::FormatSignalPath(const std::string& type, const std::string& folder,
                                             const std::string& name) const {
  std::string path;
  if (IsOff()) return path;
  path.reserve(type.size() + folder.size() + name.size() + 4);
  AppendSignalPath(path, type, folder, name);
  return path;
}

std::string CProcessingLog::FormatSignalPath4(const std::string& a, const std::string& b,
                                              const std::string& c, const std::string& d) const {
  std::string path;
  if (IsOff()) return path;
  return FormatString(path, "%s::%s::%s::%s", a.c_str(), b.c_str(), c.c_str(), d.c_str());
}

std::string CProcessingLog::FormatSignalPathFromIds(int32_t typeId, bool processed, const std::string& folder,
                                                    const std::string& name) const {
  if (IsOff()) return std::string();
  return FormatSignalPath(TypeName(typeId), FolderName(processed, folder), name);
}

CSignalPathLines::CSignalPathLines(CProcessingLog& log, int32_t id) : log_(log) {
  if (log.IsOff()) return;
  const std::string text = log.Catalogue().GetText(id);
  size_t from = 0;
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", from)) {
    pieces_.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  pieces_.push_back(text.substr(from));
  if (pieces_.size() == 2) head_ = pieces_[0];
  severity_ = log.Catalogue().GetSeverity(id);
  // Where the text before the first path holds more than blanks and the start of "Error!", it alone
  // tells whether every line is an error line.
  const std::string& head = pieces_[0];
  const size_t start = std::min(head.find_first_not_of(" \t"), head.size());
  const std::string_view rest = std::string_view(head).substr(start);
  constexpr std::string_view kError = "Error!";
  if (rest.size() >= kError.size() || rest != kError.substr(0, rest.size()))
    lineSeverity_ = CProcessingLog::IsErrorText(head) ? LOG_ERROR : severity_;
}

void CSignalPathLines::SetPath(const std::string& type, const std::string& folder) {
  if (pieces_.empty()) return;
  prefix_.clear();
  AppendSignalPath(prefix_, type, folder, std::string());
  // A text with one path: its head and the path's prefix go into a line as one piece.
  if (pieces_.size() == 2) head_.assign(pieces_[0]).append(prefix_);
}

void CSignalPathLines::AddName(const std::string& name) {
  if (pieces_.empty()) return;
  // The name as AppendUpToLimit appends it after the prefix: up to its first NUL, within the limit.
  size_t length = std::min(name.size(), RoomIn(prefix_));
  if (const void* nul = std::memchr(name.data(), '\0', length))
    length = static_cast<size_t>(static_cast<const char*>(nul) - name.data());
  const std::string_view path[] = {prefix_, std::string_view(name.data(), length)};
  const size_t pathSize = path[0].size() + path[1].size();
  size_t size = pieces_[0].size();
  for (size_t i = 1; i < pieces_.size(); ++i) size += pathSize + pieces_[i].size();
  // A line whose severity is known is written straight into its entry.
  CProcessingLogEntry* entry = nullptr;
  if (lineSeverity_ >= 0) {
    entry = NewLine(log_, lineSeverity_, size);
    if (entry == nullptr) return;
  }
  std::string own;
  std::string& line = entry != nullptr ? entry->text : own;
  if (entry == nullptr) own = log_.entries.TakeText(size);
  char* out = line.data();
  const auto put = [&out](std::string_view part) {
    if (!part.empty()) std::memcpy(out, part.data(), part.size());
    out += part.size();
  };
  if (pieces_.size() == 2) {
    put(head_);
    put(path[1]);
    put(pieces_[1]);
  } else {
    put(pieces_[0]);
    for (size_t i = 1; i < pieces_.size(); ++i) {
      put(path[0]);
      put(path[1]);
      put(pieces_[i]);
    }
  }
  if (entry != nullptr)
    StoredLine(log_);
  else
    log_.AddEntry(std::move(own), severity_);
}

namespace kw::core {

LogLineWatch::LogLineWatch(const CProcessingLog& log, LogLineWatcher watcher, void* context)
    : previousLog_(g_watchedLog), previousWatcher_(g_lineWatcher), previousContext_(g_lineWatchContext) {
  g_watchedLog = watcher != nullptr ? &log : nullptr;
  g_lineWatcher = watcher;
  g_lineWatchContext = context;
}

LogLineWatch::~LogLineWatch() {
  g_watchedLog = previousLog_;
  g_lineWatcher = previousWatcher_;
  g_lineWatchContext = previousContext_;
}

}  // namespace kw::core
