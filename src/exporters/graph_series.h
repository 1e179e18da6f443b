// What both graph exports do before they write: every line's curves (one X and one Y curve of
// 101 points per instance: the whole GLOBAL signal, or each occurrence of the line's event
// sequence in each motion file its owner names), the extremes of every curve and line, and the
// axis ranges they give.
#pragma once

#include <string>
#include <vector>

#include "data/signal_selection.h"

class CProcessingLog;

namespace kw::exporters {

// The points of every curve.
inline constexpr int kGraphCurvePoints = 101;

struct GraphAxisRanges {
  float xMinimum = 0.0f;
  float xMaximum = 0.0f;
  float yMinimum = 0.0f;
  float yMaximum = 0.0f;
};

// Fills the X and Y curves of every line: X mapped onto 0 to 100 over its valid samples, Y as it
// is; a point next to a missing sample is missing. Y is read at the frames of its own rate when
// that differs from X's. Instances without a valid X or Y sample are skipped.
void CollectGraphSeriesCurves(std::vector<GraphLineSpec>& series);
// After CollectGraphSeriesCurves: true when some line has a curve. Each line without one is said
// in log, with the events of its sequence that no file of its owners has (a misspelt label); when
// no line has one, an "Error!" says nothing was written and the result is false.
bool GraphLinesHaveData(const std::vector<GraphLineSpec>& series, CProcessingLog& log);
// Stores every curve's and line's extremes (missing samples and NaN never count; an empty list
// has the maximum -999999 and the minimum 1e9) and returns the axis ranges; an EXPLICIT Y range
// with a limit text replaces that extreme of its line by the text's number.
GraphAxisRanges ComputeGraphAxisRanges(std::vector<GraphLineSpec>& series);
// (value - minimum) × 100 / (maximum - minimum); the value itself for an empty range.
float RescaleToPercent(float value, float minimum, float maximum);

// The letters of a table column counted from A = 0: A to Z, then AA, AB and so on.
std::string ColumnLetters(size_t column);

}  // namespace kw::exporters
