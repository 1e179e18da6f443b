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
class CPipeline;
class LinkModel_Hybrid;
struct CDigitizingPoint;
struct CDigitizingWandConfig;
struct CFunctionalJoint;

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
  virtual std::optional<std::string> DigitizingPointText(const CDigitizingPoint& /*point*/) { return std::nullopt; }
  virtual std::optional<std::string> FunctionalJointText(const CFunctionalJoint& /*joint*/) { return std::nullopt; }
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
  friend ModelNameIndex* TemplateNameIndex(const LinkModel_Hybrid& model);
  LinkModel_Hybrid* previous_;
  TemplateLoadScope* outer_;
  LinkModel_Hybrid& model_;
  ModelNameIndex names_;
};

// The commands a template may hold (the virtual_target statement included).
const std::vector<std::string>& TemplateCommandNames();
// The commands a file of that path may hold: a digitizing points file (.kdp) its points, a wand
// file (.kdw) the wand, the WAND segment with its global values and landmarks, a functional
// joints file (.kfj) its joints; any other file those of a template.
const std::vector<std::string>& TemplateCommandNamesFor(const std::string& path);

// The title of the results shown after a template is loaded.
inline constexpr const char* kLoadTemplateResultsTitle = "Load Model Template File Results";
// Loads a template file into the pipeline through the restricted loader, with the commands its
// path may hold; false, with "Error!" lines and the pipeline left empty, when it is refused.
bool LoadTemplateScript(CPipeline& pipeline, const std::string& path, CProcessingLog& log);
// Runs a loaded template's commands against the model (its load target while they run).
void RunTemplateCommands(LinkModel_Hybrid& model, CPipeline& pipeline, CProcessingLog& log);

// The digitizing blocks of a model, as a template ends with them: one per digitizing point, the
// wand, one per functional joint (each an empty line, "!", its title line, "!" and the statement).
// With points, wand or joints false a block kind is left out (the .kdp, .kdw and .kfj files hold
// one kind each). Nothing, with "Error!" lines, when a statement cannot be written.
std::optional<std::string> DigitizingBlocksText(const LinkModel_Hybrid& model, bool points, bool wand, bool joints,
                                                CProcessingLog& log);

// The digitizing wand configuration file (.kdw): the wand block; with a landmark "Tip", the
// rigid tracked wand's segment "WAND" (its FLOAT values as global parameters, then its statement)
// when the wand has no spring and three or more tracking markers, and the "Tip" landmark; the
// "Tip_Offset2" landmark when the model has one.
std::optional<std::string> DigitizingWandFileText(const LinkModel_Hybrid& model, CProcessingLog& log);

// The text of a digitizing points (.kdp), wand (.kdw) or functional joints (.kfj) file, chosen by
// the path's extension; and the file written through the safe write. Nothing or false, with
// "Error!" lines, for another extension or a statement that cannot be written.
std::optional<std::string> DigitizingFileText(const LinkModel_Hybrid& model, const std::string& path,
                                              CProcessingLog& log);
bool SaveDigitizingFile(const LinkModel_Hybrid& model, const std::string& path, CProcessingLog& log);

// The template text of a model; nothing (with "Error!" lines in log) when a part of the model
// cannot be written as a readable statement.
std::optional<std::string> ModelTemplateText(const LinkModel_Hybrid& model, CProcessingLog& log);
// The model as a model-definition file (the statement form of the classic model files, ".mod" or
// ".bsp"): the subject, one segment statement per body segment (CSegment_Hybrid_Base::WriteModelText),
// the landmarks and the muscles; nothing, with "Error!" lines, when a statement cannot be written.
std::optional<std::string> ModelDefinitionText(const LinkModel_Hybrid& model, CProcessingLog& log);
// True for the name of a model-definition file (".mod", ".bsp"), which SaveModelFile writes in
// that form; any other name is written as a template.
bool IsModelDefinitionPath(const std::string& path);

}  // namespace kw::models
