// What the event commands share beyond the labels and sequences: the files of the current
// selection, the resolved signals in one file, the run's processing-history entry and the
// per-file value texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "data/row.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_signals.h"

class CDataTable;
class CCommandBase;
class ZIdCapDataFile;

namespace kw::events {

constexpr float kNoData = -999999.0f;
constexpr int32_t kNoDataInt = -999999;

// The selected names in order (GetSelectedName).
std::vector<std::string> SelectedNames();
// The entries a selection-wide command visits: every file of every library workspace in the
// EACH_KWO_WORKSPACE mode, otherwise the selected names.
std::vector<std::string> SelectionEntryNames();
// True for the selection modes GLOBAL and ALL_KWO_GLOBALS.
bool SelectionIsGlobal();
bool IsGlobalName(const std::string& name);

// The command's own script text read back into its parameters, and its signal selection resolved.
ResolvedSignals ResolveOwnSignals(CCommandBase& command, CProcessingLog& log);

// Resolved signal k of the lists in a motion file, the signal an event search reads; null when
// missing. A "GLOBAL::" name finds GLOBAL's signal, which has no time of the file's to place an
// event by: it is refused with an Error! line naming the signal and the file, null is returned and
// refused is set.
CRow* FindSearchedSignal(const std::string& fileName, size_t k, const ResolvedSignals& signals,
                         CProcessingLog& log, bool& refused);
// The reason a signal found for a motion file's events (searched, or a pattern taken around one of
// its events) cannot be used: "<path> is a signal of GLOBAL, which has no time of <file> to place
// events by"; empty when the row is not GLOBAL's or the file is GLOBAL itself.
std::string GlobalSignalRefusal(const CRow& row, const std::string& path, const std::string& fileName);
// The same in the given table (the live table: file REAL_TIME).
CRow* FindResolvedSignalIn(CDataTable& table, const std::string& fileName, size_t k, const ResolvedSignals& signals);
// "type::folder::name" of resolved signal k, for log lines.
std::string ResolvedSignalPath(const CProcessingLog& log, size_t k, const ResolvedSignals& signals);

// A new command of that name or alias from the catalogue; null when the catalogue has none.
std::unique_ptr<CCommandBase> CreateCommandByName(const std::string& name);
// Gives a command class to the catalogue under its script name.
template <typename T>
void AddCommandFactory() {
  AddCommandClass<T>();
}

// A command's parameter editor: its own dialog on the values when one is installed (the values go
// back only on OK, and OK refuses values that would give a number parameter a text its rule
// refuses), else the script-text editor. True when the user accepted.
template <class Model, class Command>
bool EditThroughDialog(Command& command, Model values, void (*apply)(Command&, const Model&)) {
  if (!kw::pipeline::HasCommandDialog<Model>()) return command.EditParametersAsText();
  return kw::pipeline::EditWithCheckedDialog(command, values, apply);
}

// Parameter setters of commands driven by other commands: "TRUE"/"FALSE", "%d", "%.6g".
void SetParameterBool(CCommandBase& command, const std::string& name, bool on);
void SetParameterInt(CCommandBase& command, const std::string& name, int32_t value);
void SetDoubleValue(CCommandBase& command, const std::string& name, double value);

// After a command added to a label: a label left without events is removed, one whose number of
// events changed from `before` gets the run's history entry.
void FinishEventLabel(CRow& label, size_t before, const CProcessingStep& step);

// One processing-history entry of a run: the command's script name and script text.
CProcessingStep MakeProcessingStep(const CCommandBase& command);

// A plain number, else the first value of an expression of the file; false when the expression
// gives no number (or the missing value).
bool EvaluateNumberOrExpression(const std::string& text, const std::string& fileName, float& value);

// The number rules of the offsets an event is placed at within a sequence instance (FRAME_OFFSET,
// TIME_OFFSET, PERCENT_OFFSET: numbers or expressions, empty when not given) and of the instances
// chosen (EVENT_INSTANCE, RANGE_INSTANCE: whole numbers, negative ones counted from the last), those
// the command has.
void DescribeRangeOffsets(CCommandProperties& command);

// The time of point frame f (1-based) of a file: (f - 1) ÷ rate, in single precision.
float FrameTime(const ZIdCapDataFile& file, int32_t frame);

// The events of a metric's range (its event sequence, or its start and end events) that the file
// holds no event of, each once, in the order named; an empty name, BOF and EOF name no event.
std::vector<std::string> MissingRangeEvents(const std::string& fileName, const std::vector<std::string>& names);
// Every metric command over an event range refuses a trial that lacks one of the range's events:
// true when none is missing; else "\tError! <command>: the event(s) <A> and <B> were not found in
// <file>; no metric was made for it." is logged (no metric of nothing is made) and false. With
// `warning` the same line is a Warning!, for a command to which a trial without the events is a
// normal case.
bool RangeEventsFound(const std::string& command, const std::string& fileName, const std::vector<std::string>& names,
                      CProcessingLog& log, bool warning = false);

}  // namespace kw::events
