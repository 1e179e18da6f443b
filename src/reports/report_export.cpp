/*
 * Holds one plain pointer that is never deleted here, so an exporter must be removed before it is
 * destroyed.
 */
#include "reports/report_export.h"

namespace kw::reports {

namespace {
IReportImageExporter* g_imageExporter = nullptr;
}  // namespace

IReportImageExporter* SetReportImageExporter(IReportImageExporter* exporter) {
  IReportImageExporter* previous = g_imageExporter;
  g_imageExporter = exporter;
  return previous;
}

IReportImageExporter* ReportImageExporter() { return g_imageExporter; }

}  // namespace kw::reports
