// The line graph of a report page: a Graph2D that is also a report item (refresh from the
// workspace, copy to another page, renaming of the tags and event labels it refers to, records in
// workspaces and report templates) with annotations at named events or fixed values, a global list
// on the graph and a local list on each template.
//
// Records: a workspace holds block B, the templates (block T, GraphTrace) with their font block,
// the per-file curves (block G, GraphTemplate), the annotations (block N) and the font block again;
// a report template holds B, T with its font block, and N; its curves are built after the read
// (AfterTemplateRead).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reports/graphs/graph2d.h"
#include "reports/report_item.h"

class RecordIo;

namespace kw::reports {
class RecordRows;
}
namespace kw::workspace {
struct SignalRename;
}

class ReportGraph2D : public CReportItem, public Graph2D {
  KW_DECLARE_DYNCREATE(ReportGraph2D);

 public:
  // An empty graph with the "ReportGraphFormat" settings, on the report's pages (kind 3).
  ReportGraph2D();
  ~ReportGraph2D() override = default;

  // --- CReportItem ---
  // Builds a template for every per-file curve that has none (workspaces without a template block).
  void RefreshData() override;
  // After a report template's read: the curves of every template for the open files, rescaled.
  void AfterTemplateRead() override;
  void ListSignalsNoFileHas(std::vector<std::string>& names) const override { ListTemplateSignalsNoFileHas(names); }
  bool SerializeRaw(CRawStream& stream) override;
  void Serialize(CArchive& ar) override;
  void SerializeTemplateRaw(CRawStream& stream) override;
  void SerializeTemplate(CArchive& ar) override;
  // The workspace form (reportTemplate false) or the template form, both flavours.
  void SerializeRecords(RecordIo& io, bool reportTemplate);

  // --- Page item ---
  void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) override;
  void GetFileTags(std::vector<std::string>& tags) override;
  void GetEventNames(std::vector<std::string>& names) override;
  // Renames in place: every template and curve that refers to the old name takes the new one,
  // and each changed template rebuilds its curves once; then both axes are rescaled.
  void ReplaceEventName(const std::string& oldName, const std::string& newName) override;
  void ReplaceFileTag(const std::string& oldTag, const std::string& newTag) override;

  // --- Drawing and SVG: the graph, then its annotations ---
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;
  void DrawItem(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent,
                int32_t currentFrame) override;
  void WriteSvg(std::vector<std::string>& lines) override;
  // The annotations drawn at every occurrence of their event on one template's curves.
  void DrawTemplateAnnotations(kw::reports::ReportSurface& surface, int32_t index, int32_t zoomPercent);
  // The annotations drawn once, at the mean of their occurrences or at their "x" / "x,y" value.
  void DrawAverageAnnotations(kw::reports::ReportSurface& surface, int32_t zoomPercent);
  void WriteTemplateAnnotationsSvg(std::vector<std::string>& lines, int32_t index);
  void WriteAverageAnnotationsSvg(std::vector<std::string>& lines);

  // Rebuilds every template's curves from the open files and applies the stored scaling.
  void RebuildAllTraces();
  void ApplyStoredScaling();

  std::vector<GraphEventEntry> annotations;

 protected:
  void RebuildCurvesFromSignals() override { RebuildAllTraces(); }

 private:
  void DrawAnnotations(kw::reports::ReportSurface& surface, int32_t zoomPercent);
  void SerializeBase(kw::reports::RecordRows& rows, bool reportTemplate);
  void SerializeTemplates(kw::reports::RecordRows& rows, int32_t countTag);
  void SerializeCurves(kw::reports::RecordRows& rows, bool& timeAxisRenamed);
  void SerializeFont(kw::reports::RecordRows& rows, bool firstCopy);
};

namespace kw::reports::graphs {

// The nine annotation styles, names compared without regard to case: "TICKS" 1 ... "Down Arrow"
// 9; Find gives nothing for an unknown name, FromName 1.
std::optional<int32_t> FindAnnotationStyle(const std::string& name);
int32_t AnnotationStyleFromName(const std::string& name);
// The name of a style code as the table writes it; "" for a code outside 1..9.
std::string AnnotationStyleName(int32_t style);
// The nine style names in code order.
std::vector<std::string> AnnotationStyleNames();
// The seven annotation colours ("Black" ... "Purple", any case); FromName gives red for an
// unknown name.
std::optional<int32_t> FindAnnotationColor(const std::string& name);
int32_t AnnotationColorFromName(const std::string& name);
// The name of one of the seven colours; "" for any other value.
std::string AnnotationColorName(int32_t colour);
// The seven colour names in table order.
std::vector<std::string> AnnotationColorNames();

// One annotation record (its version step, then its rows), both directions.
void SerializeAnnotation(RecordIo& io, GraphEventEntry& entry);
// An annotation list: the count row (bounded by the bytes left), then the records; reading appends.
void SerializeAnnotationList(kw::reports::RecordRows& rows, int32_t tag, std::vector<GraphEventEntry>& list);

// The texts, ticks, grid, legend options, scaling and font block a copy of a graph takes.
void CopyGraphSettings(const Graph2D& from, Graph2D& to);
// What the report line graph and the staggered graph share: the templates' file tags and event
// names, and renaming them in place (each changed template rebuilds its curves once; the stored
// scaling is applied again).
void ListTemplateFileTags(const Graph2D& graph, std::vector<std::string>& tags);
void ListTemplateEventNames(const Graph2D& graph, std::vector<std::string>& names);
void RenameTemplateEvents(Graph2D& graph, const std::string& oldName, const std::string& newName);
void RenameTemplateTags(Graph2D& graph, const std::string& oldTag, const std::string& newTag);
// A link-model signal definition's rows: members 1-4 with baseTag, member 12 with fifthTag, then
// the rows every graph record shares (the later rows read only by files that have them).
void SerializeSignalDefinition(kw::reports::RecordRows& rows, LinkModelSignalDefinition& definition, int32_t baseTag,
                               int32_t fifthTag);
// The file row of a curve: a P2D signal's "GLOBAL" is written "DEFAULT", and read back as "GLOBAL".
void SerializeCurveFile(kw::reports::RecordRows& rows, int32_t tag, std::string& file, SignalType type);

// The templates of the report's graphs (line and staggered) that draw a renamed signal take its
// new name; their curves follow when next drawn.
void FollowSignalRename(const kw::workspace::SignalRename& rename);
// Links the report graph's class to its kind code (the program and the workspace readers call it),
// and has the report's graphs follow renamed signals.
void LinkReportGraphClass();

}  // namespace kw::reports::graphs
