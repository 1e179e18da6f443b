// The checks and results of the small input dialogs, without the dialogs.
#pragma once

#include <string>
#include <vector>

namespace kw::controls {

inline constexpr int kInputIntegerMinimum = -9999999;
inline constexpr int kInputIntegerMaximum = 9999999;

// The integer box's OK: an empty message means accepted (value set). The range is checked on
// the leading integer; a text that is not a whole number is then refused.
std::string CheckIntegerInput(const std::string& text, int minimum, int maximum, int& value);
// The name box's OK against the names of the workspace's link models (exact comparison).
std::string CheckNewModelName(const std::string& name, const std::vector<std::string>& modelNames);
// The calibration box's OK: the model takes the calibration file's path as its name.
std::string CheckCalibrationModel(const std::string& calibrationFile,
                                  const std::vector<std::string>& modelNames);
// The text editor's result: every carriage return removed.
std::string RemoveCarriageReturns(const std::string& text);
// The metric name: the signal name directly followed by the typed text when asked for.
std::string ComposeMetricName(const std::string& typed, bool addAsSuffix, const std::string& signalName);

}  // namespace kw::controls
