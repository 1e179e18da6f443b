// The anchors of a resizable dialog: per control and per dragged border a mode (0 fixed,
// 1 stretch, 2 move, 3 centre, 4 proportional, 5 fractional) that says how the control follows
// a size change.
#pragma once

#include <functional>
#include <vector>

#include "controls/dlg_item_resizer.h"

namespace kw::controls {

struct ControlAnchor {
  int controlId = 0;
  int leftMode = 0;
  int rightMode = 0;
  int topMode = 0;
  int bottomMode = 0;
  bool clipOnErase = false;
  bool repaintOnMove = false;
  ItemRect rect;  // client coordinates
  double horizontalPosition = 0;
  double horizontalSize = 0;
  double verticalPosition = 0;
  double verticalSize = 0;
};

// The borders being dragged, from the sizing border code (1 left ... 8 bottom-right).
struct DraggedBorders {
  bool left = false, right = false, top = false, bottom = false;
  bool Any() const { return left || right || top || bottom; }
};
DraggedBorders BordersOfSizingCode(int code);

class AnchorSet {
 public:
  // Modes are taken modulo 16 and flags modulo 4 (bit 0 clip, bit 1 repaint). A control's second
  // registration replaces its first in place. Mode 3 takes the horizontal position fraction from
  // the control's present centre.
  void AddAnchor(int controlId, int flags, int leftMode, int rightMode, int topMode, int bottomMode,
                 const ItemRect& rect, int clientWidth, double hPosition, double hSize, double vPosition,
                 double vSize);
  // New rectangles (control id, rectangle) of the anchors that move, for the dragged borders;
  // initial, previous and now are client sizes. current gives a control's rectangle now.
  std::vector<std::pair<int, ItemRect>> Layout(const DraggedBorders& dragged, int initialWidth,
                                               int initialHeight, int previousWidth, int previousHeight,
                                               int width, int height,
                                               const std::function<ItemRect(int)>& current);
  const std::vector<ControlAnchor>& Anchors() const { return anchors_; }

 private:
  std::vector<ControlAnchor> anchors_;
};

}  // namespace kw::controls
