// The convex hull of vertex signals (components X, Y, Z per frame): its area as a plane figure or
// its volume, per frame (Compute_Volume_Of_A_Convex_Hull) and, through the three shared routines,
// over frame ranges (the metric command of commands/metric).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CRow;
struct ResolvedSignals;

namespace kw::commands {

using HullVertices = std::vector<std::array<float, 3>>;

// True for a row held at its file's analog rate.
bool IsAnalogRateRow(const CRow& row);

// The vertices of the rows over frames start..end (point frames: an analog-rate row is read at the
// first analog sample of each; with analogFrames the frames are the rows' own samples). A vertex
// with a missing component is dropped; with requireAll one dropped vertex leaves the output empty.
// Gathers nothing unless 1 <= start <= end <= the first row's frame count. Returns the output count.
size_t GatherHullVertices(const std::vector<const CRow*>& rows, int32_t start, int32_t end, bool clear,
                          bool requireAll, HullVertices& output, bool analogFrames = false);

// The number of dimensions a text gives: 2 or 3, else 0 (numbers rounded half away from zero;
// other texts evaluated for the file). Logs the result.
int32_t EvaluateDimensionExpression(const std::string& text, const std::string& fileName, CProcessingLog& log);

// The area (2: the vertices must lie in one plane) or volume of the hull; -999999 when it cannot be
// measured (fewer than 3 or 4 vertices, collinear first vertices, a vertex off the plane).
float HullMeasureOfVertices(const HullVertices& vertices, int32_t dimensions);

// The result name and folder and the selection both hull commands need; false, with the reason
// logged, when one is missing.
bool HullInputsGiven(const std::string& resultName, const std::string& resultFolder, const ResolvedSignals& signals,
                     CProcessingLog& log);

// Checks of both hull commands: the signal lists and exactly one result name.
bool CheckHullParameters(CCommandProperties& properties, CProcessingLog& log, bool trimNames);

}  // namespace kw::commands

class CCommandSignalMathConvexHull : public CCommandBase {
 public:
  CCommandSignalMathConvexHull();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override {
    return kw::commands::CheckHullParameters(properties, log, false);
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandSignalMathConvexHull>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Math"; }
};
