/*
 * Computes where a dialog item goes after a resize, from the edges it is tied to and the client's
 * growth since the reference size.
 */
#include "controls/dlg_item_resizer.h"

namespace kw::controls {

namespace {
// One axis: near/far edges of the item, their flags, and the growth of the client.
void PlaceAxis(bool nearTied, bool farTied, int registeredNear, int registeredFar, int currentSize,
               int growth, int& outNear, int& outFar) {
  // Tied to both edges the item stretches; tied to one it keeps its present size. With neither,
  // the outputs keep the current edges that PlaceItem put there beforehand.
  if (nearTied && farTied) {
    outNear = registeredNear;
    outFar = registeredFar + growth;
  } else if (farTied) {
    outFar = registeredFar + growth;
    outNear = outFar - currentSize;
  } else if (nearTied) {
    outNear = registeredNear;
    outFar = outNear + currentSize;
  }
}
}  // namespace

ItemPlacement PlaceItem(int flags, const ItemRect& registered, const ItemRect& current, int width,
                        int height, int referenceWidth, int referenceHeight) {
  ItemPlacement place;
  place.rect = current;
  PlaceAxis(flags & RESIZE_LEFT, flags & RESIZE_RIGHT, registered.left, registered.right,
            current.Width(), width - referenceWidth, place.rect.left, place.rect.right);
  PlaceAxis(flags & RESIZE_TOP, flags & RESIZE_BOTTOM, registered.top, registered.bottom,
            current.Height(), height - referenceHeight, place.rect.top, place.rect.bottom);
  if (flags & RESIZE_HIDE) {
    const ItemRect& r = place.rect;
    // An item that just touches the client border still counts as visible.
    place.visible = r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
  }
  return place;
}

void CDlgItemResizer::AddItem(void* handle, int flags, const ItemRect& rect, int clientWidth,
                              int clientHeight) {
  if (flags == 0) return;
  items_.push_back(Item{flags, handle, rect});
  // The first item registered with a non-zero client size fixes the reference; later items do not
  // change it, so they should be registered at that same size.
  if (referenceWidth_ == 0 || referenceHeight_ == 0) {
    referenceWidth_ = clientWidth;
    referenceHeight_ = clientHeight;
  }
}

}  // namespace kw::controls
