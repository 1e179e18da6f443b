/*
 * Turns the parallel '+'-lists SIGNAL_NAME, SIGNAL_TYPE and SIGNAL_FOLDER of a command into
 * concrete signals, pairing entries by position and letting a one-entry list serve all positions.
 * One path, Resolve, expands empty names from g_pDataTable, may fall back to the signals checked
 * in the data tree, and writes the result back into the parameter block. The other path parses
 * script text into a copy of the block and builds one output record per position, which
 * ExpandSignalSelections then expands over the table. The list checks stand apart: the resolving
 * functions do not call them. The registered tree is shared by all threads, while the real-time
 * pass count belongs to each thread.
 */
#include "pipeline/command_signals.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>

#include "core/strings.h"
#include "data/data_table.h"
#include "pipeline/command_catalogue.h"
#include "workspace/file_list.h"

using kw::pipeline::EqualsNoCase;

namespace kw::pipeline {

namespace {
// Not owned: replacing the tree deletes nothing, so whoever registers one must keep it alive until
// it is replaced. Access takes no lock.
IDataTreeSignals* g_dataTree = nullptr;
// A count rather than a flag, so passes can nest: with two RealTimePass objects alive on a thread,
// ending the inner one leaves 1 and InRealTimePass still holds.
thread_local int t_realTimePasses = 0;
}

RealTimePass::RealTimePass() { ++t_realTimePasses; }
RealTimePass::~RealTimePass() { --t_realTimePasses; }
bool InRealTimePass() { return t_realTimePasses > 0; }

IDataTreeSignals* DataTreeSignals() { return g_dataTree; }

// Returns the tree registered before, so a caller can install its own for a while and put the old
// one back. Null unregisters, and Resolve then adds no tree signals.
IDataTreeSignals* SetDataTreeSignals(IDataTreeSignals* tree) {
  IDataTreeSignals* previous = g_dataTree;
  g_dataTree = tree;
  return previous;
}

}  // namespace kw::pipeline

namespace {

// A missing or empty parameter gives an empty list, which the callers read as "not given". Empty
// items inside a list keep their places, so "A++C" gives three entries and the pairing by position
// holds.
std::vector<std::string> List(const CCommandProperties& properties, const std::string& name) {
  std::vector<std::string> items;
  properties.GetListValue(name, items);
  return items;
}

// Entry i of a list by the pairing rule; null when the list gives nothing for i.
const std::string* Paired(const std::vector<std::string>& list, size_t i) {
  if (list.size() == 1) return &list[0];
  if (i < list.size()) return &list[i];
  return nullptr;
}

// The signals resolved so far, keyed by type, name and folder (case folded), so that expanding an
// empty name into every signal of a table costs one lookup per row rather than a scan of the list.
class ResolvedIndex {
 public:
  // Catches up with the entries added to out since the last call, then looks the signal up. This
  // needs out to grow only at its end and its folders and types to be as long as its names at each
  // call; removing or changing an entry already indexed would leave a stale key.
  bool Contains(const ResolvedSignals& out, const std::string& name, const std::string& folder, SignalType type) {
    for (; indexed_ < out.size(); ++indexed_)
      keys_.insert(Key(out.names[indexed_], out.folders[indexed_], out.types[indexed_]));
    return keys_.count(Key(name, folder, type)) != 0;
  }

 private:
  // The zero characters keep the fields apart: without them name "AB" in folder "C" and name "A"
  // in folder "BC" would share a key. The cast to unsigned char is needed because toupper is
  // undefined for negative values.
  static std::string Key(const std::string& name, const std::string& folder, SignalType type) {
    std::string key = std::to_string(type);
    key.reserve(key.size() + name.size() + folder.size() + 2);
    key += '\0';
    for (char c : name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    key += '\0';
    for (char c : folder) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  }
  std::unordered_set<std::string> keys_;
  // How many leading entries of the resolved lists are already in keys_.
  size_t indexed_ = 0;
};

// Plain searches the selected files and may fall back to the tree; Components also carries a
// component text per signal, and Sequence a component list per signal. The last two search the
// whole table and leave the tree alone.
enum class Variant { Plain, Components, Sequence };

// The selected files, or every file entry of the table for the variants.
bool FileIsSearched(const std::string& fileName, Variant variant) {
  if (variant != Variant::Plain) return true;
  // Without a file list no file counts as selected, so empty names expand to nothing in the Plain
  // variant.
  if (!g_pWorkspaceFileList) return false;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    if (EqualsNoCase(g_pWorkspaceFileList->GetSelectedName(i), fileName)) return true;
  }
  return false;
}

// Adds one signal to all the parallel lists at once, so that one index means the same signal in
// each. The component lists grow only in the variant that uses them; named tells a name given in
// the parameters from one found by expansion.
void Append(ResolvedSignals& out, Variant variant, const std::string& name, SignalType type, bool processed,
            const std::string& folder, const std::string& component, const ComponentList& components,
            bool named = false) {
  out.names.push_back(name);
  out.named.push_back(named);
  out.types.push_back(type);
  out.processed.push_back(processed);
  out.folders.push_back(folder);
  if (variant == Variant::Components) out.components.push_back(component);
  if (variant == Variant::Sequence) out.componentLists.push_back(components);
}

// Brings every list but the names up to their length: the entries last added to the names all
// take these values.
void FillToNames(ResolvedSignals& out, Variant variant, SignalType type, bool processed, const std::string& folder,
                 const std::string& component, const ComponentList& components) {
  // Counted before types grows, since the gap between the two lists is the number of names still
  // waiting for their values: 5 names and 2 types mean 3 more entries in each list.
  const size_t count = out.names.size() - out.types.size();
  out.named.insert(out.named.end(), count, false);
  out.types.insert(out.types.end(), count, type);
  out.processed.insert(out.processed.end(), count, processed);
  out.folders.insert(out.folders.end(), count, folder);
  if (variant == Variant::Components) out.components.insert(out.components.end(), count, component);
  if (variant == Variant::Sequence) out.componentLists.insert(out.componentLists.end(), count, components);
}

// Room for n entries, growing at least geometrically (a reserve per file must not copy each time).
template <typename List>
void ReserveFor(List& list, size_t n) {
  if (list.capacity() < n) list.reserve(std::max(n, 2 * list.capacity()));
}

void Reserve(ResolvedSignals& out, Variant variant, size_t n) {
  ReserveFor(out.names, n);
  ReserveFor(out.types, n);
  ReserveFor(out.processed, n);
  ReserveFor(out.folders, n);
  ReserveFor(out.named, n);
  if (variant == Variant::Components) ReserveFor(out.components, n);
  if (variant == Variant::Sequence) ReserveFor(out.componentLists, n);
}

// The '+'-list of the texts text(k) of the entries, joined straight into joined: a run of entries
// that same(k) finds like the one before repeats the text made for the first of the run. blocks
// holds the ends of the stretches of entries added together (ascending, distinct, the last the
// count): within one the entries are alike, so only each stretch's first is compared.
template <typename Same, typename Text>
void JoinRuns(std::string& joined, const std::vector<size_t>& blocks, Same same, Text text) {
  // With ends {3, 5} and same(3) true, the first stretch ends at 3 and the comparison extends the
  // run to 5, so text is called once for five entries. Since k and end are both stretch ends (or
  // 0), same is asked only for an index of at least 1 and may look at the entry before it.
  joined.clear();
  const size_t count = blocks.empty() ? 0 : blocks.back();
  size_t block = 0;
  for (size_t k = 0; k < count;) {
    const std::string item = text(k);
    size_t end = blocks[block++];
    while (end < count && same(end)) end = blocks[block++];
    // The run's first item and its '+' are written, then what is written so far copied after it
    // until the run is complete.
    const size_t piece = item.size() + 1;
    const size_t total = (end - k) * piece;
    const size_t at = joined.size();
    joined.resize(at + total);
    char* run = joined.data() + at;
    std::copy(item.begin(), item.end(), run);
    run[item.size()] = '+';
    // The copied part doubles each round. For item "AB" repeated 5 times, piece is 3 and total 15,
    // and done goes 3, 6, 12, 15. As n never exceeds done, source and target do not overlap, which
    // memcpy requires.
    for (size_t done = piece; done < total;) {
      const size_t n = std::min(done, total - done);
      std::memcpy(run + done, run, n);
      done += n;
    }
    k = end;
  }
  if (!joined.empty()) joined.pop_back();  // the '+' after the last item
}

// Ends the stretch of entries added together at the entries' count (none when nothing was added).
void EndBlock(std::vector<size_t>& blocks, size_t count) {
  if (count > (blocks.empty() ? 0 : blocks.back())) blocks.push_back(count);
}

// Fills out from the parameters and then rewrites them with one entry per resolved signal. Only
// the Plain variant touches log, so the other two may pass null.
void Resolve(CCommandProperties& properties, CProcessingLog* log, ResolvedSignals& out, Variant variant) {
  out = ResolvedSignals();
  const std::vector<std::string> names = List(properties, "SIGNAL_NAME");
  const std::vector<std::string> types = List(properties, "SIGNAL_TYPE");
  const std::vector<std::string> folders = List(properties, "SIGNAL_FOLDER");
  // Only the components variant reads a component per signal.
  const std::vector<std::string> components =
      variant == Variant::Components ? List(properties, "SIGNAL_COMPONENTS") : std::vector<std::string>();
  std::vector<ComponentList> sequence;
  if (variant == Variant::Sequence) GetComponentSequence(properties, sequence);
  // The longest list sets the number of positions. A list of two or more entries that ends earlier
  // gives nothing for the rest: the type becomes -1, the folder empty and not processed, and the
  // name counts as empty.
  size_t n = std::max({names.size(), types.size(), folders.size()});
  if (variant == Variant::Components) n = std::max(n, components.size());
  if (variant == Variant::Sequence) n = std::max(n, sequence.size());

  ResolvedIndex resolved;
  std::vector<size_t> blocks;  // see JoinRuns
  for (size_t i = 0; i < n; ++i) {
    const std::string* folderText = Paired(folders, i);
    const bool processed = folderText ? IsProcessedFolderName(*folderText) : false;
    const std::string folder = folderText ? NormalizeFolderName(*folderText) : std::string();
    const std::string* typeText = Paired(types, i);
    const SignalType type = typeText ? SignalTypeFromName(*typeText) : -1;
    const std::string* componentText = Paired(components, i);
    const std::string component = componentText ? *componentText : std::string();
    ComponentList componentList;
    if (sequence.size() == 1) componentList = sequence[0];
    else if (i < sequence.size()) componentList = sequence[i];

    const std::string* nameText = Paired(names, i);
    // A one-entry name list is taken as it stands for each position, even if its entry is empty;
    // otherwise an empty or absent name goes on to the expansion. With names "A++C", positions 0
    // and 2 are appended here and position 1 is expanded.
    if (names.size() == 1 || (i < names.size() && !names[i].empty())) {
      Append(out, variant, *nameText, type, processed, folder, component, componentList, !nameText->empty());
      EndBlock(blocks, out.size());
      continue;
    }
    // An empty name stands for every signal of the type and folder. Only ids with a storage
    // slot have rows; others expand to nothing.
    if (type < 0 || !g_pDataTable) continue;
    for (const auto& entry : g_pDataTable->FileEntries) {
      if (!FileIsSearched(entry->FileName, variant)) continue;
      const DataTableFileEntry::RowList* rows = entry->Slot(type);
      if (!rows) continue;
      // A slot holds each identity once: while nothing is resolved before it, its rows need no
      // lookup, and only their names are copied row by row (the other lists are filled after).
      const bool first = out.size() == 0;
      // The row count is an upper bound, as rows of other folders and repeated signals are skipped
      // below.
      Reserve(out, variant, out.size() + rows->size());
      // Rows lie apart, each beside its samples: the identity of the row a few ahead is fetched while
      // this one is read.
      constexpr size_t kAhead = 8;
      for (size_t r = 0; r < rows->size(); ++r) {
        const auto& row = (*rows)[r];
        if (r + kAhead < rows->size()) {
          const CRow* ahead = (*rows)[r + kAhead].get();
          __builtin_prefetch(&ahead->processed);
          __builtin_prefetch(&ahead->folder);
          __builtin_prefetch(&ahead->type);
        }
        // The slot keeps its processed rows after the others: past the first of them, none is original.
        if (row->processed != processed) {
          // Leaving the loop here relies on the slot's order. When processed rows are wanted, the
          // originals come first and must be stepped over one by one instead.
          if (!processed) break;
          continue;
        }
        if (row->folder.size() != folder.size() || (!folder.empty() && row->folder != folder)) continue;
        // On this path names runs ahead of the other lists until FillToNames below evens them out,
        // so nothing in between may read an entry across the lists or call Contains.
        if (first) {
          out.names.push_back(row->signalName);
          continue;
        }
        // Only expanded rows are tested, not names given in the parameters. With one type and
        // folder and rows A and B, the names "A+" resolve to A, B, while "+A" resolves to A, B, A.
        if (resolved.Contains(out, row->signalName, folder, type)) continue;
        Append(out, variant, row->signalName, type, processed, folder, component, componentList);
      }
      if (first) FillToNames(out, variant, type, processed, folder, component, componentList);
      EndBlock(blocks, out.size());
    }
  }

  // Also reached when types or folders were given but their expansion found nothing. Within a
  // real-time pass both the message and the tree are passed over, and the result stays empty.
  if (variant == Variant::Plain && out.names.empty() && out.types.empty() && out.folders.empty() &&
      !kw::pipeline::InRealTimePass()) {
    log->AddText("\tINFO: Signal Names not specified, checked tree signals will be used instead (if any).",
                 LOG_INFORMATION);
    if (kw::pipeline::g_dataTree) {
      std::vector<bool> flags;
      std::vector<std::string> treeFolders;
      kw::pipeline::g_dataTree->GetCheckedSignals(out.names, out.types, flags, treeFolders);
      out.processed = flags;
      out.folders = treeFolders;
      out.named.assign(out.names.size(), false);
      // Neighbouring tree signals may differ in type or folder, so each is a stretch of its own.
      // One common stretch would make JoinRuns write the first signal's type and folder for all of
      // them.
      for (size_t k = 1; k <= out.size(); ++k) blocks.push_back(k);
    }
  }

  // Storage for the joined texts, kept by the thread from run to run (each join starts empty).
  thread_local std::string joined;
  // The type is written once per signal, even when all are alike, so the stored lists pair up by
  // position afterwards. With nothing resolved, joined is empty and clears the parameter.
  JoinRuns(
      joined, blocks, [&](size_t k) { return out.types[k] == out.types[k - 1]; },
      [&](size_t k) { return SignalTypeName(out.types[k]); });
  properties.SetListValue("SIGNAL_NAME", out.names);
  properties.SetValue("SIGNAL_TYPE", joined);
  // The folder text depends on both the processed flag and the folder, so a run continues only
  // while both are unchanged.
  JoinRuns(
      joined, blocks,
      [&](size_t k) { return out.processed[k] == out.processed[k - 1] && out.folders[k] == out.folders[k - 1]; },
      [&](size_t k) { return FolderNameFromFlag(out.processed[k], out.folders[k]); });
  properties.SetValue("SIGNAL_FOLDER", joined);
  // The sequence variant stores no components here; its lists are handed over only in
  // out.componentLists.
  if (variant == Variant::Components) properties.SetListValue("SIGNAL_COMPONENTS", out.components);
}

bool IsOriginalOrProcessed(const std::string& folder) {
  return EqualsNoCase(folder, "ORIGINAL") || EqualsNoCase(folder, "PROCESSED");
}

// Each list must have one entry or as many as the longest, and each one that does not is logged by
// its own message. With 3 names, 1 type and 2 folders, n is 3 and only the folders are refused.
// Names may be missing altogether, as may components.
bool CheckLists(CCommandProperties& properties, CProcessingLog& log, bool skipConflictTest, bool withComponents) {
  const std::vector<std::string> names = List(properties, "SIGNAL_NAME");
  const std::vector<std::string> types = List(properties, "SIGNAL_TYPE");
  const std::vector<std::string> folders = List(properties, "SIGNAL_FOLDER");
  const std::vector<std::string> components = List(properties, "SIGNAL_COMPONENTS");
  bool ok = true;
  if (types.empty()) {
    log.AddMessage(25062);
    ok = false;
  }
  if (folders.empty()) {
    log.AddMessage(24239);
    ok = false;
  }
  // Both missing lists have been reported by now. Going on would report them again, since a length
  // of 0 is neither 1 nor n.
  if (!ok) return false;
  size_t n = std::max({names.size(), types.size(), folders.size()});
  if (withComponents) n = std::max(n, components.size());
  if (names.size() != 0 && names.size() != 1 && names.size() != n) {
    log.AddMessage(24240);
    ok = false;
  }
  if (types.size() != 1 && types.size() != n) {
    log.AddMessage(24241);
    ok = false;
  }
  if (folders.size() != 1 && folders.size() != n) {
    log.AddMessage(24242);
    ok = false;
  }
  if (withComponents && components.size() > 1 && components.size() != n) {
    log.AddMessage(24244);
    ok = false;
  }
  // The duplicate test pairs entries by index, so it runs only once the lengths have passed.
  if (ok && !skipConflictTest && !CheckDuplicateNamesAcrossFolders(names, types, folders)) {
    log.AddMessage(24243);
    ok = false;
  }
  return ok;
}

}  // namespace

// Maps the switch words to folder names, in any case; other texts, empty included, come back
// unchanged.
std::string CanonicalFolderName(const std::string& folder) {
  if (EqualsNoCase(folder, "FALSE")) return "ORIGINAL";
  if (EqualsNoCase(folder, "TRUE")) return "PROCESSED";
  return folder;
}

bool CheckSignalParameters(CCommandProperties& properties, CProcessingLog& log, bool skipConflictTest) {
  return CheckLists(properties, log, skipConflictTest, false);
}

bool CheckSignalParametersWithComponents(CCommandProperties& properties, CProcessingLog& log, bool skipConflictTest) {
  return CheckLists(properties, log, skipConflictTest, true);
}

// Returns false when two positions have the same type and name but one lies in ORIGINAL and the
// other in PROCESSED: names "A+a", types "T+T" and folders "ORIGINAL+PROCESSED" conflict. A
// one-entry type or folder list ends the test at once with no conflict, and other folder names
// never cause one. Without names, the types alone are compared.
bool CheckDuplicateNamesAcrossFolders(const std::vector<std::string>& names, const std::vector<std::string>& types,
                                      const std::vector<std::string>& folders) {
  if (types.size() == 1 || folders.size() == 1) return true;
  const size_t count = names.empty() ? types.size() : names.size();
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = i + 1; j < count; ++j) {
      // The folder list is expected to be as long as the list iterated; a shorter one has no conflict.
      if (i >= types.size() || j >= types.size() || j >= folders.size()) continue;
      const bool sameType = names.empty() ? EqualsNoCase(types[i], types[j]) : types[i] == types[j];
      const bool sameName = names.empty() || EqualsNoCase(names[i], names[j]);
      if (sameType && sameName && !EqualsNoCase(folders[i], folders[j]) && IsOriginalOrProcessed(folders[i]) &&
          IsOriginalOrProcessed(folders[j])) {
        return false;
      }
    }
  }
  return true;
}

void ResolveSignalSelection(CCommandProperties& properties, CProcessingLog& log, ResolvedSignals& out) {
  Resolve(properties, &log, out, Variant::Plain);
}

void ResolveSignalSelectionWithComponents(CCommandProperties& properties, ResolvedSignals& out) {
  Resolve(properties, nullptr, out, Variant::Components);
}

void ResolveSignalSelectionWithComponentSequence(CCommandProperties& properties, ResolvedSignals& out) {
  Resolve(properties, nullptr, out, Variant::Sequence);
}

// Reads the lists that scriptText gives without changing properties, as the parse goes into a
// copy. A list that is given is brought to the length of the longest; one that is empty stays
// empty, so callers must not index all three by one count.
void GetSignalSelectionLists(const CCommandProperties& properties, const std::string& scriptText,
                             std::vector<std::string>& names, std::vector<std::string>& types,
                             std::vector<std::string>& folders) {
  CCommandProperties copy;
  CCommandProperties::CopyParameters(copy.Parameters, properties.Parameters);
  copy.LastParse = properties.LastParse;  // the block's own text reads back as its values
  std::string text = scriptText;
  ParseCommandText(text, copy);
  const std::vector<std::string> nameList = List(copy, "SIGNAL_NAME");
  const std::vector<std::string> typeList = List(copy, "SIGNAL_TYPE");
  const std::vector<std::string> folderList = List(copy, "SIGNAL_FOLDER");
  const size_t n = std::max({nameList.size(), typeList.size(), folderList.size()});
  names.clear();
  types.clear();
  folders.clear();
  // Unlike Resolve, a list that ends early goes on with its last entry: "A+B" over four positions
  // gives A, B, B, B. The list must not be empty, since back() would then be undefined, hence the
  // tests before each call.
  auto pick = [](const std::vector<std::string>& list, size_t i, bool& repeated) -> const std::string& {
    repeated = i >= list.size() && list.size() != 1;
    if (i < list.size()) return list[i];
    return list.size() == 1 ? list[0] : list.back();
  };
  for (size_t i = 0; i < n; ++i) {
    bool repeated = false;
    if (!nameList.empty()) names.push_back(pick(nameList, i, repeated));
    if (!typeList.empty()) types.push_back(pick(typeList, i, repeated));
    if (!folderList.empty()) {
      const std::string& folder = pick(folderList, i, repeated);
      // Only an entry at its own position, or from a one-entry list, has its switch word mapped; a
      // text repeated from the end of a longer list is passed on as written.
      folders.push_back(repeated ? folder : CanonicalFolderName(folder));
    }
  }
}

// Besides filling sequence, this changes the caller's block: each "++" in COMPONENT_SEQUENCE is
// stored as ", " before the groups are read.
void GetComponentSequence(CCommandProperties& properties, std::vector<ComponentList>& sequence) {
  sequence.clear();
  std::string value = properties.GetValue("COMPONENT_SEQUENCE");
  ReplaceAll(value, "++", ", ");
  properties.SetValue("COMPONENT_SEQUENCE", value);
  std::vector<std::vector<std::string>> groups;
  properties.GetNestedListValue("COMPONENT_SEQUENCE", groups);
  bool any = false;
  for (const auto& group : groups) {
    for (const std::string& item : group) any = any || !item.empty();
  }
  // A sequence of nothing but blank items counts as not given and leaves the result empty. Once
  // any item has text, blank groups are kept too, because the callers match groups to signals by
  // position.
  if (!any) return;
  for (const auto& group : groups) {
    ComponentList list;
    list.SetNames(group);
    sequence.push_back(list);
  }
}

namespace {

// The signal model's view of a parameter block.
class PropertiesView : public ICommandProperties {
 public:
  // Holds a reference to the block, so the view must not outlive it.
  explicit PropertiesView(CCommandProperties& properties) : properties_(properties) {}
  std::string GetValue(const std::string& name) const override { return properties_.GetValue(name); }
  // The interface passes the value first and the block takes the name first, so the two arguments
  // are swapped here; both are strings, and the compiler would not notice a mix-up.
  bool SetValue(const std::string& value, const std::string& name) override { return properties_.SetValue(name, value); }

 private:
  CCommandProperties& properties_;
};

// Entry i when i is below the length, entry 0 of a one-entry list, else null.
template <typename T>
const T* Contributed(const std::vector<T>& list, size_t i) {
  if (i < list.size()) return &list[i];
  if (list.size() == 1) return &list[0];
  return nullptr;
}

}  // namespace

// Whatever the reader sets through the view lands in the caller's block, which is why properties
// is not const.
void ReadEventSequenceDefinitions(CCommandProperties& properties, std::vector<EventSequenceFilter>& definitions) {
  PropertiesView view(properties);
  ReadEventSequenceParameters(definitions, view);
}

// Builds one record per position. Most lists come from scriptText parsed into a copy, but the
// component sequence and the event sequences are read from properties itself, so the two sources
// must belong together. Without types, selections is left empty.
void CCommandBase::AddSignalParameters(CCommandProperties& properties, const std::string& scriptText,
                                       std::vector<CSignalOutputSpec>& selections) {
  CCommandProperties copy;
  CCommandProperties::CopyParameters(copy.Parameters, properties.Parameters);
  copy.LastParse = properties.LastParse;  // the block's own text reads back as its values
  std::string text = scriptText;
  ParseCommandText(text, copy);
  const std::vector<std::string> types = List(copy, "SIGNAL_TYPE");
  const std::vector<std::string> folders = List(copy, "SIGNAL_FOLDER");
  const std::vector<std::string> names = List(copy, "SIGNAL_NAME");
  const std::vector<std::string> components = List(copy, "SIGNAL_COMPONENTS");
  const std::vector<std::string> normalization = List(copy, "NORMALIZE_POINTS");
  const std::vector<std::string> precision = List(copy, "SIGNAL_PRECISION");
  const std::vector<std::string> startLabels = List(copy, "START_LABEL");
  const std::vector<std::string> endLabels = List(copy, "END_LABEL");

  std::vector<ComponentList> sequence;
  GetComponentSequence(properties, sequence);
  std::vector<EventSequenceFilter> events;
  ReadEventSequenceDefinitions(properties, events);
  // SIGNAL_COMPONENTS stands in only when there is no component sequence. One list is made per
  // name: names "A+B" with the component "X" give {X} and {X}. Without names nothing is added, and
  // the records fall back to "ALL" below.
  if (sequence.empty() && !components.empty()) {
    for (size_t i = 0; i < names.size(); ++i) {
      ComponentList list;
      list.SetNames({components.size() == 1 ? components[0] : (i < components.size() ? components[i] : std::string())});
      sequence.push_back(list);
    }
  }

  const bool noSequenceGiven = sequence.empty();
  selections.clear();
  if (types.empty()) return;
  // Component groups and start and end labels do not count towards the length, so surplus ones are
  // ignored.
  const size_t n = std::max({types.size(), names.size(), folders.size(), components.size(), normalization.size(),
                             precision.size(), events.size()});
  selections.assign(n, CSignalOutputSpec());
  for (size_t i = 0; i < n; ++i) {
    CSignalOutputSpec& record = selections[i];
    const std::string* type = Contributed(types, i);
    record.type = type ? SignalTypeFromName(*type) : -1;
    if (const std::string* folder = Contributed(folders, i)) record.folder = CanonicalFolderName(*folder);
    // A single name is not spread over the records as the other one-entry lists are; it goes to
    // the first record only.
    if (i < names.size()) record.name = names[i];
    if (noSequenceGiven) {
      record.components.SetNames({"ALL"});
    } else if (const ComponentList* list = Contributed(sequence, i)) {
      record.components.SetNames(list->names);
    }
    if (const std::string* points = Contributed(normalization, i)) record.normalizationPoints = *points;
    if (const std::string* digits = Contributed(precision, i)) record.precision = *digits;
    if (const EventSequenceFilter* filter = Contributed(events, i)) {
      record.eventSequence = filter->eventSequence;
      record.excludedEvents = filter->excludedEvents;
    }
  }
  // The labels fill in only where no event sequence was found. One start and one end label serve
  // all such records; otherwise a record needs both at its own index, so 1 start label and 3 end
  // labels reach record 0 alone.
  for (size_t i = 0; i < n; ++i) {
    CSignalOutputSpec& record = selections[i];
    if (!record.eventSequence.empty()) continue;
    if (startLabels.size() == 1 && endLabels.size() == 1) {
      record.eventSequence = {startLabels[0], endLabels[0]};
    } else if (i < startLabels.size() && i < endLabels.size()) {
      record.eventSequence = {startLabels[i], endLabels[i]};
    }
  }
}

// Copies named records as they are, repeats included, and replaces each unnamed one by the
// matching rows of the table. A null files searches all entries; otherwise only those listed, plus
// "GLOBAL", which is searched whatever the list says.
void ExpandSignalSelections(CCommandProperties& properties, const std::string& scriptText,
                            std::vector<CSignalOutputSpec>& selections,
                            const std::vector<std::string>* files) {
  std::vector<CSignalOutputSpec> records;
  CCommandBase::AddSignalParameters(properties, scriptText, records);
  selections.clear();
  // Looks through the results so far, named ones included, so a signal found in several files is
  // expanded once. Names compare without case, folders exactly.
  auto present = [&](const std::string& name, const std::string& folder, SignalType type) {
    for (const CSignalOutputSpec& s : selections) {
      if (s.type == type && s.folder == folder && EqualsNoCase(s.name, name)) return true;
    }
    return false;
  };
  for (const CSignalOutputSpec& record : records) {
    if (!record.name.empty()) {
      selections.push_back(record);
      continue;
    }
    // An unnamed record without a known type, or with no table loaded, adds nothing to the result.
    if (record.type < 0 || !g_pDataTable) continue;
    const bool wanted = IsProcessedFolderName(record.folder);
    for (const auto& entry : g_pDataTable->FileEntries) {
      if (files != nullptr && !EqualsNoCase(entry->FileName, "GLOBAL") &&
          std::none_of(files->begin(), files->end(),
                       [&](const std::string& f) { return EqualsNoCase(f, entry->FileName); }))
        continue;
      const DataTableFileEntry::RowList* rows = entry->Slot(record.type);
      if (!rows) continue;
      for (const auto& row : *rows) {
        if (row->processed != wanted || FolderNameFromFlag(row->processed, row->folder) != record.folder) continue;
        if (present(row->signalName, record.folder, record.type)) continue;
        // Starting from a copy keeps the record's components, precision, normalization points and
        // events for each signal found; only the name differs.
        CSignalOutputSpec expanded = record;
        expanded.name = row->signalName;
        selections.push_back(expanded);
      }
    }
  }
}
