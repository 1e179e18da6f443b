#pragma once

// Statistics across signal rows: frame-by-frame mean and standard deviation of equally sampled rows,
// and statistics of the samples inside event-bounded windows (one value per component or per window).

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "data/signal_statistics.h"

class CRow;
class IMotionFileInfo;

// The motion file's event-window search; the motion-file layer installs it. Each call that returns true
// yields the next window, from an occurrence of the start event to the following end event; the times
// it returns are passed to the next call (both -1 at first).
class IEventWindowSearch {
 public:
  virtual ~IEventWindowSearch() = default;
  virtual bool GetEventBoundedTimes(const std::string& endEvent, float& startTime, IMotionFileInfo& file,
                                    const std::string& startEvent, float& endTime) = 0;
};

namespace kw::data {
// Installs the search (not owned) and returns the previous one; without one no event window is found.
IEventWindowSearch* SetEventWindowSearch(IEventWindowSearch* search);
}  // namespace kw::data

using ConstRowList = std::span<const CRow* const>;

// Frame-by-frame mean of the valid samples of the rows (frames and components of the first row).
void ComputeMeanSignal(ConstRowList rows, CRow& result);
// Frame-by-frame sample standard deviation around the mean row made by ComputeMeanSignal.
void ComputeMeanAndStdDevSignal(ConstRowList rows, CRow& stdDevResult, const CRow& meanRow);

// Pools the valid samples of every row inside its windows into one accumulator per component.
bool CollectWindowStatistics(std::vector<SignalStatistics>& statistics, ConstRowList rows,
                             const std::string& startText, const std::string& endText);
void ComputeWindowMaximum(const std::string& startText, ConstRowList rows, CRow& result,
                          const std::string& endText);
void ComputeWindowMinimum(const std::string& startText, ConstRowList rows, CRow& result,
                          const std::string& endText);
void ComputeWindowMean(const std::string& startText, ConstRowList rows, CRow& result,
                       const std::string& endText);
void ComputeWindowMedian(const std::string& startText, ConstRowList rows, CRow& result,
                         const std::string& endText);
void ComputeWindowStdDev(const std::string& startText, ConstRowList rows, CRow& result,
                         const std::string& endText);
// The same, a deviation beyond a float's range stored as missing (kw::data::StoredFloat) and
// counted in beyond, when given.
void ComputeWindowStdDevCounted(const std::string& startText, ConstRowList rows, CRow& result, const std::string& endText,
                         std::size_t* beyond);

// One value per component and window, grouped by component, computed in double; exact, when
// given, receives the values before they are stored as floats, in the same order. A value beyond a
// float's range is stored as missing (kw::data::StoredFloat) and counted in beyond, when given.
void ComputeWindowRms(const std::string& startText, const std::string& endText, CRow& result,
                      const CRow& source, std::vector<double>* exact = nullptr, std::size_t* beyond = nullptr);
void ComputeWindowSum(const std::string& startText, const std::string& endText, CRow& result,
                      const CRow& source, std::vector<double>* exact = nullptr, std::size_t* beyond = nullptr);
void ComputeWindowIntegral(const std::string& endText, CRow& result, const CRow& source,
                           const std::string& startText, std::vector<double>* exact = nullptr,
                           std::size_t* beyond = nullptr);
