#include "commands/signal_filter/window_filters.h"

#include <cmath>

#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/row.h"
#include "pipeline/parameter_numbers.h"

using namespace kw::commands;

CCommandSignalWindowFilterBase::CCommandSignalWindowFilterBase(Statistic statistic) : statistic_(statistic) {
  AddParameter("NUM_WINDOW_FRAMES", PARAM_TEXT, "3", true);
  // A number or an expression; ProcessSignal rounds it and refuses one that is no odd count from 3.
  DescribeNumber("NUM_WINDOW_FRAMES", kw::pipeline::RealNumber().OrExpression());
  valueLabel = "Num Window Frames";
  usesValue = true;
  perComponent = false;
  derivedResultType = false;
  guardsEmptySelection = true;
}

bool CCommandSignalWindowFilterBase::ProcessSignal(CRow& result, const CRow& source, float, float, int32_t,
                                                   CGenerateSignalParameters& settings, CProcessingLog& log) {
  const float v = settings.value;
  // The window's own line, then one naming the parameter and its text (the run counts the refusal).
  const auto refuse = [&](const std::string& line, int32_t window) {
    log.AddString(line, LOG_ERROR);
    log.AddString(kw::pipeline::NumberRefusalLine("NUM_WINDOW_FRAMES", GetValue("NUM_WINDOW_FRAMES"),
                                                  FormatStdString("which gives a window of %d frames", window),
                                                  "nothing was computed for " + source.fileName),
                  LOG_ERROR);
    return false;
  };
  if (!std::isfinite(v) || std::fabs(v) > static_cast<float>(kMaximumCount)) {
    log.AddString(FormatStdString("\tError! NUM_WINDOW_FRAMES must not be greater than %d", kMaximumCount),
                  LOG_ERROR);
    return false;
  }
  const int32_t window = RoundToInt(v);
  if (window < 3) return refuse("\tWarning! NUM_WINDOW_FRAMES must be greater than or equal to 3", window);
  if (window % 2 == 0) return refuse("\tWarning! NUM_WINDOW_FRAMES must be an ODD number", window);
  result.history.push_back(MakeProcessingStep(*this));
  switch (statistic_) {
    case Statistic::Average:
      result.MovingAverage(source, window);
      break;
    case Statistic::Median:
      result.MovingMedian(source, window);
      break;
    case Statistic::Rms:
      result.MovingRms(source, window);
      break;
  }
  return true;
}

CCommandSignalAverageFilter::CCommandSignalAverageFilter()
    : CCommandSignalWindowFilterBase(Statistic::Average) {
  SetNames({"Average_Filter"});
  Description =
      "Compute an average signal. The value of the resulting signal at each point is the average of the "
      "values in "
      "the window.";
}
std::unique_ptr<CCommandBase> CCommandSignalAverageFilter::CreateInstance() const {
  return std::make_unique<CCommandSignalAverageFilter>();
}

CCommandSignalMedianFilter::CCommandSignalMedianFilter() : CCommandSignalWindowFilterBase(Statistic::Median) {
  SetNames({"Median_Filter"});
  Description =
      "The median filter replaces the value of the center of the window with the median value in the window.";
}
std::unique_ptr<CCommandBase> CCommandSignalMedianFilter::CreateInstance() const {
  return std::make_unique<CCommandSignalMedianFilter>();
}

CCommandSignalMovingRMS::CCommandSignalMovingRMS() : CCommandSignalWindowFilterBase(Statistic::Rms) {
  SetNames({"Moving_RMS"});
  Description = "Generate a linear envelope of a signal using by calculating the RMS of a moving window.";
}
std::unique_ptr<CCommandBase> CCommandSignalMovingRMS::CreateInstance() const {
  return std::make_unique<CCommandSignalMovingRMS>();
}
