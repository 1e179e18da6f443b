// The digitizing and functional-joint commands of the hybrid model: HYBRID_DIGITIZING_POINT,
// HYBRID_DIGITIZING_WAND and HYBRID_FUNCTIONAL_JOINT (statements of model templates and of the
// .kdp, .kdw and .kfj files, so their parameter names, order, defaults and optional flags are a
// file format), and Add_Functional_Joint_Landmark, which finds a joint centre from a trial.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class LinkModel_Hybrid;
struct CDigitizingPoint;
struct CDigitizingWandConfig;
struct CFunctionalJoint;

namespace kw::models {

class CCommandModelHybridDigitizingPoint : public CCommandBase {
 public:
  CCommandModelHybridDigitizingPoint();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The parameters that restate the point (the model parameter left empty).
  void ReadParameters(const CDigitizingPoint& point);
};

class CCommandModelHybridDigitizingWand : public CCommandBase {
 public:
  CCommandModelHybridDigitizingWand();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The parameters that restate the wand (offsets "%.6g").
  void ReadParameters(const CDigitizingWandConfig& wand);
};

class CCommandModelHybridFunctionalJoint : public CCommandBase {
 public:
  CCommandModelHybridFunctionalJoint();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The parameters that restate the joint (reals "%.6g", counts "%d"; the model parameter and
  // MAXIMUM_HELICAL_ANGLE at their defaults).
  void ReadParameters(const CFunctionalJoint& joint);
};

class CCommandAddFunctionalJointLandmark : public CCommandBase {
 public:
  CCommandAddFunctionalJointLandmark();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

// The statements the template writer writes.
std::string DigitizingPointStatement(const CDigitizingPoint& point);
std::string DigitizingWandStatement(const CDigitizingWandConfig& wand);
std::string FunctionalJointStatement(const CFunctionalJoint& joint);

void AddDigitizingCommandFactories();

}  // namespace kw::models
