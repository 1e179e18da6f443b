// Repairs of C3D files written by other capture systems: the static calibration file takes given
// marker names and is saved as a corrected copy; motion files get their POINT, ANALOG and
// FORCE_PLATFORM parameters rewritten from user settings, their markers and channels renamed and
// their force-platform signals recomputed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class C3DFile;

inline constexpr float kNotGiven = -999999.0f;

struct CaptureFixSettings {
  int32_t kind = 3;
  std::vector<std::string> fileNames;
  std::string calibrationFileName;
  std::vector<std::string> pointLabels;
  std::vector<std::string> analogLabels;
  std::vector<float> analogScales;
  float analogGeneralScale = 0.0f;
  std::vector<int32_t> analogOffsets;
  std::vector<int32_t> platformTypes;
  std::vector<int32_t> platformChannels;
  std::vector<std::array<float, 3>> platformOrigins;
  std::vector<std::array<float, 12>> platformCorners;
  std::vector<std::array<float, 36>> calibrationMatrices;
  bool calibrationMatricesGiven = false;
  bool move3d = false;
};

// The analog channels each platform needs: 6, raised by the types (1, 2, 4, 10: 6; 3, 5, 7, 8: 8;
// 6, 9: 12; 100: 7).
int32_t ChannelsPerPlatform(const std::vector<int32_t>& types);
// The calibration copy's name: the file's final ".c3d" extension (any case) replaced by "a.c3d",
// the rest kept as it is; empty for a file without that extension.
std::string CorrectedCalibrationName(const std::string& name);

// Both return false with the reason when a list is shorter than the file needs or a named file is
// not open; the changes made before that point stay (as the commands expect).
bool RelabelCalibrationFile(CaptureFixSettings& settings, std::string& error);
bool RewriteCaptureParameters(CaptureFixSettings& settings, std::string& error);
