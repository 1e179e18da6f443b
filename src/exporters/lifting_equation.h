// The revised lifting equation for one lift of a motion file: hand positions relative to the
// ankles at the origin and the destination of the lift, the multipliers, the recommended weight
// limit (RWL) and the lifting index (LI) for work of up to 1, 2 and 8 hours. Lengths in metres,
// angles in degrees, the load in kilograms; the laboratory Z axis is vertical and +Y sagittal.
// Every result is a one-value METRIC signal of the file (processed, in the result folder).
#pragma once

#include <optional>
#include <string>

#include "exporters/tool_text.h"

namespace kw::exporters {

// The multipliers of the published equation (each none where its input is none). Outside the
// equation's limits a multiplier is 0: H above 0.63 m, V above 1.75 m, D above 1.75 m, A above 135°.
float LiftHorizontalDistance(float distance);              // H: the horizontal distance, at least 0.25
float LiftHorizontalMultiplier(float h);                   // 0.25 / H
float LiftVerticalMultiplier(float v);                     // 1 - 0.3 |V - 0.75|
float LiftTravelDistance(float vOrigin, float vDestination);  // |VD - VO|, at least 0.25
float LiftDistanceMultiplier(float d);                     // 0.82 + 0.045 / D
// The horizontal angle between +Y and the vector from the ankle midpoint to the hand midpoint;
// 0 when the hands are straight above the ankles.
float LiftAsymmetryAngle(float dx, float dy);
float LiftAsymmetryMultiplier(float a);                    // 1 - 0.0032 A
// GOOD 1.0; FAIR 0.95 below V 0.75 m, else 1.0; any other coupling 0.90. A missing V counts as
// below 0.75 m.
float LiftCouplingMultiplier(const std::string& coupling, float v);
// The frequency multiplier of the published table: lifts per minute, work duration in hours and
// V (a missing V counts as below 0.75 m).
float LiftFrequencyMultiplier(float liftsPerMinute, float hours, float v);

// One evaluation for a motion file of the signal table.
class CRezovLiftingEquation {
 public:
  CRezovLiftingEquation(std::string fileName, std::string resultFolder, std::string targetFolder,
                        std::string rightAnkle, std::string leftAnkle, std::string rightHand, std::string leftHand);

  // Computes every metric at the origin and destination times (seconds).
  void Compute(float originTime, float destinationTime);
  // The first value of the metric, -999999 when the metric is absent or empty.
  float GetResult(const std::string& metric) const;
  // The result block appended to a batch file (lines end "\r\n", the last without one).
  std::string ResultLines() const;

  float load = 23.0f;
  bool metricUnits = true;

 private:
  // The metric emptied (created when absent); then the value stored unless it is none.
  void Store(const std::string& metric, std::optional<float> value) const;
  // The value of a metric when it holds one that is not the missing marker.
  std::optional<float> Value(const std::string& metric) const;
  bool HandsAndAnkles(float time, ToolVector& handsMid, ToolVector& anklesMid) const;
  std::optional<float> VerticalHeight(float time, bool& stored) const;

  std::string fileName_, resultFolder_, targetFolder_;
  std::string rightAnkle_, leftAnkle_, rightHand_, leftHand_;
};

}  // namespace kw::exporters
