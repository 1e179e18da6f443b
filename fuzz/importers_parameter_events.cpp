// The EVENT:LABELS, CONTEXTS and TIMES reader over a C3D file read from arbitrary bytes: never
// more events than the parameters' data holds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/event_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDataTable table;
  C3DFile file(std::span<const uint8_t>(data, size), &table, "input");
  kw::importers::ParameterEvents events;
  const bool same = kw::importers::ReadParameterEvents(file, events);
  if (same && (events.labels.size() != events.times.size() || events.contexts.size() != events.labels.size()))
    __builtin_trap();
  if (events.labels.size() > size || events.times.size() > size / 4 + 1) __builtin_trap();
  return 0;
}
