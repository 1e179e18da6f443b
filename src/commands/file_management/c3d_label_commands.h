// Labels taken from descriptions (Copy_Analog_Descriptions_To_Analog_Labels,
// Copy_Point_Descriptions_To_Point_Labels) and point labels without their subject prefix
// (Remove_Prefix_From_Point_Labels), in the selected C3D files and, where asked, their
// calibration files; each file can be written back over its own path.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandCopyAnalogDescriptionsToAnalogLabels : public CCommandBase {
 public:
  CCommandCopyAnalogDescriptionsToAnalogLabels();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandCopyAnalogDescriptionsToAnalogLabels>();
  }
  // Refuses files whose labels or descriptions repeat (letter case ignored).
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandCopyPointDescriptionsToPointLabels : public CCommandBase {
 public:
  CCommandCopyPointDescriptionsToPointLabels();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandCopyPointDescriptionsToPointLabels>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandRemovePrefixFromPointLabels : public CCommandBase {
 public:
  CCommandRemovePrefixFromPointLabels();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandRemovePrefixFromPointLabels>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

namespace kw::files {
// The text after the label's last colon (the whole label without one).
std::string WithoutPrefix(const std::string& label);
}  // namespace kw::files
