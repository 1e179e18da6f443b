// Model-based signals and the recalc pipeline that recreates them: exactly one
// Compute_Model_Based_Data command per unprocessed model-based signal. The pipeline layer
// installs the recalc pipeline through IRecalcPipeline. Also the component labels and the
// normalization keywords of model-based signals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/link_model_signal_definition.h"
#include "data/signal_types.h"

class CProcessingLog;
class CRow;
class CObjList;

inline constexpr const char* kComputeModelBasedData = "Compute_Model_Based_Data";

// One command of the recalc pipeline as this layer sees it.
class IRecalcCommand {
 public:
  virtual ~IRecalcCommand() = default;
  virtual std::string GetName() const = 0;
  // The RESULT_NAME value (empty when the command has none).
  virtual std::string GetResultName() const = 0;
  // Sets RESULT_NAME to the signal name and the other parameters from the definition.
  virtual void SetFromDefinition(const LinkModelSignalDefinition& definition, const std::string& signalName) = 0;
};

class IRecalcPipeline {
 public:
  virtual ~IRecalcPipeline() = default;
  virtual int32_t GetCommandCount() const = 0;
  virtual IRecalcCommand* GetCommandAt(int32_t index) = 0;
  // Deletes the command and takes it out of the pipeline.
  virtual void DeleteCommandAt(int32_t index) = 0;
  // Appends a new Compute_Model_Based_Data command set from the definition and the name.
  virtual void AppendModelCommand(const LinkModelSignalDefinition& definition, const std::string& signalName) = 0;
};

// The two signals of a report-graph trace, as the recalc rebuild reads them.
struct TraceModelSignal {
  SignalType type = 0;
  bool processed = false;
  LinkModelSignalDefinition definition;
  std::string name;
};
// A report graph's traces, sides 0 (X) and 1 (Y).
class IModelSignalTraces {
 public:
  virtual ~IModelSignalTraces() = default;
  virtual std::vector<std::array<TraceModelSignal, 2>> GetTraceSignals() const = 0;
  // The graph's page (as stored), row and column (from 0) in the report.
  virtual std::array<int32_t, 3> GetReportLocation() const { return {0, 0, 0}; }
  // Replaces the stored definition of one side of a trace.
  virtual void SetTraceDefinition(size_t /*trace*/, int /*side*/, const LinkModelSignalDefinition& /*definition*/) {}
  // Rebuilds the data of the traces, then re-applies the graph's automatic axis scaling.
  virtual void RebuildTraces(const std::vector<size_t>& /*traces*/, CProcessingLog& /*log*/) {}
};

namespace kw::workspace {
// The document's recalc pipeline (null until installed).
IRecalcPipeline* RecalcPipeline();
IRecalcPipeline* SetRecalcPipeline(IRecalcPipeline* pipeline);
}  // namespace kw::workspace

bool IsModelSignalWithoutRecalcCommand(const CRow* row);
void FindRecalcCommandForSignal(CProcessingLog& log, const LinkModelSignalDefinition& definition,
                                const std::string& signalName);
// Runs FindRecalcCommandForSignal for every model-based signal of the signal table and of the
// report graphs of the list that the recalc pipeline must recreate.
void RebuildRecalcPipelineFromSignals(const CObjList* reportItems);

// 0 DEFAULT_NORMALIZATION, 1 NORMALIZE_TO_LOCAL_METRIC, 2 NORMALIZE_TO_GLOBAL_METRIC,
// 3 NORMALIZE_TO_STANDING_POSTURE (ignoring case); 0 for any other text.
int32_t NormalizationMethodFromName(const std::string& text);
// The word of a method code; DEFAULT_NORMALIZATION for any code but 1 to 3.
std::string NormalizationMethodName(int32_t code);
// "X", "Y", "Z", "R" for components 0 to 3 of the three-dimensional types, the decimal index for
// other types, empty for a negative index.
std::string ComponentName(int32_t component, SignalType type);
// -1 for the empty text; 0 to 3 for X, Y, Z, R (ignoring case); the integer of a numeric text;
// -1 for anything else.
int32_t ComponentIndexFromLetter(std::string text);

namespace kw::workspace {
// Rebuilds the curves of every report graph from the signals the workspace holds now (after a
// recalculation). The report layer installs it; until then it does nothing.
void RebuildReportGraphs();
void SetReportGraphsRebuild(void (*rebuild)());
}  // namespace kw::workspace
