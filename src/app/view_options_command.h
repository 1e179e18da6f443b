// The 3D view's display options (one bool per option, kept in "GUI_Properties" where the option
// has a key, plus the background colour) and Set_View_Options, which scripts use to set them.
// The 3D view reads the options whenever it draws; the 2D view's animation-frame line is reached
// through IView2dFrameLine.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

enum ViewOption : int {
  VIEW_OPTION_FORCE_PLATFORMS,
  VIEW_OPTION_GRF,
  VIEW_OPTION_CUSTOM_FORCES,
  VIEW_OPTION_GRF_BUTTERFLY,
  VIEW_OPTION_FORCE_STRUCTURE_VECTOR,
  VIEW_OPTION_GRF_COP,
  VIEW_OPTION_JOINTS,
  VIEW_OPTION_LAB,
  VIEW_OPTION_LAB_AXES,
  VIEW_OPTION_LANDMARKS,
  VIEW_OPTION_MODEL_COM,
  VIEW_OPTION_MUSCLES,
  VIEW_OPTION_MUSCLES_AS_LINES,
  VIEW_OPTION_SCS_AXES,
  VIEW_OPTION_SCS_AXES_AT_COM,
  VIEW_OPTION_SEGMENTS,
  VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS,
  VIEW_OPTION_SEGMENT_COLORIZATION,
  VIEW_OPTION_SEGMENT_GEOMETRY,
  VIEW_OPTION_SEGMENT_LINES,
  VIEW_OPTION_TARGETS,
  VIEW_OPTION_TARGET_RESIDUAL_COLORMAP,
  VIEW_OPTION_COM_TRAIL,
  VIEW_OPTION_LANDMARK_TRAIL,
  VIEW_OPTION_SEGMENT_TRAIL,
  VIEW_OPTION_TARGET_TRAIL,
  VIEW_OPTION_COUNT
};

// The "GUI_Properties" key of an option; null for the options kept for the current run only.
const char* ViewOptionKey(ViewOption option);

// Sets the option and, when key is not empty, writes it to "GUI_Properties" as 1 or 0.
void SetViewFlag(bool& option, bool value, const std::string& key);

class CViewDisplayOptions {
 public:
  // Reads the stored options; an option without a stored value (or without a key) takes its
  // start value.
  CViewDisplayOptions();

  bool Get(ViewOption option) const { return options_[option]; }
  void Set(ViewOption option, bool value);
  // Colour components 0 to 1; written as "%g" texts.
  void SetBackgroundColor(float red, float green, float blue);
  const std::array<float, 3>& BackgroundColor() const { return background_; }

  static bool StartValue(ViewOption option);

 private:
  std::array<bool, VIEW_OPTION_COUNT> options_{};
  std::array<float, 3> background_{0.0f, 0.0f, 0.0f};
};

// The process-wide record (created by the main frame); null while none exists.
extern CViewDisplayOptions* g_pViewDisplayOptions;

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
  // Applies every given option to g_pViewDisplayOptions (nothing without one) and the frame line.
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
