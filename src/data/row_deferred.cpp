#include "data/row.h"

// Deferred samples are read by the table persistence; without it nothing can be loaded.
bool CRow::LoadDeferredData() { return false; }
