/*
 * Keeps the drawing state of two pressure insoles during playback. Load reads the sensor outlines
 * and scales both sides together into one view, so the two insoles share a single scale. After
 * that each SetFrame settles the step, and ShowFrame either moves one slot on in the sensors'
 * value windows or has Refill read new ones from the table. Sensors then pairs each outline with
 * the value in the slot drawn last, so Load has to come before SetFrame, and SetFrame before
 * Sensors.
 */
#include "commands/file_open_import/insole_display.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"

namespace kw::insole {

namespace {

constexpr float kDisplayMissing = -999999.0f;
constexpr char kDisplayFolder[] = "PEDAR";

// Gives 0 when the parameter is absent or empty, which leaves that side without sensors. Fractions
// are cut off and the result is held to 0 to 99.
int32_t SensorCountParameter(const C3DFile& trial, const char* name) {
  std::vector<float> floats;
  std::vector<std::string> texts;
  int width = 0;
  if (!trial.C3DParameterStore::GetParameterValues("Pedar", name, floats, texts, width) || floats.empty()) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(floats[0]), 0.0f, 99.0f));
}

float Held(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

InsoleColour InsolePressureColour(float value) {
  // The missing marker is a large negative number, so it must be caught before the bands, where it
  // would pass as a value below 55.
  if (value == kDisplayMissing) return {0.0f, 0.0f, 0.0f};
  if (value == 0.0f) return {0.4392f, 0.5412f, 1.0f};
  // A value of 30 gives r = 0.25 and the colour (0.25, 0.25, 0.75); 180 gives r = 1.5 and (1, 0.5,
  // 0). A negative value would leave the range, which the final Held calls prevent.
  const float r = value / 120.0f;
  InsoleColour colour;
  if (value < 55.0f) {
    colour = {r, r, 1.0f - r};
  } else if (value < 85.0f) {
    colour = {r, 1.0f - r, 1.0f - r};
  } else if (value < 120.0f) {
    colour = {r, 0.25f, 0.0f};
  } else if (value < 240.0f) {
    colour = {1.0f, r - 1.0f, 0.0f};
  } else {
    colour = {1.0f, 0.75f, 1.0f};
  }
  return {Held(colour.red), Held(colour.green), Held(colour.blue)};
}

void InsoleDisplayModel::Load(const C3DFile* trial, CDataTable* table) {
  *this = InsoleDisplayModel();
  if (trial == nullptr || table == nullptr) return;
  file_ = trial->m_FileName;
  // Both sides widen the same extents. The starting values mean that x = 0 is always inside them
  // and that the lowest y is never taken above 100.
  int32_t maxX = 0, maxY = 0, minX = 0, minY = 100;
  // The outlines of a side, as many as both the parameter and the outline signal give.
  auto load = [&](const char* name, const char* parameter, bool left, std::vector<Buffer>& buffers) {
    const CRow* outlines = table->FindSignal(file_, name, SignalTypes::DERIVED, true, kDisplayFolder);
    if (outlines == nullptr) return;
    const int32_t count = std::min(SensorCountParameter(*trial, parameter), outlines->GetFrameCount());
    buffers.resize(static_cast<size_t>(std::max(count, 0)));
    for (int32_t s = 0; s < count; ++s) {
      Buffer& buffer = buffers[static_cast<size_t>(s)];
      for (int32_t j = 0; j < 8; ++j) {
        // The outline signal stores one sensor per frame, with its four x, y corners as 8
        // components. Frames count from 1, hence s + 1.
        float v = outlines->GetValue(s + 1, j);
        if (left && j % 2 == 0) v = -(v + 10.0f);  // the left insole mirrored, 10 units apart
        buffer.outline[static_cast<size_t>(j)] = v;
      }
      for (int32_t corner = 0; corner < 4; ++corner) {
        const float x = buffer.outline[static_cast<size_t>(2 * corner)];
        const float y = buffer.outline[static_cast<size_t>(2 * corner + 1)];
        if (left) {
          minX = static_cast<int32_t>(std::min(static_cast<float>(minX), x));
        } else {
          maxX = static_cast<int32_t>(std::max(static_cast<float>(maxX), x));
        }
        maxY = static_cast<int32_t>(std::max(static_cast<float>(maxY), y));
        minY = static_cast<int32_t>(std::min(static_cast<float>(minY), y));
      }
    }
  };
  load("RH_Coords", "R_Signal_Count", false, right_);
  load("LH_Coords", "L_Signal_Count", true, left_);
  const float width = static_cast<float>(maxX - minX + 30);
  const float height = static_cast<float>(maxY - minY + 30);
  for (std::vector<Buffer>* side : {&right_, &left_})
    for (Buffer& buffer : *side)
      for (size_t c = 0; c < 4; ++c) {
        float& x = buffer.outline[2 * c];
        float& y = buffer.outline[2 * c + 1];
        // With x extents of -100 to 90 the width is 220: x = 90 lands at 0.88 and x = -100 at
        // about -0.85. Both sides must be loaded by now, as the extents are shared.
        x = 1.0f - (static_cast<float>(maxX) - x) * 2.0f / width - 0.12f;
        y = 1.0f - (static_cast<float>(maxY) - y) * 2.0f / height - 0.05f;
      }
}

bool InsoleDisplayModel::SetFrame(int32_t increment, int32_t frame, CDataTable* table) {
  if (frame == lastHanded_) return false;
  lastHanded_ = frame;
  // The sign of step_ carries over between calls: while it is negative, an increment of 2 gives
  // -2. A step of 0 becomes 1.
  if (step_ < 0) {
    step_ = -increment;
  } else if (step_ == 0) {
    step_ = 1;
  } else {
    step_ = increment;
  }
  ShowFrame(frame, table);
  return true;
}

void InsoleDisplayModel::ShowFrame(int32_t frame, CDataTable* table) {
  if (frame < lastShown_) {
    position_ = kWindow + 1;
    // Going back to frame 1 counts as a rewind and keeps the direction; any other backward move
    // reverses the step.
    if (frame != 1) {
      step_ = -step_;
      forward_ = false;
    }
  } else if (!forward_) {
    forward_ = true;
    position_ = kWindow + 1;
  } else if (position_ < kWindow &&
             static_cast<int64_t>(frame) != windowFirst_ + static_cast<int64_t>(position_) * windowStep_) {
    // With a window that starts at frame 1 and a step of 2, slot 3 is due at frame 7; any other
    // frame lands here.
    position_ = kWindow + 1;  // a jump or a new step: the window holds other frames
  }
  if (position_ >= kWindow) Refill(frame, table);
  drawn_ = position_;
  ++position_;
  lastShown_ = frame;
}

void InsoleDisplayModel::Refill(int32_t frame, CDataTable* table) {
  // The window's start and step are recorded even without a table, so the slots keep counting
  // while the sensors hold their old values.
  position_ = 0;
  windowFirst_ = frame;
  windowStep_ = step_;
  ++refills_;
  if (table == nullptr) return;
  for (const auto& [buffers, prefix] : {std::pair{&right_, "Right_Raw_"}, std::pair{&left_, "Left_Raw_"}}) {
    for (size_t n = 0; n < buffers->size(); ++n) {
      const CRow* raw = table->FindSignal(file_, FormatStdString("%s%zu", prefix, n + 1), SignalTypes::DERIVED, true,
                                          kDisplayFolder);
      if (raw == nullptr) continue;  // the sensor keeps the values it had
      std::array<float, kWindow>& window = (*buffers)[n].window;
      const int64_t frames = raw->GetFrameCount();
      int64_t d = frame;
      for (int32_t slot = 0; slot < kWindow; ++slot) {
        // Component 2 is where the insole import puts the pressure.
        window[static_cast<size_t>(slot)] = d >= 1 && d <= frames ? raw->GetValue(static_cast<int32_t>(d), 2) : kDisplayMissing;
        d += step_;
        if (d > frames || d < 1) break;
      }
    }
  }
}

std::vector<InsoleDisplayModel::DrawnSensor> InsoleDisplayModel::Sensors() const {
  std::vector<DrawnSensor> sensors;
  for (const std::vector<Buffer>* side : {&right_, &left_})
    for (const Buffer& buffer : *side)
      sensors.push_back({buffer.outline, drawn_ >= 0 && drawn_ < kWindow ? buffer.window[static_cast<size_t>(drawn_)] : 0.0f});
  return sensors;
}

}  // namespace kw::insole
