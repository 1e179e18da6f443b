// Upsample_Point_Data_To_Analog_Rate resamples the point data of the selected C3D files to their
// analog rate; Resample_Data resamples their analog data to a new analog rate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class C3DFile;

class CCommandFileUpsamplePointToAnalogRate : public CCommandBase {
 public:
  CCommandFileUpsamplePointToAnalogRate();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandFileUpsamplePointToAnalogRate>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandFileResampleDataRate : public CCommandBase {
 public:
  CCommandFileResampleDataRate();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandFileResampleDataRate>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

namespace kw::files {
// Resamples the file's ORIGINAL point signals to a new point rate: new frame k stands for the time
// (k - 1) / rate and takes, per coordinate, the natural cubic spline through the samples present;
// a frame whose neighbouring old frames are missing, or that lies after the last old frame, is
// missing. The point rate, analog rate (samples per frame 1), frame range and time signals
// follow; PROCESSED point signals move to OLD_PROCESSED. The records are written first, all or
// none (WriteC3DEdit): refused, nothing of the file changes and the error line is in the log.
enum class PointResampling { kDone, kNoRate, kRefused };
PointResampling ResamplePointDataToRate(C3DFile& file, float newRate, CProcessingLog& log);
// Resamples the file's analog channels (all of them: they share the file's one analog rate; names,
// when given, must name them all) from sourceFolder to newRate by the natural cubic spline through
// the samples present (a gap stays a gap), into resultFolder; the file's own (ORIGINAL) rows take
// the new samples too and analog rows of the old rate in other folders move to OLD_<folder>. The
// analog rate, the samples per frame (newRate / point rate, which must be whole), the header and
// the analog time base follow, so that an exported C3D file is consistent. False with the reason;
// or with none when the records had no room (WriteC3DEdit), nothing changed and the line logged.
bool ResampleAnalogData(C3DFile& file, float newRate, const std::vector<std::string>& signalNames,
                        const std::string& sourceFolder, const std::string& resultFolder, CProcessingLog& log,
                        std::string& reason);
}  // namespace kw::files
