// Distance_Along_Path (the running path length from the start of each range), and
// Distance_Parallel_To_Path / Distance_Perpendicular_To_Path (the signed distance of a position
// along, and from, the straight path of each event-sequence instance).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"
#include "pipeline/signal_3d_to_1d.h"

class CRow;
struct ResolvedSignals;

class CCommandDistanceAlongPath : public CCommandSignal3Dto1DBase {
 public:
  CCommandDistanceAlongPath();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  // Value i is the length of the path from the range's first present point to point i; a missing
  // point gives -999999 and the total carries on from the last present point.
  bool ComputeFromPoints(const std::vector<FramePoint>& points, std::vector<float>& values) override;
};

class CCommandStraightPathBase : public CCommandBase {
 public:
  explicit CCommandStraightPathBase(bool perpendicular);
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }

  // The path kind (1 to 4) of a selection of signal types; 0 when it fits none.
  static int GetStraightPathKind(const std::vector<SignalType>& types);

 private:
  bool CheckPathSignalTypes(const ResolvedSignals& signals, CProcessingLog& log) const;
  // The position row of the path of one instance, with its start point and direction; null when
  // the path cannot be built for the file.
  const CRow* BuildPath(int kind, int32_t fileIndex, const ResolvedSignals& signals, float start, float end,
                        std::array<float, 3>& origin, std::array<float, 3>& direction,
                        CProcessingLog& log) const;
  bool perpendicular_;
};

class CCommandDistanceParallelToPath : public CCommandStraightPathBase {
 public:
  CCommandDistanceParallelToPath();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandDistancePerpendicularToPath : public CCommandStraightPathBase {
 public:
  CCommandDistancePerpendicularToPath();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};
