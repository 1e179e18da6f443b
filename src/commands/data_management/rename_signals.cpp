#include "commands/data_management/rename_signals.h"

#include <algorithm>
#include <vector>

#include "commands/data_management/folder_commands.h"
#include "commands/event_creation/event_labels.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/refusal_line.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/signal_renames.h"
#include "workspace/workspace_model.h"

using kw::pipeline::EqualsNoCase;

namespace {

std::vector<std::string> RenameFileList(const CCommandBase& command) {
  std::vector<std::string> names;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return names;
  const bool calibration = command.GetBoolValue("INCLUDE_CALFILE");
  std::vector<std::string> patterns;
  command.GetListValue("FILE_NAME", patterns);
  if (!patterns.empty()) {
    if (calibration)
      ExpandFileNameListBoth(patterns, names);
    else
      ExpandFileNameListMotion(patterns, names);
    // GLOBAL is no motion file, but its entry of the signal table can be named.
    for (const std::string& pattern : patterns) {
      if (EqualsNoCase(pattern, "GLOBAL")) names.push_back("GLOBAL");
    }
    return names;
  }
  for (int32_t i = 0; i < files->GetSelectedCount(); ++i) names.push_back(files->GetSelectedName(i));
  if (calibration) {
    const int32_t count = files->CountSelectedCalibrationFiles();
    for (int32_t k = 0; k < count; ++k) {
      if (ZIdCapDataFile* file = files->GetSelectedCalibrationFile(k)) names.push_back(file->GetFileName());
    }
  }
  return names;
}

// The calibration file the name stands for, or null when it names none.
ZIdCapDataFile* CalibrationFileNamed(const std::string& name) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || EqualsNoCase(name, "GLOBAL")) return nullptr;
  ZIdCapDataFile* file = nullptr;
  int32_t index = 0;
  if (files->FindSortedName(name, index)) file = files->GetRegisteredFileAt(index);
  if (file == nullptr) file = files->FindCalibrationFileByPath(name);
  return file != nullptr && IsCalibrationFile(file) ? file : nullptr;
}

}  // namespace

CCommandRenameSignal::CCommandRenameSignal() {
  SetNames({"Rename_Signals"});
  Description = "Renames the specified signals.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("NEW_SIGNAL_NAME", PARAM_TEXT, "", false);
  AddParameter("APPEND_TO_OLD_SIGNAL_NAME", PARAM_SWITCH, "FALSE", true);
  AddParameter("INCLUDE_CALFILE", PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandRenameSignal::CreateInstance() const {
  return std::make_unique<CCommandRenameSignal>();
}

bool CCommandRenameSignal::Execute(CProcessingLog& log, bool) {
  const std::vector<std::string> fileList = RenameFileList(*this);
  if (fileList.empty()) {
    if (!log.IsOff()) log.AddMessage(21025);
    return true;
  }
  std::string text = GetScriptText();
  ParseCommandText(text, *this);
  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);
  std::vector<std::string> newNames;
  GetListValue("NEW_SIGNAL_NAME", newNames);
  const bool append = GetBoolValue("APPEND_TO_OLD_SIGNAL_NAME");
  if (append) {
    if (newNames.empty()) {
      log.AddText("\tError! Command Aborted because New_Signal_Names was empty", LOG_ERROR);
      return false;
    }
    newNames.assign(signals.size(), newNames.front());
  }
  // A count that does not match renames nothing: the run says so and fails.
  if (newNames.size() != signals.size()) {
    if (!log.IsOff())
      log.AddText(
          "\tWarning! Processing aborted because there was an invalid number of NEW_SIGNAL_NAME entries to "
          "rename selected signals!",
          LOG_WARNING);
    return false;
  }
  if (signals.size() == 0) return CommandFailed(log, *this, "no signal was selected, so nothing was renamed");
  for (size_t k = 0; k < signals.size(); ++k) {
    log.AddMessageArg(24003, kw::commands::SignalPath(log, signals.types[k], signals.processed[k],
                                                         signals.folders[k], signals.names[k]));
    log.AddMessageArg(24004, kw::commands::SignalPath(log, signals.types[k], signals.processed[k],
                                                         signals.folders[k], newNames[k]));
  }
  std::vector<bool> renamed(signals.size(), false);
  bool ok = true;
  for (const std::string& fileName : fileList) {
    if (!log.IsOff()) log.AddMessageArg(24000, fileName);
    ZIdCapDataFile* calibration = CalibrationFileNamed(fileName);
    struct Made {
      size_t k;
      CRow* row;
      std::string original;
    };
    std::vector<Made> made;
    const auto renameAll = [&] {
      for (size_t k = 0; k < signals.size() && g_pDataTable != nullptr; ++k) {
        const SignalType type = signals.types[k];
        const bool processed = signals.processed[k];
        const std::string& folder = signals.folders[k];
        CRow* row = g_pDataTable->FindSignal(fileName, signals.names[k], type, processed, folder);
        kw::pipeline::NamedSignalLookups::Note(fileName, k, signals, row != nullptr);
        // The name the row would take: with the append flag the old name and the suffix, so that
        // the clash test looks at the row that would be met.
        const std::string target = append ? signals.names[k] + newNames[k] : newNames[k];
        if (row == nullptr) {
          log.AddMessageArg(24017, kw::commands::SignalPath(log, type, processed, folder, signals.names[k]));
        } else if (g_pDataTable->FindSignal(fileName, target, type, processed, folder) != nullptr) {
          log.AddMessageArg(24167, kw::commands::SignalPath(log, type, processed, folder, target));
        } else if (newNames[k].empty()) {
          log.AddText("\tWarning! Not enough NEW_SIGNAL_NAME entries to rename selected signals!",
                      LOG_WARNING);
        } else {
          const std::string original = row->signalName;
          // A trial's event labels are put back whole when its EVENT group cannot be written.
          if (type == SignalTypes::EVENT_LABEL) kw::events::NoteEventLabels(fileName);
          if (g_pDataTable->RenameSignal(target, row))
            made.push_back({k, row, original});
          else if (!HasGlobalPrefix(target))
            log.AddMessageArg(24167, kw::commands::SignalPath(log, type, processed, folder, target));
          else
            log.AddString("\tError! Rename_Signals: " + fileName + " keeps " +
                              kw::commands::SignalPath(log, type, processed, folder, signals.names[k]) + ": the name " +
                              target + " names a signal of GLOBAL, which a signal of a file cannot take.",
                          LOG_ERROR);
        }
      }
      // The trial's EVENT group follows its labels at once: a group of the old names would make
      // them again beside the new ones when the section is next read.
      const bool events = std::any_of(made.begin(), made.end(),
                                      [&](const Made& m) { return m.row->type == SignalTypes::EVENT_LABEL; });
      if (events)
        if (ZIdCapDataFile* motion = kw::events::FindMotionFile(fileName))
          kw::events::RewriteEventGroup(*motion);
    };
    // A C3D file's points and channels are renamed all or none: a label its parameter section has
    // no room for would refuse every later save of the file.
    ZIdCapDataFile* opened =
        g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFileNoLoad(fileName) : nullptr;
    auto* c3d = dynamic_cast<C3DFile*>(opened != nullptr ? opened : calibration);
    std::string unwritten;
    if (c3d == nullptr) {
      renameAll();
    } else if (!c3d->RenameTogether(
                   renameAll,
                   [&] {
                     for (auto it = made.rbegin(); it != made.rend(); ++it)
                       g_pDataTable->RenameSignal(it->original, it->row);
                   },
                   unwritten)) {
      kw::core::LogRefusal(log, fileName + " keeps its signal names: " + unwritten + ".");
      made.clear();
      ok = false;
    }
    for (const Made& m : made) renamed[m.k] = true;
    // The model built on a calibration file is recalibrated once, after all of the file's renames.
    if (calibration != nullptr && g_pWorkspaceModelList != nullptr) {
      if (IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(fileName))
        model->CalibrateFromStaticTrial(*calibration);
    }
  }
  // The graphs of a signal renamed in a file follow it.
  for (size_t k = 0; k < signals.size(); ++k) {
    if (!renamed[k]) continue;
    const std::string folder = FolderNameFromFlag(signals.processed[k], signals.folders[k]);
    const std::string target = append ? signals.names[k] + newNames[k] : newNames[k];
    kw::workspace::SignalRenamed({signals.types[k], folder, folder, signals.names[k], target});
  }
  return ok;
}
