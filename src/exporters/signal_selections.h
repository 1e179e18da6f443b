// The two conversions between a command's signal parameters and a list of selections
// (CSignalOutputSpec) that the export dialogs use: reading the selections of a script text, and
// storing an edited list back into the parameters in their compact form. For running, the
// pipeline's readers (CCommandBase::AddSignalParameters, ExpandSignalSelections) build the same
// records and accept exactly the text stored here.
#pragma once

#include <string>
#include <vector>

#include "data/signal_selection.h"
#include "data/signal_types.h"

class CCommandBase;
class CCommandProperties;

namespace kw::exporters {

// Parses text into the command's parameters and replaces selections with one record per
// resolved signal (an empty name stands for every signal of its type and folder in the signal
// table; SIGNAL_NAME, SIGNAL_TYPE and SIGNAL_FOLDER then hold the resolved lists). Each record
// has the type, the folder word (ORIGINAL, PROCESSED or the user folder) and the name, the
// components of COMPONENT_SEQUENCE, and the defaults for the rest.
void ReadSignalSelectionsFromText(const std::string& text, std::vector<CSignalOutputSpec>& selections,
                                  CCommandBase& command);

// Writes SIGNAL_TYPE, SIGNAL_FOLDER, SIGNAL_NAME, COMPONENT_SEQUENCE, EVENT_SEQUENCE,
// EXCLUDE_EVENTS, SIGNAL_PRECISION and NORMALIZE_POINTS from the selections, lists that repeat one
// entry written once (without selections SIGNAL_PRECISION and NORMALIZE_POINTS keep their values).
// SIGNAL_COMPONENTS, START_LABEL and END_LABEL are left as they are.
void StoreSignalSelections(const std::vector<CSignalOutputSpec>& selections, CCommandProperties& command);

// The compaction of the store, in place: trailing empty entries dropped; type and folder lists of
// one repeated entry cut to it; component lists all alike cut to one; shorter lists of more than
// one entry padded with empty entries to the signal count. Names are never cut.
void CompactSignalLists(std::vector<std::string>& folders, std::vector<std::string>& names,
                        std::vector<std::string>& types, std::vector<ComponentList>& components);

// COMPONENT_SEQUENCE: one group per list when any list names a component, else empty.
void StoreComponentSequence(const std::vector<ComponentList>& components, CCommandProperties& command);
// EVENT_SEQUENCE and EXCLUDE_EVENTS, each one group per definition when any of its labels is
// not empty, else empty; definitions are never collapsed.
void StoreEventSequences(const std::vector<EventSequenceFilter>& definitions, CCommandProperties& command);

}  // namespace kw::exporters
