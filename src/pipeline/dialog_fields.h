// The write-back rule of a command dialog's number fields the user left alone: a parameter whose
// text the dialog cannot show as it stands (a '+' list, a number with more digits) keeps that text
// unless its value changed. (The fields themselves are read by their number rules: CommandForm.)
#pragma once

#include <string>

#include "core/number_text.h"

class CCommandBase;

namespace kw::pipeline {

// Writes value as a one-item integer list unless the parameter's text already reads as that value.
void SetIntUnlessSame(CCommandBase& command, const std::string& name, int value);
// Writes value as a one-item "%.6g" list unless the parameter's text already reads as that value.
void SetRealUnlessSame(CCommandBase& command, const std::string& name, float value);

}  // namespace kw::pipeline
