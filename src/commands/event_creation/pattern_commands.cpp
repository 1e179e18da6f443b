/*
 * Places events where a signal matches a target pattern, taken either from a pattern file or from
 * a signal around one of its events. Both commands check their parameters with the same helper,
 * fill a settings record and pass it to one matching loop over files and signals. That loop either
 * uses one pattern for the whole run or looks the pattern up again for each signal in its own
 * file. The remaining functions move parameter values between the commands and their dialogs.
 */
#include "commands/event_creation/pattern_commands.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/target_patterns.h"
#include "core/refusal_line.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/result_signals.h"

namespace {

// The last argument of AddAliasedParameter marks a parameter as optional, so required is inverted
// here. The folder is optional in either case and falls back to ORIGINAL.
void AddSignalSelectionParameters(CCommandProperties& properties, bool required) {
  properties.AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, !required);
  properties.AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, !required);
  properties.AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
}

// All three components are off by default, so a script must switch on at least one or
// CheckPatternParameters rejects it.
void AddComponentParameters(CCommandProperties& properties) {
  properties.AddParameter("SELECT_X", PARAM_SWITCH, "FALSE", true);
  properties.AddParameter("SELECT_Y", PARAM_SWITCH, "FALSE", true);
  properties.AddParameter("SELECT_Z", PARAM_SWITCH, "FALSE", true);
}

// The checks both commands share; every one runs.
bool CheckPatternParameters(CCommandProperties& properties, CProcessingLog& log, const CCommandBase& command,
                            const char* componentError) {
  // The result is carried on in ok instead of returning at the first failure, so one run shows the
  // user all the problems.
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, command);
  if (!properties.GetBoolValue("SELECT_X") && !properties.GetBoolValue("SELECT_Y") &&
      !properties.GetBoolValue("SELECT_Z")) {
    log.AddString(componentError, LOG_INFORMATION);
    ok = false;
  }
  const float tolerance = properties.GetDoubleValue("TOLERANCE");
  // Both bounds are excluded: 0 and 100 are refused, though the number description of TOLERANCE
  // admits 0. Written as a negated range, the test also refuses NaN, which a pair of direct
  // comparisons would let through.
  if (!(tolerance > 0.0f && tolerance < 100.0f)) {
    log.AddString("\tError! TOLERANCE must be greater than 0.0 and less than 100.0!", LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

// True, with an Error! line, when the pattern found for the file's events is a signal of GLOBAL,
// which has no time of the file to take the pattern event's frame by.
bool RefusedGlobalPattern(const EventCommandSettings& settings, const std::string& fileName, CProcessingLog& log) {
  // No row means that there is no pattern to judge, which is not a refusal.
  if (settings.patternRow == nullptr) return false;
  const std::string path =
      log.FormatSignalPath(SignalTypeName(settings.patternType),
                           FolderNameFromFlag(settings.patternProcessed, settings.patternFolder), settings.patternSignal);
  const std::string refusal = kw::events::GlobalSignalRefusal(*settings.patternRow, path, fileName);
  // An empty text from GlobalSignalRefusal means that the pattern may be used.
  if (refusal.empty()) return false;
  kw::core::LogRefusal(log, refusal + "; no pattern was taken from it for " + fileName + ".");
  return true;
}

// Runs the matching of every resolved signal of every selected file into the event label; false
// at a GLOBAL name. patternPerFile clears the pattern before each signal, so that each file's own
// pattern signal and event are used.
bool MatchSelectedSignals(CCommandBase& command, EventCommandSettings& settings, bool patternPerFile,
                          CProcessingLog& log) {
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(command, log);
  // One processing step describes the whole run and is given to each label that is finished below.
  const CProcessingStep step = kw::events::MakeProcessingStep(command);
  bool unusable = false, refused = false;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, fileName);
    if (kw::events::IsGlobalName(fileName)) {
      log.AddMessage(25038);
      return false;
    }
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* signal = kw::events::FindSearchedSignal(fileName, k, signals, log, refused);
      if (signal == nullptr) continue;
      // The settings belong to the caller and are changed here for each signal. Without the reset,
      // a failed lookup could leave the previous file's pattern in place.
      if (patternPerFile) {
        settings.patternRow = nullptr;
        // A pattern or pattern event the file lacks is left to the matching, which then places
        // nothing: no row of the lookup is kept to match by another file's event frame.
        if (!LookUpTargetPattern(settings, fileName)) {
          settings.patternRow = nullptr;
        } else if (RefusedGlobalPattern(settings, fileName, log)) {
          // Only this signal is skipped; the others are still matched, and the command returns
          // false at the end. The label is created further down, so a refused pattern leaves no
          // empty label behind.
          refused = true;
          continue;
        }
      }
      CRow* label = kw::events::FindOrAddEventLabel(fileName, settings.eventName);
      if (label == nullptr) continue;
      // The count before matching lets FinishEventLabel tell whether this run added events to a
      // label that may already have held some.
      const size_t before = label->samples.size();
      const bool usable = MatchTargetPattern(*label, settings, *signal);
      // Only a pattern shared by all files counts as unusable. With a pattern per file, a file
      // without one is an expected case and gives no warning.
      unusable = unusable || (!usable && !patternPerFile);
      kw::events::FinishEventLabel(*label, before, step);
    }
  }
  // Logged once after the loop, since the same shared pattern would otherwise bring the warning
  // for each signal of each file.
  if (unusable) log.AddString("\tWarning! The pattern holds missing samples; nothing was matched.", LOG_WARNING);
  kw::events::EventEditorState().Refresh();
  return !refused;
}

void ReadComponents(const CCommandBase& command, EventCommandSettings& settings) {
  settings.componentX = command.GetBoolValue("SELECT_X");
  settings.componentY = command.GetBoolValue("SELECT_Y");
  settings.componentZ = command.GetBoolValue("SELECT_Z");
}

std::string FlagText(bool on) { return on ? "TRUE" : "FALSE"; }

}  // namespace

// ============================== Event_TPR_File ==============================

CCommandEventTPRFile::CCommandEventTPRFile() {
  SetNames({"Event_TPR_File", "TPR_File"});
  Description = "Place an event label using Target Pattern Recognition (TPR) based upon a pattern stored in a file.";
  AddSignalSelectionParameters(*this, false);
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddComponentParameters(*this);
  AddParameter("FILE_NAME", PARAM_TEXT, "", false);
  AddParameter("TOLERANCE", PARAM_REAL, "20.0", true);
  DescribeNumber("TOLERANCE", kw::pipeline::RealNumber().AtLeast(0));
}

bool CCommandEventTPRFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckPatternParameters(properties, log, *this, "\tError! Either X, Y or Z must be selected for TPRFile processing!");
}

bool CCommandEventTPRFile::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadTPRFileDialogValues(*this), ApplyTPRFileDialogValues);
}

bool CCommandEventTPRFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), {GetValue("EVENT_NAME")})) return false;
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;
  EventCommandSettings settings;
  settings.commandName = "Event_TPR_File";
  settings.eventName = GetValue("EVENT_NAME");
  ReadComponents(*this, settings);
  settings.patternTolerance = GetDoubleValue("TOLERANCE");
  const std::string path = GetValue("FILE_NAME");
  std::string reason;
  // The row is owned here, while the settings hold only a plain pointer to it. It must stay alive
  // until MatchSelectedSignals returns.
  const std::unique_ptr<CRow> pattern = ReadTargetPatternFile(path, &reason);
  if (pattern == nullptr) {
    log.AddString("\tError! The target pattern file " + path + " cannot be used: " + reason + ".", LOG_ERROR);
    return false;
  }
  const int32_t frames = pattern->GetFrameCount();
  settings.patternRow = pattern.get();
  // The event sits on the middle frame, counted from 1. A pattern of 15 frames gives radius 7 and
  // event frame 8, so the window runs from frame 1 to frame 15.
  settings.patternRadius = frames / 2;
  settings.eventFrame = frames / 2 + 1;
  // The false keeps this one pattern for all files; true would clear it and look for a pattern
  // signal that this command never names.
  return MatchSelectedSignals(*this, settings, false, log);
}

TPRFileDialogValues ReadTPRFileDialogValues(const CCommandEventTPRFile& command) {
  TPRFileDialogValues values;
  values.eventName = command.GetValue("EVENT_NAME");
  values.selectX = command.GetBoolValue("SELECT_X");
  values.selectY = command.GetBoolValue("SELECT_Y");
  values.selectZ = command.GetBoolValue("SELECT_Z");
  values.fileName = command.GetValue("FILE_NAME");
  values.tolerance = command.GetDoubleValue("TOLERANCE");
  return values;
}

// Counterpart of ReadTPRFileDialogValues. The signal selection is not part of the dialog values,
// so it is left as it was.
void ApplyTPRFileDialogValues(CCommandEventTPRFile& command, const TPRFileDialogValues& values) {
  command.SetValue("EVENT_NAME", values.eventName);
  command.SetValue("SELECT_X", FlagText(values.selectX));
  command.SetValue("SELECT_Y", FlagText(values.selectY));
  command.SetValue("SELECT_Z", FlagText(values.selectZ));
  command.SetValue("FILE_NAME", values.fileName);
  kw::events::SetDoubleValue(command, "TOLERANCE", values.tolerance);
  command.RefreshScriptText();
}

// ============================== Event_TPR_Signal ==============================

CCommandEventTPRSignal::CCommandEventTPRSignal() {
  SetNames({"Event_TPR_Signal", "TPR_Signal"});
  Description = "Place an event label using Target Pattern Recognition (TPR) based upon a selected signal.";
  // The pattern file is optional: left empty, each file is matched against its own pattern signal.
  AddParameter("PATTERN_FILE", PARAM_TEXT, "", true);
  AddParameter("PATTERN_TYPE", PARAM_TEXT, "", true);
  AddParameter("PATTERN_SIGNAL", PARAM_TEXT, "", true);
  AddAliasedParameter({"PATTERN_FOLDER", "PATTERN_PROCESSED"}, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("PATTERN_EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("PATTERN_EVENT_INSTANCE", PARAM_INT, "1", true);
  AddComponentParameters(*this);
  // TPR_WINDOW and TPR_RADIUS name one parameter. Execute and the dialog functions use the second
  // name, so the alias cannot be dropped without changing them.
  AddAliasedParameter({"TPR_WINDOW", "TPR_RADIUS"}, "7", PARAM_INT, true);
  AddParameter("TOLERANCE", PARAM_REAL, "20.0", true);
  AddSignalSelectionParameters(*this, true);
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  DescribeNumber("TOLERANCE", kw::pipeline::RealNumber().AtLeast(0));
  DescribeNumber("TPR_WINDOW", kw::pipeline::WholeNumber().AtLeast(0));
}

bool CCommandEventTPRSignal::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckPatternParameters(properties, log, *this, "\tError! Either X, Y or Z must be selected for TPR processing!");
  // Instances count from 1. The check follows the shared ones and adds to their result, so its
  // message appears along with theirs.
  if (properties.GetIntValue("PATTERN_EVENT_INSTANCE") < 1) {
    log.AddString("\tError! PATTERN_EVENT_INSTANCE must be 1 or more!", LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

bool CCommandEventTPRSignal::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadTPRSignalDialogValues(*this), ApplyTPRSignalDialogValues);
}

bool CCommandEventTPRSignal::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), {GetValue("EVENT_NAME")})) return false;
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;
  EventCommandSettings settings;
  settings.commandName = "Event_TPR_Signal";
  settings.eventName = GetValue("EVENT_NAME");
  ReadComponents(*this, settings);
  settings.patternTolerance = GetDoubleValue("TOLERANCE");
  const std::string patternFile = GetValue("PATTERN_FILE");
  if (!patternFile.empty()) {
    std::vector<std::string> matches;
    ExpandFileNamesMotion(patternFile, matches);
    // The name may expand to several open files, of which the first is used. The text "Rotate
    // Through Active Files" is not an error when it matches nothing: patternFile then stays empty,
    // just as when the parameter is not given.
    if (!matches.empty()) {
      settings.patternFile = matches.front();
    } else if (patternFile != "Rotate Through Active Files") {
      log.AddString("\tError! Pattern_File did not exist", LOG_INFORMATION);
      return false;
    }
  }
  const std::string folder = GetValue("PATTERN_FOLDER");
  settings.patternSignal = GetValue("PATTERN_SIGNAL");
  settings.patternType = SignalTypeFromName(GetValue("PATTERN_TYPE"));
  // The flag is derived first, because the folder name stored on the next line depends on it.
  settings.patternProcessed = IsProcessedFolderName(folder);
  settings.patternFolder = NormalizeFolderName(FolderNameFromFlag(settings.patternProcessed, folder));
  settings.patternEventName = GetValue("PATTERN_EVENT_NAME");
  settings.patternEventInstance = GetIntValue("PATTERN_EVENT_INSTANCE");
  settings.patternRadius = GetIntValue("TPR_RADIUS");
  // From here on, an empty patternFile is what selects a pattern per file.
  const bool fixed = !settings.patternFile.empty();
  if (fixed) {
    // The fixed pattern and its event are looked up once, in the pattern file.
    if (!LookUpTargetPattern(settings, settings.patternFile)) {
      log.AddMessage(24073);
      return false;
    }
    if (RefusedGlobalPattern(settings, settings.patternFile, log)) return false;
  }
  log.AddMessageArg(24252, settings.patternFile);
  // With a fixed pattern the row and event frame found above are used for all files; otherwise the
  // loop looks them up itself.
  return MatchSelectedSignals(*this, settings, !fixed, log);
}

// The pattern type travels as an enumeration value and is turned back into its name by
// ApplyTPRSignalDialogValues.
TPRSignalDialogValues ReadTPRSignalDialogValues(const CCommandEventTPRSignal& command) {
  TPRSignalDialogValues values;
  values.eventName = command.GetValue("EVENT_NAME");
  values.selectX = command.GetBoolValue("SELECT_X");
  values.selectY = command.GetBoolValue("SELECT_Y");
  values.selectZ = command.GetBoolValue("SELECT_Z");
  values.radius = command.GetIntValue("TPR_RADIUS");
  values.tolerance = command.GetDoubleValue("TOLERANCE");
  values.patternFile = command.GetValue("PATTERN_FILE");
  values.patternFolder = CanonicalFolderName(command.GetValue("PATTERN_FOLDER"));
  values.patternSignal = command.GetValue("PATTERN_SIGNAL");
  values.patternEventName = command.GetValue("PATTERN_EVENT_NAME");
  values.patternType = SignalTypeFromName(command.GetValue("PATTERN_TYPE"));
  return values;
}

// PATTERN_EVENT_INSTANCE and the searched signals are not written here, so an edit through the
// dialog leaves the values from the script in force.
void ApplyTPRSignalDialogValues(CCommandEventTPRSignal& command, const TPRSignalDialogValues& values) {
  command.SetValue("EVENT_NAME", values.eventName);
  command.SetValue("SELECT_X", FlagText(values.selectX));
  command.SetValue("SELECT_Y", FlagText(values.selectY));
  command.SetValue("SELECT_Z", FlagText(values.selectZ));
  command.SetIntListValue("TPR_RADIUS", {values.radius});
  kw::events::SetDoubleValue(command, "TOLERANCE", values.tolerance);
  command.SetValue("PATTERN_FILE", values.patternFile);
  command.SetValue("PATTERN_FOLDER", values.patternFolder);
  command.SetValue("PATTERN_SIGNAL", values.patternSignal);
  command.SetValue("PATTERN_EVENT_NAME", values.patternEventName);
  command.SetValue("PATTERN_TYPE", SignalTypeName(values.patternType));
  command.RefreshScriptText();
}
