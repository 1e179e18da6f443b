// Export_Graph (a report page, or the items at one place of a page, as PNG, JPEG, BMP, GIF, PDF
// or SVG; EMF is written as PDF) and Export_Metric_Table (the table of the text item at one place
// as a text file). SVG is written headless; images and PDF need the exporter the report view
// installs (kw::reports::SetReportImageExporter).
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandReportExportGraph : public CCommandBase {
 public:
  CCommandReportExportGraph();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandReportExportGraph>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }

  // The format of a file name without EXPORT_FORMAT: "JPG", "GIF", "PNG", "BMP", "EMF", "PDF"
  // or "SVG" from its extension (".jpeg" is JPG), SVG without one; empty for any other extension.
  static std::string FormatFromFileName(const std::string& fileName);
};

class CCommandReportExportMetricTable : public CCommandBase {
 public:
  CCommandReportExportMetricTable();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandReportExportMetricTable>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
};
