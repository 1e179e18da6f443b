// The frame-number signals every motion file built in memory carries, and the processed rows of
// its tracked items.
#pragma once

#include <string>
#include <vector>

#include "data/signal_types.h"

class C3DFile;
class CDataTable;
class CRow;

namespace kw::importers {

// FRAMES (1 ... N), TIME ((i - 1) / r) and ANALOGTIME (k / (s r) + (i - 1) / r at (i - 1) s + k)
// of the file's N frames, r its point rate and s its analog samples per frame; unprocessed rows
// without a folder.
void AddFrameSignals(C3DFile& file, CDataTable& table);
// A row of the file in the table: a processed one in folder, holding the samples, at the point
// rate; null when the table holds that identity already.
CRow* AddFileRow(C3DFile& file, CDataTable& table, const std::string& signal, const std::string& folder,
                 SignalType type, bool processed, int components, std::vector<float> samples);

}  // namespace kw::importers
