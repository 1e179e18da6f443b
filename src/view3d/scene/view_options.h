// The 3D view's options: one process-wide record of which layers the scene draws (each option
// with its "GUI_Properties" key where it has one), the trail lengths, the centre-of-pressure
// marker radius and the background colour; and the drawing sizes of targets, joints, landmarks
// and force vectors, kept under one key table for the view and its sizes dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
  VIEW_OPTION_TRAIL_ALL_FRAMES,
  VIEW_OPTION_LOCAL_TARGETS,
  VIEW_OPTION_COUNT
};

// The "GUI_Properties" key an option is read from at start-up; null for the options kept for
// the current run only.
const char* ViewOptionKey(ViewOption option);

// Sets the option and, when key is not empty, writes it to "GUI_Properties" as 1 or 0.
void SetViewFlag(bool& option, bool value, const std::string& key);

class CViewOptions {
 public:
  // Reads the stored options; an option without a stored value (or without a key) takes its
  // start value. Trail lengths are read as texts ("10" when absent), the background components
  // as texts (0 when absent, clamped to 0 to 1).
  CViewOptions();

  bool Get(ViewOption option) const { return options_[option]; }
  // Sets the option and writes it under its key; the ground-reaction vector option is read from
  // its key but written only by the option page (SetStored).
  void Set(ViewOption option, bool value);
  // Sets the option and writes its key whatever the option (the option pages).
  void SetStored(ViewOption option, bool value);
  // Colour components 0 to 1; written as "%g" texts.
  void SetBackgroundColor(float red, float green, float blue);
  const std::array<float, 3>& BackgroundColor() const { return background_; }
  // All three components below 0.001.
  bool IsDarkBackground() const;

  int32_t TrailFramesAhead() const { return framesAhead_; }
  int32_t TrailFramesBehind() const { return framesBehind_; }
  // Written as "%d" texts.
  void SetTrailFramesAhead(int32_t frames);
  void SetTrailFramesBehind(int32_t frames);

  // Centre-of-pressure marker radius in millimetres (20 at start-up).
  float copMarkerRadius = 20.0f;
  // Once: the next rendered frame centres the camera on the model's centre of mass.
  bool centreOnCentreOfMassRequest = false;

  static bool StartValue(ViewOption option);

 private:
  std::array<bool, VIEW_OPTION_COUNT> options_{};
  std::array<float, 3> background_{0.0f, 0.0f, 0.0f};
  int32_t framesAhead_ = 10;
  int32_t framesBehind_ = 10;
};

// The process-wide record (created with the main frame); null while none exists.
extern CViewOptions* g_pViewOptions;

// The drawing sizes of the 3D view, in metres (the force-cylinder length per newton, the cone as
// a fraction of the arrow).
struct DrawingSizes {
  enum Size : int { kTarget, kJoint, kLandmark, kForceCylinderLength, kForceCylinderWidth, kForceConeFraction, kCount };
  std::array<float, kCount> values{};

  // The key of each size in "GUI_Properties" and its default.
  static const char* Key(Size size);
  static float Default(Size size);
  // Reads every size; an empty or unreadable setting keeps the default. The cone fraction is read
  // from "ForceConeLength" when only that older key exists.
  static DrawingSizes Load();
  // Sets a size and writes it with "%f".
  void Set(Size size, float value);
  float Get(Size size) const { return values[size]; }
};
