/*
 * Converts between numbers and edit text; 15 digits show 0.1 as "0.1", where 17 would expose its
 * binary rounding.
 */
#include "dialogs/value_text.h"

#include <cstdio>

#include "core/number_text.h"

namespace kw::dialogs {

std::string FormatDialogNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// Six digits shorten large values: 1234567 shows as "1.23457e+06".
std::string FormatDialogFloat(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

std::optional<double> ParseDialogNumber(const std::string& text) {
  return kw::core::TypedNumber(text, kw::core::NumberPrecision::kDouble);
}

}  // namespace kw::dialogs
