// The rate that sample times written as text give (a TIME column of signal text).
#pragma once

#include <cstddef>
#include <string_view>

namespace kw::core {

// The decimals a number cell writes: the digits after its decimal mark ("." or ","), 0 without one.
int WrittenDecimals(std::string_view cell);

// The rate of samples `intervals` apart whose first and last times are first and last, each time
// written with `decimals` decimals from a float: of the rates those times allow within their
// precision, the one of fewest decimals (a whole rate where one fits, as 1000; 2000.5 where no
// whole rate does), the nearest of those to what the times say. -1 without an interval or when the
// times do not increase.
double RateOfWrittenTimes(double first, double last, size_t intervals, int decimals);

}  // namespace kw::core
