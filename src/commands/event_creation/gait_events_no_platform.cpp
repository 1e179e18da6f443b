/*
 * Finds heel strikes from the height of a temporary heel landmark, without force data. Execute
 * adds the landmark to the foot segments and runs other commands by name, so results pass from
 * step to step as signals, metrics and event labels in the data table, not as return values. The
 * order is therefore fixed: maximum height, threshold, crossings, stance minimum, extrema of the
 * derivatives, ChooseHeelStrikes for each file, and last the cleanup. One HeelStrikeNames value
 * ties the steps together, with index 0 for the right foot and 1 for the left.
 */
#include "commands/event_creation/gait_events_no_platform.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/gait_events.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

using kw::events::kNoData;

namespace {

// Both tables are indexed by side and must keep the same order, because sides in Execute,
// HasSegment and the name arrays use the same index.
constexpr const char* kSides[2] = {"R", "L"};
constexpr const char* kFootSegments[2] = {"RFT", "LFT"};

// Builds the list form the commands are given: the pair RHMAX_XXX and LHMAX_XXX becomes
// RHMAX_XXX+LHMAX_XXX. Parallel lists such as SIGNAL_TYPES are then written with one entry per
// name.
std::string Joined(const std::array<std::string, 2>& pair, const std::string& separator = "+") {
  return pair[0] + separator + pair[1];
}

// True when no selected file (nor GLOBAL) holds a signal that the names would make.
bool NamesAreFree(const HeelStrikeNames& names) {
  std::vector<std::string> files = kw::events::SelectedNames();
  // The cleanup in Execute also deletes the maximum and minimum metrics from GLOBAL, so a user's
  // metric of the same name there would be lost if GLOBAL were not searched.
  files.push_back("GLOBAL");
  for (const std::string& file : files) {
    for (int s = 0; s < 2; ++s) {
      // The maximum and minimum names each serve twice, for an event label and for a metric, so
      // they are searched as both kinds. The result label is not searched, because it is the
      // output and may already exist.
      for (const std::string* label :
           {&names.up[s], &names.down[s], &names.maximum[s], &names.minimum[s], &names.second[s], &names.third[s]}) {
        if (kw::events::FindEventLabel(file, *label) != nullptr) return false;
      }
      for (const std::string* metric : {&names.maximum[s], &names.minimum[s], &names.threshold[s]}) {
        if (g_pDataTable->FindSignal(file, *metric, SignalTypes::METRIC, true, "") != nullptr) return false;
      }
      if (g_pDataTable->FindSignal(file, names.heel[s], SignalTypes::LANDMARK, false, "") != nullptr) return false;
    }
  }
  return true;
}

// Tries the plain names first and then adds a counter: RTempHeel_XXX, then RTempHeel_XXX0, then
// RTempHeel_XXX1. One tag serves the temporary names of a set, so a single clash moves the whole
// set on. The loop ends only with a free set, which is what lets the cleanup delete by name
// without taking the user's own signals.
HeelStrikeNames MakeNames(const std::string& resultName) {
  for (int n = -1;; ++n) {
    const std::string tag = n < 0 ? std::string() : std::to_string(n);
    HeelStrikeNames names;
    for (int s = 0; s < 2; ++s) {
      const std::string x = kSides[s];
      names.heel[s] = x + "TempHeel_XXX" + tag;
      names.maximum[s] = x + "HMAX_XXX" + tag;
      names.minimum[s] = x + "HMIN_XXX" + tag;
      names.up[s] = x + "TempUp_XXX" + tag;
      names.down[s] = x + "TempDown_XXX" + tag;
      names.second[s] = x + "HS_XXX2" + tag;
      names.third[s] = x + "HS_XXX3" + tag;
      names.threshold[s] = x + "HThreshold_XXX" + tag;
      // The result carries no tag, since it is the label the user keeps: an EVENT_SUFFIX of _A
      // gives RHS_A and LHS_A.
      names.result[s] = x + resultName;
    }
    if (NamesAreFree(names)) return names;
  }
}

// Component `component` of the file's processed METRIC of that name at frame 1, or the default.
float MetricValue(const std::string& file, const std::string& name, int component, float defaultValue) {
  const CRow* metric = g_pDataTable->FindSignal(file, name, SignalTypes::METRIC, true, "");
  return metric != nullptr ? metric->GetValue(1, component) : defaultValue;
}

// Each file's threshold of the heel's height: 35 % of its maximum height in the file.
void StoreHeelThresholds(const HeelStrikeNames& names, int vertical) {
  for (const std::string& file : kw::events::SelectedNames()) {
    if (kw::events::FindMotionFile(file) == nullptr) continue;
    for (int s = 0; s < 2; ++s) {
      // Without a maximum metric the height 0.1 stands in and the threshold becomes 0.035. A
      // maximum of 0.30 gives 0.105.
      const float maximum = MetricValue(file, names.maximum[s], vertical, 0.1f);
      CRow* row = g_pDataTable->FindSignal(file, names.threshold[s], SignalTypes::METRIC, true, "");
      if (row == nullptr) {
        auto created = std::make_unique<CRow>(file, names.threshold[s], "", SignalTypes::METRIC, 1);
        // The table takes over the row only when the add succeeds, so the pointer is released
        // after that. After a refused add the unique_ptr still owns the row and frees it.
        if (!g_pDataTable->AddSignal(created.get())) continue;
        row = created.release();
      }
      row->componentsStored = row->componentsUsed = 1;
      // The no-data marker is handed on unscaled, because 35 % of it would no longer be recognised
      // as missing.
      row->samples = {maximum == kNoData ? kNoData : 0.35f * maximum};
    }
  }
}

// A missing model list gives null, which the callers treat like a file without a model.
IWorkspaceLinkModel* ModelOf(const ZIdCapDataFile& file) {
  return g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(file.GetModelName()) : nullptr;
}

bool HasSegment(const IWorkspaceLinkModel& model, int side) {
  return model.FindSegmentIndex(kFootSegments[side]) != -1;
}

// A sub-command run by name, or a line in the log when the catalogue has none.
std::unique_ptr<CCommandBase> SubCommand(const std::string& name, CProcessingLog& log) {
  std::unique_ptr<CCommandBase> command = kw::events::CreateCommandByName(name);
  // The caller gets null and has to test for it before setting parameters. Execute goes on without
  // that step, so its cleanup is still reached.
  if (command == nullptr) log.AddString("\tError! The command " + name + " is not available.", LOG_ERROR);
  return command;
}

// Takes the null that SubCommand may return, so call sites that set no parameters need no test of
// their own.
void RunSubCommand(CCommandBase* command, CProcessingLog& log) {
  if (command != nullptr) command->Execute(log, false);
}

}  // namespace

// Works on the labels left by the Event_Maximum runs and takes the i-th times of the three labels
// as candidates for the same stance. With a tolerance of 0.015 and a stance minimum of 0.040, a
// first candidate at height 0.070 is 0.030 above the minimum and is given up; a second at 0.050 is
// only 0.010 above and is chosen.
void ChooseHeelStrikes(ZIdCapDataFile& file, int side, const HeelStrikeNames& names, float tolerance, int vertical) {
  const std::string fileName = file.GetFileName();
  // Without the metric the minimum is 100, so ordinary heights lie far below it, no candidate
  // exceeds the tolerance and the first ones stay.
  const float minimum = MetricValue(fileName, names.minimum[side], vertical, 100.0f);
  const CRow* heel = g_pDataTable->FindSignal(fileName, names.heel[side], SignalTypes::LANDMARK, false, "");
  CRow* first = kw::events::FindEventLabel(fileName, names.result[side]);
  // The second and third labels may be missing, but without the heel signal or the result label
  // there is nothing to compare or to move.
  if (heel == nullptr || first == nullptr) return;
  const CRow* second = kw::events::FindEventLabel(fileName, names.second[side]);
  const CRow* third = kw::events::FindEventLabel(fileName, names.third[side]);
  const std::vector<float> seconds = second ? kw::events::EventTimes(*second) : std::vector<float>{};
  const std::vector<float> thirds = third ? kw::events::EventTimes(*third) : std::vector<float>{};
  auto height = [&](float t) { return heel->GetValue(heel->TimeToFrame(t), vertical); };
  // The loop runs over a copy, because MoveEventTime changes the label itself and index i must
  // keep pointing at the same original candidate.
  const std::vector<float> firsts = kw::events::EventTimes(*first);
  for (size_t i = 0; i < firsts.size(); ++i) {
    // The first candidate stays when it is close enough to the floor, and also when there is no
    // second one to replace it.
    if (!(height(firsts[i]) - minimum > tolerance) || i >= seconds.size()) continue;
    float chosen = firsts[i];
    // The second is taken when it is low enough, or as the last resort when the file has no third
    // label. Otherwise the third is taken without a height test, and if the third label has no
    // i-th time the first candidate stays.
    if (height(seconds[i]) - minimum <= tolerance || third == nullptr) chosen = seconds[i];
    else if (i < thirds.size()) chosen = thirds[i];
    // Through the label operations, so the times stay sorted and the file's events follow.
    if (chosen != firsts[i]) MoveEventTime(*first, firsts[i], chosen);
  }
}

CCommandGaitLabelingNoForcePlatform::CCommandGaitLabelingNoForcePlatform() {
  SetNames({"Automatic_Gait_Events_Without_Using_ForcePlatform"});
  Description =
      "Place an event label at heel strike and toe off using automatic labeling when no force platforms are present.";
  IsHidden = true;
  // The three switches pick the vertical component and start out FALSE, so the direction has to be
  // chosen; CheckParameters reports none or more than one.
  AddParameter("SELECT_X", PARAM_SWITCH, "FALSE", true);
  AddParameter("SELECT_Y", PARAM_SWITCH, "FALSE", true);
  AddParameter("SELECT_Z", PARAM_SWITCH, "FALSE", true);
  AddParameter("EVENT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("HS_HEIGHT_TOLERANCE", PARAM_REAL, "0.015", true);
  AddParameter("RANGE_START", PARAM_TEXT, "", true);
  AddParameter("RANGE_END", PARAM_TEXT, "", true);
  // A negative tolerance would reject even a heel exactly at its stance minimum, since a
  // difference of 0 is already more than the limit.
  DescribeNumber("HS_HEIGHT_TOLERANCE", kw::pipeline::RealNumber().AtLeast(0));
}

bool CCommandGaitLabelingNoForcePlatform::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckGravityDirection(
      properties, log,
      "\tError! Either X, Y or Z force plate gravity directional component must be selected for "
      "Automatic_Gait_Events processing!",
      "\tError! Only one gravity directional component may be selected for Automatic_Gait_Events processing!");
}

bool CCommandGaitLabelingNoForcePlatform::EditParameters() {
  // The dialog works on a separate set of values read from the command, and
  // ApplyGaitLabelsDialogValues is handed over to write them back.
  return kw::events::EditThroughDialog<GaitLabelsDialogValues, CCommandBase>(
      *this, ReadGaitLabelsDialogValues(*this, false), ApplyGaitLabelsDialogValues);
}

bool CCommandGaitLabelingNoForcePlatform::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;
  // Z is what remains when neither X nor Y is set. The number is the component index used for
  // metrics and heel heights, while the commands below get the same choice as three switches.
  const int vertical = GetBoolValue("SELECT_X") ? 0 : (GetBoolValue("SELECT_Y") ? 1 : 2);
  const float tolerance = GetDoubleValue("HS_HEIGHT_TOLERANCE");
  const std::string rangeStart = GetValue("RANGE_START"), rangeEnd = GetValue("RANGE_END");
  const HeelStrikeNames names = MakeNames("HS" + GetValue("EVENT_SUFFIX"));

  // The models of the selected files that have a foot segment, each once.
  std::vector<IWorkspaceLinkModel*> models;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, fileName);
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    IWorkspaceLinkModel* model = file != nullptr ? ModelOf(*file) : nullptr;
    if (model == nullptr || (!HasSegment(*model, 0) && !HasSegment(*model, 1))) continue;
    // Several files can share one model. Listing it once, by name without regard to case, keeps
    // the landmark from being added to it again for each file.
    const bool listed = std::any_of(models.begin(), models.end(), [&](IWorkspaceLinkModel* m) {
      return CompareNoCase(m->GetName(), model->GetName()) == 0;
    });
    if (!listed) models.push_back(model);
  }
  // Each side takes part when some model has its foot; the files of the others lack its heel.
  bool sides[2] = {false, false};
  // These flags cover the whole selection, not one file: a model with only RFT and another with
  // only LFT set both. The loop over the files near the end therefore asks each file's own model
  // again.
  for (IWorkspaceLinkModel* model : models)
    for (int s = 0; s < 2; ++s) sides[s] = sides[s] || HasSegment(*model, s);

  std::unique_ptr<CCommandBase> landmark = SubCommand("Add_Landmark", log);
  if (landmark != nullptr) {
    // These settings hold for both feet and all models, so they are set once; only the landmark
    // name and the segment change inside the loop.
    kw::events::SetParameterBool(*landmark, "USER_GENERATED", true);
    kw::events::SetParameterBool(*landmark, "USE_TARGETS", false);
    landmark->SetValue("TARGET_TYPES", "");
    landmark->SetValue("TARGET_NAMES", "");
    kw::events::SetParameterBool(*landmark, "USE_PERCENTAGE", true);
    kw::events::SetParameterBool(*landmark, "CALIBRATION_ONLY", false);
    kw::events::SetDoubleValue(*landmark, "MCSX", 0.0);
    kw::events::SetDoubleValue(*landmark, "MCSY", -1.8);
    kw::events::SetDoubleValue(*landmark, "MCSZ", 0.0);
  }
  for (IWorkspaceLinkModel* model : models) {
    // No parameter set here names a model, so the current model is switched before Add_Landmark
    // runs.
    if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = model;
    for (int s = 0; s < 2 && landmark != nullptr; ++s) {
      if (!HasSegment(*model, s)) continue;
      landmark->SetValue("LANDMARK_NAME", names.heel[s]);
      landmark->SetValue("SEGMENT_NAME", kFootSegments[s]);
      RunSubCommand(landmark.get(), log);
    }
    // The later commands read the heel as a signal of each file, so the model is rebuilt with its
    // new landmarks and the assigned files are recomputed before any metric is asked for.
    model->BuildModel(log);
    model->RecomputeAssignedFiles(log);
  }

  std::unique_ptr<CCommandBase> metric = SubCommand("Generate_Metric", log);
  // Serves both the maximum and the stance minimum with one command object, so the process, name
  // and range are set anew on each call.
  auto heightMetric = [&](int s, const char* process, const std::string& name, const std::string& from,
                          const std::string& to) {
    if (metric == nullptr) return;
    metric->SetValue("SIGNAL_NAMES", names.heel[s]);
    metric->SetValue("SIGNAL_TYPES", "Landmark");
    metric->SetValue("PROCESSED", "ORIGINAL");
    metric->SetValue("METRIC_PROCESS", process);
    metric->SetValue("METRIC_NAME", name);
    kw::events::SetParameterBool(*metric, "APPEND_SUFFIX", false);
    metric->SetValue("RANGE_START", from);
    metric->SetValue("RANGE_END", to);
    RunSubCommand(metric.get(), log);
  };
  // The maxima come first because StoreHeelThresholds reads them from the table to form each
  // file's threshold.
  for (int s = 0; s < 2; ++s) heightMetric(s, "MAXIMUM", names.maximum[s], rangeStart, rangeEnd);
  StoreHeelThresholds(names, vertical);

  // The heels' second derivative goes to "SECOND DERIVATIVE", the third to "THIRD DERIVATIVE",
  // straight from the commands, so no other signal's folder is renamed.
  std::unique_ptr<CCommandBase> lowpass = SubCommand("Lowpass_Filter", log);
  std::unique_ptr<CCommandBase> second = SubCommand("Second_Derivative", log);
  std::unique_ptr<CCommandBase> first = SubCommand("First_Derivative", log);
  auto heels = [&](CCommandBase* command, const std::string& folders) {
    if (command == nullptr) return;
    command->SetValue("SIGNAL_NAMES", Joined(names.heel));
    command->SetValue("SIGNAL_TYPES", "Landmark+Landmark");
    command->SetValue("PROCESSED", folders);
  };
  // Starts from the ORIGINAL heels each time, so a second call does not filter data that has
  // already been filtered or differentiated.
  auto filter = [&] {
    heels(lowpass.get(), "ORIGINAL+ORIGINAL");
    if (lowpass != nullptr) {
      lowpass->SetValue("NUM_REFLECTED", "20");
      lowpass->SetValue("FREQUENCY_CUTOFF", "6.0");
    }
    RunSubCommand(lowpass.get(), log);
  };
  auto derivative = [&](CCommandBase* command, const std::string& resultFolder) {
    heels(command, "PROCESSED+PROCESSED");
    if (command != nullptr) command->SetValue("RESULT_FOLDER", resultFolder);
    RunSubCommand(command, log);
  };
  filter();
  // This result keeps a folder of its own, because the peak search further down needs it after
  // PROCESSED has been overwritten.
  derivative(second.get(), "SECOND DERIVATIVE");
  filter();
  // Here the second derivative goes back into PROCESSED, since derivative reads its input there;
  // the first derivative of it on the next line is then the third derivative of the height.
  derivative(second.get(), "PROCESSED");
  derivative(first.get(), "THIRD DERIVATIVE");

  const std::string x = GetBoolValue("SELECT_X") ? "TRUE" : "FALSE";
  const std::string y = GetBoolValue("SELECT_Y") ? "TRUE" : "FALSE";
  const std::string z = GetBoolValue("SELECT_Z") ? "TRUE" : "FALSE";
  auto components = [&](CCommandBase& command, const std::string& folder) {
    command.SetValue("SIGNAL_TYPES", "LANDMARK");
    command.SetValue("SIGNAL_FOLDER", folder);
    command.SetValue("SELECT_X", x);
    command.SetValue("SELECT_Y", y);
    command.SetValue("SELECT_Z", z);
  };
  std::unique_ptr<CCommandBase> threshold = SubCommand("Event_Threshold", log);
  if (threshold != nullptr) {
    components(*threshold, "ORIGINAL");
    kw::events::SetParameterInt(*threshold, "RADIUS", 3);
    kw::events::SetParameterBool(*threshold, "ENSURE_RANGE_FRAMES_BEFORE_THRESHOLD_CROSSING", true);
    kw::events::SetParameterBool(*threshold, "ENSURE_RANGE_FRAMES_AFTER_THRESHOLD_CROSSING", true);
    threshold->SetValue("START_AT_EVENT", rangeStart);
    threshold->SetValue("END_AT_EVENT", rangeEnd);
    kw::events::SetParameterInt(*threshold, "EVENT_INSTANCE", 0);
    // The rising crossings become the up events and the falling ones the down events, the latter
    // shifted by one frame with the offset -1. From down to up the heel is below its threshold,
    // which is the stance range used by the later searches.
    for (const auto& [offset, ascending, events] :
         {std::tuple{0, true, &names.up}, std::tuple{-1, false, &names.down}}) {
      kw::events::SetParameterInt(*threshold, "FRAME_OFFSET", offset);
      kw::events::SetParameterBool(*threshold, "ASCENDING", ascending);
      kw::events::SetParameterBool(*threshold, "DESCENDING", !ascending);
      for (int s = 0; s < 2; ++s) {
        if (!sides[s]) continue;
        threshold->SetValue("THRESHOLD", names.threshold[s]);  // the file's own METRIC
        threshold->SetValue("SIGNAL_NAMES", names.heel[s]);
        threshold->SetValue("EVENT_NAME", (*events)[s]);
        RunSubCommand(threshold.get(), log);
      }
    }
  }
  std::unique_ptr<CCommandBase> highest = SubCommand("Event_Global_Maximum", log);
  for (int s = 0; s < 2 && highest != nullptr; ++s) {
    if (!sides[s]) continue;
    components(*highest, "ORIGINAL");
    highest->SetValue("SIGNAL_NAMES", names.heel[s]);
    highest->SetValue("EVENT_NAME", names.maximum[s]);
    highest->SetValue("START_AT_EVENT", names.up[s]);
    highest->SetValue("END_AT_EVENT", names.down[s]);
    RunSubCommand(highest.get(), log);
  }
  // The minimum is taken from down to up, so this has to wait until the threshold command has
  // placed both events.
  for (int s = 0; s < 2; ++s) heightMetric(s, "MINIMUM", names.minimum[s], names.down[s], names.up[s]);
  // Marks the first minimum of the third derivative in each stance. The peak search starts at this
  // event, which shares its name with the minimum height metric but is a label.
  std::unique_ptr<CCommandBase> jerk = SubCommand("Event_Minimum", log);
  for (int s = 0; s < 2 && jerk != nullptr; ++s) {
    if (!sides[s]) continue;
    components(*jerk, "THIRD DERIVATIVE");
    kw::events::SetParameterInt(*jerk, "RADIUS", 3);
    kw::events::SetParameterInt(*jerk, "EVENT_INSTANCE", 1);
    jerk->SetValue("SIGNAL_NAMES", names.heel[s]);
    jerk->SetValue("EVENT_NAME", names.minimum[s]);
    jerk->SetValue("START_AT_EVENT", names.down[s]);
    jerk->SetValue("END_AT_EVENT", names.up[s]);
    RunSubCommand(jerk.get(), log);
  }
  std::unique_ptr<CCommandBase> peaks = SubCommand("Event_Maximum", log);
  // One pass for each of the first three acceleration peaks between that minimum and the up event.
  // Sides that no model has are skipped.
  for (int instance = 1; instance <= 3 && peaks != nullptr; ++instance) {
    for (int s = 0; s < 2; ++s) {
      if (!sides[s]) continue;
      components(*peaks, "SECOND DERIVATIVE");
      kw::events::SetParameterInt(*peaks, "RADIUS", 3);
      peaks->SetValue("SIGNAL_NAMES", names.heel[s]);
      peaks->SetValue("START_AT_EVENT", names.minimum[s]);
      peaks->SetValue("END_AT_EVENT", names.up[s]);
      kw::events::SetParameterInt(*peaks, "EVENT_INSTANCE", instance);
      // The first peak goes straight into the user's label, so it stands as the heel strike unless
      // ChooseHeelStrikes moves it. The other two go to temporary labels.
      peaks->SetValue("EVENT_NAME", instance == 1 ? names.result[s] : (instance == 2 ? names.second[s] : names.third[s]));
      RunSubCommand(peaks.get(), log);
    }
  }

  for (const std::string& fileName : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, fileName);
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    if (file == nullptr) continue;
    g_pWorkspaceFileList->SetActiveFile(file);
    IWorkspaceLinkModel* model = ModelOf(*file);
    const bool right = model != nullptr && HasSegment(*model, 0);
    const bool left = model != nullptr && HasSegment(*model, 1);
    // A file whose model has neither foot is reported and passed over; the other files go on.
    if (!right && !left) {
      log.AddString(g_pTextCatalogue != nullptr ? g_pTextCatalogue->FormatText1(25015, fileName) : std::string(),
                    LOG_INFORMATION);
      continue;
    }
    if (right) ChooseHeelStrikes(*file, 0, names, tolerance, vertical);
    if (left) ChooseHeelStrikes(*file, 1, names, tolerance, vertical);
    log.AddMessageArg(24123, right && left ? "Left and Right Foot" : (right ? "Right Foot" : "Left Foot"));
  }

  // Every temporary event, metric, heel signal and landmark goes.
  if (std::unique_ptr<CCommandBase> remove = SubCommand("Event_Delete", log)) {
    for (int s = 0; s < 2; ++s) {
      remove->SetValue("EVENT_NAME", names.up[s] + "+" + names.down[s] + "+" + names.maximum[s] + "+" +
                                         names.minimum[s] + "+" + names.second[s] + "+" + names.third[s]);
      RunSubCommand(remove.get(), log);
    }
  }
  std::unique_ptr<CCommandBase> metrics = SubCommand("Remove_Signals", log);
  if (metrics != nullptr) {
    // Three pairs make six names, so the types and folders below need six entries each, in the
    // same order.
    metrics->SetValue("SIGNAL_NAMES", Joined(names.maximum) + "+" + Joined(names.minimum) + "+" + Joined(names.threshold));
    metrics->SetValue("SIGNAL_TYPES", "Metric+Metric+Metric+Metric+Metric+Metric");
    metrics->SetValue("PROCESSED", "Processed+Processed+Processed+Processed+Processed+Processed");
    RunSubCommand(metrics.get(), log);
  }
  // GLOBAL is cleared separately for the two metrics made by Generate_Metric. The thresholds need
  // no such step, because StoreHeelThresholds writes them only to the selected files.
  for (int s = 0; s < 2; ++s) {
    for (const std::string* name : {&names.maximum[s], &names.minimum[s]})
      g_pDataTable->DeleteSignal(*name, SignalTypes::METRIC, "GLOBAL", true, "");
  }
  std::unique_ptr<CCommandBase> heelSignals = SubCommand("Remove_Signals", log);
  // The heels were read from or written to each of these four folders, so one run is needed for
  // each.
  for (const char* folders :
       {"ORIGINAL+ORIGINAL", "PROCESSED+PROCESSED", "SECOND DERIVATIVE+SECOND DERIVATIVE",
        "THIRD DERIVATIVE+THIRD DERIVATIVE"}) {
    if (heelSignals == nullptr) break;
    heelSignals->SetValue("SIGNAL_NAMES", Joined(names.heel));
    heelSignals->SetValue("SIGNAL_TYPES", "Landmark+Landmark");
    heelSignals->SetValue("PROCESSED", folders);
    RunSubCommand(heelSignals.get(), log);
  }
  for (IWorkspaceLinkModel* model : models) {
    bool removed = false;
    // The call stands before the || on purpose: with removed first, a removed right heel would
    // short-circuit the test and leave the left landmark in the model.
    for (int s = 0; s < 2; ++s) removed = model->RemoveLandmark(names.heel[s]) || removed;
    if (removed) model->BuildModel(log);
  }
  // The editor is refreshed once, after the labels have been both placed and deleted.
  kw::events::EventEditorState().Refresh();
  return true;
}
