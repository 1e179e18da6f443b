/*
 * Collects the distinct signals of a data table that can colour a drawn item, and copies a mapping
 * to and from the item that carries it. A target only points at a segment's geometry or a muscle's
 * record, so changes are written straight through it and it must not outlive what it points at.
 * Where a mapping is applied or read, the geometry is considered before the muscle.
 */
#include "view3d/scene/colour_map_items.h"

#include <algorithm>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "geometry/graphics_model.h"

namespace kw::view3d {

// Null file entries, absent slots and null rows are skipped, and an empty isCalibrationFile
// filters nothing out.
std::vector<MappableSignal> MappableSignals(CDataTable& table, const std::function<bool(const std::string&)>& isCalibrationFile) {
  std::vector<MappableSignal> offered;
  for (int32_t type = 1; type <= 26; ++type) {
    if (type == SignalTypes::P2D || type == SignalTypes::METRIC || type == SignalTypes::EVENT_LABEL ||
        type == SignalTypes::FRAME_NUMBERS)
      continue;
    for (const auto& entry : table.FileEntries) {
      const DataTableFileEntry::RowList* rows = entry ? entry->Slot(static_cast<SignalType>(type)) : nullptr;
      if (rows == nullptr) continue;
      for (const auto& row : *rows) {
        if (!row || (isCalibrationFile && isCalibrationFile(row->fileName))) continue;
        MappableSignal signal{type, row->signalName, row->processed, row->folder};
        // Equality covers type, name, processed flag and folder. A signal found in ten files is
        // therefore offered once, but its original and processed forms are two entries.
        if (std::find(offered.begin(), offered.end(), signal) == offered.end()) offered.push_back(std::move(signal));
      }
    }
  }
  return offered;
}

std::string MappableSignalText(const MappableSignal& signal) {
  // The widths are minimums: a longer name is not cut but pushes the later columns to the right.
  return FormatStdString("%17s : %10s : %10s", SignalTypeName(static_cast<SignalType>(signal.type)).c_str(),
                         signal.name.c_str(), FolderNameFromFlag(signal.processed, signal.folder).c_str());
}

bool HasThreeComponents(int32_t type) {
  switch (type) {
    case 1: case 3: case 4: case 5: case 7: case 9: case 10: case 22: case 23: return true;
    default: return false;
  }
}

ColourMappingTarget SegmentMappingTarget(IDrawableLinkModel& model, int32_t segment) {
  ColourMappingTarget target;
  DrawnSegment drawn;
  if (model.GetSegment(segment, drawn)) target.geometry = drawn.geometry;
  return target;
}

// The geometry takes the mapping when both pointers are set; a target with neither is left alone
// without an error.
void ApplyColourMapping(const ColourMappingTarget& target, const std::vector<uint32_t>& table,
                        const MappableSignal& signal, int32_t component) {
  if (GraphicsModel* g = target.geometry) {
    g->colorBySignal = true;
    g->valueColors = table;
    g->colorSignalName = signal.name;
    g->colorSignalProcessed = signal.processed ? 1 : 0;
    g->colorSignalType = signal.type;
    g->colorSignalFolder = signal.folder;
    g->colorSignalComponent = component;
  } else if (ColourMappingRecord* m = target.muscle) {
    m->mappingOn = true;
    m->colours = table;
    m->signalName = signal.name;
    m->processed = signal.processed;
    m->signalType = signal.type;
    m->folder = signal.folder;
    m->component = component;
  }
}

void RemoveColourMapping(const ColourMappingTarget& target) {
  if (target.geometry != nullptr) target.geometry->colorBySignal = false;
  if (target.muscle != nullptr) target.muscle->mappingOn = false;
}

// The three outputs are written only when true is returned. A geometry whose mapping is off does
// not end the search, so the muscle is still asked.
bool CurrentColourMapping(const ColourMappingTarget& target, std::vector<uint32_t>& table, MappableSignal& signal,
                          int32_t& component) {
  if (const GraphicsModel* g = target.geometry; g != nullptr && g->colorBySignal) {
    table = g->valueColors;
    signal = {g->colorSignalType, g->colorSignalName, g->colorSignalProcessed != 0, g->colorSignalFolder};
    component = g->colorSignalComponent;
    return true;
  }
  if (const ColourMappingRecord* m = target.muscle; m != nullptr && m->mappingOn) {
    table = m->colours;
    signal = {m->signalType, m->signalName, m->processed, m->folder};
    component = m->component;
    return true;
  }
  return false;
}

}  // namespace kw::view3d
