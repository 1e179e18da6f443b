// What the report commands need for exports that draw: the page or the selected items as an image
// (PNG, JPEG, BMP, GIF by the file's extension) or as PDF, through the exporter the Qt view
// installs (none without one: the commands then log an error).
#pragma once

#include <string>

#include "core/safe_write.h"

namespace kw::reports {

class CInteractiveGraphView;

// Each export draws at 100 % and restores the view's zoom; a failure (with its reason) when the
// file was not written whole, the old file then kept.
class IReportImageExporter {
 public:
  virtual ~IReportImageExporter() = default;
  virtual kw::core::SafeWriteResult ExportPageImage(CInteractiveGraphView& view, const std::string& path) = 0;
  virtual kw::core::SafeWriteResult ExportPagePdf(CInteractiveGraphView& view, const std::string& path) = 0;
  virtual kw::core::SafeWriteResult ExportSelectionImage(CInteractiveGraphView& view, const std::string& path) = 0;
  virtual kw::core::SafeWriteResult ExportSelectionPdf(CInteractiveGraphView& view, const std::string& path) = 0;
};

// Installs the exporter (null removes it) and returns the previous one.
IReportImageExporter* SetReportImageExporter(IReportImageExporter* exporter);
IReportImageExporter* ReportImageExporter();

}  // namespace kw::reports
