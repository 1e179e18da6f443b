// The model-building commands of the hybrid model: HYBRID_SEGMENT, Add_Landmark, Set_Model_Metric,
// Set_Model_Pose_Algorithm and Build_Model. The first four are the statements of model templates,
// so their parameter names, order, defaults and optional flags are a file format; each maps its
// parameters to and from the hybrid model's definition records (models/hybrid/model_definitions.h).
#pragma once

#include <memory>
#include <string>

#include "models/hybrid/model_definitions.h"
#include "pipeline/command_base.h"

class CLandmarkItem;

namespace kw::models {

class CCommandModelHybridSegment : public CCommandBase {
 public:
  CCommandModelHybridSegment();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The definition the parameters state.
  HybridSegmentDefinition ReadDefinition() const;
  // Sets the parameters from a segment's definition (depth, static model and graphics unit scale
  // always; the rest as the definition's flags say).
  void SetParametersFromDefinition(const HybridSegmentDefinition& definition);
};

class CCommandAddLandmark : public CCommandBase {
 public:
  CCommandAddLandmark();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  CLandmarkItem ReadDefinition() const;
  void SetParametersFromLandmark(const CLandmarkItem& landmark);
};

class CCommandModelSetMetric : public CCommandBase {
 public:
  CCommandModelSetMetric();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandSetModelPoseAlgorithm : public CCommandBase {
 public:
  CCommandSetModelPoseAlgorithm();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  void SetParametersFromDefinition(const PoseAlgorithmDefinition& definition);
};

class CCommandBuildModel : public CCommandBase {
 public:
  CCommandBuildModel();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

// Gives these commands to the catalogue and installs their template writer.
void AddModelBuildingCommandFactories();

}  // namespace kw::models
