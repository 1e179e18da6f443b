// The signal lists of commands ("SIGNAL_NAME", "SIGNAL_TYPE", "SIGNAL_FOLDER", with components
// or a component sequence): their checks, their resolution into parallel per-signal vectors
// over the workspace signal table, and reading them from a script text.
#pragma once

#include <string>
#include <vector>

#include "data/signal_selection.h"
#include "data/signal_types.h"
#include "pipeline/command_base.h"

namespace kw::pipeline {

// The signals checked in the data tree, for commands whose lists name none; installed by the
// data tree. Without one no signal is checked.
class IDataTreeSignals {
 public:
  virtual ~IDataTreeSignals() = default;
  // Appends name, type id, processed flag and folder text of each checked signal.
  virtual void GetCheckedSignals(std::vector<std::string>& names, std::vector<SignalType>& types,
                                 std::vector<bool>& processed, std::vector<std::string>& folders) = 0;
  // Told after each command of a run: checked signals a command took now name its results.
  virtual void SwitchCheckedSignalsToProcessed() {}
};
IDataTreeSignals* SetDataTreeSignals(IDataTreeSignals* tree);
// The installed tree, or null.
IDataTreeSignals* DataTreeSignals();

// A real-time pass of a pipeline on this thread while it lives (the pass of a live frame, on
// whichever thread applies it): its commands take no signals checked in the data tree, and tell
// the tree nothing; the checked signals are the batch commands'.
class RealTimePass {
 public:
  RealTimePass();
  ~RealTimePass();
  RealTimePass(const RealTimePass&) = delete;
  RealTimePass& operator=(const RealTimePass&) = delete;
};
bool InRealTimePass();

}  // namespace kw::pipeline

// One resolved signal per index of the parallel vectors.
struct ResolvedSignals {
  std::vector<std::string> names;
  std::vector<SignalType> types;   // 0 unknown name, -1 no type entry
  std::vector<bool> processed;
  std::vector<std::string> folders;  // user-folder part
  std::vector<std::string> components;          // WithComponents only
  std::vector<ComponentList> componentLists;    // WithComponentSequence only
  std::vector<bool> named;  // the entry is a name the lists give (not one an empty name or the tree gave)
  size_t size() const { return names.size(); }
};

// "FALSE" becomes "ORIGINAL", "TRUE" becomes "PROCESSED" (any case); other texts unchanged.
std::string CanonicalFolderName(const std::string& folder);

bool CheckSignalParameters(CCommandProperties& properties, CProcessingLog& log, bool skipConflictTest);
bool CheckSignalParametersWithComponents(CCommandProperties& properties, CProcessingLog& log, bool skipConflictTest);
bool CheckDuplicateNamesAcrossFolders(const std::vector<std::string>& names, const std::vector<std::string>& types,
                                      const std::vector<std::string>& folders);

// Resolves the lists (an empty name expands to every matching signal of the selected files,
// then to the data tree's checked signals) and writes the result back into the properties.
void ResolveSignalSelection(CCommandProperties& properties, CProcessingLog& log, ResolvedSignals& out);
// The same with "SIGNAL_COMPONENTS" per signal; expansion over every file of the signal table.
void ResolveSignalSelectionWithComponents(CCommandProperties& properties, ResolvedSignals& out);
// The same with "COMPONENT_SEQUENCE" groups per signal.
void ResolveSignalSelectionWithComponentSequence(CCommandProperties& properties, ResolvedSignals& out);

// The three lists of a script text, read against a copy of the properties (which stay as they are).
void GetSignalSelectionLists(const CCommandProperties& properties, const std::string& scriptText,
                             std::vector<std::string>& names, std::vector<std::string>& types,
                             std::vector<std::string>& folders);

// The selections of the script text with every empty name expanded into the matching signals of
// the files named (all files when none is given; the GLOBAL entry always counts); records with an
// empty name and no type are dropped.
void ExpandSignalSelections(CCommandProperties& properties, const std::string& scriptText,
                            std::vector<CSignalOutputSpec>& selections,
                            const std::vector<std::string>* files = nullptr);

// EVENT_SEQUENCE and EXCLUDE_EVENTS of the block as one definition per group (ReadEventSequenceParameters
// over the block; "++" is rewritten as ", " and stored back).
void ReadEventSequenceDefinitions(CCommandProperties& properties, std::vector<EventSequenceFilter>& definitions);

// "COMPONENT_SEQUENCE" as one component list per group ("++" is rewritten as ", " and stored
// back); empty when no group names a component.
void GetComponentSequence(CCommandProperties& properties, std::vector<ComponentList>& sequence);
