/*
 * Deletes signals from the signal table for the current selection, then brings the C3D parameter
 * groups of the affected files into line. Both commands first turn the selection into a list of
 * table entries, remove the signals by name, and refresh those same entries afterwards. One
 * command takes its signals from the script; the other gathers names from the files' own label
 * lists and adds a fixed table. Those label lists must be read before they are deleted, which is
 * why their deletion comes last.
 */
#include "commands/data_management/remove_signals.h"

#include <array>

#include "commands/data_management/folder_commands.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

using kw::pipeline::EqualsNoCase;

namespace kw::datamanagement {

std::vector<std::string> SelectionEntries(bool includeModels) {
  std::vector<std::string> entries;
  // Drops empty names and repeats that differ only in case, keeping the first spelling. Two trials
  // that share one model therefore give a single model entry.
  auto append = [&](const std::string& name) {
    if (name.empty()) return;
    for (const std::string& entry : entries) {
      if (EqualsNoCase(entry, name)) return;
    }
    entries.push_back(name);
  };
  // Without a workspace file list the loop does not run and the result is empty.
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t i = 0; files != nullptr && i < files->GetSelectedCount(); ++i) {
    const std::string name = files->GetSelectedName(i);
    if (EqualsNoCase(name, "GLOBAL")) {
      append(name);
      continue;
    }
    const ZIdCapDataFile* file = files->FindFile(name);
    // Selected files that are not C3D give no entry, and neither does their model.
    if (file == nullptr || !file->IsC3DFile()) continue;
    append(file->GetFileName());
    // A file whose model name is empty adds nothing, because append drops empty names.
    if (includeModels) append(file->GetModelName());
  }
  return entries;
}

}  // namespace kw::datamanagement

using namespace kw::datamanagement;

namespace {

// The static_cast relies on the IsC3DFile test before it; null and other file kinds give null.
C3DFile* AsC3D(ZIdCapDataFile* file) { return file != nullptr && file->IsC3DFile() ? static_cast<C3DFile*>(file) : nullptr; }

// The open motion file of an entry, read in when only indexed; null for GLOBAL and models.
C3DFile* EntryFile(const std::string& entry) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  int32_t index = 0;
  // Only names present in the workspace file list reach FindFile; other entries stop here with
  // null.
  if (files == nullptr || !files->FindSortedName(entry, index)) return nullptr;
  return AsC3D(files->FindFile(entry));
}

// Rewrites the C3D groups of every entry after a removal: an ANALOG channel leaves the analog
// lists, and a model whose calibration file is an entry is recalibrated from it.
void RefreshEntries(const std::vector<std::string>& entries, const std::string& name, bool analog) {
  for (const std::string& entry : entries) {
    // A motion file needs only its own lists updated. The channel leaves the analog lists before
    // the groups are rewritten.
    if (C3DFile* file = EntryFile(entry)) {
      if (analog) file->RemoveAnalogChannel(name);
      file->UpdateParameterGroups();
      continue;
    }
    if (EqualsNoCase(entry, "GLOBAL") || g_pWorkspaceFileList == nullptr || g_pWorkspaceModelList == nullptr)
      continue;
    // The entry serves both as the path of the calibration file and as the name of the model; when
    // either lookup fails, the entry is left alone.
    ZIdCapDataFile* calibration = g_pWorkspaceFileList->FindCalibrationFileByPath(entry);
    IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(entry);
    if (calibration == nullptr || model == nullptr) continue;
    C3DFile* c3d = AsC3D(calibration);
    // The groups are rewritten once before the calibration and again after it, when the analog
    // channel has been taken out. A calibration file that is not C3D skips both rewrites but still
    // recalibrates the model.
    if (c3d) c3d->UpdateParameterGroups();
    model->CalibrateFromStaticTrial(*calibration);
    if (c3d) {
      if (analog) c3d->RemoveAnalogChannel(name);
      c3d->UpdateParameterGroups();
    }
  }
}

// Point names removed whether or not a file lists them. The count must match the list: too small
// does not compile, and too large leaves null pointers at the end, from which the command would
// build std::string objects.
constexpr std::array<const char*, 151> kPolygonPointNames = {
    "LFEA", "LFEL", "LFEO", "LFEP", "RFEA", "RFEL", "RFEO", "RFEP", "LFOA", "LFOL", "LFOO", "LFOP", "RFOA",
    "RFOL", "RFOO", "RFOP", "LTIA", "LTIL", "LTIO", "LTIP", "RTIA", "RTIL", "RTIO", "RTIP", "LTOA", "LTOL",
    "LTOO", "LTOP", "RTOA", "RTOL", "RTOO", "RTOP", "PELA", "PELL", "PELO", "PELP", "TRXA", "TRXL", "TRXO",
    "TRXP", "TMPO", "TMP1", "TMP2", "TMP3", "TRUNKO", "TRUNK1", "TRUNK2", "TRUNK3", "LFOOTO", "LFOOT1",
    "LFOOT2", "LFOOT3", "RFOOTO", "RFOOT1", "RFOOT2", "RFOOT3", "LSHANKO", "LSHANK1", "LSHANK2", "LSHANK3",
    "RSHANKO", "RSHANK1", "RSHANK2", "RSHANK3", "LTHIGHO", "LTHIGH1", "LTHIGH2", "LTHIGH3", "RTHIGHO",
    "RTHIGH1", "RTHIGH2", "RTHIGH3", "PELVISO", "PELVIS1", "PELVIS2", "PELVIS3", "LABO", "LAB1", "LAB2",
    "LAB3", "PELVIS4TRKO", "PELVIS4TRK1", "PELVIS4TRK2", "PELVIS4TRK3", "RFOF0", "RFOF1", "RFOF2", "RFOF3",
    "RHFD0", "RHDF1", "RHDF2", "RHDF3", "RHLX0", "RHLX1", "RHLX2", "RHLX3", "RTIB0", "RTIB1", "RTIB2",
    "RTIB3", "V0", "V1", "V2", "LFOOTNNORIGIN", "LFOOTNNX", "LFOOTNNY", "LFOOTNNZ", "RFOOTNNORIGIN",
    "RFOOTNNX", "RFOOTNNY", "RFOOTNNZ", "LTHIGHORIGIN", "LTHIGHX", "LTHIGHY", "LTHIGHZ", "RTHIGHORIGIN",
    "RTHIGHX", "RTHIGHY", "RTHIGHZ", "PELVISORIGIN", "PELVISX", "PELVISY", "PELVISZ", "RABSANKLEANGLE",
    "RANKLEANGLES", "RARCHHEIGHT", "RARCHHEIGHTINDEX", "RHFPLANTAR", "RHIPANGLES", "RKNEEANGLES",
    "RPELVISANGLES", "LABSANKLEANGLE", "LANKLEANGLES", "LARCHHEIGHT", "LARCHHEIGHTINDEX", "LHFPLANTAR",
    "LHIPANGLES", "LKNEEANGLES", "LPELVISANGLES", "PLVCENTER", "RVICONLEGLENGTH", "LVICONLEGLENGTH",
    "GLOBALORIGIN", "LAPRJFRONT", "LAPRJHOR", "RAPRJFRONT", "RAPRJHOR", "LCOP", "RCOP", "LHC", "RHC"};

// Label lists that can run over several parameters, so they are walked and deleted as chains.
constexpr const char* kPolygonGroups[] = {"ANGLES", "FORCES", "MOMENTS", "POWERS"};
// Single POINT parameters to delete. The four list names appear here as well as in kPolygonGroups,
// beside the units and type entries.
constexpr const char* kPolygonParameters[] = {"ANGLES",       "FORCES",       "MOMENTS",     "POWERS",
                                              "ANGLE_UNITS",  "FORCE_UNITS",  "MOMENT_UNITS", "POWER_UNITS",
                                              "SCALAR_UNITS", "TYPE_GROUPS"};

// The point names a file lists as model outputs, and its points whose names end in "angle".
void CollectPolygonNames(C3DFile& file, std::vector<std::string>& names) {
  for (const char* parameter : kPolygonGroups) {
    // The labels are read within the parameter's stored values, whatever its dimensions claim; past
    // 255 names a list goes on in ANGLES2, ANGLES3 ...
    for (int part = 1; part <= C3DFile::kMostChainParts; ++part) {
      const uint8_t* data = file.FindParameterByName(C3DFile::ChainPartName(parameter, part), "POINT");
      // The first missing part ends the chain, so parts after a gap are not read.
      if (data == nullptr) break;
      std::vector<std::string> labels;
      file.ReadLabelListParameter(data, labels);
      for (std::string& label : labels) {
        // Labels are put in upper case and trimmed before use, and blank ones are dropped, so
        // padding in the file does not become part of a name.
        MakeUpper(label);
        TrimRightWhitespace(TrimLeftWhitespace(label));
        if (!label.empty()) names.push_back(label);
      }
    }
    for (size_t i = 0; i < file.m_PointLabels.size(); ++i) {
      const std::string label = file.GetTargetName(static_cast<int32_t>(i));
      // The length test keeps the subtraction from wrapping below zero. "LKneeAngle" has 10
      // letters and its last 5 are "Angle", so it matches; "LKneeAngles" ends in "ngles" and does
      // not.
      if (label.size() >= 5 && EqualsNoCase(label.substr(label.size() - 5), "angle")) names.push_back(label);
    }
  }
}

}  // namespace

CCommandRemoveSignals::CCommandRemoveSignals() {
  SetNames({"Remove_Signals"});
  Description =
      "Remove a signal from the data tree. If INCLUDE_MODELS==TRUE, remove signals from models assiged to active "
      "files";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  // Without a folder in the script the ORIGINAL signals are the ones removed.
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("INCLUDE_MODELS", PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandRemoveSignals::CreateInstance() const {
  return std::make_unique<CCommandRemoveSignals>();
}

bool CCommandRemoveSignals::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSignalParameters(properties, log, true);
}

bool CCommandRemoveSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (NoActiveFiles(log)) return true;
  const bool includeModels = GetBoolValue("INCLUDE_MODELS");
  std::string text = GetScriptText();
  ParseCommandText(text, *this);
  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);
  // The entries are worked out once, before any removal, and serve every signal in the loop.
  const std::vector<std::string> entries = SelectionEntries(includeModels);
  for (size_t j = 0; j < signals.size() && g_pDataTable != nullptr; ++j) {
    const std::string& name = signals.names[j];
    const SignalType type = signals.types[j];
    const bool processed = signals.processed[j];
    const std::string& folder = signals.folders[j];
    // Only unprocessed TARGET and ANALOG signals lead to a refresh of the C3D groups; removing a
    // processed signal, or one of another type, changes the table alone.
    const bool raw = !processed && (type == SignalTypes::TARGET || type == SignalTypes::ANALOG);
    // Looked up in each entry first, so that a name an entry lacks is said.
    for (const std::string& entry : entries) FindFileSignal(entry, j, signals);
    // The removal message is written only when the table reports that something was removed.
    if (g_pDataTable->RemoveSignalFromSelection(name, type, processed, folder, includeModels))
      log.AddMessageArg(24014, kw::commands::SignalPath(log, type, processed, folder, name));
    // The refresh does not depend on the result of the removal, and it runs once per raw signal
    // because each analog channel is taken out by its own name.
    if (raw) RefreshEntries(entries, name, type == SignalTypes::ANALOG);
  }
  return true;
}

CCommandRemovePigSignals::CCommandRemovePigSignals() {
  // Both names run the same command.
  SetNames({"Remove_Polygon_Signals", "Remove_PIG_Signals"});
  Description =
      "Remove POINT signals created for Polygon from the data tree. If INCLUDE_MODELS==TRUE, remove signals from "
      "models assiged to active files";
  AddParameter("INCLUDE_MODELS", PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandRemovePigSignals::CreateInstance() const {
  return std::make_unique<CCommandRemovePigSignals>();
}

bool CCommandRemovePigSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (NoActiveFiles(log)) return true;
  const bool includeModels = GetBoolValue("INCLUDE_MODELS");
  const std::vector<std::string> entries = SelectionEntries(includeModels);
  std::vector<std::string> names;
  // Names are read from the motion files while their label lists still exist. GLOBAL and model
  // entries give null here and add no names.
  for (const std::string& entry : entries) {
    if (C3DFile* file = EntryFile(entry)) CollectPolygonNames(*file, names);
  }
  names.insert(names.end(), kPolygonPointNames.begin(), kPolygonPointNames.end());
  // Every name is tried as an unprocessed TARGET with an empty folder; a name the table does not
  // report as removed leaves no message.
  for (const std::string& name : names) {
    if (g_pDataTable != nullptr &&
        g_pDataTable->RemoveSignalFromSelection(name, SignalTypes::TARGET, false, "", includeModels))
      log.AddMessageArg(24014, kw::commands::SignalPath(log, SignalTypes::TARGET, false, "", name));
  }
  // One refresh of the groups after the removals: the result is the same as one per name.
  RefreshEntries(entries, "", false);
  // Last step: the lists themselves go, from the motion files and also from the calibration files
  // found by entry path. Entries without a C3D file, such as GLOBAL, are passed over.
  for (const std::string& entry : entries) {
    C3DFile* file = EntryFile(entry);
    if (file == nullptr && g_pWorkspaceFileList != nullptr)
      file = AsC3D(g_pWorkspaceFileList->FindCalibrationFileByPath(entry));
    if (file == nullptr) continue;
    // The continuation parts of the four lists are handled as chains; the base parameters go in
    // the next loop together with the units.
    for (const char* parameter : kPolygonGroups) file->DeleteChain(parameter, "POINT", 2);
    for (const char* parameter : kPolygonParameters) file->DeleteParameter(parameter, "POINT");
  }
  return true;
}
