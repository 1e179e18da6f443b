// What the signal-processing commands share: the processing step of a run, the rate a row is
// processed at, result rows, the "%f" value texts of the log and bounded counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/stored_float.h"

class CCommandBase;
class ZIdCapDataFile;

namespace kw::commands {

using kw::data::kMissing;
// The largest pass, reflection, buffer and window count a command accepts.
inline constexpr int32_t kMaximumCount = 32767;

// A step named with the command's script name and holding its current script text.
CProcessingStep MakeProcessingStep(const CCommandBase& command);

// The open motion file of a row (read in first when it is only indexed); null when none.
ZIdCapDataFile* OwningMotionFile(const CRow& row);

// The rate a filter or derivative processes a row at: the file's point rate (1 when 0) for a row at
// the point rate, the file's analog rate for a row of the file's analog length, otherwise the row's
// own rate (also when its file is not open).
float ProcessingRate(const CRow& row);

// The row's rate with 0 read as its file's point rate (1 when the file has none or is not open).
float EffectiveRate(const CRow& row);

// "%f" without its trailing zeros and point: 2.5 gives "2.5", 10 gives "10".
std::string FormatTrimmed(double value);

// The row of that identity (a "GLOBAL::" name addresses the GLOBAL entry), added to the signal
// table when missing; null when the table refuses it. `created` tells whether it is new.
CRow* FindOrAddRow(const std::string& file, const std::string& name, SignalType type, bool processed,
                   const std::string& folder, bool* created = nullptr);

// A result that is not its source takes the source's rates, link-model signal definition and
// history (its own history is replaced).
void TakeSourceHistory(CRow& result, const CRow& source);

// A result row of a file and the source it is filled from over the source's whole length.
struct ResultOfSource {
  CRow* result = nullptr;
  CRow* source = nullptr;
};
// Makes the storage of the results that are not their sources at once, each as large as its
// source's samples (kw::data::ReserveSampleArrays): the rows a command fills over a whole trial.
void ReserveResultSamples(const std::vector<ResultOfSource>& rows);

// Integer part of value + 0.5 toward zero for v >= 0 and of value - 0.5 for v < 0, saturated to
// the int32 range (not-a-number gives 0).
int32_t RoundToInt(double value);

// The float a value computed in double is stored as in a row (missing beyond a float's range,
// counted in beyond).
using kw::data::StoredFloat;
// The Warning that beyond values of the row lie beyond a float's range and are missing (none when
// beyond is 0).
void SayBeyondFloat(CProcessingLog& log, const CRow& row, size_t beyond);

// The entry of a list for signal k: the only entry of a one-entry list, else entry k (empty past
// the end).
std::string EntryFor(const std::vector<std::string>& list, size_t k);

// Gives the command catalogue the factory of a command class under its script name.
template <typename Command>
void AddCommandFactory();

// Makes history the steps of before followed by step. A history that already is that (the same
// command run again over the same rows) is left as it stands, its texts not copied again.
void SetHistoryWithStep(std::vector<CProcessingStep>& history, const std::vector<CProcessingStep>& before,
                        const CProcessingStep& step);

// Path texts of log lines: "TYPE::FOLDER::NAME" with the folder as the data tree shows it.
std::string RowPath(const CProcessingLog& log, const CRow& row);
std::string SignalPath(const CProcessingLog& log, SignalType type, bool processed, const std::string& folder,
                       const std::string& name);
// The lines of one catalogue message whose argument is a row's path, for one row after another:
// each Add logs what log.AddMessageArg(id, RowPath(log, row)) logs. The path's type and folder part
// is made again only when the row's type, flag or folder differs from the row before.
class RowPathLines {
 public:
  RowPathLines(CProcessingLog& log, int32_t id) : lines_(log, id) {}
  void Add(const CRow& row);

 private:
  CSignalPathLines lines_;
  SignalType type_ = -1;
  bool processed_ = false;
  std::string folder_;
  bool havePath_ = false;
};

// The time ranges (seconds) of each occurrence of an event sequence in a file, overlapping ones
// kept; exclusions as the event search takes them. False when the search fails.
bool SequenceRanges(const std::string& fileName, const std::vector<std::string>& sequence,
                    const std::vector<std::string>& exclusions, CProcessingLog& log,
                    std::vector<float>& starts, std::vector<float>& ends);

}  // namespace kw::commands

#include "pipeline/command_catalogue.h"

template <typename Command>
void kw::commands::AddCommandFactory() {
  AddCommandClass<Command>();
}
