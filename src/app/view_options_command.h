// Set_View_Options, which scripts use to set the 3D view's options (view3d/scene/view_options.h);
// the 2D view's animation-frame line is reached through IView2dFrameLine.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "pipeline/command_base.h"
#include "view3d/scene/view_options.h"

// The 2D view's line at the current animation frame.
class IView2dFrameLine {
 public:
  virtual ~IView2dFrameLine() = default;
  virtual void SetAnimationFrameLine(bool on) = 0;
};
// Installs the 2D view's flag; returns the previous one. Null: the command leaves it alone.
IView2dFrameLine* SetView2dFrameLine(IView2dFrameLine* view);

class CCommandSetViewOptions : public CCommandBase {
 public:
  CCommandSetViewOptions();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  // Applies every given option to g_pViewOptions (nothing without one) and the frame line.
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
