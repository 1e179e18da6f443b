// The rows of a motion file built in memory: its tracked items' processed rows (its frame-number
// rows come from data/c3d/frame_rows.h).
#pragma once

#include <string>
#include <vector>

#include "data/signal_types.h"

class C3DFile;
class CDataTable;
class CRow;

namespace kw::importers {

// A row of the file in the table: a processed one in folder, holding the samples, at the point
// rate; null when the table holds that identity already.
CRow* AddFileRow(C3DFile& file, CDataTable& table, const std::string& signal, const std::string& folder,
                 SignalType type, bool processed, int components, std::vector<float> samples);

}  // namespace kw::importers
