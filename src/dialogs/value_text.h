// The number edits of the small value dialogs: what they show and what OK accepts.
#pragma once

#include <optional>
#include <string>

namespace kw::dialogs {

inline constexpr const char* kEnterNumber = "Please enter a number.";

// "%g" of the value.
std::string FormatDialogNumber(double value);
// A finite decimal number with optional blanks around it; nothing for any other text.
std::optional<double> ParseDialogNumber(const std::string& text);

}  // namespace kw::dialogs
