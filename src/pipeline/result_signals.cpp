/*
 * Finds the data-table rows that a command's resolved signal lists name, file by file, and finds
 * or adds the rows its results go to. Signal k and a file name make one identity (file, name,
 * type, processed flag, folder), which is looked up in the global data table; the outcome is noted
 * with the thread's innermost NamedSignalLookups, whose Report turns the misses into log lines.
 * FileSignalLookup does the same while remembering the file's entry between calls. Added rows
 * belong to the table once it accepts them. The remaining functions expand file-name patterns and
 * turn a frame text into a frame number.
 */
#include "pipeline/result_signals.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "pipeline/file_patterns.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

using kw::pipeline::EqualsNoCase;

namespace {

struct SignalAddress {
  std::string file;
  std::string name;
  SignalType type = -1;
  bool processed = false;
  std::string folder;
};

// Signal k's entries of the resolved lists: a type, flag or folder list of one entry gives it for
// every signal; a list too short gives none (-1, false, "").
const std::string& NoText() {
  // Static, because NameOf and FolderOf return references and need an empty text that outlives the
  // call.
  static const std::string none;
  return none;
}
const std::string& NameOf(const ResolvedSignals& s, size_t k) { return k < s.names.size() ? s.names[k] : NoText(); }
// With types {3}, signal 5 gets 3; with types {3, 4} it gets -1.
SignalType TypeOf(const ResolvedSignals& s, size_t k) {
  return s.types.size() == 1 ? s.types[0] : k < s.types.size() ? s.types[k] : -1;
}
bool ProcessedOf(const ResolvedSignals& s, size_t k) {
  return s.processed.size() == 1 ? s.processed[0] : k < s.processed.size() && s.processed[k];
}
const std::string& FolderOf(const ResolvedSignals& s, size_t k) {
  return s.folders.size() == 1 ? s.folders[0] : k < s.folders.size() ? s.folders[k] : NoText();
}

SignalAddress AddressOf(const std::string& file, size_t k, const ResolvedSignals& s) {
  return {file, NameOf(s, k), TypeOf(s, k), ProcessedOf(s, k), FolderOf(s, k)};
}

// "GLOBAL::NAME" addresses NAME in the GLOBAL entry.
void ApplyGlobalName(SignalAddress& address) {
  if (HasGlobalPrefix(address.name)) {
    address.file = "GLOBAL";
    address.name = std::string(WithoutGlobalPrefix(address.name));
  }
}

// The row a lookup of signal k in file gave, the lookup noted for the run's report.
CRow* Noted(const std::string& file, size_t k, const ResolvedSignals& s, CRow* row);

CRow* Find(const SignalAddress& a) {
  return g_pDataTable ? g_pDataTable->FindSignal(a.file, a.name, a.type, a.processed, a.folder) : nullptr;
}

std::string SelectedName(int32_t fileIndex) {
  return g_pWorkspaceFileList ? g_pWorkspaceFileList->GetSelectedName(fileIndex) : std::string();
}

// The row of that identity, added to the table when missing.
CRow* FindOrAdd(const std::string& file, const std::string& name, SignalType type, bool processed) {
  if (!g_pDataTable) return nullptr;
  if (CRow* row = g_pDataTable->FindSignal(file, name, type, processed, "")) return row;
  auto* row = new CRow(file, name, "", type, processed ? 1 : 0);
  // The table owns the row once it accepts it. A refused row is still ours, so it is deleted, and
  // the table is searched again for a row of that identity.
  if (g_pDataTable->AddSignal(row)) return row;
  delete row;
  return g_pDataTable->FindSignal(file, name, type, processed, "");
}

void FindSignalAndCompanion(int32_t fileIndex, size_t k, const std::string& companionName, const ResolvedSignals& s,
                            SignalType companionType, bool companionProcessed, CRow*& source, CRow*& companion) {
  companion = nullptr;
  const SignalAddress address = AddressOf(SelectedName(fileIndex), k, s);
  source = Noted(address.file, k, s, Find(address));
  if (source) companion = FindOrAdd(address.file, companionName, companionType, companionProcessed);
}

// Returns a reference, so the constructor and destructor can replace the thread's pointer as well
// as read it.
kw::pipeline::NamedSignalLookups*& CurrentLookups() {
  thread_local kw::pipeline::NamedSignalLookups* current = nullptr;
  return current;
}

CRow* Noted(const std::string& file, size_t k, const ResolvedSignals& s, CRow* row) {
  kw::pipeline::NamedSignalLookups::Note(file, k, s, row != nullptr);
  return row;
}

}  // namespace

namespace kw::pipeline {

// Instances on a thread form a stack: each remembers the one it hides and puts it back when
// destroyed. They must therefore be destroyed on the same thread, in the reverse order of their
// creation. The thread keeps a bare pointer to the object, which is why copying is ruled out.
NamedSignalLookups::NamedSignalLookups() : previous_(CurrentLookups()) { CurrentLookups() = this; }
NamedSignalLookups::~NamedSignalLookups() { CurrentLookups() = previous_; }

void NamedSignalLookups::Note(const std::string& file, size_t k, const ResolvedSignals& signals, bool found) {
  // A signal found is noted as found, nothing more: its entries are not read.
  if (found) {
    NamedSignalLookups* lookups = CurrentLookups();
    if (lookups != nullptr && !InRealTimePass()) lookups->anyFound_ = true;
    return;
  }
  // A k past the end of the named list counts as not named, so its miss is not reported.
  NoteSignal(file, TypeOf(signals, k), ProcessedOf(signals, k), FolderOf(signals, k), NameOf(signals, k),
             k < signals.named.size() && signals.named[k], found);
}

void NamedSignalLookups::NoteSignal(const std::string& file, SignalType type, bool processed,
                                    const std::string& folder, const std::string& name, bool named, bool found) {
  NamedSignalLookups* lookups = CurrentLookups();
  if (lookups == nullptr || InRealTimePass()) return;
  if (found) {
    lookups->anyFound_ = true;
    return;
  }
  // A miss of a signal the lists did not name leaves no trace: it adds no entry and does not set
  // anyFound_.
  if (!named) return;
  Missing entry{file, SignalTypeName(type), FolderNameFromFlag(processed, folder), name};
  // A command may look up the same signal many times, and each identity is kept once. The list
  // stays in the order of the first misses, which Report relies on.
  for (const Missing& noted : lookups->missing_)
    if (noted.file == entry.file && noted.name == entry.name && noted.type == entry.type && noted.folder == entry.folder)
      return;
  lookups->missing_.push_back(std::move(entry));
}

void NamedSignalLookups::Report(CProcessingLog& log, const std::string& command) const {
  // Without a named miss nothing is logged, not even when no signal was found, so the error below
  // can only follow a warning.
  if (missing_.empty()) return;
  std::vector<bool> said(missing_.size(), false);
  for (size_t i = 0; i < missing_.size(); ++i) {
    if (said[i]) continue;
    std::string paths;
    size_t count = 0;
    // Gathers the later misses of the same file into one line. Misses x in F1, x in F2 and y in F1
    // give one warning for F1 with both paths, then one for F2; said keeps the third from starting
    // a line of its own.
    for (size_t j = i; j < missing_.size(); ++j) {
      if (said[j] || missing_[j].file != missing_[i].file) continue;
      said[j] = true;
      paths += (count++ == 0 ? "" : ", ") + log.FormatSignalPath(missing_[j].type, missing_[j].folder, missing_[j].name);
    }
    log.AddString("\tWarning! " + command + ": " + missing_[i].file + " has no signal " + paths +
                      (count == 1 ? "; nothing was done for it." : "; nothing was done for them."),
                  LOG_WARNING);
  }
  if (!anyFound_)
    log.AddString("\tError! " + command + ": none of the signals it looked for was found; nothing was done.", LOG_ERROR);
}

}  // namespace kw::pipeline

CRow* FindSelectedFileSignal(int32_t fileIndex, size_t k, const ResolvedSignals& signals) {
  return FindFileSignal(SelectedName(fileIndex), k, signals);
}

CRow* FindFileSignal(const std::string& fileName, size_t k, const ResolvedSignals& signals) {
  if (!g_pDataTable) return nullptr;
  const std::string& name = NameOf(signals, k);
  // Only a prefixed name needs its own address, because both its file and its name change. The
  // miss is then noted under GLOBAL rather than under fileName.
  if (HasGlobalPrefix(name)) {
    SignalAddress address = AddressOf(fileName, k, signals);
    ApplyGlobalName(address);
    return Noted(address.file, k, signals, Find(address));
  }
  // The address read in place, without copying its texts.
  return Noted(fileName, k, signals,
               g_pDataTable->FindSignal(fileName, name, TypeOf(signals, k), ProcessedOf(signals, k), FolderOf(signals, k)));
}

int32_t FileSignalLookup::Entry() {
  if (!g_pDataTable) return -1;
  const auto& entries = g_pDataTable->FileEntries;
  // The remembered index holds only while its slot still has the same entry. Adding or moving
  // entries can put another one there, and then the file is searched by name again. Only the
  // address is compared, hence the rule that no entry is removed meanwhile: a new entry could take
  // the freed address.
  if (index_ >= 0 && static_cast<size_t>(index_) < entries.size() && entries[static_cast<size_t>(index_)].get() == entry_)
    return index_;
  if (file_.empty() || !g_pDataTable->FindFileEntry(file_, index_)) {
    // Forgets what the failed search may have left in index_, so the next call starts with a new
    // search and can find an entry added since.
    index_ = -1;
    entry_ = nullptr;
    return -1;
  }
  entry_ = entries[static_cast<size_t>(index_)].get();
  return index_;
}

namespace {
// Looked up in the GLOBAL entry: no name of this file.
bool GlobalOrNone(const std::string& name, SignalType type) {
  // An empty name or a negative type also goes to the lookup by file name instead of the one
  // within an entry.
  return name.empty() || type < 0 || HasGlobalPrefix(name);
}
}  // namespace

CRow* FileSignalLookup::Find(size_t k, const ResolvedSignals& signals) {
  const std::string& name = NameOf(signals, k);
  const SignalType type = TypeOf(signals, k);
  if (GlobalOrNone(name, type))
    return FindFileSignal(file_, k, signals);
  const int32_t entry = Entry();
  // A file without an entry has no signals, so this is noted as a miss like any other. An entry of
  // 0 or more also means that the table exists.
  return Noted(file_, k, signals,
               entry < 0 ? nullptr : g_pDataTable->FindSignalInFile(entry, type, name, ProcessedOf(signals, k), FolderOf(signals, k)));
}

CRow* FileSignalLookup::FindOrAdd(const std::string& name, SignalType type, bool processed, const std::string& folder,
                                  bool* created) {
  // Cleared first, so that it is false on each path that adds no row.
  if (created) *created = false;
  if (!g_pDataTable) return nullptr;
  // With no entry to search in, the file is searched by name; this covers the global and empty
  // names as well as a file the table does not hold yet.
  const int32_t entry = GlobalOrNone(name, type) ? -1 : Entry();
  if (entry >= 0) {
    if (CRow* row = g_pDataTable->FindSignalInFile(entry, type, name, processed, folder)) return row;
  } else if (CRow* row = g_pDataTable->FindSignal(file_, name, type, processed, folder)) {
    return row;
  }
  // The pointer owns the row until the table accepts it: a refusal frees it on return, and
  // release() hands it over only afterwards.
  auto row = std::make_unique<CRow>(file_, name, folder, type, processed ? 1 : 0);
  if (!g_pDataTable->AddSignal(row.get())) return nullptr;
  if (created) *created = true;
  return row.release();
}

CRow* FindSelectionEntrySignal(int32_t workspace, int32_t entry, size_t k, const ResolvedSignals& signals) {
  const std::string file = g_pWorkspaceFileList ? g_pWorkspaceFileList->GetSelectionName(workspace, entry) : std::string();
  SignalAddress address = AddressOf(file, k, signals);
  ApplyGlobalName(address);
  return Noted(address.file, k, signals, Find(address));
}

// Unlike the lookups by k, this one is not noted, so Report says nothing of its misses.
CRow* FindSelectionEntrySignalByName(int32_t workspace, int32_t entry, std::string& name, SignalType type,
                                     bool processed, const std::string& folder) {
  SignalAddress address;
  address.file = g_pWorkspaceFileList ? g_pWorkspaceFileList->GetSelectionName(workspace, entry) : std::string();
  address.name = name;
  address.type = type;
  address.processed = processed;
  address.folder = folder;
  ApplyGlobalName(address);
  // The caller's name is shortened whether or not a row is found.
  name = address.name;
  return Find(address);
}

// When result comes back null, source tells why: null when the signal itself was not found, set
// when its twin could not be added.
void FindOrCreateResultSignal(int32_t fileIndex, size_t k, const ResolvedSignals& signals, CRow*& source,
                              CRow*& result) {
  result = nullptr;
  source = FindSelectedFileSignal(fileIndex, k, signals);
  if (!source) return;
  // A processed signal in the default folder is worked on in place, so source and result are the
  // same row and writing to result changes the source. A processed signal in another folder gets a
  // twin like an unprocessed one.
  if (source->processed && (source->folder.empty() || EqualsNoCase(source->folder, "PROCESSED"))) {
    result = source;
    return;
  }
  // Uses the file name of the row, not that of the selected file, since a "GLOBAL::" signal lies
  // in the GLOBAL entry and its twin belongs beside it. The table exists here because source was
  // found in it.
  CRow* twin = g_pDataTable->FindSignal(source->fileName, source->signalName, source->type, true, "");
  if (twin) {
    twin->history.clear();
  } else {
    twin = FindOrAdd(source->fileName, source->signalName, source->type, true);
    if (!twin) return;
  }
  // An existing twin may come from an earlier run with other settings, so these fields are set
  // again in both cases. No sample values are copied here.
  twin->rate = source->rate;
  twin->pointRate = source->pointRate;
  twin->modelSignalDefinition = source->modelSignalDefinition;
  twin->history = source->history;
  result = twin;
}

void FindSignalAndEventLabel(int32_t fileIndex, size_t k, const std::string& eventName, const ResolvedSignals& signals,
                             CRow*& source, CRow*& event) {
  FindSignalAndCompanion(fileIndex, k, eventName, signals, SignalTypes::EVENT_LABEL, false, source, event);
}

void FindSignalAndMetric(int32_t fileIndex, size_t k, const std::string& metricName, const ResolvedSignals& signals,
                         CRow*& source, CRow*& metric) {
  // Metric companions are looked up and added as processed rows, event labels as unprocessed ones.
  FindSignalAndCompanion(fileIndex, k, metricName, signals, SignalTypes::METRIC, true, source, metric);
}

void ExpandFileNamesMotion(const std::string& value, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatterns(value, true, false, "", names);
}

void ExpandFileNamesModels(const std::string& value, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatterns(value, false, true, "", names);
  // The value is tried as a model's own name only when the patterns left names empty, so a caller
  // must pass an empty list for this step to be reached.
  if (!names.empty() || value.empty() || g_pWorkspaceFileList == nullptr) return;
  if (IWorkspaceLinkModel* model = CWorkspaceModelList::FindModelByName(TrimmedBlanks(value), g_pWorkspaceFileList->objectList))
    names.push_back(model->GetName());
}

void ExpandFileNameListMotion(const std::vector<std::string>& values, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatternList(values, true, false, "", names);
}

void ExpandFileNameListModels(const std::vector<std::string>& values, std::vector<std::string>& names) {
  for (const std::string& value : values) {
    // Each value needs its own list: names left by an earlier value would make the list look
    // filled and keep the search by model name from running for this one.
    std::vector<std::string> expanded;
    ExpandFileNamesModels(value, expanded);
    kw::pipeline::MergeUniqueFileNames(names, expanded);
  }
}

void ExpandFileNameListBoth(const std::vector<std::string>& values, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatternList(values, true, true, "", names);
}

void ListMatchingFileList(const std::vector<std::string>& patterns, std::vector<std::string>& paths) {
  for (const std::string& pattern : patterns) {
    std::vector<std::string> found;
    kw::pipeline::ListMatchingFiles(pattern, found);
    kw::pipeline::MergeUniqueFileNames(paths, found);
  }
}

int FrameFromValueText(const std::string& text, const std::string& fileName, CProcessingLog& log) {
  if (const kw::core::FrameText frame = kw::core::ReadFrameText(text); frame.kind != kw::core::FrameText::Kind::kNone) {
    int32_t index = 0;
    // A file that is not in the list gives 0 without a message.
    if (!g_pWorkspaceFileList || !g_pWorkspaceFileList->FindSortedName(fileName, index)) return 0;
    const ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(fileName);
    const int64_t named = file ? frame.FrameIn(file->PointFrames()) : 0;
    if (file != nullptr && named == 0) log.AddString(FormatMessageText1(25089, text), LOG_INFORMATION);
    // Limited while still 64 bits wide, so a huge frame number becomes INT_MAX instead of wrapping
    // to another frame.
    return static_cast<int>(std::clamp<int64_t>(named, INT_MIN, INT_MAX));
  }
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  // Only a result of exactly one number can be a frame; text, several rows or several values give
  // 0 without a message.
  if (result.kind != CValueData::kNumber || result.values.size() != 1 || result.values[0].size() != 1) return 0;
  const double value = result.values[0][0];
  if (value == -999999.0 || value == 0.0) {
    log.AddString(FormatMessageText1(25089, text), LOG_INFORMATION);
    return 0;
  }
  // NaN passes every comparison here as false, so it must be caught before the cast, whose result
  // would be undefined.
  if (std::isnan(value)) return 0;
  // Cuts toward zero: 12.9 gives 12 and -3.7 gives -3, while 0.4 gives 0 without the message, as
  // the test for 0 came before. The limits are checked before the cast because converting a double
  // outside the range of int is undefined; 3e9 gives INT_MAX.
  const double truncated = std::trunc(value);
  if (truncated >= INT_MAX) return INT_MAX;
  if (truncated <= INT_MIN) return INT_MIN;
  return static_cast<int>(truncated);
}
