// What the segment colour map dialog offers without widgets: the signals that can colour an item
// (each identity once, in type and table order), their entry texts, which types have three
// components, and applying or removing an item's mapping.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "workspace/model_drawing.h"

class CDataTable;
class GraphicsModel;

namespace kw::view3d {

struct MappableSignal {
  int32_t type = 0;
  std::string name;
  bool processed = false;
  std::string folder;
  bool operator==(const MappableSignal&) const = default;
};

// Types 1 to 26 but frame numbers, P2D, metrics and event labels; within a type the file entries
// in table order and their rows in order. Rows of files `isCalibrationFile` names are left out;
// an identity already offered is not offered again.
std::vector<MappableSignal> MappableSignals(CDataTable& table, const std::function<bool(const std::string&)>& isCalibrationFile);
// "%17s : %10s : %10s": type name, signal name and display folder.
std::string MappableSignalText(const MappableSignal& signal);
// TARGET, FORCE, COFP, FREEMOMENT, LINK_MODEL_BASED, IAA, DERIVED, KINETIC_KINEMATIC, LANDMARK.
bool HasThreeComponents(int32_t type);

// A segment's geometry or a muscle's record, as the dialog changes it.
struct ColourMappingTarget {
  GraphicsModel* geometry = nullptr;
  ColourMappingRecord* muscle = nullptr;
  bool Exists() const { return geometry != nullptr || muscle != nullptr; }
};
ColourMappingTarget SegmentMappingTarget(IDrawableLinkModel& model, int32_t segment);
// Mapping on with the table and the signal; off leaves the rest of the record.
void ApplyColourMapping(const ColourMappingTarget& target, const std::vector<uint32_t>& table,
                        const MappableSignal& signal, int32_t component);
void RemoveColourMapping(const ColourMappingTarget& target);
// The item's mapping when it is on.
bool CurrentColourMapping(const ColourMappingTarget& target, std::vector<uint32_t>& table, MappableSignal& signal,
                          int32_t& component);

}  // namespace kw::view3d
