// Joint_Rotations_From_ZIR_IMU: ten inertial sensors, one per body segment, become joint
// rotations of the active link model. Three raw recordings (sensors on the floor, the subject
// standing, the movement) give one filtered tilt angle per sensor and sample; the movement is
// placed on a motion-capture file by its "RCATrigger" channel, and thirteen per-frame series are
// stored in that file for the inverse kinematics, which the model is then switched to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/command_base.h"

class CRow;
class LinkModelBase;
class ZIdCapDataFile;

namespace kw::files {

inline constexpr int kImuSensorCount = 10;
// Raw files above this size are refused.
inline constexpr uint64_t kImuFileLimit = uint64_t{1} << 30;

// A decoded raw recording: frame f, sensor s at [f * kImuSensorCount + s] of each channel
// (-999999 for a record that failed its tests, or came after one in its frame, or never came).
struct ImuRecording {
  int32_t frames = 0;
  std::vector<float> x, y, z;
  // Where the bytes end short of their last record or frame (empty when they end after a whole
  // record): the samples it lacks are missing.
  std::string cutEnd;
  float X(int32_t f, int s) const { return x[static_cast<size_t>(f) * kImuSensorCount + static_cast<size_t>(s)]; }
  float Y(int32_t f, int s) const { return y[static_cast<size_t>(f) * kImuSensorCount + static_cast<size_t>(s)]; }
  float Z(int32_t f, int s) const { return z[static_cast<size_t>(f) * kImuSensorCount + static_cast<size_t>(s)]; }
};

// Decodes raw bytes: each 0x21 starts a frame; every other byte (after the first 0x21) belongs to
// one continuous run of 7-byte records (sensor id, then X, Y and Z as high and low 5-bit halves
// under the marks 0x80, 0xA0 and 0xC0) whose position and sensor slot carry on across frames.
ImuRecording DecodeImuRecords(std::string_view bytes);

// Reads a raw file (read only, at most kImuFileLimit bytes) and decodes it; false with the reason
// when it cannot be read, is too large or holds no frame.
bool ReadImuFile(const std::string& path, ImuRecording& recording, std::string& refusal);

// The filtered tilt angle (degrees) of every sensor at each of 2n samples of a movement of n
// frames, from the three recordings; false with the reason (a sensor without valid floor or
// standing samples, or whose angles cannot be filtered at the rate).
bool ComputeImuAngles(const ImuRecording& floor, const ImuRecording& standing, const ImuRecording& motion,
                      float pointRate, std::array<std::vector<float>, kImuSensorCount>& angles, std::string& refusal);

// The point frame of the last drop of more than 4.5 between two valid samples of the trigger
// channel (the last sample not examined), from its analog sample index; 0 when there is none.
int32_t ImuTriggerFrame(const CRow& trigger, int32_t analogSamplesPerFrame);

// The thirteen joint series of the file (radians; -999999 outside the sensor range and where an
// angle or the pelvis pose is missing) from the angles whose sample 0 lies at frame `first`.
// False with the reason when the model lacks the laboratory or pelvis segment, the file has no
// segment poses, or the range misses the file's frames.
bool WriteImuJointRotations(const LinkModelBase& model, ZIdCapDataFile& file, int32_t first,
                            const std::array<std::vector<float>, kImuSensorCount>& angles, std::string& refusal);

}  // namespace kw::files

// What the IMU input dialog edits: the four files, and the full names of the loaded motion files
// the C3D file is chosen from.
struct ImuInputValues {
  std::string motionFile;
  std::string floorFile;
  std::string standingFile;
  std::string c3dFile;
  std::vector<std::string> loadedFiles;
};

class CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU : public CCommandBase {
 public:
  CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU>();
  }
  // The IMU dialog on the current files; they change only on OK.
  bool EditParameters() override;
  // All four files named (the dialog is offered when one is not) and readable.
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }

 private:
  ImuInputValues CurrentValues() const;
  void Apply(const ImuInputValues& values);
};
