// The table of built-in commands: what the catalogue registers, in registration order.
#pragma once

#include <cstddef>

namespace kw::pipeline {

struct CommandTableRow {
  const char* category;
  const char* names;  // script name first, then aliases, joined by '|'
  bool hidden;
  bool realTime;
};

extern const CommandTableRow kCommandTable[];
extern const size_t kCommandTableSize;

}  // namespace kw::pipeline
