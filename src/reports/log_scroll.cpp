/*
 * Converts content sizes from logical units to device pixels and works out where a scroll command
 * leads. The functions keep no state; the caller holds the position and passes it in with the
 * steps and the limit.
 */
#include "reports/log_scroll.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "numerics/interpolation.h"

namespace kw::reports {

int32_t LogicalToPixels(int32_t logical, int32_t pixelsPerInch) {
  // The product is formed in double, so large contents do not overflow: 500 units at 96 pixels per
  // inch give 500 * 96 / 1000 = 48.
  return std::abs(RoundHalfAwayD(static_cast<double>(logical) * pixelsPerInch / kScreenUnitsPerInch));
}

LogScrollSizes ComputeLogScrollSizes(int32_t width, int32_t height, int32_t pixelsPerInchX, int32_t pixelsPerInchY) {
  LogScrollSizes sizes;
  sizes.totalLogical = {width, height};
  const PagePoint pageLogical{width / 2, height / 2};
  const PagePoint lineLogical{width / 100, height / 100};
  sizes.totalDevice = {LogicalToPixels(width, pixelsPerInchX), LogicalToPixels(height, pixelsPerInchY)};
  sizes.pageDevice = {LogicalToPixels(pageLogical.x, pixelsPerInchX), LogicalToPixels(pageLogical.y, pixelsPerInchY)};
  sizes.lineDevice = {LogicalToPixels(lineLogical.x, pixelsPerInchX), LogicalToPixels(lineLogical.y, pixelsPerInchY)};
  // The page steps must be settled first, because the line steps fall back on them.
  if (sizes.pageDevice.x == 0) sizes.pageDevice.x = sizes.totalDevice.x / 10;
  if (sizes.pageDevice.y == 0) sizes.pageDevice.y = sizes.totalDevice.y / 10;
  if (sizes.lineDevice.x == 0) sizes.lineDevice.x = sizes.pageDevice.x / 10;
  if (sizes.lineDevice.y == 0) sizes.lineDevice.y = sizes.pageDevice.y / 10;
  return sizes;
}

int32_t ScrollTarget(ScrollCode code, int32_t position, int32_t lineStep, int32_t pageStep, int32_t thumb,
                     int32_t limit) {
  // Widened to 64 bits so that adding a step near the 32-bit limit cannot overflow before the
  // clamp.
  int64_t target = position;
  switch (code) {
    case ScrollCode::kLineUp: target -= lineStep; break;
    case ScrollCode::kLineDown: target += lineStep; break;
    case ScrollCode::kPageUp: target -= pageStep; break;
    case ScrollCode::kPageDown: target += pageStep; break;
    case ScrollCode::kThumbTrack: target = thumb; break;
    case ScrollCode::kTop: target = 0; break;
    // The clamp below turns this into the limit.
    case ScrollCode::kBottom: target = std::numeric_limits<int32_t>::max(); break;
    case ScrollCode::kOther: break;
  }
  // A negative limit counts as 0, which also keeps the clamp's bounds in order.
  return static_cast<int32_t>(std::clamp<int64_t>(target, 0, std::max(limit, 0)));
}

}  // namespace kw::reports
