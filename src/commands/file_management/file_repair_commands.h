// Repairs and copies of C3D files: the MAC and Peak repairs (Open_MAC_C3DFile, Open_Peak_C3DFile)
// rewrite the named files' parameters and analog samples from the script and put a corrected
// copy ("...a.c3d") in their place; Fix_MAC_Eva7_C3DFile reads files with the Eva7 analog repair
// and puts the repaired copy in their place; Fix_Hulbos_C3DFile writes C3D copies with one fixed
// set of export options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

struct CaptureFixSettings;

// The shared parameters, check and run of the two capture-system repairs.
class CCommandFixCaptureFile : public CCommandBase {
 public:
  explicit CCommandFixCaptureFile(int kind);
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }

 protected:
  // 3 for the MAC repair, 2 for the Peak repair.
  int kind_;
};

class CCommandFixMACFile : public CCommandFixCaptureFile {
 public:
  CCommandFixMACFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandFixMACFile>(); }
};

class CCommandFixPeakFile : public CCommandFixCaptureFile {
 public:
  CCommandFixPeakFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandFixPeakFile>(); }
};

class CCommandFixMAC_Eva7_C3DFile : public CCommandBase {
 public:
  CCommandFixMAC_Eva7_C3DFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandFixMAC_Eva7_C3DFile>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandFixHulbosC3DFile : public CCommandBase {
 public:
  CCommandFixHulbosC3DFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandFixHulbosC3DFile>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

namespace kw::files {
// Fills the repair settings' platform lists from the FP_ parameters of a command: every list is
// sized from the platform count (the FP_TYPE entries) and must hold exactly the values the
// platforms need (3 per origin and corner, 36 per calibration matrix). False with an error line
// when a list does not fit.
bool ReadPlatformSettings(const CCommandProperties& properties, CaptureFixSettings& settings, CProcessingLog& log);
// The event lines of a file's EVENT_LABEL signals for an export: "%s\t%d\t%f", name, frame
// (time x point rate rounded half away from zero, plus 1) and time.
std::vector<std::string> ExportEventLines(const std::string& fileName);
}  // namespace kw::files
