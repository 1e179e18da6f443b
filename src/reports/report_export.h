// What the report commands need for exports that draw: the page or the selected items as an image
// (PNG, JPEG, BMP, GIF by the file's extension) or as PDF, through the exporter the Qt view
// installs (none without one: the commands then log an error).
#pragma once

#include <string>

namespace kw::reports {

class CInteractiveGraphView;

// Each export draws at 100 % and restores the view's zoom; false when nothing could be written.
class IReportImageExporter {
 public:
  virtual ~IReportImageExporter() = default;
  virtual bool ExportPageImage(CInteractiveGraphView& view, const std::string& path) = 0;
  virtual bool ExportPagePdf(CInteractiveGraphView& view, const std::string& path) = 0;
  virtual bool ExportSelectionImage(CInteractiveGraphView& view, const std::string& path) = 0;
  virtual bool ExportSelectionPdf(CInteractiveGraphView& view, const std::string& path) = 0;
};

// Installs the exporter (null removes it) and returns the previous one.
IReportImageExporter* SetReportImageExporter(IReportImageExporter* exporter);
IReportImageExporter* ReportImageExporter();

}  // namespace kw::reports
