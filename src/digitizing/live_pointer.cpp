/*
 * Turns the live marker frames and a press of the pointer into landmarks of the model, in two
 * stages. Taking a frame sets the status, stores frames after a press and leaves a digitising and
 * sounds due; completing then changes the model and plays the sounds. Both stages share the
 * landmark set, whose live frame pointer is borrowed and is switched to a kept copy while a due
 * landmark is made. The last part holds the one installed page that outside callers ask for
 * pointer targets.
 */
#include "digitizing/live_pointer.h"

#include <algorithm>
#include <chrono>

#include "core/processing_log.h"
#include "core/strings.h"
#include "digitizing/pointer_landmarks.h"
#include "models/hybrid/hybrid_model.h"
#include "platform/user_interface.h"
#include "workspace/real_time_signals.h"

namespace kw::digitizing {
namespace {

// The number is held exactly by a float, so the comparisons with == below are reliable.
constexpr float kLivePointerMissing = -999999.0f;

// Not owned: a page has to be taken out again before it is destroyed.
LivePointerPage* g_livePointerPage = nullptr;

// The zero point of the steady clock is arbitrary, so only differences between two readings mean
// anything.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The page's sounds as the platform's system sounds.
void PlatformSound(const std::string& name) {
  using namespace kw::platform;
  // Names not listed below, "tada" among them, keep this default beep.
  unsigned sound = BEEP_DEFAULT;
  if (name == "SystemAsterisk") sound = BEEP_INFORMATION;
  else if (name == "SystemExclamation") sound = BEEP_WARNING;
  else if (name == "boo") sound = BEEP_ERROR;
  UserInterface().Beep(sound);
}

}  // namespace

// Only the records of the live frame are copied. The empty analog frame keeps both lists the same
// length, which the averaging relies on when it takes the front of each.
bool CLandmarks::StoreCurrentFrame() {
  auto markers = std::make_unique<TargetFrameV2>();
  markers->records.reserve(1024);
  if (liveFrame != nullptr) markers->records = liveFrame->records;
  storedMarkerFrames.push_back(std::move(markers));
  auto analogs = std::make_unique<AnalogFrameV2>();
  analogs->records.reserve(1024);
  storedAnalogFrames.push_back(std::move(analogs));
  return true;
}

void CLandmarks::ClearStoredFrames() {
  storedMarkerFrames.clear();
  storedAnalogFrames.clear();
}

// Sums are kept in double and divided by the number of valid records found. With x at 10 and 14 in
// two frames and an invalid record in a third, the result is 12, not 8.
bool CLandmarks::AverageStoredFrames() {
  if (storedMarkerFrames.empty() || storedAnalogFrames.empty()) return true;
  // Works on a copy, because the loops below still read the stored originals; fields other than
  // position and validity stay those of the first frame.
  auto markers = std::make_unique<TargetFrameV2>(*storedMarkerFrames.front());
  auto analogs = std::make_unique<AnalogFrameV2>(*storedAnalogFrames.front());
  for (TargetDataV2& record : markers->records) {
    const std::string name = record.GetName();
    double sum[3] = {0.0, 0.0, 0.0};
    int32_t count = 0;
    for (const auto& stored : storedMarkerFrames) {
      for (const TargetDataV2& other : stored->records) {
        if (other.GetName() != name) continue;
        // An invalid record holds no position: it is left out of the average.
        if (other.valid != 0 && other.x != kLivePointerMissing) {
          sum[0] += other.x;
          sum[1] += other.y;
          sum[2] += other.z;
          ++count;
        }
        // Leaves after the first record of that name, so a duplicate in one frame does not weigh
        // twice.
        break;
      }
    }
    if (count > 0) {
      record.x = static_cast<float>(sum[0] / count);
      record.y = static_cast<float>(sum[1] / count);
      record.z = static_cast<float>(sum[2] / count);
      record.valid = 1;
    } else {
      record.x = record.y = record.z = kLivePointerMissing;
      record.valid = 0;
    }
  }
  ClearStoredFrames();
  storedMarkerFrames.push_back(std::move(markers));
  storedAnalogFrames.push_back(std::move(analogs));
  return true;
}

bool DigitizeLandmarkFromLiveFrame(LinkModel_Hybrid& model, const int32_t kinds[3], const std::string references[3],
                                   CLandmarks& state, const std::string& landmark, const std::string& tip,
                                   bool calibrationOnly, CProcessingLog& log) {
  if (state.liveFrame == nullptr) return false;
  float tipPosition[3];
  FindTargetPosition(tip, *state.liveFrame, tipPosition[0], tipPosition[1], tipPosition[2]);
  // The x coordinate alone tells whether a marker was found.
  if (tipPosition[0] == kLivePointerMissing) {
    log.AddEntry(FormatStdString("Warning: %s: Couldn't find the pointer tip: %s\n", landmark.c_str(), tip.c_str()),
                 LOG_WARNING);
    return false;
  }
  float positions[9];
  bool missing = false;
  // Goes through all three references before giving up, so that the log names each missing one.
  // Reference k fills positions 3k to 3k + 2, so the third takes 6 to 8.
  for (int k = 0; k < 3; ++k) {
    float* p = positions + 3 * k;
    FindTargetPosition(references[k], *state.liveFrame, p[0], p[1], p[2]);
    if (p[0] == kLivePointerMissing) {
      log.AddEntry(FormatStdString("Warning: %s: Couldn't find Marker%d: %s\n", landmark.c_str(), k + 1,
                                   references[k].c_str()),
                   LOG_WARNING);
      missing = true;
    }
  }
  if (missing) return false;
  const bool made = CreateLandmarkFromPointerTip(model, landmark, references, kinds, positions, tipPosition, calibrationOnly);
  if (made)
    log.AddEntry(FormatStdString("Success: Create Landmark %s", landmark.c_str()), LOG_PLAIN);
  else
    log.AddEntry(FormatStdString("********* Failure ************* Could not create Landmark %s", landmark.c_str()),
                 LOG_ERROR);
  return made;
}

LivePointerPage::LivePointerPage() : clock(SteadySeconds), sound(PlatformSound) {}

bool LivePointerPage::IsPointerTarget(const std::string& name) const {
  if (!open || state.currentLandmark < 0 || static_cast<size_t>(state.currentLandmark) >= state.landmarks.size())
    return false;
  const CDigitizingPointerLandmark& current = state.landmarks[static_cast<size_t>(state.currentLandmark)];
  // An unused reference is blank and must not match a blank name.
  for (const std::string& reference : current.references)
    if (!reference.empty() && reference == name) return true;
  return false;
}

// A press during a collection starts it over: with the count at 0, the next frame clears what was
// stored.
void LivePointerPage::Press() {
  collecting = true;
  framesCollected = 0;
}

void LivePointerPage::Play(const std::string& name) { dueSounds_.push_back(name); }

// The caller's frame is kept by pointer, not copied, so it must outlive later uses of the live
// frame.
void LivePointerPage::TakeFrame(TargetFrameV2& frame) {
  state.liveFrame = &frame;
  state.pointTracker.frame = &frame;
  float tip[3];
  const bool visible = FindTargetPosition(state.tipName, frame, tip[0], tip[1], tip[2]) && tip[0] != kLivePointerMissing;
  statusText = visible ? "Pointer is visible" : "Not enough markers visible";
  statusGreen = visible;
  controlsEnabled = visible;
  const double now = clock ? clock() : 0.0;
  // The comparison is strict: with the reference at 10.0 s, a frame at 10.9 s stays silent and one
  // at 11.1 s prompts and becomes the new reference.
  if (!collecting && !digitizeDue && now - reference_ > 1.0) {
    // The waiting prompt: ready for a press, or the pointer lost.
    Play(visible ? "SystemAsterisk" : "SystemExclamation");
    reference_ = now;
  }
  if (!collecting) return;
  if (framesCollected == 0) state.ClearStoredFrames();
  state.StoreCurrentFrame();
  // Frames count whether or not the tip is visible. A setting of 0 or less acts as 1, so the first
  // frame ends the collection.
  if (++framesCollected < std::max<int32_t>(framesToAverage, 1)) return;
  state.AverageStoredFrames();
  collecting = false;
  framesCollected = 0;
  // Restarts the second of waiting, so that no prompt follows directly on the collection.
  reference_ = now;
  // The positions of the last single frame are digitised; the average is kept beside them.
  digitizeDue = true;
  // A copy, since the caller may refill its frame before the digitising runs.
  dueFrame_ = frame;
}

void LivePointerPage::TakeFrameFromEngine(const IRealTimeSignals& engine) {
  state.ownMarkerFrame = engine.CurrentTargets();
  TakeFrame(state.ownMarkerFrame);
}

bool LivePointerPage::CompletionDue() const { return digitizeDue || !dueSounds_.empty(); }

void LivePointerPage::Complete() {
  // Digitising comes first because it queues its own result sound, which then plays in the same
  // call.
  if (digitizeDue) Digitize();
  std::vector<std::string> sounds;
  // Emptied before playing, so a sound queued by the sink waits for the next call.
  sounds.swap(dueSounds_);
  if (sound)
    for (const std::string& name : sounds) sound(name);
}

void LivePointerPage::Digitize() {
  // Cleared before anything can fail: a failed landmark is not tried again until another press.
  digitizeDue = false;
  const size_t index = static_cast<size_t>(std::max<int32_t>(state.currentLandmark, 0));
  if (model == nullptr || index >= state.landmarks.size()) {
    Play("boo");
    ++failed;
    return;
  }
  CDigitizingPointerLandmark& current = state.landmarks[index];
  CProcessingLog scratch;
  CProcessingLog& out = log != nullptr ? *log : scratch;
  TargetFrameV2* live = state.liveFrame;
  // Both calls below read the live frame from the state, so the kept frame stands in for it and
  // the former pointer is put back afterwards.
  state.liveFrame = &dueFrame_;
  bool made = DigitizeLandmarkFromLiveFrame(*model, current.referenceKinds, current.references, state, current.name,
                                            state.tipName, current.calibrationOnly, out);
  // The second name uses the same references and frame with another tip. The pair counts as one
  // landmark, created only when both succeed.
  if (made && !current.secondName.empty())
    made = DigitizeLandmarkFromLiveFrame(*model, current.referenceKinds, current.references, state, current.secondName,
                                         "Tip_Offset2", current.calibrationOnly, out);
  state.liveFrame = live;
  if (made) {
    current.created = true;
    ++created;
    Play("tada");
    // The last landmark stays current, so a further press digitises it again.
    if (state.currentLandmark + 1 < static_cast<int32_t>(state.landmarks.size())) ++state.currentLandmark;
  } else {
    ++failed;
    Play("boo");
  }
}

void LivePointerPage::UpdateFromFrame(TargetFrameV2& frame) {
  TakeFrame(frame);
  Complete();
}

void LivePointerPage::UpdateFromEngine(const IRealTimeSignals& engine) {
  TakeFrameFromEngine(engine);
  Complete();
}

LivePointerPage* InstalledLivePointerPage() { return g_livePointerPage; }

// Null uninstalls; the returned page lets a caller restore the one before.
LivePointerPage* InstallLivePointerPage(LivePointerPage* page) {
  LivePointerPage* previous = g_livePointerPage;
  g_livePointerPage = page;
  return previous;
}

bool IsPointerTarget(const std::string& name) { return g_livePointerPage != nullptr && g_livePointerPage->IsPointerTarget(name); }

}  // namespace kw::digitizing
