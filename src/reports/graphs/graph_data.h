// Helpers shared by the 2D graph's range, drawing and picking code: signal lookup, sample runs
// within a row, the time-axis rules and the limits a redraw maps with.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "reports/graphs/graph2d.h"

class CRow;
class ZIdCapDataFile;

namespace kw::reports::graphs {

inline constexpr float kMissing = -999999.0f;
// A sample that is neither missing nor NaN.
inline bool IsValidSample(float v) { return v != kMissing && !std::isnan(v); }
// A sample that is missing or NaN.
inline bool IsMissingSample(float v) { return !IsValidSample(v); }
inline constexpr float kUnsetMinimum = 1e9f;
inline constexpr float kUnsetMaximum = -1e9f;

// The signal of an axis in the workspace signal table (the reference's own file, or the key).
CRow* FindGraphRow(const GraphSignalRef& ref);
CRow* FindGraphRow(const std::string& fileKey, const GraphSignalRef& ref);
// Floats per frame and frames of a row (0 for a null row).
int32_t FloatsPerFrame(const CRow* row);
int32_t FrameCountOf(const CRow* row);
bool HasSamples(const CRow* row);

// "TIME" or "ANALOGTIME".
bool IsTimeAxisName(const std::string& name);
// The frame axis "FRAMES" of a curve of an analog-rate type (ANALOG, FORCE, COFP, FREEMOMENT) is
// the analog time base "ANALOGTIME": each name changed in place, X first.
void NameAnalogTimeAxes(SignalType xType, std::string& xName, SignalType yType, std::string& yName);
// A curve cut to an event range on an automatic or explicit time axis is read from the start of
// its time row.
bool IsRangeRelativeTime(int32_t scaleKind, const std::string& signalName, const std::string& startEvent);

// The open motion file of a name (read in when only indexed); null when none.
ZIdCapDataFile* FindMotionFile(const std::string& name);
// Whether the name is among the open motion files, without reading anything.
ZIdCapDataFile* FindSortedMotionFile(const std::string& name);

// count samples stride floats apart from first; count shrinks so that every sample lies in the row.
struct SampleRun {
  const float* first = nullptr;
  int32_t count = 0;
  int32_t stride = 1;
  float At(int32_t k) const { return first[static_cast<size_t>(k) * static_cast<size_t>(stride)]; }
};
// The samples of frames first .. first + count - 1 (1-based) of a component with the stride.
SampleRun MakeRun(const CRow* row, int32_t firstFrame, int32_t count, int32_t stride, int32_t component);
// The frame window of a curve on one axis, as the range computations take it.
SampleRun CurveWindow(const CRow* row, int32_t step, int32_t first, int32_t count, int32_t clipFirst,
                      int32_t component);
// The element of a run, or its last sample past the end (missing for an empty run).
float RunValueOrLast(const SampleRun& run, int32_t k);

// The smallest a - b and the largest a + b over the samples of two runs (missing and NaN
// skipped); +1e9 and -1e9 when none count.
float MinOfStridedDifference(const SampleRun& a, const SampleRun& b);
float MaxOfStridedSum(const SampleRun& a, const SampleRun& b);

// A value normalised to 0..100 with the range of its axis.
float Normalise(float value, float minimum, float maximum);

// Widens equal axis limits by 0.1 each way for the duration of a redraw or a lookup, so that no
// mapping divides by a zero range; the stored limits come back afterwards.
class DrawLimitsGuard {
 public:
  explicit DrawLimitsGuard(Graph2D& graph);
  ~DrawLimitsGuard();
  DrawLimitsGuard(const DrawLimitsGuard&) = delete;
  DrawLimitsGuard& operator=(const DrawLimitsGuard&) = delete;

 private:
  Graph2D& graph_;
  float xMax_, xMin_, yMax_, yMin_;
};

// True for a LINK_MODEL_BASED row that no command of the recalc pipeline makes (no RESULT_NAME
// equal to its name, letter case ignored).
bool IsLinkModelSignalWithoutRecalc(const CRow& row);

// "#rrggbb" of a colour stored as 0x00BBGGRR.
std::string SvgColour(int32_t stored);
// The SVG attribute of a pen style: dashes for 1..4, zero opacity for 5, empty otherwise.
const char* SvgDashText(int32_t penStyle);

}  // namespace kw::reports::graphs
