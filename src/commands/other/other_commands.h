// The workspace conventions of the link models: Set_Laboratory_Coordinate_System (which laboratory
// axes point forward and up), Set_Use_Processed_Targets and Set_Use_Processed_Analog (whether the
// force platforms read processed analog channels).
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

namespace kw::commands {

class CCommandSetLaboratoryCoordinateSystem : public CCommandBase {
 public:
  CCommandSetLaboratoryCoordinateSystem();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandSetLaboratoryCoordinateSystem>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandSetUseProcessedTargets : public CCommandBase {
 public:
  CCommandSetUseProcessedTargets();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandSetUseProcessedTargets>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

// Sets the signal table's processed-analogs switch and recomputes the force-platform signals of
// the selected files; a file with a model has its forces and kinetics recomputed with them.
class CCommandSetUseProcessedAnalog : public CCommandBase {
 public:
  CCommandSetUseProcessedAnalog();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandSetUseProcessedAnalog>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

void AddOtherCommandFactories();

}  // namespace kw::commands
