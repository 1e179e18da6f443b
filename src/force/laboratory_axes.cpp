#include "force/laboratory_axes.h"

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"

namespace {

constexpr const char* kSection = "laboratory";
constexpr const char* kGravityKeys[3] = {"gravityX", "gravityY", "gravityZ"};
constexpr const char* kApKeys[3] = {"AP_X", "AP_Y", "AP_Z"};

std::string FloatText(float value) {
  std::ostringstream out;
  out << (value == 0.0f ? 0.0f : value);  // no "-0"
  return out.str();
}

float ReadKey(const char* key) {
  // A text that is no number ("1,5", "-9.8abc") reads as an empty one, never as its leading digits.
  return static_cast<float>(GetProfileNumberStd(kSection, key).value_or(0.0));
}

// The keys' values, to be written in one write of the settings file.
void AddKeys(std::vector<std::pair<std::string, std::string>>& values, const char* const keys[3],
             const LaboratoryAxis& axis) {
  for (int i = 0; i < 3; ++i) values.emplace_back(keys[i], FloatText(axis[static_cast<size_t>(i)]));
}

void WriteKeys(const char* const keys[3], const LaboratoryAxis& axis) {
  std::vector<std::pair<std::string, std::string>> values;
  AddKeys(values, keys, axis);
  WriteProfileStdStrings(kSection, values);
}

LaboratoryAxis Cross(const LaboratoryAxis& a, const LaboratoryAxis& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::unique_ptr<CLaboratoryAxes>& Instance() {
  static std::unique_ptr<CLaboratoryAxes> axes;
  return axes;
}

// Whether the axes are to be built again from the settings at their next use.
bool& Forgotten() {
  static bool forgotten = false;
  return forgotten;
}

}  // namespace

CLaboratoryAxes::CLaboratoryAxes() {
  LaboratoryAxis gravity{0.0f, 0.0f, -1.0f};
  LaboratoryAxis ap{0.0f, 1.0f, 0.0f};
  bool complete = true;
  auto read = [&complete](const char* key, float& component) {
    if (GetProfileStdString(kSection, key).empty()) {
      complete = false;
      return;
    }
    // A text that is no number ("1,5", "-1abc") keeps the default component, stored as it is.
    if (const std::optional<double> stored = GetProfileNumberStd(kSection, key)) component = static_cast<float>(*stored);
  };
  for (int i = 0; i < 3; ++i) read(kGravityKeys[i], gravity[static_cast<size_t>(i)]);
  for (int i = 0; i < 3; ++i) read(kApKeys[i], ap[static_cast<size_t>(i)]);
  if (!complete) {
    std::vector<std::pair<std::string, std::string>> values;
    AddKeys(values, kGravityKeys, gravity);
    AddKeys(values, kApKeys, ap);
    WriteProfileStdStrings(kSection, values);
  }
  const LaboratoryAxis up{-gravity[0], -gravity[1], -gravity[2]};
  mediolateral = Cross(ap, up);
  SetAnteriorPosterior(ap, false);
  SetGravity(up, false);
}

void CLaboratoryAxes::SetAnteriorPosterior(const LaboratoryAxis& axis, bool write) {
  anteriorPosterior = axis;
  if (write) WriteKeys(kApKeys, axis);
}

void CLaboratoryAxes::SetGravity(const LaboratoryAxis& up, bool write) {
  vertical = up;
  if (write) WriteKeys(kGravityKeys, {-up[0], -up[1], -up[2]});
}

int GetLaboratoryVerticalAxisIndex() { return 2; }

float ReadLaboratoryGravityX() { return ReadKey("gravityX"); }
float ReadLaboratoryGravityY() { return ReadKey("gravityY"); }
float ReadLaboratoryGravityZ() { return ReadKey("gravityZ"); }
float ReadLaboratoryAPX() { return ReadKey("AP_X"); }
float ReadLaboratoryAPY() { return ReadKey("AP_Y"); }
float ReadLaboratoryAPZ() { return ReadKey("AP_Z"); }

namespace kw::force {

CLaboratoryAxes& LaboratoryAxes() {
  if (!Instance() || Forgotten()) return ReloadLaboratoryAxes();
  return *Instance();
}

void ForgetLaboratoryAxes() { Forgotten() = true; }

CLaboratoryAxes& ReloadLaboratoryAxes() {
  Forgotten() = false;
  // In place: a reference taken before stays good.
  if (Instance()) {
    *Instance() = CLaboratoryAxes();
  } else {
    Instance() = std::make_unique<CLaboratoryAxes>();
  }
  return *Instance();
}

}  // namespace kw::force
