// Meta-command file headers from arbitrary text: the name and the parameter declarations.
#include <cstdint>
#include <string>

#include "pipeline/meta_command_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kw::pipeline::MetaCommandHeader header =
      kw::pipeline::ReadMetaCommandHeader(std::string(reinterpret_cast<const char*>(data), size));
  if (header.parameters.size() > kw::pipeline::kMaxMetaCommandParameters) __builtin_trap();
  return 0;
}
