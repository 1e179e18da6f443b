// The insole display without widgets: what the "Insole Display" window draws of a trial's insole
// signals (insole_import.h). It reads the sensor counts and outlines once, when it is loaded, lays
// both insoles out in view coordinates (-1 to 1, y up; the left insole mirrored beside the right
// one), and follows playback frame by frame, reading each sensor's raw pressure into a window of
// 100 values that it refills when playback leaves it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class C3DFile;
class CDataTable;

namespace kw::insole {

struct InsoleColour {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
};
// The colour of a pressure: black for a missing value, light blue (0.4392, 0.5412, 1) for 0, then
// bands at 55, 85, 120 and 240 (each component held to 0 to 1).
InsoleColour InsolePressureColour(float value);

class InsoleDisplayModel {
 public:
  static constexpr int32_t kWindow = 100;

  // The trial's counts (PEDAR:R_Signal_Count and L_Signal_Count, at most the sensors its
  // RH_Coords and LH_Coords outline) and outlines; nothing for a null trial or one without them.
  void Load(const C3DFile* trial, CDataTable* table);
  const std::string& FileName() const { return file_; }
  int32_t RightCount() const { return static_cast<int32_t>(right_.size()); }
  int32_t LeftCount() const { return static_cast<int32_t>(left_.size()); }

  // A frame playback moved to by increment frames; false (nothing done) for the frame handed last.
  bool SetFrame(int32_t increment, int32_t frame, CDataTable* table);

  struct DrawnSensor {
    std::array<float, 8> outline{};  // x, y of the four corners in view coordinates
    float value = 0.0f;              // the pressure drawn at the frame shown last
  };
  // The right sensors, then the left ones.
  std::vector<DrawnSensor> Sensors() const;

  int32_t Step() const { return step_; }
  bool Forward() const { return forward_; }
  int32_t Refills() const { return refills_; }
  int32_t LastFrame() const { return lastHanded_; }  // -1 before any frame

 private:
  struct Buffer {
    std::array<float, 8> outline{};
    std::array<float, kWindow> window{};
  };
  void ShowFrame(int32_t frame, CDataTable* table);
  void Refill(int32_t frame, CDataTable* table);

  std::string file_;
  std::vector<Buffer> right_;
  std::vector<Buffer> left_;
  int32_t position_ = kWindow;  // the window slot of the next frame; kWindow and more refill
  int32_t drawn_ = -1;          // the slot drawn last
  int32_t windowFirst_ = 0;     // the frame of slot 0, and the step between slots
  int32_t windowStep_ = 1;
  int32_t lastHanded_ = -1;
  int32_t lastShown_ = 0;
  int32_t step_ = 1;
  bool forward_ = true;
  int32_t refills_ = 0;
};

}  // namespace kw::insole
