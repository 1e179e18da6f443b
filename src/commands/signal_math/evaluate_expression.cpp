/*
 * Evaluates one expression for each selected file and stores the outcome as a signal or, when the
 * result type is EVENT_LABEL, as event times. Execute settles the type and folder once; then, file
 * by file, it evaluates, logs and either adds events or fills a row, and a new row joins the data
 * table only after the data checks. PrepareRealTime is the live counterpart: it finds or makes a
 * row in the live table and appends one value per component to it. Both put the expression in
 * upper case before evaluating it, and both fall back to DERIVED when the type name gives no type.
 */
#include "commands/signal_math/evaluate_expression.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "numerics/interpolation.h"
#include "workspace/file_list.h"
#include "workspace/real_time_signals.h"

using namespace kw::commands;

CCommandEvaluateExpression::CCommandEvaluateExpression() {
  SetNames({"Evaluate_Expression"});
  Description =
      "Evaluates an expression for signals across frames\nNOTE: Signals should be placed into the expression "
      "in "
      "the form: SIGNAL_TYPE::SIGNAL_FOLDER::SIGNAL_NAME.";
  IsRealTimeCapable = true;
  AddParameter("EXPRESSION", PARAM_TEXT, "", false);
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  AddParameter("RESULT_TYPE", PARAM_TEXT, "DERIVED", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
}

std::unique_ptr<CCommandBase> CCommandEvaluateExpression::CreateInstance() const {
  return std::make_unique<CCommandEvaluateExpression>();
}

bool CCommandEvaluateExpression::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  std::vector<std::string> names;
  properties.GetListValue("RESULT_NAME", names);
  // An empty list passes here, since a missing name is left to the required-parameter check above.
  // Neither check returns early, so one pass can log a missing EXPRESSION and a surplus
  // RESULT_NAME together.
  if (names.size() > 1) {
    log.AddString("\tError! You must specify only one RESULT_NAME for Evaluate_Expression.", LOG_ERROR);
    ok = false;
  }
  return ok;
}

bool CCommandEvaluateExpression::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  const std::string resultName = GetValue("RESULT_NAME");
  const std::string resultFolderText = GetValue("RESULT_FOLDER");
  std::string expression = GetValue("EXPRESSION");
  MakeUpper(expression);
  SignalType type = SignalTypeFromName(GetValue("RESULT_TYPE"));
  if (type <= 0) type = SignalTypes::DERIVED;
  const bool eventLabel = type == SignalTypes::EVENT_LABEL;
  const std::string folder = eventLabel ? std::string() : NormalizeFolderName(resultFolderText);
  // The event names are tested before the file loop, so a refusal ends the command with false
  // before any file's label has changed.
  if (eventLabel && kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), {resultName})) return false;

  // The path the result really takes: every result but an event label is a processed signal, so
  // RESULT_FOLDER=ORIGINAL names the processed folder.
  const std::string storedFolder = eventLabel ? FolderNameFromFlag(false, "") : FolderNameFromFlag(true, folder);
  log.AddString("\tResult=\t" + SignalTypeName(type) + "::" + storedFolder + "::" + resultName, LOG_SEPARATOR);
  if (!eventLabel && folder.empty() && !resultFolderText.empty() && !IsProcessedFolderName(resultFolderText))
    log.AddString("\tInfo! The result is a processed signal: RESULT_FOLDER=" + resultFolderText + " stores it as " +
                      SignalTypeName(type) + "::" + storedFolder + "::" + resultName,
                  LOG_INFORMATION);
  log.AddMessageArgs(24011, "", expression);

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  // A missing list and an empty selection are both only logged: the loop below then runs zero
  // times and the command still returns true.
  if (!files || files->GetSelectedCount() == 0) log.AddMessage(21025);
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    int32_t index = 0;
    // The file may be null for a selected name that is not among the loaded files. The run goes on
    // with the name standing in for the model name, so each later use of the pointer has to be
    // guarded.
    ZIdCapDataFile* file = files->FindSortedName(fileName, index) ? files->FindFile(fileName) : nullptr;
    const std::string modelName = file ? file->GetModelName() : fileName;
    if (file) log.AddMessageArg(24000, fileName);

    // The expression is evaluated before the result row is touched, so that it may read the row.
    bool success = true;
    const CValueData value = EvaluateExpressionWithValues(fileName, modelName, nullptr, expression, &success);
    const std::vector<std::vector<double>> components =
        value.kind == CValueData::kNumber ? value.values : std::vector<std::vector<double>>{};
    // Only the short outcomes are logged here: no components, a single number, or one component
    // without values. A longer result is reported when its row is stored. A failed evaluation
    // skips these messages but not the code below, which then works with whatever components came
    // back.
    if (success) {
      if (components.empty())
        log.AddMessageArg(25079, expression);
      else if (components.size() == 1 && components[0].size() == 1)
        log.AddMessageArgs(24012, "", FormatStdString("%f", components[0][0]));
      else if (components.size() == 1 && components[0].empty())
        log.AddMessage(24062);
    }

    if (eventLabel) {
      // The times go into the file's label through the event commands' operations, which keep the
      // C3D EVENT group in step; the label gets one history entry for the run.
      if (kw::events::RefuseWhileEditorPending(log, false)) return true;
      CRow* label = kw::events::FindEventLabel(fileName, resultName);
      // The sample count before the additions is handed to FinishEventLabel. It is 0 for a label
      // that does not exist yet and is created by the first accepted time.
      const size_t before = label ? label->samples.size() : 0;
      for (const auto& component : components) {
        for (const double t : component) {
          // The marker is tested before the sign, so a missing time is logged as DATA_NOT_FOUND
          // and not as a number. The cast is needed because the marker is a float while the times
          // are doubles.
          if (static_cast<float>(t) == kMissing) {
            log.AddMessageArgs(24037, resultName, "DATA_NOT_FOUND");
          } else if (t < 0) {
            log.AddMessageArgs(24037, resultName, FormatStdString("%f", t));
          } else {
            const float rate = file ? file->GetPointRate() : 1.0f;
            // The time is snapped to the nearest frame, counted from 1, and the event is stored at
            // that frame's time. At 100 frames per second, 0.504 gives 50.4, rounds to 50, becomes
            // frame 51 and is stored as 0.50. Without a file the rate is 1, so 2.4 is stored as
            // 2.0.
            const int32_t frame = RoundHalfAwayD(t * rate) + 1;
            CRow* added = nullptr;
            const int32_t outcome = kw::events::AddEventTimeToNamedLabel(
                fileName, resultName, static_cast<float>(frame - 1) / rate, 0, &added);
            // The pointer is kept only when one was returned, so a time that adds nothing does not
            // lose the label found earlier.
            if (added) label = added;
            if (outcome == 1) {
              log.AddMessageArgs(24035, resultName, FormatStdString("%d", frame));
            } else if (outcome == -1) {
              log.AddMessageArgs(25017, fileName, FormatStdString("%f", t));
            } else {
              log.AddMessageArgs(24036, resultName, FormatStdString("%d", frame));
            }
          }
        }
      }
      if (label) kw::events::FinishEventLabel(*label, before, step);
      continue;
    }

    // The search below uses the probe's own names, and a new row is a copy of the probe, so
    // finding and creating go by the same names.
    CRow probe(fileName, resultName, folder, type, 1);
    CRow* stored =
        g_pDataTable ? g_pDataTable->FindSignal(probe.fileName, probe.signalName, type, true, folder) : nullptr;
    std::unique_ptr<CRow> created;
    if (!stored) created = std::make_unique<CRow>(probe);
    // An existing row is overwritten in place, so pointers to it stay good. A new one belongs to
    // the unique_ptr until the table accepts it.
    CRow& row = stored ? *stored : *created;

    const int32_t count = static_cast<int32_t>(components.size());
    size_t frames = 0;
    for (const auto& component : components) frames = std::max(frames, component.size());
    // Samples lie frame after frame, stride values to a frame. A TARGET frame has five places
    // whatever the expression gives, with the last two filled in below: 100 frames of three
    // components take 500 samples as TARGET and 300 as DERIVED.
    const int32_t stride = type == SignalTypes::TARGET ? 5 : count;
    row.history.clear();
    row.componentsUsed = count;
    row.componentsStored = stride;
    // The row is as long as the longest component. Starting from the missing marker leaves the
    // tail of a shorter component missing instead of zero.
    row.samples.assign(frames * static_cast<size_t>(stride), kMissing);
    bool hasData = false;
    size_t beyond = 0;
    for (int32_t c = 0; c < count; ++c) {
      const auto& component = components[static_cast<size_t>(c)];
      for (size_t f = 0; f < component.size(); ++f) {
        const float v = c < stride ? StoredFloat(component[f], beyond) : static_cast<float>(component[f]);
        // The test against stride keeps a TARGET result with more than five components from
        // writing into the next frame's places.
        if (c < stride) row.samples[f * stride + c] = v;
        hasData = hasData || v != kMissing;
      }
    }
    if (type == SignalTypes::TARGET) {
      for (size_t f = 0; f < frames; ++f) {
        // The fourth place follows X alone: -1 where X is missing, otherwise 0. This loop must
        // come after the copy, because it replaces anything the expression put in the last two
        // places.
        row.samples[f * 5 + 3] = row.samples[f * 5] == kMissing ? -1.0f : 0.0f;
        row.samples[f * 5 + 4] = 0.0f;
      }
    }
    row.rate = value.rate;
    SayBeyondFloat(log, row, beyond);
    // By now a stored row has already lost its old samples and history, so it stays in the table
    // empty. A new row is dropped when created goes out of scope.
    if (!hasData) {
      row.samples.clear();
      log.AddMessageArg(25101, log.FormatSignalPath(SignalTypeName(type), FolderNameFromFlag(true, folder),
                                                    row.signalName));
      continue;
    }
    if (!row.HasValidTargetData()) continue;
    if (row.fileName == "GLOBAL") {
      log.AddMessageArg(24025, log.FormatSignalPath4("GLOBAL", SignalTypeName(type),
                                                     FolderNameFromFlag(true, folder), row.signalName));
    } else {
      log.AddMessageArg(24025, RowPath(log, row));
    }
    row.history.push_back(step);
    if (file) {
      const int32_t rowFrames = row.GetFrameCount();
      // The frame count decides the rate, and value.rate stays when neither length fits. With 500
      // point frames and 10 analog samples per frame, 500 frames take the point rate and 5000 the
      // analog rate. At one sample per frame both lengths agree and the point rate wins.
      if (rowFrames == file->PointFrames()) {
        row.rate = file->GetPointRate();
      } else if (rowFrames == file->PointFrames() * static_cast<int32_t>(file->AnalogSamplesPerFrame())) {
        row.rate = file->GetAnalogRate();
      }
      row.pointRate = file->GetPointRate();
    }
    // Ownership is given up only after AddSignal reports success; otherwise the unique_ptr deletes
    // the row.
    if (created && g_pDataTable && g_pDataTable->AddSignal(created.get())) created.release();
  }
  return true;
}

void CCommandEvaluateExpression::PrepareRealTime() {
  IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
  if (engine == nullptr) return;
  const std::string resultName = GetValue("RESULT_NAME");
  const std::string folderText = GetValue("RESULT_FOLDER");
  std::string expression = GetValue("EXPRESSION");
  if (resultName.empty() || expression.empty()) return;
  MakeUpper(expression);
  SignalType type = SignalTypeFromName(GetValue("RESULT_TYPE"));
  if (type <= 0) type = SignalTypes::DERIVED;
  const bool processed = IsProcessedFolderName(folderText);
  const std::string folder = NormalizeFolderName(folderText);
  CRow* row = engine->Table().FindSignal(kRealTimeFileName, resultName, type, processed, folder);
  // A row is made before the evaluation, three components wide for want of a known width. It is
  // given the real width once the result has components.
  if (row == nullptr) row = kw::workspace::LiveRow(*engine, resultName, type, processed, folder, 3);
  if (row == nullptr) return;
  bool success = true;
  const CValueData value = EvaluateExpressionFromNames(nullptr, expression, kRealTimeFileName, kRealTimeFileName, &success);
  const size_t count = value.kind == CValueData::kNumber ? value.values.size() : 0;
  // The row takes the shape of the result; a result without components leaves it as it is.
  if (count > 0) row = kw::workspace::LiveRow(*engine, resultName, type, processed, folder, static_cast<int32_t>(count));
  // With no buffered frame the row exists in its final shape but receives no sample.
  if (row == nullptr || engine->BufferedFrameCount() == 0) return;
  size_t beyond = 0;  // a live frame's value beyond a float is missing, as in a batch run; not said per frame
  for (int32_t c = 0; c < row->componentsUsed && static_cast<size_t>(c) < count; ++c) {
    const std::vector<double>& component = value.values[static_cast<size_t>(c)];
    // Only the first value of a component is taken. An empty component appends the missing marker,
    // so the components of the row stay equally long.
    engine->AppendRealTimeSample(*row, component.empty() ? kMissing : StoredFloat(component[0], beyond));
  }
}
