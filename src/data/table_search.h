// The binary search of the signal table and its index: over n sorted items with a comparison
// compare(i) of item i against the key (<0 item smaller, 0 equal, >0 item greater). Returns true
// with the match in position, or false with the insertion point (the key's lower bound).
#pragma once

#include <cstdint>

namespace kw::data {

template <class Compare>
bool SortedSearch(int64_t n, Compare compare, int32_t& position) {
  int64_t lo = 0;
  int64_t hi = n - 1;
  int64_t mid = (n - 1) / 2;  // an empty list starts at 0
  bool found = false;
  if (hi > 0) {
    do {
      const int c = compare(mid);
      if (c == 0) {
        found = true;
        break;
      }
      if (c > 0) {
        hi = mid - 1;
        if (hi < 0) hi = 0;
      } else {
        lo = mid + 1;
        if (lo >= n) lo = n - 1;
      }
      mid = (lo + hi) / 2;
    } while (lo < hi);
  }
  if (!found && mid < n) {
    const int c = compare(mid);
    if (c == 0) {
      found = true;
    } else if (c < 0) {
      ++mid;
    }
  }
  position = static_cast<int32_t>(mid);
  return found;
}

}  // namespace kw::data
