// The model-management commands of a model's set-up: Assign_Range_For_Subject_Calibration,
// Close_Model_File, Create_Marker_From_Landmark and Save_Landmark_To_Qelvo_Database.
#pragma once

#include <memory>
#include <string>

#include "commands/model_building/model_command_support.h"
#include "pipeline/command_base.h"

namespace kw::models {

KW_MODEL_COMMAND(CCommandAssignRangeForSubjectCalibration, "Model Management");
KW_MODEL_COMMAND(CCommandCloseModelFile, "Model Management");
KW_MODEL_COMMAND(CCommandCreateMarkerFromLandmark, "Model Management");
KW_MODEL_COMMAND(CCommandSaveLandmarkToQelvoDatabase, "Model Management");

// The text of a landmark-database entry: one Add_Qelvo_Database_Landmark command.
struct LandmarkDatabaseEntry {
  std::string landmarkName;
  std::array<float, 3> location{};  // millimetres, in the database's frame
  std::string modelName;
  std::string segmentName;
  std::vector<std::string> markerNames;
  std::vector<std::array<float, 3>> markers;  // 3 or 4, millimetres as given
  bool scaleML = false;
  bool scaleAxial = true;
};
std::string LandmarkDatabaseEntryText(const LandmarkDatabaseEntry& entry);

// The rule of a calibration RANGE: ALL_FRAMES, or START+END, two frames of the standing trial.
kw::pipeline::NumberRule CalibrationRangeRule();
// The frames RANGE names in a standing trial whose last frame is last (0 and 0 for ALL_FRAMES): false
// after an Error! naming RANGE, its text and the trial's frames when they are no frames of it, or
// when the end is before the start.
bool CalibrationRangeOf(const CCommandProperties& properties, const std::string& trialName, int64_t last,
                        int32_t& start, int32_t& end, CProcessingLog& log);

void AddModelConfigCommandFactories();

}  // namespace kw::models
