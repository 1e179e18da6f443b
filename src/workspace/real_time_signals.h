// The real-time engine as the layers below it reach it: its signal table (the real-time forms of
// commands append the newest frame's values to rows of the file "REAL_TIME"), the live frame and
// its recent history, the live force platforms the force commands prepare, the overlay list the
// real-time forms draw into and the 3D view's step. Null, and nothing written, while no
// real-time engine runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/motionfile/frame_records.h"
#include "force/force_items.h"

class CDataTable;
class CRow;
class IDrawSink;

inline constexpr const char* kRealTimeFileName = "REAL_TIME";

namespace kw::workspace {

// Where the live force platforms come from. One variable serves every force command's real-time
// form: the calibration file's platforms (the commands leave them alone), the platforms as a
// command set them, or the data-capture plug-in's (or freshly loaded) platforms, which the first
// force command's real-time form takes over.
enum RealTimeForceSource : int32_t {
  kForcesFromCalibrationFile = 0,
  kForcesAsCommandsSet = 1,
  kForcesFromPlugin = 2,
};

// The live force platforms: their parameters (lengths in metres) and, per platform, the force,
// centre of pressure and free moment of the newest frame.
struct RealTimeForcePlatforms {
  int32_t source = kForcesFromPlugin;
  // Set when the source, the stream or the plug-in changes; the first force command's real-time
  // form that finds it counts it as a reload, and every force command's real-time form applies
  // its parameters again once after each reload.
  bool reapply = false;
  uint32_t reloads = 0;
  // Source 0: the platforms are copied from the active motion file at the next frame.
  bool reloadFromFile = true;
  // Capture length units per metre (1000 millimetres, 100 centimetres, 1 metres): lengths the
  // force commands give in capture units are divided by it.
  float captureUnitsPerMetre = 1.0f;
  CForceItems platforms;  // used count, zero pair (defaultZeroRange), storage flag, items
  CForceStructureItems structures;
  std::vector<std::array<float, 3>> force, cop, freeMoment;
};

}  // namespace kw::workspace

class IRealTimeSignals {
 public:
  virtual ~IRealTimeSignals() = default;
  virtual CDataTable& Table() = 0;
  // The frames the engine keeps (a new row starts with this many missing frames).
  virtual int32_t BufferedFrameCount() const = 0;
  // Appends one value (one component of the newest frame) to a row of the table: the row's
  // window moves by one value, frames the row skipped become missing.
  virtual void AppendRealTimeSample(CRow& row, float value) = 0;

  // --- The live frame ---
  // Frames per second of the stream (measured, else the source's rate).
  virtual float FrameRate() const { return 0.0f; }
  // The numbers and times (seconds) of the five most recent frames, oldest first (-1 before
  // frames arrive); the real-time signals end at the third of them.
  virtual std::array<int32_t, 5> RecentFrameNumbers() const { return {-1, -1, -1, -1, -1}; }
  virtual std::array<double, 5> RecentFrameTimes() const { return {-1.0, -1.0, -1.0, -1.0, -1.0}; }
  // The newest frame's records (targets sorted by name) and the delayed copy of the records that
  // the real-time pipeline and the graphs read (the frame two before the newest).
  // (The defaults are those of an engine without frames.)
  virtual const TargetFrameV2& CurrentTargets() const;
  virtual const AnalogFrameV2& CurrentAnalogs() const;
  virtual const TargetFrameV2& DelayedTargets() const { return CurrentTargets(); }
  virtual const AnalogFrameV2& DelayedAnalogs() const { return CurrentAnalogs(); }

  // --- Force platforms (null: the engine has none, the force commands leave real time alone) ---
  virtual kw::workspace::RealTimeForcePlatforms* ForcePlatforms() { return nullptr; }

  // --- Drawing ---
  // A drawing of the real-time forms for the frame being processed; the 3D view draws the list
  // after it cleared the picture, and the next frame starts a new list.
  virtual void AddOverlay(std::function<void(IDrawSink&)> /*draw*/) {}
  virtual void DrawOverlays(IDrawSink& /*sink*/) {}

  // --- The 3D view's step ---
  // A streaming client is connected, or a data-capture plug-in is active or streams.
  virtual bool HasLiveSource() const { return false; }
  // Takes the next frame and applies it (model, forces, the processing pipeline); false when
  // there was none.
  virtual bool StepFrame() { return false; }
  // The time of the newest frame, seconds (-1 before frames arrive).
  virtual double FrameTime() const { return -1.0; }
  // The frames per second counted over the last whole second of frames (0 before).
  virtual float MeasuredFrameRate() const { return 0.0f; }
  // The line the status bar shows while frames arrive.
  virtual std::string StatusText() const { return {}; }
  // A line the real-time forms report (real time shows no message boxes and keeps no run log).
  virtual void ReportLine(const std::string& /*line*/) {}
};

namespace kw::workspace {
IRealTimeSignals* RealTimeSignals();
IRealTimeSignals* SetRealTimeSignals(IRealTimeSignals* engine);
}  // namespace kw::workspace
