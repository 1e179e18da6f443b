// The number edits of the small value dialogs: what they show and what OK accepts.
#pragma once

#include <optional>
#include <string>

namespace kw::dialogs {

inline constexpr const char* kEnterNumber = "Please enter a number.";

// The value with 15 significant digits ("%.15g"), as a double edit shows it.
std::string FormatDialogNumber(double value);
// The value with 6 significant digits ("%g"), as a float edit shows it.
std::string FormatDialogFloat(float value);
// A finite decimal number with optional blanks around it; nothing for any other text.
std::optional<double> ParseDialogNumber(const std::string& text);

}  // namespace kw::dialogs
