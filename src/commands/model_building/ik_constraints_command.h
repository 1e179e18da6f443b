// Set_Model_Global_Optimization_Constraints: one segment of a static-calibration model placed in
// an inverse-kinematics link under a parent, with its free degrees of freedom, weight and filter
// frequency (the script form of one row of the IK constraints page).
#pragma once

#include "commands/model_building/model_command_support.h"

namespace kw::models {

KW_MODEL_COMMAND(CCommandSetModelGomConstraints, "Model Building");

void AddIKConstraintsCommandFactory();

}  // namespace kw::models
