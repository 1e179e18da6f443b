/*
 * Writes the model's inverse-kinematics links as script text and reads such text back by running
 * it against the model. Saving builds the complete text before the file is touched, so a name that
 * cannot be stored leaves an existing file as it was. Both loading functions first parse with a
 * single permitted command, then RunKik checks the numbers, deletes the old settings and runs the
 * statements, in that order.
 */
#include "modelbuilder/ik_file.h"

#include <sstream>

#include "commands/model_building/ik_commands.h"
#include "core/processing_log.h"
#include "core/safe_write.h"
#include "models/core/model_text_stream.h"
#include "models/core/statement_numbers.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/model_template.h"
#include "pipeline/output_paths.h"
#include "pipeline/pipeline.h"
#include "platform/files_read.h"
#include "pipeline/restricted_script.h"

namespace kw::modelbuilder {

// The caller's text is assigned only after the last statement succeeded; on false it keeps its
// former content.
bool KikFileText(const LinkModel_Hybrid& model, std::string& text, CProcessingLog& log) {
  std::ostringstream out;
  ModelTextStream stream(out);
  for (const char* line : {"!", "! Inverse Kinematics Info", "!", "!"}) stream.WriteLine(line);
  bool ok = true;
  for (const auto& link : model.ikLinks) {
    for (const std::string& member : link->segmentNames) {
      const CSegment_Base* segment = model.FindBodySegment(member);
      // A link member without a body segment is left out of the file and does not make the save
      // fail.
      if (segment == nullptr) continue;
      const kw::models::IKSegmentDefinition definition = kw::models::DescribeIKDegreesOfFreedom(model, *segment);
      if (!kw::models::IsStorableName(definition.segmentName) || !kw::models::IsStorableName(definition.parentName) ||
          !kw::models::IsStorableName(definition.linkName)) {
        log.AddString("\tError! The inverse-kinematics settings of " + member +
                          " name a segment, parent or link the file cannot hold (\";\", \"!\", a quote or a line end).",
                      LOG_ERROR);
        // The loop goes on after a refusal, so one save attempt logs each segment whose names
        // cannot be stored.
        ok = false;
        continue;
      }
      kw::models::CCommandModelHybridGOM command;
      command.SetParametersFromDefinition(definition);
      // The write stands left of the && so that it still happens when an earlier statement has
      // failed.
      ok = stream.WriteCommandText(command.GetScriptText()) && ok;
    }
  }
  if (!ok || stream.Failed()) return false;
  text = out.str();
  return true;
}

bool SaveKikFile(const LinkModel_Hybrid& model, const std::string& path, CProcessingLog& log) {
  std::string text;
  if (!KikFileText(model, text, log)) {
    log.AddString("\tError! The IK file " + path + " was not written.", LOG_ERROR);
    return false;
  }
  // The guard must live until the write is done. It uses the same kind LoadKikFile reads under,
  // which is what lets a file that was read be written back.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kIkFileKind);
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, text);
  if (!written) {
    log.AddString("\tError! " + written.Describe(path), LOG_ERROR);
    return false;
  }
  return true;
}

void DeleteIKInfo(LinkModel_Hybrid& model) {
  model.ikLinks.clear();
  // The selection is an index into the links just cleared, so it has to go with them.
  model.selectedIKLink = -1;
  for (const auto& segment : model.segments) {
    if (segment == nullptr) continue;
    segment->ikParentName.clear();
  }
  model.ResetSegmentIKSettings();
}

namespace {

const std::vector<std::string>& KikCommands() {
  static const std::vector<std::string> names = {"IK_DEGREES_OF_FREEDOM"};
  return names;
}

bool RunKik(LinkModel_Hybrid& model, CPipeline& pipeline, const std::string& path, CProcessingLog& log) {
  // A number the file gives that its statement does not take leaves the model's settings as they were.
  if (const std::string refused = kw::models::ScriptNumbersRefusal(pipeline); !refused.empty()) {
    log.AddString("\tError! The IK file " + path + " was not read: " + refused + "; the model is unchanged.", LOG_ERROR);
    return false;
  }
  // The old links go only after the last check that can refuse the file. They must be gone before
  // the run, or the file's links would be added to them.
  DeleteIKInfo(model);
  // The statements name no model: they act on this one, as a template's do.
  for (const auto& command : pipeline.Commands) command->SetValue("CALIBRATION_FILE", "");
  // The scope has to be open before the run, because it makes this model the target of statements
  // whose file name was just emptied. It closes on return.
  kw::models::TemplateLoadScope target(model);
  pipeline.Run(nullptr, log, false, false);
  return true;
}

}  // namespace

bool LoadKikFile(LinkModel_Hybrid& model, const std::string& path, CProcessingLog& log) {
  const kw::platform::ScopedReadKind reading(kIkFileKind);
  CPipeline pipeline;
  // The && keeps RunKik, and with it the deletion, from running when the file cannot be loaded or
  // holds another command.
  return kw::pipeline::LoadRestrictedScriptFile(pipeline, path, KikCommands(), log) && RunKik(model, pipeline, path, log);
}

bool LoadKikBytes(LinkModel_Hybrid& model, const std::string& path, const std::string& text, CProcessingLog& log) {
  // The pipeline is local, so the parsed commands live only for this one load.
  CPipeline pipeline;
  return kw::pipeline::LoadRestrictedScriptBytes(pipeline, path, text, KikCommands(), log) &&
         RunKik(model, pipeline, path, log);
}

}  // namespace kw::modelbuilder
