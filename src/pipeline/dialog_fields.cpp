#include "pipeline/dialog_fields.h"

#include <cerrno>
#include <cstdlib>

#include "core/number_text.h"
#include "pipeline/command_base.h"

namespace kw::pipeline {

namespace {
std::string FieldText(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
}  // namespace

std::string IntegerRangeMessage(int minimum, int maximum) {
  return "Enter an integer between " + std::to_string(minimum) + " and " + std::to_string(maximum) + ".";
}

std::string ReadDialogInteger(const std::string& text, int& value, bool checkRange, int minimum, int maximum) {
  const std::string t = FieldText(text);
  if (t.empty()) return kEnterIntegerMessage;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(t.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return kEnterIntegerMessage;
  if (checkRange && (parsed < minimum || parsed > maximum)) return IntegerRangeMessage(minimum, maximum);
  value = static_cast<int>(parsed);
  return {};
}

std::string ReadDialogNumber(const std::string& text, double& value, kw::core::NumberPrecision precision) {
  double parsed = 0.0;
  if (kw::core::ReadNumberIn(FieldText(text), precision, parsed) != kw::core::NumberReading::kFits)
    return kEnterNumberMessage;
  value = parsed;
  return {};
}

void SetIntUnlessSame(CCommandBase& command, const std::string& name, int value) {
  const std::string current = command.GetValue(name);
  // The number the parameter's text is, as its rule reads it ("1e1" stays when the field holds 10).
  if (!current.empty() && command.GetIntValue(name) == value) return;
  command.SetIntListValue(name, {value});
}

void SetRealUnlessSame(CCommandBase& command, const std::string& name, float value) {
  const std::string current = command.GetValue(name);
  if (!current.empty() && command.GetDoubleValue(name) == value) return;
  command.SetDoubleListValue(name, {value});
}

}  // namespace kw::pipeline
