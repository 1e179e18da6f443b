#include "models/core/model_results.h"

namespace kw::models {
namespace {

class MemoryResults : public IModelResultsWindow {
 public:
  void Clear() override { log.entries.clear(); }
  void Append(const CProcessingLog& more) override { AppendEntries(log, more); }
  void Show() override {}
  void ShowModal(const std::string& /*title*/, const CProcessingLog& more) override { AppendEntries(log, more); }
  CProcessingLog log;
};

MemoryResults& Memory() {
  static MemoryResults memory;
  return memory;
}

IModelResultsWindow* g_results = nullptr;

}  // namespace

IModelResultsWindow& ModelResults() { return g_results != nullptr ? *g_results : Memory(); }

IModelResultsWindow* SetModelResults(IModelResultsWindow* window) {
  IModelResultsWindow* previous = g_results;
  g_results = window;
  return previous;
}

const CProcessingLog& LastResults() { return Memory().log; }

bool HasWarningsOrErrors(const CProcessingLog& log) {
  for (const CProcessingLogEntry& entry : log.entries) {
    if (entry.severity == LOG_WARNING || entry.severity == LOG_ERROR || entry.severity == LOG_SEGMENT_FAILURE)
      return true;
  }
  return false;
}

void AppendEntries(CProcessingLog& to, const CProcessingLog& from) {
  for (const CProcessingLogEntry& entry : from.entries) to.entries.push_back(entry);
}

}  // namespace kw::models
