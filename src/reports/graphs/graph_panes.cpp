/*
 * Pushes the marked frame and the highlighted event labels to the graph panes in the workspace
 * object list, and turns a mouse drag on the tester's graphs into a frame range. A drag runs
 * through Press, Move and Release in that order; the last two do nothing unless Press has set the
 * dragging flag. Page points become sample times through the graph's curve picking, and Release
 * turns the times into frames. It then either passes the active file to the installed
 * recalculation or puts back the range that Press saved.
 */
#include "reports/graphs/graph_panes.h"

#include <algorithm>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/graph_data.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::reports {

namespace {
constexpr int32_t kPaneKind = 1;
constexpr int32_t kTesterKind = 8;

template <class Visit>
void ForEachGraph(Visit visit) {
  // With no object list nothing is visited; the cast below passes over entries that are not 2D
  // graphs.
  if (g_pObjList == nullptr) return;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    if (auto* graph = dynamic_cast<Graph2D*>(g_pObjList->GetAt(i))) visit(*graph);
  }
}

// The function object is built on the first call, so callers do not depend on the order of static
// initialisation. It is returned by reference so that it can be replaced in place.
TesterRecalculation& Recalculation() {
  static TesterRecalculation recalculation;
  return recalculation;
}

ZIdCapDataFile* ActiveFile() {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
}

// The time of a curve sample with the rates of a file.
float SampleTime(const ZIdCapDataFile& file, const std::string& xName, int32_t sample) {
  const int32_t last = file.m_FrameCount * std::max<int32_t>(file.AnalogSamplesPerFrame(), 1);
  // Picking can report a sample outside the data, so it is limited here. The inner max keeps the
  // upper bound at 1 for a file without frames, since clamp needs its bounds in order.
  sample = std::clamp(sample, 1, std::max(last, 1));
  const float rate = xName == "TIME" ? file.GetPointRate() : file.GetAnalogRate();
  // Samples count from 1, so sample 1 is time 0, and sample 51 at a rate of 100 is 0.5.
  return rate > 0.0f ? static_cast<float>(sample - 1) / rate : 0.0f;
}

int32_t FrameOf(float time, const ZIdCapDataFile& file) {
  // Undoes SampleTime for point rates: 1 because frames count from 1, and 0.5 so that the cast
  // rounds to the nearest frame. A time of 0.5 at rate 100 gives 51.5, hence frame 51.
  return static_cast<int32_t>(time * file.GetPointRate() + 1.5f);
}
}  // namespace

void SetGraphPanesMarkedFrame(int32_t frame) {
  ForEachGraph([frame](Graph2D& graph) {
    if (graph.kind == kPaneKind) graph.markedFrame = frame;
  });
}

void SetGraphPanesEventHighlight(const std::string& label, bool add) {
  ForEachGraph([&](Graph2D& graph) {
    if (graph.kind != kPaneKind) return;
    auto& list = graph.highlightedEvents;
    const auto found = std::find(list.begin(), list.end(), label);
    // A label is held at most once, so a single removal is enough to clear it.
    if (add && found == list.end()) list.push_back(label);
    if (!add && found != list.end()) list.erase(found);
  });
}

// Hands back the earlier function so that a caller can reinstall it later. Installing an empty one
// makes Release show its notice instead.
TesterRecalculation SetTesterRecalculation(TesterRecalculation recalculation) {
  TesterRecalculation previous = std::move(Recalculation());
  Recalculation() = std::move(recalculation);
  return previous;
}

bool TesterRangeSelection::TimeAt(CInteractiveGraphView& view, PagePoint point, Graph2D*& found, float& time,
                                  bool activeFileRates) const {
  found = nullptr;
  for (CInteractiveGraphViewItem* item : view.AcceptedItems()) {
    auto* graph = dynamic_cast<Graph2D*>(item);
    if (graph == nullptr || graph->kind != kTesterKind) continue;
    Graph2D::CurvePoint curvePoint;
    // The picking call can return true without having chosen a curve, so the index is checked
    // before it is used on traces.
    if (!graph->FindNearestCurvePoint(point.x, point.y, curvePoint) || curvePoint.curve < 0) continue;
    const GraphTemplate& curve = graph->traces[static_cast<size_t>(curvePoint.curve)];
    // Release asks for the active file's rates because it converts the time back to frames with
    // that same file; Move uses the file the curve came from.
    const ZIdCapDataFile* file = activeFileRates ? ActiveFile() : graphs::FindMotionFile(curve.x.fileName);
    if (file == nullptr) continue;
    time = SampleTime(*file, curve.x.signalName, curvePoint.frame);
    found = graph;
  }
  return found != nullptr;
}

bool TesterRangeSelection::Press(CInteractiveGraphView& view, PagePoint point) {
  // The active file is checked up front because the loop below dereferences it.
  if (CInteractiveGraphView::Mode() != kTesterKind || view.currentPage == 1 || ActiveFile() == nullptr) return false;
  float current = 0.0f;
  bool any = false;
  for (CInteractiveGraphViewItem* item : view.AcceptedItems()) {
    auto* graph = dynamic_cast<Graph2D*>(item);
    if (graph == nullptr || graph->kind != kTesterKind) continue;
    Graph2D::CurvePoint curvePoint;
    if (graph->FindNearestCurvePoint(point.x, point.y, curvePoint) && curvePoint.curve >= 0) {
      const GraphTemplate& curve = graph->traces[static_cast<size_t>(curvePoint.curve)];
      current = SampleTime(*ActiveFile(), curve.x.signalName, curvePoint.frame);
      any = true;
    }
    // The range must be read before the next call collapses it; Release restores from these two
    // fields.
    savedRangeStart = graph->rangeStart;
    savedRangeEnd = graph->rangeEnd;
    graph->SetSelectedRange(current, current);
  }
  if (!any) return false;
  dragging = true;
  // A second pass is needed because graphs visited before the hit were given an earlier value of
  // current. It covers all 2D graphs in the view, not just those of the tester's kind.
  for (CInteractiveGraphViewItem* item : view.AcceptedItems()) {
    if (auto* graph = dynamic_cast<Graph2D*>(item)) graph->SetSelectedRange(current, current);
  }
  view.Window().Invalidate();
  return true;
}

void TesterRangeSelection::Move(CInteractiveGraphView& view, PagePoint point) {
  if (!dragging) return;
  Graph2D* graph = nullptr;
  float time = 0.0f;
  if (TimeAt(view, point, graph, time, false)) {
    for (CInteractiveGraphViewItem* item : view.AcceptedItems()) {
      // The start stays put and only the end follows the pointer, so dragging to the left leaves
      // end before start until Release orders them.
      if (auto* shown = dynamic_cast<Graph2D*>(item)) shown->SetSelectedRange(shown->rangeStart, time);
    }
  }
  view.Window().Invalidate();
}

void TesterRangeSelection::Release(CInteractiveGraphView& view, PagePoint point) {
  if (!dragging) return;
  // Cleared before the checks and the message box, so the drag is over whichever way this method
  // ends.
  dragging = false;
  Graph2D* graph = nullptr;
  float time = 0.0f;
  ZIdCapDataFile* file = ActiveFile();
  if (file == nullptr || !TimeAt(view, point, graph, time, true)) return;
  const int32_t end = FrameOf(time, *file);
  const int32_t start = FrameOf(graph->rangeStart, *file);
  bool recalculate = false;
  // Frames 10 and 15 do not raise the question, 10 and 16 do.
  if (start > 0 && end > 0 && std::abs(end - start) > 5) {
    std::string question;
    FormatString(question, "Do you want to recalculate the calibration statistics using frames %d to %d?",
                 std::min(start, end), std::max(start, end));
    recalculate = ShowMessageBox(question, nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) ==
                  kw::platform::IDYES;
  }
  if (recalculate) {
    const float rate = file->GetPointRate();
    // Snaps the range to whole frames in ascending order: frames 120 and 40 at rate 100 give 0.39
    // to 1.19. A zero rate does not get here, as both frames would be 1 and fail the distance
    // test.
    graph->SetSelectedRange(static_cast<float>(std::min(start, end) - 1) / rate,
                            static_cast<float>(std::max(start, end) - 1) / rate);
    // Calling an empty std::function throws, so it is tested first.
    if (Recalculation()) {
      Recalculation()(*file);
    } else {
      ShowMessageBox("The calibration tester's recalculation is not available yet.", nullptr, 0,
                     kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    }
  } else {
    graph->SetSelectedRange(savedRangeStart, savedRangeEnd);
  }
  view.Window().Invalidate();
}

}  // namespace kw::reports
