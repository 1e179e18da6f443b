/*
 * Turns script text into selection records and turns records back into command parameters. Reading
 * lets the command parse and resolve the text, then copies the resolved parallel lists into one
 * record per signal. Storing goes the other way: the records are spread over parallel lists in
 * which the index is the selection, and the lists are shortened before they are written. Event
 * sequences are written without that shortening, so their groups keep matching the selections one
 * to one.
 */
#include "exporters/signal_selections.h"

#include <algorithm>

#include "pipeline/command_base.h"
#include "pipeline/command_signals.h"

namespace kw::exporters {

namespace {

// Only the tail goes. An empty entry in the middle stays, since removing it would shift the later
// entries to other signals.
void DropTrailingEmpty(std::vector<std::string>& list) {
  while (!list.empty() && list.back().empty()) list.pop_back();
}

// True for an empty list, where front() is never reached.
bool AllEqualToFirst(const std::vector<std::string>& list) {
  for (const std::string& entry : list) {
    if (!kw::pipeline::EqualsNoCase(entry, list.front())) return false;
  }
  return true;
}

// Order counts and case does not: X, Y equals x, y but differs from Y, X.
bool SameNames(const ComponentList& a, const ComponentList& b) {
  if (a.names.size() != b.names.size()) return false;
  for (size_t i = 0; i < a.names.size(); ++i) {
    if (!kw::pipeline::EqualsNoCase(a.names[i], b.names[i])) return false;
  }
  return true;
}

// Types and folders: one entry when all N agree, else padded to N.
void CutOrPad(std::vector<std::string>& list, size_t n) {
  // The length is tested as well as the entries. With n = 3, PROCESSED three times becomes one
  // entry, but PROCESSED twice means the third is empty, so that list is padded instead.
  if (list.size() == n && AllEqualToFirst(list)) {
    list.resize(1);
  } else if (list.size() > 1 && list.size() < n) {
    list.resize(n);
  }
}

// Precisions and normalisation points: one entry when all agree (an empty one for none).
void CutWhenAllEqual(std::vector<std::string>& list) {
  // An empty list grows to one empty entry here, so the result always has at least one.
  if (list.empty() || AllEqualToFirst(list)) list.resize(1);
}

template <typename Get>
bool AnyLabel(const std::vector<EventSequenceFilter>& definitions, Get get) {
  for (const EventSequenceFilter& definition : definitions) {
    for (const std::string& label : get(definition)) {
      if (!label.empty()) return true;
    }
  }
  return false;
}

}  // namespace

void ReadSignalSelectionsFromText(const std::string& text, std::vector<CSignalOutputSpec>& selections,
                                  CCommandBase& command) {
  // The parser gets a copy, so the caller's text stays as it was.
  std::string script = text;
  ParseCommandText(script, command);
  ResolvedSignals resolved;
  ResolveSignalSelectionWithComponentSequence(command, resolved);
  selections.clear();
  for (size_t i = 0; i < resolved.size(); ++i) {
    CSignalOutputSpec record;
    record.type = resolved.types[i];
    record.folder = FolderNameFromFlag(resolved.processed[i], resolved.folders[i]);
    record.name = resolved.names[i];
    // There may be fewer component lists than signals; a record beyond them keeps its default
    // components.
    if (i < resolved.componentLists.size()) record.components.SetNames(resolved.componentLists[i].names);
    selections.push_back(record);
  }
}

void CompactSignalLists(std::vector<std::string>& folders, std::vector<std::string>& names,
                        std::vector<std::string>& types, std::vector<ComponentList>& components) {
  DropTrailingEmpty(types);
  DropTrailingEmpty(folders);
  DropTrailingEmpty(names);
  // The count is taken after the trimming, so selections at the end with no type, folder or name
  // do not add to it.
  const size_t n = std::max({types.size(), folders.size(), names.size()});
  // Done before the return for n == 0, so components holds at least one list in every case.
  // front() is not reached when components is empty.
  if (components.empty() || std::all_of(components.begin(), components.end(), [&](const ComponentList& list) {
        return SameNames(list, components.front());
      })) {
    components.resize(1);
  }
  if (n == 0) return;
  CutOrPad(types, n);
  CutOrPad(folders, n);
  if (names.size() > 1 && names.size() < n) names.resize(n);
  // Matters only to callers that pass fewer lists than signals; StoreSignalSelections passes one
  // per selection, which is never below n.
  if (components.size() > 1 && components.size() < n) components.resize(n);
}

void StoreComponentSequence(const std::vector<ComponentList>& components, CCommandProperties& command) {
  bool any = false;
  for (const ComponentList& list : components) {
    for (const std::string& name : list.names) any = any || !name.empty();
  }
  if (!any) {
    command.SetValue("COMPONENT_SEQUENCE", "");
    return;
  }
  std::vector<std::vector<std::string>> groups;
  // A list without names still adds its empty group, which keeps the later groups at their
  // positions.
  for (const ComponentList& list : components) groups.push_back(list.names);
  command.SetNestedListValue("COMPONENT_SEQUENCE", groups);
}

void StoreEventSequences(const std::vector<EventSequenceFilter>& definitions, CCommandProperties& command) {
  // Each parameter is decided on its own. If the first of two definitions has the sequence LHS,
  // RHS and neither excludes anything, EVENT_SEQUENCE gets two groups, the second empty, while
  // EXCLUDE_EVENTS is set to an empty text.
  auto store = [&](const char* parameter, auto get) {
    if (!AnyLabel(definitions, get)) {
      command.SetValue(parameter, "");
      return;
    }
    std::vector<std::vector<std::string>> groups;
    for (const EventSequenceFilter& definition : definitions) groups.push_back(get(definition));
    command.SetNestedListValue(parameter, groups);
  };
  store("EVENT_SEQUENCE", [](const EventSequenceFilter& d) -> const std::vector<std::string>& { return d.eventSequence; });
  store("EXCLUDE_EVENTS", [](const EventSequenceFilter& d) -> const std::vector<std::string>& { return d.excludedEvents; });
}

void StoreSignalSelections(const std::vector<CSignalOutputSpec>& selections, CCommandProperties& command) {
  std::vector<EventSequenceFilter> events;
  std::vector<ComponentList> components;
  std::vector<std::string> types, folders, names, precisions, points;
  for (const CSignalOutputSpec& record : selections) {
    events.push_back({record.eventSequence, record.excludedEvents});
    components.push_back(record.components);
    types.push_back(SignalTypeName(record.type));
    folders.push_back(record.folder);
    names.push_back(record.name);
    precisions.push_back(record.precision);
    points.push_back(record.normalizationPoints);
  }
  StoreEventSequences(events, command);
  // Folders come first, then names, then types. All three have the same C++ type, so a swapped
  // argument would still compile.
  CompactSignalLists(folders, names, types, components);
  command.SetListValue("SIGNAL_TYPE", types);
  command.SetListValue("SIGNAL_FOLDER", folders);
  command.SetListValue("SIGNAL_NAME", names);
  StoreComponentSequence(components, command);
  // Without a selection the precision and the points stay as they were (there is nothing to give
  // them to, and an empty count is no count).
  if (selections.empty()) return;
  // Precisions and points are neither trimmed nor padded: 3, 3, 4 stays as three entries, while 3,
  // 3 becomes a single 3.
  CutWhenAllEqual(precisions);
  command.SetListValue("SIGNAL_PRECISION", precisions);
  CutWhenAllEqual(points);
  command.SetListValue("NORMALIZE_POINTS", points);
}

}  // namespace kw::exporters
