// Keeps registered controls tied to edges of their parent when the parent changes size: a
// control tied to an edge keeps its distance to it, tied to two opposite edges it stretches.
#pragma once

#include <vector>

namespace kw::controls {

struct ItemRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const ItemRect&) const = default;
};

enum ResizeFlag : int {
  RESIZE_LEFT = 1,
  RESIZE_RIGHT = 2,
  RESIZE_TOP = 4,
  RESIZE_BOTTOM = 8,
  RESIZE_HIDE = 16,  // hide when it does not fit
};

struct ItemPlacement {
  ItemRect rect;
  bool visible = true;
};

// Where an item registered at `registered` with flags goes for a client of width x height, the
// reference being referenceWidth x referenceHeight; current is where it is now.
ItemPlacement PlaceItem(int flags, const ItemRect& registered, const ItemRect& current, int width,
                        int height, int referenceWidth, int referenceHeight);

// The registrations of one window; handles are the caller's (a widget pointer in the Qt layer).
class CDlgItemResizer {
 public:
  struct Item {
    int flags = 0;
    void* handle = nullptr;
    ItemRect registered;
  };

  virtual ~CDlgItemResizer() = default;
  // Flags 0 registers nothing. The first registration takes the reference size when unknown.
  void AddItem(void* handle, int flags, const ItemRect& rect, int clientWidth, int clientHeight);
  // New places of every item, in registration order; current gives an item's rectangle now.
  // Nothing when minimised.
  template <typename Current>
  std::vector<ItemPlacement> ResizeItems(int clientWidth, int clientHeight, bool minimised, Current current) {
    if (referenceWidth_ == 0) referenceWidth_ = clientWidth;
    if (referenceHeight_ == 0) referenceHeight_ = clientHeight;
    std::vector<ItemPlacement> places;
    if (minimised) return places;
    for (const Item& item : items_)
      places.push_back(PlaceItem(item.flags, item.registered, current(item.handle), clientWidth,
                                 clientHeight, referenceWidth_, referenceHeight_));
    return places;
  }

  const std::vector<Item>& Items() const { return items_; }
  int ReferenceWidth() const { return referenceWidth_; }
  int ReferenceHeight() const { return referenceHeight_; }
  bool HasReference() const { return referenceWidth_ != 0 && referenceHeight_ != 0; }

 private:
  std::vector<Item> items_;
  int referenceWidth_ = 0;
  int referenceHeight_ = 0;
};

}  // namespace kw::controls
