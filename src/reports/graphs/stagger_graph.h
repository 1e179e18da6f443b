// The staggered report graph (stored kind code 5): each per-file curve drawn in a band of its
// own, every next one a step to the right and a step down, with a slanted depth axis joining the
// baselines. A sibling of the report line graph on the same bases, without annotations or
// settings of its own; its SVG is the plain graph body.
//
// Records: the workspace form holds the settings block, the templates (GraphTrace, no files) and
// the curves (GraphTemplate, with files and frames); the report-template form the settings and
// the templates, whose curves are built after the read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/graphs/graph2d.h"
#include "reports/report_item.h"

class RecordIo;

namespace kw::reports {
class RecordRows;
}

class CStaggerGraph2D : public CReportItem, public Graph2D {
  KW_DECLARE_DYNCREATE(CStaggerGraph2D);

 public:
  // Graph2D's defaults (no settings are read), report kind 3.
  CStaggerGraph2D();
  ~CStaggerGraph2D() override = default;

  // --- CReportItem ---
  // A template for every curve that has none (also when its signals are missing).
  void RefreshData() override;
  // After a report template's read: the curves of every template, with the stored scaling.
  void AfterTemplateRead() override;
  bool SerializeRaw(CRawStream& stream) override;
  void Serialize(CArchive& ar) override;
  void SerializeTemplateRaw(CRawStream& stream) override;
  void SerializeTemplate(CArchive& ar) override;
  void SerializeRecords(RecordIo& io, bool reportTemplate);

  // --- Page item ---
  void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) override;
  void GetFileTags(std::vector<std::string>& tags) override;
  void GetEventNames(std::vector<std::string>& names) override;
  void ReplaceEventName(const std::string& oldName, const std::string& newName) override;
  void ReplaceFileTag(const std::string& oldTag, const std::string& newTag) override;

  // --- Drawing ---
  void DrawInRect(kw::reports::ReportSurface& surface, bool unused, int32_t zoomPercent, bool isSelected,
                  int32_t handleArgument, int32_t pickedTrace, int32_t pickedFrame, int32_t currentFrame) override;
  // The axes (X, depth and Y) and the three texts.
  void DrawPlot(kw::reports::ReportSurface& surface, int32_t zoomPercent) override;
  // Curve i in its band, then (with the legend shown) the column of names; false when its
  // signals are not in the workspace.
  bool DrawStaggeredCurve(kw::reports::ReportSurface& surface, int32_t index, int32_t zoomPercent);

 protected:
  void RebuildCurvesFromSignals() override { AfterTemplateRead(); }

 private:
  void SerializeSettings(kw::reports::RecordRows& rows);
  void SerializeTemplates(kw::reports::RecordRows& rows, int32_t threshold);
  void SerializeCurves(kw::reports::RecordRows& rows);
};

namespace kw::reports::graphs {
// Links the staggered graph's class to its kind code.
void LinkStaggerGraphClass();
}  // namespace kw::reports::graphs
