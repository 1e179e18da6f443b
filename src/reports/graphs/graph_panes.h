// What the 2D graph view does with its graphs beyond the report view's own work: the marked frame
// and the highlighted event labels of every signal-graph pane, and the calibration tester's frame
// range selection, which can start the tester's recalculation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "reports/page_view.h"

class Graph2D;
class ZIdCapDataFile;

namespace kw::reports {

// Every Graph2D of kind 1 in the workspace object list marks the frame (0 clears the mark).
void SetGraphPanesMarkedFrame(int32_t frame);
// Adds the label to every pane's highlighted events (once, exact comparison) or removes it.
void SetGraphPanesEventHighlight(const std::string& label, bool add);

// Recomputes the calibration tester's results for a trial; until the tester installs one, the
// request says that the tester is not available yet.
using TesterRecalculation = std::function<void(ZIdCapDataFile& file)>;
TesterRecalculation SetTesterRecalculation(TesterRecalculation recalculation);

// The frame range a user drags on the tester's graphs (application mode 8, pages after the first).
class TesterRangeSelection {
 public:
  // Button down at a page point; true when a tester graph had a point there (dragging starts).
  bool Press(CInteractiveGraphView& view, PagePoint point);
  // Pointer moves while dragging: every graph's range runs from its start to the pointer.
  void Move(CInteractiveGraphView& view, PagePoint point);
  // Button up: asks whether to recalculate with the frames; No, or frames within 5 of each other,
  // restore the range as it was before the press.
  void Release(CInteractiveGraphView& view, PagePoint point);

  bool dragging = false;
  float savedRangeStart = 0.0f;
  float savedRangeEnd = 0.0f;

 private:
  // The time under the point on the last tester graph that has a curve point there.
  bool TimeAt(CInteractiveGraphView& view, PagePoint point, Graph2D*& graph, float& time, bool activeFileRates) const;
};

}  // namespace kw::reports
