// Stand-in C3D trials for the calibration tester and the platform locator, written by the
// importers' C3D writer over the force platforms of a public walking trial: a rod pressed on
// platform 1 with a known force and a known centre-of-pressure offset from its tip, and jigs lying
// on each platform at the platform's own frame.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/c3d/c3d_parameters.h"
#include "force/force_items.h"

namespace standin {

using Vec = std::array<double, 3>;

// The walking trial whose FORCE_PLATFORM parameters the stand-ins keep.
std::filesystem::path PlatformSamplePath();

// The platforms as the C3D reader reads them (metres, with their frames) and the sample's
// FORCE_PLATFORM records.
struct PlatformSample {
  CForceItems platforms;
  std::vector<C3DParameterRecord> records;
};
// Null, with the reason, when the sample is absent or has fewer than two platforms.
std::optional<PlatformSample> ReadPlatformSample(std::string& why);

// A platform's frame from its corners: origin at the top centre of the working surface, and the
// rotation whose columns are the platform's axes in the laboratory.
struct PlateFrame {
  Vec origin{};
  std::array<double, 9> rotation{};  // row-major
};
PlateFrame FrameOf(const CForceItem& plate);

// The built-in rod standing tilted with its bottom tip on platform 1 (raised by the rod's plate
// thickness), rocking about the vertical; frames 1 to 10 unloaded (the platforms' zero range),
// then 80 N pressed along the rod tilted 1 degree further, plus half the rod's weight upwards.
// Markers R1 to R5 carry the rod's roles, X1 and X2 are distractors.
struct RodTrial {
  static constexpr int kFrames = 60;
  static constexpr int kUnloadedFrames = 10;
  // Tip minus centre of pressure (laboratory, metres), in the plane of the raised platform.
  Vec tipMinusCop{};
  // Roles in the rod's fit order: the labels the identification must give them.
  std::vector<std::string> fitOrderLabels;
};
bool WriteRodTrial(const std::string& path, const PlatformSample& sample, RodTrial& written, std::string& error);

// Four markers per platform at the jig layouts below placed in each platform's frame (J1 on
// platform 1, J2 on platform 2), with three distractors; markers J<p>_<k>.
struct JigLayout {
  std::string name;
  std::array<Vec, 4> millimetres{};
};
const std::vector<JigLayout>& JigLayouts();
// The jig definition file's text for the layouts.
std::string JigDefinitionText();
bool WriteJigTrial(const std::string& path, const PlatformSample& sample, std::string& error);

}  // namespace standin
