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
struct CProcessingStep;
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
  // Further forces the live scene draws at their centres of pressure, in their colours ("BLUE",
  // "GRAY"; others red), whoever computes them from the frame (set anew for every frame).
  struct Arrow {
    std::array<float, 3> force{};
    std::array<float, 3> cop{};
    std::string colour;
  };
  std::vector<Arrow> arrows;
};

// The five recent live poses of a model segment, oldest first (residual -999999: no pose).
struct LiveSegmentPoses {
  std::array<std::array<float, 3>, 5> origins{};
  std::array<std::array<float, 9>, 5> rotations{};  // laboratory to segment, row by row
  std::array<float, 5> residuals{};
  std::array<std::array<float, 3>, 5> distalEnds{};  // laboratory coordinates
  // The component and sign of the segment's anterior direction.
  int32_t anteriorIndex = 0;
  int32_t anteriorSign = 1;
  // Length units of the poses per metre.
  float unitsPerMetre = 1.0f;
};

}  // namespace kw::workspace

class IRealTimeSignals {
 public:
  virtual ~IRealTimeSignals() = default;
  virtual CDataTable& Table() = 0;
  // The frames stepped since the source started (each step moves every row's window by one).
  virtual int64_t FramesStepped() const { return 0; }
  // The frames the engine keeps (a new row starts with this many missing frames).
  virtual int32_t BufferedFrameCount() const = 0;
  // Appends one value (one component of the newest frame) to a row of the table: the row's
  // window moves by one value, frames the row skipped become missing.
  virtual void AppendRealTimeSample(CRow& row, float value) = 0;

  // --- The live frame ---
  // Frames per second of the stream (measured, else the source's rate).
  virtual float FrameRate() const { return 0.0f; }
  // The numbers and times (seconds) of the five most recent frames, oldest first (-1 before
  // frames arrive), counted from LiveTimeOrigin; the real-time signals end at the third of them.
  virtual std::array<int32_t, 5> RecentFrameNumbers() const { return {-1, -1, -1, -1, -1}; }
  virtual std::array<double, 5> RecentFrameTimes() const { return {-1.0, -1.0, -1.0, -1.0, -1.0}; }
  // The stream's time of the recent frames' time 0: those times, and the live event labels' (held
  // in single precision), count from it, so that they stay exact over a long stream; it moves on
  // (and they go back by as much) while the stream runs.
  virtual double LiveTimeOrigin() const { return 0.0; }
  // The newest frame's records (targets sorted by name) and the delayed copy of the records that
  // the real-time pipeline and the graphs read (the frame two before the newest).
  // (The defaults are those of an engine without frames.)
  virtual const TargetFrameV2& CurrentTargets() const;
  virtual const AnalogFrameV2& CurrentAnalogs() const;
  virtual const TargetFrameV2& DelayedTargets() const { return CurrentTargets(); }
  virtual const AnalogFrameV2& DelayedAnalogs() const { return CurrentAnalogs(); }

  // --- Force platforms (null: the engine has none, the force commands leave real time alone) ---
  virtual kw::workspace::RealTimeForcePlatforms* ForcePlatforms() { return nullptr; }

  // --- Live events (the EVENT_LABEL rows of REAL_TIME, not processed, empty folder) ---
  // The start and end times (seconds) of the latest instance of the event sequence with no
  // excluded event strictly inside, when the sequence's last event arrived during this frame's
  // pipeline pass; false otherwise (start and end are then left as they were).
  virtual bool FindRealTimeEventSequence(const std::vector<std::string>& /*sequence*/,
                                         const std::vector<std::string>& /*exclusions*/, double& /*start*/,
                                         double& /*end*/) {
    return false;
  }
  // The label's newest time into time; true when a < time < b. False when the label has no row or
  // no time.
  virtual bool FindRealTimeEventTimeInRange(const std::string& /*label*/, double /*a*/, double /*b*/,
                                            double& /*time*/) {
    return false;
  }
  // The 1-based frame of the buffered window nearest to time t (below 1: before the window).
  virtual int32_t RealTimeTimeToFrame(double /*t*/) const { return 0; }

  // --- The live model ---
  // The recent poses of the active model's segment; false without a model or that segment.
  virtual bool FindLiveSegment(const std::string& /*name*/, kw::workspace::LiveSegmentPoses& /*poses*/) { return false; }
  // Per force source, the name of the segment it bears on (empty: none) at one of the three
  // newest frames: 0 the newest, 2 the pipeline's frame (whose kinetics are computed).
  virtual std::vector<std::string> LiveContactSegments(int32_t /*framesBack*/) const { return {}; }

  // --- Drawing ---
  // A drawing of the real-time forms for the frame being processed; the 3D view draws the list
  // after it cleared the picture, and the next frame starts a new list.
  virtual void AddOverlay(std::function<void(IDrawSink&)> /*draw*/) {}
  virtual void DrawOverlays(IDrawSink& /*sink*/) {}
  // The biofeedback graphs alone over the whole view (the full-screen display) instead of over the
  // 3D scene.
  virtual bool TwoDimensionalLayout() const { return false; }
  // The full-screen display: the stream time (seconds) and the measured rate, then each graph as a
  // panel of the view; nothing without graphs.
  virtual void DrawBiofeedbackPanels(IDrawSink& /*sink*/, double /*streamTime*/) {}
  // Whether the full-screen display shows a new picture now: always, unless its first graph
  // updates on events, when every n-th new time of its event label does (n its event number).
  virtual bool PanelsDue() { return true; }

  // --- The 3D view's step ---
  // A streaming client is connected, or a data-capture plug-in is active or streams.
  virtual bool HasLiveSource() const { return false; }
  // Takes the next frame and applies it (model, forces, the processing pipeline); false when
  // there was none.
  virtual bool StepFrame() { return false; }
  // While a handler is set, each frame the streaming client makes pending is applied at once
  // (StepFrame) and the handler runs after it, a frame already waiting when it is set at once;
  // null stops that (frames then wait for StepFrame).
  virtual void SetFrameAppliedHandler(std::function<void()> /*applied*/) {}
  // Frames are applied as they arrive: a handler is set and the streaming client is connected.
  virtual bool AppliesOnArrival() const { return false; }
  // The time of the newest frame, seconds (-1 before frames arrive).
  virtual double FrameTime() const { return -1.0; }
  // The frames per second counted over the last whole second of frames (0 before).
  virtual float MeasuredFrameRate() const { return 0.0f; }
  // The line the status bar shows while frames arrive.
  virtual std::string StatusText() const { return {}; }
  // What the live scene says of the source besides its frames: empty, or that its stream is
  // stalled.
  virtual std::string SourceStateText() const { return {}; }
  // A line the real-time forms report (real time shows no message boxes and keeps no run log).
  virtual void ReportLine(const std::string& /*line*/) {}
};

namespace kw::workspace {
// The row of the live table (file REAL_TIME), created with the given components and the engine's
// buffered frames of -999999 when missing; a row of another used component count is emptied and
// refilled the same way. Null when the table refuses it.
CRow* LiveRow(IRealTimeSignals& engine, const std::string& name, int32_t type, bool processed,
              const std::string& folder, int32_t components);
// The live event label (EVENT_LABEL, not processed, empty folder), created empty when missing;
// null for a "GLOBAL::" name, which names GLOBAL's label and not one of the live source.
CRow* LiveEventLabel(IRealTimeSignals& engine, const std::string& name);
// The row's frame count brought to frames: the oldest frames removed, or frames of -999999 put
// in front of the oldest.
void FitLiveRowFrames(CRow& row, int32_t frames);
// The window of a live result row before its pass appends: with frames or more the oldest are
// removed down to frames, with fewer than frames - 1 frames of -999999 go in front up to
// frames - 1 (the pass's append then makes frames).
void KeepLiveWindow(CRow& row, int32_t frames);
// The step once in the row's history, however many commands take turns at the row: a step it
// holds already counts one more run (a live row is touched every frame).
void RecordLiveStep(CRow& row, const CProcessingStep& step);
// Appends the values of one frame (or item) at the newest end of the row.
void AppendLiveFrame(CRow& row, const std::vector<float>& values);
// The live frame's position of a target (the delayed records the pipeline reads); false when the
// target is absent or its record invalid.
bool LiveTargetPosition(const IRealTimeSignals& engine, const std::string& name, std::array<float, 3>& position);

IRealTimeSignals* RealTimeSignals();
IRealTimeSignals* SetRealTimeSignals(IRealTimeSignals* engine);
}  // namespace kw::workspace
