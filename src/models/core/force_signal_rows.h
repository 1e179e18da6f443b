// Lookups of the signal rows that the force assignment and the kinetics read.
#pragma once

#include <cstdint>
#include <string>

#include "data/signal_types.h"

class CDataTable;
class CRow;
class ZIdCapDataFile;

namespace kw::models {

// A row read at frame f: at the frame's first analog sample when the row holds the file's analog
// samples, at the frame otherwise; -999999 without a row.
struct FrameReader {
  const CRow* row = nullptr;
  int32_t step = 1;  // samples per frame in the row

  FrameReader() = default;
  FrameReader(const CRow* r, const ZIdCapDataFile& file);
  float At(int32_t frame, int32_t component) const;
};

// A platform's row of a type: the processed one first when asked, the ORIGINAL one otherwise.
const CRow* PlatformRow(CDataTable& table, const ZIdCapDataFile& file, const std::string& name, SignalType type,
                        bool processedFirst);

// A custom signal by type, folder and name; the folder decides between processed and not. Null for
// an empty name.
const CRow* NamedRow(CDataTable& table, const ZIdCapDataFile& file, SignalType type, const std::string& folder,
                     const std::string& name);

}  // namespace kw::models
