// The model-management commands: Create_Hybrid_Model, Create_HH_Derived_Model, Create_KSX_Model,
// Apply_Model_Template, Append_Model_Template, Assign_Model_File, Save_Model_Template and
// Save_Model_Template_XML.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

namespace kw::models {

// The model-assignment dialog Assign_Model_File falls back to (the preselected model's name, empty
// for none); true when it was shown. The program installs the dialog; without one the command
// logs an error.
using ModelAssignmentPrompt = std::function<bool(const std::string& preselectedModel)>;
ModelAssignmentPrompt SetModelAssignmentPrompt(ModelAssignmentPrompt prompt);

#define KW_MODEL_MANAGEMENT_COMMAND(Class)                                                  \
  class Class : public CCommandBase {                                                       \
   public:                                                                                  \
    Class();                                                                                \
    std::unique_ptr<CCommandBase> CreateInstance() const override {                         \
      return std::make_unique<Class>();                                                     \
    }                                                                                       \
    std::string GetCategory() const override { return "Model Management"; }                 \
    bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;     \
    bool Execute(CProcessingLog& log, bool haltOnError) override;                           \
  };

KW_MODEL_MANAGEMENT_COMMAND(CCommandCreateHybridModel)
KW_MODEL_MANAGEMENT_COMMAND(CCommandCreateHHDerivedModel)
KW_MODEL_MANAGEMENT_COMMAND(CCommandCreateKsxModel)
KW_MODEL_MANAGEMENT_COMMAND(CCommandOpenModelFile)
KW_MODEL_MANAGEMENT_COMMAND(CCommandAppendModelTemplate)
KW_MODEL_MANAGEMENT_COMMAND(CCommandAssignCalibrationFile)
KW_MODEL_MANAGEMENT_COMMAND(CCommandSaveModelTemplate)
KW_MODEL_MANAGEMENT_COMMAND(CCommandSaveModelTemplateXml)

#undef KW_MODEL_MANAGEMENT_COMMAND

void AddModelManagementCommandFactories();

}  // namespace kw::models
