// Series resampled to a fixed number of points: linearly (optionally rescaled to 0 … 100), by a
// cubic spline through the valid samples, and one segment of a longer series by a spline that also
// uses the valid context around it (for time-normalised cycles). -999999 marks a missing sample;
// an output point within one sample of a missing sample is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// points (2 or more, or the input's length, which copies it) values at equal steps from the first
// sample to the last; with rescale every value v becomes (v − lowest) × 100 ÷ (highest − lowest)
// over the valid values (all missing for a flat series). The number of points written.
int32_t ResampleLinear(const std::vector<float>& input, int32_t points, bool rescale, std::vector<float>& output);
// The spline through the valid samples (at least 5) at points equal steps; slopes above 9.9e29
// give natural ends. The number written, 0 when not possible.
int32_t ResampleSpline(const std::vector<float>& input, int32_t points, float startSlope, float endSlope,
                       std::vector<float>& output);
// Samples s … e (0-based, inclusive) of the input at points equal steps, the spline running through
// the valid samples of the segment and of its context (see TrimToValidContext). points, or 0.
int32_t NormalizeSegmentSpline(const std::vector<float>& input, int32_t s, int32_t e, int32_t points,
                               float startSlope, float endSlope, std::vector<float>& output);
// Cuts the series to the segment s … e and the valid context around it: context ends at a run of
// more than 10 missing samples. s and e are moved with the cut. False only for an empty series.
bool TrimToValidContext(std::vector<float>& series, int32_t& s, int32_t& e);
// Replaces the searched text, searching again from the start after every replacement; the count.
// A replacement that holds the searched text would never end and is refused (0).
int32_t ReplaceAllFromStart(std::string& text, const std::string& searched, const std::string& replacement);
