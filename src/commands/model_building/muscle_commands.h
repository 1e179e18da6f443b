// Muscle_KSX: creates or rewrites one plain muscle of a link model (its path of landmarks and its
// group members). Model templates write every muscle back as this command, so its parameter
// names are part of the template format.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

// Muscle_Delp: the same for a muscle of the Delp database; a new name is built from the database
// (its path landmarks and group members added to the model). Each tether is its own TETHER_LAN item.
class CCommandModelHybridMuscleDelp : public CCommandBase {
 public:
  CCommandModelHybridMuscleDelp();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

// Add_Landmark_Based_Muscle: a new plain muscle (replacing one of that name, which moves to the end)
// whose path runs from an origin landmark through tethers to an insertion landmark of a
// static-calibration model.
class CCommandAddLandmarkBasedMuscle : public CCommandBase {
 public:
  CCommandAddLandmarkBasedMuscle();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

// Every value of a parameter the script text gives, in order (a statement may repeat an item).
std::vector<std::string> RepeatedItemValues(std::string text, const std::string& parameter);

void AddMuscleCommandFactories();

}  // namespace kw::models
