// The checks of a command dialog's number fields (the messages shown when a field is refused) and
// the write-back rule of fields the user left alone: a parameter whose text the dialog cannot show
// as it stands (a '+' list, a number with more digits) keeps that text unless its value changed.
#pragma once

#include <string>

#include "core/number_text.h"

class CCommandBase;

namespace kw::pipeline {

inline constexpr const char* kEnterIntegerMessage = "Enter an integer.";
inline constexpr const char* kEnterNumberMessage = "Enter a number.";

// An integer field: the value, or the message that refuses the text (not an integer, or outside
// [minimum, maximum] when checkRange is set: "Enter an integer between <min> and <max>.").
std::string ReadDialogInteger(const std::string& text, int& value, bool checkRange = false, int minimum = 0,
                              int maximum = 0);
// A number field: the value, or "Enter a number." for a text that is no plain decimal number the
// precision holds (a decimal comma, hexadecimal, nan, inf, letters).
std::string ReadDialogNumber(const std::string& text, double& value,
                             kw::core::NumberPrecision precision = kw::core::NumberPrecision::kDouble);
// The range message for the bounds given.
std::string IntegerRangeMessage(int minimum, int maximum);

// Writes value as a one-item integer list unless the parameter's text already reads as that value.
void SetIntUnlessSame(CCommandBase& command, const std::string& name, int value);
// Writes value as a one-item "%.6g" list unless the parameter's text already reads as that value.
void SetRealUnlessSame(CCommandBase& command, const std::string& name, float value);

}  // namespace kw::pipeline
