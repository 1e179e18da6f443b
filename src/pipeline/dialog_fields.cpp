#include "pipeline/dialog_fields.h"

#include "core/number_text.h"
#include "pipeline/command_base.h"

namespace kw::pipeline {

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
