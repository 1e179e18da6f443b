/*
 * Reads, writes, copies and renames the line graph of a report page. Templates say what to plot
 * and the traces are the curves made from them per file; a workspace record stores both, while a
 * report template record stores no curves, so RebuildAllTraces makes them after the read. The same
 * row functions serve storing and reading, so the order of their calls is the record layout and
 * must stay the same for both directions. Reading appends to the lists already held, then sets the
 * axis scales and works out mean and deviation data again. Renaming and page copies also go back
 * to the templates and build the curves anew.
 */
#include "reports/graphs/report_graph.h"

#include <algorithm>
#include <array>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/text_fold.h"
#include "reports/graphs/graph_data.h"
#include "reports/record_rows.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/report_section.h"
#include "workspace/object_list.h"
#include "workspace/signal_renames.h"

using kw::data::EqualsNoCase;
using kw::reports::RecordRows;
using namespace kw::reports::graphs;

KW_IMPLEMENT_SERIAL(ReportGraph2D, Graph2D, 1)

namespace {
// Row tags and file versions share one number scale: SerializeSignalDefinition compares a version
// with two of these directly. Changing a value would break the match with records already stored.
constexpr int32_t kBaseTag = 20000522;
constexpr int32_t kWorkspaceTraceCountTag = 20040225;
constexpr int32_t kEqualScaleWorkspaceTag = 20010719;
constexpr int32_t kEqualScaleTemplateTag = 20010829;
constexpr int32_t kFontTag = 20101118;
constexpr int32_t kAnnotationTag = 20030303;
constexpr int32_t kEventTextTag = 20000628;
constexpr int32_t kNegationTag = 20020616;
constexpr int32_t kNegationReadAgainTag = 20021030;
// The smallest record: a tag, a type and a four-byte value.
constexpr uint64_t kMinimumItemBytes = 10;
// A stored frame number or count is kept within this magnitude, where sums of a few of them
// (a range's last frame, a drawn sample's position) cannot overflow.
constexpr int32_t kStoredFrameLimit = 1 << 29;

// The position in this table is the stored style code less one, so "Box" at index 2 is code 3.
// Reordering or inserting a name would change the meaning of stored annotations; a new style
// belongs at the end.
constexpr std::array<const char*, 9> kStyleNames = {"TICKS",         "Vertical Line", "Box",
                                                    "Triangle",      "Cross",         "Top TICKS",
                                                    "Bottom TICKS",  "Up Arrow",      "Down Arrow"};
struct NamedColour {
  const char* name;
  int32_t value;
};
// Values hold red in the lowest byte, then green, then blue, so Red is 0x0000FF and Blue 0xFF0000.
// The last three mix two channels at 0x80: Yellow is green with red, Cyan blue with green, Purple
// blue with red.
constexpr std::array<NamedColour, 7> kColours = {{{"Black", 0x000000},
                                                  {"Red", 0x0000FF},
                                                  {"Green", 0x008000},
                                                  {"Blue", 0xFF0000},
                                                  {"Yellow", 0x008080},
                                                  {"Cyan", 0x808000},
                                                  {"Purple", 0x800080}}};

// A normalised X axis stored without a window of its own (limits left unset, as graphs made before
// the command asked for the whole range kept them) draws nothing: it takes the whole range.
bool LacksNormalisedWindow(int32_t kind, float upper, float lower) { return kind == 3 && !(upper > lower); }

// A "FRAMES" axis of frame numbers against analog-rate data is the analog time base; true when a
// name changed.
bool CorrectTimeAxis(GraphSignalRef& x, GraphSignalRef& y) {
  // The names are copied first because the call below may replace them in place; comparing
  // afterwards is how a change is noticed.
  const std::string xName = x.signalName;
  const std::string yName = y.signalName;
  NameAnalogTimeAxes(x.signalType, x.signalName, y.signalType, y.signalName);
  return x.signalName != xName || y.signalName != yName;
}

void SerializeSignal(RecordRows& rows, GraphSignalRef& ref) {
  rows.Text(kBaseTag, ref.signalName).Int(kBaseTag, ref.signalType).Int(kBaseTag, ref.component);
  rows.Int(20010508, ref.processed).Text(20021210, ref.folder);
}

void SerializeDefinition(RecordRows& rows, LinkModelSignalDefinition& d) {
  SerializeSignalDefinition(rows, d, kBaseTag, 20000718);
}

// The style, colour and mean rows every template and curve share (after the event range).
void SerializeStyles(RecordRows& rows, GraphTemplateBase& t) {
  rows.Int(20000725, t.lineColor, 0).Int(20010213, t.lineStyle, 0).Int(20050907, t.meanStdDevLineStyle, 0);
}

void SerializeMeanRows(RecordRows& rows, GraphTemplateBase& t) {
  rows.FlagInt(20010327, t.graphMean, false);
  // On reading, the deviation flag starts as the mean flag, so where the next row leaves it alone,
  // a graph with a mean shows its deviation too. This must stay between the two rows.
  if (!rows.Storing()) t.graphStdDev = t.graphMean;
  rows.Flag(20030226, t.graphStdDev);
  rows.Int(20010727, t.meanStdDevLineColor, 0).Int(20010727, t.stdDevFillStyle, 9);
  rows.FlagInt(20020509, t.lineBold, false).FlagInt(20030311, t.meanStdDevLineBold, false);
  // The colour map choice has no row of its own, so a read clears it.
  if (!rows.Storing()) t.useColorMap = false;
}
}  // namespace

// ============================== Names ==============================

namespace kw::reports::graphs {

// Turns a table index into a style code by adding one, the reverse of AnnotationStyleName.
std::optional<int32_t> FindAnnotationStyle(const std::string& name) {
  for (size_t i = 0; i < kStyleNames.size(); ++i) {
    if (kw::data::EqualsNoCase(name, kStyleNames[i])) return static_cast<int32_t>(i) + 1;
  }
  return std::nullopt;
}

// An unknown name and "TICKS" both give 1; use FindAnnotationStyle where the two must be told
// apart.
int32_t AnnotationStyleFromName(const std::string& name) { return FindAnnotationStyle(name).value_or(1); }

std::string AnnotationStyleName(int32_t style) {
  // The range is tested while the code is still signed. Code 0 would otherwise become index -1, a
  // huge number once cast to size_t.
  if (style < 1 || style > static_cast<int32_t>(kStyleNames.size())) return std::string();
  return kStyleNames[static_cast<size_t>(style - 1)];
}

std::optional<int32_t> FindAnnotationColor(const std::string& name) {
  for (const NamedColour& c : kColours) {
    if (kw::data::EqualsNoCase(name, c.name)) return c.value;
  }
  return std::nullopt;
}

// An unknown name cannot be told from "Red" here; FindAnnotationColor can tell them apart.
int32_t AnnotationColorFromName(const std::string& name) { return FindAnnotationColor(name).value_or(0x0000FF); }

std::vector<std::string> AnnotationColorNames() {
  std::vector<std::string> names;
  for (const NamedColour& c : kColours) names.emplace_back(c.name);
  return names;
}

std::vector<std::string> AnnotationStyleNames() { return {kStyleNames.begin(), kStyleNames.end()}; }

std::string AnnotationColorName(int32_t colour) {
  for (const NamedColour& c : kColours) {
    if (colour == c.value) return c.name;
  }
  return std::string();
}

void SerializeAnnotation(RecordIo& io, GraphEventEntry& entry) {
  // The version step comes first because the rows below are handled with the version it leaves in
  // the entry. If it fails, the io is marked failed so that the list loop above this record stops.
  if (!io.SerializeVersion(entry)) {
    io.Fail();
    return;
  }
  RecordRows rows(io, entry.m_FileVersion);
  rows.Int(kAnnotationTag, entry.style).Int(kAnnotationTag, entry.scope).Long(kAnnotationTag, entry.colour);
  rows.Text(kAnnotationTag, entry.text).Text(20031010, entry.size, std::string("Normal"));
  rows.FlagInt(20061009, entry.averageOnly);
}

void SerializeAnnotationList(RecordRows& rows, int32_t tag, std::vector<GraphEventEntry>& list) {
  int32_t count = static_cast<int32_t>(list.size());
  // When the count is turned down the list stays as it was.
  if (!rows.Count(tag, count, 0, kMinimumItemBytes)) return;
  if (rows.Storing()) {
    for (GraphEventEntry& entry : list) SerializeAnnotation(rows.Io(), entry);
    return;
  }
  // A failure ends the loop at once, so a wrong count cannot go on producing entries from a broken
  // record.
  for (int32_t i = 0; i < count && !rows.Failed(); ++i) {
    GraphEventEntry entry;
    // The file's version, unless a document gives its own to the version step.
    entry.m_FileVersion = rows.Version();
    SerializeAnnotation(rows.Io(), entry);
    // An entry that failed partway is dropped, while those read whole before it stay in the list.
    if (!rows.Failed()) list.push_back(std::move(entry));
  }
}

void FollowSignalRename(const kw::workspace::SignalRename& rename) {
  // With no object list there is nothing to rename.
  if (g_pObjList == nullptr) return;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    auto* graph = dynamic_cast<Graph2D*>(g_pObjList->GetAt(i));
    // Objects that are not a Graph2D give null from the cast and are passed over, as are graphs of
    // a kind other than 3, the kind ReportGraph2D sets on itself.
    if (graph == nullptr || graph->kind != 3) continue;
    // The curves too, so that the rebuild of each template replaces them.
    const auto follow = [&rename](GraphTemplate& t) {
      for (GraphSignalRef* ref : {&t.x, &t.y}) {
        // The stored field is an integer and Follow works with a bool, so a local carries the
        // value across. It is written back as 1 or 0 only when Follow reports a match, leaving
        // other signals untouched.
        bool processed = ref->processed != 0;
        if (rename.Follow(ref->signalType, processed, ref->folder, ref->signalName)) ref->processed = processed ? 1 : 0;
      }
    };
    for (GraphTrace& t : graph->templates) follow(t);
    for (GraphTemplate& curve : graph->traces) follow(curve);
  }
}

void LinkReportGraphClass() {
  kw::workspace::SetItemClass(kw::workspace::kReportGraph2D, RUNTIME_CLASS(ReportGraph2D));
  // A function-level static is initialised on the first call only, so calling this function again
  // does not register the follower twice.
  static const int follower = kw::workspace::AddSignalRenameFollower(FollowSignalRename);
  (void)follower;
}

}  // namespace kw::reports::graphs

// ============================== Construction ==============================

ReportGraph2D::ReportGraph2D() {
  // FollowSignalRename picks out the report's graphs by this kind, and CloneToPage sets it again
  // on copies.
  kind = 3;
  ReadGraphFormatSettings("ReportGraphFormat");
}

// ============================== Refresh ==============================

void ReportGraph2D::RefreshData() {
  for (int32_t i = 0; i < static_cast<int32_t>(traces.size()); ++i) {
    // The templates list grows during this loop, so a curve is also tested against the templates
    // made for the curves before it. Curves of several files can then share one template.
    if (TraceHasTemplate(i)) continue;
    const GraphTemplate& curve = traces[static_cast<size_t>(i)];
    GraphTrace made;
    // Copies just the part a curve and a template have in common; the signal definitions, which
    // the curve lacks, are filled in from the data rows below.
    static_cast<GraphTemplate&>(made) = curve;
    const CRow* xRow = FindGraphRow(curve.x);
    const CRow* yRow = FindGraphRow(curve.y);
    // A curve with either signal not found gets no template. The test has to stand before the
    // definitions are taken through these pointers.
    if (xRow == nullptr || yRow == nullptr) continue;
    made.xDefinition = xRow->modelSignalDefinition;
    made.yDefinition = yRow->modelSignalDefinition;
    // The mean data is worked out before the template is moved into the list; the work rows are
    // scratch space that ends with this block.
    if (made.graphMean || made.graphStdDev) {
      std::vector<std::shared_ptr<CRow>> work;
      ComputeMeanAndStdDev(made, work);
    }
    templates.push_back(std::move(made));
  }
}

void ReportGraph2D::AfterTemplateRead() { RebuildAllTraces(); }

void ReportGraph2D::RebuildAllTraces() {
  std::vector<std::string> names;
  // One names list is handed through all the templates in turn rather than started afresh for
  // each.
  for (GraphTrace& t : templates) BuildTracesFromTemplate(names, t);
  // Scaling comes last because an axis that takes the whole range needs the curves to be there.
  ApplyStoredScaling();
}

void ReportGraph2D::ApplyStoredScaling() {
  // For example, kind 3 with both limits at 50 has no window and passes 0 and 0 instead, while
  // limits of 100 and 0 pass unchanged. The test is written as a negated "greater than", so a
  // limit that is not a number counts as no window too. The Y axis has no such case.
  const bool whole = LacksNormalisedWindow(xScaleKind, xMax, xMin);
  SetXAxisScale(xScaleKind, whole ? 0.0f : xMax, whole ? 0.0f : xMin);
  SetYAxisScale(yScaleKind, yMax, yMin);
}

// ============================== Copies and names ==============================

void ReportGraph2D::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) {
  auto copy = std::make_unique<ReportGraph2D>();
  copy->page = targetPage;
  copy->kind = 3;
  copy->column = column;
  copy->row = row;
  copy->columnSpan = columnSpan;
  copy->rowSpan = rowSpan;
  CopyGraphSettings(*this, *copy);
  // CopyGraphSettings leaves this flag and the annotations out, so they are copied here.
  copy->yScientific = yScientific;
  copy->annotations = annotations;
  for (const GraphTrace& t : templates) {
    // Works on a copy so that the source graph keeps its mean rows and bars. Those are results
    // computed from data, and the new page's graph makes its own.
    GraphTrace definition = t;
    definition.ClearMeanRows();
    definition.barX.reset();
    definition.barY.reset();
    copy->templates.push_back(std::move(definition));
  }
  // The curves themselves are not copied but built from the copied templates, so a curve without a
  // template does not reach the new page. The call also applies the scale limits copied above.
  copy->RebuildAllTraces();
  // The caller's pointer is replaced only once the copy is complete.
  out = std::move(copy);
}

void ReportGraph2D::GetFileTags(std::vector<std::string>& tags) { ListTemplateFileTags(*this, tags); }

void ReportGraph2D::GetEventNames(std::vector<std::string>& names) { ListTemplateEventNames(*this, names); }

namespace {
// Compares whole names with regard to case, and reports whether any of the four places changed so
// that callers can skip needless rebuilding.
bool RenameEvents(GraphTemplateBase& t, const std::string& oldName, const std::string& newName) {
  bool changed = false;
  auto rename = [&](std::string& text) {
    if (text == oldName) {
      text = newName;
      changed = true;
    }
  };
  rename(t.startEvent);
  rename(t.endEvent);
  for (std::string& text : t.intermediateEvents) rename(text);
  for (std::string& text : t.excludedEvents) rename(text);
  return changed;
}

// A match replaces the whole tag text of the template or curve, not a part of it.
bool RenameTag(GraphTemplateBase& t, const std::string& oldTag, const std::string& newTag) {
  if (!kw::reports::FileTagMatches(t.filesToGraph, oldTag)) return false;
  t.filesToGraph = newTag;
  return true;
}
}  // namespace

void ReportGraph2D::ReplaceEventName(const std::string& oldName, const std::string& newName) {
  RenameTemplateEvents(*this, oldName, newName);
}

void ReportGraph2D::ReplaceFileTag(const std::string& oldTag, const std::string& newTag) {
  RenameTemplateTags(*this, oldTag, newTag);
}

namespace kw::reports::graphs {

// Copies the scale kinds and limits as plain values without applying them; the caller must set the
// axis scales once the target has its curves.
void CopyGraphSettings(const Graph2D& from, Graph2D& to) {
  to.title = from.title;
  to.xLabel = from.xLabel;
  to.yLabel = from.yLabel;
  to.xTics = from.xTics;
  to.yTics = from.yTics;
  to.xGridLines = from.xGridLines;
  to.yGridLines = from.yGridLines;
  to.showGrid = from.showGrid;
  to.showBaseline = from.showBaseline;
  to.showLegend = from.showLegend;
  to.legendUpperLeft = from.legendUpperLeft;
  to.legendLowerLeft = from.legendLowerLeft;
  to.legendUpperRight = from.legendUpperRight;
  to.legendLowerRight = from.legendLowerRight;
  to.legendUseSignalName = from.legendUseSignalName;
  to.legendUseFolderName = from.legendUseFolderName;
  to.legendUseTagName = from.legendUseTagName;
  to.legendUseLine = from.legendUseLine;
  to.legendUseText = from.legendUseText;
  to.xScaleKind = from.xScaleKind;
  to.yScaleKind = from.yScaleKind;
  to.xMax = from.xMax;
  to.xMin = from.xMin;
  to.yMax = from.yMax;
  to.yMin = from.yMin;
  to.equalAxisScale = from.equalAxisScale;
  // Assigns the font part of the graph as a whole, so a field added to CFontItem is copied without
  // a change here.
  static_cast<CFontItem&>(to) = static_cast<const CFontItem&>(from);
}

void ListTemplateFileTags(const Graph2D& graph, std::vector<std::string>& tags) {
  tags.clear();
  // One entry per template in template order, so duplicates and empty tags stay in the list.
  for (const GraphTrace& t : graph.templates) tags.push_back(t.filesToGraph);
}

void ListTemplateEventNames(const Graph2D& graph, std::vector<std::string>& names) {
  names.clear();
  for (const GraphTrace& t : graph.templates) {
    // Names come out in the order start, intermediate, excluded, end for each template, with
    // duplicates and empty names kept.
    names.push_back(t.startEvent);
    names.insert(names.end(), t.intermediateEvents.begin(), t.intermediateEvents.end());
    names.insert(names.end(), t.excludedEvents.begin(), t.excludedEvents.end());
    names.push_back(t.endEvent);
  }
}

void RenameTemplateEvents(Graph2D& graph, const std::string& oldName, const std::string& newName) {
  std::vector<std::string> names;
  for (GraphTrace& t : graph.templates) {
    // The rename is made on a copy because the old definition is still needed below to recognise
    // the curves built from it. Renaming t first would leave those curves unmatched, and the
    // rebuild would add new ones beside them.
    GraphTrace renamed = t;
    if (!RenameEvents(renamed, oldName, newName)) continue;
    // Runs from the back because erasing shifts the later curves down. With curves 1 and 3 to
    // remove, erasing 3 first leaves index 1 valid.
    for (int32_t i = static_cast<int32_t>(graph.traces.size()) - 1; i >= 0; --i) {
      if (graph.TraceBelongsToTemplate(i, t)) graph.traces.erase(graph.traces.begin() + i);
    }
    t = std::move(renamed);
    graph.BuildTracesFromTemplate(names, t);
  }
  // Curves that belong to no template keep their place and take the new name.
  for (GraphTemplate& curve : graph.traces) RenameEvents(curve, oldName, newName);
  // Applied once after all the templates, since the rebuilt curves may cover another range.
  graph.SetXAxisScale(graph.xScaleKind, graph.xMax, graph.xMin);
  graph.SetYAxisScale(graph.yScaleKind, graph.yMax, graph.yMin);
}

void RenameTemplateTags(Graph2D& graph, const std::string& oldTag, const std::string& newTag) {
  std::vector<std::string> names;
  for (GraphTrace& t : graph.templates) {
    // As with events, the old tag must stay in t until its curves have been found and erased.
    GraphTrace renamed = t;
    if (!RenameTag(renamed, oldTag, newTag)) continue;
    for (int32_t i = static_cast<int32_t>(graph.traces.size()) - 1; i >= 0; --i) {
      if (graph.TraceBelongsToTemplate(i, t)) graph.traces.erase(graph.traces.begin() + i);
    }
    t = std::move(renamed);
    graph.BuildTracesFromTemplate(names, t);
  }
  for (GraphTemplate& curve : graph.traces) RenameTag(curve, oldTag, newTag);
  // With no curves left or built there is nothing to scale, so the axes keep their state.
  if (!graph.traces.empty()) {
    graph.SetXAxisScale(graph.xScaleKind, graph.xMax, graph.xMin);
    graph.SetYAxisScale(graph.yScaleKind, graph.yMax, graph.yMin);
  }
}

void SerializeSignalDefinition(RecordRows& rows, LinkModelSignalDefinition& d, int32_t baseTag, int32_t fifthTag) {
  rows.Int(baseTag, d.value0).Text(baseTag, d.text1).Text(baseTag, d.text2).Text(baseTag, d.text3);
  rows.Int(fifthTag, d.value8).Int(20030402, d.value9, 0).Text(20030402, d.text10);
  const int32_t version = rows.Version();
  // The group rows are read for a version equal to kNegationTag or from kNegationReadAgainTag on.
  // A version between the two, such as 20020617, or one below the first, takes the defaults and
  // returns without touching the stream. Dropping the equality test would misplace all that
  // follows in files of that one version.
  if (!rows.Storing() && version != kNegationTag && version < kNegationReadAgainTag) {
    d.firstGroup = {0, 0, 0};
    d.secondGroup = {0, 1, 2};
    d.text7.clear();
    return;
  }
  for (int32_t& v : d.firstGroup) rows.Int(kNegationTag, v);
  // The defaults 0, 1 and 2 agree with the values set in the early return above, so both paths
  // give the same definition when the rows are lacking.
  rows.Int(20040302, d.secondGroup[0], 0).Int(20040302, d.secondGroup[1], 1).Int(20040302, d.secondGroup[2], 2);
  rows.Text(20040629, d.text7);
}

void SerializeCurveFile(RecordRows& rows, int32_t tag, std::string& file, SignalType type) {
  if (rows.Storing()) {
    // The substitute goes into a local, so that storing does not alter the live curve. A "GLOBAL"
    // file on a signal of another type is written as it is.
    std::string text = EqualsNoCase(file, "GLOBAL") && type == SignalTypes::P2D ? "DEFAULT" : file;
    rows.Text(tag, text);
    return;
  }
  rows.Text(tag, file);
  // The signal type plays no part here, because a curve's file row is read before its type row.
  // "DEFAULT" in any case becomes "GLOBAL".
  if (EqualsNoCase(file, "DEFAULT")) file = "GLOBAL";
}

}  // namespace kw::reports::graphs

// ============================== Records ==============================

bool ReportGraph2D::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, false);
  return true;
}

void ReportGraph2D::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, false);
}

void ReportGraph2D::SerializeTemplateRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, true);
}

void ReportGraph2D::SerializeTemplate(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, true);
}

// The four entry points above differ only in the io adapter they wrap and in the reportTemplate
// flag, so raw and archive records share this one layout.
void ReportGraph2D::SerializeRecords(RecordIo& io, bool reportTemplate) {
  KWSerializeObject& versioned = *this;
  if (!io.SerializeVersion(versioned)) {
    io.Fail();
    return;
  }
  // The rows take their version from the object, so they can be set up only after the version step
  // has filled it in.
  RecordRows rows(io, versioned.m_FileVersion);
  SerializeBase(rows, reportTemplate);
  // The two record forms label the template count with different tags; the template rows
  // themselves are the same.
  SerializeTemplates(rows, reportTemplate ? kBaseTag : kWorkspaceTraceCountTag);
  if (reportTemplate) {
    SerializeAnnotationList(rows, kAnnotationTag, annotations);
    // A template record ends here. Its scales are not applied yet, as there are no curves until
    // AfterTemplateRead builds them.
    return;
  }
  bool renamed = false;
  SerializeCurves(rows, renamed);
  // After a failure the curves may be incomplete, so neither the scales nor the mean data are
  // worked out from them.
  if (rows.Failed()) return;
  if (!rows.Storing()) {
    // Limits stored for a time axis that has just been renamed no longer fit it, so both axes are
    // passed 0 and 0 unless their kind is 2. For example, limits of 200 and 0 are kept when
    // nothing was renamed and dropped when renamed is true.
    const bool zeroX = (renamed && xScaleKind != 2) || LacksNormalisedWindow(xScaleKind, xMax, xMin);
    const bool zeroY = renamed && yScaleKind != 2;
    SetXAxisScale(xScaleKind, zeroX ? 0.0f : xMax, zeroX ? 0.0f : xMin);
    SetYAxisScale(yScaleKind, zeroY ? 0.0f : yMax, zeroY ? 0.0f : yMin);
    // Mean, deviation and bar data are not in the record, just the flags that ask for them, so
    // they are made again after reading.
    for (GraphTrace& t : templates) {
      if (t.graphMean || t.graphStdDev) {
        std::vector<std::shared_ptr<CRow>> work;
        ComputeMeanAndStdDev(t, work);
      }
      // The deviation and bar preparations apply only when both axes hold P2D signals; a flag set
      // on any other pair is left without effect here.
      const bool bothP2D = t.x.signalType == SignalTypes::P2D && t.y.signalType == SignalTypes::P2D;
      if (bothP2D && t.useP2DStdDev) t.PrepareP2DStdDev();
      if (bothP2D && t.useP2DBarGraph) t.PrepareP2DBarGraph();
    }
  }
  SerializeAnnotationList(rows, kAnnotationTag, annotations);
  SerializeFont(rows, false);
}

void ReportGraph2D::SerializeBase(RecordRows& rows, bool reportTemplate) {
  // Keeps the place of a row whose value the graph does not use: 0 is written, and what is read is
  // dropped. Removing the row would shift all the rows after it.
  int32_t unused = 0;
  rows.Rect(kBaseTag, rect).Text(20001102, xLabel).Text(kBaseTag, yLabel).Text(20000808, title);
  rows.Int(20000918, xTics).Int(20000918, yTics).Int(20000918, xGridLines).Int(20000918, yGridLines);
  rows.Flag(20000919, showGrid).Flag(20000918, showBaseline).Int(20001010, unused).Flag(20000918, showLegend);
  // The legend options are in the record only when the legend is shown. The flag row directly
  // above must come first, since on reading it decides whether these rows are expected.
  if (showLegend) {
    rows.Flag(20051216, legendUpperLeft).Flag(20051216, legendLowerLeft).Flag(20051216, legendUpperRight);
    rows.Flag(20051216, legendLowerRight).Flag(20051216, legendUseSignalName);
    rows.Flag(20051216, legendUseFolderName).Flag(20051216, legendUseTagName);
    rows.Flag(20090923, legendUseLine).Flag(20100914, legendUseText);
  }
  rows.Int(20000705, page);
  // A stored page number is moved by OffsetReportPage on reading alone; storing writes the page as
  // it stands.
  if (!rows.Storing()) page = OffsetReportPage(page);
  rows.Int(20000705, column).Int(20000705, row).Int(20030319, columnSpan, 0).Int(20030319, rowSpan, 0);
  rows.Int(20000719, xScaleKind).Float(20000719, xMax).Float(20000719, xMin);
  rows.Int(20000719, yScaleKind).Float(20000719, yMax).Float(20000719, yMin);
  rows.Flag(reportTemplate ? kEqualScaleTemplateTag : kEqualScaleWorkspaceTag, equalAxisScale, false);
  rows.Flag(20030508, yScientific, false);
}

void ReportGraph2D::SerializeFont(RecordRows& rows, bool firstCopy) {
  // The row needs a 32-bit integer, so the colour goes through a local and is put back at the end;
  // when storing, that returns the same value.
  int32_t colour = static_cast<int32_t>(color);
  rows.Flag(kFontTag, bold, false).Flag(kFontTag, italic, false).Flag(kFontTag, underline, false);
  rows.Int(kFontTag, alignment, 1).Flag(kFontTag, alignTop, true).Text(kFontTag, faceName, std::string("Arial"));
  rows.Int(kFontTag, size, firstCopy ? std::optional<int32_t>(-2) : std::nullopt);
  // A size read from a record is checked before the graph can be drawn with it, and one that Holds
  // does not accept makes the io refuse the record.
  if (!rows.Storing() && !Holds(size)) rows.Io().Refuse(SizeRefusal("a graph", size));
  rows.Int(kFontTag, colour, 0);
  color = static_cast<kw::reports::ColorRef>(colour);
}

void ReportGraph2D::SerializeTemplates(RecordRows& rows, int32_t countTag) {
  int32_t count = static_cast<int32_t>(templates.size());
  if (!rows.Count(countTag, count, -1, kMinimumItemBytes)) return;
  // Handles one template in either direction; the index serves as the draw order default, so
  // templates without a stored order keep their place in the list.
  auto serializeOne = [&rows](GraphTrace& t, int32_t index) {
    rows.Text(20010221, t.filesToGraph).Text(20100914, t.legendText);
    SerializeSignal(rows, t.x);
    SerializeSignal(rows, t.y);
    // Needs the names and types of both axes, so it follows both signals. The result is not passed
    // on here; SerializeCurves reports the renames that reset the axes.
    if (!rows.Storing()) CorrectTimeAxis(t.x, t.y);
    rows.Chars(kEventTextTag, t.startEvent).Chars(kEventTextTag, t.endEvent);
    rows.TextList(20060505, t.intermediateEvents).TextList(20060505, t.excludedEvents);
    SerializeStyles(rows, t);
    SerializeMeanRows(rows, t);
    rows.Int(20030602, t.drawOrder, index).FlagInt(20031029, t.showPoints, false);
    rows.FlagInt(20040623, t.useP2DStdDev, false).Int(20040623, t.stdDevComponent, -1);
    rows.FlagInt(20090601, t.useP2DBarGraph, false).Float(20090601, t.barGraphPosition, 0.0f);
    rows.Float(20090601, t.barGraphWidth, 1.0f);
    // The definition rows exist only for signals of this type, so the type read in SerializeSignal
    // decides whether to read them. Otherwise the definition is set to its defaults.
    if (t.x.signalType == SignalTypes::LINK_MODEL_BASED) {
      SerializeDefinition(rows, t.xDefinition);
    } else if (!rows.Storing()) {
      t.xDefinition = LinkModelSignalDefinition{};
    }
    if (t.y.signalType == SignalTypes::LINK_MODEL_BASED) {
      SerializeDefinition(rows, t.yDefinition);
    } else if (!rows.Storing()) {
      t.yDefinition = LinkModelSignalDefinition{};
    }
    SerializeAnnotationList(rows, kAnnotationTag, t.annotations);
  };
  if (rows.Storing()) {
    for (size_t i = 0; i < templates.size(); ++i) serializeOne(templates[i], static_cast<int32_t>(i));
  } else {
    // Reading appends, so numbering goes on from the templates already held: with two present, the
    // next three get 2, 3 and 4.
    const int32_t first = static_cast<int32_t>(templates.size());
    for (int32_t i = 0; i < count && !rows.Failed(); ++i) {
      GraphTrace t;
      serializeOne(t, first + i);
      // A template equal to one already held is read in full, to keep the stream in step, and then
      // dropped. Its index is not used again, so default draw orders may have a gap.
      if (!rows.Failed() && !ContainsTemplate(t)) templates.push_back(std::move(t));
    }
  }
  SerializeFont(rows, true);
}

void ReportGraph2D::SerializeCurves(RecordRows& rows, bool& timeAxisRenamed) {
  int32_t count = static_cast<int32_t>(traces.size());
  if (!rows.Count(kBaseTag, count, 0, kMinimumItemBytes)) return;
  auto fileRow = [&rows](std::string& file, SignalType type) { SerializeCurveFile(rows, kBaseTag, file, type); };
  auto serializeOne = [&](GraphTemplate& c, int32_t index) {
    rows.Text(20010221, c.filesToGraph).Text(20100914, c.legendText).Int(kBaseTag, c.frameCount, 0);
    // The file row comes before the type row it depends on when writing.
    fileRow(c.x.fileName, c.x.signalType);
    rows.Text(kBaseTag, c.x.signalName).Int(kBaseTag, c.x.signalType, 0).Int(20000719, c.x.processed, 0);
    rows.Text(20021210, c.x.folder).Int(kBaseTag, c.x.component, 0);
    fileRow(c.y.fileName, c.y.signalType);
    rows.Text(kBaseTag, c.y.signalName).Int(kBaseTag, c.y.signalType, 0);
    // Runs once both names and types are known. The flag is set but not cleared, so one renamed
    // curve is enough to reset the scales after the read.
    if (!rows.Storing() && CorrectTimeAxis(c.x, c.y)) timeAxisRenamed = true;
    rows.Int(20000719, c.y.processed, 0).Text(20021210, c.y.folder).Int(kBaseTag, c.y.component, 0);
    rows.Int(kBaseTag, c.firstFrame, 0).Int(20010327, c.lastFrame, 0);
    if (!rows.Storing()) {
      // Clamping must come before the sum below: with both values at 536870912 it gives
      // 1073741823, still within 32 bits.
      for (int32_t* v : {&c.frameCount, &c.firstFrame, &c.lastFrame})
        *v = std::clamp(*v, -kStoredFrameLimit, kStoredFrameLimit);
      // A last frame of 0 counts as not stored and is derived: first frame 10 with 50 frames gives
      // 59.
      if (c.lastFrame == 0) c.lastFrame = c.firstFrame + c.frameCount - 1;
    }
    rows.Text(20010129, c.startEvent).Text(20010129, c.endEvent);
    rows.TextList(20060505, c.intermediateEvents).TextList(20060505, c.excludedEvents);
    SerializeStyles(rows, c);
    SerializeMeanRows(rows, c);
    rows.Int(20030602, c.drawOrder, index).FlagInt(20031029, c.showPoints, false);
    int32_t useStdDev = c.useP2DStdDev ? 1 : 0;
    if (rows.Storing()) {
      rows.Io().WriteBool(20040623, c.useP2DStdDev);
    } else {
      // Written as a bool but read as an integer, and only exactly 1 turns the deviation on. The
      // local is cleared first, so a row that leaves it alone means off.
      useStdDev = 0;
      rows.Int(20040623, useStdDev);
      c.useP2DStdDev = useStdDev == 1;
    }
    rows.Int(20040623, c.stdDevComponent, -1);
    // A component read outside -9998 to 9998 is replaced by -1 and the deviation display is
    // switched off with it; 9999, for example, is turned down.
    if (!rows.Storing() && (c.stdDevComponent < -9998 || c.stdDevComponent > 9998)) {
      c.stdDevComponent = -1;
      c.useP2DStdDev = false;
    }
    rows.FlagInt(20090601, c.useP2DBarGraph, false).Float(20090601, c.barGraphPosition, 0.0f);
    rows.Float(20090601, c.barGraphWidth, 1.0f);
    SerializeAnnotationList(rows, kAnnotationTag, c.annotations);
  };
  if (rows.Storing()) {
    for (size_t i = 0; i < traces.size(); ++i) serializeOne(traces[i], static_cast<int32_t>(i));
    return;
  }
  const int32_t first = static_cast<int32_t>(traces.size());
  for (int32_t i = 0; i < count && !rows.Failed(); ++i) {
    GraphTemplate c;
    serializeOne(c, first + i);
    // Curves are kept even when equal to one already held, unlike templates.
    if (!rows.Failed()) traces.push_back(std::move(c));
  }
}
