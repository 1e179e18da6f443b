// Whether a processing log that ends leaves the storage of its lines' texts to the next log (it
// does unless switched off). A process that checks that each piece of work frees what it allocated
// (a fuzz target) switches it off.
#pragma once

namespace kw::core {

void SetEndedLogStorageKept(bool kept);

}  // namespace kw::core
