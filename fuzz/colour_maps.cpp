// Reads a colour map file (first byte even) or a colour assignment file (odd) from arbitrary bytes
// and applies it to a small model: entry counts, name counts and colour values come from the data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "geometry/graphics_model.h"
#include "view3d/scene/colour_maps.h"
#include "workspace/model_drawing.h"

namespace {
// Index 0 is counted by SegmentCount but refused by GetSegment, so a caller looping from 0 to 2
// must heed the false return. The two real segments sit at 1 and 2, the same numbers FindSegment
// gives back for their names.
class TwoSegmentModel : public IDrawableLinkModel {
 public:
  TwoSegmentModel() {
    for (auto& g : geometry) g = std::make_unique<GraphicsModel>();
  }
  int32_t SegmentCount() const override { return 3; }
  bool GetSegment(int32_t index, DrawnSegment& segment) const override {
    if (index < 1 || index > 2) return false;
    segment.name = index == 1 ? "Shank" : "Thigh";
    // Lends a raw pointer that the model still owns, so it is valid only while the model lives.
    // Segment 2, "Thigh", uses geometry[1].
    segment.geometry = geometry[static_cast<size_t>(index - 1)].get();
    return true;
  }
  int32_t FindSegment(const std::string& name) const override {
    return name == "Shank" ? 1 : name == "Thigh" ? 2 : -1;
  }
  int32_t MuscleCount() const override { return 1; }
  std::string MuscleName(int32_t) const override { return "Soleus"; }
  int32_t FindMuscle(const std::string& name) const override { return name == "Soleus" ? 0 : -1; }
  bool GetMuscleColourMapping(int32_t index, ColourMappingRecord& mapping) const override {
    if (index != 0) return false;
    mapping = muscle;
    return true;
  }
  void SetMuscleColourMapping(int32_t index, const ColourMappingRecord& mapping) override {
    if (index == 0) muscle = mapping;
  }
  std::unique_ptr<GraphicsModel> geometry[2];
  // Holds the last mapping set for muscle 0, so a later GetMuscleColourMapping returns what was
  // written; other indices leave it untouched.
  ColourMappingRecord muscle;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Only the lowest bit of the first byte counts: 4 takes the map branch, 7 the assignment branch.
  // An input of one byte gives either branch an empty text.
  if ((data[0] & 1) == 0) {
    const std::vector<uint32_t> table = kw::view3d::ParseColourMapText(text);
    const kw::view3d::ColourMap map = kw::view3d::DeriveColourMap(table);
    (void)kw::view3d::BuildColorTable(map);
    (void)kw::view3d::ColourMapFileText(table);
    return 0;
  }
  CIniFile file(false);
  std::vector<std::string> messages;
  file.ParseText(text, messages);
  // Built anew for each input, so no colours carry over from one run to the next.
  TwoSegmentModel model;
  kw::view3d::ApplyColourAssignments(file, model);
  (void)kw::view3d::ColourAssignmentText(model);
  return 0;
}
