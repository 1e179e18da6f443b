/*
 * Turns a hybrid model into script text and runs such text back into a model. The writing
 * functions collect a whole file in memory through TemplateWriter, take each command's text from
 * the installed IModelTemplateWriter or the command catalogue, and give nothing once a part has
 * been refused, so a partial text never reaches the disk. Loading goes the other way: the path's
 * extension picks the allowed commands, the pipeline is filled, its values are checked, and only
 * then is the model cleared or merged, the commands run and the model built. While the commands
 * run, a TemplateLoadScope publishes the model through file-level pointers.
 */
#include "models/hybrid/model_template.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "core/ini_file.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "models/core/model_file_statements.h"
#include "models/core/model_results.h"
#include "models/core/model_text_stream.h"
#include "models/core/name_compare.h"
#include "models/core/statement_numbers.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/pipeline.h"
#include "pipeline/restricted_script.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace kw::models {

namespace {

// Not owned. Null means none is installed, and ModelTemplateWriter then hands out its do-nothing
// fallback.
IModelTemplateWriter* g_writer = nullptr;
// This pointer and g_loadScope are set and restored together by TemplateLoadScope, so both
// describe the innermost scope alive.
LinkModel_Hybrid* g_loadTarget = nullptr;
TemplateLoadScope* g_loadScope = nullptr;

// Fills a new instance of the catalogue's command and leaves the shared prototype as it was.
// Without a catalogue or the prototype there is no text, which TemplateWriter::Command turns into
// a refusal.
std::optional<std::string> GlobalParameterText(const std::string& name, const std::string& value) {
  const CCommandBase* prototype =
      g_pCommandCatalogue != nullptr ? g_pCommandCatalogue->FindPrototype("Save_Global_Parameter") : nullptr;
  if (prototype == nullptr) return std::nullopt;
  std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
  command->SetValue("PARAMETER_NAME", name);
  command->SetValue("PARAMETER_VALUE", value);
  return command->GetScriptText();
}

// Writes the template through the text stream; every refusal is logged.
class TemplateWriter {
 public:
  TemplateWriter(std::ostream& out, CProcessingLog& log) : text_(out), log_(log) {}

  // A comment line; each line end before it is an empty line of its own.
  void Comment(const std::string& line) {
    // "\n!" gives an empty line and then "!": the leading line end is counted off here, and only
    // the rest goes to WriteLine.
    size_t start = 0;
    while (start < line.size() && line[start] == '\n') {
      if (!text_.WriteEmptyLine()) Refuse("an empty line");
      ++start;
    }
    if (!text_.WriteLine(line.substr(start))) Refuse("the comment line \"" + line + "\"");
  }
  // Takes the optional text as the writers return it, so callers need no check of their own. A
  // missing text and a text the stream does not accept are both refused, with different wording in
  // the log.
  void Command(const std::optional<std::string>& script, const std::string& what) {
    if (!script) {
      Refuse("the " + what + " (the command is not available yet)");
    } else if (!text_.WriteCommandText(*script)) {
      Refuse("the " + what);
    }
  }
  ModelTextStream& Text() { return text_; }
  // Writing goes on after a refusal, so one attempt logs each part that cannot be held. ok_ is
  // never set back to true, which makes the first refusal decide the result.
  void Refuse(const std::string& what) {
    ok_ = false;
    log_.AddString("\tError! The model template cannot hold " + what + ".", LOG_ERROR);
  }
  // Both conditions are needed: ok_ covers the refused parts, Failed() the stream itself. Check it
  // after the last write and before using the text.
  bool Ok() const { return ok_ && !text_.Failed(); }

 private:
  ModelTextStream text_;
  CProcessingLog& log_;
  bool ok_ = true;
};

// The functional joints, the digitizing points and the wand, after the segments.
void WriteDigitizingBlocks(TemplateWriter& file, const LinkModel_Hybrid& model, bool points, bool wandBlock,
                           bool joints) {
  IModelTemplateWriter& writer = ModelTemplateWriter();
  if (joints) {
    for (const CFunctionalJoint& joint : model.functionalJoints) {
      for (const std::string& line : {std::string("\n!"), "! Functional Joint " + joint.name, std::string("!")})
        file.Comment(line);
      file.Command(writer.FunctionalJointText(joint), "functional joint " + joint.name);
    }
  }
  if (points) {
    for (const CDigitizingPoint& point : model.digitizingPoints) {
      for (const std::string& line : {std::string("\n!"), "! Digitizing Point " + point.name, std::string("!")})
        file.Comment(line);
      file.Command(writer.DigitizingPointText(point), "digitizing point " + point.name);
    }
  }
  // The wand text is asked for only when the block is wanted, so leaving the block out cannot
  // cause a refusal.
  const std::optional<std::string> wand = wandBlock ? writer.DigitizingWandText(model.digitizingWand) : std::nullopt;
  // A wand without text is passed over silently while it still equals a default configuration.
  // Once it differs, the block is entered and Command refuses it, so wand settings are not lost
  // unnoticed. A wand with text is written even when it is the default.
  if (wandBlock && (wand || !(model.digitizingWand == CDigitizingWandConfig()))) {
    for (const char* line : {"\n!", "! Digitizing Wand Configuration", "!"}) file.Comment(line);
    file.Command(wand, "digitizing wand");
  }
}

}  // namespace

// The flags come in the order points, wand, joints, but the blocks are written joints first, then
// points, then the wand.
std::optional<std::string> DigitizingBlocksText(const LinkModel_Hybrid& model, bool points, bool wand, bool joints,
                                                CProcessingLog& log) {
  std::ostringstream out;
  TemplateWriter file(out, log);
  WriteDigitizingBlocks(file, model, points, wand, joints);
  if (!file.Ok()) return std::nullopt;
  return out.str();
}

// Here the wand is the purpose of the file, so a missing wand text is a refusal even for a default
// configuration, unlike in WriteDigitizingBlocks.
std::optional<std::string> DigitizingWandFileText(const LinkModel_Hybrid& model, CProcessingLog& log) {
  IModelTemplateWriter& writer = ModelTemplateWriter();
  std::ostringstream out;
  TemplateWriter file(out, log);
  for (const char* line : {"\n!", "! Digitizing Wand Configuration", "!"}) file.Comment(line);
  file.Command(writer.DigitizingWandText(model.digitizingWand), "digitizing wand");
  if (const CLandmarkItem* tip = model.FindLandmark("Tip")) {
    const CDigitizingWandConfig& wand = model.digitizingWand;
    const CSegment_Base* base = model.FindBodySegment("WAND");
    // The result is null both when there is no "WAND" segment and when it is not a hybrid one. In
    // either case the segment part is left out and the landmark below is still written.
    const auto* segment = dynamic_cast<const CSegment_Hybrid_Base*>(base);
    if (!wand.hasSpring && wand.trackingMarkers.size() >= 3 && segment != nullptr) {
      // The global values go before the segment statement because commands run in file order, so
      // the values are saved by the time the segment is defined. A property "LENGTH" of segment
      // "WAND" becomes the parameter "WAND_LENGTH".
      for (const SegmentProperty& property : segment->properties) {
        if (property.internal || CompareNoCase(property.kind, "FLOAT") != 0) continue;
        file.Command(GlobalParameterText(FormatStdString("%s_%s", segment->GetName().c_str(), property.name.c_str()),
                                         property.value),
                     "global value of " + segment->GetName());
      }
      for (const std::string& line : {std::string("\n!"), "! Segment " + segment->GetName(), std::string("!")})
        file.Comment(line);
      file.Command(writer.HybridSegmentText(DescribeHybridSegment(model, *segment)), "segment " + segment->GetName());
    }
    file.Command(writer.LandmarkText(*tip), "landmark " + tip->name);
  }
  // Looked up on its own, so it is written even when the model has no "Tip".
  if (const CLandmarkItem* second = model.FindLandmark("Tip_Offset2"))
    file.Command(writer.LandmarkText(*second), "landmark " + second->name);
  if (!file.Ok()) return std::nullopt;
  return out.str();
}

// The fallback's methods are the base class ones, which return nothing. Callers can therefore use
// the reference without a null check, and each text they ask for is reported as not available.
IModelTemplateWriter& ModelTemplateWriter() {
  static IModelTemplateWriter none;
  return g_writer != nullptr ? *g_writer : none;
}

// Ownership does not change hands. Keep the returned pointer to put the earlier writer back, and
// clear or replace the installed one before it is destroyed.
IModelTemplateWriter* SetModelTemplateWriter(IModelTemplateWriter* writer) {
  IModelTemplateWriter* previous = g_writer;
  g_writer = writer;
  return previous;
}

LinkModel_Hybrid* TemplateLoadTarget() { return g_loadTarget; }

// The initializers save the outer target and scope before the body overwrites them, which is what
// lets scopes nest. The scope holds a reference, so the model must outlive it.
TemplateLoadScope::TemplateLoadScope(LinkModel_Hybrid& model)
    : previous_(g_loadTarget), outer_(g_loadScope), model_(model), names_(model) {
  g_loadTarget = &model;
  g_loadScope = this;
}
// Puts back what the constructor saved, which is right only when scopes end in the reverse order
// of their creation, as local variables do.
TemplateLoadScope::~TemplateLoadScope() {
  g_loadTarget = previous_;
  g_loadScope = outer_;
}

// Compares addresses, not names, and looks at the innermost scope only. For another model, or with
// no scope alive, the result is null and the caller has to manage without the index.
ModelNameIndex* TemplateNameIndex(const LinkModel_Hybrid& model) {
  return g_loadScope != nullptr && &g_loadScope->model_ == &model ? &g_loadScope->names_ : nullptr;
}

const std::vector<std::string>& TemplateCommandNames() {
  static const std::vector<std::string> names = {
      "Set_Model_Pose_Algorithm", "Set_Model_Metric",        "Save_Global_Parameter", "HYBRID_SEGMENT",
      "HYBRID_FUNCTIONAL_JOINT",  "HYBRID_DIGITIZING_POINT", "HYBRID_DIGITIZING_WAND", "IK_DEGREES_OF_FREEDOM",
      "Add_Landmark",             "VIRTUAL_TARGET",          "Muscle_KSX",            "Muscle_Delp"};
  return names;
}

const std::vector<std::string>& TemplateCommandNamesFor(const std::string& path) {
  static const std::vector<std::string> points = {"HYBRID_DIGITIZING_POINT"};
  static const std::vector<std::string> wand = {"HYBRID_DIGITIZING_WAND", "Save_Global_Parameter", "HYBRID_SEGMENT",
                                                "Add_Landmark"};
  static const std::vector<std::string> joints = {"HYBRID_FUNCTIONAL_JOINT"};
  // The last four characters are compared without regard to case, so "tip.KDW" gives the wand
  // list. A path shorter than four characters gives an empty extension and thus the full template
  // list.
  const std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  if (CompareNoCase(extension, ".kdp") == 0) return points;
  if (CompareNoCase(extension, ".kdw") == 0) return wand;
  if (CompareNoCase(extension, ".kfj") == 0) return joints;
  return TemplateCommandNames();
}

bool LoadTemplateScript(CPipeline& pipeline, const std::string& path, CProcessingLog& log) {
  return kw::pipeline::LoadRestrictedScriptFile(pipeline, path, TemplateCommandNamesFor(path), log);
}

void RunTemplateCommands(LinkModel_Hybrid& model, CPipeline& pipeline, CProcessingLog& log) {
  // The scope has to live across Run, since the commands find their model through it. It ends on
  // return, so the target is already restored when the caller goes on.
  TemplateLoadScope target(model);
  pipeline.Run(nullptr, log, false, false);
}

std::optional<std::string> DigitizingFileText(const LinkModel_Hybrid& model, const std::string& path,
                                              CProcessingLog& log) {
  // The same extension rule as in TemplateCommandNamesFor, except that an unknown extension is an
  // error here and does not fall back to the template form. A new digitizing file type needs an
  // entry in both.
  const std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  if (CompareNoCase(extension, ".kdw") == 0) return DigitizingWandFileText(model, log);
  if (CompareNoCase(extension, ".kdp") == 0) return DigitizingBlocksText(model, true, false, false, log);
  if (CompareNoCase(extension, ".kfj") == 0) return DigitizingBlocksText(model, false, false, true, log);
  log.AddString("\tError! " + path + " is not a digitizing points (.kdp), wand (.kdw) or functional joints (.kfj) file.",
                LOG_ERROR);
  return std::nullopt;
}

bool SaveDigitizingFile(const LinkModel_Hybrid& model, const std::string& path, CProcessingLog& log) {
  // The text is complete before the path is touched, so a refused statement leaves an existing
  // file as it is.
  const std::optional<std::string> text = DigitizingFileText(model, path, log);
  if (!text) return false;
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, *text);
  if (!written) {
    log.AddString("\tError! " + written.Describe(path), LOG_ERROR);
    return false;
  }
  return true;
}

// The order of the sections is the order in which the commands run on loading: pose algorithm,
// metrics, global values, segments, digitizing blocks, virtual targets, inverse kinematics,
// landmarks, muscles. Moving a section changes what its commands find already defined.
std::optional<std::string> ModelTemplateText(const LinkModel_Hybrid& model, CProcessingLog& log) {
  IModelTemplateWriter& writer = ModelTemplateWriter();
  std::ostringstream out;
  TemplateWriter file(out, log);
  for (const char* line : {"!", "! Model File Generated by Kestrova ModelBuilder", "!", "!",
                           "! Method For Computing Model Pose", "!"})
    file.Comment(line);
  // Every template carries its pose algorithm, six degrees of freedom included.
  file.Command(writer.PoseAlgorithmText(DescribePoseAlgorithm(model)), "pose algorithm");
  for (const char* line : {"!", "! Model Metric Values", "!"}) file.Comment(line);
  for (const CNamedMetric& metric : model.modelMetrics.items) {
    // Metrics not marked renamable are left out of the template without a refusal.
    if (!metric.renamable) continue;
    // A mass the build took in place of the subject's is left for the template's user to enter.
    const bool noMass = CompareNoCase(metric.name, "Mass") == 0 && !model.HasSubjectMass();
    file.Command(writer.ModelMetricText(metric.name, noMass ? std::string() : metric.expression),
                 "model metric " + metric.name);
  }
  for (const char* line : {"!", "! Segment Info", "!"}) file.Comment(line);
  bool globalHeader = false;
  // Slot 0 is skipped here as in the other segment loops of the writers, and a merge likewise
  // never removes it. This first pass over the segments writes only global values, so all of them
  // stand ahead of the first segment statement.
  for (size_t i = 1; i < model.segments.size(); ++i) {
    const CSegment_Hybrid_Base* segment = model.HybridSegmentAt(i);
    if (segment == nullptr) continue;
    for (const SegmentProperty& property : segment->properties) {
      if (property.internal || CompareNoCase(property.kind, "FLOAT") != 0) continue;
      // The heading waits for the first value to be written, so a model without FLOAT properties
      // gets no empty "Global Values" section.
      if (!globalHeader) {
        globalHeader = true;
        for (const char* line : {"\n!", "! Global Values", "\n!"}) file.Comment(line);
      }
      file.Command(GlobalParameterText(FormatStdString("%s_%s", segment->GetName().c_str(), property.name.c_str()),
                                       property.value),
                   "global value of " + segment->GetName());
    }
  }
  for (size_t i = 1; i < model.segments.size(); ++i) {
    const CSegment_Hybrid_Base* segment = model.HybridSegmentAt(i);
    if (segment == nullptr) continue;
    file.Comment("\n!");
    file.Comment("! Segment " + segment->GetName());
    file.Comment("!");
    file.Command(writer.HybridSegmentText(DescribeHybridSegment(model, *segment)), "segment " + segment->GetName());
  }
  WriteDigitizingBlocks(file, model, true, true, true);
  if (!model.virtualTargets.empty()) {
    for (const char* line : {"!", "! Target Info", "!", "!", "! Virtual Targets"}) file.Comment(line);
    for (const VirtualTarget& target : model.virtualTargets) {
      ModelTextStream& text = file.Text();
      // This statement has no command writer and is put together in the shared stream. Clearing
      // first keeps leftovers of an earlier statement out of it, and EndStatement reports whether
      // it could be written.
      text.ClearStatement();
      text.Append("virtual_target");
      text.AppendValue("name", target.name);
      // A negative index is raised to 0 before the cast, which would otherwise turn -1 into a huge
      // number. With three labels, -1 gives the first label, 2 the last, and 5 an empty reference.
      const size_t parent = static_cast<size_t>(std::max(target.parentTarget, 0));
      text.AppendValue("reference_target", parent < model.staticTargetLabels.size() ? model.staticTargetLabels[parent] : "");
      text.AppendFloat("offset_x", target.offset[0]);
      text.AppendFloat("offset_y", target.offset[1]);
      text.AppendFloat("offset_z", target.offset[2]);
      if (!text.EndStatement()) file.Refuse("the virtual target " + target.name);
    }
  }
  if (!model.ikLinks.empty()) {
    for (const char* line : {"!", "! Inverse Kinematics Info", "!", "!"}) file.Comment(line);
    for (const auto& link : model.ikLinks) {
      for (const std::string& member : link->segmentNames) {
        const CSegment_Base* segment = model.FindBodySegment(member);
        // A link may name a segment the model does not have. That member is skipped and is no
        // refusal.
        if (segment == nullptr) continue;
        file.Command(writer.IKDegreesOfFreedomText(DescribeIKDegreesOfFreedom(model, *segment)),
                     "inverse-kinematics settings of " + member);
      }
    }
  }
  for (const char* line : {"!", "! Landmarks"}) file.Comment(line);
  for (const auto& landmark : model.landmarks) file.Command(writer.LandmarkText(*landmark), "landmark " + landmark->name);
  for (const char* line : {"!", "! Muscles"}) file.Comment(line);
  for (const auto& muscle : model.muscles) {
    // A statement too long to read back, or a name it cannot hold, is refused rather than cut.
    if (!muscle->WriteMuscleText(file.Text())) file.Refuse("the muscle " + muscle->name);
  }
  file.Comment("!");
  if (!file.Ok()) return std::nullopt;
  return out.str();
}

// Unlike a template, this form needs neither the installed writer nor the catalogue: the
// statements are written straight to the text stream. Refused parts are collected and logged
// together at the end.
std::optional<std::string> ModelDefinitionText(const LinkModel_Hybrid& model, CProcessingLog& log) {
  std::ostringstream out;
  ModelTextStream text(out);
  std::vector<std::string> refused;
  const auto check = [&refused](bool written, const std::string& what) {
    if (!written) refused.push_back(what);
  };
  // && stops at the first failure, so the weight and height are not written after a failed header,
  // and both share one refusal.
  check(WriteHeader(text) && WriteWeightAndHeight(text, model), "the subject's mass and height");
  check(WriteSection(text, "Segment Info"), "the segment section");
  for (size_t i = 1; i < model.segments.size(); ++i) {
    CSegment_Hybrid_Base* segment = model.HybridSegmentAt(i);
    if (segment == nullptr) continue;
    // The keyword has to be in the cleared statement before WriteModelText is called, which adds
    // the segment's own part.
    text.ClearStatement();
    text.Append("segment");
    check(segment->WriteModelText(text), "the segment " + segment->GetName());
  }
  check(text.WriteLine("!") && text.WriteLine("! Landmarks"), "the landmark section");
  for (const auto& landmark : model.landmarks)
    if (landmark) check(WriteLandmarkStatement(text, *landmark), "the landmark " + landmark->name);
  check(text.WriteLine("!") && text.WriteLine("! Muscles"), "the muscle section");
  for (const auto& muscle : model.muscles)
    if (muscle) check(WriteMuscleStatement(text, *muscle), "the muscle " + muscle->GetName());
  check(text.WriteLine("!"), "the last line");
  for (const std::string& what : refused)
    log.AddString("\tError! The model file cannot hold " + what + " (a text with ; ! \" / or a line end).", LOG_ERROR);
  // The stream is asked as well, because it can have failed without a part being listed as
  // refused.
  if (!refused.empty() || text.Failed()) return std::nullopt;
  return out.str();
}

bool IsModelDefinitionPath(const std::string& path) {
  // Searching for separators along with the dot keeps a dot in a folder name from counting. In
  // "old.mod/run" the last hit is the slash, so the answer is false, while "run.MOD" is true.
  const size_t dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return false;
  const std::string extension = path.substr(dot);
  return CompareNoCase(extension, ".mod") == 0 || CompareNoCase(extension, ".bsp") == 0;
}

}  // namespace kw::models

bool LinkModel_Hybrid::SaveModelFile(const std::string& path, CProcessingLog& log) {
  const std::optional<std::string> text = kw::models::IsModelDefinitionPath(path)
                                              ? kw::models::ModelDefinitionText(*this, log)
                                              : kw::models::ModelTemplateText(*this, log);
  if (!text) {
    // Follows the lines that name the refused parts and tells which file was given up. Nothing has
    // been written at this point.
    log.AddString("\tError! The model template " + path + " was not written.", LOG_ERROR);
    return false;
  }
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, *text);
  if (!written) {
    log.AddString("\tError! " + written.Describe(path), LOG_ERROR);
    return false;
  }
  return true;
}

bool LinkModel_Hybrid::LoadModelFile(const std::string& path, bool merge, int32_t /*mode*/) {
  // The active model's builder windows go while the template runs and come back after it in the
  // model builder, its Segments page listing the new segments (the Subject Data page instead when
  // the template leaves metrics to enter).
  IWorkspaceViews& views = kw::workspace::Views();
  // Decided once, before the load, so that hiding and showing the dialogs stay paired whatever the
  // load does in between.
  const bool builder = g_pWorkspaceModelList != nullptr && g_pWorkspaceModelList->currentModel == this &&
                       views.CurrentMode() == kModelBuilderMode;
  if (builder) ShowHideModelBuilderDialogs(false);
  CProcessingLog log = kw::models::NewModelLog();
  // The result is kept and not returned at once, because the log has to be shown and the dialogs
  // brought back after a refused template too.
  const bool read = LoadModelTemplate(path, merge, log);
  // Run by a command, the template's warnings and refusals (with their reasons) are lines of the
  // command's log; from a menu they are shown.
  if (!kw::models::CopyWarningsAndErrorsToNoticeLog(log) && log.HasErrorLine())
    kw::models::ModelResults().ShowModal(kw::models::kLoadTemplateResultsTitle, log);
  if (builder) {
    ShowHideModelBuilderDialogs(true);
    if (metricValuesMissing) {
      // Cleared once acted on, so the page is not opened again for the same load. Outside the
      // builder the flag stays set until the next load resets it.
      metricValuesMissing = false;
      views.ShowSubjectDataPage();
    }
  }
  return read;
}

bool LinkModel_Hybrid::LoadModelTemplate(const std::string& path, bool merge, CProcessingLog& log) {
  // Reset before anything can fail, so a refused template does not leave the flag of an earlier
  // load behind.
  metricValuesMissing = false;
  CPipeline pipeline;
  return kw::models::LoadTemplateScript(pipeline, path, log) && RunModelTemplate(pipeline, path, merge, log);
}

// Does the same as LoadModelTemplate with text already in memory. The path still matters: its
// extension selects the allowed commands, and the messages name it.
bool LinkModel_Hybrid::LoadModelTemplateBytes(const std::string& path, const std::string& text, bool merge,
                                              CProcessingLog& log) {
  metricValuesMissing = false;
  CPipeline pipeline;
  return kw::pipeline::LoadRestrictedScriptBytes(pipeline, path, text, kw::models::TemplateCommandNamesFor(path), log) &&
         RunModelTemplate(pipeline, path, merge, log);
}

// False means the template was refused before the model changed. True means its commands ran and
// the model was built; errors they log do not change the result.
bool LinkModel_Hybrid::RunModelTemplate(CPipeline& pipeline, const std::string& path, bool merge, CProcessingLog& log) {
  // A template giving a mass or a height that cannot be the subject's, or a metric the model cannot
  // hold, is refused before the model changes (a value the run fills in from a pipeline parameter is
  // checked when its command runs).
  // A value that names a metric the template sets before it is that metric's.
  std::vector<std::string> defined;
  for (const auto& command : pipeline.Commands) {
    if (CompareNoCase(command->ScriptName(), "Set_Model_Metric") != 0) continue;
    const std::string value = command->GetValue("METRIC_VALUE");
    std::string named;
    // Worked out before this metric's own name is added, so a metric whose value is its own name
    // does not count as defined earlier unless a previous statement set it.
    const bool earlier = kw::pipeline::IsBareName(value, named) &&
                         std::any_of(defined.begin(), defined.end(),
                                     [&named](const std::string& d) { return CompareNoCase(d, named) == 0; });
    // Added before the checks below can skip the statement, so later values may also refer to a
    // metric whose own value was not checked here.
    defined.push_back(TrimmedBlanks(command->GetValue("METRIC_NAME")));
    if (earlier || value.find("::") != std::string::npos) continue;
    const std::string problem = kw::models::MetricValueProblem(*this, command->GetValue("METRIC_NAME"), value);
    if (problem.empty()) continue;
    log.AddString("\tError! The model template " + path + " was not applied: " + problem + "; the model is unchanged.",
                  LOG_ERROR);
    return false;
  }
  // A number a statement gives that its parameter does not take stops the template before any of
  // its statements changes the model.
  if (const std::string refused = kw::models::ScriptNumbersRefusal(pipeline); !refused.empty()) {
    log.AddString("\tError! The model template " + path + " was not applied: " + refused + "; the model is unchanged.",
                  LOG_ERROR);
    return false;
  }
  if (merge) {
    // Each segment the template defines replaces the first body segment of its name (a name
    // defined twice, the first two), taken out in one pass.
    std::unordered_map<std::string, size_t> defined;
    for (const auto& command : pipeline.Commands) {
      if (CompareNoCase(command->ScriptName(), "HYBRID_SEGMENT") != 0) continue;
      const std::string calibration = command->GetValue("CALIBRATION_FILE");
      // A statement naming another model in CALIBRATION_FILE does not define a segment here and
      // must not remove one. An empty name means the model being loaded.
      if (!calibration.empty() && CompareNoCase(calibration, modelName) != 0) continue;
      // Counts the definitions for each name. Both sides go through NameKey, so the lookup below
      // compares names in the same form. Two definitions of "Thigh" remove the first two segments
      // of that name, and a third stays.
      ++defined[NameKey(GetSegmentNamesKey("Segment Names", command->GetValue("NAME"), command->GetValue("NAME")))];
    }
    if (!defined.empty()) {
      // Slot 0 is kept whatever its name. The minimum covers an empty list, where kept starts at 0
      // and the loop does not run.
      size_t kept = std::min<size_t>(1, segments.size());
      for (size_t i = kept; i < segments.size(); ++i) {
        if (segments[i]) {
          const auto found = defined.find(NameKey(segments[i]->GetName()));
          if (found != defined.end() && found->second > 0) {
            --found->second;
            continue;
          }
        }
        // Closes the gaps in place and keeps the order. With slots 0, Pelvis, Thigh, Shank and a
        // template defining Thigh, Shank moves from slot 3 to 2 and the list is cut to three. The
        // test avoids moving an element onto itself.
        if (kept != i) segments[kept] = std::move(segments[i]);
        ++kept;
      }
      segments.resize(kept);
    }
  } else {
    // Without merge the model starts afresh. This comes after the checks because they promise an
    // unchanged model on refusal.
    initializeModel();
  }
  kw::models::RunTemplateCommands(*this, pipeline, log);
  // Built once, after the commands have all run. The load scope has ended by then, so the build
  // does not see this model through TemplateLoadTarget.
  BuildModel(log);
  return true;
}
