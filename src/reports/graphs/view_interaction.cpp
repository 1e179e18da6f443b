/*
 * Turns presses, moves, releases and arrow keys into changes of the view's selection, data cursor
 * and graph axes, and builds the tooltip text of a curve point. A press only records a pending
 * item and the start point; the release turns that into a selection change, unless a move beyond
 * the dead zone came between and was used as an axis drag. The state carried between calls lives
 * partly in this object (capture, drag direction, zoom phase) and partly in the view (selection,
 * pending item, cursor), so the calls must arrive in pointer order. Results tell the window what
 * to do; nothing is drawn here.
 */
#include "reports/graphs/view_interaction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/graph_data.h"
#include "reports/item_layout.h"
#include "reports/report_item.h"
#include "workspace/document/document_globals.h"
#include "workspace/object_list.h"

namespace kw::reports::graphs {

namespace {

// Takes the edges in either order, since page rectangles may have top above bottom in value. Edges
// count as inside, so on an edge shared by two items the first one tested wins.
bool Contains(const CRect& r, PagePoint p) {
  return std::min(r.left, r.right) <= p.x && p.x <= std::max(r.left, r.right) && std::min(r.top, r.bottom) <= p.y &&
         p.y <= std::max(r.top, r.bottom);
}

// Key takes the point (0, 0) from GetCurvePoint as "no such point".
bool IsNullPoint(PagePoint p) { return p.x == 0 && p.y == 0; }

// Cuts at the last separator of either kind: "runs\day/walk.c3d" gives "walk.c3d", and a name
// without a separator comes back whole.
std::string WithoutFolder(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The name of an EVENT_LABEL signal of the file with an event on the frame (the last such in
// signal order); empty for none.
std::string EventLabelAtFrame(const std::string& fileName, float pointRate, int32_t frame) {
  std::string label;
  int32_t entryIndex = 0;
  if (g_pDataTable == nullptr || !g_pDataTable->FindFileEntry(fileName, entryIndex)) return label;
  const DataTableFileEntry::RowList* events =
      g_pDataTable->FileEntries[static_cast<size_t>(entryIndex)]->Slot(SignalTypes::EVENT_LABEL);
  if (events == nullptr) return label;
  for (const auto& row : *events) {
    if (!row) continue;
    for (float time : row->samples) {
      const float t = std::isnan(time) ? kMissing : time;
      // Frames count from 1 and the time is rounded to the nearest one: at 100 frames per second
      // an event at 0.25 s gives 25 + 1.5 = 26.5, so frame 26, and time 0 gives frame 1.
      if (Truncate(static_cast<double>(t) * pointRate + 1.5) == frame) {
        label = row->signalName;
        // Leaves only the loop over this signal's times; later signals are still searched and may
        // replace the label.
        break;
      }
    }
  }
  return label;
}

}  // namespace

std::string CurvePointTooltip(const std::string& fileName, const std::string& curveLabel, const std::string& xName,
                              int32_t sample, float xValue, float yValue) {
  std::string text;
  // Off a time axis the motion file is not looked up, so this text does not depend on the file
  // being open.
  if (!IsTimeAxisName(xName)) {
    text = FormatStdString("%s\nX Value: %d\nY Value: %5.3f", fileName.c_str(), Truncate(xValue),
                           static_cast<double>(yValue));
  } else {
    const ZIdCapDataFile* file = FindSortedMotionFile(fileName);
    if (file == nullptr) return {};
    // The sample number counts point frames on "TIME" and analog samples on the other time axes,
    // so the rate must be chosen before the sample becomes a time.
    const bool pointClock = xName == "TIME";
    const double pointRate = file->GetPointRate();
    const double rate = pointClock ? pointRate : file->GetAnalogRate();
    // Written as a negated comparison so that a NaN rate is turned away along with zero and
    // negative ones, before the divisions below.
    if (!(rate > 0.0)) return {};
    const double t = (sample - 1) / rate;
    // Analog samples map onto the point frame they fall in. With 1000 analog samples and 100
    // frames per second, sample 251 is t = 0.25 and gives 26.0005, sample 260 gives 26.9005: both
    // are frame 26. The small 0.5 / rate term keeps a value that rounding left just under a whole
    // number from dropping a frame.
    const int32_t frame = Truncate(t * pointRate + (pointClock ? 1.5 : 1.0) + 0.5 / rate);
    const std::string label = EventLabelAtFrame(fileName, file->GetPointRate(), frame);
    const std::string shortName = WithoutFolder(fileName);
    if (label.empty()) {
      // Values nearer to zero than 0.01 get six decimals, as four would lose most of their digits:
      // 0.004321 would show as 0.0043.
      const char* format = std::fabs(yValue) < 0.01f ? "%s\n%s\nFrame %d, Time %5.3f\nSignal %6.6f"
                                                     : "%s\n%s\nFrame %d, Time %5.3f\nSignal %4.4f";
      text = FormatStdString(format, shortName.c_str(), curveLabel.c_str(), frame, t, static_cast<double>(yValue));
    } else {
      text = FormatStdString("%s\n%s\n%s\nFrame %d, Time %5.3f\nSignal %.6g", label.c_str(), shortName.c_str(),
                             curveLabel.c_str(), frame, t, static_cast<double>(yValue));
    }
  }
  if (text.size() >= 80) text = text.substr(0, 76) + "...";
  return text;
}

// Pages count from 1, so slot 0 of pageItemCounts is not accepted. HitTestItem indexes that vector
// without a check of its own and relies on its caller having passed this test.
bool ReportViewInteraction::OnCurrentPage() const {
  return view_.currentPage >= 1 && static_cast<size_t>(view_.currentPage) < view_.pageItemCounts.size();
}

bool ReportViewInteraction::ObjectListEmpty() const { return g_pObjList == nullptr || g_pObjList->GetSize() == 0; }

void ReportViewInteraction::HitTestItem(PagePoint point) {
  // The layout has to match the current zoom before the item rectangles are compared with the
  // point.
  view_.ApplyZoomToLayout(view_.zoomPercent);
  const int32_t count = view_.pageItemCounts[static_cast<size_t>(view_.currentPage)];
  for (CInteractiveGraphViewItem* item : view_.AcceptedItems()) {
    if (item->page != view_.currentPage || item->IsFreeFloating()) continue;
    if (Contains(view_.GetItemRect(*item, count), point)) {
      view_.pendingItem = item;
      return;
    }
  }
  // A press on empty space leaves nothing pending, so the next click there selects nothing.
  view_.pendingItem = nullptr;
}

bool ReportViewInteraction::ButtonDown(PagePoint point, PointerModifiers modifiers) {
  if (!OnCurrentPage()) return false;
  if (modifiers.alt) {
    view_.cursorOn = false;
    PlaceDataCursor(point);
    return false;
  }
  if (modifiers.shift || ObjectListEmpty()) return false;
  captured = true;
  // Tells ButtonUp whether the press became a drag; it must be cleared on each press or the next
  // click would be ignored.
  moved = false;
  HitTestItem(point);
  lastPoint = point;
  return true;
}

bool ReportViewInteraction::ButtonUp(PagePoint point, PointerModifiers modifiers) {
  if (!OnCurrentPage()) return false;
  if (modifiers.alt) return true;
  if (modifiers.shift || ObjectListEmpty()) return false;
  captured = false;
  lastPoint = point;
  // After a drag the selection stays as it was, so the dragged graphs remain selected for the next
  // drag.
  if (moved) return false;
  std::vector<CInteractiveGraphViewItem*>& selection = view_.selection;
  CInteractiveGraphViewItem*& pending = view_.pendingItem;
  if (selection.empty()) {
    if (pending != nullptr) {
      selection.push_back(pending);
      pending = nullptr;
    }
  } else if (modifiers.ctrl) {
    // Ctrl toggles the pending item and leaves the others alone; a Ctrl-click on empty space
    // changes nothing.
    const auto found = std::find(selection.begin(), selection.end(), pending);
    if (pending != nullptr && found != selection.end()) {
      selection.erase(found);
    } else if (pending != nullptr) {
      selection.push_back(pending);
      pending = nullptr;
    }
  } else {
    // Read before the selection is cleared. A plain click on the only selected item deselects it,
    // while a click on one of several selected items leaves just that one, because previous is
    // then null.
    CInteractiveGraphViewItem* previous = selection.size() == 1 ? selection.front() : nullptr;
    selection.clear();
    view_.cursorOn = false;
    if (pending != nullptr && pending != previous) {
      selection.push_back(pending);
      pending = nullptr;
    }
  }
  return true;
}

MoveResult ReportViewInteraction::Move(PagePoint point) {
  if (!OnCurrentPage() || ObjectListEmpty()) return MoveResult::None;
  if (captured) {
    // Repeats on each move until PageDragStarted ends the capture.
    if (view_.selection.empty()) return MoveResult::StartPageDrag;
    movedRight = lastPoint.x < point.x;
    // Page y grows upwards, so a larger y is a move up.
    movedUp = lastPoint.y < point.y;
    const int32_t dx = std::abs(point.x - lastPoint.x);
    const int32_t dy = std::abs(point.y - lastPoint.y);
    // lastPoint stays put inside the dead zone, so slow movement adds up: three moves of 5 units
    // to one side reach 15 and are accepted as one step.
    if (dx <= kDragDeadZone && dy <= kDragDeadZone) return MoveResult::None;
    moved = true;
    lastPoint = point;
    // The loop runs over a copy, so an item's hook may change the view's selection without
    // upsetting the iteration.
    const std::vector<CInteractiveGraphViewItem*> selection = view_.selection;
    for (CInteractiveGraphViewItem* item : selection) {
      // An item whose hook takes the move gets no axis change.
      if (item->OnMouseMoveHook(0, point.x, point.y)) continue;
      auto* graph = dynamic_cast<Graph2D*>(item);
      if (graph != nullptr && !ChangeAxes(*graph, dx, dy)) break;
    }
    return MoveResult::Redraw;
  }
  for (CInteractiveGraphViewItem* item : view_.AcceptedItems()) {
    auto* graph = dynamic_cast<Graph2D*>(item);
    if (graph == nullptr || item->page != view_.currentPage) continue;
    Graph2D::CurvePoint found;
    if (!graph->GetDataAtPoint(point.x, point.y, found) || found.curve < 0) continue;
    // A new tooltip is asked for only when the sample, curve or graph differs from the last one,
    // so resting on a point does not refresh it again and again. The stored graph pointer is only
    // compared here, not followed.
    if (std::abs(found.frame - lastTipSample) >= 1 || found.curve != lastTipCurve || graph != lastTipGraph) {
      tipPending = true;
      lastTipSample = found.frame;
      lastTipCurve = found.curve;
      lastTipGraph = graph;
      return MoveResult::RefreshTip;
    }
    return MoveResult::None;
  }
  return MoveResult::None;
}

// dx and dy are distances without sign: they only choose between the horizontal and vertical
// action, while movedRight and movedUp give the direction, so Move must set those first. Each step
// is 5 % of the present range however far the pointer went: a range of 0 to 200 moves by 10. A
// range of zero width takes its step from the shown range instead.
bool ReportViewInteraction::ChangeAxes(Graph2D& graph, int32_t dx, int32_t dy) {
  float xStep = std::fabs(graph.xMax - graph.xMin) * 0.05f;
  if (xStep == 0.0f) xStep = std::fabs(graph.xShownMax - graph.xShownMin) * 0.05f;
  float yStep = std::fabs(graph.yMax - graph.yMin) * 0.05f;
  if (yStep == 0.0f) yStep = std::fabs(graph.yShownMax - graph.yShownMin) * 0.05f;

  if (!view_.xAxisControl) {
    shrinkMinPending = false;
    shrinkMaxPending = false;
    // On the Y axis a sideways drag scales about the middle and an up or down drag shifts: from 0
    // to 100, right gives -5 to 105 and up gives 5 to 105. Narrowing leaves nine tenths of the
    // range, so it cannot invert the limits.
    if (dx > dy) {
      const float s = movedRight ? yStep : -yStep;
      graph.yMax += s;
      graph.yMin -= s;
    } else {
      const float s = movedUp ? yStep : -yStep;
      graph.yMax += s;
      graph.yMin += s;
    }
    return true;
  }

  // Reached when both ranges are empty or NaN; a zero step would leave the axis stuck.
  if (!(xStep > 0.0f)) xStep = 0.05f;
  const float xMax = graph.xMax;
  const float xMin = graph.xMin;
  const float savedMax = graph.xShownMax;
  const float savedMin = graph.xShownMin;
  float upper = xMax;
  float lower = xMin;
  bool goOn = true;
  // Panning needs the cursor off. With it on, sideways drags also fall through to the zoom below,
  // steered by movedUp.
  if (dx > dy && !view_.cursorOn) {
    shrinkMinPending = false;
    shrinkMaxPending = false;
    // A pan stops both limits at the saved range's edge, keeping the range's width.
    if (movedRight) {
      // With the window at 20 to 60 and the saved maximum at 61, the step of 2 is cut to 1 and
      // gives 21 to 61. The lower bound of zero keeps a window already past the edge from jumping
      // back.
      const float shift = std::max(0.0f, std::min(xStep, savedMax - xMax));
      upper = xMax + shift;
      lower = xMin + shift;
    } else {
      const float shift = std::max(0.0f, std::min(xStep, xMin - savedMin));
      upper = xMax - shift;
      lower = xMin - shift;
    }
  } else if (movedUp) {
    cursorZoomCentred = false;
    shrinkMinPending = false;
    shrinkMaxPending = false;
    // Widening stops at the saved range, each limit on its own.
    upper = std::min(xMax + xStep, savedMax);
    lower = std::max(xMin - xStep, savedMin);
  } else if (!view_.cursorOn) {
    upper = xMax - xStep;
    lower = xMin + xStep;
  } else {
    // Zooming in on the cursor first trims the longer side until the cursor is in the middle. With
    // 0 to 100 and the cursor at 30, the maximum falls step by step to about 59.9; the left side
    // is then the longer one, so the maximum is set to 2 * 30 - 0 = 60 and later steps trim both
    // sides equally. The two pending flags remember which side was being trimmed, which is how the
    // crossing is noticed.
    const float k = view_.cursorX;
    const float v = xMax - k;
    const float w = k - xMin;
    if (!cursorZoomCentred && v > w) {
      shrinkMaxPending = true;
      if (shrinkMinPending) {
        shrinkMinPending = false;
        upper = xMax;
        lower = 2.0f * k - xMax;
        cursorZoomCentred = true;
        goOn = false;
      } else {
        upper = xMax - xStep;
        lower = xMin;
      }
    } else if (!cursorZoomCentred && v < w) {
      shrinkMinPending = true;
      if (shrinkMaxPending) {
        shrinkMaxPending = false;
        upper = 2.0f * k - xMin;
        lower = xMin;
        cursorZoomCentred = true;
        goOn = false;
      } else {
        upper = xMax;
        lower = xMin + xStep;
        shrinkMaxPending = false;
      }
    } else {
      upper = xMax - xStep;
      lower = xMin + xStep;
    }
  }
  // A zoom never inverts or empties the range.
  if (upper > lower) {
    graph.SetXAxisScale(4, upper, lower);
    // Runs after the X scale is set, as the Y fit reads the window's limits back from the graph.
    if (view_.autoRange) graph.FitYAxisToXWindow(graph.xMax, graph.xMin);
  }
  return goOn;
}

void ReportViewInteraction::PlaceDataCursor(PagePoint point) {
  view_.cursorOn = true;
  // A newly placed cursor has to be centred afresh by the next zoom.
  cursorZoomCentred = false;
  if (ObjectListEmpty()) return;
  const std::vector<CInteractiveGraphViewItem*> selection = view_.selection;
  for (CInteractiveGraphViewItem* item : selection) {
    auto* graph = dynamic_cast<Graph2D*>(item);
    if (graph == nullptr) continue;
    Graph2D::CurvePoint found;
    if (!graph->FindNearestCurvePoint(point.x, point.y, found)) continue;
    view_.cursorX = found.xValue;
    cursorY = found.yValue;
    view_.cursorCurve = found.curve;
    view_.cursorSample = found.frame;
    return;
  }
}

bool ReportViewInteraction::Key(CursorKey key) {
  if (!view_.cursorOn) return false;
  if (view_.selection.empty()) return true;
  auto* graph = dynamic_cast<Graph2D*>(view_.selection.front());
  if (graph == nullptr) return true;
  float x = 0.0f;
  float y = 0.0f;
  switch (key) {
    case CursorKey::Left: {
      const PagePoint p = graph->GetCurvePoint(view_.cursorCurve, view_.cursorSample - 1, x, y);
      // The step is kept only if the neighbouring sample exists and still lies in the visible
      // window, so the cursor stops at the edge.
      if (!IsNullPoint(p) && x >= graph->xMin) {
        --view_.cursorSample;
        view_.cursorX = x;
      }
      break;
    }
    case CursorKey::Right: {
      const PagePoint p = graph->GetCurvePoint(view_.cursorCurve, view_.cursorSample + 1, x, y);
      if (!IsNullPoint(p) && x <= graph->xMax) {
        ++view_.cursorSample;
        view_.cursorX = x;
      }
      break;
    }
    case CursorKey::Up:
    case CursorKey::Down: {
      const PagePoint own = graph->GetCurvePoint(view_.cursorCurve, view_.cursorSample, x, y);
      // The point under the cursor no longer exists, so there is no place to start from and the
      // cursor is switched off.
      if (IsNullPoint(own)) {
        view_.cursorOn = false;
        return false;
      }
      int32_t curve = -1;
      int32_t sample = 0;
      if (graph->FindAdjacentCurve(own, key == CursorKey::Up ? 0 : 2, view_.cursorCurve, curve, sample)) {
        view_.cursorCurve = curve;
        view_.cursorSample = sample;
        // Called for x alone: the new curve's sample may lie at another x value.
        graph->GetCurvePoint(curve, sample, x, y);
        view_.cursorX = x;
      }
      break;
    }
    case CursorKey::Other:
      break;
  }
  return true;
}

std::string ReportViewInteraction::TooltipText(PagePoint point) {
  view_.ApplyZoomToLayout(view_.zoomPercent);
  for (CInteractiveGraphViewItem* item : view_.AcceptedItems()) {
    auto* graph = dynamic_cast<Graph2D*>(item);
    if (graph == nullptr || item->page != view_.currentPage) continue;
    Graph2D::CurvePoint found;
    // The curve number is checked against traces because it indexes them just below.
    if (!graph->GetDataAtPoint(point.x, point.y, found) || found.curve < 0 ||
        static_cast<size_t>(found.curve) >= graph->traces.size())
      continue;
    const GraphTemplate& curve = graph->traces[static_cast<size_t>(found.curve)];
    return CurvePointTooltip(curve.y.fileName, curve.y.signalName, curve.x.signalName, found.frame, found.xValue,
                             found.yValue);
  }
  return {};
}

// Goes back to the shown range, the same limits that bound panning and zooming in ChangeAxes.
void ReportViewInteraction::ResetGraph(Graph2D& graph) {
  graph.xMax = graph.xShownMax;
  graph.xMin = graph.xShownMin;
  graph.yMax = graph.yShownMax;
  graph.yMin = graph.yShownMin;
}

void ReportViewInteraction::SelectAll() {
  view_.selection.clear();
  view_.cursorOn = false;
  // Takes items of every page, so a following ResetSelected also resets graphs that are not on the
  // current page; ResetAll keeps to the current one.
  for (CInteractiveGraphViewItem* item : view_.AcceptedItems()) view_.selection.push_back(item);
}

void ReportViewInteraction::ResetSelected() {
  for (CInteractiveGraphViewItem* item : view_.selection)
    if (auto* graph = dynamic_cast<Graph2D*>(item)) ResetGraph(*graph);
  view_.cursorOn = false;
  cursorZoomCentred = false;
}

void ReportViewInteraction::ResetAll() {
  for (CInteractiveGraphViewItem* item : view_.AcceptedItems())
    if (auto* graph = dynamic_cast<Graph2D*>(item); graph != nullptr && item->page == view_.currentPage)
      ResetGraph(*graph);
  view_.cursorOn = false;
  cursorZoomCentred = false;
}

}  // namespace kw::reports::graphs
