// Modify_Line_Graph: the title, axis labels, scaling and scientific notation of the line graph at
// a report place, changed in place (no template is added and no trace rebuilt).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

// The values of the "Modify Report 2D Line Graph" dialog: the place counted from 1 and the texts
// of the parameters as written.
struct ModifyLineGraphValues {
  int32_t page = 1;
  int32_t column = 1;
  int32_t row = 1;
  int32_t columnSpan = 1;
  int32_t rowSpan = 1;
  std::string title;
  std::string xLabel;
  std::string xScale;
  std::string xMin;
  std::string xMax;
  std::string yLabel;
  std::string yScale;
  std::string yMin;
  std::string yMax;
  bool yScientific = false;
  bool operator==(const ModifyLineGraphValues&) const = default;
};

class CCommandReportModifyLineGraph : public CCommandBase {
 public:
  CCommandReportModifyLineGraph();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandReportModifyLineGraph>();
  }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  // Explicit limits are evaluated before anything changes: a limit that gives no number, or a
  // minimum not below its maximum, is an error and leaves the graph as it was.
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;

  ModifyLineGraphValues DialogValues() const;
  void ApplyDialogValues(const ModifyLineGraphValues& values);
};
