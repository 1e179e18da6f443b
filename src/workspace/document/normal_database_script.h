// The report's graphed signals as the normal-database script reads them: each collected 2D graph
// with its series. The report items install a source; without one there are no graphs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCommandBase;

struct GraphedSeries {
  std::string signalName;
  int32_t signalType = 0;
  bool processed = false;
  std::string folder;  // the named folder of a processed signal (empty: PROCESSED)
  int32_t component = 0;
  std::string startEvent;
  std::string endEvent;
  std::vector<std::string> intermediateEvents;
  std::vector<std::string> excludedEvents;
  bool meanGraphed = false;
};

// One collected 2D graph: its series in order.
struct GraphedSignals {
  std::vector<GraphedSeries> series;
};

class IReportGraphSource {
 public:
  virtual ~IReportGraphSource() = default;
  // The 2D graphs among the items the Edit Report window collected, in order.
  virtual std::vector<GraphedSignals> CollectedGraphs() const { return {}; }
};

namespace kw::document {
// The installed source (never null: one without graphs until the report installs its own).
IReportGraphSource& ReportGraphs();
IReportGraphSource* SetReportGraphs(IReportGraphSource* source);

// The answers of the script's three prompts.
struct NormalDatabaseChoices {
  std::string resultFolder = "PROCESSED";
  int32_t normalizePoints = 101;
  bool onlyGraphedMeans = false;
};
// True for a series the script makes a command of.
bool MakesNormalCommand(const GraphedSeries& series, bool onlyGraphedMeans);
// The result name: signal, component label, start and end event joined with "_".
std::string NormalResultName(const GraphedSeries& series);
// A Global_Normalized_Signal_Mean command for the series, from the catalogue; null when the
// catalogue has no such command.
std::unique_ptr<CCommandBase> MakeNormalMeanCommand(const GraphedSeries& series,
                                                    const NormalDatabaseChoices& choices);
}  // namespace kw::document
