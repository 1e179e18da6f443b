// Model templates (".mdh"): pipeline scripts of model commands that rebuild a hybrid model. The
// model writes the template's sections and comment lines; the script text of each command comes
// from the installed IModelTemplateWriter (the model commands install theirs). A template is read
// by running it as a pipeline that may hold only the template commands, against the model being
// loaded (TemplateLoadTarget), and then building the model.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/hybrid/model_definitions.h"

class CLandmarkItem;
class LinkModel_Hybrid;
struct CDigitizingWandConfig;

class IModelTemplateWriter {
 public:
  virtual ~IModelTemplateWriter() = default;
  // The script text of one command filled from the definition; nothing when the command cannot
  // be written (it is not available).
  virtual std::optional<std::string> PoseAlgorithmText(const kw::models::PoseAlgorithmDefinition& /*definition*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> ModelMetricText(const std::string& /*name*/, const std::string& /*value*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> HybridSegmentText(const kw::models::HybridSegmentDefinition& /*definition*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> IKDegreesOfFreedomText(const kw::models::IKSegmentDefinition& /*definition*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> LandmarkText(const CLandmarkItem& /*landmark*/) { return std::nullopt; }
  virtual std::optional<std::string> DigitizingWandText(const CDigitizingWandConfig& /*wand*/) { return std::nullopt; }
};

namespace kw::models {

// The installed writer (never null: one that writes nothing until the model commands install theirs).
IModelTemplateWriter& ModelTemplateWriter();
// Installs a writer (not owned; null restores the none) and returns the previous one.
IModelTemplateWriter* SetModelTemplateWriter(IModelTemplateWriter* writer);

// The model a template is being loaded into, null otherwise: a template command whose
// CALIBRATION_FILE is empty acts on it instead of the active model.
LinkModel_Hybrid* TemplateLoadTarget();
// Makes the model the load target while it lives (a template's or an IK file's statements).
class TemplateLoadScope {
 public:
  explicit TemplateLoadScope(LinkModel_Hybrid& model);
  ~TemplateLoadScope();
  TemplateLoadScope(const TemplateLoadScope&) = delete;
  TemplateLoadScope& operator=(const TemplateLoadScope&) = delete;

 private:
  LinkModel_Hybrid* previous_;
};

// The commands a template may hold (the virtual_target statement included).
const std::vector<std::string>& TemplateCommandNames();

// The template text of a model; nothing (with "Error!" lines in log) when a part of the model
// cannot be written as a readable statement.
std::optional<std::string> ModelTemplateText(const LinkModel_Hybrid& model, CProcessingLog& log);

}  // namespace kw::models
