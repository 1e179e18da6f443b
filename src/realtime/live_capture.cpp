#include "realtime/live_capture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

#include "core/strings.h"
#include "importers/c3d_model.h"

namespace kw::realtime {

namespace {
constexpr float kNotCaptured = -999999.0f;
const std::array<float, 4> kNotSeen{kNotCaptured, kNotCaptured, kNotCaptured, -1.0f};
// The largest place taken (a source time or number beyond it counts as none).
constexpr double kMaxSlot = 1e15;
// A frame at most this many frames late fills its place when that is free.
constexpr int64_t kLateFrames = 16;
// Where frame counters a source may keep wrap to 0.
constexpr int64_t kWraps[] = {int64_t{1} << 16, int64_t{1} << 31, int64_t{1} << 32};

// Whether a time of this many seconds, as the single precision of the records holds it, still
// tells the frames at the rate apart.
bool TellsFramesApart(double seconds, double rate) {
  const float t = static_cast<float>(seconds);
  return static_cast<double>(std::nextafter(t, std::numeric_limits<float>::infinity()) - t) * rate <= 0.5;
}
// The markers' names as the trial's labels. A C3D text holds 255 characters: a longer name is
// cut, ending in "~" and a number where that would give a label another marker has.
std::vector<std::string> TrialLabels(const std::vector<std::string>& names, std::vector<std::string>* cut) {
  constexpr size_t kLongest = 255;
  std::unordered_set<std::string> taken;
  for (const std::string& name : names)
    if (name.size() <= kLongest) taken.insert(name);
  std::vector<std::string> labels;
  for (const std::string& name : names) {
    if (name.size() <= kLongest) {
      labels.push_back(name);
      continue;
    }
    std::string label = name.substr(0, kLongest);
    for (int n = 2; taken.count(label) != 0; ++n) {
      const std::string tail = "~" + std::to_string(n);
      label = name.substr(0, kLongest - tail.size()) + tail;
    }
    taken.insert(label);
    if (cut != nullptr) cut->push_back(label);
    labels.push_back(std::move(label));
  }
  return labels;
}
}  // namespace

int64_t LiveCapture::Advance(int64_t before, int64_t place, bool byTime) {
  const int64_t step = place - before;
  if (step > 0 || byTime) return step;
  for (const int64_t wrap : kWraps)
    if (before < wrap && place + wrap - before > 0 && place + wrap - before <= kLateFrames) return place + wrap - before;
  return step;
}

void LiveCapture::Keep(const std::vector<TargetDataV2>& records, const Place& place, float rate) {
  const bool rated = rate > 0.0f && std::isfinite(rate);
  const double arrival = place.arrivalSeconds;
  const double gap = arrival >= 0.0 && lastArrival_ >= 0.0 ? arrival - lastArrival_ : -1.0;
  // The frame's places: its number, and its time in frames at the rate.
  const int64_t number = place.number >= 0 && static_cast<double>(place.number) < kMaxSlot ? place.number : -1;
  const int64_t time = place.sourceSeconds >= 0.0 && rated && place.sourceSeconds * rate < kMaxSlot &&
                               TellsFramesApart(place.sourceSeconds, rate)
                           ? std::llround(place.sourceSeconds * rate)
                           : -1;
  struct Kind {
    int64_t place;
    Reference& reference;
    bool byTime;
    bool stray = false;
  };
  Kind kinds[2] = {{number, numbers_, false}, {time, times_, true}};
  int64_t slot = frames_.empty() ? 0 : -1;
  std::optional<Followed> failed;
  std::optional<Pause> joined;
  if (!frames_.empty()) {
    const int64_t newest = frames_.back().slot;
    // A step is believed when it spans no more than the capture, or the time since the frame
    // before covers it (twice over, for a rate not yet measured).
    const auto believed = [&](int64_t step) {
      return step <= static_cast<int64_t>(kFrames) ||
             (rated && gap >= 0.0 && static_cast<double>(step) <= 2.0 * gap * rate + static_cast<double>(kFrames));
    };
    // The number places the frame, else the time.
    for (Kind& kind : kinds) {
      const Reference& reference = kind.reference;
      if (kind.place < 0 || reference.newest < 0) continue;
      const int64_t step = Advance(reference.newest, kind.place, kind.byTime);
      if (step > 0 && believed(step)) {
        if (slot < 0) {
          slot = newest + step;
          // Numbers that go on over a pause of the source by less than the pause lasted.
          if (!kind.byTime && rated && gap >= 0.0) {
            const double period = 1.0 / rate;
            const double uncounted = gap - static_cast<double>(step) * period;
            if (uncounted > kPauseSeconds && uncounted > 2.0 * period) joined = Pause{newest, uncounted, true, true, step};
          }
        }
        continue;
      }
      // After a stray place that was not believed, the one before it still places the frame.
      if (reference.trusted >= 0 && reference.trusted != reference.newest) {
        const int64_t from = Advance(reference.trusted, kind.place, kind.byTime);
        const int64_t at = reference.trustedSlot + from;
        if (from > 0 && at > newest && believed(at - newest)) {
          if (slot < 0) slot = at;
          continue;
        }
      }
      kind.stray = step > 0;
      if (slot >= 0 || failed) continue;
      // A frame a little late fills its place while that is free; the places go on from the newest.
      // Before the first kept too, while the frames kept span less than the capture.
      const int64_t late = newest + step;
      if (step < 0 && -step <= kLateFrames && late > newest - static_cast<int64_t>(kFrames) && !Holds(late)) {
        Insert(late, records);
        return;
      }
      failed = Followed{newest + 1, step == 0 ? Failure::Repeated : step < 0 ? Failure::WentBack : Failure::Jumped,
                        kind.byTime, reference.newest, kind.place};
    }
    if (slot < 0) {
      // The frame follows the newest; a pause before it drops its time from the trial.
      slot = newest + 1;
      if (failed) followed_.push_back(*failed);
      if (rated && gap >= 0.0) {
        const double period = 1.0 / rate;
        const double dropped = gap - period;
        if (dropped > kPauseSeconds && dropped > 2.0 * period)
          pauses_.push_back({newest, dropped, number >= 0 || time >= 0});
      }
    }
  }
  for (Kind& kind : kinds) {
    Reference& reference = kind.reference;
    if (kind.place < 0) {
      reference = Reference();
      continue;
    }
    reference.newest = kind.place;
    // A stray place is not taken as the one the next frames go on from.
    if (kind.stray && reference.trusted >= 0) continue;
    reference.trusted = kind.place;
    reference.trustedSlot = slot;
  }
  if (joined) pauses_.push_back(*joined);
  lastArrival_ = arrival;
  Insert(slot, records);
}

bool LiveCapture::Holds(int64_t slot) const {
  const auto at = std::lower_bound(frames_.begin(), frames_.end(), slot,
                                   [](const Frame& frame, int64_t s) { return frame.slot < s; });
  return at != frames_.end() && at->slot == slot;
}

void LiveCapture::Insert(int64_t slot, const std::vector<TargetDataV2>& records) {
  Frame frame;
  if (!frames_.empty() && slot > frames_.back().slot)
    while (!frames_.empty() && slot - frames_.front().slot >= static_cast<int64_t>(kFrames)) {
      // The oldest frame goes (its storage is taken again).
      frame = std::move(frames_.front());
      frames_.pop_front();
    }
  ++sinceNamesDropped_;
  const auto kept = [](const TargetDataV2& record) {
    return record.valid != 0 && record.name[0] != '\0' && record.x != kNotCaptured;
  };
  // A new marker when the names are all taken: those of frames no longer kept make room, at most
  // once in the span of the kept frames.
  if (names_.size() >= kMarkers && sinceNamesDropped_ >= kFrames &&
      std::any_of(records.begin(), records.end(),
                  [&](const TargetDataV2& record) { return kept(record) && columns_.count(record.name) == 0; })) {
    DropNamesNotHeld();
  }
  frame.slot = slot;
  frame.notKept = 0;
  frame.firstNotKept.clear();
  frame.values.assign(names_.size(), kNotSeen);
  for (const TargetDataV2& record : records) {
    if (!kept(record)) continue;
    const std::string name(record.name);
    auto found = columns_.find(name);
    if (found == columns_.end()) {
      if (names_.size() >= kMarkers) {
        if (frame.notKept++ == 0) frame.firstNotKept = name;
        continue;
      }
      found = columns_.emplace(name, names_.size()).first;
      names_.push_back(name);
      frame.values.push_back(kNotSeen);
    }
    frame.values[found->second] = {record.x, record.y, record.z, record.residual};
  }
  const auto at = std::lower_bound(frames_.begin(), frames_.end(), slot,
                                   [](const Frame& kept, int64_t s) { return kept.slot < s; });
  frames_.insert(at, std::move(frame));
  const int64_t first = frames_.front().slot;
  while (!pauses_.empty() && pauses_.front().slot < first) pauses_.pop_front();
  while (!followed_.empty() && followed_.front().slot < first) followed_.pop_front();
}

std::vector<bool> LiveCapture::ColumnsHeld() const {
  std::vector<bool> held(names_.size(), false);
  for (const Frame& frame : frames_)
    for (size_t m = 0; m < frame.values.size() && m < held.size(); ++m)
      if (frame.values[m][0] != kNotCaptured) held[m] = true;
  return held;
}

size_t LiveCapture::MarkerCount() const {
  const std::vector<bool> held = ColumnsHeld();
  return static_cast<size_t>(std::count(held.begin(), held.end(), true));
}

void LiveCapture::DropNamesNotHeld() {
  sinceNamesDropped_ = 0;
  const std::vector<bool> held = ColumnsHeld();
  std::vector<size_t> from;
  for (size_t m = 0; m < held.size(); ++m)
    if (held[m]) from.push_back(m);
  if (from.size() == names_.size()) return;
  std::vector<std::string> names;
  names.reserve(from.size());
  columns_.clear();
  for (size_t k = 0; k < from.size(); ++k) {
    names.push_back(std::move(names_[from[k]]));
    columns_.emplace(names.back(), k);
  }
  names_ = std::move(names);
  std::vector<std::array<float, 4>> values;
  for (Frame& frame : frames_) {
    values.assign(from.size(), kNotSeen);
    for (size_t k = 0; k < from.size(); ++k)
      if (from[k] < frame.values.size()) values[k] = frame.values[from[k]];
    frame.values.swap(values);
  }
}

void LiveCapture::Clear() {
  names_.clear();
  columns_.clear();
  frames_.clear();
  pauses_.clear();
  followed_.clear();
  numbers_ = Reference();
  times_ = Reference();
  lastArrival_ = -1.0;
  sinceNamesDropped_ = 0;
}

size_t LiveCapture::FrameCount() const {
  return frames_.empty() ? 0 : static_cast<size_t>(frames_.back().slot - frames_.front().slot + 1);
}

bool LiveCapture::TrialBytes(float rate, float unitsPerMetre, std::string& bytes, std::string& error,
                             std::vector<std::string>* warnings) const {
  // The markers of the kept frames (a name whose frames are gone is no marker of the trial).
  const std::vector<bool> held = ColumnsHeld();
  std::vector<size_t> columns;
  std::vector<std::string> names;
  for (size_t m = 0; m < held.size(); ++m)
    if (held[m]) {
      columns.push_back(m);
      names.push_back(names_[m]);
    }
  if (frames_.empty() || names.empty()) {
    error = "no live frame with markers has arrived";
    return false;
  }
  kw::importers::c3d trial;
  const char* units = unitsPerMetre == 1000.0f ? "mm" : unitsPerMetre == 100.0f ? "cm" : "m";
  std::vector<std::string> cut;
  trial.SetPointLabels(TrialLabels(names, &cut), -1.0f, units);
  trial.SetPointRate(rate > 0.0f && std::isfinite(rate) ? rate : 1.0f);
  trial.EnsureDefaultGroups();
  const size_t count = FrameCount();
  const int64_t first = frames_.front().slot;
  trial.pointData.Reset(columns.size(), 4);
  trial.pointData.Resize(count);
  auto kept = frames_.begin();
  for (size_t f = 0; f < count; ++f) {
    const bool here = kept != frames_.end() && kept->slot - first == static_cast<int64_t>(f);
    for (size_t m = 0; m < columns.size(); ++m) {
      const size_t c = columns[m];
      const std::array<float, 4>& p = here && c < kept->values.size() ? kept->values[c] : kNotSeen;
      float* v = trial.pointData.At(m, f);
      for (size_t k = 0; k < 3; ++k) v[k] = p[k];
    }
    kw::importers::MarkMissingPoints(trial.pointData, f);
    if (here) ++kept;
  }
  trial.SetFrameCount(static_cast<int32_t>(count));
  if (!trial.WriteC3DBytes(bytes, error)) return false;
  if (warnings == nullptr) return true;
  for (const std::string& label : cut)
    warnings->push_back("Warning! A marker's name is longer than the 255 characters a C3D label holds: the trial "
                        "names it " + label + ".");
  // Markers the frames held beyond the room of the capture.
  int64_t notKept = 0;
  const Frame* firstNotKept = nullptr;
  for (const Frame& frame : frames_) {
    notKept += frame.notKept;
    if (frame.notKept > 0 && firstNotKept == nullptr) firstNotKept = &frame;
  }
  if (firstNotKept != nullptr)
    warnings->push_back(FormatStdString(
        "Warning! The stream's frames held more markers than the %zu a captured trial keeps: %lld marker positions "
        "are not in the trial (the first, of %s, at frame %lld).",
        kMarkers, static_cast<long long>(notKept), firstNotKept->firstNotKept.c_str(),
        static_cast<long long>(firstNotKept->slot - first + 1)));
  for (const Pause& pause : pauses_) {
    const int64_t frame = pause.slot - first + 1;
    const double seconds = pause.seconds + (rate > 0.0f ? 1.0 / rate : 0.0);
    if (pause.joined) {
      const double silence = pause.seconds + (rate > 0.0f ? static_cast<double>(pause.step) / rate : 0.0);
      warnings->push_back(FormatStdString(
          "Warning! No frame of the source came for %.2f s after frame %lld of the captured trial, though the "
          "source's frame numbers go on from it by %lld: the trial follows the numbers, and its frames from %lld on "
          "come %.2f s early.",
          silence, static_cast<long long>(frame), static_cast<long long>(pause.step),
          static_cast<long long>(frame + pause.step), pause.seconds));
      continue;
    }
    warnings->push_back(
        pause.numbered
            ? FormatStdString("Warning! No frame of the source came for %.2f s after frame %lld of the captured trial, "
                              "and the frame after the pause was not placed by its number or time: that time is not "
                              "in the trial, whose frames from %lld on come %.2f s early.",
                              seconds, static_cast<long long>(frame), static_cast<long long>(frame + 1), pause.seconds)
            : FormatStdString("Warning! The stream gave its frames no numbers, and none came for %.2f s after frame "
                              "%lld of the captured trial: that time is not in the trial, whose frames from %lld on "
                              "come %.2f s early.",
                              seconds, static_cast<long long>(frame), static_cast<long long>(frame + 1), pause.seconds));
  }
  // One line for each way the places failed, with the first frame it happened at.
  for (const Failure failure : {Failure::Repeated, Failure::WentBack, Failure::Jumped})
    for (const bool byTime : {false, true}) {
      const Followed* firstOne = nullptr;
      size_t count = 0;
      for (const Followed& f : followed_)
        if (f.failure == failure && f.byTime == byTime) {
          if (firstOne == nullptr) firstOne = &f;
          ++count;
        }
      if (firstOne == nullptr) continue;
      const auto placeText = [&](int64_t p) {
        return byTime ? FormatStdString("%.3f s", static_cast<double>(p) / (rate > 0.0f ? rate : 1.0f))
                      : std::to_string(p);
      };
      const char* how = failure == Failure::Repeated ? "did not advance"
                        : failure == Failure::WentBack
                            ? "went back (as when the source starts again)"
                            : "jumped further on than the time that passed allows";
      warnings->push_back(FormatStdString(
          "Warning! The source's frame %s %s at %zu frame%s of the captured trial (%s frame %lld: %s after %s): %s "
          "the frame before it by one frame period, and no frame was dropped.",
          byTime ? "times" : "numbers", how, count, count == 1 ? "" : "s", count == 1 ? "at" : "the first at",
          static_cast<long long>(firstOne->slot - first + 1), placeText(firstOne->place).c_str(),
          placeText(firstOne->before).c_str(), count == 1 ? "it follows" : "each follows"));
    }
  return true;
}

}  // namespace kw::realtime
