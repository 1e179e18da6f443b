/*
 * Decides whether a force platform's parameters can yield a force and words the reason when they
 * cannot. The checks run from the type through the channels, corners and origin to the calibration
 * matrix, and the first one that fails supplies the text; an empty string means that no fault was
 * found. A line for the user is then made for each run of neighbouring platforms that share the
 * same reason.
 */
#include "force/platform_rule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kw::force {

namespace {

// A plate lies in the laboratory: a corner further from its origin than this is no measurement
// (a float there no longer tells millimetres apart either).
constexpr double kFarthestCorner = 1000.0;
// Two corners closer than this are one point.
constexpr double kLeastCornerDistance = 0.001;
// The most a corner may lie off the plate's plane, as a part of the plate's longer diagonal.
constexpr double kMostTwist = 0.05;

// Coordinates are widened to double before they are subtracted and multiplied, so the small area
// and distance limits are not lost in float rounding.
struct Point {
  double x = 0, y = 0, z = 0;
};

Point PointOf(const float* c) { return {c[0], c[1], c[2]}; }
Point Minus(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point CrossOf(const Point& a, const Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double DotOf(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double LengthOf(const Point& a) { return std::sqrt(DotOf(a, a)); }

std::string Text(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string OrdinalNumber(int n) {
  // The last two digits are looked at first, because 11, 12 and 13 take "th": 21 gives "21st", but
  // 111 gives "111th".
  const int tens = n % 100, units = n % 10;
  const char* suffix = tens >= 11 && tens <= 13 ? "th" : units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

// The order of the tests matters: a NaN would slip through the later comparisons, and the area
// must be known to be above zero before the twist is divided by it.
std::string CornersFault(const float (&corners)[4][3]) {
  Point c[4];
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 3; ++j)
      if (!std::isfinite(corners[k][j])) return "corner " + std::to_string(k + 1) + " has a coordinate that is no number";
    c[k] = PointOf(corners[k]);
    const double distance = LengthOf(c[k]);
    if (distance > kFarthestCorner)
      return "corner " + std::to_string(k + 1) + " lies " + Text("%g", distance) +
             " m from the laboratory's origin, more than 1 km";
  }
  // Half the cross product of the diagonals is the quadrilateral's area.
  const Point first = Minus(c[2], c[0]), second = Minus(c[3], c[1]);
  // The diagonals join corners 1 to 3 and 2 to 4, so the corners must run round the plate. For 0.6
  // by 0.4 the cross product has length 0.48 and the area is 0.24. A rectangle listed crosswise
  // has parallel "diagonals" and an area of 0, and is refused below.
  const Point normal = CrossOf(first, second);
  const double area = 0.5 * LengthOf(normal);
  // And the axes the force is turned by (corner 3 to corners 4 and 2).
  if (!(area >= 1e-6) || !CornersGiveAxes(FromFloats(corners[1]), FromFloats(corners[2]), FromFloats(corners[3])))
    return "they are at one place or on one line";
  // The area alone does not show this: with corners 1 and 2 at one point the rest still form a
  // triangle.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      if (LengthOf(Minus(c[a], c[b])) < kLeastCornerDistance)
        return "corners " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " are one point";
  // Each corner's distance from the plane through the centre across both diagonals.
  const Point centre{(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4,
                     (c[0].z + c[1].z + c[2].z + c[3].z) / 4};
  const double diagonal = std::max(LengthOf(first), LengthOf(second));
  double twist = 0.0;
  // The normal's length is 2 * area, so the division turns the product into metres. Lifting one
  // corner of a flat 0.6 by 0.4 plate by 0.04 puts every corner about 0.01 off the middle plane,
  // within the limit of about 0.036.
  for (const Point& corner : c) twist = std::max(twist, std::fabs(DotOf(Minus(corner, centre), normal)) / (2.0 * area));
  if (twist > kMostTwist * diagonal)
    return "they lie up to " + Text("%.3g", twist) + " m off one plane, more than a twentieth of the plate's diagonal";
  return {};
}

// The cap bounds the walk over the platform's channel list in PlatformFault, where 0 means that
// the type is unknown.
int PlatformChannelCount(int type) {
  return std::min(12, GetForcePlatformChannelCount(0, type));
}

std::string PlatformFault(const CForceItem& platform, int analogChannels) {
  // A fault recorded earlier in the platform takes precedence over everything tested here.
  if (!platform.parameterFault.empty()) return platform.parameterFault;
  const int type = platform.type;
  const int channels = PlatformChannelCount(type);
  if (type == -1) return "FORCE_PLATFORM:TYPE gives no type";
  // Shown as an unsigned 16-bit number: a type of -2 reads 65534. The value -1 has its own message
  // above.
  if (channels == 0) return "the type " + std::to_string(static_cast<uint16_t>(type)) + " is no platform type";
  std::vector<std::string> labels;
  GetForcePlatformChannelLabels(type, labels);
  for (int k = 0; k < channels; ++k) {
    const int channel = platform.channels[k];
    if (ChannelInFile(channel, analogChannels)) continue;
    // A type without a label for this position falls back to the number, for example "channel 3,
    // the 3rd of FORCE_PLATFORM:CHANNEL, is none (0)".
    const std::string which = static_cast<size_t>(k) < labels.size() && !labels[static_cast<size_t>(k)].empty()
                                  ? "the " + labels[static_cast<size_t>(k)] + " channel"
                                  : "channel " + std::to_string(k + 1);
    return which + ", the " + OrdinalNumber(k + 1) + " of FORCE_PLATFORM:CHANNEL, is " +
           (channel < 1 ? std::string("none (") + std::to_string(channel) + ")"
                        : std::to_string(channel) + ", and the file has " + std::to_string(analogChannels) +
                              " analog channel" + (analogChannels == 1 ? "" : "s"));
  }
  const std::string corners = CornersFault(platform.corners);
  if (!corners.empty()) return "FORCE_PLATFORM:CORNERS carry no plate: " + corners;
  for (float v : platform.origin)
    if (!std::isfinite(v)) return "FORCE_PLATFORM:ORIGIN holds a value that is no number";
  // The sensors' origin lies by the plate: one further off than a corner may lie is no measurement
  // (it would put the centre of pressure as far off).
  if (const double distance = LengthOf(PointOf(platform.origin)); distance > kFarthestCorner)
    return "FORCE_PLATFORM:ORIGIN lies " + Text("%g", distance) + " m from the plate's centre, more than 1 km";
  // Types without a calibration matrix have no rows or columns here and skip these tests.
  const int rows = ForcePlatformTypeMatrixRows(type), columns = ForcePlatformTypeMatrixColumns(type);
  if (rows > 0 && columns > 0) {
    bool any = false;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        // Rows are 12 entries apart however many columns the type uses, so row 1, column 2 is
        // entry 14.
        const float v = platform.calMatrix[12 * r + c];
        if (!std::isfinite(v))
          return "FORCE_PLATFORM:CAL_MATRIX holds a value that is no number in the " + std::to_string(rows) + " x " +
                 std::to_string(columns) + " calibration matrix";
        any = any || v != 0.0f;
      }
    if (!any)
      return "FORCE_PLATFORM:CAL_MATRIX holds nothing but zeros in the " + std::to_string(rows) + " x " +
             std::to_string(columns) + " calibration matrix";
  }
  return {};
}

std::vector<std::string> PlatformFaultLines(const CForceItems& platforms, int analogChannels) {
  std::vector<std::string> lines;
  // The count in use may exceed the stored items, and the smaller of the two keeps the indexing in
  // range.
  const int count = std::min<int>(platforms.used, static_cast<int>(platforms.items.size()));
  for (int first = 0; first < count;) {
    const std::string reason = PlatformFault(platforms.items[static_cast<size_t>(first)], analogChannels);
    int last = first;
    // Runs are joined by comparing the full text, so two platforms whose messages differ in a
    // single number get separate lines. If the second and third share a reason, the line starts
    // with "FP2 to FP3 give no force".
    while (last + 1 < count && PlatformFault(platforms.items[static_cast<size_t>(last + 1)], analogChannels) == reason)
      ++last;
    // Neighbours without a fault also form a run, which is passed over without a line.
    if (!reason.empty()) {
      const bool one = first == last;
      lines.push_back("FP" + std::to_string(first + 1) + (one ? "" : " to FP" + std::to_string(last + 1)) +
                      (one ? " gives no force (its samples are missing): " : " give no force (their samples are missing): ") +
                      reason);
    }
    first = last + 1;
  }
  return lines;
}

}  // namespace kw::force
