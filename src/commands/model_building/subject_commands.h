// The model set-up commands: Set_Anatomical_Measurements, Set_Subject_Height and
// Set_Subject_Weight, Get_Vicon_Model_Metric (subject parameters of an ".mp" file as metrics),
// Set_Segment_Properties and Create_Virtual_Foot_Segments.
#pragma once

#include <memory>
#include <string>

#include "commands/model_building/model_command_support.h"
#include "pipeline/command_base.h"
#include "pipeline/interaction.h"

namespace kw::models {

KW_MODEL_COMMAND(CCommandModelSetAnatomicalMeasurements, "Model Building");
KW_MODEL_COMMAND(CCommandModelGetViconMetrics, "Model Building");
KW_MODEL_COMMAND(CCommandSetSegmentProperties, "Model Building");
KW_MODEL_COMMAND(CCommandModelVirtualFootSegment, "Model Building");

// Set_Subject_Height and Set_Subject_Weight: one family that differs in its value parameter.
class CCommandModelSetSubjectValue : public CCommandBase {
 public:
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // Asks for the value ("Enter the subject height:") and stores what was typed.
  bool EditParameters() override;

 protected:
  struct Kind {
    const char* parameter;
    const char* prompt;
    int32_t expressionMessage;
    const char* warning;
    bool mass;
  };
  explicit CCommandModelSetSubjectValue(const Kind& kind);

 private:
  kw::pipeline::ValuePrompt Prompt() const;
  Kind kind_;
};

class CCommandModelSetSubjectHeight : public CCommandModelSetSubjectValue {
 public:
  CCommandModelSetSubjectHeight();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandModelSetSubjectHeight>();
  }
};

class CCommandModelSetSubjectWeight : public CCommandModelSetSubjectValue {
 public:
  CCommandModelSetSubjectWeight();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandModelSetSubjectWeight>();
  }
};

void AddSubjectCommandFactories();

}  // namespace kw::models
