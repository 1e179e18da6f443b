/*
 * Holds the rules the export dialogs and the recorder follow, with no drawing or file access. The
 * functions compute choices from their arguments alone, while RecordingSession keeps state between
 * ticks: Arm sets the range, then OnFrame takes each shown frame until it reports a finish.
 */
#include "view3d/scene/animation_export.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/number_text.h"

namespace kw::view3d {

FrameRateChoices FrameRateChoicesFor(float pointRate) {
  FrameRateChoices choices;
  const float r = pointRate == 0.0f ? 1.0f : pointRate;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(r));
  choices.entries.emplace_back(buffer);
  float c = r * 0.5f;
  float d = 2.0f;
  int32_t added = 0;
  // Lists the rate divided by 2, 3, 4 and so on down to 15; from 120 up the divisor doubles
  // instead. For 120 this adds 60, 40, 30, 24, 20, 17.142857 and 15. The cap of 64 ends the loop
  // for an infinite rate.
  while (c >= 15.0f && added < 64) {
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(c));
    choices.entries.emplace_back(buffer);
    ++added;
    d = c < 120.0f ? d + 1.0f : d * 2.0f;
    c = r / d;
  }
  // The point rate sits at index 0, so this selects the last and lowest entry, 15 in that example.
  choices.selected = added;
  return choices;
}

bool FrameStepFor(float pointRate, double rate, int32_t& step, std::string& error) {
  const double r = pointRate > 0 ? pointRate : 1.0;
  if (rate == 0) rate = r;
  // Written as a negation so that NaN is refused too. The small tolerance accepts a rate that text
  // rounding pushed just above the point rate.
  if (!(rate > 0) || rate > r * (1 + 1e-6)) {
    error = "Invalid frame rate.";
    return false;
  }
  // The added 1e-6 makes up for rounded rates: 50 / 16.666667 is 2.99999994, which would otherwise
  // truncate to 2 instead of 3.
  step = std::max(1, static_cast<int32_t>(r / rate + 1e-6));
  return true;
}

const VideoSize kVideoSizes[8] = {
    {"720 x 576 (PAL)", 720, 576},     {"704 x 576 (PAL)", 704, 576},      {"720 x 480 (NTSC)", 720, 480},
    {"704 x 480 (NTSC)", 704, 480},    {"640 x 480", 640, 480},            {"352 x 288 (1/4 PAL)", 352, 288},
    {"352 x 240 (1/4 NTSC)", 352, 240}, {"320 x 240", 320, 240}};

namespace {
void Trim(std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
}  // namespace

int32_t VideoSizePresetIndex(std::string& width, std::string& height) {
  Trim(width);
  Trim(height);
  if (width.empty() || height.empty()) return -1;
  // A size that is no whole number (an expression, "640abc") is one to edit as it stands.
  const std::optional<int32_t> typedWidth = kw::core::TypedWholeNumber(width), typedHeight = kw::core::TypedWholeNumber(height);
  if (!typedWidth || !typedHeight) return 0;
  const int w = *typedWidth, h = *typedHeight;
  for (int i = 0; i < 8; ++i) {
    // One is added because 0 stands for custom: 640 by 480 is at index 4 and gives 5.
    if (kVideoSizes[i].width == w && kVideoSizes[i].height == h) return i + 1;
  }
  if (w <= 0) return -1;
  // A height of 0 or less gives -1 as well: 800 by 600 is custom, 800 by 0 is not.
  return h > 0 ? 0 : -1;
}

void RecordingSession::Arm(int32_t startFrame, int32_t endFrame, int32_t divisor) {
  start_ = startFrame;
  // A reversed range shrinks to its start frame, and the divisor is kept at 1 or more for the
  // modulo in OnFrame.
  end_ = std::max(startFrame, endFrame);
  divisor_ = std::max(1, divisor);
  last_ = 0;
  state_ = State::armed;
}

RecordingSession::Step RecordingSession::OnFrame(int32_t frame) {
  switch (state_) {
    case State::idle: return Step::idle;
    case State::armed:
      // Recording may begin at any frame inside the range, and that first frame is written
      // whatever the divisor.
      if (frame < start_ || frame > end_) return Step::waiting;
      state_ = State::started;
      last_ = frame;
      if (frame >= end_) {
        state_ = State::idle;
        return Step::writeAndFinish;
      }
      return Step::write;
    case State::started: {
      if (frame < last_ || frame < start_) {  // wrapped round: the range is done
        state_ = State::idle;
        return Step::finish;
      }
      // Counted from the start frame: range 10 to 15 with divisor 2 writes 10, 12 and 14, then
      // finishes at 15 without writing it.
      const bool due = (frame - start_) % divisor_ == 0;
      if (frame > end_) {  // stepped past the end: nothing beyond the range is written
        state_ = State::idle;
        return Step::finish;
      }
      if (frame == end_) {
        state_ = State::idle;
        return due ? Step::writeAndFinish : Step::finish;
      }
      last_ = frame;
      return due ? Step::write : Step::skip;
    }
  }
  return Step::idle;
}

VideoAction VideoActionFor(bool animating, bool videoPlaying, int32_t frame, int32_t firstFrame) {
  if (!animating) return VideoAction::seek;
  if (!videoPlaying || frame == firstFrame) return VideoAction::play;
  return VideoAction::none;
}

uint32_t SynchronizedDefaultColour(size_t position) {
  static constexpr uint32_t kColours[6] = {0x0000FF, 0x00FF00, 0xFF0900, 0x00FFFF, 0xFF00FF, 0xFFFF00};
  return position < 6 ? kColours[position] : 0xFFFFFF;
}

}  // namespace kw::view3d
