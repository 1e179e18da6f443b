// Muscle_KSX: creates or rewrites one plain muscle of a link model (its path of landmarks and its
// group members). Model templates write every muscle back as this command, so its parameter
// names are part of the template format.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

namespace kw::models {

class CCommandModelHybridMuscleKSX : public CCommandBase {
 public:
  CCommandModelHybridMuscleKSX();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

void AddMuscleCommandFactories();

}  // namespace kw::models
