/*
 * Derives an item's drawing measures from its rectangle, the zoom and the plot share in a single
 * pass with no state kept between calls; the shorter side sets line width, text class and font
 * height.
 */
#include "reports/item_layout.h"

#include <cmath>
#include <cstdlib>

#include "numerics/interpolation.h"
#include "reports/report_surface.h"

namespace kw::reports {

ReportItemLayout ComputeReportItemLayout(int32_t zoomPercent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         double plotShare) {
  ReportItemLayout layout;
  const int64_t p = zoomPercent > 0 ? zoomPercent : 100;
  // Widened before the subtraction, so edges far apart cannot overflow 32 bits.
  const int64_t w = static_cast<int64_t>(right) - left;
  const int64_t h = static_cast<int64_t>(bottom) - top;
  int64_t s = 0;
  int64_t d = 0;
  // d keeps the sign of the shorter side: a 6000 by -3000 rectangle gives s 3000, d -3000 and a
  // line width of 90.
  if (std::llabs(h) >= std::llabs(w)) {
    s = std::llabs(w);
    d = w;
  } else {
    s = std::llabs(h);
    d = h;
  }
  layout.lineWidth = std::abs(RoundHalfAwayD(0.03 * static_cast<double>(d)));
  layout.textSizeClass = s < 4000 ? 3 : 2;

  const double b = plotShare;
  const double f1 = static_cast<float>((100.0 - b) / 100.0);
  const int64_t q1 = (100 * s) / (5 * p);
  const int64_t t1 = ((q1 + 128) * p) / 100;
  const int64_t t2 = (128 * p) / 100;
  const int64_t q2 = (100 * s) / (10 * p);
  const double l1 = std::trunc((128.0 + 280.0 * f1 + static_cast<double>(q2)) * static_cast<double>(p) / 100.0);
  const double l2 = std::trunc((200.0 + 280.0 * f1 + static_cast<double>(q2)) * static_cast<double>(p) / 100.0);
  const double wd = static_cast<double>(w);
  const double hd = static_cast<double>(h);
  const double wm = (wd - wd * b / 100.0) * 0.5;
  const double hm = std::fabs(hd - hd * b / 100.0) * 0.5;
  if (w != 0) {
    layout.plotLeft = (wm + static_cast<double>(t1)) / wd;
    layout.plotRight = (wd - wm - static_cast<double>(t2)) / wd;
  }
  // With y up h is negative, so the positive hm and l2 pull the bottom inwards: h -3000, share 70
  // and zoom 100 give (-3000 + 450 + 584) / -3000, about 0.655.
  if (h != 0) {
    layout.plotTop = std::fabs((hm + l1) / hd);
    layout.plotBottom = std::fabs((hd + hm + l2) / hd);
  }
  // At zoom 100 a side of 6000 counts as 3700; 100 more makes 3800 and a font height of -304.
  const int64_t capped = s / p > 37 ? 37 * p : s;
  const float sum = static_cast<float>(capped + 10000 / p);
  layout.fontHeight = RoundHalfAwayD(-12.0 * static_cast<double>(sum) / 150.0);
  return layout;
}

}  // namespace kw::reports
