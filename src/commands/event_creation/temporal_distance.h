// The temporal and distance parameters of gait from the heel-strike and toe-off events of motion
// files and the positions of the foot segments RFT and LFT: step and stride lengths, stride width,
// cycle, step, stance, swing, double-support and flight times, cadence and speed. A plain result:
// Reset, ComputeFromEvents for each file to pool, ComputeSummary once, then read the members.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/persistent_object.h"
#include "data/signal_statistics.h"

class CRow;
class IRealTimeSignals;
class ZIdCapDataFile;

class CTemporalDistance : public CObject, public KWSerializeObject {
 public:
  KW_DECLARE_DYNCREATE(CTemporalDistance);

  CTemporalDistance();
  // Stores and loads nothing: the users recompute the results when they need them.
  void Serialize(CArchive& ar) override;

  void Reset();
  // Appends the values of one file (nothing is cleared first). rhs … lto name the four labels;
  // strict counts a stride only with the side's toe off between its heel strikes; the treadmill
  // texts are empty for walking over ground.
  void ComputeFromEvents(ZIdCapDataFile& file, const std::string& rhs, const std::string& lhs, const std::string& rto,
                         const std::string& lto, bool strict, const std::string& treadmillSpeed,
                         const std::string& treadmillDirection);
  // The live counterpart: at most one value per block, from the instances the live labels
  // completed during this pass. The foot rows hold the positions of the side's last two heel
  // strikes or toe offs (three values per frame, oldest first); a stride is measured only from a
  // row of exactly two frames. subjectHeight: the active model's height (0: none).
  void ComputeFromRealTimeEvents(IRealTimeSignals& engine, const CRow& leftFoot, const CRow& rightFoot,
                                 const std::string& rhs, const std::string& lhs, const std::string& rto,
                                 const std::string& lto, bool strict, const std::string& treadmillSpeed,
                                 const std::string& treadmillDirection, double subjectHeight);
  // Means and deviations, the cadences, the speed and the cycle time rebuilt from its phases.
  void ComputeSummary();
  static void AddStatisticsValue(double value, SignalStatistics& block);

  int32_t statureCount = 0;
  SignalStatistics rightStepLength;
  SignalStatistics leftStepLength;
  SignalStatistics strideLength;
  SignalStatistics strideWidth;
  SignalStatistics cycleTime;
  SignalStatistics rightCycleTime;
  SignalStatistics leftCycleTime;
  SignalStatistics rightStepTime;
  SignalStatistics leftStepTime;
  SignalStatistics rightStanceTime;
  SignalStatistics leftStanceTime;
  SignalStatistics rightSwingTime;
  SignalStatistics leftSwingTime;
  SignalStatistics rightTerminalDoubleSupportTime;
  SignalStatistics rightInitialDoubleSupportTime;
  SignalStatistics flightTime;
  SignalStatistics leftStepsPerMinute;
  SignalStatistics rightStepsPerMinute;
  SignalStatistics leftStridesPerMinute;
  SignalStatistics rightStridesPerMinute;
  SignalStatistics leftStrideLength;
  SignalStatistics rightStrideLength;
  float speed = 0.0f;
  float staturesPerSecond = 0.0f;
  float stature = 0.0f;
  float computedCycleTime = 0.0f;
  // When not empty, ComputeFromEvents takes only the cycles and phases lying inside one of these
  // time windows (seconds), each once; Reset leaves them.
  std::vector<std::pair<float, float>> windows;
};

// An empty text 0; a number its value; else an expression (without a motion file) of exactly one
// number, which is returned (-999999 included); anything else 0.
float EvaluateScalarText(const std::string& text);
// The same, the expression evaluated for the motion file.
float EvaluateTreadmillSpeed(ZIdCapDataFile& file, const std::string& text);
// The unit walking direction of a treadmill: (0, 1, 0), or the three values of an expression of the
// named file; a vector shorter than 1e-7 stays as it is.
std::array<float, 3> EvaluateDirectionText(const std::string& text, const std::string& fileName);
// Whether a treadmill direction has a value for the file: an empty text (overground) has, another
// gives three numbers that are not all 0 (UNIT_VECTOR(0,1,0), a signal of three components).
bool TreadmillDirectionGiven(const std::string& text, const std::string& fileName);
