/*
 * Works out where the controls of a resizable dialog go while its borders are dragged. AddAnchor
 * records a rectangle and modes for each control; Layout picks one mode per axis from the dragged
 * borders, lets LayoutAxis compute the edges and returns only rectangles that differ. Stretching
 * and moving build on the stored rectangle and update it, while proportional and fractional modes
 * leave it alone and scale it from the initial client size.
 */
#include "controls/anchor_layout.h"

namespace kw::controls {

// The codes follow the WMSZ_ values of Windows. Any other code leaves all borders false, and
// Layout then returns no moves.
DraggedBorders BordersOfSizingCode(int code) {
  DraggedBorders d;
  switch (code) {
    case 1: d.left = true; break;
    case 2: d.right = true; break;
    case 3: d.top = true; break;
    case 4: d.left = d.top = true; break;
    case 5: d.right = d.top = true; break;
    case 6: d.bottom = true; break;
    case 7: d.left = d.bottom = true; break;
    case 8: d.right = d.bottom = true; break;
    default: break;
  }
  return d;
}

void AnchorSet::AddAnchor(int controlId, int flags, int leftMode, int rightMode, int topMode, int bottomMode,
                          const ItemRect& rect, int clientWidth, double hPosition, double hSize,
                          double vPosition, double vSize) {
  ControlAnchor a;
  a.controlId = controlId;
  // The double modulo keeps negative input in range: -1 becomes 15, which LayoutAxis treats as no
  // change, and 20 becomes 4.
  a.leftMode = ((leftMode % 16) + 16) % 16;
  a.rightMode = ((rightMode % 16) + 16) % 16;
  a.topMode = ((topMode % 16) + 16) % 16;
  a.bottomMode = ((bottomMode % 16) + 16) % 16;
  const int f = ((flags % 4) + 4) % 4;
  a.clipOnErase = f & 1;
  a.repaintOnMove = f & 2;
  a.rect = rect;
  a.horizontalPosition = hPosition;
  a.horizontalSize = hSize;
  a.verticalPosition = vPosition;
  a.verticalSize = vSize;
  // A control from 100 to 200 in a client 600 wide gets 300 * 0.5 / 600 = 0.25. At a width of 800
  // LayoutAxis puts its left edge at 200 - 50 = 150.
  if ((a.leftMode == 3 || a.rightMode == 3) && clientWidth != 0)
    a.horizontalPosition = (rect.left + rect.right) * 0.5 / clientWidth;
  for (ControlAnchor& existing : anchors_) {
    if (existing.controlId == controlId) {
      existing = a;
      return;
    }
  }
  anchors_.push_back(a);
}

namespace {

// One axis of one anchor. Returns false when the result must not be stored.
bool LayoutAxis(int mode, bool eitherProportional, int& nearEdge, int& farEdge, int currentNear,
                int currentFar, int change, int extent, int initialExtent, double position, double size) {
  const int growth = extent - initialExtent;
  switch (mode) {
    // When the other border of this axis is proportional, the stored rectangle still has its
    // earlier size, so the control's present edges are used to keep it from jumping back.
    case 0:
      if (eitherProportional) {
        nearEdge = currentNear;
        farEdge = currentFar;
        return false;
      }
      return true;
    case 1: farEdge += change; return true;
    case 2:
      nearEdge += change;
      farEdge += change;
      return true;
    case 3: {
      const int w = farEdge - nearEdge;
      nearEdge = static_cast<int>(extent * position - w * 0.5);
      farEdge = nearEdge + w;
      return true;
    }
    // Scaled from the stored edges each time, so rounding does not build up: 100 becomes 150 when
    // 600 grows to 900. The product is formed in long long to avoid int overflow.
    case 4:
      if (initialExtent != 0) {
        nearEdge = static_cast<int>(static_cast<long long>(nearEdge) * extent / initialExtent);
        farEdge = static_cast<int>(static_cast<long long>(farEdge) * extent / initialExtent);
      }
      return false;
    case 5: {
      const int w = farEdge - nearEdge;
      // The far edge comes first because it needs the old near edge. With edges 100 and 200,
      // growth 100, position 0.5 and size 0.25, it becomes 275 and the near edge 150.
      farEdge = static_cast<int>(nearEdge + position * growth + w + size * growth);
      nearEdge = nearEdge + static_cast<int>(position * growth);
      return false;
    }
    default: return true;
  }
}

// The near border goes first, but its mode 0 gives way to the far one. An axis with no dragged
// border gets mode 0.
int ChooseMode(bool nearDragged, int nearMode, bool farDragged, int farMode) {
  if (nearDragged && nearMode != 0) return nearMode;
  if (farDragged && farMode != 0) return farMode;
  return 0;
}

}  // namespace

std::vector<std::pair<int, ItemRect>> AnchorSet::Layout(const DraggedBorders& dragged, int initialWidth,
                                                        int initialHeight, int previousWidth,
                                                        int previousHeight, int width, int height,
                                                        const std::function<ItemRect(int)>& current) {
  std::vector<std::pair<int, ItemRect>> moves;
  if (!dragged.Any()) return moves;
  for (ControlAnchor& a : anchors_) {
    ItemRect r = a.rect;
    const ItemRect now = current(a.controlId);
    bool store = true;
    const int h = ChooseMode(dragged.left, a.leftMode, dragged.right, a.rightMode);
    const bool hProportional = a.leftMode == 4 || a.leftMode == 5 || a.rightMode == 4 || a.rightMode == 5;
    store &= LayoutAxis(h, hProportional, r.left, r.right, now.left, now.right, width - previousWidth, width,
                        initialWidth, a.horizontalPosition, a.horizontalSize);
    const int v = ChooseMode(dragged.top, a.topMode, dragged.bottom, a.bottomMode);
    const bool vProportional = a.topMode == 4 || a.topMode == 5 || a.bottomMode == 4 || a.bottomMode == 5;
    store &= LayoutAxis(v, vProportional, r.top, r.bottom, now.top, now.bottom, height - previousHeight,
                        height, initialHeight, a.verticalPosition, a.verticalSize);
    // One axis that returns false keeps the whole rectangle from being stored; the comparison is
    // then with the control's present place.
    const ItemRect& compare = store ? a.rect : now;
    if (r == compare) continue;
    moves.emplace_back(a.controlId, r);
    if (store) a.rect = r;
  }
  return moves;
}

}  // namespace kw::controls
