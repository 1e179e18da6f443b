// The base of the workspace's simulations and analyses: a named object of the workspace list
// with the frame range it plays over, its frame step and two perturbation values. The document's
// active simulation is the one the 3D view steps and the simulation bars control.
#pragma once

#include <string>

#include "core/persistent_object.h"
#include "workspace/document/brevant_doc.h"

class CProcessingLog;

class CSimulationBase : public KWObject, public IWorkspaceSimulation {
 public:
  KW_DECLARE_DYNAMIC(CSimulationBase);
  explicit CSimulationBase(std::string name = {});
  ~CSimulationBase() override;

  std::string GetSimulationName() const override { return m_Name; }
  SimulationFrames* PlaybackFrames() override { return &m_Frames; }

  // Shows or hides the simulation's own controls (the show command of a window); nothing here.
  virtual void ShowControls(int32_t showCommand);
  // Runs the simulation's analysis again with the two perturbations; the base has no analysis and
  // says so in the log.
  virtual void RunPerturbed(CProcessingLog& log);

  std::string m_Name;
  SimulationFrames m_Frames;
  float m_PerturbationSignal1 = 0.0f;
  float m_PerturbationSignal2 = 0.0f;
};

// The document's active simulation as a simulation base; null when there is none (or it is
// another kind of object).
CSimulationBase* ActiveSimulation();
