/*
 * Turns three raw sensor recordings (floor, standing, motion) into joint rotation series stored on
 * a loaded motion file, and switches the active link model to take its poses from them. Bytes are
 * decoded into samples per sensor; the floor recording gives the zero offsets, the standing one
 * the reference tilt and the filter noise, and the motion angles are filtered relative to these. A
 * falling edge in an analog signal then places the recording on the file's frames. One sentinel
 * value marks missing samples throughout. The steps that can refuse come before the file or the
 * model is written.
 */
#include "commands/file_management/imu_rotations_command.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "commands/file_management/file_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_base.h"
#include "numerics/filter_kernels.h"
#include "numerics/kalman.h"
#include "numerics/rotation.h"
#include "numerics/statistics.h"
#include "pipeline/command_dialogs.h"
#include "platform/files_read.h"
#include "workspace/file_list.h"
#include "platform/file_access.h"

namespace {

// A float holds this whole number exactly, so the == tests below work as long as the marker is
// only copied and never goes through arithmetic.
constexpr float kImuGone = -999999.0f;
constexpr float kScaleX = -0.009765625f, kScaleY = 0.009765625f, kScaleZ = -3.8828125f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr double kPi = 3.141592653589793;
constexpr const char* kImuCommandName = "Joint_Rotations_From_ZIR_IMU";

char SensorLetter(int s) { return static_cast<char>('A' + s); }

// The masks each byte of a record must carry (none for the sensor id).
constexpr uint8_t kRecordMasks[7] = {0x00, 0x80, 0x80, 0xA0, 0xA0, 0xC0, 0xC0};

// The mean raw channel values of one sensor lying in the floor recording, in raw counts,
// subtracted before the scaling.
struct SensorFloor {
  float x = 0, y = 0, z = 0;
};

// The calibrated channels of a decoded sample; false when it is missing.
bool Calibrated(const kw::files::ImuRecording& recording, const SensorFloor& floor, int32_t f, int s, float& x,
                float& y, float& z) {
  // The outputs stay untouched when any channel is missing, so a caller must not use them after
  // false.
  if (recording.X(f, s) == kImuGone || recording.Y(f, s) == kImuGone || recording.Z(f, s) == kImuGone) return false;
  // With a raw x of 600 and a floor mean of 500, x becomes 100 * -0.009765625 = -0.977; for
  // sensors D to F the added 1 makes it 0.023.
  x = (recording.X(f, s) - floor.x) * kScaleX;
  y = (recording.Y(f, s) - floor.y) * kScaleY;
  z = (recording.Z(f, s) - floor.z) * kScaleZ;
  if (s >= 3 && s <= 5) x += 1.0f;  // sensors D, E and F
  return true;
}

// The angle is measured from the y axis towards x: (0, 1) gives 0 and (1, 0) gives 90 degrees.
float TiltDegrees(float x, float y) { return std::atan2(x, y) * kDegreesPerRadian; }

// Kalman-filters every run of valid (angle, rate) pairs on its own; missing pairs stay missing.
void FilterRuns(const std::vector<float>& pairs, float dt, float angleNoise, float rateNoise, std::vector<float>& out) {
  out.assign(pairs.size(), kImuGone);
  const int count = static_cast<int>(pairs.size() / 2);
  for (int k = 0; k < count;) {
    // Only the angle of a pair is tested, so whoever fills the pairs must set or leave out angle
    // and rate together.
    if (pairs[2 * static_cast<size_t>(k)] == kImuGone) {
      ++k;
      continue;
    }
    int end = k;
    while (end < count && pairs[2 * static_cast<size_t>(end)] != kImuGone) ++end;
    // With 8 pairs of which pair 3 is missing, this runs once for pairs 0 to 2 and once for 4 to
    // 7. A marker inside a run would enter the filter as a huge real angle.
    KalmanSmooth2(out.data() + 2 * k, end - k, dt, pairs.data() + 2 * k, angleNoise, rateNoise);
    k = end;
  }
}

float DegreesToRadians(float a) { return static_cast<float>(a * kPi / 180.0); }

// (a - b) in radians; missing when either is.
float Difference(float a, float b) { return a == kImuGone || b == kImuGone ? kImuGone : DegreesToRadians(a - b); }

// The pointer is set even when the result is false, and may then be null or belong to a frame
// without a valid pose; use it only after true.
bool PoseAt(ZIdCapDataFile& file, int32_t frame, int32_t segment, const float*& rotation) {
  rotation = file.GetSegmentRotation(frame, segment);
  return rotation != nullptr && file.GetSegmentResidual(frame, segment) != kImuGone;
}

}  // namespace

namespace kw::files {

// Works in two passes: the first counts the frame marks to size the arrays, the second fills them.
ImuRecording DecodeImuRecords(std::string_view bytes) {
  ImuRecording out;
  // The second pass advances its frame on the same test, so its index stays below this count.
  for (const char c : bytes)
    if (static_cast<uint8_t>(c) == 0x21) ++out.frames;
  const size_t cells = static_cast<size_t>(out.frames) * kImuSensorCount;
  // Cells start as missing, so a record that is absent or cut off needs no handling of its own.
  out.x.assign(cells, kImuGone);
  out.y.assign(cells, kImuGone);
  out.z.assign(cells, kImuGone);
  int32_t frame = -1;
  bool frameValid = true, recordValid = true;
  int position = 0, slot = -1, records = 0;
  uint8_t record[7] = {};
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 0x21) {
      ++frame;
      frameValid = true;
      records = 0;
      continue;
    }
    if (frame < 0) continue;  // before the first frame
    if (position == 0) {
      // The order of the records alone decides the sensor; the id byte is not consulted. The
      // counter starts so that the first record after the first frame mark is sensor A, and it
      // runs on over later marks.
      slot = (slot + 1) % kImuSensorCount;
      recordValid = true;
    }
    record[position] = b;
    // The mask names bits that must be set, and further bits are allowed. A channel byte that
    // passes has 0x80 set and so can never equal the frame mark 0x21.
    recordValid = recordValid && (b & kRecordMasks[position]) == kRecordMasks[position];
    if (position < 6) {
      ++position;
      continue;
    }
    position = 0;
    ++records;
    // One bad record makes itself and the later records of its frame missing; those decoded before
    // it keep their values. The next frame mark clears the state.
    frameValid = frameValid && recordValid;
    const size_t at = static_cast<size_t>(frame) * kImuSensorCount + static_cast<size_t>(slot);
    // Each channel is 10 bits wide, five from each of two bytes: 0x90 and 0x85 give 16 * 32 + 5 =
    // 517. The range is 0 to 1023, so no reading can collide with the missing marker.
    const auto channel = [&](int high) {
      return static_cast<float>((record[high] & 0x1F) * 32 + (record[high + 1] & 0x1F));
    };
    out.x[at] = frameValid ? channel(1) : kImuGone;
    out.y[at] = frameValid ? channel(3) : kImuGone;
    out.z[at] = frameValid ? channel(5) : kImuGone;
  }
  if (frame >= 0 && position != 0)
    out.cutEnd = FormatStdString("it ends inside a sensor record of its frame %d (%d of the record's 7 bytes); that "
                                 "sensor's sample of the frame is missing",
                                 frame + 1, position);
  else if (frame >= 0 && records == 0)
    out.cutEnd = FormatStdString("it ends at the start of its frame %d, which holds no sensor record; the frame's "
                                 "samples are missing",
                                 frame + 1);
  return out;
}

// On false, refusal holds the reason as a clause that the caller completes to a sentence. The
// recording is replaced only once the bytes have been read.
bool ReadImuFile(const std::string& path, ImuRecording& recording, std::string& refusal) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    refusal = "the file " + path + " cannot be read";
    return false;
  }
  // The size is tested before anything is loaded, so an oversized file costs no memory.
  if (size > kImuFileLimit) {
    refusal = "the file " + path + " is larger than 1 GiB";
    return false;
  }
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) {
    refusal = "the file " + path + " cannot be read";
    return false;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(size));
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The limit is tested again on what was really read, because the file can grow after its size
  // was asked.
  if (in.bad() || bytes.size() > kImuFileLimit) {
    refusal = "the file " + path + " cannot be read";
    return false;
  }
  recording = DecodeImuRecords(bytes);
  if (recording.frames == 0) {
    refusal = "the file " + path + " holds no sensor frame";
    return false;
  }
  return true;
}

// Handles one sensor at a time from start to end. On false the angles of earlier sensors may
// already be filled, so the caller has to discard the array.
bool ComputeImuAngles(const ImuRecording& floor, const ImuRecording& standing, const ImuRecording& motion,
                      float pointRate, std::array<std::vector<float>, kImuSensorCount>& angles, std::string& refusal) {
  // A point rate of zero or less counts as 1 Hz, which keeps the division below defined.
  const float rate = pointRate > 0.0f ? pointRate : 1.0f;
  const float dt = 1.0f / rate;
  const int32_t n = motion.frames;
  for (int s = 0; s < kImuSensorCount; ++s) {
    // Zero offsets: the means of the valid floor samples.
    SensorFloor zero;
    double sx = 0, sy = 0, sz = 0;
    int32_t count = 0;
    for (int32_t f = 0; f < floor.frames; ++f) {
      // Testing x is enough here, because the decoder writes the three channels of a sample as
      // valid or missing together.
      if (floor.X(f, s) == kImuGone) continue;
      sx += floor.X(f, s);
      sy += floor.Y(f, s);
      sz += floor.Z(f, s);
      ++count;
    }
    // Without this test the means would divide by zero.
    if (count == 0) {
      refusal = FormatStdString("sensor %c has no valid sample in the floor calibration file", SensorLetter(s));
      return false;
    }
    zero = {static_cast<float>(sx / count), static_cast<float>(sy / count), static_cast<float>(sz / count)};
    // The standing posture: the mean angle and rate, and their spread as the filter's noise.
    std::vector<float> tilt, rates;
    for (int32_t f = 0; f < standing.frames; ++f) {
      float x = 0, y = 0, z = 0;
      if (!Calibrated(standing, zero, f, s, x, y, z)) continue;
      tilt.push_back(TiltDegrees(x, y));
      rates.push_back(z);
    }
    if (tilt.empty()) {
      refusal = FormatStdString("sensor %c has no valid sample in the standing calibration file", SensorLetter(s));
      return false;
    }
    const int samples = static_cast<int>(tilt.size());
    float meanAngle = 0, angleVariance = 0, meanRate = 0, rateVariance = 0;
    MeanAndVariance(angleVariance, tilt.data(), samples, meanAngle);
    MeanAndVariance(rateVariance, rates.data(), samples, meanRate);
    // This equals the square root of variance / samples: a variance of 4 over 100 samples gives
    // sqrt(400) / 100 = 0.2. The lower bounds keep both noises above zero when the sensor did not
    // move at all.
    const float angleNoise = std::max(std::sqrt(angleVariance * static_cast<float>(samples)) / static_cast<float>(samples), 0.001f);
    const float rateNoise = std::max(std::sqrt(rateVariance * static_cast<float>(samples)) / static_cast<float>(samples), 0.1f);
    // The movement relative to the standing posture, upsampled twice (midpoints; the last repeated).
    const float sign = s < 8 ? -1.0f : 1.0f;
    std::vector<float> theta(static_cast<size_t>(n), kImuGone), omega(static_cast<size_t>(n), kImuGone);
    for (int32_t f = 0; f < n; ++f) {
      float x = 0, y = 0, z = 0;
      if (!Calibrated(motion, zero, f, s, x, y, z)) continue;
      // Sensors A to H are mirrored, later ones are not: a tilt of 12 against a standing mean of 2
      // gives -10 for sensor A and 10 for sensor I. The rate takes the same sign so that it still
      // matches the angle.
      theta[static_cast<size_t>(f)] = sign * TiltDegrees(x, y) - sign * meanAngle;
      omega[static_cast<size_t>(f)] = sign * z;
    }
    // Each frame owns four floats: its own angle and rate, then the angle and rate of the midpoint
    // to the next frame.
    std::vector<float> pairs(4 * static_cast<size_t>(n), kImuGone);
    for (int32_t f = 0; f < n; ++f) {
      const size_t i = static_cast<size_t>(f);
      if (theta[i] == kImuGone) continue;
      pairs[4 * i] = theta[i];
      pairs[4 * i + 1] = omega[i];
      if (f + 1 == n) {
        pairs[4 * i + 2] = theta[i];
        pairs[4 * i + 3] = omega[i];
      } else if (theta[i + 1] != kImuGone) {
        // Angles of 10 and 14 in frames 3 and 4 give pair 6 the angle 10 and pair 7 the angle 12.
        // If the next frame is missing, the midpoint stays missing too and ends the filter run
        // there.
        pairs[4 * i + 2] = 0.5f * (theta[i] + theta[i + 1]);
        pairs[4 * i + 3] = 0.5f * (omega[i] + omega[i + 1]);
      }
    }
    std::vector<float> filtered;
    FilterRuns(pairs, dt, angleNoise, rateNoise, filtered);
    std::vector<float> angle(2 * static_cast<size_t>(n));
    // Only the angles go on; the filtered rates at the odd places are dropped.
    for (size_t k = 0; k < angle.size(); ++k) angle[k] = filtered[2 * k];
    std::vector<float>& out = angles[static_cast<size_t>(s)];
    if (ButterworthLowPassSegments(2.0f, rate, std::max(n - 1, 0), angle, out) != 0) {
      refusal = FormatStdString("the angles of sensor %c cannot be low-pass filtered at 2 Hz at %g Hz", SensorLetter(s),
                                static_cast<double>(rate));
      return false;
    }
  }
  return true;
}

// Returns the zero-based frame of the last sharp fall in the trigger signal, or 0 when there is
// none.
int32_t ImuTriggerFrame(const CRow& trigger, int32_t analogSamplesPerFrame) {
  const int32_t samples = trigger.GetFrameCount();
  int32_t at = 0;
  float previous = kImuGone;
  for (int32_t k = 0; k + 1 < samples; ++k) {
    const float value = trigger.GetValue(k + 1, 0);
    // A later fall overwrites an earlier one. Both samples must be valid, since a step into the
    // missing marker would otherwise look like a fall. A fall found at sample 2001 with 20 samples
    // per frame gives frame 100.
    if (value != kImuGone && previous != kImuGone && value - previous < -4.5f) at = k + 1;
    previous = value;
  }
  return analogSamplesPerFrame > 0 ? at / analogSamplesPerFrame : 0;
}

// Writes to the file only in its last step, so a refusal leaves the series the file already had.
// Every sensor's vector must be at least as long as that of the first, whose length sets the frame
// range.
bool WriteImuJointRotations(const LinkModelBase& model, ZIdCapDataFile& file, int32_t first,
                            const std::array<std::vector<float>, kImuSensorCount>& angles, std::string& refusal) {
  // The name "LAB" is tried only when the first one is not in the model.
  int32_t lab = model.FindSegmentIndex("ksx_lab");
  if (lab < 0) lab = model.FindSegmentIndex("LAB");
  const int32_t pelvis = model.FindSegmentIndex("RPV");
  if (lab < 0 || pelvis < 0) {
    refusal = "the model has no " + std::string(lab < 0 ? "laboratory segment (ksx_lab)" : "segment RPV");
    return false;
  }
  if (!file.HasSegmentPoseBuffers()) {
    refusal = "the file " + file.GetFileName() + " has no segment poses (compute the model's poses first)";
    return false;
  }
  const int32_t frames = file.m_FrameCount;
  const int32_t count = static_cast<int32_t>(angles[0].size());
  const int32_t last = first + count - 1;
  // The recording may start before frame 1 or run past the file. With first = -4 and 1000 values
  // it covers -4 to 995; in a file of 600 frames, 1 to 600 are written and frame 1 takes value 5.
  const int32_t from = std::max(first, 1), to = std::min(last, frames);
  if (from > to) {
    refusal = FormatStdString("the sensor recording (frames %d to %d) does not reach the frames 1 to %d of %s", first,
                              last, frames, file.GetFileName().c_str());
    return false;
  }
  ImuRotationBlock block;
  // Frames count from 1 and index the series directly, hence one extra element; element 0 and the
  // frames outside the recording stay missing.
  for (std::vector<float>& series : block.series) series.assign(static_cast<size_t>(frames) + 1, kImuGone);
  const auto set = [&](const char* segment, int32_t frame, float value) {
    // A segment name without a series gives a negative index and is skipped.
    const int series = kw::models::ImuSeriesOfSegment(segment);
    if (series >= 0) block.series[static_cast<size_t>(series)][static_cast<size_t>(frame)] = value;
  };
  for (int32_t i = from; i <= to; ++i) {
    const size_t k = static_cast<size_t>(i - first);
    const auto phi = [&](char sensor) { return angles[static_cast<size_t>(sensor - 'A')][k]; };
    float p = kImuGone;
    const float* pelvisRotation = nullptr;
    const float* labRotation = nullptr;
    // When either pose is missing, p keeps the marker, and only the series measured against p
    // become missing in this frame; those between two sensors are still written.
    if (PoseAt(file, i, pelvis, pelvisRotation) && PoseAt(file, i, lab, labRotation)) {
      // R = R_RPV * R_lab^T; its first XYZ angle.
      float relative[9];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          relative[3 * r + c] = pelvisRotation[3 * r] * labRotation[3 * c] + pelvisRotation[3 * r + 1] * labRotation[3 * c + 1] +
                                pelvisRotation[3 * r + 2] * labRotation[3 * c + 2];
      float y = 0, z = 0;
      MatrixToXYZAngles(relative, p, y, z);
    }
    set("RFT", i, Difference(phi('A'), phi('B')));
    set("LFT", i, Difference(phi('A'), phi('B')));
    set("RSK", i, Difference(phi('B'), phi('C')));
    set("LSK", i, Difference(phi('B'), phi('C')));
    set("RTH", i, Difference(phi('C'), p));
    set("LTH", i, Difference(phi('C'), p));
    set("RTA", i, Difference(phi('E'), p));
    set("RHE", i, Difference(phi('F'), phi('E')));
    set("RAR", i, Difference(phi('I'), phi('E')));
    set("RFA", i, Difference(phi('J'), phi('I')));
    set("LAR", i, Difference(phi('G'), phi('E')));
    set("LFA", i, Difference(phi('H'), phi('G')));
    // Sensor D is stored as its own angle, not as a difference, so the missing test that
    // Difference makes has to be repeated here.
    block.series[12][static_cast<size_t>(i)] = phi('D') == kImuGone ? kImuGone : DegreesToRadians(phi('D'));
  }
  // These are the unclipped limits of the recording and can lie outside the file's frames.
  block.firstFrame = first;
  block.lastFrame = last;
  file.m_ImuRotations = std::move(block);
  return true;
}

}  // namespace kw::files

namespace {

// The parameters in the order their files are checked, with the names the messages give them.
struct ImuParameter {
  const char* name;
  const char* described;
};
// The order decides which empty or unreadable parameter is reported first, and the constructor
// adds the parameters in the same order.
constexpr ImuParameter kImuParameters[4] = {{"MOTION_FILE", "motion file"},
                                            {"FLOOR_FILE", "floor calibration file"},
                                            {"SUBJECT_CAL_FILE", "standing calibration file"},
                                            {"C3D_FILE", "c3d file"}};

// The list of loaded files in the values is not a parameter and is not stored.
void StoreValues(CCommandProperties& properties, const ImuInputValues& values) {
  properties.SetValue("MOTION_FILE", values.motionFile);
  properties.SetValue("FLOOR_FILE", values.floorFile);
  properties.SetValue("SUBJECT_CAL_FILE", values.standingFile);
  properties.SetValue("C3D_FILE", values.c3dFile);
}

ImuInputValues ValuesOf(const CCommandProperties& properties) {
  ImuInputValues values;
  values.motionFile = properties.GetValue("MOTION_FILE");
  values.floorFile = properties.GetValue("FLOOR_FILE");
  values.standingFile = properties.GetValue("SUBJECT_CAL_FILE");
  values.c3dFile = properties.GetValue("C3D_FILE");
  // Collected anew on each call, so the values carry the names of the files registered at that
  // moment.
  if (g_pWorkspaceFileList != nullptr)
    for (int32_t i = 0; i < g_pWorkspaceFileList->GetRegisteredFileCount(); ++i)
      values.loadedFiles.push_back(g_pWorkspaceFileList->GetRegisteredNameAt(i));
  return values;
}

// The message promises that nothing was changed, so call this only before the motion file or the
// model is written. It returns false so that a caller can log and leave in one statement.
bool Refuse(CProcessingLog& log, const std::string& reason) {
  kw::files::LogError(log, std::string(kImuCommandName) + ": " + reason + "; nothing was changed.");
  return false;
}

}  // namespace

CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU::
    CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU() {
  SetNames({kImuCommandName});
  Description =
      "Creates LinkModelBased joint rotations based on ZIR IMU data\n target 1= origin\n target 2= origin - (0 , 0 , "
      "marker_distance)\n target 3= origin + (0 , marker_distance , 0)";
  for (const ImuParameter& parameter : kImuParameters) AddParameter(parameter.name, PARAM_TEXT, "", false);
}

ImuInputValues CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU::CurrentValues() const {
  return ValuesOf(*this);
}

void CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU::Apply(const ImuInputValues& values) {
  StoreValues(*this, values);
  RefreshScriptText();
}

bool CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU::EditParameters() {
  // Without a registered dialog the parameters are edited as text; a cancelled dialog leaves them
  // as they were.
  if (!kw::pipeline::HasCommandDialog<ImuInputValues>()) return EditParametersAsText();
  ImuInputValues values = CurrentValues();
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  Apply(values);
  return true;
}

bool CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU::CheckParameters(CCommandProperties& properties,
                                                                                          CProcessingLog& log) {
  const auto firstEmpty = [&]() -> const ImuParameter* {
    // A value of blanks counts as empty.
    for (const ImuParameter& parameter : kImuParameters)
      if (kw::pipeline::Trimmed(properties.GetValue(parameter.name)).empty()) return &parameter;
    return nullptr;
  };
  if (firstEmpty() != nullptr) {
    // The dialog on what is there; only OK changes the files.
    ImuInputValues values = ValuesOf(properties);
    if (kw::pipeline::RunCommandDialog(values)) {
      StoreValues(properties, values);
      // The properties checked may belong to another object, whose values must not trigger a
      // rewrite of this command's script text.
      if (&properties == this) RefreshScriptText();
    }
  }
  // Asked again, because the dialog may have been cancelled or closed with a field still empty.
  if (const ImuParameter* empty = firstEmpty()) {
    log.AddMessageArg(24066, empty->described);
    return false;
  }
  for (const ImuParameter& parameter : kImuParameters) {
    const std::string path = properties.GetValue(parameter.name);
    if (const std::string why = kw::platform::WhyFileUnreadable(path); !why.empty()) {
      log.AddMessageArg(25033, path);
      kw::files::LogError(log, std::string(kImuCommandName) + ": the " + parameter.described + " " + path +
                                   " cannot be opened: it " + why + ".");
      return false;
    }
  }
  return true;
}

bool CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU::Execute(CProcessingLog& log, bool) {
  // The check can open the dialog, so a run with an empty parameter may ask for it here and go on
  // with the answer.
  if (!CheckParameters(*this, log)) return false;
  // The recordings first: what is wrong with a file is said whatever else is missing.
  std::string refusal;
  kw::files::ImuRecording floor, standing, motion;
  if (!kw::files::ReadImuFile(GetValue("FLOOR_FILE"), floor, refusal) ||
      !kw::files::ReadImuFile(GetValue("SUBJECT_CAL_FILE"), standing, refusal) ||
      !kw::files::ReadImuFile(GetValue("MOTION_FILE"), motion, refusal))
    return Refuse(log, refusal);
  const std::pair<const char*, const kw::files::ImuRecording*> recordings[] = {
      {"FLOOR_FILE", &floor}, {"SUBJECT_CAL_FILE", &standing}, {"MOTION_FILE", &motion}};
  std::vector<std::string> said;  // one file named by several parameters is said once
  for (const auto& [parameter, recording] : recordings) {
    const std::string path = GetValue(parameter);
    // A recording with a cut end only earns a warning; the run continues with the affected samples
    // missing.
    if (recording->cutEnd.empty() || std::find(said.begin(), said.end(), path) != said.end()) continue;
    said.push_back(path);
    kw::files::LogWarning(log, std::string(kImuCommandName) + ": " + path + ": " + recording->cutEnd + ".");
  }
  auto* model = g_pWorkspaceModelList != nullptr ? dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->currentModel) : nullptr;
  if (model == nullptr) return Refuse(log, "there is no active link model");
  const std::string c3dName = GetValue("C3D_FILE");
  ZIdCapDataFile* file = kw::files::FindMotionFile(c3dName);
  if (file == nullptr) return Refuse(log, "the file " + c3dName + " is not loaded");
  // The file's own signal table is preferred, and the global one serves only when it has none.
  CDataTable* table = file->m_pDataTable != nullptr ? file->m_pDataTable : g_pDataTable;
  const CRow* trigger = table != nullptr ? table->FindSignal(file->GetFileName(), "RCATrigger", SignalTypes::ANALOG, false, "") : nullptr;
  if (trigger == nullptr) return Refuse(log, "the file " + file->GetFileName() + " has no analog signal RCATrigger");
  // The trigger position is divided by this count to get a frame, so zero is refused instead of
  // being taken as a trigger at frame 0.
  if (file->m_AnalogSamplesPerFrame == 0) return Refuse(log, "the file " + file->GetFileName() + " has no analog samples per frame");
  std::array<std::vector<float>, kw::files::kImuSensorCount> angles;
  if (!kw::files::ComputeImuAngles(floor, standing, motion, file->GetPointRate(), angles, refusal)) return Refuse(log, refusal);
  const int32_t trigger0 = kw::files::ImuTriggerFrame(*trigger, file->m_AnalogSamplesPerFrame);
  // Half the trigger frame is taken off the recording's length: 600 recorded frames and trigger
  // frame 300 give 600 - 150 + 1 = 451. With 301 the result 450.5 is cut to 450. It may be zero or
  // negative, which the writing step clips.
  const auto first = static_cast<int32_t>(std::trunc(static_cast<double>(motion.frames) - 0.5 * trigger0 + 1.0));
  // The last step that can refuse; the model settings must stay below it, or a refused run would
  // leave the model switched over without its series.
  if (!kw::files::WriteImuJointRotations(*model, *file, first, angles, refusal)) return Refuse(log, refusal);
  // Only a finished run switches the model to inverse kinematics driven by the series, over
  // every frame, without the calibration fit and without filtering any segment.
  model->poseMethod = 1;
  model->ikUseAllFrames = 1;
  model->fitCalibrationFile = false;
  model->poseFromIMU = true;
  for (const auto& segment : model->segments)
    if (segment) segment->ikFilterFrequency = 0.0f;
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->SetActiveFile(file);
  return true;
}
