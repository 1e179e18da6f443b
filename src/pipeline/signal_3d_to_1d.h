// The base of commands that turn a three-component signal (x, y, z per frame) into a
// one-component DERIVED signal, range by range over the instances of an event sequence in every
// selected motion file. A derived command supplies ComputeFromPoints.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "pipeline/command_base.h"
#include "pipeline/command_signals.h"

class CRow;

// x, y, z of one frame; a component outside the source's storage is -999999.
using FramePoint = std::array<float, 3>;

class CCommandSignal3Dto1DBase : public CCommandBase {
 public:
  CCommandSignal3Dto1DBase();

  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  // Always true; failures go to the log.
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }

  // One value per point of a frame range (in frame order); false when nothing could be
  // computed for the range, which then stays missing.
  virtual bool ComputeFromPoints(const std::vector<FramePoint>& points, std::vector<float>& values) = 0;

  // The points of frames first..last of a signal (none when first > last).
  static std::vector<FramePoint> ExtractPoints(const CRow& source, int32_t first, int32_t last);
  // The DERIVED, processed row of that name in the source's file and the folder (folder words
  // give PROCESSED); created when missing. Null when the table refuses the row.
  static CRow* FindOrAddResultRow(const CRow& source, const std::string& name, const std::string& folder);
  // One component of missing samples per frame of the source, its rates and attributes, no history.
  static void ResetResultRow(CRow& result, const CRow& source);

 private:
  void ComputeRanges(const CRow& source, CRow& result, const std::vector<float>& starts,
                     const std::vector<float>& ends);
  void ProcessFile(int32_t fileIndex, const std::string& path, const ResolvedSignals& signals,
                   const std::vector<std::string>& resultNames, const std::vector<std::string>& resultFolders,
                   const std::vector<std::string>& sequence, const std::vector<std::string>& exclusions,
                   CProcessingLog& log);
};
