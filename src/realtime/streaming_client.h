// The client of the streaming server: it connects the control connection, answers the server's
// control messages, opens the frame socket on the port the server names and keeps the first frame
// that arrives after the engine's last fetch, which the engine turns into its current target
// records. A protocol error or the server closing ends the connection at once (Disconnect, the
// engine's targets emptied, one notification naming the reason), and so does a message the server
// begins and does not finish within the stall time; nothing a server sends can block the program
// or leave the client "connected". A connection that brings no frame for the stall time stays
// open but is stalled, and says so, until frames come again. A frame is taken only from the
// server's sender (ForeignDatagrams) and only when its number follows the server's numbering
// (StreamNumbering), or is the first of a stretch the server skipped (held until the next frame
// shows the skip, then taken before it); every frame of the server's goes through the numbering,
// also one that is not taken (it came while another waited, or its document gave no frame). The client measures the
// stream's frame rate from the arrival of the numbering's frames. Messages are notifications, never
// modal boxes. Datagrams
// may arrive on the transport's own thread (under the live data lock); everything else happens
// on the user-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "realtime/stream_protocol.h"
#include "realtime/stream_transport.h"

namespace kw::realtime {

// The frame rate of a stream, from its frames' arrival times against the server's frame numbers
// (or, without them, the frames counted). A frame can arrive late but never early, so the rate is
// read off the lower edge of the points (number, time): the chord of their lower hull across the
// middle half of the numbers, which frames held back by a busy machine do not bend. Known once
// half a second and ten frames have come; a whole number of frames a second when it lies within
// 0.2 % of one. The lower edge's two quarters of that middle half, and the eighth after them,
// must keep one pace within kQuartersAgree, else the rate is not known yet: a burst of frames held
// back when the measure began (at the connection, or after a second without frames) lies on the
// lower edge too, and makes it flatter there, for as long as the sender takes to catch up. Frame
// numbers that go back start it anew; a number that comes three times in a row numbers no frame,
// and the frames are counted from then on. A second without frames starts the measure anew, the
// rate in use standing (the frames after it come late). A measure that spans kMeasureSeconds
// starts anew too (a long stream keeps a bounded measure, which follows a rate that drifts), the
// rate measured so far standing until the new one is known. A genuine change of the stream's rate
// is taken within a second or two (kRecentSeconds, kSlowerSeconds); a server that falls behind
// for a while and catches up leaves the rate as it was.
class StreamRateEstimate {
 public:
  static constexpr double kMeasureSeconds = 30.0;
  static constexpr double kQuartersAgree = 0.01;
  // A recent measure starts anew each kRecentSeconds. Once known, a rate it gives that differs
  // from the one in use by more than kRateChanges is the stream's new rate when its frames come
  // kEarlyPeriods earlier than the rate in use allows (frames held back and sent faster come late,
  // never early), or, when it is slower, once the slower pace has held for kSlowerSeconds (a
  // server behind its pace comes later and later too, until it catches up): the measure goes on
  // from the recent one, or from the one of the slower pace.
  static constexpr double kRecentSeconds = 1.0;
  static constexpr double kRateChanges = 0.02;
  // Frame periods earlier than the rate in use allows that tell a faster stream.
  static constexpr double kEarlyPeriods = 3.0;
  static constexpr double kSlowerSeconds = 1.5;
  // After a second without frames, the measure anew tells a faster stream by frames that come
  // early for this long, the recent measure starting anew meanwhile.
  static constexpr double kAfterPauseSeconds = 3.0;
  void Reset();
  void Frame(double arrivalSeconds, int64_t serverFrame);
  // The frames before no longer tell the stream's pace (the server skipped a stretch to catch up:
  // they came late): the measure starts anew, the rate in use standing.
  void MeasureAnew();
  // Frames per second; 0 while unknown.
  double Rate() const { return rate_; }
  // The frame number (or count) from which the stream runs at the rate in use (-1: none): where
  // the measure that first gave it began, or where the lower edges of the rate before and of the
  // new one meet, so that the frames between a change and its detection can be timed at the new
  // rate.
  double RateSince() const { return rateSince_; }
  // The points the measures keep (their lower hulls).
  size_t PointsKept() const { return measure_.hull.size() + recent_.hull.size() + slower_.hull.size(); }

 private:
  // The points (n, t) of a stretch of frames, counted from its first frame.
  struct Measure {
    int64_t frames = 0;
    bool numbered = false;
    int64_t firstNumber = 0, lastNumber = 0;
    double firstTime = 0.0, lastTime = 0.0;
    // The lower hull of (n, t), in the order of n.
    std::vector<std::pair<double, double>> hull;
    void Add(double arrivalSeconds, int64_t serverFrame, bool isNumbered);
    // The rate the lower edge gives; 0 while it is not known.
    double Rate() const;
  };
  // Starts the measure anew (the numbers still ignored when they were).
  void Restart();
  bool ignoreNumbers_ = false;
  // The measure began after a second without frames, and no rate was taken from it yet.
  bool afterPause_ = false;
  int64_t lastSeenNumber_ = -1;
  int32_t repeats_ = 0;
  // The frames since the recent ones first kept a pace slower than the rate in use (none: empty).
  Measure measure_, recent_, slower_;
  // The rate in use (0: none): the measure's where the recent frames keep it too, standing while
  // they do not (a measure started anew, frames held back), else the recent frames' where the
  // stream's rate changed. The frames counted (the numbers of frames without one), and a point
  // (number, arrival) on the lower edge of the rate in use.
  double rate_ = 0.0;
  double rateSince_ = -1.0;
  int64_t counted_ = 0;
  double edgeNumber_ = 0.0, edgeTime_ = 0.0;
};

// The server's frame numbering as the stream follows it: a frame follows it when its number
// advances past the newest frame's by at least one and by no more than the time since allows (a
// counter that wraps past 2^16, 2^31 or 2^32 goes on). A frame that does not (its number repeats
// the newest, goes back, or jumps further on than the time that passed and the frames lost allow)
// is not the stream's next frame, neither live nor in a capture: it is dropped. Frames that do not
// follow the numbering but follow one another ahead of it, kSkipFrames in a row, are a stretch
// the server skipped (kSkipFrames); else, kNewNumberingFrames in a row, a numbering started again
// (a server that starts anew): the stream follows it from the last of them. A
// number below 0 that a signed 32-bit counter writes past 2^31 - 1 is its 32 bits, taken where they
// would be taken (else refused as a number below 0). A
// number that comes three times in a row numbers no frame: from then on the frames are taken as
// they come. Frames without a number are taken as they come. Each frame taken gets a place, a
// count that goes on over wraps and new numberings (-1 for a frame without a number).
class StreamNumbering {
 public:
  enum class Kind : uint8_t {
    Follows,        // the next frame (the first, or one without a number, too)
    Repeats,        // dropped: its number is the newest's
    GoesBack,       // dropped: its number lies before the newest's
    Strays,         // dropped: further on than the time since the newest allows
    StartsAgain,    // taken: the frames before it started a new numbering
    Skips,          // taken: the frames before it went on ahead of the numbering (a stretch skipped)
    NumbersNothing, // taken: the same number three times in a row; the numbers are not followed any more
  };
  struct Verdict {
    Kind kind = Kind::Follows;
    // The newest number before the frame (-1: none), and the frame's place in the stream (-1:
    // none); the numbers between the two that no frame came with (a frame that follows).
    int64_t before = -1;
    int64_t place = -1;
    int64_t skipped = 0;
    bool Taken() const {
      return kind == Kind::Follows || kind == Kind::StartsAgain || kind == Kind::Skips || kind == Kind::NumbersNothing;
    }
  };
  static constexpr int32_t kNewNumberingFrames = 3;
  // Frames that follow one another ahead of the numbering, kSkipFrames in a row, and no further on
  // than kLongestSkipSeconds of frames (at the rate, else at kRateWithoutRate), are a stretch the
  // server skipped: the numbering goes on from the last of them, the numbers between missing.
  static constexpr int32_t kSkipFrames = 2;
  static constexpr double kLongestSkipSeconds = 60.0;
  static constexpr double kRateWithoutRate = 1000.0;
  // Steps of the numbers taken at any time, and beyond the time's share once the rate is known.
  static constexpr int64_t kStepsWithoutRate = 250;
  static constexpr int64_t kStepSlack = 16;

  // The frame numbered number (-1: none) that arrived at seconds, the stream at rate (0: not known
  // yet), lost frames lost since the frame before.
  Verdict Take(int64_t number, double seconds, double rate, int64_t lost = 0);
  // Whether Take would take a frame of the number as the next one (the first, or one that follows
  // the newest, or any while the numbers are not followed), changing nothing.
  bool WouldFollow(int64_t number, double seconds, double rate, int64_t lost = 0) const;
  // The next frame starts the numbering (its place goes on from the last one's).
  void StartAnew();
  void Reset() { *this = StreamNumbering(); }
  // Whether the numbers are not followed any more (they numbered nothing).
  bool Ignored() const { return ignored_; }
  // The newest number taken (-1: none, or the numbers are not followed).
  int64_t Newest() const { return ignored_ ? -1 : newest_; }

 private:
  // The most steps a number may advance gap seconds after the number before, lost frames lost
  // since: twice the frames of the time and the slack once the rate is known, else
  // kStepsWithoutRate; a counter's wrap counts on as far.
  int64_t MostSteps(double gap, double rate, int64_t lost) const;
  // The most steps a skip may take, lost frames lost since the newest.
  int64_t MostSkipped(double rate, int64_t lost) const;
  bool ignored_ = false;
  int64_t newest_ = -1;
  double newestSeconds_ = -1.0;
  int64_t place_ = 0;
  bool placed_ = false;
  // The number seen last and how often it came in a row since.
  int64_t lastSeen_ = -1;
  int32_t repeats_ = 0;
  // Frames that did not follow the numbering but followed one another: how many, the first's and
  // the last's number, and the last's time.
  int32_t run_ = 0;
  int64_t runFirst_ = -1, runLast_ = -1;
  double runSeconds_ = -1.0;
};

// How far a frame number lies after another: the step, a counter that wrapped past 2^16, 2^31 or
// 2^32 to a small number counted on (at most wrapSteps on); <= 0 when it does not advance.
int64_t FrameNumberAdvance(int64_t before, int64_t number, int64_t wrapSteps = 16);
// The most steps a frame number may advance gap seconds after the number before (gap < 0: not
// known), the frames at rate (0: not known), lost frames lost since: twice the frames of the time
// and StreamNumbering::kStepSlack once the rate and the gap are known, else
// StreamNumbering::kStepsWithoutRate. A counter's wrap counts on as far.
int64_t MostFrameNumberSteps(double gap, double rate, int64_t lost = 0);

class CStreamingClient : public IStreamTransportEvents {
 public:
  // transport: not owned; null leaves the client without sockets ("could not initialize").
  explicit CStreamingClient(IStreamTransport* transport = nullptr);
  ~CStreamingClient() override;
  CStreamingClient(const CStreamingClient&) = delete;
  CStreamingClient& operator=(const CStreamingClient&) = delete;

  void SetTransport(IStreamTransport* transport);
  IStreamTransport* Transport() const { return transport_; }

  // Connects to the server's control port and sends the connect message; the connected flag.
  bool Connect(const std::string& address, const std::string& script);
  // Closes both sockets; false (the connected flag).
  bool Disconnect();
  bool IsConnected() const { return connected_.load(); }
  bool FramePending() const { return framePending_.load(); }
  // Connected, and no frame came for the stall time (until the next one).
  bool IsStalled() const { return stalled_.load(); }
  // What the live scene says of the connection: empty, or that it is stalled.
  std::string StateText() const;
  // The stream's frames per second measured since it connected (0 while unknown), and the place
  // (StreamNumbering) from which the stream runs at it (-1: none; StreamRateEstimate::RateSince).
  double StreamFrameRate() const;
  double StreamRateSincePlace() const { return rate_.RateSince(); }
  // Frame datagrams of the server's taken since the last Connect.
  int64_t FramesArrived() const { return framesArrived_.load(); }
  // Datagrams refused since the last Connect, in all or of one fault: each was not one whole,
  // well-formed frame document (FrameFault), and none was applied.
  int64_t DatagramsRefused() const;
  int64_t DatagramsRefused(FrameFault fault) const { return refused_[static_cast<size_t>(fault)].load(); }
  // Datagrams since the last Connect from another sender than the server's: none was applied. The
  // server's sender is one on the server's computer; of two there, the one at the address the
  // server was reached at, then the one whose frames began after the server was given its
  // pipeline (one that sent before was sending before the server's stream could begin), then the
  // one taken, while its frames go on (one silent for kSenderSilenceSeconds gives way). A sender
  // taken in another's place starts the live data anew (senderChanged).
  int64_t ForeignDatagrams() const { return foreign_.load(); }
  // The server's frames dropped since the last Connect because their number did not follow the
  // numbering (StreamNumbering), also while one waited to be taken: none was applied.
  int64_t FramesOutOfSequence() const { return outOfSequence_.load(); }
  // Markers of frames taken since the last Connect made missing for a position that is no finite
  // number.
  int64_t MarkersNotFinite() const { return notFinite_.load(); }
  // Frames lost since the last Connect: datagrams the frame socket had no room for because the
  // program did not read them in time (as the system counts them).
  int64_t FramesLost() const { return lost_.load(); }
  // Frames the server numbered that never came since the last Connect: the numbers a frame that
  // follows the numbering skipped, but for the frames the socket lost (FramesLost) and the
  // datagrams refused before their number could be read.
  int64_t FramesMissing() const { return missing_.load(); }
  // Frames of the numbering that came while one waited to be taken (no handler applied it on
  // arrival: the live scene is not shown): not applied, their places left missing; the first of
  // each such stretch is said.
  int64_t FramesNotTaken() const { return notTaken_.load(); }
  // Datagrams since the last Connect whose handling stopped before it was done (OnDatagramFailed).
  int64_t DatagramsFailed() const { return failed_.load(); }
  // What the counts above say, for the server window's state line: empty when all are 0.
  std::string CountsText() const;
  // A pending frame's targets into the records: true when a frame was pending (the records then
  // hold its last TARGET group). A datagram is pending only when its document gave a frame.
  bool ParseLabFrame(std::vector<TargetDataV2>& targets);
  // The server's number of the frame ParseLabFrame took last (-1 without one), and its time
  // (FrameSeconds when its datagram came; -1 before the first).
  int64_t TakenFrameNumber() const { return takenNumber_; }
  // That frame's place in the stream (StreamNumbering; -1: none), which a capture places it by.
  int64_t TakenFramePlace() const { return takenPlace_; }
  // Whether that place counts on by the server's numbers from the place of the frame taken before
  // (both numbered, the numbering not started anew between them), so that the frames between them
  // are the stream's frames that the engine did not take.
  bool TakenPlaceCountsOn() const { return takenCountsOn_; }
  double TakenFrameSeconds() const { return takenSeconds_; }

  // Seconds of a steady clock since the last Connect.
  double SecondsSinceConnect() const;
  // The time a frame taken now is stamped with, in seconds: the clock's when one is set, else
  // SecondsSinceConnect (the frame's arrival).
  double FrameSeconds() const { return clock ? clock() : SecondsSinceConnect(); }
  uint16_t BroadcastPort() const { return broadcastPort_; }
  const std::string& ServerAddress() const { return address_; }
  const std::string& PipelineScript() const { return script_; }
  const std::string& LastResult() const { return lastResult_; }

  // The server's control port (12099 unless a test's server got another) and how long a connect
  // waits.
  uint16_t tcpPort = kDefaultStreamPort;
  int32_t connectTimeoutMs = 3000;
  // Where notifications go (every one is also kept, newest last; the newest kNotificationsKept
  // when a server keeps sending what gives one).
  std::function<void(const std::string&)> notify;
  std::vector<std::string> notifications;
  static constexpr size_t kNotificationsKept = 100;
  // Says the text: kept, and handed to notify.
  void Notify(const std::string& text);
  // Called after the connection ended by itself (a protocol error, a stall or the server closing).
  std::function<void()> connectionLost;
  // Called each time a frame becomes pending (the engine may take it at once).
  std::function<void()> framePending;
  // Called with each warning about the stream's datagrams (refused, foreign, not finite, lost),
  // where the datagram was handled, besides notify: the engine's status line.
  std::function<void(const std::string&)> streamWarning;
  // Called where the datagram was handled when another sender is taken as the server's in the
  // place of the one taken before: the live data start anew.
  std::function<void()> senderChanged;
  // Called on the user-interface thread when the connection is made, stalls, recovers or ends.
  std::function<void()> stateChanged;
  // The clock of the targets' timestamps (seconds); empty: the frames' arrival.
  std::function<double()> clock;
  // How long a message the server has begun may wait for its remaining bytes before the
  // connection ends, and how long a connection may bring no frame before it counts as stalled
  // (milliseconds; 0 or less: no limit).
  int32_t stallTimeoutMs = kDefaultStallTimeoutMs;
  static constexpr int32_t kDefaultStallTimeoutMs = 2000;
  // How often a stalled connection looks for frames again.
  static constexpr int32_t kStalledPollMs = 100;
  // How long the sender taken may be silent before another of the server's computer takes its
  // place.
  static constexpr double kSenderSilenceSeconds = 1.0;

  // --- IStreamTransportEvents ---
  void OnTcpBytes(const char* data, size_t size) override;
  void OnDatagram(const char* data, size_t size, const DatagramOrigin& origin) override;
  // Reads the datagram, and the frame document it carries while no frame waits, before the live
  // data lock is taken for it: OnDatagram then takes what was read.
  void PrepareDatagram(const char* data, size_t size, const DatagramOrigin& origin) override;
  void OnDatagramsLost(int64_t socketDrops) override;
  // A datagram whose handling stopped (it ran out of memory, or threw): counted, the first of a
  // connection said; the stream goes on.
  void OnDatagramFailed(const std::string& reason) override;
  // The frame socket's reading stopped: the connection ends, saying why.
  void OnFramesEnded(const std::string& reason) override;
  void OnTcpClosed() override;
  void OnTimer() override;
  void OnWatchTimer() override;

 private:
  void OnTcpMessage(const std::string& text);
  // A warning about the stream: notified, and handed to streamWarning.
  void Warn(const std::string& text);
  // A datagram refused for the fault: counted, the first of its fault in a connection said.
  void Refuse(FrameFault fault);
  // Whether the datagram comes from the server's sender (which it may make another one: said, the
  // live data started anew); a datagram of another sender is counted, and the first said.
  bool FromServer(const DatagramOrigin& origin, const DatagramPayload& payload, double seconds);
  // A sender's standing as the server's: 2 for the address the server was reached at, 1 for
  // frames that began after the server was given its pipeline.
  int32_t SenderRank(const DatagramOrigin& origin) const;
  void RefuseSender(const DatagramOrigin& origin, const std::string& text);
  // The frame's number against the numbering: false when it is dropped (counted and said unless
  // countDropped is false). A frame further on than the numbering allows may be the first of a
  // stretch the server skipped: it is held (counted as dropped, not said) until the next frame
  // of the numbering tells, which makes heldConfirmed_ true when it was (its count taken back), else
  // says it dropped.
  bool FollowsNumbering(int64_t number, double seconds, int64_t& place, bool countDropped = true);
  void SayOutOfSequence(int64_t number, int64_t before);
  // The held frame that turned out to be the first of a skipped stretch, before the frame (number,
  // at place) that showed the skip: made pending (and applied where a handler takes it on arrival),
  // or counted as not taken when it came while another waited or one waits now.
  void TakeHeldFrame(int64_t place, int64_t number);
  // A frame of the numbering for the stream's rate, at its place (in seconds since Connect, the
  // datagram's arrival where the transport tells it, else now).
  void MeasureRate(const DatagramOrigin& origin, int64_t now, int64_t place);
  double RateSeconds(const DatagramOrigin& origin, int64_t now) const;
  // The frames the socket lost since the datagram before (origin's count), said at most once a
  // second with how many and when; force: what is left to say is said now.
  void CountLosses(const DatagramOrigin& origin, double seconds);
  void SayLosses(double seconds, bool force);
  // The numbers the frame (number, after before) skipped, said as the losses are.
  void CountMissing(int64_t skipped, int64_t before, int64_t number, double seconds);
  void SayMissing(double seconds, bool force);
  // The time (seconds since Connect) of a datagram that came now or at the origin's arrival.
  double DatagramSeconds(const DatagramOrigin& origin) const;
  // Ends the connection the server broke; one notification.
  void ConnectionEnded(std::string reason);
  // Ends the connection, saying the text (once, when it was connected).
  void EndConnection(const std::string& said);
  // The stall timer runs while part of a message waits; it starts again when a message completes.
  void UpdateStallTimer(bool messageCompleted);
  void Send(const std::string& text);
  void StateChanged();
  int64_t SteadyNanoseconds() const;

  IStreamTransport* transport_ = nullptr;
  std::atomic<bool> connected_{false};
  std::atomic<bool> framePending_{false};
  std::atomic<bool> stalled_{false};
  // The frame datagrams counted; those that brought a frame (their document gave one, or they came
  // while one was pending) and the time of the newest (steady nanoseconds), and that count when the
  // connection stalled.
  std::atomic<int64_t> framesArrived_{0};
  std::atomic<int64_t> framesBrought_{0};
  std::atomic<int64_t> lastFrameAt_{0};
  std::array<std::atomic<int64_t>, kFrameFaultCount> refused_{};
  std::array<bool, kFrameFaultCount> refusalSaid_{};
  std::atomic<int64_t> foreign_{0}, notFinite_{0}, lost_{0}, notTaken_{0}, outOfSequence_{0}, missing_{0}, failed_{0};
  bool failureSaid_ = false;
  // The missing frames not yet said, the numbers they lie between, and when the last were said
  // (seconds since Connect; -1: never).
  int64_t missingUnsaid_ = 0, missingAfter_ = -1, missingBefore_ = -1;
  double missingSaidAt_ = -1.0;
  bool foreignSaid_ = false, notFiniteSaid_ = false, notTakenSaid_ = false, outOfSequenceSaid_ = false,
       numbersNothingSaid_ = false;
  // The server's frame sender, once its first frame came: its address and port, its standing, and
  // when its last datagram came (seconds since Connect).
  bool senderKnown_ = false;
  std::string senderAddress_;
  uint16_t senderPort_ = 0;
  int32_t senderRank_ = 0;
  double senderSeconds_ = -1.0;
  // Whether the server was given its pipeline, and when (steady seconds, as datagrams arrive), and
  // the senders on the server's computer whose datagrams came before (the newest kEarlySendersKept).
  bool pipelineGiven_ = false;
  double pipelineGivenAt_ = 0.0;
  std::vector<std::pair<std::string, uint16_t>> earlySenders_;
  static constexpr size_t kEarlySendersKept = 16;
  // The server's numbering, the frames lost when the newest was taken, and the server's datagrams
  // refused since then before their number could be read.
  StreamNumbering numbering_;
  // A frame held as the possible first of a stretch the server skipped: its number, the newest
  // before it, whether its document gave a frame (when none waited), its time, its time for the
  // rate, when it came (steady nanoseconds), its markers not finite and its targets.
  struct HeldFrame {
    bool waiting = false;
    int64_t number = -1, before = -1;
    bool hasFrame = false;
    double seconds = 0.0, rateSeconds = 0.0;
    int64_t now = 0;
    int64_t notFinite = 0;
    std::vector<TargetDataV2> targets;
  };
  HeldFrame held_;
  bool heldConfirmed_ = false;
  int64_t lostAtNewest_ = 0;
  int64_t unnumberedSinceNewest_ = 0;
  // The socket's count of drops at the datagram before; the losses not yet said, from when, and
  // when the last were said (seconds since Connect; -1: never).
  int64_t socketDropsSeen_ = 0;
  int64_t lossesUnsaid_ = 0;
  double lossesFrom_ = -1.0, lossesSaidAt_ = -1.0;
  // The newest frame number before the first of the losses not said yet (-1: not known).
  int64_t lossesAfter_ = -1;
  // The pending frame's targets (read when its datagram came) and number, and the number of the
  // frame taken last.
  std::vector<TargetDataV2> pendingTargets_;
  int64_t pendingNumber_ = -1;
  int64_t takenNumber_ = -1;
  int64_t pendingPlace_ = -1;
  int64_t takenPlace_ = -1;
  // Whether the numbering went on unbroken since the frame made pending last (each frame of it
  // numbered and following the one before), and that for the pending and the taken frame.
  bool numberingUnbroken_ = false;
  bool pendingCountsOn_ = false;
  bool takenCountsOn_ = false;
  double pendingSeconds_ = -1.0;
  double takenSeconds_ = -1.0;
  int64_t framesAtStall_ = 0;
  bool watching_ = false;
  StreamRateEstimate rate_;
  bool portMessageGiven_ = false;
  bool stallTimerRunning_ = false;
  std::string address_;
  std::string script_;
  std::string lastResult_;
  uint16_t broadcastPort_ = 0;
  StreamMessageReader reader_;
  std::chrono::steady_clock::time_point connectedAt_ = std::chrono::steady_clock::now();
  // connectedAt_ in nanoseconds of the steady clock, for a datagram read without the lock.
  std::atomic<int64_t> connectedAtNs_{0};
  // What PrepareDatagram read of the datagram of the serial (0: nothing).
  struct Prepared {
    uint64_t serial = 0;
    DatagramPayload payload;
    bool documentRead = false;
    LabReading reading;
    float timestamp = 0.0f;
    std::vector<TargetDataV2> targets;
  };
  Prepared prepared_;
  std::string sendBuffer_;
};

// The stall time of the setting (seconds, 0: no limit) in milliseconds; the default when the
// setting is empty or no number from 0 to 3600.
int32_t StallTimeoutMsFromSettings();

// The process-wide client (the main frame's), or null.
CStreamingClient* StreamingClient();
CStreamingClient* SetStreamingClient(CStreamingClient* client);

// The texts the client shows.
inline constexpr const char* kInvalidServerText = "KSXServer IP address and/or pipeline script is invalid.";
inline constexpr const char* kNoSocketLibraryText = "Kestrova could not initialize socket library.";
inline constexpr const char* kMissingPortText = "KSXServer connect message missing UDP broadcast port.";
// A later connect element naming another frame port ("%u": the new port, then the one before).
inline constexpr const char* kFramePortMovedText =
    "The streaming server names another frame port: its frames now arrive on UDP port %u (before: %u).";
// The frame socket could not be opened on the port ("%u"), with the system's reason (": " and
// the reason, or nothing): the connection ends.
inline constexpr const char* kFrameSocketFailedText =
    "Error! Kestrova could not open the frame socket on UDP port %u%s. No frame of the streaming server can "
    "arrive: the connection is closed.";
// The first datagram of a connection that gave no frame for want of a TARGET group (said once a
// connection, as the first of each other fault is, in the words of RefusalText).
inline constexpr const char* kDroppedDatagramText =
    "Warning! The streaming server sent a frame datagram that holds no frame (no TARGET group in its document): "
    "it was dropped, as every such datagram is, and counted.";
// The warning said for the first datagram of a connection refused for the fault.
std::string RefusalText(FrameFault fault);
// The first datagram of a connection from a sender on another computer than the server's ("%s" its
// address and port, then the server's).
inline constexpr const char* kForeignSenderText =
    "Warning! Datagrams from %s came on the frame port, whose frames come from the streaming server at %s: they "
    "are not the server's, and are dropped, as every datagram of another sender is, and counted.";
// Two senders on the server's computer: the one taken ("%s"), why ("%s"), and the other.
inline constexpr const char* kSenderChosenText =
    "Warning! Two senders on the streaming server's computer send frames to the frame port: those of %s are taken "
    "as the server's, since %s; those of %s are dropped, as every datagram of another sender is, and counted.";
// The same when the sender taken is another than before: the live data start anew.
inline constexpr const char* kSenderChangedText =
    "Warning! Two senders on the streaming server's computer send frames to the frame port: those of %s are taken "
    "as the server's, since %s; those of %s, taken until now, are dropped, as every datagram of another sender is, "
    "and counted, and the live data start anew.";
// The first frame of a connection dropped for its number ("%lld": its number, then the newest's).
inline constexpr const char* kOutOfSequenceText =
    "Warning! The streaming server sent frame %lld after frame %lld: a frame whose number does not follow the "
    "frame before (it repeats it, goes back, or lies further on than the time that passed allows) is not the "
    "stream's next frame, and it was dropped, as every such frame is, and counted.";
// A numbering started again ("%lld": the frame's number, then the newest's before).
inline constexpr const char* kNumberingStartedAgainText =
    "Warning! The streaming server's frame numbers started again (frame %lld after frame %lld): the stream follows "
    "them from that frame on.";
// A frame number three times in a row ("%lld").
inline constexpr const char* kNumbersNumberNothingText =
    "Warning! The streaming server's frame numbers do not advance (%lld three times in a row): they number no "
    "frame, and its frames are taken as they come.";
// Frames that come while the live scene is not shown (the first of each such stretch).
inline constexpr const char* kNotFollowedText =
    "Warning! The stream is not followed while the live scene is not shown (outside real-time mode): its frames "
    "are dropped, and counted, until it is shown again.";
// The first datagram of a connection whose handling stopped ("%s": why, as
// kw::core::ThreadFaultReason gives it).
inline constexpr const char* kDatagramFailedText =
    "Error! A frame datagram of the streaming server could not be handled: %s. It was dropped, as every such "
    "datagram is, and counted; the stream goes on.";
// The reading of the frame socket stopped ("%s": why, as kw::core::ThreadFaultReason gives it):
// the connection ends.
inline constexpr const char* kFramesEndedText =
    "Error! The program stopped reading the streaming server's frames: %s. No frame can arrive: the connection is "
    "closed.";
// The first marker of a connection made missing for a position that is no finite number.
inline constexpr const char* kNotFiniteText =
    "Warning! The streaming server sent a marker position that is no finite number (nan or inf): the marker is "
    "missing in that frame, as in every such frame, and counted.";
// Frames lost: how many, between which times of the stream (or at which), after which frame (""
// or ", after frame N", ", the first after frame N"), how many in all, "it" or "them", and the
// room that was full (kFrameSocketRoomText, or kFrameQueueRoomText with its size in MiB).
inline constexpr const char* kFramesLostText =
    "Warning! %lld frame%s of the stream %s lost %s%s (%lld in all since the connection): the program did not read "
    "%s before %s was full.";
inline constexpr const char* kFrameSocketRoomText = "the frame socket's buffer";
inline constexpr const char* kFrameQueueRoomText = "its room for frames waiting to be read (a queue of %g MiB beside the frame socket's buffer)";
// Frames the server numbered that never came: how many, the numbers they lie between, how many
// in all.
inline constexpr const char* kFramesMissingText =
    "Warning! %lld frame%s the streaming server numbered between frame %lld and frame %lld never came (%lld in all "
    "since the connection).";
// How often at most the losses (and the missing frames) are said.
inline constexpr double kLossReportSeconds = 1.0;
// A connection without frames for the stall time ("%g s"), and frames coming again.
inline constexpr const char* kStreamStalledText =
    "Warning! The streaming server has sent no frame for %g s: the stream is stalled.";
inline constexpr const char* kStreamStalledState = "Stream stalled: no frame for %g s";
inline constexpr const char* kStreamRecoveredText = "The streaming server's frames arrive again.";
// The reasons a connection ends by itself, after "The streaming server connection has been closed: ".
inline constexpr const char* kServerClosedReason = "the server closed it";
// Followed by the stall time in seconds ("%g s").
inline constexpr const char* kStalledReason = "the server sent part of a message and nothing more for ";
// The setting of the stall time in seconds (section, key).
inline constexpr const char* kStallSettingSection = "Settings";
inline constexpr const char* kStallSettingKey = "StreamStallTimeout";

}  // namespace kw::realtime
