/*
 * Holds the display options of the 3D view in memory and mirrors them in the application's profile
 * under one section. Construction reads every stored value once, with a fallback for missing or
 * unusable ones, and the setters update memory first and then write. A table indexed by ViewOption
 * decides which flags have a key and whether an ordinary Set writes it. Drawing sizes follow the
 * same pattern in a separate value type with its own table.
 */
#include "view3d/scene/view_options.h"

#include <cmath>
#include <optional>

#include "core/number_text.h"
#include "core/settings.h"
#include "core/strings.h"

CViewOptions* g_pViewOptions = nullptr;

namespace {

constexpr const char* kGuiProperties = "GUI_Properties";

// The key and setterWrites together give three kinds of option: never stored, read at start but
// written only through SetStored, and written by each Set.
struct OptionSpec {
  const char* key;  // null: not stored
  bool start;
  bool setterWrites;  // false: read at start-up, written only by the option page
};

// Indexed by ViewOption. The laboratory floor and the segments start shown: the first picture of
// a trial shows the floor under the markers and the model's segments.
const OptionSpec kOptions[VIEW_OPTION_COUNT] = {
    {nullptr, true, false},                         // force platforms
    {"ViewGrfVector", true, false},                 // ground reaction force vector
    {nullptr, true, false},                         // segment-assigned (custom and combined) forces
    {"ViewGRFButterfly", false, true},
    {"ViewForceStructureVector", false, true},
    {"ViewGRFCOP", false, true},
    {"ViewJoints", true, true},
    {"ViewLab", true, true},
    {nullptr, true, false},                         // laboratory axes
    {"ViewLandmarks", true, true},
    {"ViewCenterOfMass", false, true},
    {"ViewMuscles", false, true},
    {"DrawMusclesAsLines", true, true},
    {"ViewSCSAxes", false, true},
    {"AxesAtCenterOfMass", false, true},
    {"ViewSegments", true, true},
    {"ViewKinematicOnlySegments", false, true},
    {"ViewSegmentColorizations", true, true},
    {"ViewSegmentGeometry", false, true},
    {"ViewSegmentLines", false, true},
    {"ViewTargets", true, true},
    {"ViewTargetResidualColormap", false, true},
    {"ViewCOMTrail", false, true},
    {"ViewLandmarkTrail", false, true},
    {"ViewSegmentTrail", false, true},
    {"ViewTargetTrail", false, true},
    {"TrailAllFrames", false, true},
    {"ViewLocalTargets", false, true},
};

const char* const kBackgroundKeys[3] = {"BackgroundRed", "BackgroundGreen", "BackgroundBlue"};

bool ReadStoredFlag(const char* key, bool start) {
  if (key == nullptr) return start;
  const int stored = GetProfileIntStd(kGuiProperties, key, start ? 1 : 0);
  // The profile's marker for "no usable number" must be tested before the flag, since it could
  // otherwise pass for a stored value.
  if (stored == kw::core::kNoApplicationProfileInt) return start;
  return stored != 0;
}

// Limits a component to 0 to 1, with 0 for a missing one, so a profile without colours gives
// black.
float ReadStoredComponent(const char* key) {
  const std::optional<double> stored = GetProfileNumberStd(kGuiProperties, key);
  if (!stored) return 0.0f;
  const float value = static_cast<float>(*stored);
  // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
  if (!(value >= 0.0f)) return 0.0f;
  return value > 1.0f ? 1.0f : value;
}

// A stored -3 is reported through RefuseStoredSetting and 10 is used instead, while a stored 0 is
// valid and kept.
int32_t ReadTrailLength(const char* key) {
  // A stored text that is no whole number keeps the default, as an empty one does; a negative one,
  // which the option page does not take, is said.
  const int stored = GetProfileIntStd(kGuiProperties, key, 10);
  if (stored == kw::core::kNoApplicationProfileInt) return 10;
  if (stored >= 0) return stored;
  kw::core::RefuseStoredSetting(kGuiProperties, key, GetProfileStdString(kGuiProperties, key),
                                "is negative, and a trail counts 0 frames or more", "10");
  return 10;
}

struct SizeSpec {
  const char* key;
  float value;
};
// Indexed by DrawingSizes::Size, so the order here must follow that enum.
const SizeSpec kSizes[DrawingSizes::kCount] = {
    {"TargetSize", 0.02f},          {"JointSize", 0.02f},          {"LandmarkSize", 0.02f},
    {"ForceCylinderLength", 0.0025f}, {"ForceCylinderWidth", 0.01f}, {"ForceConePercentLength", 0.15f},
};

}  // namespace

// Null for an option that is not stored, so test it before making a string of it.
const char* ViewOptionKey(ViewOption option) { return kOptions[option].key; }

// An empty key means the flag changes in memory only.
void SetViewFlag(bool& option, bool value, const std::string& key) {
  option = value;
  if (!key.empty()) WriteProfileIntStd(kGuiProperties, key, value ? 1 : 0);
}

bool CViewOptions::StartValue(ViewOption option) { return kOptions[option].start; }

CViewOptions::CViewOptions() {
  for (int i = 0; i < VIEW_OPTION_COUNT; ++i) options_[i] = ReadStoredFlag(kOptions[i].key, kOptions[i].start);
  framesAhead_ = ReadTrailLength("TrailFramesAhead");
  framesBehind_ = ReadTrailLength("TrailFramesBehind");
  for (int i = 0; i < 3; ++i) background_[i] = ReadStoredComponent(kBackgroundKeys[i]);
}

// For ViewGrfVector this changes the picture but not the profile, because its setterWrites is
// false. SetStored writes it.
void CViewOptions::Set(ViewOption option, bool value) {
  const OptionSpec& spec = kOptions[option];
  // The empty string stands in for a null key, from which a std::string must not be built.
  SetViewFlag(options_[option], value, spec.key && spec.setterWrites ? spec.key : "");
}

void CViewOptions::SetStored(ViewOption option, bool value) {
  const char* key = kOptions[option].key;
  SetViewFlag(options_[option], value, key ? key : "");
}

// Keeps the components as given. Values outside 0 to 1 are limited only when ReadStoredComponent
// reads them back.
void CViewOptions::SetBackgroundColor(float red, float green, float blue) {
  background_ = {red, green, blue};
  for (int i = 0; i < 3; ++i)
    WriteProfileStdString(kGuiProperties, kBackgroundKeys[i], FormatStdString("%g", static_cast<double>(background_[i])));
}

// All three components must be almost 0. One step of an 8-bit colour, 1/255 or about 0.004, is
// already too bright.
bool CViewOptions::IsDarkBackground() const {
  return background_[0] < 0.001f && background_[1] < 0.001f && background_[2] < 0.001f;
}

// Expects 0 or more: a stored negative length is refused at the next construction and replaced by
// 10.
void CViewOptions::SetTrailFramesAhead(int32_t frames) {
  framesAhead_ = frames;
  WriteProfileStdString(kGuiProperties, "TrailFramesAhead", FormatStdString("%d", frames));
}

void CViewOptions::SetTrailFramesBehind(int32_t frames) {
  framesBehind_ = frames;
  WriteProfileStdString(kGuiProperties, "TrailFramesBehind", FormatStdString("%d", frames));
}

const char* DrawingSizes::Key(Size size) { return kSizes[size].key; }
float DrawingSizes::Default(Size size) { return kSizes[size].value; }

// Starts each size from its default and replaces it only when the stored text reads as a number
// that fits a float, so empty or malformed text keeps the default.
DrawingSizes DrawingSizes::Load() {
  DrawingSizes sizes;
  for (int i = 0; i < kCount; ++i) {
    const Size size = static_cast<Size>(i);
    std::string text = GetProfileStdString(kGuiProperties, Key(size));
    // The cone fraction alone has a second key, consulted only when its own is empty.
    if (text.empty() && size == kForceConeFraction) text = GetProfileStdString(kGuiProperties, "ForceConeLength");
    float value = Default(size);
    double read = 0.0;
    if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, read) == kw::core::NumberReading::kFits)
      value = static_cast<float>(read);
    sizes.values[static_cast<size_t>(i)] = value;
  }
  return sizes;
}

// Six decimals are stored, so 0.0025 becomes "0.002500" and loses nothing.
void DrawingSizes::Set(Size size, float value) {
  values[size] = value;
  WriteProfileStdString(kGuiProperties, Key(size), FormatStdString("%f", static_cast<double>(value)));
}
