// The sizes with which report items and graphs draw themselves in an item rectangle: the line
// width of their handles, the text size class, the tick-label font height and the four fractions
// of the rectangle that bound a graph's plot.
#pragma once

#include <cstdint>

namespace kw::reports {

struct ReportItemLayout {
  int32_t lineWidth = 0;
  // Fractions of the rectangle's width (right, left) and height (bottom, top), from its left and
  // top edges; 0 for a rectangle without width or height.
  double plotRight = 0.0;
  double plotLeft = 0.0;
  double plotBottom = 0.0;
  double plotTop = 0.0;
  int32_t textSizeClass = 2;  // 3 for items whose shorter side is below 4000 units
  int32_t fontHeight = 0;     // a character height (negative) in page units
};

// The rectangle in page units (y up: bottom below top); zoomPercent is taken as 100 when it is
// not positive; plotShare is the percentage of the rectangle given to the plot.
ReportItemLayout ComputeReportItemLayout(int32_t zoomPercent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         double plotShare);

}  // namespace kw::reports
