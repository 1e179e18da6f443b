/*
 * Wraps samples already in memory as a row at the file's point rate and offers it to the table.
 */
#include "importers/frame_signals.h"

#include <memory>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"

namespace kw::importers {

CRow* AddFileRow(C3DFile& file, CDataTable& table, const std::string& signal, const std::string& folder,
                 SignalType type, bool processed, int components, std::vector<float> samples) {
  auto row = std::make_unique<CRow>(file.GetFileName(), signal, folder, type, processed ? 1 : 0);
  row->componentsStored = row->componentsUsed = components;
  row->samples = std::move(samples);
  row->rate = row->pointRate = file.GetPointRate();
  // A refused row is still owned here and is freed on return; release() lets an accepted one
  // outlive the call.
  if (!table.AddSignal(row.get())) return nullptr;
  return row.release();
}

}  // namespace kw::importers
