/*
 * Converts between times and 1-based frame numbers, and tells from a row's length which of the
 * motion file's sampling rates it follows. Each query looks up the row's open file anew; without
 * one it falls back to a missing value, zero, false or, for the point-rate test, the row's type.
 * Conversions use the row's own rate and frame count, or the file's point rate and point frames
 * when the row's rate is 0.
 */
#include <climits>
#include <cmath>

#include "data/row.h"
#include "data/workspace_services.h"

using kw::data::kMissing;

namespace {

constexpr int32_t kMissingFrame = -999999;

// Round half away from zero, limited to the int32 range (NaN gives 0).
int64_t RoundHalfAwayClamped(float v) {
  if (std::isnan(v)) return 0;
  // As a float this literal is 2147483648, so values that would leave the int32 range stop here.
  // The 64-bit result lets callers add 1 without overflow.
  if (v >= 2147483647.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int64_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

int64_t Clamp(int64_t v, int64_t low, int64_t high) {
  return v < low ? low : (v > high ? high : v);
}

// The shared rate test: the samples per point frame of the rate tested, for step 3 signed and
// for step 5 unsigned (the analog ratio is a 16-bit value read both ways).
bool LengthMatchesRate(const CRow& row, const IMotionFileInfo* file, bool typeMatches, int64_t ratioSigned,
                       int64_t ratioUnsigned) {
  if (file == nullptr) return false;
  const int64_t n = row.GetFrameCount();
  const int64_t p = file->PointFrames();
  // A row with one sample per point frame is taken to be at the point rate, even where the tested
  // ratio is 1.
  if (row.componentsStored == row.componentsUsed && n == p) return false;
  if (typeMatches && n == ratioSigned * p) return true;
  if (row.type == SignalTypes::TARGET) return false;
  if (n == p) return false;
  // Tolerates lengths about one point frame off: with 100 point frames and a ratio of 10, 991 to
  // 1010 samples match, while 990 and 1011 do not.
  if (n > ratioUnsigned * (p + 1)) return false;
  return n > ratioUnsigned * (p - 1);
}

// The rate and frame bound that a conversion of the row uses.
struct ConversionRate {
  float rate;
  int64_t bound;
};

ConversionRate RateOf(const CRow& row, const IMotionFileInfo& file) {
  if (row.rate != 0.0f) return {row.rate, row.GetFrameCount()};
  return {file.GetPointRate(), file.PointFrames()};
}

}  // namespace

IMotionFileInfo* CRow::FindOwningFile() const {
  return kw::data::FindOpenMotionFile(fileName);
}

bool CRow::IsPointRateSignal() const {
  if (const IMotionFileInfo* file = FindOwningFile()) {
    const int64_t n = GetFrameCount();
    const int64_t p = file->PointFrames();
    // One frame of slack, tested before the analog ratio so that a ratio of 1 still counts as
    // point rate. With 100 point frames, 99 to 101 pass.
    if (n >= p - 1 && n <= p + 1) return true;
    if (n == static_cast<int64_t>(file->AnalogSamplesPerFrame()) * p) return false;
  }
  switch (type) {
    case SignalTypes::TARGET:
    case SignalTypes::LINK_MODEL_BASED:
    case SignalTypes::IAA:
    case SignalTypes::KINETIC_KINEMATIC:
    case SignalTypes::LANDMARK:
    case SignalTypes::ROTATION:
    case SignalTypes::EMG:
    case SignalTypes::PRESSURE:
      return true;
    default:
      return false;
  }
}

bool CRow::IsLengthConsistent() const {
  const IMotionFileInfo* file = FindOwningFile();
  if (file == nullptr) return false;
  const bool analogType = type == SignalTypes::ANALOG || type == SignalTypes::FORCE ||
                          type == SignalTypes::COFP || type == SignalTypes::FREEMOMENT;
  // A ratio above 32767 reads negative here: 40000 becomes -25536. The exact test then cannot
  // match, and the length window decides with 40000.
  const int16_t ratio = file->AnalogSamplesPerFrame();
  return LengthMatchesRate(*this, file, analogType, ratio, static_cast<uint16_t>(ratio));
}

bool CRow::IsEmgRateSignal() const {
  const IMotionFileInfo* file = FindOwningFile();
  if (file == nullptr) return false;
  const int64_t ratio = file->EmgSamplesPerFrame();
  return LengthMatchesRate(*this, file, type == SignalTypes::EMG, ratio, ratio);
}

bool CRow::IsRotationRateSignal() const {
  const IMotionFileInfo* file = FindOwningFile();
  if (file == nullptr) return false;
  const int64_t ratio = file->RotationSamplesPerFrame();
  return LengthMatchesRate(*this, file, type == SignalTypes::ROTATION, ratio, ratio);
}

bool CRow::IsPressureRateSignal() const {
  const IMotionFileInfo* file = FindOwningFile();
  if (file == nullptr) return false;
  const int64_t ratio = file->PressureSamplesPerFrame();
  return LengthMatchesRate(*this, file, type == SignalTypes::PRESSURE, ratio, ratio);
}

float CRow::GetFilePointRate() const {
  const IMotionFileInfo* file = FindOwningFile();
  return file != nullptr ? file->GetPointRate() : 0.0f;
}

float CRow::GetFileAnalogRate() const {
  const IMotionFileInfo* file = FindOwningFile();
  return file != nullptr ? file->GetAnalogRate() : 0.0f;
}

uint16_t CRow::GetFileAnalogRatio() const {
  const IMotionFileInfo* file = FindOwningFile();
  return file != nullptr ? static_cast<uint16_t>(file->AnalogSamplesPerFrame()) : 0;
}

int32_t CRow::TimeToFrame(float time) const {
  const IMotionFileInfo* file = FindOwningFile();
  if (file == nullptr) return kMissingFrame;
  const ConversionRate conversion = RateOf(*this, *file);
  if (conversion.bound < 1) return kMissingFrame;  // no frame to convert to
  const float product = conversion.rate * time;
  // Time 0 is frame 1. At a rate of 100, time 0.25 gives 25 and so frame 26; times outside the row
  // give its first or last frame, and NaN gives frame 1.
  return static_cast<int32_t>(Clamp(RoundHalfAwayClamped(product) + 1, 1, conversion.bound));
}

int32_t CRow::TimeToBracketingFrames(float time, int32_t& lowerFrame, int32_t& upperFrame,
                                     float& fraction) const {
  const IMotionFileInfo* file = FindOwningFile();
  // The three outputs keep their old values on either missing return.
  if (file == nullptr) return kMissingFrame;
  const ConversionRate conversion = RateOf(*this, *file);
  if (conversion.bound < 1) return kMissingFrame;
  const float x = conversion.rate * time;
  const int64_t f = RoundHalfAwayClamped(x) + 1;
  const float y = x + 1.0f;
  int64_t lower = f;
  int64_t upper = f + 1;
  // Rounding went up, so the nearest frame is the upper one. With x = 25.7, f is 27 and y 26.7:
  // lower 26, upper 27, fraction 0.7. With x = 25.3, f stays 26 as the lower frame.
  if (static_cast<float>(f) > y) {
    lower = f - 1;
    upper = f;
  }
  fraction = y - static_cast<float>(lower);
  const int64_t n = GetFrameCount();
  // Limited by the row's own frame count, not the conversion's bound, and 1 for an empty row. The
  // fraction predates this clamping, so it can be nonzero where both frames are equal.
  lowerFrame = static_cast<int32_t>(Clamp(lower, 1, n < 1 ? 1 : n));
  upperFrame = static_cast<int32_t>(Clamp(upper, 1, n < 1 ? 1 : n));
  return static_cast<int32_t>(Clamp(f, 1, conversion.bound));
}

float CRow::FrameToTime(int32_t frame) const {
  const IMotionFileInfo* file = FindOwningFile();
  if (file == nullptr) return kMissing;
  const ConversionRate conversion = RateOf(*this, *file);
  if (conversion.bound < 1) return kMissing;
  const int64_t f = Clamp(frame, 1, conversion.bound);
  return static_cast<float>(f - 1) / conversion.rate;
}

int32_t CRow::TimeToPointFrame(float time) const {
  const IMotionFileInfo* file = FindOwningFile();
  if (file == nullptr) return kMissingFrame;
  const int32_t f = TimeToFrame(time);
  if (f == kMissingFrame) return kMissingFrame;
  const int64_t p = file->PointFrames();
  if (p < 1) return kMissingFrame;
  // Samples per point frame; a row at (or below) the point rate has one.
  int64_t s = 1;
  if (rate != 0.0f && pointRate != 0.0f) {
    const float ratio = rate / pointRate;
    if (std::isfinite(ratio)) s = RoundHalfAwayClamped(ratio);
  }
  if (s < 1) s = 1;
  const int64_t q = (f - 1) / s;
  const int64_t m = (f - 1) % s;
  // Rounds to the nearest point frame, a half going up. With s = 10, row frame 17 gives q = 1, m =
  // 6 and point frame 3; row frame 15 gives m = 4 and point frame 2.
  const int64_t pointFrame = q + RoundHalfAwayClamped(static_cast<float>(m) / static_cast<float>(s)) + 1;
  return static_cast<int32_t>(Clamp(pointFrame, 1, p));
}
