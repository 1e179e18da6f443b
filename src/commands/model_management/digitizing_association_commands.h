// The script forms of the digitizing and functional-joint pages' associations:
// Associate_Digitizing_Landmarks_With_Files (digitizing points with "?" events of a pointer trial)
// and Associate_Functional_Joints_With_Files (functional joints with a trial and frame range).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

namespace kw::models {

class CCommandAssociateDigitizingLandmarks : public CCommandBase {
 public:
  CCommandAssociateDigitizingLandmarks();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandAssociateDigitizingLandmarks>();
  }
  std::string GetCategory() const override { return "Model Management"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandAssociateFunctionalJoints : public CCommandBase {
 public:
  CCommandAssociateFunctionalJoints();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandAssociateFunctionalJoints>();
  }
  std::string GetCategory() const override { return "Model Management"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

void AddDigitizingAssociationCommandFactories();

}  // namespace kw::models
