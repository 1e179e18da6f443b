// What the mouse and the keys do on the report view, without the window: selecting items by
// click, Ctrl- and Alt-click, panning and zooming graph axes by dragging, the data cursor and its
// arrow keys, the tooltip text of the curve point under the pointer, and the menu's selection and
// reset commands. The Qt view (reports/ui CView2d) converts its events to page points and acts on
// the results (capture, page drag, redraw, tooltip).
#pragma once

#include <cstdint>
#include <string>

#include "reports/page_view.h"

class Graph2D;

namespace kw::reports::graphs {

struct PointerModifiers {
  bool alt = false;
  bool shift = false;
  bool ctrl = false;
};

enum class CursorKey { Left, Right, Up, Down, Other };

// What a mouse move asks of the window.
enum class MoveResult {
  None,
  StartPageDrag,  // captured with nothing selected: drag a picture of the page
  Redraw,         // axes changed: redraw
  RefreshTip,     // the pointer reached another curve point: ask the tooltip again
};

// The dead zone of a drag in page units: a move of at most this much each way does nothing.
inline constexpr int32_t kDragDeadZone = 12;

class ReportViewInteraction {
 public:
  explicit ReportViewInteraction(CInteractiveGraphView& view) : view_(view) {}

  // Button down: true when the window should capture the mouse.
  bool ButtonDown(PagePoint point, PointerModifiers modifiers);
  // Button up: true when the view should be redrawn at once.
  bool ButtonUp(PagePoint point, PointerModifiers modifiers);
  MoveResult Move(PagePoint point);
  // The page drag was started: the capture ends.
  void PageDragStarted() { captured = false; }
  // An arrow key on the data cursor: true when the view should be redrawn and the key passed on.
  bool Key(CursorKey key);
  // The tooltip text at a page point (empty when no curve point is there or its file is not open).
  std::string TooltipText(PagePoint point);

  // Alt+click: the data cursor on the nearest curve point of the first selected graph that has one.
  void PlaceDataCursor(PagePoint point);
  // The first accepted item of the current page (balloons excepted) whose rectangle holds the
  // point becomes the pending item; a miss clears it.
  void HitTestItem(PagePoint point);

  // --- Menu commands ---
  void SelectAll();
  void ResetSelected();
  void ResetAll();
  void ToggleAxisControl() { view_.xAxisControl = !view_.xAxisControl; }

  // One accepted drag step on a graph; false when a cursor-centred zoom stops the step for the
  // items after this one.
  bool ChangeAxes(Graph2D& graph, int32_t dx, int32_t dy);

  bool captured = false;
  bool moved = false;
  PagePoint lastPoint;
  bool movedRight = false;
  bool movedUp = false;
  float cursorY = 0.0f;
  bool shrinkMinPending = false;
  bool shrinkMaxPending = false;
  bool cursorZoomCentred = false;
  int32_t lastTipSample = 0;
  int32_t lastTipCurve = -1;
  const Graph2D* lastTipGraph = nullptr;
  bool tipPending = false;

 private:
  bool OnCurrentPage() const;
  bool ObjectListEmpty() const;
  static void ResetGraph(Graph2D& graph);

  CInteractiveGraphView& view_;
};

// The tooltip of a curve point, cut to 76 characters and "..." when it has 80 or more:
// "<file>\nX Value: <x>\nY Value: <y>" off a time axis; on one, the event label (when an event of
// the file falls on the frame), the file name without folder, the curve label, frame, time and
// signal value. Empty when the file is not open.
std::string CurvePointTooltip(const std::string& fileName, const std::string& curveLabel, const std::string& xName,
                              int32_t sample, float xValue, float yValue);

}  // namespace kw::reports::graphs
