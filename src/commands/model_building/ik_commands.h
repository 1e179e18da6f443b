// IK_DEGREES_OF_FREEDOM: the inverse-kinematics constraints of one segment of a hybrid model (its
// link and parent, which of its translations and rotations are free, the rotation axes, weight and
// filter frequency), as templates and ".kik" files store them, one statement per segment.
#pragma once

#include <memory>
#include <string>

#include "models/hybrid/model_definitions.h"
#include "pipeline/command_base.h"

namespace kw::models {

class CCommandModelHybridGOM : public CCommandBase {
 public:
  CCommandModelHybridGOM();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;

  // The parameters that restate the definition (directions "%.6g" joined with '+', weight and
  // frequency "%f").
  void SetParametersFromDefinition(const IKSegmentDefinition& definition);
  // The definition the parameters give.
  IKSegmentDefinition Definition() const;
};

void AddIKCommandFactories();

}  // namespace kw::models
