// Digitising landmarks with the pointer from the live stream: the state the real-time pointer page
// keeps (the task's landmarks, the frame that arrived last, the frames stored for averaging), the
// landmark made from the tip in the live frame, and the page's per-frame rules: the pointer's
// visibility, the sounds and the collection of frames after a press. Engine only: the page's
// window shows what the rules say.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/motionfile/frame_records.h"
#include "digitizing/pointer_files.h"

class CProcessingLog;
class IRealTimeSignals;
class LinkModel_Hybrid;

namespace kw::digitizing {

// The name of the pointer's tip in the live frame.
inline constexpr const char* kLiveTipName = "Tip";

class CLandmarks {
 public:
  CLandmarks() = default;
  virtual ~CLandmarks() = default;
  CLandmarks(const CLandmarks&) = delete;
  CLandmarks& operator=(const CLandmarks&) = delete;

  // Appends a copy of the live frame (which must be set) and an empty analog frame. Always true.
  bool StoreCurrentFrame();
  void ClearStoredFrames();
  // Replaces the stored frames by one averaged marker frame (the names of the first stored frame,
  // each averaged over the valid records of exactly that name; -999999 where none is valid) and
  // one empty analog frame. Requires a stored frame; always true.
  bool AverageStoredFrames();

  int32_t currentLandmark = 0;
  CTaskParameters taskParameters;
  std::vector<CDigitizingPointerLandmark> landmarks;  // the task's landmarks in order
  std::string tipName = kLiveTipName;
  CPointTracker pointTracker;
  TargetFrameV2* liveFrame = nullptr;  // not owned; set by the owner before each use
  std::string modelName;
  std::string secondText;
  TargetFrameV2 ownMarkerFrame;
  AnalogFrameV2 ownAnalogFrame;
  std::vector<std::unique_ptr<TargetFrameV2>> storedMarkerFrames;
  std::vector<std::unique_ptr<AnalogFrameV2>> storedAnalogFrames;
};

// The landmark at the tip of the live frame, defined on the three references found in the same
// frame (whatever their kinds). False, model untouched, when a reference or the tip is missing or
// the landmark cannot be made; the warning, success and failure lines go to the log.
bool DigitizeLandmarkFromLiveFrame(LinkModel_Hybrid& model, const int32_t kinds[3], const std::string references[3],
                                   CLandmarks& state, const std::string& landmark, const std::string& tip,
                                   bool calibrationOnly, CProcessingLog& log);

// The per-frame rules of the real-time pointer page.
class LivePointerPage {
 public:
  // The time in seconds (steady clock unless a test installs another).
  using Clock = std::function<double()>;
  // Plays a sound: "SystemAsterisk", "SystemExclamation", "tada" or "boo" (by default the
  // platform's information, warning, default and error sounds).
  using SoundSink = std::function<void(const std::string&)>;

  LivePointerPage();

  // While open, the names of the current landmark's three references are the pointer's targets.
  bool IsPointerTarget(const std::string& name) const;
  // A press of the pointer: the next frames (framesToAverage of them) are collected, then the
  // current landmark is digitised.
  void Press();
  // Hands the frame to the landmark set, shows whether the tip is visible, asks for the waiting
  // sound once a second has passed since the reference time, collects after a press and, once
  // enough frames were stored, makes the digitising of the current landmark due (with the last of
  // them). It changes neither the model nor any window and plays nothing: it may run where the
  // frame was applied (the frame socket's thread, under the live data lock).
  void TakeFrame(TargetFrameV2& frame);
  // TakeFrame with a copy of the engine's newest frame.
  void TakeFrameFromEngine(const IRealTimeSignals& engine);
  // Whether Complete has something to do: a digitising or a sound.
  bool CompletionDue() const;
  // What the frames made due, on the thread that owns the model and its windows (the
  // user-interface thread): the current landmark digitised (the model rebuilt), then the sounds.
  void Complete();
  // TakeFrame / TakeFrameFromEngine, then Complete: for one thread that does both.
  void UpdateFromFrame(TargetFrameV2& frame);
  void UpdateFromEngine(const IRealTimeSignals& engine);

  bool open = false;
  CLandmarks state;
  int32_t framesToAverage = 5;
  LinkModel_Hybrid* model = nullptr;
  CProcessingLog* log = nullptr;
  Clock clock;
  SoundSink sound;

  // What the page shows.
  std::string statusText;
  bool statusGreen = false;
  bool controlsEnabled = false;
  int32_t framesCollected = 0;
  bool collecting = false;
  bool digitizeDue = false;
  int32_t created = 0;
  int32_t failed = 0;

 private:
  void Play(const std::string& name);
  void Digitize();
  double reference_ = 0.0;
  // The frame the due digitising takes its positions from, and the sounds asked for.
  TargetFrameV2 dueFrame_;
  std::vector<std::string> dueSounds_;
};

// The real-time pointer page the 3D view asks (null: none), and its installation; returns the
// previous one.
LivePointerPage* InstalledLivePointerPage();
LivePointerPage* InstallLivePointerPage(LivePointerPage* page);
// Whether the name is one of the installed page's pointer targets (false without a page).
bool IsPointerTarget(const std::string& name);

}  // namespace kw::digitizing
