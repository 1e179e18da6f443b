// Scrolling of the report and graph views in logical units: thousandths of an inch on screen
// (twips on the printer), y up. The content size, page step and line step in logical units and
// their device-pixel equivalents, and the scroll steps of the scroll bars and the wheel.
#pragma once

#include <cstdint>

#include "reports/report_surface.h"

namespace kw::reports {

inline constexpr int32_t kScreenUnitsPerInch = 1000;
inline constexpr int32_t kPrinterUnitsPerInch = 1440;

struct LogScrollSizes {
  PagePoint totalLogical;
  PagePoint totalDevice;
  PagePoint pageDevice;
  PagePoint lineDevice;
};

// The sizes of a content of width × height logical units on a screen of the given pixels per
// inch: page step half, line step a hundredth of the content; a device page step of 0 becomes a
// tenth of the device total and a device line step of 0 a tenth of the device page step.
LogScrollSizes ComputeLogScrollSizes(int32_t width, int32_t height, int32_t pixelsPerInchX, int32_t pixelsPerInchY);

// Logical units to device pixels on an axis (negative results made positive).
int32_t LogicalToPixels(int32_t logical, int32_t pixelsPerInch);

enum class ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kThumbTrack, kTop, kBottom, kOther };

// The position a scroll code moves to, clamped to 0 .. limit.
int32_t ScrollTarget(ScrollCode code, int32_t position, int32_t lineStep, int32_t pageStep, int32_t thumb,
                     int32_t limit);

}  // namespace kw::reports
