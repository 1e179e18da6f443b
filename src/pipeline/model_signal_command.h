// The parameters of the Compute_Model_Based_Data command as written from a model-based signal
// definition. Works on any command object: parameters the command does not declare (the
// placeholder of a command class not built yet) are added with their declared type and default.
#pragma once

#include <array>
#include <string>

#include "data/link_model_signal_definition.h"

class CCommandBase;

namespace kw::pipeline {

// Adds every Compute_Model_Based_Data parameter the command lacks, in declaration order.
void DeclareModelSignalParameters(CCommandBase& command);

// The three axes of a rotation sequence word (compared ignoring case); X, Y, Z for an empty or
// unknown word.
std::array<std::string, 3> RotationSequenceAxes(const std::string& word);

// Rewrites the command's parameters from the definition and the result name. Leaves the cached
// script text alone.
void SetParametersFromDefinition(CCommandBase& command, const LinkModelSignalDefinition& definition,
                                 const std::string& resultName);

}  // namespace kw::pipeline
