// Set_Pipeline_Parameter_To_Data_Value: a pipeline parameter from the samples of a signal of
// the active file, one of its C3D parameters or a value of the link model.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

namespace kw::pipeline {

// The values of a C3D parameter (group and name ignoring case) of a motion file: numbers or
// texts. Installed by the C3D layer; without it no parameter is found.
using C3DParameterReader = std::function<bool(const std::string& file, const std::string& group,
                                              const std::string& name, std::vector<float>& numbers,
                                              std::vector<std::string>& texts)>;
void SetC3DParameterReader(C3DParameterReader reader);

// "%f" without trailing zeros and then without a trailing point (1.500000 gives 1.5).
std::string ShortNumberText(float value);

}  // namespace kw::pipeline

class CCommandCreateGlobalParameterFromData : public CCommandBase {
 public:
  CCommandCreateGlobalParameterFromData();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }

 private:
  void StoreEmpty(CProcessingLog& log, const std::string& name, const std::string& key);
  void FromModel(CProcessingLog& log, const std::string& name, const std::string& item, const std::string& file);
};
