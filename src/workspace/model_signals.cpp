/*
 * Keeps the recalc pipeline in step with the unprocessed model-based signals.
 * RebuildRecalcPipelineFromSignals walks the signal table and then the traces of the report
 * graphs, and hands each signal that qualifies to FindRecalcCommandForSignal, which updates,
 * prunes or appends commands by result name. The pipeline and the graph rebuild are process-wide
 * pointers, null until installed; without a pipeline that search does nothing. The remaining
 * functions turn normalization codes and component indices into text and back.
 */
#include "workspace/model_signals.h"

#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "workspace/object_list.h"

namespace kw::workspace {
namespace {
IRecalcPipeline* g_recalc = nullptr;
}
IRecalcPipeline* RecalcPipeline() { return g_recalc; }
IRecalcPipeline* SetRecalcPipeline(IRecalcPipeline* pipeline) {
  IRecalcPipeline* previous = g_recalc;
  g_recalc = pipeline;
  return previous;
}

namespace {
void (*g_rebuildReportGraphs)() = nullptr;
}
void RebuildReportGraphs() {
  if (g_rebuildReportGraphs != nullptr) g_rebuildReportGraphs();
}
void SetReportGraphsRebuild(void (*rebuild)()) { g_rebuildReportGraphs = rebuild; }
}  // namespace kw::workspace

namespace {
bool SameTextNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }

bool IsModelCommandFor(IRecalcCommand* command, const std::string& signalName) {
  return command != nullptr && SameTextNoCase(command->GetName(), kComputeModelBasedData) &&
         SameTextNoCase(command->GetResultName(), signalName);
}

// An unprocessed signal qualifies when its history is empty or holds just the compute step. With
// two entries, or one of another name, it gets no command.
bool NeedsRecalcCommand(const CRow& row) {
  if (row.processed) return false;
  return row.history.empty() ||
         (row.history.size() == 1 && SameTextNoCase(row.history[0].name, kComputeModelBasedData));
}
}  // namespace

// Looser than the match used for updating: a command of any name counts when its result name
// equals the signal's. Without a pipeline the answer is true for every model-based row.
bool IsModelSignalWithoutRecalcCommand(const CRow* row) {
  if (row == nullptr || row->type != SignalTypes::LINK_MODEL_BASED) return false;
  IRecalcPipeline* pipeline = kw::workspace::RecalcPipeline();
  if (pipeline == nullptr) return true;
  for (int32_t i = 0; i < pipeline->GetCommandCount(); ++i) {
    IRecalcCommand* command = pipeline->GetCommandAt(i);
    if (command != nullptr && SameTextNoCase(command->GetResultName(), row->signalName)) return false;
  }
  return true;
}

void FindRecalcCommandForSignal(CProcessingLog& log, const LinkModelSignalDefinition& definition,
                                const std::string& signalName) {
  IRecalcPipeline* pipeline = kw::workspace::RecalcPipeline();
  if (pipeline == nullptr) return;
  bool matched = false;
  for (int32_t i = 0; i < pipeline->GetCommandCount();) {
    IRecalcCommand* command = pipeline->GetCommandAt(i);
    if (!IsModelCommandFor(command, signalName)) {
      ++i;
      continue;
    }
    if (!matched) {
      command->SetFromDefinition(LinkModelSignalDefinition(definition), signalName);
      matched = true;
      ++i;
      continue;
    }
    // The index stays put because the next command moves into the freed place. With matches at 1,
    // 3 and 4, command 1 is updated, 3 is deleted, and the old 4 is then met at 3.
    pipeline->DeleteCommandAt(i);
    log.AddMessageArg(24122, signalName);
  }
  if (!matched) pipeline->AppendModelCommand(LinkModelSignalDefinition(definition), signalName);
}

void RebuildRecalcPipelineFromSignals(const CObjList* reportItems) {
  CProcessingLog log;
  if (g_pDataTable != nullptr) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      const DataTableFileEntry::RowList* slot = entry->Slot(SignalTypes::LINK_MODEL_BASED);
      if (slot == nullptr) continue;
      // A signal name found in several files shares one command: a later visit overwrites the
      // definition an earlier one set.
      for (size_t i = slot->size(); i-- > 0;) {
        const CRow& row = *(*slot)[i];
        if (NeedsRecalcCommand(row)) FindRecalcCommandForSignal(log, row.modelSignalDefinition, row.signalName);
      }
    }
  }
  // A null list skips only the graphs; the signals of the table are already done.
  if (reportItems == nullptr) return;
  for (int32_t i = 0; i < reportItems->GetSize(); ++i) {
    const auto* graph = dynamic_cast<const IModelSignalTraces*>(reportItems->GetAt(i));
    if (graph == nullptr) continue;
    const auto traces = graph->GetTraceSignals();
    for (size_t t = traces.size(); t-- > 0;) {
      for (const TraceModelSignal& signal : traces[t]) {
        if (signal.type == SignalTypes::LINK_MODEL_BASED && !signal.processed) {
          FindRecalcCommandForSignal(log, signal.definition, signal.name);
        }
      }
    }
  }
}

namespace {
const char* const kNormalizationMethods[] = {"DEFAULT_NORMALIZATION", "NORMALIZE_TO_LOCAL_METRIC",
                                             "NORMALIZE_TO_GLOBAL_METRIC", "NORMALIZE_TO_STANDING_POSTURE"};
}

int32_t NormalizationMethodFromName(const std::string& text) {
  for (int32_t i = 0; i < 4; ++i) {
    if (SameTextNoCase(text, kNormalizationMethods[i])) return i;
  }
  return 0;
}

std::string NormalizationMethodName(int32_t code) {
  // Codes outside 1 to 3 fall to index 0, which keeps the array access in range.
  return kNormalizationMethods[code >= 1 && code <= 3 ? code : 0];
}

std::string ComponentName(int32_t component, SignalType type) {
  if (component < 0) return {};
  switch (type) {
    case SignalTypes::TARGET: case SignalTypes::FORCE: case SignalTypes::COFP: case SignalTypes::FREEMOMENT:
    case SignalTypes::LINK_MODEL_BASED: case SignalTypes::KINETIC_KINEMATIC: case SignalTypes::LANDMARK: {
      static const char* const kLetters[] = {"X", "Y", "Z", "R"};
      // Component 1 of a TARGET gives "Y" and component 4 an empty text; a type handled by the
      // default case gives "1" and "4".
      return component < 4 ? kLetters[component] : std::string();
    }
    default:
      return FormatStdString("%d", component);
  }
}

int32_t ComponentIndexFromLetter(std::string text) { return kw::core::ReadComponentText(text); }
