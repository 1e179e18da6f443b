// Automatic_Gait_Events_Without_Using_ForcePlatform: heel strikes of trials without force
// platforms. A temporary heel landmark on each foot segment is driven through ordinary commands run
// by name (metrics, a lowpass filter, derivatives, threshold and extremum events); each heel strike
// is chosen among the first three peaks of the heel's vertical acceleration in stance by how close
// the heel then is to the floor. Every temporary signal, event and landmark is removed afterwards.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

class IWorkspaceLinkModel;
class ZIdCapDataFile;

class CCommandGaitLabelingNoForcePlatform : public CCommandBase {
 public:
  CCommandGaitLabelingNoForcePlatform();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandGaitLabelingNoForcePlatform>();
  }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }
};

// The names of one run, per side (0 right, 1 left): the temporary ones are free in every selected
// file (a number follows them when needed).
struct HeelStrikeNames {
  std::array<std::string, 2> heel, maximum, minimum, up, down, second, third, threshold, result;
};

// Replaces each first candidate of the result label whose heel lies more than the tolerance above
// its stance minimum by the second candidate, or the third (see the command). Side 0 right, 1 left;
// vertical is the laboratory's vertical component.
void ChooseHeelStrikes(ZIdCapDataFile& file, int side, const HeelStrikeNames& names, float tolerance, int vertical);
