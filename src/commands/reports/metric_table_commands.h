// Export_Metric_Table_To_ODT (values merged into a named table of an OpenDocument text document)
// and Export_Signals_To_XML_Metric_Table (the table as a standalone XML file): one cell per
// selected signal, placed by ROW and COLUMN, valued by the signal's component in the owner files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "exporters/metric_tables.h"
#include "exporters/table_editors.h"
#include "pipeline/command_base.h"

class CCommandMetricTableBase : public CCommandBase {
 public:
  bool EditParameters() override;
  bool AcceptsEventSignals() const override { return true; }
  bool AcceptsBothFolders() const override { return true; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }

  // One cell per selection of the script text (an empty name stands for every signal of its
  // type and folder), with its owner, row, column and legend entry.
  std::vector<kw::exporters::CExportTableCell> BuildMetricCells();

 protected:
  explicit CCommandMetricTableBase(bool xml);
  // Writes the cells; true when the file was written (the path logged).
  virtual bool WriteCells(std::vector<kw::exporters::CExportTableCell>& cells, CProcessingLog& log,
                          const std::string& fileName) = 0;
  const bool xml_;
};

class CCommandExportMetricsToODT : public CCommandMetricTableBase {
 public:
  CCommandExportMetricsToODT();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandExportMetricsToODT>(); }

 protected:
  bool WriteCells(std::vector<kw::exporters::CExportTableCell>& cells, CProcessingLog& log,
                  const std::string& fileName) override;
};

class CCommandExportXmlMetrics : public CCommandMetricTableBase {
 public:
  CCommandExportXmlMetrics();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandExportXmlMetrics>(); }

 protected:
  bool WriteCells(std::vector<kw::exporters::CExportTableCell>& cells, CProcessingLog& log,
                  const std::string& fileName) override;
};

// The dialog's values from a command and the parameters after OK.
kw::exporters::MetricTableDialogValues ReadMetricTableDialogValues(CCommandMetricTableBase& command);
void ApplyMetricTableDialogValues(CCommandMetricTableBase& command, const kw::exporters::MetricTableDialogValues& values);
