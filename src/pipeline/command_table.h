// The table of built-in commands: what the catalogue registers, in registration order.
#pragma once

#include <cstddef>

namespace kw::pipeline {

struct CommandTableRow {
  const char* category;
  const char* names;  // script name first, then aliases, joined by '|'
  bool hidden;
  bool realTime;
  // What the command writes: the parameter that names the file (or, for the tool exports that name
  // their files after the trial, the folder; for the repairs that write a copy named after their
  // source, the source); "" for a command that writes a file it names itself
  // (the report's PDF beside the trial, the workspace's own file, a session's exchange file); null
  // for a command that writes no file, or none but its trial back into place (Update C3D File).
  // Every writer refuses to replace a file the workspace has open or the program has read.
  const char* output = nullptr;
  // For a command outside "File Open/Import" that reads a file another program writes (the trial's
  // own C3D file aside): the parameter that names the file or switches its reading on; "" for a
  // file found beside the trial by its name. Null for none. Every such reader keeps the readers'
  // rules, as the File Open/Import commands do.
  const char* input = nullptr;
};

extern const CommandTableRow kCommandTable[];
extern const size_t kCommandTableSize;

}  // namespace kw::pipeline
