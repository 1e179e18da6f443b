// The real-time engine: one per program. Each step of the 3D view's timer in real-time mode takes
// the next live frame (from the connected streaming client, else from the streaming data-capture
// plug-in), derives its time and number, computes the live force platforms from the frame's
// analog records, moves the active link model to the frame (each segment's pose from the live
// records into its five recent poses, then the segment kinematics and kinetics of the frame two
// behind) and runs the real-time processing pipeline, whose commands' real-time forms append to
// the rows of the engine's own signal table (file "REAL_TIME") and draw into the frame's overlay
// list. While the 3D view shows the live scene, a frame of the streaming client is applied the
// moment it arrives; a data-capture plug-in's frames are fetched by the view's timer. It is the
// workspace's IRealTimeSignals and the expression language's live frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "expression/workspace_references.h"
#include "models/core/realtime_kinetics.h"
#include "pipeline/pipeline.h"
#include "realtime/live_capture.h"
#include "workspace/real_time_signals.h"

class LinkModelBase;
struct KestrovaFrameInfo;

namespace kw::plugins {
class CPluginHost;
}

namespace kw::realtime {

class CStreamingClient;

// How the real-time graphs keep and show their history (changed by the graph settings command
// and the biofeedback bar; not saved).
struct RealTimeGraphSettings {
  int32_t framesToGraph = 300;
  int32_t maximumGap = 30;
  std::array<int32_t, 2> paneAxes{1, 2};
  bool switchHorizontalAxis = false;
  bool switchVerticalAxis = false;
  bool fullScreenDisplay = false;
  bool playSounds = false;
};

// What the engine asks of the visible real-time bar at each step: it shows the plug-in's own units
// and rate (display only: nothing goes back to the plug-in).
class IRealTimeBars {
 public:
  virtual ~IRealTimeBars() = default;
  virtual void ShowUnits(float unitsPerMetre) = 0;
  virtual void ShowFrameRate(float framesPerSecond) = 0;
};

class CRealTimeEngine : public IRealTimeSignals, public IExpressionRealTime {
 public:
  // Publishes itself as the workspace's real-time signals and the expressions' live frame while
  // it lives (when no other engine is published).
  CRealTimeEngine();
  ~CRealTimeEngine() override;
  CRealTimeEngine(const CRealTimeEngine&) = delete;
  CRealTimeEngine& operator=(const CRealTimeEngine&) = delete;

  // --- Sources (not owned; null: none) ---
  // The streaming client; null: the process-wide one. A client given here empties the live
  // targets when its connection ends by itself.
  void SetClient(CStreamingClient* client);
  CStreamingClient* Client() const;
  // The plug-in host; null: the process-wide one.
  void SetPluginHost(kw::plugins::CPluginHost* host) { host_ = host; }
  kw::plugins::CPluginHost* PluginHost() const;
  // The model frames move; null: the active file's calibration model, else the current model.
  void SetModel(LinkModelBase* model) { model_ = model; }
  LinkModelBase* Model() const;
  void SetBars(IRealTimeBars* bars) { bars_ = bars; }

  // --- The frame step ---
  // The next frame into the current records; false when none arrived. A plug-in whose fetch
  // fails is stopped and disconnected, with a status line and a notification.
  bool AcquireFrame();
  // The plug-in's units and rate (when it exports them) into the engine, shown on the bar.
  void RefreshUnitsAndRate();
  // The stream's measured rate (frames per second; 0: not known yet) becomes the camera frame
  // rate when it differs from it by more than the tolerance, with a warning naming both.
  void TakeStreamRate(double rate);
  // The frame's measured rate, forces, model and processing pipeline.
  void ApplyFrame(LinkModelBase* model);
  // The live platforms' forces, centres of pressure and free moments from the analog records.
  void ComputeFrameForces();
  // The live data emptied: records, platforms (structures too while they come from the plug-in),
  // the model's live poses, the frame times and the live rows' values and events.
  void Reset();
  // The frame time and number of a timestamp at the engine's rate. The recent frames' numbers and
  // times, and the live event labels, count from the live origin (LiveTimeOrigin), which moves on by
  // kLiveOriginStep frames whenever they reach kLiveFrames, so that the single precision of the
  // labels keeps an eighth of a frame period however long the stream runs.
  void NumberFrame(double timestamp);
  static constexpr int64_t kLiveFrames = int64_t{1} << 20;
  static constexpr int64_t kLiveOriginStep = int64_t{1} << 19;
  // The stream's time (seconds) of the live times' 0.
  double LiveTimeOrigin() const override { return liveOrigin_; }

  // --- State ---
  CPipeline processingPipeline;  // runs once per frame, real time
  CPipeline graphPipeline;       // never run; the 3D view draws its graphs
  RealTimeGraphSettings graphSettings;
  // What the biofeedback bar's setting controls show (the graph settings command sets them with
  // the settings; a full-screen display then leaves them apart).
  RealTimeGraphSettings shownGraphSettings;
  int32_t framesToAverage = 10;
  // The source's frames per second: the user's, replaced by the plug-in's or the stream's own
  // when it gives or shows one.
  float cameraFrameRate = 50.0f;
  bool zeroBaselineRequest = false;
  bool kineticsSwitch = true;
  // The program-wide minimum force (newtons) of the live platforms; < 0: the motion files' default.
  float forceThreshold = -1.0f;
  // Where notifications go (the streaming client's notifier in the program).
  std::function<void(const std::string&)> notify;
  // Called after a command loaded the processing pipeline or changed the graph settings (the
  // biofeedback bar's lists and boxes follow them).
  std::function<void()> processingPipelineLoaded;
  std::function<void()> graphSettingsChanged;
  // Called after each frame the 3D view's step applied (the live data window refreshes).
  std::function<void()> afterFrame;
  kw::workspace::RealTimeForcePlatforms forcePlatforms;
  // The live records.
  TargetFrameV2 currentTargets;
  AnalogFrameV2 currentAnalogs;
  // The frames applied since the engine was made (a reset does not start the count again: the live
  // searches' steps go on counting across sources) and the measured rate; the frame's time and
  // number in the stream (the recent frames count from the live origin).
  int64_t frameSequence = 0;
  float measuredRate = 0.0f;
  double frameTime = -1.0;
  int64_t frameNumber = 0;
  std::string statusText;
  std::vector<std::string> reportedLines;
  // Counts the resets (a new source): the live table starts its rows anew when it changes.
  uint64_t liveGeneration = 0;
  // The newest frames' markers, for a static trial captured from the stream, each frame placed by
  // the source's frame number or time.
  LiveCapture capture;
  // The force sources of the last three frames, newest last (platforms, then structure surfaces).
  std::array<std::vector<kw::models::RealTimeForceSample>, 3> recentSources;

  // --- IRealTimeSignals ---
  CDataTable& Table() override { return table_; }
  int32_t BufferedFrameCount() const override;
  int64_t FramesStepped() const override { return frameSequence; }
  void AppendRealTimeSample(CRow& row, float value) override;
  // The rows whose window the engine follows (each row of the table written to since the last frame
  // at most).
  size_t RowCursorsKept() const { return cursors_.size(); }
  float FrameRate() const override;
  std::array<int32_t, 5> RecentFrameNumbers() const override { return recentNumbers_; }
  std::array<double, 5> RecentFrameTimes() const override { return recentTimes_; }
  const TargetFrameV2& CurrentTargets() const override { return currentTargets; }
  const AnalogFrameV2& CurrentAnalogs() const override { return currentAnalogs; }
  const TargetFrameV2& DelayedTargets() const override;
  const AnalogFrameV2& DelayedAnalogs() const override;
  kw::workspace::RealTimeForcePlatforms* ForcePlatforms() override { return &forcePlatforms; }
  bool FindRealTimeEventSequence(const std::vector<std::string>& sequence, const std::vector<std::string>& exclusions,
                                 double& start, double& end) override;
  bool FindRealTimeEventTimeInRange(const std::string& label, double a, double b, double& time) override;
  int32_t RealTimeTimeToFrame(double t) const override;
  bool FindLiveSegment(const std::string& name, kw::workspace::LiveSegmentPoses& poses) override;
  std::vector<std::string> LiveContactSegments(int32_t framesBack) const override;
  void AddOverlay(std::function<void(IDrawSink&)> draw) override { overlays_.push_back(std::move(draw)); }
  // The 3D overlays, then the graphs in graph-window units: the graph pipeline's, laid out in its
  // grid, and those the processing pipeline's graph commands queued.
  void DrawOverlays(IDrawSink& sink) override;
  bool TwoDimensionalLayout() const override { return graphSettings.fullScreenDisplay; }
  void DrawBiofeedbackPanels(IDrawSink& sink, double streamTime) override;
  bool PanelsDue() override;
  // A graph the processing pipeline's pass draws after the 3D overlays.
  void AddGraphOverlay(std::function<void(IDrawSink&)> draw) { graphOverlays_.push_back(std::move(draw)); }
  // The number of processing-pipeline graphs queued in this pass before this one (and counts it).
  int32_t CountProcessingGraph() { return processingGraphs_++; }
  // Every graph command of the graph pipeline takes its description from its parameters.
  void ReloadGraphDescriptions();
  // A command of either pipeline that the biofeedback bar added or edited: what its text names that
  // it does not take, and what a live pass refuses of its parameters, said now as a pass says it of
  // the commands loaded (a pass says nothing of a command added to a pipeline it has said already),
  // and notified.
  void SayCommandParameters(CCommandBase& command);
  bool HasLiveSource() const override;
  bool StepFrame() override;
  void SetFrameAppliedHandler(std::function<void()> applied) override;
  std::string SourceStateText() const override;
  bool AppliesOnArrival() const override;
  double FrameTime() const override { return frameTime; }
  float MeasuredFrameRate() const override { return measuredRate; }
  std::string StatusText() const override { return statusText; }
  // The line becomes the status text and is kept (the newest 100).
  void ReportLine(const std::string& line) override;

  // --- IExpressionRealTime ---
  bool FindTargetPosition(const std::string& name, Vector3d& position) override;
  bool FindAnalogValue(const std::string& name, double& value) override;
  bool ForceRecord(int structure, int index, int quantity, Vector3d& value) override;
  int CurrentFrame() override;
  CDataTable* SignalTable() override { return &table_; }

  // The metres per capture length unit of the live platforms' length channels.
  float LengthFactor() const;
  // The minimum force in use: forceThreshold, or the motion files' default when it is below 0.
  float MinimumForce() const;
  // Whether the streaming client is connected / a data-capture plug-in streams.
  bool ClientConnected() const;
  bool PluginStreaming() const;

 private:
  void ReloadPlatformsFromFile();
  // A rate the source gives (source: how the warning names it) replaces a camera frame rate that
  // differs from it.
  void TakeSourceRate(double rate, const char* source);
  // A frame the client made pending: applied at once while a handler is set.
  void OnFramePending();
  std::function<void()> frameApplied_;
  // The graphs of both pipelines in graph-window units; false when there were none.
  bool DrawGraphs(IDrawSink& sink);
  // The full-screen display's event count: the newest event time seen and the times counted.
  float panelEventTime_ = -1.0e30f;
  int32_t panelEvents_ = 0;
  bool steppingOnArrival_ = false;
  void TakePluginForceParameters(bool changed);
  void ShiftDelayedRecords();
  void CountFrameRate();
  // The newest time of every live event label before this frame's pipeline pass.
  void TakeEventSnapshot();
  // The processing pipeline runs: the expressions read the delayed records, as the pipeline's
  // other commands do.
  bool pipelineRunning_ = false;
  // The commands (CPipeline::CommandsGeneration) of the processing and of the graph pipeline
  // whose parameters were said since the source started.
  std::optional<unsigned long long> parametersSaidFor_;
  std::optional<unsigned long long> graphParametersSaidFor_;
  // Says the parameters the pipeline's commands do not take (UnusedParameterLines) once for the
  // commands loaded and again for each new source: true when it said them now.
  bool SayUnusedParametersOnce(const CPipeline& pipeline, std::optional<unsigned long long>& saidFor);
  // The Error! and Warning! lines of a pass of the pipeline, said; the lines.
  std::vector<std::string> ReportPassLines(const CProcessingLog& log);
  // The segments the force sources bear on: the pipeline's frame (the kinetics' assignment) and
  // the two newer frames (by the same rule, on their poses).
  void AssignNewerContacts(const LinkModelBase& model);
  std::array<std::vector<std::string>, 3> contactSegments_;
  std::map<std::string, float> eventSnapshot_;

  CDataTable table_;
  CStreamingClient* client_ = nullptr;
  kw::plugins::CPluginHost* host_ = nullptr;
  LinkModelBase* model_ = nullptr;
  IRealTimeBars* bars_ = nullptr;
  bool published_ = false;
  bool expressionsPublished_ = false;
  bool pluginParametersPending_ = true;
  int32_t lastSource_ = kw::workspace::kForcesFromPlugin;
  std::array<int32_t, 5> recentNumbers_{-1, -1, -1, -1, -1};
  std::array<double, 5> recentTimes_{-1.0, -1.0, -1.0, -1.0, -1.0};
  // The records of the last three frames, newest last (the delayed copy is the oldest).
  std::array<TargetFrameV2, 3> targetHistory_;
  std::array<AnalogFrameV2, 3> analogHistory_;
  std::vector<std::function<void(IDrawSink&)>> overlays_;
  std::vector<std::function<void(IDrawSink&)>> graphOverlays_;
  int32_t processingGraphs_ = 0;
  // Each row's window: the frame it last took a value in, and its values of that frame so far.
  struct RowCursor {
    int64_t frame = -1;
    int32_t written = 0;
  };
  std::map<const CRow*, RowCursor> cursors_;
  // The cursors of rows the table no longer holds go (their memory may hold a new row), looked for
  // when the table's rows changed or a cursor was made since the last look: the table's change
  // count and number of rows then.
  void ForgetDeletedRowCursors();
  std::vector<const CRow*> tableRows_;
  uint64_t sweptChanges_ = 0;
  size_t sweptRows_ = 0;
  bool unsweptCursors_ = false;
  // The frame-rate count.
  int64_t rateSecond_ = -1;
  int32_t rateFrames_ = 0;
  double rateStart_ = 0.0;
  // The zero-baseline average in progress.
  int32_t zeroFramesTaken_ = 0;
  std::vector<std::array<double, 12>> zeroSums_;
  std::vector<TargetDataV2> poseTargets_;
  std::vector<size_t> poseOrder_;
  double rawTime_ = -1.0;
  // The stream's time of the live times' 0 (see NumberFrame).
  double liveOrigin_ = 0.0;
  // A stream frame's time from its place (StreamNumbering; -1: none), whether the place counts
  // on from the frame taken before, and its arrival (seconds; -1: none): the time of the frame
  // before and the places between at the rate, so that neither the moment the frame was taken nor
  // frames that were not move it; the first frame of a numbering (or one without a place) its
  // arrival, on the frames of the rate (as it is without a place). A new rate counts on from the
  // frame before, or, when it is the stream's own (rateSince: the place the stream runs at it from;
  // -1: none), from that place, so that the frames between a change of the stream's rate and its
  // detection leave no offset in the frames after. The times of a numbering never go back.
  double StreamFrameTime(int64_t place, bool countsOn, double arrival, double rateSince = -1.0);
  // The place the stream's times count on from (-1: none), its frames at the rate the count is at,
  // the place that rate holds from, and the time given to the frame at the place (no earlier than
  // the count's: later while it meets the count again).
  int64_t streamPlace_ = -1;
  int64_t streamFrames_ = 0;
  double streamRate_ = 0.0;
  double streamSince_ = 0.0;
  double streamTime_ = 0.0;
  // Where the stream runs at the rate the frame being acquired brought (-1: it brought none).
  double streamRateSince_ = -1.0;
  // A plug-in frame's time (seconds; -1: none) with its number (-1: none): where the single
  // precision of the plug-in's times no longer tells a quarter of a frame, a time within its step
  // of the one the number gives from the frame before is that one; without numbers, the time the
  // fewest frame periods (at least one) after the frame before give within that step.
  double CarryPluginTime(double time, int64_t number);
  // The plug-in's frame number (-1: none) gone on over its counter's wraps: a number below 0 of a
  // signed 32-bit counter past 2^31 - 1 is its 32 bits (-1, which says none, where it follows
  // a number below 2^32 - 1), and a counter that wraps past 2^16, 2^31 or 2^32 to a small number
  // counts on, as far on as the time since the number before allows (MostFrameNumberSteps).
  int64_t PluginFramePlace(int32_t number, bool frameGiven);
  // The time of the plug-in frame acquired (its place taken) from its records' time (-1: none),
  // else its frame information's time, else its number at the rate; a frame with records and
  // neither is warned of once a connection.
  double PluginFrameTime(double recordTime);
  bool untimedPluginWarned_ = false;
  // The number the connection's plug-in frames are timed from (0 or 1; -1 before its first).
  int64_t pluginNumberOrigin_ = -1;
  // The frames the plug-in only numbers count from a number at a time and rate (0: none yet),
  // so that a new rate times the frames after the one before on from its time; the number before.
  int64_t numberedFrom_ = 0;
  double numberedAt_ = 0.0;
  double numberedRate_ = 0.0;
  int64_t lastNumbered_ = -1;
  // The plug-in's frames timed on in double precision: an origin (seconds; -1: none), the frame
  // periods counted from it at its rate, and the number (gone on; -1: none) of the frame before.
  double carryOrigin_ = -1.0;
  int64_t carryFrames_ = 0;
  double carryRate_ = 0.0;
  int64_t pluginNumber_ = -1;
  // The plug-in's frame counter as it gave it last (its 32 bits; -1: none yet), when (seconds of
  // the steady clock) and gone on.
  int64_t pluginCounter_ = -1;
  double pluginCounterSeconds_ = -1.0;
  int64_t pluginPlace_ = -1;
  // Whether a fetch of analog samples alone gives the analog-only frame before again: the same
  // records at the same time, where single precision tells the frames' times apart.
  bool RepeatsAnalogFrame(const std::vector<AnalogDataV2>& analogs) const;
  // Whether a fetch of marker records gives the marker frame before again: the same records (as
  // the plug-in gave them) with the same frame information, and either its number once the
  // connection's numbers have advanced, or (before they have, or without a number) a time that
  // single precision tells a quarter of a frame apart from the next. The records' print is kept for
  // the next fetch.
  bool RepeatsMarkerFrame(const std::vector<TargetDataV2>& records, const KestrovaFrameInfo& info);
  // The marker frame the plug-in gave last: each record's values and a hash of its name, and its
  // frame information (no frame: empty, and a number and time of -2).
  std::vector<std::array<uint64_t, 4>> lastMarkerPrint_;
  int32_t lastMarkerNumber_ = -2;
  float lastMarkerTime_ = -2.0f;
  bool markerNumbersAdvanced_ = false;
  // The connection's plug-in gave a marker record, a number or a time: a fetch without them is no
  // frame. Before, a fetch of analog samples alone is one.
  bool pluginGivesMarkerFrames_ = false;
  // The live origin moved by the seconds, the rate's frames: the recent frames and every live time
  // held go back by as much.
  void MoveLiveOrigin(double seconds, int64_t frames);
  // Where the frame acquired last goes in the live capture.
  LiveCapture::Place capturePlace_;
};

// The process-wide engine (the first one alive), or null.
CRealTimeEngine* RealTimeEngine();

// The snapshot's time of a live event label without times.
inline constexpr float kNoEventTime = -1.0e30f;

inline constexpr const char* kBadPluginReturnText = "Bad return from real-time, connection has been terminated!";

// Two frame rates differ when they are further apart than this share of the larger.
inline constexpr double kRateTolerance = 0.02;
// Whether two frame rates differ (by more than the tolerance).
bool RatesDiffer(double a, double b);
// A frame rate as the boxes and messages show it: up to three decimals, no trailing zeros.
std::string RateText(double rate);

}  // namespace kw::realtime
