/*
 * Decides whether text typed into an input dialog is acceptable and prepares texts the dialogs
 * hand back. The checks answer through their return value: an empty string accepts, anything else
 * is the message to show. No state is kept between calls, so the rules can run without a dialog.
 */
#include "controls/input_rules.h"

#include <algorithm>
#include <cctype>

#include "core/number_text.h"
#include "core/strings.h"

namespace kw::controls {

namespace {
// Takes a copy because trimming changes it. After an optional sign at least one digit must remain:
// " -12 " passes, while "", "+" and "1.5" fail.
bool IsWholeNumber(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i >= text.size()) return false;
  return std::all_of(text.begin() + static_cast<long>(i), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}
const char* const kModelExists = "There is already a model with that name!\n\nPlease enter a new model name.";
}  // namespace

std::string CheckIntegerInput(const std::string& text, int minimum, int maximum, int& value) {
  // not the number rule: the value is taken only when the whole text is digits (IsWholeNumber below)
  int leading = kw::core::ParseIntPrefix(text);
  // The range comes first: with limits 0 to 10, "12x" gets the range message and "5x" goes on to
  // the whole-number check. A refused text leaves value untouched.
  if (leading < minimum || leading > maximum)
    return FormatStdString("Value must be between %d and %d!", minimum, maximum);
  if (!IsWholeNumber(text)) return "Please enter an integer.";
  value = leading;
  return {};
}

std::string CheckNewModelName(const std::string& name, const std::vector<std::string>& modelNames) {
  if (name.empty()) return "Please enter a new model name.";
  if (std::find(modelNames.begin(), modelNames.end(), name) != modelNames.end()) return kModelExists;
  return {};
}

std::string CheckCalibrationModel(const std::string& calibrationFile,
                                  const std::vector<std::string>& modelNames) {
  if (calibrationFile.empty()) return "Please enter a standing calibration file name.";
  if (std::find(modelNames.begin(), modelNames.end(), calibrationFile) != modelNames.end())
    return kModelExists;
  return {};
}

std::string RemoveCarriageReturns(const std::string& text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != '\r'; });
  return out;
}

std::string ComposeMetricName(const std::string& typed, bool addAsSuffix, const std::string& signalName) {
  return addAsSuffix ? signalName + typed : typed;
}

}  // namespace kw::controls
