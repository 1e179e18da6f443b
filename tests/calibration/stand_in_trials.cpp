/*
 * Builds two small C3D trials from known geometry, so tests can compare what the program computes
 * with the numbers put in. The real sample is read first: its force platforms give the frames the
 * markers and forces are laid out in, and its FORCE_PLATFORM records are carried into the written
 * trials. Both writers then get a model from NewModel, add point and analog frames in step, and
 * write it to disk. Geometry stays in metres and newtons in laboratory axes until AddPointFrame
 * turns points into millimetres and FourSensorChannels turns a force into channel values.
 */
#include "stand_in_trials.h"

#include <cmath>
#include <utility>

#include "calibration/rod_definition.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/c3d_model.h"

namespace standin {

namespace {

using kw::importers::c3d;
using kw::importers::FrameData;
using kw::importers::c3dgroup;

constexpr double kPi = 3.14159265358979323846;
constexpr float kPointRate = 100.0f;
// Analog samples per point frame. It sets both the analog rate (100 x 10 = 1000 Hz) and the size
// of each analog frame, which must agree.
constexpr int kAnalogRatio = 10;
// Must not be zero: WriteRodTrial divides by the horizontal length of the rod's direction, which
// is sin(12 degrees), about 0.208, here.
constexpr double kRodTilt = 12.0 * kPi / 180.0;
constexpr double kForceTilt = 1.0 * kPi / 180.0;
// Newtons along the force's tilted direction. The tester test relies on the load being above 20 N
// and below 100 N.
constexpr double kPressed = 80.0;

Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// R v and R^T v for a row-major R.
Vec Apply(const std::array<double, 9>& r, const Vec& v) {
  return {r[0] * v[0] + r[1] * v[1] + r[2] * v[2], r[3] * v[0] + r[4] * v[1] + r[5] * v[2],
          r[6] * v[0] + r[7] * v[1] + r[8] * v[2]};
}
Vec ApplyTransposed(const std::array<double, 9>& r, const Vec& v) {
  return {r[0] * v[0] + r[3] * v[1] + r[6] * v[2], r[1] * v[0] + r[4] * v[1] + r[7] * v[2],
          r[2] * v[0] + r[5] * v[1] + r[8] * v[2]};
}
// v turned by angle about a unit axis.
Vec Turn(const Vec& v, const Vec& axis, double angle) {
  // Rodrigues' formula, right-handed: x turned by a quarter turn about z gives y. An axis that is
  // not of unit length would also scale the result.
  const double c = std::cos(angle), s = std::sin(angle);
  return Add(Add(Scale(v, c), Scale(Cross(axis, v), s)), Scale(axis, Dot(axis, v) * (1.0 - c)));
}

// The writer's model with the sample's FORCE_PLATFORM records, the points (mm, floats) and the
// analog channels (volts read as newtons: scale 1, offset 0).
c3d NewModel(const PlatformSample& sample, const std::vector<std::string>& labels, int frames, int channels) {
  c3d model;
  model.EnsureDefaultGroups();
  model.SetPointRate(kPointRate);
  model.SetPointLabels(labels, -0.1f, "mm");
  model.SetAnalogRate(kPointRate * kAnalogRatio);
  // The channel count must cover the highest channel number the sample's platforms refer to,
  // because WriteRodTrial stores values under those numbers.
  model.ResetAnalogGroup(channels);
  c3dgroup analog;
  model.GetGroup("ANALOG", analog);
  std::vector<std::string> names;
  for (int c = 1; c <= channels; ++c) names.push_back("CH" + std::to_string(c));
  analog.SetStringArrayParameter("LABELS", "Channel Labels", names);
  analog.SetStringArrayParameter("DESCRIPTIONS", "Channel Descriptions", names);
  analog.SetStringArrayParameter("UNITS", "Channel Units", std::vector<std::string>(static_cast<size_t>(channels), "N"));
  analog.SetFloatArrayParameter("SCALE", "Channel Scales", std::vector<float>(static_cast<size_t>(channels), 1.0f), {channels});
  analog.SetIntArrayParameter("OFFSET", "Channel Offsets", std::vector<int32_t>(static_cast<size_t>(channels), 0), {channels});
  analog.SetFloatParameter("GEN_SCALE", "General Scale", 1.0f);
  model.SetGroup(analog);
  c3dgroup platforms;
  model.GetGroup("FORCE_PLATFORM", platforms);
  // C3D type 2 is a 16-bit integer and type 4 a float; records of other types are not carried
  // over. A record without dimensions is a scalar and is written as one, with 0 standing in when
  // it holds no value.
  for (const C3DParameterRecord& r : sample.records) {
    std::vector<int32_t> dimensions(r.dimensions.begin(), r.dimensions.end());
    if (r.type == 2) {
      std::vector<int32_t> values(r.shortValues.begin(), r.shortValues.end());
      if (dimensions.empty()) {
        platforms.SetIntParameter(r.name, r.description, values.empty() ? 0 : values[0]);
      } else {
        platforms.SetIntArrayParameter(r.name, r.description, values, dimensions);
      }
    } else if (r.type == 4) {
      if (dimensions.empty()) {
        platforms.SetFloatParameter(r.name, r.description, r.floatValues.empty() ? 0.0f : r.floatValues[0]);
      } else {
        platforms.SetFloatArrayParameter(r.name, r.description, r.floatValues, dimensions);
      }
    }
  }
  model.SetGroup(platforms);
  model.SetFrameCount(frames);
  return model;
}

// Adds a frame of the points, given in metres, in millimetres.
void AddPointFrame(FrameData& points, const std::vector<Vec>& metres) {
  // The first frame sizes the empty data, and later frames with the same number of points leave it
  // alone. Of the four components per point just x, y and z are set here, so 0.9 m becomes 900.
  if (points.Items() != metres.size()) points.Reset(metres.size(), 4);
  const size_t f = points.AddFrame();
  for (size_t k = 0; k < metres.size(); ++k)
    for (size_t c = 0; c < 3; ++c) points.At(k, f)[c] = static_cast<float>(metres[k][c] * 1000.0);
}

// The eight channels of a four-sensor platform (Fx12, Fx34, Fy14, Fy23, Fz1..Fz4) for a force
// acting along the line through a laboratory point.
std::array<double, 8> FourSensorChannels(const CForceItem& plate, const PlateFrame& frame, const Vec& force,
                                         const Vec& point) {
  // Force and point are first taken into the platform's axes, since the sensors measure along
  // those.
  const Vec f = ApplyTransposed(frame.rotation, force);
  // The sensors' reference point: the origin's (a, b) with the surface's depth taken away.
  const Vec reference = Sub(frame.origin, Apply(frame.rotation, {0.0, 0.0, plate.origin[2]}));
  // The lever arm includes the depth: the surface's centre gives p = (0, 0, plate.origin[2]), so a
  // horizontal force there still makes a moment about the reference point.
  const Vec p = ApplyTransposed(frame.rotation, Sub(point, reference));
  const double mx = p[1] * f[2] - p[2] * f[1], my = p[2] * f[0] - p[0] * f[2];
  // The moments become force differences by dividing by the sensor distances, so plate.origin[0]
  // and plate.origin[1] must not be zero.
  const double s = f[2], a = mx / plate.origin[1], b = my / plate.origin[0];
  // The four vertical values add up to s, the first pair less the second gives a, and the middle
  // two less the outer two give b. With s = 80, a = 8 and b = 4 they are 21, 23, 19 and 17: the
  // sum is 80, 44 - 36 = 8 and 42 - 38 = 4.
  return {f[0] / 2, f[0] / 2, f[1] / 2, f[1] / 2, (s + a - b) / 4, (s + a + b) / 4, (s - a + b) / 4, (s - a - b) / 4};
}

}  // namespace

std::filesystem::path PlatformSamplePath() {
  return std::filesystem::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
}

// Returns nothing, with the reason in why, when the sample is absent, cannot be read or has fewer
// than two platforms. Two are needed because each jig layout is placed on the platform of the same
// index.
std::optional<PlatformSample> ReadPlatformSample(std::string& why) {
  const std::filesystem::path path = PlatformSamplePath();
  if (!std::filesystem::exists(path)) {
    why = "no sample trial at " + path.string();
    return std::nullopt;
  }
  CDataTable table;
  C3DFile file(path.string(), &table);
  if (!file.GetReadError().empty() || file.m_ForceItems.used < 2) {
    why = path.string() + " gives no two force platforms: " + file.GetReadError();
    return std::nullopt;
  }
  PlatformSample sample;
  sample.platforms = file.m_ForceItems;
  C3DParameterSection section;
  section.Parse(file.ParameterBytes());
  const int group = section.FindGroupId("FORCE_PLATFORM");
  for (const C3DParameterRecord& r : section.m_Parameters)
    if (r.groupId == group) sample.records.push_back(r);
  return sample;
}

// The rotation is row-major with the platform's axes as its columns, so Apply takes platform
// coordinates to the laboratory and ApplyTransposed takes them back.
PlateFrame FrameOf(const CForceItem& plate) {
  PlateFrame frame;
  const std::array<float, 3> centre = plate.GetPlateCenter();
  for (size_t c = 0; c < 3; ++c) frame.origin[c] = centre[c];
  for (size_t i = 0; i < 9; ++i) frame.rotation[i] = plate.rotationCopy[i];
  return frame;
}

// The expected values in written are filled in before the file is written, so they are set even
// when this returns false with error.
bool WriteRodTrial(const std::string& path, const PlatformSample& sample, RodTrial& written, std::string& error) {
  const kw::calibration::RodDefinition rod = kw::calibration::BuiltInRod();
  const CForceItem& plate = sample.platforms.items[0];
  const PlateFrame frame = FrameOf(plate);
  // The tip stands on the platform raised by the rod's plate thickness, 5 cm and 3 cm off its
  // centre along the platform's axes.
  const Vec down{frame.rotation[2], frame.rotation[5], frame.rotation[8]};
  const Vec tip = Add(Add(frame.origin, {0.0, 0.0, rod.plateThickness}), Apply(frame.rotation, {0.05, 0.03, 0.0}));
  // Centre of pressure 4 mm and -1 mm beside the tip, in the raised platform's plane.
  Vec offset{0.004, -0.001, 0.0};
  // Chooses the height that makes the offset perpendicular to the platform's z axis, which keeps
  // the centre of pressure in the plane of the tip. On a level platform it is 0; the axis must not
  // be horizontal, or this divides by zero.
  offset[2] = -(down[0] * offset[0] + down[1] * offset[1]) / down[2];
  written.tipMinusCop = offset;
  const Vec cop = Sub(tip, offset);
  static const std::pair<const char*, int> kLabels[] = {{"R1", kw::calibration::kRightTop},
                                                        {"R2", kw::calibration::kLeftBottom},
                                                        {"R3", kw::calibration::kLeftMiddle},
                                                        {"R4", kw::calibration::kRightBottom},
                                                        {"R5", kw::calibration::kLeftTop}};
  // Indexed by role, not by label order: R1 goes to the kRightTop slot. The points below follow
  // kLabels again, so each one stays under its own label.
  written.fitOrderLabels.assign(kw::calibration::kRodRoleCount, "");
  std::vector<std::string> labels;
  for (const auto& [label, role] : kLabels) {
    labels.push_back(label);
    written.fitOrderLabels[static_cast<size_t>(role)] = label;
  }
  labels.insert(labels.end(), {"X1", "X2"});
  // The rod tilted about x, rocking about the vertical through its tip.
  const auto rodToLab = [&](const Vec& local, int f) {
    const Vec tilted{local[0], std::cos(kRodTilt) * local[1] - std::sin(kRodTilt) * local[2],
                     std::sin(kRodTilt) * local[1] + std::cos(kRodTilt) * local[2]};
    // The rod's local origin lands on the tip in every frame, so the tip stays put while the
    // markers move. The turn grows by 0.01 rad a frame: 0.1 rad, about 5.7 degrees, at frame 10.
    return Add(tip, Turn(tilted, {0.0, 0.0, 1.0}, 0.01 * f));
  };
  const int channels = 16;
  c3d model = NewModel(sample, labels, RodTrial::kFrames, channels);
  for (int f = 1; f <= RodTrial::kFrames; ++f) {
    std::vector<Vec> points;
    for (const auto& [label, role] : kLabels) {
      const auto& p = rod.positions[static_cast<size_t>(role)];
      points.push_back(rodToLab({p[0], p[1], p[2]}, f));
    }
    // Two points that do not belong to the rod, one still and one rising 1 mm a frame, in the
    // order of the labels X1 and X2.
    points.push_back({1.5, 0.2, 0.9});
    points.push_back({-0.7, 1.1, 0.3 + 0.001 * f});
    AddPointFrame(model.pointData, points);
    // The force along the rod turned 1 degree further about the horizontal axis across it.
    const Vec along = Sub(rodToLab({0, 0, 1}, f), tip);
    // This axis is the vertical crossed with the rod's direction, so a positive turn leans the
    // force further from the vertical: 13 degrees against the rod's 12. The mass term is added
    // after the turn and is purely vertical.
    const Vec across = Scale(Vec{-along[1], along[0], 0.0}, 1.0 / std::hypot(along[0], along[1]));
    Vec force = Add(Scale(Turn(along, across, kForceTilt), kPressed), {0.0, 0.0, 4.905 * rod.mass});
    // The first frames carry no load, so all eight channel values are zero while the markers are
    // still present.
    if (f <= RodTrial::kUnloadedFrames) force = {0.0, 0.0, 0.0};
    const std::array<double, 8> values = FourSensorChannels(plate, frame, force, cop);
    if (model.analogData.Items() == 0) model.analogData.Reset(channels, kAnalogRatio);
    const size_t at = model.analogData.AddFrame();
    for (size_t k = 0; k < values.size(); ++k) {
      // Channel numbers count from 1 and the data's items from 0. The same value fills all ten
      // samples of the frame, so a loaded frame counts as ten loaded samples.
      const int channel = plate.channels[k];
      for (int s = 0; s < kAnalogRatio; ++s)
        model.analogData.At(static_cast<size_t>(channel - 1), at)[s] = static_cast<float>(values[k]);
    }
  }
  return model.WriteC3DFile(path, error);
}

// Marker positions are in millimetres along the platform's axes. The order of the layouts matters:
// the first belongs to platform 0, and its index also makes the label prefix in WriteJigTrial, so
// the names must stay J1, J2 in step.
const std::vector<JigLayout>& JigLayouts() {
  // The platforms' z axis points into the platform: the markers stand above it at negative z.
  static const std::vector<JigLayout> layouts = {
      {"J1", {Vec{200, 0, -10}, Vec{0, 150, -10}, Vec{-200, 0, -40}, Vec{0, -250, -20}}},
      {"J2", {Vec{250, 0, -10}, Vec{0, 120, -10}, Vec{-180, 0, -30}, Vec{0, -200, -50}}}};
  return layouts;
}

// Lists the jigs first, then one section per jig with numbered coordinates: "Jig1=J1" leads to
// "[J1]" with "X1=200.000000", "Y1=0.000000", "Z1=-10.000000".
std::string JigDefinitionText() {
  std::string text = "[Jigs]\n";
  const std::vector<JigLayout>& jigs = JigLayouts();
  for (size_t j = 0; j < jigs.size(); ++j) text += "Jig" + std::to_string(j + 1) + "=" + jigs[j].name + "\n";
  for (const JigLayout& jig : jigs) {
    text += "[" + jig.name + "]\n";
    for (size_t k = 0; k < 4; ++k)
      for (size_t c = 0; c < 3; ++c)
        text += std::string(1, "XYZ"[c]) + std::to_string(k + 1) + "=" + std::to_string(jig.millimetres[k][c]) + "\n";
  }
  return text;
}

// The labels run D1, J1_3, J1_1, J1_4, J1_2, D2 and so on, while the test expects each jig's
// targets back as 1 to 4, so file order cannot give the right answer. A failed write returns false
// with error.
bool WriteJigTrial(const std::string& path, const PlatformSample& sample, std::string& error) {
  std::vector<std::string> labels = {"D1"};
  std::vector<Vec> points = {{0.1, 1.6, 0.9}};
  const std::vector<JigLayout>& jigs = JigLayouts();
  for (size_t j = 0; j < jigs.size(); ++j) {
    const PlateFrame frame = FrameOf(sample.platforms.items[j]);
    // Listed out of order among the distractors.
    for (size_t k : {2u, 0u, 3u, 1u}) {
      labels.push_back("J" + std::to_string(j + 1) + "_" + std::to_string(k + 1));
      // Layout millimetres become metres before being turned into the laboratory: (-200, 0, -40)
      // is 0.2 m along the platform's negative x and 0.04 m above its surface.
      points.push_back(Add(frame.origin, Apply(frame.rotation, Scale(jigs[j].millimetres[k], 0.001))));
    }
    labels.push_back("D" + std::to_string(j + 2));
    points.push_back(Add(frame.origin, {0.05 * static_cast<double>(j + 1), -0.3, 0.7}));
  }
  const int frames = 20;
  const int channels = 16;
  c3d model = NewModel(sample, labels, frames, channels);
  model.analogData.Reset(channels, kAnalogRatio);
  for (int f = 1; f <= frames; ++f) {
    AddPointFrame(model.pointData, points);
    // No force values are set in this trial, but each point frame still gets its analog frame so
    // the two stay equal in number.
    model.analogData.AddFrame();
  }
  return model.WriteC3DFile(path, error);
}

}  // namespace standin
