// The newest live frames kept for a static trial captured from the stream: each marker's position
// and residual in the order its name first came, for at most kFrames frames, and the C3D bytes of
// a trial made of them (the markers in the stream's length units at the stream's rate). Each frame
// takes the place its source gives it (its frame number, else its time at the rate), so a pause of
// the source, or frames it sent that never came, stay in the trial as missing samples; a counter
// that wraps goes on, and a frame that comes a little late fills its place. A frame whose place does not lie after the newest (its number repeats
// or goes back, as when the source starts anew) or lies further on than the time that passed
// allows (a stray number) follows the newest one instead; so does a frame without a place. No frame
// is dropped for its number: the trial says where numbers failed, where a pause of frames
// without a place dropped time, and where the source's numbers went on over a pause without
// counting it (the trial follows the numbers). A frame a little late fills its place also before
// the first kept, as when the first two frames come in each other's place.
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
  // The most markers the kept frames hold: the names no kept frame holds any more make room for
  // new ones (a long stream whose unlabelled markers are named by their tracks); a marker beyond
  // them, in frames that hold this many others, is not kept, and the trial says so.
  static constexpr size_t kMarkers = 1024;
  // A frame without a number or time that comes later than one period after the one before by
  // more than this (and more than two periods) follows a pause of the source.
  static constexpr double kPauseSeconds = 0.1;

  using Place = LiveFramePlace;

  // Keeps the frame's valid records at its place (the oldest frames go once the kept ones span
  // kFrames frames).
  void Keep(const std::vector<TargetDataV2>& records, const Place& place = {}, float rate = 0.0f);
  void Clear();
  // The frames of the trial, from the oldest kept to the newest (the missing ones included).
  size_t FrameCount() const;
  const std::vector<std::string>& Names() const { return names_; }
  // The markers of the kept frames (the trial's).
  size_t MarkerCount() const;

  // The kept frames as a C3D trial: POINT:UNITS from the units per metre (1000 "mm", 100 "cm",
  // else "m"), the rate as POINT:RATE. False with the reason when no frame or marker is kept.
  // warnings (when given): a "Warning!" line for each pause of frames that came without a place,
  // naming the trial's frame after which its time was dropped, one for each way the source's
  // numbers (or times) failed to place frames, naming how many and the first, and one for each
  // marker name cut to the 255 characters of a C3D label, and one for the markers not kept. The
  // trial's markers are those of its frames.
  bool TrialBytes(float rate, float unitsPerMetre, std::string& bytes, std::string& error,
                  std::vector<std::string>* warnings = nullptr) const;

 private:
  struct Frame {
    int64_t slot = 0;
    // x, y, z and residual per marker; -999999 and -1 for a marker absent from the frame.
    std::vector<std::array<float, 4>> values;
    // The markers of the frame not kept for want of room, and the first of them.
    int32_t notKept = 0;
    std::string firstNotKept;
  };
  // A pause of frames without a place: after the frame of the slot, the seconds without one;
  // numbered: the frames had numbers or times, which did not place them. A pause the source's
  // numbers went on over (joined): the numbers' step, the frame after it placed by them, and the
  // seconds of the pause its numbers do not count.
  struct Pause {
    int64_t slot = 0;
    double seconds = 0.0;
    bool numbered = false;
    bool joined = false;
    int64_t step = 0;
  };
  // How a frame's number or time failed to place it.
  enum class Failure { Repeated, WentBack, Jumped };
  // A frame that followed the newest because its place failed: its slot, the place's kind (a
  // number, or a time in frames at the rate) and the places before and of the frame.
  struct Followed {
    int64_t slot = 0;
    Failure failure = Failure::Repeated;
    bool byTime = false;
    int64_t before = 0, place = 0;
  };
  // A kind of place (the number, or the time at the rate) as the frames gave it: the newest
  // frame's, and the one that places the frames to come with its slot (a stray number that was
  // not believed leaves it as it was).
  struct Reference {
    int64_t newest = -1;
    int64_t trusted = -1;
    int64_t trustedSlot = 0;
  };
  // The frames of the step from `before` to `place` (a number that wrapped past 2^16, 2^31 or 2^32
  // counted on); <= 0 when it does not advance.
  static int64_t Advance(int64_t before, int64_t place, bool byTime);
  // Whether a frame is kept at the slot.
  bool Holds(int64_t slot) const;
  // The frame's valid records kept at the slot, in the order of the slots.
  void Insert(int64_t slot, const std::vector<TargetDataV2>& records);
  // Whether the kept frames hold the marker of the column.
  std::vector<bool> ColumnsHeld() const;
  // The names no kept frame holds are forgotten.
  void DropNamesNotHeld();
  std::vector<std::string> names_;
  std::unordered_map<std::string, size_t> columns_;
  std::deque<Frame> frames_;
  std::deque<Pause> pauses_;
  std::deque<Followed> followed_;
  Reference numbers_, times_;
  double lastArrival_ = -1.0;
  // Frames kept since the names were last made room among.
  size_t sinceNamesDropped_ = 0;
};

}  // namespace kw::realtime
