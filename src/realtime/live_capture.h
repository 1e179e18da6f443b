// The newest live frames kept for a static trial captured from the stream: each marker's position
// and residual in the order its name first came, for at most kFrames frames, and the C3D bytes of
// a trial made of them (the markers in the stream's length units at the stream's rate). Each frame
// takes the place its source gives it (its frame number, else its time at the rate), so a pause of
// the source, or frames it sent that never came, stay in the trial as missing samples; frames
// without either follow one another, and a trial that holds a pause of theirs says where its time
// was dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/motionfile/frame_records.h"

namespace kw::realtime {

// Where a live frame goes in the capture: the source's frame number, else the source's time of the
// frame (seconds, placed at the rate), else right after the frame before; the arrival (seconds of
// any steady clock) only tells a pause of frames without either. Negative: not given.
struct LiveFramePlace {
  int64_t number = -1;
  double sourceSeconds = -1.0;
  double arrivalSeconds = -1.0;
};

class LiveCapture {
 public:
  static constexpr size_t kFrames = 250;
  // Markers beyond this many names are not kept (a stream naming new markers in every frame).
  static constexpr size_t kMarkers = 1024;
  // A frame without a number or time that comes later than one period after the one before by
  // more than this (and more than two periods) follows a pause of the source.
  static constexpr double kPauseSeconds = 0.1;

  using Place = LiveFramePlace;

  // Keeps the frame's valid records at its place (the oldest frames go once the kept ones span
  // kFrames frames). A number or time that goes back starts the capture anew; one that repeats
  // the last replaces its frame.
  void Keep(const std::vector<TargetDataV2>& records, const Place& place = {}, float rate = 0.0f);
  void Clear();
  // The frames of the trial, from the oldest kept to the newest (the missing ones included).
  size_t FrameCount() const;
  const std::vector<std::string>& Names() const { return names_; }

  // The kept frames as a C3D trial: POINT:UNITS from the units per metre (1000 "mm", 100 "cm",
  // else "m"), the rate as POINT:RATE. False with the reason when no frame or marker is kept.
  // warnings (when given): a "Warning!" line for each pause of frames that came without a place,
  // naming the trial's frame after which its time was dropped.
  bool TrialBytes(float rate, float unitsPerMetre, std::string& bytes, std::string& error,
                  std::vector<std::string>* warnings = nullptr) const;

 private:
  struct Frame {
    int64_t slot = 0;
    // x, y, z and residual per marker; -999999 and -1 for a marker absent from the frame.
    std::vector<std::array<float, 4>> values;
  };
  // A pause of frames without a place: after the frame of the slot, the seconds without one.
  struct Pause {
    int64_t slot = 0;
    double seconds = 0.0;
  };
  std::vector<std::string> names_;
  std::unordered_map<std::string, size_t> columns_;
  std::deque<Frame> frames_;
  std::deque<Pause> pauses_;
  double lastArrival_ = -1.0;
};

}  // namespace kw::realtime
