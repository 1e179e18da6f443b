/*
 * Computes a model-based signal from command parameters and carries its definition to whatever
 * else uses the same result name. ReadDefinition packs the parameters into one
 * LinkModelSignalDefinition, which the computation, the report scan and the real-time form all
 * work from. Execute checks the parameters, rewrites differing report traces through ScanReport,
 * computes the selected files that have a link model, and ends with PropagateDefinition for the
 * recalc pipeline, outdated rows and trace rebuilding. ScanReport raises inconsistencyFound but
 * does not lower it, so a caller that reads the flag clears it first. The file list, model list
 * and data table are globals that may be null and are tested before use.
 */
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_based_data/muscle_signals.h"
#include "commands/model_based_data/workspace_recalc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "core/ini_file.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "models/core/link_model_base.h"
#include "models/core/model_based_signals.h"
#include "models/core/model_results.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/model_signal_command.h"
#include "workspace/file_list.h"
#include "workspace/model_signals.h"
#include "workspace/object_list.h"
#include "workspace/real_time_signals.h"

namespace kw::models {
namespace {

std::string Translated(const std::string& text) { return GetSegmentNamesKey("Segment Names", text, text); }

// Serves the warning in Execute alone: the definition takes its method from
// NormalizationMethodFromName, so a word missing here changes the log and not the computation.
bool KnownNormalizationWord(const std::string& word) {
  for (const char* known : {"DEFAULT_NORMALIZATION", "NORMALIZE_TO_LOCAL_METRIC", "NORMALIZE_TO_GLOBAL_METRIC",
                            "NORMALIZE_TO_STANDING_POSTURE"})
    if (kw::data::EqualsNoCase(word, known)) return true;
  return false;
}

// Null has three causes: no model list, a file without a model name, or a workspace model that is
// no LinkModelBase. Callers skip the file in each case.
LinkModelBase* ModelOfFile(const ZIdCapDataFile& file) {
  if (g_pWorkspaceModelList == nullptr || file.GetModelName().empty()) return nullptr;
  return dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->FindWorkspaceModel(file.GetModelName()));
}

// Picks the report objects that can show model signals. The pointers are borrowed from the
// workspace list, so the result is meant for immediate use and is gathered anew by each caller.
std::vector<IModelSignalTraces*> ReportGraphs() {
  std::vector<IModelSignalTraces*> graphs;
  if (g_pWorkspaceFileList == nullptr) return graphs;
  const CObjList& list = g_pWorkspaceFileList->objectList;
  for (int32_t i = 0; i < list.GetSize(); ++i)
    if (auto* graph = dynamic_cast<IModelSignalTraces*>(list.GetAt(i))) graphs.push_back(graph);
  return graphs;
}

// Looks at the first component of each frame, stepping by componentsStored: with 3 components and
// 6 samples it tests samples 0 and 3. -999999 marks a missing value. The test for less than 1 also
// keeps the loop from stepping by zero and running forever.
bool HasValue(const CRow* row) {
  if (row == nullptr || row->componentsStored < 1) return false;
  for (size_t i = 0; i < row->samples.size(); i += static_cast<size_t>(row->componentsStored))
    if (row->samples[i] != -999999.0f) return true;
  return false;
}

// Why a computed signal holds no value at any frame.
std::string WhyEmpty(const ZIdCapDataFile& file, LinkModelBase& model,
                     const LinkModelSignalDefinition& definition, CDataTable& table) {
  using namespace SignalTypes;
  // The tests run from the general cause to the particular one and the first match is the answer,
  // so a later text may rely on the earlier causes being ruled out.
  if (file.m_FrameCount < 1) return "the file has no frames";
  const std::string noMass =
      "the model " + model.GetName() + " has no subject mass (Mass); give it with Set_Subject_Weight";
  if (IsPerKilogramSignal(definition) && !model.HasSubjectMass()) return "it is per kilogram and " + noMass;
  // Divided by a metric of the file or of GLOBAL that is not there; the trial's MASS is missing
  // while the model has no subject mass.
  if (definition.value8 != 0 && (definition.value9 == 1 || definition.value9 == 2)) {
    // Method 1 divides by a metric stored under the file itself, method 2 by one stored under
    // GLOBAL; method 0 names no owner and is not tested here.
    const std::string owner = definition.value9 == 1 ? file.GetFileName() : std::string("GLOBAL");
    if (table.FindSignal(owner, definition.text10, METRIC, true, "") == nullptr) {
      if (definition.value9 == 1 && kw::data::EqualsNoCase(definition.text10, "MASS") && !model.HasSubjectMass())
        return "it is divided by the trial's MASS and " + noMass;
      return "it is divided by the metric " + definition.text10 + ", which " + owner + " does not hold";
    }
  }
  const std::string& segment = definition.text1;
  const int32_t function = definition.value0;
  // Both segment tests below need an index above 0, so an empty segment name (-1) or the model's
  // entry 0 goes straight to the general answer at the end.
  const int32_t index = segment.empty() ? -1 : model.FindSegmentIndex(segment);
  if (index > 0) {
    // One frame with a pose is enough to rule this cause out. Frames count from 1 up to and
    // including m_FrameCount.
    bool posed = false;
    for (int32_t f = 1; f <= file.m_FrameCount && !posed; ++f)
      posed = file.GetSegmentResidual(f, index) != -999999.0f;
    if (!posed)
      return "segment " + segment + " has no pose at any frame (is it built, are its tracking markers in the trial?)";
  }
  if (index > 0 && (function == JOINT_FORCE || function == JOINT_MOMENT || function == JOINT_POWER ||
                    function == JOINT_POWER_SCALAR)) {
    // Force is judged by the segment's proximal force row; moment and both power kinds are judged
    // by its torque row.
    const char* quantity = function == JOINT_FORCE ? "ProxEndForce" : "ProxEndTorque";
    if (!HasValue(table.FindSignal(file.GetFileName(), quantity, KINETIC_KINEMATIC, true,
                                   model.GetSegmentName(index))))
      return "segment " + segment + " has no kinetics at any frame (the model's run for the file says why)";
  }
  return "the model's signals it is computed from are missing at every frame";
}

}  // namespace

// secondGroup is left out on purpose of the comparison: ReadDefinition of the command leaves it at
// its default while the form fills it for axis-letter sequences, so including it could make equal
// signals look different.
bool SameModelSignalDefinition(const LinkModelSignalDefinition& a, const LinkModelSignalDefinition& b) {
  return a.value0 == b.value0 && a.text1 == b.text1 && a.text2 == b.text2 && a.text3 == b.text3 &&
         a.firstGroup == b.firstGroup && a.value5 == b.value5 && kw::data::EqualsNoCase(a.text7, b.text7) &&
         a.value8 == b.value8 && a.value9 == b.value9 && kw::data::EqualsNoCase(a.text10, b.text10);
}

CCommandComputeLinkModelBasedSignal::CCommandComputeLinkModelBasedSignal() {
  SetNames({kComputeModelBasedData, "Compute_Link_Model_Based"});
  Description = "Compute a signal using a model's segment, kinetic and kinematic data. ";
  Description += "The order of rotation for the Cardan angles can be specified by the axes ";
  Description += "X, Y, or Z, or it can be specified by the Anatomical Axes ML, AP, or AXIAL.";
  IsRealTimeCapable = true;
  InRecalcPipeline = true;
  kw::pipeline::DeclareModelSignalParameters(*this);
}

std::unique_ptr<CCommandBase> CCommandComputeLinkModelBasedSignal::CreateInstance() const {
  return std::make_unique<CCommandComputeLinkModelBasedSignal>();
}

bool CCommandComputeLinkModelBasedSignal::ReadDefinition(const CCommandProperties& p, bool translate,
                                                         LinkModelSignalDefinition& d) const {
  // Starting from a fresh definition keeps values of an earlier use out of the fields that are not
  // read here, such as secondGroup.
  d = LinkModelSignalDefinition();
  d.firstGroup = {p.GetBoolValue("NegateX") ? 1 : 0, p.GetBoolValue("NegateY") ? 1 : 0, p.GetBoolValue("NegateZ") ? 1 : 0};
  d.value8 = p.GetBoolValue("Normalization") ? 1 : 0;
  d.value9 = NormalizationMethodFromName(p.GetValue("NORMALIZATION_METHOD"));
  d.text10 = p.GetValue("NORMALIZATION_METRIC");
  d.value0 = SignalTypeFromName(p.GetValue("FUNCTION"));
  d.text1 = p.GetValue("SEGMENT");
  d.text2 = p.GetValue("REFERENCE_SEGMENT");
  d.text3 = p.GetValue("RESOLUTION_COORDINATE_SYSTEM");
  // Execute, the scan and the real-time form translate; the dialog does not, so that it shows and
  // writes back the segment texts as the parameters hold them.
  if (translate) {
    d.text1 = Translated(d.text1);
    d.text2 = Translated(d.text2);
    d.text3 = Translated(d.text3);
  }
  d.value5 = p.GetBoolValue("USE_CARDAN_SEQUENCE") ? 1 : 0;
  // The three axes are joined without separators, so X, Y, Z give XYZ and ML, AP, AXIAL give
  // MLAPAXIAL. This check comes last, so on false every other field is already filled and text7
  // alone is missing.
  const std::string word =
      TrimmedBlanks(p.GetValue("AXIS1")) + TrimmedBlanks(p.GetValue("AXIS2")) + TrimmedBlanks(p.GetValue("AXIS3"));
  if (!IsRotationSequenceWord(word)) return false;
  d.text7 = word;
  return true;
}

void CCommandComputeLinkModelBasedSignal::SetParametersFromDefinition(const LinkModelSignalDefinition& definition,
                                                                      const std::string& resultName) {
  // The qualification is needed: the bare name would find this two-argument member instead of the
  // pipeline's function.
  kw::pipeline::SetParametersFromDefinition(*this, definition, resultName);
}

// Compares the X and Y signal of each report trace with the command's definition. Traces of
// processed signals and of other names are passed over; the name must match in case as well.
// Without rewrite the report is left as it is and the differences are just logged.
void CCommandComputeLinkModelBasedSignal::ScanReport(const CCommandProperties& properties, CProcessingLog& log,
                                                     bool rewrite) {
  const std::vector<IModelSignalTraces*> graphs = ReportGraphs();
  if (graphs.empty()) return;
  const std::string resultName = properties.GetValue("RESULT_NAME");
  LinkModelSignalDefinition definition;
  ReadDefinition(properties, true, definition);
  // Kept per axis and across all graphs: the first difference on an axis logs the full message
  // with the signal name, later ones add a bare location line beneath it.
  bool firstHit[2] = {true, true};
  for (IModelSignalTraces* graph : graphs) {
    const auto traces = graph->GetTraceSignals();
    const std::array<int32_t, 3> at = graph->GetReportLocation();
    for (size_t t = 0; t < traces.size(); ++t) {
      for (int side = 0; side < 2; ++side) {
        const TraceModelSignal& signal = traces[t][static_cast<size_t>(side)];
        if (signal.processed || signal.name != resultName || SameModelSignalDefinition(signal.definition, definition))
          continue;
        inconsistencyFound = true;
        if (rewrite) graph->SetTraceDefinition(t, side, definition);
        const char* axis = side == 0 ? "X-Axis" : "Y-Axis";
        if (firstHit[side]) {
          // Row and column are stored from 0 and shown from 1, while the page is shown as stored:
          // {2, 0, 1} reads Page 2, Row 1, Column 2.
          const std::string where = FormatStdString(side == 0 ? "Page %d, Row %d, Column %d\t%s" : "Page %d, Row %d, Column %d,\t%s",
                                                    at[0], at[1] + 1, at[2] + 1, axis);
          log.AddString(FormatMessageText2(26015, signal.name, where), LOG_INFORMATION);
          firstHit[side] = false;
        } else {
          log.AddString(FormatStdString("\t\t\tPage %d, Row %d, Column %d\t%s", at[0], at[1] + 1, at[2] + 1, axis),
                        LOG_INFORMATION);
        }
      }
    }
  }
}

bool CCommandComputeLinkModelBasedSignal::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  ScanReport(properties, log, false);
  return true;
}

// Brings the other users of the name in line, in dependency order: first the recalc command, then
// the rows of files whose definition differs, and last the report, whose traces are rebuilt from
// those rows.
void CCommandComputeLinkModelBasedSignal::PropagateDefinition(CProcessingLog& log, const std::string& resultName,
                                                              const LinkModelSignalDefinition& definition) {
  FindRecalcCommandForSignal(log, definition, resultName);
  // File names are collected first and computed afterwards, so no signal is computed while the
  // table's entries and rows are being iterated.
  std::vector<std::string> stale;
  if (g_pDataTable != nullptr && g_pWorkspaceFileList != nullptr) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      const auto* slot = entry->Slot(SignalTypes::LINK_MODEL_BASED);
      if (slot == nullptr) continue;
      for (const auto& row : *slot) {
        if (row->processed || !kw::data::EqualsNoCase(row->signalName, resultName) ||
            SameModelSignalDefinition(row->modelSignalDefinition, definition))
          continue;
        // A row whose file is not in the workspace list is left alone, since there would be no
        // file to compute from. The index itself is not used.
        int32_t index = 0;
        if (g_pWorkspaceFileList->FindSortedName(row->fileName, index)) stale.push_back(row->fileName);
      }
    }
  }
  bool announced = false;
  for (const std::string& name : stale) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(name);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, name);
    LinkModelBase* model = ModelOfFile(*file);
    if (model == nullptr) {
      log.AddMessageArg(25015, name);
      continue;
    }
    // Unlike in Execute, no history step is added to the row here.
    ComputeLinkModelSignal(*file, *model, resultName, definition);
    if (!announced) {
      log.AddMessageArg(26014, resultName);
      announced = true;
    }
  }
  for (IModelSignalTraces* graph : ReportGraphs()) {
    const auto traces = graph->GetTraceSignals();
    std::vector<size_t> rebuilt;
    for (size_t t = 0; t < traces.size(); ++t) {
      bool ours = false;
      for (int side = 0; side < 2; ++side) {
        const TraceModelSignal& signal = traces[t][static_cast<size_t>(side)];
        if (signal.type != SignalTypes::LINK_MODEL_BASED || signal.name != resultName) continue;
        // Set even when the trace's definition already matches, because the data behind it may
        // just have been recomputed. It also lists a trace once when both its axes show the
        // signal.
        ours = true;
        if (!SameModelSignalDefinition(signal.definition, definition)) graph->SetTraceDefinition(t, side, definition);
      }
      if (ours) rebuilt.push_back(t);
    }
    if (!rebuilt.empty()) graph->RebuildTraces(rebuilt, log);
  }
}

// False is returned for an unknown rotation order alone. A missing result name or an unknown
// function is logged as an error and still returns true, with nothing computed.
bool CCommandComputeLinkModelBasedSignal::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  updateReportDefinitions = true;
  const std::string resultName = GetValue("RESULT_NAME");
  LinkModelSignalDefinition definition;
  // The rotation order is checked before anything, the report included, is touched.
  if (!ReadDefinition(*this, true, definition)) {
    log.AddString("\tWarning! The command is aborted because the order of rotations is not recognized.", LOG_ERROR);
    log.AddString("\tThe order of rotation for the Cardan angles can be specified by the axes ", LOG_INFORMATION);
    log.AddString("\tX, Y, or Z, or it can be specified by the Anatomical Axes ML, AP, or AXIAL.", LOG_INFORMATION);
    return false;
  }
  if (TrimmedBlanks(resultName).empty()) {
    log.AddString("\tError! Compute_Model_Based_Data needs a RESULT_NAME.", LOG_ERROR);
    return true;
  }
  const std::string function = GetValue("FUNCTION");
  // Two cases are caught: a FUNCTION text that maps to 0, and a number that has no type name.
  if (definition.value0 == 0 || SignalTypeName(definition.value0).empty()) {
    log.AddString(function.empty() ? "\tError! Compute_Model_Based_Data needs a FUNCTION."
                                   : "\tError! Unknown FUNCTION " + function + " of Compute_Model_Based_Data.",
                  LOG_ERROR);
    return true;
  }
  const std::string method = GetValue("NORMALIZATION_METHOD");
  if (!method.empty() && !KnownNormalizationWord(method))
    log.AddString("\tWarning! Unknown NORMALIZATION_METHOD " + method + "; DEFAULT_NORMALIZATION is used.", 10);
  ScanReport(*this, log, updateReportDefinitions);
  // One step is built for the whole run and copied into the history of each row computed below.
  CProcessingStep step;
  step.name = ScriptName();
  step.scriptText = GetScriptText();
  log.AddMessageArg(24025, resultName);
  log.AddEntry("\tType :\t " + SignalTypeName(definition.value0), 2);
  if (g_pWorkspaceFileList != nullptr) {
    for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
      const std::string name = g_pWorkspaceFileList->GetSelectedName(i);
      log.AddMessageArg(24000, name);
      ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(name);
      // A selected name that is not found as a motion file is tried as the path of a calibration
      // file before it is passed over.
      if (file == nullptr) file = g_pWorkspaceFileList->FindCalibrationFileByPath(name);
      if (file == nullptr) continue;
      LinkModelBase* model = ModelOfFile(*file);
      if (model == nullptr) {
        log.AddEntry("\tFile skipped, no link model assigned", LOG_INFORMATION);
        continue;
      }
      if (!ComputeLinkModelSignal(*file, *model, resultName, definition, true)) continue;
      CDataTable* table = model->SignalTableFor(file);
      if (table == nullptr) continue;
      CRow* row =
          table->FindSignal(file->GetFileName(), resultName, SignalTypes::LINK_MODEL_BASED, false, "");
      if (row == nullptr) continue;
      row->history.push_back(step);
      // The computation may succeed and still leave each frame missing; this is reported as an
      // error with its likely cause, and the loop goes on to the next file.
      if (!HasValue(row))
        log.AddString("\tError! " + resultName + " has no value in any frame of " + file->GetFileName() + ": " +
                          WhyEmpty(*file, *model, definition, *table) + ".",
                      LOG_ERROR);
    }
  }
  // Runs after the loop, so a row that already carries the new definition is not taken for an
  // outdated one. It also runs when no selected file could be computed.
  PropagateDefinition(log, resultName, definition);
  return true;
}

void CCommandComputeLinkModelBasedSignal::PrepareRealTime() {
  const auto* model =
      g_pWorkspaceModelList != nullptr ? dynamic_cast<const LinkModelBase*>(g_pWorkspaceModelList->currentModel) : nullptr;
  IRealTimeSignals* realTime = kw::workspace::RealTimeSignals();
  if (model == nullptr || realTime == nullptr) return;
  const std::string resultName = GetValue("RESULT_NAME");
  LinkModelSignalDefinition definition;
  if (!ReadDefinition(*this, true, definition)) return;
  // The row built below holds three components per frame, which a nine-value kind would not fit.
  if (ModelSignalComponents(definition.value0) == 9) return;
  // The values of the frame are stored, missing or not: a frame without the pose is a gap.
  std::array<float, 3> values{0.0f, 0.0f, 0.0f};
  if (ComputeLinkModelSignalFrame(*model, definition, values) == 0) values = {-999999.0f, -999999.0f, -999999.0f};
  CDataTable& table = realTime->Table();
  CRow* row = table.FindSignal(kRealTimeFileName, resultName, SignalTypes::LINK_MODEL_BASED, false, "");
  if (row == nullptr) {
    int32_t entry = 0;
    if (!table.FindFileEntry(kRealTimeFileName, entry)) table.AddFileEntry(kRealTimeFileName);
    auto created = std::make_unique<CRow>(kRealTimeFileName, resultName, "", SignalTypes::LINK_MODEL_BASED, 0);
    created->componentsStored = created->componentsUsed = 3;
    // A row that starts late is padded with one missing triple per buffered frame, so the values
    // appended next belong to the live frame: 100 buffered frames give 300 samples. The clamp to 0
    // keeps a negative count from becoming a huge size.
    created->samples.assign(static_cast<size_t>(std::max(realTime->BufferedFrameCount(), 0)) * 3, -999999.0f);
    created->modelSignalDefinition = definition;
    // The table takes over the row when AddSignal succeeds, hence the release afterwards. When it
    // fails, the unique_ptr still owns the row and deletes it.
    if (!table.AddSignal(created.get())) return;
    row = created.release();
  }
  for (const float value : values) realTime->AppendRealTimeSample(*row, value);
}

bool CCommandComputeLinkModelBasedSignal::EditParameters() {
  if (!kw::pipeline::HasCommandDialog<ModelSignalDialogValues>()) return EditParametersAsText();
  ModelSignalDialogValues values;
  values.resultName = GetValue("RESULT_NAME");
  ReadDefinition(*this, false, values.definition);
  // A cancelled dialog returns before any parameter is written.
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  SetParametersFromDefinition(values.definition, values.resultName);
  CProcessingLog log = NewModelLog();
  log.AddString("Validating Link Model Based properties...", LOG_INFORMATION);
  RefreshScriptText();
  // Cleared here because the scan only raises it. An inconsistency opens the results window but
  // does not undo the edit: the method returns true either way.
  inconsistencyFound = false;
  ScanReport(*this, log, false);
  if (inconsistencyFound) ModelResults().ShowModal("Model Based Signals Results", log);
  else log.AddString("... Validation OK", LOG_INFORMATION);
  return true;
}

// Registers the muscle-signal and recalc commands along with this one, so a single call covers the
// group.
void AddModelBasedDataCommandFactories() {
  SetCommandFactory(kComputeModelBasedData, [] { return std::make_unique<CCommandComputeLinkModelBasedSignal>(); });
  AddMuscleSignalCommandFactories();
  AddRecalcCommandFactory();
}

}  // namespace kw::models
