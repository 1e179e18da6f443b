// The read-only views of the data tree without widgets: the lines of a C3D parameter or group,
// a signal's processing steps, the "Data Values" table of a signal (or of every metric) over the
// selected files, the "Metric Data" table, and the text lines the tables export, print and copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/c3d/c3d_parameters.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace kw::datatree {

// Dialog 166.
struct ParameterView {
  std::string heading;      // 1074: "Parameter Name :" or "Group Name :"
  std::string name;         // 1075
  std::string description;  // 1076
  std::string locked;       // 1073: "Locked" or "Not Locked"
  std::string dataType;     // 1131
  std::string dimensions;   // 1132
  std::vector<std::string> lines;  // 1077
};
// A parameter (parameter not empty) or a group of the section; a record the section lacks shows
// as an empty one. Values stop at those stored, whatever the dimensions claim.
ParameterView ShowParameter(const C3DParameterSection& section, const std::string& group,
                            const std::string& parameter);

// The settings view of one processing step (page 133).
struct StepRow {
  int32_t labelId = 0;
  std::string label;
  std::vector<std::pair<int32_t, std::string>> edits;  // edit id, value
};
struct StepView {
  bool groupShown = false;   // 1009 with caption
  std::string caption;
  std::vector<StepRow> rows;
  std::string description;   // 1401, shown when not empty
};
StepView ShowStep(const CProcessingStep& step);
// The row the processing page shows: the signal in the one selected file; null otherwise.
const CRow* ProcessingSignal(SignalType type, const std::string& name, bool processed, const std::string& folder);

// A table of the "Data Values" page or the "Metric Data" dialog.
struct ValueTable {
  std::string title;
  std::vector<std::string> headers;
  std::vector<int32_t> widths;
  std::vector<std::vector<std::string>> rows;  // as many texts as headers
};

// The 24 value names of a gait-statistics metric.
const std::vector<std::string>& GaitStatisticNames();
bool IsGaitStatisticsMetric(const CRow& row);
// Point frames per sample of a signal: 1 for targets and point-rate signals, else rate / point rate.
int32_t SubFrameCount(const CRow& row);

// What the "Data Values" page shows.
struct DataValuesRequest {
  std::string name;  // empty with METRIC: every metric of the selected files
  SignalType type = 0;
  std::string folder;
  bool processed = false;
  int32_t fileColumnWidth = 136;
  bool longFileNames = false;
};
// Fills the table from the selected files; false (table untouched) for an empty name of a type
// other than METRIC.
bool FillGenericValues(const DataValuesRequest& request, ValueTable& table);
// The "Metric Data" dialog's table of one METRIC signal.
ValueTable FillMetricValues(const std::string& name, const std::string& folder, bool processed);
// The title and headers (each cut to 23 characters) as the first line, then one line per row;
// each line ends in a line break.
std::vector<std::string> BuildTextLines(const ValueTable& table);

}  // namespace kw::datatree
